// The bitmap file format (".bmp"): a 14-byte file header, a 40-byte information header, the
// colour table and the pixel rows. Files come from outside: every field is bounded before it is
// used, and a refused file says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gdi/WinGdi.h"

namespace bitmapfile {

constexpr uint16_t kFileType = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// Far beyond any screen or report image, and small enough that a row never overflows.
constexpr int32_t kMaximumDimension = 16384;
constexpr size_t kMaximumFileSize = size_t{64} << 20;

enum class EFault {
  eNone,
  eTooShort,            // fewer bytes than the two headers
  eNotABitmap,          // the type is not "BM"
  eHeaderSize,          // an information header other than the 40-byte one
  eDimensions,          // width or height zero, negative width, or beyond the maximum
  ePlanes,              // planes other than 1
  eBitCount,            // bits per pixel other than 1, 4, 8, 16, 24, 32
  eCompression,         // run-length coded, or bit fields at a depth without them
  eColorTable,          // the colour table does not fit before the pixels or the file
  ePixelOffset,         // pixels that start inside the headers or beyond the file
  eTruncated,           // fewer pixel bytes than the header's total size promises
  eTooLarge,            // a file beyond the maximum size
};
const char* FaultText(EFault fault);

// Colours in the table for a depth: 1: 2, 2: 4, 4: 16, 8: 256, 16 and 32: 3 (masks), others 0;
// a non-zero count of colours used replaces it when not larger.
uint32_t NumColorEntries(int bitsPerPixel, uint32_t colorsUsed);
// Bytes of one pixel row, padded to 4 bytes.
uint32_t BytesPerLine(int32_t width, int bitsPerPixel);

struct SBitmapFile {
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> colors;
  std::vector<uint8_t> pixels;  // header.biSizeImage bytes
};

// Reads a whole file image. The pixels are min(total size - pixel offset, |height| x row) bytes.
EFault Parse(const uint8_t* data, size_t size, SBitmapFile& bitmap);
// The bytes of a file: headers, `colors`, then `imageBytes` of `pixels`.
std::vector<uint8_t> Compose(const BITMAPINFOHEADER& header, const RGBQUAD* colors, uint32_t colorCount,
                             const uint8_t* pixels, uint32_t imageBytes);

}  // namespace bitmapfile
