// Update regions, WM_PAINT and WM_ERASEBKGND, and device contexts through GDI's provider.
#include <atomic>
#include <cstring>

#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowInternal.h"
#include "Platform/Window/WindowSurfaceProvider.h"

namespace platform {
namespace {

std::atomic<WindowSurfaceProvider*> g_provider{nullptr};

}  // namespace

void SetWindowSurfaceProvider(WindowSurfaceProvider* provider) { g_provider.store(provider); }

WindowSurfaceProvider* GetWindowSurfaceProvider() { return g_provider.load(); }

std::vector<RECT> VisibleRegion(HWND hwnd, bool wholeWindow) {
  wm::Manager& m = wm::TheManager();
  std::lock_guard guard(m.lock);
  auto w = wm::FindLocked(hwnd);
  if (!w) return {};
  return wm::VisibleRegionLocked(*w, wholeWindow).Rects();
}

namespace wm {
namespace {

struct PaintTarget {
  HWND hwnd = nullptr;
  RECT deviceArea{};
  std::vector<RECT> clip;
};

// The screen rectangles of `update` (client coordinates of `w`) that show.
std::vector<RECT> ClipToVisibleLocked(const Window& w, const RectList& update) {
  RectList visible = VisibleRegionLocked(w, false);
  RectList screen = update;
  POINT origin = ClientOriginLocked(w);
  screen.Offset(origin.x, origin.y);
  visible.IntersectWith(screen);
  return visible.Rects();
}

void ApplyRedrawLocked(Window& w, const std::vector<RECT>& rects, bool whole, UINT flags) {
  if (!IsVisibleLocked(w)) return;
  RECT clientRect = ClientRectLocked(w);
  std::vector<RECT> area = whole ? std::vector<RECT>{clientRect} : rects;
  if (flags & RDW_INVALIDATE) {
    for (const RECT& r : area) AddUpdateLocked(w, r, (flags & RDW_ERASE) != 0);
    if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  }
  if (flags & RDW_VALIDATE) {
    for (const RECT& r : area) w.update.Subtract(r);
    if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
    if ((flags & RDW_NOERASE) || w.update.Empty()) w.erase = false;
  }
  SyncPaintCountLocked(w);
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!children) return;
  for (HWND h : w.children) {
    auto child = FindLocked(h);
    if (!child) continue;
    std::vector<RECT> mapped;
    for (const RECT& r : area) mapped.push_back(OffsetRectBy(r, -child->client.left, -child->client.top));
    ApplyRedrawLocked(*child, mapped, false, flags);
  }
}

// Windows of the tree below `root` that want a WM_PAINT now, parents first.
std::vector<HWND> WindowsToUpdate(HWND root, bool children) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  std::vector<HWND> out;
  std::vector<HWND> roots;
  if (!root || IsDesktopLocked(root)) {
    roots = m.topLevel;
    children = true;
  } else {
    roots.push_back(root);
  }
  for (HWND r : roots) {
    for (HWND h : children ? SubtreeLocked(r) : std::vector<HWND>{r}) {
      auto w = FindLocked(h);
      if (w && w->countedForPaint) out.push_back(h);
    }
  }
  return out;
}

// Sends WM_ERASEBKGND now for a window whose erase is pending.
void EraseNow(HWND hwnd) {
  PaintTarget target;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || !w->erase) return;
    target.hwnd = hwnd;
    target.deviceArea = ScreenClientLocked(*w);
    target.clip = ClipToVisibleLocked(*w, w->update);
  }
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  HDC dc = provider ? provider->AcquireDC(hwnd, target.deviceArea, target.clip) : nullptr;
  if (!dc) return;
  LRESULT erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  provider->ReleaseDC(hwnd, dc);
  if (!erased) return;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (auto w = FindLocked(hwnd)) w->erase = false;
}

bool RegionToRects(HRGN region, std::vector<RECT>& rects) {
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  return provider && provider->RegionRects(region, rects);
}

}  // namespace

