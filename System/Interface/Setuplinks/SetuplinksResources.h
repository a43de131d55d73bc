// Resource ids of the link library.
#pragma once

#include "Platform/Kernel/CString.h"

#define IDS_SETUPLINKS 100
#define IDS_NO_DRIVER 101
#define IDS_CHANNEL1 102
#define IDS_INITIALIZING_HARDWARE 103
#define IDS_SETUP_CORRUPTED 104

namespace setuplinks {

CString LoadLibraryString(UINT id);

}  // namespace setuplinks
