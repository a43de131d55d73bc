// The change handlers and pushes in call order: the real container's own follow-up steps and
// the recording fakes share one log.
#include "Application/Displaysync/DataDisplayUpdates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Application/Displaysync/tests/DisplaySyncTestSupport.h"

namespace displaysynctest {

using Lines = std::vector<std::string>;

// Reports this library made, by line.
std::vector<unsigned long> OwnReports(const plotcoretest::ReportRecorder& reports) {
  std::vector<unsigned long> lines;
  for (const plotcoretest::Report& r : reports.Reports()) {
    if (r.tag == u"DataDisplayUpdates.cpp") lines.push_back(r.line);
  }
  return lines;
}

size_t IndexOf(const Lines& log, const std::string& entry) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

constexpr std::initializer_list<const char*> kControlCalls = {
    "BeginGDIInit", "EndGDIInit", "AScanLock", "BScanLock", "SScanLock", "ProbeAxisLock", "AScanDefinition",
    "BScanDefinition", "SScanDefinition", "ProbeAxisUpdate", "IsValidLayoutID", "SetLayout", "UpdateLayout",
    "BScanParsing", "CScanSource", "CScanThickness", "PA "};

TEST_F(DisplaySyncTest, AGroupChangeToTheCurrentGroupDoesNothing) {
  updates->UpdateFromGroupChange();
  EXPECT_EQ(Log(), Lines{});
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, AGroupChangeToAHiddenGroupRunsInsideAnInitBlock) {
  setup->SetCurrentGroup(1);
  updates->UpdateFromGroupChange();
  EXPECT_EQ(view->GetCurrentGroup(), 1);
  EXPECT_EQ(Log(kControlCalls), (Lines{"BeginGDIInit", "AScanLock 1", "BScanLock 1", "SScanLock 1",
                                       "ProbeAxisLock 1", "BScanParsing 1 1", "AScanLock 0", "BScanLock 0",
                                       "SScanLock 0", "ProbeAxisLock 0", "AScanDefinition 0 1",
                                       "BScanDefinition 0 1 1", "SScanDefinition 0 1", "ProbeAxisUpdate 0 1",
                                       "EndGDIInit"}));
  // The group becomes current, then its palettes go, all while the definitions are locked.
  const Lines log = Log();
  const size_t current = IndexOf(log, "UpdateBScanCurrentGroupIndicator");
  const size_t palettes = IndexOf(log, "CalculDSPPaletteLUT 1 1");
  EXPECT_LT(IndexOf(log, "BScanParsing 1 1"), current);
  EXPECT_LT(current, palettes);
  EXPECT_LT(palettes, IndexOf(log, "AScanLock 0"));
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, LocksAreRestoredToWhatTheyWere) {
  control->locks[1] = true;
  setup->SetCurrentGroup(1);
  updates->UpdateFromGroupChange();
  EXPECT_EQ(Log({"BScanLock"}), (Lines{"BScanLock 1", "BScanLock 1"}));
  EXPECT_TRUE(control->locks[1]);
  EXPECT_FALSE(control->locks[0]);
}

TEST_F(DisplaySyncTest, AContextChangeMovesTheContainerAndSendsTheDefinitionsOnce) {
  setup->SetCurrentContext(0, 1);
  updates->UpdateFromContextChange();
  SContextIndexs context;
  ASSERT_EQ(view->GetCurrentContextIndex(0, context), kPlotcoreDone);
  EXPECT_EQ(context.first, 1);
  EXPECT_EQ(context.second, 1);
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->converterFactor, 2.0) << "the group's angle-corrected factor";
  EXPECT_EQ(Log(kControlCalls), (Lines{"AScanDefinition 0 0", "BScanDefinition 0 0 1"}));

  ClearLog();
  updates->UpdateFromContextChange();
  EXPECT_EQ(Log(kControlCalls), Lines{}) << "the context did not change";
}

TEST_F(DisplaySyncTest, AContextChangeSetsTheUltrasoundAxisFromItsAScanTimesTheFactor) {
  setup->SetAScan(0, 1, 2e-6, 10e-6);
  setup->SetCurrentContext(0, 1);
  updates->UpdateFromContextChange();
  double start = 0, range = 0;
  ASSERT_EQ(view->GetAxisPtr(3010)->GetAxisStart(start, 0), kPlotcoreDone);
  ASSERT_EQ(view->GetAxisPtr(3010)->GetAxisRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 4e-6) << "the angle-corrected factor of group 0 is 2";
  EXPECT_DOUBLE_EQ(range, 20e-6);
}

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
  for (const auto& c : cases) {
    setup->SetTrueDepth(0, c.trueDepth);
    setup->SetLayout(c.layout);
    setup->SetLinearLaws(0, c.linear);
    setup->SetAScanView(0, c.projection, c.source);
    uint8_t group = 0;
    EXPECT_EQ(updates->IsAScanProjectionActivated(group), c.expected) << c.layout << " " << c.source;
    updates->UpdateGDIProjectionStateFromHXTIFF(group);
    EXPECT_EQ(view->GetGroupInformation(0)->ascanProjection, c.expected) << c.layout << " " << c.source;
  }
}

