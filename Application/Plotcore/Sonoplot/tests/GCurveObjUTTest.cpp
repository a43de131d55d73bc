// Ultrasound curves on rulers of one pixel per amplitude unit: the amplitude lookup table for
// rectified and signed data, the raw data range ratio, peak keeping, the background erase and
// the drawn trace.
#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "System/Videochip/CGxLayout.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

// Opens the own data buffer and records the colour of every drawing.
class OpenCurve : public CGCurveObjUT {
 public:
  using CGCurveObjUT::CGCurveObjUT;
  using CGCurveObjUT::UpdateRawDataRangeRatio;
  using CGCurveObjUT::UpdateLUTY;
  // Gives the tests the Y values the curve holds, so that peak keeping can be checked on the
  // numbers and not only on the pixels.
  std::vector<double> Values() { return YDoubles(); }
  // The colour is noted on entry, before anything is painted, so the list keeps the order of the
  // draw calls. With recordOnly set the base drawing is skipped and success returned.
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override {
    drawnColors.push_back(GetColor());
    return recordOnly ? kPlotcoreDone : CGCurveObjUT::Draw(drawing);
  }
  std::vector<COLORREF> drawnColors;
  bool recordOnly = false;
};

// Each test calls MakeRulers first, because Create takes the addresses of the two rulers and the
// table entries are pixels on them.
class GCurveObjUTTest : public GraphicWindowTest {
 protected:
  // The X ruler counts points 0-100 left to right; the Y ruler amplitudes downwards, one pixel a unit.
  void MakeRulers(double yStart, double yRange) {
    // 101 pixels for the 100 units from 0 to 100: both ends need a pixel of their own. The Y ruler
    // gets its extra pixel from yRange + 1.
    x.Make(&m_parent, &m_manager, RECT{0, 250, 101, 270}, false, 21, 0, 100, 41);
    y.Make(&m_parent, &m_manager, RECT{300, 0, 320, static_cast<LONG>(yRange) + 1}, true, 22, yStart, yRange, 42);
  }
  // Sets up a curve whose Y table can be read straight away. The steps before the last pass false
  // for their flags, and the table length comes last with true. It returns void because the ASSERT
  // macros require that.
  void MakeTable(OpenCurve& curve, uint32_t kind, bool rectified) {
    ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, kind, ePlotcore_Curve_Axis_Point_Index,
                           ePlotcore_Curve_Int16),
              kPlotcoreDone);
    ASSERT_EQ(curve.SetContRect(RECT{0, 0, 101, 201}, false), kPlotcoreDone);
    // Four points are enough here: the table length is set separately and does not follow the
    // number of points.
    ASSERT_EQ(curve.SetDataQty(4, false, false), kPlotcoreDone);
    // A new curve counts as signed, and setting the state it already has returns
    // kPlotcoreUnchanged, which would fail the assertion. Hence the call only for true.
    if (rectified) {
      ASSERT_EQ(curve.SetDataRectified(true, false, false), kPlotcoreDone);
    }
    // One entry for each value of a byte, 0 to 255, so a raw value is its own index.
    ASSERT_EQ(curve.SetYLUTLength(256, true), kPlotcoreDone);
  }
  static std::vector<LONG> Ys(const CGCurveObj& curve) { return plotcoretest::PointYs(curve); }

  DrawingCanvas canvas{101, 101};
  plotcoretest::TestRuler x, y;
};

