// The small overlay objects: the grid's dotted lines, the point marker clipped to its container,
// the text box's frame and text, and the bitmap placed or stretched.
#include <gtest/gtest.h>

#include <memory>

#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GPoint.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

// White is also what an untouched canvas pixel reads, so comparing with it checks that nothing was
// drawn there.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(GGridTest, TenColumnsWithAFullCentreDrawEightDottedLinesAndOneSolid) {
  DrawingCanvas canvas(101, 61);
  // Has to exist before the calls it counts; this test has no fixture that would bring one.
  plotcoretest::ReportRecorder reports;
  CGGrid grid(canvas.drawing);
  EXPECT_FALSE(grid.IsVisible()) << "hidden after construction";
  ASSERT_EQ(grid.SetContRect(RECT{0, 0, 100, 60}, false), kPlotcoreDone);
  // Ten columns over 100 pixels are 10 apart. Nine lines lie between them, and the fifth, at pixel
  // 50, becomes the solid one.
  ASSERT_EQ(grid.ShowCenterColFull(true, false), kPlotcoreDone);
  ASSERT_EQ(grid.SetColor(kBlue), kPlotcoreDone);
  ASSERT_EQ(grid.Update(), kPlotcoreDone);
  EXPECT_EQ(grid.Draw(*canvas.drawing), kPlotcoreUnchanged) << "hidden";
  ASSERT_EQ(grid.ShowObj(true), kPlotcoreDone);
  ASSERT_EQ(grid.Draw(*canvas.drawing), kPlotcoreDone);
  // Columns every 10 pixels, dots every 6 / 5 = 1.2 pixels of the rows, truncated.
  for (int y = 0; y <= 6; ++y) {
    // Dot k sits at 1.2 * k cut to a whole pixel, counted from k = 1: 1, 2, 3, 4, then 6. Pixels 0
    // and 5 therefore stay white.
    EXPECT_EQ(canvas.At(40, y), (y >= 1 && y <= 4) || y == 6 ? kBlue : kWhite) << "y = " << y;
    EXPECT_EQ(canvas.At(50, y), kBlue) << "the solid centre, y = " << y;
  }
  EXPECT_EQ(canvas.At(45, 1), kWhite);
  canvas.Expect("grid.png");

  EXPECT_EQ(grid.SetColQty(1, true), kPlotcoreBadArgument);
  EXPECT_EQ(grid.GetColQty(), 10);
  EXPECT_EQ(grid.SetSecondaryRowQty(0, true), kPlotcoreBadArgument);
  EXPECT_EQ(grid.SetColQty(10, true), kPlotcoreUnchanged);
  EXPECT_EQ(grid.SetCenterColFullPixPos(0, true, true), kPlotcoreUnchanged);
  // Only the two refused quantities report. The hidden Draw and the setters given their current
  // value answer Unchanged silently.
  EXPECT_EQ(reports.Reports().size(), 2u);
}

