// The launcher's panel: up to six application buttons over the background picture. Its
// initialisation thread identifies the platform and the modules, reports an emergency shutdown of
// the last run, maps the PC's share, judges the system against the hardware, runs a newer update
// program and lists the installed applications; the panel then starts the right one, or lets the
// user pick, and ends once it started.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Bootpanel/CAppButton.h"
#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Dialogkit/MessageTypes.h"
#include "Platform/Mfc.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"

class CUpdateInstaller;
class CUpdateStorageCardException;

// One installed application, as its descriptor and program tell.
struct SApplicationEntry {
  int Kind = 0;     // the component id of its descriptor; 25, 26 and 28 are the hardware kinds
  CString Name;     // "ProductName" of its program
  CString Version;  // "ProductVersion"
  CString Folder;   // ROOT\App\NAME
  CString Program;  // the program's file name
  // FOLDER\Bin\PROGRAM
  CString ProgramPath() const { return Folder + u"\\Bin\\" + Program; }
};

class CBootpanelDlg : public CDialog {
 public:
  static constexpr UINT WM_APPLICATION_CHOICE = WM_USER + 74;   // 1098
  static constexpr UINT WM_SHUTDOWN_REQUEST = WM_USER + 235;    // 1259
  static constexpr int kApplicationButtons = 6;
  static constexpr DWORD kThreadUnusableSystem = 100;
  static constexpr DWORD kThreadUpdated = 101;
  static constexpr DWORD kUpdateCompleted = 100;
  static constexpr UINT_PTR kCountdownTimer = 1;
  static constexpr UINT kCountdownPeriod = 1500;
  static constexpr DWORD kThreadStopWait = 30000;

  explicit CBootpanelDlg(CWnd* parent = nullptr);
  ~CBootpanelDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // What the start-up found; read by tests once the thread has posted its message.
  const std::vector<SApplicationEntry>& Applications() const { return m_Applications; }
  const CString& SystemRoot() const { return m_SystemRoot; }
  const CString& StatusText() const { return m_StatusText; }
  const CString& ServiceReport() const { return m_ServiceReport; }
  bool ForceChoice() const { return m_ForceChoice; }
  bool ServiceMode() const { return m_ServiceMode; }
  HANDLE InitialisationThread() const { return m_InitThread; }

  // The start-up road's steps.
  void ReportEmergencyShutdown();
  void MapPcShare();
  bool CheckSystemCompatibility();
  void DetectModules();
  bool CheckPlatformCompatibility();
  void RunUpdateIfNewer(bool& completed);
  void BuildApplicationList();
  void AddApplication(const CString& descriptorPath);
  void StartApplication(const SApplicationEntry& entry);
  void ShowButtons(bool show);
  void SetStatusText(const CString& text);
  void SetStatusText(UINT id);

  // The platform models whose system this launcher accepts (a setting of the root).
  static std::vector<DWORD> AcceptedPlatformModels();

 protected:
  // How the panel talks to the user and ends; tests answer and watch here.
  virtual long ShowMessage(const CString& text, eMessageType type);
  virtual void EndPanel();

  long Say(eMessageType type, UINT id, ...);
  CString Text(UINT id, ...);
  static DWORD WINAPI InitialisationThread(LPVOID panel);
  DWORD RunInitialisation();

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnApplicationChoice(WPARAM wParam, LPARAM lParam);
  LRESULT OnShutdownRequest(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnDestroy();

  void FindSystemRoot();
  // For a launcher that does not stand in its root's system folder.
  void UseSystemRoot(const CString& root) { m_SystemRoot = root; }
  void ParkCursor();
  void IdentifyPlatform();
  void SetSchemeColors();
  void ToggleAutoStart();
  void ToggleLogo();
  void StartApplicationNumber(int index, bool fromButton);

  // Launch (the list, the start, the installation of a hardware kind, the handover of the
  // keyboard controller, the platform shutdown).
  void LaunchApplication(const CString& program, const SApplicationEntry& entry, const CString& arguments);
  virtual bool CreateProcessWithRoot(const CString& program, const CString& arguments);
  bool PrepareApplication(const CString& folderName, const CString& programName);
  void InitialiseHardwareForApplication(const SApplicationEntry& entry);
  void ShutdownPlatform(bool restart);
  void InitKeyboardDriver();
  void ReleaseKeyboardDriver(bool keep);
  bool ScanInternalMemory();
  void UpdateCustomFolder(const CString& folderName);
  bool CountFolder(const CString& folder, bool recurse, DWORD& files, uint64_t& size);
  bool CopyFolder(const CString& source, const CString& destination, int mode, bool recurse, long* progress);
  bool CopyFolderWithProgress(const CString& source, const CString& destination, int mode, bool recurse, UINT title);
  bool CreatePath(const CString& path);
  bool DeleteFolderContent(const CString& folder, long* progress);
  bool DeleteFolderWithProgress(const CString& folder, UINT title);

  // The update countdown and the update from a USB drive.
  void StartUpdateCountdown();
  void OnCountdownTick();
  void OnUpdateFromUsb();
  static constexpr int kSearchPolls = 25;
  static constexpr DWORD kSearchPollPeriod = 1000;
  // The installer of an update; tests give one whose system copy they watch.
  virtual std::unique_ptr<CUpdateInstaller> CreateUpdateInstaller();
  // The progress boxes of the search and of the installation's stages; tests watch here.
  virtual void OpenProgress(UINT formatId, long low, long high, LPCWSTR first = nullptr, LPCWSTR second = nullptr);
  virtual void SetProgress(long position);
  bool SearchUpdateSource(CUpdateInstaller& installer, int& type);
  void InstallUpdate(CUpdateInstaller& installer, int type);
  void ReportUpdateError(const CUpdateStorageCardException& error);
  void ReportUpdateFailure();
  // What the installation tells while it runs, on this thread.
  void UpdateProgress(long position, int stage, const CString& name);
  void UpdateApplicationIncompatible(const CString& name);
  void UpdateCheckError(const CString& name, const CUpdateStorageCardException& error);
  void UpdateApplicationCorrupted(const CString& name);
  void Repaint();

  CColorButton m_AutoStartButton;
  CColorButton m_LogoButton;
  CAppButton m_AppButtons[kApplicationButtons];
  CDriverInitialisation m_DriverInitialisation;
  HANDLE m_InitThread = nullptr;
  CFrontalKeyboard m_Keyboard;
  std::vector<SApplicationEntry> m_Applications;
  bool m_ForceChoice = false;
  bool m_ServiceMode = false;
  CString m_ServiceReport;
  int32_t m_ModuleCount = 0;
  std::vector<BYTE> m_Modules;
  int32_t m_ModuleReadResult = 0;
  CString m_StatusText;
  HACCEL m_Accelerators = nullptr;
  bool m_CmosForce = false;
  bool m_AlternateBoot = false;
  CString m_SystemRoot;
  HANDLE m_CountdownDone = nullptr;
  int32_t m_Countdown = 3;
  bool m_CountdownStarted = false;
  bool m_StageBoxOpen = false;  // the progress box of the installation's current stage
  BYTE m_Platform[304] = {};
  int32_t m_PlatformResult = 1;
  CCheckFile m_SystemCheck;
  int32_t m_SystemCheckResult = -1;
  CBrush m_Scheme;
  HICON m_Icon = nullptr;
  bool m_ShowLogo = true;
  std::atomic<bool> m_Stopping{false};

  DECLARE_MESSAGE_MAP()
};
