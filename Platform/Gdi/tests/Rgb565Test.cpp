// 5:6:5 pixels from 8-bit channels, against pixels worked out by hand.
#include "Platform/Gdi/Rgb565.h"

#include <gtest/gtest.h>

namespace {

TEST(Rgb565Test, KeepsTheTopBitsOfEachChannel) {
  struct Case {
    unsigned red, green, blue;
    uint16_t pixel;
  };
  const Case cases[] = {
      {0, 0, 0, 0x0000},       {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800},
      {0, 255, 0, 0x07E0},     {0, 0, 255, 0x001F},     {0x84, 0x82, 0x88, 0x8411},  // 16, 32, 17
      {7, 3, 7, 0x0000},  // below one step of each channel
  };
  for (const Case& c : cases) EXPECT_EQ(Rgb565(c.red, c.green, c.blue), c.pixel) << c.red << " " << c.green << " " << c.blue;
}

}  // namespace
