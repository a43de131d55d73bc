// The host's entry point for programs of the system, which are written against WinMain: it
// hands WinMain the program's module and its command line as the board's loader does.
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

int main(int argc, char** argv) {
  platform::InitialiseProgram(argc, argv);
  std::u16string line = platform::CommandLine();
  std::vector<WCHAR> buffer(line.begin(), line.end());
  buffer.push_back(0);
  int code = WinMain(platform::ProgramModule(), nullptr, buffer.data(), SW_SHOW);
  platform::ReportExitCode(static_cast<DWORD>(code));
  return code;
}
