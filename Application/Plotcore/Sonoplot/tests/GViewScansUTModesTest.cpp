// The container's scanning modes (the angle and VPA axes, the context indicator on the index
// axis), the FFT window following gate A, the B-scan's diffraction settings and the depth
// ruler of TOFD-calibrated groups with its tick generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"
#include "Application/Plotcore/Sonoplot/GHyperbolicCursor.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"

namespace viewmodestest {

using sonoplottest::CSettingsScanUT;
using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::kUnchanged;
using sonoplottest::SLoggingHandler;
using Gates = CCScanDataProcessorUltrasound;

// Axis ids, the argument of Axis(). An axis keeps its limits and positions separately for each
// group, so the calls on it also name a group.
constexpr uint32_t kAngle = 3001, kVpa = 3002, kIndex = 3004, kUltrasound = 3010, kTOFDUltrasound = 3012;
// Position numbers within one axis, not axis ids: they go to SetPos, GetPosMin and the like.
constexpr uint32_t kDataCursor = 5, kIndicator = 6;

// The fixture owns the FFT scan and the pair of C-scans, while the view gets raw pointers to them.
// A test that replaces m_fft or a C-scan must therefore update the view's pointer as well.
class GViewScansUTModesTest : public sonoplottest::SettingsViewUTTest {
 protected:
  void SetUp() override {
    SettingsViewUTTest::SetUp();
    // A fatal failure inside the base's SetUp returns only from that function, so it has to be
    // asked for here before the view is used.
    if (HasFatalFailure()) return;
    m_view.runModeSteps = true;
  }
  // The view's raw pointers are dropped before the scans they point to are destroyed. The scans go
  // before the base's TearDown, because they were created under the view and on its axes.
  void TearDown() override {
    m_view.m_fftScan = nullptr;
    m_fft.reset();
    m_view.m_cscans.clear();
    for (auto& cscan : m_cscanPair) cscan.reset();
    SettingsViewUTTest::TearDown();
  }
  // A real FFT scan of the group under the container, its A-scans `points` samples long.
  CGFFTScan& MakeFFT(uint8_t group, uint16_t points) {
    m_fft = std::make_unique<CGFFTScan>(CGFFTScan::kScanTypeId, &Axis(3003), &Axis(3000), &Axis(3005), nullptr,
                                        m_view.GetAScanDataProcessor());
    // EXPECT rather than ASSERT here and in the other value-returning helpers: a fatal assertion
    // can only be used in a function that returns void.
    EXPECT_EQ(m_fft->Create(RECT{0, 0, 200, 150}, &m_view, 700, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    m_fft->SetCurrentGroup(group);
    m_fft->SetActive(true);
    EXPECT_EQ(m_fft->SetDataQty(points), kPlotcoreDone);
    m_view.m_fftScan = m_fft.get();
    return *m_fft;
  }
  // Start and count in samples, read from the curve itself, so the tests see what arrived there
  // rather than what the view was told. Needs MakeFFT first, since m_fft is not checked.
  std::pair<uint32_t, uint32_t> Window() const {
    return {m_fft->GetCurve()->GetFFTStart(), m_fft->GetCurve()->GetFFTRange()};
  }
  double Min(uint32_t axis, uint32_t position, uint8_t group) {
    double value = 0;
    EXPECT_EQ(Axis(axis).GetPosMin(position, group, &value, nullptr), 0);
    return value;
  }
  double Max(uint32_t axis, uint32_t position, uint8_t group) {
    double value = 0;
    EXPECT_EQ(Axis(axis).GetPosMax(position, group, &value, nullptr), 0);
    return value;
  }
  double StartOffset(uint32_t axis, uint32_t position, uint8_t group) {
    double value = 0;
    EXPECT_EQ(Axis(axis).GetPosStartOffset(position, group, value), 0);
    return value;
  }
  // The C-scan pair as the container makes it: source 0 shows group 0, source 1 group 1.
  void MakeRealCScans() {
    for (uint8_t group = 0; group < 2; ++group) {
      m_cscanPair[group] = std::make_unique<CGCScanUT>(201001, &Axis(3008), &Axis(3004), &Axis(3005), nullptr,
                                                       m_view.GetCScanDataProcessor());
      // Each C-scan gets its own control id under the same parent, 720 and 721.
      EXPECT_EQ(m_cscanPair[group]->Create(RECT{0, 0, 150, 120}, &m_view, 720 + group,
                                           CGWndObject::eDeviceContextWindow, &m_manager),
                kPlotcoreDone);
      m_cscanPair[group]->SetCurrentGroup(group);
    }
    m_view.m_cscans = {m_cscanPair[0].get(), m_cscanPair[1].get()};
    // Whatever creation reported is dropped, so a later check for empty reports speaks only of the
    // test's own calls.
    m_reports.Clear();
  }
  std::unique_ptr<CGFFTScan> m_fft;
  std::unique_ptr<CGCScanUT> m_cscanPair[2];
};

TEST_F(GViewScansUTModesTest, AModeChangeReachesTheGroupsScansThenTheEventsThenTheAxes) {
  MakeRealCScans();
  CSettingsScanUT& bscan = Scan(201000, 1, true);
  CSettingsScanUT& dscan = Scan(201002, 0, true);
  // The handlers write into the view's own log, so one list holds the container's steps and the
  // events and a single comparison proves their order.
  m_view.ScanningModeChangeEvent->Register(
      new SLoggingHandler<uint8_t, int32_t>(&m_view.log, "ScanningModeChange"));
  m_view.AScanAxisUpdateEvent->Register(new SLoggingHandler<bool, int32_t>(&m_view.log, "AScanAxisUpdate"));
  TakeLog();

  ASSERT_EQ(m_view.SetScanningMode(1, ePlotcore_UT_Linear), 0);
  // The indicator and the C-scan axis are dealt with before the mode event fires, and the angle
  // and context axes after both events. A handler of ScanningModeChange therefore runs before the
  // axes follow the new mode.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                           "ValidateContextIndicatorPos 1", "UpdateCScanAxis", "ScanningModeChange 1 0",
                           "AScanAxisUpdate 0 0", "UpdateAngleAndContextAxisFromScanningMode 1",
                           "UpdateUTScanContextAngle", "UpdateUTCScanContextAngle 201001"}))
      << "only the scans of group 1; the D-scan shows group 0";
  // Group 1 is shown by the B-scan and the second C-scan, and both change. The D-scan and the
  // first C-scan show group 0 and keep the sectorial mode they started with.
  EXPECT_EQ(bscan.GetScanningMode(), ePlotcore_UT_Linear);
  EXPECT_EQ(m_cscanPair[1]->GetScanningMode(), ePlotcore_UT_Linear);
  EXPECT_EQ(dscan.GetScanningMode(), ePlotcore_UT_Sectorial);
  EXPECT_EQ(m_cscanPair[0]->GetScanningMode(), ePlotcore_UT_Sectorial);
  EXPECT_EQ(m_view.GetGroupInformation(1)->scanningMode, ePlotcore_UT_Linear);
  EXPECT_EQ(m_view.GetGroupInformation(0)->scanningMode, ePlotcore_UT_Sectorial);
  EXPECT_TRUE(m_reports.Reports().empty());

