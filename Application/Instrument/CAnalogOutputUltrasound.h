// The ultrasound analog outputs: amplitude in gate A or B, or the thickness, of one group.
#pragma once

#include "Application/Instrument/CAnalogOutput.h"

// The four words of the DSP's analog-output command for one output.
struct AnalogOutputWords {
  WORD output;
  WORD group;
  WORD data;
  WORD gate;
};

// The command's words for an output that follows the context range [first, last] with a DSP
// data code (0 off, 1 amplitude in gate A, 2 amplitude in gate B, 3 thickness).
AnalogOutputWords AnalogOutputCommand(WORD output, WORD firstContext, WORD lastContext, WORD dataCode);

class CAnalogOutputUltrasound : public CAnalogOutput {
 public:
  static constexpr unsigned long kDataQuantity = 4;

  // The smaller of the platform's and the DSP's quantity; 0xC0044007 before Initialize.
  unsigned long GetSupportedQuantity() override;
  bool IsActivated(unsigned long output) override;
  unsigned long GetSupportedDataQuantity() const override { return kDataQuantity; }
  CString GetDataDescriptor(unsigned long data) const override;
  bool IsAnActiveData(unsigned long data) const override { return data != GetInactiveDataIndex(); }
  unsigned long GetInactiveDataIndex() const override { return eAnalogOutputDataType_Off; }
  bool Program(unsigned long output) override;

 protected:
  static WORD ConvertDataTypeInDSPDataType(EAnalogOutputDataType data);
};
