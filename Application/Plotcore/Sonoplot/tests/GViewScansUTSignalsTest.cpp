// The ultrasound scans container's texts, update state, shown groups and data-signal entry
// points on a created container, with small scans of the graphic library standing in for the
// container's own B-scan, D-scan, C-scans, FFT scan and strip chart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

using plotcoretest::CTestScan;
using sonoplottest::CLoggingViewUT;
using sonoplottest::CRecordingStripChart;

using sonoplottest::kMissing;

// Exercises a container that has already been created, with its scan pointers set directly to
// small scans owned by the test. The view passes each signal on to the scan that should have it
// and logs the call, so a missing entry means that nothing was fed. Scans left null stand for
// those the container has not made. What is merely absent is told apart from what is a fault by
// looking at the status and the reports together.
class GViewScansUTSignalsTest : public sonoplottest::CreatedViewUTTest {
 protected:
  // A scan of the graphic library on two of the container's axes, not shown on the screen.
  std::unique_ptr<CTestScan> Scan(uint32_t type, uint8_t group, bool active) {
    auto scan = std::make_unique<CTestScan>(type, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010), nullptr, nullptr);
    scan->SetActive(active);
    scan->SetCurrentGroup(group);
    return scan;
  }
  // A moved-from vector is valid but its content is not specified, so the clear is what guarantees
  // that the next steps start from an empty log.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = std::move(m_view.log);
    m_view.log.clear();
    return log;
  }
};

TEST_F(GViewScansUTSignalsTest, CreateLoadsTheTitleBarNamesFromTheLibrarysOwnTable) {
  const char16_t* const names[5] = {u"Multiple A-S Scan", u"Multiple A-C Scan (Uncorrected)",
                                    u"Multiple A-C-C Scan (Uncorrected)", u"Multiple A-C-S Scan (Uncorrected C)",
                                    u"PA-TOFD"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m_view.GetTitleBarLayoutName(i), names[i]) << i;
  // One past the last name gives an empty text and, as the end of the test shows, no report.
  EXPECT_EQ(m_view.GetTitleBarLayoutName(5), u"");
  EXPECT_NE(m_view.GetResourceModule(), nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle()) << "the program's resources are current again";
  EXPECT_TRUE(m_view.IsCreated());
  EXPECT_TRUE(m_reports.Reports().empty());
}

// Sets up its own root, window and viewport manager instead of using the fixture, whose view is
// created already; here Create itself has to fail.
TEST(GViewScansUTCreate, WithoutItsLibraryInTheRootTheNamesAreMissing) {
  plotcoretest::ReportRecorder reports;
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CViewportManager manager;
  manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  {
    // The inner block ends the view's life while its parent window and the viewport manager still
    // exist, since both were given to Create.
    CLoggingViewUT view;
    ASSERT_EQ(view.SetCScanPairQuantity(1), 0);
    EXPECT_EQ(view.Create(RECT{0, 0, 300, 200}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), kMissing);
    EXPECT_EQ(view.GetResourceModule(), nullptr);
    EXPECT_FALSE(view.IsCreated());
    EXPECT_FALSE(reports.Reports().empty());
  }
  CWnd::DeleteTempMap();
}

