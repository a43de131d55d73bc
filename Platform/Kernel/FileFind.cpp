// FindFirstFile, FindNextFile and FindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using namespace platform;
using namespace platform::files;

namespace {

struct Entry {
  std::string hostName;
  std::u16string name;
};

// A find handle: the matching names of one folder, taken when the find starts.
struct FindObject : KernelObject {
  std::string root;
  std::string folder;
  bool atRoot = false;
  std::mutex lock;
  std::vector<Entry> entries;
  size_t next = 0;
};

// Fills the record of one entry; false when the entry has gone or leads out of the namespace.
bool Describe(const FindObject& find, const Entry& entry, WIN32_FIND_DATAW& data) {
  std::string path = find.folder + "/" + entry.hostName;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return false;
    path = target;
    std::free(target);
    if (!InsideNamespace(find.root, path) || ::stat(path.c_str(), &st) != 0) return false;
  }
  ItemTimes times;
  if (!TimesOf(-1, path.c_str(), times)) return false;
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = AttributesOf(st, find.atRoot, entry.name);
  data.ftCreationTime = times.created;
  data.ftLastAccessTime = times.accessed;
  data.ftLastWriteTime = times.written;
  ULONGLONG size = S_ISREG(st.st_mode) ? static_cast<ULONGLONG>(st.st_size) : 0;
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  std::copy(entry.name.begin(), entry.name.end(), data.cFileName);
  data.cFileName[entry.name.size()] = 0;
  return true;
}

bool Advance(FindObject& find, WIN32_FIND_DATAW& data) {
  std::lock_guard guard(find.lock);
  while (find.next < find.entries.size()) {
    if (Describe(find, find.entries[find.next++], data)) return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFindFileData) return FailHandle(ERROR_INVALID_PARAMETER);
  ResolvedPath path;
  if (!Resolve(lpFileName, path, kResolveWildcards)) return INVALID_HANDLE_VALUE;
  // A find names items, not a folder to list: "\Temp\" and "\" match nothing.
  if (path.isRoot || path.trailingSeparator) return FailHandle(ERROR_FILE_NOT_FOUND);

  auto find = std::make_shared<FindObject>();
  find->root = RealRoot();
  find->atRoot = path.platform.find(u'\\', 1) == std::u16string::npos;
  if (path.exists) {
    // No wildcard: the item itself, under the name it is stored with.
    find->folder = path.entry.substr(0, path.entry.rfind('/'));
    find->entries.push_back(Entry{path.entry.substr(path.entry.rfind('/') + 1), path.name});
  } else if (path.name.find_first_of(u"*?") == std::u16string::npos) {
    return FailHandle(ERROR_FILE_NOT_FOUND);
  } else {
    find->folder = path.host.substr(0, path.host.rfind('/'));
    DIR* dir = ::opendir(find->folder.c_str());
    if (!dir) return FailHandle(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    while (dirent* item = ::readdir(dir)) {
      std::string_view hostName = item->d_name;
      if (hostName == "." || hostName == "..") continue;
      if (find->atRoot && IsStateFolder(hostName)) continue;
      std::u16string name = FromUtf8(hostName);
      // Names the board could not spell could never be opened again: leave them out.
      if (ToUtf8(name) != hostName || !IsValidName(name)) continue;
      if (!MatchesPattern(path.name, name)) continue;
      find->entries.push_back(Entry{std::string(hostName), std::move(name)});
    }
    ::closedir(dir);
    std::sort(find->entries.begin(), find->entries.end(), [](const Entry& a, const Entry& b) {
      int order = _wcsicmp(a.name.c_str(), b.name.c_str());
      return order != 0 ? order < 0 : a.hostName < b.hostName;
    });
  }
  if (!Advance(*find, *lpFindFileData)) return FailHandle(ERROR_FILE_NOT_FOUND);
  HANDLE handle = InsertHandle(find);
  if (!handle) return INVALID_HANDLE_VALUE;
  return handle;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = LookupHandleAs<FindObject>(hFindFile);
  if (!find) return Fail(ERROR_INVALID_HANDLE);
  if (!lpFindFileData) return Fail(ERROR_INVALID_PARAMETER);
  return Advance(*find, *lpFindFileData) ? TRUE : Fail(ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE hFindFile) {
  if (!LookupHandleAs<FindObject>(hFindFile)) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(hFindFile);
}
