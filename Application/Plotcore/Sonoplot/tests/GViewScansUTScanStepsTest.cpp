// What the ultrasound scans container hands to its own scans' classes: a plain container on the
// simulated board, made and set up as the view does it, whose own B-scan, D-scan, C-scans, FFT
// scan and strip chart take the patch, the skew, the synchro, the FFT colour, the strip chart's
// quantities and two cells of a C-scan line; and the logging container running the same steps on
// scans a test places, with the refusals of missing and foreign scans.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;

// The container exactly as production makes it; only its protected scan slots are read.
class CPlainViewUT : public CGViewScansUT {
 public:
  using CGViewScansUT::CGViewScansUT;
  CGBScan* BScan() const { return dynamic_cast<CGBScan*>(m_bscan); }
  CGBScan* DScan() const { return dynamic_cast<CGBScan*>(m_dscan); }
  CGFFTScan* FFTScan() const { return dynamic_cast<CGFFTScan*>(m_fftScan); }
  CStripChartScanUT* StripChart() const { return dynamic_cast<CStripChartScanUT*>(m_stripChart); }
  CGCScanUT* CScan(size_t k) const { return k < m_cscans.size() ? dynamic_cast<CGCScanUT*>(m_cscans[k]) : nullptr; }
};

// A palette of one colour: whatever index a cell takes, it shows pure red (5:6:5 F800).
constexpr PALETTEENTRY kRed{255, 0, 0, 0};
constexpr const char* kRedPixel = "F800";

class GViewScansUTScanStepsBoardTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    view = std::make_unique<CPlainViewUT>(&data.ascan, &data.cscan);
    ASSERT_EQ(view->SetCScanPairQuantity(1), kPlotcoreDone);
    ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager),
              kPlotcoreDone);
    reports.Clear();
    ASSERT_NE(view->BScan(), nullptr);
    ASSERT_NE(view->DScan(), nullptr);
    ASSERT_NE(view->FFTScan(), nullptr);
    ASSERT_NE(view->StripChart(), nullptr);
    ASSERT_NE(view->CScan(0), nullptr);
    ASSERT_NE(view->CScan(1), nullptr);
  }
  void TearDown() override {
    view.reset();
    SimulatedBoardTest::TearDown();
  }
  // Two groups, of two and three contexts, over a patch of 4 scan by 2 index cells.
  void SetUpGroupsAndPatch() {
    ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
    ASSERT_GE(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{1, 1}, nullptr, 0), 0);
    ASSERT_EQ(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{2, 2}, nullptr, 1), kPlotcoreDone);
    ASSERT_EQ(view->SetPatchSize(0.0, 40.0, 0.0, 8.0, 4, 2), kPlotcoreDone);
  }

  // The line size the container's video input port set-up leaves the overlay with.
  static constexpr int kOverlayLineSize = 720;
  std::vector<std::string> Pixels(const CGxLayout& layout) { return Dump(layout, kOverlayLineSize); }

  sonoplottest::ArrayDataProcessors data{4, 2, {2, 3}, {16, 16}};
  plotcoretest::ReportRecorder reports;
  std::unique_ptr<CPlainViewUT> view;
};

