// What the server window does, apart from drawing it: its message lines, the screen countdown, the
// start of the network services once BOOTP registration is done, the automatic start of the
// launcher's application, the temperature watch, and the remote commands it answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Platform/Kernel/CString.h"

namespace hostserver {

enum EWindowText : UINT {
  kTextCountdown = 2000,
  kTextCountdownPaused = 2001,
  kTextErrorOccurred = 2002,
  kTextPauseTimer = 2003,
  kTextRestartTimer = 2004,
  kTextAutoStartupOff = 2005,
  kTextAutoStartupOn = 2006,
  kTextTemperature = 2007,
  kTextTemperatureHigh = 33125,
  kTextDecreaseRate = 33126,
};

struct SWindowLine {
  CString text;
  bool error = false;
  bool operator==(const SWindowLine&) const = default;
};

class CServerWindowCore {
 public:
  static constexpr int kCountdownSeconds = 10;
  // Remote commands the window answers, by their message number.
  enum : UINT {
    kRemote = 2104, kLocal = 2114, kStart = 2168, kResume = 2184, kStop = 2169, kPause = 2174,
    kShiftCScanAmplitude = 2615, kSetPulseWidth = 2924, kGetHeat = 3388, kTestProbeId = 3394,
    kGetModuleRecord = 2995, kGetBoardRecord = 2996, kSetBoardRecord = 2997, kReleaseKeyboard = 2208,
  };
  // True for the remote commands the window answers.
  static bool Answers(UINT message);
  static constexpr DWORD kPulseWidthFailed = 0x80640039;

  // `keyboard` may be null (no keyboard controller): no screen control, temperature 0.
  CServerWindowCore(CServerApplication& server, CKeyboardController* keyboard, CServerFans& fans);

  // Timer 1: the queued texts become lines (newest first); the first error keeps the screen on.
  void TakeMessages();
  // Timer 2, every second.
  void CountDown();
  // Timer 3: true once BOOTP registration was seen and the services started (the timer stops).
  bool CheckRegistration();
  // Timer 4, and once at the start.
  void WatchTemperature();
  // Button 1004 / F9, button 1005 / F12, the other function keys.
  void PauseOrRestart();
  void ToggleAutoStart();
  void ToggleScreen();
  // A forwarded remote command (its whole line); the reply text.
  CString Answer(UINT message, const CString& line);

  const std::vector<SWindowLine>& Lines() const { return m_lines; }
  // The countdown's line ("The screen will close in : ..."), or the error notice.
  const CString& StatusText() const { return m_status; }
  CString TemperatureText() const;
  CString PauseLabel() const;
  CString AutoStartLabel() const;
  bool PauseEnabled() const { return !m_errorSeen; }
  bool ScreenOn() const { return !m_screenOff; }
  bool CountdownRunning() const { return !m_errorSeen; }
  int Temperature() const { return m_temperature; }

 private:
  void ScreenOn(bool restartCountdown);
  void ScreenOff();
  int ReadTemperature();

  CServerApplication& m_server;
  CKeyboardController* m_keyboard;
  CServerFans& m_fans;
  std::vector<SWindowLine> m_lines;
  int m_lineCounter = 0;
  int m_countdown = kCountdownSeconds;
  bool m_paused = false;
  bool m_screenOff = false;
  bool m_errorSeen = false;
  bool m_registered = false;
  CString m_status;
  int m_temperature = 0;        // tenths of a degree
  int m_maximum = 0;            // tenths of a degree
  int m_lastTemperature = INT32_MIN;
  bool m_warningArmed = true;
};

}  // namespace hostserver
