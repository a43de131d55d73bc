// Links between axis positions: a moved cursor position copied to its partner and announced
// once, the echo of that announcement skipped, start offsets, disabled groups, ruler targets
// through the zoom manager, and the table's refusals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/AxisObjectLink.h"
#include "Application/Plotcore/Notification.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

constexpr uint32_t kKey = 4037;

// What axis B announces, and what the link answers when the announcement comes back to it.
struct Echo {
  void On(CNotification::SNotification notification, long) {
    codes.push_back(notification.code);
    const auto* info = reinterpret_cast<const SAxisMessageInfo*>(notification.wParam);
    if (link && notification.code == kKey) {
      echoes.push_back(link->ValidateLink(kKey, axis, static_cast<uint32_t>(info->position), info->group, true));
    }
  }
  CAxisObjectLink* link = nullptr;
  CAxis* axis = nullptr;
  std::vector<uint32_t> codes;
  std::vector<PLOTCORE_STATUS> echoes;
};

class AxisObjectLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plotcoretest::MakeAxis(a, 1, 100);
    plotcoretest::MakeAxis(b, 2, 100);
    b.SetNotification(&notification);
    echo.link = &link;
    echo.axis = &b;
    event.Register(new TMemberEventHandler<Echo, CNotification::SNotification, long>(&echo, &Echo::On));
    ASSERT_EQ(link.SetGroupQty(1), kPlotcoreDone);
    ASSERT_EQ(link.AddLink(Cursors()), kPlotcoreDone);
  }
  CAxisObjectLink::SLinkInfo Cursors() { return {kKey, {&a, 2, 0}, {&b, 2, 0}}; }

  plotcoretest::ReportRecorder reports;
  CAxis a, b;
  CNotification::Event event;
  CNotification notification{&event};
  Echo echo;
  CAxisObjectLink link;
};

