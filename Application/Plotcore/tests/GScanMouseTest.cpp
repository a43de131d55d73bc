// The scan window under the mouse, from injected mouse messages: the zoom box and the requests
// it sends, cursor drags alone and in pairs, data cursors that only report, and the zoom-ratio
// correction that gives up after one attempt.
#include "Application/Plotcore/GScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace {

using plotcoretest::CTestScan;

// The scans' container as far as these tests need it: it keeps what the scan reports and, when
// asked, applies zoom requests to the axes.
class CCatcher : public CWnd {
 public:
  std::vector<CGScan::SScanZoomInfo> xRequests, yRequests;
  // A message counts once in requests whether it carries one axis or both; only a message with a
  // single axis also raises xOnly or yOnly.
  int requests = 0, xOnly = 0, yOnly = 0;
  std::vector<CGScan::SPositionRecord> positions;
  std::vector<CAxis*> axes;  // X then Y, when zooms are applied
  bool apply = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == plotcore_msg::kZoomRequest) {
      ++requests;
      const auto* x = reinterpret_cast<const CGScan::SScanZoomInfo*>(wParam);
      const auto* y = reinterpret_cast<const CGScan::SScanZoomInfo*>(lParam);
      if (x) xRequests.push_back(*x);
      if (y) yRequests.push_back(*y);
      if (x && !y) ++xOnly;
      if (y && !x) ++yOnly;
      // Requests of zoom type 0: start and end.
      if (apply && x && axes.size() == 2) {
        // The axis comes from the request's own field, not from its place in the message, so axes
        // must hold X and Y at the indexes eXAxis and eYAxis. Start and end turn into start and
        // range: 10 to 70 is passed as 10 and 60.
        axes[x->axis]->SetRulerLimits(x->value1, x->value2 - x->value1, true, true, false, 0);
      }
      return 0;
    }
    if (message == plotcore_msg::kCursorsMoved) {
      const auto* records = reinterpret_cast<const CGScan::SPositionRecord*>(wParam);
      for (LPARAM i = 0; i < lParam; ++i) positions.push_back(records[i]);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class GScanMouseTest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    plotcoretest::MakeAxis(x, plotcoretest::kScanX, 100);
    plotcoretest::MakeAxis(y, plotcoretest::kScanY, 100);
    // The catcher lies at its parent's origin and the scan at the catcher's, so a point given to
    // the driver has the same coordinates in all three windows.
    ASSERT_TRUE(catcher.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_parent.m_hWnd, nullptr));
    // A data area of 101 x 101 pixels at (20, 20): one unit a pixel on both axes.
    scan = std::make_unique<CTestScan>(7, &x, &y, nullptr, nullptr);
    // The id 50 comes back as windowId in the requests. The layout takes 20 pixels at the left,
    // top and bottom and 30 at the right: 151 - 30 and 141 - 20 both give 121.
    ASSERT_EQ(scan->Create(RECT{0, 0, 151, 141}, &catcher, 50, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    ASSERT_EQ(scan->GetClientDataRect(), (RECT{20, 20, 121, 121}));
    m_driver.PumpUntilIdle();
  }
  void TearDown() override { scan.reset(); }
  // The queue is emptied after each step, so the scan handles press, move and release one by one;
  // the move is a single jump. The second added at the end keeps the next press from pairing with
  // this one as a double click.
  void Drag(POINT from, POINT to) {
    m_driver.ButtonDown(from);
    m_driver.PumpUntilIdle();
    m_driver.MoveTo(to);
    m_driver.PumpUntilIdle();
    m_driver.ButtonUp(to);
    m_driver.PumpUntilIdle();
    m_driver.Advance(1000);
  }

  CAxis x, y;
  CCatcher catcher;
  std::unique_ptr<CTestScan> scan;
};

TEST_F(GScanMouseTest, AZoomBoxAsksForAZoomOnceItReachesSixtyPixels) {
  Drag(POINT{30, 30}, POINT{89, 89});
  EXPECT_EQ(catcher.requests, 0) << "59 x 59";
  EXPECT_FALSE(scan->IsZoomTracking());
  Drag(POINT{30, 30}, POINT{90, 40});
  ASSERT_EQ(catcher.requests, 1) << "60 x 10";
  ASSERT_EQ(catcher.xRequests.size(), 1u);
  ASSERT_EQ(catcher.yRequests.size(), 1u);
  // Zoom type 0: start and end, from the box's pixels in the data area.
  EXPECT_EQ(catcher.xRequests[0].windowId, 50u);
  EXPECT_EQ(catcher.xRequests[0].axis, CGScan::eXAxis);
  EXPECT_DOUBLE_EQ(catcher.xRequests[0].value1, 10);
  EXPECT_DOUBLE_EQ(catcher.xRequests[0].value2, 70);
  EXPECT_EQ(catcher.yRequests[0].axis, CGScan::eYAxis);
  // Y counts down from the top of the data area: 30 - 20 = 10 and 40 - 20 = 20.
  EXPECT_DOUBLE_EQ(catcher.yRequests[0].value1, 10);
  EXPECT_DOUBLE_EQ(catcher.yRequests[0].value2, 20);
  // At 70 pixels the width is sufficient, so only the missing height can stop the request; the
  // count stays at the 1 from the drag before.
  Drag(POINT{30, 30}, POINT{100, 30});
  EXPECT_EQ(catcher.requests, 1) << "a box of no height asks for nothing";
}

