// The ultrasound settings of a created container reaching its axes and ultrasound scans:
// sound path and ruler steps, rectification, unit factors, inspection type, imperial units,
// the per-context tables handed to C-scans and the strip chart, projection, synchro and skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace viewsettingstest {

using plotcoretest::CTestScan;
using sonoplottest::CRecordingStripChart;
using sonoplottest::CSettingsScanUT;
using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::SLoggingHandler;
using sonoplottest::kUnchanged;

// Checks that a setting made on the container lands in four places: the group's record, the axes,
// the scans and the change event. The test view logs its follow-up steps and the events into one
// list, so a single comparison covers both what ran and in which order. A step named in failing is
// made to fail, and an axis listed in hidden is treated as absent. TakeLog and TakeReports hand
// over what has gathered and start again from nothing, so a check after them sees just what came
// since. The small helpers read one axis for one group.
class GViewScansUTSettingsTest : public sonoplottest::SettingsViewUTTest {
 protected:
  // The status is not looked at: a call that writes nothing leaves the 0 set here, which matches
  // none of the expected ruler lengths.
  double Minimum(uint32_t id, uint32_t position, uint8_t group) {
    double value = 0;
    Axis(id).GetPosMin(position, group, &value, nullptr);
    return value;
  }
  // The unit comes back as a plain number, so the test tables can hold 10, 11 or 12 directly.
  // EXPECT is used because gtest's ASSERT macros need a function that returns void.
  int32_t Unit(uint32_t id, uint8_t group) {
    CAxis::eUnitType type = CAxis::eUnitNone;
    EXPECT_EQ(Axis(id).GetUnitType(type, group), 0);
    return type;
  }
  CAxis::eDataType Data(uint32_t id, uint8_t group) {
    CAxis::eDataType type = CAxis::eDataNone;
    EXPECT_EQ(Axis(id).GetDataType(type, group), 0);
    return type;
  }
  // Calls made through this reference are looked up in the base class, whatever the test's own
  // view class declares under the same name.
  CGViewScansUT& View() { return m_view; }
};

