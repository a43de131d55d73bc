// A window to make view ports on, a manager over it, and pictures of the off-screen bitmaps, so
// that pixel tests compare against layouts drawn by hand or against GDI drawing straight.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Gdi/tests/Canvas.h"

// Rectangles compare and print in expectations.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace drawlayertest {

inline const std::map<COLORREF, char>& Legend() {
  static const std::map<COLORREF, char> legend = {
      {kWhite, '.'}, {kBlack, '#'}, {kGrey, 'o'}, {kRed, 'r'}, {kBlue, 'b'}};
  return legend;
}

// One character per pixel of a bitmap: the legend's for known colours, '?' for others.
inline std::string Picture(HBITMAP bitmap, const std::map<COLORREF, char>& legend = Legend()) {
  platform::SurfacePtr s = platform::SurfaceOfBitmap(bitmap);
  std::string out;
  if (!s) return out;
  for (int y = 0; y < s->Height(); ++y) {
    for (int x = 0; x < s->Width(); ++x) {
      auto it = legend.find(s->ColorOf(s->Value(x, y)));
      out.push_back(it == legend.end() ? '?' : it->second);
    }
    out.push_back('\n');
  }
  return out;
}

inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  platform::SurfacePtr s = platform::SurfaceOfBitmap(bitmap);
  return s->ColorOf(s->Value(x, y));
}

// Fills a whole device with one colour, outside any view port.
inline void Paint(HDC dc, HBITMAP bitmap, COLORREF color) {
  platform::SurfacePtr s = platform::SurfaceOfBitmap(bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{0, 0, s->Width(), s->Height()};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// A window's device context (a 24-bit canvas) and a view port manager whose largest rectangle
// is the window's size, placed at `origin`.
struct Window {
  explicit Window(int width, int height, POINT origin = {0, 0}) : canvas(width, height) {
    canvas.Fill(kWhite);
    source.pHDC = &canvas.dc;
    manager.InitMaximumRectangle(RECT{origin.x, origin.y, origin.x + width, origin.y + height});
  }
  ULONG Create(const RECT& rect, ULONG device = 0) {
    return manager.CreateViewport(CViewportManager::eDeviceContextViewport, source, device, rect);
  }
  // A new active view port, with its device painted white.
  CDrawingInterface* Active(const RECT& rect, ULONG device = 0) {
    ULONG id = Create(rect, device);
    if (id == kNoViewport || !manager.ActivateViewport(id, true)) return nullptr;
    CDrawingInterface* drawing = manager.GetDrawingInterface(id);
    CDrawingInterface::UDeviceSource output = drawing->GetSource();
    Paint(output.hDC, output.hBitmap, kWhite);
    return drawing;
  }

  gditest::Canvas canvas;
  CViewportManager::UDeviceSource source;
  CViewportManager manager;
};

}  // namespace drawlayertest
