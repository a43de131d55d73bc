/*
 * Keeps a conventional probe's data in one byte record and reaches its fields by offset. The
 * constructor fills the record with defaults; the frequency and size accessors convert between
 * hertz or metres and the integers stored there. Read hands a file's bytes to ReadBytes, which
 * uses the version word to choose between copying a current record and rebuilding one from the
 * older layout. Write needs no such choice, since the record in memory has one layout whatever
 * file it came from.
 */
#include "Application/Fileformats/CUT_UTProbeInformation.h"

#include <cstring>
#include <vector>

#include "Application/Fileformats/CUTProbeInformation.h"

using namespace fileformats;

namespace {
constexpr uint16_t kDefaultFrequency = 5000;     // kHz
constexpr uint32_t kDefaultElementSize = 12700;  // µm
constexpr double kMicrometres = 1000000.0;
}  // namespace

CUT_UTProbeInformation::CUT_UTProbeInformation() { DefaultInitialize(); }

// Zeroes the whole record first, so the serial number and the bytes no field covers start at zero.
// ReadBytes also relies on this to drop earlier contents before it converts an older file.
void CUT_UTProbeInformation::DefaultInitialize() {
  m_record.fill(0);
  Put16(m_record, kRecordVersionField, kRecordVersion);
  Put16(m_record, kProbeType, 0);
  SetText(m_record, kModel, CString(u"Custom"));
  Put16(m_record, kFrequency, kDefaultFrequency);
  Put32(m_record, kElementSize, kDefaultElementSize);
  PutToday(m_record, kYear, kMonth, kDay);
}

// Stamps the record version again because a record copied in by ReadBytes carries whatever value
// its file held.
int CUT_UTProbeInformation::Write(const CString& path) {
  Put16(m_record, kRecordVersionField, kRecordVersion);
  return WriteRecordFile(path, kFileVersion, m_record) ? 1 : 0;
}

int CUT_UTProbeInformation::Read(const CString& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, 2 + kOlderRecordSize, bytes)) return 0;
  return ReadBytes(bytes.data(), bytes.size());
}

// Bytes 0 and 1 hold the file version and the record starts at byte 2. Every path that returns 0
// leaves before m_record is touched, so a refused file keeps the earlier data.
int CUT_UTProbeInformation::ReadBytes(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 2) return 0;
  const uint16_t version = Get16(data, size, 0);
  const uint8_t* record = data + 2;
  const size_t recordBytes = size - 2;
  // A file shorter than its record is cut: it changes nothing.
  if (version == 1 || version == 2) {
    if (recordBytes < kOlderRecordSize) return 0;
    CUTProbeInformation older;
    std::memcpy(older.Bytes().data(), record, kOlderRecordSize);
    // The defaults must go in before the older values. The date is not taken from the older
    // record, so a converted probe carries the day it was read.
    DefaultInitialize();
    SetText(m_record, kModel, older.GetModel());
    SetText(m_record, kSerialNumber, older.GetSerialNumber());
    // Megahertz to kilohertz: 5.0 MHz times 1000 is stored as 5000.
    Put16(m_record, kFrequency, static_cast<uint16_t>(ScaleRounded(older.GetFrequencyMHz(), 1000000.0 / 1000.0)));
    Put16(m_record, kProbeType, 0);
    Put32(m_record, kElementSize, static_cast<uint32_t>(ScaleRounded(older.GetElementSize(), kMicrometres)));
    return 1;
  }
  if (version == kFileVersion) {
    if (recordBytes < kRecordSize) return 0;
    std::memcpy(m_record.data(), record, kRecordSize);
    return 1;
  }
  return 0;
}

// Stops at the first text that is refused; fields set before that, the probe type among them, keep
// their new values. The local error stands in for a null result so that the stop still works.
void CUT_UTProbeInformation::SetAll(int probeType, const CString& model, const CString& serialNumber,
                                    double frequency, double elementSize, EStructError* result) {
  EStructError local = eStructErrorNone;
  EStructError* error = result != nullptr ? result : &local;
  SetProbeType(probeType);
  SetProbeModel(model, error);
  if (*error != eStructErrorNone) return;
  SetProbeSerialNumber(serialNumber, error);
  if (*error != eStructErrorNone) return;
  SetProbeFrequency(frequency);
  SetElementSize(elementSize);
}

void CUT_UTProbeInformation::SetProbeType(int code) { Put16(m_record, kProbeType, static_cast<uint16_t>(code)); }
int CUT_UTProbeInformation::GetProbeType() const { return Get16(m_record, kProbeType); }

void CUT_UTProbeInformation::SetProbeModel(const CString& model, EStructError* result) {
  SetTextField(m_record, kModel, model, result);
}
CString CUT_UTProbeInformation::GetProbeModel() const { return GetText(m_record, kModel); }

void CUT_UTProbeInformation::SetProbeSerialNumber(const CString& serialNumber, EStructError* result) {
  SetTextField(m_record, kSerialNumber, serialNumber, result);
}
CString CUT_UTProbeInformation::GetProbeSerialNumber() const { return GetText(m_record, kSerialNumber); }

void CUT_UTProbeInformation::SetProbeFrequency(double hertz) { PutKilohertz(m_record, kFrequency, hertz); }
double CUT_UTProbeInformation::GetProbeFrequency() const { return GetKilohertz(m_record, kFrequency); }

// 0.0127 m becomes 12700 µm. Rounding matters because the product of two doubles can fall just
// below the whole number.
void CUT_UTProbeInformation::SetElementSize(double metres) {
  Put32(m_record, kElementSize, static_cast<uint32_t>(ScaleRounded(metres, kMicrometres)));
}
double CUT_UTProbeInformation::GetElementSize() const { return Get32(m_record, kElementSize) / kMicrometres; }

void CUT_UTProbeInformation::SetYear(int year) { Put16(m_record, kYear, static_cast<uint16_t>(year)); }
int CUT_UTProbeInformation::GetYear() const { return Get16(m_record, kYear); }
void CUT_UTProbeInformation::SetMonth(int month) { Put8(m_record, kMonth, static_cast<uint8_t>(month)); }
int CUT_UTProbeInformation::GetMonth() const { return Get8(m_record, kMonth); }
void CUT_UTProbeInformation::SetDay(int day) { Put8(m_record, kDay, static_cast<uint8_t>(day)); }
int CUT_UTProbeInformation::GetDay() const { return Get8(m_record, kDay); }