  EXPECT_EQ(m_view.SetScanningMode(1, ePlotcore_UT_Linear), kUnchanged);
  EXPECT_TRUE(TakeLog().empty()) << "the same mode again fires nothing";

  struct Refusal {
    uint8_t group;
    int32_t mode;
  };
  // Two refused modes on a good group, then a refused group. Each must give exactly one report and
  // leave the log empty.
  for (const Refusal& r : {Refusal{0, ePlotcore_UT_No_Scanning_Mode}, Refusal{0, -1}, Refusal{2, 0}}) {
    EXPECT_EQ(m_view.SetScanningMode(r.group, static_cast<ePlotcore_UT_Scanning_Mode>(r.mode)), kBadArgument)
        << int(r.group) << " " << r.mode;
    EXPECT_EQ(TakeReports(), 1u);
  }
  EXPECT_TRUE(TakeLog().empty());

  // Without its C-scans the container stops there; the mode is already kept.
  m_view.m_cscans.clear();
  // The failure is not rolled back: the group's record and its scans hold the custom mode although
  // the call returns kMissing. A caller cannot take that status to mean that nothing changed.
  EXPECT_EQ(m_view.SetScanningMode(1, ePlotcore_UT_Custom), kMissing);
  EXPECT_TRUE(TakeLog().empty()) << "stopped before the context indicator";
  EXPECT_EQ(bscan.GetScanningMode(), ePlotcore_UT_Custom) << "the scans already have it";
  EXPECT_GE(TakeReports(), 1u);
  EXPECT_EQ(m_view.GetGroupInformation(1)->scanningMode, ePlotcore_UT_Custom);
}

