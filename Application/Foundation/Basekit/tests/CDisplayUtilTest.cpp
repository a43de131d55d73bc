#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CDisplayUtil.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

class CDisplayUtilTest : public ::testing::Test {
 protected:
  CDisplayUtilTest() {
    platform::SetScreenSurface(screen);
    EXPECT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, 0));
  }
  ~CDisplayUtilTest() override {
    parent.DestroyWindow();
    platform::SetScreenSurface(nullptr);
  }

  // The width of `text` in a window's device context, as DrawText lays it out.
  int WidthOf(const CString& text) {
    CDC* dc = parent.GetDC();
    CRect measured(0, 0, 1000, 20);
    dc->DrawText(text, &measured, kFormat | DT_CALCRECT);
    parent.ReleaseDC(dc);
    return measured.Width();
  }

  CString Fitted(const CString& text, int width) {
    CWnd window;
    EXPECT_TRUE(window.Create(u"STATIC", u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 30), &parent, 1));
    CString fitted = text;
    CDisplayUtil::AjustTextToWindow(&window, kFormat, &fitted);
    window.DestroyWindow();
    return fitted;
  }

  static constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX;
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  platform::SurfacePtr screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565);
  CWnd parent;
};

TEST_F(CDisplayUtilTest, TextsAreCutToTheLongestPrefixThatFits) {
  const CString name = u"Operator name";
  struct Case {
    const char* what;
    CString text;
    int width;
    CString expected;
  };
  const Case cases[] = {
      {"as wide as the window stays whole", u"Gain", WidthOf(u"Gain"), u"Gain"},
      {"with room to spare stays whole", u"Gain", WidthOf(u"Gain") + 30, u"Gain"},
      {"two characters fit: no room for an ellipsis", u"Gain", WidthOf(u"Ga") + 1, u"Ga"},
      {"the prefix that fits ends in an ellipsis", name, WidthOf(u"Operator"), u"Opera..."},
      {"nothing fits", u"Gain", 1, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fitted(c.text, c.width), c.expected) << c.what;
  }
}

TEST_F(CDisplayUtilTest, ARectangleOfAParentIsMeasuredThroughATemporaryWindow) {
  CString text = u"Operator name";
  CDisplayUtil::AjustTextToWindow(CRect(5, 5, 5 + WidthOf(u"Operator"), 25), &parent, kFormat, &text);
  EXPECT_EQ(text, CString(u"Opera..."));
  CWnd* child = parent.GetWindow(GW_CHILD);
  EXPECT_EQ(child, nullptr) << "the temporary window is gone";
}

}  // namespace
