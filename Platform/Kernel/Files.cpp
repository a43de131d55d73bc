// Handles of open files and the calls that work on them; share modes and the volume table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/FileFaults.h"
#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/FileTimes.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform::files {
namespace {

// Share modes hold between every program of a root, so they live where every program sees
// them: as open-file-description locks on bytes far beyond any data of the file. A handle
// holds a shared lock on the byte of each access it has and of each access it refuses to
// share; the locks go with its descriptor, so a program that ends or dies releases them.
constexpr off_t kShareBase = 0x7FFFFFFF00000000;
constexpr DWORD kAccessKinds[] = {kAccessRead, kAccessWrite, kAccessDelete};
constexpr DWORD kShareFlags[] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};

off_t HasByte(size_t kind) { return kShareBase + static_cast<off_t>(kind); }
off_t RefusesByte(size_t kind) { return kShareBase + 3 + static_cast<off_t>(kind); }

bool Lock(int fd, int command, short type, off_t at, off_t length = 1) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = length;
  int result;
  do {
    result = ::fcntl(fd, command, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Whether another descriptor of any program holds a lock on a byte of [at, at + length).
bool HeldElsewhere(int fd, off_t at, off_t length = 1) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = length;
  // A file system without these locks shares everything, as the board's network drives did.
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

std::atomic<long> g_fileChangeBudget{-1};

}  // namespace

DWORD AccessFromDesired(DWORD desired) {
  DWORD access = 0;
  if (desired & (GENERIC_READ | GENERIC_EXECUTE | GENERIC_ALL)) access |= kAccessRead;
  if (desired & (GENERIC_WRITE | GENERIC_ALL)) access |= kAccessWrite;
  if (desired & (DELETE | GENERIC_ALL)) access |= kAccessDelete;
  return access;
}

bool AcquireShare(int fd, DWORD access, DWORD shareMode, int& shareFd) {
  shareFd = -1;
  // A handle that neither reads, writes nor deletes takes no part in sharing.
  if (access == 0) return true;
  // The locks live on a descriptor of their own, open for reading whatever the handle's access:
  // a shared lock needs one.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const int locks = ::open(self, O_RDONLY | O_CLOEXEC);
  if (locks < 0) return true;  // nothing to lock with: this handle shares everything
  // What the handle has and refuses is taken first and checked after: of two programs opening
  // at once, each sees the other, so two handles that conflict never both stay. The six bytes
  // are bits here; neighbouring bytes are taken, and checked, in one call.
  unsigned take = 0, check = 0;
  for (size_t kind = 0; kind < 3; ++kind) {
    const auto has = 1u << (HasByte(kind) - kShareBase), refuses = 1u << (RefusesByte(kind) - kShareBase);
    if (access & kAccessKinds[kind]) {
      take |= has;
      check |= refuses;
    }
    if (!(shareMode & kShareFlags[kind])) {
      take |= refuses;
      check |= has;
    }
  }
  // Each run of set bits as its first byte and its length.
  auto eachRun = [](unsigned bits, auto&& visit) {
    for (off_t at = 0; bits >> at;) {
      if (!((bits >> at) & 1)) {
        ++at;
        continue;
      }
      off_t length = 0;
      while ((bits >> (at + length)) & 1) ++length;
      if (!visit(kShareBase + at, length)) return false;
      at += length;
    }
    return true;
  };
  eachRun(take, [&](off_t at, off_t length) {
    Lock(locks, F_OFD_SETLK, F_RDLCK, at, length);
    return true;
  });
  if (!eachRun(check, [&](off_t at, off_t length) { return !HeldElsewhere(locks, at, length); })) {
    ::close(locks);
    return false;
  }
  shareFd = locks;
  return true;
}

void ReleaseShare(int shareFd) {
  if (shareFd >= 0) ::close(shareFd);
}

bool SharesDelete(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  bool shared = !HeldElsewhere(fd, RefusesByte(2));
  ::close(fd);
  return shared;
}

FileObject::~FileObject() {
  ReleaseShare(shareFd);
  if (fd >= 0) ::close(fd);
}

std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  auto file = LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

std::u16string VolumeKey(std::u16string_view volume) {
  while (!volume.empty() && (volume.front() == u'\\' || volume.front() == u'/')) {
    volume.remove_prefix(1);
  }
  while (!volume.empty() && (volume.back() == u'\\' || volume.back() == u'/')) {
    volume.remove_suffix(1);
  }
  std::u16string key(volume);
  for (auto& c : key) c = towlower(c);
  return key;
}

DWORD AttributesOf(const struct stat& st, bool directlyUnderRoot, std::u16string_view name) {
  if (S_ISDIR(st.st_mode)) {
    DWORD attributes = FILE_ATTRIBUTE_DIRECTORY;
    // The board marks the folders of mounted volumes as temporary.
    if (directlyUnderRoot && IsMountPointName(std::u16string(name).c_str(), MountKind::Volume)) {
      attributes |= FILE_ATTRIBUTE_TEMPORARY;
    }
    return attributes;
  }
  return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
}

DWORD AttributesOf(const struct stat& st, const ResolvedPath& where) {
  bool underRoot = !where.isRoot && where.platform.find(u'\\', 1) == std::u16string::npos;
  return AttributesOf(st, underRoot, where.name);
}

bool TimesOf(int fd, const char* path, ItemTimes& times) {
  struct statx sx;
  int result = path ? ::statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &sx)
                    : ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx);
  if (result != 0) return false;
  times.written = FileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  times.accessed = FileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  times.created = (sx.stx_mask & STATX_BTIME)
                      ? FileTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                      : times.written;
  return true;
}

