// The texts of the phased-array library's string table, and the handle of its own module.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace paplot {

constexpr UINT kStringAmplitude = 1;
constexpr UINT kStringProbeSScan = 2;
constexpr UINT kStringProbeIndex = 3;
constexpr UINT kStringSoundSpeed = 4;
constexpr UINT kStringUSound = 5;
constexpr UINT kStringWedgeDelay = 6;
constexpr UINT kStringSensitivity = 7;
constexpr UINT kStringSScan = 8;
constexpr UINT kStringTitleFormat = 9;
constexpr UINT kStringTitleFormatContext = 10;
constexpr UINT kStringCoderPartInch = 11;
constexpr UINT kStringCoderPartMillimetre = 12;
constexpr UINT kStringSkipBottom = 13;
constexpr UINT kStringSkipTop = 14;
constexpr UINT kStringInch = 15;
constexpr UINT kStringSample = 16;
constexpr UINT kStringCentreLine = 17;
constexpr UINT kStringTcg = 18;
constexpr UINT kStringMultipleSScan = 19;
constexpr UINT kCursorZoomActive = 20;
constexpr UINT kCursorHand = 21;

// "Paplot.dll" loaded by name; where the name does not resolve, the library's own module, which
// holds the same tables. `loaded` tells whether the handle must be freed.
HINSTANCE LoadOwnModule(bool& loaded);

}  // namespace paplot
