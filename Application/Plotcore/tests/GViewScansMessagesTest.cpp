// The scans container's traffic: messages passed to the owner and their muting, nested across
// containers; zoom requests and zoom-complete messages with the signal processor's zoom held
// and released; axis notifications; and every message offered to the components afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"

inline bool operator==(const SAxisMessageInfo& a, const SAxisMessageInfo& b) {
  return a.axisId == b.axisId && a.group == b.group && a.position == b.position;
}

namespace {

using plotcoretest::CRecordingComponent;
using plotcoretest::CTestView;
using plotcoretest::kScanA;
using plotcoretest::kViewX;
using plotcoretest::kViewY;

// An owner that reads the zoom-complete records while they still live.
class CZoomCompleteOwner : public CWnd {
 public:
  struct SPair {
    bool first = false, second = false;
    SAxisMessageInfo a, b;
  };
  std::vector<SPair> completes;
  std::vector<UINT> messages;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 1100 && message < 1300) messages.push_back(message);
    if (message == plotcore_msg::kOwnerZoomComplete) {
      SPair pair;
      if (const auto* a = reinterpret_cast<const SAxisMessageInfo*>(wParam)) pair = {true, false, *a, {}};
      if (const auto* b = reinterpret_cast<const SAxisMessageInfo*>(lParam)) {
        pair.second = true;
        pair.b = *b;
      }
      completes.push_back(pair);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class GViewScansMessagesTest : public plotcoretest::ViewScansTest {
 protected:
  void SetUp() override {
    ViewScansTest::SetUp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 700, 450, nullptr, nullptr));
    view = std::make_unique<CTestView>();
    ASSERT_EQ(view->Create(RECT{0, 0, 690, 440}, &owner, 400, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    view->ShowGDI(true);
    ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
    ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
    ASSERT_EQ(component.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0,
                                   0, 0, 0),
              kPlotcoreDone);
    ASSERT_EQ(view->AddGraphicComponent(&component), kPlotcoreDone);
    owner.messages.clear();
  }
  void TearDown() override {
    view.reset();
    owner.DestroyWindow();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return view->SendMessage(message, wParam, lParam); }

  CZoomCompleteOwner owner;
  std::unique_ptr<CTestView> view;
  CRecordingComponent component{3};
};

TEST_F(GViewScansMessagesTest, PassedMessagesReachTheOwnerUnlessMuted) {
  Send(plotcore_msg::kZoombarMoving, 1, 0);
  Send(plotcore_msg::kPassToOwner, 5, 6);
  EXPECT_EQ(owner.messages, (std::vector<UINT>{1260, 1274}));
  Send(plotcore_msg::kMuteOwnerMessages, 0);
  EXPECT_FALSE(view->IsOutMessagesActive());
  Send(plotcore_msg::kZoombarMoving, 0, 0);
  Send(plotcore_msg::kPassToOwner, 5, 6);
  EXPECT_EQ(owner.messages.size(), 2u);
  Send(plotcore_msg::kMuteOwnerMessages, 2);
  EXPECT_TRUE(view->IsOutMessagesActive());
  Send(plotcore_msg::kMuteOwnerMessages, 9);  // unknown commands mute
  EXPECT_FALSE(view->IsOutMessagesActive());
  // Every message, handled or not, went on to the component afterwards.
  EXPECT_EQ(component.messages,
            (std::vector<UINT>{4048, 4058, 4070, 4048, 4058, 4070, 4070}));
}

TEST_F(GViewScansMessagesTest, MutedSectionsNestAcrossContainers) {
  CTestView second;
  ASSERT_EQ(second.Create(RECT{0, 0, 100, 100}, &owner, 401, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  // Begun in the first container while active, ended last in the second: active again.
  Send(plotcore_msg::kMuteOwnerMessages, 1);
  second.SendMessage(plotcore_msg::kMuteOwnerMessages, 1);
  Send(plotcore_msg::kMuteOwnerMessages, 3);
  EXPECT_FALSE(view->IsOutMessagesActive()) << "an inner end keeps the mute";
  second.SendMessage(plotcore_msg::kMuteOwnerMessages, 3);
  EXPECT_TRUE(second.IsOutMessagesActive());

  // Begun while muted: the outermost end leaves the messages muted, wherever it happens.
  view->ActivateOutMessages(false);
  Send(plotcore_msg::kMuteOwnerMessages, 1);
  second.SendMessage(plotcore_msg::kMuteOwnerMessages, 1);
  second.SendMessage(plotcore_msg::kMuteOwnerMessages, 3);
  Send(plotcore_msg::kMuteOwnerMessages, 3);
  EXPECT_FALSE(view->IsOutMessagesActive());

  // An end without a begin reports twice and mutes.
  m_reports.Clear();
  second.ActivateOutMessages(true);
  second.SendMessage(plotcore_msg::kMuteOwnerMessages, 3);
  EXPECT_FALSE(second.IsOutMessagesActive());
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GViewScans", u"GViewScans"}));
}

TEST_F(GViewScansMessagesTest, ZoomCompletesWaitWhileTheSignalProcessorZoomIsHeld) {
  const SAxisMessageInfo p1{kViewX, 0, 0}, p2{kViewY, 0, 0}, p3{kViewX, 0, 1};
  bool previous = false;
  Send(plotcore_msg::kDspZoomState, 0, reinterpret_cast<LPARAM>(&previous));
  EXPECT_TRUE(previous);
  EXPECT_FALSE(view->GetDSPZoomState());
  // Held: the given pair still goes to the owner and is collected once each.
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p1), 0);
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p2), reinterpret_cast<LPARAM>(&p1));
  ASSERT_EQ(owner.completes.size(), 2u);
  EXPECT_TRUE(owner.completes[0].first && !owner.completes[0].second);
  EXPECT_EQ(owner.completes[0].a, p1);
  EXPECT_EQ(owner.completes[1].a, p2);
  EXPECT_EQ(owner.completes[1].b, p1);
  ASSERT_EQ(view->GetPendingZoomComplete().size(), 2u);
  EXPECT_EQ(view->GetPendingZoomComplete()[0], p1);
  EXPECT_EQ(view->GetPendingZoomComplete()[1], p2);

  // Released: the collected pair first, without the records given now, then the given pair.
  Send(plotcore_msg::kDspZoomState, 1, 0);
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p3), 0);
  ASSERT_EQ(owner.completes.size(), 4u);
  EXPECT_EQ(owner.completes[2].a, p1);
  EXPECT_EQ(owner.completes[2].b, p2);
  EXPECT_EQ(owner.completes[3].a, p3);
  EXPECT_FALSE(owner.completes[3].second);
  EXPECT_TRUE(view->GetPendingZoomComplete().empty());

  // A collected record given again is left out of the flush: only the empty message remains.
  Send(plotcore_msg::kDspZoomState, 0, 0);
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p1), 0);
  Send(plotcore_msg::kDspZoomState, 1, 0);
  owner.completes.clear();
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p1), 0);
  ASSERT_EQ(owner.completes.size(), 2u);
  EXPECT_FALSE(owner.completes[0].first || owner.completes[0].second);
  EXPECT_EQ(owner.completes[1].a, p1);

  // Muted owner messages: nothing goes out, the list is still kept.
  Send(plotcore_msg::kMuteOwnerMessages, 0);
  Send(plotcore_msg::kDspZoomState, 0, 0);
  owner.completes.clear();
  Send(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&p2), 0);
  EXPECT_TRUE(owner.completes.empty());
  EXPECT_EQ(view->GetPendingZoomComplete().size(), 1u);
}

