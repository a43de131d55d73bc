// Curves on rulers of one pixel per unit: lookup tables spread over the axis or the ruler, the
// counter modes, data values and offsets, rotation, the shadow and the video layout.
#include "Application/Plotcore/GCurveObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "System/Videochip/CGxLayout.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

// Works at one pixel per axis unit, so an expected pixel can be read straight off a data value.
// Each test builds its own curve on the canvas's drawing and reads the computed points back
// through Xs and Ys; only the shadow test looks at drawn pixels.
class GCurveObjTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    // 101 pixels for the axis 0..100: both end values have a pixel of their own, so there is one
    // pixel more than there are units. The vertical ruler has 51 for 0..50 by the same rule, with
    // value 0 at its top.
    x.Make(&m_parent, &m_manager, RECT{0, 200, 101, 220}, false, 21, 0, 100, 41);
    y.Make(&m_parent, &m_manager, RECT{200, 0, 220, 51}, true, 22, 0, 50, 42);
  }
  static std::vector<LONG> Xs(const CGCurveObj& curve) { return plotcoretest::PointXs(curve); }
  static std::vector<LONG> Ys(const CGCurveObj& curve) { return plotcoretest::PointYs(curve); }

  DrawingCanvas canvas{101, 51};
  plotcoretest::TestRuler x, y;
};

TEST_F(GCurveObjTest, ATableSpreadsThePointsOverTheAxisOrTheRuler) {
  CGCurveObj curve(canvas.drawing);
  EXPECT_EQ(curve.Create(nullptr, 0, &x.ruler, nullptr, ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Int16),
            kPlotcoreBadArgument);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Int16),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(5, false, false), kPlotcoreDone);
  // With the point index as X type no X data is handed over: a point takes the table entry of its
  // index. The step is range / (length - 1), here 100 / 4 = 25.
  ASSERT_EQ(curve.SetXLUTLength(5, true), kPlotcoreDone);
  // Five entries over the axis 0..100: entry 0 at the start, entry 4 at start + range.
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{0, 25, 50, 75, 100}));
  ASSERT_EQ(curve.SetXDataTypeCounterMode(CGCurveObj::eCountDown), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{100, 75, 50, 25, 0})) << "the first point at the far end";
  EXPECT_EQ(curve.SetXDataTypeCounterMode(CGCurveObj::eCountDown), kPlotcoreUnchanged);
  ASSERT_EQ(curve.SetXDataTypeCounterMode(CGCurveObj::eCountUp), kPlotcoreDone);

  // The ruler shows 20..60 of the axis: over the axis the table starts off the ruler, over the
  // ruler it covers it.
  ASSERT_FALSE(PlotcoreFailed(x.axis.SetRulerLimits(20, 40, true, true, false, 0)));
  // The curve gets its scale through the ruler, so the ruler takes over the new limits before the
  // table is rebuilt. Now 40 units cover 100 pixels, 2.5 each: entry 25 lands at (25 - 20) * 2.5 =
  // 12.5, rounded to 13.
  x.ruler.Update(true);
  ASSERT_EQ(curve.UpdateLUTX(), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{-50, 13, 75, 138, 200}));
  ASSERT_EQ(curve.SetXDataType(ePlotcore_Curve_Ruler_Point_Index), kPlotcoreDone);
  ASSERT_EQ(curve.UpdateLUTX(), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{0, 25, 50, 75, 100}));
  // The entries now run from 20 to 40 in steps of 5, so the last one stops at pixel 50. The setter
  // moves the points itself, without a call of UpdateLUTX.
  ASSERT_EQ(curve.SetMaxXLUTRange(20), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{0, 13, 25, 38, 50})) << "the table range limits the ruler's";
  // Compared with a tolerance: a difference of 1e-10 counts as the same value.
  EXPECT_EQ(curve.SetMaxXLUTRange(20 + 1e-10), kPlotcoreUnchanged);
  // 0 + 30 is 10 units behind the ruler's start at 20, hence 10 * 2.5 = 25.
  ASSERT_EQ(curve.SetXOffset(30, true), kPlotcoreDone);
  EXPECT_EQ(Xs(curve).front(), 25) << "axis start + offset lies inside the ruler: the table starts there";
  EXPECT_EQ(curve.SetXOffset(30 + 4e-10, true), kPlotcoreUnchanged);
}

