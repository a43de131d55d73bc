// The application library's own texts.
#pragma once

#include "Platform/Kernel/CString.h"

namespace appframe {

enum : UINT {
  IDS_REGISTERING_COMPONENTS = 104,
  IDS_SCANNING_VIRTUAL_MEMORY = 105,
  IDS_DRIVER_VERSION_MISMATCH = 107,
  IDS_REGISTRATION_FAILED = 108,
  IDS_PLATFORM_INFO_UNREADABLE = 60010,
  IDS_MODULE_INFO_UNREADABLE = 60011,
  IDS_UNKNOWN_ERROR = 60110,
};

CString LoadLibraryString(UINT id);
// The text of a board error code (results 3, 5 and 7).
UINT BoardErrorString(unsigned long code);
// The text of a warning code (results 4 and 6), 0 for an unknown code.
UINT WarningString(unsigned long code);

}  // namespace appframe
