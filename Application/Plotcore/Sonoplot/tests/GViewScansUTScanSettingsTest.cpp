// The settings of the container's own scans set and asked through the container: missing scans,
// a scan showing another group, and the values reaching the B-scan, the C-scans and the strip
// chart with what they rebuild.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace {

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::kUnchanged;

// The logging container with the container's own hand-over to the B-scan and the C-scans.
class CScanSettingsViewUT : public sonoplottest::CLoggingViewUT {
 public:
  // The qualified call runs the CGViewScansUT version whatever CLoggingViewUT does with this
  // virtual; without the qualifier the override would call itself without end. The same holds for
  // the three overrides below.
  PLOTCORE_STATUS SetBScanDistanceFactor(double factor) override {
    return CGViewScansUT::SetBScanDistanceFactor(factor);
  }
  // The delays travel as a shared pointer passed straight through, with no copy kept here. The
  // ownership check in the last test depends on that: an owner added in this class would keep the
  // tables alive after the strip chart lets them go.
  PLOTCORE_STATUS SetStripChartBeamAndWedgeDelays(uint8_t group, const std::shared_ptr<SContextTables>& delays,
                                                  uint16_t count) override {
    return CGViewScansUT::SetStripChartBeamAndWedgeDelays(group, delays, count);
  }
  void SetStripChartUnitFactor(double factor) override { CGViewScansUT::SetStripChartUnitFactor(factor); }
  // The pointer is handed on unchecked, so the refusal of a null C-scan that a test below expects
  // comes from the container's own code.
  PLOTCORE_STATUS SetCScanInspectionTypeAndPositioning(CGScan* cscan, EGdiInspectionType type,
                                                       EGdiAxisPositioning scan, EGdiAxisPositioning index) override {
    return CGViewScansUT::SetCScanInspectionTypeAndPositioning(cscan, type, scan, index);
  }
};

// The base fixture supplies the container, the axes by number, the report recorder and the placing
// of scans under the view. The tests build their scans as locals and put the addresses straight
// into the container's slots.
class GViewScansUTScanSettingsTest : public sonoplottest::OwnScansViewTest<CScanSettingsViewUT> {
 protected:
  // Reading also empties: the count is taken before Reset clears the recorder, so a result covers
  // the calls made since the last reset. A second call in a row gives 0, so a test that needs the
  // number twice must store it.
  size_t TakeReports() {
    const size_t count = m_reports.Reports().size();
    Reset();
    return count;
  }
};

