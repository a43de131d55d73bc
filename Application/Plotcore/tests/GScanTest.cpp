// The scan window: its layout (insets by borders, title, palette and rulers), the place of a
// scan in a layout, the drawing order, title formatting and colours, and readings.
#include "Application/Plotcore/GScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GPaletteInd.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/QuadRect.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

using plotcoretest::CTestScan;
using plotcoretest::ScanTest;

TEST_F(ScanTest, TheDataAreaIsInsetByWhatSurroundsIt) {
  struct Case {
    const char* what;
    // paletteShown is read only where palette is set; a scan made without a palette is never asked
    // to show its strip.
    bool palette, paletteShown, titleShown, yShown, zShown;
    CGScan::eBorderStyle style;
    RECT data;
  };
  // In a window of 300 x 200 the rulers and the title take 20 each and the palette strip 10, so
  // the right edge is 300 - 20 - 10 = 270. The double frame takes 2 more on each side. Where the
  // object next to the data is hidden, 2 pixels remain: the left edge falls to 2, the right one is
  // 300 - 20 - 2 = 278 without the strip and 298 without a Z ruler as well.
  const Case cases[] = {
      {"rulers, title and palette strip", true, true, true, true, true, CGScan::eThinBorder, {20, 20, 270, 180}},
      {"the same with the double frame", true, true, true, true, true, CGScan::eDoubleBorder, {22, 22, 268, 178}},
      {"the Y axis hidden", true, true, true, false, true, CGScan::eThinBorder, {2, 20, 270, 180}},
      {"the title hidden", true, true, false, true, true, CGScan::eThinBorder, {20, 2, 270, 180}},
      {"the palette strip hidden", true, false, true, true, true, CGScan::eThinBorder, {20, 20, 278, 180}},
      {"no palette: a Z ruler of 30", false, false, true, true, true, CGScan::eThinBorder, {20, 20, 270, 180}},
      {"no palette, Z hidden", false, false, true, true, false, CGScan::eThinBorder, {20, 20, 298, 180}},
  };
  for (const Case& c : cases) {
    // A new scan for each case, so that nothing hidden in one row carries over to the next.
    std::unique_ptr<CTestScan> scan = Make(RECT{0, 0, 300, 200}, c.palette);
    if (c.palette) scan->ShowPalette(c.paletteShown, true);
    scan->ShowTitle(c.titleShown, true);
    scan->ActivateGraphicalAxisObjects(CGScan::eYAxis, c.yShown);
    scan->ActivateGraphicalAxisObjects(CGScan::eZAxis, c.zShown);
    // The style change asks the parent for a new placement. Nothing in this test answers that
    // message, so RecalcObjPos is called by hand to bring the data area up to date.
    if (c.style == CGScan::eDoubleBorder) {
      ASSERT_EQ(scan->SetBorderStyle(c.style), kPlotcoreDone);
      EXPECT_EQ(m_parentLog->Count(plotcore_msg::kRecomputePlacement), 1u) << "the container lays out again";
      scan->RecalcObjPos();
    }
    EXPECT_EQ(scan->GetClientDataRect(), c.data) << c.what;
  }
}

TEST_F(ScanTest, ALayoutPlacesItsChildrenAroundTheData) {
  std::unique_ptr<CTestScan> scan = Make(RECT{0, 0, 300, 200});
  RECT bar{};
  scan->GetRulerZoombar(CGScan::eXAxis, 0)->GetWindowRect(&bar);
  // Each bar runs only along the data: the X bar takes its width, 20 to 270, and the bars at the
  // sides its height, 20 to 180, which leaves the bottom corners free.
  EXPECT_EQ(bar, (RECT{20, 180, 270, 200}));
  scan->GetRulerZoombar(CGScan::eYAxis, 0)->GetWindowRect(&bar);
  EXPECT_EQ(bar, (RECT{0, 20, 20, 180}));
  ASSERT_NE(scan->GetPaletteIndicator(), nullptr) << "the Z axis is a palette axis";
  scan->GetPaletteIndicator()->GetWindowRect(&bar);
  EXPECT_EQ(bar, (RECT{270, 20, 280, 180}));
  scan->GetRulerZoombar(CGScan::eZAxis, 0)->GetWindowRect(&bar);
  EXPECT_EQ(bar, (RECT{280, 20, 300, 180}));
  // The corners fill the gaps between the bars and stop one pixel short of the window's outer
  // edge: at 1 and 199 on the left, at 299 and 199 on the right.
  EXPECT_EQ(scan->GetCornerRect(0), (RECT{1, 180, 20, 199}));
  EXPECT_EQ(scan->GetCornerRect(1), (RECT{270, 180, 299, 199}));
  EXPECT_EQ(scan->GetCursor(0)->GetContRect(), (RECT{20, 20, 270, 180}));
  EXPECT_EQ(scan->GetGrid()->GetContRect(), (RECT{20, 20, 270, 180}));
  // The counter is read before the second layout, because a layout that moves nothing must not
  // clear anything either.
  const int clears = scan->clears;
  EXPECT_EQ(scan->RecalcObjPos(), kPlotcoreUnchanged) << "nothing moved";
  EXPECT_EQ(scan->clears, clears);
}

