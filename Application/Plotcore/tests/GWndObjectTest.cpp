// The graphic window base: creation, the paint pipeline through shared view ports and memory
// buffers with the background redrawn only when flagged, and clicks made by its own timing.
#include "Application/Plotcore/GWndObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace {

using plotcoretest::GraphicWindowTest;

constexpr COLORREF kBackground = RGB(200, 200, 200);
constexpr COLORREF kContent = RGB(0, 0, 255);

// Paints a grey background and a blue square, and logs the calls the base makes.
class CTestWindow : public CGWndObject {
 public:
  std::vector<std::string> calls;
  int backgrounds = 0;
  int contents = 0;

 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override {
    ++contents;
    if (!drawing.DISelectBrush(m_brush) || !drawing.DIFillRectangle(10, 10, 30, 30)) return kPlotcoreDrawingLayerFailed;
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override {
    ++backgrounds;
    SCompatibleBrushSettings grey{kBackground, CCompatibleBrush::eSolid};
    const ULONG brush = drawing.DIGetBrush(grey);
    const bool done = drawing.DISelectBrush(brush) && drawing.DIFillRectangle(0, 0, 60, 40);
    drawing.DISelectBrush(kNoPooledObject);
    drawing.DIReleaseBrush(brush);
    return done ? kPlotcoreDone : kPlotcoreDrawingLayerFailed;
  }
  void OnLButtonDown(UINT flags, CPoint point) override {
    calls.push_back("LDown");
    CGWndObject::OnLButtonDown(flags, point);
  }
  void OnLButtonUp(UINT flags, CPoint point) override {
    calls.push_back("LUp");
    CGWndObject::OnLButtonUp(flags, point);
  }
  void OnLButtonDblClk(UINT flags, CPoint point) override {
    calls.push_back("LDbl");
    CGWndObject::OnLButtonDblClk(flags, point);
  }
  void OnRButtonDown(UINT flags, CPoint point) override {
    calls.push_back("RDown");
    CGWndObject::OnRButtonDown(flags, point);
  }
  void OnRButtonUp(UINT flags, CPoint point) override {
    calls.push_back("RUp");
    CGWndObject::OnRButtonUp(flags, point);
  }
  void OnRButtonDblClk(UINT flags, CPoint point) override {
    calls.push_back("RDbl");
    CGWndObject::OnRButtonDblClk(flags, point);
  }
};

constexpr UINT kWindowId = 31;
const RECT kPlace{100, 50, 160, 90};  // 60 x 40 inside the parent, which sits at the origin

class GWndObjectTest : public GraphicWindowTest {
 protected:
  void Make(CTestWindow& window) {
    ASSERT_EQ(window.Create(kPlace, &m_parent, kWindowId, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    ASSERT_EQ(window.SetColor(kContent), kPlotcoreDone);
  }
  // Paints what is invalid and answers how many backgrounds and contents were drawn for it.
  std::pair<int, int> Paint(CTestWindow& window) {
    const int backgrounds = window.backgrounds, contents = window.contents;
    window.UpdateWindow();
    m_driver.PumpUntilIdle();
    return {window.backgrounds - backgrounds, window.contents - contents};
  }
};

TEST_F(GWndObjectTest, CreateRefusesWhatItCannotDrawOn) {
  CTestWindow window;
  EXPECT_EQ(window.Create(kPlace, &m_parent, kWindowId, CGWndObject::eNoWindowType, &m_manager), kPlotcoreBadArgument);
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(window.Create(kPlace, &m_parent, kWindowId, CGWndObject::eDeviceContextWindow, nullptr),
            kPlotcoreBadArgument);
  CWnd unmade;
  EXPECT_EQ(window.Create(kPlace, &unmade, kWindowId, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreBadArgument);
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(window.GetColor(), COLORREF{0xFFFFFFFF}) << "no interface, no pen";
}

TEST_F(GWndObjectTest, TheBackgroundIsRedrawnOnlyWhenFlagged) {
  CTestWindow window;
  Make(window);
  ASSERT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eSharedViewport,
                                      CGraphicMemoryBuffer::eNoAllocation, nullptr),
            kPlotcoreDone);
  ASSERT_EQ(window.EnableMemoryBuffer(CGWndObject::eBackgroundBuffer, CGWndObject::eSharedViewport,
                                      CGraphicMemoryBuffer::eNoAllocation, nullptr),
            kPlotcoreDone);
  EXPECT_EQ(Paint(window), std::make_pair(1, 1)) << "the first paint";
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{95, 45, 165, 95}),
                                    "window-through-viewports.png");

