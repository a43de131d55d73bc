// The program the platform runs first: touch-screen set-up on the platforms that have one, the
// development tool when the volume carries it, otherwise the keyboard controller's driver for the
// start-up messages, the checks of the CMOS settings and of the clock battery, and the launcher.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardservices/CDriverInitialisation.h"

class CPlatformInitialiser {
 public:
  // The program's string table.
  enum eText : UINT {
    IDS_DEFAULT_CONFIGURATION = 1,
    IDS_WARNING = 2,
    IDS_WEAK_CLOCK_BATTERY = 3,
    IDS_NO_KEYBOARD = 5,
    IDS_UNKNOWN_ERROR = 6,
    IDS_LAUNCHER_NOT_FOUND = 7,
    IDS_NO_SOURCE = 8,
  };
  // What ShowMessage is given.
  struct SMessage {
    UINT text;
    UINT boxType;  // 0 OK, 4 Yes/No
    UINT caption;  // 0: none
    bool informative;
  };
  static constexpr UINT kBoxOk = 0;
  static constexpr UINT kBoxYesNo = 4;
  static constexpr int kAnswerYes = 6;
  static constexpr int kAnswerNo = 7;
  // The CMOS start-up word: bit 16 the settings were confirmed, bit 17 set on every start.
  static constexpr DWORD kSettingsConfirmed = 0x10000;
  static constexpr DWORD kStartedOnce = 0x20000;
  static constexpr BYTE kWeakClockBattery = 0x02;
  static constexpr BYTE kTouchPlatformModel = 3;
  static constexpr size_t kTouchControllerByte = 64;

  CPlatformInitialiser();
  virtual ~CPlatformInitialiser();

  // The whole start: what the program entry runs once the platform is ready.
  void Run();

  void FindSourceFolder();
  void SetUpTouchScreen();
  bool StartDevelopmentTool();
  void InitKeyboard();
  void ReleaseKeyboard();
  void CheckPreviousStartup();
  void CheckClockBattery();
  void StartLauncher();
  const CString& SourceFolder() const { return m_SourceFolder; }

 protected:
  // Answers 6 for Yes, 7 for No, 1 for other shown messages, 0 for none.
  virtual int ShowMessage(const SMessage& message);
  virtual WORD ReadPlatformRecord(tPlatformIdInformation2* record);
  // The running program's path; empty when it cannot be read.
  virtual CString ModulePath();
  // The touch-screen set-up of the controller type (1 or 2).
  virtual void ConfigureTouchScreen(int controllerType);

  CDriverInitialisation m_DriverInitialisation;
  CString m_SourceFolder;
  HANDLE m_KeyboardHandle = nullptr;
};
