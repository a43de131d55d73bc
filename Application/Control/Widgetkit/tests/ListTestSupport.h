// What the tests of the lists and selection dialogs share: a fresh root, the test driver on a manual clock, a 24-bit screen
// to read painted pixels back from, and message boxes answered (and collected) by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace listtest {

struct AnsweredBox {
  std::u16string text;
  std::u16string caption;
  UINT type;
};

class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    platform::SetMessageBoxAnswerer(&Answer, &m_boxes);
  }
  ~ListTest() override {
    platform::SetMessageBoxAnswerer(nullptr, nullptr);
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
  std::vector<AnsweredBox> m_boxes;

 private:
  static int Answer(LPCWSTR text, LPCWSTR caption, UINT type, void* context) {
    static_cast<std::vector<AnsweredBox>*>(context)->push_back({text, caption ? caption : u"", type});
    return IDOK;
  }
};

}  // namespace listtest
