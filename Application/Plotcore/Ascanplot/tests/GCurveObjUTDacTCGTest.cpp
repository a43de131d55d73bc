// Sizing curves on a 200 x 200 data area whose amplitude ruler grows upwards, one pixel a unit:
// the split at the maximum gain line by pen, the offset curves of a DAC, the pens and buffers.
#include "Application/Plotcore/Ascanplot/GCurveObjUTDacTCG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

// kWhite plays two parts: it is passed as the colour of the dashes' gaps, and the pixel scans skip
// it. A gap in a dashed line is therefore not counted as a change of pen.
constexpr COLORREF kOwn = RGB(255, 0, 0), kUnapplied = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// The using declarations make the constructor and GetProjectionCapacity usable from the tests, so
// the buffer test can watch the capacity grow without a change to the curve class.
class OpenDacCurve : public CGCurveObjUTDacTCG {
 public:
  using CGCurveObjUTDacTCG::CGCurveObjUTDacTCG;
  using CGCurveObjUTDacTCG::GetProjectionCapacity;
};

// The rulers are members and the curves are locals of the test bodies, so the rulers outlive each
// curve that was given their addresses.
class GCurveObjUTDacTCGTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because both rulers are made on its m_parent and m_manager.
    GraphicWindowTest::SetUp();
    // The rectangle is 201 pixels wide because the values 0 to 200, both included, need 201
    // columns at one pixel a unit. Value v then lies on column v.
    x.Make(&m_parent, &m_manager, RECT{0, 250, 201, 270}, false, 3010, 0, 200, 41);
    y.Make(&m_parent, &m_manager, RECT{300, 0, 320, 201}, true, 3000, 0, 200, 42);
    ASSERT_EQ(y.ruler.SetAscendant(false, true), kPlotcoreDone);  // value v on row 200 - v
  }
  // A curve through (x, value) pairs, red, its unapplied part blue.
  std::unique_ptr<OpenDacCurve> Curve(const std::vector<double>& xs, const std::vector<double>& values,
                                      RECT container = RECT{0, 0, 200, 200}) {
    // This helper returns a value, so it can't use ASSERT, which needs a void function. A failed
    // step is recorded and the test goes on with the curve as it is.
    auto curve = std::make_unique<OpenDacCurve>(canvas.drawing, 100);
    EXPECT_EQ(curve->Create(nullptr, 0, &x.ruler, &y.ruler), kPlotcoreDone);
    EXPECT_EQ(curve->SetContRect(container, false), kPlotcoreDone);
    // SetXData and SetYData receive a bare pointer without a length, so the quantity has to be set
    // first. Both vectors must hold at least xs.size() doubles.
    EXPECT_EQ(curve->SetDataQty(static_cast<uint32_t>(xs.size()), false, false), kPlotcoreDone);
    EXPECT_EQ(curve->SetXData(ePlotcore_Curve_Double, xs.data(), false), kPlotcoreDone);
    EXPECT_EQ(curve->SetYData(ePlotcore_Curve_Double, values.data(), false), kPlotcoreDone);
    EXPECT_EQ(curve->SetColor(kOwn), kPlotcoreDone);
    EXPECT_EQ(curve->SetUnApplyColor(kUnapplied), kPlotcoreDone);
    EXPECT_EQ(curve->SetTransparentColor(kWhite), kPlotcoreDone);  // the dashes' gaps
    return curve;
  }
  // The colours met along a straight run of pixels, white left out.
  std::vector<COLORREF> Colors(POINT from, POINT to) const {
    // Repeats in a row are merged, so {kOwn} means that red was met and nothing else. Red, blue
    // and red again would give three entries, and a run that meets no line gives an empty list.
    std::vector<COLORREF> seen;
    // Taking the longer side as the number of steps moves the sample by at most one pixel on
    // either axis. From (10, 150) to (23, 85) that is 65 steps, and step 32 looks at (16, 118).
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int s = 0; s <= steps; ++s) {
      // When both ends are the same point, steps is 0 and the loop runs once; the divisor of at
      // least 1 keeps that case from dividing by zero.
      const int px = from.x + (to.x - from.x) * s / std::max(steps, 1);
      const int py = from.y + (to.y - from.y) * s / std::max(steps, 1);
      const COLORREF c = canvas.At(px, py);
      if (c != kWhite && (seen.empty() || seen.back() != c)) seen.push_back(c);
    }
    return seen;
  }

  DrawingCanvas canvas{221, 201};
  plotcoretest::TestRuler x, y;
};

