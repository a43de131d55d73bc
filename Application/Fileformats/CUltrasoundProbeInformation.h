// One record for either probe kind: reads phased-array and conventional probe files of every
// version, and writes the combined file (version 4) under the extension of its probe type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"

enum EProbeType : int {
  eProbeTypeConventional = 0,
  eProbeTypeFirstPhasedArray = 1,  // 1 to 11: the phased-array type code plus 1
  eProbeTypeLastPhasedArray = 11,
  eProbeTypeUnknown = 12,
};

class CUltrasoundProbeInformation {
 public:
  static constexpr uint16_t kFileVersion = 4;
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr size_t kRecordVersionField = 0x000;
  static constexpr size_t kProbeType = 0x002;
  static constexpr size_t kModel = 0x004;
  static constexpr size_t kSerialNumber = 0x018;
  static constexpr size_t kFrequency = 0x02C;         // kHz
  static constexpr size_t kElementQuantity = 0x02E;
  static constexpr size_t kElementSize = 0x02F;       // µm
  static constexpr size_t kElementPitch = 0x033;      // µm
  static constexpr size_t kReferencePoint = 0x035;    // µm
  static constexpr size_t kYear = 0x039;
  static constexpr size_t kMonth = 0x03B;
  static constexpr size_t kDay = 0x03C;

  // The extensions as the file-name helper gives them (".tup", ".tpp").
  CUltrasoundProbeInformation(const CString& conventionalExtension, const CString& phasedArrayExtension);
  CUltrasoundProbeInformation(const CUltrasoundProbeInformation&) = default;
  CUltrasoundProbeInformation& operator=(const CUltrasoundProbeInformation&) = default;
  ~CUltrasoundProbeInformation() = default;

  bool Read(const CString& path);
  bool Write(const CString& path);
  CString GetFileExtensionAssociatedToProbeType(EProbeType type) const;

  void SetProbeType(EProbeType type);
  EProbeType GetProbeType() const;
  void SetProbeModel(const CString& model, EStructError* result);
  CString GetProbeModel() const;
  void SetProbeSerialNumber(const CString& serialNumber, EStructError* result);
  CString GetProbeSerialNumber() const;
  void SetProbeFrequency(double hertz);
  double GetProbeFrequency() const;
  void SetElementSize(double metres);
  double GetElementSize() const;
  void SetElementQuantity(unsigned quantity);
  unsigned GetElementQuantity() const;
  void SetElementPitch(double metres);
  double GetElementPitch() const;
  void SetReferencePoint(double metres);
  double GetReferencePoint() const;
  void SetYear(int year);
  int GetYear() const;
  void SetMonth(int month);
  int GetMonth() const;
  void SetDay(int day);
  int GetDay() const;

  const fileformats::Record& Bytes() const { return m_record; }

 private:
  static CString GetFileExtension(const CString& path);
  void DefaultInitializeStructure();
  bool ReadConventionalUltrasoundFile(const CString& path);
  bool ReadPhasedArrayFile(const CString& path);
  // Reads a version-4 file; answers false with `version` set for the older versions.
  bool ReadCombinedFile(const CString& path, uint16_t& version);
  static EProbeType ConvertOldUTProbeTypeToNewProbeType(int code);
  static EProbeType ConvertOldPAProbeTypeToNewProbeType(int code);

  fileformats::Record m_record;
  CString m_conventionalExtension;
  CString m_phasedArrayExtension;
};
