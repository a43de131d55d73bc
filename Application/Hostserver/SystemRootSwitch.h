// The system root the launcher names on the server's command line: "-SYSROOT:" followed by the
// root, in double quotes when it holds blanks.
#pragma once

#include "Platform/Kernel/CString.h"

namespace hostserver {

inline constexpr char16_t kDefaultSystemRoot[] = u"\\Storage Card";

// The root after "-SYSROOT:": the text between its quotes, or up to the next blank; the default
// root without the switch, or with an opening quote that is never closed.
CString SystemRootFromCommandLine(const CString& commandLine);

}  // namespace hostserver