TEST_F(GCurveObjUTDacTCGTest, ARisingSegmentTurnsToTheUnappliedPenAtTheCrossing) {
  // The worked example: H 200, line at 120, points (10, 150) and (30, 50), crossing at (24, 80).
  auto curve = Curve({10, 30}, {50, 150});
  ASSERT_EQ(curve->GetPoints()[0], (POINT{10, 150}));
  ASSERT_EQ(curve->GetPoints()[1], (POINT{30, 50}));
  // Value 120 is row 80. The segment climbs 100 rows over 20 columns and reaches row 80 after 70
  // of them, so the crossing is at column 10 + 20 * 70 / 100 = 24.
  ASSERT_EQ(curve->SetMaxGain(120, true), kPlotcoreDone);
  ASSERT_EQ(curve->Draw(*canvas.drawing), kPlotcoreDone);
  // The run stops at (23, 85), one column before the crossing, and the blue run starts one column
  // after it at (25, 75). The crossing pixel has its own check in between.
  EXPECT_EQ(Colors(POINT{10, 150}, POINT{23, 85}), (std::vector<COLORREF>{kOwn}));
  EXPECT_EQ(canvas.At(24, 80), kUnapplied) << "the unapplied part starts at the crossing";
  EXPECT_EQ(Colors(POINT{25, 75}, POINT{30, 50}), (std::vector<COLORREF>{kUnapplied}));
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTDacTCGTest, AFallingSegmentStartsWithTheUnappliedPen) {
  // Read left to right this segment climbs, yet its start is the high end.
  auto curve = Curve({30, 10}, {150, 50});  // the same points in the reverse order
  ASSERT_EQ(curve->SetMaxGain(120, true), kPlotcoreDone);
  ASSERT_EQ(curve->Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(Colors(POINT{30, 50}, POINT{25, 75}), (std::vector<COLORREF>{kUnapplied}));
  // This run includes the crossing pixel and may hold no blue. As in the rising case, where (24,
  // 80) is blue, the crossing belongs to the part that starts there, whichever pen that is.
  EXPECT_EQ(Colors(POINT{24, 80}, POINT{10, 150}), (std::vector<COLORREF>{kOwn})) << "from the crossing on";
}

TEST_F(GCurveObjUTDacTCGTest, WhichPenDrawsWholeSegments) {
  // The line at 120 is row 80. Values 190 and 150 are rows 10 and 50, above it; 20 and 100 are
  // rows 180 and 100, below it. The first two cases differ in the enabled flag alone.
  const struct {
    const char* name;
    std::vector<double> xs, values;
    bool enabled;
    RECT container;
    COLORREF pen;
    POINT from, to;  // a run inside the drawn segment
  } cases[] = {
      {"disabled: the curve's pen at any height", {10, 100}, {190, 150}, false, {0, 0, 200, 200}, kOwn, {12, 12}, {98, 48}},
      {"wholly above the line", {10, 100}, {190, 150}, true, {0, 0, 200, 200}, kUnapplied, {12, 12}, {98, 48}},
      {"wholly below the line", {10, 100}, {20, 100}, true, {0, 0, 200, 200}, kOwn, {12, 178}, {98, 102}},
      // Container from x = 20: the points lie at data + 20, both ends of -15 and -5 left of it.
      {"crossing left of the container", {-15, -5}, {50, 150}, true, {20, 0, 220, 200}, kOwn, {5, 150}, {15, 50}},
  };
  // In the last case the points land on columns 5 and 15 and rows 150 and 50. Row 80 would be met
  // at column 5 + 10 * 70 / 100 = 12, left of the container's edge at 20, so the segment is not
  // split and keeps the curve's pen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new canvas, so pixels drawn by an earlier case can't be mistaken for its
    // own.
    DrawingCanvas fresh{221, 201};
    // Curve() draws on the fixture's canvas, so its steps are repeated here for the new one, with
    // ASSERT to stop at the first that fails.
    auto curve = std::make_unique<OpenDacCurve>(fresh.drawing, 100);
    ASSERT_EQ(curve->Create(nullptr, 0, &x.ruler, &y.ruler), kPlotcoreDone);
    ASSERT_EQ(curve->SetContRect(c.container, false), kPlotcoreDone);
    ASSERT_EQ(curve->SetDataQty(2, false, false), kPlotcoreDone);
    ASSERT_EQ(curve->SetXData(ePlotcore_Curve_Double, c.xs.data(), false), kPlotcoreDone);
    ASSERT_EQ(curve->SetYData(ePlotcore_Curve_Double, c.values.data(), false), kPlotcoreDone);
    ASSERT_EQ(curve->SetColor(kOwn), kPlotcoreDone);
    ASSERT_EQ(curve->SetUnApplyColor(kUnapplied), kPlotcoreDone);
    ASSERT_EQ(curve->SetTransparentColor(kWhite), kPlotcoreDone);
    ASSERT_EQ(curve->SetMaxGain(120, c.enabled), kPlotcoreDone);
    ASSERT_EQ(curve->Draw(*fresh.drawing), kPlotcoreDone);
    std::vector<COLORREF> seen;
    // No guard against zero steps is needed, since the runs in the table are 86 or 100 pixels
    // long. A run only has to touch the drawn line somewhere, because samples beside it read white
    // and are skipped.
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    for (int s = 0; s <= steps; ++s) {
      const COLORREF color = fresh.At(c.from.x + (c.to.x - c.from.x) * s / steps,
                                      c.from.y + (c.to.y - c.from.y) * s / steps);
      if (color != kWhite && (seen.empty() || seen.back() != color)) seen.push_back(color);
    }
    EXPECT_EQ(seen, (std::vector<COLORREF>{c.pen}));
  }
}

