// The string ids of the indication table's first column titles, shared by the entries' texts and
// the table's window.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace sonoviews::indications {

constexpr UINT kEntryText = 5249, kScanText = 5251, kIndexText = 5253, kGroupText = 5437, kChannelText = 5255;

}  // namespace sonoviews::indications
