// Surfaces: the pixel memory that device contexts draw into. The screen is a surface over the
// board's framebuffer (800x600, 5:6:5, pitch 2048), later over its graphics memory; every bitmap
// owns one.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Gdi/WinGdi.h"

namespace platform {

enum class PixelFormat : uint8_t {
  Mono1,    // 1 bit, colour table of 2
  Index4,   // 4 bits, colour table of 16
  Index8,   // 8 bits, colour table of 256
  Rgb555,   // 16 bits, x:5:5:5
  Rgb565,   // 16 bits, 5:6:5
  Rgb888,   // 24 bits, blue first in memory
  Rgb8888,  // 32 bits, blue first in memory, the top byte unused
};

class FrameLock;  // Platform/Gdi/FrameLock.h

int BitsPerPixel(PixelFormat format);
bool IsIndexed(PixelFormat format);

class Surface {
 public:
  // Largest width or height of a surface, and largest pixel memory of an owned surface.
  static constexpr int kMaxSide = 32767;
  static constexpr size_t kMaxBytes = size_t{256} << 20;

  // A surface with its own zeroed memory, rows DWORD aligned as in a device-independent
  // bitmap; bottomUp keeps the bottom row first in memory. Null when a side is not in
  // 1..kMaxSide or the memory would exceed kMaxBytes.
  static std::shared_ptr<Surface> Create(int width, int height, PixelFormat format,
                                         bool bottomUp = false);
  // A surface over memory the caller owns and keeps alive as long as the surface: row y starts
  // at pixels + y * pitch (a negative pitch walks bottom-up memory from its top row). Null when
  // a side is out of range or |pitch| is too small for a row.
  static std::shared_ptr<Surface> Wrap(void* pixels, int width, int height, ptrdiff_t pitch,
                                       PixelFormat format);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  PixelFormat Format() const { return m_format; }
  int Bpp() const { return m_bpp; }
  // Bytes from a row to the row below it (negative for bottom-up memory).
  ptrdiff_t Pitch() const { return m_pitch; }
  BYTE* Row(int y) const { return m_top + y * m_pitch; }
  // Lowest address of the pixel memory, as a bitmap record points at it.
  BYTE* Bits() const { return m_pitch >= 0 ? m_top : m_top + (m_height - 1) * m_pitch; }
  size_t ByteSize() const;
  // Bytes of a row that hold pixels.
  size_t RowBytes() const { return (static_cast<size_t>(m_width) * m_bpp + 7) / 8; }

  // Colour table of an indexed surface (2, 16 or 256 entries; empty for the others). A new
  // mono surface is black and white, a new 4- or 8-bit one has the default palette.
  int ColorCount() const { return static_cast<int>(m_colors.size()); }
  const RGBQUAD* Colors() const { return m_colors.data(); }
  void SetColors(int start, int count, const RGBQUAD* colors);

  // Raw pixel values: the index of an indexed surface, else the bits of the pixel
  // (for 24 and 32 bits red in bits 16..23, blue in 0..7).
  DWORD Value(int x, int y) const;
  void SetValue(int x, int y, DWORD value);
  // Colour of a raw value. 5:6:5 and 5:5:5 channels read back in the top bits of each byte
  // (white is RGB(248, 252, 248)), as the board's display reads them.
  COLORREF ColorOf(DWORD value) const;
  // The raw value that shows a colour best: truncation for 16 bits, the nearest table entry
  // for indexed surfaces.
  DWORD ValueOf(COLORREF rgb) const;
  // All bits of a pixel set (the mask the raster operations keep).
  DWORD ValueMask() const { return m_mask; }

  // A surface that another thread reads while it is drawn into gets a frame lock, before it is
  // shared; null for every other surface.
  void EnableFrameLock();
  FrameLock* GetFrameLock() const { return m_frameLock.get(); }

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

 private:
  Surface(int width, int height, PixelFormat format);

  int m_width;
  int m_height;
  PixelFormat m_format;
  int m_bpp;
  DWORD m_mask;
  BYTE* m_top = nullptr;
  ptrdiff_t m_pitch = 0;
  std::vector<BYTE> m_storage;
  std::vector<RGBQUAD> m_colors;
  std::shared_ptr<FrameLock> m_frameLock;
};

using SurfacePtr = std::shared_ptr<Surface>;

// Raw value of pixel x of a row of `bpp` bits per pixel, as Surface::Value reads it; inline for
// the raster loops that read whole spans.
inline DWORD RowValue(const BYTE* row, long long x, int bpp) {
  switch (bpp) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8:
      return row[x];
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case 24: {
      const BYTE* p = row + 3 * x;
      return p[0] | (p[1] << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v & 0xFFFFFF;
    }
  }
}

// The default colour table of an indexed format: black and white; the 16 colours of the
// standard palette; the 256-colour default palette (20 static colours around a colour cube).
std::vector<RGBQUAD> DefaultColorTable(PixelFormat format);

}  // namespace platform