TEST_F(DisplaySyncTest, TheAbsoluteContextCountsFromTheGroupsFirstContext) {
  setup->SetGroupQty(2);
  setup->SetFirstContext(1, 2);
  setup->SetCurrentGroup(1);
  setup->SetCurrentContext(1, 1);
  ASSERT_EQ(view->SetCurrentGroup(1, true), kPlotcoreDone);
  updates->UpdateFromContextChange();
  SContextIndexs context;
  ASSERT_EQ(view->GetCurrentContextIndex(1, context), kPlotcoreDone);
  EXPECT_EQ(context.first, 1);
  EXPECT_EQ(context.second, 3);
}

TEST_F(DisplaySyncTest, ALayoutAppliedAgainOnlyPushesTheCScanSources) {
  setup->SetLayout(4);  // A and B scans
  setup->SetCScanSources(0, {0, 1});
  setup->SetCScanSources(1, {1, 0});
  EXPECT_TRUE(updates->UpdateFromLayoutChange());
  const Lines first = Log(kControlCalls);
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(Lines(first.begin(), first.begin() + 7),
            (Lines{"IsValidLayoutID 3000", "BeginGDIInit", "AScanLock 1", "BScanLock 1", "SScanLock 1",
                   "ProbeAxisLock 1", "SetLayout 3000"}));
  EXPECT_EQ(Lines(first.end() - 9, first.end()),
            (Lines{"AScanLock 0", "BScanLock 0", "SScanLock 0", "AScanDefinition 0 1", "BScanDefinition 0 1 1",
                   "SScanDefinition 0 1", "ProbeAxisLock 0", "ProbeAxisUpdate 0 1", "EndGDIInit"}));
  EXPECT_EQ(IndexOf(first, "UpdateLayoutWithoutValidating"), first.size()) << "applied, not 0, no projection change";

  ClearLog();
  EXPECT_FALSE(updates->UpdateFromLayoutChange());
  bool shown[8] = {};
  ASSERT_EQ(view->GetCurrentlyShownGroupIndexs(shown, 8), kPlotcoreDone);
  Lines expected{"IsValidLayoutID 3000", "BeginGDIInit", "AScanLock 1", "BScanLock 1", "SScanLock 1",
                 "ProbeAxisLock 1", "SetLayout 3000", "AScanLock 0", "BScanLock 0", "SScanLock 0",
                 "ProbeAxisLock 0"};
  // Only the shown groups: the test container's layouts show no scans of their own.
  if (shown[0]) expected.insert(expected.end(), {"CScanSource 0 0 0 1 0", "CScanSource 0 1 0 2 0"});
  if (shown[1]) expected.insert(expected.end(), {"CScanSource 0 0 1 2 0", "CScanSource 0 1 1 1 0"});
  expected.push_back("EndGDIInit");
  EXPECT_EQ(Log(kControlCalls), expected);
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, ALayoutAnsweringDoneIsAppliedAgainWithoutValidation) {
  setup->SetLayout(4);
  control->layoutAnswer = kPlotcoreDone;
  EXPECT_TRUE(updates->UpdateFromLayoutChange());
  const Lines log = Log(kControlCalls);
  EXPECT_LT(IndexOf(log, "UpdateLayoutWithoutValidating"), IndexOf(log, "AScanLock 0"));
}

TEST_F(DisplaySyncTest, AnInvalidLayoutIsReportedAndNothingIsApplied) {
  setup->SetLayout(10);  // no longer used
  EXPECT_FALSE(updates->UpdateFromLayoutChange());
  EXPECT_EQ(Log(kControlCalls), Lines{"IsValidLayoutID 24"});
  EXPECT_EQ(OwnReports(reports).size(), 1u);
}

