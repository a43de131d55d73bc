// The change handlers and pushes in call order on the real container: its own steps, the requests
// it passes on, its window's hide and show, and the recording phased-array component share one
// log; the values are read back from the container's scans.
#include "Application/Displaysync/DataDisplayUpdates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Application/Displaysync/tests/DisplaySyncTestSupport.h"
#include "Application/Plotcore/AxisContainer.h"

namespace displaysynctest {

using Lines = std::vector<std::string>;

// Reports this library made, by line.
std::vector<unsigned long> OwnReports(const plotcoretest::ReportRecorder& reports) {
  std::vector<unsigned long> lines;
  for (const plotcoretest::Report& r : reports.Reports()) {
    // The container and the components report into the same recorder, so the tag picks out the
    // reports of the display updates. An empty result therefore says nothing about reports from
    // the others.
    if (r.tag == u"DataDisplayUpdates.cpp") lines.push_back(r.line);
  }
  return lines;
}

// A missing entry gives the log's size, which is past every found index. In EXPECT_LT(a, b) a
// missing a therefore fails, but a missing b passes, so the presence of the later step has to be
// checked separately.
size_t IndexOf(const Lines& log, const std::string& entry) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

// The init block, the requests the container carries out or holds back, and what it passes on.
constexpr std::initializer_list<const char*> kRequests = {
    "Hidden", "Shown", "SendDSP", "SendProbeAxis", "A-scan definition", "S-scan definition", "PA "};

// Setup and container start on the same group. The log is taken without a filter, so even the hide
// and show of an init block would fail the test: the handler must return before it opens one.
TEST_F(DisplaySyncTest, AGroupChangeToTheCurrentGroupDoesNothing) {
  updates->UpdateFromGroupChange();
  EXPECT_EQ(Log(), Lines{});
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

// The window is hidden for the block; the container's own A-scan request for the new group is
// held by the lock and goes out with the flush after the restore.
TEST_F(DisplaySyncTest, AGroupChangeToAHiddenGroupRunsInsideAnInitBlock) {
  // Only the setup moves here; the handler has to find the new group by reading it and comparing
  // it with the container's.
  setup->SetCurrentGroup(1);
  updates->UpdateFromGroupChange();
  EXPECT_EQ(view->GetCurrentGroup(), 1);
  // In the SendDSP lines the first number is the group and the second the forced flag; the B-scan
  // line adds the clear flag. "1 0" is the container's own request, held by the lock. The lines
  // ending in forced calls for group 0 are the flushes, and "A-scan definition 1" is the held
  // request coming out, for group 1 although the flush names group 0.
  EXPECT_EQ(Log(kRequests), (Lines{"Hidden", "SendDSPAScanDefinition 1 0", "SendDSPAScanDefinition 0 1",
                                   "A-scan definition 1", "SendDSPBScanDefinition 0 1 1", "SendDSPSScanDefinition 0 1",
                                   "SendProbeAxisUpdateMessage 0 1", "Shown"}));
  // The B-scan optimum, then the group becomes current, then its palettes go, all while locked.
  const Lines log = Log();
  // These steps are not among the kRequests prefixes, so they are looked up in the unfiltered log.
  const size_t optimum = IndexOf(log, "UpdateBAndDScanOptimumState 1");
  const size_t current = IndexOf(log, "UpdateBScanCurrentGroupIndicator");
  const size_t palettes = IndexOf(log, "CalculDSPPaletteLUT 1 1");
  EXPECT_LT(optimum, current);
  EXPECT_LT(current, palettes);
  EXPECT_LT(palettes, IndexOf(log, "SendDSPAScanDefinition 0 1"));
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(view->IsOutMessagesActive()) << "the owner messages are back on";
  EXPECT_TRUE(view->IsOutRulerMessagesActive());
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

// The block puts back the message states it found, not its own idea of them.
TEST_F(DisplaySyncTest, AnInitBlockLeavesMutedMessagesMuted) {
  // Only the owner messages are muted and the ruler messages stay on, so the test also shows that
  // the block saves the two states separately. A block that simply switched both on at its end
  // would fail here.
  view->ActivateOutMessages(false);
  setup->SetCurrentGroup(1);
  updates->UpdateFromGroupChange();
  EXPECT_EQ(Log({"Hidden", "Shown"}), (Lines{"Hidden", "Shown"}));
  EXPECT_FALSE(view->IsOutMessagesActive());
  EXPECT_TRUE(view->IsOutRulerMessagesActive());
}

// A lock someone else held stays on: its requests stay held, to go out when that one flushes.
TEST_F(DisplaySyncTest, LocksAreRestoredToWhatTheyWere) {
  // The container goes live first so that the DSP draws the B-scan and its definitions show up as
  // DSP messages that can be counted.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  // The setter returns the state it replaced, so this one call both takes the lock and proves that
  // it was free before.
  ASSERT_FALSE(view->SetDSPBScanDefineLockedState(true));
  // Throws away the messages caused by going live, so that later counts start from zero.
  TakeDspMessages();
  setup->SetCurrentGroup(1);
  updates->UpdateFromGroupChange();
  // The locks are read by setting them to the value they should already have and looking at the
  // returned former state. Each call therefore leaves its lock as the handler left it: the B-scan
  // locked, the other three free.
  EXPECT_TRUE(view->SetDSPBScanDefineLockedState(true)) << "still locked";
  EXPECT_FALSE(view->SetDSPAScanDefineLockedState(false));
  EXPECT_FALSE(view->SetDSPSScanDefineLockedState(false));
  EXPECT_FALSE(view->SetProbeAxisUpdateMessageLockedState(false));
  EXPECT_EQ(view->GetDSPBScanDefineInterceptedRequestQuantity(), 1u) << "the B-scan definition stays held";
  // Taking the messages also empties the queue, so each call counts only the definitions sent
  // since the previous one.
  auto bscanDefinitions = [&] {
    size_t count = 0;
    for (const Message& message : TakeDspMessages()) count += message.first == 0x206 ? 1 : 0;
    return count;
  };
  EXPECT_EQ(bscanDefinitions(), 0u);
  view->SetDSPBScanDefineLockedState(false);
  // The forced call names group 1 but releases the request held for group 0. Exactly one
  // definition may come out: none would mean that the held request was lost, two that it was also
  // sent earlier.
  ASSERT_EQ(view->SendDSPBScanDefinition(1, true, false), kPlotcoreDone);
  EXPECT_EQ(bscanDefinitions(), 1u) << "the held definition of group 0, for the B-scan showing it";
}

TEST_F(DisplaySyncTest, AContextChangeMovesTheContainerAndSendsTheDefinitionsOnce) {
  // The first argument is the group, the second the context within it. Group 0 starts at context 0
  // here, so the index in the group and the absolute index are both 1 below.
  setup->SetCurrentContext(0, 1);
  updates->UpdateFromContextChange();
  SContextIndexs context;
  ASSERT_EQ(view->GetCurrentContextIndex(0, context), kPlotcoreDone);
  EXPECT_EQ(context.first, 1);
  EXPECT_EQ(context.second, 1);
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->converterFactor, 2.0) << "the group's angle-corrected factor";
  // There is no "Hidden" or "Shown": a context change runs without an init block. No lock is on
  // either, so the unforced A-scan request goes straight out. The last 1 of the B-scan line is the
  // clear flag.
  EXPECT_EQ(Log(kRequests),
            (Lines{"SendDSPAScanDefinition 0 0", "A-scan definition 0", "SendDSPBScanDefinition 0 0 1"}));

  ClearLog();
  // The container already has context 1, so repeating the handler must send nothing; a second
  // definition would clear the B-scan images for no change.
  updates->UpdateFromContextChange();
  EXPECT_EQ(Log(kRequests), Lines{}) << "the context did not change";
}

// Live, the DSP draws the B-scan: the context change's B-scan definition reaches the simulated
// DSP with the group's absolute context, and the old images are cleared.
TEST_F(DisplaySyncTest, AContextChangeDefinesTheBScanToTheDsp) {
  setup->SetFirstContext(0, 0);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  // Without a view port the DSP does not draw the B-scan and the expected messages could not
  // appear, so this stops the test with a clear cause.
  ASSERT_NE(view->bscan->GetViewportID(), CGViewScansUT::kNoViewport);
  const uint32_t viewport = view->bscan->GetViewportID();
  TakeDspMessages();
  setup->SetCurrentContext(0, 1);
  updates->UpdateFromContextChange();
  std::vector<Message> bscanMessages;
  for (const Message& message : TakeDspMessages()) {
    // Live, the DSP receives other messages too; the filter keeps the two kinds this test is
    // about, in the order they arrived.
    if (message.first == 0x206 || message.first == 0x303) bscanMessages.push_back(message);
  }
  // The definition: its view port twice, the absolute context, 3, the synchro source (time: no
  // encoder positions the scan axis), the compression validation, then zeros.
  std::vector<uint32_t> definition(26, 0);
  definition[0] = definition[1] = viewport;
  definition[2] = 1;
  definition[3] = 3;
  definition[4] = 1;
  // Comparing the whole list also checks the order: the definition comes first, then the 0x303
  // message, which carries no data.
  EXPECT_EQ(bscanMessages, (std::vector<Message>{{0x206, definition}, {0x303, {}}}));
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, AContextChangeSetsTheUltrasoundAxisFromItsAScanTimesTheFactor) {
  // The values are given to context 1, not 0, so a push that read the A-scan of the former context
  // would show up. Start and range are both multiplied by 2: 2e-6 gives 4e-6 and 10e-6 gives
  // 20e-6.
  setup->SetAScan(0, 1, 2e-6, 10e-6);
  setup->SetCurrentContext(0, 1);
  updates->UpdateFromContextChange();
  double start = 0, range = 0;
  ASSERT_EQ(view->GetAxisPtr(3010)->GetAxisStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->GetAxisPtr(3010)->GetAxisRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 4e-6) << "the angle-corrected factor of group 0 is 2";
  EXPECT_DOUBLE_EQ(range, 20e-6);
}

// The rule behind the table: true depth, and layout 5 or 20, and at least one of linear laws, the
// projection flag or source 3. The fifth row has no such reason, the sixth lacks true depth, and
// the last two have every reason but the wrong layout.
TEST_F(DisplaySyncTest, TheProjectionNeedsTrueDepthAnAScanAndSScanLayoutAndAReason) {
  const struct {
    bool trueDepth;
    uint32_t layout;
    bool linear, projection;
    int32_t source;
    bool expected;
  } cases[] = {
      {true, 5, true, false, 0, true},   {true, 20, true, false, 0, true},   {true, 5, false, true, 0, true},
      {true, 5, false, false, 3, true},  {true, 5, false, false, 0, false},  {false, 5, true, true, 3, false},
      {true, 4, true, true, 3, false},   {true, 6, true, true, 3, false},
  };
  // The cases share one container, so order matters: the fourth row leaves the projection on, and
  // the fifth proves that the push also switches it off.
  for (const auto& c : cases) {
    setup->SetTrueDepth(0, c.trueDepth);
    setup->SetLayout(c.layout);
    setup->SetLinearLaws(0, c.linear);
    setup->SetAScanView(0, c.projection, c.source);
    uint8_t group = 0;
    EXPECT_EQ(updates->IsAScanProjectionActivated(group), c.expected) << c.layout << " " << c.source;
    // The result is not checked because it tells whether the display changed, not whether the
    // projection is on: the first three rows all expect true, so the second and third change
    // nothing.
    updates->UpdateGDIProjectionStateFromHXTIFF(group);
    EXPECT_EQ(view->GetGroupInformation(0)->ascanProjection, c.expected) << c.layout << " " << c.source;
  }
}

TEST_F(DisplaySyncTest, TheAbsoluteContextCountsFromTheGroupsFirstContext) {
  setup->SetGroupQty(2);
  // Group 1 starts at absolute context 2, so its context 1 is 2 + 1 = 3. With a first context of 0
  // the two indexes would be equal and a mix-up would pass unnoticed.
  setup->SetFirstContext(1, 2);
  setup->SetCurrentGroup(1);
  setup->SetCurrentContext(1, 1);
  // The container is moved to group 1 beforehand, so the context handler is tested on its own,
  // without a group change left to do.
  ASSERT_EQ(view->SetCurrentGroup(1, true), kPlotcoreDone);
  updates->UpdateFromContextChange();
  SContextIndexs context;
  ASSERT_EQ(view->GetCurrentContextIndex(1, context), kPlotcoreDone);
  EXPECT_EQ(context.first, 1);
  EXPECT_EQ(context.second, 3);
}

TEST_F(DisplaySyncTest, ALayoutAppliedAgainOnlyPushesTheCScanSources) {
  const std::initializer_list<const char*> kSteps = {"Hidden", "Shown", "SendDSP", "SendProbeAxis", "A-scan definition",
                                                     "UpdateScansPosVSLayout", "SendSpecialColorsToScans"};
  setup->SetLayout(4);  // A and B scans
  // Source 0 is the amplitude of gate A and source 1 that of gate B, one for each C-scan of the
  // pair.
  setup->SetCScanSources(0, {0, 1});
  EXPECT_TRUE(updates->UpdateFromLayoutChange());
  EXPECT_EQ(view->GetLayout(), 3000u);
  // Each C-scan of group 0 takes its source and remakes its palette; the layout answered 0, so it
  // is laid out again, which asks for the A-scan's definition: held until the flush.
  EXPECT_EQ(Log(kSteps), (Lines{"Hidden", "SendSpecialColorsToScans 0", "SendSpecialColorsToScans 0",
                                "UpdateScansPosVSLayout 3000", "SendDSPAScanDefinition 0 0",
                                "SendDSPAScanDefinition 0 1", "A-scan definition 0", "SendDSPBScanDefinition 0 1 1",
                                "SendDSPSScanDefinition 0 1", "SendProbeAxisUpdateMessage 0 1", "Shown"}));
  EXPECT_EQ(view->cscans[0]->GetDataSource().gate, CCScanDataProcessorUltrasound::eGateA);
  EXPECT_EQ(view->cscans[1]->GetDataSource().gate, CCScanDataProcessorUltrasound::eGateB);

  ClearLog();
  // The sources are swapped while the layout stays the same, so there is something to push
  // although the handler answers false: its result speaks of the layout, not of the sources.
  setup->SetCScanSources(0, {1, 0});
  EXPECT_FALSE(updates->UpdateFromLayoutChange());
  // The init block still opens and closes, but without a new layout there are no flushes and no
  // definitions. The two colour lines are the two C-scans taking their sources.
  EXPECT_EQ(Log(kSteps), (Lines{"Hidden", "SendSpecialColorsToScans 0", "SendSpecialColorsToScans 0", "Shown"}));
  EXPECT_EQ(view->cscans[0]->GetDataSource().gate, CCScanDataProcessorUltrasound::eGateB);
  EXPECT_EQ(view->cscans[1]->GetDataSource().gate, CCScanDataProcessorUltrasound::eGateA);
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
  // Stricter than the line above: no library at all may have reported, the container and its scans
  // included.
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(DisplaySyncTest, AnInvalidLayoutIsReportedAndNothingIsApplied) {
  setup->SetLayout(10);  // no longer used
  EXPECT_FALSE(updates->UpdateFromLayoutChange());
  // Not even "Hidden" is logged, so the layout is refused before the init block opens and the
  // window does not flicker.
  EXPECT_EQ(Log(kRequests), Lines{});
  EXPECT_EQ(OwnReports(reports).size(), 1u);
}

TEST_F(DisplaySyncTest, LayoutIdsMapBothWays) {
  updates->InitializeGDIModules(view.get(), ascan.get(), pa.get());
  // The A-scan component assigns these identifiers itself, so the test asks for them instead of
  // writing numbers. Its layout index 0 belongs to setup layout 0, and index 1 to setup layout 15.
  unsigned long ascanLayouts[2] = {};
  ASSERT_EQ(ascan->GetLayoutIDFromLayoutIndex(0, ascanLayouts[0]), kPlotcoreDone);
  ASSERT_EQ(ascan->GetLayoutIDFromLayoutIndex(1, ascanLayouts[1]), kPlotcoreDone);
  const struct {
    uint32_t setup, display;
  } rows[] = {{0, uint32_t(ascanLayouts[0])}, {1, 3010}, {2, 5001}, {3, 3011}, {4, 3000}, {5, 3008}, {6, 3009},
              {7, 3004}, {8, 3002}, {9, 3005}, {12, 3007}, {13, 3020}, {15, uint32_t(ascanLayouts[1])},
              {16, 3006}, {17, 3019}, {18, 3013}, {19, 3014}, {20, 3015}, {21, 3016}, {22, 5002}, {23, 3001},
              {24, 3021}, {25, 3012}, {26, 3017}, {27, 3018}, {28, 3022}, {29, 3023}};
  // Each row is checked in both directions, so two setup layouts sharing one display layout would
  // fail. Setup layout 24 is a valid row, giving 3021; 24 means "invalid" only as an answer in the
  // display's numbering.
  for (const auto& row : rows) {
    EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(row.setup), row.display) << row.setup;
    EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(row.display), row.setup) << row.display;
  }
  // The samples are the three gaps in the table, the first number past the last layout and a
  // number far outside. In the other direction "none" is 30, one past the highest setup layout,
  // 29.
  for (uint32_t unused : {10u, 11u, 14u, 30u, 255u}) EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(unused), 24u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(5000), 30u) << "the component's layout 0";
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(9999), 30u);

  // Setup layouts 2 and 22 are the ones whose identifiers come from the phased-array component.
  // Without it both directions must answer "none" instead of using the missing pointer.
  updates->InitializeGDIModules(view.get(), ascan.get(), nullptr);
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(2), 24u) << "no phased-array component";
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(22), 24u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(5001), 30u);
}

