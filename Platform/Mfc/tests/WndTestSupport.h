// What the window tests of the framework share: a fresh root, the test driver on a manual clock,
// a 24-bit screen to read painted pixels back from, and a window that logs what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace mfctest {

class WndTest : public ::testing::Test {
 protected:
  WndTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
  }
  ~WndTest() override {
    // Windows go before the screen they paint on; temporaries before the next test.
    CWnd::DeleteTempMap();
  }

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

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
};

// A class for plain windows that no framework object is bound to.
inline LPCTSTR PlainClass() { return AfxRegisterWndClass(0); }

// A top-level framework window for tests: a popup of the default class.
inline BOOL CreateTopLevel(CWnd& wnd, const RECT& rect = RECT{0, 0, 200, 100}, LPCTSTR title = u"") {
  return wnd.CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, nullptr, nullptr);
}

}  // namespace mfctest
