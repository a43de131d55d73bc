#include "Platform/Kernel/FilePath.h"

#include <dirent.h>
#include <limits.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

constexpr size_t kMaxNameLength = 255;
constexpr const char16_t* kStateFolder = u".platform";
constexpr const char* kStateFolderHost = ".platform";

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// The root as a link-free host path, cached per configured root.
struct RootCache {
  std::mutex lock;
  std::string configured;
  std::string real;
};

}  // namespace

namespace files {

std::string RealRoot() {
  std::string configured = SystemRoot();
  if (configured.empty()) return "";
  static auto* cache = new RootCache;  // lives until exit: files may be touched from destructors
  std::lock_guard guard(cache->lock);
  if (cache->configured != configured || cache->real.empty()) {
    char* real = ::realpath(configured.c_str(), nullptr);
    if (!real) return "";
    cache->configured = configured;
    cache->real = real;
    std::free(real);
  }
  return cache->real;
}

// Whether a link-free host path lies inside the namespace: the root or below it, but not in the
// platform's state folder.
bool InsideNamespace(const std::string& root, const std::string& path) {
  if (path == root) return true;
  std::string prefix = root.back() == '/' ? root : root + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  std::string_view rest(path.data() + prefix.size(), path.size() - prefix.size());
  std::string_view first = rest.substr(0, rest.find('/'));
  if (first != kStateFolderHost) return true;
  // The shares of the simulated network live in the state folder; a connected share is a link
  // under "\Network" that leads there.
  constexpr std::string_view kShares = "/network/";
  std::string_view below = rest.substr(first.size());
  return below.size() > kShares.size() && below.compare(0, kShares.size(), kShares) == 0;
}

bool IsStateFolder(std::string_view hostName) { return hostName == kStateFolderHost; }

}  // namespace files

namespace {

using files::InsideNamespace;
using files::RealRoot;

DWORD CheckName(std::u16string_view name, bool wildcards) {
  if (name.size() > kMaxNameLength) return ERROR_FILENAME_EXCED_RANGE;
  for (size_t i = 0; i < name.size(); ++i) {
    WCHAR c = name[i];
    if (c < 32) return ERROR_INVALID_NAME;
    switch (c) {
      case u'<': case u'>': case u':': case u'"': case u'|':
        return ERROR_INVALID_NAME;
      case u'*': case u'?':
        if (!wildcards) return ERROR_INVALID_NAME;
        break;
      default:
        break;
    }
    // A lone surrogate has no host spelling: it could never be found again.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) {
        return ERROR_INVALID_NAME;
      }
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return ERROR_INVALID_NAME;
    }
  }
  return ERROR_SUCCESS;
}

bool HasWildcards(std::u16string_view name) {
  return name.find_first_of(u"*?") != std::u16string_view::npos;
}

std::u16string Folded(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = towlower(c);
  return folded;
}

