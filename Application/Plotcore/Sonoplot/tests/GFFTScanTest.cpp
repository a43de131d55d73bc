// The FFT scan: the spectrum of the current beam's A-scan, the peak and cut-off frequencies of
// hand-built spectra (tones of chosen amplitudes on chosen bins), the title table, a peak outside
// the shown frequencies, and the frequency of a bin.
#include "Application/Plotcore/Sonoplot/GFFTScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace fftscantest {

constexpr RECT kPlace{10, 10, 10 + 20 + 256 + 30, 10 + 60 + 128 + 20};
constexpr uint32_t kPoints = 512;

struct Tone {
  uint32_t bin;
  double amplitude;
};

// Signed 8-bit samples of a sum of tones of a 512-point period, rounded.
std::vector<uint8_t> Signal(const std::vector<Tone>& tones) {
  std::vector<uint8_t> samples(kPoints);
  for (uint32_t i = 0; i < kPoints; ++i) {
    double value = 0;
    for (const Tone& tone : tones) value += tone.amplitude * std::sin(2 * std::numbers::pi * tone.bin * i / kPoints);
    samples[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(value)));
  }
  return samples;
}

// One 512-point transform: 256 bins, bin b at b x 50 / 256 MHz.
double Frequency(double bin) { return bin * 50.0 / 256.0; }

class GFFTScanTest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    sonoplottest::MakeScanAxis(frequency, 3003, 50, 5, 6);
    sonoplottest::MakeScanAxis(amplitude, 3000, 100, CGScanUT::kAmplitudeAxisType, 8);
    sonoplottest::MakeScanAxis(palette, 3005, 100, CGScanUT::kAmplitudePaletteAxisType, 6);
    processor.SetDataPercentLimit(100);
    scan = std::make_unique<CGFFTScan>(CGFFTScan::kScanTypeId, &frequency, &amplitude, &palette, nullptr, &processor);
    ASSERT_EQ(scan->Create(kPlace, &m_parent, 204000, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    ASSERT_EQ(scan->SetDataQty(kPoints), kPlotcoreDone);
    scan->SetFFTLimits(0, kPoints);
  }
  void TearDown() override { scan.reset(); }

  std::u16string Cell(int line, int column) {
    std::u16string text;
    EXPECT_EQ(scan->GetTitlePtr()->GetText(text, line, column), kPlotcoreDone);
    return text;
  }
  // The A-scans of a group's two contexts in one block; the scan shows the second, whose beam
  // is the DSP's beam 9 (the group's beams start at 8).
  PLOTCORE_STATUS Show(const std::vector<Tone>& tones) {
    std::vector<uint8_t> block = Signal({{3, 60}});
    const std::vector<uint8_t> beam = Signal(tones);
    block.insert(block.end(), beam.begin(), beam.end());
    SContextIndexs context;
    context.first = 1;
    context.second = 9;
    EXPECT_FALSE(PlotcoreFailed(scan->SetCurrentContext(context)));
    return scan->UpdateSignal(block.data(), block.size());
  }

  CAxis frequency, amplitude, palette;
  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<CGFFTScan> scan;
};

