// Each scan in step with the group it shows: the per-scan pushers on real scans, the palette axis
// chosen by rectification and source, the A-scan projection rule, and the group of each C-scan
// pair for one to eight groups; the TOFD depth ruler coming and going with the group handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace {

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::kUnchanged;

// The logging container with the container's own pushers in place of the logged ones.
class CPropagatingViewUT : public sonoplottest::CLoggingViewUT {
 public:
  using CGViewScansUT::GetCScanPairGroup;
  using CGViewScansUT::UpdateCScansPaletteAxisFromRectificationAndSource;
  using CGViewScansUT::UpdateScansPaletteAxisFromRectification;
  using CGViewScansUT::UpdateUTCScanScanningMode;
  using CGViewScansUT::UpdateUTScanScanningMode;
  using CGViewScans::m_groups;
  using CGViewScans::m_scans;
  using CGViewScansUT::m_ascans;
  using CGViewScansUT::m_ascanTypeId;
  using CGViewScansUT::m_calibrationPositionScan;
  using CGViewScansUT::m_sscans;
  // Each override names the CGViewScansUT version explicitly. A qualified call bypasses virtual
  // dispatch, so the body in the logging base is skipped and the pusher acts on the scan it is
  // given.
  PLOTCORE_STATUS UpdateUTScanRectification(CGScan* s) override { return CGViewScansUT::UpdateUTScanRectification(s); }
  PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* s) override {
    return CGViewScansUT::UpdateUTCScanRectification(s);
  }
  PLOTCORE_STATUS UpdateUTScanUSoundAngleCorrectedFactor(CGScan* s) override {
    return CGViewScansUT::UpdateUTScanUSoundAngleCorrectedFactor(s);
  }
  PLOTCORE_STATUS UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* s) override {
    return CGViewScansUT::UpdateUTCScanUSoundAngleCorrectedFactor(s);
  }
  PLOTCORE_STATUS UpdateUTScanUSoundLowerAngleFactor(CGScan* s) override {
    return CGViewScansUT::UpdateUTScanUSoundLowerAngleFactor(s);
  }
  PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* s) override {
    return CGViewScansUT::UpdateUTScanGateVisibilityState(s);
  }
  PLOTCORE_STATUS UpdateUTScanSpecimenLength(CGScan* s) override {
    return CGViewScansUT::UpdateUTScanSpecimenLength(s);
  }
  PLOTCORE_STATUS UpdateScanRectificationFromCurrentGroup(uint8_t g) override {
    return CGViewScansUT::UpdateScanRectificationFromCurrentGroup(g);
  }
  PLOTCORE_STATUS UpdateBAndDScanOptimumState(uint8_t g) override {
    return CGViewScansUT::UpdateBAndDScanOptimumState(g);
  }
  // Unlike the other overrides, this one both records the call and runs the container's own
  // version. The tests can therefore count how many C-scans were given a first context while the
  // contexts really are updated. The text must stay as "UpdateCScanFirstContextIndex" plus the
  // group number, since the expected logs are compared word for word.
  PLOTCORE_STATUS UpdateCScanFirstContextIndex(uint8_t g) override {
    log.push_back("UpdateCScanFirstContextIndex " + std::to_string(g));
    return CGViewScansUT::UpdateCScanFirstContextIndex(g);
  }
  PLOTCORE_STATUS UpdateAScanProjectionState(uint8_t g) override { return CGViewScansUT::UpdateAScanProjectionState(g); }
  PLOTCORE_STATUS UpdateCScanGroupIndex() override { return CGViewScansUT::UpdateCScanGroupIndex(); }
};

// A C-scan that keeps the angle table it was last handed.
class CAngleKeepingCScan : public CGCScanUT {
 public:
  using CGCScanUT::CGCScanUT;
  // Only the address is kept, not the angles, so a test can check which table the scan was pointed
  // at. Every call is counted, a null table included, and then passed on so that the scan behaves
  // as usual.
  PLOTCORE_STATUS SetContextAngles(const double* given, double zeroAngle) override {
    angles = given;
    ++handed;
    return CGCScanUT::SetContextAngles(given, zeroAngle);
  }
  const double* angles = nullptr;
  // Tells "handed a null table" apart from "not called at all", which the pointer alone cannot
  // show because it also starts out null.
  int handed = 0;
};