TEST_F(GViewScansUTSignalsTest, TheDestructorDeletesThePalettesAndTheirGdiObjects) {
  auto view = std::make_unique<CLoggingViewUT>();
  std::unique_ptr<CPalette> kept = plotcoretest::MakePalette({{10, 20, 30, 0}, {40, 50, 60, 0}});
  // The handle is copied out now, because the CPalette that holds it is gone by the time it is
  // checked.
  const HGDIOBJ keptHandle = kept->GetSafeHandle();
  // A palette whose GDI object is already gone cannot be deleted: reported, and the rest goes on.
  std::unique_ptr<CPalette> stale = plotcoretest::MakePalette({{1, 2, 3, 0}});
  // Detach, delete and attach again leaves a CPalette holding a handle that no longer names a GDI
  // object, which is what makes deleting it fail.
  const HGDIOBJ staleHandle = stale->Detach();
  ASSERT_TRUE(DeleteObject(staleHandle));
  stale->Attach(staleHandle);
  // The order matters: the stale palette comes first and a null second, so the good one is reached
  // only if the loop gets past both. release() gives up the test's ownership, since the destructor
  // deletes the palettes.
  view->m_palettes = {stale.release(), nullptr, kept.release()};
  view.reset();
  // GetObjectType answers 0 for a handle that names no GDI object.
  EXPECT_EQ(GetObjectType(keptHandle), 0u) << "the GDI palette went with the container";
  EXPECT_EQ(m_reports.Reports().size(), 1u);
}

TEST_F(GViewScansUTSignalsTest, DataSignalsReachTheScansThatHaveThem) {
  // The 42 and the zone's 7 are marks to be found again in the log: they show that the view passes
  // on the caller's data and not just the call.
  const uint8_t ascans[4] = {42, 0, 0, 0};
  CDataZone::SZone zone{};
  zone.first = POINT{7, 0};
  TakeLog();
  // Nothing to feed: the FFT and the strip chart say so silently.
  EXPECT_EQ(m_view.UpdateFFTSignal(nullptr, 0), 0) << "no data is nothing to do, FFT or not";
  EXPECT_EQ(m_view.UpdateFFTSignal(ascans, 4), kMissing);
  EXPECT_EQ(m_view.UpdateStripChartSignal(true, false, POINT{1, 2}, POINT{3, 4}), kMissing);
  EXPECT_TRUE(m_reports.Reports().empty());
  uint32_t cell = 5;
  POINT first{1, 1};
  // These two return nothing, so without a B-scan or D-scan the empty log is the proof that they
  // did nothing.
  m_view.UpdateBScanSignal(cell, first);
  m_view.UpdateDScanSignal(cell, first);
  EXPECT_TRUE(TakeLog().empty());
  // A C-scan that does not exist is a fault.
  EXPECT_EQ(m_view.UpdateCScanSignal(0, eCScanSource0, &zone, true, POINT{1, 2}, false), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  m_reports.Clear();

  auto fft = Scan(201003, 0, true);
  auto bscan = Scan(201000, 0, true);
  auto dscan = Scan(201002, 0, true);
  auto on = Scan(201001, 0, true);
  auto off = Scan(201001, 0, false);
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_fftScan = fft.get();
  m_view.m_bscan = bscan.get();
  m_view.m_dscan = dscan.get();
  // Within a pair the source picks the place: pair 0 finds source 0 at index 0 and source 1 at
  // index 1.
  m_view.m_cscans = {on.get(), off.get()};
  m_view.m_stripChart = &strip;

  EXPECT_EQ(m_view.UpdateFFTSignal(ascans, 4), 0);
  m_view.UpdateBScanSignal(cell, first);
  m_view.UpdateDScanSignal(cell, first);
  EXPECT_EQ(m_view.UpdateCScanSignal(0, eCScanSource0, &zone, true, POINT{1, 2}, false), 0);
  // An inactive C-scan answers 0 like one that was fed, so the status alone does not tell them
  // apart; the log holds a single C-scan entry.
  EXPECT_EQ(m_view.UpdateCScanSignal(0, eCScanSource1, &zone, true, POINT{1, 2}, false), 0)
      << "an inactive C-scan is left alone";
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateFFTScanSignal 42 of 4", "UpdateBScanTypeSignal 5 1,1",
                                                 "UpdateDScanTypeSignal 5 1,1",
                                                 "UpdateCScanTypeSignal 201001 7 1 1,2 0"}));
  // The strip chart's own answer goes back to the caller unaltered. The entry 10 1,2 3,4 is the
  // flags true and false followed by the two points.
  strip.answer = kPlotcoreUnchanged;
  EXPECT_EQ(m_view.UpdateStripChartSignal(true, false, POINT{1, 2}, POINT{3, 4}), kPlotcoreUnchanged);
  EXPECT_EQ(strip.updates, std::vector<std::string>{"10 1,2 3,4"});
  EXPECT_TRUE(m_reports.Reports().empty());
  m_view.m_stripChart = nullptr;
  m_view.m_cscans.clear();
}