TEST(GTextBoxTest, AFramedBoxCentresItsTextAndAnEmptyOneDrawsOnlyItsFrame) {
  DrawingCanvas canvas(60, 40);
  CGTextBox box(canvas.drawing);
  ASSERT_EQ(box.SetContRect(RECT{0, 0, 60, 40}, false), kPlotcoreDone);
  ASSERT_EQ(box.SetRect(RECT{2, 2, 58, 19}, false), kPlotcoreDone);
  EXPECT_EQ(box.SetRect(RECT{2, 2, 58, 19}, false), kPlotcoreUnchanged);
  ASSERT_EQ(box.SetFontHeight(15), kPlotcoreDone);
  ASSERT_EQ(box.SetTextBkColor(RGB(255, 255, 0)), kPlotcoreDone);
  EXPECT_EQ(box.SetTextBkColor(RGB(255, 255, 0)), kPlotcoreUnchanged);
  EXPECT_EQ(box.GetTextBkColor(), RGB(255, 255, 0));
  ASSERT_EQ(box.SetTextColor(kRed), kPlotcoreDone);
  ASSERT_EQ(box.SetText(u"12.50"), kPlotcoreDone);
  EXPECT_EQ(box.SetText(u"12.50"), kPlotcoreUnchanged);
  PLOTCORE_STATUS status = 0;
  // The size is returned while the status goes into the argument. The height must fit the box, 19
  // - 2 = 17 pixels.
  const SIZE size = box.GetTextPixLength(canvas.drawing, status);
  EXPECT_EQ(status, kPlotcoreDone);
  EXPECT_GT(size.cx, 20);
  EXPECT_LE(size.cy, 17);
  ASSERT_EQ(box.Draw(*canvas.drawing), kPlotcoreDone);

  CGTextBox empty(canvas.drawing);
  ASSERT_EQ(empty.SetContRect(RECT{0, 0, 60, 40}, false), kPlotcoreDone);
  ASSERT_EQ(empty.SetRect(RECT{2, 22, 58, 39}, false), kPlotcoreDone);
  ASSERT_EQ(empty.SetTextBkColor(kWhite), kPlotcoreDone);
  ASSERT_EQ(empty.Draw(*canvas.drawing), kPlotcoreDone);
  // The frame is one pixel thick, and right and bottom are exclusive: a box up to (58, 39) has its
  // last frame pixel at (57, 38). What lies between, x 3..56 and y 23..37, must be background.
  for (int y = 23; y < 38; ++y) {
    for (int x = 3; x < 57; ++x) ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
  }
  EXPECT_EQ(canvas.At(2, 22), kBlack);
  EXPECT_EQ(canvas.At(57, 38), kBlack);
  canvas.Expect("text-box.png");

  empty.ShowObj(false);
  empty.GetTextPixLength(canvas.drawing, status);
  EXPECT_EQ(status, kPlotcoreUnchanged);
}

TEST(GBitmapCtrlTest, AGivenBitmapStaysItsGiversAndIsPlacedByItsCentre) {
  DrawingCanvas canvas(40, 30);
  plotcoretest::ReportRecorder reports;
  // 6 x 4: red with a white middle, which the transparent drawing leaves out.
  gditest::Canvas picture(6, 4);
  picture.Fill(kRed);
  SetPixel(picture.dc, 2, 1, kWhite);
  SetPixel(picture.dc, 3, 2, kWhite);
  // A bitmap can be selected into only one device context at a time, so the picture gives it up
  // before the control uses it. The last line of the test selects it back and stores the bitmap it
  // replaces in old again.
  SelectObject(picture.dc, picture.old);
  {
    // Lives in its own block, so the control is already destroyed when GetObject asks below
    // whether the bitmap still exists.
    CGBitmapCtrl bitmap(canvas.drawing);
    ASSERT_EQ(bitmap.SetContRect(RECT{10, 10, 40, 30}, false), kPlotcoreDone);
    // The cast selects the handle overload; SetBitmap also takes a UINT.
    EXPECT_EQ(bitmap.SetBitmap(static_cast<HBITMAP>(nullptr), true), kPlotcoreBadArgument);
    ASSERT_EQ(bitmap.SetBitmap(picture.bitmap, false), kPlotcoreDone);
    EXPECT_EQ(bitmap.GetBitmapWidth(), 6);
    EXPECT_EQ(bitmap.GetBitmapHeight(), 4);
    // Positions are those of the centre, relative to the container. Half of 6 x 4 is (3, 2), and
    // in the 30 x 20 container the largest is (30 - 3, 20 - 2) = (27, 18).
    EXPECT_EQ(bitmap.GetFullBitmapMinPixelPos(), (POINT{3, 2}));
    EXPECT_EQ(bitmap.GetFullBitmapMaxPixelPos(), (POINT{27, 18}));
    ASSERT_EQ(bitmap.SetPixPos(bitmap.GetFullBitmapMinPixelPos(), true), kPlotcoreDone);
    // IsUnder takes canvas coordinates, not container ones: with its centre at (3, 2) the bitmap
    // covers x 10..15 and y 10..13.
    EXPECT_TRUE(bitmap.IsUnder(POINT{10, 10})) << "the container's top-left corner";
    EXPECT_TRUE(bitmap.IsUnder(POINT{15, 13}));
    EXPECT_FALSE(bitmap.IsUnder(POINT{16, 13})) << "the right edge is outside";
    EXPECT_FALSE(bitmap.IsUnder(POINT{15, 14})) << "the bottom edge is outside";
    bitmap.SetCDCTransparentColor(kWhite);
    ASSERT_EQ(bitmap.Draw(*canvas.drawing), kPlotcoreDone);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    ASSERT_EQ(bitmap.SetPixPos(bitmap.GetFullBitmapMaxPixelPos(), true), kPlotcoreDone);
    // No RGB colour has its top byte set, so this value cannot equal a pixel of the picture.
    bitmap.SetCDCTransparentColor(0xFFFFFFFF);
    ASSERT_EQ(bitmap.Draw(*canvas.drawing), kPlotcoreDone);
    EXPECT_EQ(canvas.At(39, 29), kRed) << "the container's bottom-right pixel";
    canvas.Expect("bitmap-placed.png");
    EXPECT_EQ(bitmap.SetBitmap(static_cast<UINT>(31999), true), kPlotcoreSystemGraphicsFailed);
  }
  BITMAP described{};
  EXPECT_NE(GetObject(picture.bitmap, sizeof described, &described), 0) << "still the giver's";
  EXPECT_EQ(reports.Reports().size(), 2u);
  picture.old = SelectObject(picture.dc, picture.bitmap);
}

