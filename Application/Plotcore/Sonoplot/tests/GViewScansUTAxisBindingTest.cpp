// The axes the container's scans show by update state, inspection type, positioning, scanning
// mode and orientation; the data-cursor locks, the patch axes' zoom, the index data cursor's
// span, the C-scan ruler resolutions and the palette kind of a palette axis.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace {

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::kUnchanged;
using sonoplottest::kNotApplicable;

// The logging container with the container's own axis binding; the data-cursor locks are logged.
class CBindingViewUT : public sonoplottest::CLoggingViewUT {
 public:
  // These overrides name CGViewScansUT explicitly, which bypasses any version in the logging class
  // and runs the container's own binding. Calls made from inside that binding are still virtual,
  // so its cursor locks arrive at the override below and get recorded.
  PLOTCORE_STATUS UpdateBScanAxis() override { return CGViewScansUT::UpdateBScanAxis(); }
  PLOTCORE_STATUS UpdateDScanAxis() override { return CGViewScansUT::UpdateDScanAxis(); }
  PLOTCORE_STATUS UpdateCScanAxis() override { return CGViewScansUT::UpdateCScanAxis(); }
  PLOTCORE_STATUS UpdateStripChartScanAxis() override { return CGViewScansUT::UpdateStripChartScanAxis(); }
  PLOTCORE_STATUS UpdatePatchAxisZoomableState() override { return CGViewScansUT::UpdatePatchAxisZoomableState(); }
  PLOTCORE_STATUS UpdateIndexAxisDataCursorLimits(uint8_t g) override {
    return CGViewScansUT::UpdateIndexAxisDataCursorLimits(g);
  }
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t id, uint8_t g, uint32_t& type) override {
    return CGViewScansUT::AxisTypeToPaletteType(id, g, type);
  }
  using CGViewScansUT::UpdateCScanAxisResol;
  // Records the request first and then passes it on, so the lock really takes effect. Entries look
  // like "3008 locked" or "3004 free". A cursor other than the data cursor fails the test.
  PLOTCORE_STATUS LockCursorMouseInput(uint32_t id, CGScan::eCursorType type, int lock) override {
    locks.push_back(std::to_string(id) + (lock ? " locked" : " free"));
    EXPECT_EQ(type, CGScan::eDataCursor);
    return CGViewScansUT::LockCursorMouseInput(id, type, lock);
  }
  // Kept in call order and compared as a whole, so a missing, extra or swapped lock shows up.
  std::vector<std::string> locks;
};

class GViewScansUTAxisBindingTest : public sonoplottest::OwnScansViewTest<CBindingViewUT> {
 protected:
  // Clears the lock log along with the state the base resets; otherwise entries of one row would
  // show up in the next.
  void Reset() override {
    OwnScansViewTest::Reset();
    m_view.locks.clear();
  }
  // Gives 0 when the scan cannot tell its axis. No expected identifier is 0, so a failed query
  // appears as a mismatch.
  static uint32_t Id(CGScan& scan, CGScan::eGraphicalAxisIndex index) {
    uint32_t id = 0;
    return PlotcoreFailed(scan.GetAxisID(index, 0, id)) ? 0 : id;
  }
  // The view's state without the follow-ups the setters run.
  void State(ePlotcore_Update_State state, EGdiInspectionType type, EGdiAxisPositioning scan,
             EGdiAxisPositioning index) {
    // State and type are set first and read back, because each expected row relies on both being
    // in force.
    m_view.SetUpdateState(state);
    m_view.SetInspectionTypeAndPositioning(type, scan, index);
    ASSERT_EQ(m_view.GetUpdateState(), state);
    ASSERT_EQ(m_view.GetInspectionType(), type);
    // Comes last to drop the locks the setters may have logged, leaving the log to the update
    // under test.
    Reset();
  }
};

