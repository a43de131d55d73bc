// The S-scan on the simulated board: the signal processor draws a true-depth sector of eight
// beams from -35 to 35 degrees; the window takes the beam lines it reports, puts the beam cursor
// on the current beam, follows a beam picked with the mouse and tells the processor its zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Application/Plotcore/Paplot/GRotatingCursor.h"
#include "Application/Plotcore/Paplot/GSScan.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace sscanboardtest {

using namespace paplottest;
using Message = std::pair<uint32_t, std::vector<uint32_t>>;

constexpr WORD kPort = 2;
constexpr uint16_t kBeams = 8;
constexpr uint32_t kPoints = 100;

// Keeps the beam records the scan sends.
class CParent : public CWnd {
 public:
  std::vector<CGScan::SPositionRecord> beams;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == plotcore_msg::kCursorsMoved) {
      const auto* list = reinterpret_cast<const CGScan::SPositionRecord*>(wParam);
      for (LPARAM i = 0; i < lParam; ++i) {
        if (list[i].axisId == CGSScan::kVpaAxisId) beams.push_back(list[i]);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SScanBoardTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent.m_hWnd, nullptr));
    MakeAxis(probe, kScanId, -20, 40, kScanAxisType, 6);
    MakeAxis(depth, kUltrasound2Id, 0, 30, kUltrasoundAxisType, 11);
    MakeAxis(angle, kAngleId, -35, 80, kAngleAxisType, 6, 4);
    MakeAxis(vpa, kVpaId, 0, 8, kVpaAxisType, 6, 4);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
    processor.SetDataPercentLimit(100);
    for (uint16_t b = 0; b < kBeams; ++b) angles.push_back(-35.0 + 10.0 * b);

    // The processor's side: the focal laws, one acquired cycle, the view port over the scan's
    // data zone and the sector in it.
    sim::DisplayDsp& display = Dsp().Display();
    for (uint32_t law = 0; law < kBeams; ++law) {
      display.SetLaw(law, static_cast<int32_t>(std::tan(angles[law] * std::numbers::pi / 180) * 2048), 0);
    }
    std::vector<sim::DspContextSetup> contexts(kBeams);
    for (unsigned i = 0; i < kBeams; ++i) {
      contexts[i].context = i;
      contexts[i].ascan = true;
      contexts[i].rectification = 2;
      contexts[i].range = kPoints;
      contexts[i].receive = {{static_cast<uint16_t>(i), 0}};
    }
    std::vector<uint8_t> samples(size_t{kBeams} * kPoints, 0);
    const int32_t encoders[2] = {0, 0};
    display.TakeCycle(contexts, samples.data(), encoders, 0);

    scan = std::make_unique<CGSScan>(101000, &probe, &depth, &palette, &angle, &vpa, kScanId, nullptr, &processor);
    ASSERT_EQ(scan->SetMode(CGSScan::eTrueDepthSector), kPlotcoreDone);
    ASSERT_EQ(scan->Create(RECT{0, 0, 300, 240}, &owner, 81, CGWndObject::eDeviceContextWindow, &manager),
              kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    const RECT data = scan->GetClientDataRect();
    ASSERT_TRUE(DspUtViewPortDefine(kPort, RECT{0, 0, data.right - data.left, data.bottom - data.top}, 0));
    DspUtSScanDefine(kPort, kPort, 0, kBeams - 1, 1, 0);
    scan->SetViewportID(kPort);
    scan->SetContextAngles(angles.data(), 0);
    scan->SetContextRange(SContextIndexs{0, 0}, SContextIndexs{kBeams - 1, kBeams - 1});
    // The probe faces the way the processor draws: the first beam on the left.
    scan->SetProbePosition(-20, 40, 1800);
    ASSERT_FALSE(PlotcoreFailed(scan->SetCurrentContext(SContextIndexs{2, 2})));
    driver->PumpUntilIdle();
  }
  void TearDown() override {
    scan.reset();
    owner.DestroyWindow();
    SimulatedBoardTest::TearDown();
  }
  // What the processor itself answers for a beam.
  std::pair<POINT, POINT> Line(WORD beam) {
    POINT start{}, end{};
    EXPECT_EQ(DspUtRequestSScanCursors(kPort, beam, beam, &start, &end), 1);
    return {start, end};
  }

  plotcoretest::ReportRecorder reports;
  CParent owner;
  CAxis probe, depth, angle, vpa, palette;
  CAScanDataProcessorUltrasound processor;
  std::vector<double> angles;
  std::unique_ptr<CGSScan> scan;
};