TEST_F(GViewScansUTSettingsTest, TheSoundPathGivesTheUltrasoundAxesTheirUnitAndTellsTheComponents) {
  // The handler writes into the same log as the view's steps, which is what lets the test place
  // the event between the palette step and the projection update.
  m_view.SoundPathChangeEvent->Register(new SLoggingHandler<eSoundPath, uint8_t>(&m_view.log, "SoundPathChange"));
  ASSERT_EQ(m_view.SetPointsQty(512, 1), 0);
  // Half path 11, time 1, true depth 12, full path 10; group 0 keeps its half path.
  struct Case {
    eSoundPath path;
    int32_t unit;
  };
  // Each path differs from the one before it, and the first differs from the half path the group
  // starts with; a repeated path would answer kUnchanged and stop the ASSERT. The half path stands
  // last so that the call after the loop can repeat it.
  for (const Case& c : {Case{eTrueDepth, 12}, Case{eTimePath, 1}, Case{eFullPath, 10}, Case{eHalfPath, 11}}) {
    TakeLog();
    ASSERT_EQ(m_view.SetUSoundPath(1, c.path), 0) << c.path;
    EXPECT_EQ(Unit(3010, 1), c.unit) << c.path;
    // 3006 is the depth palette axis and takes the same unit as the ultrasound axis 3010. The next
    // check reads group 0, because the unit is kept per group and a change to group 1 must not
    // leak.
    EXPECT_EQ(Unit(3006, 1), c.unit) << c.path;
    EXPECT_EQ(Unit(3010, 0), 11) << c.path;
    // Its values read in microseconds in time, else in the length unit group 0 still shows.
    EXPECT_EQ(Data(3010, 1), c.path == eTimePath ? CAxis::eDataMicrosecond : Data(3010, 0)) << c.path;
    // Guards the comparison above: if group 0 itself read in microseconds, the time path could not
    // be told from the others.
    EXPECT_NE(Data(3010, 0), CAxis::eDataMicrosecond);
    eSoundPath stored = eHalfPath;
    ASSERT_EQ(m_view.GetUSoundPath(1, stored), 0);
    EXPECT_EQ(stored, c.path);
    // The depth palette axis takes the unit first, and with it the group's DSP palette is made again.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CalculDSPPaletteLUT 1 1", "SoundPathChange " + std::to_string(c.path) + " 1",
                                                   "UpdateAScanProjectionState 1"}));
  }
  // The ruler of both ultrasound axes moves in whole data points of the group.
  for (uint32_t id : {3010u, 3011u}) EXPECT_DOUBLE_EQ(Resol(id, 0, 1), 100.0 / 512) << id;
  // Setting the path already in force does no work at all: no palette, no event, no projection
  // update, and no report either, since it is not an error.
  EXPECT_EQ(m_view.SetUSoundPath(1, eHalfPath), kUnchanged);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(m_reports.Reports().empty());

  // 4 lies outside the four paths used above, and group 2 outside the two groups 0 and 1. Each
  // refusal makes exactly one report and happens before any step runs, as the empty log at the end
  // shows.
  EXPECT_EQ(m_view.SetUSoundPath(1, static_cast<eSoundPath>(4)), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.SetUSoundPath(2, eTrueDepth), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  eSoundPath path = eHalfPath;
  EXPECT_EQ(m_view.GetUSoundPath(2, path), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTSettingsTest, AFailingRulerStepKeepsTheNewPathAndFiresNothing) {
  // The path and the units are written before the ruler step and are not rolled back when it
  // fails. The caller gets the failing step's status but finds the true depth stored, with unit 12
  // on the axis.
  m_view.failing = "UpdateUSoundResols";
  EXPECT_EQ(m_view.SetUSoundPath(0, eTrueDepth), kBadArgument);
  eSoundPath path = eHalfPath;
  ASSERT_EQ(m_view.GetUSoundPath(0, path), 0);
  EXPECT_EQ(path, eTrueDepth);
  EXPECT_EQ(Unit(3010, 0), 12);
  // The depth palette axis took its unit before the ruler step failed: only its palette follows.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CalculDSPPaletteLUT 0 1"})) << "no event, no projection update";
  // The fault is told once, not again by each caller it passes through on its way up.
  EXPECT_EQ(m_reports.Reports().size(), 1u);
}

TEST_F(GViewScansUTSettingsTest, TheRulerMovesInWholeDataPointsAndShowsAtLeastThirtyTwo) {
  // Axis range 100: 512 points give steps of 100 / 512 and a shortest ruler of 32 points, 6.25;
  // 16 points give steps of 6.25 and the whole axis as the shortest ruler (200 is beyond it).
  struct Case {
    uint16_t points;
    double step;
    double shortest;
  };
  // The step is 100 / points and the shortest ruler is 32 steps, cut to the axis range: 512 points
  // give 0.1953125 and 6.25, 16 points give 6.25 and 200 cut to 100, 100 points give 1 and 32. The
  // 100-point row must stay last, because the checks after the loop expect its 1.0 and 32.0 to be
  // still on the axis.
  for (const Case& c : {Case{512, 0.1953125, 6.25}, Case{16, 6.25, 100.0}, Case{100, 1.0, 32.0}}) {
    ASSERT_EQ(m_view.SetPointsQty(c.points, 0), 0);
    ASSERT_EQ(View().UpdateUSoundResols(3010, 0), 0);
    EXPECT_DOUBLE_EQ(Resol(3010, 0, 0), c.step) << c.points;
    // Both ruler positions, 0 and 1, take the same step; the shortest length is read at position
    // 1.
    EXPECT_DOUBLE_EQ(Resol(3010, 1, 0), c.step) << c.points;
    EXPECT_DOUBLE_EQ(Minimum(3010, 1, 0), c.shortest) << c.points;
  }
  // No points (the view never sets 0, a group record may hold it), or no axis: the axes stay
  // as they are.
  m_view.m_groups[0].pointsQty = 0;
  // A step of 100 / 0 has no value, so the call answers 0 and leaves the 1.0 and 32.0 of the last
  // row standing. Having no points is not treated as an error.
  EXPECT_EQ(View().UpdateUSoundResols(3010, 0), 0);
  EXPECT_DOUBLE_EQ(Resol(3010, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(Minimum(3010, 1, 0), 32.0);
  // Valid points are put back first, so the absent axis is the one reason left for the next call
  // to do nothing.
  ASSERT_EQ(m_view.SetPointsQty(512, 0), 0);
  m_view.hidden = {3011};
  EXPECT_EQ(View().UpdateUSoundResols(3011, 0), 0);
  m_view.hidden.clear();
  EXPECT_TRUE(m_reports.Reports().empty());
  // A group that does not exist is a fault and is reported, unlike an absent axis or a group
  // without points.
  EXPECT_EQ(View().UpdateUSoundResols(3010, 2), kBadArgument);
  EXPECT_FALSE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTSettingsTest, RectificationReachesTheGroupsScansBeforeItsPalettesAndEvent) {
  m_view.RectificationChangeEvent->Register(new SLoggingHandler<bool, uint8_t>(&m_view.log, "RectificationChange"));
  // The order of creation fixes the places in m_scans: these three take 0 to 2, and MakeCScans
  // appends the C-scans of group 0 and group 1 at 3 and 4. Adding a scan here shifts the indexes
  // used below.
  CSettingsScanUT& ascan = Scan(201004, 0, true);
  CSettingsScanUT& other = Scan(201004, 1, true);
  CSettingsScanUT& hidden = Scan(201000, 0, false);
  MakeCScans();
  TakeLog();
  ASSERT_EQ(m_view.SetDataRectified(true, 0), 0);
  // The scans get the flag first, then the colours and the palette are made again, and the event
  // comes last. A listener that reads the scans or the palette from its handler therefore finds
  // the new state.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                           "UpdateUTScanRectification 201004", "UpdateUTScanRectification 201000",
                           "UpdateUTCScanRectification 201001", "SendSpecialColorsToScans 0", "CalculDSPPaletteLUT 0 1",
                           "RectificationChange 1 0"}));
  EXPECT_TRUE(ascan.IsDataRectified());
  EXPECT_TRUE(hidden.IsDataRectified()) << "a scan of the group, shown or not";
  EXPECT_FALSE(other.IsDataRectified());
  EXPECT_TRUE(m_scans[3]->IsDataRectified()) << "the C-scan of group 0";
  EXPECT_FALSE(m_scans[4]->IsDataRectified());
  bool rectified = false;
  ASSERT_EQ(m_view.IsDataRectified(0, rectified), 0);
  EXPECT_TRUE(rectified);
  // Repeating the value ends before the scans are reached, so a caller may set it freely without
  // causing a palette to be computed again.
  EXPECT_EQ(m_view.SetDataRectified(true, 0), kUnchanged);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(m_reports.Reports().empty());

  // A failing palette step: the flag stays, the event does not come.
  m_view.failing = "CalculDSPPaletteLUT";
  // Group 1 is used because its flag is still false; group 0 would answer kUnchanged before
  // reaching the palette. The scan already carries the flag when the palette fails, and it keeps
  // it.
  EXPECT_EQ(m_view.SetDataRectified(true, 1), kBadArgument);
  EXPECT_TRUE(other.IsDataRectified());
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "RectificationChange 1 1"), 0);
  m_view.failing.clear();
  // A missing C-scan is a fault of the container.
  m_view.m_cscans.clear();
  // Drops the reports of the failed palette, so the check after the next call sees that call's
  // own.
  TakeReports();
  // The value differs from the true stored for group 0, so the call goes past the unchanged check
  // and gets as far as looking for the C-scan.
  EXPECT_EQ(m_view.SetDataRectified(false, 0), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  TakeReports();
  EXPECT_EQ(m_view.SetDataRectified(true, 2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.IsDataRectified(2, rectified), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTSettingsTest, ConverterFactorsReachTheGroupsScansAndOnlyTheAngleCorrectedOneTheCScans) {
  CSettingsScanUT& ascan = Scan(201004, 0, true);
  CSettingsScanUT& other = Scan(201004, 1, true);
  MakeCScans();
  // Two scans were made before MakeCScans, so index 2 is the C-scan of group 0.
  CSettingsScanUT& cscan = *m_scans[2];
  TakeLog();
  ASSERT_EQ(m_view.SetUltrasoundConverterFactorSecondToDisplayUnit(2950.0, 0), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateUTScanUSoundAngleCorrectedFactor 201004",
                                                 "UpdateUTCScanUSoundAngleCorrectedFactor 201001"}));
  EXPECT_DOUBLE_EQ(ascan.GetUltrasoundConverterFactorSecondToDisplayUnit(), 2950.0);
  EXPECT_DOUBLE_EQ(cscan.GetUltrasoundConverterFactorSecondToDisplayUnit(), 2950.0);
  // 1.0 is the factor a scan starts with, so it shows that group 1 was not touched. The same 1.0
  // further down shows that the zero angle factor does not reach the C-scan.
  EXPECT_DOUBLE_EQ(other.GetUltrasoundConverterFactorSecondToDisplayUnit(), 1.0);
  ASSERT_EQ(m_view.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(2000.0, 0), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateUTScanUSoundLowerAngleFactor 201004"}));
  EXPECT_DOUBLE_EQ(ascan.GetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(), 2000.0);
  EXPECT_DOUBLE_EQ(cscan.GetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(), 1.0);
  EXPECT_TRUE(m_reports.Reports().empty());

  // Refused without a report: 0, a negative factor, one too close to 0; unchanged within 5e-10.
  struct Case {
    double factor, zeroAngleFactor;
    PLOTCORE_STATUS status;
  };
  // The limit of 5e-10 is used twice: 4e-10 is too close to 0 to be a factor, and 2950 + 4e-10 is
  // too close to the stored 2950 to be a change. Doubles near 2950 lie about 4.5e-13 apart, so the
  // sum really is another number. The last row relies on the 2950 and 2000 set above.
  const Case cases[] = {{0.0, 0.0, kBadArgument},
                        {-2950.0, -2000.0, kBadArgument},
                        {4e-10, 4e-10, kBadArgument},
                        {2950.0 + 4e-10, 2000.0 - 4e-10, kUnchanged}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_view.SetUltrasoundConverterFactorSecondToDisplayUnit(c.factor, 0), c.status) << c.factor;
    EXPECT_EQ(m_view.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(c.zeroAngleFactor, 0), c.status)
        << c.zeroAngleFactor;
  }
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(m_reports.Reports().empty());
  // EXPECT_DOUBLE_EQ allows four steps between neighbouring doubles, far less than 4e-10, so this
  // also proves that the nearly equal factor was not written over the old one.
  EXPECT_DOUBLE_EQ(m_view.GetGroupInformation(0)->converterFactor, 2950.0);
  // The factor itself is valid here; the group is what is wrong, and that is reported, while a bad
  // factor for an existing group is refused silently.
  EXPECT_EQ(m_view.SetUltrasoundConverterFactorSecondToDisplayUnit(1.0, 2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(1.0, 2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTSettingsTest, TheDistanceFactorGoesToTheBScanOfItsGroupAndIsNeverZero) {
  CTestScan bscan(201000, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010), nullptr, nullptr);
  // The B-scan shows group 1, so just the factor of that group is passed on to it. Group 0's
  // factor waits in its record.
  bscan.SetCurrentGroup(1);
  EXPECT_EQ(m_view.SetDistanceFactor(0, 2.0), 0) << "without a B-scan the record keeps it";
  m_view.m_bscan = &bscan;
  // The value must differ from the 2.0 already stored, or the call would answer kUnchanged and
  // never come to ask which group the B-scan shows.
  EXPECT_EQ(m_view.SetDistanceFactor(0, 3.0), 0);
  EXPECT_TRUE(TakeLog().empty()) << "the B-scan shows group 1";
  EXPECT_EQ(m_view.SetDistanceFactor(1, 1.5), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetBScanDistanceFactor 1.500000"}));
  EXPECT_EQ(m_view.SetDistanceFactor(1, 1.5 + 4e-10), kUnchanged);
  EXPECT_TRUE(m_reports.Reports().empty());
  // Zero and negative factors are reported here, unlike those of the ultrasound converters.
  for (double factor : {0.0, -1.0}) {
    EXPECT_EQ(m_view.SetDistanceFactor(1, factor), kBadArgument) << factor;
    EXPECT_EQ(TakeReports(), 1u);
  }
  EXPECT_EQ(m_view.SetDistanceFactor(2, 1.0), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  // The refused and the nearly equal factors left the records alone: group 1 holds exactly 1.5 and
  // group 0 the 3.0 that was never sent to a scan.
  EXPECT_DOUBLE_EQ(m_view.GetGroupInformation(1)->distanceFactor, 1.5);
  EXPECT_DOUBLE_EQ(m_view.GetGroupInformation(0)->distanceFactor, 3.0);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTSettingsTest, TheInspectionTypeRedefinesEveryGroupsBScanAndResetsTimedEncoders) {
  m_view.InspectionTypeChangeEvent->Register(
      new SLoggingHandler<uint32_t, int32_t>(&m_view.log, "InspectionTypeChange"));
  CTestScan bscan(201000, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010), nullptr, nullptr);
  m_view.m_bscan = &bscan;
  MakeCScans();
  // Two different values, neither of them 0, so a reset shows, and shows which of the two encoders
  // it hit.
  m_view.m_coderScanPosition = 7;
  m_view.m_coderIndexPosition = 3;
  TakeLog();
  ASSERT_EQ(m_view.SetInspectionTypeAndPositioning(eGdiRasterScan, eGdiPositioningTime, eGdiPositioningEncoder1), 0);
  // The axis limits log their own follow-up steps; the order of the settings' steps is what counts.
  const std::vector<std::string> kept = {
      "SetBScanScanAxisPositioning 0", "UpdateBScanAxis", "UpdatePatchAxisZoomableState", "UpdateScanAxisLimits",
      "UpdateIndexAxisLimits", "SendBScanDefineToDsp 0 1", "SendBScanDefineToDsp 1 1",
      "SetCScanInspectionTypeAndPositioning 201001 1 0 1", "SetCScanInspectionTypeAndPositioning 201001 1 0 1",
      "UpdateCScanAxis", "InspectionTypeChange 0 1"};
  std::vector<std::string> log = TakeLog();
  // Removing the other entries keeps the rest in order. A listed step that runs twice or out of
  // turn still fails the comparison, while a step that is not listed passes unseen.
  log.erase(std::remove_if(log.begin(), log.end(),
                           [&](const std::string& entry) {
                             return std::find(kept.begin(), kept.end(), entry) == kept.end();
                           }),
            log.end());
  EXPECT_EQ(log, kept);
  EXPECT_EQ(m_view.m_coderScanPosition, 0) << "the scan axis runs on time";
  EXPECT_EQ(m_view.m_coderIndexPosition, 3) << "the index axis keeps its encoder";
  EXPECT_EQ(m_view.GetInspectionType(), eGdiRasterScan);

  EXPECT_EQ(m_view.SetInspectionTypeAndPositioning(eGdiRasterScan, eGdiPositioningTime, eGdiPositioningEncoder1),
            kUnchanged);
  EXPECT_TRUE(TakeLog().empty()) << "no B-scan definition sent";
  // Time moves from the scan axis to the index axis, so this time the index encoder loses its 3.
  ASSERT_EQ(m_view.SetInspectionTypeAndPositioning(eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningTime), 0);
  EXPECT_EQ(m_view.m_coderIndexPosition, 0);
  EXPECT_TRUE(m_reports.Reports().empty());
  // A missing C-scan stops it after the B-scan definitions.
  m_view.m_cscans.clear();
  TakeLog();
  // The inspection type differs from the stored one, so the call runs its steps until it misses
  // the C-scans. UpdateCScanAxis comes after them in the order checked above and must not appear.
  EXPECT_EQ(m_view.SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningTime), kMissing);
  log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "UpdateCScanAxis"), 0);
  EXPECT_FALSE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTSettingsTest, ImperialUnitsSwitchEveryLengthAxisOfEveryGroupAndTheStripChartsFactor) {
  const uint32_t lengths[] = {3004, 3006, 3008, 3010, 3011, 3012};
  ASSERT_EQ(m_view.SetImperial(true, 25.4), 0);
  for (uint32_t id : lengths) {
    // The unit is stored per group on these axes, so both groups are read; switching the shown
    // group alone would leave the other in millimetres.
    for (uint8_t group = 0; group < 2; ++group) EXPECT_EQ(Data(id, group), CAxis::eDataInch) << id;
  }
  EXPECT_EQ(Data(3015, 0), CAxis::eDataInch) << "the volumetric axis, one for all groups";
  EXPECT_EQ(Data(3000, 1), CAxis::eDataPercent) << "not a length";
  EXPECT_EQ(Data(3001, 1), CAxis::eDataDegree);
  EXPECT_TRUE(m_view.IsImperial());
  EXPECT_TRUE(TakeLog().empty()) << "no strip chart";

  // The strip chart is set between the two calls, so the first one proves that a view without it
  // still switches its axes and answers 0.
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  ASSERT_EQ(m_view.SetImperial(false, 1.0), 0);
  for (uint32_t id : lengths) EXPECT_EQ(Data(id, 1), CAxis::eDataMillimeter) << id;
  EXPECT_EQ(Data(3015, 0), CAxis::eDataMillimeter);
  // The depth palette axis of each group changes unit, so each group's DSP palette is made again.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CalculDSPPaletteLUT 0 1", "CalculDSPPaletteLUT 1 1",
                                                 "SetStripChartUnitFactor 1.000000"}));
  EXPECT_TRUE(m_reports.Reports().empty());
  // Imperial is asked for together with a bad factor. The factor is judged before anything is
  // stored, so the flag stays false and the axes stay in millimetres.
  for (double factor : {0.0, -25.4}) {
    EXPECT_EQ(m_view.SetImperial(true, factor), kBadArgument) << factor;
    EXPECT_EQ(TakeReports(), 1u);
  }
  EXPECT_FALSE(m_view.IsImperial());
  EXPECT_EQ(Data(3010, 0), CAxis::eDataMillimeter);
}

