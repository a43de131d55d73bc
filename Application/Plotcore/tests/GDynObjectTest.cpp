// The overlay object base: pooled pen, brush and font, the unchanged-value notes, and which part
// of its window an object has redrawn when it is shown, hidden, moved or put on the background.
#include "Application/Plotcore/GDynObject.h"

#include <gtest/gtest.h>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GWndObject.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "System/Videochip/CGxLayout.h"

namespace {

using plotcoretest::GraphicWindowTest;

// Paints nothing itself, so what gets invalidated and which messages arrive can be put down to the
// object under test. CSquare hands a settable rectangle to the base, the fixture joins the two,
// and the tests read the window's update region and message log.
class CPlainWindow : public CGWndObject {
 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface&) override { return kPlotcoreDone; }
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface&) override { return kPlotcoreDone; }
};

// An object covering a fixed square of its container.
class CSquare : public CGDynObject {
 public:
  using CGDynObject::CGDynObject;
  // The base learns the square only here: changing the square member has no effect until Update
  // copies it to m_invalidateRect.
  PLOTCORE_STATUS Update() override {
    ++updates;
    m_invalidateRect = square;
    return WndInvalidateRect();
  }
  // Releases the pooled brush and forgets its index while the colour stays as it was, so that
  // SetColor meets a missing brush behind an unchanged colour.
  void DropBrush() {
    m_drawing->DIReleaseBrush(m_brush);
    m_brush = kNoPooledObject;
  }
  RECT square{10, 10, 20, 20};
  int updates = 0;
};

class GDynObjectTest : public GraphicWindowTest {
 protected:
  // The window comes first because the object is built on its drawing interface. Pumping finishes
  // the first paint, which empties the update region, and clearing the log drops the messages of
  // the set-up; without both steps the tests would count leftovers.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    ASSERT_EQ(window.Create(RECT{0, 0, 100, 80}, &m_parent, 7, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    windowLog = m_driver.Record(window.m_hWnd);
    object = std::make_unique<CSquare>(window.GetDrawingInterface());
    object->SetParentWnd(&window);
    ASSERT_EQ(object->SetContRect(RECT{0, 0, 100, 80}, true), kPlotcoreDone);
    m_driver.PumpUntilIdle();
    windowLog->Clear();
  }
  // The object goes before the window whose drawing interface it was built on.
  void TearDown() override { object.reset(); }
  // Bounding box of what is waiting to be painted, in client coordinates; all zeros when nothing
  // is. Reading it does not validate the region, so changes add up until the messages are pumped.
  RECT Dirty() {
    RECT dirty{0, 0, 0, 0};
    ::GetUpdateRect(window.m_hWnd, &dirty, FALSE);
    return dirty;
  }

  CPlainWindow window;
  std::shared_ptr<platform::MessageLog> windowLog;
  std::unique_ptr<CSquare> object;
};

TEST_F(GDynObjectTest, ANewObjectIsVisibleWithAPenABrushAndAFont) {
  EXPECT_TRUE(object->IsVisible());
  EXPECT_FALSE(object->IsOnBkgnd());
  EXPECT_NE(object->GetPenIndex(), kNoPooledObject);
  EXPECT_NE(object->GetBrushIndex(), kNoPooledObject);
  EXPECT_NE(object->GetFontIndex(), kNoPooledObject);
  EXPECT_EQ(object->GetColor(), COLORREF{0});
  EXPECT_EQ(object->GetPenStyle(), CCompatiblePen::eSolid);
  SCompatibleFontSettings font;
  ASSERT_TRUE(window.GetDrawingInterface()->DIGetFontSettings(object->GetFontIndex(), font));
  EXPECT_EQ(font.height, 8u);
}