TEST_F(SScanBoardTest, TheBeamLinesAreThoseTheProcessorDrawsAtTheLawsAngles) {
  TakeDspMessages();
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  // One request a beam, 0x1002 with the view port and the beam.
  const std::vector<Message> asked = TakeDspMessages();
  ASSERT_EQ(asked.size(), kBeams);
  for (uint32_t beam = 0; beam < kBeams; ++beam) EXPECT_EQ(asked[beam], (Message{0x1002, {kPort, beam}})) << beam;
  for (uint16_t beam = 0; beam < kBeams; ++beam) {
    SCOPED_TRACE(beam);
    const auto [start, end] = Line(beam);
    EXPECT_EQ(scan->GetBeamStarts()[beam], start);
    EXPECT_EQ(scan->GetBeamEnds()[beam], end);
    // Down the specimen, turned by the refracted angle: 270 degrees plus the law's angle, to
    // within the pixels' rounding.
    EXPECT_NEAR(scan->GetBeamAngles()[beam], 270 + angles[beam], 2.0);
  }
  EXPECT_EQ(scan->GetFirstPolarLimit().first, 0);
  EXPECT_EQ(scan->GetLastPolarLimit().first, kBeams);
  // The beam cursor lies on the current beam, labelled with its angle.
  CGRotatingCursor* cursor = scan->GetRotatingCursor(CGSScan::eBeamCursor);
  ASSERT_TRUE(cursor->IsVisible());
  const RECT data = scan->GetClientDataRect();
  const auto [start, end] = Line(2);
  EXPECT_EQ(cursor->GetOriginPix(), (POINT{start.x + data.left, start.y + data.top}));
  EXPECT_EQ(cursor->GetEndPix(), (POINT{end.x + data.left, end.y + data.top}));
  EXPECT_EQ(cursor->GetTextBox()->GetText(), u"-15.0");
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(SScanBoardTest, TheCursorFollowsABeamPickedWithTheMouse) {
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  const RECT data = scan->GetClientDataRect();
  for (WORD beam : {5, 0, 7}) {
    SCOPED_TRACE(beam);
    owner.beams.clear();
    // Two thirds down the beam the processor drew.
    const auto [start, end] = Line(beam);
    const POINT on{data.left + start.x + (end.x - start.x) * 2 / 3, data.top + start.y + (end.y - start.y) * 2 / 3};
    driver->DoubleClick(on);
    driver->PumpUntilIdle();
    ASSERT_EQ(owner.beams.size(), 1u);
    EXPECT_DOUBLE_EQ(owner.beams[0].value, beam + 1.0);
    // The container makes it the current beam; the cursor goes there.
    ASSERT_FALSE(PlotcoreFailed(scan->SetCurrentContext(SContextIndexs{beam, beam})));
    scan->UpdateDataCursors(kAngleId, 0);
    EXPECT_EQ(scan->GetRotatingCursor(CGSScan::eBeamCursor)->GetEndPix(),
              (POINT{end.x + data.left, end.y + data.top}));
  }
}

TEST_F(SScanBoardTest, TheZoomGoesToTheProcessorInItsUnits) {
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  // Half the steel's velocity, 2,960,000 mm/s, turns the depth into ns of sound path; the
  // probe axis takes the same factor across.
  ASSERT_FALSE(PlotcoreFailed(scan->SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(2960000)));
  scan->SetSecToDistFactor(2960000);
  ASSERT_FALSE(PlotcoreFailed(depth.SetRulerLimits(5, 10, false, false, false, 0)));
  TakeDspMessages();
  ASSERT_EQ(scan->SendZoomToDSP(), kPlotcoreDone);
  // Across: not zoomed. Down: 5 mm is 1689.2 ns, 15 mm 5067.6 ns, rounded: 1689 and 5068.
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, 0x208u);
  ASSERT_GE(sent[0].second.size(), 10u);
  EXPECT_EQ(std::vector<uint32_t>(sent[0].second.begin(), sent[0].second.begin() + 10),
            (std::vector<uint32_t>{kPort, kPort, 0, 0, 0, 0, 1, 1, 1689, 5068 - 1689}));
  // Locked, nothing goes out.
  scan->SetDSPZoomState(false);
  EXPECT_EQ(scan->SendZoomToDSP(), kPlotcoreUnchanged);
  EXPECT_TRUE(TakeDspMessages().empty());
}