  window.WndInvalidate();
  EXPECT_EQ(Paint(window), std::make_pair(0, 1)) << "content only";

  RECT part{0, 0, 20, 20};
  window.SendMessage(plotcore_msg::kRedrawBackground, reinterpret_cast<WPARAM>(&part), 0);
  EXPECT_EQ(Paint(window), std::make_pair(1, 1)) << "an overlay object on the background";

  window.SendMessage(WM_ERASEBKGND, 0, 0);
  window.WndInvalidate();
  EXPECT_EQ(Paint(window), std::make_pair(1, 1)) << "erase";

  ASSERT_EQ(window.EnableMemoryBuffer(CGWndObject::eBackgroundBuffer, CGWndObject::eBufferOff,
                                      CGraphicMemoryBuffer::eNoAllocation, nullptr),
            kPlotcoreDone);
  window.WndInvalidate();
  EXPECT_EQ(Paint(window), std::make_pair(1, 1)) << "slot 1 turned off";
  EXPECT_EQ(ScreenPixel(100, 50), kBackground);
  EXPECT_EQ(ScreenPixel(115, 65), kContent);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GWndObjectTest, OnlyTheUpdateRegionTravelsBetweenTheLayers) {
  CTestWindow window;
  Make(window);
  for (auto slot : {CGWndObject::eDrawingBuffer, CGWndObject::eBackgroundBuffer}) {
    ASSERT_EQ(window.EnableMemoryBuffer(slot, CGWndObject::eSharedViewport, CGraphicMemoryBuffer::eNoAllocation,
                                        nullptr),
              kPlotcoreDone);
  }
  Paint(window);
  // The screen outside a small invalid part is painted over; the next paint must leave it.
  HDC screen = ::GetDC(nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT whole{100, 50, 160, 90};
  FillRect(screen, &whole, red);
  DeleteObject(red);
  ::ReleaseDC(nullptr, screen);
  RECT part{5, 5, 25, 25};
  window.WndInvalidateRect(part);
  Paint(window);
  EXPECT_EQ(ScreenPixel(100 + 6, 50 + 6), kBackground);
  EXPECT_EQ(ScreenPixel(100 + 20, 50 + 20), kContent);
  EXPECT_EQ(ScreenPixel(100 + 40, 50 + 30), RGB(255, 0, 0)) << "outside the update region";
}

TEST_F(GWndObjectTest, SettingTheColourInUseInvalidatesNothing) {
  CTestWindow window;
  Make(window);
  Paint(window);
  EXPECT_EQ(window.SetColor(kContent), kPlotcoreUnchanged);
  RECT dirty{};
  EXPECT_FALSE(::GetUpdateRect(window.m_hWnd, &dirty, FALSE));
  EXPECT_EQ(window.GetColor(), kContent);
  EXPECT_EQ(window.SetColor(RGB(0, 255, 0)), kPlotcoreDone);
  EXPECT_TRUE(::GetUpdateRect(window.m_hWnd, &dirty, FALSE));
}

TEST_F(GWndObjectTest, ASlotHoldsAViewportOrABufferNeverBoth) {
  CTestWindow window;
  Make(window);
  ASSERT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eOwnMemoryBuffer,
                                      CGraphicMemoryBuffer::eCompatibleBitmap, nullptr),
            kPlotcoreDone);
  m_reports.Clear();
  EXPECT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eSharedViewport,
                                      CGraphicMemoryBuffer::eNoAllocation, nullptr),
            kPlotcoreNotApplicable);
  // Where it was found, then where it was passed on.
  ASSERT_EQ(m_reports.Reports().size(), 2u);
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GWndObject", u"GWndObject"}));
  EXPECT_NE(m_reports.Reports()[0].line, m_reports.Reports()[1].line);

  CGraphicMemoryBuffer own;
  EXPECT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eCallerMemoryBuffer,
                                      CGraphicMemoryBuffer::eNoAllocation, &own),
            kPlotcoreNotApplicable)
      << "the window's own buffer must be turned off first";
  EXPECT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, static_cast<CGWndObject::eMemoryBufferType>(4),
                                      CGraphicMemoryBuffer::eNoAllocation, nullptr),
            kPlotcoreBadArgument);
}

