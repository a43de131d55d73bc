#include "Application/Foundation/Basekit/CDiskOperation.h"

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace {

CString WithSeparator(const CString& folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') return folder;
  return folder + u'\\';
}

CString WithoutSeparator(CString folder) {
  CFilenameUtil::RemoveBackSlashToLastCar(folder);
  return folder;
}

// One pass over a folder's entries; `visit` answers false to stop. The first search's error is
// kept for the callers that treat a missing folder apart.
class FolderWalk {
 public:
  explicit FolderWalk(const CString& folder) : m_folder(WithSeparator(folder)) {}

  template <typename Visit>
  bool Run(Visit visit) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(m_folder + u"*", &data);
    if (find == INVALID_HANDLE_VALUE) {
      m_firstError = GetLastError();
      return m_firstError == ERROR_FILE_NOT_FOUND || m_firstError == ERROR_PATH_NOT_FOUND ||
             m_firstError == ERROR_NO_MORE_FILES;
    }
    bool ok = true;
    for (;;) {
      CString name = data.cFileName;
      if (name != u"." && name != u"..") {
        if (!visit(data, name)) {
          ok = false;
          break;
        }
      }
      if (!FindNextFile(find, &data)) {
        ok = GetLastError() == ERROR_NO_MORE_FILES;
        break;
      }
    }
    FindClose(find);
    return ok;
  }

  const CString& folder() const { return m_folder; }
  DWORD firstError() const { return m_firstError; }

 private:
  CString m_folder;
  DWORD m_firstError = ERROR_SUCCESS;
};

bool IsFolder(const WIN32_FIND_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Removes what a failed copy left under its temporary name; the failure's error stays the last.
void DropTemporary(const CString& temporary) {
  const DWORD error = GetLastError();
  SetFileAttributes(temporary, FILE_ATTRIBUTE_NORMAL);
  DeleteFile(temporary);
  SetLastError(error);
}

// The copy is whole under its temporary name before the rename puts it in the destination's place.
bool CopyThroughTemporary(const CString& from, const CString& to, bool replace) {
  const CString temporary = to + CDiskOperation::kTemporarySuffix;
  // What an earlier, stopped copy left there may carry the read-only attribute of its source.
  SetFileAttributes(temporary, FILE_ATTRIBUTE_NORMAL);
  if (!CopyFile(from, temporary, FALSE)) {
    DropTemporary(temporary);
    return false;
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileEx(temporary, to, flags)) return true;
  DropTemporary(temporary);
  return false;
}

}  // namespace

CDiskOperation::CDiskOperation() : m_lTotalFiles(0) {}

CDiskOperation::~CDiskOperation() = default;

void CDiskOperation::UpdateRemoveFolderProgress(long) {}

void CDiskOperation::UpdateCopyFolderProgress(long) {}

bool CDiskOperation::AllowFileCopy(const CString&, const CString&) { return true; }

bool CDiskOperation::OverwriteRequest(const CString&) { return false; }

void CDiskOperation::CopyErrorEncountered(const CString&, const CString&, DWORD) {}

CString CDiskOperation::DetermineDestinationFilename(const CString& fileName) { return fileName; }

bool CDiskOperation::CountFilesInFolder(const CString& folder, bool recursive, long* fileCount, long* byteTotal) {
  FolderWalk walk(folder);
  return walk.Run([&](const WIN32_FIND_DATA& data, const CString& name) {
    if (IsFolder(data)) return !recursive || CountFilesInFolder(walk.folder() + name, true, fileCount, byteTotal);
    if (fileCount) ++*fileCount;
    if (byteTotal) *byteTotal += static_cast<long>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
  });
}