TEST_F(SScanBoardTest, AZoomOfTheDepthRulerIsSentAndTheBeamLinesAskedAgain) {
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(scan->SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(2960000)));
  scan->SetSecToDistFactor(2960000);
  const POINT before = scan->GetBeamEnds()[4];
  ASSERT_FALSE(PlotcoreFailed(depth.SetRulerLimits(0, 15, false, false, false, 0)));
  TakeDspMessages();
  // What the container does after a zoom: the ruler zoom bar updated with the range changed.
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateYRulerZoombar(0x8, 0)));
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 1u + kBeams);
  EXPECT_EQ(sent[0].first, 0x208u);
  for (uint32_t beam = 0; beam < kBeams; ++beam) EXPECT_EQ(sent[1 + beam], (Message{0x1002, {kPort, beam}}));
  // Half the depth fills the view port: the beams reach twice as far down.
  EXPECT_EQ(scan->GetBeamEnds()[4], Line(4).second);
  EXPECT_NE(scan->GetBeamEnds()[4], before);

  // A distance factor of zero cannot be turned into the processor's units: reported, not sent.
  ASSERT_FALSE(PlotcoreFailed(probe.SetRulerLimits(-10, 20, false, false, false, 0)));
  scan->SetSecToDistFactor(0);
  TakeDspMessages();
  EXPECT_EQ(scan->SendZoomToDSP(), kPlotcoreNotApplicable);
  EXPECT_TRUE(TakeDspMessages().empty());
  EXPECT_FALSE(reports.Reports().empty());
}

// Off true depth (a half-path sound path) the processor draws the beams as rows, the sound path
// across: the window asks for the beam lines of its view port and gets each beam as a line
// across the whole width in its own eighth of the height, the first at the top.
TEST_F(SScanBoardTest, OffTrueDepthTheBeamLinesAreRowsOfTheViewPort) {
  DspUtSScanDefine(kPort, kPort, 0, kBeams - 1, 0, 0);
  ASSERT_FALSE(PlotcoreFailed(scan->SetMode(CGSScan::eBeamRows)));
  TakeDspMessages();
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  const std::vector<Message> asked = TakeDspMessages();
  ASSERT_EQ(asked.size(), kBeams);
  for (uint32_t beam = 0; beam < kBeams; ++beam) EXPECT_EQ(asked[beam], (Message{0x1002, {kPort, beam}})) << beam;
  const RECT data = scan->GetClientDataRect();
  const LONG width = data.right - data.left, height = data.bottom - data.top;
  for (uint16_t beam = 0; beam < kBeams; ++beam) {
    SCOPED_TRACE(beam);
    const POINT start = scan->GetBeamStarts()[beam], end = scan->GetBeamEnds()[beam];
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(end.x, width - 1);
    EXPECT_EQ(start.y, end.y);
    EXPECT_GE(start.y, beam * height / kBeams);
    EXPECT_LT(start.y, (beam + 1) * height / kBeams + 1);
  }
  EXPECT_TRUE(reports.Reports().empty());
}

// The overlays on the processor's beam lines: the sector of beams 1 to 4, the beam cursor on
// beam 2 (-15 degrees) and the probe's centre line.
TEST_F(SScanBoardTest, TheOverlaysStandOnTheBeamLinesTheProcessorReports) {
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
  ASSERT_EQ(scan->SetSectorCursorLimits(1, 4), kPlotcoreDone);
  ASSERT_EQ(scan->ShowSectorCursor(true), kPlotcoreDone);
  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_NE(screen, nullptr);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, RECT{0, 0, 300, 240}),
                                    "sscan-live-overlays.png");
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace sscanboardtest
