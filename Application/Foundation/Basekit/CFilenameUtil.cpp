#include "Application/Foundation/Basekit/CFilenameUtil.h"

#include <cstdio>
#include <vector>

#include "Application/Foundation/Basekit/BasekitResources.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr const char16_t* kForbidden = u"\"*/:<>?\\|";
constexpr const char16_t* kForbiddenProbeAndWedge = u"\"*/:<>?\\|.";
// Numbers were 32-bit on the board.
constexpr long kLargestNumber = 2147483647;

// A path as comparisons see it: lower case, one separator between names, none at the end, and
// "." and ".." resolved on the text as the file system resolves them.
CString Normalised(const CString& path) {
  std::vector<CString> names;
  CString name;
  for (int i = 0; i <= path.GetLength(); ++i) {
    WCHAR c = i < path.GetLength() ? path[i] : u'\\';
    if (c != u'\\' && c != u'/') {
      name += towlower(c);
      continue;
    }
    if (name == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.IsEmpty() && name != u".") {
      names.push_back(name);
    }
    name.Empty();
  }
  CString out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? CString(u"\\") : CString()) + names[i];
  return out;
}

// Writes 512 bytes to a new file to see that the name can be used, and removes it again.
enum class Trial { Usable, CannotCreate, CannotClose };
Trial TryFile(const CString& path) {
  FILE* file = _wfopen(path, u"w");
  if (!file) return Trial::CannotCreate;
  char block[512] = {};
  fwrite(block, 1, sizeof block, file);
  bool closed = fclose(file) == 0;
  // A name that was created is removed whatever the close said.
  _wremove(path);
  return closed ? Trial::Usable : Trial::CannotClose;
}

}  // namespace

CFilenameUtil::~CFilenameUtil() = default;

CFilenameUtil::EErrorCode CFilenameUtil::IsValidFilename(const CString& name) {
  return name.FindOneOf(kForbidden) >= 0 ? eForbiddenCharacter : eValid;
}

CFilenameUtil::EErrorCode CFilenameUtil::IsValidFilenameProbeAndWedge(const CString& name) {
  return name.FindOneOf(kForbiddenProbeAndWedge) >= 0 ? eForbiddenProbeOrWedgeCharacter : eValid;
}

bool CFilenameUtil::IsSafeFilenamePart(const CString& part) {
  const int length = part.GetLength();
  if (length == 0 || length > kMaxFilenamePart) return false;
  for (int i = 0; i < length; ++i) {
    const WCHAR c = part[i];
    if (c < 0x20 || c == 0x7F) return false;
  }
  if (part.FindOneOf(kForbidden) >= 0 || part.Find(u"..") >= 0) return false;
  // The system opens these as devices in any folder and with any extension.
  CString stem = part;
  const int dot = stem.Find(u'.');
  if (dot >= 0) stem.Truncate(dot);
  stem.TrimRight(u' ');
  stem.MakeUpper();
  if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL") return false;
  return !(stem.GetLength() == 4 && (stem.Left(3) == u"COM" || stem.Left(3) == u"LPT") && stem[3] >= u'1' &&
           stem[3] <= u'9');
}

CFilenameUtil::EErrorCode CFilenameUtil::IsValidFilenameTemplate(const CString& templateName) {
  int runs = 0;
  for (int i = 0; i < templateName.GetLength(); ++i) {
    if (templateName[i] == u'#' && (i == 0 || templateName[i - 1] != u'#')) ++runs;
  }
  return runs > 1 ? eTooManyNumberFields : IsValidFilename(templateName);
}

CString CFilenameUtil::GetFileExtension(const CString& path) {
  int dot = path.ReverseFind(u'.');
  return dot < 0 ? CString() : path.Mid(dot);
}

void CFilenameUtil::RemoveFileExtension(CString& path) {
  int dot = path.ReverseFind(u'.');
  if (dot >= 0) path.Truncate(dot);
}

