// Rulers and zoom bars on a headless screen: their picture, their labels, and the drag protocol
// of the zoom bar driven by injected mouse messages.
#include "Application/Plotcore/GRulerZoombar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace {

using plotcoretest::GraphicWindowTest;

// Comes back as the wParam of message 4051, so the receiver can tell which axis a zoom is meant
// for.
constexpr uint32_t kRulerAxisId = 4100;
constexpr UINT kRulerId = 40;

// Holds the axis and the tick generator, which the rulers are given by address. As members they
// outlive the rulers, which are locals of the tests or, for the zoom bar, a member of the derived
// class. MakeAxis has to run before Place. A failed ASSERT in either helper leaves just the
// helper, and the test goes on.
class GRulerTest : public GraphicWindowTest {
 protected:
  // Axis 0-100 with the ruler at 20-40, values in samples (no decimals).
  void MakeAxis(int32_t dataType = CAxis::eDataSample) {
    ASSERT_EQ(axis.Create(1, kRulerAxisId), kPlotcoreDone);
    axis.SetPosInputLockedState(0, false, 0);
    axis.SetPosInputLockedState(1, false, 0);
    ASSERT_EQ(axis.SetAxisLimits(0, 100, false, true, false, 0), kPlotcoreDone);
    // Start and range, not start and end: 20 + 20 gives the ruler 20-40.
    ASSERT_EQ(axis.SetRulerLimits(20, 20, true, true, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetDataType(dataType, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetAxisType(0, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetUnitType(0, false, 0), kPlotcoreDone);
  }
  void Place(CGRuler& ruler, const RECT& rect) {
    ASSERT_EQ(ruler.Create(rect, &m_parent, kRulerId, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    // The generator goes in early because the ruler's set-up depends on it: SetOrientation without
    // one answers kPlotcoreMissingObject. The pump at the end lets the painting finish, so a
    // picture can be taken right after.
    ASSERT_EQ(ruler.SetTickGeneratorPointer(&generator, eLinearTickGenerator, false), kPlotcoreDone);
    ASSERT_EQ(ruler.SetAxis(&axis, true), kPlotcoreDone);
    ASSERT_EQ(ruler.Update(true), kPlotcoreDone);
    ruler.UpdateWindow();
    m_driver.PumpUntilIdle();
  }

  CAxis axis;
  CLinearTickGenerator generator;
};

TEST_F(GRulerTest, ARulerShowsTicksAndLabels) {
  MakeAxis();
  CGRuler ruler;
  Place(ruler, RECT{0, 100, 400, 120});
  EXPECT_EQ(ruler.GetBkColor(), COLORREF{0x53FFCF});
  EXPECT_EQ(ruler.GetRulerHeight(), 20);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 100, 400, 120}), "ruler.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GRulerTest, LabelsAreTruncatedNotRounded) {
  MakeAxis(CAxis::eDataPercent);  // one decimal
  ASSERT_EQ(axis.SetRulerLimits(0, 1, true, true, false, 0), kPlotcoreDone);
  CGRuler ruler;
  Place(ruler, RECT{0, 100, 400, 120});
  // Digits are cut towards zero: -0.25 gives -0.2, where rounding down would give -0.3. The double
  // 0.3 is slightly less than 0.3 and still must not come out as 0.2.
  EXPECT_EQ(ruler.FormatNumber(1.999), u"1.9");
  EXPECT_EQ(ruler.FormatNumber(0.3), u"0.3");
  EXPECT_EQ(ruler.FormatNumber(-0.25), u"-0.2");
}

TEST_F(GRulerTest, AQuickRulerDrawsTwoLabelsAndNoTick) {
  MakeAxis();
  CGRuler ruler;
  Place(ruler, RECT{0, 100, 400, 120});
  ASSERT_EQ(ruler.SetQuickModeState(true, true), kPlotcoreDone);
  ruler.UpdateWindow();
  m_driver.PumpUntilIdle();
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 100, 400, 120}), "ruler-quick.png");
}

TEST_F(GRulerTest, FormatSettersRefuseOrIgnoreWhatTheyCannotUse) {
  MakeAxis();
  CGRuler ruler;
  EXPECT_EQ(ruler.SetOrientation(1, false), kPlotcoreMissingObject) << "no generator yet";
  Place(ruler, RECT{0, 100, 400, 120});
  // Starts the count afresh, so the 2 at the end stands for the refused orientation and the
  // refused group.
  m_reports.Clear();
  EXPECT_EQ(ruler.SetOrientation(2, true), kPlotcoreBadArgument);
  EXPECT_EQ(ruler.SetOrientation(0, true), kPlotcoreUnchanged);
  RECT dirty{};
  EXPECT_FALSE(::GetUpdateRect(ruler.m_hWnd, &dirty, FALSE)) << "no redraw";
  EXPECT_EQ(ruler.SetAxis(&axis, true), kPlotcoreUnchanged);
  EXPECT_EQ(ruler.SetCurrentGroup(3, true), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 2u);
}

