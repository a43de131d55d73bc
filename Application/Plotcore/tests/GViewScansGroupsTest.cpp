// The scans container's groups, contexts and positions: growing and shrinking the groups with
// the derived steps it calls, contexts kept within their range, angles looked up, and the
// view-wide settings with their events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Plotcore/tests/ViewScansTestSupport.h"

namespace {

using plotcoretest::CTestView;

// Records what events deliver so a test can compare whole sequences, which catches extra or
// missing firings as well as wrong values. On fits events with two long arguments, OnPosition
// those with a long and a double.
struct Seen {
  void On(long first, long second) { calls.push_back({first, second}); }
  // The first argument is dropped, so tests using this check the position values and how often the
  // event fired.
  void OnPosition(long first, double second) { positions.push_back(second); }
  std::vector<std::pair<long, long>> calls;
  std::vector<double> positions;
};

class GViewScansGroupsTest : public plotcoretest::ViewScansTest {
 protected:
  // The log is emptied after the view is built, because creating it may already run logged steps.
  // Expected logs in the tests then start from an empty list.
  void SetUp() override {
    ViewScansTest::SetUp();
    view = MakeView(300, 200);
    view->log.clear();
  }
  std::unique_ptr<CTestView> view;
};

// The view starts with one group, so growing to 3 adds groups 1 and 2. The expected log is 4 axes
// x 2 groups x 2 steps, then 2 link steps: 18 entries in a fixed order, with axes in the outer
// loop and groups in the inner one.
TEST_F(GViewScansGroupsTest, GrowingAndShrinkingCallTheDerivedStepsForTheChangedGroups) {
  Seen seen;
  view->GroupQtyChangeEvent->Register(new TMemberEventHandler<Seen, long, long>(&seen, &Seen::On));
  ASSERT_EQ(view->SetGroupQty(3), kPlotcoreDone);
  std::vector<std::string> expected;
  for (const char* axis : {"101", "102", "103", "104"}) {
    for (const char* group : {" 1", " 2"}) {
      expected.push_back(std::string("SetPosQtyToAxis ") + axis + group);
      expected.push_back(std::string("InitAxis ") + axis + group);
    }
  }
  // Links come last: they are set up per group, after that group has its positions and
  // initialisation on all four axes.
  expected.insert(expected.end(), {"InitAxisLinks 1", "InitAxisLinks 2"});
  EXPECT_EQ(view->log, expected);
  EXPECT_EQ(view->x->GetGroupQty(), 3);
  // Neither the repeated count nor the refused 0 may fire the event; the list of calls at the end
  // of the test would show it.
  EXPECT_EQ(view->SetGroupQty(3), kPlotcoreUnchanged);
  EXPECT_EQ(view->SetGroupQty(0), kPlotcoreBadArgument);

  // Selecting the last group first makes the shrink below remove the current group, so that the
  // view has to pick another.
  ASSERT_EQ(view->SetCurrentGroup(2, false), kPlotcoreDone);
  EXPECT_EQ(view->a->GetCurrentGroup(), 2) << "owned scans follow the current group";
  view->log.clear();
  // Shrinking from 3 to 1 logs one link removal for each dropped group, in ascending order, and no
  // step per axis.
  ASSERT_EQ(view->SetGroupQty(1), kPlotcoreDone);
  EXPECT_EQ(view->log, (std::vector<std::string>{"RemoveAxisLinks 1", "RemoveAxisLinks 2"}));
  EXPECT_EQ(view->GetCurrentGroup(), 0) << "moved to the new last group";
  EXPECT_EQ(view->a->GetCurrentGroup(), 0);
  EXPECT_EQ(view->y->GetGroupQty(), 1);
  // The event carries the new count and 0, once for each real change.
  EXPECT_EQ(seen.calls, (std::vector<std::pair<long, long>>{{3, 0}, {1, 0}}));
}

TEST_F(GViewScansGroupsTest, AGroupChangeIsAnnouncedWithLayoutUpdatesHeld) {
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  // A subscriber that re-lays out on a group change: held until the event is over.
  struct Relayout {
    // Runs inside SetCurrentGroup. The place of scan B is read straight after UpdateLayout, so it
    // shows whether that call took effect at once or was put off.
    void On(long group, long) {
      locked = view->GetLayoutUpdateLockedState();
      view->UpdateLayout();
      placedDuring = PlaceInParent(*view->b);
      groups.push_back(group);
    }
    CTestView* view;
    bool locked = false;
    RECT placedDuring{};
    std::vector<long> groups;
  } relayout{view.get()};
  view->CurrentGroupChangeEvent->Register(new TMemberEventHandler<Relayout, long, long>(&relayout, &Relayout::On));
  ASSERT_EQ(view->SetCurrentGroup(1, false), kPlotcoreDone);
  EXPECT_EQ(view->SetCurrentGroup(1, false), kPlotcoreUnchanged);
  EXPECT_EQ(view->SetCurrentGroup(2, false), kPlotcoreBadArgument);
  EXPECT_TRUE(relayout.locked);
  // The handler asked for a layout update but B still had its old place. The request is kept
  // rather than lost: B has moved by the time SetCurrentGroup returns.
  EXPECT_EQ(relayout.placedDuring, (RECT{0, 0, 151, 91})) << "not yet moved";
  EXPECT_EQ(PlaceInParent(*view->b), (RECT{0, 100, 300, 200})) << "moved once the event was over";
  EXPECT_FALSE(view->GetLayoutUpdateLockedState());
  // The repeated group and the refused group 2 (with two groups, 0 and 1 are valid) did not fire
  // the event.
  EXPECT_EQ(relayout.groups, (std::vector<long>{1}));
}

TEST_F(GViewScansGroupsTest, ContextsStayWithinTheirRange) {
  std::vector<double> angles(11);
  for (int i = 0; i <= 10; ++i) angles[i] = i * 10.0;
  // Both ends of the range count, so 0 to 10 is 11 contexts, matching the 11 angles.
  ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{10, 0}, angles.data(), 0), kPlotcoreDone);
  ASSERT_EQ(view->SetCurrentContextIndex(SContextIndexs{9, 0}, 0), kPlotcoreDone);
  EXPECT_EQ(view->SetCurrentContextIndex(SContextIndexs{9, 0}, 0), kPlotcoreUnchanged);
  EXPECT_EQ(view->SetCurrentContextIndex(SContextIndexs{11, 0}, 0), kPlotcoreBadArgument);
  Seen seen;
  view->CurrentContextChangeEvent->Register(new TMemberEventHandler<Seen, long, long>(&seen, &Seen::On));
  // Narrowing to 3..7 leaves 7 - 3 + 1 = 5 contexts. The current one, 9, now lies past the end and
  // is pulled back to 7, which fires the event with group 0 and context 7 and also reaches scan A.
  ASSERT_EQ(view->SetContextQty(SContextIndexs{3, 0}, SContextIndexs{7, 0}, angles.data(), 0), kPlotcoreDone);
  uint16_t count = 0;
  ASSERT_EQ(view->GetContextQty(0, count), kPlotcoreDone);
  EXPECT_EQ(count, 5);
  SContextIndexs current;
  ASSERT_EQ(view->GetCurrentContextIndex(0, current), kPlotcoreDone);
  EXPECT_EQ(current.first, 7);
  EXPECT_EQ(seen.calls, (std::vector<std::pair<long, long>>{{0, 7}}));
  EXPECT_EQ(view->a->GetCurrentContext().first, 7);
  EXPECT_EQ(view->SetContextQty(SContextIndexs{7, 0}, SContextIndexs{3, 0}, angles.data(), 0), kPlotcoreBadArgument);
  EXPECT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{1, 0}, angles.data(), 1), kPlotcoreBadArgument)
      << "no group 1";
}

