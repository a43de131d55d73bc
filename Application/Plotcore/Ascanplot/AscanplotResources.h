// The texts of the A-scan library's string table, and the handle of its own module.
#pragma once

#include "Platform/Kernel/GdiHandles.h"
#include "Platform/Kernel/WinTypes.h"

namespace ascanplot {

constexpr UINT kStringAmplitude = 1;
constexpr UINT kStringAScan = 2;
constexpr UINT kStringMultipleAScan = 3;
constexpr UINT kStringInch = 4;
constexpr UINT kStringSample = 5;
constexpr UINT kStringReference = 6;
constexpr UINT kStringMeasure = 7;
constexpr UINT kStringTitleFormat = 8;
constexpr UINT kStringTitleFormatContext = 9;
constexpr UINT kStringCoderPartInch = 10;
constexpr UINT kStringCoderPartMillimetre = 11;
constexpr UINT kStringSkipBottom = 12;
constexpr UINT kStringSkipTop = 13;
constexpr UINT kCursorZoomActive = 14;
constexpr UINT kCursorHand = 15;

// "Ascanplot.dll" loaded by name; where the name does not resolve, the library's own module,
// which holds the same tables. `loaded` tells whether the handle must be freed.
HINSTANCE LoadOwnModule(bool& loaded);
// A cursor of `module`'s image table, shared: one handle however often it is asked for, valid
// while the module is loaded. Null when the module has none of that number.
HCURSOR LoadOwnCursor(HINSTANCE module, UINT id);

}  // namespace ascanplot
