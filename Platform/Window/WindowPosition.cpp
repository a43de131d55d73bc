// Where windows are: size and position, z-order, visibility, enabling, coordinate mapping and
// hit-testing.
#include <algorithm>
#include <cstdlib>

#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/ApiSets.h"
#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

constexpr int kBorder = 1;
constexpr int kEdge = 2;
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kCaption = 20;
constexpr int kScrollBar = 16;
constexpr int kMenu = 20;

int FrameWidth(DWORD style, DWORD exStyle) {
  int frame = 0;
  if ((style & WS_THICKFRAME)) {
    frame = kSizingFrame;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    frame = kFixedFrame;
  } else if (style & WS_BORDER) {
    frame = kBorder;
  }
  if (exStyle & WS_EX_CLIENTEDGE) frame += kEdge;
  if (exStyle & WS_EX_STATICEDGE) frame += kBorder;
  return frame;
}

int CaptionHeight(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0; }

bool IsTopmost(HWND h) {
  auto w = FindLocked(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

size_t FirstNormalIndex(const std::vector<HWND>& list) {
  size_t i = 0;
  while (i < list.size() && IsTopmost(list[i])) ++i;
  return i;
}

// Moves the windows owned by `w` (and theirs) right above it, keeping their order.
void RaiseOwnedLocked(const Window& w) {
  auto& list = TheManager().topLevel;
  std::vector<HWND> owned;
  std::vector<HWND> owners{w.handle};
  for (size_t k = 0; k < owners.size(); ++k) {
    for (HWND h : list) {
      auto o = FindLocked(h);
      if (o && o->owner == owners[k] && std::find(owned.begin(), owned.end(), h) == owned.end()) {
        owned.push_back(h);
        owners.push_back(h);
      }
    }
  }
  if (owned.empty()) return;
  std::vector<HWND> ordered;
  for (HWND h : list) {
    if (std::find(owned.begin(), owned.end(), h) != owned.end()) ordered.push_back(h);
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
             list.end());
  auto at = std::find(list.begin(), list.end(), w.handle);
  list.insert(at, ordered.begin(), ordered.end());
}

// Places `w` among its siblings as `after` asks; true when the order changed.
bool ReorderLocked(Window& w, HWND after) {
  auto& list = SiblingsLocked(w);
  std::vector<HWND> before = list;
  auto it = std::find(list.begin(), list.end(), w.handle);
  if (it == list.end()) return false;
  list.erase(it);
  bool topLevel = !w.parent;
  size_t position;
  if (topLevel) {
    if (after == HWND_TOPMOST) {
      w.exStyle |= WS_EX_TOPMOST;
      position = 0;
    } else if (after == HWND_NOTOPMOST) {
      w.exStyle &= ~DWORD{WS_EX_TOPMOST};
      position = FirstNormalIndex(list);
    } else if (after == HWND_TOP) {
      position = (w.exStyle & WS_EX_TOPMOST) ? 0 : FirstNormalIndex(list);
    } else if (after == HWND_BOTTOM) {
      w.exStyle &= ~DWORD{WS_EX_TOPMOST};
      position = list.size();
    } else {
      auto s = std::find(list.begin(), list.end(), after);
      position = s == list.end() ? FirstNormalIndex(list) : static_cast<size_t>(s - list.begin()) + 1;
      // A window stays in its band: topmost ones above all others.
      size_t normal = FirstNormalIndex(list);
      position = (w.exStyle & WS_EX_TOPMOST) ? std::min(position, normal) : std::max(position, normal);
    }
  } else {
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      position = 0;
    } else if (after == HWND_BOTTOM) {
      position = list.size();
    } else {
      auto s = std::find(list.begin(), list.end(), after);
      position = s == list.end() ? 0 : static_cast<size_t>(s - list.begin()) + 1;
    }
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), w.handle);
  if (topLevel) RaiseOwnedLocked(w);
  return list != before;
}

bool SameThread(const Window& w) { return w.threadId == GetCurrentThreadId(); }

}  // namespace

