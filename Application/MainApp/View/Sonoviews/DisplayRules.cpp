/*
 * Computes how a palette range reacts when one of its figures is edited, and translates between
 * colour list positions and stored colour values. The functions keep no state: each takes the old
 * range or a value and returns a new one, so the caller stores the result. The TOFD functions
 * treat a range as a centre and a width, from which contrast and brightness are derived. Colour
 * lookups go through the constant tables, whose order is the order of the list items.
 */
#include "Application/MainApp/View/Sonoviews/DisplayRules.h"

#include <algorithm>
#include <cmath>

namespace sonoviews {

namespace {

// Absorbs rounding in the double arithmetic, so that a bound which should equal 0, 100 or the
// other bound is not taken as past it.
constexpr double kEpsilon = 5e-10;
constexpr uint32_t kGridColors[kGridColorQty] = {0xFFC800, 0x00FF00, 0x9696FF, 0x00FFFF, 0x000000};
constexpr uint32_t kNoGrid = 0xFFFFFFFF;
constexpr uint32_t kAScanColors[kAScanColorQty] = {0xFF0000, 0x00FF00, 0x00FFFF, 0x000000, 0xFFFFFF, 0x0000FF};
constexpr uint32_t kFFTColors[kFFTColorQty] = {0x00FFFF, 0xFF0000, 0xFFFFFF, 0x000000};

// Compares the whole 32-bit value, so a colour with anything in its top byte matches no table
// entry here except an identical one.
template <size_t N>
int IndexOf(const uint32_t (&colors)[N], uint32_t color) {
  for (size_t i = 0; i < N; ++i) {
    if (colors[i] == color) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

PaletteRange AmplitudePaletteStart(const PaletteRange& old, double start) {
  PaletteRange range{start, old.end};
  // With 20 to 50 and a new start of 55, the step is 35 and the end becomes 90. A start of 100
  // leaves an empty range, 100 to 100.
  if (old.end < start || std::fabs(start - old.end) < kEpsilon) range.end = std::min(100.0, start + (start - old.start));
  return range;
}

PaletteRange AmplitudePaletteEnd(const PaletteRange& old, double end) {
  PaletteRange range{old.start, end};
  // A percent palette starts at 0 at the lowest.
  if (old.start >= end) range.start = std::max(0.0, end - (old.end - end));
  return range;
}

long TOFDPaletteContrast(const PaletteRange& range) { return static_cast<long>(100 - (range.end - range.start)); }

long TOFDPaletteBrightness(const PaletteRange& range) {
  return static_cast<long>(100 - (range.start + (range.end - range.start) / 2));
}

// From 20 to 50 the centre is 35: contrast 80 gives 25 to 45. Contrast 10 would start at -10, so
// the range becomes 0 to 70, which is contrast 30.
PaletteRange TOFDPaletteForContrast(const PaletteRange& old, double contrast) {
  const double centre = old.start + (old.end - old.start) / 2;
  double start = centre - (100 - contrast) / 2;
  if (start < -kEpsilon) {
    start = 0;
    contrast = 100 - 2 * centre;
  } else if (start + (100 - contrast) > 100 + kEpsilon) {
    // Touching 100 with the centre kept: centre 80 gives start 60 and contrast 60, so the end is
    // 60 + 40 = 100.
    start = 2 * centre - 100;
    contrast = 2 * centre - 100;
  }
  return {start, start + 100 - contrast};
}

PaletteRange TOFDPaletteForBrightness(const PaletteRange& old, double brightness) {
  const double centre = 100 - brightness;
  const double width = old.end - old.start;
  double start = centre - width / 2;
  if (start < -kEpsilon) {
    start = 0;
  } else if (start + width > 100 + kEpsilon) {
    // Width 30 at brightness 5 would run from 80 to 110 and becomes 70 to 100. The lower limit of
    // 0 matters for a width above 100.
    start = std::max(0.0, 100 - width);
  }
  return {start, start + width};
}

// Doubles and shifts the percent range: 20 to 50 becomes -60 to 0, and TOFDPaletteFromAxis turns
// that back into 20 to 50.
PaletteRange TOFDPaletteToAxis(const PaletteRange& range) {
  return {2 * range.start - 100, 2 * range.start - 100 + 2 * (range.end - range.start)};
}

PaletteRange TOFDPaletteFromAxis(const PaletteRange& axis) {
  const double start = (axis.start + 100) * 0.5;
  return {start, (axis.end - axis.start) * 0.5 + start};
}

uint32_t GridColorOfIndex(int index) { return index >= 0 && index < kGridColorQty ? kGridColors[index] : kNoGrid; }

int GridIndexOfColor(uint32_t color) {
  const int index = IndexOf(kGridColors, color);
  // The Off item sits just after the last colour, so kNoGrid, which is not in the table, maps to 5
  // and back.
  return index < 0 ? kGridColorQty : index;
}

// An index out of range gives 0, which is also the value of Black.
uint32_t AScanColorOfIndex(int index) { return index >= 0 && index < kAScanColorQty ? kAScanColors[index] : 0; }
int AScanIndexOfColor(uint32_t color) { return IndexOf(kAScanColors, color); }
uint32_t FFTColorOfIndex(int index) { return index >= 0 && index < kFFTColorQty ? kFFTColors[index] : 0; }
int FFTIndexOfColor(uint32_t color) { return IndexOf(kFFTColors, color); }

// These are positions in the colour tables and must move with them: White is item 4 for the A-scan
// but item 2 for the FFT.
int AScanLockedColorIndex(unsigned char scheme) { return scheme == 0 ? 3 : scheme == 1 ? 4 : -1; }
int FFTLockedColorIndex(unsigned char scheme) { return scheme == 0 ? 3 : scheme == 1 ? 2 : -1; }

}  // namespace sonoviews