// The names of a host folder by their folded spelling, each with every stored name that folds
// to it (the smallest first: a lookup takes it), for the folder `stamp` names.
//
// An index is kept valid in one of two ways. With a watch on the folder, every change of its
// names by any process is queued before the changing call returns; the queue is drained before
// each lookup, so the index follows every change without reading the folder again. Without one,
// the index holds only for the folder's change and modification times, and only when they lie
// at least a second before the listing was read, so that a later change cannot carry the same
// times even on a file system that counts in seconds.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec changed {};

  explicit FolderStamp(const struct stat& st)
      : device(st.st_dev), inode(st.st_ino), modified(st.st_mtim), changed(st.st_ctim) {}
  bool SameFolder(const FolderStamp& other) const { return device == other.device && inode == other.inode; }
  bool operator==(const FolderStamp& other) const {
    return SameFolder(other) && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct FolderIndex {
  FolderStamp stamp;
  bool atRoot = false;
  int watch = -1;  // the folder's watch; -1 when the index holds by the folder's times
  std::unordered_map<std::u16string, std::vector<std::string>> stored;
};

struct FolderIndexes {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<FolderIndex>> byFolder;
  std::unordered_map<int, std::string> byWatch;
  size_t names = 0;  // over every index kept
  int watches = -1;  // the watch instance of this process; -1 when it has none
  bool watchesTried = false;
  bool watchesAllowed = true;
};

constexpr long long kSettledNanoseconds = 1'000'000'000;
// What the indexes may hold in all, some megabytes at most.
constexpr size_t kMaxIndexedFolders = 64;
constexpr size_t kMaxIndexedNames = 50000;
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// Set in a forked child, whose queue and indexes are its parent's: it makes its own.
std::atomic<bool> forkedChild{false};

FolderIndexes& Indexes() {
  static auto* indexes = [] {
    ::pthread_atfork(nullptr, nullptr, [] { forkedChild.store(true, std::memory_order_relaxed); });
    return new FolderIndexes;  // files may be touched from destructors
  }();
  return *indexes;
}

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// The platform spelling of a host name; false when the name is not part of the namespace or no
// platform spelling leads back to it.
bool ListedName(std::string_view candidate, bool atRoot, std::u16string& wide) {
  if (candidate.empty() || candidate == "." || candidate == "..") return false;
  if (atRoot && candidate == kStateFolderHost) return false;
  wide = FromUtf8(candidate);
  return ToUtf8(wide) == candidate;
}

// Adds a stored name; false when it was there already.
bool AddName(FolderIndex& index, std::string_view candidate, const std::u16string& wide) {
  std::vector<std::string>& names = index.stored[Folded(wide)];
  // Two host names may differ only in case; take the same one every time.
  auto at = std::lower_bound(names.begin(), names.end(), candidate);
  if (at != names.end() && *at == candidate) return false;
  names.emplace(at, candidate);
  return true;
}

bool RemoveName(FolderIndex& index, std::string_view candidate, const std::u16string& wide) {
  auto it = index.stored.find(Folded(wide));
  if (it == index.stored.end()) return false;
  std::vector<std::string>& names = it->second;
  auto at = std::lower_bound(names.begin(), names.end(), candidate);
  if (at == names.end() || *at != candidate) return false;
  names.erase(at);
  if (names.empty()) index.stored.erase(it);
  return true;
}

// The folder's names, read now; errno on failure. `same` tells whether the folder read is the
// one `index.stamp` names (a folder replaced meanwhile is listed, but its listing is not kept).
int ReadFolder(const std::string& folder, FolderIndex& index, size_t& count, bool& same) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  struct stat st;
  same = ::fstat(::dirfd(dir), &st) == 0 && FolderStamp(st).SameFolder(index.stamp);
  while (dirent* entry = ::readdir(dir)) {
    std::u16string wide;
    if (ListedName(entry->d_name, index.atRoot, wide) && AddName(index, entry->d_name, wide)) ++count;
  }
  ::closedir(dir);
  return 0;
}

void DropIndex(FolderIndexes& indexes, const std::string& folder) {
  auto it = indexes.byFolder.find(folder);
  if (it == indexes.byFolder.end()) return;
  FolderIndex& index = *it->second;
  for (const auto& [key, names] : index.stored) indexes.names -= names.size();
  if (index.watch >= 0) {
    indexes.byWatch.erase(index.watch);
    ::inotify_rm_watch(indexes.watches, index.watch);
  }
  indexes.byFolder.erase(it);
}

void DropAll(FolderIndexes& indexes) {
  for (const auto& [watch, folder] : indexes.byWatch) ::inotify_rm_watch(indexes.watches, watch);
  indexes.byWatch.clear();
  indexes.byFolder.clear();
  indexes.names = 0;
}

