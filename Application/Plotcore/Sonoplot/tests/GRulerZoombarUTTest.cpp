// The ultrasound ruler zoom bar on a headless screen: which gates it marks, where and in which
// colour, and when it asks to be redrawn.
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/Sonoplot/GAxisGate.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::GraphicWindowTest;
using Gate = CCScanDataProcessorUltrasound::eGate;

// The first id goes both to the bar's axis and to the gates meant to lie on it. The second goes to
// gates that must stay off the bar. The bar is given the matching axis object in Place and the ids
// through the gates in MakeGates.
constexpr uint32_t kBarAxisId = 3010;
constexpr uint32_t kOtherAxisId = 3011;
constexpr uint32_t kAmplitudeAxisId = 3005;
// A COLORREF holds blue, green and red from its high byte to its low one, so 0x0000FFFF is red
// plus green, which is yellow.
constexpr COLORREF kYellow = 0x0000FFFF, kRed = 0x000000FF, kGreen = 0x0000FF00;

// A gate that lies on two given axes, in a given colour.
class TestGate : public CGAxisGate {
 public:
  TestGate(CDrawingInterface* drawing, uint32_t xAxis, uint32_t yAxis, COLORREF color)
      : CGAxisGate(drawing), m_xAxis(xAxis), m_yAxis(yAxis) {
    SetColor(color);
  }
  // The gate answers with a plain id and holds no axis object. Where its marks land therefore
  // comes from the positions on the bar's own axis, reached through the value indexes set in
  // Place.
  uint32_t GetXAxisID(PLOTCORE_STATUS& status) const override {
    status = kPlotcoreDone;
    return m_xAxis;
  }
  uint32_t GetYAxisID(PLOTCORE_STATUS& status) const override {
    status = kPlotcoreDone;
    return m_yAxis;
  }
  PLOTCORE_STATUS Update() override { return kPlotcoreDone; }

 private:
  uint32_t m_xAxis;
  uint32_t m_yAxis;
};

class GRulerZoombarUTTest : public GraphicWindowTest {
 protected:
  static constexpr int kTop = 150;
  static constexpr RECT kBarRect{0, kTop, 400, kTop + 30};

