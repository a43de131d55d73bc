// The ultrasound scans container on the simulated board: what it asks the DSP while it follows
// the encoders live, and the shared fixtures of the scan tests checked against values worked
// out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Videochip/Videochip.h"

namespace {

using Message = std::pair<uint32_t, std::vector<uint32_t>>;

class GViewScansUTBoardTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    m_view = std::make_unique<sonoplottest::CLoggingViewUT>();
    ASSERT_EQ(m_view->SetCScanPairQuantity(1), 0);
    ASSERT_EQ(m_view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
    // The pair of C-scans the positioning is given to.
    for (auto& cscan : m_cscans) {
      cscan = std::make_unique<plotcoretest::CTestScan>(201001, m_view->GetAxisPtr(3008), m_view->GetAxisPtr(3004),
                                                        nullptr, nullptr);
      m_view->m_cscans.push_back(cscan.get());
    }
  }
  void TearDown() override {
    if (m_view) m_view->m_bscan = nullptr;
    if (m_view) m_view->m_cscans.clear();
    m_view.reset();
    SimulatedBoardTest::TearDown();
  }
  // Live, on encoder 1, over 100 cells of 1 mm, with the B-scan of group 0 drawn by the DSP in
  // view port 3.
  void LiveOnEncoderWithBScan() {
    ASSERT_GE(m_view->SetPatchSize(0.0, 100.0, 0.0, 8.0, 100, 4), 0);
    ASSERT_GE(m_view->SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningEncoder1, eGdiPositioningOff),
              0);
    ASSERT_EQ(m_view->SetUpdateState(ePlotcore_Update_Acquisition), 0);
    m_bscan = std::make_unique<plotcoretest::CTestScan>(201000, m_view->GetAxisPtr(3008), m_view->GetAxisPtr(3010),
                                                         nullptr, nullptr);
    m_bscan->SetViewportID(3);
    m_view->m_bscan = m_bscan.get();
  }
  double Ruler(uint32_t id, bool range) {
    double value = 0;
    CAxis* axis = m_view->GetAxisPtr(id);
    if (range) {
      axis->GetRulerRange(value, 0);
    } else {
      axis->GetRulerStart(value, 0);
    }
    return value;
  }
  plotcoretest::ReportRecorder m_reports;
  std::unique_ptr<sonoplottest::CLoggingViewUT> m_view;
  std::unique_ptr<plotcoretest::CTestScan> m_bscan;
  std::unique_ptr<plotcoretest::CTestScan> m_cscans[2];
};

TEST_F(GViewScansUTBoardTest, ALiveZoomedBScanFollowsTheLineTheDspDraws) {
  LiveOnEncoderWithBScan();
  m_view->m_utGroups[0].distanceFactor = 2.0;
  CAxis* scan = m_view->GetAxisPtr(3008);
  ASSERT_GE(m_view->GetZoomManagerPtr()->SetZoomOnAxis(scan, 0, eZoomStartRange, 0, 10.0, 20.0, true, true), 0);
  TakeDspMessages();

  // The DSP draws the B-scan of view port 3 on encoder 1 at 4 steps a millimetre; its last line
  // is at count 49,000, 12.25 m of travel. At 2 units a metre the zoom starts at 24.5, a cell
  // boundary (cells of 1 mm from -0.5).
  ASSERT_TRUE(DspUtViewPortDefine(3, RECT{0, 0, 100, 50}, 0));
  const TDspBScanDefine define{{0, 3, 2, 0}};
  DspUtBScanDefine(3, 3, &define);
  DspEncoderInfo(0, 1, 1, 0, 0, 4, 1000, 1, 4, 1000, 1, 0, 100000, 0, 8000);
  std::vector<sim::DspContextSetup> contexts(1);
  contexts[0].ascan = true;
  contexts[0].rectification = 2;
  contexts[0].range = 100;
  const std::vector<uint8_t> samples(100, 0);
  const int32_t encoders[2] = {49000, 0};
  Dsp().Display().TakeCycle(contexts, samples.data(), encoders, 0);
  TakeDspMessages();
  ASSERT_EQ(m_view->SetCoderScanPosition(30), 0);
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{{0x1005, {3}}}));
  EXPECT_DOUBLE_EQ(Ruler(3008, false), 24.5);
  EXPECT_DOUBLE_EQ(Ruler(3008, true), 20.0) << "the zoom keeps its range";
  EXPECT_TRUE(m_bscan->SetDSPZoomState(false)) << "the B-scan's DSP zoom lock was given back";
  m_bscan->SetDSPZoomState(true);

  // Off the encoder, or in analysis, the DSP is not asked.
  ASSERT_GE(m_view->SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningOff), 0);
  ASSERT_EQ(m_view->SetCoderScanPosition(31), 0);
  ASSERT_GE(m_view->SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningEncoder2, eGdiPositioningOff), 0);
  ASSERT_EQ(m_view->SetUpdateState(ePlotcore_Update_Analysis), 0);
  ASSERT_EQ(m_view->SetCoderScanPosition(32), 0);
  EXPECT_TRUE(TakeDspMessages().empty());
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTBoardTest, ADspThatDoesNotAnswerLeavesTheZoomWhereItIs) {
  LiveOnEncoderWithBScan();
  CAxis* scan = m_view->GetAxisPtr(3008);
  ASSERT_GE(m_view->GetZoomManagerPtr()->SetZoomOnAxis(scan, 0, eZoomStartRange, 0, 10.5, 20.0, true, true), 0);
  DSPReset();
  {
    // The request waits its time-out on the kernel's clock.
    testing_board::ClockPump pump(driver->Clock());
    EXPECT_EQ(m_view->SetCoderScanPosition(30), sonoplottest::kMissing);
  }
  EXPECT_DOUBLE_EQ(Ruler(3008, false), 10.5);
  EXPECT_DOUBLE_EQ(m_view->GetCurrentScan(), 30.0) << "the cursors still follow the encoder";
  EXPECT_EQ(m_reports.Reports().size(), 1u);
}

