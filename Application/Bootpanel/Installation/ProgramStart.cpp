#include "Application/Bootpanel/Installation/ProgramStart.h"

#include <vector>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"

bool StartProgram(const CString& program, const CString& commandLine) {
  // The command line is handed over writable, as the system may change it in place.
  std::vector<WCHAR> line(commandLine.GetString(), commandLine.GetString() + commandLine.GetLength());
  line.push_back(0);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}
