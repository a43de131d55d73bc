// The DSP's pixel words, against words and byte sequences worked out by hand.
#include "Platform/Devices/DspPixelWords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DspPixelWordsTest, ColourWordsAreSwapped565WithChannelsOffZero) {
  struct Case {
    uint32_t rgb;
    uint16_t word;  // bytes exchanged: green's low bits and blue, then red and green's high bits
    uint16_t pixel;
  };
  const Case cases[] = {
      {0x000000, 0x2108, 0x0821},  // black: r 1, g 1, b 1
      {0xFFFFFF, 0xFEF7, 0xF7FE},  // white: r 30, g 63, b 30
      {0x0000FF, 0x21F0, 0xF021},  // red: r 30
      {0xFF0000, 0x3E08, 0x083E},  // blue: b 30
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DspColorWord(c.rgb), c.word) << std::hex << c.rgb;
    EXPECT_EQ(DspColorWordToPixel(c.word), c.pixel) << std::hex << c.rgb;
  }
  static_assert(DspColorWordToPixel(DspColorWord(0x00FF00)) == 0x0FE1, "green: g 63, r 1, b 1");
}

TEST(DspPixelWordsTest, EachPixelPairHasItsFourBytesReversed) {
  uint16_t row[5] = {0x1122, 0x3344, 0x5566, 0x7788, 0x99AA};
  unsigned char before[10];
  std::memcpy(before, row, sizeof before);
  DspReversePixelPairs(row, 5);
  unsigned char after[10];
  std::memcpy(after, row, sizeof after);
  for (int pair = 0; pair < 2; ++pair) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(after[4 * pair + k], before[4 * pair + 3 - k]) << pair << "," << k;
  }
  EXPECT_EQ(row[4], 0x99AA) << "a last pixel without a partner stays";
  EXPECT_EQ(row[0], 0x4433);
  EXPECT_EQ(row[1], 0x2211);
}

}  // namespace