CString CFilenameUtil::GetFilename(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

CString CFilenameUtil::GetFilenameWithoutExtension(const CString& path) {
  CString name = GetFilename(path);
  RemoveFileExtension(name);
  return name;
}

CString CFilenameUtil::GetPath(const CString& path) {
  int slash = path.ReverseFind(u'\\');
  return slash < 0 ? path : path.Left(slash + 1);
}

CString CFilenameUtil::GetFolderName(const CString& path) {
  CString folder = path;
  RemoveBackSlashToLastCar(folder);
  int slash = folder.ReverseFind(u'\\');
  return slash < 0 ? CString() : folder.Mid(slash + 1);
}

void CFilenameUtil::GetParentPath(CString& path) {
  RemoveBackSlashToLastCar(path);
  int slash = path.ReverseFind(u'\\');
  path.Truncate(slash < 0 ? 0 : slash);
  path += u'\\';
}

BOOL CFilenameUtil::IsDestPathSameOrSubFolderOfSource(const CString& source, const CString& destination) {
  CString from = Normalised(source);
  CString to = Normalised(destination);
  if (to.GetLength() < from.GetLength() || wcsncmp(to, from, static_cast<size_t>(from.GetLength())) != 0) {
    return FALSE;
  }
  return to.GetLength() == from.GetLength() || to[from.GetLength()] == u'\\' || from.IsEmpty();
}

void CFilenameUtil::RemoveBackSlashToLastCar(CString& path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path.Truncate(path.GetLength() - 1);
}

void CFilenameUtil::RemoveBackSlashToFirstCar(CString& path) {
  if (!path.IsEmpty() && path[0] == u'\\') path.Delete(0);
}

BOOL CFilenameUtil::CreateFolder(CString path) {
  RemoveBackSlashToLastCar(path);
  return CreateDirectory(path, nullptr);
}

bool CFilenameUtil::CreateMissingFolders(const CString& path) {
  CString folder = GetPath(path);
  if (IsPathExist(folder)) return true;
  // The missing folders, deepest first. Each step is shorter, so the walk ends.
  std::vector<CString> missing{folder};
  CString parent = folder;
  for (;;) {
    GetParentPath(parent);
    if (IsPathExist(parent) || GetFolderName(parent).IsEmpty() || parent == missing.back()) break;
    missing.push_back(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!CreateFolder(*it)) break;
  }
  return IsPathExist(folder);
}

BOOL CFilenameUtil::IsFileExist(const CString& path) {
  FILE* file = _wfopen(path, u"r");
  if (!file) return FALSE;
  fclose(file);
  return TRUE;
}

bool CFilenameUtil::IsPathExist(const CString& folder) {
  CString pattern = folder;
  RemoveBackSlashToLastCar(pattern);
  pattern += u"\\*.*";
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(pattern, &data);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    return true;
  }
  return GetLastError() != ERROR_PATH_NOT_FOUND;
}

CString CFilenameUtil::GetNextPathAndFilename(const CString& templatePath, long* number, bool& exists) {
  exists = false;
  int slash = templatePath.ReverseFind(u'\\');
  CString folder = slash < 0 ? CString() : templatePath.Left(slash);
  CString name = slash < 0 ? templatePath : templatePath.Mid(slash);

  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString date, time;
  date.Format(u"%02d-%02d-%04d", now.wDay, now.wMonth, now.wYear);
  time.Format(u"%02d.%02d.%02d", now.wHour, now.wMinute, now.wSecond);
  name.Replace(u"%d", date);
  name.Replace(u"%D", date);
  name.Replace(u"%t", time);
  name.Replace(u"%T", time);

  int run = name.Find(u'#');
  if (run < 0) {
    CString path = folder + name;
    if (IsFileExist(path)) {
      exists = true;
    } else {
      TryFile(path);
    }
    return path;
  }
  int digits = 0;
  while (name[run + digits] == u'#') ++digits;
  long largest = 9;
  for (int i = 1; i < digits && largest < kLargestNumber / 10; ++i) largest = largest * 10 + 9;
  if (digits >= 10) largest = kLargestNumber;

  long start = number ? *number : 0;
  CString path;
  for (long n = start; n <= largest; ++n) {
    CString field;
    field.Format(u"%0*d", digits, static_cast<int>(n));
    path = folder + name.Left(run) + field + name.Mid(run + digits);
    if (IsFileExist(path)) continue;
    if (TryFile(path) == Trial::CannotClose) continue;
    if (number) *number = n;
    return path;
  }
  if (number) *number = largest + 1;
  exists = !path.IsEmpty();
  basekit::RaiseLibraryError(basekit::kNoAvailablePathAndFilename);
}

CString CFilenameUtil::GetNextPathAndFilename(const CString& templatePath, long* number) {
  bool exists = false;
  return GetNextPathAndFilename(templatePath, number, exists);
}
