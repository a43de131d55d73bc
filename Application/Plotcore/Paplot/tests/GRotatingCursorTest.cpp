// The rotating cursor on rulers of one pixel per unit: angles from points, end points on the
// data zone's border worked out by hand, the label's place along the line, hit tests, and the
// drawn beam with its shadow and label.
#include "Application/Plotcore/Paplot/GRotatingCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;

constexpr RECT kZone{0, 0, 400, 300};

class GRotatingCursorTest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    x.Make(&m_parent, &m_manager, RECT{0, 280, 401, 300}, false, 11, 0, 400, 41);
    y.Make(&m_parent, &m_manager, RECT{0, 0, 20, 301}, true, 12, 0, 300, 42);
    ASSERT_EQ(cursor.Create(&x.ruler, 7, &x.ruler, &y.ruler), kPlotcoreDone);
    ASSERT_EQ(cursor.SetContRect(kZone, false), kPlotcoreDone);
  }
  // A cursor from `origin` (window pixels, the zone at the origin) at `angle`.
  void Ray(POINT origin, double angle) {
    cursor.SetOriginPix(origin);
    ASSERT_FALSE(PlotcoreFailed(cursor.SetAngle(angle, false)));
    ASSERT_FALSE(PlotcoreFailed(cursor.Update()));
  }

  DrawingCanvas canvas{400, 300};
  plotcoretest::TestRuler x, y;
  CGRotatingCursor cursor{canvas.drawing};
};

TEST_F(GRotatingCursorTest, AnglesRunCounterClockwiseFromTheRightInThePointsDirection) {
  cursor.SetOriginPix(POINT{100, 200});
  const struct {
    POINT point;
    double angle;
  } cases[] = {
      {{100, 100}, 90},  {{100, 250}, 270}, {{150, 200}, 360}, {{50, 200}, 180},
      {{200, 100}, 45},  {{0, 100}, 135},   {{0, 300}, 225},   {{200, 300}, 315},
      // A 3-4-5 triangle up and to the right: atan(4 / 3).
      {{130, 160}, 53.13010235415598},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.SetPixPos(c.point), kPlotcoreDone);
    EXPECT_NEAR(cursor.GetAngle(), c.angle, 1e-9) << c.point.x << "," << c.point.y;
  }
  EXPECT_NEAR(cursor.GetTangent(), 4.0 / 3, 1e-12);
}