TEST_F(GCurveObjUTTest, RectifiedValuesRiseFromTheOffsetByTheAxisOverTwoHundredFiftySix) {
  MakeRulers(0, 100);
  OpenCurve curve(canvas.drawing, 100);
  MakeTable(curve, CGCurveObjUT::eAmplitudeCurve, true);
  EXPECT_DOUBLE_EQ(curve.GetRawDataRangeRatio(), 1.0) << "axis end 100 over 100 %";
  // Value d on d x 100 / 256, one pixel a unit, rounded to the pixel.
  const struct {
    int value;
    int32_t pixel;
  } cases[] = {{0, 0}, {3, 1}, {10, 4}, {128, 50}, {200, 78}, {255, 100}};
  // 3 gives 1.17 and lands on pixel 1, 10 gives 3.91 and lands on 4. 255 gives 99.6, just short of
  // the axis end, and reaches 100 only by rounding.
  for (const auto& c : cases) EXPECT_EQ(curve.GetYLUT()[c.value], c.pixel) << c.value;

  // The offset lifts the whole table.
  ASSERT_EQ(curve.SetYOffset(10, true), kPlotcoreDone);
  // The offset counts in axis units, here also pixels: 0 + 10 = 10 and 128 x 100 / 256 + 10 = 60.
  EXPECT_EQ(curve.GetYLUT()[0], 10);
  EXPECT_EQ(curve.GetYLUT()[128], 60);

  // A data percent limit of 50: the largest value stands for twice the axis.
  OpenCurve doubled(canvas.drawing, 50);
  MakeTable(doubled, CGCurveObjUT::eAmplitudeCurve, true);
  // The ratio is the axis end over the limit, 100 / 50 = 2, and it multiplies the step: 64 x 100 x
  // 2 / 256 = 50.
  EXPECT_DOUBLE_EQ(doubled.GetRawDataRangeRatio(), 2.0);
  EXPECT_EQ(doubled.GetYLUT()[64], 50);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTTest, SignedValuesAboveOneHundredTwentySevenRiseFromMinusOneHundred) {
  MakeRulers(-100, 200);  // pixel = value + 100
  OpenCurve curve(canvas.drawing, 100);
  MakeTable(curve, CGCurveObjUT::ePeakAmplitudeCurve, false);
  // Step 200 x 1.0 / 256 = 0.78125.
  const struct {
    int value;
    int32_t pixel;
  } cases[] = {{0, 100}, {1, 101}, {127, 199}, {128, 0}, {129, 1}, {255, 99}};
  // Indexes from 128 up are the negative bytes: 128 stands for -128, and -128 x 0.78125 = -100 is
  // pixel 0. 255 stands for -1, so -0.78 lands on pixel 99, right beside the 100 of value 0.
  for (const auto& c : cases) EXPECT_EQ(curve.GetYLUT()[c.value], c.pixel) << c.value;

  // Unchanged: nothing is rebuilt.
  std::vector<int32_t> before(curve.GetYLUT(), curve.GetYLUT() + 256);
  EXPECT_EQ(curve.SetDataRectified(false, true, true), kPlotcoreUnchanged);
  EXPECT_EQ(std::vector<int32_t>(curve.GetYLUT(), curve.GetYLUT() + 256), before);
  // 128 now counts upwards from amplitude 0 at pixel 100: 128 x 0.78125 = 100 more gives 200,
  // where the signed table had 0.
  ASSERT_EQ(curve.SetDataRectified(true, true, false), kPlotcoreDone);
  EXPECT_EQ(curve.GetYLUT()[128], 200) << "rectified, 128 lies half way up the axis";
  EXPECT_TRUE(curve.IsDataRectified());
}

TEST_F(GCurveObjUTTest, APlainCurveKeepsTheIndexTableOfItsBase) {
  MakeRulers(0, 100);
  OpenCurve curve(canvas.drawing, 100);
  // The point index is on the Y axis here, the other way round from the other tests, so the Y
  // table places points and not amplitudes.
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, CGCurveObjUT::ePlainCurve, ePlotcore_Curve_Double,
                         ePlotcore_Curve_Axis_Point_Index),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(5, false, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetYLUTLength(5, true), kPlotcoreDone);
  // Five entries over 0..100: the points spread evenly, not the amplitude steps.
  EXPECT_EQ(Ys(curve), (std::vector<LONG>{0, 25, 50, 75, 100}));
}

