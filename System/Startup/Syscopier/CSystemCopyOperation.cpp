/*
 * Replaces the installed system with the staged one once the launching program has ended, then
 * starts the restart program whatever the outcome. The copy runs in three passes, and m_pass tells
 * AllowFileCopy which files belong to the current one. Only after a complete copy are the entries
 * under the system folder removed that the staged system lacks. Copying and removing report
 * through the same Progress, which measures against m_lTotalFiles, and failures reach the user as
 * notices.
 */
#include "System/Startup/Syscopier/CSystemCopyOperation.h"

#include <cstdarg>
#include <vector>

#include "Application/Bootpanel/Installation/CUpdateInstaller.h"
#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/StringTable.h"

namespace {

using Op = CSystemCopyOperation;

const platform::StringTableEntry kStrings[] = {
    {Op::IDS_SYSTEM_NOT_UPDATED,
     u"Unable to update the System which is required in order to start the platform properly (%ld).\n\nRestart the "
     u"platform and launch the update again."},
    {Op::IDS_OLD_SYSTEM_NOT_REMOVED,
     u"Unable to remove the previous System version (%ld).\n\nRestart the platform and launch the update again."},
    {Op::IDS_PROGRESS_TITLE, u"SYSTEM - %s"},
    {Op::IDS_UPDATING_FILES, u"Updating files..."},
    {Op::IDS_REMOVING_FILES, u"Removing files..."},
    {Op::IDS_UPDATE_INCOMPLETE,
     u"Unable to complete the system update (%d).\n\nRestart the platform and launch the update again."},
    {Op::IDS_RESTART_PROGRAM_MISSING,
     u"The application \"%s\" is not found and is required in order to restart the platform automatically.\n\n"
     u"Please restart the platform."},
};
const platform::ModuleStringTable g_strings(kStrings);

// Paths are joined by plain concatenation here and below, so both roots must end with a separator.
CString Staged() { return CUpdateInstaller::kUpdateFolder; }
CString Installed() { return CUpdateInstaller::kInstalledRoot; }
const CString kSystemFolder = u"SYSTEM\\";

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const WIN32_FIND_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The entries of `installed` (a folder with its separator) that `staged` does not have, deepest
// first within a kept folder; a missing folder is removed as a whole.
bool FindStale(const CString& installed, const CString& staged, std::vector<CString>& files, std::vector<CString>& folders) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(installed + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder that is missing or has no entries holds nothing stale, so this counts as success.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES;
  }
  bool ok = true;
  do {
    const CString name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    // A name present on both sides is kept, and the search goes down into it only when both are
    // folders.
    const DWORD there = GetFileAttributes(staged + name);
    const bool folder = IsFolder(data);
    if (there == INVALID_FILE_ATTRIBUTES) {
      (folder ? folders : files).push_back(installed + name);
    } else if (folder && (there & FILE_ATTRIBUTE_DIRECTORY)) {
      // The recursive call stands left of the &&, so the remaining folders are still searched
      // after one has failed.
      ok = FindStale(installed + name + u"\\", staged + name + u"\\", files, folders) && ok;
    }
  } while (FindNextFile(find, &data));
  // The last error is read before FindClose can change it; an end other than "no more files" means
  // the list is incomplete.
  ok = ok && GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  return ok;
}

}  // namespace

CSystemCopyOperation::CSystemCopyOperation(ISystemCopyDisplay& display) : m_display(display) {
  SetReplaceWholeFiles(true);
}

CSystemCopyOperation::~CSystemCopyOperation() = default;

void CSystemCopyOperation::Run(const CString& commandLine, const CString& programFolder) {
  try {
    WaitForProgram(commandLine);
    if (ReplaceSystem()) RemoveWhatTheNewSystemLacks();
  } catch (...) {
    Notice(IDS_UPDATE_INCOMPLETE, static_cast<int>(GetLastError()));
  }
  // Outside the try block, so the restart is also attempted after a failed copy or an exception.
  Restart(programFolder);
}

// Reads the process id from the leading digits and stops at the first other character: "42 x"
// gives 4, then 42. A program still running after kLauncherWaitMs is terminated.
void CSystemCopyOperation::WaitForProgram(const CString& commandLine) {
  DWORD id = 0;
  for (int i = 0; i < commandLine.GetLength() && commandLine[i] >= u'0' && commandLine[i] <= u'9'; ++i) {
    id = id * 10 + static_cast<DWORD>(commandLine[i] - u'0');
  }
  // A program that cannot be opened has already ended.
  const HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
  if (!program) return;
  if (WaitForSingleObject(program, kLauncherWaitMs) != WAIT_OBJECT_0) TerminateProcess(program, kLauncherEndCode);
  CloseHandle(program);
}

