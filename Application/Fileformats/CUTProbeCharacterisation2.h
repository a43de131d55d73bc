// Probe characterisation files (".crs"): the frequency response of a probe measured on a
// calibration block, a version word and a 512-byte record. Files of version 1 hold the older
// 1584-byte record, and older record versions are brought up to date on reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"

// Holds a measurement as the very bytes that go to disk. The constants are byte offsets into
// m_record, and the accessors convert units at that boundary, so there is no decoded copy that
// could get out of step. Changing an offset changes the file format.
class CUTProbeCharacterisation2 {
 public:
  // The word in front of the record, which selects the layout. kRecordVersion is stored inside the
  // record and tells how far its fields need upgrading.
  static constexpr uint16_t kFileVersion = 2;
  static constexpr uint16_t kRecordVersion = 4;
  // In bytes. Each name ends where the next field starts: 0x002 + 40 = 0x02A, and 0x02A + 40 =
  // 0x052.
  static constexpr size_t kNameWidth = 40;
  static constexpr size_t kRecordVersionField = 0x000;
  static constexpr size_t kBlockName = 0x002;
  static constexpr size_t kProcedureName = 0x02A;
  static constexpr size_t kReferenceGain = 0x052;  // tenths of a dB
  static constexpr size_t kMinus6dbLower = 0x056;  // kHz in 16 bits, as every frequency
  static constexpr size_t kMaxFrequency = 0x05A;
  static constexpr size_t kMinus6dbHigher = 0x05E;
  static constexpr size_t kMinus6dbPercent = 0x062;  // hundredths of a percent
  static constexpr size_t kYear = 0x066;
  static constexpr size_t kMonth = 0x068;
  static constexpr size_t kDay = 0x069;
  static constexpr size_t kHour = 0x06A;
  static constexpr size_t kMinute = 0x06B;
  // From here to kMinus20dbPercent the fields lie 4 bytes apart without a gap, because ReadBytes
  // clears them as one run for record versions below 2.
  static constexpr size_t kMinus6dbCenter = 0x06C;
  static constexpr size_t kMinus6dbBandwidth = 0x070;
  static constexpr size_t kMinus20dbLower = 0x074;
  static constexpr size_t kMinus20dbHigher = 0x078;
  static constexpr size_t kMinus20dbCenter = 0x07C;
  static constexpr size_t kMinus20dbBandwidth = 0x080;
  static constexpr size_t kMinus20dbPercent = 0x084;
  static constexpr size_t kAmplitudeHundredths = 0x088;  // record versions 1 and 2
  // Not a multiple of 8, so the value has to go through GetDouble and PutDouble, not through a
  // pointer cast to double.
  static constexpr size_t kAmplitude = 0x08C;            // double

  CUTProbeCharacterisation2();
  virtual ~CUTProbeCharacterisation2();
  CUTProbeCharacterisation2(const CUTProbeCharacterisation2&) = default;
  CUTProbeCharacterisation2& operator=(const CUTProbeCharacterisation2&) = default;

  void InitStruct();
  int Write(const CString& path);
  int Read(const CString& path);
  // Takes the version word followed by the record. On success the whole record is replaced, names
  // and date included.
  int ReadBytes(const uint8_t* data, size_t size);

  void SetBlockName(const CString& name);
  CString GetBlockName() const;
  void SetProcedureName(const CString& name);
  CString GetProcedureName() const;
  void SetReferenceGain(double decibels);
  double GetReferenceGain() const;
  void SetMaxFrequency(double hertz);
  double GetMaxFrequency() const;
  void SetMinus6dbLowerFrequency(double hertz);
  double GetMinus6dbLowerFrequency() const;
  void SetMinus6dbHigherFrequency(double hertz);
  double GetMinus6dbHigherFrequency() const;
  // Centre, bandwidth and percentage are stored, not derived: changing the lower or higher
  // frequency leaves them as they are, and the caller sets each one.
  void SetMinus6dbCenterFrequency(double hertz);
  double GetMinus6dbCenterFrequency() const;
  void SetMinus6dbBandwidthHz(double hertz);
  double GetMinus6dbBandwidthHz() const;
  void SetMinus6dbBandwidthPercent(double percent);
  double GetMinus6dbBandwidthPercent() const;
  void SetMinus20dbLowerFrequency(double hertz);
  double GetMinus20dbLowerFrequency() const;
  void SetMinus20dbHigherFrequency(double hertz);
  double GetMinus20dbHigherFrequency() const;
  void SetMinus20dbCenterFrequency(double hertz);
  double GetMinus20dbCenterFrequency() const;
  void SetMinus20dbBandwidthHz(double hertz);
  double GetMinus20dbBandwidthHz() const;
  void SetMinus20dbBandwidthPercent(double percent);
  double GetMinus20dbBandwidthPercent() const;
  void SetYear(int year);
  int GetYear() const;
  void SetMonth(int month);
  int GetMonth() const;
  void SetDay(int day);
  int GetDay() const;
  void SetHour(int hour);
  int GetHour() const;
  void SetMinute(int minute);
  int GetMinute() const;
  void SetAmplitudePeakGateA(double amplitude);
  double GetAmplitudePeakGateA() const;

  // Refers to the live record, so it shows later changes and must not outlive the object.
  const fileformats::Record& Bytes() const { return m_record; }

 private:
  // The offset has to be one of the kHz fields; gain and percentages use other scales.
  void SetFrequency(size_t offset, double hertz);
  double GetFrequency(size_t offset) const;
  fileformats::Record m_record;
};