TEST_F(GRulerTest, AFailureLeavesAChainOfReportsAndKeepsItsCode) {
  MakeAxis();
  CAxis untyped;
  ASSERT_EQ(untyped.Create(1, 9), kPlotcoreDone);  // no data type: no unit name to show
  CGRuler ruler;
  Place(ruler, RECT{0, 100, 400, 120});
  m_reports.Clear();
  EXPECT_EQ(ruler.SetAxis(&untyped, true), kPlotcoreBadArgument) << "the innermost code";
  ASSERT_EQ(m_reports.Reports().size(), 2u);
  const unsigned long found = m_reports.Reports()[0].line;
  EXPECT_NE(m_reports.Reports()[1].line, found);

  // Three calls deep: the window's move, the ruler's size handling, its update.
  m_driver.Clock().Advance(1000);
  m_reports.Clear();
  // The failed SetAxis has left the untyped axis in place, so a mere move runs into the same
  // error, and each level adds its own report on the way out.
  ruler.MoveWindow(0, 100, 300, 20);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GRuler", u"GRuler", u"GWndObject"}));
  ASSERT_FALSE(m_reports.Reports().empty());
  EXPECT_EQ(m_reports.Reports()[0].line, found) << "innermost first";
}

TEST_F(GRulerTest, ANewSizeAloneRecomputesTheTicks) {
  MakeAxis();
  CGRuler ruler;
  Place(ruler, RECT{0, 100, 400, 120});
  // Fetched once and read again after the move: the ruler works on the fixture's generator itself,
  // so the new step shows through the same pointer.
  const CTickGenerator::STickDrawingInformation* drawing = generator.GetDrawinInformationPointer();
  EXPECT_EQ(drawing->primary[0].pixelStep, 40.0f);  // 2 of 20 over 400 pixels
  // The size change alone must lead to new ticks. The scale falls from 20 to 10 pixels a unit,
  // where the old step of 2 would be 20 pixels wide; a step of 5 gives 50.
  ruler.MoveWindow(0, 100, 200, 20);
  m_driver.PumpUntilIdle();
  int32_t length = 0;
  ruler.GetRulerWidth(length);
  EXPECT_EQ(length, 200);
  EXPECT_EQ(drawing->primary[0].pixelStep, 50.0f) << "5 of 20 over 200 pixels";
  EXPECT_DOUBLE_EQ(ruler.GetPixelRatio(), 20.0 / 200);
}

// Drives the bar with press, move and release, then reads what the parent window received. The
// band starts out at pixels 80 to 160.
class ZoombarTest : public GRulerTest {
 protected:
  static constexpr int kTop = 150;
  void SetUp() override {
    GRulerTest::SetUp();
    MakeAxis();
    Place(bar, RECT{0, kTop, 400, kTop + 30});
    m_parentLog->Clear();
  }
  // The track begins 20 pixels down in the 30 pixel bar, so 25 hits its middle.
  POINT At(int x) const { return POINT{x, kTop + 25}; }
  void Press(int x) {
    m_driver.ButtonDown(At(x));
    // Injected input waits in the queue; without the pump the bar would not have seen it yet.
    m_driver.PumpUntilIdle();
  }
  void Move(int x) {
    m_driver.MoveTo(At(x));
    m_driver.PumpUntilIdle();
  }
  void Release(int x) {
    m_driver.ButtonUp(At(x));
    m_driver.PumpUntilIdle();
    m_driver.Clock().Advance(1000);  // no double click with what follows
  }
  std::vector<UINT> Sent() const { return m_parentLog->Messages({4048, 4051, 4052}); }
  // The lParam of 4051 points to two doubles, the start and the range of the wanted zoom.
  const double* Zoom() const { return reinterpret_cast<const double*>(m_parentLog->Last(4051).lParam); }

  CGRulerZoombar bar;
};

TEST_F(ZoombarTest, TheBandShowsTheRulerOnTheWholeAxis) {
  EXPECT_EQ(bar.GetBandStartPixel(), 80);   // 20 of 100 over 399 pixels
  EXPECT_EQ(bar.GetBandEndPixel(), 160);
  EXPECT_EQ(bar.GetTrackRectangle().top, 30 - (30 - 19 - 1));
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, kTop, 400, kTop + 30}), "zoombar.png");
}

