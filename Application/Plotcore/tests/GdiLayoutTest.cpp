// Layouts: membership by window id, the whole client area for a new member, applying and
// un-applying with their events, and what a layout leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

using plotcoretest::CTestScan;

// Stands in for a client of a layout's events: each call raises the count by one and appends its
// two longs, so two firings leave four entries in call order.
struct EventCounter {
  void OnEvent(long first, long second) {
    ++count;
    arguments.push_back(first);
    arguments.push_back(second);
  }
  int count = 0;
  std::vector<long> arguments;
};

class GdiLayoutTest : public plotcoretest::ScanTest {
 protected:
  // The caller owns the scan, while the layout is handed only the raw pointer. EXPECT_EQ is used
  // because the ASSERT macros return void and cannot stand in a function with a result; a failed
  // Create is therefore recorded and the scan still comes back.
  std::unique_ptr<CTestScan> MakeScan(UINT id) {
    auto scan = std::make_unique<CTestScan>(7, &x, &y, &z, nullptr);
    EXPECT_EQ(scan->Create(kStandard, &m_parent, id, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    // Starting inactive makes a later IsActive() a proof that the layout switched the scan on.
    scan->SetActive(false);
    return scan;
  }
  // Both handlers keep the address of the test's counter, so the test reads the counts straight
  // from its own objects after each call on the layout.
  static void Count(CGdiLayout& layout, EventCounter& applied, EventCounter& unapplied) {
    layout.AppliedEvent->Register(new TMemberEventHandler<EventCounter, long, long>(&applied, &EventCounter::OnEvent));
    layout.UnAppliedEvent->Register(
        new TMemberEventHandler<EventCounter, long, long>(&unapplied, &EventCounter::OnEvent));
  }
};

TEST_F(GdiLayoutTest, ANewMemberCoversTheWholeClientAreaUntilPlaced) {
  auto a = MakeScan(201);
  auto b = MakeScan(202);
  CGdiLayout layout(9);
  EXPECT_EQ(layout.GetLayoutID(), 9u);
  EXPECT_FALSE(layout.IsApplied());
  ASSERT_EQ(layout.AddScan(a.get()), kPlotcoreDone);
  ASSERT_EQ(layout.AddScan(b.get()), kPlotcoreDone);
  // Only 202 gets a rectangle, so 201 shows what AddScan itself assigned. The expected {0, 0, 16,
  // 16} means that layout rectangles run from 0 to 16 each way, whatever the window's size in
  // pixels.
  ASSERT_EQ(layout.SetScanPosition(202, SQuadRect{5, 0, 16, 16}), kPlotcoreDone);
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(a->GetQuadPos(), (SQuadRect{0, 0, 16, 16}));
  EXPECT_EQ(b->GetQuadPos(), (SQuadRect{5, 0, 16, 16}));
  EXPECT_EQ(layout.GetCurrentScanQuantity(), 2);
}

TEST_F(GdiLayoutTest, MembershipGoesByWindowId) {
  auto a = MakeScan(201);
  // A separate object with a window of its own, sharing only the id 201 with the first.
  auto twin = MakeScan(201);
  auto other = MakeScan(203);
  CGdiLayout layout(1);
  ASSERT_EQ(layout.AddScan(a.get()), kPlotcoreDone);
  // Placed before the twin is offered: had AddScan replaced or reset the entry, the rectangle read
  // after applying would be {0, 0, 16, 16} instead of {0, 0, 5, 16}.
  ASSERT_EQ(layout.SetScanPosition(201, SQuadRect{0, 0, 5, 16}), kPlotcoreDone);
  // The second object with the same id is refused and the first keeps its rectangle.
  EXPECT_EQ(layout.AddScan(twin.get()), kPlotcoreUnchanged);
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(twin->IsActive());
  EXPECT_EQ(a->GetQuadPos(), (SQuadRect{0, 0, 5, 16}));
  // Offering a duplicate id is an ordinary answer, not a failure, so nothing reaches the
  // fatal-error recorder.
  EXPECT_TRUE(m_reports.Reports().empty());

  // A rectangle for an id that was never added is refused and creates no entry.
  EXPECT_EQ(layout.SetScanPosition(203, SQuadRect{5, 0, 16, 16}), kPlotcoreNotApplicable);
  // Now that 203 is a member it covers the whole area, which shows that the rectangle refused
  // above was not kept for later. The layout is already applied here, and the new member is placed
  // by the second ApplyLayout.
  ASSERT_EQ(layout.AddScan(other.get()), kPlotcoreDone);
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
  EXPECT_EQ(other->GetQuadPos(), (SQuadRect{0, 0, 16, 16}));

  // The temporary scan lives until the end of this statement, so the layout sees a real window
  // whose id is not a member.
  EXPECT_EQ(layout.RemoveScan(MakeScan(204).get()), kPlotcoreUnchanged);
  EXPECT_EQ(layout.RemoveScan(twin.get()), kPlotcoreDone);  // the same id as the first
  // Two ids were members, 201 and 203; removing through the twin took out 201 and left 203.
  EXPECT_EQ(layout.GetCurrentScanQuantity(), 1);
  // With its entry gone, 201 is answered like an id that was never added.
  EXPECT_EQ(layout.SetScanPosition(201, SQuadRect{}), kPlotcoreNotApplicable);
}

TEST_F(GdiLayoutTest, RefusesScansWithoutWindowsAndNullScans) {
  CGdiLayout layout(1);
  // Constructed but never created, so it has no window and therefore no window id to be entered
  // under.
  CTestScan unborn(7, &x, &y, &z, nullptr);
  EXPECT_EQ(layout.AddScan(nullptr), kPlotcoreBadArgument);
  EXPECT_EQ(layout.AddScan(&unborn), kPlotcoreBadArgument);
  EXPECT_EQ(layout.RemoveScan(nullptr), kPlotcoreBadArgument);
  // One report a site: the two refusals of AddScan share theirs.
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GdiLayout", u"GdiLayout"}));
}

TEST_F(GdiLayoutTest, AppliedAndUnappliedEventsFollowTheState) {
  auto a = MakeScan(201);
  CGdiLayout layout(3);
  EventCounter applied, unapplied;
  // The counters are attached before the first UnApplyLayout, so an event fired by a layout that
  // was never applied would be counted.
  Count(layout, applied, unapplied);
  layout.UnApplyLayout();  // fresh: nothing
  EXPECT_EQ(unapplied.count, 0);
  ASSERT_EQ(layout.AddScan(a.get()), kPlotcoreDone);
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);  // again: the event fires again
  EXPECT_EQ(applied.count, 2);
  // Two firings with two arguments each, and both arguments are zero every time.
  EXPECT_EQ(applied.arguments, (std::vector<long>{0, 0, 0, 0}));
  layout.UnApplyLayout();
  EXPECT_FALSE(layout.IsApplied());
  EXPECT_FALSE(a->IsActive());
  // The layout is no longer applied, so this second call fires nothing and the count stays at one.
  layout.UnApplyLayout();
  EXPECT_EQ(unapplied.count, 1);

  // The last scan removed: the empty layout still applies and fires.
  ASSERT_EQ(layout.RemoveAll(), kPlotcoreDone);
  EXPECT_EQ(layout.GetCurrentScanQuantity(), 0);
  // Third firing in total: two with the scan as a member and this one with no members at all.
  ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
  EXPECT_TRUE(layout.IsApplied());
  EXPECT_EQ(applied.count, 3);
}

TEST_F(GdiLayoutTest, RemovingAScanOrTheLayoutLeavesTheScansAsTheyWere) {
  auto a = MakeScan(201);
  auto b = MakeScan(202);
  {
    // The inner block ends the layout's life while it is still applied and both scans still exist,
    // so the checks after it see what its destructor does to them.
    CGdiLayout layout(3);
    ASSERT_EQ(layout.AddScan(a.get()), kPlotcoreDone);
    ASSERT_EQ(layout.AddScan(b.get()), kPlotcoreDone);
    ASSERT_EQ(layout.ApplyLayout(), kPlotcoreDone);
    ASSERT_EQ(layout.RemoveScan(a.get()), kPlotcoreDone);
    EXPECT_TRUE(layout.IsApplied());
    // Removal only drops the membership: the scan stays active although the layout it came from is
    // still applied.
    EXPECT_TRUE(a->IsActive());
  }
  // One scan had left the layout and the other was still a member when it was destroyed; neither
  // is deactivated, and the removed one still has its window.
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(b->IsActive());
  EXPECT_NE(a->m_hWnd, nullptr);
}

}  // namespace
