// The ultrasound scans container's structure: pair quantity, group records and their defaults,
// the per-context tables, the follow-up steps of the group and context operations, and the
// C-scan accessors. The steps the container hands on are written to a log by a small container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace {

using plotcoretest::ReportRecorder;
using sonoplottest::CLoggingViewUT;

// Reports carry the reporting class's file name.
const std::u16string kSource = u"GViewScansUT";

class GViewScansUTTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so every test starts with an empty recorder
  // and a container that has never been created. The recorder is declared before the container and
  // so outlives it.
  ReportRecorder m_reports;
  CLoggingViewUT m_view;
};

// The quantity can be set once. 0 and 4 fall outside the range and answer 0x80000005, leaving the
// quantity at 0. After 2 is accepted, even the valid 3 is refused, this time with 0x80000001, and
// 2 stays.
TEST_F(GViewScansUTTest, PairQuantityIsFixedOnceBetweenOneAndThree) {
  EXPECT_EQ(m_view.SetCScanPairQuantity(0), static_cast<PLOTCORE_STATUS>(0x80000005));
  // The refusals of 0 and 4 may come from the same check. Forgetting the reported sites lets the
  // second one be reported as well, which the count of three tags at the end relies on.
  PlotcoreForgetReportedSites();
  EXPECT_EQ(m_view.SetCScanPairQuantity(4), static_cast<PLOTCORE_STATUS>(0x80000005));
  EXPECT_EQ(m_view.GetCScanPairQuantity(), 0);
  EXPECT_EQ(m_view.SetCScanPairQuantity(2), 0);
  EXPECT_EQ(m_view.SetCScanPairQuantity(3), static_cast<PLOTCORE_STATUS>(0x80000001));
  EXPECT_EQ(m_view.GetCScanPairQuantity(), 2);
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{kSource, kSource, kSource}));
}

// Creation needs the pair quantity first. The refusal must come before any follow-up step or
// window: the log is empty, there is no window handle, and a single report is left.
TEST_F(GViewScansUTTest, CreateBeforeThePairQuantityMakesNothing) {
  EXPECT_EQ(m_view.Create(RECT{0, 0, 200, 100}, nullptr, 7, CGWndObject::eWindowType{}, nullptr),
            static_cast<PLOTCORE_STATUS>(0x80000001));
  EXPECT_TRUE(m_view.log.empty());
  EXPECT_FALSE(m_view.IsCreated());
  EXPECT_EQ(m_view.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{kSource});
}

TEST_F(GViewScansUTTest, NewGroupsTakeTheUltrasoundDefaults) {
  ASSERT_EQ(m_view.SetGroupQty(1), 0);
  // Growing from one group to three checks the defaults both of the record made by the first call
  // and of the two records added later.
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  for (uint8_t group = 0; group < 3; ++group) {
    const SGroupInformationUT* record = m_view.GetGroupInformation(group);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->converterFactor, 1.0);
    EXPECT_EQ(record->zeroAngleConverterFactor, 1.0);
    EXPECT_TRUE(record->gateShown[0] && record->gateShown[1] && record->gateShown[2]);
    EXPECT_EQ(record->distanceFactor, 1.0);
    EXPECT_EQ(record->specimenLength, 1.0);
    EXPECT_EQ(record->scanResolution, 1.0);
    EXPECT_EQ(record->indexResolution, 1.0);
    EXPECT_EQ(record->contextIndexStep, 1.0);
    EXPECT_EQ(record->scanOffset, 0.0);
    EXPECT_EQ(record->indexOffset, 0.0);
    EXPECT_EQ(record->soundPath, eHalfPath);
    EXPECT_EQ(record->scanningMode, ePlotcore_UT_Sectorial);
    EXPECT_FALSE(record->rectified);
    EXPECT_EQ(record->beamAndWedgeDelays, nullptr);
    EXPECT_EQ(record->beamAndWedgeDelayCount, 0);
    EXPECT_EQ(record->soundPathConverterA, nullptr);
    EXPECT_EQ(record->soundPathConverterCount, 0);
  }
  // Index 3 is one past the last of three groups. It answers null without a report, so callers
  // have to check the pointer themselves.
  EXPECT_EQ(m_view.GetGroupInformation(3), nullptr);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTTest, GroupQuantityFollowUpSteps) {
  struct Case {
    uint8_t from, to;
    std::vector<std::string> steps;
  };
  // Builds the tail that every real change of quantity ends with: the limits for all groups, one
  // line for each remaining group, then three closing steps. For 1 to 2 that makes 3 + 1 + 2 + 3 =
  // 9 log lines, for 2 to 1 it makes 2 + 1 + 1 + 3 = 7.
  auto with = [](std::vector<std::string> head, uint8_t groups) {
    head.push_back("UpdateGroupAxisLimitsForAllGroup");
    for (uint8_t g = 0; g < groups; ++g) head.push_back("UpdateGroupAxisLimits " + std::to_string(g));
    for (const char* step : {"UpdatePatchAxisZoomableState", "UpdateCommonTitleBarColumnQuantity",
                             "UpdateCommonTitleBarColumnColor"}) {
      head.push_back(step);
    }
    return head;
  };
  const Case cases[] = {
      {1, 2, with({"UpdateCScanGroupIndex", "UpdateIndexAxisLimits", "UpdateScanAxisLimits"}, 2)},
      // Fewer groups: the scans of the groups gone are handed over first, the C-scans with them.
      {2, 1, with({"UpdateCScanGroupIndex", "UpdateCScanGroupIndex"}, 1)},
      {2, 2, {}},
  };
  for (const Case& c : cases) {
    // A container of its own for each case, with the log cleared after the starting quantity is
    // set, so that only the steps of the tested change are compared.
    CLoggingViewUT view;
    ASSERT_EQ(view.SetGroupQty(c.from), 0);
    view.log.clear();
    // Setting the same quantity again answers kPlotcoreUnchanged and must run no step at all,
    // hence the empty list of the last case.
    EXPECT_EQ(view.SetGroupQty(c.to), c.from == c.to ? kPlotcoreUnchanged : kPlotcoreDone);
    EXPECT_EQ(view.log, c.steps) << int{c.from} << " -> " << int{c.to};
  }
}

