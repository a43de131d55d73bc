// Gates on rulers of one pixel per unit inside a container at (20, 20): the gate and text
// rectangles of each orientation and parts mask, the hit bands, dragging with the handles swapping
// and with Shift, the texts, the colours, and the bars drawn.
#include "Application/Plotcore/Sonoplot/GGateObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/GTextBox.h"
#include "System/Videochip/CGxLayout.h"
#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace gateobjtest {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;
using Gate = CCScanDataProcessorUltrasound;

constexpr uint32_t kXAxisId = 3010;
constexpr uint32_t kYAxisId = 3000;
// The right and bottom edges are exclusive, so this holds 101 columns and 51 rows, one for each
// ruler value from 0 to 100 and from 0 to 50. A value v therefore lands on column 20 + v or row 20
// + v: 30 across is column 50, 20 downwards is row 40. The pixel numbers in the tests below all
// follow from this sum.
constexpr RECT kContainer{20, 20, 121, 71};
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The tests share one pattern: Put writes positions to the axes, Make builds a gate that points at
// those positions, and the gate is then read, hit, dragged or drawn. The gate takes its values
// from the axes when it is laid out, so a later Put shows in it after another Update.
class GGateObjTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    // 101 pixels for 0..100 across, 51 for 0..50 downwards: one unit is one pixel.
    x.Make(&m_parent, &m_manager, RECT{0, 200, 101, 220}, false, kXAxisId, 0, 100, 41);
    y.Make(&m_parent, &m_manager, RECT{200, 0, 220, 51}, true, kYAxisId, 0, 50, 42);
    for (plotcoretest::TestRuler* ruler : {&x, &y}) {
      // Make gives gate B, number 2, the end index 6 + 2 * 2 = 10, so eleven positions are the
      // fewest that serve all three gates.
      ASSERT_FALSE(PlotcoreFailed(ruler->axis.SetPosQty(11, 0)));
      for (uint32_t i = 0; i < 11; ++i) ruler->axis.SetPosInputLockedState(i, false, 0);
    }
  }
  // Reading the position back proves that the axis took the value as given, since a changed value
  // would shift every rectangle expected later. The assertions are fatal to this helper only: a
  // failure returns from Put and the calling test still runs on.
  void Put(plotcoretest::TestRuler& ruler, uint32_t index, double value) {
    ASSERT_FALSE(PlotcoreFailed(ruler.axis.SetPos(index, value, false, false, 0)));
    PLOTCORE_STATUS status = 0;
    ASSERT_DOUBLE_EQ(ruler.axis.GetPos(index, status, 0), value);
  }
  // Gate I's positions: start 5 and end 6 across, level 5 downwards.
  void Make(CGGateObj& gate, Gate::eGate index, uint8_t parts, ePlotcore_Orientation orientation) {
    // The gate number serves both as the object's id and as its gate index. The parts mask uses 3
    // for the two handles and 7 for the handles with the level line.
    ASSERT_EQ(gate.Create(nullptr, index, &x.ruler, &y.ruler, index, parts), kPlotcoreDone);
    ASSERT_EQ(gate.SetContRect(kContainer, false), kPlotcoreDone);
    // The results of the setters are not asserted because a value the gate already has is answered
    // with kPlotcoreUnchanged, as horizontal is on a new gate.
    gate.SetOrientation(orientation, false);
    // Gates I, A and B use start 5, 7, 9, end 6, 8, 10 and level 5, 6, 7. In the horizontal
    // orientation start and end are positions of the x axis and the level is one of the y axis; in
    // the vertical orientation the axes change places, so vertical gate A reads y positions 7 and
    // 8 and x position 6.
    gate.SetStartIndex(static_cast<uint8_t>(5 + 2 * index), false);
    gate.SetEndIndex(static_cast<uint8_t>(6 + 2 * index), false);
    gate.SetLevelIndex(static_cast<uint8_t>(5 + index), false);
    ASSERT_EQ(gate.Update(), kPlotcoreDone);
  }
  RECT TextRect(const CGGateObj& gate, int box) const { return gate.GetTextBox(box)->GetRect(); }

  DrawingCanvas canvas{160, 100};
  plotcoretest::TestRuler x, y;
};

