// The videoscope component in a scans container on the board's screen: its axes, ids and
// layouts, the frame's pixels shown in lengths, the visual cursor following its axes, the
// activation claims of clicked scans, and the picture of a frame with its axes.
#include "Application/Plotcore/Scopeplot/ScopeplotComponent.h"

#include <gtest/gtest.h>

#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Scopeplot/GVideoscopeScan.h"
#include "Application/Plotcore/Scopeplot/tests/ScopeplotTestSupport.h"

namespace {

using namespace scopeplottest;
using Fired = std::vector<std::pair<uint32_t, uint32_t>>;


// Drives the component through a real container, with simulated clicks and screen snapshots.
// Requests go in through the component, and the results are read from the axes, from the scans or
// from recorders registered on m_events. The visual cursor is axis position 5, with one value for
// each group, so a move made through the component, an axis or the mouse can be checked in the
// same place. Tests that switch the layout call SetLayout and then UpdateLayout before they look
// at windows. Tests that hand over a frame delete it themselves, after the component is gone.
TEST_F(VideoScopeTest, InitialisingMakesThreePixelAxesTwoScansAndTwoLayouts) {
  const struct {
    int index;
    const char16_t* name;
    int32_t axisType;
  } axes[] = {{0, u"Video X ", 13}, {1, u"Video Y", 7}, {2, u"Video Z", 13}};
  for (const auto& expected : axes) {
    SCOPED_TRACE(expected.index);
    CAxis* axis = Axis(expected.index);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetRegisteredID(), kFirstAxisId + expected.index);
    EXPECT_EQ(view->GetAxisPtr(kFirstAxisId + expected.index), axis) << "registered with the container";
    std::u16string name;
    axis->GetName(0, name);
    EXPECT_EQ(name, expected.name);
    for (uint8_t group : {0, 1}) {
      CAxis::eAxisType type{};
      CAxis::eDataType data{};
      CAxis::eUnitType unit{};
      axis->GetAxisType(type, group);
      axis->GetDataType(data, group);
      axis->GetUnitType(unit, group);
      EXPECT_EQ(type, expected.axisType);
      EXPECT_EQ(data, CAxis::eDataPixel);
      EXPECT_EQ(unit, 2);
      EXPECT_DOUBLE_EQ(Range(axis, group), 1.0);
      uint32_t count = 0, message = 0;
      axis->GetPosQty(group, count);
      axis->GetPosMessageID(5, group, message);
      EXPECT_EQ(count, 6u);
      EXPECT_EQ(message, 4044u);
    }
    PLOTCORE_STATUS status = 0;
    EXPECT_EQ(axis->GetDataShortName(CAxis::eDataInch, status), u"in.");
    EXPECT_DOUBLE_EQ(component->GetUnitConversion().GetBaseUnitConversionDivider(kFirstAxisId + expected.index, 18),
                     1.0);
  }

  unsigned long id = 0;
  for (unsigned long index : {0ul, 1ul}) {
    // The first argument is the scan type, of which there is only index 0, and the second is the
    // scan within it; either one out of range is refused.
    ASSERT_EQ(component->GetScanIDFromScanIndex(0, index, id), kPlotcoreDone);
    EXPECT_EQ(id, kFirstScanId + index);
    EXPECT_EQ(Scan(static_cast<int>(index))->GetCurrentGroup(), index) << "scan k shows group k";
    EXPECT_EQ(Scan(static_cast<int>(index))->GetScanTypeID(), kScanTypeId);
  }
  EXPECT_EQ(component->GetScanIDFromScanIndex(2, 0, id), kPlotcoreBadArgument);
  EXPECT_EQ(component->GetScanIDFromScanIndex(0, 2, id), kPlotcoreBadArgument);
  EXPECT_EQ(component->GetScanTypeIDFromScanTypeIndex(0, id), kPlotcoreDone);
  EXPECT_EQ(id, kScanTypeId);
  EXPECT_EQ(component->GetScanTypeIDFromScanTypeIndex(1, id), kPlotcoreBadArgument);
  EXPECT_EQ(component->GetLayoutIDFromLayoutIndex(1, id), kPlotcoreDone);
  EXPECT_EQ(id, kSplitLayout);
  EXPECT_EQ(component->GetLayoutIDFromLayoutIndex(2, id), kPlotcoreBadArgument);
  CGraphicVideoScope::eScanIndex index{};
  EXPECT_EQ(component->GetScanIndexFromID(kFirstScanId + 1, index), kPlotcoreDone);
  EXPECT_EQ(index, CGraphicVideoScope::eScan1);
  EXPECT_EQ(component->GetScanIndexFromID(1234, index), kPlotcoreBadArgument);
  EXPECT_TRUE(component->IsValidComponentLayout(kFullLayout));
  EXPECT_TRUE(component->IsValidComponentLayout(kSplitLayout));
  EXPECT_FALSE(component->IsValidComponentLayout(kSplitLayout + 1));
  EXPECT_EQ(component->InitAxisLink(), kPlotcoreUnchanged);
  // 4045 is not the visual cursor's message, so the component leaves it alone.
  EXPECT_EQ(component->HandleMessage(4045, 0, 0), kPlotcoreUnchanged);
  // The plain window: no title even when asked for one.
  EXPECT_FALSE(PlotcoreFailed(Scan(0)->ShowTitle(true, true)));
  ASSERT_NE(Scan(0)->GetTitlePtr(), nullptr);
  EXPECT_FALSE(Scan(0)->GetTitlePtr()->IsWindowVisible());
}

