// The FFT curve: transform lengths, the window kept inside the A-scan, the levels of textbook
// signals (a pure tone is one bin at level 204, a constant has no spectrum), the curve's points
// and its picture.
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Application/Plotcore/tests/OverlayTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::DrawingCanvas;
using plotcoretest::GraphicWindowTest;

// Signed 8-bit samples as the A-scan holds them: A sin(2 pi k i / n), rounded.
std::vector<uint8_t> Tone(uint32_t count, double bin, uint32_t n, double amplitude) {
  std::vector<uint8_t> samples(count);
  for (uint32_t i = 0; i < count; ++i) {
    const long value = std::lround(amplitude * std::sin(2 * std::numbers::pi * bin * i / n));
    samples[i] = static_cast<uint8_t>(static_cast<int8_t>(value));
  }
  return samples;
}

class GCurveObjUTFFTTest : public GraphicWindowTest {
 protected:
  // One pixel per bin across (256 bins of a 512-point transform) and one per level downwards.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    x.Make(&m_parent, &m_manager, RECT{0, 270, 257, 290}, false, 3003, 0, 256, 41);
    y.Make(&m_parent, &m_manager, RECT{300, 0, 320, 257}, true, 3000, 0, 256, 42);
  }
  void MakeCurve(CGCurveObjUTFFT& curve, uint32_t ascanQty, uint32_t start, uint32_t range) {
    ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler), kPlotcoreDone);
    ASSERT_EQ(curve.SetContRect(RECT{0, 0, 257, 257}, false), kPlotcoreDone);
    curve.SetAscanDataQty(ascanQty);
    ASSERT_EQ(curve.SetFFTStart(start), kPlotcoreDone);
    ASSERT_EQ(curve.SetFFTRange(range), kPlotcoreDone);
  }
  std::vector<int> Levels(const CGCurveObjUTFFT& curve) const {
    return std::vector<int>(curve.GetLevels(), curve.GetLevels() + curve.GetDataQty());
  }

  DrawingCanvas canvas{257, 257};
  plotcoretest::TestRuler x, y;
};

TEST_F(GCurveObjUTFFTTest, TheTransformLengthIsThePowerOfTwoOfTheRangeAtLeast512) {
  const struct {
    uint32_t range, size;
  } cases[] = {{0, 512}, {1, 512}, {300, 512}, {512, 512}, {513, 1024}, {4096, 4096}, {4097, 8192}};
  for (const auto& c : cases) {
    CGCurveObjUTFFT curve(canvas.drawing, 100);
    MakeCurve(curve, 10000, 0, c.range);
    EXPECT_EQ(curve.GetFFTSize(), c.size) << c.range;
    EXPECT_EQ(curve.GetDataQty(), c.size / 2) << "one point a bin up to half the length";
    EXPECT_EQ(curve.GetXLUTLength(), c.size / 2);
    EXPECT_EQ(curve.GetYLUTLength(), 256u) << "one entry a level";
  }
  EXPECT_EQ(sonoplot::FFTSizeFor(2), 512u);
  EXPECT_EQ(sonoplot::FFTSizeFor(1025), 2048u);
}

