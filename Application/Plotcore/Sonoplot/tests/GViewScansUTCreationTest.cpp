// The scans the container makes for itself: which ones, in which order, on which axes, under
// which names and windows; what they are given for the first group; which group each one shows
// afterwards; the context angles an ultrasound scan reads; the video overlay on the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/QuadRect.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTLayoutSupport.h"

namespace {

using sonoplottest::kBadArgument;

// The layout container with the container's own creation, group choice and context angles in
// place of the logged steps.
class CCreatingViewUT : public sonoplottest::CLayoutViewUT {
 public:
  CCreatingViewUT() { runPalettes = true; }
  using CGViewScansUT::m_cscans;
  PLOTCORE_STATUS UpdateUTScanContextAngle(CGScan* scan) override {
    return CGViewScansUT::UpdateUTScanContextAngle(scan);
  }

 protected:
  PLOTCORE_STATUS CreateScans() override { return CGViewScansUT::CreateScans(); }
  PLOTCORE_STATUS InitScans(uint8_t group) override { return CGViewScansUT::InitScans(group); }
  PLOTCORE_STATUS UpdateCScanGroupIndex() override { return CGViewScansUT::UpdateCScanGroupIndex(); }
  PLOTCORE_STATUS UpdateBScanGroupIndex() override { return CGViewScansUT::UpdateBScanGroupIndex(); }
  PLOTCORE_STATUS UpdateUTCScanContextAngle(CGScan* scan) override {
    return CGViewScansUT::UpdateUTCScanContextAngle(scan);
  }
  PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* scan) override {
    return CGViewScansUT::UpdateUTScanGateVisibilityState(scan);
  }
  PLOTCORE_STATUS UpdateBScanCurrentGroupIndicator() override {
    return CGViewScansUT::UpdateBScanCurrentGroupIndicator();
  }
  PLOTCORE_STATUS UpdateBAndDScanOptimumState(uint8_t group) override {
    return CGViewScansUT::UpdateBAndDScanOptimumState(group);
  }
  PLOTCORE_STATUS UpdateScanRectificationFromCurrentGroup(uint8_t group) override {
    return CGViewScansUT::UpdateScanRectificationFromCurrentGroup(group);
  }
  PLOTCORE_STATUS UpdateUTScanRectification(CGScan* scan) override {
    return CGViewScansUT::UpdateUTScanRectification(scan);
  }
  PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* scan) override {
    return CGViewScansUT::UpdateUTCScanRectification(scan);
  }
};

uint32_t AxisOf(CGScan& scan, CGScan::eGraphicalAxisIndex index) {
  uint32_t id = 0;
  return PlotcoreFailed(scan.GetAxisID(index, 0, id)) ? 0 : id;
}