TEST_F(DisplaySyncTest, CScanSourcesFollowTheDataSourceAndGateI) {
  using Processor = CCScanDataProcessorUltrasound;
  const struct {
    int32_t gateIMode;
    CGCScanUT::ESourceValue position;
  } cases[] = {{0, CGCScanUT::ePeakPosition}, {1, CGCScanUT::eEdgePosition}};
  // Source 2 is a position on gate I, and the gate's measurement mode decides which: mode 0 gives
  // the peak position, mode 1 the edge position. Source 0, gate A's amplitude, stays the same in
  // both cases.
  for (const auto& c : cases) {
    setup->SetCScanSources(0, {0, 2});
    setup->SetMeasurementMode(0, 0, c.gateIMode);
    uint8_t group = 0;
    // True in the second round as well: the sources are the same numbers, but the new gate mode
    // changes what the second C-scan shows.
    EXPECT_TRUE(updates->UpdateGDICScanSourcesFromHXTIFF(group));
    const CGCScanUT::SDataSource amplitude = view->cscans[0]->GetDataSource();
    EXPECT_EQ(amplitude.gate, Processor::eGateA);
    EXPECT_EQ(amplitude.value, CGCScanUT::eAmplitude);
    const CGCScanUT::SDataSource position = view->cscans[1]->GetDataSource();
    EXPECT_EQ(position.gate, Processor::eGateI);
    EXPECT_EQ(position.value, c.position) << "gate I mode " << c.gateIMode;
  }

  // Only the flagged groups: C-scan 1 shows group 1 and takes its second view's source.
  ASSERT_EQ(view->cscans[1]->SetCurrentGroup(1), kPlotcoreDone);
  // Group 0 gets a new source too. It must not arrive, because its flag is off, so the first
  // C-scan keeps gate A from the loop above instead of taking gate B.
  setup->SetCScanSources(0, {1, 1});
  setup->SetCScanSources(1, {1, 0});
  // The six entries not written out are false, so group 1 is the only one flagged.
  const bool groups[8] = {false, true};
  EXPECT_TRUE(updates->UpdateGDICScanSourcesForAllGroupFromHXTIFF(groups));
  EXPECT_EQ(view->cscans[0]->GetDataSource().gate, Processor::eGateA) << "group 0 not flagged";
  EXPECT_EQ(view->cscans[1]->GetDataSource().gate, Processor::eGateA);
  EXPECT_EQ(view->cscans[1]->GetDataSource().value, CGCScanUT::eAmplitude);

  // A view of group 1 no C-scan shows changes nothing.
  ASSERT_EQ(view->cscans[1]->SetCurrentGroup(0), kPlotcoreDone);
  uint8_t group = 1;
  EXPECT_FALSE(updates->UpdateGDICScanSourcesFromHXTIFF(group));
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, ThicknessSourcesDropASecondGateEqualToTheFirst) {
  using Processor = CCScanDataProcessorUltrasound;
  const struct {
    int32_t first, second, modeA, modeB;
    Processor::eGate gate1;
    Processor::eMeasurementIndex mode1;
    Processor::eGate gate2;
    Processor::eMeasurementIndex mode2;
  } cases[] = {
      {1, 2, 0, 1, Processor::eGateA, Processor::ePeak, Processor::eGateB, Processor::eEdge},
      {1, 1, 1, 0, Processor::eGateA, Processor::eEdge, Processor::eNoGate, Processor::eNoMeasurement},
      {2, 1, 0, 0, Processor::eGateB, Processor::ePeak, Processor::eGateA, Processor::ePeak},
  };
  // Gates are numbered 1 for A and 2 for B, modes 0 for peak and 1 for edge. Row one keeps both
  // gates. In row two both are gate A, so the second is dropped and gate B's mode plays no part.
  // Row three gives B then A: the order is kept, not sorted.
  for (const auto& c : cases) {
    // Source 3 is the thickness; given to both views, it makes both C-scans of the pair take the
    // gates.
    setup->SetCScanSources(0, {3, 3});
    setup->SetThicknessGates(0, c.first, c.second);
    setup->SetMeasurementMode(0, 1, c.modeA);
    setup->SetMeasurementMode(0, 2, c.modeB);
    uint8_t group = 0;
    // Both pushes must answer true in each round, which works because every row differs from the
    // one before it. A repeated row would answer false.
    EXPECT_TRUE(updates->UpdateGDICScanSourcesFromHXTIFF(group));
    EXPECT_TRUE(updates->UpdateGDIStripChartThicknessFromHXTIFF(group));
    for (const auto& cscan : view->cscans) {
      const CGCScanUT::SDataSource source = cscan->GetDataSource();
      EXPECT_EQ(source.gate, c.gate1) << c.first << " " << c.second;
      EXPECT_EQ(source.measurement, c.mode1);
      EXPECT_EQ(source.secondGate, c.gate2);
      EXPECT_EQ(source.secondMeasurement, c.mode2);
    }
    const CStripChartScanUT::SThicknessSource strip = view->stripChart->GetThicknessSource(0);
    EXPECT_EQ(strip.gate, c.gate1);
    EXPECT_EQ(strip.measurement, c.mode1);
    EXPECT_EQ(strip.secondGate, c.gate2);
    EXPECT_EQ(strip.secondMeasurement, c.mode2);
  }
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

// Moves the setup's current law, as the module following the index offset does.
struct SLawMover : IEventHandler<uint8_t, double> {
  SLawMover(CSetupFixture* setup, uint16_t law) : setup(setup), law(law) {}
  // The offset is ignored: what matters is that the setup's law changes while the offset is still
  // being pushed, inside the handler under test.
  void Invoke(uint8_t group, double) override { setup->SetCurrentContext(group, law); }
  // Compares identity, so two movers with the same law still count as different handlers.
  bool IsEqual(const IEventHandler* other) const override { return other == this; }
  CSetupFixture* setup;
  uint16_t law;
};

TEST_F(DisplaySyncTest, AnIndexOffsetMovingTheLawSendsTheFormerLaw) {
  // Starts on law 1, so that the registered mover, which sets law 0, makes a real change.
  setup->SetCurrentContext(0, 1);
  view->IndexOffsetChangeEvent->Register(new SLawMover(setup.get(), 0));
  setup->SetIndexOffset(0, 0.004);
  updates->UpdateFromProbeIndexOffsetChange();
  driver->PumpUntilIdle();
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->indexOffset, 4.0) << "times the distance factor";
  ASSERT_EQ(mainLog->Count(CDataDisplayUpdates::kContextChangedMessage), 1u);
  const platform::RecordedMessage sent = mainLog->Last(CDataDisplayUpdates::kContextChangedMessage);
  EXPECT_EQ(sent.wParam, 0u);
  // By now the setup already holds law 0, so the handler must have read the law before pushing the
  // offset; reading it afterwards would give 0 here.
  EXPECT_EQ(sent.lParam, 1) << "the law before the offset moved it";

  mainLog->Clear();
  // The mover runs again, but it sets law 0 where law 0 already is. The message depends on the law
  // having changed, not on the offset having been pushed.
  setup->SetIndexOffset(0, 0.006);
  updates->UpdateFromProbeIndexOffsetChange();
  driver->PumpUntilIdle();
  EXPECT_EQ(mainLog->Count(CDataDisplayUpdates::kContextChangedMessage), 0u) << "the law stays 0";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, AScanOffsetGoesTimesTheDistanceFactor) {
  setup->SetScanOffset(0, 0.0125);
  updates->UpdateFromProbeScanOffsetChange();
  // 0.0125 times the distance factor of 1000.
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->scanOffset, 12.5);
}