TEST_F(GViewScansGroupsTest, NamesAreGivenForEveryContextOrNotAtAll) {
  // Null angles are accepted. Until names are given, each context answers with a placeholder name
  // and a success status.
  ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{2, 0}, nullptr, 0), kPlotcoreDone);
  std::u16string name;
  for (uint16_t i = 0; i < 3; ++i) {
    ASSERT_EQ(view->GetContextName(0, i, name), kPlotcoreDone);
    EXPECT_EQ(name, u"Invalid Name");
  }
  const std::u16string two[2] = {u"L1", u"L2"};
  // Two names for three contexts are refused as a whole: even context 0, for which a name was
  // supplied, keeps its placeholder.
  EXPECT_EQ(view->SetContextNames(two, 2, 0), kPlotcoreBadArgument);
  ASSERT_EQ(view->GetContextName(0, 0, name), kPlotcoreDone);
  EXPECT_EQ(name, u"Invalid Name");
  const std::u16string three[3] = {u"L1", u"L2", u"L3"};
  ASSERT_EQ(view->SetContextNames(three, 3, 0), kPlotcoreDone);
  ASSERT_EQ(view->GetContextName(0, 2, name), kPlotcoreDone);
  EXPECT_EQ(name, u"L3");
}

TEST_F(GViewScansGroupsTest, ContextsAreFoundByAngle) {
  const double angles[3] = {10, 20, 30};
  ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{2, 0}, angles, 0), kPlotcoreDone);
  struct Case {
    double angle;
    bool nearest;
    uint16_t context;
  };
  // For 15 both 10 and 20 are 5 away, and the lower index wins. For 26 the distance to 30 is 4 and
  // to 20 is 6, giving context 2. Exact lookup tolerates a tiny difference such as 1e-10; when
  // nothing matches, it still reports success and gives context 0, the same answer as a match on
  // the first context.
  const Case cases[] = {
      {15, true, 0},   // a tie keeps the first
      {26, true, 2},   // closest
      {20, false, 1},  // exact
      {20 + 1e-10, false, 1},
      {26, false, 0},  // no exact match without nearest
      {-100, true, 0},
      {100, true, 2},
  };
  for (const Case& c : cases) {
    // Starting from 99, which is no valid context here, proves that the lookup writes its result
    // even when nothing matches.
    uint16_t context = 99;
    ASSERT_EQ(view->GetContextFromAngle(c.angle, 0, c.nearest, context), kPlotcoreDone);
    EXPECT_EQ(context, c.context) << c.angle << (c.nearest ? " nearest" : " exact");
  }
  uint16_t context = 0;
  EXPECT_EQ(view->GetContextFromAngle(10, 1, true, context), kPlotcoreBadArgument);
}