std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class GViewScansUTCreationTest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(m_root.path());
  }
  void TearDown() override {
    for (auto& scan : components) {
      if (scan->GetScanTypeID() == sonoplottest::kAScanType) view->RemoveAScanPointer(scan.get());
      if (scan->GetScanTypeID() == sonoplottest::kSScanType) view->RemoveSScanPointer(scan.get());
    }
    view.reset();
    components.clear();
  }
  // What the components would register: `count` scans of the type, scan g on group g.
  void AddComponentScans(uint32_t type, uint8_t count) {
    for (uint8_t g = 0; g < count; ++g) {
      components.push_back(std::make_unique<sonoplottest::CTestScanUT>(
          type, view->GetAxisPtr(3010), view->GetAxisPtr(3000), view->GetAxisPtr(3005), nullptr,
          view->GetAScanDataProcessor()));
      ASSERT_EQ(components.back()->Create(RECT{0, 0, 100, 80}, view.get(), type + g, CGWndObject::eDeviceContextWindow,
                                          &m_manager),
                kPlotcoreDone);
      components.back()->SetCurrentGroup(g);
      CGScan* scan = components.back().get();
      const PLOTCORE_STATUS added =
          type == sonoplottest::kAScanType ? view->AddAScanPointer(scan, type) : view->AddSScanPointer(scan, type);
      ASSERT_EQ(added, kPlotcoreDone);
    }
  }
  void Build(uint8_t pairs, const RECT& place = RECT{0, 0, 400, 300}) {
    view = std::make_unique<CCreatingViewUT>();
    ASSERT_EQ(view->SetCScanPairQuantity(pairs), kPlotcoreDone);
    ASSERT_EQ(view->Create(place, &m_parent, 400, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    m_reports.Clear();  // no video window on the headless screen
  }
  // "window type owned name X Y Z" of every scan the base container holds, in its order.
  std::vector<std::string> Registered() {
    std::vector<std::string> rows;
    for (CGViewScans::SScanOwner* record : view->m_scans) {
      CGScan& scan = *record->scan;
      rows.push_back(std::to_string(scan.GetWndID()) + " " + std::to_string(scan.GetScanTypeID()) + " " +
                     std::to_string(record->owned) + " " + Utf8(scan.GetName()) + " " +
                     std::to_string(AxisOf(scan, CGScan::eXAxis)) + " " +
                     std::to_string(AxisOf(scan, CGScan::eYAxis)) + " " +
                     std::to_string(AxisOf(scan, CGScan::eZAxis)));
    }
    return rows;
  }
  // The group each container scan shows: B, D, FFT, strip chart, then the C-scans by pair and
  // source.
  std::string Groups() {
    std::string groups;
    for (CGScan* scan : {view->m_bscan, view->m_dscan, view->m_fftScan, static_cast<CGScan*>(view->m_stripChart)}) {
      groups += std::to_string(scan->GetCurrentGroup());
    }
    groups += " ";
    for (CGScan* cscan : view->m_cscans) groups += std::to_string(cscan->GetCurrentGroup());
    return groups;
  }

  std::unique_ptr<CCreatingViewUT> view;
  std::vector<std::unique_ptr<sonoplottest::CTestScanUT>> components;
};

TEST_F(GViewScansUTCreationTest, TheContainerMakesNamesAndOwnsItsScansInOrder) {
  ASSERT_NO_FATAL_FAILURE(Build(2));
  EXPECT_EQ(Registered(), (std::vector<std::string>{
                              "201000 201000 1 B-Scan 3010 3009 3007",
                              "202000 201001 1 Uncorrected C-Scan 3008 3004 3007",
                              "202001 201001 1 Uncorrected C-Scan 3008 3004 3007",
                              "202002 201001 1 Uncorrected C-Scan 3008 3004 3007",
                              "202003 201001 1 Uncorrected C-Scan 3008 3004 3007",
                              "203000 201002 1 D-Scan 3010 3004 3007",
                              "204000 201003 1 FFT Curve 3003 3000 3005",
                              "207000 201005 1 Strip Chart 3013 3014 3005",
                          }));
  // The C-scan table by pair and source, and the ultrasound list: the B-scan, D-scan and FFT
  // scan, owned.
  ASSERT_EQ(view->m_cscans.size(), 4u);
  for (uint8_t pair = 0; pair < 2; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = view->GetCScanUTPointer(pair, source);
      ASSERT_NE(cscan, nullptr);
      EXPECT_EQ(cscan->GetWndID(), 202000u + 2 * pair + source);
      EXPECT_NE(dynamic_cast<CGCScanUT*>(cscan), nullptr);
    }
  }
  std::vector<std::string> listed;
  for (CGViewScans::SScanOwner* record : view->m_utScans) {
    listed.push_back(std::to_string(record->scan->GetWndID()) + " " + std::to_string(record->owned));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"201000 1", "203000 1", "204000 1"}));
  EXPECT_NE(dynamic_cast<CGBScan*>(view->m_bscan), nullptr);
  EXPECT_NE(dynamic_cast<CGBScan*>(view->m_dscan), nullptr);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCreationTest, TheFirstGroupsPreparationTypesTitlesZoomsAndHidesTheGates) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  EXPECT_EQ(dynamic_cast<CGBScan*>(view->m_bscan)->GetType(), ePlotcore_BScan);
  EXPECT_EQ(dynamic_cast<CGBScan*>(view->m_dscan)->GetType(), ePlotcore_DScan);
  for (CGScan* cscan : view->m_cscans) {
    EXPECT_EQ(cscan->GetZoomCenterObjectIndex(CGScan::eXAxis), 5u) << "the data cursor of the scan axis";
  }
  // Gates I, A and B of group 0 hidden, in the group's record and on its ultrasound scans.
  for (auto gate : {CCScanDataProcessorUltrasound::eGateI, CCScanDataProcessorUltrasound::eGateA,
                    CCScanDataProcessorUltrasound::eGateB}) {
    bool shown = true;
    ASSERT_EQ(view->IsGateVisible(0, gate, &shown), kPlotcoreDone);
    EXPECT_FALSE(shown) << "gate " << gate;
  }
  // The titles read the formats given: name, group (from 1) and context name, the C-scan's
  // source between name and group, then the encoder part.
  std::u16string title;
  ASSERT_NE(view->m_bscan->GetTitlePtr(), nullptr);
  ASSERT_EQ(view->m_bscan->GetTitlePtr()->GetText(title), kPlotcoreDone);
  EXPECT_EQ(Utf8(title).rfind("B-Scan Gr:1 Ch:Invalid Name Sc:", 0), 0u) << Utf8(title);
  ASSERT_NE(view->m_cscans[0]->GetTitlePtr(), nullptr);
  ASSERT_EQ(view->m_cscans[0]->GetTitlePtr()->GetText(title), kPlotcoreDone);
  EXPECT_EQ(Utf8(title).rfind("Uncorrected C-Scan A% Gr:1 Ch:Invalid Name Sc:", 0), 0u) << Utf8(title);
}

