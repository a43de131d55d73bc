/*
 * Keeps one probe measurement in a fixed record and moves it between memory and disk. Setters turn
 * physical units into scaled integers inside the record and getters scale them back, so the record
 * is the only state and Write hands it over as it stands. Read fetches the bytes and leaves the
 * decoding to ReadBytes, which picks a layout from the leading version word. The older layout is
 * translated field by field through the setters; the current one is copied whole and then patched
 * according to the version inside the record.
 */
#include "Application/Fileformats/CUTProbeCharacterisation2.h"

#include <cstring>
#include <vector>

#include "Platform/Com/Variant.h"
#include "Platform/Kernel/SystemTime.h"

using namespace fileformats;

namespace {

// The older 1584-byte record of files of version 1.
constexpr size_t kOlderBlockName = 0x200;      // UTF-16 [256]
constexpr size_t kOlderProcedureName = 0x400;  // UTF-16 [256]
// The layout adds up: 0x400 plus 512 bytes of text gives 0x600, and six doubles of 8 bytes each
// end at 0x630, which is the 1584 bytes of the record.
constexpr size_t kOlderGain = 0x600;           // doubles from here: dB, Hz, Hz, Hz, percent
constexpr size_t kOlderMinus6dbLower = 0x608;
constexpr size_t kOlderMaxFrequency = 0x610;
constexpr size_t kOlderMinus6dbHigher = 0x618;
constexpr size_t kOlderMinus6dbPercent = 0x620;
constexpr size_t kOlderDate = 0x628;  // automation date

// Rounds to whole kHz, so 2250400 Hz gives 2250. The 16-bit result can hold 0 to 65535 kHz.
uint16_t Kilohertz(double hertz) { return static_cast<uint16_t>(ScaleRounded(hertz, 1.0 / 1000.0)); }

}  // namespace

CUTProbeCharacterisation2::CUTProbeCharacterisation2() { InitStruct(); }
CUTProbeCharacterisation2::~CUTProbeCharacterisation2() = default;

// Clears the whole record before stamping version and local time. The version 1 conversion depends
// on this: fields it does not fill, such as the -20 dB values and the amplitude, stay zero instead
// of keeping those of an earlier measurement.
void CUTProbeCharacterisation2::InitStruct() {
  m_record.fill(0);
  Put16(m_record, kRecordVersionField, kRecordVersion);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SetYear(now.wYear);
  SetMonth(now.wMonth);
  SetDay(now.wDay);
  SetHour(now.wHour);
  SetMinute(now.wMinute);
}

int CUTProbeCharacterisation2::Write(const CString& path) {
  // A record that was read keeps its own, possibly lower, version until here, although its fields
  // are already upgraded in memory. Written with the old number, it would be upgraded again on the
  // next read, which could zero the centre and -20 dB fields or overwrite the amplitude.
  Put16(m_record, kRecordVersionField, kRecordVersion);
  return WriteRecordFile(path, kFileVersion, m_record) ? 1 : 0;
}

int CUTProbeCharacterisation2::Read(const CString& path) {
  std::vector<uint8_t> bytes;
  // The version is unknown until the bytes are in, so the size allows for the longest layout: 2 +
  // 1584 = 1586 bytes.
  if (!ReadFileBytes(path, 2 + kOlderRecordSize, bytes)) return 0;
  return ReadBytes(bytes.data(), bytes.size());
}