TEST_F(GGateObjTest, CreateRefusesABadMaskOrAMissingRulerAndStartsHidden) {
  CGGateObj gate(canvas.drawing);
  EXPECT_FALSE(gate.IsVisible());
  EXPECT_EQ(gate.GetGateIndex(), Gate::eNoGate);
  EXPECT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_Nothing);
  EXPECT_EQ(gate.GetMouseGrabTolerance(), 4);
  // 0 asks for no part at all and 8 is a bit outside the full mask 7.
  for (uint8_t parts : {0, 8}) {
    EXPECT_EQ(gate.Create(nullptr, 1, &x.ruler, &y.ruler, Gate::eGateI, parts), kPlotcoreBadArgument);
  }
  // The mask is valid here, so the refusal can come only from the null ruler.
  EXPECT_EQ(gate.Create(nullptr, 1, &x.ruler, nullptr, Gate::eGateI, 7), kPlotcoreBadArgument);
  EXPECT_EQ(gate.GetTextBox(0), nullptr) << "nothing made by a refused call";
  // Before a successful Create the getters give a fallback value and report the reason through the
  // status argument: all bits set for a colour, 0 for an axis id.
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(gate.GetTextColor(status), 0xFFFFFFFFu);
  EXPECT_EQ(status, kPlotcoreMissingObject);
  EXPECT_EQ(gate.GetXAxisID(status), 0u);
  EXPECT_EQ(status, kPlotcoreMissingObject);

  // The same object accepts a good call after the refused ones.
  ASSERT_EQ(gate.Create(nullptr, 1, &x.ruler, &y.ruler, Gate::eGateA, 7), kPlotcoreDone);
  EXPECT_EQ(gate.GetXAxisID(status), kXAxisId);
  EXPECT_EQ(gate.GetYAxisID(status), kYAxisId);
  EXPECT_EQ(status, kPlotcoreDone);
  EXPECT_EQ(gate.GetTextColor(status), 0x00000000u);
  EXPECT_EQ(gate.GetTextBkColor(status), 0x00FFFFFFu);
  EXPECT_EQ(gate.GetColor(), 0x000000FFu) << "gate A, scheme 0: red";
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(gate.GetTextBox(i)->IsVisible()) << "texts wait for a grab";
    EXPECT_EQ(gate.GetTextBox(i)->GetColor(), 0x000000FFu) << "the boxes are framed in the gate's colour";
  }
}

TEST_F(GGateObjTest, TheColourTableAppliesAtTheNextChangeOfGate) {
  struct Case {
    Gate::eGate gate;
    uint8_t scheme;
    COLORREF color;
  };
  // A COLORREF holds red in its lowest byte, so 0x0000FFFF is full red and green, which is yellow,
  // and 0x001515C5 is red C5 with green and blue at 15.
  const Case cases[] = {{Gate::eGateI, 0, 0x0000FFFF}, {Gate::eGateA, 0, 0x000000FF}, {Gate::eGateB, 0, 0x0000FF00},
                        {Gate::eGateI, 1, 0x0000DDDD}, {Gate::eGateA, 1, 0x001515C5}, {Gate::eGateB, 1, 0x000FCB1C}};
  for (const Case& c : cases) {
    CGGateObj gate(canvas.drawing);
    // Created as another gate, so that the gate of the case is a change.
    const Gate::eGate other = c.gate == Gate::eGateB ? Gate::eGateI : Gate::eGateB;
    ASSERT_EQ(gate.Create(nullptr, 1, &x.ruler, &y.ruler, other, 7), kPlotcoreDone);
    gate.SetColorScheme(c.scheme);
    EXPECT_NE(gate.GetColor(), c.color) << "the scheme waits for the next assignment";
    // Assigning the gate index is what looks up the colour in the scheme chosen before. Assigning
    // the same index again is answered as unchanged, which is why the gate had to start as another
    // one.
    ASSERT_EQ(gate.SetGateIndex(c.gate), kPlotcoreDone);
    EXPECT_EQ(gate.GetColor(), c.color) << "gate " << c.gate << ", scheme " << int(c.scheme);
    EXPECT_EQ(gate.SetGateIndex(c.gate), kPlotcoreUnchanged);
  }
  CGGateObj gate(canvas.drawing);
  // A new gate already holds eNoGate, yet the answer is a bad argument and not unchanged: the
  // value is checked before it is compared.
  EXPECT_EQ(gate.SetGateIndex(Gate::eNoGate), kPlotcoreBadArgument);
}