TEST_F(GScanMouseTest, WithoutAZoomableXAxisOnlyYIsAsked) {
  ASSERT_FALSE(PlotcoreFailed(x.SetZoomable(false, false, 0)));
  Drag(POINT{30, 30}, POINT{90, 100});
  ASSERT_EQ(catcher.requests, 1);
  EXPECT_EQ(catcher.yOnly, 1) << "wParam 0: no X information";
  ASSERT_EQ(catcher.yRequests.size(), 1u);
  EXPECT_DOUBLE_EQ(catcher.yRequests[0].value1, 10);
  EXPECT_DOUBLE_EQ(catcher.yRequests[0].value2, 80);
}

TEST_F(GScanMouseTest, ARightPressOrLeavingTheDataAreaAbandonsTheZoom) {
  m_driver.ButtonDown(POINT{30, 30});
  m_driver.PumpUntilIdle();
  m_driver.MoveTo(POINT{100, 100});
  m_driver.PumpUntilIdle();
  // This 70 x 70 box would ask for a zoom on release, so the missing request further down is due
  // to the right press.
  EXPECT_TRUE(scan->IsZoomBoxLarge());
  m_driver.ButtonDown(POINT{100, 100}, platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  EXPECT_FALSE(scan->IsZoomTracking());
  m_driver.ButtonUp(POINT{100, 100}, platform::MouseButton::Right);
  m_driver.ButtonUp(POINT{100, 100});
  m_driver.PumpUntilIdle();
  m_driver.Advance(1000);
  EXPECT_EQ(catcher.requests, 0);
  // 140 lies past the right edge at 121 while 100 is still inside: leaving on one axis is enough.
  Drag(POINT{30, 30}, POINT{140, 100});
  EXPECT_EQ(catcher.requests, 0) << "the pointer left the data area";
}

TEST_F(GScanMouseTest, CursorsFollowADragAloneOrAsAPair) {
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 30, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(3, 60, true, false, 0)));
  // The cursors take over the new axis positions here, so that the press at pixel 50 lands on the
  // one at value 30.
  scan->UpdateXCursors(ePlotcore_Update_Cursor_Positions);
  PLOTCORE_STATUS status = 0;
  // Cursor 1 (the X reference, position 2) lies at 20 + 30.
  Drag(POINT{50, 100}, POINT{70, 100});
  EXPECT_DOUBLE_EQ(x.GetPos(2, status, 0), 50);
  EXPECT_DOUBLE_EQ(x.GetPos(3, status, 0), 60) << "alone";
  EXPECT_EQ(catcher.requests, 0) << "a cursor drag is no zoom";
  scan->UpdateXCursors(ePlotcore_Update_Cursor_Positions);
  // Shift is held from before the press until after the release, and both cursors move: 50 + 5 =
  // 55 and 60 + 5 = 65, still 10 apart.
  m_driver.KeyDown(VK_SHIFT);
  Drag(POINT{70, 100}, POINT{75, 100});
  m_driver.KeyUp(VK_SHIFT);
  EXPECT_DOUBLE_EQ(x.GetPos(2, status, 0), 55);
  EXPECT_DOUBLE_EQ(x.GetPos(3, status, 0), 65) << "the measure cursor keeps its distance";
}

TEST_F(GScanMouseTest, ADataCursorOnlyReportsWhereTheMouseIs) {
  scan->xDataCursor = 4;
  ASSERT_EQ(scan->UpdateDataCursorPointers(), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(4, 80, true, false, 0)));
  scan->UpdateXCursors(ePlotcore_Update_Cursor_Positions);
  // The press at 100 hits the cursor at 20 + 80. The release at 90 means value 70, which goes into
  // the last report while the axis keeps 80.
  Drag(POINT{100, 60}, POINT{90, 60});
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(x.GetPos(4, status, 0), 80) << "the owner moves it";
  ASSERT_EQ(catcher.positions.size(), 2u);
  EXPECT_EQ(catcher.positions[0].moving, 1);
  EXPECT_EQ(catcher.positions[1].moving, 0);
  EXPECT_EQ(catcher.positions[1].axisId, plotcoretest::kScanX);
  EXPECT_EQ(catcher.positions[1].positionIndex, 4u);
  EXPECT_DOUBLE_EQ(catcher.positions[1].value, 70);
}