TEST_F(GViewScansUTScanSettingsTest, WithoutItsScansEachSettingIsReportedAndEachQueryAnswersNo) {
  // Seeded with a value the query must overwrite; if GetBScanType returned without writing, the
  // next check would still see -1.
  int32_t type = -1;
  EXPECT_EQ(m_view.GetBScanType(type), kPlotcoreDone);
  EXPECT_EQ(type, ePlotcore_BScan_None);
  // The kinds 5 and -1 get a silent false, unlike ePlotcore_DScan and ePlotcore_BScan further
  // down, whose missing scans are reported as well.
  EXPECT_FALSE(m_view.IsBScanVisible(5));
  EXPECT_FALSE(m_view.IsBScanOn(-1));
  // Set to true again before each query, because a query that succeeded without writing its answer
  // would otherwise pass on the false left by the one before.
  bool answer = true;
  EXPECT_EQ(m_view.IsBScanAxis(3008, answer), kPlotcoreDone);
  EXPECT_FALSE(answer);
  answer = true;
  EXPECT_EQ(m_view.IsDScanZoomed(answer), kPlotcoreDone);
  EXPECT_FALSE(answer);
  answer = true;
  EXPECT_EQ(m_view.IsFFTScanAxis(3003, answer), kPlotcoreDone);
  EXPECT_FALSE(answer);
  answer = true;
  EXPECT_EQ(m_view.IsAnAxisOfStripChartScan(3013, &answer), kPlotcoreDone);
  EXPECT_FALSE(answer);
  EXPECT_EQ(TakeReports(), 0u) << "none of these report";

  // Reported once each, false.
  const std::vector<std::pair<const char*, bool>> queries = {
      {"IsBScanVisible D-scan", m_view.IsBScanVisible(ePlotcore_DScan)},
      {"IsBScanOn B-scan", m_view.IsBScanOn(ePlotcore_BScan)},
      {"IsFFTScanVisible", m_view.IsFFTScanVisible() != 0},
      {"IsFFTScanOn", m_view.IsFFTScanOn() != 0},
      {"IsStripChartOn", m_view.IsStripChartOn()},
  };
  // The queries already ran while the vector was being built, so their reports are waiting when
  // this loop starts. Five entries must give five reports in total; an entry added to the list
  // raises the expected number by itself.
  for (const auto& [name, result] : queries) EXPECT_FALSE(result) << name;
  EXPECT_EQ(TakeReports(), queries.size());

  double ratio = 0;
  auto& v = m_view;
  // Kept as callables, unlike the queries above, so that each call runs inside the loop and its
  // status and reports can be tied to its name. The lambdas capture type and ratio by reference,
  // so both must outlive the list.
  const std::vector<std::pair<const char*, std::function<PLOTCORE_STATUS()>>> setters = {
      {"SetBScanMode", [&] { return v.SetBScanMode(0, 0); }},
      {"GetBScanMode", [&] { return v.GetBScanMode(0, type); }},
      {"SetBScanType", [&] { return v.SetBScanType(ePlotcore_DScan); }},
      {"SetBScanEnvelope", [&] { return v.SetBScanEnvelope(true, 0); }},
      {"SetBScanCompRatio", [&] { return v.SetBScanCompRatio(2, 0, false); }},
      {"GetBScanCompRatio", [&] { return v.GetBScanCompRatio(0, ratio); }},
      {"SetBScanPRF", [&] { return v.SetBScanPRF(100, 0); }},
      {"SetCScanDepthMode", [&] { return v.SetCScanDepthMode(0, ePlotcore_CScanUT_Compressed); }},
      {"SetCScanDepthMinMax", [&] { return v.SetCScanDepthMinMax(0, 1, 2); }},
      {"SetCScanEchoQty", [&] { return v.SetCScanEchoQty(2); }},
      {"SetCScanZoomRatioState", [&] { return v.SetCScanZoomRatioState(0, eCScanSource0, true); }},
      {"SetCScanSource",
       [&] {
         return v.SetCScanSource(0, eCScanSource1, 0, CCScanDataProcessorUltrasound::eGate(0),
                                 CGCScanUT::ePeakPosition);
       }},
      {"SetStripChartOrientation", [&] { return v.SetStripChartOrientation(1); }},
      {"ClearStripChart", [&] { return v.ClearStripChart(); }},
  };
  for (const auto& [name, setter] : setters) {
    EXPECT_EQ(setter(), kMissing) << name;
    // At least one report is asked for, not exactly one, since a setter may report at more than
    // one level. Taking the reports on every pass keeps one setter's report from being credited to
    // the next.
    EXPECT_GE(TakeReports(), 1u) << name;
  }
  EXPECT_TRUE(m_view.log.empty());
}

