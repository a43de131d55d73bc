// The system copy program's work: once the launcher that staged a new system has ended, the
// staged system replaces the installed one, and the platform restarts into it.
//
// The installed card must boot whatever stops the copy (a power loss, a full card, a bad file):
// every file is replaced whole (copied beside its place and renamed), the system folder's files
// come first, then the boot image, and the system check file last, so that the launcher sees a
// new system only once all of it is in place and otherwise stages it again. What the new system
// no longer has is removed only after a complete copy; a failed copy keeps the old boot image.
#pragma once

#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Platform/Kernel/CString.h"

// What the program shows: progress boxes and notices in the program, a record in the tests.
class ISystemCopyDisplay {
 public:
  virtual ~ISystemCopyDisplay() = default;
  // A new progress box from 0 to 100, titled with the program's string `titleFormatId` formatted
  // with `what`.
  virtual void OpenProgress(UINT titleFormatId, const CString& what) = 0;
  virtual void SetProgress(long percent) = 0;
  // A message the program goes on after.
  virtual void ShowNotice(const CString& text) = 0;
};

class CSystemCopyOperation : public CDiskOperation {
 public:
  // The texts of the program's string table.
  enum eText : UINT {
    IDS_SYSTEM_NOT_UPDATED = 1,
    IDS_OLD_SYSTEM_NOT_REMOVED = 2,
    IDS_PROGRESS_TITLE = 3,
    IDS_UPDATING_FILES = 4,
    IDS_REMOVING_FILES = 5,
    IDS_UPDATE_INCOMPLETE = 6,
    IDS_RESTART_PROGRAM_MISSING = 7,
  };
  static constexpr DWORD kLauncherWaitMs = 3000;
  static constexpr UINT kLauncherEndCode = 1;
  static constexpr const char16_t* kRestartProgram = u"Poweroff.exe";
  static constexpr const char16_t* kRestartCommandLine = u"/R ";

  explicit CSystemCopyOperation(ISystemCopyDisplay& display);
  ~CSystemCopyOperation() override;

  // The whole run: waits for the program whose decimal id is the command line, replaces the
  // system and starts the restart program of `programFolder` (ending with a backslash).
  void Run(const CString& commandLine, const CString& programFolder);

  void WaitForProgram(const CString& commandLine);
  // False, with the failure shown, when the new system could not be copied in whole.
  bool ReplaceSystem();
  void RemoveWhatTheNewSystemLacks();
  void Restart(const CString& programFolder);

 protected:
  void UpdateRemoveFolderProgress(long count) override;
  void UpdateCopyFolderProgress(long count) override;
  bool AllowFileCopy(const CString& sourceFolder, const CString& fileName) override;
  void CopyErrorEncountered(const CString& sourcePath, const CString& destinationPath, DWORD error) override;

 private:
  enum ePass { eSystemFiles, eBootImage, eSystemCheck };
  bool CopyPass(ePass pass);
  void Progress(long count, UINT textId);
  void Notice(UINT formatId, ...);

  ISystemCopyDisplay& m_display;
  bool m_bProgressOpen = false;
  ePass m_pass = eSystemFiles;
  DWORD m_copyError = 0;
};
