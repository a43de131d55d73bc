// Cursors on rulers of one pixel per unit: where their text boxes go near each edge of the
// container, the position text, the default colours by type, dragging, and the double-axis
// cursor's junction following both axes.
#include "Application/Plotcore/GCursorObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCursorDblAxis.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Controls/Resources.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

constexpr uint32_t kXAxisId = 11;
constexpr uint32_t kYAxisId = 12;
// The entry of the axis's positions that the cursors follow. The tests write it on the axis and
// pass the same number to Create, and the two must agree or the cursor would not see the move.
constexpr uint32_t kReferencePosition = 2;
constexpr UINT kJunctionBitmap = 7101;

// A 5 x 5 bitmap file built by hand: white (the junction's transparent colour) with a blue cross.
std::vector<unsigned char> JunctionFile() {
  // The 54 bytes are the file header of 14 and the info header of 40. A row of 5 pixels takes 15
  // bytes and is padded to 16, as bitmap rows are multiples of 4, so the file has 54 + 80 = 134
  // bytes.
  std::vector<unsigned char> file(54 + 5 * 16, 0);
  // The fields lie at offsets such as 2 and 10, which are not aligned for a 32-bit write, so the
  // bytes are copied. They land in the machine's own order, which fits the format on a
  // little-endian platform.
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&file[at], &value, 4); };
  auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&file[at], &value, 2); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  // The offset of the pixels, followed by the size of the info header, the width and the height.
  put32(10, 54);
  put32(14, 40);
  put32(18, 5);
  // A positive height means that the rows are stored from the bottom up. The cross is symmetric,
  // so the order of the rows makes no difference to the picture.
  put32(22, 5);
  put16(26, 1);
  put16(28, 24);
  put32(34, 5 * 16);
  for (int row = 0; row < 5; ++row) {
    for (int x = 0; x < 5; ++x) {
      unsigned char* pixel = &file[54 + row * 16 + x * 3];
      const bool cross = row == 2 || x == 2;
      // Blue is full everywhere. Green and red alone tell the white ground from the blue cross.
      pixel[0] = 0xFF;                   // blue
      pixel[1] = cross ? 0x00 : 0xFF;    // green
      pixel[2] = cross ? 0x00 : 0xFF;    // red
    }
  }
  return file;
}
// The order of these three definitions matters: objects of one source file are initialised from
// top to bottom, and the table below takes the vector's address and size. The vector is const, so
// its data does not move afterwards.
const std::vector<unsigned char> kJunctionFile = JunctionFile();
const platform::ImageEntry kImages[] = {
    {kJunctionBitmap, platform::ImageKind::Bitmap, kJunctionFile.data(), kJunctionFile.size()}};
const platform::ModuleImageTable g_images(kImages);

