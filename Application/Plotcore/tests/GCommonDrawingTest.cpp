// The library's drawing and geometry helpers: pixel lines, dashes, arcs and arrow heads drawn on
// a small bitmap and compared with golden pictures, and the clipping and ray geometry checked
// against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

class GCommonDrawingTest : public ::testing::Test {
 protected:
  // Returns a handle that the caller has to give back with DIReleasePen when the test is done with
  // it.
  ULONG Pen(CCompatiblePen::eCompatiblePenStyle style, COLORREF color = kInk) {
    return canvas.drawing->DIGetPen(SCompatiblePenSettings{color, style, 1});
  }
  DrawingCanvas canvas{32, 24};
  plotcoretest::ReportRecorder reports;
};

TEST_F(GCommonDrawingTest, ADottedLineSetsOnePixelInFourAndNeverItsStart) {
  CGCommon::DrawLine(canvas.drawing, POINT{0, 0}, POINT{8, 0}, kInk, 0);
  // The loop runs one pixel past the end point at x = 8, so a line drawn too long would be noticed
  // as well. Of pixels 0 to 8 only 1 and 5 are set, four apart.
  for (int x = 0; x <= 9; ++x) {
    EXPECT_EQ(canvas.At(x, 0), (x == 1 || x == 5) ? kInk : kPaper) << "x = " << x;
  }
  // Sloping lines have no pixel list that is easy to write down, so these two are checked by the
  // golden picture only. It also holds the dotted line drawn above.
  CGCommon::DrawLine(canvas.drawing, POINT{2, 4}, POINT{28, 20}, kInk, 0);
  CGCommon::DrawLine(canvas.drawing, POINT{28, 4}, POINT{20, 22}, RGB(255, 0, 0), 1);
  canvas.Expect("draw-line-dotted.png");
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GCommonDrawingTest, ALineWhollyOutsideTheViewportDrawsNothing) {
  // The first line lies left of the canvas, with x from -20 to -2. The second lies below it, with
  // y from 40 to 25 on a canvas 24 high. Inked gives an empty rectangle when no pixel was set.
  CGCommon::DrawLine(canvas.drawing, POINT{-20, 3}, POINT{-2, 20}, kInk, 1);
  CGCommon::DrawLine(canvas.drawing, POINT{3, 40}, POINT{30, 25}, kInk, 1);
  EXPECT_EQ(canvas.Inked(), (RECT{0, 0, 0, 0}));
}

TEST_F(GCommonDrawingTest, DashesAreSixStepsLongWithGapsOfSix) {
  // The pen is solid, so the gaps come from DrawDashLine itself and not from the pen's style.
  const ULONG pen = Pen(CCompatiblePen::eSolid);
  CGCommon::DrawDashLine(canvas.drawing, pen, POINT{0, 2}, POINT{30, 2});
  // Dashes 0..6, 13..18 and 25..29: each segment line leaves out its end pixel.
  for (int x = 0; x < 32; ++x) {
    const bool inked = x <= 6 || (x >= 13 && x <= 18) || (x >= 25 && x <= 29);
    EXPECT_EQ(canvas.At(x, 2), inked ? kInk : kPaper) << "x = " << x;
  }
  CGCommon::DrawDashLine(canvas.drawing, pen, POINT{2, 6}, POINT{22, 22});
  canvas.Expect("draw-dash-line.png");
  canvas.drawing->DIReleasePen(pen);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GCommonDrawingTest, AnArcFrom350To10PassesThroughZero) {
  const ULONG solid = Pen(CCompatiblePen::eSolid);
  // The start angle is greater than the end angle, so the arc has to run on through 360 to reach
  // 10, a sweep of 20 degrees and not of 340. Angles grow anticlockwise while y grows downwards,
  // which puts 350 degrees below the centre's row.
  ASSERT_EQ(CGCommon::DrawArc(canvas.drawing, solid, 350, 10, 10, POINT{12, 12}), kPlotcoreDone);
  // It starts at 350 degrees, (12 + 10, 12 + 2), and passes 0 degrees at (22, 12).
  EXPECT_EQ(canvas.At(22, 14), kInk);
  EXPECT_EQ(canvas.At(22, 12), kInk);
  EXPECT_EQ(canvas.At(12, 12), kPaper) << "no spoke to the centre";
  EXPECT_EQ(canvas.At(2, 12), kPaper) << "the long way round is not drawn";
  const ULONG dashed = Pen(CCompatiblePen::eDashed, RGB(0, 0, 255));
  // From 90 to 270 the arc passes 180 degrees, which is the left half of the circle. It shares the
  // golden picture with the first arc.
  ASSERT_EQ(CGCommon::DrawArc(canvas.drawing, dashed, 90, 270, 9, POINT{12, 12}), kPlotcoreDone);
  canvas.Expect("draw-arc.png");
  canvas.drawing->DIReleasePen(solid);
  canvas.drawing->DIReleasePen(dashed);
}