TEST_F(GViewScansGroupsTest, TheTotalOfContextsStopsAtTheLargest16BitCount) {
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  EXPECT_EQ(view->GetTotalContextQty(), 2);
  // Each group gets 35000 contexts, together 70000, which does not fit in 16 bits. The total stops
  // at 65535 instead of wrapping round to 4464, and the view reports it once.
  ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{34999, 0}, nullptr, 0), kPlotcoreDone);
  ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{34999, 0}, nullptr, 1), kPlotcoreDone);
  m_reports.Clear();
  EXPECT_EQ(view->GetTotalContextQty(), 65535);
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GViewScans"}));
}

TEST_F(GViewScansGroupsTest, PointsCursorsAndPositionsReachTheScans) {
  ASSERT_EQ(view->SetPointsQty(749, 0), kPlotcoreDone);
  EXPECT_EQ(view->SetPointsQty(749, 0), kPlotcoreUnchanged);
  EXPECT_EQ(view->SetPointsQty(0, 0), kPlotcoreBadArgument);
  EXPECT_EQ(view->a->GetDataQty(), 749);
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(view->GetPointsQty(status, 0), 749);

  bool shown = false;
  ASSERT_EQ(view->IsCursorsVisible(0, shown), kPlotcoreDone);
  EXPECT_TRUE(shown);
  ASSERT_EQ(view->ShowCursors(0, false), kPlotcoreDone);
  EXPECT_EQ(view->ShowCursors(0, false), kPlotcoreUnchanged);
  EXPECT_FALSE(view->b->IsCursorVisible(CGScan::eXAxis, CGScan::eReferenceCursor));

  Seen seen;
  view->CurrentScanChangeEvent->Register(new TMemberEventHandler<Seen, long, double>(&seen, &Seen::OnPosition));
  ASSERT_EQ(view->SetCurrentScan(12.5, true), kPlotcoreDone);
  // Positions closer than a small tolerance count as equal, so rounding noise does not fire the
  // event again.
  EXPECT_EQ(view->SetCurrentScan(12.5 + 1e-10, true), kPlotcoreUnchanged);
  // With false as second argument the position still reaches the scans but the event stays silent,
  // which is why 13 is absent from the recorded positions.
  ASSERT_EQ(view->SetCurrentScan(13, false), kPlotcoreDone);
  EXPECT_EQ(seen.positions, (std::vector<double>{12.5}));
  EXPECT_DOUBLE_EQ(view->a->GetCurrentScan(), 13);
  ASSERT_EQ(view->SetCurrentIndex(4, false), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(view->b->GetCurrentIndex(), 4);
}

TEST_F(GViewScansGroupsTest, ViewWideSettingsAreCheckedAndStored) {
  Seen seen;
  view->UpdateStateChangeEvent->Register(new TMemberEventHandler<Seen, long, long>(&seen, &Seen::On));
  EXPECT_EQ(view->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreUnchanged);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  // One entry: setting the state it already had did not fire the event.
  EXPECT_EQ(seen.calls, (std::vector<std::pair<long, long>>{{0, 0}}));

  ASSERT_EQ(view->SetImperial(false, 25.4), kPlotcoreDone);
  EXPECT_EQ(view->a->GetDecimalQty(), 2);
  ASSERT_EQ(view->SetImperial(true, 25.4), kPlotcoreDone);
  EXPECT_EQ(view->a->GetDecimalQty(), 3);

  EXPECT_EQ(view->SetPatchSize(0, 0, 0, 0, 0, 4), kPlotcoreBadArgument);
  ASSERT_EQ(view->SetPatchSize(0, 0, 0, 0, 256, 256), kPlotcoreDone);
  // The size is the same and the first four arguments differ, yet this counts as unchanged.
  EXPECT_EQ(view->SetPatchSize(1, 1, 1, 1, 256, 256), kPlotcoreUnchanged);

  struct Case {
    int type, scan, index;
    PLOTCORE_STATUS expected;
  };
  // The rows build on each other: the second changes the stored values, so the third, identical to
  // it, must be unchanged. Types 0 to 2 and positionings up to 4 are accepted; 3 as a type and 5
  // as either positioning are refused.
  const Case cases[] = {
      {0, 0, 3, kPlotcoreUnchanged},  // the initial values
      {1, 1, 2, kPlotcoreDone},
      {1, 1, 2, kPlotcoreUnchanged},
      {3, 0, 0, kPlotcoreBadArgument},
      {0, 5, 0, kPlotcoreBadArgument},
      {0, 0, 5, kPlotcoreBadArgument},
      {2, 4, 4, kPlotcoreDone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view->SetInspectionTypeAndPositioning(static_cast<EGdiInspectionType>(c.type),
                                                    static_cast<EGdiAxisPositioning>(c.scan),
                                                    static_cast<EGdiAxisPositioning>(c.index)),
              c.expected)
        << c.type << " " << c.scan << " " << c.index;
  }
}

TEST_F(GViewScansGroupsTest, ShownGroupsComeFromTheActiveScans) {
  ASSERT_EQ(view->SetGroupQty(3), kPlotcoreDone);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  // Scan A stays in group 0 while B is moved to group 2 by itself, so the active scans show groups
  // 0 and 2 but not 1.
  ASSERT_EQ(view->b->SetCurrentGroup(2), kPlotcoreDone);
  // Entries 1 and 2 start with the wrong answer, so the call must both clear and set flags.
  bool shown[3] = {true, true, false};
  ASSERT_EQ(view->GetCurrentlyShownGroupIndexs(shown, 3), kPlotcoreDone);
  EXPECT_TRUE(shown[0]);
  EXPECT_FALSE(shown[1]);
  EXPECT_TRUE(shown[2]);
  bool visible = false;
  ASSERT_EQ(view->IsGroupVisible(2, visible), kPlotcoreDone);
  EXPECT_TRUE(visible);
  // An array of two has no entry for group 2, which B shows, so the call is refused.
  EXPECT_EQ(view->GetCurrentlyShownGroupIndexs(shown, 2), kPlotcoreBadArgument) << "group 2 beyond the count";
  EXPECT_EQ(view->GetCurrentlyShownGroupIndexs(nullptr, 3), kPlotcoreBadArgument);
}

}  // namespace