TEST_F(GViewScansUTScanSettingsTest, TheBScanTakesTheSettingsOfItsOwnGroupOnly) {
  // Declared ahead of the B-scan that receives its address: locals are destroyed in reverse order,
  // so the processor outlives the scan.
  CAScanDataProcessorUltrasound processor;
  CGBScan bscan(201000, Axis(3008), Axis(3009), Axis(3007), nullptr, &processor);
  Place(bscan, 201000, false);
  m_view.m_bscan = &bscan;

  // Another group: setters change nothing, getters are refused.
  EXPECT_EQ(m_view.SetBScanEnvelope(true, 1), kUnchanged);
  EXPECT_EQ(bscan.IsEnvelope(), 0);
  EXPECT_EQ(m_view.SetBScanCompRatio(3, 1, false), kUnchanged);
  EXPECT_DOUBLE_EQ(bscan.GetCompRatio(), 1.0);
  EXPECT_EQ(m_view.SetBScanMode(1, 1), kUnchanged);
  EXPECT_EQ(TakeReports(), 0u);
  bool envelope = true;
  // A getter has no value to give for a group the B-scan does not show, so it fails with a report
  // where the setters pass quietly.
  EXPECT_EQ(m_view.IsBScanEnvelope(1, envelope), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  int32_t mode = 0;
  EXPECT_EQ(m_view.GetBScanMode(1, mode), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);

  // Its group.
  EXPECT_EQ(m_view.SetBScanEnvelope(true, 0), kPlotcoreDone);
  ASSERT_EQ(m_view.IsBScanEnvelope(0, envelope), kPlotcoreDone);
  EXPECT_TRUE(envelope);
  // The limit lies at zero: -0.5 is refused with one report, while 0 a few lines down is accepted
  // and read back as 0.
  EXPECT_EQ(m_view.SetBScanCompRatio(-0.5, 0, false), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  // Starts at a value that is neither the refused -0.5 nor the expected 1.0, so a match proves
  // that the getter wrote it.
  double ratio = -1;
  ASSERT_EQ(m_view.GetBScanCompRatio(0, ratio), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(ratio, 1.0) << "the refused ratio never reached the B-scan";
  EXPECT_EQ(m_view.SetBScanCompRatio(0, 0, true), kPlotcoreDone) << "0 is passed on";
  ASSERT_EQ(m_view.GetBScanCompRatio(0, ratio), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(ratio, 0);

  // A mode the B-scan refuses is reported; a mode it takes rebinds its axes.
  EXPECT_EQ(m_view.SetBScanMode(ePlotcore_BScan_Mode_None, 0), static_cast<PLOTCORE_STATUS>(0x80000001));
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(m_view.log.empty());
  EXPECT_EQ(m_view.SetBScanMode(1, 0), kPlotcoreDone);
  ASSERT_EQ(m_view.GetBScanMode(0, mode), kPlotcoreDone);
  EXPECT_EQ(mode, 1);
  // The whole log is compared, so a second rebinding of the axes, or another logged step besides
  // it, would fail here too.
  EXPECT_EQ(m_view.log, std::vector<std::string>{"UpdateBScanAxis"});

  // The type, whatever the group.
  EXPECT_EQ(m_view.SetBScanType(ePlotcore_DScan), kPlotcoreDone);
  int32_t type = -1;
  ASSERT_EQ(m_view.GetBScanType(type), kPlotcoreDone);
  EXPECT_EQ(type, ePlotcore_DScan);
  // kUnchanged has a second meaning here: the type is already the one asked for. SetBScanType
  // takes no group, so a foreign group cannot be the reason.
  EXPECT_EQ(m_view.SetBScanType(ePlotcore_DScan), kUnchanged);

  // The axes and the windows.
  bool used = false;
  // The answer follows the axes the B-scan was built with: 3009 is one of them, 3004 is not.
  ASSERT_EQ(m_view.IsBScanAxis(3009, used), kPlotcoreDone);
  EXPECT_TRUE(used);
  ASSERT_EQ(m_view.IsBScanAxis(3004, used), kPlotcoreDone);
  EXPECT_FALSE(used);
  bscan.SetActive(true);
  EXPECT_TRUE(m_view.IsBScanOn(ePlotcore_BScan));
  EXPECT_FALSE(m_view.IsBScanOn(ePlotcore_BScan_None)) << "no such scan kind";
}

TEST_F(GViewScansUTScanSettingsTest, TheAcceleratedParsingIsKeptPerGroupAndPushed) {
  // The B-scan shows group 1, the D-scan group 0.
  CAScanDataProcessorUltrasound processor;
  CGBScan bscan(201000, Axis(3008), Axis(3009), Axis(3007), nullptr, &processor);
  CGBScan dscan(201002, Axis(3010), Axis(3004), Axis(3007), nullptr, &processor);
  Place(bscan, 201000, false);
  Place(dscan, 203000, false);
  // Puts the two scans on different groups, so that a push for group 1 must change the B-scan and
  // leave the D-scan alone. With both on group 0 the test could not tell a push by group from a
  // push to all.
  ASSERT_EQ(bscan.SetCurrentGroup(1), kPlotcoreDone);
  m_view.m_bscan = &bscan;
  m_view.m_dscan = &dscan;
  Reset();
  EXPECT_FALSE(m_view.GetBScanAcceleratedParsingState(0));
  // The state starts as false, so storing false again changes nothing. The log checked below has
  // no entry for this call, which shows that an unchanged value is not pushed.
  EXPECT_EQ(m_view.SetBScanAcceleratedParsingState(0, false), kUnchanged);
  EXPECT_EQ(m_view.SetBScanAcceleratedParsingState(1, true), kPlotcoreDone);
  EXPECT_TRUE(m_view.GetBScanAcceleratedParsingState(1));
  EXPECT_FALSE(m_view.GetBScanAcceleratedParsingState(0));
  EXPECT_EQ(m_view.log, std::vector<std::string>{"UpdateBAndDScanOptimumState 1"});
  EXPECT_TRUE(bscan.GetAcceleratedParsingState());
  EXPECT_FALSE(dscan.GetAcceleratedParsingState()) << "it shows group 0";
  EXPECT_EQ(TakeReports(), 0u);
  EXPECT_EQ(m_view.SetBScanAcceleratedParsingState(2, true), kBadArgument);
  // The getter returns a plain bool, so its false for group 2 looks the same as parsing switched
  // off; the report is what tells them apart. Setter and getter report once each, hence the 2
  // below.
  EXPECT_FALSE(m_view.GetBScanAcceleratedParsingState(2));
  EXPECT_EQ(TakeReports(), 2u);
}

TEST_F(GViewScansUTScanSettingsTest, ACScanSourceOfItsGroupRebuildsItsPalette) {
  CGCScanUT first(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  CGCScanUT second(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  Place(first, 202000, false);
  Place(second, 202001, false);
  ASSERT_EQ(second.SetCurrentGroup(1), kPlotcoreDone);
  // The order in this vector decides which scan a source names: for pair 0, eCScanSource0 is the
  // first entry and eCScanSource1 the second. Swapping them would swap the groups the calls below
  // meet, since only the second scan was moved to group 1.
  m_view.m_cscans = {&first, &second};
  const auto gate = CCScanDataProcessorUltrasound::eGate(1);
  // Reads which palette axis the scan is bound to now. Both scans start on 3005, and the checks
  // below follow the change to 3006 or 3007 as the source changes.
  auto zAxis = [](CGScan& scan) {
    uint32_t id = 0;
    EXPECT_EQ(scan.GetAxisID(CGScan::eZAxis, 0, id), kPlotcoreDone);
    return id;
  };

  // The second scan shows group 1 but the call names group 0, so the source, the Z axis and the
  // palettes stay as they were.
  EXPECT_EQ(m_view.SetCScanSource(0, eCScanSource1, 0, gate, CGCScanUT::ePeakPosition), kUnchanged);
  EXPECT_EQ(zAxis(second), 3005u);
  EXPECT_TRUE(m_view.log.empty()) << "no palette rebuilt";

  EXPECT_EQ(m_view.SetCScanSource(0, eCScanSource1, 1, gate, CGCScanUT::ePeakPosition), kPlotcoreDone);
  EXPECT_EQ(zAxis(second), 3006u) << "a position needs the depth palette";
  // Value-initialised to gate 0, which differs from the gate 1 that was set, so the comparison
  // cannot pass unless GetSource fills it in.
  CCScanDataProcessorUltrasound::eGate taken{};
  CGCScanUT::ESourceValue value{};
  ASSERT_EQ(second.GetSource(taken, value), kPlotcoreDone);
  EXPECT_EQ(taken, gate);
  EXPECT_EQ(value, CGCScanUT::ePeakPosition);
  // Comparing vectors checks the order as well: the special colours go to the scans before the
  // palette table is calculated.
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"SendSpecialColorsToScans 1", "CalculDSPPaletteLUT 1 1"}));

  // The log accumulates, so it is emptied to let the next comparison see the entries of one source
  // change alone.
  m_view.log.clear();
  EXPECT_EQ(m_view.SetCScanSource(0, eCScanSource0, 0, gate, CGCScanUT::eAmplitude), kPlotcoreDone);
  EXPECT_EQ(zAxis(first), 3007u) << "unrectified amplitude: the signed palette";
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"SendSpecialColorsToScans 0", "CalculDSPPaletteLUT 0 1"}));

  m_view.log.clear();
  // The thickness is taken between two gates, the peak in gate 1 and the edge in gate 2. The first
  // scan was on 3007 after the amplitude source, so 3006 here is a real change of axis.
  EXPECT_EQ(m_view.SetCScanThicknessSource(0, eCScanSource0, 0, gate, CCScanDataProcessorUltrasound::ePeak,
                                           CCScanDataProcessorUltrasound::eGate(2),
                                           CCScanDataProcessorUltrasound::eEdge),
            kPlotcoreDone);
  EXPECT_EQ(zAxis(first), 3006u) << "a thickness needs the depth palette";
  // The same request for group 1 is left alone, because the first scan still shows group 0; the
  // group rule is the one SetCScanSource follows.
  EXPECT_EQ(m_view.SetCScanThicknessSource(0, eCScanSource0, 1, gate, CCScanDataProcessorUltrasound::ePeak,
                                           CCScanDataProcessorUltrasound::eGate(2),
                                           CCScanDataProcessorUltrasound::eEdge),
            kUnchanged);
  EXPECT_EQ(TakeReports(), 0u);

  // The echo quantity goes to every C-scan; depth settings to those of the group.
  EXPECT_EQ(m_view.SetCScanEchoQty(2), kPlotcoreDone);
  EXPECT_EQ(m_view.SetCScanDepthMode(1, ePlotcore_CScanUT_Compressed), kPlotcoreDone);
  EXPECT_EQ(m_view.SetCScanDepthMinMax(0, 1.5, 20), kPlotcoreDone);
  // Group 4 is refused as out of range. That differs from a valid group the scan merely does not
  // show, which gave kUnchanged above.
  EXPECT_EQ(m_view.SetCScanDepthMode(4, ePlotcore_CScanUT_Compressed), kBadArgument);
  uint32_t* none = nullptr;
  bool visible = true;
  // A null id is refused, yet the answer is still written as false, so a caller that ignores the
  // status does not read a stale true.
  EXPECT_EQ(m_view.IsCScanAngleVisible(0, eCScanSource0, none, visible), kBadArgument);
  EXPECT_FALSE(visible);
  EXPECT_EQ(TakeReports(), 2u);
  uint32_t id = 0;
  // A pair that does not exist is no error for these two queries: they succeed and answer false,
  // where the null id failed.
  EXPECT_EQ(m_view.IsCScanAngleVisible(5, eCScanSource0, &id, visible), kPlotcoreDone) << "no such pair";
  EXPECT_FALSE(visible);
  bool on = true;
  EXPECT_EQ(m_view.IsCScanZoomRatioActivated(5, eCScanSource0, on), kPlotcoreDone);
  EXPECT_FALSE(on);
}

