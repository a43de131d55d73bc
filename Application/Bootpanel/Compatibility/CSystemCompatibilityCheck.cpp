#include "Application/Bootpanel/Compatibility/CSystemCompatibilityCheck.h"

#include <cstring>
#include <new>

#include "Package/Update/CPlatformComponents.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

// Offsets in the identification records that the judgement reads.
constexpr size_t kPlatformRevisionOffset = 16;
constexpr size_t kPlatformModelOffset = 57;
constexpr size_t kPlatformVersionOffset = 281;
constexpr size_t kPartCountOffset = 16;
constexpr size_t kPartsOffset = 20;
constexpr size_t kPartBytes = 56;
constexpr size_t kPartRevisionOffset = 2;
constexpr size_t kPartVersionsOffset = 320;

constexpr WORD kOlderLayout = 2;
constexpr BYTE kOlderRevision = 1;  // B
constexpr TPackedVersion kOlderVersion = 0xC1000000;     // 1.0R0
constexpr TPackedVersion kFirstVersionedPlatform = 0xC1020000;  // 1.2R0
constexpr TPackedVersion kPlatformDependencyVersion = 0xC1010000;  // 1.1R0
constexpr int kPlatformVersionKind = 1;
constexpr int kFormatWithoutCompatibility = 5;
constexpr int kFormatByPlatformVersion = 4;

template <class T>
T ReadAt(const BYTE* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

bool LetterWithin(WCHAR letter, WCHAR minimum, WCHAR maximum) { return letter >= minimum && letter <= maximum; }

}  // namespace

SIdentificationSource SIdentificationSource::Board() {
  return {[](tPlatformIdInformation2* info) { return ReadInfo(info); },
          [](int* count) { return moduleID_GetModuleQuantity(count); },
          [](int position, SModuleInformations* info) { return moduleID_ReadModuleInfo2(position, info); }};
}

CSystemCompatibilityCheck::CSystemCompatibilityCheck() : CSystemCompatibilityCheck(SIdentificationSource::Board()) {}

CSystemCompatibilityCheck::CSystemCompatibilityCheck(SIdentificationSource source) : m_source(std::move(source)) {
  tPlatformIdInformation2 record{};
  const WORD result = m_source.readPlatform(&record);
  std::memcpy(m_platform, &record, sizeof m_platform);
  if (result == 0) {
    m_model = m_platform[kPlatformModelOffset];
    m_revision = m_platform[kPlatformRevisionOffset];
    // The record keeps the platform's version as a float ("1.2"), as the update program reads it.
    m_version = CPlatformComponents::RecordVersion(m_platform, kPlatformVersionOffset);
  } else if (result == kOlderLayout) {
    m_model = 0;
    m_revision = kOlderRevision;
    m_version = kOlderVersion;
  } else {
    throw CCompatibilityGeneralFailure();
  }
}

void CSystemCompatibilityCheck::RequireReading(const CCheckFile& check) {
  int version = 0;
  if (check.GetFileFormatVersion(version) != CCheckFile::kOk) {
    throw CCompatibilityCheckException(CCompatibilityCheckException::eCheckFileNotOpen, GetLastError(), -1);
  }
}

bool CSystemCompatibilityCheck::IsSystemCompatible(const CCheckFile& check) {
  RequireReading(check);
  int format = 0;
  check.GetFileFormatVersion(format);
  if (format >= kFormatWithoutCompatibility) return true;
  if (format == kFormatByPlatformVersion) return IsPlatformVersionCompatible(check);
  if (ComparePackedVersions(m_version, kFirstVersionedPlatform) < 0) return IsPlatformSupported(check);
  return false;
}

bool CSystemCompatibilityCheck::IsPlatformSupported(const CCheckFile& check) {
  RequireReading(check);
  const CSupportList& platforms = check.GetSupportedPlatforms();
  const int index = platforms.Find(m_model);
  if (index < 0 || !platforms.IsSupported(index)) return false;
  const int lowest = platforms.GetMinimum(index) - u'A';
  const int highest = platforms.GetMaximum(index) - u'A';
  if (m_revision < lowest || m_revision > highest) return false;
  return AreExtensionsCompatible(check);
}