TEST_F(DisplaySyncTest, ASkewChangeSendsTheQuarterTurnAndTheSectorSkewInWholeDegrees) {
  // An access object without S-scans: no S-scan can show the group, so the skew change must leave
  // out the probe position.
  CISScanAccess access;
  pa->access = &access;
  // The modules are initialised again after the access object is put into the recording component,
  // so that the updates work with this one.
  updates->InitializeGDIModules(view.get(), ascan.get(), pa.get());
  // Skews are in tenths of a degree, so 457 is 45.7 degrees: 44.3 away from 90 and 45.7 away from
  // 0, just past the middle. A result of 0 would mean rounding down instead of to the nearest
  // quarter turn.
  setup->SetSkews(0, 457.0, 0.0);
  updates->UpdateFromProbeSkewAngleChange();
  uint32_t skew = 0;
  ASSERT_EQ(view->GetInterfaceSkewAngle(0, skew), kPlotcoreDone);
  EXPECT_EQ(skew, 900u) << "45.7 degrees is nearest the quarter turn";
  // Crossed with the patch axes; no S-scan shows the group, so no probe position.
  EXPECT_EQ(Log({"PA "}), (Lines{"PA ProbeAxisType 0 7", "PA CursorFromDSP 0"}));
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, TheRealPhasedArrayComponentGivesItsLayoutsAndTakesTheAxisType) {
  UseRealPAComponent();
  unsigned long layouts[3] = {};
  // The identifiers are read from the component, so the test holds whatever numbers it assigns.
  // Index 1 belongs to setup layout 2 and index 2 to setup layout 22, while index 0 has no setup
  // layout.
  for (unsigned long i = 0; i < 3; ++i) ASSERT_EQ(paComponent->GetLayoutIDFromLayoutIndex(i, layouts[i]), kPlotcoreDone);
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(2), layouts[1]);
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(22), layouts[2]);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(layouts[0]), 30u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(layouts[1]), 2u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(layouts[2]), 22u);

  setup->SetSkews(0, 457.0, 0.0);
  updates->UpdateFromProbeSkewAngleChange();
  ASSERT_NE(paComponent->GetGroupInformation(0), nullptr);
  EXPECT_EQ(paComponent->GetGroupInformation(0)->probeAxisType, 7) << "crossed with the patch axes";
  // Going back to no skew after the crossed case proves that the type is pushed again each time; a
  // push that worked once would leave 7 here.
  setup->SetSkews(0, 0.0, 0.0);
  updates->UpdateFromProbeSkewAngleChange();
  EXPECT_EQ(paComponent->GetGroupInformation(0)->probeAxisType, 13) << "along the patch axes";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, TheProbePositionComesFromTheFirstSScanTheDspDraws) {
  UseRealPAComponent();
  CISScanAccess* access = paComponent->GetISScanAccessPointer();
  // Later the last entry of a list with one view port per S-scan is set, which needs at least one
  // S-scan.
  ASSERT_GE(access->GetSScanQuantity(), 1u);
  // The S-scans come from the real component, while view ports and dimensions come from the
  // recording one, so the test controls what the DSP seems to answer.
  pa->access = access;
  updates->InitializeGDIModules(view.get(), ascan.get(), pa.get());
  uint8_t group = 0;
  // No S-scan has a view port yet. The search then ends without a dimension request and without a
  // push, as the empty log below shows.
  EXPECT_FALSE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group)) << "no S-scan drawn by the DSP";
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}), Lines{});

  ClearLog();
  // Every S-scan but the last is marked as not drawn. The search must step over those and ask with
  // view port 7, not stop at the first S-scan of the group.
  pa->viewPorts.assign(access->GetSScanQuantity(), 0xFFFFFFFF);
  pa->viewPorts.back() = 7;
  // The picture from 2 to 6 across and from 1 to 9 down (s x 1e9), times the probe-axis factor
  // 1000: the probe from 2000 over 4000, the depth axis from 1000 over 8000.
  pa->dimension[0] = 2e9;
  pa->dimension[1] = 1e9;
  pa->dimension[2] = 6e9;
  pa->dimension[3] = 9e9;
  EXPECT_TRUE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group));
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}),
            (Lines{"PA Dimension 7", "PA ProbePosition 0 2000.000000 4000.000000"}))
      << "the probe position takes a start and an extent";
  CAxis* depth = view->GetAxisPtr(3011);
  ASSERT_TRUE(depth);
  double depthStart = 0, depthRange = 0;
  ASSERT_EQ(depth->GetAxisStart(depthStart, 0), kPlotcoreDone);
  ASSERT_EQ(depth->GetAxisRange(depthRange, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(depthStart, 1000.0);
  EXPECT_DOUBLE_EQ(depthRange, 8000.0);

  // An empty depth span leaves the depth axis as it is.
  ClearLog();
  // Start and end are both 0, so the span is 0. The earlier range of 8000 has to survive, because
  // an axis without a range could not be drawn to scale.
  pa->dimension[1] = pa->dimension[3] = 0;
  updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  ASSERT_EQ(depth->GetAxisRange(depthRange, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(depthRange, 8000.0);

  ClearLog();
  // The DSP now refuses the answer. The log still shows the request to view port 7 but no probe
  // position, so the values left in the array are not used.
  pa->dimensionAnswer = false;
  EXPECT_FALSE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group));
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}), Lines{"PA Dimension 7"});
}

