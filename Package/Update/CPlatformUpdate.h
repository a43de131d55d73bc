// The platform update program's work: it checks that the package fits the hardware, asks the
// user, needs mains power, repartitions the flash disk when it must (backing the user's files up
// on the package and restoring them after the restart that follows), writes the boot loader, the
// BIOS, the power-up logic, the keyboard's program and the start-up partition, refreshes the
// start-up and service folders, records the update's version and restarts the platform. A restart
// in the middle is remembered in a bit of the Super I/O chip, and the next run continues there.
#pragma once

#include <cstdarg>
#include <functional>

#include "Package/Update/CPlatformComponents.h"
#include "Package/Update/IUpdateBoard.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinTypes.h"

// What the program shows: message boxes, the wait box and progress boxes in the program; a
// record and scripted answers in the tests.
class IUpdateDisplay {
 public:
  enum eType : UINT { eOk = 0, eOkCancel = 1, eYesNo = 2, eNoButton = 4 };
  virtual ~IUpdateDisplay() = default;
  // The index of the button pressed: 0 for OK or Yes. A box without buttons is a notice that
  // stays up a while; the program goes on after it.
  virtual int Message(UINT type, const CString& text) = 0;
  virtual void OpenWait(const CString& text) = 0;
  virtual void CloseWait() = 0;
  virtual void OpenProgress(const CString& text, int minimum, int maximum) = 0;
  virtual void SetProgressText(const CString& text) = 0;
  // A progress box closes itself at its maximum.
  virtual void SetProgress(int position) = 0;
};

class CPlatformUpdate {
 public:
  static constexpr int kExitRestarting = 100;
  // Bit 4 of Super I/O register 0x22: the update goes on after the restart.
  static constexpr BYTE kStateRegister = 0x22;
  static constexpr BYTE kContinueAfterRestart = 0x10;
  static constexpr const char16_t* kSystemSystem = u"\\System\\System";
  static constexpr const char16_t* kUserFolder = u"\\User";
  static constexpr const char16_t* kBackupName = u"\\User Backup";
  static constexpr int kRestartSeconds = 5;
  // A string of the program's table that shows its one insert as it is.
  static constexpr UINT IDS_PLAIN_TEXT = 900;

  // `programPath` is the update program's own path ("...\Startup\Update.exe").
  CPlatformUpdate(IUpdateBoard& board, IUpdateDisplay& display, const CString& programPath);
  virtual ~CPlatformUpdate();

  // The whole update; the exit code of the program.
  int Run();

  // File-tree operations of the steps; true on success.
  bool CountFiles(const CString& folder, bool recursive, DWORD& count, ULONGLONG* bytes);
  bool CreateFolders(const CString& path);
  bool EraseTree(const CString& folder, bool recursive);
  bool CopyTree(const CString& source, const CString& destination, int mode, bool recursive, UINT textId);
  bool CopyTreeWithProgress(const CString& source, const CString& destination, int mode, bool recursive, UINT textId);

  // The backup folders of the user's files on the package: the first name not taken yet, and the
  // last one that exists (empty when none).
  CString NextBackupFolder() const;
  CString LastBackupFolder() const;
  bool BackUpUserFiles();
  bool RestoreUserFiles();

  const CString& Source() const { return m_source; }

  // Texts of the program's string table.
  static CString Text(UINT id);

 protected:
  // Waits between the restart count-down's steps.
  virtual void Pause(DWORD milliseconds);

 private:
  // Visits the entries of `folder` ("." and ".." passed over) while `visit` succeeds; a find error
  // other than a missing folder or the end of the list is shown with the folder and fails.
  // `missing` tells a folder that is not there.
  bool VisitFolder(const CString& folder, const std::function<bool(const WIN32_FIND_DATA&)>& visit,
                   bool* missing = nullptr);
  bool RunSteps();
  bool ValidateComponents();
  bool Offer();
  bool HasMainsPower();
  bool OnMains();
  bool UpdatePartitions(bool& restartNeeded);
  bool UpdateBootLoader();
  bool UpdateBios();
  bool UpdatePowerUpLogic();
  bool UpdateKeyboard();
  bool UpdateStartupFiles();
  bool UpdateServiceFolder();
  bool Finish(bool continuation);
  void Restart(UINT textId);
  bool ShowDiskOnChipResult(const CDiskOnChip::CResult& result);

  int Show(UINT type, UINT id, ...);
  void Wait(UINT textId);
  void WaitDone();
  void Progress(UINT textId, const CString& name, DWORD percent);
  IUpdateBoard::FileProgress Writing();
  IUpdateBoard::FileProgress Comparing();

  IUpdateBoard& m_board;
  IUpdateDisplay& m_display;
  CString m_programPath;
  CString m_source;
  bool m_completeUpdate = false;
  bool m_alternateBoot = false;
  bool m_olderRecord = false;
  CPlatformComponents m_components;
  bool m_progressOpen = false;
  int m_progressPosition = 0;
  bool m_markCopiesReadOnly = true;
  int m_exitCode = 0;
};