TEST_F(GCurveObjUTTest, WithoutAnAmplitudeRulerTheRatioStays) {
  MakeRulers(0, 100);
  // With type 16 on both axes the update finds no ruler to take the ratio from. Create still
  // succeeds, and the ratio keeps its starting value of 0.
  ASSERT_EQ(x.axis.SetAxisType(16, false, 0), kPlotcoreDone);
  ASSERT_EQ(y.axis.SetAxisType(16, false, 0), kPlotcoreDone);
  OpenCurve curve(canvas.drawing, 100);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, CGCurveObjUT::eAmplitudeCurve,
                         ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Double),
            kPlotcoreDone);
  EXPECT_EQ(curve.GetRawDataRangeRatio(), 0.0);
  EXPECT_EQ(curve.UpdateRawDataRangeRatio(), kPlotcoreUnchanged);

  // The X ruler is taken first: a rotated A-scan has its amplitudes across.
  ASSERT_EQ(x.axis.SetAxisType(12, false, 0), kPlotcoreDone);
  // The ratio becomes 50 / 100 = 0.5. The Y axis still ends at 100, which would have given 1.0.
  ASSERT_EQ(x.axis.SetAxisLimits(0, 50, false, true, false, 0), kPlotcoreDone);
  EXPECT_EQ(curve.UpdateRawDataRangeRatio(), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(curve.GetRawDataRangeRatio(), 0.5);

  // The ratio divides by the limit. The constructor accepts 0, and Create is the call that refuses
  // it.
  OpenCurve unlimited(canvas.drawing, 0);
  EXPECT_EQ(unlimited.Create(nullptr, 0, &x.ruler, &y.ruler, CGCurveObjUT::eAmplitudeCurve,
                             ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Double),
            kPlotcoreBadArgument)
      << "a limit of 0 has no ratio";
  EXPECT_FALSE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTTest, APeakCurveKeepsTheLargestValueOfEachPoint) {
  MakeRulers(0, 100);
  OpenCurve curve(canvas.drawing, 100);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, CGCurveObjUT::ePeakAmplitudeCurve,
                         ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Double),
            kPlotcoreDone);
  ASSERT_EQ(curve.SetContRect(RECT{0, 0, 101, 101}, false), kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(2, false, false), kPlotcoreDone);
  // The largest value comes in the middle, so neither keeping the first nor taking the last would
  // pass: the result must be 50.
  for (double value : {10.0, 50.0, 30.0}) {
    const double data[2] = {value, 5};
    ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Double, data, false), kPlotcoreDone);
  }
  EXPECT_EQ(curve.Values(), (std::vector<double>{50, 5}));
  EXPECT_EQ(Ys(curve)[0], 50);
  // Each point is compared on its own: 70 replaces 50 in the first, while 1 leaves the 5 of the
  // second.
  const double higher[2] = {70, 1};
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Double, higher, false), kPlotcoreDone);
  EXPECT_EQ(curve.Values(), (std::vector<double>{70, 5}));
  EXPECT_EQ(Ys(curve)[0], 70);
  EXPECT_EQ(curve.SetYData(ePlotcore_Curve_Double, nullptr, false), kPlotcoreBadArgument);
  // The type passed with the data must be the Y type given to Create, here double.
  EXPECT_EQ(curve.SetYData(ePlotcore_Curve_Int16, higher, false), kPlotcoreBadArgument);

  // Cleared data start the peaks again.
  ASSERT_EQ(curve.ClearData(false), kPlotcoreDone);
  // Both values are below the old peaks of 70 and 5, so they can only show up if clearing really
  // dropped those.
  const double lower[2] = {20, 2};
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Double, lower, false), kPlotcoreDone);
  EXPECT_EQ(curve.Values(), (std::vector<double>{20, 2}));
}