TEST_F(GGateObjTest, SettersRefuseWhatTheyCannotUse) {
  CGGateObj gate(canvas.drawing);
  EXPECT_EQ(gate.SetXCurrentGroup(1, false), kPlotcoreMissingObject) << "no axis before Create";
  ASSERT_EQ(gate.Create(nullptr, 1, &x.ruler, &y.ruler, Gate::eGateI, CGGateObj::kLevelPart), kPlotcoreDone);
  EXPECT_EQ(gate.SetXCurrentGroup(0, false), kPlotcoreUnchanged);
  EXPECT_EQ(gate.SetXCurrentGroup(1, false), kPlotcoreBadArgument) << "the axes have one group";
  EXPECT_EQ(gate.SetYCurrentGroup(1, false), kPlotcoreBadArgument);
  EXPECT_EQ(gate.SetOrientation(static_cast<ePlotcore_Orientation>(2), false), kPlotcoreBadArgument);
  EXPECT_EQ(gate.SetOrientation(ePlotcore_Horizontal, false), kPlotcoreUnchanged);
  EXPECT_EQ(gate.SetXAxis(nullptr, false), kPlotcoreBadArgument);
  // Create took its axis from this ruler, so the same axis is no change, while null is refused.
  EXPECT_EQ(gate.SetXAxis(&x.axis, false), kPlotcoreUnchanged);
  EXPECT_EQ(gate.SetStartIndex(0, false), kPlotcoreUnchanged);
  // The setter answers Done for an index whose part the mask leaves out; the getter is what hides
  // it, answering -1 for start and end on a gate with the level part alone.
  ASSERT_EQ(gate.SetStartIndex(5, false), kPlotcoreDone);
  ASSERT_EQ(gate.SetLevelIndex(6, false), kPlotcoreDone);
  EXPECT_EQ(gate.GetStartIndex(), -1) << "only the level line is drawn";
  EXPECT_EQ(gate.GetEndIndex(), -1);
  EXPECT_EQ(gate.GetLevelIndex(), 6);
}

struct SGeometryCase {
  const char* name;
  uint8_t parts;
  ePlotcore_Orientation orientation;
  RECT gate;
  RECT startText;  // without a grab only the rows (or columns) and the edge at the gate are set
  RECT endText;
  RECT levelText;
};