bool SpendFileChange() {
  long left = g_fileChangeBudget.load();
  while (left >= 0) {
    if (left == 0) return Fail(ERROR_NOT_READY);
    if (g_fileChangeBudget.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

}  // namespace platform::files

using namespace platform;
using namespace platform::files;

namespace {

// The handle's object as an open device or an open file; neither (ERROR_INVALID_HANDLE set)
// for anything else.
struct Opened {
  std::shared_ptr<DeviceFile> device;
  std::shared_ptr<FileObject> file;
  explicit operator bool() const { return device || file; }
};

Opened LookupOpened(HANDLE handle) {
  KernelObjectPtr object = LookupHandle(handle);
  Opened opened{std::dynamic_pointer_cast<DeviceFile>(object), nullptr};
  if (!opened.device) opened.file = std::dynamic_pointer_cast<FileObject>(object);
  if (!opened) SetLastError(ERROR_INVALID_HANDLE);
  return opened;
}

bool WriteAll(int fd, const BYTE* data, size_t size, size_t& written) {
  written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE) {
  // Stream devices take no disposition or flags: their driver decides what opening means.
  if (IsDeviceName(lpFileName)) return OpenDeviceFile(lpFileName, dwDesiredAccess, dwShareMode);
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwShareMode & ~DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}) != 0) {
    return FailHandle(ERROR_INVALID_PARAMETER);
  }
  const DWORD access = AccessFromDesired(dwDesiredAccess);
  const DWORD disposition = dwCreationDisposition;
  if (disposition == TRUNCATE_EXISTING && !(access & kAccessWrite)) {
    return FailHandle(ERROR_INVALID_PARAMETER);
  }
  if ((access & kAccessWrite) && !SpendFileChange()) return INVALID_HANDLE_VALUE;

  // Two rounds at most: the file may appear between the look-up and the exclusive create.
  for (int round = 0; round < 2; ++round) {
    ResolvedPath path;
    if (!Resolve(lpFileName, path)) return INVALID_HANDLE_VALUE;
    if (path.isDirectory) {
      return FailHandle(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    }
    if (!path.exists && path.trailingSeparator) return FailHandle(ERROR_INVALID_NAME);

    struct stat before {};
    if (path.exists) {
      if (disposition == CREATE_NEW) return FailHandle(ERROR_FILE_EXISTS);
      if (StatOf(path, before) != 0) return FailHandle(ErrorFromErrno(errno));
      if (!S_ISREG(before.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
      bool changes = (access & (kAccessWrite | kAccessDelete)) || disposition == CREATE_ALWAYS ||
                     disposition == TRUNCATE_EXISTING;
      if (changes && IsReadOnly(before)) return FailHandle(ERROR_ACCESS_DENIED);
    } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
      return FailHandle(ERROR_FILE_NOT_FOUND);
    }

    int flags = O_CLOEXEC | O_NOFOLLOW;
    if ((access & kAccessRead) && (access & kAccessWrite)) {
      flags |= O_RDWR;
    } else if (access & kAccessWrite) {
      flags |= O_WRONLY;
    } else {
      flags |= O_RDONLY;
    }
    if (!path.exists) flags |= O_CREAT | O_EXCL;
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;

    int fd = ::open(path.host.c_str(), flags, 0666);
    if (fd < 0) {
      if (errno == EEXIST && !path.exists && round == 0) continue;
      if (errno == EEXIST) return FailHandle(ERROR_FILE_EXISTS);
      if (errno == ENOENT) return FailHandle(path.exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return FailHandle(ErrorFromErrno(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return FailHandle(ERROR_ACCESS_DENIED);
    }

    auto file = std::make_shared<FileObject>();
    file->fd = fd;
    file->access = access;
    file->volume = VolumeKey(path.volume);
    // Sharing is checked before anything is truncated.
    if (!AcquireShare(fd, access, dwShareMode, file->shareFd)) {
      return FailHandle(ERROR_SHARING_VIOLATION);
    }
    if (path.exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
      if (::ftruncate(fd, 0) != 0) return FailHandle(ErrorFromErrno(errno));
      ReleaseSpace(file->volume, static_cast<ULONGLONG>(st.st_size));
    }
    bool replaced = !path.exists || disposition == CREATE_ALWAYS;
    if (replaced && (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY)) {
      ::fchmod(fd, st.st_mode & 07555);
    }
    if (dwFlagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) {
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    } else if (dwFlagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) {
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    HANDLE handle = InsertHandle(file);
    if (!handle) return INVALID_HANDLE_VALUE;
    bool existed = path.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
  }
  return FailHandle(ERROR_FILE_EXISTS);
}

HANDLE CreateFileForMappingW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                             LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                             DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                             HANDLE hTemplateFile) {
  return CreateFileW(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                     dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  Opened opened = LookupOpened(hFile);
  if (opened.device) return opened.device->Read(lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead);
  if (!opened) return FALSE;
  auto& file = opened.file;
  if (!(file->access & kAccessRead)) return Fail(ERROR_ACCESS_DENIED);
  if (!lpBuffer && nNumberOfBytesToRead) return Fail(ERROR_NOACCESS);
  auto* out = static_cast<BYTE*>(lpBuffer);
  DWORD total = 0;
  while (total < nNumberOfBytesToRead) {
    ssize_t n = ::read(file->fd, out + total, nNumberOfBytesToRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
      return Fail(ErrorFromErrno(errno));
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  Opened opened = LookupOpened(hFile);
  if (opened.device) {
    return opened.device->Write(lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten);
  }
  if (!opened) return FALSE;
  auto& file = opened.file;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
  if (!lpBuffer && nNumberOfBytesToWrite) return Fail(ERROR_NOACCESS);
  if (nNumberOfBytesToWrite == 0) return TRUE;
  if (!SpendFileChange()) return FALSE;

  // How far the file grows is only asked where the volume's size counts it.
  const bool counted = CountsSpace(file->volume);
  off_t position = 0;
  ULONGLONG size = 0, growth = 0;
  if (counted) {
    struct stat st;
    position = ::lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ::fstat(file->fd, &st) != 0) return Fail(ErrorFromErrno(errno));
    ULONGLONG end = static_cast<ULONGLONG>(position) + nNumberOfBytesToWrite;
    size = static_cast<ULONGLONG>(st.st_size);
    growth = end > size ? end - size : 0;
    if (!ReserveSpace(file->volume, growth)) return Fail(ERROR_DISK_FULL);
  }

  size_t written = 0;
  bool ok = WriteAll(file->fd, static_cast<const BYTE*>(lpBuffer), nNumberOfBytesToWrite, written);
  int error = errno;
  if (!ok && counted) {
    // Give back what the short write did not use.
    ULONGLONG reached = static_cast<ULONGLONG>(position) + written;
    ULONGLONG used = reached > size ? reached - size : 0;
    ReleaseSpace(file->volume, growth - used);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(written);
  return ok ? TRUE : Fail(ErrorFromErrno(error));
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod) {
  Opened opened = LookupOpened(hFile);
  if (opened.device) return opened.device->Seek(lDistanceToMove, lpDistanceToMoveHigh, dwMoveMethod);
  if (!opened) return INVALID_SET_FILE_POINTER;
  auto& file = opened.file;
  int64_t distance = lpDistanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(
                                                     *lpDistanceToMoveHigh))
                                                 << 32) |
                                                static_cast<uint32_t>(lDistanceToMove))
                         : static_cast<int64_t>(lDistanceToMove);
  int64_t base = 0;
  switch (dwMoveMethod) {
    case FILE_BEGIN:
      break;
    case FILE_CURRENT:
      base = ::lseek(file->fd, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      base = ::fstat(file->fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target;
  if (__builtin_add_overflow(base, distance, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the position must fit the 32-bit answer.
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFFll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(file->fd, target, SEEK_SET) < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  SetLastError(NO_ERROR);  // a position of 0xFFFFFFFF is told from a failure by this
  return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
  if (!SpendFileChange()) return FALSE;
  off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (position < 0) return Fail(ErrorFromErrno(errno));
  // The length before is only asked where the volume's size counts the change.
  const bool counted = CountsSpace(file->volume);
  off_t size = position;
  if (counted) {
    struct stat st;
    if (::fstat(file->fd, &st) != 0) return Fail(ErrorFromErrno(errno));
    size = st.st_size;
    if (position > size && !ReserveSpace(file->volume, static_cast<ULONGLONG>(position - size))) {
      return Fail(ERROR_DISK_FULL);
    }
  }
  if (::ftruncate(file->fd, position) != 0) {
    int error = errno;
    if (position > size) ReleaseSpace(file->volume, static_cast<ULONGLONG>(position - size));
    return Fail(ErrorFromErrno(error));
  }
  if (position < size) ReleaseSpace(file->volume, static_cast<ULONGLONG>(size - position));
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = LookupFile(hFile);
  struct stat st;
  if (!file || ::fstat(file->fd, &st) != 0) {
    if (file) SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<ULONGLONG>(st.st_size);
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
  return ::fsync(file->fd) == 0 ? TRUE : Fail(ErrorFromErrno(errno));
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  ItemTimes times;
  if (!TimesOf(file->fd, nullptr, times)) return Fail(ErrorFromErrno(errno));
  if (lpCreationTime) *lpCreationTime = times.created;
  if (lpLastAccessTime) *lpLastAccessTime = times.accessed;
  if (lpLastWriteTime) *lpLastWriteTime = times.written;
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  const FILETIME* given[2] = {lpLastAccessTime, lpLastWriteTime};
  for (int i = 0; i < 2; ++i) {
    times[i].tv_sec = 0;
    times[i].tv_nsec = UTIME_OMIT;
    if (!given[i]) continue;
    int64_t seconds, nanoseconds;
    FileTimeToUnix(*given[i], seconds, nanoseconds);
    times[i].tv_sec = static_cast<time_t>(seconds);
    times[i].tv_nsec = static_cast<long>(nanoseconds);
  }
  return ::futimens(file->fd, times) == 0 ? TRUE : Fail(ErrorFromErrno(errno));
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION info) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  ItemTimes times;
  if (::fstat(file->fd, &st) != 0 || !TimesOf(file->fd, nullptr, times)) {
    return Fail(ErrorFromErrno(errno));
  }
  *info = BY_HANDLE_FILE_INFORMATION{};
  info->dwFileAttributes = AttributesOf(st, false, u"");
  info->ftCreationTime = times.created;
  info->ftLastAccessTime = times.accessed;
  info->ftLastWriteTime = times.written;
  info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  info->nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
  info->nFileSizeLow = static_cast<DWORD>(st.st_size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_ino) >> 32);
  info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
  return TRUE;
}

namespace platform {

void FailFileChangesAfter(long changes) { files::g_fileChangeBudget.store(changes < 0 ? -1 : changes); }
long FileChangesLeft() { return files::g_fileChangeBudget.load(); }

}  // namespace platform