// Live, the simulated DSP draws the component's S-scan in a view port of its own; before any cycle
// reached it, it knows no extents of the sector and answers zeros: the probe position becomes
// empty, which leaves the probe axis's limits as they are (a real sector's extents are checked
// with the live phased-array picture).
TEST_F(DisplaySyncTest, TheProbePositionComesFromTheDspOfTheRealComponent) {
  UseRealPAComponent();
  setup->SetLayout(2);  // the S-scan alone
  // Live and with the S-scan layout applied, the S-scan gets a view port from the container; both
  // steps must come before the dimension request.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  EXPECT_TRUE(updates->UpdateFromLayoutChange());
  CGSScan* sscan = nullptr;
  ASSERT_EQ(paComponent->GetSScanPointer(0, &sscan), kPlotcoreDone);
  // One view port, and it belongs to the S-scan: this makes sure that the zeros below are the
  // DSP's answer and not the path for a scan it does not draw.
  ASSERT_EQ(view->GetDSPViewPorts().size(), 1u);
  ASSERT_EQ(sscan->GetViewportID(), view->GetDSPViewPorts()[0].viewportId);
  uint8_t group = 0;
  CAxis* depth = view->GetAxisPtr(3011);
  ASSERT_TRUE(depth);
  double depthRange = 0;
  // The range is read beforehand and compared afterwards, so the test does not depend on the
  // axis's default.
  ASSERT_EQ(depth->GetAxisRange(depthRange, 0), kPlotcoreDone);
  EXPECT_TRUE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group)) << "the default extent of 1 emptied";
  EXPECT_DOUBLE_EQ(paComponent->GetGroupInformation(0)->probeStart, 0.0);
  EXPECT_DOUBLE_EQ(paComponent->GetGroupInformation(0)->probeExtent, 0.0);
  double after = 0;
  ASSERT_EQ(depth->GetAxisRange(after, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(after, depthRange) << "no depth span, the depth axis as it was";
  EXPECT_FALSE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group)) << "the same answer again";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, StripChartSettingsAreConverted) {
  setup->SetStripChartMode(0);
  EXPECT_TRUE(updates->UpdateGDIStripChartModeFromHXTIFF());
  EXPECT_EQ(view->stripChart->GetMode(), CStripChartScanUT::eAllGroups);
  // The mode itself is pushed. Only the question that follows, whether the acquisition is in
  // analysis, finds no acquisition and reports it.
  EXPECT_EQ(OwnReports(reports).size(), 1u) << "no acquisition to ask about analysis mode";
  const struct {
    // Data types 0 to 4 pass unchanged, modes and orientations 0 to 2. Anything outside, negative
    // values included, falls to the last value: -1 gives type 4, mode 2 and orientation 2.
    int32_t in, type, mode, orientation;
  } rows[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 2, 2}, {4, 4, 2, 2}, {-1, 4, 2, 2}};
  for (const auto& r : rows) {
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartDataTypeFromHXTIFF2GDI(r.in), r.type) << r.in;
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartModeFromHXTIFF2GDI(r.in), r.mode) << r.in;
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartOrientationFromHXTIFF2GDI(r.in), r.orientation) << r.in;
  }
}