// Pair p shows group p (the last group past the quantity), pair 0 the current group except in
// the layouts that keep it on the first; the other scans follow the current group, the B-scan
// stays on the TOFD group in the PA-TOFD layout.
TEST_F(GViewScansUTCreationTest, EachScanShowsTheGroupItsKindAndTheLayoutGiveIt) {
  ASSERT_NO_FATAL_FAILURE(Build(3));
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  EXPECT_EQ(Groups(), "0000 001111") << "pair 2 past the two groups shows the last";
  ASSERT_EQ(view->SetGroupQty(3), kPlotcoreDone);
  EXPECT_EQ(Groups(), "0000 001122");
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kAScanType, 3));
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kSScanType, 3));
  ASSERT_EQ(view->SetCurrentGroup(2, false), kPlotcoreDone);
  EXPECT_EQ(Groups(), "2222 221122");
  ASSERT_EQ(view->SetLayout(3013), kPlotcoreDone);
  EXPECT_EQ(Groups(), "2222 001122") << "layout 3013 keeps pair 0 on the first group";
  ASSERT_EQ(view->SetCurrentGroup(1, false), kPlotcoreDone);
  EXPECT_EQ(Groups(), "1111 001122");
  ASSERT_EQ(view->SetLayout(3021), kPlotcoreDone);
  EXPECT_EQ(Groups(), "2111 111122") << "the PA-TOFD layout shows group 2's B-scan";
  ASSERT_EQ(view->SetCurrentGroup(0, false), kPlotcoreDone);
  EXPECT_EQ(Groups(), "2000 001122");
  EXPECT_TRUE(m_reports.Reports().empty());
}

// A new current group reaches the container's own scans: they show it, take its rectification
// (and the palette axis that goes with it) and its accelerated parsing, and the B-scan shown alone
// keeps the current group's border.
TEST_F(GViewScansUTCreationTest, ANewCurrentGroupReachesTheContainersScans) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  ASSERT_EQ(view->SetDataRectified(true, 1), kPlotcoreDone);
  ASSERT_EQ(view->SetBScanAcceleratedParsingState(1, true), kPlotcoreDone);
  auto* bscan = dynamic_cast<CGBScan*>(view->m_bscan);
  auto* dscan = dynamic_cast<CGBScan*>(view->m_dscan);
  auto* cscan = dynamic_cast<CGCScanUT*>(view->m_cscans[0]);
  ASSERT_TRUE(bscan && dscan && cscan);
  EXPECT_FALSE(bscan->IsDataRectified()) << "group 0 is not rectified";
  EXPECT_FALSE(bscan->GetAcceleratedParsingState());

  ASSERT_EQ(view->SetCurrentGroup(1, false), kPlotcoreDone);
  for (CGScan* scan : {static_cast<CGScan*>(bscan), static_cast<CGScan*>(dscan), static_cast<CGScan*>(cscan)}) {
    SCOPED_TRACE(scan->GetWndID());
    EXPECT_EQ(scan->GetCurrentGroup(), 1);
    EXPECT_EQ(AxisOf(*scan, CGScan::eZAxis), 3005u) << "rectified data: the amplitude palette";
  }
  EXPECT_TRUE(bscan->IsDataRectified());
  EXPECT_TRUE(dscan->IsDataRectified());
  EXPECT_TRUE(cscan->IsDataRectified());
  EXPECT_TRUE(bscan->GetAcceleratedParsingState());
  EXPECT_TRUE(dscan->GetAcceleratedParsingState());
  // Scheme set 1, index 0: the highlight colour.
  EXPECT_EQ(bscan->GetBorderPenColor(), 0xC19B75u);

  ASSERT_EQ(view->SetCurrentGroup(0, false), kPlotcoreDone);
  EXPECT_FALSE(bscan->IsDataRectified());
  EXPECT_EQ(AxisOf(*bscan, CGScan::eZAxis), 3007u) << "unrectified data: the TOFD palette";
  EXPECT_FALSE(bscan->GetAcceleratedParsingState());
  EXPECT_TRUE(m_reports.Reports().empty());
}