TEST_F(GCurveObjUTFFTTest, TheWindowStaysInsideTheAScan) {
  CGCurveObjUTFFT curve(canvas.drawing, 100);
  MakeCurve(curve, 1000, 800, 500);
  EXPECT_EQ(curve.GetFFTRange(), 200u) << "cut to the data end";
  ASSERT_EQ(curve.SetFFTStart(1200), kPlotcoreDone);
  EXPECT_EQ(curve.GetFFTStart(), 999u) << "the last sample at most";
  ASSERT_EQ(curve.SetFFTRange(50), kPlotcoreDone);
  EXPECT_EQ(curve.GetFFTRange(), 1u);
  ASSERT_EQ(curve.SetFFTStart(100), kPlotcoreDone);
  ASSERT_EQ(curve.SetFFTRange(600), kPlotcoreDone);
  EXPECT_EQ(curve.GetFFTSize(), 1024u);
  // A shorter A-scan pulls the window in, and the transform shrinks with it.
  curve.SetAscanDataQty(400);
  EXPECT_EQ(curve.GetFFTStart(), 100u);
  EXPECT_EQ(curve.GetFFTRange(), 300u);
  EXPECT_EQ(curve.GetFFTSize(), 512u);
  curve.SetAscanDataQty(50);
  EXPECT_EQ(curve.GetFFTStart(), 49u);
  EXPECT_EQ(curve.GetFFTRange(), 1u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTFFTTest, APureToneIsOneBinAtTheTopLevel) {
  // k = 1: bin 0 takes bin 1's value, and of two equal largest bins the lower one wins.
  const struct {
    double bin;
    uint32_t indexOfMax;
  } cases[] = {{1, 0}, {3, 3}, {17, 17}, {100, 100}, {200, 200}, {255, 255}};
  for (const auto& c : cases) {
    CGCurveObjUTFFT curve(canvas.drawing, 100);
    MakeCurve(curve, 512, 0, 512);
    const std::vector<uint8_t> samples = Tone(512, c.bin, 512, 100);
    ASSERT_EQ(curve.SetYData(samples.data(), false), kPlotcoreDone);
    const std::vector<int> levels = Levels(curve);
    const uint32_t k = static_cast<uint32_t>(c.bin);
    EXPECT_EQ(levels[k], 204) << k;
    EXPECT_EQ(curve.GetFFTIndexOfMax(), c.indexOfMax) << k;
    EXPECT_EQ(levels[0], levels[1]) << k;
    for (uint32_t i = 2; i < levels.size(); ++i) {
      if (i != k) {
        EXPECT_LE(levels[i], 2) << "leakage of the rounded samples at " << i << " for " << k;
      }
    }
    // The point of bin k sits on level 204 of the Y ruler, one pixel a level.
    EXPECT_EQ(curve.GetPoints()[k].y, 204) << k;
    EXPECT_EQ(curve.GetPoints()[k].x, static_cast<LONG>(k)) << "one pixel a bin";
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCurveObjUTFFTTest, AConstantHasNoSpectrumButTheSmallestToneIsNormalised) {
  CGCurveObjUTFFT curve(canvas.drawing, 100);
  MakeCurve(curve, 512, 0, 512);
  const std::vector<uint8_t> flat(512, 40);
  ASSERT_EQ(curve.SetYData(flat.data(), false), kPlotcoreDone);
  EXPECT_EQ(Levels(curve), std::vector<int>(256, 0)) << "only the zero frequency, replaced by the first";
  EXPECT_EQ(curve.GetFFTIndexOfMax(), 0u);

  // A square wave of one step (period 64 samples, bin 8): far above the cut-off.
  std::vector<uint8_t> square(512);
  for (uint32_t i = 0; i < 512; ++i) square[i] = (i / 32) % 2 ? 1 : 0;
  ASSERT_EQ(curve.SetYData(square.data(), false), kPlotcoreDone);
  const std::vector<int> levels = Levels(curve);
  EXPECT_EQ(levels[8], 204);
  // Odd harmonics at 1/3 and 1/5 of the fundamental (204 / 3 = 68, 204 / 5 = 40.8), slightly more
  // from the discrete square's sinc shape.
  EXPECT_NEAR(levels[24], 68, 2);
  EXPECT_NEAR(levels[40], 41, 2);
  EXPECT_EQ(levels[16], 0) << "no even harmonic";
}

TEST_F(GCurveObjUTFFTTest, TheWindowEndingAtTheLastSampleIsTransformed) {
  CGCurveObjUTFFT curve(canvas.drawing, 100);
  MakeCurve(curve, 1000, 488, 600);
  ASSERT_EQ(curve.GetFFTRange(), 512u);
  std::vector<uint8_t> samples(1000, 0);
  const std::vector<uint8_t> tone = Tone(512, 32, 512, 60);
  std::copy(tone.begin(), tone.end(), samples.begin() + 488);
  ASSERT_EQ(curve.SetYData(samples.data(), false), kPlotcoreDone);
  EXPECT_EQ(curve.GetFFTIndexOfMax(), 32u);
  EXPECT_EQ(Levels(curve)[32], 204);
}

TEST_F(GCurveObjUTFFTTest, NewDataNeedSamplesAndPoints) {
  CGCurveObjUTFFT curve(canvas.drawing, 100);
  ASSERT_EQ(curve.Create(nullptr, 0, &x.ruler, &y.ruler), kPlotcoreDone);
  const std::vector<uint8_t> samples(512, 0);
  EXPECT_EQ(curve.SetYData(samples.data(), false), kPlotcoreMissingObject) << "no range yet";
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  curve.SetAscanDataQty(512);
  ASSERT_EQ(curve.SetFFTRange(512), kPlotcoreDone);
  EXPECT_EQ(curve.SetYData(nullptr, false), kPlotcoreBadArgument);
  EXPECT_EQ(curve.ConstructFFT(samples.data(), nullptr), kPlotcoreBadArgument);
  EXPECT_DOUBLE_EQ(curve.GetScale(), 100.0 / 127);
  EXPECT_DOUBLE_EQ(curve.GetOffset(), -128 * 2.56) << "axis end 256 over 100 %";
}

TEST_F(GCurveObjUTFFTTest, AnEchoSpectrumIsDrawn) {
  CGCurveObjUTFFT curve(canvas.drawing, 100);
  MakeCurve(curve, 512, 100, 300);
  ASSERT_EQ(curve.SetColor(RGB(0, 128, 0)), kPlotcoreDone);
  // Five cycles in 64 samples under a raised-cosine envelope: 5 / 64 of the sampling rate, a hump
  // around bin 5 / 64 x 512 = 40.
  std::vector<uint8_t> samples(512, 0);
  for (uint32_t i = 0; i < 64; ++i) {
    const double envelope = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 64);
    const long value = std::lround(100 * envelope * std::sin(2 * std::numbers::pi * 5 * i / 64));
    samples[150 + i] = static_cast<uint8_t>(static_cast<int8_t>(value));
  }
  ASSERT_EQ(curve.SetYData(samples.data(), false), kPlotcoreDone);
  EXPECT_NEAR(static_cast<double>(curve.GetFFTIndexOfMax()), 40, 1);
  ASSERT_EQ(curve.Draw(*canvas.drawing), kPlotcoreDone);
  canvas.Expect("fft-echo.png");
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