TEST_F(GGateObjTest, GateAndTextRectanglesFollowTheAxesForEachOrientationAndMask) {
  Put(x, 5, 30);
  Put(x, 6, 60);
  Put(y, 5, 20);
  // Texts are 17 rows high and touch the gate from outside. With the level at row 40 the start
  // text has its right edge at 50 and rows 31 to 48, the end text has its left edge at 80, and the
  // level text ends at the gate's top, 35 - 17 = 18. The sides left at 0 are those that stay unset
  // without a grab.
  const SGeometryCase cases[] = {
      // Start 30 -> x 50, end 60 -> x 80, level 20 -> y 40, tolerance 4: rows 35 to 45.
      {"horizontal, all parts", 7, ePlotcore_Horizontal, {50, 35, 80, 45}, {0, 31, 50, 48}, {80, 31, 0, 48},
       {0, 18, 0, 35}},
      // No level line: the whole container's height, the texts about its middle row 45.
      {"horizontal, handles only", 3, ePlotcore_Horizontal, {50, 20, 80, 71}, {0, 36, 50, 53}, {80, 36, 0, 53},
       {0, 3, 0, 20}},
  };
  for (const SGeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGGateObj gate(canvas.drawing);
    Make(gate, Gate::eGateI, c.parts, c.orientation);
    EXPECT_EQ(gate.GetGateRect(), c.gate);
    EXPECT_DOUBLE_EQ(gate.GetStart(), 30);
    EXPECT_DOUBLE_EQ(gate.GetRange(), 30);
    EXPECT_EQ(TextRect(gate, 0), c.startText);
    EXPECT_EQ(TextRect(gate, 1), c.endText);
    EXPECT_EQ(TextRect(gate, 2), c.levelText);
    EXPECT_EQ(gate.GetTextBox(0)->GetText(), u"30");
    EXPECT_EQ(gate.GetTextBox(1)->GetText(), u"60");
  }

  // Vertical, gate A: start 10 -> y 30, end 30 -> y 50 downwards; level x 40 -> column 60.
  Put(y, 7, 10);
  Put(y, 8, 30);
  Put(x, 6, 40);
  CGGateObj vertical(canvas.drawing);
  Make(vertical, Gate::eGateA, 7, ePlotcore_Vertical);
  // The level column 60 is widened by 5 to each side, the tolerance of 4 and one more, as the
  // level row is in the horizontal case.
  EXPECT_EQ(vertical.GetGateRect(), (RECT{55, 30, 65, 50}));
  // The start text now sits above the gate and the end text below it. The level text moves to the
  // right of the gate, with its rows about the middle row (30 + 50) / 2 = 40.
  EXPECT_EQ(TextRect(vertical, 0), (RECT{0, 13, 0, 30}));
  EXPECT_EQ(TextRect(vertical, 1), (RECT{0, 50, 0, 67}));
  EXPECT_EQ(TextRect(vertical, 2), (RECT{65, 32, 0, 49}));
  EXPECT_EQ(vertical.GetTextBox(2)->GetText(), u"40");

  CGGateObj across(canvas.drawing);
  Make(across, Gate::eGateA, 3, ePlotcore_Vertical);
  EXPECT_EQ(across.GetGateRect(), (RECT{20, 30, 121, 50})) << "no level: the container's width";
}

