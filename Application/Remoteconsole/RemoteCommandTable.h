// The command table of the remote-control protocol: every command a PC may send, with the
// signature its arguments are checked against and the window message that carries it.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

struct SRemoteCommand {
  const char16_t* name;
  const char16_t* signature;  // one letter per argument: N number, S quoted string, M any text
  UINT message;
};

namespace remoteconsole {

// The messages of the commands the protocol itself gives meaning to.
enum : UINT {
  kMessageDefineMacro = 2024,
  kMessageClearMacro = 2034,
  kMessageGetLastError = 2035,
  kMessageRemote = 2104,
  kMessageLocal = 2114,
  kMessageRefreshParameters = 3519,  // sent to the view after every forwarded command
  kMessageEndListenThread = 3524,
};

// The rows in table order, then the terminating row (empty name, message 0).
extern const SRemoteCommand g_remoteCommands[];
extern const size_t g_remoteCommandCount;  // without the terminating row

// The first row whose name matches without regard to case, or null.
const SRemoteCommand* FindRemoteCommand(const char16_t* name);

// Rows that the manager carries out itself rather than forward to the view.
bool IsManagerCommand(const SRemoteCommand& command);
// The manager's own rows that reach the hardware or run programs (all but the protocol's
// control commands).
bool IsServiceCommand(const SRemoteCommand& command);

}  // namespace remoteconsole