TEST_F(GViewScansUTSignalsTest, ScanAccessorsAnswerForTheScansThatExist) {
  EXPECT_EQ(m_view.GetBScanGroupIndex(), 0);
  EXPECT_EQ(m_view.GetDScanGroupIndex(), 0);
  uint8_t group = 9;
  EXPECT_EQ(m_view.GetCScanGroupIndex(0, eCScanSource0, group), kMissing);
  // On failure the output keeps the caller's 9, so the status has to be checked before the group
  // is used.
  EXPECT_EQ(group, 9);
  m_reports.Clear();

  // Groups 1 and 2 have to exist before scans can be made to show them.
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  auto bscan = Scan(201000, 2, true);
  auto dscan = Scan(201002, 1, true);
  auto cscan = Scan(201001, 2, true);
  m_view.m_bscan = bscan.get();
  m_view.m_dscan = dscan.get();
  // Source 0 is left null and source 1 filled, so a lookup that ignored the source would fail both
  // here and in the last check.
  m_view.m_cscans = {nullptr, cscan.get()};
  EXPECT_EQ(m_view.GetBScanGroupIndex(), 2);
  EXPECT_EQ(m_view.GetDScanGroupIndex(), 1);
  EXPECT_EQ(m_view.GetCScanGroupIndex(0, eCScanSource1, group), 0);
  EXPECT_EQ(group, 2);
  // The scan's axes are the scan axis (X) and the first ultrasound axis (Y).
  EXPECT_TRUE(m_view.IsCScanAxis(0, eCScanSource1, 3008));
  EXPECT_TRUE(m_view.IsCScanAxis(0, eCScanSource1, 3010));
  EXPECT_FALSE(m_view.IsCScanAxis(0, eCScanSource1, 3004));
  EXPECT_TRUE(m_reports.Reports().empty());
  EXPECT_FALSE(m_view.IsCScanAxis(0, eCScanSource0, 3008));
  EXPECT_FALSE(m_reports.Reports().empty()) << "a missing C-scan is reported";
  m_view.m_cscans.clear();
}

TEST_F(GViewScansUTSignalsTest, TheCScanViewFollowsTheZoneExceptAlongTheABCLayout) {
  auto cscan = Scan(201001, 0, true);
  m_view.m_cscans = {cscan.get(), nullptr};
  CDataZone::SZone zone{};
  m_view.AdjustCScanViewRectangle(0, eCScanSource0, &zone);
  m_view.AdjustCScanViewRectangle(0, eCScanSource1, &zone);  // not made: nothing to adjust
  ASSERT_GE(m_view.SetLayout(3001), 0);
  m_view.AdjustCScanViewRectangle(0, eCScanSource0, &zone);
  std::vector<std::string> adjusted;
  // SetLayout logs steps of its own, so just the adjustments are kept. Of three calls two remain,
  // since the C-scan that is null logs nothing. The first flag turns from 1 to 0 once layout 3001
  // is set.
  for (const std::string& step : TakeLog()) {
    if (step.rfind("AdjustCScanViewWnd", 0) == 0) adjusted.push_back(step);
  }
  EXPECT_EQ(adjusted, (std::vector<std::string>{"AdjustCScanViewWnd 201001 1 1", "AdjustCScanViewWnd 201001 0 1"}));
  m_view.m_cscans.clear();
}