TEST_F(GCurveObjUTDacTCGTest, AVerticalSegmentIsSplitAtItsOwnPlace) {
  // Both points lie on column 50, from row 140 up to row 20. The segment has no width, so the
  // split at row 80 can't come from dividing by the difference in x.
  auto curve = Curve({50, 50}, {60, 180});
  ASSERT_EQ(curve->SetMaxGain(120, true), kPlotcoreDone);
  ASSERT_EQ(curve->Draw(*canvas.drawing), kPlotcoreDone);
  // The runs end at row 81 and start again at row 79, which leaves the pen of the crossing pixel
  // itself open.
  EXPECT_EQ(Colors(POINT{50, 140}, POINT{50, 81}), (std::vector<COLORREF>{kOwn}));
  EXPECT_EQ(Colors(POINT{50, 79}, POINT{50, 21}), (std::vector<COLORREF>{kUnapplied}));
}

TEST_F(GCurveObjUTDacTCGTest, ARotatedCurveIsSplitAtAColumn) {
  // Rotated: the values run along the X ruler and the points down the Y ruler.
  auto curve = std::make_unique<OpenDacCurve>(canvas.drawing, 100);
  ASSERT_EQ(curve->SetRotated(true), kPlotcoreDone);
  ASSERT_EQ(curve->Create(nullptr, 0, &x.ruler, &y.ruler), kPlotcoreDone);
  ASSERT_EQ(curve->SetContRect(RECT{0, 0, 200, 200}, false), kPlotcoreDone);
  ASSERT_EQ(curve->SetDataQty(2, false, false), kPlotcoreDone);
  // SetXData still takes the points' places, but they are now read on the Y ruler: 190 gives row
  // 10 and 110 gives row 90. The values 20 and 180 become columns.
  const double rows[2] = {190, 110}, values[2] = {20, 180};  // rows 10 and 90
  ASSERT_EQ(curve->SetXData(ePlotcore_Curve_Double, rows, false), kPlotcoreDone);
  ASSERT_EQ(curve->SetYData(ePlotcore_Curve_Double, values, false), kPlotcoreDone);
  ASSERT_EQ(curve->GetPoints()[0], (POINT{20, 10}));
  ASSERT_EQ(curve->GetPoints()[1], (POINT{180, 90}));
  ASSERT_EQ(curve->SetColor(kOwn), kPlotcoreDone);
  ASSERT_EQ(curve->SetUnApplyColor(kUnapplied), kPlotcoreDone);
  ASSERT_EQ(curve->SetTransparentColor(kWhite), kPlotcoreDone);
  ASSERT_EQ(curve->SetMaxGain(100, true), kPlotcoreDone);  // column 100, crossed at row 50
  ASSERT_EQ(curve->Draw(*canvas.drawing), kPlotcoreDone);
  // Column 100 is halfway between 20 and 180, hence row 50. Both runs stay two columns clear of
  // it, at (98, 49) and (102, 51), which lie on the segment.
  EXPECT_EQ(Colors(POINT{20, 10}, POINT{98, 49}), (std::vector<COLORREF>{kOwn}));
  EXPECT_EQ(Colors(POINT{102, 51}, POINT{180, 90}), (std::vector<COLORREF>{kUnapplied}));
}

