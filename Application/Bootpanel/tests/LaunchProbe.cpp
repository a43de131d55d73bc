// An application of the test image that the launcher starts: it adds its program path and its
// command line as a line to \Storage Card\launched.txt (the card survives a restart, \Temp does
// not) and ends. When \Storage Card\restart-at-exit exists it ends as the instrument's
// applications do, by asking the keyboard controller to restart the platform.
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Win32.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

// What became of the restart, in \Storage Card\restart.txt.
void Note(const std::u16string& text) {
  HANDLE file = CreateFile(u"\\Storage Card\\restart.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(WCHAR)), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileName(instance, path, MAX_PATH);
  const std::u16string line = std::u16string(path) + u"|" + commandLine + u"\n";
  HANDLE file = CreateFile(u"\\Storage Card\\launched.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(WCHAR)), &written, nullptr);
  CloseHandle(file);
  if (GetFileAttributes(u"\\Storage Card\\restart-at-exit") == INVALID_FILE_ATTRIBUTES) return 0;
  HANDLE keyboard = CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (keyboard == INVALID_HANDLE_VALUE) {
    Note(u"no keyboard controller");
    return 2;
  }
  CFrontalKeyboard controller(keyboard);
  const bool restarting = controller.RestartPlatform(0);
  CloseHandle(keyboard);
  Note(restarting ? u"restarting" : u"restart refused");
  return restarting ? 0 : 3;
}