TEST_F(GViewScansUTBoardTest, ANotZoomedBScanLeavesTheDspAlone) {
  LiveOnEncoderWithBScan();
  TakeDspMessages();
  ASSERT_EQ(m_view->SetCoderScanPosition(30), 0);
  EXPECT_TRUE(TakeDspMessages().empty());
  EXPECT_DOUBLE_EQ(m_view->GetCurrentScan(), 30.0) << "cell 30 of 1 mm from -0.5, in its middle";
}

using FixturesTest = sonoplottest::SimulatedBoardTest;

TEST_F(FixturesTest, TheDspKeepsWhatItIsSentAndALayoutDumpsItsPixels) {
  ASSERT_TRUE(DspUtViewPortDefine(1, RECT{0, 0, 10, 5}, 0));
  EXPECT_EQ(DspUtRequestViewPortQuantity(), 1);
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{{0x101, {1, 0, 0, 10, 5, 0}}, {0x1009, {0}}}));
  EXPECT_TRUE(TakeDspMessages().empty());

  CGxLayout layout;
  ASSERT_TRUE(layout.SetPosition(RECT{2, 1, 5, 2}));
  layout.SetColor(0x0841);
  layout.Fill();
  layout.SetColor(0xF800);
  layout.SetPixel(1, 1);
  EXPECT_EQ(Dump(layout), (std::vector<std::string>{"0841 0841 0841 0841", "0841 F800 0841 0841"}));
}

TEST(SonoplotFixtures, ArrayProcessorsFindTheirSamplesWhereTheLayoutPutsThem) {
  // One group of two contexts of 16 samples on a 4 x 2 patch: 32 bytes a cell, 128 a line.
  sonoplottest::ArrayDataProcessors data(4, 2, {2}, {16});
  EXPECT_EQ(data.samples.size(), 256u);
  EXPECT_EQ(data.Sample(0, 0, 0, 0), data.samples.data());
  EXPECT_EQ(data.Sample(1, 1, 0, 1), data.samples.data() + 128 + 32 + 16);
  // Three gates of 12 bytes per context: 9 words a context, 18 a cell, 72 a line.
  EXPECT_EQ(data.words.size(), 144u);
}

TEST(SonoplotFixtures, TheRecordingDrawingDrawsWhatItWritesDown) {
  plotcoretest::DrawingCanvas canvas(20, 10);
  sonoplottest::CRecordingDrawing recording(*canvas.drawing);
  SCompatiblePenSettings pen;
  pen.color = RGB(0, 0, 0);
  ASSERT_TRUE(recording.DISelectPen(recording.DIGetPen(pen)));
  ASSERT_TRUE(recording.DIBeginDraw(nullptr));
  EXPECT_TRUE(recording.DIDrawLine(2, 3, 12, 3));
  EXPECT_TRUE(recording.DIDrawPixel(0, 0, RGB(255, 0, 0)));
  ASSERT_TRUE(recording.DIEndDraw());
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"begin", "line 2,3 12,3", "pixel 0,0 0000FF", "end"}));
  EXPECT_EQ(canvas.At(5, 3), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(5, 4), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
}

}  // namespace
