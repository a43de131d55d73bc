/*
 * Keeps a conventional wedge's data in one byte record that is read and written whole behind a
 * version word. Model, serial number and angle go through the shared wedge helpers, while delay,
 * wave type and reference point are encoded here. Read loads the bytes and leaves the checks to
 * ReadBytes, which accepts a single file version and converts nothing.
 */
#include "Application/Fileformats/CUT_UTWedgeInformation.h"

#include <cstring>
#include <vector>

#include "Application/Fileformats/WedgeCommonFields.h"

using namespace fileformats;

namespace {
constexpr uint16_t kRecordVersion = 1;
constexpr double kMicrometres = 1000000.0;
constexpr double kNanoseconds = 1000000000.0;
}  // namespace

CUT_UTWedgeInformation::CUT_UTWedgeInformation() { DefaultInitialize(); }

void CUT_UTWedgeInformation::DefaultInitialize() {
  wedge::InitializeDefaults(m_record, kRecordVersion, kYear, kMonth, kDay);
}

int CUT_UTWedgeInformation::Write(const CString& path) {
  Put16(m_record, kRecordVersionField, kFileVersion);
  return WriteRecordFile(path, kFileVersion, m_record) ? 1 : 0;
}

int CUT_UTWedgeInformation::Read(const CString& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, 2 + kRecordSize, bytes)) return 0;
  return ReadBytes(bytes.data(), bytes.size());
}

// The null and length tests come before Get16 and the copy, which need those bytes. Data longer
// than the version word and record is accepted and its tail ignored.
int CUT_UTWedgeInformation::ReadBytes(const uint8_t* data, size_t size) {
  // A file shorter than its record is cut: it changes nothing.
  if (data == nullptr || size < 2 + kRecordSize || Get16(data, size, 0) != kFileVersion) return 0;
  std::memcpy(m_record.data(), data + 2, kRecordSize);
  return 1;
}

// Stops at the first refused text, so a bad serial number leaves the new model in place and the
// numeric fields as they were. A null result is replaced by a local one to keep these checks
// working.
void CUT_UTWedgeInformation::SetAll(const CString& model, const CString& serialNumber, double angle,
                                    double probeDelay, E_UT_WAVE_TYPE waveType, double referencePoint,
                                    EStructError* result) {
  EStructError local = eStructErrorNone;
  EStructError* error = result != nullptr ? result : &local;
  SetModel(model, error);
  if (*error != eStructErrorNone) return;
  SetSerialNumber(serialNumber, error);
  if (*error != eStructErrorNone) return;
  SetAngle(angle);
  SetProbeDelay(probeDelay);
  SetWaveType(waveType);
  SetReferencePoint(referencePoint);
}

void CUT_UTWedgeInformation::SetModel(const CString& model, EStructError* result) {
  wedge::SetModel(m_record, model, result);
}
CString CUT_UTWedgeInformation::GetModel() const { return wedge::GetModel(m_record); }
void CUT_UTWedgeInformation::SetSerialNumber(const CString& serialNumber, EStructError* result) {
  wedge::SetSerialNumber(m_record, serialNumber, result);
}
CString CUT_UTWedgeInformation::GetSerialNumber() const { return wedge::GetSerialNumber(m_record); }
void CUT_UTWedgeInformation::SetAngle(double degrees) { wedge::SetAngle(m_record, degrees); }
double CUT_UTWedgeInformation::GetAngle() const { return wedge::GetAngle(m_record); }

// Stored in whole nanoseconds: 0.0000015 s becomes 1500.
void CUT_UTWedgeInformation::SetProbeDelay(double seconds) {
  Put32(m_record, kProbeDelay, static_cast<uint32_t>(ScaleRounded(seconds, kNanoseconds)));
}
double CUT_UTWedgeInformation::GetProbeDelay() const { return Get32(m_record, kProbeDelay) / kNanoseconds; }

// Takes a plain int and narrows it to the two known types: 1 stays shear, and any other value,
// such as 7, is stored as longitudinal.
void CUT_UTWedgeInformation::SetWaveType(int waveType) {
  Put8(m_record, kWaveType, static_cast<uint8_t>(waveType == eUTWaveTypeShear ? eUTWaveTypeShear : eUTWaveTypeLongitudinal));
}
E_UT_WAVE_TYPE CUT_UTWedgeInformation::GetWaveType() const {
  return static_cast<E_UT_WAVE_TYPE>(Get8(m_record, kWaveType));
}

// Drops the fraction of a micrometre instead of rounding, unlike the delay. A negative distance is
// kept as its 32-bit two's complement pattern: -0.5 m gives -500000, stored as 0xFFF85EE0.
void CUT_UTWedgeInformation::SetReferencePoint(double metres) {
  Put32(m_record, kReferencePoint, static_cast<uint32_t>(ScaleTruncated(metres, kMicrometres)));
}
double CUT_UTWedgeInformation::GetReferencePoint() const {
  // The cast to int32_t must come before the division; without it 0xFFF85EE0 would read as about
  // 4294 m instead of -0.5 m.
  return static_cast<int32_t>(Get32(m_record, kReferencePoint)) / kMicrometres;
}