bool CDiskOperation::CreateFolder(const CString& path) {
  bool result = true;
  for (int i = 1; i < path.GetLength(); ++i) {
    if (path[i] != u'\\') continue;
    result = CreateDirectory(path.Left(i), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
  }
  return result;
}

bool CDiskOperation::EraseFolder(const CString& folder, bool recursive) {
  m_lTotalFiles = 0;
  if (!CountFilesInFolder(folder, recursive, &m_lTotalFiles, nullptr)) return false;
  UpdateRemoveFolderProgress(0);
  long removed = 0;
  bool result = EraseFolder(folder, recursive, &removed);
  if (removed != m_lTotalFiles) UpdateRemoveFolderProgress(m_lTotalFiles);
  return result;
}

bool CDiskOperation::EraseFolder(const CString& folder, bool recursive, long* removed) {
  FolderWalk walk(folder);
  bool walked = walk.Run([&](const WIN32_FIND_DATA& data, const CString& name) {
    CString path = walk.folder() + name;
    if (IsFolder(data)) return !recursive || EraseFolder(path, true, removed);
    bool deleted = SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL) && DeleteFile(path);
    if (removed) UpdateRemoveFolderProgress(++*removed);
    return deleted;
  });
  if (!walked) return false;
  if (walk.firstError() == ERROR_PATH_NOT_FOUND) return true;
  return RemoveDirectory(WithoutSeparator(walk.folder()));
}

bool CDiskOperation::CopyFolder(const CString& source, const CString& destination, eOverwriteMode mode,
                                bool recursive) {
  DWORD attributes = GetFileAttributes(WithoutSeparator(source));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // A copy into the source itself would copy its own copies without end.
  if (CFilenameUtil::IsDestPathSameOrSubFolderOfSource(source, destination) &&
      (recursive || CFilenameUtil::IsDestPathSameOrSubFolderOfSource(destination, source))) {
    return false;
  }
  m_lTotalFiles = 0;
  if (!CountFilesInFolder(source, recursive, &m_lTotalFiles, nullptr)) return false;
  UpdateCopyFolderProgress(0);
  long handled = 0;
  bool result = CopyFolder(source, destination, mode, recursive, &handled);
  if (handled != m_lTotalFiles) UpdateCopyFolderProgress(m_lTotalFiles);
  return result;
}

bool CDiskOperation::CopyFolder(const CString& source, const CString& destination, eOverwriteMode mode,
                                bool recursive, long* handled) {
  FolderWalk walk(source);
  const CString target = WithSeparator(destination);
  bool created = false;
  auto createTarget = [&] { return created || (created = CreateFolder(target)); };
  bool walked = walk.Run([&](const WIN32_FIND_DATA& data, const CString& name) {
    if (!createTarget()) return false;
    if (IsFolder(data)) return !recursive || CopyFolder(walk.folder() + name, target + name, mode, true, handled);
    if (AllowFileCopy(source, name)) {
      CString from = walk.folder() + name;
      CString to = target + DetermineDestinationFilename(name);
      bool replace = false;
      DWORD existing = GetFileAttributes(to);
      if (existing != INVALID_FILE_ATTRIBUTES) {
        bool readOnly = (existing & FILE_ATTRIBUTE_READONLY) != 0;
        switch (mode) {
          case eOverwriteAlways: replace = true; break;
          case eOverwriteReadOnlyOnly: replace = readOnly; break;
          case eOverwriteNotReadOnly: replace = !readOnly; break;
          case eOverwriteAsk: replace = OverwriteRequest(to); break;
          default: break;
        }
        if (replace && (mode == eOverwriteAlways || mode == eOverwriteReadOnlyOnly)) {
          SetFileAttributes(to, FILE_ATTRIBUTE_NORMAL);
        }
      }
      // A whole-file copy of a file that stays is not even begun.
      const bool kept = m_bReplaceWhole && !replace && existing != INVALID_FILE_ATTRIBUTES;
      if (!kept && !(m_bReplaceWhole ? CopyThroughTemporary(from, to, replace) : CopyFile(from, to, !replace))) {
        DWORD error = GetLastError();
        // A file kept because it may not be replaced is no error.
        if (replace || (error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED)) {
          CopyErrorEncountered(from, to, error);
          return false;
        }
      }
    }
    if (handled) UpdateCopyFolderProgress(++*handled);
    return true;
  });
  if (!walked) return false;
  // An existing but empty source is copied as an empty folder.
  if (walk.firstError() == ERROR_FILE_NOT_FOUND || walk.firstError() == ERROR_NO_MORE_FILES) return createTarget();
  return true;
}