TEST_F(GViewScansUTScanSettingsTest, ACScanZoomRatioSwitchedOffGoesThroughTheZoomManager) {
  CGCScanUT first(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  CGCScanUT second(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  Place(first, 202000, false);
  Place(second, 202001, false);
  m_view.m_cscans = {&first, &second};
  // The zoom manager knows the scans the container registered.
  ASSERT_FALSE(PlotcoreFailed(m_view.AddScan(&first, false)));
  bool on = false;
  bool locked = false;
  EXPECT_FALSE(PlotcoreFailed(m_view.SetCScanZoomRatioState(0, eCScanSource0, false)));
  ASSERT_EQ(m_view.IsCScanZoomRatioActivated(0, eCScanSource0, on), kPlotcoreDone);
  EXPECT_FALSE(on);
  // Axis 3004 belongs to the scan whose ratio was switched off. Its position and resolution end up
  // locked, which shows that the request went beyond the C-scan's own flag.
  ASSERT_EQ(Axis(3004)->GetPosResolLockedState(0, 1, locked), kPlotcoreDone);
  EXPECT_TRUE(locked);
  EXPECT_EQ(TakeReports(), 0u);
  ASSERT_FALSE(PlotcoreFailed(m_view.RemoveScan(&first)));
}

TEST_F(GViewScansUTScanSettingsTest, TheStripChartTakesItsOrientationThenItsAxes) {
  sonoplottest::CRecordingStripChart strip(Axis(3013), Axis(3014));
  Place(strip, 207000, false);
  m_view.m_stripChart = &strip;
  EXPECT_EQ(m_view.SetStripChartOrientation(1), kPlotcoreDone);
  EXPECT_EQ(static_cast<int32_t>(strip.GetOrientation()), 1);
  // One entry means that the axes were updated once for the new orientation; a chart that took the
  // orientation without this step would keep its former axis assignment.
  EXPECT_EQ(m_view.log, std::vector<std::string>{"UpdateStripChartScanAxis"});
  bool used = false;
  EXPECT_EQ(m_view.IsAnAxisOfStripChartScan(3014, &used), kPlotcoreDone);
  EXPECT_TRUE(used);
  // The null output pointer is refused with a single report, and the count below also shows that
  // the earlier calls on the placed chart reported nothing.
  EXPECT_EQ(m_view.IsAnAxisOfStripChartScan(3014, nullptr), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  // Being placed in the slot is not enough: the answer turns true when the scan itself is made
  // active.
  EXPECT_FALSE(m_view.IsStripChartOn());
  strip.SetActive(true);
  EXPECT_TRUE(m_view.IsStripChartOn());
  EXPECT_EQ(m_view.ClearStripChart(), kPlotcoreDone);
}

TEST_F(GViewScansUTScanSettingsTest, TheInspectionAndTheDistanceFactorReachTheirScans) {
  CAScanDataProcessorUltrasound processor;
  CGBScan bscan(201000, Axis(3008), Axis(3009), Axis(3007), nullptr, &processor);
  Place(bscan, 201000, false);
  m_view.m_bscan = &bscan;
  CGCScanUT first(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  CGCScanUT second(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  Place(first, 202000, false);
  Place(second, 202001, false);
  m_view.m_cscans = {&first, &second};
  // Any status that is not a failure will do here, since what matters is that the hand-over to the
  // B-scan and both C-scans is not refused.
  EXPECT_FALSE(PlotcoreFailed(m_view.SetInspectionTypeAndPositioning(eGdiRasterScan, eGdiPositioningEncoder1,
                                                                     eGdiPositioningEncoder2)));
  EXPECT_FALSE(PlotcoreFailed(m_view.SetDistanceFactor(0, 2.5)));
  EXPECT_EQ(m_view.SetCScanInspectionTypeAndPositioning(nullptr, eGdiRasterScan, eGdiPositioningEncoder1,
                                                        eGdiPositioningEncoder2),
            kBadArgument);
  // With the slot emptied, the distance factor has nowhere to go and the call fails as missing,
  // though the B-scan object itself still exists.
  m_view.m_bscan = nullptr;
  EXPECT_EQ(m_view.SetBScanDistanceFactor(2), kMissing);
}

TEST_F(GViewScansUTScanSettingsTest, TheUltrasoundStripChartTakesItsSettingsAsTheyAre) {
  // One list serves two passes: the lambdas look at the container when they run, so the same ten
  // calls first meet an empty slot and then a real strip chart. Entries must therefore be valid
  // for a present chart too.
  const std::vector<std::pair<const char*, std::function<PLOTCORE_STATUS()>>> setters = {
      {"SetStripChartData1", [&] { return m_view.SetStripChartData1(CStripChartScanUT::eThickness); }},
      {"SetStripChartData2", [&] { return m_view.SetStripChartData2(CStripChartScanUT::eOff); }},
      {"SetStripChartMode", [&] { return m_view.SetStripChartMode(CStripChartScanUT::eCurrentGroup); }},
      {"SetStripChartRealTimeRange", [&] { return m_view.SetStripChartRealTimeRange(12.5); }},
      {"SetStripChartMinMaxThickness", [&] { return m_view.SetStripChartMinMaxThickness(1, 20, 2); }},
      {"SetStripChartPRFSpeed", [&] { return m_view.SetStripChartPRFSpeed(500); }},
      {"SetStripChartScanPatchLength", [&] { return m_view.SetStripChartScanPatchLength(64); }},
      {"SetStripChartScanPatchResolution", [&] { return m_view.SetStripChartScanPatchResolution(0.5); }},
      {"StripChartForceUpdateDataQty", [&] { return m_view.StripChartForceUpdateDataQty(); }},
      {"SetStripChartReadingValue", [&] { return m_view.SetStripChartReadingValue(0, 0, 0, u"1.5"); }},
  };
  for (const auto& [name, setter] : setters) {
    EXPECT_EQ(setter(), kMissing) << name;
    EXPECT_GE(TakeReports(), 1u) << name;
  }

  CStripChartScanUT strip(201005, Axis(3013), Axis(3014), Axis(3005), Axis(3008), Axis(3000), Axis(3010), nullptr,
                          m_view.GetCScanDataProcessor());
  Place(strip, 207000, false);
  m_view.m_stripChart = &strip;
  // No report is taken inside this loop, so the zero checked below covers all ten setters
  // together.
  for (const auto& [name, setter] : setters) EXPECT_FALSE(PlotcoreFailed(setter())) << name;
  EXPECT_DOUBLE_EQ(strip.GetRealTimeRange(), 12.5);
  EXPECT_EQ(TakeReports(), 0u);

  // The delays stay alive for the strip chart after the caller lets them go.
  auto delays = std::make_shared<SContextTables>();
  delays->values = {1e-6, 2e-6};
  // A weak pointer does not count as an owner. Once the test resets its own pointer, expired()
  // tells whether the container's side still holds the tables.
  const std::weak_ptr<SContextTables> watched = delays;
  EXPECT_EQ(m_view.SetStripChartBeamAndWedgeDelays(0, delays, 2), kPlotcoreDone);
  delays.reset();
  EXPECT_FALSE(watched.expired());
  // Null tables with a count of 0 are a valid request that drops the tables held before. The same
  // arguments fail at the end of the test because the chart is gone, not because of the null.
  EXPECT_EQ(m_view.SetStripChartBeamAndWedgeDelays(0, nullptr, 0), kPlotcoreDone);
  EXPECT_TRUE(watched.expired()) << "released once replaced";
  m_view.SetStripChartUnitFactor(25.4);
  m_view.m_stripChart = nullptr;
  EXPECT_EQ(m_view.SetStripChartBeamAndWedgeDelays(0, nullptr, 0), kMissing);
}

}  // namespace
