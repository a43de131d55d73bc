// Window device contexts: GDI answers the window manager's requests for contexts over the screen
// surface, clipped to what of a window shows, and keeps update regions as GDI regions.
#include <vector>

#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Window/WindowSurfaceProvider.h"

namespace platform {
namespace {

HRGN RegionOf(const std::vector<RECT>& rects) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  HRGN piece = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    SetRectRgn(piece, r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, piece, RGN_OR);
  }
  DeleteObject(piece);
  return region;
}

class GdiWindowSurfaces : public WindowSurfaceProvider {
 public:
  HDC AcquireDC(HWND, const RECT& deviceArea, const std::vector<RECT>& visibleClip) override {
    SurfacePtr screen = ScreenSurface();
    if (!screen) return nullptr;
    HRGN visible = RegionOf(visibleClip);
    HDC dc = CreateSurfaceDC(screen, POINT{deviceArea.left, deviceArea.top}, visible);
    DeleteObject(visible);  // the context keeps its own copy
    return dc;
  }

  void ReleaseDC(HWND, HDC dc) override { DeleteDC(dc); }

  // FillRect takes class backgrounds given as a system colour index plus one, too.
  void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) override { FillRect(dc, &rect, brush); }

  bool RegionRects(HRGN region, std::vector<RECT>& rects) override {
    DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return false;
    std::vector<BYTE> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region, size, data) != size) return false;
    const auto* first = reinterpret_cast<const RECT*>(data->Buffer);
    rects.assign(first, first + data->rdh.nCount);
    return true;
  }

  bool SetRegionRects(HRGN region, const std::vector<RECT>& rects) override {
    HRGN made = RegionOf(rects);
    bool ok = CombineRgn(region, made, nullptr, RGN_COPY) != ERROR;
    DeleteObject(made);
    return ok;
  }
};

GdiWindowSurfaces g_surfaces;

const bool g_installed = [] {
  SetWindowSurfaceProvider(&g_surfaces);
  return true;
}();

}  // namespace
}  // namespace platform
