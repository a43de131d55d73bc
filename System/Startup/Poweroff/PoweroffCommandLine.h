// What the shutdown program's command line asks: a restart ("/R" or "-R", any case, anything may
// follow), and the windows to close first, by class, in comma-separated lists. Other options
// (such as "/P=" with the caller's process id) are accepted and mean nothing here.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"

struct SPoweroffRequest {
  bool restart = false;
  std::vector<CString> windowClasses;
};

SPoweroffRequest ParsePoweroffCommandLine(const CString& commandLine);