TEST_F(GGateObjTest, HitBandsAreTestedStartThenEndThenLevel) {
  Put(x, 5, 30);
  Put(x, 6, 60);
  Put(y, 5, 20);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateI, 7, ePlotcore_Horizontal);
  ASSERT_EQ(gate.GetGateRect(), (RECT{50, 35, 80, 45}));
  struct Case {
    POINT point;
    ePlotcore_Is_Under_Type part;
  };
  // A handle's band runs from 4 pixels before it up to, but not including, 4 pixels after it: 46
  // to 53 for the start at 50 and 76 to 83 for the end at 80. Across the band the gate's own rows
  // count, 35 to 44, with the bottom edge 45 already outside. What lies between the bands is the
  // body.
  const Case cases[] = {
      {{46, 35}, ePlotcore_Is_Under_Start}, {{53, 44}, ePlotcore_Is_Under_Start}, {{54, 40}, ePlotcore_Is_Under_Body},
      {{45, 40}, ePlotcore_Is_Under_Nothing}, {{50, 45}, ePlotcore_Is_Under_Nothing},
      {{50, 34}, ePlotcore_Is_Under_Nothing}, {{76, 40}, ePlotcore_Is_Under_End}, {{83, 40}, ePlotcore_Is_Under_End},
      {{84, 40}, ePlotcore_Is_Under_Nothing}, {{65, 35}, ePlotcore_Is_Under_Body},
      {{65, 30}, ePlotcore_Is_Under_Nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gate.IsUnder(c.point), c.part) << c.point.x << "," << c.point.y;
  }

  // Vertical: the start band runs across the gate's top row.
  Put(y, 7, 10);
  Put(y, 8, 30);
  Put(x, 6, 40);
  CGGateObj vertical(canvas.drawing);
  Make(vertical, Gate::eGateA, 7, ePlotcore_Vertical);
  ASSERT_EQ(vertical.GetGateRect(), (RECT{55, 30, 65, 50}));
  // The start at row 30 takes rows 26 to 33 and the end at row 50 takes rows 46 to 53, over
  // columns 55 to 64.
  EXPECT_EQ(vertical.IsUnder(POINT{55, 26}), ePlotcore_Is_Under_Start);
  EXPECT_EQ(vertical.IsUnder(POINT{64, 33}), ePlotcore_Is_Under_Start);
  EXPECT_EQ(vertical.IsUnder(POINT{60, 34}), ePlotcore_Is_Under_Body);
  EXPECT_EQ(vertical.IsUnder(POINT{60, 53}), ePlotcore_Is_Under_End);
  EXPECT_EQ(vertical.IsUnder(POINT{65, 40}), ePlotcore_Is_Under_Nothing);

  // Both handles on one pixel: the start is found first.
  Put(x, 6, 30);
  // The gate's rectangle now has no width, but the bands are measured from the handles, so the
  // gate can still be picked up and pulled open.
  ASSERT_EQ(gate.Update(), kPlotcoreDone);
  EXPECT_EQ(gate.IsUnder(POINT{50, 40}), ePlotcore_Is_Under_Start);

  // Without the level line there is no body to grab between the handles.
  Put(x, 6, 60);
  CGGateObj handles(canvas.drawing);
  Make(handles, Gate::eGateI, 3, ePlotcore_Horizontal);
  EXPECT_EQ(handles.IsUnder(POINT{65, 40}), ePlotcore_Is_Under_Nothing);
  // Row 70 is the last row of the container, whose bottom edge 71 is exclusive.
  EXPECT_EQ(handles.IsUnder(POINT{50, 70}), ePlotcore_Is_Under_Start) << "the handle spans the container";

  gate.SetGrabbableState(false);
  // The same point was found under the start handle a few lines above, so only the grabbable state
  // can have changed the answer.
  EXPECT_EQ(gate.IsUnder(POINT{50, 40}), ePlotcore_Is_Under_Nothing);
  EXPECT_EQ(gate.Grab(&cases[0].point), kPlotcoreUnchanged);
  // Made grabbable again first, so that the next refusal comes from the layout and not from this
  // state.
  gate.SetGrabbableState(true);
  CGxLayout layout;
  ASSERT_EQ(gate.SetGxWndPtr(&layout), kPlotcoreDone);
  EXPECT_EQ(gate.IsUnder(POINT{50, 40}), ePlotcore_Is_Under_Nothing) << "a gate on the video layer";
}

