// The file calls that work on names: delete, move, copy, folders, attributes, volumes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/FileTimes.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using namespace platform;
using namespace platform::files;

namespace {

// Bytes per read in CopyFileExW, and so the spacing of progress calls and cancel checks: a file of
// 150000 bytes goes as 65536, 65536 and 18928, then an empty read ends the loop.
constexpr DWORD kCopyChunk = 64 * 1024;

// The folders of the root's volumes stay where they are: the board mounts them.
bool IsMountPoint(const ResolvedPath& path) {
  // Only a name directly under the root can be a mount point: "\A" has no separator after its
  // first character, while "\A\b" has one and is refused here.
  if (path.isRoot || path.platform.find(u'\\', 1) != std::u16string::npos) return false;
  return IsMountPointName(path.name.c_str());
}

// Keeps the error of a failed operation across the clean-up that follows it.
struct KeepError {
  // Read when the object is made, so it must be declared after the failing call and before the
  // first clean-up call.
  DWORD error = GetLastError();
  ~KeepError() { SetLastError(error); }
};

void FlushHost(const std::string& host, int flags) {
  // An empty path is what cutting the last name off "/name" leaves, so it stands for the host's
  // root folder. A folder that cannot be opened is passed over, as flushing never changes the
  // result of a move.
  int fd = ::open(host.empty() ? "/" : host.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A write-through move answers once what it made is on the disk: the folder entry of the new
// name, and the file's own bytes when it had to be copied to another volume.
BOOL WrittenThrough(BOOL moved, LPCWSTR newName, bool copied) {
  // A failed move returns before anything else runs, so its last error reaches the caller
  // untouched.
  if (!moved) return FALSE;
  KeepError keep;
  ResolvedPath to;
  if (!Resolve(newName, to) || !to.exists) return TRUE;
  // A rename leaves the file's bytes where they were, so only a copy needs them flushed. They go
  // first, before the folder entry that names them.
  if (copied && !to.isDirectory) FlushHost(to.host, 0);
  FlushHost(to.entry.substr(0, to.entry.rfind('/')), O_DIRECTORY);
  return TRUE;
}

}  // namespace

// Every check comes before the unlink, because the host itself would remove a file that is
// read-only or still open. Each refusal has its own error code, so the order of the checks decides
// which one a caller sees.
BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (!SpendFileChange()) return FALSE;
  ResolvedPath path;
  if (!Resolve(lpFileName, path)) return FALSE;
  if (!path.exists) return Fail(path.trailingSeparator ? ERROR_INVALID_NAME : ERROR_FILE_NOT_FOUND);
  if (path.isDirectory) return Fail(ERROR_ACCESS_DENIED);
  struct stat st;
  if (StatOf(path, st) != 0) return Fail(ErrorFromErrno(errno));
  if (!S_ISREG(st.st_mode) || IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED);
  if (!SharesDelete(path.host)) return Fail(ERROR_SHARING_VIOLATION);
  // A link is removed itself, never its target.
  if (::unlink(path.entry.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  // Space goes back to the volume only when the bytes go too. For a link, entry is the link and
  // host its target, so they differ; a file with two hard links keeps its bytes under the other
  // name.
  if (path.entry == path.host && st.st_nlink == 1) {
    ReleaseSpace(VolumeKey(path.volume), static_cast<ULONGLONG>(st.st_size));
  }
  return TRUE;
}

// Renames a file or folder without replacing anything. Both names are resolved and checked first,
// then space is reserved on a new volume, then the rename runs; each way out after that must
// settle the reservation.
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  if (!SpendFileChange()) return FALSE;
  ResolvedPath from, to;
  if (!Resolve(lpExistingFileName, from)) return FALSE;
  if (!from.exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (from.isRoot || IsMountPoint(from)) return Fail(ERROR_ACCESS_DENIED);
  if (!Resolve(lpNewFileName, to)) return FALSE;
  if (!to.exists && to.trailingSeparator && !from.isDirectory) return Fail(ERROR_INVALID_NAME);

  struct stat st;
  // lstat looks at the entry itself, so a link is not a regular file here: it skips the sharing
  // check and reserves no space.
  if (::lstat(from.entry.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
  std::string target = to.host;
  if (to.exists) {
    // The same entry under another case is a rename of its case; anything else is in the way.
    bool sameEntry = to.entry == from.entry ||
                     (_wcsicmp(to.platform.c_str(), from.platform.c_str()) == 0);
    if (!sameEntry || to.isRoot) return Fail(ERROR_ALREADY_EXISTS);
    // The look-up gives the stored spelling in to.host, so the new path is built from the spelling
    // the caller asked for: "/r/a/old.txt" moved to "OLD.TXT" becomes "/r/a/OLD.TXT". An unchanged
    // spelling succeeds without a rename.
    std::string folder = from.entry.substr(0, from.entry.rfind('/'));
    target = folder + "/" + ToUtf8(to.spelled);
    if (target == from.entry) return TRUE;
  }
  // The length test keeps the index below in range, and the separator test tells a child from a
  // longer sibling: from "\A", the target "\A\b" is refused but "\Ab" is allowed.
  if (from.isDirectory && to.platform.size() > from.platform.size() &&
      _wcsnicmp(to.platform.c_str(), from.platform.c_str(), from.platform.size()) == 0 &&
      to.platform[from.platform.size()] == u'\\') {
    return Fail(ERROR_ACCESS_DENIED);  // a folder cannot move into itself
  }
  if (S_ISREG(st.st_mode) && !SharesDelete(from.host)) return Fail(ERROR_SHARING_VIOLATION);

  std::u16string fromVolume = VolumeKey(from.volume), toVolume = VolumeKey(to.volume);
  // Stays 0 for a move within one volume, for folders and for links, so the reserve and release
  // calls below then carry no bytes.
  ULONGLONG moved = S_ISREG(st.st_mode) && fromVolume != toVolume ? static_cast<ULONGLONG>(st.st_size) : 0;
  if (!ReserveSpace(toVolume, moved)) return Fail(ERROR_DISK_FULL);

  // RENAME_NOREPLACE makes the host refuse a target that appeared after the look-up. It is left
  // out when the target exists, which at this point means a change of case of the same entry.
  int result = ::renameat2(AT_FDCWD, from.entry.c_str(), AT_FDCWD, target.c_str(),
                           to.exists ? 0 : RENAME_NOREPLACE);
  if (result != 0 && errno == EINVAL && !to.exists) {
    // A host file system without no-replace renames: the look-up above has checked.
    result = ::rename(from.entry.c_str(), target.c_str());
  }
  if (result != 0) {
    // Saved at once, since ReleaseSpace may overwrite errno. The reservation is given back on
    // every failure, before the copy fallback starts.
    int error = errno;
    ReleaseSpace(toVolume, moved);
    if (error == EXDEV && S_ISREG(st.st_mode)) {
      // Volumes on different host file systems: copy, then remove the original.
      return CopyFileExW(lpExistingFileName, lpNewFileName, nullptr, nullptr, nullptr,
                         COPY_FILE_FAIL_IF_EXISTS) &&
             DeleteFileW(lpExistingFileName);
    }
    if (error == EEXIST || error == ENOTEMPTY) return Fail(ERROR_ALREADY_EXISTS);
    return Fail(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error));
  }
  // The bytes reserved on the new volume stay counted there, and the old volume gets the same
  // number back.
  ReleaseSpace(fromVolume, moved);
  return TRUE;
}

// Without the replace flag, or when there is nothing else to replace, the work goes to MoveFileW.
// Otherwise the target is checked like a file about to be deleted, then replaced by a rename or by
// copy and delete.
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  constexpr DWORD kKnown = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
  if (dwFlags & ~kKnown) return Fail(ERROR_INVALID_PARAMETER);
  const bool writeThrough = (dwFlags & MOVEFILE_WRITE_THROUGH) != 0;
  // A plain move, which copies the file when the volumes are on different disks.
  auto moveThrough = [&] {
    if (!writeThrough) return MoveFileW(lpExistingFileName, lpNewFileName);
    ResolvedPath a, b;
    // Must be worked out before the move, because the old name no longer resolves afterwards. If
    // either look-up fails the answer is false, and MoveFileW reports the error itself.
    const bool otherVolume = Resolve(lpExistingFileName, a) && Resolve(lpNewFileName, b) &&
                             VolumeKey(a.volume) != VolumeKey(b.volume);
    return WrittenThrough(MoveFileW(lpExistingFileName, lpNewFileName), lpNewFileName, otherVolume);
  };
  if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return moveThrough();

  ResolvedPath from, to;
  if (!Resolve(lpExistingFileName, from)) return FALSE;
  if (!from.exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (!Resolve(lpNewFileName, to)) return FALSE;
  bool sameEntry = to.exists && (to.entry == from.entry ||
                                 _wcsicmp(to.platform.c_str(), from.platform.c_str()) == 0);
  if (!to.exists || sameEntry) return moveThrough();
  // Called only past the plain moves, since MoveFileW makes this call itself.
  if (!SpendFileChange()) return FALSE;
  if (from.isDirectory || to.isDirectory) return Fail(ERROR_ACCESS_DENIED);

  // The look-ups took both stats; the entry of a link is its own.
  struct stat source, replaced;
  if ((from.entry == from.host ? StatOf(from, source) : ::lstat(from.entry.c_str(), &source)) != 0 ||
      StatOf(to, replaced) != 0) {
    return Fail(ErrorFromErrno(errno));
  }
  if (!S_ISREG(replaced.st_mode) || IsReadOnly(replaced)) return Fail(ERROR_ACCESS_DENIED);
  if ((S_ISREG(source.st_mode) && !SharesDelete(from.host)) || !SharesDelete(to.host)) {
    return Fail(ERROR_SHARING_VIOLATION);
  }

  std::u16string fromVolume = VolumeKey(from.volume), toVolume = VolumeKey(to.volume);
  // The rename is not tried between different volumes. The next line therefore reads errno only
  // when the keys are equal, which is when the rename has run and set it.
  if (fromVolume != toVolume || ::rename(from.entry.c_str(), to.entry.c_str()) != 0) {
    if (fromVolume == toVolume && errno != EXDEV) return Fail(ErrorFromErrno(errno));
    // Another volume: the copy takes the old file's place, then the original goes.
    const BOOL copied = CopyFileExW(lpExistingFileName, lpNewFileName, nullptr, nullptr, nullptr, 0) &&
                        DeleteFileW(lpExistingFileName);
    return writeThrough ? WrittenThrough(copied, lpNewFileName, true) : copied;
  }
  // The replaced file's bytes are freed under the same rule as in DeleteFileW: not a link, and no
  // other hard link.
  if (to.entry == to.host && replaced.st_nlink == 1) {
    ReleaseSpace(toVolume, static_cast<ULONGLONG>(replaced.st_size));
  }
  // The new name's entry is where the old one was: its folder is known without a look-up.
  if (writeThrough) FlushHost(to.entry.substr(0, to.entry.rfind('/')), O_DIRECTORY);
  return TRUE;
}

// Copies through the handle calls, so opening obeys the sharing rules. After both opens, failures
// no longer return directly: they set error and perhaps removeTarget, and the common end closes,
// deletes and reports.
BOOL CopyFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                 LPPROGRESS_ROUTINE lpProgressRoutine, LPVOID lpData, LPBOOL pbCancel,
                 DWORD dwCopyFlags) {
  HANDLE source = CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  auto sourceFile = LookupFile(source);
  struct stat st;
  if (::fstat(sourceFile->fd, &st) != 0) {
    DWORD error = ErrorFromErrno(errno);
    CloseHandle(source);
    return Fail(error);
  }
  bool failIfExists = (dwCopyFlags & COPY_FILE_FAIL_IF_EXISTS) != 0;
  HANDLE target = CreateFileW(lpNewFileName, GENERIC_WRITE, 0, nullptr,
                              failIfExists ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    KeepError keep;
    CloseHandle(source);
    return FALSE;
  }
  auto targetFile = LookupFile(target);

  LARGE_INTEGER total, done;
  // The size when the source was opened, used for progress only; the loop ends at an empty read,
  // not at this total.
  total.QuadPart = st.st_size;
  done.QuadPart = 0;
  bool quiet = lpProgressRoutine == nullptr;
  DWORD error = ERROR_SUCCESS;
  bool removeTarget = false;
  // Answers whether to go on. Cancel and stop both fail with ERROR_REQUEST_ABORTED, but only
  // cancel deletes the partial target. Quiet ends the progress calls while the copy continues.
  auto report = [&](DWORD reason) {
    if (quiet) return true;
    DWORD answer = lpProgressRoutine(total, done, total, done, 1, reason, source, target, lpData);
    switch (answer) {
      case PROGRESS_CANCEL:
        error = ERROR_REQUEST_ABORTED;
        removeTarget = true;
        return false;
      case PROGRESS_STOP:
        error = ERROR_REQUEST_ABORTED;
        return false;
      case PROGRESS_QUIET:
        quiet = true;
        return true;
      default:
        return true;
    }
  };

  // The target has already been created by now, so even a cancel before the first byte has to
  // remove it.
  if (pbCancel && *pbCancel) {
    error = ERROR_REQUEST_ABORTED;
    removeTarget = true;
  } else if (report(CALLBACK_STREAM_SWITCH)) {
    std::vector<BYTE> buffer(kCopyChunk);
    for (;;) {
      DWORD got = 0, put = 0;
      if (!ReadFile(source, buffer.data(), kCopyChunk, &got, nullptr)) {
        error = GetLastError();
        removeTarget = true;
        break;
      }
      if (got == 0) break;
      if (!WriteFile(target, buffer.data(), got, &put, nullptr)) {
        error = GetLastError();
        removeTarget = true;
        break;
      }
      done.QuadPart += got;
      if (pbCancel && *pbCancel) {
        error = ERROR_REQUEST_ABORTED;
        removeTarget = true;
        break;
      }
      if (!report(CALLBACK_CHUNK_FINISHED)) break;
    }
  }

  // Runs after the last write, which would otherwise move the modification time again. A read-only
  // 0444 source masks to 0444; a 0755 source adds its execute bits to a 0644 target, giving 0755.
  if (error == ERROR_SUCCESS) {
    // The copy keeps the original's last write time and its read-only attribute; a copy of a
    // program stays one (the board runs any file, the host only those it may execute).
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(targetFile->fd, times);
    if (IsReadOnly(st)) {
      ::fchmod(targetFile->fd, st.st_mode & 07555);
    } else if (st.st_mode & 0111) {
      struct stat copied;
      if (::fstat(targetFile->fd, &copied) == 0) ::fchmod(targetFile->fd, (copied.st_mode & 07777) | (st.st_mode & 0111));
    }
  }
  // The target was opened without sharing, so the references and handles go before DeleteFileW,
  // which asks SharesDelete. The local error outlives whatever these calls set.
  targetFile.reset();
  sourceFile.reset();
  CloseHandle(target);
  CloseHandle(source);
  if (removeTarget) DeleteFileW(lpNewFileName);
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  return CopyFileExW(lpExistingFileName, lpNewFileName, nullptr, nullptr, nullptr,
                     bFailIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (!SpendFileChange()) return FALSE;
  ResolvedPath path;
  // ResolvePath fills in exists before it rejects the trailing separator, so the field can be read
  // although the call failed.
  if (!Resolve(lpPathName, path)) {
    // A file named with a trailing separator still stands in the way.
    if (GetLastError() == ERROR_INVALID_NAME && path.exists) SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (path.exists) return Fail(ERROR_ALREADY_EXISTS);
  if (::mkdir(path.host.c_str(), 0777) != 0) {
    // The name may have been made by another process between the look-up and mkdir.
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  if (!SpendFileChange()) return FALSE;
  ResolvedPath path;
  if (!Resolve(lpPathName, path)) return FALSE;
  if (!path.exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (path.isRoot || IsMountPoint(path)) return Fail(ERROR_ACCESS_DENIED);
  if (!path.isDirectory) return Fail(ERROR_DIRECTORY);
  // A folder reached through a link loses only the link, and the target keeps its contents. A real
  // folder goes through rmdir, which refuses one that is not empty.
  int result = path.entry != path.host ? ::unlink(path.entry.c_str()) : ::rmdir(path.host.c_str());
  if (result != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
    return Fail(ErrorFromErrno(errno));
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  ResolvedPath path;
  if (!Resolve(lpFileName, path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (!path.exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (StatOf(path, st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st, path);
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                          LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  ResolvedPath path;
  if (!Resolve(lpFileName, path)) return FALSE;
  if (!path.exists) return Fail(ERROR_FILE_NOT_FOUND);
  struct stat st;
  ItemTimes times;
  // Both queries finish before the caller's structure is written, so a failure leaves it
  // unchanged.
  if (::stat(path.host.c_str(), &st) != 0 || !TimesOf(-1, path.host.c_str(), times)) {
    return Fail(ErrorFromErrno(errno));
  }
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  data->dwFileAttributes = AttributesOf(st, path);
  data->ftCreationTime = times.created;
  data->ftLastAccessTime = times.accessed;
  data->ftLastWriteTime = times.written;
  // Folders report size 0. The size is split into two halves: 5368709120 bytes gives high 1 and
  // low 1073741824.
  ULONGLONG size = S_ISREG(st.st_mode) ? static_cast<ULONGLONG>(st.st_size) : 0;
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  if (!SpendFileChange()) return FALSE;
  ResolvedPath path;
  if (!Resolve(lpFileName, path)) return FALSE;
  if (!path.exists) return Fail(ERROR_FILE_NOT_FOUND);
  struct stat st;
  if (::stat(path.host.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
  // Only read-only is kept, and only on files: the board does not enforce it on folders.
  if (!S_ISREG(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears every write bit, 0644 to 0444; clearing it gives write back to the
  // owner alone, 0444 to 0644.
  mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (mode != (st.st_mode & 07777) && ::chmod(path.host.c_str(), mode) != 0) {
    return Fail(ErrorFromErrno(errno));
  }
  return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  ResolvedPath path;
  if (!Resolve(lpDirectoryName ? lpDirectoryName : u"\\", path)) return FALSE;
  if (!path.exists) return Fail(ERROR_PATH_NOT_FOUND);
  ULONGLONG total, free;
  // A size known for the volume wins; otherwise the host file system is asked. Its block counts
  // are widened before multiplying, so 1000 blocks of 4096 bytes give 4096000. Null means the root
  // folder, and each output may be null.
  if (!QueryVolumeSize(VolumeKey(path.volume), total, free)) {
    struct statvfs vfs;
    if (::statvfs(path.host.c_str(), &vfs) != 0) return Fail(ErrorFromErrno(errno));
    total = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    free = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
  }
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = free;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = total;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = free;
  return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  static constexpr char16_t kTempPath[] = u"\\Temp\\";
  // The path has 6 characters without its terminator. A buffer of 6 is too small and answers 7,
  // the size needed with the terminator; a buffer of 7 is filled and answers 6.
  constexpr DWORD kLength = sizeof kTempPath / sizeof kTempPath[0] - 1;
  if (!lpBuffer || nBufferLength <= kLength) return kLength + 1;
  wcscpy(lpBuffer, kTempPath);
  return kLength;
}
