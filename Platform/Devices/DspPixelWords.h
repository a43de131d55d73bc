// The pixels the DSP and the host exchange, one definition for both ends: the DSP's colour word
// (a 5:6:5 colour with its two bytes exchanged, each channel kept off zero) and the order in
// which an image drawn by software reaches a video layout at an even column (in each pair of
// pixels the four bytes reversed).
#pragma once

#include <cstddef>
#include <cstdint>

// The colour word of a 0x00BBGGRR colour: red and blue scaled to 1..30, green to 1..63.
constexpr uint16_t DspColorWord(uint32_t rgb) {
  const uint32_t r = (rgb & 0xFF) * 29 / 255 + 1;
  const uint32_t g = ((rgb >> 8) & 0xFF) * 62 / 255 + 1;
  const uint32_t b = ((rgb >> 16) & 0xFF) * 29 / 255 + 1;
  return static_cast<uint16_t>(((g >> 3) & 7) | (r << 3) | (b << 8) | ((g & 7) << 13));
}

// The 5:6:5 pixel a colour word stands for.
constexpr uint16_t DspColorWordToPixel(uint32_t word) {
  return static_cast<uint16_t>(((word & 0xFF) << 8) | ((word >> 8) & 0xFF));
}

// Rewrites one row in place: pixels 2n and 2n + 1 exchange places and each has its two bytes
// swapped. A last pixel without a partner is left as it is.
inline void DspReversePixelPairs(uint16_t* row, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    const uint16_t first = row[i];
    row[i] = static_cast<uint16_t>((row[i + 1] >> 8) | (row[i + 1] << 8));
    row[i + 1] = static_cast<uint16_t>((first >> 8) | (first << 8));
  }
}
