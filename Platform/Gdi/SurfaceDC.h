// Device contexts over surfaces: the screen, and the seam through which the window manager makes
// the device contexts of windows (GetDC, GetWindowDC, BeginPaint).
//
// The window manager owns no pixels and no drawing: for a window it asks for a device context
// over the screen surface whose device origin is the top-left corner of the window (GetWindowDC)
// or of its client area (GetDC, BeginPaint) on the screen, clipped to what of it is visible
// (for BeginPaint, also to the update region). It releases the context with DeleteDC (from
// ReleaseDC and EndPaint), or keeps it (class and own DCs) and moves it with SetSurfaceDCArea
// when the window moves or its visible region changes. The application's own clipping
// (SelectClipRgn ...) stays separate and is kept across SetSurfaceDCArea.
#pragma once

#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/WinGdi.h"

namespace platform {

// The screen surface: what CreateDC("DISPLAY") draws into and what compatible bitmaps and
// memory DCs are compatible with. Null until set; until then compatible bitmaps are 5:6:5.
void SetScreenSurface(SurfacePtr surface);
SurfacePtr ScreenSurface();
// A surface over the board's framebuffer layout: 800x600, 5:6:5, rows 2048 bytes apart.
SurfacePtr WrapFramebuffer(void* pixels);

// A device context drawing into `surface`: its device point (0,0) lies on the surface at
// `origin`, and it never touches pixels outside `visible` (surface coordinates; null for the
// whole surface; the context keeps its own copy). Its own clipping (SelectClipRgn ...) works in
// device coordinates inside that. Null when the surface is null or the region handle is bad.
HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, HRGN visible);
// Moves a context made by CreateSurfaceDC and replaces its visible region (same meaning as
// above). FALSE for a memory DC or a bad handle.
BOOL SetSurfaceDCArea(HDC dc, POINT origin, HRGN visible);

// A bitmap whose pixels are a surface the caller made (graphics memory, a video buffer), to
// select into a memory DC. The surface stays alive as long as the bitmap.
HBITMAP CreateSurfaceBitmap(SurfacePtr surface);

// The surface behind a device context (the selected bitmap's for a memory DC) and behind a
// bitmap, for snapshots and tests. Null for a bad handle.
SurfacePtr SurfaceOfDC(HDC dc);
SurfacePtr SurfaceOfBitmap(HBITMAP bitmap);

}  // namespace platform
