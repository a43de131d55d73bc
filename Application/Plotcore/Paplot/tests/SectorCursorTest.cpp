// The sector outline: which beam points it visits in which order, shifted by the container's
// corner; its buffer; limits outside the beams; and the drawn polyline.
#include "Application/Plotcore/Paplot/SectorCursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;


// Copies only the points in use, as the buffer can be longer than the outline. Being a copy, it is
// unaffected by later changes to the cursor.
std::vector<POINT> Outline(const CGSectorCursor& cursor) {
  return std::vector<POINT>(cursor.GetOutline(), cursor.GetOutline() + cursor.GetOutlinePointCount());
}

// Eight beams: beam b starts at (b, 1) and ends at (10 b, 50), relative to the container.
struct Beams {
  // Starts step by 1 and ends by 10 in x, so a point in an expected outline tells which beam it
  // came from.
  Beams() {
    for (LONG b = 0; b < 8; ++b) {
      starts.push_back(POINT{b, 1});
      ends.push_back(POINT{10 * b, 50});
    }
  }
  std::vector<POINT> starts;
  std::vector<POINT> ends;
};

TEST(SectorCursorTest, TheOutlineGoesOutAlongTheStartsBackAlongTheEndsAndCloses) {
  DrawingCanvas canvas(120, 90);
  Beams beams;
  CGSectorCursor cursor(canvas.drawing);
  // The corner (20, 10) is added to each beam point: beam 5 runs from (5, 1) to (50, 50) and is
  // outlined from (25, 11) to (70, 60). No update is asked for, since there are no beam points
  // yet.
  ASSERT_EQ(cursor.SetContRect(RECT{20, 10, 110, 80}, false), kPlotcoreDone);
  const struct {
    uint16_t first;
    uint16_t last;
    std::vector<POINT> outline;
  } cases[] = {
      // One beam: drawn there and back.
      {5, 5, {{25, 11}, {70, 60}, {25, 11}}},
      {0, 3, {{20, 11}, {21, 11}, {22, 11}, {23, 11}, {50, 60}, {40, 60}, {30, 60}, {20, 60}, {20, 11}}},
      {6, 7, {{26, 11}, {27, 11}, {90, 60}, {80, 60}, {26, 11}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_FALSE(PlotcoreFailed(
        cursor.SetBeamPoints(8, beams.starts.data(), beams.ends.data(), c.first, c.last)));
    // For beams 0 to 3 the order is starts 0, 1, 2, 3, then ends 3, 2, 1, 0, then start 0 again: 2
    // * 4 + 1 = 9 points.
    EXPECT_EQ(Outline(cursor), c.outline);
  }
  // The container moved: with update the outline follows it; the same rectangle changes nothing.
  ASSERT_EQ(cursor.SetContRect(RECT{0, 0, 110, 80}, true), kPlotcoreDone);
  // Beams 6 and 7 are still set from the last case. With the corner at (0, 0) the expected points
  // are the plain beam points, without passing them in again.
  EXPECT_EQ(Outline(cursor), (std::vector<POINT>{{6, 1}, {7, 1}, {70, 50}, {60, 50}, {6, 1}}));
  EXPECT_EQ(cursor.SetContRect(RECT{0, 0, 110, 80}, true), kPlotcoreUnchanged);
}

TEST(SectorCursorTest, TheBufferGrowsOnlyAndAQuantityOfZeroKeepsTheOutline) {
  DrawingCanvas canvas(60, 60);
  std::vector<POINT> starts(40, POINT{1, 1}), ends(40, POINT{2, 2});
  CGSectorCursor cursor(canvas.drawing);
  cursor.SetBeamPoints(40, starts.data(), ends.data(), 0, 39);
  // Forty starts, forty ends and the closing point make 81.
  EXPECT_EQ(cursor.GetOutlineCapacity(), 81);
  EXPECT_EQ(cursor.GetOutlinePointCount(), 81);
  cursor.SetBeamPoints(20, starts.data(), ends.data(), 2, 3);
  EXPECT_EQ(cursor.GetOutlineCapacity(), 81) << "kept when the quantity shrinks";
  EXPECT_EQ(cursor.GetOutlinePointCount(), 5);
  // A quantity of zero comes with null arrays and leaves the 5 points standing, whereas limits
  // outside the beams empty the outline.
  cursor.SetBeamPoints(0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(cursor.GetOutlinePointCount(), 5) << "nothing to rebuild from";
}

TEST(SectorCursorTest, LimitsOutsideTheBeamsOutlineNothing) {
  DrawingCanvas canvas(60, 60);
  plotcoretest::ReportRecorder reports;
  Beams beams;
  CGSectorCursor cursor(canvas.drawing);
  const struct {
    uint16_t first;
    uint16_t last;
  } cases[] = {{4, 3}, {0, 8}, {9, 12}};
  // Limits in reverse order, a last beam one past the highest index of 7, and both limits outside.
  for (const auto& c : cases) {
    // A valid outline is set in each round, so the count of 0 below must come from the refused
    // call and not from an earlier case.
    cursor.SetBeamPoints(8, beams.starts.data(), beams.ends.data(), 0, 1);
    ASSERT_EQ(cursor.GetOutlinePointCount(), 5);
    EXPECT_EQ(cursor.SetBeamPoints(8, beams.starts.data(), beams.ends.data(), c.first, c.last), kPlotcoreBadArgument)
        << c.first << ".." << c.last;
    EXPECT_EQ(cursor.GetOutlinePointCount(), 0);
  }
  EXPECT_FALSE(reports.Reports().empty());
  // A visible cursor with an empty outline answers done, while a hidden one answers unchanged.
  EXPECT_EQ(cursor.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(canvas.Inked(), (RECT{0, 0, 0, 0})) << "nothing drawn";
}

TEST(SectorCursorTest, AHiddenCursorDrawsNothing) {
  DrawingCanvas canvas(120, 90);
  Beams beams;
  CGSectorCursor cursor(canvas.drawing);
  // The outline is filled first, so that the blank canvas can only be due to the cursor being
  // hidden.
  cursor.SetBeamPoints(8, beams.starts.data(), beams.ends.data(), 0, 7);
  ASSERT_EQ(cursor.ShowObj(false), kPlotcoreDone);
  EXPECT_EQ(cursor.Draw(*canvas.drawing), kPlotcoreUnchanged);
  EXPECT_EQ(canvas.Inked(), (RECT{0, 0, 0, 0}));
}

TEST(SectorCursorTest, TheSectorIsOneThreePixelPolyline) {
  DrawingCanvas canvas(120, 90);
  // Five beams of a sector from an apex near (60, 8): starts on a small arc, ends on a large one.
  const std::vector<POINT> starts{{40, 14}, {50, 17}, {60, 18}, {70, 17}, {80, 14}};
  const std::vector<POINT> ends{{10, 60}, {34, 74}, {60, 80}, {86, 74}, {110, 60}};
  CGSectorCursor cursor(canvas.drawing);
  ASSERT_EQ(cursor.SetColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(cursor.SetContRect(RECT{0, 0, 120, 90}, false), kPlotcoreDone);
  // Beam 0 is left out, so the picture also shows that the outline keeps to its limits instead of
  // framing all five beams.
  ASSERT_FALSE(PlotcoreFailed(cursor.SetBeamPoints(5, starts.data(), ends.data(), 1, 4)));
  ASSERT_EQ(cursor.Draw(*canvas.drawing), kPlotcoreDone);
  canvas.Expect("sector-outline.png");
}

}  // namespace