TEST_F(GWndObjectTest, ContentDrawnIntoMemoryBuffersReachesTheScreen) {
  CTestWindow window;
  Make(window);
  for (auto slot : {CGWndObject::eDrawingBuffer, CGWndObject::eBackgroundBuffer}) {
    ASSERT_EQ(window.EnableMemoryBuffer(slot, CGWndObject::eOwnMemoryBuffer, CGraphicMemoryBuffer::eDIBSection,
                                        nullptr),
              kPlotcoreDone);
  }
  window.WndInvalidate();
  EXPECT_EQ(Paint(window), std::make_pair(1, 1));
  EXPECT_EQ(ScreenPixel(101, 51), kBackground);
  EXPECT_EQ(ScreenPixel(115, 65), kContent);
}

TEST_F(GWndObjectTest, AWindowResizedToNothingKeepsItsBuffers) {
  CTestWindow window;
  Make(window);
  ASSERT_EQ(window.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eOwnMemoryBuffer,
                                      CGraphicMemoryBuffer::eCompatibleBitmap, nullptr),
            kPlotcoreDone);
  const HBITMAP before = window.GetMemoryBuffer(CGWndObject::eDrawingBuffer)->GetHBITMAP();
  window.MoveWindow(100, 50, 0, 40);
  EXPECT_EQ(window.GetMemoryBuffer(CGWndObject::eDrawingBuffer)->GetHBITMAP(), before);
  window.MoveWindow(100, 50, 80, 40);
  const RECT size = window.GetMemoryBuffer(CGWndObject::eDrawingBuffer)->GetBufferSize();
  EXPECT_EQ(size.right - size.left, 80);
}

TEST_F(GWndObjectTest, AMemoryBufferSectionIsBottomUpAndAddressable) {
  CGraphicMemoryBuffer buffer;
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(buffer.InitBuffer(screen, false, CRect(0, 0, 0, 4), CGraphicMemoryBuffer::eDIBSection),
            kPlotcoreBadArgument);
  ASSERT_EQ(buffer.InitBuffer(screen, false, CRect(0, 0, 4, 3), CGraphicMemoryBuffer::eDIBSection), kPlotcoreDone);
  ::ReleaseDC(nullptr, screen);
  ASSERT_NE(buffer.GetBits(), nullptr);
  SetPixel(buffer.GetHDC(), 0, 0, RGB(10, 20, 30));  // the top-left pixel
  const auto* bits = static_cast<const BYTE*>(buffer.GetBits());
  const int stride = 12;  // 4 pixels of 3 bytes, already a multiple of 4
  const BYTE* topRow = bits + 2 * stride;
  EXPECT_EQ(topRow[0], 30);  // blue, green, red
  EXPECT_EQ(topRow[1], 20);
  EXPECT_EQ(topRow[2], 10);
}

TEST_F(GWndObjectTest, ClicksAreTimedByTheWindowItself) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> steps;  // (button: 0 left, 1 right; press), 100 ms apart
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"right down, up, down", {{1, true}, {1, false}, {1, true}, {1, false}}, {"RDown", "RUp", "RDbl"}},
      {"left down, up, down", {{0, true}, {0, false}, {0, true}, {0, false}}, {"LDown", "LUp", "LDbl"}},
      {"right press while the left is held", {{0, true}, {1, true}, {0, false}, {1, false}},
       {"LDown", "RDown", "RUp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTestWindow window;
    Make(window);
    m_driver.Clock().Advance(5000);
    for (const auto& [button, press] : c.steps) {
      const POINT at{120, 60};
      platform::MouseButton which = button ? platform::MouseButton::Right : platform::MouseButton::Left;
      if (press) {
        m_driver.ButtonDown(at, which);
      } else {
        m_driver.ButtonUp(at, which);
      }
      m_driver.PumpUntilIdle();
      m_driver.Clock().Advance(100);
    }
    EXPECT_EQ(window.calls, c.calls);
    window.DestroyWindow();
  }
  EXPECT_EQ(m_parentLog->Last(plotcore_msg::kButtonPressed).wParam, WPARAM{kWindowId});
}

TEST_F(GWndObjectTest, ASlowSecondPressIsANewClick) {
  CTestWindow window;
  Make(window);
  const POINT at{120, 60};
  m_driver.ButtonDown(at, platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  m_driver.Clock().Advance(100);
  m_driver.ButtonUp(at, platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  m_driver.Clock().Advance(GetDoubleClickTime() + 1);
  m_driver.ButtonDown(at, platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"RDown", "RUp", "RDown"}));
}

}  // namespace
