/*
 * Deletes, copies and moves the entries picked in the file list, one after another, with progress
 * boxes and a message for most failures. A move is a copy followed by the deletion of the source,
 * so the source stays whole until its copy is complete. CopyOrMoveItem decides by the kind of
 * source and the error of a first attempt: a new target is written directly, while an existing one
 * is replaced, after a question, through a copy under a temporary name beside it. Folders go
 * through CopyFolderContent and DeleteFolderContent, which recurse. The batch methods refresh the
 * list at the end.
 */
#include "Application/Filedesk/CManageBase.h"

#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr long kPercent = 100;

// CopyFileEx calls this as the copy advances. The product is taken before the division, in 64
// bits: 3,000,000 of 12,000,000 bytes gives 300,000,000 / 12,000,000 = 25, whereas dividing first
// would give 0 until the end. An empty file has a total of 0 and is left out to avoid a division
// by zero.
DWORD CALLBACK FollowCopy(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                          DWORD reason, HANDLE, HANDLE, LPVOID) {
  if (reason == CALLBACK_CHUNK_FINISHED && total.QuadPart > 0) {
    Wrapper()->SetProgressPos(static_cast<long>(transferred.QuadPart * kPercent / total.QuadPart));
  }
  return PROGRESS_CONTINUE;
}