TEST_F(GViewScansUTModesTest, SectorialContextsSetTheAngleAxisFromTheirAnglesAndTheVpaAxisFromTheirCount) {
  MakeRealCScans();
  CSettingsScanUT& bscan = Scan(201000, 0, true);
  CSettingsScanUT& dscan = Scan(201002, 1, true);
  const double angles[3] = {30, 31, 32};
  // The two pairs are the first and the last context, both included: 0 to 2 makes three beams, one
  // for each angle in the array.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {2, 0}, angles, 0), 0);
  // The group's scans read its own table, one degree a beam.
  const double* table = nullptr;
  ASSERT_EQ(m_view.GetAllContextAngle(0, table), 0);
  ASSERT_NE(table, nullptr);
  // The pointers are compared, not the values: the scan reads the container's table in place. The
  // table must therefore stay valid, at an address the scan knows, for as long as the scan uses
  // it.
  EXPECT_EQ(bscan.GetContextAngles(), table);
  EXPECT_DOUBLE_EQ(table[2], 32);
  // The zero angle is the step between neighbouring beams, here 31 - 30 = 1.
  EXPECT_DOUBLE_EQ(bscan.GetZeroAngle(), 1);
  double start = 0, range = 0;
  ASSERT_EQ(Axis(kAngle).GetAxisStart(start, 0), 0);
  ASSERT_EQ(Axis(kAngle).GetAxisRange(range, 0), 0);
  // Each beam takes up a full step of the axis. Three beams of one degree from 30 cover 30 to 33,
  // so the range is 3 x 1 = 3 and not 32 - 30 = 2.
  EXPECT_DOUBLE_EQ(start, 30);
  EXPECT_DOUBLE_EQ(range, 3);
  EXPECT_DOUBLE_EQ(StartOffset(kAngle, kDataCursor, 0), 0.5) << "the cursor stands mid-beam";
  // The half-beam offset pulls in both ends: 30 + 0.5 = 30.5 is the middle of the first beam and
  // 33 - 0.5 = 32.5 the middle of the last.
  EXPECT_DOUBLE_EQ(Min(kAngle, kDataCursor, 0), 30.5);
  EXPECT_DOUBLE_EQ(Max(kAngle, kDataCursor, 0), 32.5);
  EXPECT_DOUBLE_EQ(Resol(kAngle, kDataCursor, 0), 1);
  // These two cursors move by half a beam, while the data cursor and the rulers step by whole
  // beams.
  for (uint32_t cursor : {2u, 3u}) EXPECT_DOUBLE_EQ(Resol(kAngle, cursor, 0), 0.5) << cursor;
  for (uint32_t ruler : {0u, 1u}) EXPECT_DOUBLE_EQ(Resol(kAngle, ruler, 0), 1) << ruler;
  ASSERT_EQ(Axis(kVpa).GetAxisRange(range, 0), 0);
  EXPECT_DOUBLE_EQ(range, 3);
  // Beam k covers [k, k + 1) from 1 on: the data cursor reaches the middle of beam 3.
  EXPECT_DOUBLE_EQ(Max(kVpa, kDataCursor, 0), 3.5);
  EXPECT_TRUE(m_reports.Reports().empty());

  // A linear group keeps its angle axis; the VPA axis still follows the count.
  ASSERT_EQ(m_view.SetScanningMode(1, ePlotcore_UT_Linear), 0);
  double before = 0;
  ASSERT_EQ(Axis(kAngle).GetAxisStart(before, 1), 0);
  const double linear[5] = {40, 42, 44, 46, 48};
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {4, 0}, linear, 1), 0);
  ASSERT_EQ(Axis(kAngle).GetAxisStart(start, 1), 0);
  EXPECT_DOUBLE_EQ(start, before);
  ASSERT_EQ(Axis(kVpa).GetAxisRange(range, 1), 0);
  EXPECT_DOUBLE_EQ(range, 5);
  EXPECT_EQ(m_view.ValidateContextIndicatorPos(1), kUnchanged) << "no indicator in linear mode";
  ASSERT_EQ(Axis(kAngle).GetAxisStart(start, 0), 0);
  EXPECT_DOUBLE_EQ(start, 30) << "group 0 untouched";
  ASSERT_NE(dscan.GetContextAngles(), nullptr);
  EXPECT_DOUBLE_EQ(dscan.GetContextAngles()[4], 48);
  EXPECT_DOUBLE_EQ(dscan.GetZeroAngle(), 2) << "two degrees a beam";
  // Giving group 1 five beams must not move or replace group 0's table, since group 0's scan still
  // holds a pointer into it.
  EXPECT_EQ(bscan.GetContextAngles(), table) << "group 0's scan keeps its table";
}

