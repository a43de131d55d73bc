// Texts every box shares: the standard multi-tap table, the increment sign and the placeholder
// item of a list without items.
#pragma once

#include "Platform/Kernel/CString.h"

constexpr int VQD_KEYBOARD_STRINGS = 13;
// Row 12 is stepped by the wheel and the arrow keys.
constexpr int VQD_WHEEL_ROW = 12;

const CString* VQDStandardKeyboardStrings();
const CString& VQDIncrementSign();
const CString& VQDPlaceholderItem();