TEST_F(GViewScansUTSignalsTest, AStripChartOfEveryLaneShowsEveryGroup) {
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  auto bscan = Scan(201000, 1, true);
  // The scan needs a window and has to be added to the view, because the shown groups are gathered
  // from the view's active scans and not from m_bscan.
  ASSERT_EQ(bscan->Create(RECT{0, 0, 200, 120}, &m_parent, 70, CGWndObject::eDeviceContextWindow, &m_manager), 0);
  ASSERT_EQ(m_view.AddScan(bscan.get(), false), 0);
  ASSERT_GE(bscan->SetCurrentGroup(1), 0);
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  struct Case {
    bool active;
    int32_t mode;
    std::vector<bool> shown;
  };
  // Otherwise the groups of the active scans: here the B-scan's.
  const Case cases[] = {{true, 0, {true, true, true}}, {true, 1, {false, true, false}}, {false, 0, {false, true, false}}};
  for (const Case& c : cases) {
    strip.SetActive(c.active);
    m_view.stripChartMode = c.mode;
    bool shown[3] = {};
    ASSERT_EQ(m_view.GetCurrentlyShownGroupIndexs(shown, 3), 0);
    EXPECT_EQ((std::vector<bool>{shown[0], shown[1], shown[2]}), c.shown) << c.active << c.mode;
  }
  // The strip chart and the B-scan are locals while the view belongs to the fixture, so the view
  // has to let go of both before the test ends.
  m_view.m_stripChart = nullptr;
  ASSERT_EQ(m_view.RemoveScan(bscan.get()), 0);
}

TEST_F(GViewScansUTSignalsTest, TheStripChartFollowsGroupsAndContexts) {
  CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  // Contexts 0 to 3 make four, hence the 4 in the log after group 1.
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 1), 0);
  std::vector<std::string> strips;
  for (const std::string& step : TakeLog()) {
    if (step.rfind("SetStripChart", 0) == 0) strips.push_back(step);
  }
  EXPECT_EQ(strips, (std::vector<std::string>{"SetStripChartGroupQty 2", "SetStripChartContextQty 1 4"}));
  m_view.m_stripChart = nullptr;
}

TEST_F(GViewScansUTSignalsTest, TheNewCurrentGroupsScansTakeItsSynchro) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  // Set in the record alone, so no scan has been told yet and the change of group has to bring it
  // to them.
  m_view.m_utGroups[1].ascanSynchro = eGdiAScanSynchroGateI;
  // One scan differs from the first in being inactive, the other in its group. Only the active
  // scan of the new group takes the synchro here, whereas SetAScanSynchro reaches the inactive
  // ones too.
  auto shows = Scan(301000, 1, true);
  auto hidden = Scan(301001, 1, false);
  auto other = Scan(301002, 0, true);
  std::vector<CGViewScans::SScanOwner*> records;
  for (CTestScan* scan : {shows.get(), hidden.get(), other.get()}) {
    records.push_back(new CGViewScans::SScanOwner{scan, 0});
    m_view.m_utScans.push_back(records.back());
  }
  TakeLog();
  ASSERT_EQ(m_view.SetCurrentGroup(1, false), 0);
  const std::vector<std::string> log = TakeLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ((std::vector<std::string>(log.end() - 3, log.end())),
            (std::vector<std::string>{"UpdateVolumetricScanAxisResolutions", "SetUTScanAScanSynchro 301000 1",
                                      "UpdateUTScanGateVisibilityState 301000"}));
}

