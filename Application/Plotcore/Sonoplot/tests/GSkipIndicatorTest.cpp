// Skip lines on rulers of one pixel per unit: the visible range for zooms and offsets, the
// tolerance at both ends, the refusals by mode, the line count limit, a spacing of 5e-10, and
// the lines with their alternating labels drawn.
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace skipindicatortest {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;
using Skip = CGSkipIndicator;

// Background colour that a pixel must keep where no line may be drawn. It also serves as the
// shadow colour in the label test.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// Holds one horizontal and one vertical ruler whose pixel length is one more than their axis
// range: 101 columns for 0..100 and 51 rows for 0..50. A value v therefore lies on pixel v, so the
// tests can state expected lines as plain column or row numbers. Changing a rectangle or a range
// here shifts the expected pixels of the drawing tests.
class GSkipIndicatorTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    // The base goes first because both rulers are made on its window and its manager.
    GraphicWindowTest::SetUp();
    across.Make(&m_parent, &m_manager, RECT{0, 200, 101, 220}, false, 3010, 0, 100, 41);
    down.Make(&m_parent, &m_manager, RECT{200, 0, 220, 51}, true, 3011, 0, 50, 42);
  }
  // Zooms a ruler and reads start and range back, so that a limit adjusted by the axis fails here
  // and not later as a puzzling line position. A failed assertion leaves this helper only; the
  // calling test carries on with the failure recorded.
  void Zoom(plotcoretest::TestRuler& ruler, double start, double range) {
    ASSERT_FALSE(PlotcoreFailed(ruler.axis.SetRulerLimits(start, range, false, false, false, 0)));
    double value = 0;
    ruler.axis.GetRulerStart(value, 0);
    ASSERT_DOUBLE_EQ(value, start);
    ruler.axis.GetRulerRange(value, 0);
    ASSERT_DOUBLE_EQ(value, range);
  }

  plotcoretest::TestRuler across, down;
};