bool CSystemCompatibilityCheck::IsPlatformVersionCompatible(const CCheckFile& check) {
  RequireReading(check);
  const int index = check.FindDependency(m_model);
  if (index < 0 || check.GetDependencyKind(index) != kPlatformVersionKind) return false;
  return IsVersionInRange(m_version, check.GetDependencyMinimum(index), check.GetDependencyMaximum(index));
}

bool CSystemCompatibilityCheck::AreExtensionsCompatible(const CCheckFile& check) {
  RequireReading(check);
  const CSupportList& extensions = check.GetCompatibleExtensions();
  for (const SPart& part : Parts()) {
    const int index = extensions.Find(part.kind);
    if (index < 0) continue;
    if (!extensions.IsSupported(index) ||
        !LetterWithin(part.revision, extensions.GetMinimum(index), extensions.GetMaximum(index))) {
      return false;
    }
  }
  return true;
}

bool CSystemCompatibilityCheck::IsModuleCompatible(const CCheckFile& check) {
  RequireReading(check);
  bool any = false;
  if (const int result = check.GetAnyModule(any); result != CCheckFile::kOk) {
    throw CCompatibilityCheckException(CCompatibilityCheckException::eAnyModuleUnread, GetLastError(), result);
  }
  if (any) return true;
  const CSupportList& modules = check.GetCompatibleModules();
  for (const SPart& part : Parts()) {
    const int index = modules.Find(part.kind);
    if (index >= 0 && modules.IsSupported(index) &&
        LetterWithin(part.revision, modules.GetMinimum(index), modules.GetMaximum(index))) {
      return true;
    }
  }
  return false;
}

const std::vector<BYTE>& CSystemCompatibilityCheck::LoadModules() {
  if (m_moduleCount > 0) return m_modules;
  int count = 0;
  if (const int result = m_source.moduleQuantity(&count); result != 0) {
    throw CCompatibilityCheckException(CCompatibilityCheckException::eModuleCountUnread, GetLastError(), result);
  }
  if (count < 0) count = 0;
  std::vector<BYTE> records;
  try {
    records.resize(static_cast<size_t>(count) * kModuleRecordBytes);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    throw CCompatibilityGeneralFailure();
  }
  for (int i = 0; i < count; ++i) {
    SModuleInformations record{};
    if (const int result = m_source.readModule(i, &record); result != 0) {
      throw CCompatibilityCheckException(CCompatibilityCheckException::eModuleUnread, GetLastError(), result);
    }
    std::memcpy(records.data() + static_cast<size_t>(i) * kModuleRecordBytes, &record, kModuleRecordBytes);
  }
  m_modules = std::move(records);
  m_moduleCount = count;
  return m_modules;
}

// Every part of every module, in order. A record may claim more parts than it has room for: it
// is read from a memory of the module, so only the four places it holds count.
std::vector<CSystemCompatibilityCheck::SPart> CSystemCompatibilityCheck::Parts() {
  const std::vector<BYTE>& records = LoadModules();
  std::vector<SPart> parts;
  for (int m = 0; m < m_moduleCount; ++m) {
    const BYTE* record = records.data() + static_cast<size_t>(m) * kModuleRecordBytes;
    const int count = std::min<int>(ReadAt<uint16_t>(record, kPartCountOffset), kMaxParts);
    for (int j = 0; j < count; ++j) {
      const BYTE* part = record + kPartsOffset + static_cast<size_t>(j) * kPartBytes;
      parts.push_back(SPart{part[0], static_cast<WCHAR>(ReadAt<uint16_t>(part, kPartRevisionOffset)),
                            ReadAt<uint32_t>(record, kPartVersionsOffset + 4 * static_cast<size_t>(j))});
    }
  }
  return parts;
}