// A zoom that the zoom manager announces while the DSP zoom is held leaves the hold in place, so
// its zoom-complete record waits with the others for the release.
TEST_F(GViewScansMessagesTest, AZoomDuringAHoldLeavesItsRecordPending) {
  CZoomManager* zooms = view->GetZoomManagerPtr();
  ASSERT_NE(zooms, nullptr);
  Send(plotcore_msg::kDspZoomState, 0, 0);
  owner.completes.clear();
  ASSERT_EQ(zooms->SetZoomOnAxis(kViewX, 0, eZoomStartEnd, 10, 40, 0, true, true), kPlotcoreDone);
  EXPECT_FALSE(view->GetDSPZoomState()) << "still held";
  const SAxisMessageInfo record{kViewX, 0, 0};
  ASSERT_EQ(view->GetPendingZoomComplete().size(), 1u);
  EXPECT_EQ(view->GetPendingZoomComplete()[0], record);

  Send(plotcore_msg::kDspZoomState, 1, 0);
  ASSERT_EQ(zooms->SetZoomOnAxis(kViewX, 0, eZoomStartEnd, 20, 50, 0, true, true), kPlotcoreDone);
  EXPECT_TRUE(view->GetDSPZoomState());
  EXPECT_TRUE(view->GetPendingZoomComplete().empty()) << "released: the flush and the new one went out";
}

