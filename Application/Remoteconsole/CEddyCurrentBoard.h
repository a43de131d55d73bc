// The eddy-current module as the manager's commands reach it: its registers through the window
// mapped when the driver's handle is given, and its driver's I/O controls. Each command maps the
// module's register range for the memory-access library first and prints the result of that
// mapping unless its row says otherwise.
#pragma once

#include <memory>

#include "Application/Remoteconsole/CRemoteCommandParser.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace platform {
class PhysicalWindow;
}

namespace remoteconsole {

class CEddyCurrentBoard {
 public:
  // The register window: 4,256 bytes from the module's second base address, the control words
  // 1,024 bytes into it, the context records (64 bytes each) from its start.
  static constexpr DWORD kWindowSize = 4256;
  static constexpr DWORD kControlWords = 1024;
  static constexpr DWORD kContextRecordSize = 64;
  // What each command maps for the memory-access library.
  static constexpr DWORD kRegisterRange = 0xD1000000;
  static constexpr DWORD kRegisterRangeSize = 10000;

  // Keeps the handle and maps the window at the base address (its flag bits ignored); false, and
  // nothing kept, when the window cannot be mapped.
  bool Attach(HANDLE driver, DWORD baseAddress);
  bool IsAttached() const { return m_window != nullptr; }

  // True when `name` is one of the module's commands, with its reply; before Attach every one
  // of them fails.
  static bool IsCommand(const CString& name);
  CString Run(const CString& name, const CRemoteCommandParser& arguments);

 private:
  CString RunRegisterCommand(const CString& name, const CRemoteCommandParser& arguments, ULONG mapping, bool& known);
  CString RunControlCommand(const CString& name, const CRemoteCommandParser& arguments, ULONG mapping, bool& known);

  HANDLE m_driver = nullptr;
  std::shared_ptr<platform::PhysicalWindow> m_window;
};

}  // namespace remoteconsole