TEST_F(GGateObjTest, DraggingPastTheOtherHandleSwapsThemAndShiftMovesTheWholeGate) {
  Put(x, 5, 30);
  Put(x, 6, 60);
  Put(y, 5, 20);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateI, 7, ePlotcore_Horizontal);
  ASSERT_EQ(gate.ShowObj(true), kPlotcoreDone);
  const POINT start{50, 40};
  // Grab with a point on a part holds that part and answers Done, and SetPixPos then moves
  // whatever is held. Grab with null releases it and answers Unchanged, which is the normal result
  // of a release here and not a failure.
  ASSERT_EQ(gate.Grab(&start), kPlotcoreDone);
  EXPECT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_Start);
  EXPECT_FALSE(gate.IsOnBkgnd()) << "drawn on every paint while grabbed";
  EXPECT_TRUE(gate.GetTextBox(0)->IsVisible());
  EXPECT_FALSE(gate.GetTextBox(1)->IsVisible());

  // The start dragged to 70, past the end at 60: the gate is 60 to 70 and the end is held.
  ASSERT_EQ(gate.SetPixPos(0, POINT{90, 40}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 60);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 10);
  EXPECT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_End);
  EXPECT_TRUE(gate.GetTextBox(1)->IsVisible());
  EXPECT_EQ(gate.GetGateRect(), (RECT{80, 35, 90, 45}));
  // On to 20, below the start: swapped back, 20 to 60.
  ASSERT_EQ(gate.SetPixPos(0, POINT{40, 40}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 20);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 40);
  EXPECT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_Start);
  // An ordinary start drag keeps the end.
  ASSERT_EQ(gate.SetPixPos(0, POINT{45, 40}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 25);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 35);
  // With Shift the start takes the point and the range stays.
  ASSERT_EQ(gate.SetPixPos(MK_SHIFT, POINT{30, 40}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 10);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 35);
  EXPECT_TRUE(gate.IsWholeGateMoving());
  EXPECT_TRUE(gate.GetTextBox(1)->IsVisible()) << "both values show while the whole gate moves";
  ASSERT_EQ(gate.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_FALSE(gate.IsWholeGateMoving()) << "until the next drawing";

  PLOTCORE_STATUS status = 0;
  // The drag changes the gate's own values and leaves the axis positions alone. That is why the
  // Update after the release brings the start back to 30.
  EXPECT_DOUBLE_EQ(x.axis.GetPos(5, status, 0), 30) << "the owner writes the axes";
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
  EXPECT_TRUE(gate.IsOnBkgnd());
  EXPECT_TRUE(gate.IsVisible());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gate.GetTextBox(i)->IsVisible());
  ASSERT_EQ(gate.Update(), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 30) << "laid out from the axes again";

  // With Shift on the end handle the end goes under the point: 30..60 becomes 50..80.
  const POINT end{80, 40};
  ASSERT_EQ(gate.Grab(&end), kPlotcoreDone);
  // Column 100 is value 80 for the end, and the kept range of 30 puts the start at 50.
  ASSERT_EQ(gate.SetPixPos(MK_SHIFT, POINT{100, 40}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 50);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 30);
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);

  // The body alone moved up: the gate stays centred on the point and the level follows.
  ASSERT_EQ(gate.Update(), kPlotcoreDone);
  const POINT body{65, 40};
  ASSERT_EQ(gate.Grab(&body), kPlotcoreDone);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(gate.GetTextBox(i)->IsVisible());
  // Column 65 is value 45, and half the range of 30 to each side gives 30 to 60 as before. Row 30
  // is level 10, so only the rows of the rectangle move, to 25 to 35.
  ASSERT_EQ(gate.SetPixPos(0, POINT{65, 30}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 30);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 30);
  EXPECT_DOUBLE_EQ(gate.GetLevel(), 10);
  EXPECT_EQ(gate.GetGateRect(), (RECT{50, 25, 80, 35}));
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
}

TEST_F(GGateObjTest, AGateShownOnlyForItsDragIsHiddenAgainOnRelease) {
  Put(x, 5, 30);
  Put(x, 6, 60);
  Put(y, 5, 20);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateI, 7, ePlotcore_Horizontal);
  // ShowObj is not called in this test, so the grab itself makes the gate visible and the release
  // takes that back. A gate that was shown before its grab stays visible after the release, as the
  // drag test above checks.
  ASSERT_FALSE(gate.IsVisible());
  const POINT body{65, 40};
  ASSERT_EQ(gate.Grab(&body), kPlotcoreDone);
  EXPECT_TRUE(gate.IsVisible());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(gate.GetTextBox(i)->IsVisible());
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
  EXPECT_FALSE(gate.IsVisible());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gate.GetTextBox(i)->IsVisible());
}