bool CSystemCompatibilityCheck::CheckDependency(const CWrapperDescriptor& descriptor, uint32_t id,
                                                TPackedVersion version, CString* report) {
  for (DWORD i = 0; i < descriptor.GetDependencyCount(); ++i) {
    const SDependencyEntry entry = descriptor.GetDependency(i);
    if (entry.id != id) continue;
    const bool within = IsVersionInRange(version, entry.minimum, entry.maximum);
    if (report) {
      CString line;
      if (within) {
        line.Format(u"    DependencyID=%d OK\n", static_cast<int>(id));
      } else {
        line.Format(u"    DependencyID=%d NOT COMPATIBLE [0x%08x,0x%08x,0x%08x]\n", static_cast<int>(id), version,
                    entry.minimum, entry.maximum);
      }
      *report += line;
    }
    return within;
  }
  if (report) {
    CString line;
    line.Format(u"  DependencyID=%d NOT FOUND in dep\n", static_cast<int>(id));
    *report += line;
  }
  return false;
}

bool CSystemCompatibilityCheck::CheckDependencies(const CWrapperDescriptor& descriptor, CString* report) {
  const std::vector<SPart> parts = Parts();
  if (parts.empty()) return false;
  for (const SPart& part : parts) {
    if (!CheckDependency(descriptor, kDependencyModuleBase + part.kind, part.version, report)) return false;
  }
  const uint32_t platform = m_model == CCheckFile::kPlatformWQ ? kDependencyPlatformWQ : kDependencyPlatform;
  return CheckDependency(descriptor, platform, kPlatformDependencyVersion, report);
}

bool CSystemCompatibilityCheck::JudgeCheckFile(LPCWSTR path) {
  const CString whole = path;
  const int cut = whole.ReverseFind(u'\\');
  const CString folder = whole.Left(cut + 1);
  const CString name = whole.Mid(cut + 1);
  CCheckFile check;
  if (const int opened = check.Open(folder, name, CCheckFile::eRead); opened != CCheckFile::kOk) {
    throw CUpdateStorageCardException(CUpdateStorageCardException::eCheckFile, GetLastError(), opened);
  }
  try {
    const bool compatible = IsSystemCompatible(check) && IsModuleCompatible(check);
    check.Close();
    return compatible;
  } catch (...) {
    check.Close();
    throw;
  }
}

bool CSystemCompatibilityCheck::CheckFile(LPCWSTR path, CString* report, SWrapperTrailer* trailer) {
  const CString whole = path;
  const int dot = whole.ReverseFind(u'.');
  CString extension = dot < 0 ? CString() : whole.Mid(dot + 1);
  extension.MakeUpper();
  if (extension == u"WRP") {
    CWrapperDescriptor descriptor;
    try {
      descriptor.ReadAndValidateComponent(path);
    } catch (const CWrapperDescriptor::CFileDescriptorException& e) {
      MessageBox(nullptr, e.GetMessageText(), u"Error", MB_OK | MB_ICONERROR);
      return false;
    } catch (const CWrapperDescriptor::CDescriptorValidationException& e) {
      MessageBox(nullptr, e.GetMessageText(), u"Error", MB_OK | MB_ICONERROR);
      return false;
    }
    if (report) report->Format(u"Processing %s:\n", path);
    LoadModules();
    const bool compatible = CheckDependencies(descriptor, report);
    if (trailer) descriptor.GetTrailer(*trailer);
    return compatible;
  }
  if (extension != u"CHK") return false;
  try {
    return JudgeCheckFile(path);
  } catch (const CCompatibilityCheckException& e) {
    switch (e.GetCode()) {
      case CCompatibilityCheckException::eCheckFileNotOpen:
      case CCompatibilityCheckException::eAnyModuleUnread:
        throw CUpdateStorageCardException(CUpdateStorageCardException::eCheckFile, e.GetLastSystemError(),
                                          e.GetValue());
      case CCompatibilityCheckException::ePlatformUnread:
        throw CUpdateStorageCardException(CUpdateStorageCardException::ePlatformIdentification,
                                          e.GetLastSystemError(), e.GetValue());
      case CCompatibilityCheckException::eModuleCountUnread:
      case CCompatibilityCheckException::eModuleUnread:
        throw CUpdateStorageCardException(CUpdateStorageCardException::eModuleIdentification,
                                          e.GetLastSystemError(), e.GetValue());
      default:
        throw CUpdateStorageCardException(CUpdateStorageCardException::eCompatibilityCheck, e.GetLastSystemError(),
                                          static_cast<int>(e.GetLastSystemError()));
    }
  }
}
