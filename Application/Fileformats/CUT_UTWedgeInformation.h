// Conventional wedge files (".tuw"): a version word and a 512-byte record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"
#include "Application/Fileformats/WedgeCommonFields.h"

// These values are stored in the file as one byte, so the numbers must not change.
enum E_UT_WAVE_TYPE : int {
  eUTWaveTypeLongitudinal = 0,
  eUTWaveTypeShear = 1,
};

// The record is the only state, and the shared wedge helpers work on it directly. Their offsets
// come first, and the fields declared here must stay clear of them.
class CUT_UTWedgeInformation {
 public:
  static constexpr uint16_t kFileVersion = 1;
  static constexpr size_t kRecordVersionField = 0x000;
  static constexpr size_t kModel = fileformats::wedge::kModel;
  static constexpr size_t kSerialNumber = fileformats::wedge::kSerialNumber;
  static constexpr size_t kAngle = fileformats::wedge::kAngle;
  // Four bytes, 0x02E to 0x031, directly followed by the wave type. From here to the day the
  // fields are packed without padding, so several lie at odd addresses and are reached through the
  // byte helpers, not through a struct.
  static constexpr size_t kProbeDelay = 0x02E;      // ns
  static constexpr size_t kWaveType = 0x032;
  static constexpr size_t kReferencePoint = 0x033;  // µm, signed
  static constexpr size_t kYear = 0x037;
  static constexpr size_t kMonth = 0x039;
  static constexpr size_t kDay = 0x03A;

  CUT_UTWedgeInformation();

  int Write(const CString& path);
  int Read(const CString& path);
  // Answers 1 once the record is replaced and 0 with the old record kept.
  int ReadBytes(const uint8_t* data, size_t size);

  void SetAll(const CString& model, const CString& serialNumber, double angle, double probeDelay,
              E_UT_WAVE_TYPE waveType, double referencePoint, EStructError* result);

  void SetModel(const CString& model, EStructError* result);
  CString GetModel() const;
  void SetSerialNumber(const CString& serialNumber, EStructError* result);
  CString GetSerialNumber() const;
  void SetAngle(double degrees);
  double GetAngle() const;
  void SetProbeDelay(double seconds);
  double GetProbeDelay() const;
  // Takes int, not the enum, so a raw code can be passed; the setter narrows it.
  void SetWaveType(int waveType);
  E_UT_WAVE_TYPE GetWaveType() const;
  void SetReferencePoint(double metres);
  double GetReferencePoint() const;

  const fileformats::Record& Bytes() const { return m_record; }

 private:
  void DefaultInitialize();
  fileformats::Record m_record;
};
