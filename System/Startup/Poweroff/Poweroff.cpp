// The shutdown program: closes the windows its caller names, flushes the registry and asks the
// keyboard controller to switch the platform off or to restart it; without the controller a
// restart goes through the platform's own restart register, and a switch-off can only be asked
// of the user. Every caller has saved what it keeps before it starts this program.
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Devices/SystemPower.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"
#include "Platform/Win32.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Startup/Poweroff/PoweroffCommandLine.h"

namespace {

constexpr UINT kShutdownFailure = 1;
const platform::StringTableEntry kStrings[] = {
    {kShutdownFailure,
     u"Shutdown failure: \nUnable to communicate with the hardware.\n\nHold the power button 5 seconds to force a "
     u"shutdown."},
};
const platform::ModuleStringTable g_strings(kStrings);

// What the controller's restart and switch-off requests are given.
constexpr unsigned char kControllerReason = 3;
constexpr DWORD kSettleMs = 1000;

CDriverInitialisation g_DriverInitialisation;
bool g_Restart = false;

bool ValidHandle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

CString ProgramFolder() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  CString folder(path, static_cast<int>(length));
  const int slash = folder.ReverseFind(u'\\');
  return slash < 0 ? CString() : folder.Left(slash);
}

// The first top-level window of each class is closed; its handler has run when this returns.
void CloseWindows(const std::vector<CString>& classes) {
  for (const CString& name : classes) {
    const HWND window = FindWindow(name, nullptr);
    if (window) SendMessage(window, WM_CLOSE, 0, 0);
  }
}

int PoweroffMain(HINSTANCE instance, const CString& commandLine) {
  AfxGetModuleState()->m_hCurrentInstanceHandle = instance;
  Wrapper()->WaitDlg(nullptr, eWT_SHUTTING_DOWN, 0);
  const SPoweroffRequest request = ParsePoweroffCommandLine(commandLine);
  g_Restart = request.restart;
  CloseWindows(request.windowClasses);
  if (g_Restart) {
    Wrapper()->WaitDone();
    Wrapper()->WaitDlg(nullptr, eWT_RESTARTING, 0);
  }
  CWindowsRegistry registry;
  registry.Flush();

  g_DriverInitialisation.InitKeyboardDriver(ProgramFolder());
  const HANDLE keyboard = g_DriverInitialisation.GetKeyboardDriverIOControlHandle();
  const bool controller = ValidHandle(keyboard);
  if (controller) {
    CFrontalKeyboard frontal(keyboard);
    if (g_Restart) {
      frontal.RestartPlatform(kControllerReason);
    } else {
      frontal.ShutdownPlatform(kControllerReason);
    }
  } else if (g_Restart) {
    CSystemUtil util;
    util.RestartPlatform();
  } else {
    Wrapper()->WaitDone();
    CString text;
    text.LoadString(kShutdownFailure);
    MessageBox(nullptr, text, u"Poweroff", MB_OK | MB_ICONERROR);
  }
  Sleep(kSettleMs);
  if (controller) g_DriverInitialisation.UnInitKeyboardDriver(false);
  // A restart is under way by now; the off state would turn it into a switch-off.
  if (!g_Restart) SetSystemPowerState(nullptr, POWER_STATE_OFF, 0);
  Wrapper()->WaitDone();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  return PoweroffMain(instance, CString(commandLine ? commandLine : u""));
}
