// The view library's own texts: one table for the whole library, loaded in its own module state.
#pragma once

#include "Platform/Kernel/CString.h"

class CBitmapButton;

namespace menuframe {

// The text, or the empty text when the table has none.
CString LoadMenuframeString(UINT id);
// The button's pictures from the library's bitmap `id`; false when the library has none.
bool LoadMenuframeBitmaps(UINT id, CBitmapButton& button);

// The icons of the sizing-curve indicator, one per curve: DAC, TCG, linear DAC, linear TCG.
inline constexpr UINT kSizingCurveIcons[] = {40, 41, 42, 43, 0};

}  // namespace menuframe