// The comparison with INVALID_FILE_ATTRIBUTES has to come first: that value has every bit set, the
// directory bit too, so a missing path would otherwise pass for a folder.
bool IsFolderPath(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A free name beside `path` for the copy that is to replace it.
CString NameBeside(const CString& path) {
  // Without the trim, a folder path ending in a backslash would give a name inside the folder
  // instead of beside it. "\Data\" becomes "\Data.new0", or "\Data.new1" when the first is taken.
  CString trimmed = path;
  CFilenameUtil::RemoveBackSlashToLastCar(trimmed);
  for (int n = 0;; ++n) {
    CString candidate;
    candidate.Format(u"%s.new%d", trimmed.GetString(), n);
    if (GetFileAttributes(candidate) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
}

}  // namespace

CManageBase::~CManageBase() {
  // The window goes before the object that wraps it. Both tests are needed because the dialog may
  // be destroyed without the button, or its window, ever having been created.
  if (m_pDeleteButton && m_pDeleteButton->GetSafeHwnd()) m_pDeleteButton->DestroyWindow();
  delete m_pDeleteButton;
}

BOOL CManageBase::OnInitDialog() {
  CFiledeskBase::OnInitDialog();
  // The derived class supplies the button, and the base has to be initialised before a control can
  // be placed on the dialog.
  CreateDeleteButton();
  return TRUE;
}

LRESULT CManageBase::ParamClickEvent(WPARAM wParam, UINT id) {
  if (id == kDeleteId) {
    DeleteSelection();
    return 0;
  }
  return CFiledeskBase::ParamClickEvent(wParam, id);
}

// Hook for derived classes. DeleteSelection calls it with the full path of each selected file it
// has deleted, but not for folders or for files deleted inside them.
void CManageBase::OnItemDeleted(const CString&) {}

void CManageBase::Message(UINT id, const CString& name) { ShowMessageFormat(eMT_OK, id, name); }

// Takes away the read-only bit and keeps the other attributes. FALSE for a missing path ends the
// chain of conditions in DeleteSelection, which then reports the file as not deleted.
BOOL CManageBase::ClearReadOnly(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  return SetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

// ---- Deleting ------------------------------------------------------------------------------

void CManageBase::DeleteSelection() {
  CStringArray names;
  GetSelectedNames(names);
  if (names.GetSize() == 0) {
    ActivateList();
    return;
  }
  const CString what = names.GetSize() > 1 ? filedesk::LoadLibraryString(IDS_FILEDESK_SELECTED_ITEMS) : names[0];
  // An answer of 0 is the consent; any other value leaves everything as it is. The same holds for
  // the other yes/no questions here.
  if (ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_ASK_DELETE, what) != 0) {
    ActivateList();
    return;
  }
  Wrapper()->ProgressDlg(AfxGetStaticModuleState(), IDS_FILEDESK_DELETING, 0, static_cast<long>(names.GetSize()));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    Wrapper()->ChangeProgressFormatMsg(AfxGetStaticModuleState(), IDS_FILEDESK_DELETING_NAME, names[i].GetString());
    CString path = m_strCurrentFolder + names[i];
    // For probes and wedges the selected names need the filter's extension added to become file
    // names on the disk.
    if (IsProbeOrWedgeKind()) path += CurrentFilter().strExtensions;
    // The order matters: a plain delete is tried first, a folder is recognised only after that
    // fails, and the read-only bit is cleared as the last resort, where the derived class permits
    // it.
    if (DeleteFile(path)) {
      OnItemDeleted(path);
    } else if (IsFolderPath(path)) {
      if (!DeleteFolderContent(path)) {
        Message(IDS_FILEDESK_CANNOT_DELETE_CONTENT, names[i]);
      } else if (!RemoveDirectory(path)) {
        Message(IDS_FILEDESK_CANNOT_DELETE_SOURCE_FOLDER, names[i]);
      }
    } else if (MayDeleteReadOnly() && ClearReadOnly(path) && DeleteFile(path)) {
      OnItemDeleted(path);
    } else {
      Message(IDS_FILEDESK_CANNOT_DELETE_FILE, names[i]);
    }
    // Failed entries count as well, so the position reaches the number of names and the box runs
    // to its end.
    Wrapper()->SetProgressPos(static_cast<long>(i + 1));
  }
  const BOOL refill = TRUE;
  const CString none;
  RefreshAndSelect(&refill, &none);
  RefreshPreview();
  ActivateList();
}

BOOL CManageBase::DeleteItem(const CString& path, bool folder) {
  if (!folder) return DeleteFile(path);
  // An empty folder goes at once. Otherwise its content is deleted and the removal repeated; the
  // result of the emptying can be ignored because RemoveDirectory fails on a folder that still
  // holds something.
  if (RemoveDirectory(path)) return TRUE;
  DeleteFolderContent(path);
  return RemoveDirectory(path);
}

// Stops at the first entry that cannot be deleted; what was deleted before it stays deleted.
// DeleteItem calls back here for sub-folders, so the recursion follows the depth of the tree.
BOOL CManageBase::DeleteFolderContent(const CString& folder) {
  CString base = folder;
  CFilenameUtil::RemoveBackSlashToLastCar(base);
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(base + u"\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return TRUE;
  BOOL result = TRUE;
  do {
    const CString name(found.cFileName);
    // These two entries stand for the folder itself and its parent; following them would lead the
    // deletion out of the tree or round in a circle.
    if (name == u"." || name == u"..") continue;
    if (!DeleteItem(base + u"\\" + name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
      result = FALSE;
      break;
    }
  } while (FindNextFile(search, &found));
  // FindNextFile returns zero both at the end and on a failure, and the error code tells them
  // apart. It has to be read before FindClose, which may change it. After a break the code belongs
  // to another call, hence the test of the result first.
  if (result && GetLastError() != ERROR_NO_MORE_FILES) result = FALSE;
  if (!FindClose(search)) result = FALSE;
  return result;
}

// ---- Copying and moving --------------------------------------------------------------------

BOOL CManageBase::CopyWithProgress(const CString& source, const CString& destination, bool overwrite, DWORD* error) {
  BOOL cancel = FALSE;
  if (CopyFileEx(source, destination, FollowCopy, nullptr, &cancel, overwrite ? 0 : COPY_FILE_FAIL_IF_EXISTS)) {
    return TRUE;
  }
  *error = GetLastError();
  return FALSE;
}

BOOL CManageBase::ReplaceFileWith(const CString& source, const CString& destination, DWORD* error) {
  const CString fresh = NameBeside(destination);
  if (!CopyWithProgress(source, fresh, false, error)) {
    DeleteFile(fresh);
    return FALSE;
  }
  // The new copy lies in the same folder as the destination, so this is a rename on one volume,
  // not a second copy. Until it succeeds the old file is untouched. The error is fetched before
  // DeleteFile, which could overwrite it.
  if (!MoveFileEx(fresh, destination, MOVEFILE_REPLACE_EXISTING)) {
    *error = GetLastError();
    DeleteFile(fresh);
    return FALSE;
  }
  return TRUE;
}

void CManageBase::CopyOrMoveItems(const CStringArray& names, const CString& sourceFolder,
                                  const CString& destinationFolder, CArray<int, int>& results, bool move) {
  if (names.GetSize() == 0) return;
  Wrapper()->ProgressDlg(AfxGetStaticModuleState(), move ? IDS_FILEDESK_MOVING : IDS_FILEDESK_COPYING, 0,
                         static_cast<long>(names.GetSize()));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    Wrapper()->ChangeProgressFormatMsg(AfxGetStaticModuleState(),
                                       move ? IDS_FILEDESK_MOVING_NAME : IDS_FILEDESK_COPYING_NAME,
                                       names[i].GetString());
    const BOOL done = CopyOrMoveItem(names[i], sourceFolder + names[i], destinationFolder + names[i], move);
    // The results keep the index of the names, a failed item giving FALSE, and one failure does
    // not stop the remaining items.
    results.SetAtGrow(i, done);
    Wrapper()->SetProgressPos(static_cast<long>(i + 1));
  }
  const BOOL refill = TRUE;
  const CString none;
  RefreshAndSelect(&refill, &none);
}

BOOL CManageBase::CopyOrMoveItem(const CString& name, const CString& source, const CString& destination, bool move) {
  const bool folder = IsFolderPath(source);
  // Copying a folder into its own tree would make the search meet the folder being written and
  // descend into it again and again.
  if (folder && CFilenameUtil::IsDestPathSameOrSubFolderOfSource(source, destination)) {
    ShowMessage(IDS_FILEDESK_INTO_ITSELF);
    return FALSE;
  }
  Wrapper()->ProgressFormatDlg(AfxGetStaticModuleState(), 0, kPercent,
                               move ? IDS_FILEDESK_MOVING_QUOTED : IDS_FILEDESK_COPYING_QUOTED, name.GetString());
  DWORD error = ERROR_SUCCESS;
  // Common end of the two ways a file can arrive. A source that cannot be deleted after a move is
  // reported, yet the result is TRUE because the copy is in place.
  auto arrived = [&] {
    if (move && !DeleteFile(source)) Message(IDS_FILEDESK_CANNOT_DELETE_SOURCE_FILE, name);
    return TRUE;
  };
  if (!folder && CopyWithProgress(source, destination, false, &error)) return arrived();
  // The folder's own copy: what a file copy gives for a folder.
  if (folder) error = ERROR_ACCESS_DENIED;
  switch (error) {
    case ERROR_ACCESS_DENIED:
      Wrapper()->SetProgressPos(kPercent);
      if (!folder) {
        ShowMessage(IDS_FILEDESK_ACCESS_DENIED);
        return FALSE;
      }
      // A newly created folder is filled directly. If the creation fails, the user is asked about
      // replacing, and the new tree is then built under another name.
      if (!CFilenameUtil::CreateFolder(destination)) {
        if (ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_REPLACE_FOLDER, name) != 0) return FALSE;
        return ReplaceFolderWith(name, source, destination, move);
      }
      return FinishFolderCopy(name, source, CopyFolderContent(source, destination, move), move);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: {
      // Source and destination are the same file, compared without regard to case as the file
      // system does. Replacing it by itself is refused before any question is put.
      if (source.CompareNoCase(destination) == 0) {
        Wrapper()->SetProgressPos(kPercent);
        const UINT id = folder ? (move ? IDS_FILEDESK_CANNOT_MOVE_FOLDER : IDS_FILEDESK_CANNOT_COPY_FOLDER)
                               : (move ? IDS_FILEDESK_CANNOT_MOVE_FILE : IDS_FILEDESK_CANNOT_COPY_FILE);
        Message(id, name);
        return FALSE;
      }
      if (ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_REPLACE, name) != 0) {
        Wrapper()->SetProgressPos(kPercent);
        return FALSE;
      }
      // What cannot be deleted cannot be replaced either.
      if (GetFileAttributes(destination) & FILE_ATTRIBUTE_READONLY) {
        Wrapper()->SetProgressPos(kPercent);
        Message(IDS_FILEDESK_CANNOT_DELETE_DESTINATION_FILE, name);
        return FALSE;
      }
      if (!ReplaceFileWith(source, destination, &error)) {
        Wrapper()->SetProgressPos(kPercent);
        Message(move ? IDS_FILEDESK_CANNOT_MOVE_FILE : IDS_FILEDESK_CANNOT_COPY_FILE, name);
        return FALSE;
      }
      return arrived();
    }
    case ERROR_DISK_FULL:
      Wrapper()->SetProgressPos(kPercent);
      Message(IDS_FILEDESK_NO_SPACE, name);
      return FALSE;
    case ERROR_CAN_NOT_COMPLETE:
      Wrapper()->SetProgressPos(kPercent);
      Message(IDS_FILEDESK_CANNOT_COPY_FILE, name);
      return FALSE;
    default:
      Wrapper()->SetProgressPos(kPercent);
      return FALSE;
  }
}