TEST_F(AxisObjectLinkTest, AMovedPositionIsCopiedAndAnnouncedOnce) {
  ASSERT_FALSE(PlotcoreFailed(a.SetPos(2, 12.5, true, false, 0)));
  ASSERT_EQ(link.ValidateLink(kKey, &a, 2, 0, true), kPlotcoreDone);
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(b.GetPos(2, status, 0), 12.5);
  EXPECT_EQ(echo.codes, (std::vector<uint32_t>{kKey, plotcore_msg::kFreePosition}));
  EXPECT_EQ(echo.echoes, (std::vector<PLOTCORE_STATUS>{kPlotcoreLinkValidationSkipped}));
  EXPECT_FALSE(link.GetValidationState());

  // Either side may move: from B back to A.
  ASSERT_FALSE(PlotcoreFailed(b.SetPos(2, 40, true, false, 0)));
  ASSERT_EQ(link.ValidateLink(kKey, &b, 2, 0, false), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(a.GetPos(2, status, 0), 40);
  // Another key, position or axis: nothing to do.
  EXPECT_EQ(link.ValidateLink(4038, &a, 2, 0, true), kPlotcoreLinkValidationSkipped);
  EXPECT_EQ(link.ValidateLink(kKey, &a, 3, 0, true), kPlotcoreLinkValidationSkipped);
}

TEST_F(AxisObjectLinkTest, ALockedStartOffsetIsTakenOff) {
  // Locked without validation, so that the value is not snapped to the offset's grid.
  ASSERT_FALSE(PlotcoreFailed(a.SetPos(2, 12.5, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(a.SetPosStartOffset(2, 1.5, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(a.SetPosStartOffsetLockedState(2, true, false, false, 0)));
  PLOTCORE_STATUS status = 0;
  ASSERT_DOUBLE_EQ(a.GetPos(2, status, 0), 12.5);
  ASSERT_EQ(link.ValidateLink(kKey, &a, 2, 0, false), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(b.GetPos(2, status, 0), 11);
}

TEST_F(AxisObjectLinkTest, ADisabledGroupIsLeftAlone) {
  ASSERT_EQ(link.SetEnable(0, false), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(a.SetPos(2, 12.5, true, false, 0)));
  EXPECT_EQ(link.ValidateLink(kKey, &a, 2, 0, true), kPlotcoreLinkValidationSkipped);
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(b.GetPos(2, status, 0), 0);
  EXPECT_TRUE(echo.codes.empty());
  bool enabled = true;
  ASSERT_EQ(link.IsEnable(0, enabled), kPlotcoreDone);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(link.SetEnable(1, true), kPlotcoreBadArgument);
  EXPECT_EQ(link.ValidateLink(kKey, &a, 2, 1, true), kPlotcoreBadArgument);
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"AxisObjectLink.h", u"AxisObjectLink"}));
}

TEST_F(AxisObjectLinkTest, ARulerTargetNeedsTheZoomManager) {
  CAxisObjectLink::SLinkInfo ruler{4027, {&a, 3, 0}, {&b, 0, 0}};
  ASSERT_EQ(link.AddLink(ruler), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(a.SetPos(3, 30, true, false, 0)));
  EXPECT_EQ(link.ValidateLink(4027, &a, 3, 0, false), kPlotcoreMissingObject);
  EXPECT_FALSE(link.GetValidationState());
  double start = -1;
  ASSERT_EQ(b.GetRulerStart(start, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 0) << "nothing moved";

  CZoomManager zooms;
  ASSERT_EQ(zooms.AddAxis(&b), kPlotcoreDone);
  EXPECT_EQ(link.SetZoomManagerPtr(nullptr), kPlotcoreBadArgument);
  ASSERT_EQ(link.SetZoomManagerPtr(&zooms), kPlotcoreDone);
  // The ruler first narrowed to 20 so that a new start fits.
  ASSERT_FALSE(PlotcoreFailed(b.SetRulerLimits(0, 20, true, true, false, 0)));
  ASSERT_EQ(link.ValidateLink(4027, &a, 3, 0, false), kPlotcoreDone);
  double range = 0;
  ASSERT_EQ(b.GetRulerStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(b.GetRulerRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 30);
  EXPECT_DOUBLE_EQ(range, 20);
}

TEST_F(AxisObjectLinkTest, TheTableRefusesDuplicatesAndMissingAxes) {
  EXPECT_EQ(link.AddLink(Cursors()), kPlotcoreUnchanged);
  EXPECT_EQ(link.AddLink({kKey, {nullptr, 2, 0}, {&b, 2, 0}}), kPlotcoreBadArgument);
  EXPECT_EQ(link.InsertLink(Cursors(), 1), kPlotcoreBadArgument) << "at the count";
  const CAxisObjectLink::SLinkInfo other{4038, {&a, 3, 0}, {&b, 3, 0}};
  ASSERT_EQ(link.AddLink(other), kPlotcoreDone);
  EXPECT_EQ(link.GetQty(), 2);
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(link.GetLinkIndex(other, status), 1);
  EXPECT_EQ(link.GetLinkIndex({9, {&a, 3, 0}, {&b, 3, 0}}, status), -1);
  EXPECT_EQ(status, kPlotcoreUnchanged);
  EXPECT_EQ(link.GetLinkIndex({9, {&a, 3, 0}, {nullptr, 3, 0}}, status), -1);
  EXPECT_EQ(status, kPlotcoreBadArgument);
  ASSERT_EQ(link.InsertLink(other, 0), kPlotcoreDone);
  CAxisObjectLink::SLinkInfo read;
  ASSERT_EQ(link.GetLink(read, 0), kPlotcoreDone);
  EXPECT_EQ(read.key, 4038u);
  EXPECT_EQ(link.GetLink(read, 2), kPlotcoreBadArgument);
  ASSERT_EQ(link.RemLink(other), kPlotcoreDone);  // the first of the two equal links
  EXPECT_EQ(link.GetQty(), 1);
  EXPECT_EQ(link.RemLink(Cursors()), kPlotcoreUnchanged);
  EXPECT_EQ(link.RemLink(uint16_t{1}), kPlotcoreBadArgument);
  EXPECT_EQ(CAxisObjectLink::FindIndexInArray(1, 7, {7, 8, 7}), 2);
  EXPECT_EQ(CAxisObjectLink::FindIndexInArray(0, 9, {7, 8, 7}), -1);
  link.ClearLinks();
  EXPECT_EQ(link.GetQty(), 0);
  EXPECT_EQ(link.ValidateLink(kKey, &a, 2, 0, true), kPlotcoreLinkValidationSkipped);
  EXPECT_EQ(link.SetGroupQty(1), kPlotcoreUnchanged);
  EXPECT_EQ(link.SetGroupQty(0), kPlotcoreBadArgument);
  ASSERT_EQ(link.SetGroupQty(3), kPlotcoreDone);
  bool enabled = false;
  ASSERT_EQ(link.IsEnable(2, enabled), kPlotcoreDone);
  EXPECT_TRUE(enabled) << "new groups start enabled";
}

}  // namespace
