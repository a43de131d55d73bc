#include "Application/Bootpanel/Descriptors/CCheckFile.h"

#include <string>
#include <string_view>

#include "Application/Bootpanel/Descriptors/Crc32.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr WCHAR kFileFormatVersion[] = u"FileFormatVersion";
constexpr WCHAR kPackageVersion[] = u"PackageVersion";
constexpr WCHAR kDependencyPrefix[] = u"CompatibilityVersionDependencyOn";
constexpr WCHAR kSupportedOn[] = u"SupportedOn";
constexpr WCHAR kSupportedOnZP[] = u"SupportedOnTessivorZP";
constexpr WCHAR kSupportedOnWQ[] = u"SupportedOnTessivorWQ";
constexpr WCHAR kExtensionPrefix[] = u"CompatibleWithExtension";
constexpr WCHAR kAnyModule[] = u"CompatibleWithAnyModule";
constexpr WCHAR kModulePrefix[] = u"CompatibleWithModule";
constexpr WCHAR kTotalSize[] = u"TotalSize";
constexpr WCHAR kFile[] = u"File";
constexpr WCHAR kMinPlatformRev[] = u"MinPlatformRev";
constexpr WCHAR kMaxPlatformRev[] = u"MaxPlatformRev";

// Formats have changed the platform lines twice: the newest formats carry no compatibility lines.
constexpr int kFirstFormatWithoutCompatibility = 5;

std::map<int, CString> PlatformNames() {
  return {{CCheckFile::kPlatformZP, u"TessivorZP"}, {CCheckFile::kPlatformWQ, u"TessivorWQ"},
          {CCheckFile::kPlatformDravolt, u"Dravolt"}};
}
std::map<int, CString> ExtensionNames() { return {{13, u"TessivorWQ_KBRL738"}}; }
std::map<int, CString> ModuleNames() {
  return {{1, u"PA_16-128"},  {2, u"PiggyUT_1CH"},     {4, u"UT_8CH"},    {8, u"ECA_16x4"},
          {9, u"PiggyECA_16x4"}, {10, u"PA_32-128"}, {11, u"PiggyPA_32-128"}, {12, u"PA_16-16"},
          {126, u"PA_16-16M"}, {127, u"PA_16-64M"}};
}

bool StartsWith(const CString& text, const WCHAR* prefix) {
  return wcsncmp(text.GetString(), prefix, wcslen(prefix)) == 0;
}

// A decimal as the C library's atoi reads it, saturated instead of overflowing.
LONGLONG Decimal(const CString& text) {
  const WCHAR* p = text.GetString();
  while (*p && iswspace(*p)) ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  LONGLONG value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    if (value < 1000000000000000LL) value = value * 10 + (*p - u'0');
  }
  return negative ? -value : value;
}

int DecimalInt(const CString& text) {
  const LONGLONG value = Decimal(text);
  if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
  return static_cast<int>(value);
}

// Splits at ";", keeping empty pieces.
std::vector<CString> Tokens(const CString& value) {
  std::vector<CString> tokens;
  int start = 0;
  while (true) {
    const int at = value.Find(u';', start);
    if (at < 0) {
      tokens.push_back(value.Mid(start));
      return tokens;
    }
    tokens.push_back(value.Mid(start, at - start));
    start = at + 1;
  }
}

WCHAR FirstLetter(const CString& token) { return token.IsEmpty() ? u'A' : token[0]; }

bool ParseSupportEntry(const CString& value, SSupportEntry& entry) {
  const std::vector<CString> tokens = Tokens(value);
  entry = SSupportEntry{};
  entry.supported = tokens[0] == u"1";
  if (tokens.size() >= 2) entry.id = DecimalInt(tokens[1]);
  if (tokens.size() >= 4) {
    entry.minimum = FirstLetter(tokens[2]);
    entry.maximum = FirstLetter(tokens[3]);
    return true;
  }
  return !entry.supported && tokens.size() >= 2;
}

CString SupportValue(const SSupportEntry& entry) {
  CString value;
  if (entry.supported) {
    value.Format(u"1;%d;%c;%c", entry.id, entry.minimum, entry.maximum);
  } else {
    value.Format(u"0;%d", entry.id);
  }
  return value;
}

}  // namespace