// A created container with three C-scan pairs and two groups.
class GViewScansUTPropagationTest : public plotcoretest::GraphicWindowTest {
 protected:
  // Three pairs means the container expects six C-scans, and MakeCScans supplies exactly that
  // number. With two groups the valid indices are 0 and 1, so the tests use group 2 as the first
  // index out of range. The log and the reports of the set-up are dropped at the end, so each test
  // counts only its own.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(m_root.path());
    ASSERT_EQ(m_view.SetCScanPairQuantity(3), 0);
    ASSERT_EQ(m_view.Create(RECT{0, 0, 300, 200}, &m_parent, 400, CGWndObject::eDeviceContextWindow, &m_manager), 0);
    ASSERT_EQ(m_view.SetGroupQty(2), 0);
    m_view.log.clear();
    TakeReports();
  }
  // The container holds raw pointers to scans that the fixture or a test body owns, and all of
  // them must be gone before those scans are destroyed. The B- and D-scan pointers may refer to
  // locals of a test body that has already ended, so they are only set to null, without touching
  // the scans.
  void TearDown() override {
    // The status is ignored on purpose of the loop: a test may already have removed the scan, and
    // a second removal just returns kUnchanged.
    for (auto& scan : m_registered) m_view.RemoveScan(scan.get());
    // Scan() allocates these records with new and puts them straight into the list, so they are
    // deleted here. Only the record goes; the scan it points to belongs to the unique_ptr in
    // m_scans.
    for (CGViewScans::SScanOwner* record : m_view.m_utScans) delete record;
    m_view.m_utScans.clear();
    m_view.m_cscans.clear();
    m_view.m_bscan = nullptr;
    m_view.m_dscan = nullptr;
  }
  CAxis* Axis(uint32_t id) { return m_view.GetAxisPtr(id); }
  // An ultrasound scan of the group, with a colour axis when `palette` is set.
  sonoplottest::CTestScanUT& Scan(uint8_t group, bool palette, bool listed = true) {
    // The scan is stored before its window is created, so it is owned even if a check fails. The
    // axes come from the container, which means that a pusher changing the palette by axis id can
    // be followed through ZAxis. Passing no palette gives a scan without a colour axis.
    m_scans.push_back(std::make_unique<sonoplottest::CTestScanUT>(
        201000, Axis(3008), Axis(3010), palette ? Axis(3005) : nullptr, nullptr, m_view.GetAScanDataProcessor()));
    // The size is read after the push, so the first scan stands at x 10 with window id 601, the
    // second at x 20 with id 602, and so on.
    const LONG left = static_cast<LONG>(m_scans.size()) * 10;
    EXPECT_EQ(m_scans.back()->Create(RECT{left, 0, left + 150, 120}, &m_view, 600 + static_cast<UINT>(m_scans.size()),
                                     CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    m_scans.back()->SetCurrentGroup(group);
    // The record goes directly into the list instead of through AddScan, so no group settings
    // reach the scan by registration. What a test then observes comes from the pusher it calls.
    // With listed false, group-wide updates that walk this list do not meet the scan.
    if (listed) m_view.m_utScans.push_back(new CGViewScans::SScanOwner{m_scans.back().get(), false});
    return *m_scans.back();
  }
  // The six C-scans, pair by pair, on the groups given.
  void MakeCScans() {
    m_cscans.clear();
    // Consecutive scans form a pair: 0 and 1 are pair 0, 2 and 3 pair 1, 4 and 5 pair 2. Their
    // window ids run from 700 to 705.
    for (int k = 0; k < 6; ++k) {
      m_cscans.push_back(std::make_unique<CGCScanUT>(201001, Axis(3008), Axis(3004), Axis(3005), nullptr,
                                                     m_view.GetCScanDataProcessor()));
      EXPECT_EQ(m_cscans.back()->Create(RECT{0, 0, 150, 120}, &m_view, 700 + static_cast<UINT>(k),
                                        CGWndObject::eDeviceContextWindow, &m_manager),
                kPlotcoreDone);
    }
    m_view.m_cscans.clear();
    // The container receives borrowed pointers in the same order, and the order matters because
    // the position in this list decides the pair. Ownership stays with the fixture's m_cscans.
    for (auto& cscan : m_cscans) m_view.m_cscans.push_back(cscan.get());
  }
  // A failed lookup gives 0, which matches none of the axis ids the tests expect, so a failure
  // shows up as a wrong axis instead of passing unnoticed.
  uint32_t ZAxis(CGScan& scan) {
    uint32_t id = 0;
    return PlotcoreFailed(scan.GetAxisID(CGScan::eZAxis, 0, id)) ? 0 : id;
  }
  // Reading the count also resets it, so a call covers everything reported since the previous one.
  // The reported sites are forgotten along with the reports, which lets a later refusal from the
  // same place count afresh.
  size_t TakeReports() {
    const size_t count = m_reports.Reports().size();
    m_reports.Clear();
    PlotcoreForgetReportedSites();
    return count;
  }

  // How often the container lists the scan: with the base, and as an ultrasound scan.
  std::pair<size_t, size_t> Listed(CGScan* scan) {
    // Matches are added up instead of stopping at the first, so a scan registered twice gives 2
    // and fails a comparison with 1. Null records are passed over before their scan is read.
    size_t base = 0, ultrasound = 0;
    for (auto* record : m_view.m_scans) base += record && record->scan == scan;
    for (auto* record : m_view.m_utScans) ultrasound += record && record->scan == scan;
    return {base, ultrasound};
  }
  // A component's scan of the kind: an ultrasound scan under the container, not listed.
  sonoplottest::CTestScanUT& ComponentScan(uint32_t type, UINT id) {
    // These scans are kept in m_registered, apart from those of Scan(), because tests register
    // them through the container's public calls. TearDown therefore takes them out with RemoveScan
    // instead of deleting hand-made records.
    m_registered.push_back(std::make_unique<sonoplottest::CTestScanUT>(
        type, Axis(3008), Axis(3010), Axis(3005), nullptr, m_view.GetAScanDataProcessor()));
    EXPECT_EQ(m_registered.back()->Create(RECT{0, 0, 150, 120}, &m_view, id, CGWndObject::eDeviceContextWindow,
                                          &m_manager),
              kPlotcoreDone);
    return *m_registered.back();
  }

  // Members are destroyed in reverse order, so the scans declared below go first and the
  // container, which supplies their axes and data processors, goes last. Moving this line below
  // the vectors would leave the scans pointing at a dead container while they are destroyed.
  CPropagatingViewUT m_view;
  std::vector<std::unique_ptr<sonoplottest::CTestScanUT>> m_registered;
  std::vector<std::unique_ptr<sonoplottest::CTestScanUT>> m_scans;
  std::vector<std::unique_ptr<CGCScanUT>> m_cscans;
};

TEST_F(GViewScansUTPropagationTest, EachPusherGivesTheScanTheSettingOfTheGroupItShows) {
  // Group 0 gets values that differ from group 1 in every setting checked. A pusher that read the
  // first group instead of the one the scan shows would hand over 9, or the custom mode, and fail.
  SGroupInformationUT& other = m_view.m_utGroups[0];
  other.converterFactor = 9;
  other.zeroAngleConverterFactor = 9;
  other.specimenLength = 9;
  other.scanningMode = ePlotcore_UT_Custom;
  SGroupInformationUT& shown = m_view.m_utGroups[1];
  shown.converterFactor = 2.5;
  shown.zeroAngleConverterFactor = 1.25;
  shown.specimenLength = 42;
  shown.scanningMode = ePlotcore_UT_Linear;
  sonoplottest::CTestScanUT& scan = Scan(1, false);

  EXPECT_EQ(m_view.UpdateUTScanUSoundAngleCorrectedFactor(&scan), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan.GetUltrasoundConverterFactorSecondToDisplayUnit(), 2.5);
  EXPECT_EQ(m_view.UpdateUTScanUSoundLowerAngleFactor(&scan), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan.GetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(), 1.25);
  EXPECT_EQ(m_view.UpdateUTScanSpecimenLength(&scan), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan.GetSpecimenLength(), 42);
  EXPECT_EQ(m_view.UpdateUTScanScanningMode(&scan), kPlotcoreDone);
  EXPECT_EQ(scan.GetScanningMode(), ePlotcore_UT_Linear);

  // The C-scans have pushers of their own, so they are checked separately, on the same group 1 and
  // with the same expected 2.5 and linear mode.
  MakeCScans();
  CGCScanUT& cscan = *m_cscans[0];
  ASSERT_EQ(cscan.SetCurrentGroup(1), kPlotcoreDone);
  EXPECT_EQ(m_view.UpdateUTCScanUSoundAngleCorrectedFactor(&cscan), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(cscan.GetUltrasoundConverterFactorSecondToDisplayUnit(), 2.5);
  EXPECT_EQ(m_view.UpdateUTCScanScanningMode(&cscan), kPlotcoreDone);
  EXPECT_EQ(cscan.GetScanningMode(), ePlotcore_UT_Linear);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, TheGateVisibilityOfTheGroupReachesTheScansGates) {
  // A scan down an ultrasound axis of its own has its three gates once it has a window.
  CAxis scanAxis, ultrasound;
  sonoplottest::MakeScanAxis(scanAxis, 3008, 100, 13, 8);
  sonoplottest::MakeScanAxis(ultrasound, 3010, 100, 16, 11);
  // The scan is declared after the two axes it points to, so it is destroyed before them. It is
  // not registered with the container; the pusher needs only the pointer and the group the scan
  // shows, which is 0 here.
  sonoplottest::CTestScanUT scan(201000, &scanAxis, &ultrasound, nullptr, nullptr, m_view.GetAScanDataProcessor());
  ASSERT_EQ(scan.Create(RECT{0, 0, 150, 120}, &m_view, 600, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  // Between the first two rows every gate changes state: 0 and 2 go from shown to hidden, 1 from
  // hidden to shown. A pusher that could only show gates, or only hide them, would fail. The last
  // row leaves none visible.
  const bool rows[][3] = {{true, false, true}, {false, true, false}, {false, false, false}};
  for (const auto& row : rows) {
    for (int gate = 0; gate < 3; ++gate) m_view.m_utGroups[0].gateShown[gate] = row[gate];
    EXPECT_EQ(m_view.UpdateUTScanGateVisibilityState(&scan), kPlotcoreDone);
    for (int gate = 0; gate < 3; ++gate) {
      EXPECT_EQ(scan.IsGateVisible(CCScanDataProcessorUltrasound::eGate(gate)), row[gate]) << "gate " << gate;
    }
  }
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, ANullScanOrOneOnAGroupTheContainerLacksIsRefused) {
  using Pusher = PLOTCORE_STATUS (CPropagatingViewUT::*)(CGScan*);
  // Calls through a pointer to a virtual member still dispatch virtually, so the entries for
  // overridden pushers run the overrides above. A new pusher that takes a scan can be covered by
  // adding one row.
  const std::vector<std::pair<const char*, Pusher>> pushers = {
      {"rectification", &CPropagatingViewUT::UpdateUTScanRectification},
      {"C-scan rectification", &CPropagatingViewUT::UpdateUTCScanRectification},
      {"angle-corrected factor", &CPropagatingViewUT::UpdateUTScanUSoundAngleCorrectedFactor},
      {"C-scan angle-corrected factor", &CPropagatingViewUT::UpdateUTCScanUSoundAngleCorrectedFactor},
      {"lower-angle factor", &CPropagatingViewUT::UpdateUTScanUSoundLowerAngleFactor},
      {"gate visibility", &CPropagatingViewUT::UpdateUTScanGateVisibilityState},
      {"scanning mode", &CPropagatingViewUT::UpdateUTScanScanningMode},
      {"C-scan scanning mode", &CPropagatingViewUT::UpdateUTCScanScanningMode},
      {"specimen length", &CPropagatingViewUT::UpdateUTScanSpecimenLength},
  };
  // With two groups, index 2 is the first one the container lacks, which makes this the boundary
  // case. The palette is there so that an unwanted change of the Z axis would be visible too.
  sonoplottest::CTestScanUT& stray = Scan(2, true, false);
  const double before = stray.GetSpecimenLength();
  // Falling back to the last group instead of refusing would hand the scan a length of 7, which
  // the comparison after the loop looks for.
  m_view.m_utGroups[1].specimenLength = 7;
  for (const auto& [name, pusher] : pushers) {
    EXPECT_EQ((m_view.*pusher)(nullptr), kBadArgument) << name;
    // The count is taken after each call, so exactly one report is required per refusal, both for
    // the null scan and for the group out of range.
    EXPECT_EQ(TakeReports(), 1u) << name;
    EXPECT_EQ((m_view.*pusher)(&stray), kBadArgument) << name << ": group 2 of two";
    EXPECT_EQ(TakeReports(), 1u) << name;
  }
  EXPECT_DOUBLE_EQ(stray.GetSpecimenLength(), before) << "nothing reached the scan";
  EXPECT_EQ(ZAxis(stray), 3005u);
}

TEST_F(GViewScansUTPropagationTest, RectificationPutsTheAmplitudeOrTheSignedPaletteOnTheZAxis) {
  sonoplottest::CTestScanUT& scan = Scan(0, true);
  // Unrectified comes first because the scan starts on axis 3005: it has to move to 3007, and the
  // second half then proves that it comes back.
  m_view.m_utGroups[0].rectified = false;
  EXPECT_EQ(m_view.UpdateUTScanRectification(&scan), kPlotcoreDone);
  EXPECT_FALSE(scan.IsDataRectified());
  EXPECT_EQ(ZAxis(scan), 3007u) << "-100 to +100 %";
  m_view.m_utGroups[0].rectified = true;
  EXPECT_EQ(m_view.UpdateUTScanRectification(&scan), kPlotcoreDone);
  EXPECT_TRUE(scan.IsDataRectified());
  EXPECT_EQ(ZAxis(scan), 3005u);

  // A scan without a palette keeps its axes (its Z stands on its Y axis).
  sonoplottest::CTestScanUT& plain = Scan(0, false);
  m_view.m_utGroups[0].rectified = false;
  EXPECT_EQ(m_view.UpdateUTScanRectification(&plain), kPlotcoreDone);
  EXPECT_FALSE(plain.IsDataRectified());
  EXPECT_EQ(ZAxis(plain), 3010u);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, ACScanPaletteAxisFollowsItsSourceAndRectification) {
  MakeCScans();
  CGCScanUT& cscan = *m_cscans[1];
  struct Row {
    bool rectified;
    CGCScanUT::ESourceValue source;
    PLOTCORE_STATUS status;
    uint32_t axis;
  };
  // The C-scan starts unrectified, with its amplitude source and axis 3005.
  const Row rows[] = {
      {false, CGCScanUT::eAmplitude, kUnchanged, 3005},  // nothing changed: nothing moved
      {true, CGCScanUT::eAmplitude, kPlotcoreDone, 3005},
      {false, CGCScanUT::eAmplitude, kPlotcoreDone, 3007},
      {true, CGCScanUT::ePeakPosition, kPlotcoreDone, 3006},
      {false, CGCScanUT::eThickness, kPlotcoreDone, 3006},
  };
  for (const Row& row : rows) {
    // Checked only for failure, since the first three rows set the amplitude source that is
    // already in place.
    ASSERT_FALSE(PlotcoreFailed(cscan.SetSource(CCScanDataProcessorUltrasound::eGate(0), row.source)));
    m_view.m_utGroups[0].rectified = row.rectified;
    EXPECT_EQ(m_view.UpdateUTCScanRectification(&cscan), row.status) << row.rectified << " " << row.source;
    EXPECT_EQ(cscan.IsDataRectified(), row.rectified);
    // Amplitude picks 3005 when rectified and 3007 when not, while peak position and thickness use
    // 3006 whichever way rectification stands.
    EXPECT_EQ(ZAxis(cscan), row.axis) << row.rectified << " " << row.source;
  }
  // A palette axis already in place is left alone.
  EXPECT_EQ(m_view.UpdateCScansPaletteAxisFromRectificationAndSource(&cscan), kPlotcoreDone);
  EXPECT_EQ(ZAxis(cscan), 3006u);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, TheGroupWideRectificationReachesItsScansThenThePalettes) {
  sonoplottest::CTestScanUT& mine = Scan(1, true);
  sonoplottest::CTestScanUT& other = Scan(0, true);
  m_view.m_utGroups[1].rectified = true;
  m_view.m_utGroups[0].rectified = true;
  // The call fails at the C-scans, but the ultrasound scans were handled before that and are not
  // rolled back: the scan of group 1 stays rectified although the status is kMissing. Two reports
  // are expected for this single call.
  EXPECT_EQ(m_view.UpdateScanRectificationFromCurrentGroup(1), kMissing) << "the C-scans are not made";
  EXPECT_TRUE(mine.IsDataRectified()) << "the ultrasound scans come first";
  EXPECT_EQ(TakeReports(), 2u);

  MakeCScans();
  // Scans 2 and 3, the second pair, go to group 1. The others stay on group 0, where they serve as
  // the check that nothing spills over.
  for (int k : {2, 3}) ASSERT_EQ(m_cscans[k]->SetCurrentGroup(1), kPlotcoreDone);
  m_view.log.clear();
  EXPECT_EQ(m_view.UpdateScanRectificationFromCurrentGroup(1), kPlotcoreDone);
  // The record of group 0 also says rectified, so an update that reached this scan would have
  // switched it on. That it is still off shows the scan was skipped, not merely given the same
  // value.
  EXPECT_FALSE(other.IsDataRectified()) << "group 0 untouched";
  EXPECT_TRUE(m_cscans[2]->IsDataRectified());
  EXPECT_TRUE(m_cscans[3]->IsDataRectified());
  EXPECT_FALSE(m_cscans[0]->IsDataRectified());
  EXPECT_EQ(ZAxis(*m_cscans[2]), 3005u);
  // The whole log is compared, so the special colours must be sent before the palette table is
  // computed, each once and for group 1.
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"SendSpecialColorsToScans 1", "CalculDSPPaletteLUT 1 1"}));
  EXPECT_EQ(m_view.UpdateScanRectificationFromCurrentGroup(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTPropagationTest, TheAcceleratedParsingGoesToTheBAndDScansOfTheGroup) {
  // Declared before the two scans that point to it, so it outlives them.
  CAScanDataProcessorUltrasound processor;
  CGBScan b(201000, Axis(3008), Axis(3010), Axis(3005), nullptr, &processor);
  CGBScan d(201002, Axis(3010), Axis(3004), Axis(3005), nullptr, &processor);
  ASSERT_EQ(d.SetCurrentGroup(1), kPlotcoreDone);
  m_view.m_bscan = &b;
  m_view.m_dscan = &d;
  m_view.m_utGroups[0].bscanAcceleratedParsing = true;
  // The two groups hold opposite values, so handing the flag of group 0 to both scans would turn
  // the D-scan on and be caught. When group 1 is switched on next, only its own update brings the
  // flag to the D-scan.
  m_view.m_utGroups[1].bscanAcceleratedParsing = false;
  EXPECT_EQ(m_view.UpdateBAndDScanOptimumState(0), kPlotcoreDone);
  EXPECT_TRUE(b.GetAcceleratedParsingState());
  EXPECT_FALSE(d.GetAcceleratedParsingState());
  m_view.m_utGroups[1].bscanAcceleratedParsing = true;
  EXPECT_EQ(m_view.UpdateBAndDScanOptimumState(1), kPlotcoreDone);
  EXPECT_TRUE(d.GetAcceleratedParsingState());
  EXPECT_EQ(m_view.UpdateBAndDScanOptimumState(5), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTPropagationTest, TheAScanProjectionIsShownInTrueDepthWhenForcedOrInItsLayout) {
  struct Row {
    eSoundPath path;
    bool forced;
    uint32_t layout;
    ePlotcore_UT_Scanning_Mode mode;
    bool requested;
    bool shown;
  };
  // True depth is required in every case. Then either the forced flag is enough, or the layout
  // must be 3008 with a linear mode, a 0 degree linear mode or an explicit request. For example,
  // linear and requested in layout 3001 stays hidden, sectorial and unrequested in 3001 is shown
  // once forced, and forcing under half path does nothing.
  const Row rows[] = {
      {eTrueDepth, false, 3008, ePlotcore_UT_Linear, false, true},
      {eTrueDepth, false, 3008, ePlotcore_UT_Linear_0Deg, false, true},
      {eTrueDepth, false, 3008, ePlotcore_UT_Sectorial, true, true},
      {eTrueDepth, false, 3008, ePlotcore_UT_Sectorial, false, false},
      {eTrueDepth, false, 3008, ePlotcore_UT_Custom, false, false},
      {eTrueDepth, false, 3001, ePlotcore_UT_Linear, true, false},
      {eTrueDepth, true, 3001, ePlotcore_UT_Sectorial, false, true},
      {eHalfPath, true, 3008, ePlotcore_UT_Linear, true, false},
      {eTimePath, false, 3008, ePlotcore_UT_Linear, true, false},
      {eFullPath, true, 3008, ePlotcore_UT_Linear, true, false},
  };
  std::vector<std::string> fired;
  // The handler writes the event's name, group and new state into fired, so "projection 1 1" means
  // group 1 now shown and "projection 1 0" hidden.
  m_view.AScanProjectionChangeEvent->Register(new sonoplottest::SLoggingHandler<uint8_t, bool>(&fired, "projection"));
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.path) + " " + std::to_string(row.forced) + " " + std::to_string(row.layout) +
                 " " + std::to_string(row.mode) + " " + std::to_string(row.requested));
    // A new layout works the projection out itself: the layout first, then the row's settings.
    m_view.SetLayout(row.layout);
    ASSERT_EQ(m_view.GetLayout(), row.layout);
    SGroupInformationUT& record = m_view.m_utGroups[1];
    // Each row starts hidden with the zoom link off, whatever the row before or the layout change
    // left. Without this, a shown row following another shown row would return kUnchanged and fire
    // nothing.
    record.ascanProjectionInForce = false;
    ASSERT_FALSE(PlotcoreFailed(m_view.SetLinksState(1, CGViewScansUT::eUSZoomLinks, false)));
    record.soundPath = row.path;
    record.ascanProjectionForced = row.forced;
    record.scanningMode = row.mode;
    record.ascanProjection = row.requested;
    fired.clear();
    // The status tells whether the state changed, not whether the projection is visible: starting
    // from hidden, shown rows return done and hidden rows kUnchanged.
    EXPECT_EQ(m_view.UpdateAScanProjectionState(1), row.shown ? kPlotcoreDone : kUnchanged);
    EXPECT_EQ(record.ascanProjectionInForce, row.shown);
    // Preset to the wrong answer, so a getter that leaves its output untouched fails the
    // comparison.
    bool linked = !row.shown;
    ASSERT_FALSE(PlotcoreFailed(m_view.GetLinksState(1, CGViewScansUT::eUSZoomLinks, linked)));
    EXPECT_EQ(linked, row.shown);
    EXPECT_EQ(fired, row.shown ? std::vector<std::string>{"projection 1 1"} : std::vector<std::string>{});
  }

  // Shown, then half path: hidden again, the link off, told once.
  fired.clear();
  SGroupInformationUT& record = m_view.m_utGroups[1];
  // A fresh record clears everything the last row set, including the forced flag, which would
  // otherwise take part in the decision.
  record = SGroupInformationUT{};
  record.soundPath = eTrueDepth;
  record.scanningMode = ePlotcore_UT_Linear;
  // Layout 3008 is still in place from the last row, so switching the projection on is left to the
  // direct call below, which has to return done.
  m_view.SetLayout(3008);
  ASSERT_EQ(m_view.UpdateAScanProjectionState(1), kPlotcoreDone);
  record.soundPath = eHalfPath;
  EXPECT_EQ(m_view.UpdateAScanProjectionState(1), kPlotcoreDone);
  bool linked = true;
  ASSERT_FALSE(PlotcoreFailed(m_view.GetLinksState(1, CGViewScansUT::eUSZoomLinks, linked)));
  EXPECT_FALSE(linked);
  EXPECT_EQ(fired, (std::vector<std::string>{"projection 1 1", "projection 1 0"}));
  EXPECT_EQ(m_view.UpdateAScanProjectionState(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

// Which group each C-scan pair shows, worked out by hand: pair 0 the current group (group 0 in
// layouts 3013, 3014 and 3016), pair p group p, or the last group when p is not below the quantity.
TEST_F(GViewScansUTPropagationTest, EachCScanPairShowsItsGroupForOneToEightGroups) {
  struct Row {
    uint8_t groups;
    uint8_t current;
    uint32_t layout;
    uint8_t pair[3];
  };
  // In {4, 3, 3001, {3, 1, 2}} pair 0 follows current group 3 while pairs 1 and 2 keep their own
  // groups. In {2, 1, 3013, {0, 1, 1}} the layout pins pair 0 to group 0, and pair 2 falls back to
  // group 1 because only two groups exist. Layout 3015 lies between the pinning layouts but does
  // not pin: with current group 2, pair 0 shows 2.
  const Row rows[] = {
      {1, 0, 3001, {0, 0, 0}}, {2, 1, 3001, {1, 1, 1}}, {2, 0, 3001, {0, 1, 1}}, {2, 1, 3013, {0, 1, 1}},
      {3, 2, 3014, {0, 1, 2}}, {3, 2, 3016, {0, 1, 2}}, {3, 2, 3015, {2, 1, 2}}, {4, 3, 3001, {3, 1, 2}},
      {5, 4, 3013, {0, 1, 2}}, {6, 5, 3001, {5, 1, 2}}, {7, 6, 3001, {6, 1, 2}}, {8, 7, 3001, {7, 1, 2}},
      {8, 0, 3016, {0, 1, 2}},
  };
  // Changing the current group pushes its rectification to its C-scans: they must exist.
  MakeCScans();
  for (const Row& row : rows) {
    // The quantity is set before the current group because the new index is valid only then: group
    // 7 does not exist until there are eight groups. From row to row the quantity never shrinks,
    // so the current group left by the previous row stays valid as well.
    ASSERT_FALSE(PlotcoreFailed(m_view.SetGroupQty(row.groups)));
    ASSERT_FALSE(PlotcoreFailed(m_view.SetCurrentGroup(row.current, false)));
    m_view.SetLayout(row.layout);
    for (uint8_t pair = 0; pair < 3; ++pair) {
      // The uint8_t values in the message are cast to int, since a stream would otherwise print
      // them as characters.
      EXPECT_EQ(m_view.GetCScanPairGroup(pair), row.pair[pair])
          << int(row.groups) << " groups, current " << int(row.current) << ", layout " << row.layout << ", pair "
          << int(pair);
    }
  }
}

TEST_F(GViewScansUTPropagationTest, TheCScansTakeTheirPairsGroupThenTheIndicatorAndTheAxes) {
  MakeCScans();
  ASSERT_FALSE(PlotcoreFailed(m_view.SetCurrentGroup(1, false)));
  // A change of current group takes the C-scans along; back on group 0 they change once more.
  for (auto& cscan : m_cscans) {
    EXPECT_EQ(cscan->GetCurrentGroup(), 1);
    // Putting every C-scan back on group 0 behind the container's back means the update below
    // finds six scans to change, hence six first-context entries in the log.
    cscan->SetCurrentGroup(0);
  }
  m_view.log.clear();
  EXPECT_EQ(m_view.UpdateCScanGroupIndex(), kPlotcoreDone);
  // Pair 0 follows the current group, which is 1, and pair 1 shows group 1 by its own index, so
  // all three pairs meet on the same group.
  const uint8_t expected[6] = {1, 1, 1, 1, 1, 1};  // two groups: pair 2 shows the last one
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m_cscans[k]->GetCurrentGroup(), expected[k]) << "C-scan " << k;
  // Each C-scan that changed group gets its first context; the indicator and the axes follow.
  std::vector<std::string> log;
  for (const std::string& step : m_view.log) {
    // Searching backwards from position 0 can match only at the start, so this keeps the steps
    // whose names begin with "UpdateCScan". Other logged calls may come in between without
    // breaking the comparison.
    if (step.rfind("UpdateCScan", 0) == 0) log.push_back(step);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateCScanFirstContextIndex 1", "UpdateCScanFirstContextIndex 1",
                                           "UpdateCScanFirstContextIndex 1", "UpdateCScanFirstContextIndex 1",
                                           "UpdateCScanFirstContextIndex 1", "UpdateCScanFirstContextIndex 1",
                                           "UpdateCScanCurrentGroupIndicator", "UpdateCScanAxis"}));

  // Nothing changed: no first context, the indicator and the axes still.
  m_view.log.clear();
  // The second call finds each C-scan already on its group. The six first-context updates are
  // skipped, but the indicator and the axes are refreshed unconditionally.
  EXPECT_EQ(m_view.UpdateCScanGroupIndex(), kPlotcoreDone);
  log.clear();
  for (const std::string& step : m_view.log) {
    if (step.rfind("UpdateCScan", 0) == 0) log.push_back(step);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"UpdateCScanCurrentGroupIndicator", "UpdateCScanAxis"}));
  EXPECT_EQ(TakeReports(), 0u);
}

