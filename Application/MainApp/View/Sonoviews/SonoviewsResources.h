// The ultrasound views' own texts, in one table for the library.
#pragma once

#include "Platform/Kernel/CString.h"

namespace sonoviews {

// The text, or the empty text when the table has none.
CString LoadSonoviewsString(UINT id);

}  // namespace sonoviews
