// Numbers written the way the library's labels show them.
#pragma once

#include <cstdint>
#include <string>

// The value in fixed notation with `decimals` decimals ("%.*f").
std::u16string FormatFixed(double value, int decimals);
// Digits after the decimal point of a fixed-notation text once trailing zeros are gone.
int SignificantDecimals(const std::u16string& text);
