// What the control tests share: a fresh root, the test driver, a 24-bit screen to read pixels
// back from, and a plain parent window that records the notifications its controls send and can
// answer WM_CTLCOLOR* with colours of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Controls.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/tests/Colours.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/WindowManager.h"

// The face colour of buttons and dialogs.
inline constexpr COLORREF kFace = RGB(192, 192, 192);

namespace controltest {

struct Notification {
  int id;
  UINT code;
  bool operator==(const Notification&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notification& n) {
  return out << "{" << n.id << ", 0x" << std::hex << n.code << std::dec << "}";
}

struct ParentRecord {
  std::vector<Notification> commands;
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<UINT> colorMessages;
  // Answer to WM_CTLCOLOR*: a brush (null: leave it to the control) and a text colour.
  HBRUSH brush = nullptr;
  COLORREF textColor = CLR_INVALID;
};

inline constexpr LPCWSTR kParentClass = u"ControlTestParent";

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* record = reinterpret_cast<ParentRecord*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!record) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      record->commands.push_back(Notification{LOWORD(wParam), HIWORD(wParam)});
      return 0;
    case WM_DRAWITEM:
      record->draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      record->colorMessages.push_back(message);
      if (record->textColor != CLR_INVALID) SetTextColor(reinterpret_cast<HDC>(wParam), record->textColor);
      return reinterpret_cast<LRESULT>(record->brush);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    WNDCLASS wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kParentClass;
    RegisterClass(&wc);
    m_parent = CreateWindowEx(0, kParentClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, &m_record);
    SetFocus(m_parent);
  }
  ~ControlTest() override {
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    platform::SetScreenSurface(nullptr);
  }

  HWND Make(LPCWSTR className, LPCWSTR text, DWORD style, RECT rect, int id = 100) {
    HWND hwnd = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, m_parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  // Paints what is pending and reads a pixel of the control's client area.
  COLORREF Pixel(HWND hwnd, int x, int y) {
    POINT point{x, y};
    ClientToScreen(hwnd, &point);
    return m_screen->ColorOf(m_screen->Value(point.x, point.y));
  }

  // The smallest rectangle of the client area holding every pixel that is not `paper`.
  RECT Inked(HWND hwnd, COLORREF paper) {
    m_driver.PumpUntilIdle();
    RECT client;
    GetClientRect(hwnd, &client);
    RECT box{client.right, client.bottom, 0, 0};
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        if (Pixel(hwnd, x, y) == paper) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    if (box.left >= box.right) box = RECT{0, 0, 0, 0};
    return box;
  }

  // Every pixel of the client area, row by row, after painting.
  std::vector<COLORREF> Pixels(HWND hwnd) {
    m_driver.PumpUntilIdle();
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<COLORREF> out;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) out.push_back(Pixel(hwnd, x, y));
    }
    return out;
  }

  bool Shows(HWND hwnd, COLORREF color) {
    for (COLORREF c : Pixels(hwnd)) {
      if (c == color) return true;
    }
    return false;
  }

  POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT point{x, y};
    ClientToScreen(hwnd, &point);
    return point;
  }

  std::vector<Notification> Commands() const { return m_record.commands; }
  void ClearRecord() {
    m_record.commands.clear();
    m_record.draws.clear();
    m_record.colorMessages.clear();
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  ParentRecord m_record;
  HWND m_parent = nullptr;
};

inline std::u16string TextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

}  // namespace controltest