bool CSystemCopyOperation::ReplaceSystem() {
  m_copyError = ERROR_SUCCESS;
  // Without both of them the staged copy is no system: the installed one stays as it is.
  bool copied = Exists(Staged() + CUpdateInstaller::kBootImage) && Exists(Staged() + CUpdateInstaller::kSystemCheck);
  if (!copied) m_copyError = ERROR_FILE_NOT_FOUND;
  // The order matters: the boot image is replaced only once the system files are in place, and the
  // system check comes last. A failed pass skips the later ones, so their installed files stay
  // untouched.
  for (ePass pass : {eSystemFiles, eBootImage, eSystemCheck}) {
    if (copied) copied = CopyPass(pass);
  }
  if (!copied) {
    // The error noted during the copy is preferred, since later calls may have changed the
    // thread's last error.
    const DWORD error = m_copyError != ERROR_SUCCESS ? m_copyError : GetLastError();
    Notice(IDS_SYSTEM_NOT_UPDATED, static_cast<long>(error));
  }
  return copied;
}

bool CSystemCopyOperation::CopyPass(ePass pass) {
  m_pass = pass;
  return CopyFolder(Staged(), Installed(), eOverwriteAlways, pass == eSystemFiles);
}

void CSystemCopyOperation::RemoveWhatTheNewSystemLacks() {
  std::vector<CString> files, folders;
  bool removedAll = FindStale(Installed() + kSystemFolder, Staged() + kSystemFolder, files, folders);
  DWORD error = removedAll ? ERROR_SUCCESS : GetLastError();
  m_lTotalFiles = static_cast<long>(files.size());
  // Progress counts files, so the files inside stale folders are added to the total; the folders
  // themselves are not.
  for (const CString& folder : folders) CountFilesInFolder(folder, true, &m_lTotalFiles, nullptr);
  if (files.empty() && folders.empty() && removedAll) return;
  long removed = 0;
  UpdateRemoveFolderProgress(0);
  // Keeps the first error only: once removedAll is false, later failures leave the code alone. An
  // error from the search therefore also stays.
  auto failed = [&] {
    if (removedAll) error = GetLastError();
    removedAll = false;
  };
  for (const CString& file : files) {
    // DeleteFile refuses a read-only file, so its attributes are reset first.
    SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFile(file)) failed();
    UpdateRemoveFolderProgress(++removed);
  }
  for (const CString& folder : folders) {
    if (!EraseFolder(folder, true, &removed)) failed();
  }
  // Brings the display to 100 percent even when the count fell short, which also lets Progress
  // mark it as closed.
  if (removed != m_lTotalFiles) UpdateRemoveFolderProgress(m_lTotalFiles);
  if (!removedAll) Notice(IDS_OLD_SYSTEM_NOT_REMOVED, static_cast<long>(error));
}

void CSystemCopyOperation::Restart(const CString& programFolder) {
  const CString program = programFolder + kRestartProgram;
  if (!StartProgram(program, kRestartCommandLine)) Notice(IDS_RESTART_PROGRAM_MISSING, program.GetString());
}

void CSystemCopyOperation::UpdateRemoveFolderProgress(long count) { Progress(count, IDS_REMOVING_FILES); }

void CSystemCopyOperation::UpdateCopyFolderProgress(long count) { Progress(count, IDS_UPDATING_FILES); }

bool CSystemCopyOperation::AllowFileCopy(const CString& sourceFolder, const CString& fileName) {
  CString folder = sourceFolder;
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  // Below the top folder everything belongs to the first pass, even a file that shares its name
  // with the boot image or the system check.
  if (folder.CompareNoCase(Staged()) != 0) return m_pass == eSystemFiles;
  const bool bootImage = fileName.CompareNoCase(CUpdateInstaller::kBootImage) == 0;
  const bool systemCheck = fileName.CompareNoCase(CUpdateInstaller::kSystemCheck) == 0;
  switch (m_pass) {
    case eSystemFiles: return !bootImage && !systemCheck;
    case eBootImage: return bootImage;
    case eSystemCheck: return systemCheck;
  }
  return false;
}

void CSystemCopyOperation::CopyErrorEncountered(const CString&, const CString&, DWORD error) { m_copyError = error; }

void CSystemCopyOperation::Progress(long count, UINT textId) {
  // Guards the division below. With 3 files, the first gives 33 percent and the third 100.
  if (m_lTotalFiles <= 0) return;
  const long percent = static_cast<long>(count * 100.0 / m_lTotalFiles);
  if (!m_bProgressOpen) {
    CString what;
    what.LoadString(textId);
    m_display.OpenProgress(IDS_PROGRESS_TITLE, what);
    m_bProgressOpen = true;
  }
  m_display.SetProgress(percent);
  // Reaching 100 ends this display, so the next report opens a new one with its own text, as when
  // removing follows copying.
  if (percent >= 100) m_bProgressOpen = false;
}

// The arguments must match the format's placeholders in type, as nothing checks them: callers cast
// to long for %ld and int for %d, and pass a string's pointer for %s.
void CSystemCopyOperation::Notice(UINT formatId, ...) {
  CString format, text;
  format.LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  text.FormatV(format, args);
  va_end(args);
  m_display.ShowNotice(text);
}