void ApplyDefaultFrame(RECT& rect, DWORD style, DWORD exStyle) {
  int frame = FrameWidth(style, exStyle);
  rect.left += frame;
  rect.top += frame + CaptionHeight(style);
  rect.right -= frame;
  rect.bottom -= frame;
  if (style & WS_VSCROLL) rect.right -= kScrollBar;
  if (style & WS_HSCROLL) rect.bottom -= kScrollBar;
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
}

HWND WindowFromPointLocked(POINT screen, bool forInput) {
  Manager& m = TheManager();
  std::shared_ptr<Window> hit;
  for (HWND h : m.topLevel) {
    auto w = FindLocked(h);
    if (w && (w->style & WS_VISIBLE) && RectContains(w->rect, screen)) {
      hit = w;
      break;
    }
  }
  if (!hit) return forInput ? nullptr : m.desktop;
  // Disabled, hidden and hit-transparent children let the point through to what lies below.
  for (;;) {
    if (!RectContains(ScreenClientLocked(*hit), screen)) break;
    std::shared_ptr<Window> next;
    for (HWND h : hit->children) {
      auto c = FindLocked(h);
      if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !c->hitTransparent &&
          RectContains(ScreenRectLocked(*c), screen)) {
        next = c;
        break;
      }
    }
    if (!next) break;
    hit = next;
  }
  return hit->handle;
}

