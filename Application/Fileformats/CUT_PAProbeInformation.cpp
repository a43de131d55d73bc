/*
 * Describes a phased-array probe in one fixed record, with lengths as whole micrometres and the
 * frequency as whole kHz. Read fetches the file and ReadBytes decodes it: older layouts are
 * converted onto a freshly defaulted record, the current one is copied whole. Accessors work
 * directly on the record bytes, so Write only has to stamp the version and pass the record on.
 */
#include "Application/Fileformats/CUT_PAProbeInformation.h"

#include <cstring>
#include <vector>

#include "Application/Fileformats/CUTProbeInformation.h"

using namespace fileformats;

namespace {
constexpr uint16_t kDefaultProbeType = 1;  // custom
constexpr uint8_t kDefaultElementQuantity = 128;
constexpr uint16_t kDefaultElementPitch = 1000;  // µm
constexpr uint16_t kDefaultFrequency = 5000;     // kHz
// Micrometres per metre: 0.001 m gives 1000, the default pitch above.
constexpr double kMicrometres = 1000000.0;
}  // namespace

CUT_PAProbeInformation::CUT_PAProbeInformation() { DefaultInitialize(); }

// Serves both the constructor and the conversion of older files. A converted probe therefore gets
// reference point 0 and today's date, as the conversion sets neither.
void CUT_PAProbeInformation::DefaultInitialize() {
  m_record.fill(0);
  Put16(m_record, kRecordVersionField, kRecordVersion);
  Put16(m_record, kProbeType, kDefaultProbeType);
  SetText(m_record, kModel, CString(u"Custom"));
  Put8(m_record, kElementQuantity, kDefaultElementQuantity);
  Put8(m_record, kReserved31, 1);
  Put16(m_record, kElementPitch, kDefaultElementPitch);
  Put16(m_record, kFrequency, kDefaultFrequency);
  PutToday(m_record, kYear, kMonth, kDay);
}

int CUT_PAProbeInformation::Write(const CString& path) {
  // A record loaded with version 1 still carries that number. Left in place, it would make the
  // next read reset a reference point that has been set since.
  Put16(m_record, kRecordVersionField, kRecordVersion);
  return WriteRecordFile(path, kFileVersion, m_record) ? 1 : 0;
}

int CUT_PAProbeInformation::Read(const CString& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, 2 + kOlderRecordSize, bytes)) return 0;
  return ReadBytes(bytes.data(), bytes.size());
}

// Needs 2 + 1584 = 1586 bytes for versions 1 and 2, and 2 + 512 = 514 for the current one. Sizes
// are checked before m_record is touched, so a result of 0 means nothing changed.
int CUT_PAProbeInformation::ReadBytes(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 2) return 0;
  const uint16_t version = Get16(data, size, 0);
  const uint8_t* record = data + 2;
  const size_t recordBytes = size - 2;
  // A file shorter than its record is cut: it changes nothing.
  if (version == 1 || version == 2) {
    if (recordBytes < kOlderRecordSize) return 0;
    CUTProbeInformation older;
    std::memcpy(older.Bytes().data(), record, kOlderRecordSize);
    // Must come before the fields are transferred, since it clears the record and would wipe them.
    DefaultInitialize();
    SetText(m_record, kModel, older.GetModel());
    SetText(m_record, kSerialNumber, older.GetSerialNumber());
    // The older value is in MHz, and the factor comes to 1000: 2.25 MHz is stored as 2250 kHz.
    Put16(m_record, kFrequency, static_cast<uint16_t>(ScaleRounded(older.GetFrequencyMHz(), 1000000.0 / 1000.0)));
    Put16(m_record, kProbeType, kDefaultProbeType);
    Put8(m_record, kElementQuantity, static_cast<uint8_t>(older.GetElementQuantity()));
    Put16(m_record, kElementPitch, static_cast<uint16_t>(ScaleRounded(older.GetElementPitch(), kMicrometres)));
    return 1;
  }
  if (version == kFileVersion) {
    if (recordBytes < kRecordSize) return 0;
    std::memcpy(m_record.data(), record, kRecordSize);
    // In records below version 2 the bytes at this offset are not taken as a reference point; the
    // other fields stay as loaded.
    if (Get16(m_record, kRecordVersionField) < 2) Put32(m_record, kReferencePoint, 0);
    return 1;
  }
  return 0;
}