TEST_F(GViewScansUTSettingsTest, TheDelaysTheViewWritesReachTheCScansAndTheStripChartInPlace) {
  std::vector<std::string> events;
  // Notes the group, the count and the last delay of an event, read while the event is running. An
  // empty table gives -1 in place of a value, so the handler never reads in front of the array.
  struct SDelayHandler : IEventHandler<const SBeamAndWedgeDelayInfo*, int32_t> {
    explicit SDelayHandler(std::vector<std::string>* log) : log(log) {}
    void Invoke(const SBeamAndWedgeDelayInfo* info, int32_t) override {
      log->push_back(std::to_string(info->group) + " " + std::to_string(info->count) + " " +
                     std::to_string(info->delays && info->count ? info->delays[info->count - 1] : -1.0));
    }
    // A handler equals just itself, so two handlers writing to the same list still count as
    // different ones.
    bool IsEqual(const IEventHandler<const SBeamAndWedgeDelayInfo*, int32_t>* other) const override {
      return other == this;
    }
    std::vector<std::string>* log;
  };
  m_view.BeamAndWedgeDelayChangeEvent->Register(new SDelayHandler(&events));
  // The 3 is the last context index, so the tables get 3 + 1 = 4 entries; the {1, 0} further down
  // gives 2 in the same way.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 0), 0);
  MakeCScans();
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;

  uint16_t count = 0;
  double* delays = nullptr;
  // The caller writes straight into the group's table through this pointer, and nothing is passed
  // on until the completed call. The pointer has to be fetched again after SetContextQty, which
  // gives the group a new table.
  m_view.GetBeamAndWedgeDelaysPointer(0, count, delays);
  ASSERT_EQ(count, 4u);
  ASSERT_NE(delays, nullptr);
  const double written[4] = {1e-6, 2e-6, 3.5e-6, 4e-6};
  std::copy(std::begin(written), std::end(written), delays);
  TakeLog();
  ASSERT_EQ(m_view.BeamAndWedgeDelaysPointerUpdateCompleted(0), 0);
  // The count logged is that of the whole table. The C-scan of group 1 does not appear, since the
  // delays belong to group 0.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetCScanBeamAndWedgeDelays 201001 0 4",
                                                 "SetStripChartBeamAndWedgeDelays 0 4"}));
  CSettingsScanUT& cscan = *m_scans[0];
  ASSERT_TRUE(cscan.table);
  EXPECT_EQ(cscan.table->values, std::vector<double>(std::begin(written), std::end(written)));
  // Both sides are compared as pointers: the strip chart and the C-scan share one table rather
  // than holding equal copies.
  EXPECT_EQ(m_view.stripTable, cscan.table);
  EXPECT_EQ(events, (std::vector<std::string>{"0 4 0.000004"}));

  // New contexts give the group new tables; the C-scan reads its old one safely until it is
  // handed the new one.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {1, 0}, nullptr, 0), 0);
  m_view.GetBeamAndWedgeDelaysPointer(0, count, delays);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(cscan.table->values[3], 4e-6);
  ASSERT_EQ(m_view.BeamAndWedgeDelaysPointerUpdateCompleted(0), 0);
  // The C-scan's count and table change together in the completed call. Until then it still had
  // four values and a count to match.
  EXPECT_EQ(cscan.tableCount, 2u);
  EXPECT_EQ(cscan.table->values.size(), 2u);
  EXPECT_TRUE(m_reports.Reports().empty());

  // Without strip chart: the C-scans have the table, no event comes.
  m_view.m_stripChart = nullptr;
  events.clear();
  TakeLog();
  // The C-scans are served before the strip chart is looked for, so they keep the new table
  // although the call fails. The event belongs to the end of a complete update and stays away.
  EXPECT_EQ(m_view.BeamAndWedgeDelaysPointerUpdateCompleted(0), kMissing);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetCScanBeamAndWedgeDelays 201001 0 2"}));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(TakeReports(), 1u);

  // A group that does not exist gives nothing and hands nothing over.
  m_view.GetBeamAndWedgeDelaysPointer(2, count, delays);
  // Count and pointer are overwritten even on failure, so a caller that loops up to count does
  // nothing, and no pointer of an earlier group survives.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(delays, nullptr);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.BeamAndWedgeDelaysPointerUpdateCompleted(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTSettingsTest, TheFirstConverterGoesToTheCScansAndTheSecondToTheStripChart) {
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {2, 0}, nullptr, 1), 0);
  MakeCScans();
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  uint16_t count = 0;
  double *first = nullptr, *second = nullptr;
  m_view.GetSoundPathInSecondToDepthConvertersPointer(1, count, first, second);
  ASSERT_EQ(count, 3u);
  ASSERT_TRUE(first && second);
  // The two tables differ in sign as well as in size, so handing the wrong one to the C-scan or
  // the strip chart cannot pass.
  for (int i = 0; i < 3; ++i) {
    first[i] = 1000.0 * (i + 1);
    second[i] = -1.0 * (i + 1);
  }
  TakeLog();
  ASSERT_EQ(m_view.SoundPathInSecondToDepthConvertersPointerUpdateCompleted(1), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetCScanSoundPathConverters 201001 1 3",
                                                 "SetStripChartSoundPathConverters 1 3"}));
  // No other scans were made before MakeCScans, so index 1 is the C-scan of group 1.
  CSettingsScanUT& cscan = *m_scans[1];
  ASSERT_TRUE(cscan.table && m_view.stripTable);
  EXPECT_EQ(cscan.table->values, (std::vector<double>{1000.0, 2000.0, 3000.0}));
  EXPECT_EQ(m_view.stripTable->values, (std::vector<double>{-1.0, -2.0, -3.0}));

  // A C-scan starting to show the group takes both again.
  cscan.table.reset();
  m_view.stripTable.reset();
  EXPECT_EQ(m_view.UpdateSoundPathInSecondToDepthConvertersPointer(&cscan), 0);
  ASSERT_TRUE(cscan.table && m_view.stripTable);
  EXPECT_EQ(cscan.table->values[2], 3000.0);
  EXPECT_EQ(m_view.stripTable->values[2], -3.0);
  EXPECT_TRUE(m_reports.Reports().empty());

  m_view.m_stripChart = nullptr;
  EXPECT_EQ(m_view.SoundPathInSecondToDepthConvertersPointerUpdateCompleted(1), kMissing);
  EXPECT_EQ(TakeReports(), 1u);
  m_view.GetSoundPathInSecondToDepthConvertersPointer(2, count, first, second);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(!first && !second);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.SoundPathInSecondToDepthConvertersPointerUpdateCompleted(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTSettingsTest, ProjectionSynchroAndSkipsReachTheGroupsScans) {
  CSettingsScanUT& ascan = Scan(201004, 1, true);
  CSettingsScanUT& other = Scan(201004, 0, true);
  TakeLog();
  ASSERT_EQ(m_view.SetAScanProjectionState(1, true), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateAScanProjectionState 1"}));
  EXPECT_EQ(m_view.SetAScanProjectionState(1, true), kUnchanged);
  EXPECT_TRUE(m_view.GetGroupInformation(1)->ascanProjection);

  // The setter returns nothing, so the log, the scans and the reports are the means of telling
  // what it did. Each scan gets its synchro before its gates are updated.
  m_view.SetAScanSynchro(1, eGdiAScanSynchroGateI);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetUTScanAScanSynchro 201004 1", "UpdateUTScanGateVisibilityState 201004"}));
  EXPECT_EQ(ascan.m_ascanSynchro, eGdiAScanSynchroGateI);
  EXPECT_EQ(other.m_ascanSynchro, eGdiAScanSynchroNormal);
  m_view.SetAScanSynchro(1, eGdiAScanSynchroGateI);
  EXPECT_TRUE(TakeLog().empty());
  // A failing gate update is told and the next scan still gets its synchro.
  Scan(201000, 1, false);
  m_view.failing = "UpdateUTScanGateVisibilityState";
  m_view.SetAScanSynchro(1, eGdiAScanSynchroNormal);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetUTScanAScanSynchro 201004 0", "UpdateUTScanGateVisibilityState 201004",
                                                 "SetUTScanAScanSynchro 201000 0",
                                                 "UpdateUTScanGateVisibilityState 201000"}));
  EXPECT_EQ(ascan.m_ascanSynchro, eGdiAScanSynchroNormal);
  EXPECT_EQ(TakeReports(), 1u) << "one site, told once";
  m_view.failing.clear();

  bool visible = false;
  ASSERT_EQ(m_view.SetSkipsEnable(1, 3010, true), 0);
  ASSERT_EQ(ascan.IsSkipVisible(3010, visible), 0);
  EXPECT_TRUE(visible);
  // The variable still holds true from the scan above, so a false here was really written by this
  // call.
  ASSERT_EQ(other.IsSkipVisible(3010, visible), 0);
  EXPECT_FALSE(visible);
  EXPECT_TRUE(m_reports.Reports().empty());

  EXPECT_EQ(m_view.SetAScanProjectionState(2, true), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  m_view.SetAScanSynchro(2, eGdiAScanSynchroGateI);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTSettingsTest, AnUnknownCompressionValidationIsToldAndRefused) {
  EXPECT_EQ(m_view.GetCompressionValidation(), 0u);
  EXPECT_EQ(m_view.SetCompressionValidation(CGViewScansUT::eBScanCompressionValidated), kPlotcoreDone);
  EXPECT_TRUE(m_reports.Reports().empty());
  // 2 is neither of the values seen here, 0 at the start and 1 once validated. It is refused
  // without replacing the 1.
  EXPECT_EQ(m_view.SetCompressionValidation(static_cast<CGViewScansUT::eBScanCompressionValidation>(2)),
            kBadArgument);
  EXPECT_EQ(m_view.GetCompressionValidation(), 1u) << "the previous value stays";
  EXPECT_EQ(m_reports.Reports().size(), 1u);
}

