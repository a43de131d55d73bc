/*
 * Writes numbers in fixed notation and counts the decimals that matter in such a text.
 */
#include "Application/Plotcore/TextFormat.h"

#include <cstdio>

std::u16string FormatFixed(double value, int decimals) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::u16string text;
  // snprintf returns the full length even when it cut the text, so the loop also stops at 63
  // characters. A negative result gives an empty text.
  for (int i = 0; i < length && i < static_cast<int>(sizeof buffer) - 1; ++i) text.push_back(buffer[i]);
  return text;
}

int SignificantDecimals(const std::u16string& text) {
  const size_t point = text.find(u'.');
  if (point == std::u16string::npos) return 0;
  // "1.500" has its point at 1; last falls from 5 to 3, giving 1. "2.00" gives 0.
  size_t last = text.size();
  while (last > point + 1 && text[last - 1] == u'0') --last;
  return static_cast<int>(last - point - 1);
}