TEST_F(GViewScansUTTest, ShrinkingDropsTheRecordsOfRemovedGroups) {
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  // The context range includes both ends, so 0 to 3 gives 3 - 0 + 1 = 4 table entries for group 2.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 2), 0);
  ASSERT_EQ(m_view.GetGroupInformation(2)->beamAndWedgeDelayCount, 4);
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  EXPECT_EQ(m_view.GetGroupInformation(2), nullptr);
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  // The group comes back with fresh defaults, not with the old tables.
  EXPECT_EQ(m_view.GetGroupInformation(2)->beamAndWedgeDelays, nullptr);
  EXPECT_EQ(m_view.GetGroupInformation(2)->beamAndWedgeDelayCount, 0);
}

TEST_F(GViewScansUTTest, ContextTablesFollowTheContextQuantity) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  m_view.log.clear();
  // Contexts 0 to 4 make five entries. The last argument names the group, and each logged step
  // carries that group, 1, although it was never made the current one.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {4, 0}, nullptr, 1), 0);
  EXPECT_EQ(m_view.log, (std::vector<std::string>{
                            "UpdateAngleAndContextAxisFromScanningMode 1", "UpdateAngleAxisContextDataCursor 1",
                            "UpdateIndexAxisResol 1 1.000000", "UpdateIndexAxisDataCursorLimits 1",
                            "UpdateCScanFirstContextIndex 1"}));
  // The record is fetched once and read again after each later SetContextQty, so those calls have
  // to change the record in place.
  const SGroupInformationUT* record = m_view.GetGroupInformation(1);
  ASSERT_NE(record->beamAndWedgeDelays, nullptr);
  EXPECT_EQ(record->beamAndWedgeDelayCount, 5);
  EXPECT_EQ(record->beamAndWedgeDelays->values.size(), 5u);
  EXPECT_EQ(record->soundPathConverterCount, 5);
  EXPECT_EQ(record->soundPathConverterA->values.size(), 5u);
  EXPECT_EQ(record->soundPathConverterB->values.size(), 5u);
  // The other group must stay without tables, because context quantities are kept for each group
  // separately.
  EXPECT_EQ(m_view.GetGroupInformation(0)->beamAndWedgeDelays, nullptr);

  // The same quantity again keeps the very same tables.
  const SContextTables* delays = record->beamAndWedgeDelays.get();
  const SContextTables* converter = record->soundPathConverterA.get();
  // Contexts 1 to 5 are again five. The tables depend on the count and not on where the range
  // starts, so a shifted range must not replace them.
  ASSERT_EQ(m_view.SetContextQty({1, 0}, {5, 0}, nullptr, 1), 0);
  EXPECT_EQ(record->beamAndWedgeDelays.get(), delays);
  EXPECT_EQ(record->soundPathConverterA.get(), converter);

  // Another quantity replaces them; a reader holding the old table still reads it safely.
  std::shared_ptr<SContextTables> held = record->beamAndWedgeDelays;
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {1, 0}, nullptr, 1), 0);
  // The held reference keeps the old table alive, so its address cannot be reused for the new one
  // and differing pointers really mean a new table.
  EXPECT_NE(record->beamAndWedgeDelays.get(), held.get());
  EXPECT_EQ(record->beamAndWedgeDelayCount, 2);
  EXPECT_EQ(record->soundPathConverterB->values.size(), 2u);
  EXPECT_EQ(held->values.size(), 5u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTTest, CurrentGroupAndContextFollowUpSteps) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  m_view.log.clear();
  ASSERT_EQ(m_view.SetCurrentGroup(1, false), 0);
  // The base's hand-over of the new group ends with the C-scans, then the container's steps.
  EXPECT_EQ(m_view.log, (std::vector<std::string>{
                            "UpdateCScanGroupIndex", "UpdateBScanCurrentGroupIndicator",
                            "UpdateBAndDScanOptimumState 1", "UpdateCScanFirstContextIndex 1",
                            "UpdateCScanCurrentGroupIndicator", "UpdateFFTLimits 1",
                            "UpdateScanRectificationFromCurrentGroup 1", "UpdateCommonTitleBarColumnColor",
                            "UpdateVolumetricScanAxisResolutions"}));
  m_view.log.clear();
  // Choosing the group that is already current is answered as unchanged and runs none of the steps
  // above.
  EXPECT_EQ(m_view.SetCurrentGroup(1, false), kPlotcoreUnchanged);
  EXPECT_TRUE(m_view.log.empty());

  // Group 1 is current here, but the contexts belong to group 0. The steps logged below must name
  // group 0, the group passed in, not the current one.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 0), 0);
  m_view.log.clear();
  ASSERT_EQ(m_view.SetCurrentContextIndex({2, 0}, 0), 0);
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"UpdateContextAxisContextDataCursor 0",
                                                  "UpdateAngleAxisContextDataCursor 0",
                                                  "UpdateIndexAxisContextDataCursor 0", "UpdateFFTLimits 0"}));
  m_view.log.clear();
  EXPECT_EQ(m_view.SetCurrentContextIndex({2, 0}, 0), kPlotcoreUnchanged);
  EXPECT_TRUE(m_view.log.empty());
}