// Version 1 needs 1586 bytes and the current version 2 + 512 = 514; further bytes are ignored.
// Each size check comes before the first change to m_record, so a result of 0, also given for null
// data or an unknown version, leaves the object as it was.
int CUTProbeCharacterisation2::ReadBytes(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 2) return 0;
  const uint16_t version = Get16(data, size, 0);
  const uint8_t* record = data + 2;
  const size_t recordBytes = size - 2;
  // A file shorter than its record is cut: it changes nothing.
  if (version == 1) {
    if (recordBytes < kOlderRecordSize) return 0;
    OlderRecord older{};
    std::memcpy(older.data(), record, kOlderRecordSize);
    // Has to run before the setters, since it wipes the record. It also supplies the current date
    // and time that remain if the older date cannot be converted.
    InitStruct();
    SetText(m_record, kBlockName, GetOlderText(older, kOlderBlockName), kNameWidth);
    SetText(m_record, kProcedureName, GetOlderText(older, kOlderProcedureName), kNameWidth);
    SetReferenceGain(GetDouble(older, kOlderGain));
    SetFrequency(kMinus6dbLower, GetDouble(older, kOlderMinus6dbLower));
    SetFrequency(kMaxFrequency, GetDouble(older, kOlderMaxFrequency));
    SetFrequency(kMinus6dbHigher, GetDouble(older, kOlderMinus6dbHigher));
    SetMinus6dbBandwidthPercent(GetDouble(older, kOlderMinus6dbPercent));
    // A date the conversion refuses (out of range, not a number) keeps today's.
    SYSTEMTIME when{};
    // An automation date counts days, with the time of day as the fraction: 36526.5 is noon on 1
    // January 2000. Seconds are dropped, as the record has no field for them.
    if (VariantTimeToSystemTime(GetDouble(older, kOlderDate), &when)) {
      SetYear(when.wYear);
      SetMonth(when.wMonth);
      SetDay(when.wDay);
      SetHour(when.wHour);
      SetMinute(when.wMinute);
    }
    return 1;
  }
  if (version == kFileVersion) {
    if (recordBytes < kRecordSize) return 0;
    std::memcpy(m_record.data(), record, kRecordSize);
    // This number is separate from the file version: files of one version can hold records of
    // several, and the two upgrades below depend on it alone.
    const uint16_t recordVersion = Get16(m_record, kRecordVersionField);
    if (recordVersion < 2) {
      // Clears seven adjacent 32-bit fields, 0x06C to 0x084 inclusive, so their offsets must stay
      // contiguous.
      for (size_t at = kMinus6dbCenter; at <= kMinus20dbPercent; at += 4) Put32(m_record, at, 0);
    }
    // A stored 8050 becomes 80.5. Source and target do not overlap, and the integer field is left
    // as it was.
    if (recordVersion < 3) PutDouble(m_record, kAmplitude, Get32(m_record, kAmplitudeHundredths) * 0.01);
    return 1;
  }
  return 0;
}

void CUTProbeCharacterisation2::SetFrequency(size_t offset, double hertz) { Put32(m_record, offset, Kilohertz(hertz)); }
// Only the low 16 bits of the slot count, so whatever a loaded record has in the upper half is
// ignored. The result is a multiple of 1000 Hz.
double CUTProbeCharacterisation2::GetFrequency(size_t offset) const {
  return static_cast<uint16_t>(Get32(m_record, offset)) * 1000.0;
}

void CUTProbeCharacterisation2::SetBlockName(const CString& name) { SetText(m_record, kBlockName, name, kNameWidth); }
CString CUTProbeCharacterisation2::GetBlockName() const { return GetText(m_record, kBlockName, kNameWidth); }
void CUTProbeCharacterisation2::SetProcedureName(const CString& name) {
  SetText(m_record, kProcedureName, name, kNameWidth);
}
CString CUTProbeCharacterisation2::GetProcedureName() const { return GetText(m_record, kProcedureName, kNameWidth); }

// Resolution is a tenth of a dB: 12.34 is stored as 123 and read back as 12.3.
void CUTProbeCharacterisation2::SetReferenceGain(double decibels) {
  Put32(m_record, kReferenceGain, static_cast<uint32_t>(ScaleRounded(decibels, 10.0)));
}
double CUTProbeCharacterisation2::GetReferenceGain() const { return Get32(m_record, kReferenceGain) * 0.1; }

