// \Windows\Board.exe on | off | restart | status: the board's power switch, by hand.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Win32.h"

// Trims spaces around the command and leaves its meaning to RunBoardCommand, whose output is
// printed whatever the result and whose code becomes the exit code.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::string command = platform::ToUtf8(commandLine);
  while (!command.empty() && command.back() == ' ') command.pop_back();
  while (!command.empty() && command.front() == ' ') command.erase(0, 1);
  // May be null when the variable is unset; an empty program name is passed then.
  const char* program = std::getenv(platform::kDeviceHostVariable);
  std::string output;
  int code = sim::RunBoardCommand(command, program ? program : "", output);
  std::printf("%s\n", output.c_str());
  return code;
}