// An acquisition engine on a module of the test's own: created, its threads idle.
class CIdleEngine : public acq_test::HeapModule<acq_test::StillEngine> {
 public:
  explicit CIdleEngine(CAcquisitionDataLink* link) : acq_test::HeapModule<acq_test::StillEngine>(link) {
    InitACQMgr(nullptr, u"\\Temp", nullptr);
  }
  // Ended here, while the module's own buffer release still stands.
  ~CIdleEngine() override { EndThreads(); }
};

// Writes each refresh down with the strip chart's mode and orientation when it came.
struct SRefreshLog : IEventHandler<long, long> {
  SRefreshLog(Lines* log, const CStripChartScanUT* strip) : log(log), strip(strip) {}
  void Invoke(long first, long second) override {
    // Mode and orientation are read at the moment of the event. A refresh sent before its push
    // would therefore write the old value into the line.
    log->push_back("refresh " + std::to_string(first) + " " + std::to_string(second) + " mode " +
                   std::to_string(strip->GetMode()) + " orientation " + std::to_string(strip->GetOrientation()));
  }
  bool IsEqual(const IEventHandler<long, long>* other) const override { return other == this; }
  Lines* log;
  const CStripChartScanUT* strip;
};

// In analysis the display is refreshed after the data, mode and orientation pushes, once each
// and with the new value already in the strip chart; the range and the speed refresh nothing.
TEST_F(DisplaySyncTest, StripChartChangesRefreshTheDisplayOnlyInAnalysis) {
  // Declared before the engine that holds its address, so it is destroyed after it.
  acq_test::RecordingLink link;
  CIdleEngine engine(&link);
  ASSERT_EQ(engine.Start(true), 1);
  updates->InitializeAcquisitionModule(&engine);
  Lines refreshes;
  updates->RefreshEvent->Register(new SRefreshLog(&refreshes, view->stripChart.get()));
  // Orientation 1 and range 25 are checked after the first pass; the first two arguments are the
  // data settings.
  setup->SetStripChartView(2, 0, 1, 25.0);
  setup->SetStripChartMode(0);

  const struct {
    const char* name;
    bool (CDataDisplayUpdates::*push)();
    bool refreshes;
  } pushes[] = {
      {"data 1", &CDataDisplayUpdates::UpdateGDIStripChartData1FromHXTIFF, true},
      {"data 2", &CDataDisplayUpdates::UpdateGDIStripChartData2FromHXTIFF, true},
      {"mode", &CDataDisplayUpdates::UpdateGDIStripChartModeFromHXTIFF, true},
      {"range", &CDataDisplayUpdates::UpdateGDIStripChartRealTimeRangeFromHXTIFF, false},
      {"speed", &CDataDisplayUpdates::UpdateGDIStripChartAveragePRFFromHXTIFF, false},
      {"orientation", &CDataDisplayUpdates::UpdateGDIStripChartOrientationFromHXTIFF, true},
  };
  // First pass, still acquiring: the values must arrive in the strip chart, but no push may
  // refresh. The raw pointer is needed because a smart pointer has no ->* operator.
  for (const auto& p : pushes) (updates.get()->*p.push)();
  EXPECT_EQ(refreshes, Lines{}) << "acquiring";
  EXPECT_EQ(view->stripChart->GetMode(), CStripChartScanUT::eAllGroups);
  EXPECT_EQ(view->stripChart->GetOrientation(), CStripChartScan::EGDIStripChartOrientation(1));
  EXPECT_DOUBLE_EQ(view->stripChart->GetRealTimeRange(), 25.0);

  engine.SetAnalysisMode(true);
  ASSERT_TRUE(engine.IsInAnalysisMode());
  // Mode and orientation get new values, while the two data settings keep theirs. The data pushes
  // must still refresh once each in analysis, so the refresh does not depend on the value being
  // different.
  setup->SetStripChartMode(1);
  setup->SetStripChartView(2, 0, 0, 25.0);
  for (const auto& p : pushes) {
    // Cleared before each push so that refreshes are counted per push. After the loop the list
    // holds what the last push, the orientation, left behind.
    refreshes.clear();
    (updates.get()->*p.push)();
    EXPECT_EQ(refreshes.size(), p.refreshes ? 1u : 0u) << p.name;
  }
  EXPECT_EQ(refreshes, Lines{"refresh 0 0 mode 1 orientation 0"}) << "the orientation's refresh comes after it";
  engine.SetAnalysisMode(false);
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
  EXPECT_TRUE(engine.Reports().empty());
}