TEST_F(GViewScansUTScanStepsBoardTest, APlainContainersOwnScansTakeThePatchAndTheGroupSettings) {
  ASSERT_NO_FATAL_FAILURE(SetUpGroupsAndPatch());
  // A B-scan runs along the scan axis, a D-scan along the index axis.
  EXPECT_EQ(view->BScan()->GetCellsAlong(), 4u);
  EXPECT_EQ(view->BScan()->GetCellsAcross(), 2u);
  EXPECT_EQ(view->DScan()->GetCellsAlong(), 2u);
  EXPECT_EQ(view->DScan()->GetCellsAcross(), 4u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(view->CScan(k)->GetPatchSizeX(), 4u) << "C-scan " << k;
    EXPECT_EQ(view->CScan(k)->GetPatchSizeY(), 2u) << "C-scan " << k;
  }
  // The strip chart keeps a lane per group and each group's context quantity.
  EXPECT_EQ(view->StripChart()->GetGroupQty(), 2);
  EXPECT_EQ(view->StripChart()->GetContextQty(0), 2);
  EXPECT_EQ(view->StripChart()->GetContextQty(1), 3);

  // The C-scans of group 0 take the C-scan skew, not the probe's.
  ASSERT_EQ(view->SetInterfaceSkewAngle(900, 1800, 0), kPlotcoreDone);
  EXPECT_EQ(view->CScan(0)->GetInterfaceSkewAngle(), 1800u);
  EXPECT_EQ(view->CScan(1)->GetInterfaceSkewAngle(), 1800u);

  // The A-scan synchro reaches the ultrasound scans showing the group.
  view->SetAScanSynchro(0, eGdiAScanSynchroGateI);
  EXPECT_EQ(view->BScan()->GetAScanSynchro(), eGdiAScanSynchroGateI);
  EXPECT_EQ(view->FFTScan()->GetAScanSynchro(), eGdiAScanSynchroGateI);

  ASSERT_EQ(view->SetCurveColor(CGViewScansUT::kFFTCurveType, 0, 0x00123456), kPlotcoreDone);
  EXPECT_EQ(view->FFTScan()->GetCurveColor(), 0x00123456u);
  // The B-scan's layout leaves the FFT scan out: it answers itself that new A-scans change nothing.
  const std::vector<uint8_t> ascans(2 * 16, 128);
  ASSERT_FALSE(view->FFTScan()->IsActive());
  EXPECT_EQ(view->UpdateFFTSignal(ascans.data(), ascans.size()), kPlotcoreUnchanged);
  EXPECT_TRUE(reports.Reports().empty());
}

// What the skew setter gave the C-scans stays after every hand-over of a group: a C-scan handed
// another group and then its own again takes the group's C-scan skew, not the probe's skew.
TEST_F(GViewScansUTScanStepsBoardTest, AHandedOverCScanTakesTheGroupsCScanSkew) {
  ASSERT_NO_FATAL_FAILURE(SetUpGroupsAndPatch());
  ASSERT_EQ(view->SetInterfaceSkewAngle(900, 1800, 0), kPlotcoreDone);
  ASSERT_EQ(view->SetInterfaceSkewAngle(2700, 0, 1), kPlotcoreDone);
  struct Step {
    uint8_t group;
    uint32_t expected;
  };
  for (const Step& step : {Step{1, 0}, Step{0, 1800}, Step{1, 0}, Step{0, 1800}}) {
    ASSERT_FALSE(PlotcoreFailed(view->SetCurrentGroup(step.group, true))) << int{step.group};
    for (size_t k = 0; k < 2; ++k) {
      ASSERT_EQ(view->CScan(k)->GetCurrentGroup(), step.group) << "C-scan " << k;
      EXPECT_EQ(view->CScan(k)->GetInterfaceSkewAngle(), step.expected) << "C-scan " << k << ", group "
                                                                         << int{step.group};
    }
  }
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GViewScansUTScanStepsBoardTest, TheGroupAxisFollowsTheStripChartsOwnMode) {
  ASSERT_NO_FATAL_FAILURE(SetUpGroupsAndPatch());
  // In the current-group mode each group's axis is zoomed on its own lane, g + 1 wide 1; a new
  // group is zoomed so too only when the container reads the strip chart's real mode.
  ASSERT_EQ(view->SetStripChartMode(CStripChartScanUT::eCurrentGroup), kPlotcoreDone);
  ASSERT_EQ(view->SetGroupQty(3), kPlotcoreDone);
  CAxis* groups = view->GetAxisPtr(3013);
  ASSERT_NE(groups, nullptr);
  for (uint8_t g = 0; g < 3; ++g) {
    double start = 0, range = 0;
    ASSERT_GE(groups->GetRulerStart(start, g), 0);
    ASSERT_GE(groups->GetRulerRange(range, g), 0);
    EXPECT_DOUBLE_EQ(start, g + 1.0) << "group " << int{g};
    EXPECT_DOUBLE_EQ(range, 1.0) << "group " << int{g};
  }
  EXPECT_EQ(view->StripChart()->GetGroupQty(), 3);
}

