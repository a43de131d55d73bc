/*
 * Brings probe files of either kind into one record and writes that record back in the combined
 * format. Read picks a route by file extension; each route first tries the combined format and,
 * for file versions 1 to 3, falls back to the older class for that kind and copies its fields
 * over. The older type codes are mapped to EProbeType on the way. Write then requires the
 * extension to agree with the probe type held in the record, so the type must be set before
 * writing.
 */
#include "Application/Fileformats/CUltrasoundProbeInformation.h"

#include <cstring>
#include <vector>

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"

using namespace fileformats;

namespace {
constexpr uint16_t kDefaultFrequency = 5000;     // kHz
constexpr uint8_t kDefaultElementQuantity = 1;
constexpr uint32_t kDefaultElementSize = 12700;  // µm
constexpr double kMicrometres = 1000000.0;
}  // namespace

CUltrasoundProbeInformation::CUltrasoundProbeInformation(const CString& conventionalExtension,
                                                         const CString& phasedArrayExtension)
    : m_conventionalExtension(conventionalExtension), m_phasedArrayExtension(phasedArrayExtension) {
  DefaultInitializeStructure();
}

// Starts as a conventional probe with one element; pitch, reference point and serial number stay
// zero from the fill.
void CUltrasoundProbeInformation::DefaultInitializeStructure() {
  m_record.fill(0);
  Put16(m_record, kRecordVersionField, kRecordVersion);
  Put16(m_record, kProbeType, eProbeTypeConventional);
  SetText(m_record, kModel, CString(u"Custom"));
  Put16(m_record, kFrequency, kDefaultFrequency);
  Put8(m_record, kElementQuantity, kDefaultElementQuantity);
  Put32(m_record, kElementSize, kDefaultElementSize);
  PutToday(m_record, kYear, kMonth, kDay);
}

CString CUltrasoundProbeInformation::GetFileExtension(const CString& path) {
  return CFilenameUtil::GetFileExtension(path);
}

// Types 1 to 11 share the phased-array extension. Anything else, eProbeTypeUnknown included, gets
// an empty text.
CString CUltrasoundProbeInformation::GetFileExtensionAssociatedToProbeType(EProbeType type) const {
  if (type == eProbeTypeConventional) return m_conventionalExtension;
  if (type >= eProbeTypeFirstPhasedArray && type <= eProbeTypeLastPhasedArray) return m_phasedArrayExtension;
  return CString();
}

// The extension alone decides which older reader may be used, and its case does not matter.
// Another extension is refused without opening the file.
bool CUltrasoundProbeInformation::Read(const CString& path) {
  const CString extension = GetFileExtension(path);
  if (extension.CompareNoCase(m_conventionalExtension) == 0) return ReadConventionalUltrasoundFile(path);
  if (extension.CompareNoCase(m_phasedArrayExtension) == 0) return ReadPhasedArrayFile(path);
  return false;
}

// Callers use `version` to tell failures apart. It stays 0 when no version word could be read,
// which lies outside the 1 to 3 they accept for the older readers.
bool CUltrasoundProbeInformation::ReadCombinedFile(const CString& path, uint16_t& version) {
  std::vector<uint8_t> bytes;
  version = 0;
  if (!ReadFileBytes(path, 2 + kRecordSize, bytes) || bytes.size() < 2) return false;
  version = Get16(bytes.data(), bytes.size(), 0);
  if (version != kFileVersion) return false;
  // A cut file changes nothing; the version was read, so the older readers are not tried.
  if (bytes.size() - 2 < kRecordSize) return false;
  std::memcpy(m_record.data(), bytes.data() + 2, kRecordSize);
  return true;
}

// All checks that can fail come before the first setter, so a refused file leaves the record
// unchanged.
bool CUltrasoundProbeInformation::ReadConventionalUltrasoundFile(const CString& path) {
  uint16_t version = 0;
  if (ReadCombinedFile(path, version)) return true;
  if (version < 1 || version > 3) return false;
  CUT_UTProbeInformation probe;
  // Opens the file a second time, since ReadCombinedFile keeps its bytes to itself; the older
  // class does its own version and length checks.
  if (probe.Read(path) == 0) return false;
  SetProbeType(ConvertOldUTProbeTypeToNewProbeType(probe.GetProbeType()));
  SetProbeModel(probe.GetProbeModel(), nullptr);
  SetProbeSerialNumber(probe.GetProbeSerialNumber(), nullptr);
  // Frequency and element size have the same unit and width in both records, so the stored
  // integers are copied as they are and no rounding can creep in.
  Put16(m_record, kFrequency, Get16(probe.Bytes(), CUT_UTProbeInformation::kFrequency));
  Put32(m_record, kElementSize, Get32(probe.Bytes(), CUT_UTProbeInformation::kElementSize));
  // For file versions 1 and 2 this date is the day of reading, because CUT_UTProbeInformation
  // fills it in during conversion.
  SetYear(probe.GetYear());
  SetMonth(probe.GetMonth());
  SetDay(probe.GetDay());
  return true;
}