// A C-scan handed a group without an angle table reads none: the table of the group it showed
// before may go with that group's next context change.
TEST_F(GViewScansUTPropagationTest, ACScanHandedAGroupWithoutAnglesKeepsNoTable) {
  CAngleKeepingCScan cscan(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  ASSERT_EQ(cscan.Create(RECT{0, 0, 150, 120}, &m_view, 710, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  MakeCScans();
  // Takes the place of the first C-scan in the container's list only; the fixture still owns the
  // scan it displaces.
  m_view.m_cscans[0] = &cscan;
  const double angles[2] = {40.0, 45.0};
  ASSERT_FALSE(PlotcoreFailed(m_view.SetContextQty(SContextIndexs{0, 0}, SContextIndexs{1, 1}, angles, 0)));
  const double* groupAngles = nullptr;
  ASSERT_EQ(m_view.GetAllContextAngle(0, groupAngles), kPlotcoreDone);
  ASSERT_NE(groupAngles, nullptr);
  // Group 1's record holds no angle table at all.
  m_view.m_groups[1].angles.clear();
  // Starts out pointing at group 0's table, so the getter must really write null. Having no table
  // is a success with a null result here, not an error.
  const double* noAngles = groupAngles;
  ASSERT_EQ(m_view.GetAllContextAngle(1, noAngles), kPlotcoreDone);
  ASSERT_EQ(noAngles, nullptr);

  ASSERT_EQ(cscan.GetCurrentGroup(), 0);
  m_view.log.clear();
  EXPECT_EQ(m_view.SendScanGroupInformations(&cscan), kPlotcoreDone);
  // Addresses are compared: the scan receives the container's own table for the group, not a copy,
  // so the pointer is only good as long as that table is.
  EXPECT_EQ(cscan.angles, groupAngles);
  // EXPECT does not stop the test, so the pointer is checked before reading the second angle in
  // case the scan was handed nothing.
  EXPECT_EQ(cscan.angles ? cscan.angles[1] : 0.0, 45.0);

  // The scan now holds group 0's table while showing group 1, the state in which skipping the
  // angle step for an empty table would leave the old pointer behind.
  ASSERT_EQ(cscan.SetCurrentGroup(1), kPlotcoreDone);
  EXPECT_EQ(m_view.SendScanGroupInformations(&cscan), kPlotcoreDone);
  EXPECT_EQ(cscan.handed, 2) << "the angle step runs for an empty table too";
  EXPECT_EQ(cscan.angles, nullptr);
  EXPECT_EQ(std::count(m_view.log.begin(), m_view.log.end(), "UpdateUTCScanContextAngle 201001"), 2);
  // The replacement scan is a local and is destroyed when the test body ends, before TearDown
  // runs, so the container must let go of it here.
  m_view.m_cscans.clear();
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, AComponentScanIsRegisteredOnceAndTakesItsGroupsSettings) {
  SGroupInformationUT& record = m_view.m_utGroups[0];
  record.specimenLength = 12.5;
  record.converterFactor = 3;
  record.rectified = false;
  record.scanningMode = ePlotcore_UT_Linear_0Deg;
  sonoplottest::CTestScanUT& ascan = ComponentScan(205000, 800);
  EXPECT_EQ(m_view.AddAScanPointer(&ascan, 205000), kPlotcoreDone);
  // The same scan under a second kind id: the pointer is recognised and not listed again, while
  // the stored id moves on to 205001.
  EXPECT_EQ(m_view.AddAScanPointer(&ascan, 205001), kPlotcoreDone);
  EXPECT_EQ(m_view.m_ascanTypeId, 205001u) << "the type id is taken both times";
  EXPECT_EQ(m_view.m_ascans.size(), 1u);
  EXPECT_EQ(Listed(&ascan), (std::pair<size_t, size_t>{1, 1})) << "registered once, as the A-scan kind it was";
  EXPECT_DOUBLE_EQ(ascan.GetSpecimenLength(), 12.5);

  // An ultrasound kind: listed, and given its group's settings.
  sonoplottest::CTestScanUT& sscan = ComponentScan(206000, 801);
  EXPECT_EQ(m_view.AddSScanPointer(&sscan, 206000), kPlotcoreDone);
  EXPECT_EQ(Listed(&sscan), (std::pair<size_t, size_t>{1, 1}));
  EXPECT_DOUBLE_EQ(sscan.GetSpecimenLength(), 12.5);
  EXPECT_DOUBLE_EQ(sscan.GetUltrasoundConverterFactorSecondToDisplayUnit(), 3);
  EXPECT_EQ(sscan.GetScanningMode(), ePlotcore_UT_Linear_0Deg);
  // Signed palette 3007, because the group was set to unrectified: registration alone brings the
  // rectification along with the other settings, without a separate push.
  EXPECT_EQ(ZAxis(sscan), 3007u);
  EXPECT_EQ(sscan.GetGateEditionMode(), CGScanUT::eGatesFollowVisibility);

  // Removed: out of both lists, the scan itself kept.
  EXPECT_EQ(m_view.RemoveSScanPointer(&sscan), kPlotcoreDone);
  EXPECT_EQ(Listed(&sscan), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_TRUE(m_view.m_sscans.empty());
  // Removing a component scan twice still returns done, in contrast to RemoveScan, which returns
  // kUnchanged for a scan it no longer has.
  EXPECT_EQ(m_view.RemoveSScanPointer(&sscan), kPlotcoreDone) << "not in the list: nothing to do";
  EXPECT_EQ(TakeReports(), 0u);

  EXPECT_EQ(m_view.AddAScanPointer(nullptr, 1), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.RemoveAScanPointer(nullptr), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
}

// A scan listed as an ultrasound kind leaves the list when it is removed, even once the kind id
// it was listed under has been given to another kind.
TEST_F(GViewScansUTPropagationTest, ARemovedScanLeavesTheListAfterItsKindIdChanged) {
  sonoplottest::CTestScanUT& first = ComponentScan(206000, 830);
  sonoplottest::CTestScanUT& second = ComponentScan(206001, 831);
  ASSERT_EQ(m_view.AddSScanPointer(&first, 206000), kPlotcoreDone);
  // This second registration moves the S-scan kind id to 206001, so the first scan's own id,
  // 206000, no longer matches it. Removal must still clear the first scan from both lists and
  // leave the second in place.
  ASSERT_EQ(m_view.AddSScanPointer(&second, 206001), kPlotcoreDone);
  ASSERT_EQ(Listed(&first), (std::pair<size_t, size_t>{1, 1}));
  EXPECT_EQ(m_view.RemoveSScanPointer(&first), kPlotcoreDone);
  EXPECT_EQ(Listed(&first), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_EQ(Listed(&second), (std::pair<size_t, size_t>{1, 1}));

  // A scan of a kind the container does not know is not listed, and its removal says what the
  // base container said.
  sonoplottest::CTestScanUT& plain = ComponentScan(999000, 832);
  ASSERT_EQ(m_view.AddScan(&plain, false), kPlotcoreDone);
  // Listed with the base only, because 999000 is none of the ultrasound kinds. Removal must cope
  // with a scan that has no ultrasound record.
  EXPECT_EQ(Listed(&plain), (std::pair<size_t, size_t>{1, 0}));
  EXPECT_EQ(m_view.RemoveScan(&plain), kPlotcoreDone);
  EXPECT_EQ(m_view.RemoveScan(&plain), kUnchanged) << "no longer there";
  EXPECT_EQ(TakeReports(), 0u);
}

// The group's settings handed to a scan bring the TOFD depth ruler with them: taken on a
// calibrated group, dropped on one that is not, never doubled, and only by the kinds that carry
// one (A-, B- and D-scans).
TEST_F(GViewScansUTPropagationTest, AScanTakesOrDropsTheTofdRulerWithTheGroupItIsHanded) {
  m_view.m_utGroups[0].tofdCalibrated = true;
  m_view.m_utGroups[1].tofdCalibrated = false;
  sonoplottest::CTestScanUT& bscan = ComponentScan(201000, 820);
  // The rulers are counted on whichever side carries the ultrasound axis 3010, here the Y axis,
  // because that is where the depth ruler is added.
  const CGScan::eGraphicalAxisIndex where = bscan.GetAxisPosition(3010);
  ASSERT_EQ(where, CGScan::eYAxis);
  ASSERT_EQ(bscan.GetRulerQty(where), 1u);
  // Being active matters for the log check below: a change of rulers makes the container place an
  // active scan again.
  bscan.SetActive(true);
  const std::string placed = "UpdateScansPosVSLayout " + std::to_string(m_view.GetLayout());
  m_view.log.clear();

  EXPECT_EQ(m_view.AddScan(&bscan, true), kPlotcoreDone);
  ASSERT_EQ(bscan.GetRulerQty(where), 2u) << "group 0 is calibrated";
  // Index 0 is the ruler the scan had from the start, so the added one is at index 1, and it must
  // point to the container's own axis 3012.
  EXPECT_EQ(bscan.GetAxis(where, 1), Axis(3012)) << "the depth ruler reads the TOFD axis";
  EXPECT_EQ(std::count(m_view.log.begin(), m_view.log.end(), placed), 1) << "the active scan placed again";

  m_view.log.clear();
  // Handing over the same group must be repeatable: the ruler count stays at 2 and no new
  // placement is triggered.
  EXPECT_EQ(m_view.SendScanGroupInformations(&bscan), kPlotcoreDone);
  EXPECT_EQ(bscan.GetRulerQty(where), 2u) << "handed the same group again: one depth ruler";
  EXPECT_EQ(std::count(m_view.log.begin(), m_view.log.end(), placed), 0) << "nothing changed, nothing placed";

  // Changing the scan's group does not by itself settle the rulers in this sequence; the settings
  // are handed over again after each change, taking the count from 2 to 1 and back to 2.
  ASSERT_EQ(bscan.SetCurrentGroup(1), kPlotcoreDone);
  EXPECT_EQ(m_view.SendScanGroupInformations(&bscan), kPlotcoreDone);
  EXPECT_EQ(bscan.GetRulerQty(where), 1u) << "group 1 is not calibrated";
  ASSERT_EQ(bscan.SetCurrentGroup(0), kPlotcoreDone);
  EXPECT_EQ(m_view.SendScanGroupInformations(&bscan), kPlotcoreDone);
  EXPECT_EQ(bscan.GetRulerQty(where), 2u);

  // A component's A-scan on the calibrated group takes one when it registers; an S-scan never.
  sonoplottest::CTestScanUT& ascan = ComponentScan(205000, 821);
  EXPECT_EQ(m_view.AddAScanPointer(&ascan, 205000), kPlotcoreDone);
  EXPECT_EQ(ascan.GetRulerQty(ascan.GetAxisPosition(3010)), 2u);
  sonoplottest::CTestScanUT& sscan = ComponentScan(206000, 822);
  EXPECT_EQ(m_view.AddSScanPointer(&sscan, 206000), kPlotcoreDone);
  // The S-scan shows the same calibrated group 0 as the A-scan above, so the difference between
  // one ruler and two comes from the kind of scan alone.
  EXPECT_EQ(sscan.GetRulerQty(sscan.GetAxisPosition(3010)), 1u);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST_F(GViewScansUTPropagationTest, ACalibrationScanReplacesTheCurrentOneAndANullOneUnregistersIt) {
  sonoplottest::CTestScanUT& first = ComponentScan(208000, 810);
  sonoplottest::CTestScanUT& second = ComponentScan(208000, 811);
  EXPECT_EQ(m_view.SetCalibrationPositionScanPointer(&first, 208000), kPlotcoreDone);
  EXPECT_EQ(Listed(&first), (std::pair<size_t, size_t>{1, 1}));
  EXPECT_EQ(m_view.SetCalibrationPositionScanPointer(&first, 208000), kPlotcoreDone);
  EXPECT_EQ(Listed(&first), (std::pair<size_t, size_t>{1, 1})) << "the current one: nothing done";
  EXPECT_EQ(m_view.SetCalibrationPositionScanPointer(&second, 208000), kPlotcoreDone);
  // The slot holds one scan at a time, but replacing it only changes the pointer and registers the
  // newcomer. The earlier scan remains in both lists until it is removed explicitly, as happens at
  // the end of this test.
  EXPECT_EQ(m_view.m_calibrationPositionScan, &second);
  EXPECT_EQ(Listed(&first), (std::pair<size_t, size_t>{1, 1})) << "replaced, not unregistered";
  // A null pointer unregisters the scan that is current at that moment, the second one, and
  // empties the slot. It does not reach back to the first.
  EXPECT_EQ(m_view.SetCalibrationPositionScanPointer(nullptr, 208000), kPlotcoreDone);
  EXPECT_EQ(Listed(&second), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_EQ(m_view.m_calibrationPositionScan, nullptr);
  EXPECT_EQ(m_view.RemoveScan(&first), kPlotcoreDone);
  EXPECT_EQ(Listed(&first), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_EQ(TakeReports(), 0u);
}

}  // namespace