// Two rulers at right angles around a container of 100 x 50. X shows 0 to 100 over 101 pixels and
// Y shows 0 to 50 over 51, so a position and its pixel are the same number and the expected
// rectangles can be read directly.
class GCursorObjTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the rulers are created with its parent window and manager.
    GraphicWindowTest::SetUp();
    x.Make(&m_parent, &m_manager, RECT{0, 200, 101, 220}, false, kXAxisId, 0, 100, 41);
    y.Make(&m_parent, &m_manager, RECT{200, 0, 220, 51}, true, kYAxisId, 0, 50, 42);
  }
  // A cursor whose boxes show its empty name, so that every box has the least width, 20.
  void MakeUnnamed(CGCursorObj& cursor, plotcoretest::TestRuler& ruler) {
    ASSERT_EQ(cursor.Create(nullptr, 1, &ruler.ruler, kReferencePosition, CGCursorObj::eReference), kPlotcoreDone);
    ASSERT_EQ(cursor.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
    ASSERT_EQ(cursor.SetTextShown(ePlotcore_Cursor_Text_Name, false), kPlotcoreDone);
  }
  // The axis owns the position and the cursor only reads it. The axis must be written first, and
  // the cursor stays where it was until Update is called.
  void Move(plotcoretest::TestRuler& ruler, CGCursorObj& cursor, double position) {
    ASSERT_FALSE(PlotcoreFailed(ruler.axis.SetPos(kReferencePosition, position, true, false, 0)));
    ASSERT_EQ(cursor.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  }

  DrawingCanvas canvas{101, 51};
  plotcoretest::TestRuler x, y;
};

TEST_F(GCursorObjTest, TextBoxesStayInsideTheContainerNearEachEdge) {
  struct Case {
    bool vertical;
    double position;
    RECT box;
    const char* why;
  };
  // The box is 22 wide and starts one pixel beyond the line: at 10 it covers 11 to 33. At 90 it
  // would run from 91 to 113, past the container's edge at 100, so it goes to the other side and
  // ends at 90. A horizontal line at 5 has too little room above for a box 17 high, so its box
  // starts below, at 6.
  const Case cases[] = {
      {true, 0, {1, 1, 23, 18}, "left edge: right of the line"},
      {true, 10, {11, 1, 33, 18}, "right of the line"},
      {true, 90, {68, 1, 90, 18}, "right edge: left of the line"},
      {false, 5, {1, 6, 23, 23}, "top edge: below the line"},
      {false, 30, {1, 13, 23, 34}, "above the line"},
      {false, 48, {1, 31, 23, 52}, "bottom edge: above the line"},
  };
  for (const Case& c : cases) {
    // Each case has a new cursor, so the side chosen for one position cannot influence the next.
    CGCursorObj cursor(canvas.drawing);
    // A vertical cursor belongs to the horizontal X ruler, and a horizontal one to Y.
    plotcoretest::TestRuler& ruler = c.vertical ? x : y;
    MakeUnnamed(cursor, ruler);
    EXPECT_EQ(cursor.IsVertical(), c.vertical);
    Move(ruler, cursor, c.position);
    EXPECT_EQ(cursor.GetTextBox(0)->GetRect(), c.box) << c.why;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCursorObjTest, DraggedLabelsArePulledBackInsideTheContainer) {
  CGCursorObj cursor(canvas.drawing);
  MakeUnnamed(cursor, y);
  Move(y, cursor, 30);
  // With true the drag moves the label and not the line. The label follows the pointer freely, its
  // left edge at 95 - 10 = 85, even though it then reaches past the container.
  ASSERT_EQ(cursor.SetPixPos(POINT{95, 30}, true), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBox(0)->GetRect(), (RECT{85, 13, 107, 34})) << "the label follows the pointer";
  EXPECT_DOUBLE_EQ(cursor.GetPosition(0), 30) << "only the label moved";
  // Pulling the label back is left to Update: its right edge goes to 99, one pixel inside 100, and
  // its width of 22 is kept, so its left edge is 77.
  ASSERT_EQ(cursor.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBox(0)->GetRect(), (RECT{77, 13, 99, 34})) << "pulled in from the right edge";

  CGCursorObj vertical(canvas.drawing);
  MakeUnnamed(vertical, x);
  ASSERT_EQ(vertical.SetPixPos(POINT{40, 40}, true), kPlotcoreDone);
  EXPECT_EQ(vertical.GetTextBox(0)->GetRect().top, 32);
  ASSERT_EQ(vertical.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  EXPECT_EQ(vertical.GetTextBox(0)->GetRect().bottom, 49) << "moved up to the bottom edge";
}

TEST_F(GCursorObjTest, APositionOutsideTheAxisShowsDashes) {
  CGCursorObj cursor(canvas.drawing);
  ASSERT_EQ(cursor.Create(nullptr, 1, &x.ruler, kReferencePosition, CGCursorObj::eReference), kPlotcoreDone);
  ASSERT_EQ(cursor.SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  Move(x, cursor, 12.345);
  EXPECT_EQ(cursor.GetTextBox(0)->GetText(), u"12.35");
  // The new number of decimals is only stored, as the last argument is false. The text changes
  // with the Update that follows.
  ASSERT_EQ(cursor.SetDecimalQty(1, false), kPlotcoreDone);
  ASSERT_EQ(cursor.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBox(0)->GetText(), u"12.3");
  // The limits are a start and a range, so the axis now runs from 20 to 100 and the position
  // 12.345 lies below it.
  ASSERT_FALSE(PlotcoreFailed(x.axis.SetAxisLimits(20, 80, false, false, false, 0)));
  ASSERT_EQ(cursor.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBox(0)->GetText(), u"---");
  ASSERT_EQ(cursor.SetName(u"Ref", false), kPlotcoreDone);
  // Here the last argument is true and the text is new at once, without an Update. The 1 in "Ref
  // 1" is the number given to Create.
  ASSERT_EQ(cursor.SetTextShown(ePlotcore_Cursor_Text_Name_And_Number, true), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBox(0)->GetText(), u"Ref 1");
  // A value that names no kind of text is ignored with a note, and the text shown before stays.
  EXPECT_EQ(cursor.SetTextShown(static_cast<ePlotcore_Cursor_Text_Shown>(4), true), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.GetTextBox(0)->GetText(), u"Ref 1");
}

TEST_F(GCursorObjTest, DefaultColoursFollowTheTypeAndTheRulers) {
  // The ruler gets a text colour of its own, so a colour taken from the ruler can be told from the
  // fixed black of the data cursor.
  ASSERT_EQ(x.ruler.SetTextColor(RGB(10, 20, 30), true), kPlotcoreDone);
  struct Case {
    CGCursorObj::eType type;
    COLORREF line, shadow, text, background;
  };
  const COLORREF rulerText = x.ruler.GetTextColor(), rulerBackground = x.ruler.GetBkColor();
  // The colours are COLORREFs with red in the lowest byte, so 0x0000FF is a red line and 0xFF0000
  // a blue one. Only the data cursor has fixed text colours; the other types in the table take
  // them from the ruler.
  const Case cases[] = {
      {CGCursorObj::eMeasure, 0x008000, 0xC0FFC0, rulerText, rulerBackground},
      {CGCursorObj::eReference, 0x0000FF, 0xFFFFFF, rulerText, rulerBackground},
      {CGCursorObj::eData, 0xFF0000, 0xFFFFFF, 0x000000, 0xFFFFFF},
      {CGCursorObj::eTypeFive, 0x000000, 0xFFFFFF, rulerText, rulerBackground},
  };
  for (const Case& c : cases) {
    CGCursorObj cursor(canvas.drawing);
    ASSERT_EQ(cursor.Create(nullptr, 0, &x.ruler, kReferencePosition, c.type), kPlotcoreDone);
    PLOTCORE_STATUS status = 0;
    EXPECT_EQ(cursor.GetColor(), c.line) << c.type;
    EXPECT_EQ(cursor.GetShadowColor(), c.shadow) << c.type;
    EXPECT_EQ(cursor.GetTextColor(0, status), c.text) << c.type;
    EXPECT_EQ(cursor.GetTextBkColor(0, status), c.background) << c.type;
    EXPECT_EQ(status, kPlotcoreDone);
    // The cursor has one ruler and so one text box, index 0. A wrong index is reported through the
    // status argument, so the returned colour is of no use without checking it.
    cursor.GetTextColor(1, status);
    EXPECT_EQ(status, kPlotcoreBadArgument);
  }
  CGCursorObj refused(canvas.drawing);
  EXPECT_EQ(refused.Create(nullptr, 0, &x.ruler, 0, CGCursorObj::eNotCreated), kPlotcoreBadArgument);
  EXPECT_EQ(refused.Create(nullptr, 0, nullptr, 0, CGCursorObj::eMeasure), kPlotcoreBadArgument);
}

TEST_F(GCursorObjTest, DraggingWritesTheAxisOnlyWhenThePositionChanges) {
  CGCursorObj cursor(canvas.drawing);
  MakeUnnamed(cursor, x);
  Move(x, cursor, 10);
  // The pixel already matches the position 10, so the axis is not written.
  EXPECT_EQ(cursor.SetPixPos(POINT{10, 25}, false), kPlotcoreUnchanged);
  EXPECT_EQ(cursor.SetPixPos(POINT{40, 25}, false), kPlotcoreDone);
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(x.axis.GetPos(kReferencePosition, status, 0), 40);
  EXPECT_DOUBLE_EQ(cursor.GetPosition(0), 10) << "the cursor moves when the axis tells it";
  ASSERT_EQ(cursor.Update(ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  // At position 40 the line can be grabbed from 36 up to, but not including, 44.
  EXPECT_TRUE(cursor.IsUnder(POINT{36, 25})) << "the left edge is inside";
  EXPECT_FALSE(cursor.IsUnder(POINT{44, 25})) << "the right edge is outside";
  cursor.LockMouseInput(true);
  EXPECT_FALSE(cursor.IsUnder(POINT{40, 25}));
  ASSERT_EQ(cursor.ShowObj(false), kPlotcoreDone);
  EXPECT_EQ(cursor.SetPixPos(POINT{60, 25}, false), kPlotcoreUnchanged) << "hidden";
}

TEST_F(GCursorObjTest, ACursorKeepsItsLastRulerAndShowsAValuePerRuler) {
  CGCursorObj cursor(canvas.drawing);
  MakeUnnamed(cursor, x);
  // The only ruler cannot be removed. Unlike a refusal by note, this is a failure and leaves one
  // report.
  EXPECT_TRUE(PlotcoreFailed(cursor.RemoveRuler()));
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  EXPECT_EQ(cursor.GetTextBoxQty(), 1u);
  Move(x, cursor, 20);
  plotcoretest::TestRuler second;
  second.Make(&m_parent, &m_manager, RECT{0, 230, 101, 250}, false, 13, 0, 10, 43);
  // The second axis gets its position before the ruler is added, so the new box shows 4.50 at once
  // with no Update in between.
  ASSERT_FALSE(PlotcoreFailed(second.axis.SetPos(kReferencePosition, 4.5, true, false, 0)));
  ASSERT_EQ(cursor.AddRuler(&second.ruler, ePlotcore_Cursor_Text_Position), kPlotcoreDone);
  ASSERT_EQ(cursor.GetTextBoxQty(), 2u);
  EXPECT_EQ(cursor.GetAxisID(1), 13u);
  EXPECT_EQ(cursor.GetTextBox(1)->GetText(), u"4.50");
  const RECT first = cursor.GetTextBox(0)->GetRect(), added = cursor.GetTextBox(1)->GetRect();
  // The two boxes share one row of pixels, since a rectangle's bottom lies one past its last row;
  // their borders fall on each other.
  EXPECT_EQ(added.bottom, first.top + 1) << "stacked above the first";
  // The call names no ruler. With two present it succeeds and leaves one.
  ASSERT_EQ(cursor.RemoveRuler(), kPlotcoreDone);
  EXPECT_EQ(cursor.GetTextBoxQty(), 1u);
}

TEST_F(GCursorObjTest, ADrawnCursorIsALineAShadowAndItsLabel) {
  CGCursorObj vertical(canvas.drawing), horizontal(canvas.drawing);
  ASSERT_EQ(vertical.Create(nullptr, 0, &x.ruler, kReferencePosition, CGCursorObj::eReference), kPlotcoreDone);
  ASSERT_EQ(horizontal.Create(nullptr, 1, &y.ruler, kReferencePosition, CGCursorObj::eMeasure), kPlotcoreDone);
  for (CGCursorObj* cursor : {&vertical, &horizontal}) {
    ASSERT_EQ(cursor->SetContRect(RECT{0, 0, 100, 50}, false), kPlotcoreDone);
  }
  Move(x, vertical, 30);
  Move(y, horizontal, 35);
  // The vertical cursor is drawn second and so lies on top where the two cross. The golden picture
  // depends on this order.
  ASSERT_EQ(horizontal.Draw(*canvas.drawing), kPlotcoreDone);
  ASSERT_EQ(vertical.Draw(*canvas.drawing), kPlotcoreDone);
  EXPECT_EQ(canvas.At(31, 30), COLORREF{0x0000FF}) << "the line one pixel right of its place";
  EXPECT_EQ(canvas.At(30, 30), COLORREF{0xFFFFFF}) << "the white shadow";
  canvas.Expect("cursors.png");
}

TEST_F(GCursorObjTest, AJunctionFollowsBothAxes) {
  CGCursorDblAxis cursor(canvas.drawing);
  ASSERT_EQ(cursor.Create(nullptr, 5, kReferencePosition, &x.ruler, &y.ruler, CGCursorObj::eReference,
                          kJunctionBitmap, nullptr),
            kPlotcoreDone);
  ASSERT_EQ(cursor.SetContRect(RECT{0, 0, 100, 50}, true), kPlotcoreDone);
  EXPECT_TRUE(cursor.GetCursorObj()->IsHorizontal()) << "the line lies on the Y ruler";
  EXPECT_EQ(cursor.GetBitmapObj()->GetBitmapWidth(), 5);
  // This writes the two axes only. The junction gets there through the two Updates, one for each
  // axis ID: X gives it 60 and Y gives it 20.
  ASSERT_EQ(cursor.SetBothAxisPositions(60, 20), kPlotcoreDone);
  ASSERT_EQ(cursor.Update(kXAxisId, ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  ASSERT_EQ(cursor.Update(kYAxisId, ePlotcore_Update_Cursor_Positions), kPlotcoreDone);
  EXPECT_EQ(cursor.GetBitmapObj()->GetPixelPos(), (POINT{60, 20}));
  // The bitmap of 5 x 5 is centred on (60, 20) and covers 58 to 62 across and 18 to 22 down. Its
  // corner (58, 18) can be grabbed although that pixel is transparent, and 63 is just outside.
  EXPECT_TRUE(cursor.IsJunctionUnder(POINT{58, 18}));
  EXPECT_FALSE(cursor.IsJunctionUnder(POINT{63, 20}));
  cursor.LockJunctionGrabbing(true);
  EXPECT_FALSE(cursor.IsJunctionUnder(POINT{60, 20}));
  EXPECT_EQ(cursor.Update(99, ePlotcore_Update_Cursor_Positions), kPlotcoreUnchanged) << "another axis";
  ASSERT_EQ(cursor.Draw(*canvas.drawing), kPlotcoreDone);
  // Row 18 is the bitmap's first row and column 60 its middle, the tip of the cross. Pixel (59,
  // 19) lies beside both arms.
  EXPECT_EQ(canvas.At(60, 18), RGB(0, 0, 255)) << "the junction's cross";
  EXPECT_EQ(canvas.At(59, 19), RGB(255, 255, 255)) << "white is left out of the bitmap";
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
