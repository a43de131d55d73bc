// The view library's own texts: one table for the whole library, loaded in its own module state.
#pragma once

#include "Platform/Kernel/CString.h"

namespace menuframe {

// The text, or the empty text when the table has none.
CString LoadMenuframeString(UINT id);

// The icons of the sizing-curve indicator, one per curve: DAC, TCG, linear DAC, linear TCG.
inline constexpr UINT kSizingCurveIcons[] = {40, 41, 42, 43, 0};

}  // namespace menuframe