int CSupportList::GetId(int index) const {
  const SSupportEntry* e = Entry(index);
  return e ? e->id : -1;
}
bool CSupportList::IsSupported(int index) const {
  const SSupportEntry* e = Entry(index);
  return e && e->supported;
}
WCHAR CSupportList::GetMinimum(int index) const {
  const SSupportEntry* e = Entry(index);
  return e ? e->minimum : u'A';
}
WCHAR CSupportList::GetMaximum(int index) const {
  const SSupportEntry* e = Entry(index);
  return e ? e->maximum : u'A';
}
int CSupportList::Find(int id) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].id == id) return static_cast<int>(i);
  }
  return -1;
}
CString CSupportList::GetName(int id) const {
  auto it = m_names.find(id);
  return it == m_names.end() ? CString() : it->second;
}
void CSupportList::Add(const SSupportEntry& entry) {
  if (m_entries.size() < CCheckFile::kMaxEntries) m_entries.push_back(entry);
}
const SSupportEntry* CSupportList::Entry(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

CCheckFile::CCheckFile()
    : m_file(INVALID_HANDLE_VALUE), m_platforms(PlatformNames()), m_extensions(ExtensionNames()),
      m_modules(ModuleNames()) {}

CCheckFile::~CCheckFile() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  // A check file left open for writing was never complete: the old one stays.
  if (!m_writePath.IsEmpty()) DeleteFile(m_writePath);
}

void CCheckFile::Reset() {
  m_fileFormatVersion = 2;
  m_packageVersion.Empty();
  m_dependencies.clear();
  m_platforms.Clear();
  m_extensions.Clear();
  m_anyModule = false;
  m_modules.Clear();
  m_totalSize = 0;
  m_files.clear();
  for (int i = 0; i < 2; ++i) m_olderSeen[i] = m_olderFlag[i] = m_fullSeen[i] = false;
  m_minPlatformRev = m_maxPlatformRev = u'A';
}