TEST_F(GViewScansUTScanStepsBoardTest, TwoCellsOfALineOfCScanDataAreDrawnIntoTheContainersOwnCScan) {
  ASSERT_NO_FATAL_FAILURE(SetUpGroupsAndPatch());
  const std::vector<PALETTEENTRY> red(256, kRed);
  for (uint32_t type = 0; type < CGViewScansUT::kPaletteTypeQty; ++type) {
    ASSERT_EQ(view->SetPaletteEntries(type, red.data(), 256), kPlotcoreDone);
    ASSERT_EQ(view->SetSpecialColors(type, red.data(), 3), kPlotcoreDone);
  }
  ASSERT_EQ(view->SetLayout(3011), kPlotcoreDone);  // the first C-scan alone
  // The scans' video layouts follow the container's own video window once it is laid out.
  ASSERT_EQ(view->RecalcLayout(), kPlotcoreDone);
  CGCScanUT& cscan = *view->CScan(0);
  ASSERT_TRUE(cscan.IsActive());
  const std::vector<std::string> before = Pixels(cscan.GetLayout());
  ASSERT_FALSE(before.empty());
  for (const std::string& row : before) ASSERT_EQ(row.find(kRedPixel), std::string::npos) << "drawn before any data";

  // The first two of the four scan cells of the line: the left half of the picture, 350 pixels
  // wide, 87.5 a cell.
  // The zone inside the view window leaves the window where it is; its first point is brought
  // back into the zone.
  CDataZone::SZone cells{RECT{0, 0, 1, 0}, POINT{5, 3}, POINT{1, 0}};
  view->AdjustCScanViewRectangle(0, eCScanSource0, &cells);
  EXPECT_EQ(cells.first.x, 1);
  EXPECT_EQ(cells.first.y, 0);
  EXPECT_EQ(cells.rectangle.left, 0);
  EXPECT_EQ(cells.rectangle.right, 1);
  ASSERT_EQ(view->UpdateCScanSignal(0, eCScanSource0, &cells, false, POINT{0, 0}, false), kPlotcoreDone);
  const std::vector<std::string> after = Pixels(cscan.GetLayout());
  ASSERT_EQ(after.size(), before.size());
  std::string half;
  for (int x = 0; x < 350; ++x) half += std::string(x ? " " : "") + (x < 175 ? kRedPixel : "0000");
  for (size_t row = 0; row < after.size(); ++row) ASSERT_EQ(after[row], half) << "row " << row;
  EXPECT_TRUE(reports.Reports().empty());
}

// The logging container with the steps run on scans the test places under it.
class ScanStepsLoggingTest : public sonoplottest::OwnScansViewTest<sonoplottest::CLoggingViewUT> {
 protected:
  void SetUp() override {
    OwnScansViewTest::SetUp();
    if (HasFatalFailure()) return;
    m_view.runScanSteps = true;
    bscan = std::make_unique<CGBScan>(201000, Axis(3010), Axis(3009), Axis(3007), nullptr,
                                      m_view.GetAScanDataProcessor());
    dscan = std::make_unique<CGBScan>(201002, Axis(3010), Axis(3004), Axis(3007), nullptr,
                                      m_view.GetAScanDataProcessor());
    ASSERT_NO_FATAL_FAILURE(Place(*bscan, 201000, true));
    ASSERT_NO_FATAL_FAILURE(Place(*dscan, 203000, true));
    for (size_t k = 0; k < 2; ++k) {
      cscans[k] = std::make_unique<CGCScanUT>(201001, Axis(3008), Axis(3004), Axis(3007), nullptr,
                                              m_view.GetCScanDataProcessor());
      ASSERT_NO_FATAL_FAILURE(Place(*cscans[k], 202000 + static_cast<UINT>(k), true));
    }
    ASSERT_EQ(bscan->SetType(ePlotcore_BScan), kPlotcoreDone);
    ASSERT_EQ(dscan->SetType(ePlotcore_DScan), kPlotcoreDone);
    m_view.m_bscan = bscan.get();
    m_view.m_dscan = dscan.get();
    m_view.m_cscans = {cscans[0].get(), cscans[1].get()};
    Reset();
  }
  void TearDown() override {
    m_view.m_fftScan = nullptr;
    OwnScansViewTest::TearDown();
  }