TEST_F(GCurveObjTest, DataValuesGoThroughTheRulerWithTheirOffset) {
  CGCurveObj curve(canvas.drawing);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, ePlotcore_Curve_Double, ePlotcore_Curve_Int16),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  EXPECT_EQ(curve.SetDataQty(0, false, false), kPlotcoreBadArgument);
  ASSERT_EQ(curve.SetDataQty(4, false, false), kPlotcoreDone);
  EXPECT_EQ(curve.SetXLUTLength(4, false), kPlotcoreNotApplicable) << "no table for doubles";
  const double xs[4] = {0, 10.4, 50.6, 100};
  const int16_t ys[4] = {0, 10, 40, 50};
  EXPECT_EQ(curve.SetXData(ePlotcore_Curve_Int16, xs, false), kPlotcoreBadArgument) << "not the curve's type";
  EXPECT_EQ(curve.SetXData(ePlotcore_Curve_Double, nullptr, false), kPlotcoreBadArgument);
  ASSERT_EQ(curve.SetXData(ePlotcore_Curve_Double, xs, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Int16, ys, false), kPlotcoreDone);
  // Rounded to the nearest pixel, not cut: 50.6 becomes 51.
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{0, 10, 51, 100}));
  EXPECT_EQ(Ys(curve), (std::vector<LONG>{0, 10, 40, 50}));
  // Without a table to rebuild the note says so, but the points move.
  ASSERT_EQ(curve.SetYOffset(-5, true), kPlotcoreUnchanged);
  EXPECT_EQ(Ys(curve), (std::vector<LONG>{-5, 5, 35, 45}));

  // Rotated, the X values are placed along the vertical ruler and the Y values along the other.
  ASSERT_EQ(curve.SetRotated(true), kPlotcoreDone);
  // The offset -50 brings the upper X values onto the vertical ruler, which spans just 0..50: 50.6
  // - 50 = 0.6 gives pixel 1.
  ASSERT_EQ(curve.SetXOffset(-50, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetYOffset(0, false), kPlotcoreDone);
  ASSERT_EQ(curve.Update(), kPlotcoreDone);
  EXPECT_EQ(Ys(curve), (std::vector<LONG>{-50, -40, 1, 50}));
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{0, 10, 40, 50}));
  // Turning the rotation back moves the points without an extra Update; the X offset stays in
  // force.
  ASSERT_EQ(curve.SetRotated(false), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{-50, -40, 1, 50})) << "back on the horizontal ruler";
  EXPECT_EQ(curve.SetXDataTypeCounterMode(CGCurveObj::eCountDown), kPlotcoreUnchanged) << "values, no table";
}

TEST_F(GCurveObjTest, AShadowFollowsTheCurveOnePixelRightAndDown) {
  CGCurveObj curve(canvas.drawing);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Int16),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(6, false, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetXLUTLength(6, true), kPlotcoreDone);
  // Six entries over 0..100 are 20 apart, so the line starts at pixel (0, 45) and climbs to (20,
  // 40). Pixel (1, 46) lies below it, so red there comes from the shadow.
  const int16_t ys[6] = {45, 40, 10, 5, 30, 45};
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Int16, ys, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(curve.SetShadowColor(RGB(255, 0, 0)), kPlotcoreDone);
  ASSERT_EQ(curve.EnableShadow(true), kPlotcoreDone);
  ASSERT_EQ(curve.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(canvas.At(0, 45), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(1, 46), RGB(255, 0, 0));
  canvas.Expect("curve-shadow.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjTest, ACurveInTheVideoLayoutLeavesTheLayoutsColour) {
  CGxLayout layout;
  layout.SetColor(0x1234);
  CGCurveObj curve(canvas.drawing);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, ePlotcore_Curve_Int16, ePlotcore_Curve_Int16),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetGxWndPtr(&layout), kPlotcoreDone);
  // The origin (30, 20) gives the check below its meaning: with the container offset added, the X
  // values 10 and 20 would come out as 40 and 50.
  ASSERT_EQ(curve.SetContRect(RECT{30, 20, 130, 70}, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetColor(RGB(255, 0, 0)), kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(2, false, false), kPlotcoreDone);
  const int16_t xs[2] = {10, 20}, ys[2] = {5, 6};
  ASSERT_EQ(curve.SetXData(ePlotcore_Curve_Int16, xs, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Int16, ys, true), kPlotcoreDone);
  EXPECT_EQ(Xs(curve), (std::vector<LONG>{10, 20})) << "layout coordinates: no container offset";
  EXPECT_EQ(layout.GetColor(), 0x1234);
}

}  // namespace