TEST_F(GCommonDrawingTest, AnArrowHeadAtZeroDegreesPointsRight) {
  const ULONG pen = Pen(CCompatiblePen::eSolid);
  const ULONG brush = canvas.drawing->DIGetBrush(SCompatibleBrushSettings{RGB(255, 0, 0), CCompatibleBrush::eSolid});
  ASSERT_EQ(CGCommon::DrawArrowHead(canvas.drawing, pen, brush, POINT{24, 12}, 0, 10), kPlotcoreDone);
  // Base corners at 135 and 225 degrees from the tip: (24 - 7, 12 -+ 7).
  EXPECT_EQ(canvas.At(17, 5), kInk);
  EXPECT_EQ(canvas.At(17, 19), kInk);
  EXPECT_EQ(canvas.At(20, 12), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(25, 12), kPaper);
  // The accepted angles end at 0 and 360. Both refused calls come before the picture is compared,
  // so anything they drew would be part of it.
  EXPECT_EQ(CGCommon::DrawArrowHead(canvas.drawing, pen, brush, POINT{24, 12}, 361, 10), kPlotcoreNotApplicable);
  EXPECT_EQ(CGCommon::DrawArrowHead(canvas.drawing, pen, brush, POINT{24, 12}, -1, 10), kPlotcoreNotApplicable);
  canvas.Expect("draw-arrow-head.png");
  canvas.drawing->DIReleasePen(pen);
  canvas.drawing->DIReleaseBrush(brush);
}

TEST_F(GCommonDrawingTest, ClippedSegmentsStayInsideTheirRectangle) {
  const RECT box{6, 4, 26, 18};
  const ULONG frame = Pen(CCompatiblePen::eSolid, RGB(128, 128, 128));
  const ULONG ink = Pen(CCompatiblePen::eSolid, RGB(0, 0, 255));
  ASSERT_TRUE(canvas.drawing->DISelectPen(frame));
  // The first corner is repeated as the fifth point, because a polyline does not close itself.
  const POINT corners[5] = {{6, 4}, {26, 4}, {26, 18}, {6, 18}, {6, 4}};
  ASSERT_TRUE(canvas.drawing->DIDrawPolyline(corners, 5));
  ASSERT_TRUE(canvas.drawing->DISelectPen(ink));
  // The first three segments cross the box. The last has x from 2 to 4, wholly left of the box's
  // edge at 6, so ClipLine does not return 1 and it is not drawn.
  const POINT segments[][2] = {{{0, 11}, {31, 11}}, {{16, 0}, {16, 23}}, {{0, 0}, {31, 23}}, {{2, 2}, {4, 20}}};
  for (const auto& segment : segments) {
    // ClipLine changes its points in place, so it gets copies and the table stays as written.
    POINT a = segment[0], b = segment[1];
    if (CGCommon::ClipLine(box, a, b) == 1) {
      ASSERT_TRUE(canvas.drawing->DIDrawLine(a, b));
    }
  }
  ASSERT_TRUE(canvas.drawing->DISelectPen(0xFFFFFFFF));
  canvas.Expect("clip-line.png");
  canvas.drawing->DIReleasePen(frame);
  canvas.drawing->DIReleasePen(ink);
}

TEST(GCommonGeometryTest, ClipLineMovesOnlyTheEndsOutside) {
  // The ends are given before and after clipping. In the last case the line is y = x - 80: it
  // meets the top edge, y = 0, at (80, 0) and the right edge, x = 100, at (100, 20), so both ends
  // move and the slope is kept.
  struct Case {
    POINT a, b;
    int result;
    POINT clippedA, clippedB;
  };
  const RECT box{0, 0, 100, 100};
  const Case cases[] = {
      {{10, 10}, {20, 20}, 1, {10, 10}, {20, 20}},       // inside
      {{-10, 5}, {-2, 50}, 0, {-10, 5}, {-2, 50}},       // wholly left
      {{-5, 3}, {3, -5}, 1, {-5, 3}, {3, -5}},           // no accepted edge point: kept
      {{-10, 50}, {50, 50}, 1, {0, 50}, {50, 50}},       // left edge
      {{50, 50}, {50, 150}, 1, {50, 50}, {50, 100}},     // bottom edge, vertical line
      {{-20, -20}, {120, 120}, 1, {0, 0}, {100, 100}},   // through two corners
      {{50, -30}, {150, 70}, 1, {80, 0}, {100, 20}},     // top, then right
  };
  for (const Case& c : cases) {
    POINT a = c.a, b = c.b;
    EXPECT_EQ(CGCommon::ClipLine(box, a, b), c.result) << c.a.x << "," << c.a.y;
    EXPECT_EQ(a, c.clippedA);
    EXPECT_EQ(b, c.clippedB);
  }
}