void CUTProbeCharacterisation2::SetMaxFrequency(double hertz) { SetFrequency(kMaxFrequency, hertz); }
double CUTProbeCharacterisation2::GetMaxFrequency() const { return GetFrequency(kMaxFrequency); }
void CUTProbeCharacterisation2::SetMinus6dbLowerFrequency(double hertz) { SetFrequency(kMinus6dbLower, hertz); }
double CUTProbeCharacterisation2::GetMinus6dbLowerFrequency() const { return GetFrequency(kMinus6dbLower); }
void CUTProbeCharacterisation2::SetMinus6dbHigherFrequency(double hertz) { SetFrequency(kMinus6dbHigher, hertz); }
double CUTProbeCharacterisation2::GetMinus6dbHigherFrequency() const { return GetFrequency(kMinus6dbHigher); }
void CUTProbeCharacterisation2::SetMinus6dbCenterFrequency(double hertz) { SetFrequency(kMinus6dbCenter, hertz); }
double CUTProbeCharacterisation2::GetMinus6dbCenterFrequency() const { return GetFrequency(kMinus6dbCenter); }
void CUTProbeCharacterisation2::SetMinus6dbBandwidthHz(double hertz) { SetFrequency(kMinus6dbBandwidth, hertz); }
double CUTProbeCharacterisation2::GetMinus6dbBandwidthHz() const { return GetFrequency(kMinus6dbBandwidth); }
// Rounded to hundredths: 65.237 percent is stored as 6524 and read back as 65.24.
void CUTProbeCharacterisation2::SetMinus6dbBandwidthPercent(double percent) {
  Put32(m_record, kMinus6dbPercent, static_cast<uint16_t>(ScaleRounded(percent, 100.0)));
}
double CUTProbeCharacterisation2::GetMinus6dbBandwidthPercent() const {
  return static_cast<uint16_t>(Get32(m_record, kMinus6dbPercent)) * 0.01;
}
void CUTProbeCharacterisation2::SetMinus20dbLowerFrequency(double hertz) { SetFrequency(kMinus20dbLower, hertz); }
double CUTProbeCharacterisation2::GetMinus20dbLowerFrequency() const { return GetFrequency(kMinus20dbLower); }
void CUTProbeCharacterisation2::SetMinus20dbHigherFrequency(double hertz) { SetFrequency(kMinus20dbHigher, hertz); }
double CUTProbeCharacterisation2::GetMinus20dbHigherFrequency() const { return GetFrequency(kMinus20dbHigher); }
void CUTProbeCharacterisation2::SetMinus20dbCenterFrequency(double hertz) { SetFrequency(kMinus20dbCenter, hertz); }
double CUTProbeCharacterisation2::GetMinus20dbCenterFrequency() const { return GetFrequency(kMinus20dbCenter); }
void CUTProbeCharacterisation2::SetMinus20dbBandwidthHz(double hertz) { SetFrequency(kMinus20dbBandwidth, hertz); }
double CUTProbeCharacterisation2::GetMinus20dbBandwidthHz() const { return GetFrequency(kMinus20dbBandwidth); }
void CUTProbeCharacterisation2::SetMinus20dbBandwidthPercent(double percent) {
  // Truncated, unlike the -6 dB percentage: files of the instrument hold it so.
  Put32(m_record, kMinus20dbPercent, static_cast<uint16_t>(ScaleTruncated(percent, 100.0)));
}
double CUTProbeCharacterisation2::GetMinus20dbBandwidthPercent() const {
  return static_cast<uint16_t>(Get32(m_record, kMinus20dbPercent)) * 0.01;
}

// The year takes 16 bits, the other calendar fields 8 bits each. Values are stored as given, so
// the caller supplies a valid date.
void CUTProbeCharacterisation2::SetYear(int year) { Put16(m_record, kYear, static_cast<uint16_t>(year)); }
int CUTProbeCharacterisation2::GetYear() const { return Get16(m_record, kYear); }
void CUTProbeCharacterisation2::SetMonth(int month) { Put8(m_record, kMonth, static_cast<uint8_t>(month)); }
int CUTProbeCharacterisation2::GetMonth() const { return Get8(m_record, kMonth); }
void CUTProbeCharacterisation2::SetDay(int day) { Put8(m_record, kDay, static_cast<uint8_t>(day)); }
int CUTProbeCharacterisation2::GetDay() const { return Get8(m_record, kDay); }
void CUTProbeCharacterisation2::SetHour(int hour) { Put8(m_record, kHour, static_cast<uint8_t>(hour)); }
int CUTProbeCharacterisation2::GetHour() const { return Get8(m_record, kHour); }
void CUTProbeCharacterisation2::SetMinute(int minute) { Put8(m_record, kMinute, static_cast<uint8_t>(minute)); }
int CUTProbeCharacterisation2::GetMinute() const { return Get8(m_record, kMinute); }

// Stored as a double and therefore not rounded. The older hundredths field is not updated along
// with it.
void CUTProbeCharacterisation2::SetAmplitudePeakGateA(double amplitude) { PutDouble(m_record, kAmplitude, amplitude); }
double CUTProbeCharacterisation2::GetAmplitudePeakGateA() const { return GetDouble(m_record, kAmplitude); }
