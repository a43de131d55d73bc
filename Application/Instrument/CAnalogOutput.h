// The instrument's analog outputs as the setup document holds them: the ultrasound group each
// follows and the quantity it carries. Outputs count from 0.
#pragma once

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CAnalogOutput {
 public:
  CAnalogOutput() = default;
  CAnalogOutput(const CAnalogOutput& other) = default;
  CAnalogOutput& operator=(const CAnalogOutput& other) = default;
  virtual ~CAnalogOutput() = default;

  virtual unsigned long GetSupportedQuantity() = 0;
  virtual bool IsActivated(unsigned long output) = 0;
  virtual unsigned long GetSupportedDataQuantity() const = 0;
  virtual CString GetDataDescriptor(unsigned long data) const = 0;
  virtual bool IsAnActiveData(unsigned long data) const = 0;
  virtual unsigned long GetInactiveDataIndex() const = 0;
  virtual bool Program(unsigned long output) = 0;

  // E_INVALIDARG for an empty document.
  void Initialize(unsigned long platformQuantity, IHXTIFF50Ptr document);
  void Uninitialize();

  BYTE GetGroupIndex(unsigned long output);
  unsigned long GetData(unsigned long output);
  // True only when a changed value was written; the forms without `program` program the DSP.
  bool SetGroupIndex(unsigned long output, BYTE group, bool program);
  bool SetGroupIndex(unsigned long output, BYTE group) { return SetGroupIndex(output, group, true); }
  bool SetData(unsigned long output, unsigned long data, bool program);
  bool SetData(unsigned long output, unsigned long data) { return SetData(output, data, true); }

  static unsigned long ConvertOutputDataToDataIndex(EAnalogOutputDataType data) { return data; }
  static EAnalogOutputDataType ConvertDataIndexToOutputData(unsigned long data) {
    return static_cast<EAnalogOutputDataType>(data);
  }

 protected:
  unsigned long GetAnalogOutputQuantity();
  IAnalogOutputPtr GetAnalogOutputPointer(unsigned long output);
  BYTE GetGroupQuantity();
  void ValidateAnalogOutputIndex(unsigned long output);
  void ValidateDataIndex(unsigned long data) const;
  void ValidateGroupIndex(BYTE group);

  IHXTIFF50Ptr m_document;
  unsigned long m_platformQuantity = 0;
  bool m_initialized = false;
};
