// An application of the test image that the launcher starts: it adds its program path and its
// command line as a line to \Temp\launched.txt and ends. When \Temp\restart-at-exit exists it
// ends as the instrument's applications do, by asking the keyboard controller to restart the
// platform.
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Win32.h"
#include "System/Boardservices/CFrontalKeyboard.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileName(instance, path, MAX_PATH);
  const std::u16string line = std::u16string(path) + u"|" + commandLine + u"\n";
  HANDLE file = CreateFile(u"\\Temp\\launched.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(WCHAR)), &written, nullptr);
  CloseHandle(file);
  if (GetFileAttributes(u"\\Temp\\restart-at-exit") == INVALID_FILE_ATTRIBUTES) return 0;
  HANDLE keyboard = CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (keyboard == INVALID_HANDLE_VALUE) return 2;
  CFrontalKeyboard controller(keyboard);
  const bool restarting = controller.RestartPlatform(0);
  CloseHandle(keyboard);
  return restarting ? 0 : 3;
}
