// The texts and images of the videoscope library, and the handle of its own module.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace scopeplot {

constexpr UINT kStringAxisX = 1;
constexpr UINT kStringAxisY = 2;
constexpr UINT kStringAxisZ = 3;
constexpr UINT kStringInchShortName = 4;
constexpr UINT kStringSampleShortName = 5;
constexpr UINT kStringTitleFormat = 8;
constexpr UINT kStringTitleFormatContext = 9;
constexpr UINT kStringCoderPartInch = 10;
constexpr UINT kStringCoderPartMillimetre = 11;
constexpr UINT kCursorZoomActive = 100;
constexpr UINT kBitmapJunction = 101;
constexpr UINT kCursorHand = 200;

// "Scopeplot.dll" loaded by name; where the name does not resolve, the library's own module, which
// holds the same tables. `loaded` tells whether the handle must be freed.
HINSTANCE LoadOwnModule(bool& loaded);

}  // namespace scopeplot