// Live, the data cursors of the scan axis (and of the index axis in a raster scan) are the
// acquisition's, out of the mouse's reach; in analysis both are the user's again.
class GViewScansUTStateTest : public GViewScansUTSignalsTest {
 protected:
  // Makes one scan on the scan axis 3008 and one on the index axis 3004, in that order, which
  // Locked relies on. The cursor position is set before the cursor pointers are updated, and
  // reports made on the way are dropped so that tests start without any.
  void SetUp() override {
    GViewScansUTSignalsTest::SetUp();
    for (uint32_t axis : {3008u, 3004u}) {
      auto scan = std::make_unique<CTestScan>(201000, m_view.GetAxisPtr(axis), m_view.GetAxisPtr(3010), nullptr, nullptr);
      scan->xDataCursor = 5;
      ASSERT_EQ(scan->Create(RECT{0, 0, 200, 120}, &m_parent, 60 + axis, CGWndObject::eDeviceContextWindow, &m_manager),
                0);
      ASSERT_EQ(scan->UpdateDataCursorPointers(), 0);
      ASSERT_EQ(m_view.AddScan(scan.get(), false), 0);
      m_scans.push_back(std::move(scan));
    }
    // They stand for the C-scan pair too, which the inspection type is given to.
    m_view.m_cscans = {m_scans[0].get(), m_scans[1].get()};
    m_reports.Clear();
  }
  // The scans are members of this class and are destroyed before the view, a member of the base.
  // The view must therefore lose its pointers to them here, before the base is torn down.
  void TearDown() override {
    m_view.m_cscans.clear();
    for (auto& scan : m_scans) m_view.RemoveScan(scan.get());
    GViewScansUTSignalsTest::TearDown();
  }
  std::pair<int, int> Locked() {
    // -1 is neither locked nor free, so a query that writes nothing does not pass for an answer.
    int scan = -1, index = -1;
    m_scans[0]->IsCursorMouseInputLocked(3008, CGScan::eDataCursor, &scan);
    m_scans[1]->IsCursorMouseInputLocked(3004, CGScan::eDataCursor, &index);
    return {scan, index};
  }
  std::vector<std::unique_ptr<CTestScan>> m_scans;
};

TEST_F(GViewScansUTStateTest, LiveLocksTheDataCursorsOfTheScanAxisAndOfARasterIndex) {
  struct Case {
    EGdiInspectionType inspection;
    ePlotcore_Update_State state;
    std::pair<int, int> locked;
  };
  // The state alternates from row to row, because setting the same state twice would answer
  // unchanged instead of the 0 asserted below. The analysis rows also show that locks made by the
  // row before are taken off again.
  const Case cases[] = {{eGdiOneLineScan, ePlotcore_Update_Acquisition, {1, 0}},
                        {eGdiOneLineScan, ePlotcore_Update_Analysis, {0, 0}},
                        {eGdiRasterScan, ePlotcore_Update_Acquisition, {1, 1}},
                        {eGdiRasterScan, ePlotcore_Update_Analysis, {0, 0}}};
  for (const Case& c : cases) {
    // The second and fourth rows repeat the inspection type already set, so any status that is not
    // negative is accepted.
    ASSERT_GE(m_view.SetInspectionTypeAndPositioning(c.inspection, eGdiPositioningTime, eGdiPositioningOff), 0);
    ASSERT_EQ(m_view.SetUpdateState(c.state), 0) << c.inspection << c.state;
    EXPECT_EQ(Locked(), c.locked) << c.inspection << c.state;
  }
  // The measure cursors are another kind: locking the data cursors left them free.
  int measure = -1;
  m_scans[0]->IsCursorMouseInputLocked(3008, CGScan::eMeasureCursor, &measure);
  EXPECT_EQ(measure, 0);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTStateTest, UpdateStateFollowUpSteps) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  TakeLog();
  ASSERT_EQ(m_view.SetUpdateState(ePlotcore_Update_Acquisition), 0);
  // The index axis step comes once for each of the two groups, between the patch axis and the
  // strip chart's scan axis.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateScansPosVSLayout 3010", "UpdatePatchAxisZoomableState",
                                                 "UpdateIndexAxisResol 0 1.000000", "UpdateIndexAxisResol 1 1.000000",
                                                 "UpdateStripChartScanAxis"}));
  EXPECT_EQ(m_view.SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreUnchanged);
  EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