// An ultrasound scan reads the context angles of the group it shows, with the step between the
// first two as the angle resolution (1 with fewer than two contexts).
TEST_F(GViewScansUTCreationTest, AnUltrasoundScanReadsTheAnglesOfItsGroup) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  const double angles[3] = {30.0, 32.5, 35.0};
  ASSERT_GE(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{2, 0}, angles, 1), 0);
  const double single[1] = {45.0};
  ASSERT_GE(view->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{0, 0}, single, 0), 0);
  auto* bscan = dynamic_cast<CGScanUT*>(view->m_bscan);
  ASSERT_NE(bscan, nullptr);
  const double* groupAngles = nullptr;

  ASSERT_EQ(bscan->SetCurrentGroup(1), kPlotcoreDone);
  ASSERT_EQ(view->UpdateUTScanContextAngle(bscan), kPlotcoreDone);
  ASSERT_EQ(view->GetAllContextAngle(1, groupAngles), kPlotcoreDone);
  ASSERT_NE(bscan->GetContextAngles(), nullptr);
  EXPECT_EQ(bscan->GetContextAngles(), groupAngles) << "the group's own table";
  EXPECT_EQ(bscan->GetContextAngles()[1], 32.5);
  EXPECT_DOUBLE_EQ(bscan->GetZeroAngle(), 2.5);

  ASSERT_EQ(bscan->SetCurrentGroup(0), kPlotcoreDone);
  ASSERT_EQ(view->UpdateUTScanContextAngle(bscan), kPlotcoreDone);
  ASSERT_NE(bscan->GetContextAngles(), nullptr);
  EXPECT_EQ(bscan->GetContextAngles()[0], 45.0);
  EXPECT_DOUBLE_EQ(bscan->GetZeroAngle(), 1.0) << "one context: no step";

  // A scan left on a group that is gone reads no table; a null scan is refused and reported.
  ASSERT_EQ(bscan->SetCurrentGroup(5), kPlotcoreDone);
  ASSERT_EQ(view->UpdateUTScanContextAngle(bscan), kPlotcoreDone);
  EXPECT_EQ(bscan->GetContextAngles(), nullptr);
  m_reports.Clear();
  EXPECT_EQ(view->UpdateUTScanContextAngle(nullptr), kBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 1u);
}

// The strip chart's A-scan layout cannot be made with the container, before any A-scan: the first
// A-scan registered makes it, and later ones leave it as it is.
TEST_F(GViewScansUTCreationTest, TheFirstAScanRegisteredMakesTheStripChartsAScanLayout) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kAScanType, 2));
  CGScan* first = components[0].get();
  CGScan* second = components[1].get();
  CGScan* strip = view->m_stripChart;
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(view->SetLayout(3022), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_TRUE(first->IsActive());
  EXPECT_TRUE(strip->IsActive());
  EXPECT_FALSE(second->IsActive()) << "the layout holds the first A-scan only";
  const SQuadRect top = first->GetQuadPos(), bottom = strip->GetQuadPos();
  EXPECT_EQ((std::vector<int32_t>{top.top, top.left, top.bottom, top.right}), (std::vector<int32_t>{0, 0, 5, 16}));
  EXPECT_EQ((std::vector<int32_t>{bottom.top, bottom.left, bottom.bottom, bottom.right}),
            (std::vector<int32_t>{5, 0, 16, 16}));
  EXPECT_TRUE(m_reports.Reports().empty());
}

