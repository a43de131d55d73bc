#include "System/Boardservices/CSystemInfo.h"

#include <vector>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemMemory.h"
#include "Platform/Kernel/VersionInfo.h"

namespace {

// The running program's platform path; empty when it has none.
CString ProgramPath() {
  WCHAR path[MAX_PATH] = {};
  return CString(GetModuleFileName(nullptr, path, MAX_PATH) ? path : u"");
}

// The running program's version record; empty without one.
std::vector<BYTE> ProgramRecord() {
  CString path = ProgramPath();
  if (path.IsEmpty()) return {};
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path.GetString(), &handle);
  if (size == 0) return {};
  std::vector<BYTE> record(size);
  if (!GetFileVersionInfo(path.GetString(), handle, size, record.data())) return {};
  return record;
}

}  // namespace

BOOL CSystemInfo::GetMainProcessInfo(SMainProcessInfo* info) {
  if (!info) return FALSE;
  OSVERSIONINFO os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionEx(&os);
  info->osMajorVersion = os.dwMajorVersion;
  info->osMinorVersion = os.dwMinorVersion;
  info->osBuildNumber = os.dwBuildNumber;
  CString folder = ProgramPath();
  info->folder = folder.Left(folder.ReverseFind(u'\\') + 1);
  info->version = GetFormatedCurrentApplicationVersion();
  return TRUE;
}

void CSystemInfo::GetCurrentApplicationVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& revision) {
  major = minor = build = revision = 0;
  std::vector<BYTE> record = ProgramRecord();
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (record.empty() || !VerQueryValue(record.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length) ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  major = fixed->dwProductVersionMS >> 16;
  minor = fixed->dwProductVersionMS & 0xFFFF;
  build = fixed->dwProductVersionLS >> 16;
  revision = fixed->dwProductVersionLS & 0xFFFF;
}

CString CSystemInfo::GetFormatedCurrentApplicationVersion() {
  std::vector<BYTE> record = ProgramRecord();
  if (record.empty()) return CString();
  WORD* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValue(record.data(), u"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                     &length) ||
      length < 4) {
    return CString(u"N/A");
  }
  CString query;
  query.Format(u"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0], translation[1]);
  WCHAR* text = nullptr;
  if (!VerQueryValue(record.data(), query.GetString(), reinterpret_cast<LPVOID*>(&text), &length) || !text) {
    return CString(u"N/A");
  }
  return CString(text);
}

CString CSystemInfo::FormatFileVersionOfOldFileVersionStandard(const int& major, const int& minor, const int& build,
                                                               const int& testNumber, const int& flags) {
  const char16_t* letter = flags == 0 ? u"R" : (flags & 1) ? u"D" : (flags & 2) ? u"B" : u"Q";
  CString text;
  text.Format(u"%d.%d%s%d", major, minor, letter, build);
  if (flags & 8) {
    CString test;
    test.Format(u"T%d", testNumber);
    text += test;
  }
  return text;
}