// A ruler hidden while its scan has not yet been resized by a new layout is left where it was:
// laid out against the old size it would reach past the display area, which refuses it. Shown
// again, it takes its place beside the data.
TEST_F(ScanTest, AHiddenRulerStaysInsideTheDisplayArea) {
  const RECT atTheEdge{500, 0, 800, 200};  // the display area ends at x 800
  std::unique_ptr<CTestScan> scan = Make(atTheEdge);
  // Reports from building the scan are dropped, so the empty list checked below speaks only for
  // hiding the rulers.
  m_reports.Clear();
  // Z matters most here: its ruler is the one that touches the right edge of the display area,
  // from 780 to 800.
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eZAxis, CGScan::eYAxis, CGScan::eXAxis}) {
    EXPECT_EQ(scan->ActivateGraphicalAxisObjects(axis, false), kPlotcoreDone);
    EXPECT_FALSE(scan->GetRulerZoombar(axis, 0)->IsWindowVisible()) << axis;
    RECT bar{};
    scan->GetRulerZoombar(axis, 0)->GetWindowRect(&bar);
    EXPECT_LE(bar.right, atTheEdge.right) << axis << ": inside the display area";
    EXPECT_LE(bar.bottom, atTheEdge.bottom) << axis;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis})
    scan->ActivateGraphicalAxisObjects(axis, true);
  // A scan that never had a ruler hidden supplies the expected places, so hiding and showing again
  // must leave no trace in the layout.
  std::unique_ptr<CTestScan> fresh = Make(atTheEdge);
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
    RECT bar{}, expected{};
    scan->GetRulerZoombar(axis, 0)->GetWindowRect(&bar);
    fresh->GetRulerZoombar(axis, 0)->GetWindowRect(&expected);
    EXPECT_EQ(bar, expected) << axis;
    EXPECT_TRUE(scan->GetRulerZoombar(axis, 0)->IsWindowVisible()) << axis;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST(QuadRectTest, IndexesIntoTheLayoutFractions) {
  struct Case {
    SQuadRect quad;
    RECT rect;
    PLOTCORE_STATUS status;
  };
  const RECT client{0, 0, 690, 440};
  // The indexes run from 0 to 16 but are not sixteenths: 5 is a third, 440 / 3 rounded to 147; 7
  // is the half, 690 / 2 = 345 and 440 / 2 = 220; 16 is the whole side. 17 and -1 lie just outside
  // and are refused.
  const Case cases[] = {
      {{5, 0, 16, 16}, {0, 147, 690, 440}, kPlotcoreDone},
      {{0, 0, 16, 16}, {0, 0, 690, 440}, kPlotcoreDone},
      {{0, 7, 7, 16}, {345, 0, 690, 220}, kPlotcoreDone},
      {{1, 3, 13, 15}, {173, 71, 555, 345}, kPlotcoreDone},
      {{0, 0, 17, 16}, {0, 0, 0, 0}, kPlotcoreBadArgument},
      {{-1, 0, 16, 16}, {0, 0, 0, 0}, kPlotcoreBadArgument},
  };
  for (const Case& c : cases) {
    // The nines make it visible that a refused quad still writes its output: the rectangle comes
    // back as zeros, not untouched.
    RECT rect{9, 9, 9, 9};
    EXPECT_EQ(GetFormatedRect(c.quad, client, rect), c.status);
    EXPECT_EQ(rect, c.rect) << c.quad.top << "," << c.quad.left << "," << c.quad.bottom << "," << c.quad.right;
  }
  RECT moved{};
  // The client is again 690 x 440 but starts at (109, 81): 109 + 345 = 454 and 81 + 220 = 301.
  ASSERT_EQ(GetFormatedRect(SQuadRect{7, 7, 16, 16}, RECT{109, 81, 799, 521}, moved), kPlotcoreDone);
  EXPECT_EQ(moved, (RECT{454, 301, 799, 521})) << "fractions count from the client's origin";
}