TEST_F(GViewScansUTTest, PointQuantityUpdatesBothUltrasoundAxes) {
  ASSERT_EQ(m_view.SetGroupQty(1), 0);
  m_view.log.clear();
  // One change of the point quantity has to refresh the FFT limits first and then both axes, 3010
  // and 3011, for the same group.
  ASSERT_EQ(m_view.SetPointsQty(512, 0), 0);
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"UpdateFFTLimits 0", "UpdateUSoundResols 3010 0",
                                                  "UpdateUSoundResols 3011 0"}));
  EXPECT_EQ(m_view.GetMaxFFTFrequency(), 50u);
}

TEST_F(GViewScansUTTest, CScanAccessorsCheckPairAndSource) {
  ASSERT_EQ(m_view.SetCScanPairQuantity(2), 0);
  // Not created yet: no scan, and nothing to report for a pair in range.
  EXPECT_EQ(m_view.GetCScanUTPointer(1, eCScanSource1), nullptr);
  EXPECT_TRUE(m_reports.Reports().empty());
  // With a quantity of 2 the valid pairs are 0 and 1, so 2 is the first index out of range and is
  // reported.
  EXPECT_EQ(m_view.GetCScanUTPointer(2, eCScanSource0), nullptr);
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{kSource});
  m_reports.Clear();
  PlotcoreForgetReportedSites();
  // The pair is valid here and the source is not: only sources 0 and 1 exist, so the cast makes a
  // value just past them.
  EXPECT_EQ(m_view.GetCScanUTPointer(0, static_cast<eCScanIndexBySource>(2)), nullptr);
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{kSource});
  m_reports.Clear();
  // Unlike the pointer accessor, asking whether a missing scan is on leaves a report, even for a
  // valid pair and source.
  EXPECT_FALSE(m_view.IsCScanOn(0, eCScanSource0));
  EXPECT_FALSE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTTest, UltrasoundScanTypeIdentifiers) {
  // The values sit on both sides of each limit: 201000 and 201004 are still ultrasound types,
  // while 200999 and 201005 are not.
  const std::pair<uint32_t, bool> cases[] = {{200999, false}, {201000, true}, {201002, true},
                                             {201004, true},  {201005, false}, {0, false}};
  for (auto [id, expected] : cases) EXPECT_EQ(m_view.IsAnUTScanTypeID(id), expected) << id;
}

TEST_F(GViewScansUTTest, EventsOwnTheirHandlers) {
  // A handler whose destruction is seen, to show the container deletes what stays registered.
  struct CountingHandler : IEventHandler<bool, uint8_t> {
    explicit CountingHandler(int* deleted) : deleted(deleted) {}
    ~CountingHandler() override { ++*deleted; }
    void Invoke(bool, uint8_t) override {}
    // Equality by identity: two handlers sharing one counter still count as different.
    bool IsEqual(const IEventHandler<bool, uint8_t>* other) const override { return other == this; }
    int* deleted;
  };
  // The counter lives outside the inner block because the handler writes to it while the container
  // is being destroyed.
  int deleted = 0;
  {
    CLoggingViewUT view;
    // Registering hands the handler over to the event, so the test must not delete it.
    EXPECT_EQ(view.RectificationChangeEvent->Register(new CountingHandler(&deleted)), 0);
    // A null handler is refused with 87 and leaves the one registered before in place.
    EXPECT_EQ(view.RectificationChangeEvent->Register(nullptr), 87);
  }
  // Exactly one deletion: the handler is neither leaked nor deleted twice.
  EXPECT_EQ(deleted, 1);
}

}  // namespace
