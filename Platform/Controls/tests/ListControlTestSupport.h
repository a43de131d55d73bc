// A parent window for control tests that records what its controls tell it (WM_COMMAND,
// WM_NOTIFY with the record copied, WM_xSCROLL, WM_DRAWITEM), and answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Controls.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace listtest {

struct Notice {
  UINT message = 0;   // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, ...
  int id = 0;         // control id
  UINT code = 0;      // notification code, scroll code
  int pos = 0;        // scroll position of WM_xSCROLL
  NMLISTVIEW list{};  // LVN_* and NM_* records, as far as they go
  WORD key = 0;       // LVN_KEYDOWN
  DRAWITEMSTRUCT draw{};
};

class ParentWindow {
 public:
  ParentWindow();
  ~ParentWindow();
  HWND hwnd() const { return m_hwnd; }
  // Notices of the kinds asked for (all when empty), in order.
  std::vector<Notice> Seen(std::initializer_list<UINT> messages = {}) const;
  std::vector<UINT> Codes(UINT message) const;
  void Clear() { notices.clear(); }

  std::vector<Notice> notices;
  // Answers WM_NOTIFY (0 when unset) and WM_MEASUREITEM (sets the height when > 0).
  std::function<LRESULT(const NMHDR&)> onNotify;
  UINT measureHeight = 0;
  // Answers WM_CTLCOLOR* when set, with this text colour.
  HBRUSH ctlColor = nullptr;
  COLORREF ctlText = 0;
  std::function<void(const DRAWITEMSTRUCT&)> onDraw;

 private:
  HWND m_hwnd = nullptr;
};

// A screen of 32 bits per pixel, so that colours read back exactly.
class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  COLORREF At(int x, int y) const;

  std::unique_ptr<platform::WindowTestDriver> driver;
  std::unique_ptr<ParentWindow> parent;
  platform::SurfacePtr screen;
};

// A child control of the parent at (x, y) of the screen (the parent covers the screen).
HWND MakeControl(HWND parent, LPCWSTR className, DWORD style, RECT rect, int id, LPCWSTR text = u"");

namespace detail {

inline constexpr LPCWSTR kParentClass = u"ListTestParent";

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ParentWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
  Notice n;
  n.message = message;
  switch (message) {
    case WM_COMMAND:
      n.id = LOWORD(wParam);
      n.code = HIWORD(wParam);
      self->notices.push_back(n);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      n.id = static_cast<int>(header->idFrom);
      n.code = header->code;
      // Only the records that begin like NMLISTVIEW are copied as one.
      bool listRecord = n.code == LVN_ITEMCHANGING || n.code == LVN_ITEMCHANGED || n.code == LVN_INSERTITEM ||
                        n.code == LVN_DELETEITEM || n.code == LVN_DELETEALLITEMS || n.code == LVN_COLUMNCLICK ||
                        n.code == NM_CLICK || n.code == NM_DBLCLK || n.code == NM_RCLICK || n.code == NM_RDBLCLK ||
                        n.code == NM_RETURN;
      if (n.code == LVN_KEYDOWN) {
        n.key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      } else if (listRecord) {
        n.list = *reinterpret_cast<const NMLISTVIEW*>(lParam);
      }
      self->notices.push_back(n);
      return self->onNotify ? self->onNotify(*header) : 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      n.id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      n.code = LOWORD(wParam);
      n.pos = static_cast<short>(HIWORD(wParam));
      self->notices.push_back(n);
      return 0;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      n.id = static_cast<int>(wParam);
      n.draw = *draw;
      self->notices.push_back(n);
      if (self->onDraw) self->onDraw(*draw);
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      n.id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      self->notices.push_back(n);
      if (!self->ctlColor) return DefWindowProc(hwnd, message, wParam, lParam);
      SetTextColor(reinterpret_cast<HDC>(wParam), self->ctlText);
      return reinterpret_cast<LRESULT>(self->ctlColor);
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      n.id = static_cast<int>(wParam);
      self->notices.push_back(n);
      if (self->measureHeight) measure->itemHeight = self->measureHeight;
      return TRUE;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace detail

inline ParentWindow::ParentWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = detail::ParentProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = detail::kParentClass;
  RegisterClass(&wc);
  m_hwnd = CreateWindowEx(0, detail::kParentClass, u"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                          nullptr, nullptr);
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

inline ParentWindow::~ParentWindow() {
  if (IsWindow(m_hwnd)) {
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
  UnregisterClass(detail::kParentClass, nullptr);
}

inline std::vector<Notice> ParentWindow::Seen(std::initializer_list<UINT> messages) const {
  std::vector<Notice> out;
  for (const Notice& n : notices) {
    if (messages.size() == 0 || std::find(messages.begin(), messages.end(), n.message) != messages.end()) {
      out.push_back(n);
    }
  }
  return out;
}

inline std::vector<UINT> ParentWindow::Codes(UINT message) const {
  std::vector<UINT> out;
  for (const Notice& n : notices) {
    if (n.message == message) out.push_back(n.code);
  }
  return out;
}

inline void ScreenFixture::SetUp() {
  screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb8888);
  platform::SetScreenSurface(screen);
  driver = std::make_unique<platform::WindowTestDriver>();
  parent = std::make_unique<ParentWindow>();
  driver->PumpUntilIdle();
}

inline void ScreenFixture::TearDown() {
  parent.reset();
  driver.reset();
  platform::SetScreenSurface(nullptr);
}

inline COLORREF ScreenFixture::At(int x, int y) const { return screen->ColorOf(screen->Value(x, y)); }

inline HWND MakeControl(HWND parent, LPCWSTR className, DWORD style, RECT rect, int id, LPCWSTR text) {
  return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr,
                        nullptr);
}

}  // namespace listtest