// Stops at the first text that reports an error, without undoing earlier steps. If the serial
// number is refused, type and model are already new while quantity, pitch, frequency and reference
// point keep their old values.
void CUT_PAProbeInformation::SetAll(int probeType, const CString& model, const CString& serialNumber,
                                    unsigned elementQuantity, double elementPitch, double frequency,
                                    double referencePoint, EStructError* result) {
  EStructError local = eStructErrorNone;
  // With a null result the errors go to a local, so the checks below still work and the early
  // return still happens.
  EStructError* error = result != nullptr ? result : &local;
  SetProbeType(probeType);
  SetProbeModel(model, error);
  if (*error != eStructErrorNone) return;
  SetProbeSerialNumber(serialNumber, error);
  if (*error != eStructErrorNone) return;
  SetElementQty(elementQuantity);
  SetElementPitch(elementPitch);
  SetProbeFrequency(frequency);
  SetReferencePoint(referencePoint);
}

// Only the low 8 bits of the code are kept, although the field is 16 bits wide: 0x101 is stored as
// 1.
void CUT_PAProbeInformation::SetProbeType(int code) { Put16(m_record, kProbeType, static_cast<uint8_t>(code)); }
int CUT_PAProbeInformation::GetProbeType() const { return Get16(m_record, kProbeType); }

void CUT_PAProbeInformation::SetProbeModel(const CString& model, EStructError* result) {
  SetTextField(m_record, kModel, model, result);
}
CString CUT_PAProbeInformation::GetProbeModel() const { return GetText(m_record, kModel); }

void CUT_PAProbeInformation::SetProbeSerialNumber(const CString& serialNumber, EStructError* result) {
  SetTextField(m_record, kSerialNumber, serialNumber, result);
}
CString CUT_PAProbeInformation::GetProbeSerialNumber() const { return GetText(m_record, kSerialNumber); }

void CUT_PAProbeInformation::SetProbeFrequency(double hertz) { PutKilohertz(m_record, kFrequency, hertz); }
double CUT_PAProbeInformation::GetProbeFrequency() const { return GetKilohertz(m_record, kFrequency); }

void CUT_PAProbeInformation::SetElementQty(unsigned quantity) {
  Put8(m_record, kElementQuantity, static_cast<uint8_t>(quantity));
}
unsigned CUT_PAProbeInformation::GetElementQty() const { return Get8(m_record, kElementQuantity); }

// Steps of 1 µm in 16 bits, so the longest pitch is 65535 µm, or 0.065535 m. A pitch of 0.0006 m
// is stored as 600.
void CUT_PAProbeInformation::SetElementPitch(double metres) {
  Put16(m_record, kElementPitch, static_cast<uint16_t>(ScaleRounded(metres, kMicrometres)));
}
double CUT_PAProbeInformation::GetElementPitch() const { return Get16(m_record, kElementPitch) / kMicrometres; }

// Same scale as the pitch but in 32 bits: 0.0125 m is stored as 12500.
void CUT_PAProbeInformation::SetReferencePoint(double metres) {
  Put32(m_record, kReferencePoint, static_cast<uint32_t>(ScaleRounded(metres, kMicrometres)));
}
double CUT_PAProbeInformation::GetReferencePoint() const { return Get32(m_record, kReferencePoint) / kMicrometres; }

// The date has no setters: it comes from the defaults or from a loaded record of the current
// version.
int CUT_PAProbeInformation::GetYear() const { return Get16(m_record, kYear); }
int CUT_PAProbeInformation::GetMonth() const { return Get8(m_record, kMonth); }
int CUT_PAProbeInformation::GetDay() const { return Get8(m_record, kDay); }