TEST_F(GViewScansMessagesTest, AZoomBoxAndAZoomBarZoomTheAxisAndTellTheOwner) {
  // Scan A's data area starts 20 pixels in from its left and below its title.
  const RECT data = view->a->GetDataRect();
  m_driver.ButtonDown(POINT{data.left + 10, data.top + 5});
  m_driver.PumpUntilIdle();
  m_driver.MoveTo(POINT{data.left + 10 + 200, data.top + 5 + 70});
  m_driver.PumpUntilIdle();
  m_driver.ButtonUp(POINT{data.left + 10 + 200, data.top + 5 + 70});
  m_driver.PumpUntilIdle();
  m_driver.Advance(1000);
  double start = 0, range = 0;
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->x->GetRulerRange(range, 0), kPlotcoreDone);
  const double perPixel = 100.0 / (data.right - data.left);
  EXPECT_NEAR(start, 10 * perPixel, perPixel);
  EXPECT_NEAR(range, 200 * perPixel, perPixel);
  ASSERT_FALSE(owner.completes.empty());
  EXPECT_EQ(owner.completes.back().a.axisId, kViewX);
  EXPECT_EQ(owner.completes.back().b.axisId, kViewY);
  EXPECT_TRUE(view->GetDSPZoomState()) << "given back after the zoom";

  // The X zoom bar of scan A asks for a start of 20 and a range of 60.
  owner.completes.clear();
  const double values[2] = {20, 60};
  view->a->SendMessage(plotcore_msg::kZoomRequest, kViewX, reinterpret_cast<LPARAM>(values));
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->x->GetRulerRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 20);
  EXPECT_DOUBLE_EQ(range, 60);
  // Nothing was collected: an empty zoom-complete, then the bar's.
  ASSERT_EQ(owner.completes.size(), 2u);
  EXPECT_FALSE(owner.completes[0].first || owner.completes[0].second);
  EXPECT_EQ(owner.completes[1].a, (SAxisMessageInfo{kViewX, 0, 0}));
  EXPECT_FALSE(owner.completes[1].second);

  // The same zoom again changes nothing: no zoom-complete at all.
  view->a->SendMessage(plotcore_msg::kZoomRequest, kViewX, reinterpret_cast<LPARAM>(values));
  EXPECT_EQ(owner.completes.size(), 2u);
}

