// The shutdown program: the main view starts it with "/P=<its process id>" once it has offered the
// save of its setup and flushed what it keeps, so nothing is left to wait for: it asks the
// keyboard controller to switch the board off. The exit code is 0 when the controller took the
// request, 1 when its driver could not be reached or refused.
#include "Platform/Win32.h"
#include "System/Boardservices/CFrontalKeyboard.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  // The keyboard controller's stream driver, as the application activated it.
  HANDLE keyboard = ::CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  if (keyboard == INVALID_HANDLE_VALUE) return 1;
  CFrontalKeyboard controller(keyboard);
  const bool off = controller.ShutdownPlatform(0);
  ::CloseHandle(keyboard);
  return off ? 0 : 1;
}