  // Axis 0-100 shown 20-40, with the gates' positions 5 to 10 of an ultrasound axis or the
  // levels 5 to 7 of an amplitude axis.
  void MakeAxis(uint32_t id, int32_t type, const std::vector<double>& positions) {
    // The helper returns void because the ASSERT macros need that. Eleven positions give indexes 0
    // to 10, just enough for gate B's end at index 10.
    ASSERT_EQ(axis.Create(1, id), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(11, 0)));
    for (uint32_t i = 0; i < 11; ++i) axis.SetPosInputLockedState(i, false, 0);
    ASSERT_EQ(axis.SetAxisLimits(0, 100, false, true, false, 0), kPlotcoreDone);
    // The second number of both limit calls is a range, not an end: 20 and 20 show 20 to 40. The
    // shown part differs from the whole axis on purpose, as the tests can then tell that the marks
    // are scaled to 0-100.
    ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(20, 20, true, true, false, 0)));
    ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetAxisType(type, false, 0), kPlotcoreDone);
    // An ultrasound axis in half path, as the scans set it.
    ASSERT_EQ(axis.SetUnitType(type == CGRulerZoombarUT::kUltrasoundAxisType ? 11 : 0, false, 0), kPlotcoreDone);
    for (uint32_t i = 0; i < positions.size(); ++i) {
      ASSERT_FALSE(PlotcoreFailed(axis.SetPos(5 + i, positions[i], false, false, 0))) << i;
    }
  }
  // Call this after MakeAxis, as the bar takes the axis as it stands, and before MakeGates, which
  // needs the bar's drawing interface. The rectangle is used again as a part of the screen when a
  // picture is taken.
  void Place(const RECT& rect, bool vertical) {
    ASSERT_EQ(bar.Create(rect, &m_parent, 40, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    ASSERT_EQ(bar.SetTickGeneratorPointer(&generator, eLinearTickGenerator, false), kPlotcoreDone);
    if (vertical) {
      ASSERT_EQ(bar.SetOrientation(ePlotcore_Vertical, false), kPlotcoreDone);
    }
    ASSERT_EQ(bar.SetAxis(&axis, true), kPlotcoreDone);
    ASSERT_EQ(bar.Update(true), kPlotcoreDone);
    // The bindings of the ultrasound scans.
    const uint32_t bindings[CGRulerZoombarUT::kGateValueIndexQty] = {5, 6, 5, 7, 8, 6, 9, 10, 7};
    // Three indexes per gate, in the order start, end, level, for I, A and B. Index 5 occurs twice
    // because it is gate I's start on an ultrasound axis and its level on an amplitude axis.
    for (uint32_t i = 0; i < CGRulerZoombarUT::kGateValueIndexQty; ++i) {
      ASSERT_EQ(bar.SetGateAxisValueIndex(static_cast<CGRulerZoombarUT::eGateValueIndex>(i), bindings[i]),
                kPlotcoreDone);
    }
    // Painting here empties the update region, so a later WaitsForRedraw answers for what the test
    // itself did.
    Redraw();
  }
  void MakeGates(uint32_t xAxis, uint32_t yAxis) {
    // The order of the colours fixes the gates: yellow is I, red is A and green is B, as SetGates
    // passes them by position.
    for (COLORREF color : {kYellow, kRed, kGreen}) {
      gates.push_back(std::make_unique<TestGate>(bar.GetDrawingInterface(), xAxis, yAxis, color));
    }
  }
  // The bar gets plain pointers while the vector keeps ownership. MakeGates must have run, or the
  // indexes reach past an empty vector.
  PLOTCORE_STATUS SetGates() { return bar.SetGate(gates[0].get(), gates[1].get(), gates[2].get()); }
  void Redraw() {
    // UpdateWindow paints only when part of the window is invalid. A test that wants a full
    // repaint for a comparison has to call WndInvalidate first.
    bar.UpdateWindow();
    m_driver.PumpUntilIdle();
  }
  bool WaitsForRedraw() {
    RECT dirty{};
    // FALSE leaves the background alone, and GetUpdateRect does not validate anything, so asking
    // does not use up the pending redraw.
    return ::GetUpdateRect(bar.m_hWnd, &dirty, FALSE) != FALSE;
  }
  platform::SurfacePtr Picture(const RECT& rect) const { return plotcoretest::ScreenPart(*m_screen, rect); }

  // Members are destroyed from the last to the first. The gates go before the bar whose drawing
  // interface they were given, and the axis and the generator outlive the bar that points to them.
  CAxis axis;
  CLinearTickGenerator generator;
  CGRulerZoombarUT bar;
  std::vector<std::unique_ptr<TestGate>> gates;
};

TEST_F(GRulerZoombarUTTest, AnUltrasoundAxisShowsTheStartAndEndOfEachShownGate) {
  // I 10-15 (hidden), A 25-40, B 60-90.
  MakeAxis(kBarAxisId, CGRulerZoombarUT::kUltrasoundAxisType, {10, 15, 25, 40, 60, 90});
  Place(kBarRect, false);
  // The gates lie on this bar through their X id; their Y id names some other axis.
  MakeGates(kBarAxisId, 3001);
  ASSERT_EQ(SetGates(), kPlotcoreDone);
  EXPECT_TRUE(bar.IsGatesInZoombar());
  ASSERT_EQ(bar.ShowAllGates(true), kPlotcoreDone);
  ASSERT_EQ(bar.ShowGate(Gate::eGateI, false), kPlotcoreDone);
  Redraw();

  // The whole axis over 400 pixels: value v at v x 399 / 100, rounded.
  const RECT track = bar.GetTrackRectangle();
  // The track rectangle is relative to the bar, so the bar's top is added to reach a screen row.
  const int row = kTop + (track.top + track.bottom) / 2;
  struct Mark {
    int pixel;
    COLORREF color;
  };
  // Gate A's start 25 gives 99.75, so pixel 100, and its end 40 gives 159.6, so 160. Gate B's 60
  // gives 239.4, so 239, and 90 gives 359.1, so 359.
  for (const Mark& mark : {Mark{100, kRed}, Mark{160, kRed}, Mark{239, kGreen}, Mark{359, kGreen}}) {
    // A mark is three pixels wide, centred on its value: the neighbours carry the colour and the
    // pixels two away do not.
    for (int x = mark.pixel - 1; x <= mark.pixel + 1; ++x) EXPECT_EQ(ScreenPixel(x, row), mark.color) << x;
    EXPECT_NE(ScreenPixel(mark.pixel - 2, row), mark.color) << mark.pixel;
    EXPECT_NE(ScreenPixel(mark.pixel + 2, row), mark.color) << mark.pixel;
  }
  for (int x : {39, 40, 41, 60}) EXPECT_NE(ScreenPixel(x, row), kYellow) << "gate I is hidden";
  plotcoretest::ExpectMatchesGolden(*Picture(kBarRect), "zoombar-ultrasound-gates.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GRulerZoombarUTTest, AnAmplitudeAxisShowsTheLevelOfEachShownGate) {
  // Levels I 20, A 50 (hidden), B 80.
  MakeAxis(kAmplitudeAxisId, CGRulerZoombarUT::kAmplitudeAxisType, {20, 50, 80});
  // The height of 201 rows makes one unit exactly two rows, so no rounding enters the expected
  // places.
  const RECT vertical{360, 0, 390, 201};
  Place(vertical, true);
  // This time the gates match the bar through their Y id.
  MakeGates(3010, kAmplitudeAxisId);
  ASSERT_EQ(SetGates(), kPlotcoreDone);
  ASSERT_EQ(bar.ShowAllGates(true), kPlotcoreDone);
  ASSERT_EQ(bar.ShowGate(Gate::eGateA, false), kPlotcoreDone);
  Redraw();
  // 201 pixels for 0-100 from the top: level v on row 2v, across the track on the right.
  const RECT track = bar.GetTrackRectangle();
  const int column = vertical.left + (track.left + track.right) / 2;
  for (int y = 39; y <= 41; ++y) EXPECT_EQ(ScreenPixel(column, y), kYellow) << y;
  for (int y = 159; y <= 161; ++y) EXPECT_EQ(ScreenPixel(column, y), kGreen) << y;
  // Each row is compared with the centre of the nearer mark, row 40 for the upper pair and row 160
  // for the lower, three rows away from it.
  for (int y : {37, 43, 157, 163}) EXPECT_NE(ScreenPixel(column, y), ScreenPixel(column, y < 100 ? 40 : 160)) << y;
  EXPECT_NE(ScreenPixel(column, 100), kRed) << "gate A is hidden";
  plotcoretest::ExpectMatchesGolden(*Picture(vertical), "zoombar-amplitude-gates.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GRulerZoombarUTTest, GatesOfAnotherAxisAreNeitherShownNorDrawn) {
  MakeAxis(kBarAxisId, CGRulerZoombarUT::kUltrasoundAxisType, {10, 15, 25, 40, 60, 90});
  Place(kBarRect, false);
  // Taken before any gate exists, this is the picture that both later repaints have to equal.
  const platform::SurfacePtr without = Picture(kBarRect);
  MakeGates(kOtherAxisId, 3001);
  ASSERT_EQ(bar.ShowAllGates(true), kPlotcoreDone) << "shown before they are known";
  ASSERT_EQ(SetGates(), kPlotcoreDone);
  for (Gate gate : {Gate::eGateI, Gate::eGateA, Gate::eGateB}) EXPECT_FALSE(bar.IsGateVisible(gate)) << gate;
  EXPECT_TRUE(bar.IsGatesInZoombar()) << "the objects are set";
  // Without this the bar might have nothing to paint, and the equal pictures would prove nothing.
  bar.WndInvalidate();
  Redraw();
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*without, *Picture(kBarRect));
  EXPECT_EQ(difference.pixels, 0);

  // Shown again, they still are not drawn: they lie on other axes.
  ASSERT_EQ(bar.ShowAllGates(true), kPlotcoreDone);
  EXPECT_FALSE(WaitsForRedraw()) << "nothing of them on this bar";
  bar.WndInvalidate();
  Redraw();
  EXPECT_EQ(platform::CompareSurfaces(*without, *Picture(kBarRect)).pixels, 0);
}

TEST_F(GRulerZoombarUTTest, ABarThatCannotZoomMarksNoGate) {
  MakeAxis(kBarAxisId, CGRulerZoombarUT::kUltrasoundAxisType, {10, 15, 25, 40, 60, 90});
  Place(kBarRect, false);
  // Zooming is switched off before the reference picture, so the two pictures can differ only
  // through the gates.
  ASSERT_EQ(bar.SetZoomable(false), kPlotcoreDone);
  bar.WndInvalidate();
  Redraw();
  const platform::SurfacePtr without = Picture(kBarRect);
  MakeGates(kBarAxisId, 3001);
  ASSERT_EQ(SetGates(), kPlotcoreDone);
  ASSERT_EQ(bar.ShowAllGates(true), kPlotcoreDone);
  bar.WndInvalidate();
  Redraw();
  EXPECT_EQ(platform::CompareSurfaces(*without, *Picture(kBarRect)).pixels, 0) << "the band's old place stays clean";
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GRulerZoombarUTTest, ShowingAGateRedrawsOnlyWhenItChanges) {
  MakeAxis(kBarAxisId, CGRulerZoombarUT::kUltrasoundAxisType, {10, 15, 25, 40, 60, 90});
  Place(kBarRect, false);
  MakeGates(kBarAxisId, 3001);
  ASSERT_EQ(SetGates(), kPlotcoreDone);
  EXPECT_FALSE(WaitsForRedraw()) << "no gate is shown yet";
  ASSERT_EQ(bar.ShowGate(Gate::eGateA, true), kPlotcoreDone);
  EXPECT_TRUE(WaitsForRedraw());
  // The pending redraw is painted away first, so the next check sees only what the repeated
  // ShowGate causes.
  Redraw();
  EXPECT_EQ(bar.ShowGate(Gate::eGateA, true), kPlotcoreUnchanged);
  EXPECT_FALSE(WaitsForRedraw());
  EXPECT_TRUE(bar.IsGateVisible(Gate::eGateA));

  // A gate change in the update flags redraws the band; other changes leave it to the base.
  ASSERT_EQ(bar.Update(uint32_t{0x80}), kPlotcoreDone);
  EXPECT_TRUE(WaitsForRedraw());
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GRulerZoombarUTTest, BadGatesAndIndexesAreRefused) {
  // This bar has neither a window nor an axis, and the refused call must leave exactly one report.
  CGRulerZoombarUT alone;
  EXPECT_EQ(alone.SetGate(nullptr, nullptr, nullptr), kPlotcoreMissingObject) << "no axis";
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  m_reports.Clear();

  MakeAxis(kBarAxisId, CGRulerZoombarUT::kUltrasoundAxisType, {});
  Place(kBarRect, false);
  // The value indexes run from 0 to 8, so 9 is the first one out of range.
  EXPECT_EQ(bar.SetGateAxisValueIndex(static_cast<CGRulerZoombarUT::eGateValueIndex>(9), 5), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 1u) << "reported";
  EXPECT_EQ(bar.GetGateAxisValueIndex(CGRulerZoombarUT::eGateBLevel), 7u) << "the bindings stay";
  EXPECT_EQ(bar.ShowGate(Gate::eNoGate, true), kPlotcoreBadArgument);
  m_reports.Clear();
  // Asking about no gate answers true and still leaves a report, while showing it is refused.
  EXPECT_TRUE(bar.IsGateVisible(Gate::eNoGate));
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  // Three null gates are accepted once the bar has an axis, and they leave it holding none.
  EXPECT_EQ(bar.SetGate(nullptr, nullptr, nullptr), kPlotcoreDone);
  EXPECT_FALSE(bar.IsGatesInZoombar());
}

}  // namespace