TEST_F(ScanTest, TheDrawingOrderKeepsObjectsMarked1001OnTop) {
  plotcoretest::DrawingCanvas canvas(10, 10);
  // No window is created for this scan: SetZOrderedObjectIndex works on the list it is handed.
  CTestScan scan(7, &x, &y, nullptr, nullptr);
  std::vector<std::unique_ptr<CGTextBox>> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(std::make_unique<CGTextBox>(canvas.drawing));
  CGTextBox *a = boxes[0].get(), *b = boxes[1].get(), *c = boxes[2].get(), *d = boxes[3].get(), *e = boxes[4].get(),
            *f = boxes[5].get();
  std::vector<CGScan::SZOrderedObjectInfo> list{{a, 0}, {b, 1}, {c, 2}};
  // The list is captured by reference, so each call reads its order at that moment; the indexes
  // stored beside the objects are not compared.
  auto order = [&] {
    std::vector<CGDynObject*> objects;
    for (const auto& entry : list) objects.push_back(entry.object);
    return objects;
  };
  ASSERT_EQ(scan.SetZOrderedObjectIndex(list, d, 1000), kPlotcoreDone);
  EXPECT_EQ(order(), (std::vector<CGDynObject*>{a, b, d, c})) << "1000: before the last entry";
  ASSERT_EQ(scan.SetZOrderedObjectIndex(list, e, 1001), kPlotcoreDone);
  EXPECT_EQ(order(), (std::vector<CGDynObject*>{a, b, d, c, e}));
  ASSERT_EQ(scan.SetZOrderedObjectIndex(list, f, 1000), kPlotcoreDone);
  EXPECT_EQ(order(), (std::vector<CGDynObject*>{a, b, d, c, f, e})) << "1001 stays last";
  // a is already in the list and leaves its old place before it goes in again, so that the object
  // is not drawn twice.
  ASSERT_EQ(scan.SetZOrderedObjectIndex(list, a, 1000), kPlotcoreDone);
  EXPECT_EQ(order(), (std::vector<CGDynObject*>{b, d, c, f, a, e}));
  ASSERT_EQ(scan.SetZOrderedObjectIndex(list, b, -1), kPlotcoreDone);
  EXPECT_EQ(order(), (std::vector<CGDynObject*>{d, c, f, a, e})) << "-1 only removes";
  // d already stands first but was placed with 1000, so giving it 0 still counts as a change; only
  // the repeat finds nothing to do.
  EXPECT_EQ(scan.SetZOrderedObjectIndex(list, d, 0), kPlotcoreDone);
  EXPECT_EQ(scan.SetZOrderedObjectIndex(list, d, 0), kPlotcoreUnchanged) << "already there";
  EXPECT_EQ(scan.SetZOrderedObjectIndex(list, nullptr, 3), kPlotcoreUnchanged);
}

TEST_F(ScanTest, ANewScanDrawsItsGridFirstAndCursorZeroOnTop) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  const auto& order = scan->GetZOrderedObjects();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0].object, scan->GetGrid());
  EXPECT_EQ(order[1].object, scan->GetCursor(3));
  EXPECT_EQ(order[2].object, scan->GetCursor(1));
  EXPECT_EQ(order[3].object, scan->GetCursor(2));
  EXPECT_EQ(order[4].object, scan->GetCursor(0));
  EXPECT_TRUE(scan->GetGrid()->IsOnBkgnd());
  // Setting the member creates nothing by itself. UpdateDataCursorPointers makes the cursor from
  // it and, once the member is 0xFFFFFFFF, removes the cursor together with its entry in the
  // drawing order, where a pointer to it must not stay behind.
  scan->xDataCursor = 4;
  ASSERT_EQ(scan->UpdateDataCursorPointers(), kPlotcoreDone);
  ASSERT_NE(scan->GetCursor(ePlotcore_Cursor_X_Data), nullptr);
  EXPECT_EQ(scan->GetCursor(ePlotcore_Cursor_X_Data)->GetType(), CGCursorObj::eData);
  scan->xDataCursor = 0xFFFFFFFF;
  ASSERT_EQ(scan->UpdateDataCursorPointers(), kPlotcoreDone);
  EXPECT_EQ(scan->GetCursor(ePlotcore_Cursor_X_Data), nullptr);
  EXPECT_EQ(scan->GetZOrderedObjects().size(), 5u);
}

