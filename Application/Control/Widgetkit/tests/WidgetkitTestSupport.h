// What the widget tests share: a fresh root, the test driver on a manual clock, a 24-bit screen
// to read painted pixels from, a top-level window to hold the controls, and the standard
// keyboard string table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Application/Control/Widgetkit/CExtendedInputEdit.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace widgettest {

inline const CString* StandardKeyboardStrings() {
  static const CString table[VQD_KEYBOARD_STRING_COUNT] = {
      u"0",    u"()1",  u"ABC2",  u"DEF3",  u"GHI4",  u"JKL5", u"MNO6",
      u"PQRS7", u"TUV8", u"WXYZ9", u"/#%+-", u".:*_ ",
      u"0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&(){}[]~<>/"};
  return table;
}

// The keypad key of a digit.
inline BYTE KeypadDigit(int digit) {
  static const BYTE keys[10] = {VK_VQD_0, VK_VQD_1, VK_VQD_2, VK_VQD_3, VK_VQD_4,
                                VK_VQD_5, VK_VQD_6, VK_VQD_7, VK_VQD_8, VK_VQD_9};
  return keys[digit];
}

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
  }
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  ~WidgetTest() override { CWnd::DeleteTempMap(); }

  COLORREF ScreenPixel(int x, int y) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = platform::CreateSurfaceBitmap(m_screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return colour;
  }

  static std::u16string TextOf(const CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return std::u16string(static_cast<LPCTSTR>(text));
  }
  static std::pair<int, int> SelOf(const CEdit& edit) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    return {start, end};
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWnd m_parent;
};

}  // namespace widgettest