TEST_F(GGateObjTest, TextsDropTrailingZerosAndBoxesAreAtLeastTwentyPixelsWide) {
  struct Case {
    double value;
    const char16_t* text;
  };
  // Values are rounded to two decimals and then lose the zeros that end the fraction: 7.256 gives
  // 7.26 and 0.004 gives 0. The zeros of a whole number stay, so 100 is not cut to 1.
  const Case cases[] = {{0.004, u"0"}, {12.5, u"12.5"}, {-3.1, u"-3.1"}, {100, u"100"}, {3, u"3"}, {7.256, u"7.26"}};
  Put(x, 6, 50);
  Put(y, 5, 20);
  for (const Case& c : cases) {
    // For 100 the start lies past the end at 50, and box 0 still shows 100: laying out keeps start
    // and end as the axes give them, and only a drag swaps them.
    Put(x, 5, c.value);
    CGGateObj gate(canvas.drawing);
    Make(gate, Gate::eGateI, 7, ePlotcore_Horizontal);
    EXPECT_EQ(gate.GetTextBox(0)->GetText(), c.text) << c.value;
  }

  // Start "3", end "50", level "20": all narrower than 20 pixels. Then a wide end, "12345.67".
  Put(x, 5, 3);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateI, 7, ePlotcore_Horizontal);
  ASSERT_EQ(gate.ShowObj(true), kPlotcoreDone);
  // The start 3 is column 23, so this point is column 43 on the level row 40. It lies clear of the
  // start band, which ends at 26, and of the end band, which begins at 66.
  const POINT body{gate.GetGateRect().left + 20, 40};
  ASSERT_EQ(gate.Grab(&body), kPlotcoreDone);
  ASSERT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_Body);
  // The widths of the boxes are set only while a part is held, and holding the body shows all
  // three, so the grab has to come before this Update.
  ASSERT_EQ(gate.Update(), kPlotcoreDone);
  for (int i = 0; i < 3; ++i) {
    const RECT r = gate.GetTextBox(i)->GetRect();
    EXPECT_EQ(r.right - r.left, 22) << "box " << i << ": 20 and the 2-pixel margin";
  }
  Put(x, 6, 12345.67);
  ASSERT_EQ(gate.Update(), kPlotcoreDone);
  CGTextBox& end = *gate.GetTextBox(1);
  ASSERT_EQ(end.GetText(), u"12345.67");
  SIZE size{0, 0};
  ASSERT_TRUE(canvas.drawing->DIGetTextPixelSize(end.GetFontIndex(), end.GetText().c_str(), size));
  // Makes sure the text is really wider than the minimum; otherwise the next check would only
  // measure the 20-pixel floor again.
  ASSERT_GT(size.cx, 20);
  EXPECT_EQ(end.GetRect().right - end.GetRect().left, size.cx + 2);
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
}

