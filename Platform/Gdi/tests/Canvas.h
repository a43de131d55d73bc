// A memory DC over a small DIB section, and pictures of its pixels as rows of characters, so
// that pixel tests compare against layouts drawn by hand.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/Gdi.h"
#include "Platform/Gdi/tests/Colours.h"

namespace gditest {

// The layout of a DIB section's header and colour table (or bit-field masks).
struct DibInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};

  DibInfo(int width, int height, int bpp, bool topDown, bool rgb565 = false) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = topDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bpp);
    header.biCompression = BI_RGB;
    if (rgb565) {
      header.biCompression = BI_BITFIELDS;
      DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(colors, masks, sizeof masks);
    }
    if (bpp <= 8) {
      // A grey ramp, so that index and colour are easy to tell apart.
      int count = 1 << bpp;
      for (int i = 0; i < count; ++i) {
        auto level = static_cast<BYTE>(count == 1 ? 0 : i * 255 / (count - 1));
        colors[i] = RGBQUAD{level, level, level, 0};
      }
    }
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

class Canvas {
 public:
  Canvas(int width, int height, int bpp = 24, bool topDown = true, bool rgb565 = false)
      : width(width), height(height) {
    DibInfo info(width, height, bpp, topDown, rgb565);
    Init(info);
  }
  explicit Canvas(const DibInfo& info) : width(info.header.biWidth), height(std::abs(info.header.biHeight)) {
    Init(info);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }

  // The colour of a pixel of the bitmap, whatever the DC's clipping and origins.
  COLORREF At(int x, int y) const {
    platform::SurfacePtr s = platform::SurfaceOfBitmap(bitmap);
    return s->ColorOf(s->Value(x, y));
  }

  // One character per pixel: the legend's for known colours, '?' for others.
  std::string Picture(const std::map<COLORREF, char>& legend) const {
    std::string out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        COLORREF c = At(x, y);
        auto it = legend.find(c);
        out.push_back(it == legend.end() ? '?' : it->second);
      }
      out.push_back('\n');
    }
    return out;
  }
  // Black ink on white paper.
  std::string Picture() const { return Picture({{RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'}}); }

  // The smallest rectangle holding every pixel that differs from `paper`; empty when none.
  RECT Inked(COLORREF paper) const {
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (At(x, y) == paper) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    if (box.left >= box.right) box = RECT{0, 0, 0, 0};
    return box;
  }

  const int width;
  const int height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;

 private:
  void Init(const DibInfo& info) {
    dc = CreateCompatibleDC(nullptr);
    void* memory = nullptr;
    bitmap = CreateDIBSection(dc, info.info(), DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<BYTE*>(memory);
    old = SelectObject(dc, bitmap);
  }
};

// Rows joined with line ends, so that expected pictures read as pictures.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) {
    out += row;
    out.push_back('\n');
  }
  return out;
}

}  // namespace gditest