void SyncPaintCountLocked(Window& w) {
  bool needs = w.queue && (!w.update.Empty() || w.internalPaint);
  if (needs == w.countedForPaint) return;
  w.countedForPaint = needs;
  WaitLock lock;
  w.queue->paintCount += needs ? 1 : -1;
  if (needs) w.queue->WakeLocked(QS_PAINT);
}

void AddUpdateLocked(Window& w, const RECT& clientRect, bool erase) {
  RECT clipped;
  if (!IntersectRects(clientRect, ClientRectLocked(w), clipped)) return;
  w.update.Add(clipped);
  if (erase) w.erase = true;
  SyncPaintCountLocked(w);
}

void InvalidateTreeLocked(Window& w, const RECT& screenArea, bool erase) {
  if (!(w.style & WS_VISIBLE)) return;
  RECT inside;
  if (!IntersectRects(screenArea, ScreenClientLocked(w), inside)) return;
  POINT origin = ClientOriginLocked(w);
  AddUpdateLocked(w, OffsetRectBy(inside, -origin.x, -origin.y), erase);
  for (HWND h : w.children) {
    if (auto child = FindLocked(h)) InvalidateTreeLocked(*child, inside, erase);
  }
}

void ExposeLocked(const Window& w, const RECT& screenArea) {
  if (Window* parent = ParentLocked(w)) {
    if (IsVisibleLocked(*parent)) InvalidateTreeLocked(*parent, screenArea, true);
    return;
  }
  std::vector<HWND> windows = TheManager().topLevel;
  for (HWND h : windows) {
    if (auto top = FindLocked(h)) InvalidateTreeLocked(*top, screenArea, true);
  }
}

void ClearUpdateTreeLocked(Window& w) {
  for (HWND h : SubtreeLocked(w.handle)) {
    auto each = FindLocked(h);
    if (!each) continue;
    each->update.Clear();
    each->erase = false;
    each->internalPaint = false;
    SyncPaintCountLocked(*each);
  }
}

RectList VisibleRegionLocked(const Window& w, bool wholeWindow) {
  RectList region;
  if (!IsVisibleLocked(w)) return region;
  region.Add(wholeWindow ? ScreenRectLocked(w) : ScreenClientLocked(w));
  region.Intersect(RECT{0, 0, kDesktopWidth, kDesktopHeight});
  for (Window* p = ParentLocked(w); p; p = ParentLocked(*p)) region.Intersect(ScreenClientLocked(*p));
  if (w.style & WS_CLIPCHILDREN) {
    for (HWND h : w.children) {
      auto child = FindLocked(h);
      if (child && (child->style & WS_VISIBLE)) region.Subtract(ScreenRectLocked(*child));
    }
  }
  for (const Window* current = &w; current; current = ParentLocked(*current)) {
    // Top-level windows always clip each other; children only when they ask.
    if (current->parent && !(current->style & WS_CLIPSIBLINGS)) continue;
    for (HWND h : SiblingsLocked(*current)) {
      if (h == current->handle) break;
      auto sibling = FindLocked(h);
      if (sibling && (sibling->style & WS_VISIBLE)) region.Subtract(ScreenRectLocked(*sibling));
    }
  }
  return region;
}

HWND WindowToPaintLocked(DWORD threadId, HWND filter) {
  Manager& m = TheManager();
  // A window filter admits the window and everything below it.
  std::vector<HWND> stack = filter ? std::vector<HWND>{filter}
                                   : std::vector<HWND>(m.topLevel.rbegin(), m.topLevel.rend());
  while (!stack.empty()) {
    auto w = FindLocked(stack.back());
    stack.pop_back();
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (w->threadId == threadId && w->countedForPaint) return w->handle;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

}  // namespace wm
}  // namespace platform

using namespace platform;
using namespace platform::wm;

BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
  std::vector<RECT> rects;
  bool whole = false;
  if (region) {
    if (!RegionToRects(region, rects)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  } else if (update) {
    rects.push_back(*update);
  } else {
    whole = true;
  }
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    if (!hwnd || IsDesktopLocked(hwnd)) {
      // The desktop's client area is the screen: every top-level window, with its children.
      flags |= RDW_ALLCHILDREN;
      children = true;
      std::vector<HWND> windows = m.topLevel;
      for (HWND h : windows) {
        auto w = FindLocked(h);
        if (!w) continue;
        std::vector<RECT> mapped;
        for (const RECT& r : rects) mapped.push_back(OffsetRectBy(r, -w->client.left, -w->client.top));
        ApplyRedrawLocked(*w, mapped, whole, flags);
      }
      hwnd = nullptr;
    } else {
      auto w = FindLocked(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
      }
      ApplyRedrawLocked(*w, rects, whole, flags);
      children = children || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    }
  }
  if (flags & RDW_UPDATENOW) {
    for (HWND h : WindowsToUpdate(hwnd, children)) {
      if (IsWindow(h)) SendMessage(h, WM_PAINT, 0, 0);
    }
  } else if (flags & RDW_ERASENOW) {
    for (HWND h : WindowsToUpdate(hwnd, children)) EraseNow(h);
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  // Without a window, the board redraws everything: that is what validating "nothing" means.
  if (!hwnd) return RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  RECT bounds;
  bool empty;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    bounds = w->update.Bounds();
    empty = w->update.Empty();
  }
  if (erase && !empty) EraseNow(hwnd);
  if (rect) *rect = bounds;
  return empty ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  std::vector<RECT> rects;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return ERROR;
    }
    rects = w->update.Rects();
  }
  if (erase && !rects.empty()) EraseNow(hwnd);
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  if (!provider || !provider->SetRegionRects(region, rects)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hwnd) {
  bool needs;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    needs = w->countedForPaint && IsVisibleLocked(*w);
  }
  if (needs) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::memset(paint, 0, sizeof *paint);
  PaintTarget target;
  bool erase;
  bool frame;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    RECT bounds;
    IntersectRects(w->update.Bounds(), ClientRectLocked(*w), bounds);
    paint->rcPaint = bounds;
    erase = w->erase;
    RECT client = ScreenClientLocked(*w), outer = ScreenRectLocked(*w);
    frame = IsVisibleLocked(*w) && (client.left != outer.left || client.top != outer.top ||
                                    client.right != outer.right || client.bottom != outer.bottom);
    target.deviceArea = ScreenClientLocked(*w);
    target.clip = ClipToVisibleLocked(*w, w->update);
    w->update.Clear();
    w->erase = false;
    w->internalPaint = false;
    SyncPaintCountLocked(*w);
  }
  // The frame first, as the window's own procedure decides (DefWindowProc draws it).
  if (frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  HDC dc = provider ? provider->AcquireDC(hwnd, target.deviceArea, target.clip) : nullptr;
  paint->hdc = dc;
  // The background is the application's to erase when nobody erased it.
  paint->fErase = erase && (!dc || !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  if (paint->hdc && provider) provider->ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

static HDC AcquireWindowDC(HWND hwnd, bool wholeWindow) {
  PaintTarget target;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    if (!hwnd || IsDesktopLocked(hwnd)) {
      target.deviceArea = RECT{0, 0, kDesktopWidth, kDesktopHeight};
      target.clip.push_back(target.deviceArea);
    } else {
      auto w = FindLocked(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      target.deviceArea = wholeWindow ? ScreenRectLocked(*w) : ScreenClientLocked(*w);
      target.clip = VisibleRegionLocked(*w, wholeWindow).Rects();
    }
  }
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  return provider ? provider->AcquireDC(hwnd, target.deviceArea, target.clip) : nullptr;
}

HDC GetDC(HWND hwnd) { return AcquireWindowDC(hwnd, false); }

HDC GetWindowDC(HWND hwnd) { return AcquireWindowDC(hwnd, true); }

int ReleaseDC(HWND hwnd, HDC dc) {
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  if (!provider || !dc) return 0;
  provider->ReleaseDC(hwnd, dc);
  return 1;
}
