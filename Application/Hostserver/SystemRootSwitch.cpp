/*
 * Cuts the system root out of a command line by position: finds the switch, steps over it and
 * takes what follows.
 */
#include "Application/Hostserver/SystemRootSwitch.h"

namespace hostserver {

CString SystemRootFromCommandLine(const CString& commandLine) {
  static constexpr char16_t kSwitch[] = u"-SYSROOT:";
  const int at = commandLine.Find(kSwitch);
  if (commandLine.IsEmpty() || at < 0) return CString(kDefaultSystemRoot);
  const int start = at + static_cast<int>(std::char_traits<char16_t>::length(kSwitch));
  if (commandLine[start] == u'"') {
    const int close = commandLine.Find(u'"', start + 1);
    if (close < 0) return CString(kDefaultSystemRoot);
    // For -SYSROOT:"\A B" the closing quote is at start + 5, so the 4 characters between the
    // quotes are taken.
    return commandLine.Mid(start + 1, close - start - 1);
  }
  const int blank = commandLine.Find(u' ', start);
  return blank < 0 ? commandLine.Mid(start) : commandLine.Mid(start, blank - start);
}

}  // namespace hostserver