TEST_F(DisplaySyncTest, LayoutIdsMapBothWays) {
  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), pa.get());
  unsigned long ascanLayouts[2] = {};
  ASSERT_EQ(ascan->GetLayoutIDFromLayoutIndex(0, ascanLayouts[0]), kPlotcoreDone);
  ASSERT_EQ(ascan->GetLayoutIDFromLayoutIndex(1, ascanLayouts[1]), kPlotcoreDone);
  const struct {
    uint32_t setup, display;
  } rows[] = {{0, uint32_t(ascanLayouts[0])}, {1, 3010}, {2, 5001}, {3, 3011}, {4, 3000}, {5, 3008}, {6, 3009},
              {7, 3004}, {8, 3002}, {9, 3005}, {12, 3007}, {13, 3020}, {15, uint32_t(ascanLayouts[1])},
              {16, 3006}, {17, 3019}, {18, 3013}, {19, 3014}, {20, 3015}, {21, 3016}, {22, 5002}, {23, 3001},
              {24, 3021}, {25, 3012}, {26, 3017}, {27, 3018}, {28, 3022}, {29, 3023}};
  for (const auto& row : rows) {
    EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(row.setup), row.display) << row.setup;
    EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(row.display), row.setup) << row.display;
  }
  for (uint32_t unused : {10u, 11u, 14u, 30u, 255u}) EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(unused), 24u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(5000), 30u) << "the component's layout 0";
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(9999), 30u);

  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), nullptr);
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(2), 24u) << "no phased-array component";
  EXPECT_EQ(updates->HXTIFFLayoutIDToGDILayoutID(22), 24u);
  EXPECT_EQ(updates->GDILayoutIDToHXTIFFLayoutID(5001), 30u);
}

TEST_F(DisplaySyncTest, CScanSourcesFollowTheDataSourceAndGateI) {
  const struct {
    int32_t gateIMode;
    std::string position;
  } cases[] = {{0, "CScanSource 0 2 0 0 1"}, {1, "CScanSource 0 2 0 0 2"}};
  for (const auto& c : cases) {
    ClearLog();
    setup->SetCScanSources(0, {0, 1, 2});
    setup->SetMeasurementMode(0, 0, c.gateIMode);
    uint8_t group = 0;
    EXPECT_TRUE(updates->UpdateGDICScanSourcesFromHXTIFF(group));
    EXPECT_EQ(Log({"CScanSource"}), (Lines{"CScanSource 0 0 0 1 0", "CScanSource 0 1 0 2 0", c.position}));
  }
  ClearLog();
  setup->SetCScanSources(1, {1, 0});
  const bool groups[8] = {false, true};
  EXPECT_TRUE(updates->UpdateGDICScanSourcesForAllGroupFromHXTIFF(groups));
  EXPECT_EQ(Log({"CScanSource"}), (Lines{"CScanSource 0 0 1 2 0", "CScanSource 0 1 1 1 0"})) << "group 1 only";
  ClearLog();
  EXPECT_TRUE(updates->UpdateGDICScanSourcesForAllGroupFromHXTIFF(nullptr));
  EXPECT_EQ(Log({"CScanSource"}).size(), 5u) << "three views of group 0, two of group 1";

  control->answer = kPlotcoreUnchanged;
  uint8_t group = 0;
  EXPECT_FALSE(updates->UpdateGDICScanSourcesFromHXTIFF(group)) << "nothing changed";
  control->answer = kPlotcoreDone;
  EXPECT_TRUE(updates->UpdateGDICScanSourcesFromHXTIFF(group));
}

TEST_F(DisplaySyncTest, ThicknessSourcesDropASecondGateEqualToTheFirst) {
  const struct {
    int32_t first, second, modeA, modeB;
    std::string cscan, stripChart;
  } cases[] = {
      {1, 2, 0, 1, "1 0 2 1", "StripChartThickness 1 0 2 1"},
      {1, 1, 1, 0, "1 1 3 2", "StripChartThickness 1 1 3 2"},
      {2, 1, 0, 0, "2 0 1 0", "StripChartThickness 2 0 1 0"},
  };
  for (const auto& c : cases) {
    ClearLog();
    setup->SetCScanSources(0, {3, 3});
    setup->SetThicknessGates(0, c.first, c.second);
    setup->SetMeasurementMode(0, 1, c.modeA);
    setup->SetMeasurementMode(0, 2, c.modeB);
    uint8_t group = 0;
    updates->UpdateGDICScanSourcesFromHXTIFF(group);
    EXPECT_TRUE(updates->UpdateGDIStripChartThicknessFromHXTIFF(group));
    EXPECT_EQ(Log({"CScanThickness", "StripChartThickness"}),
              (Lines{"CScanThickness 0 0 0 " + c.cscan, "CScanThickness 0 1 0 " + c.cscan, c.stripChart}));
  }
}

// Moves the setup's current law, as the module following the index offset does.
struct SLawMover : IEventHandler<uint8_t, double> {
  SLawMover(CSetupFixture* setup, uint16_t law) : setup(setup), law(law) {}
  void Invoke(uint8_t group, double) override { setup->SetCurrentContext(group, law); }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }
  CSetupFixture* setup;
  uint16_t law;
};

