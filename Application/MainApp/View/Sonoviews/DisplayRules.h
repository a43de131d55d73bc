// The rules of the Display menu's pages that need no view: how a palette range follows an edited
// bound, contrast or brightness, and the colour lists' values. Percent ranges are 0 to 100;
// colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace sonoviews {

struct PaletteRange {
  double start = 0;
  double end = 0;
};

// An amplitude palette's new start: an end at or before it moves on by the same step (at most 100).
PaletteRange AmplitudePaletteStart(const PaletteRange& old, double start);
// A new end: a start at or after it moves back by the same step (at least 0).
PaletteRange AmplitudePaletteEnd(const PaletteRange& old, double end);
// The TOFD palette's contrast (100 - width) and brightness (100 - centre), truncated as shown.
long TOFDPaletteContrast(const PaletteRange& range);
long TOFDPaletteBrightness(const PaletteRange& range);
// A new contrast keeps the centre; a range that would leave 0 to 100 keeps the centre and is
// narrowed to touch the bound.
PaletteRange TOFDPaletteForContrast(const PaletteRange& old, double contrast);
// A new brightness keeps the width; the range is moved back inside 0 to 100.
PaletteRange TOFDPaletteForBrightness(const PaletteRange& old, double brightness);
// The TOFD palette's axis runs from -100 to 100: a range there and back.
PaletteRange TOFDPaletteToAxis(const PaletteRange& range);
PaletteRange TOFDPaletteFromAxis(const PaletteRange& axis);

// The grid list: Blue, Green, Red, Yellow, Black, then Off (no grid, 0xFFFFFFFF).
constexpr int kGridColorQty = 5;
uint32_t GridColorOfIndex(int index);
// The item a stored colour shows: one of the five, else Off.
int GridIndexOfColor(uint32_t color);
// The A-scan curve colours (Blue, Green, Yellow, Black, White, Red) and the FFT's (Yellow, Blue,
// White, Black); -1 for a colour of neither list.
constexpr int kAScanColorQty = 6, kFFTColorQty = 4;
uint32_t AScanColorOfIndex(int index);
int AScanIndexOfColor(uint32_t color);
uint32_t FFTColorOfIndex(int index);
int FFTIndexOfColor(uint32_t color);
// The item each colour scheme locks, its background's: Black on scheme 0, White on scheme 1;
// -1 on another.
int AScanLockedColorIndex(unsigned char scheme);
int FFTLockedColorIndex(unsigned char scheme);

}  // namespace sonoviews