// The two rectangles of the split layout share the edge at 260: 100 + 320 x 0.5. Scan 1 takes part
// only once that layout is applied.
TEST_F(VideoScopeTest, LayoutsPlaceTheScansByTheBreakpointTable) {
  // 320 x 240: the full layout takes all of it; the split one cuts at 7/16 = 0.5 of the width.
  RECT place{};
  Scan(0)->GetWindowRect(&place);
  EXPECT_EQ(place, (RECT{100, 100, 420, 340}));
  EXPECT_FALSE(Scan(1)->IsActive());
  ASSERT_EQ(view->SetLayout(kSplitLayout), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  Scan(0)->GetWindowRect(&place);
  EXPECT_EQ(place, (RECT{100, 100, 260, 340}));
  Scan(1)->GetWindowRect(&place);
  EXPECT_EQ(place, (RECT{260, 100, 420, 340}));
  EXPECT_TRUE(Scan(1)->IsActive());
}

// The range of an axis is the frame size times the divider of the current data type, so either a
// new unit or a new ratio rescales it, in both groups.
TEST_F(VideoScopeTest, FramePixelsAreShownInTheAxisUnit) {
  CAxis* x = Axis(0);
  CAxis* y = Axis(1);
  ASSERT_EQ(component->SetVideoSize(640, 480), kPlotcoreDone);
  for (uint8_t group : {0, 1}) {
    EXPECT_DOUBLE_EQ(Range(x, group), 640);
    EXPECT_DOUBLE_EQ(Range(y, group), 480);
  }
  EXPECT_DOUBLE_EQ(Range(Axis(2), 0), 1.0) << "Z keeps its range";
  // 0.1 mm a pixel: 640 pixels are 64 mm, the cursor at pixel 320 stands at 32 mm.
  ASSERT_EQ(component->SetDistanceToPixelRatio(0.0001), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(Range(x, 0), 640) << "still in pixels";
  ASSERT_EQ(component->ChangeAxisUnit(CAxis::eDataMillimeter), kPlotcoreDone);
  for (uint8_t group : {0, 1}) {
    EXPECT_NEAR(Range(x, group), 64, 1e-9);
    EXPECT_NEAR(Range(y, group), 48, 1e-9);
  }
  // The arguments are frame pixels even while the axes show millimetres: 320 x 0.1 = 32 and 120 x
  // 0.1 = 12.
  component->SetVisualCursorPosition(320, 120, CGraphicVideoScope::eScan0);
  EXPECT_NEAR(Pos(x, 5, 0), 32, 1e-9);
  EXPECT_NEAR(Pos(y, 5, 0), 12, 1e-9);
  // Read back through the junction's pixel: within one pixel of the data area (about two of
  // the frame, which is twice as wide).
  long px = 0, py = 0;
  component->GetVisualCursorPosition(px, py, CGraphicVideoScope::eScan0);
  EXPECT_NEAR(px, 320, 2);
  EXPECT_NEAR(py, 120, 2);
  // Inches: 640 x 0.0001 x 39.36996; a new ratio while in inches rescales by the new divider.
  ASSERT_EQ(component->ChangeAxisUnit(CAxis::eDataInch), kPlotcoreDone);
  EXPECT_NEAR(Range(x, 1), 2.51967744, 1e-8);
  // Twice the ratio gives twice the length: 640 x 0.0002 x 39.36996 = 5.03935488.
  ASSERT_EQ(component->SetDistanceToPixelRatio(0.0002), kPlotcoreDone);
  EXPECT_NEAR(Range(x, 1), 5.03935488, 1e-8);
  EXPECT_NEAR(Range(y, 0), 3.77951616, 1e-8);
  EXPECT_NEAR(component->GetUnitConversion().GetBaseUnitConversionDivider(kFirstAxisId, CAxis::eDataMeter), 0.0002,
              1e-15);
  // A ratio of zero would lose every length.
  EXPECT_EQ(component->SetDistanceToPixelRatio(0), kPlotcoreBadArgument);
  EXPECT_NEAR(Range(x, 1), 5.03935488, 1e-8);
}

// The event is reached in two ways: by moving the axis, which sends the message itself, and by
// handing the message to the component directly. In both, the group decides which scan's id is
// reported.
TEST_F(VideoScopeTest, TheVisualCursorMessageMovesOnlyTheScansOfItsGroup) {
  CRecorder moved;
  ASSERT_EQ(component->m_events[0]->Register(moved.Handler()), 0);
  ASSERT_EQ(view->SetLayout(kSplitLayout), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  // Sized before the move, so that position 100 lies within the X range of 0 to 320.
  ASSERT_EQ(component->SetVideoSize(320, 240), kPlotcoreDone);
  moved.fired.clear();  // the new limits of the cursor announced themselves
  // Through the axis: group 1's visual cursor position announces itself with 4044.
  ASSERT_FALSE(PlotcoreFailed(Axis(0)->SetPos(5, 100, true, true, 1)));
  EXPECT_EQ(moved.fired, (Fired{{kFirstScanId + 1, 0}}));
  moved.fired.clear();
  // No position changes here: the message alone makes the component report. The info is passed by
  // pointer in wParam, so it has to outlive the call.
  SAxisMessageInfo info;
  info.axisId = kFirstAxisId;
  info.group = 0;
  info.position = 5;
  EXPECT_EQ(component->HandleMessage(4044, reinterpret_cast<WPARAM>(&info), 0), kPlotcoreDone);
  EXPECT_EQ(moved.fired, (Fired{{kFirstScanId, 0}}));
}

// The first click on an inactive scan is a request to the host, which decides whether to call
// SetActiveScan. Nobody answers here, so scan 0 stays inactive throughout.
TEST_F(VideoScopeTest, AnInactiveScanOnlyClaimsActivationWhenClicked) {
  CRecorder claims;
  ASSERT_EQ(component->m_events[1]->Register(claims.Handler()), 0);
  ASSERT_EQ(component->SetVideoSize(320, 240), kPlotcoreDone);
  // Scan 0 is activated first so that its loss can be seen: SetActiveScan also takes the state
  // away from the other scan.
  Scan(0)->SetActivateState(1);
  ASSERT_EQ(component->SetActiveScan(CGraphicVideoScope::eScan1), kPlotcoreDone);
  EXPECT_EQ(Scan(0)->IsActivate(), 0) << "scan 0 lost its activation";
  EXPECT_EQ(Scan(1)->IsActivate(), 1);
  // This rectangle is in screen coordinates, as the simulated mouse needs.
  const RECT data = Scan(0)->GetDataRect();
  const POINT inside{data.left + 50, data.top + 40};
  const double before = Pos(Axis(0), 5, 0);
  driver->Click(inside);
  driver->PumpUntilIdle();
  EXPECT_EQ(claims.fired, (Fired{{kFirstScanId, 0}}));
  // The right button claims as well, which brings the count to two.
  driver->Click(inside, platform::MouseButton::Right);
  driver->PumpUntilIdle();
  EXPECT_EQ(claims.fired.size(), 2u);
  EXPECT_DOUBLE_EQ(Pos(Axis(0), 5, 0), before) << "no cursor moved";
  // Muted: clicks ask for nothing.
  ASSERT_EQ(component->LockActivateScanEvent(1), kPlotcoreDone);
  driver->Click(POINT{inside.x + 30, inside.y});
  driver->PumpUntilIdle();
  EXPECT_EQ(claims.fired.size(), 2u);
  EXPECT_DOUBLE_EQ(Pos(Axis(0), 5, 0), before);
}

TEST_F(VideoScopeTest, ADoubleClickOnTheActiveScanPlacesTheVisualCursor) {
  ASSERT_EQ(component->SetVideoSize(320, 240), kPlotcoreDone);
  // Needed first, since an inactive scan would only claim activation and leave the cursor alone.
  ASSERT_EQ(component->SetActiveScan(CGraphicVideoScope::eScan0), kPlotcoreDone);
  CRecorder moved;
  // Registered after SetVideoSize, so the announcements caused by the new cursor limits are not
  // recorded.
  ASSERT_EQ(component->m_events[0]->Register(moved.Handler()), 0);
  const RECT data = Scan(0)->GetDataRect();  // on the screen
  const RECT client = Scan(0)->GetClientDataRect();
  // Only the size is taken from the client rectangle; the click uses the screen one. Were the data
  // area 201 pixels wide, a click 100 pixels in would stand at 100 x 320 / 200 = 160.
  const long width = client.right - client.left, height = client.bottom - client.top;
  driver->DoubleClick(POINT{data.left + 100, data.top + 50});
  driver->PumpUntilIdle();
  // Both rulers grow away from the data area's top-left corner, each over size - 1 pixels.
  EXPECT_NEAR(Pos(Axis(0), 5, 0), 100.0 * 320 / (width - 1), 1e-6);
  EXPECT_NEAR(Pos(Axis(1), 5, 0), 50.0 * 240 / (height - 1), 1e-6);
  // The host heard of it through the axes, from the scan that shows group 0.
  ASSERT_FALSE(moved.fired.empty());
  // X and Y can each announce the move, so the last entry is checked and not the count.
  EXPECT_EQ(moved.fired.back(), (std::pair<uint32_t, uint32_t>{kFirstScanId, 0}));
}

// The scan holds the very handle it was given, and a null bitmap is refused without dropping the
// frame in use.
TEST_F(VideoScopeTest, FramesAreKeptUntilAnotherComes) {
  HDC screen = GetDC(nullptr);
  HBITMAP frame = MakeFrame(screen);
  // The bitmap does not depend on the device context once it is made, so the context is released
  // right away.
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(component->SetVideoBitmap(frame), kPlotcoreDone);
  EXPECT_EQ(Scan(0)->SetVideoBitmap(nullptr), static_cast<PLOTCORE_STATUS>(0x80000001));
  EXPECT_EQ(Scan(0)->GetVideoBitmap(), frame);
  EXPECT_EQ(component->SetVideoBitmap(nullptr), static_cast<PLOTCORE_STATUS>(0x80000001));
  reports.Clear();
  // Order matters: the component lets go of its windows and axes, then it is destroyed, and only
  // then is the bitmap it was showing deleted.
  component->Uninitialise();
  EXPECT_EQ(view->GetAxisPtr(kFirstAxisId), nullptr) << "the container forgot the component's axes";
  EXPECT_EQ(view->GetScansQuantity(), 0u);
  component.reset();
  DeleteObject(frame);
}

// Compares one full picture with a stored image, so the scaling of the frame, the axes and the
// junction are checked together.
TEST_F(VideoScopeTest, TheFrameUnderTheScanWithItsAxesAndTheVisualCursor) {
  HDC screen = GetDC(nullptr);
  HBITMAP frame = MakeFrame(screen);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(component->SetVideoSize(320, 240), kPlotcoreDone);
  ASSERT_EQ(component->SetVideoBitmap(frame), kPlotcoreDone);
  // No ratio has been set, so the axes still count pixels and the cursor stands at 200 of 320 and
  // 60 of 240.
  component->SetVisualCursorPosition(200, 60, CGraphicVideoScope::eScan0);
  component->ShowVisualCursor(true, CGraphicVideoScope::eScan0);
  // The scans are child windows, hence RDW_ALLCHILDREN; RDW_UPDATENOW has them painted before the
  // call returns, ahead of the snapshot.
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  driver->PumpUntilIdle();
  platform::SurfacePtr picture = Snapshot("videoscope-snapshot.png");
  ASSERT_TRUE(picture);
  // Only the container's part of the screen is compared, so the surroundings cannot affect the
  // result.
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*picture, kViewPlace), "videoscope-frame.png");
  EXPECT_TRUE(reports.Reports().empty());
  component->Uninitialise();
  component.reset();
  DeleteObject(frame);
}

// The frame is handed over once, after the split layout is in place, and both scans draw from it.
// SetVideoSize is not called, so the axes keep the range of 1 they were initialised with.
TEST_F(VideoScopeTest, SideBySideEachScanShowsThePartOfTheFrameUnderIt) {
  HDC screen = GetDC(nullptr);
  HBITMAP frame = MakeFrame(screen);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(view->SetLayout(kSplitLayout), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  ASSERT_EQ(component->SetVideoBitmap(frame), kPlotcoreDone);
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  driver->PumpUntilIdle();
  platform::SurfacePtr picture = Snapshot("videoscope-split-snapshot.png");
  ASSERT_TRUE(picture);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*picture, kViewPlace), "videoscope-split.png");
  EXPECT_TRUE(reports.Reports().empty());
  // As in the other frame tests, the component goes before the bitmap does.
  component->Uninitialise();
  component.reset();
  DeleteObject(frame);
}

}  // namespace