TEST(GCommonGeometryTest, TriangleSidesFoldTheAngleIntoTheFirstQuadrant) {
  double adjacent = 0, opposite = 0;
  // 120 degrees is folded to 180 - 120 = 60, so both sides come out positive: 10 * cos 60 = 5 and
  // 10 * sin 60 = 8.66. The adjacent side carries no sign for the direction, which the caller has
  // to know from the angle.
  ASSERT_EQ(CGCommon::GetTriangleSide(10, 120, adjacent, opposite), kPlotcoreDone);
  EXPECT_NEAR(adjacent, 5.0, 1e-12);
  EXPECT_NEAR(opposite, 10 * std::sqrt(3.0) / 2, 1e-12);
  EXPECT_EQ(CGCommon::GetTriangleSide(10, 360.5, adjacent, opposite), kPlotcoreNotApplicable);
  EXPECT_EQ(CGCommon::GetTriangleSide(10, -0.5, adjacent, opposite), kPlotcoreNotApplicable);
}

TEST(GCommonGeometryTest, RayEndsByLengthAndAtARectangle) {
  // At 30 degrees x is 50 + 8.66 = 58.66, rounded to 59, and y is 50 - 5 = 45. The entry for 361
  // degrees expects the point to stay as it was.
  struct ByLength {
    double angle;
    POINT end;
  };
  // Length 10 from (50, 50): cos and sin rounded half up; y grows downwards.
  const ByLength byLength[] = {{0, {60, 50}}, {30, {59, 45}}, {90, {50, 40}}, {135, {43, 43}},
                               {200, {41, 53}}, {300, {55, 59}}, {361, {7, 7}}};
  for (const ByLength& c : byLength) {
    // The start value (7, 7) is none of the computed ends, so an end that was left untouched can
    // be told from one that was written.
    POINT end{7, 7};
    // The suffix on 10ul picks the overload that takes a length. The one below takes a rectangle
    // in the same place.
    EXPECT_EQ(CGCommon::FindEndLinePix(c.angle, 10ul, POINT{50, 50}, end), kPlotcoreDone);
    EXPECT_EQ(end, c.end) << c.angle;
  }
  struct AtRectangle {
    double angle;
    POINT end;
  };
  // The ray stops at the first edge it meets. At 10 degrees that is x = 100, with y = 50 - 50 *
  // tan 10 = 41.18, so 41. Here the fraction is dropped and not rounded: -30 degrees gives 50 +
  // 28.87 = 78.87 and the expected y is 78. Negative angles are accepted.
  const AtRectangle atRectangle[] = {{10, {100, 41}}, {90, {50, 0}}, {200, {0, 68}}, {260, {41, 100}},
                                     {-30, {100, 78}}};
  for (const AtRectangle& c : atRectangle) {
    POINT end{};
    EXPECT_EQ(CGCommon::FindEndLinePix(c.angle, RECT{0, 0, 100, 100}, POINT{50, 50}, end), kPlotcoreDone);
    EXPECT_EQ(end, c.end) << c.angle;
  }
}

TEST(GCommonGeometryTest, APointerGoesIntoTheFirstEmptyEntryOnce) {
  // The pointer has to be the first member: AddPtrToList knows nothing of the type and steps
  // through the list by the entry size it is given.
  struct Entry {
    void* pointer;
    int32_t extra;
  };
  int a = 0, b = 0, c = 0, d = 0;
  Entry list[3] = {{&a, 1}, {nullptr, 2}, {nullptr, 3}};
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, &b, sizeof(Entry)), kPlotcoreDone);
  EXPECT_EQ(list[1].pointer, &b);
  EXPECT_EQ(list[1].extra, 2) << "only the pointer word is written";
  // A pointer already in the list is left alone although entry 2 is still empty, so the search for
  // a duplicate comes before the use of a free entry.
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, &a, sizeof(Entry)), kPlotcoreUnchanged);
  EXPECT_EQ(list[2].pointer, nullptr);
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, &c, sizeof(Entry)), kPlotcoreDone);
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, &d, sizeof(Entry)), kPlotcoreNotApplicable) << "full";
  EXPECT_EQ(CGCommon::AddPtrToList(nullptr, 3, &d, sizeof(Entry)), kPlotcoreBadArgument);
  EXPECT_EQ(CGCommon::AddPtrToList(list, 0, &d, sizeof(Entry)), kPlotcoreBadArgument);
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, nullptr, sizeof(Entry)), kPlotcoreBadArgument);
  EXPECT_EQ(CGCommon::AddPtrToList(list, 3, &d, 0), kPlotcoreBadArgument);
}

}  // namespace