TEST_F(ZoombarTest, DraggingTheStartEdgeAsksForANewZoom) {
  Press(76);  // 4 pixels before the band
  // Movement announces the drag with 4048 and wParam 1. The zoom goes out on release, followed by
  // 4048 with 0.
  Move(60);
  EXPECT_EQ(Sent(), (std::vector<UINT>{4048}));
  EXPECT_EQ(m_parentLog->Last(4048).wParam, WPARAM{1});
  Move(40);
  Release(40);
  EXPECT_EQ(Sent(), (std::vector<UINT>{4048, 4051, 4048}));
  EXPECT_EQ(m_parentLog->Last(4048).wParam, WPARAM{0});
  EXPECT_EQ(m_parentLog->Last(4051).wParam, WPARAM{kRulerAxisId});
  ASSERT_NE(Zoom(), nullptr);
  // The edge goes to the pointer at pixel 40; the 4 pixels by which the press missed it are not
  // carried along. The range is (160 - 40) * 100 / 399, about 30.08.
  EXPECT_DOUBLE_EQ(Zoom()[0], 40 * 100.0 / 399);
  EXPECT_DOUBLE_EQ(Zoom()[1], 160 * 100.0 / 399 - 40 * 100.0 / 399);
}

TEST_F(ZoombarTest, PressesOutsideTheBandOrTinyMovesSendNothing) {
  Press(74);  // 6 pixels before the band
  Move(50);
  Release(50);
  Press(120);
  // Inside the band, but 2 pixels are too few to start a drag, so not even 4048 goes out.
  Move(122);  // 2 pixels
  Release(122);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bar.GetBandStartPixel(), 80);
  EXPECT_EQ(bar.GetBandEndPixel(), 160);
}

TEST_F(ZoombarTest, TheWholeBandStopsAtTheEndKeepingItsWidth) {
  Press(120);
  for (int x : {140, 200, 300, 380, 399}) Move(x);
  EXPECT_EQ(bar.GetBandEndPixel(), 400);
  EXPECT_EQ(bar.GetBandEndPixel() - bar.GetBandStartPixel(), 80);
  Release(399);
  ASSERT_NE(Zoom(), nullptr);
  EXPECT_DOUBLE_EQ(Zoom()[0], 320 * 100.0 / 399);
  // Converting the 80 pixels back would give 80 * 100 / 399, about 20.05, and the zoom would
  // change slightly with a plain move.
  EXPECT_DOUBLE_EQ(Zoom()[1], 20) << "a band move keeps the axis's ruler range";
}

TEST_F(ZoombarTest, DoubleClicksAskForTheWholeAxisOrNoZoom) {
  m_driver.DoubleClick(At(200));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Sent(), (std::vector<UINT>{4051}));
  EXPECT_EQ(Zoom()[0], 0);
  EXPECT_EQ(Zoom()[1], 100);
  m_driver.Clock().Advance(1000);
  m_parentLog->Clear();
  // Two right clicks with 50 ms steps make up the double click; the 1000 ms before them keep it
  // apart from the left one.
  for (bool down : {true, false, true, false}) {
    down ? m_driver.ButtonDown(At(200), platform::MouseButton::Right)
         : m_driver.ButtonUp(At(200), platform::MouseButton::Right);
    m_driver.PumpUntilIdle();
    m_driver.Clock().Advance(50);
  }
  EXPECT_EQ(Sent(), (std::vector<UINT>{4052}));
}

TEST_F(ZoombarTest, ABarThatCannotZoomIgnoresTheMouse) {
  ASSERT_EQ(axis.SetZoomable(false, false, 0), kPlotcoreDone);
  // The bar takes over the axis's setting on Update. IsReallyZoomable reflects it, while
  // IsZoomable goes on telling the bar's own flag.
  ASSERT_EQ(bar.Update(true), kPlotcoreDone);
  EXPECT_FALSE(bar.IsReallyZoomable());
  EXPECT_TRUE(bar.IsZoomable()) << "what SetZoomable was given";
  EXPECT_EQ(bar.GetBkColor(), COLORREF{0x21CD9D}) << "the disabled background: 50 less of each";
  Press(120);
  Move(200);
  Release(200);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ZoombarTest, LabelsSitBetweenTheShortestTicksAndTheTrack) {
  const RECT& label = bar.GetLabelRectangle();
  // 4.5 is cut to 4, not rounded up to 5.
  EXPECT_EQ(label.top, 4);  // 0.15 of 30
  EXPECT_EQ(label.bottom, 4 + 18) << "the font is 0.6 of the thickness";
}

}  // namespace
