// A strip-chart window: its curves, the rulers turned for the running axis, no zoom, and the
// redraw-all flag that tells the derived window to start over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Application/Plotcore/tests/StripChartTestSupport.h"

namespace {

using plotcoretest::CTestStripChart;
using Orientation = CStripChartScan::EGDIStripChartOrientation;

// The height is that of kStandard and leaves 51 rows for data. The right margin is 2 instead of
// 30, as the chart is built without a palette axis.
constexpr RECT kChart{0, 0, 20 + 101 + 2, 20 + 51 + 20};

class StripChartScanTest : public plotcoretest::ScanTest {
 protected:
  // Unlike Make of the base fixture, this neither activates nor lays out the chart; a test that
  // needs that does it itself. The axes are the fixture's, so their types are to be set before the
  // call. EXPECT is used because ASSERT cannot leave a function that returns a value.
  std::unique_ptr<CTestStripChart> MakeChart(uint32_t curves = 2, uint32_t length = 20) {
    auto chart = std::make_unique<CTestStripChart>(&x, &y, curves, length);
    EXPECT_EQ(chart->Create(kChart, &m_parent, 70, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    return chart;
  }
};

// Type 15 marks the running axis. That axis loses its ascending direction and the other keeps it;
// the curves are rotated only when X is the running one.
TEST_F(StripChartScanTest, TheRunningAxisCountsBackwards) {
  struct Case {
    int32_t xType, yType;
    bool xAscendant, yAscendant, rotated;
  };
  const Case cases[] = {
      {15, 0, false, true, true},
      {0, 15, true, false, false},
      {0, 0, true, true, false},  // no running axis: rulers and curves as they were
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(PlotcoreFailed(x.SetAxisType(c.xType, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(y.SetAxisType(c.yType, false, 0)));
    // Built after the types are set and destroyed at the end of each turn, so no chart is alive
    // when the next case changes the axes.
    auto chart = MakeChart();
    EXPECT_EQ(chart->GetRulerAscendant(CGScan::eXAxis, 0), c.xAscendant) << c.xType << c.yType;
    EXPECT_EQ(chart->GetRulerAscendant(CGScan::eYAxis, 0), c.yAscendant) << c.xType << c.yType;
    ASSERT_EQ(chart->GetCurveCount(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(chart->GetCurve(i)->IsRotated(), c.rotated) << c.xType << c.yType;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanTest, SixteenHiddenWhiteCurvesOfTheGroupZeroLength) {
  auto chart = MakeChart(16, 749);
  ASSERT_EQ(chart->GetCurveCount(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    CGCurveObj* curve = chart->GetCurve(i);
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->IsVisible()) << i;
    EXPECT_EQ(curve->GetColor(), RGB(255, 255, 255)) << i;
    EXPECT_EQ(curve->GetYLUTLength(), 749u) << i;
    // The curves draw straight into the chart's own layout, hence the comparison of addresses.
    EXPECT_EQ(curve->GetGxWndPtr(), &chart->GetLayout()) << i;
    // Fitted to the data area.
    EXPECT_EQ(curve->GetContRect(), chart->GetClientDataRect()) << i;
  }
  // The test chart records each request for a length, so this also proves there was exactly one
  // per curve, all for group 0.
  EXPECT_EQ(chart->lengthGroups, std::vector<unsigned char>(16, 0));
}

TEST_F(StripChartScanTest, NeitherZoomBarNorMouseZooms) {
  auto chart = MakeChart();
  EXPECT_FALSE(chart->GetRulerZoombar(CGScan::eXAxis, 0)->IsZoomable());
  EXPECT_FALSE(chart->GetRulerZoombar(CGScan::eYAxis, 0)->IsZoomable());
  const RECT d = chart->GetClientDataRect();
  const LPARAM start = MAKELPARAM(d.left + 10, d.top + 10);
  const LPARAM end = MAKELPARAM(d.left + 90, d.top + 45);
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, start);
  chart->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, end);
  // Checked with the button still down: a check after the release alone could miss tracking that
  // ended with it.
  EXPECT_FALSE(chart->IsZoomTracking());
  chart->SendMessage(WM_LBUTTONUP, 0, end);
  EXPECT_FALSE(chart->IsZoomTracking());
}

// UpdateSignal of the test chart lowers the flag. It is called before each new trigger, so a
// raised flag can only come from the call just made.
TEST_F(StripChartScanTest, RedrawAllIsRaisedWhenTheChartCannotBeContinued) {
  auto chart = MakeChart();
  chart->SetActive(false);
  const bool none = false;
  chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  ASSERT_FALSE(chart->IsRedrawAll()) << "the update started over";
  chart->SetActive(false);
  EXPECT_FALSE(chart->IsRedrawAll()) << "deactivating leaves it";
  chart->SetActive(true);
  EXPECT_TRUE(chart->IsRedrawAll());
  chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  ASSERT_FALSE(chart->IsRedrawAll());
  // The value-initialised orientation is the one a new chart already has, so setting it changes
  // nothing and the flag stays down.
  EXPECT_EQ(chart->SetOrientation(Orientation{}), kPlotcoreUnchanged);
  EXPECT_FALSE(chart->IsRedrawAll());
  EXPECT_EQ(chart->SetOrientation(Orientation{1}), kPlotcoreDone);
  EXPECT_EQ(chart->GetOrientation(), Orientation{1});
  EXPECT_TRUE(chart->IsRedrawAll());
  chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  EXPECT_EQ(chart->Clear(), kPlotcoreDone);
  EXPECT_TRUE(chart->IsRedrawAll());
}

TEST_F(StripChartScanTest, OnlyAGeometryChangeOfARulerStartsTheChartOver) {
  auto chart = MakeChart(1, 6);
  chart->SetActive(true);
  chart->SizeChanged();
  const bool none = false;
  chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  // The first update finds the flag raised and only fills in six zeros, though it counts as step
  // 1. The second drops the last zero and puts step 2 in front, leaving 14, 0, 0, 0, 0, 0.
  chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  // The newest sample first: step 2 of the triangle, 10 + 2 x 2.
  EXPECT_EQ(chart->Values(0)[0], 14);
  EXPECT_EQ(chart->Values(0)[1], 0) << "the start-over left zeros";
  ASSERT_FALSE(chart->IsRedrawAll());
  CGCurveObj* curve = chart->GetCurve(0);
  // 73 pixels for 0 to 100: the value 14 at pixel 10 of the data area (10.22).
  EXPECT_EQ(curve->GetPoints()[0].x, 10);
  // Bit 0x10 alone: the curves stay as they are.
  EXPECT_EQ(chart->UpdateXRulerZoombar(0x10, 0), kPlotcoreDone);
  EXPECT_FALSE(chart->IsRedrawAll());
  // The X ruler now shows 0 to 50.
  ASSERT_FALSE(PlotcoreFailed(x.SetRulerLimits(0, 50, true, true, false, 0)));
  // No data update follows before the points are read, so this call alone refits the curve: 14 /
  // 50 * 73 = 20.44.
  EXPECT_EQ(chart->UpdateXRulerZoombar(0x02, 0), kPlotcoreDone);
  EXPECT_TRUE(chart->IsRedrawAll());
  EXPECT_EQ(curve->GetPoints()[0].x, 20) << "the curve follows the ruler (20.44)";
  // The six points spread over the 51 rows of the Y ruler.
  EXPECT_EQ(curve->GetPoints()[5], (POINT{0, 50}));
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