TEST_F(GViewScansUTSettingsTest, WhileTheProjectionIsInForceAZoomOfOneUltrasoundAxisZoomsTheOther) {
  CZoomManager& zoom = *m_view.GetZoomManagerPtr();
  auto ruler = [&](uint32_t id) {
    double start = 0, range = 0;
    Axis(id).GetRulerStart(start, 0);
    Axis(id).GetRulerRange(range, 0);
    return std::pair{start, range};
  };
  // 200 points over the axis range of 100: the ruler may show 16 and more, so a zoom on 30 holds.
  ASSERT_EQ(m_view.SetPointsQty(200, 0), 0);
  // Written straight into the record, so none of the steps of SetUSoundPath run and the link is
  // left to the call under test.
  m_view.m_utGroups[0].soundPath = eTrueDepth;
  // The projection switches the ruler link by itself, with no call of SetLinksState.
  for (bool inForce : {true, false}) {
    m_view.m_utGroups[0].ascanProjectionInForce = inForce;
    ASSERT_EQ(m_view.UpdateUSoundZoomLinkState(0), 0);
    // A positive status passes as well as 0, because the ruler values checked next are what
    // decides.
    ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, true), 0);
    EXPECT_EQ(ruler(3010), (std::pair{20.0, 30.0})) << inForce;
    EXPECT_EQ(ruler(3011), (inForce ? std::pair{20.0, 30.0} : std::pair{0.0, 100.0})) << inForce;
    // Both axes go back to 0 and 100. Without this, axis 3011 could still show 20 and 30 in the
    // second pass and look linked.
    ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3010), 0, true, true), 0);
    ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3011), 0, true, true), 0);
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace viewsettingstest
