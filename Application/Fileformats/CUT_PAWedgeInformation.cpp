/*
 * Describes a phased-array wedge in one fixed record and brings older files up to the current
 * field meanings. Read fetches the bytes, lets ReadBytes decode them and shows a message if that
 * reports a cut record. ReadBytes converts version 1 through the setters, copies version 2 and
 * repairs the fields whose unit, code or sign changed, and copies the current version untouched.
 * Model, serial number and angle go through the wedge helpers, the remaining fields through
 * offsets of this class.
 */
#include "Application/Fileformats/CUT_PAWedgeInformation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Application/Fileformats/CUTWedgeInformation.h"
#include "Application/Fileformats/WedgeCommonFields.h"
#include "Platform/Controls/Dialogs.h"

using namespace fileformats;

namespace {
constexpr uint16_t kRecordVersion = 3;
constexpr double kDefaultVelocity = 2330.0;  // m/s
constexpr double kMicrometres = 1000000.0;

// The range is tested before the cast because converting a double that does not fit into int16_t
// is undefined behaviour.
E_WEDGE_ORIENTATION OrientationFromDegrees(double degrees) {
  // Truncated to a 16-bit integer as the older software did; NaN and huge values are no angle.
  const int16_t whole = std::isfinite(degrees) && std::fabs(degrees) < 32768.0 ? static_cast<int16_t>(degrees) : 0;
  // Four directions fold into two: 0 and 90 are normal, 180 and 270 reverse. After truncation
  // 180.9 still counts as 180, while any other angle, such as 45, becomes normal.
  return whole == 180 || whole == 270 ? eWedgeOrientationReverse : eWedgeOrientationNormal;
}
}  // namespace

CUT_PAWedgeInformation::CUT_PAWedgeInformation() { DefaultInitialize(); }

// The common defaults go first, so that the velocity and orientation set after them stand.
void CUT_PAWedgeInformation::DefaultInitialize() {
  wedge::InitializeDefaults(m_record, kRecordVersion, kYear, kMonth, kDay);
  SetVelocity(kDefaultVelocity);
  SetOrientation(eWedgeOrientationNormal);
}

int CUT_PAWedgeInformation::Write(const CString& path) {
  Put16(m_record, kRecordVersionField, kFileVersion);
  return WriteRecordFile(path, kFileVersion, m_record) ? 1 : 0;
}

// Only a cut file of the current version brings up the message. A file that cannot be read, an
// unknown version or a cut older file just returns 0.
int CUT_PAWedgeInformation::Read(const CString& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, 2 + kOlderRecordSize, bytes)) return 0;
  bool shortRecord = false;
  const int read = ReadBytes(bytes.data(), bytes.size(), &shortRecord);
  if (shortRecord) {
    MessageBox(nullptr, u"Wedge file is probably corrupted. Information size read is less then expected.", u"",
               MB_OK);
  }
  return read;
}

// Shows no dialog itself but reports through shortRecord, which may be null. The flag is cleared
// first, so it is valid on every return.
int CUT_PAWedgeInformation::ReadBytes(const uint8_t* data, size_t size, bool* shortRecord) {
  if (shortRecord != nullptr) *shortRecord = false;
  if (data == nullptr || size < 2) return 0;
  const uint16_t version = Get16(data, size, 0);
  const uint8_t* record = data + 2;
  const size_t recordBytes = size - 2;
  // A file shorter than its record is cut: it changes nothing.
  if (version == 1) {
    if (recordBytes < kOlderRecordSize) return 0;
    CUTWedgeInformation older;
    std::memcpy(older.Bytes().data(), record, kOlderRecordSize);
    // Clears the way for the setters below and must precede them. The date is not converted, so
    // the one set here remains.
    DefaultInitialize();
    SetText(m_record, kModel, older.GetModel());
    SetText(m_record, kSerialNumber, older.GetSerialNumber());
    SetAngle(older.Get(CUTWedgeInformation::kAngle));
    SetOrientation(OrientationFromDegrees(older.Get(CUTWedgeInformation::kOrientation)));
    // The primary offset changed direction: 0.025 m in the older record becomes -0.025 m, stored
    // as -25000 µm.
    SetPrimaryOffset(-older.Get(CUTWedgeInformation::kPrimaryOffset));
    SetSecondaryOffset(older.Get(CUTWedgeInformation::kSecondaryOffset));
    SetHeight(older.Get(CUTWedgeInformation::kHeight));
    SetVelocity(older.Get(CUTWedgeInformation::kVelocity));
    return 1;
  }
  if (version == 2) {
    if (recordBytes < kRecordSize) return 0;
    std::memcpy(m_record.data(), record, kRecordSize);
    // Version 2 files hold records of differing versions, and each needs its own repair. Numbers
    // other than 1 and 2 are taken as they are.
    switch (Get16(m_record, kRecordVersionField)) {
      // From µm/s to mm/s: 2330 m/s is held as 2330000000 and becomes 2330000.
      case 1: Put32(m_record, kVelocity, Get32(m_record, kVelocityVersion1) / 1000); break;
      case 2: {
        const uint8_t code = Get8(m_record, kOrientationVersion2);
        // Codes 0 and 1 mean normal, 2 and 3 reverse. A higher code leaves the orientation field
        // as loaded.
        if (code <= 1) Put32(m_record, kOrientation, eWedgeOrientationNormal);
        else if (code <= 3) Put32(m_record, kOrientation, eWedgeOrientationReverse);
        const uint32_t older = Get32(m_record, kPrimaryOffsetVersion2);
        // Subtracting from unsigned zero negates modulo 2^32 and cannot overflow as a signed
        // negation could. 25000 (0x000061A8) becomes 0xFFFF9E58, which GetPrimaryOffset reads as
        // -25000.
        Put32(m_record, kPrimaryOffset, static_cast<uint32_t>(0u - older));
        break;
      }
      default: break;
    }
    return 1;
  }
  if (version == kFileVersion) {
    // Only a whole record replaces this one: a cut file changes nothing.
    if (recordBytes < kRecordSize) {
      if (shortRecord != nullptr) *shortRecord = true;
      return 0;
    }
    std::memcpy(m_record.data(), record, kRecordSize);
    return 1;
  }
  return 0;
}