// The watch instance of this process, made on first use; -1 when none can be had.
int Watches(FolderIndexes& indexes) {
  if (forkedChild.exchange(false, std::memory_order_relaxed)) {
    // The parent's queue would steal its events; the child's own changes make its own.
    if (indexes.watches >= 0) ::close(indexes.watches);
    indexes.byWatch.clear();
    indexes.byFolder.clear();
    indexes.names = 0;
    indexes.watches = -1;
    indexes.watchesTried = false;
  }
  if (!indexes.watchesTried && indexes.watchesAllowed) {
    indexes.watchesTried = true;
    indexes.watches = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  return indexes.watches;
}

// Applies every queued change to the watched indexes.
void DrainChanges(FolderIndexes& indexes) {
  if (indexes.watches < 0 || indexes.byWatch.empty()) return;
  alignas(struct inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = ::read(indexes.watches, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0 && errno == EAGAIN) return;
    if (length <= 0) {
      // A queue that cannot be read can no longer vouch for any index.
      DropAll(indexes);
      return;
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        DropAll(indexes);
        continue;
      }
      auto watched = indexes.byWatch.find(event->wd);
      if (watched == indexes.byWatch.end()) continue;
      const std::string folder = watched->second;
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        DropIndex(indexes, folder);
        continue;
      }
      FolderIndex& index = *indexes.byFolder.at(folder);
      std::u16string wide;
      const std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
      if (!ListedName(name, index.atRoot, wide)) continue;
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
        if (AddName(index, name, wide) && ++indexes.names > kMaxIndexedNames) DropIndex(indexes, folder);
      } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
        if (RemoveName(index, name, wide)) --indexes.names;
      }
    }
    // A read that left room for another event of the longest name took all that was queued:
    // every change whose call has returned is in it.
    if (static_cast<size_t>(length) + sizeof(struct inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
  }
}

int TakeFound(const FolderIndex& index, const std::u16string& key, std::string& storedName) {
  auto found = index.stored.find(key);
  if (found == index.stored.end()) return ENOENT;
  storedName = found->second.front();
  return 0;
}

// Keeps a fresh index within the limits; the caller holds the lock.
void Keep(FolderIndexes& indexes, const std::string& folder, std::shared_ptr<FolderIndex> fresh, size_t count) {
  if (indexes.byFolder.size() >= kMaxIndexedFolders || indexes.names + count > kMaxIndexedNames) DropAll(indexes);
  if (fresh->watch >= 0) indexes.byWatch[fresh->watch] = folder;
  indexes.byFolder.emplace(folder, std::move(fresh));
  indexes.names += count;
}

// The stored name of `name` in a host folder, found without regard to case; ENOENT when absent.
int FindFolded(const std::string& folder, const std::u16string& name, bool atRoot, std::string& storedName) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno;
  const FolderStamp stamp(st);
  const std::u16string key = Folded(name);
  FolderIndexes& indexes = Indexes();
  {
    std::lock_guard guard(indexes.lock);
    const int watches = Watches(indexes);
    DrainChanges(indexes);
    auto it = indexes.byFolder.find(folder);
    if (it != indexes.byFolder.end()) {
      const FolderIndex& index = *it->second;
      if (index.watch >= 0 ? index.stamp.SameFolder(stamp) : index.stamp == stamp) {
        return TakeFound(index, key, storedName);
      }
      DropIndex(indexes, folder);
    }
    if (watches >= 0) {
      // The watch comes first: a change while the folder is read is then both listed and
      // queued, and applying it again changes nothing.
      const int watch = ::inotify_add_watch(watches, folder.c_str(), kWatchedEvents);
      if (watch >= 0) {
        // The same folder under another path shares the watch: one index per watch.
        auto other = indexes.byWatch.find(watch);
        if (other != indexes.byWatch.end()) {
          const std::string otherFolder = other->second;
          indexes.byWatch.erase(other);
          indexes.byFolder.at(otherFolder)->watch = -1;  // the watch itself stays, for this index
          DropIndex(indexes, otherFolder);
        }
        auto fresh = std::make_shared<FolderIndex>(FolderIndex{stamp, atRoot, -1, {}});
        size_t count = 0;
        bool same = false;
        if (int error = ReadFolder(folder, *fresh, count, same)) {
          ::inotify_rm_watch(watches, watch);
          return error;
        }
        if (!same || count > kMaxIndexedNames) {
          ::inotify_rm_watch(watches, watch);
        } else {
          fresh->watch = watch;
          Keep(indexes, folder, fresh, count);
        }
        return TakeFound(*fresh, key, storedName);
      }
    }
  }
  // No watch: the index holds only while the folder's times stay as they were.
  auto fresh = std::make_shared<FolderIndex>(FolderIndex{stamp, atRoot, -1, {}});
  size_t count = 0;
  bool same = false;
  if (int error = ReadFolder(folder, *fresh, count, same)) return error;
  const long long settled = Nanoseconds(now) - kSettledNanoseconds;
  const bool keep = Nanoseconds(stamp.modified) < settled && Nanoseconds(stamp.changed) < settled &&
                    same && count <= kMaxIndexedNames;
  const int found = TakeFound(*fresh, key, storedName);
  if (keep) {
    std::lock_guard guard(indexes.lock);
    DropIndex(indexes, folder);
    Keep(indexes, folder, std::move(fresh), count);
  }
  return found;
}