TEST_F(GViewScansUTModesTest, TheContextIndicatorStandsOnTheCurrentContextsIndexPosition) {
  MakeCScans();
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 0), 0);
  CAxis& index = Axis(kIndex);
  ASSERT_GE(index.SetAxisLimits(0, 100, false, true, true, 0), 0);
  for (uint32_t position : {kDataCursor, kIndicator}) {
    // Unlocked and with a resolution of 0, both positions take exact values instead of being held
    // or rounded to a step.
    index.SetPosInputLockedState(position, false, 0);
    ASSERT_GE(index.SetPosResol(position, 0, false, false, 0), 0);
  }
  // The data cursor carries an offset of 0.5 that the placement has to take out again to get back
  // to the start of the cell.
  ASSERT_GE(index.SetPosStartOffset(kDataCursor, 0.5, false, false, 0), 0);
  ASSERT_GE(index.SetPosStartOffsetLockedState(kDataCursor, true, false, false, 0), 0);
  ASSERT_GE(index.SetPosStartOffsetLockedState(kIndicator, false, false, false, 0), 0);
  m_view.m_utGroups[0].contextIndexStep = 0.25;
  ASSERT_EQ(m_view.SetCurrentContextIndex({2, 0}, 0), 0);
  ASSERT_GE(index.SetPos(kDataCursor, 10, false, false, 0), 0);
  // The indicator is parked well away from its target. If it already stood there, the call would
  // return kUnchanged and prove nothing.
  ASSERT_GE(index.SetPos(kIndicator, 50, false, false, 0), 0);
  TakeLog();
  ASSERT_EQ(m_view.ValidateContextIndicatorPos(0), 0);
  // 10 - 0.5 + 2 x 0.25.
  EXPECT_DOUBLE_EQ(Pos(kIndex, kIndicator, 0), 10.0);
  const std::vector<std::string> told = TakeLog();
  // Only this entry is counted, so other steps in the log do not matter. A second announcement
  // would mean that the indicator was redrawn for the silent placement too.
  EXPECT_EQ(std::count(told.begin(), told.end(), "UpdateContextIndicator"), 1)
      << "placed silently, then its move announced once";
  EXPECT_TRUE(m_reports.Reports().empty());

  // Custom mode keeps it too; linear modes and a missing index axis do not.
  struct Case {
    ePlotcore_UT_Scanning_Mode mode;
    bool hidden;
    PLOTCORE_STATUS expected;
  };
  EXPECT_EQ(m_view.ValidateContextIndicatorPos(0), kUnchanged) << "already there";
  // Parked at 50 again, so that the custom mode has a real move to make and returns 0.
  ASSERT_GE(index.SetPos(kIndicator, 50, false, false, 0), 0);
  for (const Case& c : {Case{ePlotcore_UT_Custom, false, 0}, Case{ePlotcore_UT_Linear, false, kUnchanged},
                        Case{ePlotcore_UT_Linear_0Deg, false, kUnchanged}, Case{ePlotcore_UT_Sectorial, true, kUnchanged}}) {
    // The mode is written straight into the group's record, because SetScanningMode would itself
    // call ValidateContextIndicatorPos and place the indicator before the check.
    m_view.m_utGroups[0].scanningMode = c.mode;
    // An id in this set makes the view act as if it had no such axis. It is cleared after each
    // case so that the next one starts with all axes.
    if (c.hidden) m_view.hidden.insert(kIndex);
    EXPECT_EQ(m_view.ValidateContextIndicatorPos(0), c.expected) << c.mode;
    m_view.hidden.clear();
  }
  EXPECT_EQ(m_view.ValidateContextIndicatorPos(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTModesTest, TheFftWindowFollowsGateAInSamplesOfTheUltrasoundAxis) {
  MakeCScans();
  ASSERT_EQ(m_view.SetPointsQty(1000, 0), 0);
  // The FFT scan gets the same 1000 points as the group, so the sample numbers below fit inside
  // its data.
  MakeFFT(0, 1000);
  TakeLog();
  // Axis 3010 from 0 to 100 us, 1000 points: 10 samples per us.
  struct Case {
    double start, range;
    uint32_t first, count;
  };
  // At 10 samples per us, 20 and 10 give 200 and 100. A gate starting at -10 is held to sample 0
  // but keeps its full count of 300, not the 200 that lie on the axis. Fractions are cut off:
  // 99.95 gives 999.5 and so 999, and a range of 0.05 gives half a sample and so 0.
  for (const Case& c : {Case{20, 10, 200, 100}, Case{-10, 30, 0, 300}, Case{0, 100, 0, 1000},
                        Case{99.95, 0.05, 999, 0}}) {
    ASSERT_EQ(m_view.SetGateLimits(Gates::eGateA, c.start, c.range, 0, 0), 0) << c.start;
    EXPECT_EQ(Window(), std::make_pair(c.first, c.count)) << c.start << " " << c.range;
  }
  EXPECT_TRUE(m_reports.Reports().empty());

  // The one-argument form reads gate A back from the axis.
  ASSERT_GE(Axis(kUltrasound).SetPos(7, 40, false, false, 0), 0);
  ASSERT_GE(Axis(kUltrasound).SetPos(8, 45, false, false, 0), 0);
  ASSERT_EQ(m_view.UpdateFFTLimits(0), 0);
  EXPECT_EQ(Window(), std::make_pair(400u, 50u));
  // The start alone keeps the count.
  ASSERT_EQ(m_view.UpdateFFTStart(12.5), 0);
  EXPECT_EQ(Window(), std::make_pair(125u, 50u));

  // An FFT scan of group 1 is not moved by gate A of group 0; an inactive one is left to the
  // one-argument form.
  m_fft->SetCurrentGroup(1);
  ASSERT_EQ(m_view.SetGateLimits(Gates::eGateA, 20, 10, 0, 0), 0);
  EXPECT_EQ(Window(), std::make_pair(125u, 50u));
  m_fft->SetCurrentGroup(0);
  // An inactive scan stops only the form that reads the axis. UpdateFFTWindow, given its limits,
  // still writes them, so the window is up to date when the scan is shown again.
  m_fft->SetActive(false);
  EXPECT_EQ(m_view.UpdateFFTLimits(0), kUnchanged);
  EXPECT_EQ(Window(), std::make_pair(125u, 50u));
  ASSERT_EQ(m_view.UpdateFFTWindow(0, 20, 10), 0) << "the window is kept while hidden";
  EXPECT_EQ(Window(), std::make_pair(200u, 100u));

  // Without the ultrasound axis there is no scale from us to samples, so none of the three calls
  // moves the window. Only UpdateFFTLimits says so with kUnchanged; the other two return 0.
  m_view.hidden.insert(kUltrasound);
  m_fft->SetActive(true);
  EXPECT_EQ(m_view.UpdateFFTLimits(0), kUnchanged);
  EXPECT_EQ(m_view.UpdateFFTWindow(0, 50, 10), 0);
  EXPECT_EQ(m_view.UpdateFFTStart(50), 0);
  EXPECT_EQ(Window(), std::make_pair(200u, 100u));
  m_view.hidden.clear();
  EXPECT_TRUE(m_reports.Reports().empty());

  // Without an FFT scan the start is reported and nothing else happens.
  m_view.m_fftScan = nullptr;
  EXPECT_EQ(m_view.UpdateFFTStart(10), 0);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.UpdateFFTWindow(0, 10, 10), 0);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTModesTest, TheFftReadingsAreCopiedOnlyWhenThereIsAnFftScan) {
  stFFTInformation information;
  // Marker values that show whether the call writes to the structure: they must survive the first
  // call and be replaced by the second, once a scan exists.
  information.peakFrequency = 7.5;
  information.resultsValid = 9;
  ASSERT_EQ(m_view.GetFFTInformation(information), 0);
  EXPECT_DOUBLE_EQ(information.peakFrequency, 7.5) << "untouched without an FFT scan";
  EXPECT_EQ(information.resultsValid, 9);
  MakeFFT(0, 64);
  ASSERT_EQ(m_view.GetFFTInformation(information), 0);
  EXPECT_DOUBLE_EQ(information.peakFrequency, m_fft->GetPeakFrequency());
  EXPECT_EQ(information.resultsValid, 0) << "nothing transformed yet";
}