TEST_F(ScanTest, TheTitleIsFormattedFromNameGroupContextAndEncoder) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  // Two formats stand side by side: this one takes the context as a number, the next one as a
  // name. The encoder formats begin with a blank of their own, so the title does not end in one
  // when that part is left out.
  ASSERT_EQ(scan->SetFormatTitleString(u"%s G%d C%d"), kPlotcoreDone);
  ASSERT_EQ(scan->SetFormatTitleStringContext(u"%s G%d %s"), kPlotcoreDone);
  ASSERT_EQ(scan->SetFormatTitleStringCoderPartMillimeter(u" %.1f%s"), kPlotcoreDone);
  ASSERT_EQ(scan->SetFormatTitleStringCoderPartInch(u" %.3f%s"), kPlotcoreDone);
  ASSERT_EQ(scan->SetTitleUnit(u"mm"), kPlotcoreDone);
  ASSERT_EQ(scan->SetCurrentScan(12.34), kPlotcoreDone);
  scan->SetName(u"C-scan");
  // The indexes count from 0 and are shown from 1: context 1 reads C2 and group 0 reads G1.
  ASSERT_EQ(scan->SetCurrentContext(SContextIndexs{1, 0}), kPlotcoreDone);
  std::u16string text;
  scan->GetTitlePtr()->GetText(text);
  EXPECT_EQ(text, u"C-scan G1 C2 12.3mm") << "no names: the context number";
  const std::u16string names[2] = {u"A", u"B"};
  // With names present the title switches to the format that takes a name, and context index 1
  // picks the second one, B.
  ASSERT_EQ(scan->SetContextNamesAndQuantity(names, 2), kPlotcoreDone);
  scan->GetTitlePtr()->GetText(text);
  EXPECT_EQ(text, u"C-scan G1 B 12.3mm");
  // A difference of 1e-10 counts as the same position, so the call reports no change.
  EXPECT_EQ(scan->SetCurrentScan(12.34 + 1e-10), kPlotcoreUnchanged);
  // Only the number format changes, not the unit text: %.3f turns 12.34 into 12.340 and mm still
  // follows it.
  ASSERT_EQ(scan->SetDecimalQty(3), kPlotcoreDone);
  scan->GetTitlePtr()->GetText(text);
  EXPECT_EQ(text, u"C-scan G1 B 12.340mm") << "any decimal quantity but 2 takes the inch format";
  ASSERT_EQ(scan->ShowCoderPositionInTitleBar(false), kPlotcoreDone);
  scan->GetTitlePtr()->GetText(text);
  EXPECT_EQ(text, u"C-scan G1 B");
}

TEST_F(ScanTest, AColourSchemeMakesTheWindowTheColourKey) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  ASSERT_EQ(scan->SetColorScheme(1, 0), kPlotcoreDone);
  EXPECT_EQ(scan->GetColor(), 0xFF00FFu);
  COLORREF background = 0;
  scan->GetTitlePtr()->GetBackgroundColor(0, background);
  EXPECT_EQ(background, RGB(71, 115, 158));
  EXPECT_EQ(scan->GetTitlePtr()->GetBorderColor(), RGB(117, 155, 193));
  // The pair is refused as a whole: although the first value is valid, the title keeps the colours
  // of the scheme set before.
  EXPECT_EQ(scan->SetColorScheme(0, 2), kPlotcoreBadArgument);
  scan->GetTitlePtr()->GetBackgroundColor(0, background);
  EXPECT_EQ(background, RGB(71, 115, 158)) << "unchanged";
  EXPECT_EQ(scan->SetBackgroundStyle(static_cast<CGScan::eBackgroundStyle>(2)), kPlotcoreBadArgument);
  ASSERT_EQ(scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle1, RGB(1, 2, 3)), kPlotcoreDone);
  EXPECT_EQ(scan->GetDataZoneBackgroundColor(CGScan::eBackgroundStyle1), RGB(1, 2, 3));
  // The getter has no status to return, so an unknown style gives 0xFFFFFFFF, which no RGB value
  // can equal because its top byte is 0.
  EXPECT_EQ(scan->GetDataZoneBackgroundColor(static_cast<CGScan::eBackgroundStyle>(2)), 0xFFFFFFFFu);
}

