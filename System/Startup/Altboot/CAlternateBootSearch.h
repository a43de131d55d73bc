// The alternate start-up's search for a system: every 250 ms it asks the two USB drives in turn
// whether they answer, and on the first that holds a system it prepares the alternate boot's
// registry from that drive (restarting the platform when the configuration changed) and starts
// that drive's platform initialisation program. Shift held for 2.5 s starts the platform's shell
// instead.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

// What the search shows on its panel.
class IAltbootPanel {
 public:
  virtual ~IAltbootPanel() = default;
  virtual void ShowStatus(const CString& text) = 0;
  virtual void ShowProgress(int position) = 0;
  // Paints what changed before the program blocks.
  virtual void Repaint() = 0;
};

class CAlternateBootSearch {
 public:
  // The program's string table.
  enum eText : UINT {
    IDS_EXPLANATION = 1,
    IDS_LOOKING = 2,
    IDS_SEARCH_ERROR = 3,
    IDS_FOUND = 4,
    IDS_RESTART_FOR_FONTS = 5,
    IDS_RESTART_FOR_CONFIGURATION = 6,
    IDS_REPAIR = 7,
    IDS_NO_KEYBOARD = 8,
    IDS_NO_REPAIR = 9,
    IDS_RESTART_PROGRAM_MISSING = 10,
    IDS_SHUTDOWN_PROGRAM_MISSING = 11,
  };
  enum eOutcome { eSearching, eStopped, eFound, eShellStarted, eRestarting };
  enum eIdentity { eFirstBoot, eIdentityChanged, eIdentityUnchanged };

  static constexpr DWORD kTickMs = 250;
  static constexpr DWORD kShellHoldMs = 2500;
  static constexpr DWORD kSecondVolumePauseMs = 1000;
  static constexpr DWORD kRestartNoticeMs = 3000;
  static constexpr const char16_t* kFirstVolume = u"\\Hard Disk";
  static constexpr const char16_t* kSecondVolume = u"\\Hard Disk2";
  static constexpr const char16_t* kShell = u"\\Windows\\Explorer.exe";

  // `programFolder` ends with a backslash; `windowClass` is the panel's, for the restart program.
  CAlternateBootSearch(IAltbootPanel& panel, const CString& programFolder, const CString& windowClass);
  virtual ~CAlternateBootSearch() = default;

  // One tick of the search timer.
  eOutcome OnSearchTimer();
  // Prepares the alternate boot from `volume` and starts its platform initialisation program;
  // whether it started.
  bool StartPlatformInit(const CString& volume);
  eIdentity CheckIdentity(const CString& registryFolder);
  void PrepareAlternateBoot(const CString& volume);
  // Starts the restart program of the program's folder; false, with the path shown, when it
  // cannot be started.
  bool RestartPlatform();

  const CString& SearchPath() const { return m_SearchPath; }
  int SearchState() const { return m_SearchState; }
  int Counter() const { return m_Counter; }
  bool Found() const { return m_Found; }
  bool Restarting() const { return m_Restarting; }
  bool FontRestart() const { return m_FontRestart; }
  void SetFontRestart(bool restart) { m_FontRestart = restart; }

  static CString Text(UINT id);

 protected:
  virtual bool IsShiftHeld();
  virtual bool StartProgram(const CString& path, const CString& commandLine);

 private:
  void MergeFolder(const CString& folder);
  void Status(UINT id, ...);

  IAltbootPanel& m_panel;
  CString m_ProgramFolder;
  CString m_WindowClass;
  bool m_Found = false;
  int m_SearchState = 1;
  CString m_SearchPath = kFirstVolume;
  bool m_ShiftHeld = false;
  DWORD m_ShiftSince = 0;
  bool m_FontRestart = false;
  bool m_Restarting = false;
  int m_Counter = 0;
};