// Live, the ultrasound axis 3010 runs across, and time or the scan axis runs down, depending on
// the positioning. Frozen, the scan axis 3008 runs across and ultrasound down, whatever the
// positioning.
TEST_F(GViewScansUTAxisBindingTest, TheBScanRunsUltrasoundAgainstTimeLiveAndTheScanAxisFrozen) {
  CAScanDataProcessorUltrasound processor;
  // Built with axes 3008 and 3009, a pair no row expects, so the first row already needs a
  // rebinding.
  CGBScan bscan(201000, Axis(3008), Axis(3009), Axis(3007), nullptr, &processor);
  Place(bscan, 201000, true);
  // The container gets the address of a local scan, which therefore has to outlive every update
  // called on it.
  m_view.m_bscan = &bscan;
  struct Row {
    ePlotcore_Update_State state;
    EGdiInspectionType type;
    EGdiAxisPositioning scan;
    uint32_t x, y;
    std::vector<std::string> locks;
  };
  // Live acquisition locks the cursor of the scan axis, and in a raster scan that of the index
  // axis too. Analysis frees both whatever the type, so a lock taken during a raster scan does not
  // stay behind.
  const Row rows[] = {
      {ePlotcore_Update_Acquisition, eGdiOneLineScan, eGdiPositioningTime, 3010, 3009, {"3008 locked"}},
      {ePlotcore_Update_Acquisition, eGdiOneLineScan, eGdiPositioningEncoder1, 3010, 3008, {"3008 locked"}},
      {ePlotcore_Update_Acquisition, eGdiRasterScan, eGdiPositioningTopTurn, 3010, 3008,
       {"3008 locked", "3004 locked"}},
      {ePlotcore_Update_Analysis, eGdiOneLineScan, eGdiPositioningTime, 3008, 3010, {"3008 free", "3004 free"}},
      {ePlotcore_Update_Analysis, eGdiRasterScan, eGdiPositioningEncoder2, 3008, 3010, {"3008 free", "3004 free"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + " " + std::to_string(row.type) + " " + std::to_string(row.scan));
    State(row.state, row.type, row.scan, eGdiPositioningOff);
    EXPECT_EQ(m_view.UpdateBScanAxis(), kPlotcoreDone);
    EXPECT_EQ(Id(bscan, CGScan::eXAxis), row.x);
    EXPECT_EQ(Id(bscan, CGScan::eYAxis), row.y);
    // The order counts as well: the scan axis comes before the index axis.
    EXPECT_EQ(m_view.locks, row.locks);
  }
  // An inactive B-scan keeps its axes; the locks still follow the state.
  bscan.SetActive(false);
  // The last row left 3008 across. A live state on time would bring 3010 there if the scan were
  // active, so finding 3008 shows that the axes were left alone.
  State(ePlotcore_Update_Acquisition, eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningOff);
  EXPECT_EQ(m_view.UpdateBScanAxis(), kPlotcoreDone);
  EXPECT_EQ(Id(bscan, CGScan::eXAxis), 3008u);
  EXPECT_EQ(m_view.locks, (std::vector<std::string>{"3008 locked"}));
  EXPECT_TRUE(m_reports.Reports().empty());
}

// The mode of the group a scan shows picks its context axis: 3001 for sectorial, 3004 for the
// linear modes and 3002 for custom. A raster scan uses the index axis 3004 in any of the modes
// tried.
TEST_F(GViewScansUTAxisBindingTest, TheDScanAndTheCScansTakeTheContextAxisOfTheirGroupsMode) {
  CAScanDataProcessorUltrasound processor;
  CGBScan dscan(201002, Axis(3010), Axis(3004), Axis(3007), nullptr, &processor);
  Place(dscan, 203000, true);
  m_view.m_dscan = &dscan;
  // Two C-scans with the same axes, told apart by their group: this one stays on group 0 and the
  // other is moved to group 1.
  CGCScanUT first(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  CGCScanUT second(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  Place(first, 202000, true);
  Place(second, 202001, true);
  ASSERT_EQ(dscan.SetCurrentGroup(1), kPlotcoreDone);
  ASSERT_EQ(second.SetCurrentGroup(1), kPlotcoreDone);
  m_view.m_cscans = {&first, &second};
  struct Row {
    EGdiInspectionType type;
    ePlotcore_UT_Scanning_Mode mode;
    uint32_t dscanY;
    uint32_t cscanX, cscanY;
  };
  // With custom mode a one-line scan puts 3008 across and 3002 down. In a helicoidal inspection
  // the C-scan has 3004 across and 3008 down, while the D-scan still shows 3002.
  const Row rows[] = {
      {eGdiOneLineScan, ePlotcore_UT_Sectorial, 3001, 3008, 3001},
      {eGdiOneLineScan, ePlotcore_UT_Linear, 3004, 3008, 3004},
      {eGdiOneLineScan, ePlotcore_UT_Linear_0Deg, 3004, 3008, 3004},
      {eGdiOneLineScan, ePlotcore_UT_Custom, 3002, 3008, 3002},
      {eGdiRasterScan, ePlotcore_UT_Sectorial, 3004, 3008, 3004},
      {eGdiRasterScan, ePlotcore_UT_Custom, 3004, 3008, 3004},
      // A helicoidal inspection runs the contexts across the C-scan; the D-scan keeps its rule.
      {eGdiHelicoidalScan, ePlotcore_UT_Sectorial, 3001, 3004, 3008},
      {eGdiHelicoidalScan, ePlotcore_UT_Custom, 3002, 3004, 3008},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.mode));
    State(ePlotcore_Update_Analysis, row.type, eGdiPositioningEncoder1, eGdiPositioningEncoder1);
    // The two groups get their modes separately, group 0 staying linear. A binding that read the
    // wrong group would then give the first and second C-scan the wrong axes.
    m_view.m_utGroups[1].scanningMode = row.mode;
    m_view.m_utGroups[0].scanningMode = ePlotcore_UT_Linear;
    EXPECT_EQ(m_view.UpdateDScanAxis(), kPlotcoreDone);
    EXPECT_EQ(Id(dscan, CGScan::eXAxis), 3010u);
    EXPECT_EQ(Id(dscan, CGScan::eYAxis), row.dscanY);
    EXPECT_EQ(m_view.UpdateCScanAxis(), kPlotcoreDone);
    EXPECT_EQ(Id(second, CGScan::eXAxis), row.cscanX);
    EXPECT_EQ(Id(second, CGScan::eYAxis), row.cscanY);
    // The first C-scan shows group 0, linear: the index axis whatever the inspection.
    const bool across = row.type == eGdiHelicoidalScan;
    // The helicoidal swap applies to this scan too, although its context axis is 3004 in every
    // row.
    EXPECT_EQ(Id(first, CGScan::eXAxis), across ? 3004u : 3008u);
    EXPECT_EQ(Id(first, CGScan::eYAxis), across ? 3008u : 3004u);
  }
  EXPECT_TRUE(m_reports.Reports().empty());

  // A scan left on a group the container does not have is refused.
  ASSERT_EQ(dscan.SetCurrentGroup(4), kPlotcoreDone);
  EXPECT_EQ(m_view.UpdateDScanAxis(), kBadArgument);
  // Having no D-scan counts as nothing to do and not as an error, unlike a group out of range just
  // before.
  m_view.m_dscan = nullptr;
  EXPECT_EQ(m_view.UpdateDScanAxis(), kUnchanged);
}

TEST_F(GViewScansUTAxisBindingTest, TheStripChartRunsOnTimeLiveAndOnTheVolumetricAxisFrozen) {
  // Without a strip chart the update reports it as missing, whereas an absent D-scan gives
  // kPlotcoreUnchanged. Callers cannot treat the two results alike.
  EXPECT_EQ(m_view.UpdateStripChartScanAxis(), kMissing);
  sonoplottest::CRecordingStripChart strip(Axis(3013), Axis(3014));
  Place(strip, 207000, true);
  m_view.m_stripChart = &strip;
  struct Row {
    ePlotcore_Update_State state;
    int32_t orientation;
    uint32_t x, y;
  };
  // The group axis 3013 takes part in every row. Its partner is time, 3014, while live and the
  // volumetric axis 3015 when frozen. Orientation 1 swaps the two: frozen, it gives 3015 across
  // and 3013 down.
  const Row rows[] = {
      {ePlotcore_Update_Acquisition, 0, 3013, 3014},
      {ePlotcore_Update_Acquisition, 1, 3014, 3013},
      {ePlotcore_Update_Analysis, 0, 3013, 3015},
      {ePlotcore_Update_Analysis, 1, 3015, 3013},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + " " + std::to_string(row.orientation));
    State(row.state, eGdiOneLineScan, eGdiPositioningEncoder1, eGdiPositioningOff);
    ASSERT_FALSE(PlotcoreFailed(
        strip.SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(row.orientation))));
    // An inactive B-scan keeps its axes, so the strip chart is made active before each update,
    // where a rebinding is expected.
    strip.SetActive(true);
    EXPECT_EQ(m_view.UpdateStripChartScanAxis(), kPlotcoreDone);
    EXPECT_EQ(Id(strip, CGScan::eXAxis), row.x);
    EXPECT_EQ(Id(strip, CGScan::eYAxis), row.y);
    // Checks just that the update also dealt with the cursor locks; which ones is pinned down in
    // the B-scan test.
    EXPECT_FALSE(m_view.locks.empty());
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTAxisBindingTest, OneSupportedZoomRatioUnlocksThePatchRulerResolutions) {
  // Reads the locks of positions 0 and 1, which have to agree, and returns the one for both. A
  // group with just one of them locked fails here, whatever the caller expects.
  auto locked = [&](uint32_t id, uint8_t group) {
    bool start = false, range = false;
    EXPECT_EQ(Axis(id)->GetPosResolLockedState(0, group, start), kPlotcoreDone);
    EXPECT_EQ(Axis(id)->GetPosResolLockedState(1, group, range), kPlotcoreDone);
    EXPECT_EQ(start, range);
    return start;
  };
  CGCScanUT cscan(201001, Axis(3008), Axis(3004), Axis(3005), nullptr, m_view.GetCScanDataProcessor());
  Place(cscan, 202000, true);
  // The second place is empty on purpose: the update goes through the list and has to pass over a
  // null scan.
  m_view.m_cscans = {&cscan, nullptr};
  // No zoom ratio on: locked for every group of both axes.
  EXPECT_EQ(m_view.UpdateCScanAxisResol(), kPlotcoreDone);
  // Both groups are checked although there is a single C-scan, because the lock is applied to the
  // axes as a whole.
  for (uint32_t id : {3008u, 3004u}) {
    for (uint8_t group = 0; group < 2; ++group) EXPECT_TRUE(locked(id, group)) << id << " " << int(group);
  }
  // On but unsupported (the scan and index axes hold different data): switched off, still locked.
  ASSERT_FALSE(PlotcoreFailed(cscan.SetZoomRatioState(true, false)));
  // Entered if the scan took the zoom ratio although it cannot support it; the update then has to
  // switch it off itself.
  if (cscan.IsZoomRatioActivated() && !cscan.IsZoomRatioSupported()) {
    EXPECT_EQ(m_view.UpdateCScanAxisResol(), kPlotcoreDone);
    EXPECT_FALSE(cscan.IsZoomRatioActivated());
    EXPECT_TRUE(locked(3008, 1));
  }
  // On and supported: both axes of the same data and zoomable.
  for (uint32_t id : {3008u, 3004u}) {
    // The same data type on both axes, together with zooming allowed, is what makes one ratio
    // between them possible.
    ASSERT_FALSE(PlotcoreFailed(Axis(id)->SetDataType(CAxis::eDataSample, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(Axis(id)->SetZoomable(true, false, 0)));
  }
  // Switched on again, because the update above may have turned it off for lack of support.
  ASSERT_FALSE(PlotcoreFailed(cscan.SetZoomRatioState(true, false)));
  if (cscan.IsZoomRatioSupported()) {
    ASSERT_TRUE(cscan.IsZoomRatioActivated());
    EXPECT_EQ(m_view.UpdateCScanAxisResol(), kPlotcoreDone);
    EXPECT_TRUE(cscan.IsZoomRatioActivated());
    // One scan with a supported ratio is enough to free start and range on both axes in both
    // groups.
    for (uint32_t id : {3008u, 3004u}) {
      for (uint8_t group = 0; group < 2; ++group) EXPECT_FALSE(locked(id, group)) << id << " " << int(group);
    }
  } else {
    // Makes an unsupported ratio a failure; without this branch the checks of the unlocked state
    // would be skipped in silence.
    ADD_FAILURE() << "the C-scan's zoom ratio should be supported on two sample axes";
  }
}

// Zooming is off in acquisition when the scan runs on time or when either axis runs on the top
// turn. An index that is merely off does no harm, and in analysis every combination can be zoomed.
TEST_F(GViewScansUTAxisBindingTest, ThePatchAxesZoomUnlessLiveOnTimeOrTurn) {
  struct Row {
    ePlotcore_Update_State state;
    EGdiAxisPositioning scan, index;
    bool zoomable;
  };
  const Row rows[] = {
      {ePlotcore_Update_Acquisition, eGdiPositioningEncoder1, eGdiPositioningEncoder2, true},
      {ePlotcore_Update_Acquisition, eGdiPositioningEncoder1, eGdiPositioningOff, true},
      {ePlotcore_Update_Acquisition, eGdiPositioningTime, eGdiPositioningOff, false},
      {ePlotcore_Update_Acquisition, eGdiPositioningEncoder2, eGdiPositioningTopTurn, false},
      {ePlotcore_Update_Acquisition, eGdiPositioningTopTurn, eGdiPositioningEncoder1, false},
      {ePlotcore_Update_Analysis, eGdiPositioningTopTurn, eGdiPositioningEncoder1, true},
      {ePlotcore_Update_Analysis, eGdiPositioningTime, eGdiPositioningTopTurn, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + " " + std::to_string(row.scan) + " " + std::to_string(row.index));
    State(row.state, eGdiOneLineScan, row.scan, row.index);
    EXPECT_EQ(m_view.UpdatePatchAxisZoomableState(), kPlotcoreDone);
    // Scan and index axis get the same answer in both groups, even when just one of the two
    // positionings rules zooming out.
    for (uint32_t id : {3008u, 3004u}) {
      for (uint8_t group = 0; group < 2; ++group) EXPECT_EQ(Axis(id)->IsZoomable(group), row.zoomable) << id;
    }
  }
}

// The cursor is placed on cell starts when the index runs on an encoder, and on cell middles
// otherwise.
TEST_F(GViewScansUTAxisBindingTest, TheIndexDataCursorSpansTheCellsStartsOrMiddles) {
  CAxis& index = *Axis(3004);
  // Reads the limits of the data cursor, position 5, for group 1, the group that the update below
  // is asked for.
  auto span = [&]() {
    double minimum = 0, maximum = 0;
    EXPECT_EQ(index.GetPosMin(5, 1, &minimum, nullptr), kPlotcoreDone);
    EXPECT_EQ(index.GetPosMax(5, 1, &maximum, nullptr), kPlotcoreDone);
    return std::pair<double, double>(minimum, maximum);
  };
  // For ten cells of 1 from 0 to 10 the starts run from 0 to 10 - 1 = 9, and the middles from 0 +
  // 0.5 to 10 - 0.5 = 9.5.
  const std::pair<EGdiAxisPositioning, std::pair<double, double>> rows[] = {
      {eGdiPositioningEncoder1, {0, 9}},
      {eGdiPositioningEncoder2, {0, 9}},
      {eGdiPositioningTime, {0.5, 9.5}},
      {eGdiPositioningOff, {0.5, 9.5}},
      {eGdiPositioningTopTurn, {0.5, 9.5}},
  };
  for (const auto& [positioning, expected] : rows) {
    State(ePlotcore_Update_Analysis, eGdiOneLineScan, eGdiPositioningEncoder1, positioning);
    // An index patch from 0 to 10 in ten cells of 1.
    ASSERT_FALSE(PlotcoreFailed(m_view.SetPatchSize(0, 4, 0, 10, 4, 10)));
    // Starts from -1, which none of the three results may be, so a value left unwritten is caught.
    double start = -1, range = -1, resolution = -1;
    ASSERT_EQ(index.GetAxisStart(start, 1), kPlotcoreDone);
    ASSERT_EQ(index.GetAxisRange(range, 1), kPlotcoreDone);
    ASSERT_EQ(index.GetPosResol(5, 1, resolution), kPlotcoreDone);
    // The expected limits are worked out from these three numbers, so they are asserted before the
    // update is judged.
    ASSERT_DOUBLE_EQ(start, 0);
    ASSERT_DOUBLE_EQ(range, 10);
    ASSERT_DOUBLE_EQ(resolution, 1);
    EXPECT_EQ(m_view.UpdateIndexAxisDataCursorLimits(1), kPlotcoreDone);
    const auto [minimum, maximum] = span();
    EXPECT_DOUBLE_EQ(minimum, expected.first) << positioning;
    EXPECT_DOUBLE_EQ(maximum, expected.second) << positioning;
  }
  // A group the container does not have is refused, as with the D-scan.
  EXPECT_EQ(m_view.UpdateIndexAxisDataCursorLimits(7), kBadArgument);
}

TEST_F(GViewScansUTAxisBindingTest, APaletteAxisStandsForAmplitudeDepthOrTofd) {
  struct Row {
    int32_t axisType;
    PLOTCORE_STATUS status;
    uint32_t kind;
  };
  // Axis types 8, 10 and 11 give the palette kinds 0, 1 and 2. Type 13, the scan axis, has no
  // palette: the status says so, and the kind becomes 3.
  const Row rows[] = {{8, kPlotcoreDone, 0}, {10, kPlotcoreDone, 1}, {11, kPlotcoreDone, 2}, {13, kNotApplicable, 3}};
  for (const Row& row : rows) {
    // One axis is retyped for each row, so the answer has to follow the current axis type and not
    // the identifier.
    ASSERT_FALSE(PlotcoreFailed(Axis(3006)->SetAxisType(row.axisType, false, 0)));
    // A start value of 99 shows that the kind is written in every case, the failing one included.
    uint32_t kind = 99;
    EXPECT_EQ(m_view.AxisTypeToPaletteType(3006, 0, kind), row.status) << row.axisType;
    EXPECT_EQ(kind, row.kind) << row.axisType;
  }
  uint32_t kind = 99;
  // An unknown axis gives kPlotcoreUnchanged, a different status from a type without palette, yet
  // the kind is 3 here as well. A caller that looks at the kind alone cannot tell the two apart.
  EXPECT_EQ(m_view.AxisTypeToPaletteType(2999, 0, kind), kUnchanged);
  EXPECT_EQ(kind, 3u);
}

}  // namespace