// Finds a name in a host folder, exactly first, then by case-insensitive comparison. Returns 0
// and the stored name with its lstat, or an errno (ENOENT when absent).
int FindEntry(const std::string& folder, const std::u16string& name, const std::string& nameUtf8,
              bool atRoot, std::string& storedName, struct stat& st) {
  std::string path = folder + "/" + nameUtf8;
  if (::lstat(path.c_str(), &st) == 0) {
    storedName = nameUtf8;
    return 0;
  }
  if (errno != ENOENT) return errno;
  if (int error = FindFolded(folder, name, atRoot, storedName)) return error;
  path = folder + "/" + storedName;
  return ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
}

WCHAR Fold(WCHAR c) { return towlower(c); }

}  // namespace

DWORD ResolvePath(LPCWSTR platformPath, ResolvedPath& out, unsigned flags) {
  out = ResolvedPath{};
  if (!platformPath) return ERROR_INVALID_PARAMETER;
  size_t length = wcsnlen(platformPath, MAX_PATH);
  if (length >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  if (length == 0) return ERROR_PATH_NOT_FOUND;
  // "\\server\share" and "\\.\device" name things beyond the board's own file system.
  if (length >= 2 && IsSeparator(platformPath[0]) && IsSeparator(platformPath[1])) {
    return ERROR_ACCESS_DENIED;
  }

  std::u16string_view path(platformPath, length);
  std::vector<std::u16string_view> parts;
  parts.reserve(8);
  for (size_t i = 0; i < length;) {
    while (i < length && IsSeparator(path[i])) ++i;
    size_t start = i;
    while (i < length && !IsSeparator(path[i])) ++i;
    if (i == start) break;
    std::u16string_view part = path.substr(start, i - start);
    if (part == u".") continue;
    if (part == u"..") {
      if (parts.empty()) return ERROR_ACCESS_DENIED;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out.trailingSeparator = IsSeparator(path.back());
  for (size_t k = 0; k < parts.size(); ++k) {
    bool wildcards = (flags & kResolveWildcards) != 0 && k + 1 == parts.size();
    if (DWORD error = CheckName(parts[k], wildcards)) return error;
  }

  std::string root = RealRoot();
  if (root.empty()) return ERROR_PATH_NOT_FOUND;
  if (parts.empty()) {
    out.host = out.entry = root;
    out.platform = u"\\";
    out.exists = out.isDirectory = out.isRoot = true;
    return ERROR_SUCCESS;
  }
  if (_wcsicmp(std::u16string(parts[0]).c_str(), kStateFolder) == 0) return ERROR_ACCESS_DENIED;

  out.spelled = parts.back();
  std::string current = root;
  for (size_t k = 0; k < parts.size(); ++k) {
    bool last = k + 1 == parts.size();
    std::u16string name(parts[k]);
    std::string nameUtf8 = ToUtf8(name);
    if (nameUtf8.size() > NAME_MAX) return ERROR_FILENAME_EXCED_RANGE;
    if (last && HasWildcards(name)) {
      out.host = out.entry = current + "/" + nameUtf8;
      out.platform += u'\\';
      out.platform += name;
      out.name = name;
      return ERROR_SUCCESS;
    }
    std::string stored;
    struct stat st;
    int error = FindEntry(current, name, nameUtf8, k == 0, stored, st);
    if (error == ENOENT) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      out.host = out.entry = current + "/" + nameUtf8;
      out.platform += u'\\';
      out.platform += name;
      out.name = name;
      return ERROR_SUCCESS;
    }
    if (error) return error == ENOTDIR ? ERROR_PATH_NOT_FOUND : files::ErrorFromErrno(error);

    std::string next = current + "/" + stored;
    if (S_ISLNK(st.st_mode)) {
      // A link is followed only when its whole target stays inside the namespace.
      char* target = ::realpath(next.c_str(), nullptr);
      if (!target) return ERROR_ACCESS_DENIED;
      next = target;
      std::free(target);
      if (!InsideNamespace(root, next) || ::stat(next.c_str(), &st) != 0) {
        return ERROR_ACCESS_DENIED;
      }
    }
    std::u16string storedName = stored == nameUtf8 ? name : FromUtf8(stored);
    out.platform += u'\\';
    out.platform += storedName;
    if (k == 0 && (!last || S_ISDIR(st.st_mode))) out.volume = storedName;
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      current = std::move(next);
      continue;
    }
    out.entry = current + "/" + stored;
    out.host = std::move(next);
    out.name = std::move(storedName);
    out.exists = true;
    out.isDirectory = S_ISDIR(st.st_mode);
    if (out.trailingSeparator && !out.isDirectory) return ERROR_INVALID_NAME;
  }
  return ERROR_SUCCESS;
}

DWORD ResolvePath(LPCWSTR platformPath, std::string& hostPath) {
  ResolvedPath resolved;
  DWORD error = ResolvePath(platformPath, resolved);
  hostPath = error == ERROR_SUCCESS ? std::move(resolved.host) : std::string();
  return error;
}

std::u16string ToPlatformPath(const std::string& hostPath) {
  std::string root = RealRoot();
  if (root.empty() || hostPath.empty()) return {};
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
  if (ec) return {};
  std::string path = std::filesystem::weakly_canonical(absolute, ec).string();
  if (ec) return {};
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!InsideNamespace(root, path)) return {};
  if (path == root) return u"\\";
  std::u16string result = u"\\" + FromUtf8(std::string_view(path).substr(root.size() + 1));
  std::replace(result.begin(), result.end(), u'/', u'\\');
  return result;
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // A dot followed only by stars also matches the end of a name: "*.*" and "name.*" match
  // names without an extension.
  if (p < pattern.size() && pattern[p] == u'.') {
    size_t q = p + 1;
    while (q < pattern.size() && pattern[q] == u'*') ++q;
    if (q == pattern.size()) return true;
  }
  return p == pattern.size();
}

namespace files {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
  }
}

void UseFolderWatches(bool use) {
  FolderIndexes& indexes = Indexes();
  std::lock_guard guard(indexes.lock);
  DropAll(indexes);
  if (indexes.watches >= 0) ::close(indexes.watches);
  indexes.watches = -1;
  indexes.watchesTried = false;
  indexes.watchesAllowed = use;
}

bool IsValidName(std::u16string_view name) {
  return !name.empty() && CheckName(name, false) == ERROR_SUCCESS;
}

bool Resolve(LPCWSTR path, ResolvedPath& resolved, unsigned flags) {
  DWORD error = ResolvePath(path, resolved, flags);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  return true;
}

}  // namespace files
}  // namespace platform