// Gives both rulers one pixel per unit, so the position (60, 10) is also the pixel (60, 10).
class GPointTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    x.Make(&m_parent, &m_manager, RECT{0, 200, 101, 220}, false, 1, 0, 100, 41);
    y.Make(&m_parent, &m_manager, RECT{200, 0, 220, 51}, true, 2, 0, 50, 42);
  }
  plotcoretest::TestRuler x, y;
};

TEST_F(GPointTest, ACrossAtTheContainersEdgeIsClippedToIt) {
  DrawingCanvas canvas(101, 51);
  CGPoint point(canvas.drawing);
  EXPECT_EQ(point.SetRulers(&x.ruler, nullptr), kPlotcoreBadArgument);
  ASSERT_EQ(point.SetRulers(&x.ruler, &y.ruler), kPlotcoreDone);
  ASSERT_EQ(point.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  ASSERT_EQ(point.SetStyle(ePlotcore_Point_Cross, false), kPlotcoreDone);
  EXPECT_EQ(point.SetStyle(static_cast<ePlotcore_Point_Style>(3), false), kPlotcoreBadArgument);
  ASSERT_EQ(point.SetColor(kBlue), kPlotcoreDone);
  ASSERT_EQ(point.SetWidth(9, false), kPlotcoreDone);
  // Width 9 reaches 4 pixels to each side of the centre, so at x = 0 the left arm would start at
  // -4.
  ASSERT_EQ(point.SetPos(OBJ_POINT{0, 25}, true), kPlotcoreDone);
  ASSERT_EQ(point.Draw(*canvas.drawing), kPlotcoreDone);
  ASSERT_EQ(point.SetStyle(ePlotcore_Point_Filled_Rectangle, false), kPlotcoreDone);
  ASSERT_EQ(point.SetPos(OBJ_POINT{60, 10}, true), kPlotcoreDone);
  ASSERT_EQ(point.Draw(*canvas.drawing), kPlotcoreDone);
  // The filled rectangle: 9 x 5 around (60, 10).
  EXPECT_EQ(canvas.At(56, 8), kBlue);
  EXPECT_EQ(canvas.At(64, 12), kBlue);
  EXPECT_EQ(canvas.At(65, 10), kWhite);
  // The cross's left arm stops at the container's left edge.
  EXPECT_EQ(canvas.Inked().left, 0);
  canvas.Expect("point-cross-clipped.png");
  // The two refusals above hand back their code without a report, unlike the grid's.
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
