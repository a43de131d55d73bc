#include "Application/Hostserver/ServerWindow.h"

#include <algorithm>
#include <cwctype>

#include "Application/Bootpanel/BootpanelSettings.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Hostserver/ProbeMemoryCheck.h"
#include "Application/Remoteconsole/RemoteCommandText.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace hostserver {
namespace {

constexpr uint32_t kScreenOnLevel = 25;
constexpr int kKelvinTenths = 2730;
constexpr uint16_t kDefaultMaximum = 3430;  // 70.0 degrees
// Tenths of a degree below the maximum.
constexpr int kFansOnBelowMaximum = 150, kFansOffBelowMaximum = 200;
constexpr int kWarningBelowMaximum = 40, kWarningReArmBelowMaximum = 60;
constexpr DWORD kAcqIoSetPulseWidth = 0x80020864;
constexpr DWORD kProbeIdTestFailed = 44;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A numeric argument: decimal, or hexadecimal with its prefix; a leading minus sign negates it.
int ArgumentNumber(CString argument) {
  argument.Trim();
  const bool negative = argument.GetLength() > 0 && argument[0] == u'-';
  if (negative) argument.Delete(0, 1);
  const std::u16string text(argument.GetString());
  const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
  DWORD value = 0;
  for (size_t i = hex ? 2 : 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    value = value * (hex ? 16 : 10) + static_cast<DWORD>(digit);
  }
  return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

// The first argument of a command line, after the command's name.
DWORD NumberArgument(const CString& line) {
  const int blank = line.Find(u' ');
  return static_cast<DWORD>(ArgumentNumber(blank >= 0 ? line.Mid(blank + 1) : CString()));
}

CString Decimal(DWORD value) {
  CString text;
  text.Format(u"%u", value);
  return text;
}

}  // namespace

CServerWindowCore::CServerWindowCore(CServerApplication& server, CKeyboardController* keyboard, CServerFans& fans)
    : m_server(server), m_keyboard(keyboard), m_fans(fans) {
  const uint16_t maximum = m_keyboard ? m_keyboard->ReadMaximum() : 0;
  m_maximum = (maximum ? maximum : kDefaultMaximum) - kKelvinTenths;
  WatchTemperature();
}

void CServerWindowCore::TakeMessages() {
  while (std::optional<ServerMessage> message = m_server.Messages().PopFront()) {
    const bool error = message->kind == MessageKind::Error;
    CString line;
    line.Format(u"%d) %s", m_lineCounter++, CString(message->text.c_str()).GetString());
    m_lines.insert(m_lines.begin(), {line, error});
    if (error && !m_errorSeen) {
      m_errorSeen = true;
      m_status = LoadText(kTextErrorOccurred);
      ScreenOn(false);
    }
  }
}

void CServerWindowCore::CountDown() {
  if (m_errorSeen || m_paused || m_screenOff || m_countdown <= 0) return;
  --m_countdown;
  m_status.Format(LoadText(kTextCountdown).GetString(), m_countdown);
  if (m_countdown == 0) ScreenOff();
}

bool CServerWindowCore::CheckRegistration() {
  HANDLE registered = m_server.GetRegisteredEvent();
  if (m_registered || !registered || WaitForSingleObject(registered, 0) != WAIT_OBJECT_0) return m_registered;
  ResetEvent(registered);
  m_registered = true;
  m_server.StartServing();
  return true;
}

void CServerWindowCore::ScreenOn(bool restartCountdown) {
  if (m_keyboard) m_keyboard->SetScreen(kScreenOnLevel);
  m_screenOff = false;
  if (restartCountdown && !m_paused) m_countdown = kCountdownSeconds;
}

void CServerWindowCore::ScreenOff() {
  if (m_keyboard) m_keyboard->SetScreen(0);
  m_screenOff = true;
}

void CServerWindowCore::PauseOrRestart() {
  if (m_countdown == 0 || m_screenOff) {
    ScreenOn(true);
    return;
  }
  m_paused = !m_paused;
  if (m_paused) m_status = LoadText(kTextCountdownPaused);
}

void CServerWindowCore::ToggleScreen() {
  if (m_screenOff) {
    ScreenOn(true);
  } else {
    ScreenOff();
  }
}

void CServerWindowCore::ToggleAutoStart() {
  ScreenOn(false);
  CWindowsRegistry registry;
  const DWORD mode = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", DWORD{1});
  registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", mode == 0 ? DWORD{1} : DWORD{0});
}

CString CServerWindowCore::PauseLabel() const { return LoadText(m_paused ? kTextRestartTimer : kTextPauseTimer); }

CString CServerWindowCore::AutoStartLabel() const {
  CWindowsRegistry registry;
  const DWORD mode = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", DWORD{1});
  return LoadText(mode != 0 ? kTextAutoStartupOff : kTextAutoStartupOn);
}

CString CServerWindowCore::TemperatureText() const {
  CString text;
  text.Format(LoadText(kTextTemperature).GetString(), m_temperature / 10, std::abs(m_temperature % 10));
  return text;
}

int CServerWindowCore::ReadTemperature() {
  std::array<uint32_t, 4> readings{};
  if (!m_keyboard || !m_keyboard->ReadTemperatures(readings)) return 0;
  const uint32_t highest = *std::max_element(readings.begin(), readings.end());
  return highest ? static_cast<int>(highest) - kKelvinTenths : 0;
}

void CServerWindowCore::WatchTemperature() {
  m_temperature = ReadTemperature();
  m_server.SetTemperature(m_temperature);
  if (m_temperature == m_lastTemperature) return;
  m_lastTemperature = m_temperature;
  const unsigned fans = m_fans.Count();
  if (m_temperature > m_maximum - kFansOnBelowMaximum) {
    for (unsigned f = 0; f < fans; ++f) m_fans.Set(f, true);
  } else if (m_temperature < m_maximum - kFansOffBelowMaximum) {
    for (unsigned f = 0; f < fans; ++f) m_fans.Set(f, false);
  }
  if (m_warningArmed && m_temperature > m_maximum - kWarningBelowMaximum) {
    m_warningArmed = false;
    CString rate, high;
    rate.Format(LoadText(kTextDecreaseRate).GetString(), m_maximum / 10.0);
    high.Format(LoadText(kTextTemperatureHigh).GetString(), m_temperature / 10.0);
    m_server.Hardware().QueueText(rate, static_cast<int>(MessageKind::Error));
    m_server.Hardware().QueueText(high, static_cast<int>(MessageKind::Error));
  } else if (m_temperature < m_maximum - kWarningReArmBelowMaximum) {
    m_warningArmed = true;
  }
}

CString CServerWindowCore::Answer(UINT message, const CString& line) {
  CAcquisitionEngine* engine = m_server.Engine();
  switch (message) {
    case kRemote:
    case kLocal: return u"0";
    case kStart:
    case kResume:
      if (engine) engine->StartAcquisition();
      return u"0";
    case kStop:
    case kPause:
      if (engine) engine->StopAcquisition();
      return u"0";
    case kSetPulseWidth: {
      const uint16_t input[3] = {0, 0, static_cast<uint16_t>(NumberArgument(line))};
      BYTE answer[kAcqIoAnswerSize] = {};
      return m_server.Hardware().SendIoControl(kAcqIoSetPulseWidth, input, sizeof input, answer, sizeof answer)
                 ? CString(u"0")
                 : Decimal(kPulseWidthFailed);
    }
    case kShiftCScanAmplitude:
      DspProdSetCGatePeakShifting(static_cast<WORD>(NumberArgument(line)));
      return u"0";
    case kGetHeat: {
      std::array<uint32_t, 4> readings{};
      if (!m_keyboard || !m_keyboard->ReadTemperatures(readings)) return u"1";
      CString reply;
      reply.Format(u"%u", 0u);
      auto add = [&reply](uint32_t tenthsOfAKelvin) {
        CString value;
        value.Format(u", %.2f", tenthsOfAKelvin / 10.0 - 273.0);
        reply += value;
      };
      for (uint32_t reading : readings) add(reading);
      // The 32-channel module's board has three sensors of its own.
      std::array<uint32_t, 3> board{};
      if (m_server.Hardware().GetBoardFamily() == kFamilyPa32) {
        if (!m_keyboard->ReadBoardTemperatures(board)) return u"1";
        for (uint32_t reading : board) add(reading);
      }
      return reply;
    }
    case kTestProbeId: {
      const DWORD code = TestProbeIdMemory();
      if (code == eProbeMemoryGood) return u"0";
      CString reply;
      reply.Format(u"%u, %u", kProbeIdTestFailed, code);
      return reply;
    }
    case kGetModuleRecord: {
      SModuleInformations module{};
      const int read = moduleID_ReadModuleInfo(&module);
      return read != 0 ? Decimal(static_cast<DWORD>(read))
                       : remoteconsole::BytesToHexText(reinterpret_cast<const BYTE*>(&module), sizeof module);
    }
    case kGetBoardRecord: {
      BYTE record[sizeof(SBoardInformations)] = {};
      const int read = moduleID_ReadBoardInfo(static_cast<int>(NumberArgument(line)), record);
      return read != 0 ? Decimal(static_cast<DWORD>(read)) : remoteconsole::BytesToHexText(record, sizeof record);
    }
    case kSetBoardRecord: {
      // The module's identification memory is rewritten only for a client the service mode lets
      // use the hardware commands, as the other programs do.
      if (!remoteconsole::IsServiceModeOn()) return u"1";
      CString hexadecimal, board;
      remoteconsole::FindArgument(line, 0, hexadecimal);
      remoteconsole::FindArgument(line, 1, board);
      hexadecimal.Trim();
      hexadecimal.Remove(u'"');
      BYTE record[sizeof(SBoardInformations)] = {};
      remoteconsole::HexTextToBytes(hexadecimal, record, sizeof record);
      CString number;
      number.Format(u"%d", moduleID_WriteBoardInfo(ArgumentNumber(board), record));
      return number;
    }
    case kReleaseKeyboard: return Decimal(m_keyboard ? m_keyboard->Deactivate() : 0);
    case 2124: case 2134: case 2144: case 2204: case 2205: case 2294: case 2344: case 2444: case 2454:
    case 2464: case 2474: case 2524: case 2534: case 3340: case 3350: case 3351: case 3389: case 3499:
      return u"1";
    default: return u"Not supported";
  }
}

bool CServerWindowCore::Answers(UINT message) {
  switch (message) {
    case kRemote: case kLocal: case kStart: case kResume: case kStop: case kPause: case kShiftCScanAmplitude:
    case kSetPulseWidth: case kGetHeat: case kTestProbeId: case kGetModuleRecord: case kGetBoardRecord:
    case kSetBoardRecord: case kReleaseKeyboard:
    case 2124: case 2134: case 2144: case 2204: case 2205: case 2294: case 2344: case 2444: case 2454:
    case 2464: case 2474: case 2524: case 2534: case 3340: case 3350: case 3351: case 3389: case 3499:
      return true;
    default: return false;
  }
}

}  // namespace hostserver