  std::unique_ptr<CGBScan> bscan, dscan;
  std::unique_ptr<CGCScanUT> cscans[2];
};

TEST_F(ScanStepsLoggingTest, ThePatchReachesTheScansInTheLoggedOrder) {
  ASSERT_EQ(m_view.SetPatchSize(0.0, 30.0, 0.0, 6.0, 3, 6), kPlotcoreDone);
  ASSERT_FALSE(m_view.log.empty());
  EXPECT_EQ(m_view.log.front(), "SetScansPatchCells 3 6");
  EXPECT_EQ(m_view.log.back(), "UpdateBScanZoomArea");
  EXPECT_EQ(bscan->GetCellsAlong(), 3u);
  EXPECT_EQ(dscan->GetCellsAlong(), 6u);
  EXPECT_EQ(cscans[1]->GetPatchSizeX(), 3u);
  EXPECT_EQ(cscans[1]->GetPatchSizeY(), 6u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(ScanStepsLoggingTest, MissingAndForeignScansAreRefusedAndReported) {
  struct Case {
    const char* what;
    bool dropDScan;
    bool foreignCScan;
    uint32_t scanCells;
  };
  for (const Case& c : {Case{"no D-scan", true, false, 2}, Case{"a C-scan slot of another class", false, true, 5}}) {
    SCOPED_TRACE(c.what);
    plotcoretest::CTestScan foreign(201001, Axis(3008), Axis(3004), nullptr, nullptr);
    m_view.m_dscan = c.dropDScan ? nullptr : dscan.get();
    m_view.m_cscans = {cscans[0].get(), c.foreignCScan ? static_cast<CGScan*>(&foreign) : cscans[1].get()};
    Reset();
    EXPECT_EQ(m_view.SetPatchSize(0.0, 20.0, 0.0, 4.0, c.scanCells, 4), kMissing);
    EXPECT_FALSE(m_reports.Reports().empty());
    // The B-scan ahead of the failing slot has its cells; the step stops there.
    EXPECT_EQ(bscan->GetCellsAlong(), c.scanCells);
    m_view.m_cscans.clear();
  }
  m_view.m_dscan = dscan.get();
  // A C-scan of another class: its data update refuses the scan, the skew finds no C-scan.
  plotcoretest::CTestScan foreign(201001, Axis(3008), Axis(3004), nullptr, nullptr);
  foreign.SetActive(true);
  m_view.m_cscans = {&foreign, cscans[1].get()};
  const CDataZone::SZone zone{RECT{0, 0, 1, 0}, POINT{0, 0}, POINT{1, 0}};
  Reset();
  EXPECT_EQ(m_view.UpdateCScanSignal(0, eCScanSource0, &zone, false, POINT{0, 0}, false), kBadArgument);
  EXPECT_FALSE(m_reports.Reports().empty());
  Reset();
  EXPECT_EQ(m_view.SetInterfaceSkewAngle(900, 900, 0), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  m_view.m_cscans.clear();
}

TEST_F(ScanStepsLoggingTest, AnFFTScanOrStripChartOfAnotherClassIsRefused) {
  // Scans of the graphic library only, in the FFT and strip-chart slots.
  plotcoretest::CTestScan fft(201003, Axis(3003), Axis(3000), nullptr, nullptr);
  m_view.m_fftScan = &fft;
  const uint8_t ascans[4] = {1, 2, 3, 4};
  EXPECT_EQ(m_view.UpdateFFTSignal(ascans, 4), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  Reset();
  EXPECT_EQ(m_view.SetCurveColor(CGViewScansUT::kFFTCurveType, 0, 0x0000FF), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  sonoplottest::CRecordingStripChart plain(Axis(3014), Axis(3000));
  m_view.m_stripChart = &plain;
  Reset();
  EXPECT_EQ(m_view.SetGroupQty(3), kMissing) << "no lanes to size";
  EXPECT_FALSE(m_reports.Reports().empty());
  m_view.m_stripChart = nullptr;
}

}  // namespace