BOOL CManageBase::ReplaceFolderWith(const CString& name, const CString& source, const CString& destination,
                                    bool move) {
  // The old folder goes only once the new tree is whole beside it.
  const CString fresh = NameBeside(destination);
  if (!CFilenameUtil::CreateFolder(fresh)) {
    Message(IDS_FILEDESK_CANNOT_CREATE_DESTINATION, name);
    return FALSE;
  }
  // A partial tree is removed again, and FinishFolderCopy is called with FALSE just to show the
  // message that suits a copy or a move.
  if (!CopyFolderContent(source, fresh, move)) {
    DeleteItem(fresh, true);
    return FinishFolderCopy(name, source, FALSE, move);
  }
  CString old = destination;
  CFilenameUtil::RemoveBackSlashToLastCar(old);
  if (!DeleteItem(old, true)) {
    DeleteItem(fresh, true);
    Message(IDS_FILEDESK_CANNOT_DELETE_DESTINATION_FOLDER, name);
    return FALSE;
  }
  // If this rename fails, the new tree stays under its temporary name and the source is still
  // whole, since a move deletes the source only in FinishFolderCopy.
  if (!MoveFile(fresh, old)) {
    Message(IDS_FILEDESK_CANNOT_CREATE_DESTINATION, name);
    return FALSE;
  }
  return FinishFolderCopy(name, source, TRUE, move);
}