void ActivateAnotherWindow(HWND leaving) {
  HWND next = nullptr;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(leaving);
    DWORD thread = GetCurrentThreadId();
    auto usable = [&](HWND h) {
      auto o = FindLocked(h);
      return o && h != leaving && o->threadId == thread && (o->style & WS_VISIBLE) &&
             !(o->style & WS_DISABLED) && !o->destroying;
    };
    if (w && w->owner && usable(w->owner)) {
      next = w->owner;
    } else {
      for (HWND h : m.topLevel) {
        if (usable(h)) {
          next = h;
          break;
        }
      }
    }
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
  } else {
    DeactivateThread();
  }
}

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  RECT oldRect, oldClient;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || IsDesktopLocked(hwnd)) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    oldRect = w->rect;
    oldClient = w->client;
    if (flags & SWP_NOMOVE) {
      pos.x = oldRect.left;
      pos.y = oldRect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = oldRect.right - oldRect.left;
      pos.cy = oldRect.bottom - oldRect.top;
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  }
  flags = pos.flags;
  if (flags & SWP_NOMOVE) {
    pos.x = oldRect.left;
    pos.y = oldRect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = oldRect.right - oldRect.left;
    pos.cy = oldRect.bottom - oldRect.top;
  }
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  RECT newClient = OffsetRectBy(oldClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{{newRect, oldRect, oldClient}, &pos};
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    newClient = params.rgrc[0];
  }

  bool activate = false, wasActive = false, hidden = false, zchanged = false;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    RECT oldScreen = ScreenRectLocked(*w);
    bool wasVisible = IsVisibleLocked(*w);
    w->rect = newRect;
    w->client = newClient;
    if (!(flags & SWP_NOZORDER)) zchanged = ReorderLocked(*w, pos.hwndInsertAfter);
    bool shown = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~DWORD{WS_VISIBLE};
      hidden = true;
    }
    bool nowVisible = IsVisibleLocked(*w);
    if (hidden) ClearUpdateTreeLocked(*w);
    bool changed = moved || sized || zchanged || shown || hidden || (flags & SWP_FRAMECHANGED);
    if (!(flags & SWP_NOREDRAW) && changed) {
      if (wasVisible && (moved || sized || hidden || zchanged)) ExposeLocked(*w, oldScreen);
      // Nothing is copied on the screen: a window that moves paints itself again.
      if (nowVisible) InvalidateTreeLocked(*w, ScreenRectLocked(*w), true);
    }
    bool topLevel = !w->parent;
    activate = topLevel && nowVisible && !(flags & SWP_NOACTIVATE) && SameThread(*w) &&
               !(w->exStyle & WS_EX_NOACTIVATE);
    wasActive = hidden && w->queue && w->queue->active == hwnd;
  }
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  if (!zchanged) flags |= SWP_NOZORDER;
  pos.flags = flags;
  pos.x = newRect.left;
  pos.y = newRect.top;
  pos.cx = newRect.right - newRect.left;
  pos.cy = newRect.bottom - newRect.top;
  if (activate && GetActiveWindow() != hwnd) ActivateWindow(hwnd, WA_ACTIVE);
  if (wasActive && IsWindow(hwnd)) ActivateAnotherWindow(hwnd);
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible, child, wasMaximized;
  RECT restore{};
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || IsDesktopLocked(hwnd)) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = w->parent != nullptr;
    wasMaximized = (w->style & WS_MAXIMIZE) != 0;
    restore = w->restoreRect;
  }
  bool show = command != SW_HIDE;
  bool activates = show && !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                   command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
  // A top-level window maximizes to the whole screen (there is no taskbar) and comes back to
  // where it was when restored.
  bool maximize = !child && command == SW_SHOWMAXIMIZED && !wasMaximized;
  bool unmaximize = wasMaximized && (command == SW_RESTORE || command == SW_SHOWNORMAL);
  if (show == wasVisible && !activates && !maximize && !unmaximize) return wasVisible ? TRUE : FALSE;
  if (show != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  if (!activates) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  RECT place{};
  if (maximize || unmaximize) {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    if (maximize) {
      w->restoreRect = w->rect;
      w->style |= WS_MAXIMIZE;
      place = RECT{0, 0, kDesktopWidth, kDesktopHeight};
    } else {
      w->style &= ~DWORD{WS_MAXIMIZE};
      place = restore;
    }
    flags &= ~UINT{SWP_NOMOVE | SWP_NOSIZE};
  }
  SetWindowPos(hwnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top, flags);
  return wasVisible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || IsDesktopLocked(hwnd)) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~DWORD{WS_DISABLED};
    } else {
      w->style |= WS_DISABLED;
    }
  }
  if (!enable) {
    if (GetCapture() == hwnd) ReleaseCapture();
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocusInternal(nullptr);
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w || !rect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ScreenRectLocked(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w || !rect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ClientRectLocked(*w);
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int frame = FrameWidth(style, exStyle);
  rect->left -= frame;
  rect->top -= frame + CaptionHeight(style) + (menu ? kMenu : 0);
  rect->right += frame;
  rect->bottom += frame;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  POINT origin[2] = {{0, 0}, {0, 0}};
  HWND ends[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    if (!ends[i] || IsDesktopLocked(ends[i])) continue;
    auto w = FindLocked(ends[i]);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    origin[i] = ClientOriginLocked(*w);
  }
  LONG dx = origin[0].x - origin[1].x;
  LONG dy = origin[0].y - origin[1].y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<SHORT>(dx), static_cast<SHORT>(dy));
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!IsWindow(hwnd) || !point) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!IsWindow(hwnd) || !point) return FALSE;
  MapWindowPoints(nullptr, hwnd, point, 1);
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return WindowFromPointLocked(point, false);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(parent);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const auto& children = IsDesktopLocked(parent) ? m.topLevel : w->children;
  if (!IsDesktopLocked(parent) && !RectContains(ClientRectLocked(*w), point)) return nullptr;
  for (HWND h : children) {
    auto c = FindLocked(h);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (RectContains(c->rect, point)) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL IsAPIReady(DWORD apiSet) { return apiSet == SH_GDI || apiSet == SH_WMGR; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
      return kDesktopWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return kDesktopHeight;
    case SM_CYFULLSCREEN:
      return kDesktopHeight - kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return kScrollBar;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kSizingFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return kMenu;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    default:
      return 0;
  }
}

void platform::SetHitTransparent(HWND hwnd, bool transparent) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (auto w = FindLocked(hwnd)) w->hitTransparent = transparent;
}
