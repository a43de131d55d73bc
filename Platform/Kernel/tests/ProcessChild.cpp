// A program of the test image. Its command line is "<exit code> [hold] [exitprocess] [words]":
// it records its module name and command line in \Temp\child.txt, waits for \Temp\release with
// "hold", and ends with the exit code (through ExitProcess with "exitprocess").
#include <unistd.h>

#include "Platform/Win32.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  WCHAR path[MAX_PATH];
  GetModuleFileName(instance, path, MAX_PATH);
  std::u16string record = std::u16string(path) + u"|" + commandLine;
  HANDLE file = CreateFile(u"\\Temp\\child.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size() * sizeof(WCHAR)), &written, nullptr);
  CloseHandle(file);

  if (wcsstr(commandLine, u" hold")) {
    for (int i = 0; i < 3000 && GetFileAttributes(u"\\Temp\\release") == INVALID_FILE_ATTRIBUTES; ++i) {
      ::usleep(10000);
    }
  }
  DWORD code = static_cast<DWORD>(wcstoul(commandLine, nullptr, 10));
  if (wcsstr(commandLine, u" exitprocess")) ExitProcess(code);
  return static_cast<int>(code);
}