TEST_F(GRotatingCursorTest, AnglesAtOrBeyondAFullTurnAreRefused) {
  plotcoretest::ReportRecorder reports;
  EXPECT_EQ(cursor.SetAngle(-360, false), kPlotcoreBadArgument);
  EXPECT_EQ(cursor.SetAngle(360, false), kPlotcoreBadArgument);
  EXPECT_FALSE(reports.Reports().empty());
  EXPECT_EQ(cursor.SetAngle(359.5, false), kPlotcoreDone);
  EXPECT_EQ(cursor.SetAngle(359.5 + 1e-11, false), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.SetAngle(-90, false), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(cursor.GetAngle(), -90) << "stored as given";
}

// Origin (100, 200) in the zone (0, 0, 400, 300): the corners lie at 33.69, 116.57, 225 and
// 341.57 degrees. Each end worked out by hand from the edge the ray meets.
TEST_F(GRotatingCursorTest, TheRayEndsWhereItMeetsTheDataZoneBorder) {
  const struct {
    double angle;
    POINT end;
  } cases[] = {
      {0, {400, 200}},     // right edge, level
      {30, {400, 26}},     // right: 200 - 300 tan 30 = 26.79
      {45, {300, 0}},      // top: 100 + 200 / tan 45
      {90, {100, 0}},      // top, straight up
      {150, {0, 142}},     // left: 200 - 100 tan 30 = 142.26
      {210, {0, 257}},     // left: 200 + 100 tan 30 = 257.73
      {260, {82, 300}},    // bottom: 100 - 100 / tan 80 = 82.37
      {300, {157, 300}},   // bottom: 100 + 100 / tan 60 = 157.74
      {350, {400, 252}},   // right: 200 + 300 tan 10 = 252.90
      {-30, {273, 300}},   // counts as 330, between 225 and 341.57: bottom, 100 + 100 / tan 30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Ray(POINT{100, 200}, c.angle);
    EXPECT_EQ(cursor.GetEndPix(), c.end);
  }
  // -90 counts as 270: the bottom edge. Straight down, the tangent of 270 degrees is a huge
  // number of either sign in floating point, so the column comes out within a pixel.
  Ray(POINT{100, 200}, -90);
  EXPECT_EQ(cursor.GetEndPix().y, 300);
  EXPECT_NEAR(cursor.GetEndPix().x, 100, 1);
  EXPECT_DOUBLE_EQ(cursor.GetAngle(), -90);
}

TEST_F(GRotatingCursorTest, AnOriginOnTheZonesSideLeavesTheEndWhereItWas) {
  Ray(POINT{100, 200}, 30);
  const POINT before = cursor.GetEndPix();
  for (LONG side : {0L, 400L}) {
    cursor.SetOriginPix(POINT{side, 150});
    EXPECT_EQ(cursor.SetAngle(60, true), kPlotcoreUnchanged) << side;
    EXPECT_EQ(cursor.GetEndPix(), before);
    cursor.SetAngle(30, false);
  }
}

TEST_F(GRotatingCursorTest, PointsAreRelativeToTheContainerAndTheEndGivesTheAngle) {
  ASSERT_EQ(cursor.SetContRect(RECT{20, 10, 420, 310}, false), kPlotcoreDone);
  EXPECT_EQ(cursor.SetOriginPix(POINT{80, 190}), kPlotcoreDone);
  EXPECT_EQ(cursor.GetOriginPix(), (POINT{100, 200}));
  EXPECT_EQ(cursor.SetOriginPix(POINT{80, 190}), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.SetEndPix(POINT{130, 150}), kPlotcoreDone);
  EXPECT_EQ(cursor.GetEndPix(), (POINT{150, 160}));
  EXPECT_NEAR(cursor.GetAngle(), 38.65980825409009, 1e-9) << "atan(40 / 50)";
  EXPECT_EQ(cursor.GetQuadrant(), CGRotatingCursor::eRightNotBelow);
  const struct {
    POINT end;
    CGRotatingCursor::eQuadrant quadrant;
  } quadrants[] = {{{50, 190}, CGRotatingCursor::eLeftNotBelow},
                   {{80, 100}, CGRotatingCursor::eRightNotBelow},
                   {{50, 250}, CGRotatingCursor::eLeftBelow},
                   {{80, 250}, CGRotatingCursor::eRightBelow}};
  for (const auto& q : quadrants) {
    cursor.SetEndPix(q.end);
    EXPECT_EQ(cursor.GetQuadrant(), q.quadrant) << q.end.x << "," << q.end.y;
  }
  // By axis positions: one pixel a unit from the container's corner.
  EXPECT_EQ(cursor.SetOriginPos(50, 30), kPlotcoreDone);
  EXPECT_EQ(cursor.GetOriginPix(), (POINT{70, 40}));
  EXPECT_EQ(cursor.SetXOriginPos(401, true), kPlotcoreUnchanged) << "beyond the axis: silently ignored";
  EXPECT_EQ(cursor.GetOriginPix(), (POINT{70, 40}));
}

TEST_F(GRotatingCursorTest, TheLinesColumnAndRowFollowTheTangent) {
  PLOTCORE_STATUS status = -1;
  Ray(POINT{100, 200}, 45);
  EXPECT_EQ(cursor.GetYPixPos(150, status), 150);
  EXPECT_EQ(status, kPlotcoreDone);
  EXPECT_EQ(cursor.GetXPixPos(100, status), 200);
  Ray(POINT{100, 200}, 0);
  EXPECT_EQ(cursor.GetXPixPos(50, status), 100) << "a level line: the origin's column";
  EXPECT_EQ(cursor.GetYPixPos(300, status), 200);
}

TEST_F(GRotatingCursorTest, GroupsAreBoundedByTheAxis) {
  plotcoretest::ReportRecorder reports;
  EXPECT_EQ(cursor.SetXCurrentGroup(0, false), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.SetXCurrentGroup(1, false), kPlotcoreBadArgument) << "the axis has one group";
  EXPECT_TRUE(reports.Reports().empty()) << "the range check is silent";
  CGRotatingCursor bare(canvas.drawing);
  EXPECT_EQ(bare.SetYCurrentGroup(1, false), kPlotcoreMissingObject);
  EXPECT_EQ(bare.SetOriginPos(1, 1), kPlotcoreMissingObject);
  EXPECT_EQ(bare.SetXRuler(nullptr, true, false), kPlotcoreBadArgument);
}

TEST_F(GRotatingCursorTest, TheLabelMovesTowardsTheEndUntilItFits) {
  ASSERT_EQ(cursor.SetText(u"1"), kPlotcoreDone);
  ASSERT_EQ(cursor.GetTextBox()->GetRect().right - cursor.GetTextBox()->GetRect().left, 20) << "at least 20 wide";
  const struct {
    POINT origin;
    double angle;
    double percent;
    RECT box;
  } cases[] = {
      // Down and to the right from near the top, to (151, 300): at 0 % the box (above the anchor)
      // would leave the zone; a fifth of the way on, at (110.2, 68), it fits.
      {{100, 10}, 280, 0, {112, 51, 132, 68}},
      {{100, 10}, 280, 10, {107, 22, 127, 39}},
      // Level to the right at 100 %: no step is left and nothing fits, so it stays.
      {{100, 200}, 0, 100, {402, 200, 422, 217}},
      // Up and to the left, to (0, 47): the box ends 2 pixels right of the anchor (150, 73.5).
      {{300, 100}, 170, 50, {132, 73, 152, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Ray(c.origin, c.angle);
    cursor.SetTextPosFromStart(c.percent);
    cursor.UpdateRect();
    EXPECT_EQ(cursor.GetTextBox()->GetRect(), c.box);
    EXPECT_NEAR(cursor.GetTextPosFromStart(), c.percent, 1e-4) << "the request is kept";
  }
  EXPECT_EQ(cursor.SetTextPosFromStart(101), kPlotcoreBadArgument);
}

TEST_F(GRotatingCursorTest, ALongerTextWidensTheLabelAndPlacesItAgain) {
  Ray(POINT{300, 100}, 180);  // leftwards: the box's right edge is fixed at the anchor + 2
  ASSERT_EQ(cursor.SetText(u"1"), kPlotcoreDone);
  cursor.UpdateRect();
  ASSERT_EQ(cursor.GetTextBox()->GetRect(), (RECT{282, 100, 302, 117}));
  EXPECT_EQ(cursor.SetText(u"2"), kPlotcoreDone) << "same length: only redrawn";
  EXPECT_EQ(cursor.GetTextBox()->GetRect(), (RECT{282, 100, 302, 117}));
  ASSERT_EQ(cursor.SetText(u"-45.00 deg"), kPlotcoreDone);
  const RECT wide = cursor.GetTextBox()->GetRect();
  EXPECT_GT(wide.right - wide.left, 20);
  EXPECT_EQ(wide.right, 302) << "placed again from the anchor";
  EXPECT_EQ(cursor.SetText(u"-45.00 deg"), kPlotcoreUnchanged);
}

TEST_F(GRotatingCursorTest, TheLabelPositionFollowsAPointAlongTheLine) {
  cursor.SetOriginPix(POINT{100, 200});
  cursor.SetEndPix(POINT{200, 0});  // tangent 2
  // The parallel through (151, 101) crosses row 200 at 101.5 and row 0 at 201.5: 110 of 223.
  EXPECT_EQ(cursor.SetTextPosFromPix(POINT{151, 101}), kPlotcoreDone);
  EXPECT_NEAR(cursor.GetTextPosFromStart(), 100.0 * 110 / 223, 1e-4);
  EXPECT_EQ(cursor.SetTextPosFromPix(POINT{151, 101}), kPlotcoreDone) << "the same place: nothing to do";
  // Beyond the end: 334 of 223, held at the end.
  EXPECT_EQ(cursor.SetTextPosFromPix(POINT{251, -99}), kPlotcoreDone);
  EXPECT_NEAR(cursor.GetTextPosFromStart(), 100, 1e-9);
  Ray(POINT{100, 200}, 0);
  EXPECT_EQ(cursor.SetTextPosFromPix(POINT{150, 150}), kPlotcoreUnchanged) << "a level line has no rows";
}

TEST_F(GRotatingCursorTest, HitsAreTestedAlongTheLine) {
  PLOTCORE_STATUS status = -1;
  Ray(POINT{100, 200}, 0);  // (100, 200) to (400, 200)
  EXPECT_TRUE(cursor.IsUnder(POINT{150, 200}, status, true));
  EXPECT_EQ(status, kPlotcoreDone);
  EXPECT_FALSE(cursor.IsUnder(POINT{150, 201}, status, true)) << "the bounding box has no height";
  EXPECT_TRUE(cursor.IsUnder(POINT{97, 200}, status, false)) << "widened by 4 on either side";
  EXPECT_FALSE(cursor.IsUnder(POINT{95, 200}, status, false));
  Ray(POINT{100, 200}, 45);  // to (300, 0); flat by the rule (45 is not above 45)
  const struct {
    POINT point;
    bool under;
  } diagonal[] = {{{150, 152}, true}, {{150, 146}, true}, {{150, 145}, false}, {{150, 155}, false}, {{99, 200}, false}};
  for (const auto& d : diagonal) {
    EXPECT_EQ(cursor.IsUnder(d.point, status, true), d.under) << d.point.x << "," << d.point.y;
  }
  Ray(POINT{100, 200}, 90);  // steep: the column of the line
  EXPECT_TRUE(cursor.IsUnder(POINT{100, 50}, status, true));
  cursor.LockMouseInput(true);
  EXPECT_FALSE(cursor.IsUnder(POINT{100, 50}, status, true));
  cursor.LockMouseInput(false);
  cursor.ShowObj(false);
  EXPECT_FALSE(cursor.IsUnder(POINT{100, 50}, status, true));
}

TEST_F(GRotatingCursorTest, TheShadowPenCanBeRecoloured) {
  EXPECT_EQ(cursor.GetShadowColor(), 0x000000u);
  EXPECT_EQ(cursor.SetShadowColor(0x000000), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.SetShadowColor(RGB(10, 20, 30)), kPlotcoreDone);
  EXPECT_EQ(cursor.GetShadowColor(), RGB(10, 20, 30));
  EXPECT_EQ(cursor.SetShadowPenStyle(CCompatiblePen::eDashed), kPlotcoreDone);
  EXPECT_EQ(cursor.GetShadowPenStyle(), CCompatiblePen::eDashed);
  EXPECT_EQ(cursor.GetShadowColor(), RGB(10, 20, 30)) << "the other settings kept";
}

TEST_F(GRotatingCursorTest, ARayToTheBorderWithItsShadowAndLabel) {
  DrawingCanvas picture(200, 150);
  CGRotatingCursor ray(picture.drawing);
  ASSERT_EQ(ray.Create(&x.ruler, 8, &x.ruler, &y.ruler), kPlotcoreDone);
  ASSERT_EQ(ray.SetContRect(RECT{0, 0, 200, 150}, false), kPlotcoreDone);
  ASSERT_EQ(ray.SetColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(ray.SetTextColor(RGB(255, 255, 255)), kPlotcoreDone);
  ray.SetOriginPix(POINT{20, 130});
  ASSERT_EQ(ray.SetText(u"30.0"), kPlotcoreDone);
  ASSERT_EQ(ray.SetTextPosFromStart(40), kPlotcoreDone);
  ASSERT_EQ(ray.SetAngle(30, true), kPlotcoreDone);
  EXPECT_EQ(ray.GetEndPix(), (POINT{200, 26})) << "130 - 180 tan 30 = 26.08";
  ASSERT_EQ(ray.Draw(*picture.drawing), kPlotcoreDone);
  picture.Expect("rotating-cursor-ray.png");
}

}  // namespace