TEST_F(GFFTScanTest, ABinIsItsShareOfHalfTheSamplingFrequency) {
  ASSERT_EQ(scan->GetCurve()->GetDataQty(), 256u);
  EXPECT_DOUBLE_EQ(scan->ComputeValueOfPosition(10), 10 * 50.0 / 256);
  ASSERT_EQ(scan->SetDataQty(1024), kPlotcoreDone);
  scan->SetFFTLimits(0, 1024);
  ASSERT_EQ(scan->GetCurve()->GetDataQty(), 512u);
  EXPECT_DOUBLE_EQ(scan->ComputeValueOfPosition(10), 0.9765625) << "10 x 50 / 512";
  EXPECT_DOUBLE_EQ(CGFFTScan::ComputeBandwidthPercent(4, 6, 5), 0.4);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GFFTScanTest, TheTitleTableHoldsTheLabelsAndTheFixedCells) {
  scan->SetLowerString(u"Low");
  scan->SetHigherString(u"High");
  scan->SetCenterString(u"Ctr");
  scan->SetBandwidthMhzString(u"BW");
  scan->SetBandwidthPercentString(u"BW%");
  scan->SetMaxString(u"Max");
  CGTitle* title = scan->GetTitlePtr();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetLineQty(), 3);
  EXPECT_EQ(title->GetColQty(), 9);
  EXPECT_EQ(Cell(0, 0), u"FFT");
  const std::u16string labels[6] = {u"Low", u"High", u"Ctr", u"BW", u"BW%", u"Max"};
  for (int column = 2; column <= 7; ++column) EXPECT_EQ(Cell(0, column), labels[column - 2]) << column;
  EXPECT_EQ(Cell(1, 1), u"-6 dB");
  EXPECT_EQ(Cell(2, 1), u"-20 dB");
  EXPECT_EQ(scan->GetCurveColor(), 0x0000FFFFu) << "yellow in scheme 0";
  ASSERT_EQ(scan->SetColorScheme(0, 1), kPlotcoreDone);
  EXPECT_EQ(scan->GetCurveColor(), 0x00000000u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

// Bin 100 at level 204; its neighbours at 27/50 and 23/50 of it (110 and 94) straddle the
// -6 dB threshold (204 / 10^0.3 = 102.2); only the leakage of the rounded samples lies under
// the -20 dB threshold (20.4).
TEST_F(GFFTScanTest, CutOffsAreTheFirstBinsAtOrUnderTheThresholdEachSideOfThePeak) {
  ASSERT_EQ(Show({{100, 50}, {99, 27}, {98, 23}, {101, 23}}), kPlotcoreDone);
  const uint8_t* levels = scan->GetCurve()->GetLevels();
  ASSERT_EQ(levels[100], 204);
  EXPECT_NEAR(levels[99], 110, 4);
  EXPECT_NEAR(levels[98], 94, 4);
  EXPECT_LE(levels[97], 20);
  EXPECT_LE(levels[102], 20);
  EXPECT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(100));
  EXPECT_TRUE(scan->AreResultsValid());
  const struct {
    int index;
    double lower, higher;
  } cases[] = {{0, 98, 101}, {1, 97, 102}};
  for (const auto& c : cases) {
    const CGFFTScan::SCutOff& cut = scan->GetCutOff(c.index);
    EXPECT_DOUBLE_EQ(cut.lower, Frequency(c.lower)) << c.index;
    EXPECT_DOUBLE_EQ(cut.higher, Frequency(c.higher)) << c.index;
    EXPECT_DOUBLE_EQ(cut.centre, Frequency((c.lower + c.higher) / 2)) << c.index;
    EXPECT_NEAR(cut.bandwidth, Frequency(c.higher - c.lower) * 1e6, 1e-3) << c.index;
    EXPECT_NEAR(cut.bandwidthPercent, (c.higher - c.lower) / ((c.lower + c.higher) / 2) * 100, 1e-9) << c.index;
  }
  EXPECT_EQ(Cell(0, 8), u"19.53 MHz");
  EXPECT_EQ(Cell(1, 2), u"19.14 MHz") << "bin 98";
  EXPECT_EQ(Cell(1, 3), u"19.73 MHz") << "bin 101";
  EXPECT_EQ(Cell(1, 4), u"19.43 MHz");
  EXPECT_EQ(Cell(1, 5), u"0.59 MHz");
  EXPECT_EQ(Cell(1, 6), u"3.02 %") << "3 / 99.5";
  EXPECT_EQ(Cell(2, 2), u"18.95 MHz") << "bin 97";
  EXPECT_EQ(Cell(2, 6), u"5.03 %") << "5 / 99.5";
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GFFTScanTest, APeakOutsideTheShownFrequenciesLeavesTheCutOffsAtZero) {
  ASSERT_FALSE(PlotcoreFailed(frequency.SetRulerLimits(0, 10, true, true, false, 0)));
  ASSERT_EQ(Show({{100, 50}, {99, 27}, {98, 23}, {101, 23}}), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(100));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(scan->GetCutOff(i).lower, 0.0);
    EXPECT_EQ(scan->GetCutOff(i).higher, 0.0);
    EXPECT_EQ(scan->GetCutOff(i).bandwidthPercent, 0.0);
  }
  EXPECT_EQ(Cell(0, 8), u"19.53 MHz");
  for (int column = 2; column <= 5; ++column) EXPECT_EQ(Cell(1, column), u"0.00 MHz") << column;
  EXPECT_EQ(Cell(2, 6), u"0.00 %");
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GFFTScanTest, NoBinUnderTheThresholdOnOneSideGivesZeroThere) {
  // A single tone on bin 1: bin 0 takes bin 1's value, so the peak is bin 0 with nothing below it
  // and no bandwidth around a zero peak.
  ASSERT_EQ(Show({{1, 100}}), kPlotcoreDone);
  EXPECT_EQ(scan->GetCurve()->GetFFTIndexOfMax(), 0u);
  EXPECT_EQ(scan->ComputeLowerFrequency(6, 0), 0.0);
  EXPECT_DOUBLE_EQ(scan->ComputeHigherFrequency(6, 0), Frequency(2));
  EXPECT_EQ(scan->GetCutOff(0).bandwidth, 0.0) << "a zero peak has no bandwidth";
  EXPECT_EQ(scan->ComputeHigherFrequency(6, 255), 0.0) << "no bin above the last";
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GFFTScanTest, AnInactiveScanIgnoresNewAScans) {
  scan->SetActive(false);
  const std::vector<uint8_t> samples = Signal({{40, 50}});
  EXPECT_EQ(scan->UpdateSignal(samples.data(), samples.size()), kPlotcoreUnchanged);
  EXPECT_FALSE(scan->GetCurve()->IsVisible()) << "hidden with the scan";
  scan->SetActive(true);
  EXPECT_EQ(scan->UpdateSignal(nullptr, 0), kPlotcoreDone) << "no block, nothing to do";
  EXPECT_EQ(scan->UpdateSignal(samples.data(), samples.size()), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(40)) << "beam 0 at the block's start";
  EXPECT_TRUE(m_reports.Reports().empty());
}

// A block is taken only when it holds whole A-scans up to the current context's; anything else
// is a view and a scan that disagree on the group, and the curve keeps what it showed.
TEST_F(GFFTScanTest, ABlockThatDoesNotHoldTheContextIsRefused) {
  ASSERT_EQ(Show({{40, 80}}), kPlotcoreDone);
  ASSERT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(40));
  std::vector<uint8_t> block = Signal({{20, 80}});
  block.insert(block.end(), block.begin(), block.end());
  struct Case {
    const char* name;
    size_t samples;
  };
  const Case cases[] = {
      {"one context only", kPoints},
      {"a short second A-scan", 2 * kPoints - 1},
      {"not whole A-scans", 2 * kPoints + 3},
      {"nothing", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan->UpdateSignal(block.data(), c.samples), kPlotcoreBadArgument) << c.name;
    EXPECT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(40)) << c.name << ": the last A-scan stays";
  }
  EXPECT_FALSE(m_reports.Reports().empty()) << "a fault, reported";
  EXPECT_EQ(scan->UpdateSignal(block.data(), block.size()), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan->GetPeakFrequency(), Frequency(20));
}

}  // namespace fftscantest
