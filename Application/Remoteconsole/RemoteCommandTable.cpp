#include "Application/Remoteconsole/RemoteCommandTable.h"

#include <algorithm>
#include <iterator>

#include "Platform/Kernel/Text.h"

namespace remoteconsole {
namespace {

#define COMMAND(name, signature, message)
#define MANAGER_COMMAND(name, signature, message) message,
const UINT kManagerMessages[] = {
#include "Application/Remoteconsole/RemoteCommands.def"
};
#undef COMMAND

}  // namespace

#define REMOTE_WIDE(text) u##text
const SRemoteCommand g_remoteCommands[] = {
#define COMMAND(name, signature, message) {REMOTE_WIDE(#name), REMOTE_WIDE(signature), message},
#include "Application/Remoteconsole/RemoteCommands.def"
#undef COMMAND
    {u"", u"", 0},
};
#undef REMOTE_WIDE
const size_t g_remoteCommandCount = std::size(g_remoteCommands) - 1;

const SRemoteCommand* FindRemoteCommand(const char16_t* name) {
  if (!name || !*name) return nullptr;
  for (size_t i = 0; i < g_remoteCommandCount; ++i) {
    if (_wcsicmp(g_remoteCommands[i].name, name) == 0) return &g_remoteCommands[i];
  }
  return nullptr;
}

bool IsManagerCommand(const SRemoteCommand& command) {
  return std::find(std::begin(kManagerMessages), std::end(kManagerMessages), command.message) !=
         std::end(kManagerMessages);
}

bool IsServiceCommand(const SRemoteCommand& command) {
  switch (command.message) {
    case kMessageDefineMacro:
    case kMessageClearMacro:
    case kMessageGetLastError:
    case kMessageEndListenThread:
      return false;
    default:
      return IsManagerCommand(command);
  }
}

}  // namespace remoteconsole
