#include "Platform/Kernel/CStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using namespace platform;
using namespace platform::files;

namespace {

int ErrnoFromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return EINVAL;
  }
}

template <typename T>
T FailWith(int error, T result) {
  errno = error;
  return result;
}

}  // namespace

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
  if (!path || !mode) return FailWith<FILE*>(EINVAL, nullptr);
  constexpr size_t kMaxMode = 8;
  size_t length = wcsnlen(mode, kMaxMode + 1);
  if (length == 0 || length > kMaxMode) return FailWith<FILE*>(EINVAL, nullptr);
  WCHAR kind = mode[0];
  if (kind != u'r' && kind != u'w' && kind != u'a') return FailWith<FILE*>(EINVAL, nullptr);
  bool plus = false, binary = false, text = false;
  for (size_t i = 1; i < length; ++i) {
    switch (mode[i]) {
      case u'+':
        if (plus) return FailWith<FILE*>(EINVAL, nullptr);
        plus = true;
        break;
      case u'b':
        if (text) return FailWith<FILE*>(EINVAL, nullptr);
        binary = true;
        break;
      case u't':
        if (binary) return FailWith<FILE*>(EINVAL, nullptr);
        text = true;
        break;
      default:
        return FailWith<FILE*>(EINVAL, nullptr);
    }
  }

  ResolvedPath resolved;
  if (DWORD error = ResolvePath(path, resolved)) return FailWith<FILE*>(ErrnoFromError(error), nullptr);
  if (resolved.isDirectory) return FailWith<FILE*>(EACCES, nullptr);
  if (!resolved.exists && resolved.trailingSeparator) return FailWith<FILE*>(EINVAL, nullptr);
  if (!resolved.exists && kind == u'r') return FailWith<FILE*>(ENOENT, nullptr);
  bool writes = kind != u'r' || plus;
  if (resolved.exists) {
    struct stat st;
    if (::stat(resolved.host.c_str(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode) || (writes && IsReadOnly(st))) return FailWith<FILE*>(EACCES, nullptr);
  }

  int flags = O_CLOEXEC | O_NOFOLLOW | (plus ? O_RDWR : kind == u'r' ? O_RDONLY : O_WRONLY);
  if (kind != u'r') flags |= O_CREAT;
  if (kind == u'a') flags |= O_APPEND;
  int fd = ::open(resolved.host.c_str(), flags, 0666);
  if (fd < 0) return FailWith<FILE*>(errno == ELOOP ? EACCES : errno, nullptr);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FailWith<FILE*>(EACCES, nullptr);
  }
  // A stream shares reading and writing, as the board's streams do; it must not break a handle
  // that shares less. Streams themselves are not recorded (fclose is the C library's).
  DWORD access = (kind == u'r' && !plus) ? kAccessRead
                 : (kind != u'r' && !plus) ? kAccessWrite
                                           : kAccessRead | kAccessWrite;
  int shareFd = -1;
  if (!AcquireShare(fd, access, FILE_SHARE_READ | FILE_SHARE_WRITE, shareFd)) {
    ::close(fd);
    return FailWith<FILE*>(EACCES, nullptr);
  }
  ReleaseShare(shareFd);
  if (kind == u'w' && ::ftruncate(fd, 0) != 0) {
    int error = errno;
    ::close(fd);
    return FailWith<FILE*>(error, nullptr);
  }
  const char* hostMode = kind == u'r' ? (plus ? "r+" : "r")
                         : kind == u'w' ? (plus ? "w+" : "w")
                                        : (plus ? "a+" : "a");
  FILE* stream = ::fdopen(fd, hostMode);
  if (!stream) {
    int error = errno;
    ::close(fd);
    return FailWith<FILE*>(error, nullptr);
  }
  return stream;
}

int _wremove(const WCHAR* path) {
  if (!path) return FailWith(EINVAL, -1);
  return DeleteFileW(path) ? 0 : FailWith(ErrnoFromError(GetLastError()), -1);
}

int _wrename(const WCHAR* oldName, const WCHAR* newName) {
  if (!oldName || !newName) return FailWith(EINVAL, -1);
  return MoveFileW(oldName, newName) ? 0 : FailWith(ErrnoFromError(GetLastError()), -1);
}

int _fileno(FILE* stream) { return stream ? ::fileno(stream) : -1; }

int _commit(int descriptor) {
  if (::fsync(descriptor) == 0) return 0;
  if (errno == EINVAL) return 0;  // a device without a medium to force
  return -1;
}