TEST_F(GDynObjectTest, TheSameColourTwiceChangesNothingButALostBrushIsRequestedAgain) {
  ASSERT_EQ(object->SetColor(RGB(255, 0, 0)), kPlotcoreDone);
  const unsigned long pen = object->GetPenIndex();
  EXPECT_EQ(object->SetColor(RGB(255, 0, 0)), kPlotcoreUnchanged);
  EXPECT_EQ(object->GetPenIndex(), pen);
  object->DropBrush();
  // Same colour, yet Done instead of Unchanged: an equal colour is not enough, a pooled brush must
  // exist too.
  EXPECT_EQ(object->SetColor(RGB(255, 0, 0)), kPlotcoreDone);
  SCompatibleBrushSettings brush;
  ASSERT_TRUE(window.GetDrawingInterface()->DIGetBrushSettings(object->GetBrushIndex(), brush));
  EXPECT_EQ(brush.color, RGB(255, 0, 0));
  EXPECT_EQ(object->GetColor(), RGB(255, 0, 0));
}

TEST_F(GDynObjectTest, HidingRedrawsTheWholeWindowShowingOnlyTheObject) {
  EXPECT_EQ(object->ShowObj(false), kPlotcoreDone);
  EXPECT_EQ(Dirty(), (RECT{0, 0, 100, 80}));
  EXPECT_EQ(object->ShowObj(false), kPlotcoreUnchanged);
  // Paints the hidden state. Otherwise the whole window would still be pending and the smaller
  // rectangle of showing could not be seen.
  m_driver.PumpUntilIdle();
  EXPECT_EQ(object->ShowObj(true), kPlotcoreDone);
  EXPECT_EQ(Dirty(), (RECT{10, 10, 20, 20}));
}

TEST_F(GDynObjectTest, AMovedObjectRedrawsItsOldAndItsNewPlace) {
  object->square = RECT{50, 40, 60, 50};
  ASSERT_EQ(object->Update(), kPlotcoreDone);
  // The box around the old square (10, 10)-(20, 20) and the new one (50, 40)-(60, 50). Without the
  // old place the former picture would stay on the screen.
  EXPECT_EQ(Dirty(), (RECT{10, 10, 60, 50}));
}

TEST_F(GDynObjectTest, ABackgroundObjectAsksItsWindowToRedrawTheBackground) {
  ASSERT_EQ(object->SetOnBkgnd(true), kPlotcoreDone);
  EXPECT_EQ(windowLog->Count(plotcore_msg::kRedrawBackground), 1u);
  EXPECT_TRUE(window.IsBackgroundToRedraw());
  // A repeated call answers Done here, not Unchanged as ShowObj does; only the message count tells
  // that nothing happened.
  EXPECT_EQ(object->SetOnBkgnd(true), kPlotcoreDone);
  EXPECT_EQ(windowLog->Count(plotcore_msg::kRedrawBackground), 1u) << "no change, nothing sent";
  ASSERT_EQ(object->ShowObj(false), kPlotcoreDone);
  EXPECT_EQ(windowLog->Count(plotcore_msg::kRedrawBackground), 2u);
  // The count is 2 so far. Showing adds two messages and moving two more, which makes 6. Nothing
  // is pumped in between, so the pending area grows to the box around (10, 10)-(20, 20) and (30,
  // 30)-(40, 40).
  ASSERT_EQ(object->ShowObj(true), kPlotcoreDone);
  object->square = RECT{30, 30, 40, 40};
  ASSERT_EQ(object->Update(), kPlotcoreDone);
  // Showing and moving redraw the old and the new place, each by its own message.
  EXPECT_EQ(windowLog->Count(plotcore_msg::kRedrawBackground), 6u);
  EXPECT_EQ(Dirty(), (RECT{10, 10, 40, 40})) << "never the whole window";
}