TEST_F(GCurveObjUTDacTCGTest, TheOffsetCurvesOfADacAreItsStepsInDecibels) {
  // 10^(dB / 20) for +12, +6, -6 and -12 dB.
  const double expected[ascanplot::kDacCurveQty] = {1.0, 3.9811, 1.9953, 0.5012, 0.2512};
  for (uint32_t c = 0; c < ascanplot::kDacCurveQty; ++c) {
    EXPECT_NEAR(ascanplot::DacOffsetFactor(c, 6), expected[c], 5e-5) << c;
  }
  EXPECT_NEAR(ascanplot::DacOffsetFactor(1, 2), 1.5849, 5e-5) << "+4 dB";
  EXPECT_NEAR(ascanplot::DacOffsetFactor(4, 2), 0.6310, 5e-5) << "-4 dB";
  // An index past the five curves gives exactly 0, not a factor of 1, so values multiplied by it
  // would all become zero.
  EXPECT_EQ(ascanplot::DacOffsetFactor(5, 6), 0.0);

  // The family of a falling DAC, 2 dB apart, with the maximum gain line at 110.
  const std::vector<double> xs = {10, 50, 90, 130, 170, 190};
  const std::vector<double> main = {100, 80, 60, 45, 35, 30};
  const COLORREF colors[ascanplot::kDacCurveQty] = {RGB(255, 0, 0), RGB(255, 128, 0), RGB(255, 0, 255),
                                                    RGB(0, 160, 0), RGB(0, 128, 255)};
  for (uint32_t c = 0; c < ascanplot::kDacCurveQty; ++c) {
    std::vector<double> values;
    // The first value, 100, becomes about 158.5 at +4 dB and 125.9 at +2 dB, so these two curves
    // start above the line at 110 and cross it. The other three start at 100 or less and stay
    // below.
    for (double v : main) values.push_back(v * ascanplot::DacOffsetFactor(c, 2));
    auto curve = Curve(xs, values);
    // Curve() has already set red, which is also the colour of curve 0. The check therefore
    // accepts any status that is not a failure instead of asking for kPlotcoreDone.
    ASSERT_FALSE(PlotcoreFailed(curve->SetColor(colors[c])));
    ASSERT_EQ(curve->SetUnApplyColor(RGB(128, 128, 128)), kPlotcoreDone);
    ASSERT_EQ(curve->SetMaxGain(110, true), kPlotcoreDone);
    ASSERT_EQ(curve->Draw(*canvas.drawing), kPlotcoreDone);
  }
  canvas.Expect("dac-family.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTDacTCGTest, PensBuffersAndLimits) {
  auto curve = Curve({10, 30, 50}, {20, 40, 60});
  // Curve() has already applied kUnapplied, so setting it again must report no change and keep
  // this same index.
  const unsigned long pen = curve->GetUnAppliedPenIndex();
  EXPECT_EQ(curve->SetUnApplyColor(kUnapplied), kPlotcoreUnchanged);
  EXPECT_EQ(curve->GetUnAppliedPenIndex(), pen) << "no new pen";
  SCompatiblePenSettings settings;
  ASSERT_TRUE(canvas.drawing->DIGetPenSettings(pen, settings));
  EXPECT_EQ(settings.style, CCompatiblePen::eDashed);
  EXPECT_EQ(settings.width, 1u);

  // The object's sides follow the points, one pixel out.
  ASSERT_EQ(curve->Update(), kPlotcoreDone);
  PLOTCORE_STATUS status = 0;
  const RECT limits = curve->GetInvalidateRect(status);
  EXPECT_EQ(limits.left, 9);
  EXPECT_EQ(limits.right, 51);

  // The capacity follows the largest count so far: 3 from Curve(), then 8, and still 8 after the
  // count drops to 2.
  EXPECT_EQ(curve->GetProjectionCapacity(), 3u);
  ASSERT_EQ(curve->SetDataQty(8, false, false), kPlotcoreDone);
  EXPECT_EQ(curve->GetProjectionCapacity(), 8u);
  ASSERT_EQ(curve->SetDataQty(2, false, false), kPlotcoreDone);
  EXPECT_EQ(curve->GetProjectionCapacity(), 8u) << "a smaller count keeps the larger buffers";

  // A curve without points (no DAC yet) is normal: its sides stay, and nothing is reported.
  m_reports.Clear();
  // This curve was neither created nor given data, so it has no rulers or points to work with; the
  // calls below must cope with that.
  CGCurveObjUTDacTCG empty(canvas.drawing, 100);
  const RECT before = empty.GetInvalidateRect(status);
  EXPECT_EQ(empty.ValidateXRectLimits(), kPlotcoreDone);
  const RECT after = empty.GetInvalidateRect(status);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  // Having nothing to draw is answered with kPlotcoreUnchanged, so a caller can tell it from a
  // finished drawing.
  EXPECT_EQ(empty.Draw(*canvas.drawing), kPlotcoreUnchanged) << "no points";
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