TEST_F(GGateObjTest, GatesDrawTheirHandlesAndLevelLineInTheirColours) {
  // Gate I 10..40 at level 10, gate A 30..70 at 25, gate B 60..95 at 40 (dashed).
  const double places[3][3] = {{10, 40, 10}, {30, 70, 25}, {60, 95, 40}};
  std::vector<std::unique_ptr<CGGateObj>> gates;
  for (int g = 0; g < 3; ++g) {
    Put(x, 5 + 2 * g, places[g][0]);
    Put(x, 6 + 2 * g, places[g][1]);
    Put(y, 5 + g, places[g][2]);
    gates.push_back(std::make_unique<CGGateObj>(canvas.drawing));
    Make(*gates.back(), static_cast<Gate::eGate>(g), 7, ePlotcore_Horizontal);
    ASSERT_EQ(gates.back()->ShowObj(true), kPlotcoreDone);
  }
  ASSERT_EQ(gates[2]->SetPenStyle(CCompatiblePen::eDashed), kPlotcoreDone);
  EXPECT_EQ(gates[0]->Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(gates[1]->Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(gates[2]->Draw(*canvas.drawing), kPlotcoreDone);
  // Gate I: rectangle (30, 25, 60, 35); the level row 30, the handles at columns 31 and 59.
  ASSERT_EQ(gates[0]->GetGateRect(), (RECT{30, 25, 60, 35}));
  const COLORREF yellow = RGB(255, 255, 0);
  EXPECT_EQ(canvas.At(30, 30), yellow);
  EXPECT_EQ(canvas.At(45, 30), yellow);
  EXPECT_EQ(canvas.At(31, 25), yellow);
  EXPECT_EQ(canvas.At(59, 34), yellow);
  EXPECT_EQ(canvas.At(45, 29), kWhite);
  EXPECT_EQ(canvas.At(30, 26), kWhite) << "the handle is one column in";
  // Gate A spans columns 50 to 90, so column 70 is past gate I, which ends at 60, and before gate
  // B, which begins at 80.
  EXPECT_EQ(canvas.At(70, 45), RGB(255, 0, 0)) << "gate A's level row";
  canvas.Expect("gate-bars.png");

  // Hidden: nothing drawn and nothing answered.
  DrawingCanvas blank(160, 100);
  CGGateObj hidden(blank.drawing);
  // Make does not show the gate, so it is still hidden when drawn. The fresh canvas is needed
  // because the shared one already carries the three gates.
  Make(hidden, Gate::eGateI, 7, ePlotcore_Horizontal);
  EXPECT_EQ(hidden.Draw(*blank.drawing), kPlotcoreUnchanged);
  EXPECT_EQ(blank.Inked(), (RECT{0, 0, 0, 0}));
}

TEST_F(GGateObjTest, AGrabbedBodyDrawsItsThreeValues) {
  Put(x, 7, 30);
  Put(x, 8, 62.5);
  Put(y, 6, 30);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateA, 7, ePlotcore_Horizontal);
  ASSERT_EQ(gate.ShowObj(true), kPlotcoreDone);
  // The gate runs from column 50 to 82.5 at row 50, so column 66 is near its middle and well
  // between the two handle bands.
  const POINT body{66, 50};
  ASSERT_EQ(gate.Grab(&body), kPlotcoreDone);
  ASSERT_EQ(gate.SetPixPos(0, POINT{66, 52}, true), kPlotcoreDone) << "two rows down: level 32";
  ASSERT_EQ(gate.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(gate.GetTextBox(2)->GetText(), u"32");
  canvas.Expect("gate-grabbed-body.png");
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
}

TEST_F(GGateObjTest, AVerticalGateDraggedWithShiftDrawsBothValues) {
  Put(y, 9, 10);
  Put(y, 10, 35);
  CGGateObj gate(canvas.drawing);
  Make(gate, Gate::eGateB, 3, ePlotcore_Vertical);
  ASSERT_EQ(gate.GetGateRect(), (RECT{20, 30, 121, 55}));
  ASSERT_EQ(gate.ShowObj(true), kPlotcoreDone);
  // Row 55 is the exclusive bottom edge of the gate's rectangle, but it lies inside the end band,
  // rows 51 to 58, so the end is what gets grabbed.
  const POINT end{70, 55};
  ASSERT_EQ(gate.Grab(&end), kPlotcoreDone);
  ASSERT_EQ(gate.GetGrabbedPart(), ePlotcore_Is_Under_End);
  // The end to 40 (row 60) with Shift: 15..40.
  ASSERT_EQ(gate.SetPixPos(MK_SHIFT, POINT{70, 60}, true), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(gate.GetStart(), 15);
  EXPECT_DOUBLE_EQ(gate.GetRange(), 25);
  ASSERT_EQ(gate.Draw(*canvas.drawing), kPlotcoreDone);
  // The start at 15 is row 35 and the end at 40 is row 60, which puts the bars on rows 36 and 59.
  // With no level line they run across the container, so column 60 is on both.
  EXPECT_EQ(canvas.At(60, 36), RGB(0, 255, 0)) << "the start handle one row in";
  EXPECT_EQ(canvas.At(60, 59), RGB(0, 255, 0)) << "the end handle one row in";
  canvas.Expect("gate-vertical-shift.png");
  ASSERT_EQ(gate.Grab(nullptr), kPlotcoreUnchanged);
}

}  // namespace gateobjtest
