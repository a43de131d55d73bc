// The bytes of a bitmap file of a library's own, made in code for its image table: the file and
// info headers of a bottom-up bitmap, room for its palette, and its rows padded to 4 bytes, all
// zero for the caller to fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plotcore {

struct SBitmapFile {
  std::vector<unsigned char> bytes;
  size_t palette = 0;  // offset of the first palette entry (blue, green, red, reserved)
  size_t bits = 0;     // offset of the bottom row
  size_t stride = 0;   // bytes from one row to the next
};

inline SBitmapFile MakeBitmapFile(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint32_t colours = 0) {
  constexpr size_t kHeaders = 14 + 40;
  SBitmapFile file;
  file.stride = (size_t{width} * bitsPerPixel + 31) / 32 * 4;
  file.palette = kHeaders;
  file.bits = kHeaders + size_t{colours} * 4;
  file.bytes.assign(file.bits + file.stride * height, 0);
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&file.bytes[at], &value, 4); };
  auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&file.bytes[at], &value, 2); };
  file.bytes[0] = 'B';
  file.bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(file.bytes.size()));
  put32(10, static_cast<uint32_t>(file.bits));
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  put16(26, 1);
  put16(28, bitsPerPixel);
  put32(34, static_cast<uint32_t>(file.stride * height));
  put32(46, colours);
  return file;
}

}  // namespace plotcore