TEST_F(GDynObjectTest, AnObjectInTheVideoLayoutNeverInvalidatesItsWindow) {
  CGxLayout layout;
  EXPECT_EQ(object->SetGxWndPtr(nullptr), kPlotcoreBadArgument);
  ASSERT_EQ(object->SetGxWndPtr(&layout), kPlotcoreDone);
  EXPECT_EQ(object->SetOnBkgnd(true), kPlotcoreBadArgument);
  // Two calls were refused above but one report was left: a refusal does not imply a report.
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  EXPECT_EQ(object->WndInvalidateRect(), kPlotcoreUnchanged);
  EXPECT_EQ(object->ShowObj(false), kPlotcoreDone);
  EXPECT_EQ(object->ShowObj(true), kPlotcoreUnchanged) << "nothing to invalidate";
  EXPECT_EQ(Dirty(), (RECT{0, 0, 0, 0}));
  // It draws even while its window's interface cannot.
  EXPECT_EQ(object->CGDynObject::Draw(*window.GetDrawingInterface()), kPlotcoreDone);
}

TEST_F(GDynObjectTest, TheScreenTestCountsTouchingEdgesAsInside) {
  struct Case {
    RECT square;
    bool inside;
  };
  // The container is (0, 0)-(100, 80). A left edge at 100 still touches it and 101 does not; a
  // right edge at 0 touches it and -1 does not.
  const Case cases[] = {{{100, 80, 110, 90}, true}, {{101, 10, 110, 20}, false}, {{-10, -10, 0, 0}, true},
                        {{-10, -10, -1, 5}, false}, {{20, 81, 30, 90}, false}};
  for (const Case& c : cases) {
    object->square = c.square;
    object->Update();
    EXPECT_EQ(object->IsInScreen(), c.inside) << c.square.left << "," << c.square.top;
  }
  object->ShowObj(false);
  EXPECT_FALSE(object->IsInScreen()) << "a hidden object is never on the screen";
}

TEST_F(GDynObjectTest, SettersAnswerUnchangedForTheirCurrentValue) {
  EXPECT_EQ(object->SetContRect(RECT{0, 0, 100, 80}, true), kPlotcoreUnchanged);
  const int updates = object->updates;
  EXPECT_EQ(object->SetContRect(RECT{0, 0, 90, 70}, false), kPlotcoreDone);
  EXPECT_EQ(object->updates, updates) << "no update without the flag";
  EXPECT_EQ(object->SetContRect(RECT{0, 0, 80, 60}, true), kPlotcoreDone);
  EXPECT_EQ(object->updates, updates + 1);
  EXPECT_EQ(object->SetID(0), kPlotcoreUnchanged);
  EXPECT_EQ(object->SetID(4), kPlotcoreDone);
  EXPECT_EQ(object->SetPenStyle(CCompatiblePen::eSolid), kPlotcoreUnchanged);
  EXPECT_EQ(object->SetPenStyle(CCompatiblePen::eDashed), kPlotcoreDone);
  EXPECT_EQ(object->GetPenStyle(), CCompatiblePen::eDashed);
  EXPECT_EQ(object->SetFontHeight(8), kPlotcoreUnchanged);
  EXPECT_EQ(object->SetFontHeight(15), kPlotcoreDone);
  EXPECT_EQ(object->SetFontWeight(CCompatibleFont::eBold), kPlotcoreDone);
  EXPECT_EQ(object->SetTransparentColor(0), kPlotcoreUnchanged);
  EXPECT_EQ(object->SetTransparentColor(RGB(1, 2, 3)), kPlotcoreDone);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GDynObjectTest, WithoutADrawingInterfaceNothingIsPooled) {
  CSquare orphan(nullptr);
  EXPECT_EQ(orphan.GetPenIndex(), kNoPooledObject);
  // RGB leaves the top byte 0, so 0xFFFFFFFF cannot be mistaken for a real colour; white would be
  // 0x00FFFFFF.
  EXPECT_EQ(orphan.GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(orphan.GetPenStyle(), kNoPenStyle);
  EXPECT_EQ(orphan.SetPenStyle(CCompatiblePen::eDashed), kPlotcoreDrawingLayerFailed);
  EXPECT_EQ(m_reports.Reports().size(), 4u) << "three requests and the failed read";
}

}  // namespace