TEST_F(ScanTest, ReadingsLineTheTopOfTheDataArea) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  // A reading measures 50 x 17 and the row grows to the left: the first ends at the data area's
  // right edge, 121, the second at 121 - 50 = 71.
  ASSERT_EQ(scan->AddReading(), kPlotcoreDone);
  ASSERT_EQ(scan->AddReading(), kPlotcoreDone);
  // The Y axis is of type 0: a row from the right end of the top edge.
  EXPECT_EQ(scan->GetReading(0)->GetRect(), (RECT{71, 20, 121, 37}));
  EXPECT_EQ(scan->GetReading(1)->GetRect(), (RECT{21, 20, 71, 37}));
  // Both stay above everything; the second was placed before the last entry, the first.
  const auto& order = scan->GetZOrderedObjects();
  // size() is unsigned, so on a shorter list size() - 2 would wrap round to a huge index.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2].object, scan->GetReading(1));
  EXPECT_EQ(order.back().object, scan->GetReading(0));
  ASSERT_EQ(scan->RemoveReading(), kPlotcoreDone);
  EXPECT_EQ(scan->RemoveReading(), kPlotcoreUnchanged) << "the first reading stays";
  EXPECT_EQ(scan->GetReadingQty(), 1u);
}

TEST_F(ScanTest, AFurtherRulerTakesItsRowAndTheCursorsShowItsValue) {
  std::unique_ptr<CTestScan> scan = Make(RECT{0, 0, 300, 200});
  // Declared after the scan and therefore destroyed before it; the ruler that shows this axis is
  // removed again before the test ends.
  CAxis second;
  plotcoretest::MakeAxis(second, 120, 10);
  long entry = -1;
  ASSERT_EQ(scan->AddRulerZoombar(CGScan::eXAxis, eExternalTickGenerator, ePlotcore_Cursor_Text_Position, &second,
                                  &entry),
            kPlotcoreDone);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(scan->GetRulerQty(CGScan::eXAxis), 2u);
  EXPECT_NE(dynamic_cast<CExternalTickGenerator*>(scan->GetTickGenerator(CGScan::eXAxis, 1)), nullptr)
      << "its owner fills the values of its pixels";
  EXPECT_EQ(scan->GetClientDataRect(), (RECT{20, 20, 270, 160})) << "20 more at the bottom";
  RECT bar{};
  scan->GetRulerZoombar(CGScan::eXAxis, 0)->GetWindowRect(&bar);
  EXPECT_EQ(bar.top, 180) << "the first ruler lies farthest from the data";
  scan->GetRulerZoombar(CGScan::eXAxis, 1)->GetWindowRect(&bar);
  EXPECT_EQ(bar.top, 160);
  // The new ruler gives the cursors a second text box: box 1 belongs to axis 120, and it goes away
  // when the ruler is removed.
  EXPECT_EQ(scan->GetCursor(0)->GetTextBoxQty(), 2u);
  EXPECT_EQ(scan->GetCursor(1)->GetAxisID(1), 120u);
  EXPECT_EQ(scan->AddRulerZoombar(CGScan::eZAxis, eExternalTickGenerator, ePlotcore_Cursor_Text_Position, &second,
                                  &entry),
            kPlotcoreBadArgument);
  ASSERT_EQ(scan->RemoveRulerZoombar(CGScan::eXAxis), kPlotcoreDone);
  EXPECT_EQ(scan->RemoveRulerZoombar(CGScan::eXAxis), kPlotcoreUnchanged) << "the first stays";
  EXPECT_EQ(scan->GetClientDataRect(), (RECT{20, 20, 270, 180}));
  EXPECT_EQ(scan->GetCursor(0)->GetTextBoxQty(), 1u);
}