// The one place where a moved folder is deleted at its source, and only after a complete copy.
// Failing to delete it gives a message but still counts as done.
BOOL CManageBase::FinishFolderCopy(const CString& name, const CString& source, BOOL copied, bool move) {
  if (!copied) {
    Message(move ? IDS_FILEDESK_CANNOT_MOVE_CONTENT : IDS_FILEDESK_CANNOT_COPY_CONTENT, name);
    return FALSE;
  }
  if (move && !DeleteItem(source, true)) Message(IDS_FILEDESK_CANNOT_DELETE_SOURCE_FOLDER, name);
  return TRUE;
}

// Goes on after a failed entry and returns FALSE at the end, so one bad file does not keep the
// others from being copied. The move flag merely picks the progress text and is handed down;
// nothing is deleted here.
BOOL CManageBase::CopyFolderContent(const CString& source, const CString& destination, bool move) {
  CString from = source;
  CFilenameUtil::RemoveBackSlashToLastCar(from);
  CString to = destination;
  CFilenameUtil::RemoveBackSlashToLastCar(to);
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(from + u"\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return TRUE;
  BOOL result = TRUE;
  do {
    const CString name(found.cFileName);
    if (name == u"." || name == u"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CFilenameUtil::CreateFolder(to + u"\\" + name);
      if (!CopyFolderContent(from + u"\\" + name, to + u"\\" + name, move)) result = FALSE;
      continue;
    }
    Wrapper()->ProgressFormatDlg(AfxGetStaticModuleState(), 0, kPercent,
                                 move ? IDS_FILEDESK_MOVING_QUOTED : IDS_FILEDESK_COPYING_QUOTED, name.GetString());
    DWORD error = ERROR_SUCCESS;
    if (!CopyWithProgress(from + u"\\" + name, to + u"\\" + name, false, &error)) {
      // A failed copy may have stopped anywhere, so the file's box is filled here before the next
      // file opens its own.
      Wrapper()->SetProgressPos(kPercent);
      result = FALSE;
    }
  } while (FindNextFile(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) result = FALSE;
  if (!FindClose(search)) result = FALSE;
  return result;
}