// Follows the same order as the conventional route, but takes element count, pitch and reference
// point where that one takes the element size.
bool CUltrasoundProbeInformation::ReadPhasedArrayFile(const CString& path) {
  uint16_t version = 0;
  if (ReadCombinedFile(path, version)) return true;
  if (version < 1 || version > 3) return false;
  CUT_PAProbeInformation probe;
  if (probe.Read(path) == 0) return false;
  SetProbeType(ConvertOldPAProbeTypeToNewProbeType(probe.GetProbeType()));
  SetProbeModel(probe.GetProbeModel(), nullptr);
  SetProbeSerialNumber(probe.GetProbeSerialNumber(), nullptr);
  Put16(m_record, kFrequency, Get16(probe.Bytes(), CUT_PAProbeInformation::kFrequency));
  SetElementQuantity(probe.GetElementQty());
  Put16(m_record, kElementPitch, Get16(probe.Bytes(), CUT_PAProbeInformation::kElementPitch));
  Put32(m_record, kReferencePoint, Get32(probe.Bytes(), CUT_PAProbeInformation::kReferencePoint));
  SetYear(probe.GetYear());
  SetMonth(probe.GetMonth());
  SetDay(probe.GetDay());
  return true;
}

// Refuses a path whose extension does not belong to the current type, so that Read will later
// choose the matching route. A probe of type 3, for example, can be written only under the
// phased-array extension.
bool CUltrasoundProbeInformation::Write(const CString& path) {
  if (GetFileExtension(path).CompareNoCase(GetFileExtensionAssociatedToProbeType(GetProbeType())) != 0) return false;
  Put16(m_record, kRecordVersionField, kRecordVersion);
  return WriteRecordFile(path, kFileVersion, m_record);
}

// Code 0 is the only older conventional type with a counterpart; the others become
// eProbeTypeUnknown.
EProbeType CUltrasoundProbeInformation::ConvertOldUTProbeTypeToNewProbeType(int code) {
  return code == 0 ? eProbeTypeConventional : eProbeTypeUnknown;
}

// Shifts the older codes up by one because 0 now means conventional: 0 becomes 1 and 10 becomes
// 11. The upper bound keeps code 11 from passing as a phased-array type.
EProbeType CUltrasoundProbeInformation::ConvertOldPAProbeTypeToNewProbeType(int code) {
  if (code >= 0 && code <= 10) return static_cast<EProbeType>(code + 1);
  return eProbeTypeUnknown;
}

void CUltrasoundProbeInformation::SetProbeType(EProbeType type) {
  Put16(m_record, kProbeType, static_cast<uint16_t>(type));
}
EProbeType CUltrasoundProbeInformation::GetProbeType() const {
  return static_cast<EProbeType>(Get16(m_record, kProbeType));
}

// `result` may be null, as the two file readers pass it when they copy texts from an older record.
void CUltrasoundProbeInformation::SetProbeModel(const CString& model, EStructError* result) {
  SetTextField(m_record, kModel, model, result);
}
CString CUltrasoundProbeInformation::GetProbeModel() const { return GetText(m_record, kModel); }

void CUltrasoundProbeInformation::SetProbeSerialNumber(const CString& serialNumber, EStructError* result) {
  SetTextField(m_record, kSerialNumber, serialNumber, result);
}
CString CUltrasoundProbeInformation::GetProbeSerialNumber() const { return GetText(m_record, kSerialNumber); }

void CUltrasoundProbeInformation::SetProbeFrequency(double hertz) { PutKilohertz(m_record, kFrequency, hertz); }
double CUltrasoundProbeInformation::GetProbeFrequency() const { return GetKilohertz(m_record, kFrequency); }

void CUltrasoundProbeInformation::SetElementSize(double metres) {
  Put32(m_record, kElementSize, static_cast<uint32_t>(ScaleRounded(metres, kMicrometres)));
}
double CUltrasoundProbeInformation::GetElementSize() const { return Get32(m_record, kElementSize) / kMicrometres; }

// The field is one byte, so counts from 0 to 255 fit; a larger one keeps its low eight bits, and
// 256 becomes 0.
void CUltrasoundProbeInformation::SetElementQuantity(unsigned quantity) {
  Put8(m_record, kElementQuantity, static_cast<uint8_t>(quantity));
}
unsigned CUltrasoundProbeInformation::GetElementQuantity() const { return Get8(m_record, kElementQuantity); }

// Pitch has 16 bits where the element size has 32, which limits it to 65535 µm, about 65.5 mm. A
// pitch of 0.0006 m is stored as 600.
void CUltrasoundProbeInformation::SetElementPitch(double metres) {
  Put16(m_record, kElementPitch, static_cast<uint16_t>(ScaleRounded(metres, kMicrometres)));
}
double CUltrasoundProbeInformation::GetElementPitch() const { return Get16(m_record, kElementPitch) / kMicrometres; }

void CUltrasoundProbeInformation::SetReferencePoint(double metres) {
  Put32(m_record, kReferencePoint, static_cast<uint32_t>(ScaleRounded(metres, kMicrometres)));
}
double CUltrasoundProbeInformation::GetReferencePoint() const {
  return Get32(m_record, kReferencePoint) / kMicrometres;
}

void CUltrasoundProbeInformation::SetYear(int year) { Put16(m_record, kYear, static_cast<uint16_t>(year)); }
int CUltrasoundProbeInformation::GetYear() const { return Get16(m_record, kYear); }
void CUltrasoundProbeInformation::SetMonth(int month) { Put8(m_record, kMonth, static_cast<uint8_t>(month)); }
int CUltrasoundProbeInformation::GetMonth() const { return Get8(m_record, kMonth); }
void CUltrasoundProbeInformation::SetDay(int day) { Put8(m_record, kDay, static_cast<uint8_t>(day)); }
int CUltrasoundProbeInformation::GetDay() const { return Get8(m_record, kDay); }