TEST_F(GViewScansMessagesTest, TheMapsFollowTheZoomsOfTheSharedAxes) {
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAll), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  ASSERT_EQ(view->SetPatchSize(0, 0, 0, 0, 10, 5), kPlotcoreDone);
  TLUTPool<int16_t>& pool = *view->GetSHORTLUTPool();
  auto xTable = [&] {
    view->cscan->Render();
    return pool.GetLUT(static_cast<unsigned long>(view->cscan->GetXLUTIndex()));
  };
  // The C-scan's quarter is 345 wide; less its rulers and palette strip, 295 pixels show X.
  const TLookUpTable<int16_t>* xs = xTable();
  ASSERT_NE(xs, nullptr);
  EXPECT_EQ(xs->GetFirstVisibleCell(), 0);
  EXPECT_DOUBLE_EQ(xs->GetPixelsPerCell(), 29.5);
  const bool none = false;
  ASSERT_EQ(view->chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  EXPECT_FALSE(view->chart->IsRedrawAll());

  // Scan A's zoom bar shows X from 10 to 90. On the C-scan the axis start falls at pixel
  // -10 / 80 x 294 = -36.75 (span start -37) and its end at 90 / 80 x 294 = 330.75: the span is
  // 367.5 + 1.5 = 369 pixels, 36.9 a cell, and 10 x 37 / 369 = 1.003 cells lie before the view.
  const double values[2] = {10, 80};
  view->a->SendMessage(plotcore_msg::kZoomRequest, kViewX, reinterpret_cast<LPARAM>(values));
  EXPECT_TRUE(view->cscan->IsXRequestPending());
  xs = xTable();
  ASSERT_NE(xs, nullptr);
  EXPECT_DOUBLE_EQ(xs->GetParameters().spanStart, -37);
  EXPECT_DOUBLE_EQ(xs->GetParameters().spanLength, 369);
  EXPECT_EQ(xs->GetFirstVisibleCell(), 1);
  EXPECT_DOUBLE_EQ(xs->GetPixelsPerCell(), 36.9);
  EXPECT_TRUE(view->chart->IsRedrawAll()) << "the strip chart starts over";
  ASSERT_FALSE(owner.completes.empty());
  EXPECT_EQ(owner.completes.back().a, (SAxisMessageInfo{kViewX, 0, 0}));

  // A zoom box drawn in the C-scan zooms both shared axes; one in the strip chart zooms nothing.
  auto drag = [&](const RECT& data) {
    m_driver.ButtonDown(POINT{data.left + 10, data.top + 5});
    m_driver.PumpUntilIdle();
    m_driver.MoveTo(POINT{data.left + 110, data.top + 55});
    m_driver.PumpUntilIdle();
    m_driver.ButtonUp(POINT{data.left + 110, data.top + 55});
    m_driver.PumpUntilIdle();
    m_driver.Advance(1000);
  };
  owner.completes.clear();
  drag(view->cscan->GetDataRect());
  double xRange = 0, yRange = 0;
  ASSERT_EQ(view->x->GetRulerRange(xRange, 0), kPlotcoreDone);
  ASSERT_EQ(view->y->GetRulerRange(yRange, 0), kPlotcoreDone);
  EXPECT_NEAR(xRange, 100 * 80.0 / 294, 1) << "100 of the 295 pixels that showed 80";
  EXPECT_LT(yRange, 50);
  ASSERT_FALSE(owner.completes.empty());
  // The whole X axis now spans 100 / 27.2 x 294, about 1,080 pixels of the C-scan.
  xs = xTable();
  ASSERT_NE(xs, nullptr);
  EXPECT_NEAR(xs->GetParameters().spanLength, 1080, 40);
  owner.completes.clear();
  drag(view->chart->GetDataRect());
  double after = 0;
  ASSERT_EQ(view->x->GetRulerRange(after, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(after, xRange);
  EXPECT_TRUE(owner.completes.empty());
}

TEST_F(GViewScansMessagesTest, ZoomsWithoutAnnouncementAndZoomOffOfAScan) {
  // Scan A zooms from start to end: 10 to 50, announced to nobody.
  CGScan::SScanZoomInfo request{kScanA, CGScan::eXAxis, 10, 50};
  Send(plotcore_msg::kZoomWithoutAnnounce, reinterpret_cast<WPARAM>(&request), 0);
  double start = 0, range = 0;
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->x->GetRulerRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 10);
  EXPECT_DOUBLE_EQ(range, 40);
  EXPECT_TRUE(owner.completes.empty());
  // Zoom off: the whole axis again, and this time the owner hears of it.
  EXPECT_EQ(Send(plotcore_msg::kScanZoomOff, kScanA), 0);
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->x->GetRulerRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(range, 100);
  EXPECT_FALSE(owner.completes.empty());
  // An unknown scan stops the message: -1 and no component sees it.
  component.messages.clear();
  EXPECT_EQ(Send(plotcore_msg::kScanZoomOff, 999), -1);
  EXPECT_TRUE(component.messages.empty());
}

TEST_F(GViewScansMessagesTest, ZoomsCentredOnAnObjectWaitForTheEndOfAMouseInteraction) {
  // Scan A's X ruler, 20 wide, follows position 2.
  view->a->GetZoomTypeSupportedArray()[eZoomCentredOnObject] = true;
  ASSERT_FALSE(PlotcoreFailed(view->a->SetCurrentZoomType(eZoomCentredOnObject)));
  ASSERT_FALSE(PlotcoreFailed(view->a->SetZoomCenterObjectIndex(CGScan::eXAxis, 2)));
  ASSERT_FALSE(PlotcoreFailed(view->x->SetRulerLimits(40, 20, true, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(2, 30, true, true, 0)));
  double start = 0;
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 20) << "centred on 30 at once";

  Send(plotcore_msg::kMouseInteraction, 1);
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(2, 70, true, true, 0)));
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 20) << "held during the interaction";
  Send(plotcore_msg::kMouseInteraction, 0);
  ASSERT_EQ(view->x->GetRulerStart(start, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 60) << "centred on 70 once it ended";
}

