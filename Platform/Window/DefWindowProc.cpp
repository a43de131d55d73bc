// What a window does with a message its procedure leaves to the default.
#include <algorithm>

#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowInternal.h"
#include "Platform/Window/WindowSurfaceProvider.h"

using namespace platform;
using namespace platform::wm;

namespace {

void StoreText(HWND hwnd, LPCWSTR text) {
  std::u16string value = TextOf(text);
  bool published = false;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return;
    w->text = value;
    published = w->published;
  }
  if (published) UpdatePublishedTitle(hwnd, value);
}

HWND ParentOfChild(HWND hwnd) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  return w && (w->style & WS_CHILD) ? w->parent : nullptr;
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush;
  RECT client;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) return 0;
    brush = w->cls->background;
    client = ClientRectLocked(*w);
  }
  if (!brush) return 0;
  WindowSurfaceProvider* provider = GetWindowSurfaceProvider();
  if (provider && dc) provider->FillWithBrush(dc, client, brush);
  return 1;
}

// The window keeps the icons it is given; it neither copies nor destroys them.
LRESULT ExchangeIcon(HWND hwnd, WPARAM size, const HICON* icon) {
  if (size != ICON_SMALL && size != ICON_BIG) return 0;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w) return 0;
  HICON& kept = size == ICON_BIG ? w->bigIcon : w->smallIcon;
  HICON previous = kept;
  if (icon) kept = *icon;
  return reinterpret_cast<LRESULT>(previous);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) StoreText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
      ApplyDefaultFrame(*rect, style, exStyle);
      return 0;
    }
    case WM_SETTEXT:
      StoreText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      if (!w) return 0;
      size_t count = std::min<size_t>(w->text.size(), wParam - 1);
      std::copy(w->text.begin(), w->text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON: {
      HICON icon = reinterpret_cast<HICON>(lParam);
      return ExchangeIcon(hwnd, wParam, &icon);
    }
    case WM_GETICON:
      return ExchangeIcon(hwnd, wParam, nullptr);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        MapWindowPoints(hwnd, GetAncestor(hwnd, GA_PARENT), &origin, 1);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      // The caption shows whether the window is active.
      if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd)) {
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
      }
      return TRUE;
    case WM_NCPAINT:
      if (auto painter = NonClientPainter()) painter(hwnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      // A child asks its parent first; the first answer wins.
      if (HWND parent = ParentOfChild(hwnd)) {
        LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    }
    case WM_MOUSEWHEEL:
      if (HWND parent = ParentOfChild(hwnd)) return SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_SETREDRAW: {
      // Only the bit changes: nothing is shown, hidden or painted.
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      auto w = FindLocked(hwnd);
      if (!w) return 0;
      if (wParam) {
        w->style |= WS_VISIBLE;
      } else {
        w->style &= ~DWORD{WS_VISIBLE};
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTHSCROLL || wParam == HTVSCROLL) {
        if (const FrameScrollBars* bars = GetFrameScrollBars()) {
          bars->press(hwnd, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = ProcFromValue(reinterpret_cast<LONG_PTR>(previous));
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return proc(hwnd, message, wParam, lParam);
}
