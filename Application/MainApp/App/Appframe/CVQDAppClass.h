// The base of every instrument application: the main message loop, the pre-filter that turns
// the instrument's keys and mouse into messages for the main view, the wheel thread, the
// keyboard controller connection, settings in the instrument's registry key, and the start-up
// services (component registration, hardware programming, system root, brightness, colours).
#pragma once

#include <atomic>

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Application/Foundation/Dialogkit/MessageTypes.h"
#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Mfc.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Boardservices/CHardwareInitialisation.h"

class CAcquisition;
class CInstrumentContainer;
class CVirtualMemoryParser;

// The instrument's settings: this key followed directly by a section such as "\System".
inline constexpr const char16_t* kVQDAppRegistryKey = u"SOFTWARE\\KestrixNDT\\Tessivor";
inline constexpr const char16_t* kVQDAppWindowClass = u"TessivorApplication";

class CVQDAppClass : public CWinApp {
  DECLARE_DYNAMIC(CVQDAppClass)

 public:
  CVQDAppClass();
  ~CVQDAppClass() override;

  BOOL InitInstance() override;
  int Run() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  int ExitInstance() override;
  void AddToRecentFileList(LPCTSTR) override {}

  virtual CAcquisition* GetAcquisition() = 0;
  virtual bool InitCOMComponent(CStringArray* list);
  virtual CString GetSystemRoot() const;
  virtual CString GetInterfaceModeName() = 0;
  virtual void SetSystemColors(const ePackageSchemeSet& set, unsigned char index);
  virtual void InitializeBrightness();

  void SkipNextQuitMessage() { m_skipNextQuit = true; }
  bool WillSkipNextQuit() const { return m_skipNextQuit; }
  void SetMouseControl(EMouseMode mode) { m_mouseMode = mode; }
  const EMouseMode* GetMouseMode() const { return &m_mouseMode; }
  void UpdateViewPointer(CWnd* view) { m_view = view; }
  void KeyboardOrMouseEvent();
  CFrontalKeyboard* FrontalKeyboard() { return &m_keyboard; }
  HANDLE GetAcquisitionDriverIOControlHandle() const { return m_acquisitionControl; }
  CInstrumentContainer* GetInstrumentContainer() const { return m_container; }
  void InitKeyboard();
  void UninitKeyboard();
  CString FindExePath() const;
  bool IsKeyboardLocked() const { return m_keyboardLocked; }

  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

  bool ProgramFirmwares(const CString& applicationFolder);
  void ReleaseFirmwares();
  CString GetCommandLineArgument(const CString& name) const;

  // The 27 system colour elements in the order they are set, and the colour of each for a column
  // (set * 2 + index).
  static const int* SystemColorElements();
  static COLORREF SystemColor(int element, int column);

 protected:
  bool IsCOMRegistrationRequired();
  // False when the registration program could not be started or reported a failure.
  virtual bool RegisterCOM(const CString& arguments);
  void ManageHardwareInitlisationResult(CArray<CHardwareInitialisationResult>* results);
  void ManagePlatformInfoError();
  void ManageModuleInfoError();
  void ManageBoardInitialisationError(DWORD error);
  void ManageBoardInitialisationWarning(const CHardwareInitialisationResult& result);
  // Every user report of the start-up services goes through here.
  virtual long ShowMessage(const CString& text, eMessageType type);
  BOOL RegisterClassW();
  void ScanVirtualMemory();
  void SaveResults(CVirtualMemoryParser* parser, const CString& name);
  void TakeScreenShot();
  // The hardware set-up; an application may hand in one of its own before starting.
  CHardwareInitialisation& Hardware() { return *m_hardware; }
  // The first "\Storage Card\<name>%04d<extension>" that does not exist yet.
  static CString NextFreeFile(const CString& name, const CString& extension);

  HANDLE m_acquisitionActivation = nullptr;
  HANDLE m_acquisitionControl = nullptr;
  CInstrumentContainer* m_container = nullptr;
  CWnd* m_view = nullptr;
  EMouseMode m_mouseMode = eMouseMode_Normal;
  bool m_keyboardLocked = false;

 private:
  static DWORD WINAPI MousewheelControlThread(LPVOID parameter);
  void StopWheelThread();
  bool ViewPresent() const { return m_view && m_view->GetSafeHwnd(); }

  FILETIME m_lastInput{};
  CRITICAL_SECTION m_wheelLock{};
  bool m_wheelLockReady = false;
  HANDLE m_wheelThread = nullptr;
  HANDLE m_wheelEvent = nullptr;
  HANDLE m_wheelKillEvent = nullptr;
  HWND m_wheelTarget = nullptr;
  WPARAM m_wheelWParam = 0;
  LPARAM m_wheelLParam = 0;
  DWORD m_wheelTime = 0;
  CFrontalKeyboard m_keyboard;
  CDriverInitialisation* m_driverInit;
  CHardwareInitialisation* m_hardware;
  std::atomic<bool> m_skipNextQuit{false};
  bool m_constructed = false;
  CString m_pendingKeyboardError;
};
