/*
 * Turns the bytes of a bitmap file into a header, colour table and pixel block, and builds such
 * bytes again from those parts. Parse reads the fields at fixed little-endian offsets, checks them
 * in turn and fills its result only once every check has passed; the first failed check decides
 * the fault, which FaultText puts into words. NumColorEntries and BytesPerLine supply the table
 * and row sizes that the bounds are computed from. Compose does no checking and relies on its
 * caller for consistent arguments. No state is kept between calls.
 */
#include "Application/Fileformats/BitmapFile.h"

#include <algorithm>
#include <cstring>

namespace bitmapfile {

namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters:
// 0x42 0x4D gives 0x4D42.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift; a last byte of 0x80 or more moved up 24 bits
// would not fit a signed int.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Writes into existing bytes and does not grow the vector, so at + 1 must lie inside it.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Narrower than NumColorEntries, which also knows 2 bits per pixel; Parse refuses that depth here.
bool ValidDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

const char* FaultText(EFault fault) {
  switch (fault) {
    case EFault::eNone: return "no fault";
    case EFault::eTooShort: return "shorter than the headers";
    case EFault::eNotABitmap: return "not a bitmap file";
    case EFault::eHeaderSize: return "unsupported information header";
    case EFault::eDimensions: return "width or height out of range";
    case EFault::ePlanes: return "planes other than 1";
    case EFault::eBitCount: return "unsupported bits per pixel";
    case EFault::eCompression: return "unsupported compression";
    case EFault::eColorTable: return "colour table out of the file";
    case EFault::ePixelOffset: return "pixel offset out of the file";
    case EFault::eTruncated: return "pixels cut short";
    case EFault::eTooLarge: return "file too large";
  }
  return "unknown fault";
}

uint32_t NumColorEntries(int bitsPerPixel, uint32_t colorsUsed) {
  uint32_t count = 0;
  switch (bitsPerPixel) {
    case 1: count = 2; break;
    case 2: count = 4; break;
    case 4: count = 16; break;
    case 8: count = 256; break;
    case 16:
    case 32: count = 3; break;
    default: count = 0; break;
  }
  // The count can only shrink: at 8 bits, 20 colours used gives 20, while 300 leaves 256. At 24
  // bits the count stays 0 whatever the field says. No result exceeds 256.
  if (colorsUsed != 0 && colorsUsed <= count) count = colorsUsed;
  return count;
}

uint32_t BytesPerLine(int32_t width, int bitsPerPixel) {
  // 64-bit arithmetic keeps the product from wrapping; a negative width counts as 0.
  const uint64_t bits = static_cast<uint64_t>(width < 0 ? 0 : width) * static_cast<uint64_t>(bitsPerPixel);
  // Rounds up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, 120 + 31 = 151 is cut to
  // 128, which is 16 bytes, one of them padding.
  return static_cast<uint32_t>(((bits + 31) & ~uint64_t{31}) / 8);
}

// Every refusal returns before the first write to bitmap, so a fault leaves the caller's object as
// it was.
EFault Parse(const uint8_t* data, size_t size, SBitmapFile& bitmap) {
  if (size > kMaximumFileSize) return EFault::eTooLarge;
  if (!data || size < kHeadersSize) return EFault::eTooShort;
  if (Read16(data) != kFileType) return EFault::eNotABitmap;
  const uint32_t totalSize = Read32(data + 2);
  const uint32_t pixelOffset = Read32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  if (Read32(info) != kInfoHeaderSize) return EFault::eHeaderSize;
  BITMAPINFOHEADER h{};
  h.biSize = Read32(info);
  h.biWidth = static_cast<LONG>(Read32(info + 4));
  h.biHeight = static_cast<LONG>(Read32(info + 8));
  h.biPlanes = Read16(info + 12);
  h.biBitCount = Read16(info + 14);
  h.biCompression = Read32(info + 16);
  h.biSizeImage = Read32(info + 20);
  h.biXPelsPerMeter = static_cast<LONG>(Read32(info + 24));
  h.biYPelsPerMeter = static_cast<LONG>(Read32(info + 28));
  h.biClrUsed = Read32(info + 32);
  h.biClrImportant = Read32(info + 36);
  // Widened before the sign is changed, because -2147483648 has no positive 32-bit counterpart. A
  // negative height marks rows stored top-down and stays negative in the header.
  const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (h.biWidth <= 0 || h.biWidth > kMaximumDimension || height == 0 || height > kMaximumDimension) {
    return EFault::eDimensions;
  }
  if (h.biPlanes != 1) return EFault::ePlanes;
  if (!ValidDepth(h.biBitCount)) return EFault::eBitCount;
  const bool bitFields = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
  if (h.biCompression != BI_RGB && !bitFields) return EFault::eCompression;
  const uint32_t colorCount = NumColorEntries(h.biBitCount, h.biClrUsed);
  const size_t tableEnd = kHeadersSize + size_t{4} * colorCount;
  if (tableEnd > size) return EFault::eColorTable;
  // The pixels may start later than the end of the table, but not inside it.
  if (pixelOffset < tableEnd || pixelOffset > size) return EFault::ePixelOffset;
  // Keeps the unsigned subtraction below from wrapping to a huge size.
  if (totalSize < pixelOffset) return EFault::eTruncated;
  const uint64_t wanted = static_cast<uint64_t>(height) * BytesPerLine(h.biWidth, h.biBitCount);
  // For 2 x 2 pixels at 24 bits a row is 8 bytes and wanted is 16. With offset 54, a total size of
  // 70 gives 16 bytes, 80 still gives 16, and 68 gives only 14.
  const uint64_t imageBytes = std::min<uint64_t>(totalSize - pixelOffset, wanted);
  if (pixelOffset + imageBytes > size) return EFault::eTruncated;
  bitmap.colors.resize(colorCount);
  for (uint32_t i = 0; i < colorCount; ++i) {
    const uint8_t* c = data + kHeadersSize + 4 * i;
    bitmap.colors[i] = RGBQUAD{c[0], c[1], c[2], c[3]};
  }
  bitmap.pixels.assign(data + pixelOffset, data + pixelOffset + imageBytes);
  // Replaces the size claimed by the file with the number of bytes really taken, so the header
  // agrees with pixels.
  h.biSizeImage = static_cast<DWORD>(imageBytes);
  bitmap.header = h;
  return EFault::eNone;
}

// The sizes in the result come from colorCount and imageBytes; biSize and biSizeImage of the given
// header are ignored. A null colors or pixels leaves its part zero, otherwise they must hold
// colorCount entries and imageBytes bytes.
std::vector<uint8_t> Compose(const BITMAPINFOHEADER& header, const RGBQUAD* colors, uint32_t colorCount,
                             const uint8_t* pixels, uint32_t imageBytes) {
  const uint32_t offset = static_cast<uint32_t>(kHeadersSize + size_t{4} * colorCount);
  // Zero-filled, which also covers the reserved bytes 6 to 9 that are not written below.
  std::vector<uint8_t> out(offset + static_cast<size_t>(imageBytes), 0);
  Put16(out, 0, kFileType);
  Put32(out, 2, offset + imageBytes);
  Put32(out, 10, offset);
  Put32(out, 14, kInfoHeaderSize);
  Put32(out, 18, static_cast<uint32_t>(header.biWidth));
  Put32(out, 22, static_cast<uint32_t>(header.biHeight));
  Put16(out, 26, header.biPlanes);
  Put16(out, 28, header.biBitCount);
  Put32(out, 30, header.biCompression);
  Put32(out, 34, imageBytes);
  Put32(out, 38, static_cast<uint32_t>(header.biXPelsPerMeter));
  Put32(out, 42, static_cast<uint32_t>(header.biYPelsPerMeter));
  Put32(out, 46, header.biClrUsed);
  Put32(out, 50, header.biClrImportant);
  for (uint32_t i = 0; i < colorCount && colors; ++i) {
    uint8_t* c = &out[kHeadersSize + 4 * i];
    c[0] = colors[i].rgbBlue;
    c[1] = colors[i].rgbGreen;
    c[2] = colors[i].rgbRed;
    c[3] = colors[i].rgbReserved;
  }
  // With no image bytes, offset equals the size of out and indexing there would be out of range.
  if (pixels && imageBytes) std::memcpy(&out[offset], pixels, imageBytes);
  return out;
}

}  // namespace bitmapfile