TEST_F(DisplaySyncTest, AnIndexOffsetMovingTheLawSendsTheFormerLaw) {
  setup->SetCurrentContext(0, 1);
  view->IndexOffsetChangeEvent->Register(new SLawMover(setup.get(), 0));
  setup->SetIndexOffset(0, 0.004);
  updates->UpdateFromProbeIndexOffsetChange();
  driver->PumpUntilIdle();
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->indexOffset, 4.0) << "times the distance factor";
  ASSERT_EQ(mainLog->Count(CDataDisplayUpdates::kContextChangedMessage), 1u);
  const platform::RecordedMessage sent = mainLog->Last(CDataDisplayUpdates::kContextChangedMessage);
  EXPECT_EQ(sent.wParam, 0u);
  EXPECT_EQ(sent.lParam, 1) << "the law before the offset moved it";

  mainLog->Clear();
  setup->SetIndexOffset(0, 0.006);
  updates->UpdateFromProbeIndexOffsetChange();
  driver->PumpUntilIdle();
  EXPECT_EQ(mainLog->Count(CDataDisplayUpdates::kContextChangedMessage), 0u) << "the law stays 0";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, AScanOffsetGoesTimesTheDistanceFactor) {
  setup->SetScanOffset(0, 0.0125);
  updates->UpdateFromProbeScanOffsetChange();
  EXPECT_DOUBLE_EQ(view->GetGroupInformation(0)->scanOffset, 12.5);
}

TEST_F(DisplaySyncTest, ASkewChangeSendsTheQuarterTurnAndTheSectorSkewInWholeDegrees) {
  CISScanAccess access;
  pa->access = &access;
  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), pa.get());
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
  setup->SetSkews(0, 0.0, 0.0);
  updates->UpdateFromProbeSkewAngleChange();
  EXPECT_EQ(paComponent->GetGroupInformation(0)->probeAxisType, 13) << "along the patch axes";
  EXPECT_EQ(OwnReports(reports), std::vector<unsigned long>{});
}

TEST_F(DisplaySyncTest, TheProbePositionComesFromTheFirstSScanTheDspDraws) {
  UseRealPAComponent();
  CISScanAccess* access = paComponent->GetISScanAccessPointer();
  ASSERT_GE(access->GetSScanQuantity(), 1u);
  pa->access = access;
  updates->InitializeGDIModules(view.get(), control.get(), ascan.get(), pa.get());
  uint8_t group = 0;
  EXPECT_FALSE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group)) << "no S-scan drawn by the DSP";
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}), Lines{});

  ClearLog();
  pa->viewPorts.assign(access->GetSScanQuantity(), 0xFFFFFFFF);
  pa->viewPorts.back() = 7;
  pa->dimension[0] = 2e9;  // nanometres
  pa->dimension[1] = 9e9;
  pa->dimension[2] = 6e9;
  EXPECT_TRUE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group));
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}),
            (Lines{"PA Dimension 7", "PA ProbePosition 0 2000.000000 6000.000000"}))
      << "first and third values over 1e9 times the probe-axis factor 1000";

  ClearLog();
  pa->dimensionAnswer = false;
  EXPECT_FALSE(updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group));
  EXPECT_EQ(Log({"PA Dimension", "PA ProbePosition"}), Lines{"PA Dimension 7"});
}

TEST_F(DisplaySyncTest, StripChartSettingsAreConverted) {
  setup->SetStripChartMode(1);
  EXPECT_TRUE(updates->UpdateGDIStripChartModeFromHXTIFF());
  EXPECT_EQ(Log({"StripChart"}), Lines{"StripChartMode 1"});
  EXPECT_EQ(OwnReports(reports).size(), 1u) << "no acquisition to ask about analysis mode";
  const struct {
    int32_t in, type, mode, orientation;
  } rows[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 2, 2}, {4, 4, 2, 2}, {-1, 4, 2, 2}};
  for (const auto& r : rows) {
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartDataTypeFromHXTIFF2GDI(r.in), r.type) << r.in;
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartModeFromHXTIFF2GDI(r.in), r.mode) << r.in;
    EXPECT_EQ(CDataDisplayUpdates::ConvertStripChartOrientationFromHXTIFF2GDI(r.in), r.orientation) << r.in;
  }
}

TEST_F(DisplaySyncTest, MissingModulesAreReportedAndEndTheOperation) {
  CDataDisplayUpdates bare;
  bare.UpdateFromGroupChange();
  uint8_t group = 0;
  EXPECT_FALSE(bare.UpdateGDIProbeScanOffsetFromHXTIFF(group));
  EXPECT_EQ(OwnReports(reports).size(), 2u);
  EXPECT_EQ(Log(), Lines{});
  reports.Clear();
  updates->InitializeConverterPointers(nullptr, nullptr, nullptr);
  EXPECT_FALSE(updates->UpdateGDIProbeScanOffsetFromHXTIFF(group));
  EXPECT_EQ(OwnReports(reports).size(), 1u);
}

}  // namespace displaysynctest
