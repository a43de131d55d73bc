// The depth ruler of a TOFD pair against the time of flight of a tip's diffracted signal: with
// the probes' exit points 2s apart, a tip at depth z under their middle answers after
// t = delay + 2 sqrt(s^2 + z^2) / v; the lateral wave (z = 0) comes first.
#include <gtest/gtest.h>

#include <cmath>

#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/TOFD/CTOFDComputeDepth.h"

namespace sonoviewstest {
namespace {

constexpr double kVelocity = 5000;    // m/s
constexpr double kDelay = 1e-6;       // s
constexpr double kSeparation = 0.06;  // m, s = 30 mm
constexpr double kMicroseconds = 1e6, kMillimetres = 1000;

// 0 to 50 us over 501 pixels: 0.1 us a pixel.
void TimeRuler(CLinearTickGenerator& time, bool ascendant) {
  CTickGenerator::SFormatInformation* format = time.GetFormatInformationPointer();
  format->rulerLength = 501;
  format->rulerStart = 0;
  format->rulerRange = 50;
  format->ascendant = ascendant;
}

double At(CExternalTickGenerator& tofd, long pixel) {
  double value = -1;
  EXPECT_EQ(tofd.PixelToPosition(pixel, value), kPlotcoreDone) << pixel;
  return value;
}

TEST(TOFDRuler, EveryPixelShowsTheDepthOfATipAnsweringAtItsTime) {
  const CTOFDComputeDepth depth(kVelocity, kDelay, kSeparation, 0);
  const struct {
    long pixel;  // at 0.1 us a pixel
    double millimetres;
  } cases[] = {
      {210, 40},  // sqrt(30^2 + 40^2) = 50 mm each way: 20 us + 1 us
      {146, 16},  // sqrt(30^2 + 16^2) = 34 mm: 13.6 us + 1 us
      {322, 72},  // sqrt(30^2 + 72^2) = 78 mm: 31.2 us + 1 us
      {130, 0},   // the lateral wave: 12 us + 1 us
      {50, 0},    // before the lateral wave no tip answers
      {0, 0},     // before the delay
  };
  for (bool ascendant : {true, false}) {
    SCOPED_TRACE(ascendant ? "ascending" : "descending");
    CLinearTickGenerator time;
    TimeRuler(time, ascendant);
    CExternalTickGenerator tofd;
    ASSERT_TRUE(sonoviews::FillTOFDRuler(time, tofd, depth, kMicroseconds, kMillimetres));
    EXPECT_EQ(tofd.GetCount(), 501u);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.pixel);
      const long pixel = ascendant ? c.pixel : 500 - c.pixel;
      EXPECT_NEAR(At(tofd, pixel), c.millimetres, 1e-5);
    }
    EXPECT_TRUE(tofd.IsModified()) << "the ruler takes its ticks again";
  }
}

TEST(TOFDRuler, TheChordBelowTheSurfaceAndTheInchAreAddedAndScaled) {
  CLinearTickGenerator time;
  TimeRuler(time, true);
  CExternalTickGenerator tofd;
  // The probes' chord 2 mm under the surface of a tube: every depth 2 mm deeper.
  ASSERT_TRUE(sonoviews::FillTOFDRuler(time, tofd, CTOFDComputeDepth(kVelocity, kDelay, kSeparation, 0.002),
                                       kMicroseconds, kMillimetres));
  EXPECT_NEAR(At(tofd, 210), 42, 1e-5);
  ASSERT_TRUE(sonoviews::FillTOFDRuler(time, tofd, CTOFDComputeDepth(kVelocity, kDelay, kSeparation, 0),
                                       kMicroseconds, 1 / 0.0254));
  EXPECT_NEAR(At(tofd, 210), 40 / 25.4, 1e-6);
}

TEST(TOFDRuler, OnlyATableRulerOfSeveralPixelsIsFilled) {
  const CTOFDComputeDepth depth(kVelocity, kDelay, kSeparation, 0);
  CLinearTickGenerator time, notATable;
  TimeRuler(time, true);
  EXPECT_FALSE(sonoviews::FillTOFDRuler(time, notATable, depth, kMicroseconds, kMillimetres));
  CExternalTickGenerator tofd;
  time.GetFormatInformationPointer()->rulerLength = 1;
  EXPECT_FALSE(sonoviews::FillTOFDRuler(time, tofd, depth, kMicroseconds, kMillimetres));
  EXPECT_EQ(tofd.GetPositionLUT(), nullptr);
}

}  // namespace
}  // namespace sonoviewstest