// Line number i, counted from 0, stands at axis start + offset + (i + 1) * spacing, so the axis
// start itself has no line. The visible range picks the lines of that series which fall inside the
// zoomed ruler.
TEST_F(GSkipIndicatorTest, TheVisibleRangeCountsFromTheAxisStartWithinTheTolerance) {
  struct Case {
    const char* name;
    double rulerStart, rulerRange, offset, spacing;
    double first;
    uint32_t firstIndex;
    double last;
  };
  // In the 30..80 zoom with spacing 25, the line at 25 (index 0) is out, 50 (index 1) is the first
  // and 75 the last. An offset of -10 gives 15, 40, 65 and 90. Far into the axis, 990 / 0.5 = 1980
  // makes that line index 1979. With spacing 200 the first position is 200 and the last is 0: a
  // last below the first tells that no line is visible.
  const Case cases[] = {
      {"whole axis, the line at the end shows", 0, 100, 0, 25, 25, 0, 100},
      {"zoomed 30..80", 30, 50, 0, 25, 50, 1, 75},
      {"a line exactly on the ruler start", 50, 50, 0, 25, 50, 1, 100},
      {"a negative offset", 0, 100, -10, 25, 15, 0, 90},
      {"first line beyond the end: none", 0, 100, 0, 200, 200, 0, 0},
      {"2e-10 before the start still shows", 25 + 2e-10, 75 - 2e-10, 0, 25, 25, 0, 100},
      {"3e-10 past the end still shows", 0, 100 - 3e-10, 0, 25, 25, 0, 100},
      {"far into a long axis", 990, 10, 0, 0.5, 990, 1979, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case ends at 990 + 10 = 1000, outside the 0..100 axis from SetUp, so the axis has
    // to grow before the ruler can be zoomed there.
    if (c.rulerStart + c.rulerRange > 100) {
      ASSERT_FALSE(PlotcoreFailed(across.axis.SetAxisLimits(0, 1000, false, false, false, 0)));
    }
    Zoom(across, c.rulerStart, c.rulerRange);
    // No drawing interface is needed here, as the visible range is pure arithmetic on the ruler
    // and the spacing.
    Skip skip(nullptr);
    ASSERT_EQ(skip.SetRuler(&across.ruler, false), kPlotcoreDone);
    ASSERT_EQ(skip.SetSpacing(c.spacing, false), kPlotcoreDone);
    // The status is left unasserted because most cases pass 0, the initial offset, and setting an
    // equal value reports kPlotcoreUnchanged.
    skip.SetStartOffset(c.offset, false);
    // The setters above were passed false, which leaves the range uncalculated until this call.
    ASSERT_EQ(skip.Update(), kPlotcoreDone);
    // The margin of 1e-12 is far below the 2e-10 and 3e-10 of the tolerance cases. The result must
    // therefore be the line's own position, such as 25, and not the ruler limit it was compared
    // with.
    EXPECT_NEAR(skip.GetFirstVisiblePosition(), c.first, 1e-12);
    EXPECT_EQ(skip.GetFirstVisibleLineIndex(), c.firstIndex);
    EXPECT_NEAR(skip.GetLastVisiblePosition(), c.last, 1e-12);
  }
}

// The ruler of 100 units would hold 100 / 5e-10 = 2e11 such lines, more than a 32-bit index can
// count and far too many to walk one by one. The range has to come from a calculation, and the
// drawing has to stop at a bound.
TEST_F(GSkipIndicatorTest, ASpacingOf5e10ReturnsAtOnceAndDrawsABoundedNumberOfLines) {
  DrawingCanvas canvas(101, 51);
  Skip skip(canvas.drawing);
  ASSERT_EQ(skip.SetRuler(&across.ruler, false), kPlotcoreDone);
  ASSERT_EQ(skip.SetContRect(RECT{0, 0, 101, 51}, false), kPlotcoreDone);
  // Passing true recalculates at once, so the getters below can be read without a call to Update.
  // The value is just large enough: the refusal test shows 4e-10 turned down.
  ASSERT_EQ(skip.SetSpacing(5e-10, true), kPlotcoreDone);
  EXPECT_NEAR(skip.GetFirstVisiblePosition(), 5e-10, 1e-15);
  // The margin of 1e-6 is wide in terms of lines, about 2000 spacings, since the exact last line
  // is of no interest at this scale.
  EXPECT_NEAR(skip.GetLastVisiblePosition(), 100, 1e-6);
  ASSERT_EQ(skip.ShowObj(true), kPlotcoreDone);
  ASSERT_EQ(skip.Draw(*canvas.drawing), kPlotcoreDone);
  // 4096 lines of 5e-10 each still lie on the first column.
  EXPECT_EQ(canvas.Inked(), (RECT{0, 0, 1, 51}));
}

// A maximum above the minimum ends the series at that line; equal values, whatever they are, lift
// the limit. The minimum does not shift the start: with 2 and 10 the line on row 1 is still drawn
// and the last one is on row 10.
TEST_F(GSkipIndicatorTest, TheLineLimitCountsFromTheFirstVisibleLineAndEqualLimitsMeanNone) {
  struct Case {
    uint32_t minimum, maximum;
    long lastRow;
  };
  // Spacing 1 on the 0..50 ruler going down: lines on rows 1 to 50.
  const Case cases[] = {{0, 32, 32}, {0, 0, 49}, {5, 5, 49}, {2, 10, 10}};
  for (const Case& c : cases) {
    DrawingCanvas canvas(101, 51);
    Skip skip(canvas.drawing);
    ASSERT_EQ(skip.SetRuler(&down.ruler, false), kPlotcoreDone);
    ASSERT_EQ(skip.SetContRect(RECT{0, 0, 101, 51}, false), kPlotcoreDone);
    // The pair 0 and 0 is what the indicator starts with and reports kPlotcoreUnchanged, so the
    // status cannot be asserted for every case.
    skip.SetQuantityOfLineLimits(c.minimum, c.maximum);
    ASSERT_EQ(skip.SetSpacing(1, true), kPlotcoreDone);
    EXPECT_EQ(skip.GetLineOrientation(), 0) << "a vertical ruler crosses horizontal lines";
    ASSERT_EQ(skip.ShowObj(true), kPlotcoreDone);
    ASSERT_EQ(skip.Draw(*canvas.drawing), kPlotcoreDone);
    const long last = c.lastRow;
    // The first line stands one spacing after the axis start, hence on row 1, and row 0 keeps the
    // background.
    EXPECT_EQ(canvas.At(50, 0), kPaper) << c.minimum << "/" << c.maximum << ": no line at the axis start";
    EXPECT_EQ(canvas.At(50, 1), kInk);
    EXPECT_EQ(canvas.At(50, last), kInk) << c.minimum << "/" << c.maximum;
    // The canvas has rows 0 to 50; the check keeps a case whose last row is 50 from reading below
    // it.
    if (last + 1 < 51) {
      // With a limit in force the next row must be empty, as row 33 is after 32 lines. Without one
      // the series runs on, so row 50 is inked after row 49.
      EXPECT_EQ(canvas.At(50, last + 1), c.maximum > c.minimum ? kPaper : kInk);
    }
  }
}

// The checks walk one object through its states: no ruler, ruler without spacing, complete,
// predefined mode and back. Their order matters, because most of the expected results depend on
// what the earlier calls have set.
TEST_F(GSkipIndicatorTest, SettersRefuseBadValuesAndOperationsOfTheOtherMode) {
  Skip skip(nullptr);
  // The value 2 stands until a ruler is known; afterwards the orientation is 0 or 1, across the
  // ruler.
  EXPECT_EQ(skip.GetLineOrientation(), 2);
  EXPECT_EQ(skip.Update(), kPlotcoreUnchanged) << "no ruler yet";
  EXPECT_EQ(skip.SetRuler(nullptr, false), kPlotcoreBadArgument);
  ASSERT_EQ(skip.SetRuler(&across.ruler, false), kPlotcoreDone);
  EXPECT_EQ(skip.SetRuler(&across.ruler, false), kPlotcoreUnchanged);
  EXPECT_EQ(skip.Update(), kPlotcoreBadArgument) << "no spacing yet";
  // A refused spacing must leave the indicator as it was, so the value 10 set next still counts as
  // a change.
  for (double spacing : {0.0, -1.0, 4e-10}) EXPECT_EQ(skip.SetSpacing(spacing, false), kPlotcoreBadArgument);
  ASSERT_EQ(skip.SetSpacing(10, false), kPlotcoreDone);
  // Differences of 4e-10 count as equal, both here and for the offset against its initial 0.
  EXPECT_EQ(skip.SetSpacing(10 + 4e-10, false), kPlotcoreUnchanged);
  EXPECT_EQ(skip.SetStartOffset(4e-10, false), kPlotcoreUnchanged);
  EXPECT_EQ(skip.SetQuantityOfLineLimits(5, 4), kPlotcoreBadArgument);
  EXPECT_EQ(skip.SetQuantityOfLineLimits(0, 0), kPlotcoreUnchanged);
  ASSERT_EQ(skip.Update(), kPlotcoreDone);
  EXPECT_EQ(skip.GetLineOrientation(), 1) << "a horizontal ruler crosses vertical lines";
  // Constant spacing is the initial mode, so a list of positions is refused although its values
  // are fine; the same list is accepted once the mode has changed.
  EXPECT_EQ(skip.SetPredefinedPositions({1, 2}, false), Skip::kRefusedInMode);

  EXPECT_EQ(skip.SetMode(static_cast<Skip::eMode>(2)), kPlotcoreBadArgument);
  ASSERT_EQ(skip.SetMode(Skip::ePredefinedPositions), kPlotcoreDone);
  EXPECT_EQ(skip.SetMode(Skip::ePredefinedPositions), kPlotcoreUnchanged);
  // The three setters of constant spacing are refused as a group while predefined positions rule,
  // even with values they would otherwise take.
  EXPECT_EQ(skip.SetSpacing(20, false), Skip::kRefusedInMode);
  EXPECT_EQ(skip.SetStartOffset(1, false), Skip::kRefusedInMode);
  EXPECT_EQ(skip.SetQuantityOfLineLimits(0, 3), Skip::kRefusedInMode);
  ASSERT_EQ(skip.SetPredefinedPositions({1, 2}, false), kPlotcoreDone);
  ASSERT_EQ(skip.SetMode(Skip::eConstantSpacing), kPlotcoreDone);
  EXPECT_TRUE(skip.GetPredefinedPositions().empty()) << "emptied on the way back";

  // A cast value outside the text indexes, used to show that each text method checks its index
  // before touching a label.
  const auto badIndex = static_cast<Skip::eTextIndex>(2);
  bool visible = true;
  EXPECT_EQ(skip.ShowText(badIndex, true), kPlotcoreBadArgument);
  EXPECT_EQ(skip.IsTextVisible(badIndex, visible), kPlotcoreBadArgument);
  EXPECT_EQ(skip.SetTextName(badIndex, u"x", false), kPlotcoreBadArgument);
  // The text index is valid in these three calls, so the refusal comes from the second argument.
  EXPECT_EQ(skip.SetTextPosition(Skip::eText0, static_cast<Skip::eTextPosition>(6)), kPlotcoreBadArgument);
  EXPECT_EQ(skip.SetTextStyle(Skip::eText0, Skip::eNoTextStyle), kPlotcoreBadArgument);
  EXPECT_EQ(skip.SetTextDrawingStyle(Skip::eText1, static_cast<Skip::eTextDrawingStyle>(2)), kPlotcoreBadArgument);
  EXPECT_EQ(skip.SetDecimalQuantity(badIndex, 2), kPlotcoreBadArgument);
  EXPECT_EQ(skip.ShowText(Skip::eText0, false), kPlotcoreUnchanged) << "hidden at first";
  // Starts from a value other than the expected one, so the check below fails if the getter writes
  // nothing.
  Skip::eTextPosition position = Skip::eAboveLeft;
  ASSERT_EQ(skip.GetTextPosition(Skip::eText1, position), kPlotcoreDone);
  EXPECT_EQ(position, Skip::eNoTextPosition);
  // RGB leaves the high byte zero, so this value cannot be mistaken for a colour that was set.
  EXPECT_EQ(skip.GetTextBackgroundColor(), 0xFFFFFFFFu) << "no drawing interface, no brush";
}

// Draws three dashed lines whose labels differ in name and side. Both texts are set up completely
// before the drawing, and the spacing comes last because its recalculation also takes in the
// offset.
TEST_F(GSkipIndicatorTest, SkipLinesAlternateTheirNumberedLabels) {
  // The scans' skip lines on a vertical ruler: top name below-right, bottom name below-left.
  DrawingCanvas canvas(120, 60);
  ASSERT_FALSE(PlotcoreFailed(down.axis.SetAxisLimits(0, 50, false, false, false, 0)));
  Skip skip(canvas.drawing);
  ASSERT_EQ(skip.SetRuler(&down.ruler, false), kPlotcoreDone);
  // The rectangle starts at column 5 and row 4 and keeps the ruler's 51 rows, so a value v is
  // drawn on row 4 + v.
  ASSERT_EQ(skip.SetContRect(RECT{5, 4, 106, 55}, false), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextName(Skip::eText1, u"T", false), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextName(Skip::eText0, u"B", false), kPlotcoreDone);
  // Both texts start hidden and have to be shown one by one.
  for (Skip::eTextIndex text : {Skip::eText0, Skip::eText1}) {
    ASSERT_EQ(skip.SetTextStyle(text, Skip::eNameAndNumber), kPlotcoreDone);
    ASSERT_EQ(skip.ShowText(text, true), kPlotcoreDone);
  }
  ASSERT_EQ(skip.SetTextPosition(Skip::eText1, Skip::eBelowRight), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextPosition(Skip::eText0, Skip::eBelowLeft), kPlotcoreDone);
  // A limit of 32 leaves the three lines of this test untouched.
  ASSERT_EQ(skip.SetQuantityOfLineLimits(0, 32), kPlotcoreDone);
  ASSERT_EQ(skip.SetPenStyle(CCompatiblePen::eDashed), kPlotcoreDone);
  ASSERT_EQ(skip.SetShadowColor(kPaper), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextColor(RGB(0, 0, 160)), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextBackgroundColor(RGB(255, 255, 200)), kPlotcoreDone);
  EXPECT_EQ(skip.SetTextBackgroundColor(RGB(255, 255, 200)), kPlotcoreUnchanged);
  // Spacing 15 counted from an axis start 5 below the origin: lines at 10, 25, 40; 10 is line 0
  // of the ruler's 0..50 counted from the ruler's start.
  ASSERT_EQ(skip.SetStartOffset(-5, false), kPlotcoreDone);
  ASSERT_EQ(skip.SetSpacing(15, true), kPlotcoreDone);
  // The first line is -5 + 15 = 10 and has index 0, although it lies ten units into the ruler.
  EXPECT_EQ(skip.GetFirstVisibleLineIndex(), 0u);
  ASSERT_EQ(skip.ShowObj(true), kPlotcoreDone);
  ASSERT_EQ(skip.Draw(*canvas.drawing), kPlotcoreDone);
  // Column 5 is the left edge of the rectangle, where the dashed line begins with ink; a column
  // further in could fall into a gap.
  EXPECT_EQ(canvas.At(5, 14), kInk) << "line at 10, row 4 + 10";
  canvas.Expect("skip-lines.png");
}

// With a list the positions are taken as given: no spacing, offset or limit applies, and the value
// itself can serve as the label.
TEST_F(GSkipIndicatorTest, PredefinedPositionsAreDrawnInOrderWithTheirValues) {
  DrawingCanvas canvas(120, 60);
  Skip skip(canvas.drawing);
  ASSERT_EQ(skip.SetRuler(&across.ruler, false), kPlotcoreDone);
  // The left edge at column 10 puts a value v on column 10 + v; 130 would be column 140 on a
  // canvas 120 wide.
  ASSERT_EQ(skip.SetContRect(RECT{10, 2, 111, 58}, false), kPlotcoreDone);
  ASSERT_EQ(skip.SetMode(Skip::ePredefinedPositions), kPlotcoreDone);
  // 130 lies outside the ruler and is drawn all the same (off the canvas).
  ASSERT_EQ(skip.SetPredefinedPositions({20, 62.5, 130}, true), kPlotcoreDone);
  for (Skip::eTextIndex text : {Skip::eText0, Skip::eText1}) {
    ASSERT_EQ(skip.SetTextStyle(text, Skip::ePosition), kPlotcoreDone);
    ASSERT_EQ(skip.SetTextDrawingStyle(text, Skip::eTextAlone), kPlotcoreDone);
    ASSERT_EQ(skip.ShowText(text, true), kPlotcoreDone);
  }
  // One decimal is what a value such as 62.5 needs to be shown in full.
  ASSERT_EQ(skip.SetDecimalQuantity(Skip::eText1, 1), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextPosition(Skip::eText0, Skip::eAboveRight), kPlotcoreDone);
  ASSERT_EQ(skip.SetTextPosition(Skip::eText1, Skip::eBelowCentre), kPlotcoreDone);
  ASSERT_EQ(skip.SetColor(RGB(200, 0, 0)), kPlotcoreDone);
  ASSERT_EQ(skip.ShowObj(true), kPlotcoreDone);
  ASSERT_EQ(skip.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(canvas.At(30, 30), RGB(200, 0, 0)) << "20 at column 10 + 20";
  canvas.Expect("skip-predefined.png");
}

}  // namespace skipindicatortest
