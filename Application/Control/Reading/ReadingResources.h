// String ids of the readings library; every text of it is loaded from its own table.
#pragma once

#include "Platform/Kernel/CString.h"

#define IDS_ECT_READING_FIRST 1000
#define IDS_NOT_AVAILABLE 1030
#define IDS_GROUP_CUSTOM 1051

namespace reading {

// The text, or the empty text when the table has none.
CString LoadReadingString(UINT id);

}  // namespace reading