TEST_F(GScanMouseTest, ZoomRequestsFollowTheZoomType) {
  struct Case {
    eZoomType type;
    double value1, value2;
  };
  // This is the scan's own table: SetCurrentZoomType ignores a type that is not marked in it.
  bool* supported = scan->GetZoomTypeSupportedArray();
  supported[eZoomCentredOnObject] = true;
  supported[eZoomStartEndOnce] = true;
  // The start is 10 and the range 4 throughout, so the end is 14 and the centre 10 + 4 / 2 = 12;
  // the type centred on an object has 0 as its first value.
  const Case cases[] = {{eZoomStartEnd, 10, 14},
                        {eZoomStartRange, 10, 4},
                        {eZoomCentreRange, 12, 4},
                        {eZoomCentredOnObject, 0, 4},
                        {eZoomStartEndOnce, 10, 14}};
  for (const Case& c : cases) {
    ASSERT_EQ(scan->SetCurrentZoomType(c.type), kPlotcoreDone);
    CGScan::SScanZoomInfo info;
    ASSERT_EQ(scan->SetZoomStruct(&info, CGScan::eYAxis, 10, 4), kPlotcoreDone);
    EXPECT_DOUBLE_EQ(info.value1, c.value1) << c.type;
    EXPECT_DOUBLE_EQ(info.value2, c.value2) << c.type;
    EXPECT_EQ(info.axis, CGScan::eYAxis);
  }
  EXPECT_EQ(scan->GetCurrentZoomType(), eZoomStartEnd) << "a one-time type falls back to 0";
  // A number outside the known types is an error, whereas a known but unsupported type answers
  // kPlotcoreDone and leaves the current one in place.
  EXPECT_EQ(scan->SetCurrentZoomType(static_cast<eZoomType>(7)), kPlotcoreBadArgument);
  EXPECT_EQ(scan->SetCurrentZoomType(eZoomStartRangeBoth), kPlotcoreDone) << "unsupported: ignored";
  EXPECT_EQ(scan->GetCurrentZoomType(), eZoomStartEnd);
  EXPECT_EQ(scan->SetZoomStruct(nullptr, CGScan::eXAxis, 0, 1), kPlotcoreBadArgument);
  EXPECT_TRUE(scan->SetDSPZoomState(false));
  EXPECT_FALSE(scan->SetDSPZoomState(true));
  EXPECT_TRUE(scan->SetDSPZoomState(true)) << "at 0: reported, answers true";
}

TEST_F(GScanMouseTest, AZoomRatioThatCannotBeKeptIsCorrectedOnceThenRefused) {
  // Y now shows 50 units on as many pixels as X shows 100, so the 1 : 1 ratio requested below does
  // not hold.
  ASSERT_FALSE(PlotcoreFailed(y.SetRulerLimits(0, 50, true, true, false, 0)));
  scan->UpdateRulerZoombars(plotcoretest::kScanY, CGRulerZoombar::kAllChanges);
  ASSERT_TRUE(scan->IsZoomRatioSupported());
  // Nobody applies the requests: the Y ruler keeps 50 where 100 is needed, and the correction
  // through X fails the same way.
  EXPECT_EQ(scan->ApplyZoomRatio(CGScan::eXAxis, CGScan::SRatio{1, 1}), kPlotcoreZoomRatioRefused);
  // One request for the Y range and one for the correction; a third would mean that the correction
  // is tried again.
  EXPECT_EQ(catcher.requests, 2);

  catcher.apply = true;
  catcher.axes = {&x, &y};
  EXPECT_EQ(scan->ApplyZoomRatio(CGScan::eXAxis, CGScan::SRatio{1, 1}), kPlotcoreDone);
  double range = 0;
  y.GetRulerRange(range, 0);
  EXPECT_NEAR(range, 100, 1e-9) << "the same value per pixel on both axes";
  // The mode has to be on first, or the check after SetActive(false) would prove nothing.
  EXPECT_EQ(scan->SetZoomRatioState(true, 0), kPlotcoreDone);
  scan->SetActive(false);
  EXPECT_FALSE(scan->IsZoomRatioActivated()) << "an inactive scan leaves the mode";
}

}  // namespace