TEST_F(GCurveObjUTTest, NewDataFirstRedrawTheOldTraceInTheBackgroundColour) {
  MakeRulers(0, 100);
  OpenCurve curve(canvas.drawing, 100);
  curve.recordOnly = true;
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler, CGCurveObjUT::eAmplitudeCurve,
                         ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Double),
            kPlotcoreDone);
  CGxLayout layout;  // drawn at once, as on the video layer
  ASSERT_EQ(curve.SetGxWndPtr(&layout), kPlotcoreDone);
  // Exactly one colour is expected after the first data, so attaching the layout, setting the
  // colour and setting the quantity must not draw by themselves.
  ASSERT_EQ(curve.SetColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(curve.SetDataQty(2, false, false), kPlotcoreDone);
  const double data[2] = {10, 20};
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Double, data, true), kPlotcoreDone);
  EXPECT_EQ(curve.drawnColors, (std::vector<COLORREF>{RGB(0, 0, 255)})) << "no erase asked for";
  curve.drawnColors.clear();
  curve.SetClearByDrawingBackgroundColor(true, RGB(0, 0, 0));
  ASSERT_EQ(curve.SetYData(ePlotcore_Curve_Double, data, true), kPlotcoreDone);
  // The erase must come before the new points replace the old ones, or the old trace could no
  // longer be retraced. It happens even when the new data equal the old.
  EXPECT_EQ(curve.drawnColors, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(0, 0, 255)}));
  // The background colour is set for the erase only, and the curve's own colour is back
  // afterwards.
  EXPECT_EQ(curve.GetColor(), RGB(0, 0, 255));
}

TEST_F(GCurveObjUTTest, AnAmplitudeTraceAndItsPeaksAreDrawn) {
  MakeRulers(0, 100);
  OpenCurve signal(canvas.drawing, 100), peak(canvas.drawing, 100);
  for (OpenCurve* curve : {&signal, &peak}) {
    const uint32_t kind = curve == &peak ? CGCurveObjUT::ePeakAmplitudeCurve : CGCurveObjUT::eAmplitudeCurve;
    ASSERT_EQ(curve->Create(nullptr, 0, &x.ruler, &y.ruler, kind, ePlotcore_Curve_Axis_Point_Index,
                            ePlotcore_Curve_Double),
              kPlotcoreDone);
    ASSERT_EQ(curve->SetContRect(RECT{0, 0, 101, 101}, false), kPlotcoreDone);
    ASSERT_EQ(curve->SetDataQty(11, false, false), kPlotcoreDone);
    // Eleven entries over 0 to 100 put the points 10 pixels apart: point 3 is at x = 30 and point
    // 7 at x = 70.
    ASSERT_EQ(curve->SetXLUTLength(11, true), kPlotcoreDone);
  }
  ASSERT_EQ(signal.SetColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(peak.SetColor(RGB(255, 0, 0)), kPlotcoreDone);
  // An echo that moves right between two A-scans: the peak curve keeps both.
  const double first[11] = {5, 5, 40, 80, 40, 5, 5, 5, 5, 5, 5};
  const double second[11] = {5, 5, 5, 5, 5, 5, 30, 70, 30, 5, 5};
  // The peak curve ends up with 5, 5, 40, 80, 40, 5, 30, 70, 30, 5, 5, the larger of the two scans
  // at each point.
  ASSERT_EQ(peak.SetYData(ePlotcore_Curve_Double, first, false), kPlotcoreDone);
  ASSERT_EQ(peak.SetYData(ePlotcore_Curve_Double, second, false), kPlotcoreDone);
  ASSERT_EQ(signal.SetYData(ePlotcore_Curve_Double, second, false), kPlotcoreDone);
  // The order matters: both traces pass through (70, 70), and the signal drawn last leaves that
  // pixel blue.
  ASSERT_EQ(peak.Draw(*canvas.drawing), kPlotcoreDone);
  ASSERT_EQ(signal.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(canvas.At(70, 70), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(30, 5), RGB(0, 0, 255)) << "the signal is back at the base line";
  EXPECT_EQ(canvas.At(30, 80), RGB(255, 0, 0)) << "the first echo stays in the peaks";
  canvas.Expect("ultrasound-curve-peak.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
