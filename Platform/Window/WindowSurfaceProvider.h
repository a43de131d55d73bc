// The seam between the window manager and GDI. The window manager knows where a window is and
// which part of it is visible; GDI owns device contexts, brushes and regions. GDI installs one
// provider at start-up; without one, GetDC answers null and BeginPaint still validates.
//
// Calls come from any thread that paints; a provider is thread-safe.
#pragma once

#include <vector>

#include "Platform/Kernel/GdiHandles.h"
#include "Platform/Kernel/WinTypes.h"

namespace platform {

class WindowSurfaceProvider {
 public:
  virtual ~WindowSurfaceProvider() = default;

  // A device context on the screen whose origin is the top-left corner of `deviceArea` (screen
  // coordinates of the window's client area, or of the whole window for GetWindowDC) and whose
  // drawing is clipped to `visibleClip` (screen rectangles, disjoint; empty when nothing of the
  // window shows). Null when none can be made.
  virtual HDC AcquireDC(HWND hwnd, const RECT& deviceArea, const std::vector<RECT>& visibleClip) = 0;
  virtual void ReleaseDC(HWND hwnd, HDC dc) = 0;
  // Fills `rect` (in the DC's coordinates, within its clip) with `brush`, which may also be a
  // system colour index plus one, as class backgrounds often are.
  virtual void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) = 0;
  // Regions: the rectangles of `region`, and `region` made of `rects`. False for a bad handle.
  virtual bool RegionRects(HRGN region, std::vector<RECT>& rects) = 0;
  virtual bool SetRegionRects(HRGN region, const std::vector<RECT>& rects) = 0;
};

// Installs the provider (not owned; null removes it). It must outlive every window that paints.
void SetWindowSurfaceProvider(WindowSurfaceProvider* provider);
WindowSurfaceProvider* GetWindowSurfaceProvider();

// The visible part of a window in screen coordinates (client area, or the whole window), clipped
// by its ancestors, by siblings above it where WS_CLIPSIBLINGS asks (top-level windows always),
// and by its children when it has WS_CLIPCHILDREN.
std::vector<RECT> VisibleRegion(HWND hwnd, bool wholeWindow);

}  // namespace platform