// The first A-scan taken out and deleted by its component: the strip chart's A-scan layout is made
// again on the A-scan that comes first now, and never reaches the deleted one.
TEST_F(GViewScansUTCreationTest, TheStripChartsAScanLayoutFollowsTheFirstAScanAway) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kAScanType, 2));
  ASSERT_EQ(view->RemoveAScanPointer(components[0].get()), kPlotcoreDone);
  components.erase(components.begin());
  CGScan* next = components[0].get();
  ASSERT_EQ(view->SetLayout(3022), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_TRUE(next->IsActive());
  EXPECT_TRUE(view->m_stripChart->IsActive());
  const SQuadRect top = next->GetQuadPos();
  EXPECT_EQ((std::vector<int32_t>{top.top, top.left, top.bottom, top.right}), (std::vector<int32_t>{0, 0, 5, 16}));

  // The last one gone: no layout to apply until an A-scan comes again.
  ASSERT_EQ(view->SetLayout(3010), kPlotcoreDone);
  ASSERT_EQ(view->RemoveAScanPointer(next), kPlotcoreDone);
  components.clear();
  EXPECT_TRUE(m_reports.Reports().empty());
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kAScanType, 1));
  ASSERT_EQ(view->SetLayout(3022), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_TRUE(components[0]->IsActive());
  EXPECT_TRUE(m_reports.Reports().empty());
}

// A group step of the layout that fails ends it with that step's answer, and the layout-update
// lock is given back.
TEST_F(GViewScansUTCreationTest, ALayoutWhoseBScanGroupStepFailsAnswersTheFailure) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  CGScan* bscan = view->m_bscan;
  view->m_bscan = nullptr;
  const PLOTCORE_STATUS status = view->SetLayout(3011);  // a layout without B-scan
  view->m_bscan = bscan;
  EXPECT_EQ(status, sonoplottest::kMissing);
  EXPECT_EQ(view->GetLayout(), 3011u) << "the failure came after the layout was taken";
  EXPECT_TRUE(view->m_cscans[0]->IsActive());
  EXPECT_FALSE(m_reports.Reports().empty());
  EXPECT_FALSE(view->GetLayoutUpdateLockedState());
}

TEST_F(GViewScansUTCreationTest, PictureOfTheAnalysisLayoutOfTheContainersOwnScans) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_NO_FATAL_FAILURE(AddComponentScans(sonoplottest::kAScanType, 1));
  ASSERT_EQ(view->SetLayout(3002), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  view->ShowWindow(SW_SHOW);
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  m_driver.PumpUntilIdle();
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 0, 400, 300}),
                                    "view-scans-ut-created-3002.png");
}

// On the board: the overlay's video output and input port are set up with the window, the input
// read as format 1, without YUV-to-RGB conversion, comparing data by mode 1.
class GViewScansUTOverlayTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
  }
  void TearDown() override {
    view.reset();
    SimulatedBoardTest::TearDown();
  }
  std::unique_ptr<CCreatingViewUT> view;
};

TEST_F(GViewScansUTOverlayTest, TheVideoOverlayIsSetUpWithTheContainer) {
  ASSERT_NE(Dc(0x328), 0x3FFF00CAu) << "the input port is not set up before";
  view = std::make_unique<CCreatingViewUT>();
  ASSERT_EQ(view->SetCScanPairQuantity(1), kPlotcoreDone);
  ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager),
            kPlotcoreDone);
  EXPECT_EQ(Dc(0x328), 0x3FFF00CAu) << "the video input port";
  EXPECT_NE(Vp(0x4C) & (1u << 13), 0u) << "input format 1";
  EXPECT_EQ(Vp(0x4C) & (1u << 10), 0u) << "no YUV-to-RGB conversion";
  EXPECT_EQ(Vp(0x04) & (1u << 20), 0u) << "compared data 1";
}

}  // namespace
