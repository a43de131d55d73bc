// A 5:6:5 pixel (the board's framebuffer and video format) from 8-bit channels: the top 5, 6
// and 5 bits of red, green and blue, red highest.
#pragma once

#include <cstdint>

constexpr uint16_t Rgb565(unsigned red, unsigned green, unsigned blue) {
  return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xFF) >> 3));
}
