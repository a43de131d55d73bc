// What the file parts of the kernel share among themselves (files, finds, copies, mappings, C
// streams). Not part of the platform's interface: include it only from Platform/Kernel sources.
#pragma once

#include "Platform/Kernel/WinError.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/KernelObject.h"

namespace platform::files {

// The root as a link-free host path; empty when no root is set.
std::string RealRoot();
// Whether a link-free host path lies in the namespace (the root, not its state folder).
bool InsideNamespace(const std::string& root, const std::string& path);
// Whether a host name directly under the root is the platform's state folder.
bool IsStateFolder(std::string_view hostName);

// Whether folder indexes may follow changes through watches (the default), or only through the
// folders' times, as in a process that cannot have watches; drops every index kept.
void UseFolderWatches(bool use);
// Called by a thread that has just read a folder's names for a watched index, before it keeps
// them (null: nothing); lets a test act at that moment.
void OnFolderListed(void (*listed)(const std::string& hostFolder));

// Whether the board could name an item so: no refused character, not too long.
bool IsValidName(std::u16string_view name);

// False (ERROR_NOT_READY set) once the budget of FailFileChangesAfter is spent; each call spends
// one change.
bool SpendFileChange();

// The Win32 error for a host errno.
DWORD ErrorFromErrno(int error);

// Access of a handle, reduced to what sharing and the calls check.
constexpr DWORD kAccessRead = 1;
constexpr DWORD kAccessWrite = 2;
constexpr DWORD kAccessDelete = 4;
DWORD AccessFromDesired(DWORD desiredAccess);

// Share modes between every handle of every program of the root. AcquireShare fails (sharing
// violation) when the new access or share mode of the descriptor conflicts with a handle already
// open on the same file; otherwise `shareFd` holds what it took (-1 when nothing) until
// ReleaseShare, or until the program ends however it ends.
bool AcquireShare(int fd, DWORD access, DWORD shareMode, int& shareFd);
void ReleaseShare(int shareFd);
// Whether the file may be deleted or renamed now: every open handle shares delete.
bool SharesDelete(const std::string& hostPath);

// An open file: the object behind a handle of CreateFile.
struct FileObject : KernelObject {
  ~FileObject() override;
  int fd = -1;
  int shareFd = -1;  // holds the handle's share mode
  DWORD access = 0;
  std::u16string volume;  // volume key, for the configured free space
};

// The file behind a handle; null with ERROR_INVALID_HANDLE set for anything else.
std::shared_ptr<FileObject> LookupFile(HANDLE handle);

// Configured volume sizes. Volume keys are the mount point names folded to lower case ("" for
// the root's own folder). Reserve fails when a size is configured and the bytes do not fit.
std::u16string VolumeKey(std::u16string_view volume);
bool ReserveSpace(const std::u16string& volumeKey, ULONGLONG bytes);
// Whether the volume has a size that writes are counted against.
bool CountsSpace(const std::u16string& volumeKey);
void ReleaseSpace(const std::u16string& volumeKey, ULONGLONG bytes);
bool QueryVolumeSize(const std::u16string& volumeKey, ULONGLONG& total, ULONGLONG& free);

// The stat of a resolved item: the one its look-up took, else the host's answer now.
inline int StatOf(const ResolvedPath& path, struct stat& st) {
  if (path.found.st_mode != 0) {
    st = path.found;
    return 0;
  }
  return ::stat(path.host.c_str(), &st);
}

// Read-only is the host mode without the owner's write bit; it means something on files only.
inline bool IsReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// The attributes the board reports for an item; name and depth tell a mount point.
DWORD AttributesOf(const struct stat& st, const ResolvedPath& where);
DWORD AttributesOf(const struct stat& st, bool directlyUnderRoot, std::u16string_view name);

// Creation (birth where the host keeps it, else last write), last access and last write times
// of an open file (path null) or of a path (fd ignored).
struct ItemTimes {
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
};
bool TimesOf(int fd, const char* path, ItemTimes& times);

// Resolves a path and fails with its error set, for the calls that report through
// GetLastError.
bool Resolve(LPCWSTR path, ResolvedPath& resolved, unsigned flags = 0);

// Sets the thread's error and answers the failure value of the call.
inline bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}
inline HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace platform::files
