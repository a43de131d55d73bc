// A sensitivity calibration scan on the board's screen: the current amplitudes and the envelope
// drawn into the video layout over the active section's background, with the tolerance band.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/Paplot/GCalibScan.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"

namespace calibpicturetest {

using namespace paplottest;

// Runs one sensitivity scan through two signal passes and compares what it paints on the board's
// screen with a stored picture. SetUp builds the axes, places the scan over the video area and
// sets its mode, angles, beam quantity and background. The test then writes raw words into the
// data processors the scan was given, and UpdateSignal turns them into current amplitudes and an
// envelope. Painting has to finish before the snapshot is taken.
constexpr RECT kPlace{20, 20, 20 + 20 + 161 + 30, 20 + 20 + 101 + 20};
constexpr uint16_t kBeams = 8;
constexpr size_t kRecordWords = 9;
constexpr size_t kGateAStatusWord = 5;
constexpr DWORD kDataPresent = 1u << 24;
constexpr DWORD kDetection = 1u << 30;

class CalibScanPictureTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    ShowVideoOver(kPlace);
    MakeAxis(angle, kAngleId, -5, 80, kAngleAxisType, 6, 4);
    ASSERT_FALSE(PlotcoreFailed(angle.SetPosResol(1, 10, false, false, 0)));
    MakeAxis(amplitude, kAmplitudeId, 0, 100, kAmplitudeAxisType, 8);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
    // One angle a beam, 0 to 70 degrees in steps of 10, the same step as the resolution given to
    // the angle axis above.
    for (uint16_t b = 0; b < kBeams; ++b) angles.push_back(10.0 * b);
    scan = std::make_unique<CGCalibScan>(101001, &angle, &amplitude, &palette, 0, nullptr, &data.ascan, &data.cscan);
    ASSERT_EQ(scan->SetMode(CGCalibScan::eSensitivity), kPlotcoreDone);
    ASSERT_NO_FATAL_FAILURE(PlaceScan(*scan, kPlace, u"Sensitivity"));
    ASSERT_FALSE(PlotcoreFailed(scan->SetContextAngles(angles.data(), 0)));
    ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, kBeams), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(scan->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle1, 0x00404040)));
  }
  void TearDown() override {
    // The scan has to go before the base class takes down the screen it was placed on.
    scan.reset();
    BoardScreenTest::TearDown();
  }
  // Gate A of each beam, raw amplitudes (511 full scale), all detected.
  void Amplitudes(const std::vector<DWORD>& raw) {
    for (size_t beam = 0; beam < raw.size(); ++beam) {
      // For beam 2 this is word 2 * 9 + 5 = 23. The raw amplitude shares the word with the flags
      // at bits 24 and 30, so it must stay below bit 24.
      data.words[beam * kRecordWords + kGateAStatusWord] = kDataPresent | kDetection | raw[beam];
    }
  }

  sonoplottest::ArrayDataProcessors data{1, 1, {kBeams}, {16}};
  CAxis angle, amplitude, palette;
  std::vector<double> angles;
  std::unique_ptr<CGCalibScan> scan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(CalibScanPictureTest, CurrentAmplitudesUnderTheirEnvelopeOverTheActiveSection) {
  scan->SetActiveSectionLimit(2, 5);
  ASSERT_EQ(scan->SetToleranceValue(CGScanUT::eToleranceLow, 40), kPlotcoreDone);
  ASSERT_EQ(scan->SetToleranceValue(CGScanUT::eToleranceHigh, 80), kPlotcoreDone);
  // The envelope keeps the first pass's peaks where the second pass is lower.
  Amplitudes({100, 200, 480, 300, 250, 400, 150, 50});
  ASSERT_EQ(scan->UpdateSignal(0, 0), kPlotcoreDone);
  // The envelope is now 150, 200, 480, 350, 250, 400, 250, 100, while the current amplitudes are
  // this pass alone. The two curves therefore differ at beams 1, 2, 4 and 5.
  Amplitudes({150, 100, 300, 350, 200, 200, 250, 100});
  ASSERT_EQ(scan->UpdateSignal(0, 0), kPlotcoreDone);
  // RDW_UPDATENOW paints within this call, so the snapshot below already shows the second pass.
  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_NE(screen, nullptr);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "calibration-sensitivity.png");
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace calibpicturetest