// The speed is the average rate truncated to whole points a second; the setup's "no rate yet"
// (the largest double) and rates that are no speed leave the strip chart's own.
TEST_F(DisplaySyncTest, TheStripChartSpeedIsTheWholeAverageRate) {
  // The chart's own starting speed is read rather than assumed; the first case expects it to stay.
  const uint32_t initial = view->stripChart->GetPRFSpeed();
  const struct {
    double prf;
    bool pushed;
    // The cases build on each other: -5 and 5e9 are refused, so the 123 from the row before stays.
    // 4294967295.5 is above the largest 32-bit value but truncates to it, so the limit has to be
    // tested as below 4294967296. 0.4 is a valid rate and gives speed 0.
    uint32_t speed;
  } cases[] = {{1.7976931348623157e308, false, initial}, {123.9, true, 123}, {-5, false, 123},
               {5e9, false, 123}, {4294967295.5, true, 4294967295u}, {0.4, true, 0}};
  for (const auto& c : cases) {
    setup->SetStripChartAveragePRF(c.prf);
    EXPECT_EQ(updates->UpdateGDIStripChartAveragePRFFromHXTIFF(), c.pushed) << c.prf;
    EXPECT_EQ(view->stripChart->GetPRFSpeed(), c.speed) << c.prf;
  }
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

PALETTEENTRY Entry(BYTE red, BYTE green, BYTE blue) { return PALETTEENTRY{red, green, blue, 0}; }

// PALETTEENTRY has no comparison operator, so entries are compared as text, which also makes a
// failure readable.
std::string Text(const PALETTEENTRY& e) {
  return std::to_string(e.peRed) + "," + std::to_string(e.peGreen) + "," + std::to_string(e.peBlue) + "," +
         std::to_string(e.peFlags);
}

// Each kind takes the colours of the display palette its info palette names, depth first, then
// amplitude and TOFD; a special colour table goes along when it is not empty.
TEST_F(DisplaySyncTest, EachPaletteKindTakesTheColoursOfItsDisplayPalette) {
  // Three tables made by hand in the setup's colour format, 0x00BBGGRR.
  std::vector<uint32_t> amplitude(256), depth(256), tofd(256);
  std::vector<PALETTEENTRY> expected[3];
  // For i = 0 the depth colour is 0x0040FF00: blue 0x40, green 255, red 0. The ramps change with
  // every entry and use different channels, so a swapped channel, a shifted index or a mixed-up
  // kind each shows.
  for (uint32_t i = 0; i < 256; ++i) {
    const BYTE level = static_cast<BYTE>(i), inverse = static_cast<BYTE>(255 - i);
    amplitude[i] = i;                      // red ramp
    depth[i] = (255 - i) << 8 | 0x400000;  // green down, blue 0x40
    tofd[i] = i << 16 | i << 8 | i;        // grey ramp
    expected[0].push_back(Entry(level, 0, 0));
    expected[1].push_back(Entry(0, inverse, 0x40));
    expected[2].push_back(Entry(level, level, level));
  }
  // The second argument is the kind and the third the display palette it names. The names 3, 4 and
  // 5 differ from the kinds 0, 1 and 2, so a push that used the kind as the palette number would
  // find the wrong table.
  setup->SetPalette(0, 0, 3, amplitude, {});
  setup->SetPalette(0, 1, 4, depth, {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0});
  setup->SetPalette(0, 2, 5, tofd, {200, 100, 50, 0});
  uint8_t group = 0;
  EXPECT_TRUE(updates->UpdateGDIPaletteColorsFromHXTIFF(group));
  // Special colours take four bytes each: the 12 bytes of the depth table give 3 colours, the 4
  // bytes of the TOFD table give 1. Amplitude has an empty table, so no SetSpecialColors follows
  // its entries.
  EXPECT_EQ(Log({"SetPaletteEntries", "SetSpecialColors"}),
            (Lines{"SetPaletteEntries 1", "SetSpecialColors 1 3", "SetPaletteEntries 0", "SetPaletteEntries 2",
                   "SetSpecialColors 2 1"}));
  for (uint32_t type = 0; type < 3; ++type) {
    // Asserted before the palette is indexed and used, so a missing palette ends the test instead
    // of crashing it.
    ASSERT_LT(type, view->m_palettes.size());
    ASSERT_NE(view->m_palettes[type], nullptr);
    std::vector<PALETTEENTRY> entries(256);
    ASSERT_EQ(view->m_palettes[type]->GetPaletteEntries(0, 256, entries.data()), 256u);
    for (uint32_t i = 0; i < 256; ++i) {
      ASSERT_EQ(Text(entries[i]), Text(expected[type][i])) << "palette type " << type << " entry " << i;
    }
  }
  EXPECT_EQ(view->GetSpecialColorIndex(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(view->GetSpecialColorIndex(1, 1), RGB(40, 50, 60));
  EXPECT_EQ(view->GetSpecialColorIndex(1, 2), RGB(70, 80, 90));
  EXPECT_EQ(view->GetSpecialColorIndex(2, 0), RGB(200, 100, 50));
  EXPECT_EQ(view->GetSpecialColorIndex(2, 1), RGB(255, 255, 255)) << "the container's own for what the table lacks";
  EXPECT_EQ(view->GetSpecialColorIndex(0, 0), RGB(0, 0, 0)) << "no table: the container's own";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, MissingModulesAreReportedAndEndTheOperation) {
  // No setup, window or display module is connected. Both calls below must stop at the first thing
  // missing, which is why they make two reports in total and not one for each missing module.
  CDataDisplayUpdates bare;
  bare.UpdateFromGroupChange();
  uint8_t group = 0;
  EXPECT_FALSE(bare.UpdateGDIProbeScanOffsetFromHXTIFF(group));
  EXPECT_EQ(OwnReports(reports).size(), 2u);
  EXPECT_EQ(Log(), Lines{});
  reports.Clear();
  // The display modules stay connected and only the conversion factors are taken away, so the
  // offset push gets further than in the bare object but must still end with a single report.
  updates->InitializeConverterPointers(nullptr, nullptr, nullptr);
  EXPECT_FALSE(updates->UpdateGDIProbeScanOffsetFromHXTIFF(group));
  EXPECT_EQ(OwnReports(reports).size(), 1u);
}

}  // namespace displaysynctest