TEST_F(GViewScansUTModesTest, DiffractionSettingsNeedAValidGroupAndReachOnlyTheBScanOfThatGroup) {
  struct Case {
    const char* name;
    // The four setters share this signature and can be run from one table. The scan type and the
    // cursor calls take other arguments and are checked one by one below.
    PLOTCORE_STATUS (CGViewScansUT::*set)(uint8_t, double);
  };
  const Case settings[] = {{"PCS", &CGViewScansUT::SetTOFDPCSFlat},
                           {"surface", &CGViewScansUT::SetTOFDDistanceBetweenSurfaceAndPCSFlat},
                           {"velocity", &CGViewScansUT::SetTOFDMaterialVelocity},
                           {"wedge", &CGViewScansUT::SetTOFDWedgeDelay}};
  for (const Case& c : settings) {
    // The inner parentheses are required: a call binds tighter than .*, so the member pointer must
    // be joined to the view first.
    EXPECT_EQ((m_view.*c.set)(2, 1.0), kBadArgument) << c.name;
    EXPECT_EQ(TakeReports(), 1u) << c.name;
    EXPECT_EQ((m_view.*c.set)(0, 1.0), 0) << c.name << ": no B-scan, nothing to do";
  }
  EXPECT_EQ(m_view.SetTOFDScanType(2, eTOFDScanAcrossProbeLine), kBadArgument);
  EXPECT_EQ(m_view.ShowTOFDHyperbolicCursors(2, true), kBadArgument);
  EXPECT_EQ(m_view.UpdateTOFDHyperbolicCursors(2), kBadArgument);
  EXPECT_EQ(m_view.ForceTOFDHyperbolicCursorsCompute(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 4u);
  // The velocity is checked before the B-scan is looked for: there is none here, yet 0 and a
  // negative value are refused, where 1.0 above was accepted with nothing to set.
  for (double velocity : {0.0, -5900.0}) {
    EXPECT_EQ(m_view.SetTOFDMaterialVelocity(0, velocity), kBadArgument) << velocity;
    EXPECT_EQ(TakeReports(), 1u);
  }
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTModesTest, DiffractionSettingsReachBothArcsOfTheBScan) {
  CGBScan bscan(201000, &Axis(3008), &Axis(3010), &Axis(3005), nullptr, m_view.GetAScanDataProcessor());
  ASSERT_EQ(bscan.Create(RECT{0, 0, 200, 150}, &m_view, 710, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  bscan.SetCurrentGroup(1);
  m_view.m_bscan = &bscan;
  ASSERT_NE(bscan.GetHyperbolicCursor(0), nullptr);
  ASSERT_NE(bscan.GetHyperbolicCursor(1), nullptr);
  // The starting velocity is read rather than assumed, so the test does not depend on the cursor's
  // default.
  const double before = bscan.GetHyperbolicCursor(0)->GetMaterialVelocity();
  // A setting for a group the B-scan does not show returns 0 like one that was applied, so the
  // status alone does not tell whether the arcs changed.
  ASSERT_EQ(m_view.SetTOFDMaterialVelocity(0, 3230), 0) << "the B-scan shows group 1";
  EXPECT_DOUBLE_EQ(bscan.GetHyperbolicCursor(0)->GetMaterialVelocity(), before);
  ASSERT_EQ(m_view.SetTOFDMaterialVelocity(1, 3230), 0);
  ASSERT_EQ(m_view.SetTOFDScanType(1, eTOFDScanAcrossProbeLine), 0);
  for (int arc = 0; arc < 2; ++arc) {
    EXPECT_DOUBLE_EQ(bscan.GetHyperbolicCursor(arc)->GetMaterialVelocity(), 3230) << arc;
    EXPECT_EQ(bscan.GetHyperbolicCursor(arc)->GetScanType(), eTOFDScanAcrossProbeLine) << arc;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
  // The B-scan is local to this test and is destroyed at its end, so the view has to let go of it
  // first.
  m_view.m_bscan = nullptr;
}

TEST_F(GViewScansUTModesTest, TheTofdRulerComesAndGoesWithTheGroupsCalibration) {
  CSettingsScanUT& bscan = Scan(201000, 0, true);
  CSettingsScanUT& other = Scan(201000, 1, true);
  CSettingsScanUT& cscan = Scan(201001, 0, true);
  // The scan is asked which of its sides carries the ultrasound axis, because rulers are counted
  // and numbered per side.
  const CGScan::eGraphicalAxisIndex where = bscan.GetAxisPosition(kUltrasound);
  ASSERT_EQ(where, CGScan::eYAxis);
  ASSERT_EQ(bscan.GetRulerQty(where), 1u);
  TakeLog();

  ASSERT_EQ(m_view.EnableTOFDRuler(0, true), 0);
  EXPECT_TRUE(m_view.GetGroupInformation(0)->tofdCalibrated);
  // The depth ruler is added after the existing one, so index 0 stays the ultrasound ruler and
  // index 1 is the TOFD one. The tick generators are told apart by the same indexes.
  ASSERT_EQ(bscan.GetRulerQty(where), 2u);
  EXPECT_EQ(bscan.GetAxis(where, 1), &Axis(kTOFDUltrasound)) << "the depth ruler reads the TOFD axis";
  EXPECT_EQ(other.GetRulerQty(where), 1u) << "another group";
  EXPECT_EQ(cscan.GetRulerQty(cscan.GetAxisPosition(kUltrasound)), 1u) << "a C-scan takes no depth ruler";
  const std::string layout = "UpdateScansPosVSLayout " + std::to_string(m_view.GetLayout());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{layout})) << "placed again once, for the B-scan";
  EXPECT_TRUE(m_reports.Reports().empty());

  EXPECT_EQ(m_view.EnableTOFDRuler(0, true), kUnchanged);
  EXPECT_TRUE(TakeLog().empty());

  // A scan that received its settings again keeps its single depth ruler.
  EXPECT_EQ(m_view.UpdateUTScanTofdCalibrated(&bscan), kUnchanged);
  EXPECT_EQ(bscan.GetRulerQty(where), 2u);

  ASSERT_EQ(m_view.EnableTOFDRuler(0, false), 0);
  EXPECT_EQ(bscan.GetRulerQty(where), 1u);
  // Taking the ruler away changes the room the scan needs just as adding it did, so the scans are
  // placed again once.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{layout}));

  // An inactive scan changes its rulers without a new placement.
  bscan.SetActive(false);
  // The ruler is still added, so the scan has the right rulers when it becomes active; only the
  // placement, which concerns visible scans, is left out.
  ASSERT_EQ(m_view.EnableTOFDRuler(0, true), 0);
  EXPECT_EQ(bscan.GetRulerQty(where), 2u);
  EXPECT_TRUE(TakeLog().empty());

  EXPECT_EQ(m_view.EnableTOFDRuler(2, true), kBadArgument) << "a group without a record";
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.UpdateUTScanTofdCalibrated(nullptr), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTModesTest, TofdTickGeneratorsComeFromActiveScansWhoseUltrasoundAxisShowsTime) {
  CSettingsScanUT& bscan = Scan(201000, 0, true);
  CSettingsScanUT& plain = Scan(201002, 1, true);
  // Both groups show time, so the D-scan of group 1 meets that condition and is left out below
  // only for want of a depth ruler.
  for (uint8_t group = 0; group < 2; ++group) {
    ASSERT_GE(Axis(kUltrasound).SetAxisType(16, false, group), 0);
    ASSERT_GE(Axis(kUltrasound).SetDataType(CAxis::eDataMicrosecond, false, group), 0);
  }
  ASSERT_EQ(m_view.EnableTOFDRuler(0, true), 0);
  const CGScan::eGraphicalAxisIndex where = bscan.GetAxisPosition(kUltrasound);

  // The list starts with three empty entries. A size of 1 afterwards proves that the call replaces
  // the contents instead of adding to them.
  std::vector<CGViewScansUT::STOFDGenerator> generators(3);
  ASSERT_EQ(m_view.GetActiveTOFDTickGenerators(generators), 0);
  ASSERT_EQ(generators.size(), 1u) << "the D-scan of group 1 has no depth ruler";
  EXPECT_EQ(generators[0].group, 0);
  EXPECT_EQ(generators[0].rulerTickGenerator, bscan.GetTickGenerator(where, 0));
  EXPECT_EQ(generators[0].tofdRulerTickGenerator, bscan.GetTickGenerator(where, 1));
  EXPECT_NE(generators[0].rulerTickGenerator, generators[0].tofdRulerTickGenerator);

  ASSERT_GE(Axis(kUltrasound).SetDataType(CAxis::eDataMillimeter, false, 0), 0);
  ASSERT_EQ(m_view.GetActiveTOFDTickGenerators(generators), 0);
  EXPECT_TRUE(generators.empty()) << "depths only while the axis shows time";
  // Time is restored first, so that the inactive scan is the only reason left for the empty list.
  ASSERT_GE(Axis(kUltrasound).SetDataType(CAxis::eDataMicrosecond, false, 0), 0);
  bscan.SetActive(false);
  ASSERT_EQ(m_view.GetActiveTOFDTickGenerators(generators), 0);
  EXPECT_TRUE(generators.empty()) << "an inactive scan gives nothing";
  EXPECT_TRUE(m_reports.Reports().empty());

  // A scan without a side to look at and a side without a scan are each refused with one report,
  // and neither adds an entry to the list.
  EXPECT_EQ(m_view.GetScanTOFDTickGenerators(CGScan::eNoAxis, &plain, generators), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.GetScanTOFDTickGenerators(CGScan::eXAxis, nullptr, generators), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(generators.empty());
}

}  // namespace viewmodestest