TEST_F(ScanTest, DataCursorsAreLockedAsTheirOwnKind) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  scan->xDataCursor = 5;
  ASSERT_EQ(scan->UpdateDataCursorPointers(), kPlotcoreDone);
  ASSERT_EQ(scan->LockCursorMouseInput(plotcoretest::kScanX, CGScan::eDataCursor, 1), kPlotcoreDone);
  // Both start at -1, a value the checks below do not accept, so each call has to write its
  // output.
  int data = -1, measure = -1;
  ASSERT_EQ(scan->IsCursorMouseInputLocked(plotcoretest::kScanX, CGScan::eDataCursor, &data), kPlotcoreDone);
  ASSERT_EQ(scan->IsCursorMouseInputLocked(plotcoretest::kScanX, CGScan::eMeasureCursor, &measure), kPlotcoreDone);
  EXPECT_EQ(data, 1);
  EXPECT_EQ(measure, 0) << "the measure cursor of the same axis stays free";
  EXPECT_TRUE(scan->GetCursor(ePlotcore_Cursor_X_Data)->IsMouseInputLocked());
  EXPECT_FALSE(scan->GetCursor(0)->IsMouseInputLocked());
}

TEST_F(ScanTest, CursorsAreFoundByAxisAndType) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  EXPECT_TRUE(scan->IsCursorVisible(CGScan::eXAxis, CGScan::eReferenceCursor));
  ASSERT_EQ(scan->ShowCursor(CGScan::eXAxis, CGScan::eReferenceCursor, false), kPlotcoreDone);
  EXPECT_FALSE(scan->IsCursorVisible(CGScan::eXAxis, CGScan::eReferenceCursor));
  int locked = -1;
  // ShowCursor takes the axis index, the lock calls take the axis id. An id that no axis of the
  // scan has, such as 999, is answered as unchanged, while a null output pointer is an error.
  ASSERT_EQ(scan->LockCursorMouseInput(plotcoretest::kScanY, CGScan::eMeasureCursor, 1), kPlotcoreDone);
  ASSERT_EQ(scan->IsCursorMouseInputLocked(plotcoretest::kScanY, CGScan::eMeasureCursor, &locked), kPlotcoreDone);
  EXPECT_EQ(locked, 1);
  EXPECT_TRUE(scan->GetCursor(2)->IsMouseInputLocked());
  EXPECT_EQ(scan->IsCursorMouseInputLocked(999, CGScan::eMeasureCursor, &locked), kPlotcoreUnchanged);
  EXPECT_EQ(scan->IsCursorMouseInputLocked(plotcoretest::kScanY, CGScan::eMeasureCursor, nullptr),
            kPlotcoreBadArgument);
  // The answer tells whether anything changed: true the first time, false on the repeat.
  EXPECT_TRUE(scan->ShowReferenceAndMeasureCursors(false));
  EXPECT_FALSE(scan->ShowReferenceAndMeasureCursors(false));
  EXPECT_EQ(scan->ShowCursorByIndex(0, true), kPlotcoreUnchanged) << "stays hidden while they are off";
  // After this call cursor 3 holds place 0, where a new scan has its grid, and cursor 0 holds
  // place 3.
  ASSERT_EQ(scan->CursorStartOnTop(), kPlotcoreDone);
  const auto& order = scan->GetZOrderedObjects();
  EXPECT_EQ(order[0].object, scan->GetCursor(3));
  EXPECT_EQ(order[3].object, scan->GetCursor(0));
  EXPECT_EQ(scan->SetScreenToOutputMultiplicator(0, 1), kPlotcoreBadArgument);
}

TEST_F(ScanTest, TheDoubleFrameDrawsTwoLinesUnderTheTitle) {
  std::unique_ptr<CTestScan> scan = Make(kStandard);
  ASSERT_EQ(scan->SetColorScheme(0, 1), kPlotcoreDone);
  ASSERT_EQ(scan->SetBorderPenColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(scan->SetBorderStyle(CGScan::eDoubleBorder), kPlotcoreDone);
  scan->RecalcObjPos();
  const RECT data = scan->GetClientDataRect();
  ASSERT_EQ(data, (RECT{22, 22, 119, 69}));
  // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN takes in the child windows,
  // so the pixels read below show the new colours and frame.
  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  m_driver.PumpUntilIdle();
  // The two lines fill the 2 pixels that the double frame takes from the data area, rows 21 and
  // 20. Column 60 lies well away from the sides at 22 and 119.
  EXPECT_EQ(ScreenPixel(60, data.top - 1), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(60, data.top - 2), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(60, data.top + 5), RGB(255, 0, 255)) << "the data area shows the colour key";
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, kStandard), "scan-double-frame.png");
}

}  // namespace