TEST_F(GViewScansMessagesTest, AxisNotificationsUpdateTheScansAndReachTheOwner) {
  // A moved reference cursor: the scans follow, the owner hears 1174 with axis and group.
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(2, 30, true, true, 0)));
  ASSERT_FALSE(owner.messages.empty());
  EXPECT_EQ(owner.messages.back(), 1174u);
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(view->x->GetPos(2, status, 0), 30);
  component.messages.clear();
  owner.messages.clear();

  // A ruler change: 1179, stopped by the ruler mute alone.
  ASSERT_FALSE(PlotcoreFailed(view->y->SetRulerStart(5, true, true, true, 0)));
  ASSERT_FALSE(owner.messages.empty());
  for (UINT message : owner.messages) EXPECT_EQ(message, 1179u);
  owner.messages.clear();
  view->ActivateOutRulerMessages(false);
  ASSERT_FALSE(PlotcoreFailed(view->y->SetRulerStart(6, true, true, true, 0)));
  EXPECT_TRUE(owner.messages.empty());
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(3, 70, true, true, 0)));
  EXPECT_EQ(owner.messages, (std::vector<UINT>{1175}));
  // Owner muted: the measure cursor moves, nothing reaches the owner.
  view->ActivateOutMessages(false);
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(3, 60, true, true, 0)));
  EXPECT_EQ(owner.messages.size(), 1u);
  EXPECT_DOUBLE_EQ(view->x->GetPos(3, status, 0), 60);
  // Each notification went on to the component.
  EXPECT_FALSE(component.messages.empty());
  for (UINT message : component.messages) {
    EXPECT_TRUE(message >= 4024 && message <= 4043 && (message < 4034 || message > 4036)) << message;
  }
}

TEST_F(GViewScansMessagesTest, PositionMessagesOfTheComponentsReachThem) {
  // Positions 4 and 5 of X announce themselves with the message ids a component gave them.
  for (uint32_t id : {4044u, 4046u, 4047u}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(view->x->SetPosMessageID(5, id, 0), kPlotcoreDone);
    component.messages.clear();
    ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(5, 10.0 + id % 10, true, true, 0)));
    EXPECT_NE(std::find(component.messages.begin(), component.messages.end(), id), component.messages.end());
  }
  // A number past the axis messages is not an axis notification.
  ASSERT_EQ(view->x->SetPosMessageID(5, 4048, 0), kPlotcoreDone);
  component.messages.clear();
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(5, 40, true, true, 0)));
  EXPECT_EQ(std::find(component.messages.begin(), component.messages.end(), 4048u), component.messages.end());
}

TEST_F(GViewScansMessagesTest, LayoutMessagesReapplyLockAndReadTheLock) {
  plotcoretest::FiringCounter applications;
  applications.RegisterOn(view->layoutAB->AppliedEvent);
  const int& applied = applications.count;
  Send(plotcore_msg::kReapplyLayout, plotcoretest::kLayoutA);
  EXPECT_EQ(applied, 0) << "not the current layout";
  Send(plotcore_msg::kReapplyLayout, plotcoretest::kLayoutAB);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(view->GetLayout(), plotcoretest::kLayoutAB);

  Send(plotcore_msg::kLockLayout, 1);
  BYTE locked = 0;
  Send(plotcore_msg::kReadLayoutLock, reinterpret_cast<WPARAM>(&locked));
  EXPECT_EQ(locked, 1);
  Send(plotcore_msg::kRecomputePlacement);
  EXPECT_TRUE(view->IsLayoutUpdateMessagesIntercepted());
  Send(plotcore_msg::kLockLayout, 0);
  EXPECT_FALSE(view->IsLayoutUpdateMessagesIntercepted());

  uint32_t state = 9;
  Send(plotcore_msg::kMouseInteraction, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(view->GetMouseInteractionState(), 2u);
  Send(plotcore_msg::kMouseInteraction, 0, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state, 2u);
}

}  // namespace