// Both texts are tried first, and an error in either ends the call before angle, orientation,
// offsets, height and velocity change. A refused serial number does not bring the old model back.
void CUT_PAWedgeInformation::SetAll(const CString& model, const CString& serialNumber, double angle,
                                    E_WEDGE_ORIENTATION orientation, double primaryOffset, double secondaryOffset,
                                    double height, double velocity, EStructError* result) {
  EStructError local = eStructErrorNone;
  // The local stands in for a null result, so that errors still stop the call.
  EStructError* error = result != nullptr ? result : &local;
  SetModel(model, error);
  if (*error != eStructErrorNone) return;
  SetSerialNumber(serialNumber, error);
  if (*error != eStructErrorNone) return;
  SetAngle(angle);
  SetOrientation(orientation);
  SetPrimaryOffset(primaryOffset);
  SetSecondaryOffset(secondaryOffset);
  SetHeight(height);
  SetVelocity(velocity);
}

void CUT_PAWedgeInformation::SetModel(const CString& model, EStructError* result) {
  wedge::SetModel(m_record, model, result);
}
CString CUT_PAWedgeInformation::GetModel() const { return wedge::GetModel(m_record); }
void CUT_PAWedgeInformation::SetSerialNumber(const CString& serialNumber, EStructError* result) {
  wedge::SetSerialNumber(m_record, serialNumber, result);
}
CString CUT_PAWedgeInformation::GetSerialNumber() const { return wedge::GetSerialNumber(m_record); }
void CUT_PAWedgeInformation::SetAngle(double degrees) { wedge::SetAngle(m_record, degrees); }
double CUT_PAWedgeInformation::GetAngle() const { return wedge::GetAngle(m_record); }

void CUT_PAWedgeInformation::SetOrientation(E_WEDGE_ORIENTATION orientation) {
  Put32(m_record, kOrientation, static_cast<uint32_t>(orientation));
}
// Casts the stored number without mapping it, so a loaded record can yield a value outside the
// named orientations.
E_WEDGE_ORIENTATION CUT_PAWedgeInformation::GetOrientation() const {
  return static_cast<E_WEDGE_ORIENTATION>(Get32(m_record, kOrientation));
}

// Fills two fields, mm/s for the current layout and µm/s as in version 1 records: 2330 m/s gives
// 2330000 and 2330000000. GetVelocity reads only the first.
void CUT_PAWedgeInformation::SetVelocity(double metresPerSecond) {
  Put32(m_record, kVelocity, static_cast<uint32_t>(ScaleTruncated(metresPerSecond, 1000.0)));
  Put32(m_record, kVelocityVersion1, static_cast<uint32_t>(ScaleTruncated(metresPerSecond, kMicrometres)));
}
double CUT_PAWedgeInformation::GetVelocity() const { return Get32(m_record, kVelocity) / 1000.0; }

void CUT_PAWedgeInformation::SetPrimaryOffset(double metres) {
  Put32(m_record, kPrimaryOffset, static_cast<uint32_t>(ScaleTruncated(metres, kMicrometres)));
}
// The cast to int32_t restores the sign. Without it, a stored -25000 would read as 4294.942296 m
// instead of -0.025 m.
double CUT_PAWedgeInformation::GetPrimaryOffset() const {
  return static_cast<int32_t>(Get32(m_record, kPrimaryOffset)) / kMicrometres;
}

// Fractions of a micrometre are cut off, not rounded: 0.0123456 m is stored as 12345 and reads
// back as 0.012345 m.
void CUT_PAWedgeInformation::SetSecondaryOffset(double metres) {
  Put32(m_record, kSecondaryOffset, static_cast<uint32_t>(ScaleTruncated(metres, kMicrometres)));
}
double CUT_PAWedgeInformation::GetSecondaryOffset() const { return Get32(m_record, kSecondaryOffset) / kMicrometres; }

// Truncated to whole micrometres like the offsets, so a height read back can be up to 1 µm smaller
// than the one set.
void CUT_PAWedgeInformation::SetHeight(double metres) {
  Put32(m_record, kHeight, static_cast<uint32_t>(ScaleTruncated(metres, kMicrometres)));
}
double CUT_PAWedgeInformation::GetHeight() const { return Get32(m_record, kHeight) / kMicrometres; }