int CCheckFile::Open(LPCWSTR folder, LPCWSTR fileName, int mode) {
  Close();
  m_folder = folder ? folder : u"";
  if (m_folder.IsEmpty() || m_folder[m_folder.GetLength() - 1] != u'\\') m_folder += u'\\';
  m_fileName = fileName ? fileName : u"";
  m_mode = mode == eWrite ? eWrite : eRead;
  Reset();
  const CString path = m_folder + m_fileName;
  if (m_mode == eWrite) {
    const DWORD attributes = GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributes(path, attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    // Written beside the old file and put in its place by Close, so that a failed write keeps
    // the check file that was there.
    m_writePath = path + u".new";
    m_file = CreateFile(m_writePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
      m_writePath.Empty();
      return kCannotCreate;
    }
    m_open = true;
    return kOk;
  }
  m_file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (m_file == INVALID_HANDLE_VALUE) return kCannotOpen;
  m_open = true;
  Parse();
  return kOk;
}

int CCheckFile::Close() {
  if (!m_open) return kOk;
  int result = kOk;
  if (m_mode == eWrite) {
    const bool written = WriteContent() && FlushFileBuffers(m_file);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    const CString path = m_folder + m_fileName;
    if (!written || !MoveFileEx(m_writePath, path, MOVEFILE_REPLACE_EXISTING)) {
      DeleteFile(m_writePath);
      result = kWriteFailed;
    }
    m_writePath.Empty();
  } else {
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
  }
  m_open = false;
  return result;
}

void CCheckFile::Parse() {
  // Lines end with CR LF; a last piece without it is no line. A line longer than the bound is
  // dropped whole rather than read cut, which could make another name or value of it.
  std::string line;
  size_t length = 0;
  bool previousCr = false;
  BYTE block[4096];
  DWORD read = 0;
  while (ReadFile(m_file, block, sizeof block, &read, nullptr) && read > 0) {
    for (DWORD i = 0; i < read; ++i) {
      const char c = static_cast<char>(block[i]);
      if (++length <= kMaxLineBytes) line.push_back(c);
      const bool ended = previousCr && c == '\n';
      previousCr = c == '\r';
      if (!ended) continue;
      if (length <= kMaxLineBytes) {
        std::string text;
        for (char b : line) {
          if (b != '\r' && b != '\n') text.push_back(b);
        }
        ParseLine(CString(platform::FromAnsi(text).c_str()));
      }
      line.clear();
      length = 0;
      previousCr = false;
    }
  }
  for (int p = 0; p < 2; ++p) {
    const int platform = p == 0 ? kPlatformZP : kPlatformWQ;
    if (m_olderSeen[p] && !m_fullSeen[p]) {
      m_platforms.Add(SSupportEntry{platform, m_olderFlag[p], m_minPlatformRev, m_maxPlatformRev});
    }
  }
}

void CCheckFile::ParseLine(const CString& line) {
  const int equals = line.Find(u'=');
  if (equals < 0) return;
  const CString key = line.Left(equals);
  const CString value = line.Mid(equals + 1);
  if (key == kFileFormatVersion) {
    m_fileFormatVersion = DecimalInt(value);
  } else if (key == kPackageVersion) {
    m_packageVersion = value;
  } else if (StartsWith(key, kDependencyPrefix)) {
    const std::vector<CString> tokens = Tokens(value);
    if (tokens.size() >= 4 && m_dependencies.size() < kMaxEntries) {
      SVersionDependency dependency;
      dependency.name = key.Mid(static_cast<int>(wcslen(kDependencyPrefix)));
      dependency.targetId = DecimalInt(tokens[0]);
      dependency.kind = DecimalInt(tokens[1]);
      dependency.minimum = ParsePackedVersion(tokens[2]);
      dependency.maximum = ParsePackedVersion(tokens[3]);
      m_dependencies.push_back(dependency);
    }
  } else if (StartsWith(key, kSupportedOn)) {
    SSupportEntry entry;
    if (ParseSupportEntry(value, entry)) {
      m_platforms.Add(entry);
      if (entry.id == kPlatformZP) m_fullSeen[0] = true;
      if (entry.id == kPlatformWQ) m_fullSeen[1] = true;
    } else if (key == kSupportedOnZP || key == kSupportedOnWQ) {
      const int p = key == kSupportedOnZP ? 0 : 1;
      m_olderSeen[p] = true;
      m_olderFlag[p] = Tokens(value)[0] == u"1";
    }
  } else if (StartsWith(key, kExtensionPrefix)) {
    SSupportEntry entry;
    if (ParseSupportEntry(value, entry)) m_extensions.Add(entry);
  } else if (key == kAnyModule) {
    m_anyModule = value == u"1";
  } else if (StartsWith(key, kModulePrefix)) {
    SSupportEntry entry;
    if (ParseSupportEntry(value, entry)) m_modules.Add(entry);
  } else if (key == kTotalSize) {
    m_totalSize = Decimal(value);
  } else if (key == kFile) {
    int separator = value.ReverseFind(u':');
    if (separator < 0) separator = value.ReverseFind(u',');
    if (separator < 0) return;
    SCheckFileEntry entry;
    entry.name = value.Left(separator);
    entry.crc = static_cast<DWORD>(DecimalInt(value.Mid(separator + 1)));
    // A name that reaches out of the folder would let a package check or copy any file.
    if (IsAcceptableName(entry.name) && m_files.size() < kMaxEntries) m_files.push_back(entry);
  } else if (key == kMinPlatformRev || key == kMaxPlatformRev) {
    if (!value.IsEmpty()) (key == kMinPlatformRev ? m_minPlatformRev : m_maxPlatformRev) = value[0];
  }
}

bool CCheckFile::WriteContent() {
  std::vector<CString> lines;
  auto line = [&lines](const WCHAR* key, const CString& value) { lines.push_back(CString(key) + u"=" + value); };
  auto number = [](LONGLONG n) {
    CString text;
    text.Format(u"%I64d", n);
    return text;
  };
  line(kFileFormatVersion, number(m_fileFormatVersion));
  if (m_fileFormatVersion < kFirstFormatWithoutCompatibility) {
    line(kPackageVersion, m_packageVersion);
    for (const SVersionDependency& d : m_dependencies) {
      CString value;
      value.Format(u"%d;%d;%s;%s", d.targetId, d.kind, FormatPackedVersion(d.minimum).GetString(),
                   FormatPackedVersion(d.maximum).GetString());
      line((CString(kDependencyPrefix) + d.name).GetString(), value);
    }
    for (int i = 0; i < m_platforms.GetCount(); ++i) {
      const SSupportEntry& e = *m_platforms.Entry(i);
      line((CString(kSupportedOn) + m_platforms.GetName(e.id)).GetString(), SupportValue(e));
    }
    const int zp = m_platforms.Find(kPlatformZP), wq = m_platforms.Find(kPlatformWQ);
    line(kSupportedOnZP, number(m_platforms.IsSupported(zp) ? 1 : 0));
    line(kSupportedOnWQ, number(m_platforms.IsSupported(wq) ? 1 : 0));
    if (wq >= 0) {
      line(kMinPlatformRev, CString(m_platforms.GetMinimum(wq)));
      line(kMaxPlatformRev, CString(m_platforms.GetMaximum(wq)));
    }
    for (int i = 0; i < m_extensions.GetCount(); ++i) {
      const SSupportEntry& e = *m_extensions.Entry(i);
      line((CString(kExtensionPrefix) + m_extensions.GetName(e.id)).GetString(), SupportValue(e));
    }
    line(kAnyModule, number(m_anyModule ? 1 : 0));
    if (!m_anyModule) {
      for (int i = 0; i < m_modules.GetCount(); ++i) {
        const SSupportEntry& e = *m_modules.Entry(i);
        line((CString(kModulePrefix) + m_modules.GetName(e.id)).GetString(), SupportValue(e));
      }
    }
  }
  line(kTotalSize, number(m_totalSize));
  for (const SCheckFileEntry& f : m_files) {
    line(kFile, f.name + u":" + number(static_cast<int>(f.crc)));
  }
  for (const CString& text : lines) {
    const std::string bytes = platform::ToAnsi(std::u16string_view(text.GetString(), text.GetLength())) + "\r\n";
    DWORD written = 0;
    if (!WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      return false;
    }
  }
  return true;
}

int CCheckFile::GetFileFormatVersion(int& version) const {
  if (!IsReading()) return kWrongMode;
  version = m_fileFormatVersion;
  return kOk;
}
int CCheckFile::GetPackageVersion(CString& version) const {
  if (!IsReading()) return kWrongMode;
  version = m_packageVersion;
  return kOk;
}
int CCheckFile::GetAnyModule(bool& any) const {
  if (!IsReading()) return kWrongMode;
  any = m_anyModule;
  return kOk;
}
int CCheckFile::GetFileCount(int& count) const {
  if (!IsReading()) return kWrongMode;
  count = static_cast<int>(m_files.size());
  return kOk;
}
int CCheckFile::GetFile(int index, CString& name, DWORD& crc) const {
  if (!IsReading()) return kWrongMode;
  if (index < 0 || static_cast<size_t>(index) >= m_files.size()) return kBadIndex;
  name = m_files[static_cast<size_t>(index)].name;
  crc = m_files[static_cast<size_t>(index)].crc;
  return kOk;
}
int CCheckFile::GetTotalSize(LONGLONG& size) const {
  if (!IsReading()) return kWrongMode;
  size = m_totalSize;
  return kOk;
}
int CCheckFile::FindFile(LPCWSTR relativeName) const {
  if (!relativeName) return -1;
  for (size_t i = 0; i < m_files.size(); ++i) {
    if (m_files[i].name.CompareNoCase(relativeName) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CCheckFile::SetFileFormatVersion(int version) {
  if (!IsWriting()) return kWrongMode;
  m_fileFormatVersion = version;
  return kOk;
}
int CCheckFile::SetPackageVersion(LPCWSTR version) {
  if (!IsWriting()) return kWrongMode;
  m_packageVersion = version ? version : u"";
  return kOk;
}
int CCheckFile::SetAnyModule(bool any) {
  if (!IsWriting()) return kWrongMode;
  m_anyModule = any;
  return kOk;
}
int CCheckFile::AddVersionDependency(const SVersionDependency& dependency) {
  if (!IsWriting()) return kWrongMode;
  if (m_dependencies.size() < kMaxEntries) m_dependencies.push_back(dependency);
  return kOk;
}
int CCheckFile::AddSupportedPlatform(const SSupportEntry& entry) {
  if (!IsWriting()) return kWrongMode;
  m_platforms.Add(entry);
  return kOk;
}
int CCheckFile::AddCompatibleExtension(const SSupportEntry& entry) {
  if (!IsWriting()) return kWrongMode;
  m_extensions.Add(entry);
  return kOk;
}
int CCheckFile::AddCompatibleModule(const SSupportEntry& entry) {
  if (!IsWriting()) return kWrongMode;
  m_modules.Add(entry);
  return kOk;
}

CString CCheckFile::FullPath(const CString& relativeName) const {
  return m_folder.Left(m_folder.GetLength() - 1) + relativeName;
}

int CCheckFile::AddFile(LPCWSTR name) {
  if (!IsWriting()) return kWrongMode;
  SCheckFileEntry entry;
  entry.name = name ? name : u"";
  if (entry.name.IsEmpty() || entry.name[0] != u'\\') entry.name.Insert(0, u'\\');
  if (!IsAcceptableName(entry.name)) return kNameRefused;
  const CString path = FullPath(entry.name);
  // The check file does not list itself.
  if (path.CompareNoCase(m_folder + m_fileName) == 0) return kOk;
  int result = kOk;
  if (ComputeFileCrc32(path, entry.crc) != ERROR_SUCCESS) result = kCrcFailed;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesEx(path, GetFileExInfoStandard, &data)) {
    m_totalSize += static_cast<LONGLONG>(ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow);
  } else if (result == kOk) {
    result = kSizeUnknown;
  }
  if (m_files.size() < kMaxEntries) m_files.push_back(entry);
  return result;
}

bool CCheckFile::IsAcceptableName(const CString& relativeName) {
  // Relative names begin with one "\"; "\\" would name another volume or a device, ":" a drive.
  if (relativeName.GetLength() < 2 || relativeName[0] != u'\\' || relativeName[1] == u'\\' ||
      relativeName[1] == u'/' || relativeName.Find(u':') >= 0) {
    return false;
  }
  int start = 1;
  while (start <= relativeName.GetLength()) {
    int end = start;
    while (end < relativeName.GetLength() && relativeName[end] != u'\\' && relativeName[end] != u'/') ++end;
    const CString component = relativeName.Mid(start, end - start);
    if (component == u"..") return false;
    start = end + 1;
  }
  return true;
}

const SVersionDependency* CCheckFile::Dependency(int index) const {
  if (index < 0 || index >= GetDependencyCount()) return nullptr;
  return &m_dependencies[static_cast<size_t>(index)];
}
int CCheckFile::GetDependencyTargetId(int index) const {
  const SVersionDependency* d = Dependency(index);
  return d ? d->targetId : -1;
}
int CCheckFile::GetDependencyKind(int index) const {
  const SVersionDependency* d = Dependency(index);
  return d ? d->kind : 0;
}
CString CCheckFile::GetDependencyName(int index) const {
  const SVersionDependency* d = Dependency(index);
  return d ? d->name : CString();
}
TPackedVersion CCheckFile::GetDependencyMinimum(int index) const {
  const SVersionDependency* d = Dependency(index);
  return d ? d->minimum : 0;
}
TPackedVersion CCheckFile::GetDependencyMaximum(int index) const {
  const SVersionDependency* d = Dependency(index);
  return d ? d->maximum : 0;
}
int CCheckFile::FindDependency(int targetId) const {
  for (size_t i = 0; i < m_dependencies.size(); ++i) {
    if (m_dependencies[i].targetId == targetId) return static_cast<int>(i);
  }
  return -1;
}
