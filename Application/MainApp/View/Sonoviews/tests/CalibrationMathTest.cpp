// The velocity and wedge-delay arithmetic against hand-made cases: two echoes of known position
// and time, and a section of contexts whose measured times carry a known linear error.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CalibrationMath.h"

namespace {

namespace cal = sonoviews::calibration;

TEST(CalibrationMath, TwoRadiiOfKnownTimesGiveTheVelocity) {
  // Radii of 25 and 50 mm, two-way times 8.47 and 16.94 us: 2 x 0.025 / 8.47e-6 = 5903.2 m/s.
  double distance = 0, velocity = 0;
  ASSERT_TRUE(cal::EchoDistance(true, 0.025, 0.050, 37.0, distance));
  EXPECT_DOUBLE_EQ(distance, 0.025) << "a radius is along the beam whatever its angle";
  ASSERT_TRUE(cal::VelocityFromTwoEchoes(distance, 8.47e-6, 16.94e-6, velocity));
  EXPECT_NEAR(velocity, 5903.2, 0.05);
  EXPECT_TRUE(cal::IsVelocityInRange(velocity));
  // The order of the echoes does not matter.
  ASSERT_TRUE(cal::VelocityFromTwoEchoes(distance, 16.94e-6, 8.47e-6, velocity));
  EXPECT_NEAR(velocity, 5903.2, 0.05);
}

TEST(CalibrationMath, DepthsAreTakenAlongTheBeam) {
  const struct {
    double angle, expected;
  } cases[] = {{0, 0.020}, {60, 0.040}, {45, 0.020 * std::sqrt(2.0)}};
  for (const auto& c : cases) {
    double distance = 0;
    ASSERT_TRUE(cal::EchoDistance(false, 0.010, 0.030, c.angle, distance));
    EXPECT_NEAR(distance, c.expected, 1e-12) << c.angle << " degrees";
  }
  double distance = 0;
  EXPECT_FALSE(cal::EchoDistance(false, 0.010, 0.030, 90, distance)) << "a beam along the surface has no depth";
}

TEST(CalibrationMath, TheSameTimesOrAVelocityOutsideTheLimitsAreRefused) {
  double velocity = 0;
  EXPECT_FALSE(cal::VelocityFromTwoEchoes(0.02, 10e-6, 10e-6, velocity));
  EXPECT_FALSE(cal::VelocityFromTwoEchoes(0.02, 10e-6, 10e-6 + 1e-10, velocity));
  // 2 x 0.003 m over 10 us is 600 m/s, below 635.
  ASSERT_TRUE(cal::VelocityFromTwoEchoes(0.003, 0, 10e-6, velocity));
  EXPECT_NEAR(velocity, 600, 1e-9);
  EXPECT_FALSE(cal::IsVelocityInRange(velocity));
  EXPECT_TRUE(cal::IsVelocityInRange(635));
  EXPECT_TRUE(cal::IsVelocityInRange(15240));
  EXPECT_FALSE(cal::IsVelocityInRange(15241));
}

// Four contexts from context 2 whose measured times are the expected 10 us plus an error of
// 0.2 us + 0.05 us a context, and a scatter of +-0.02 us that no line follows: the fit keeps
// the line and drops the scatter.
TEST(CalibrationMath, AFittedSectionCorrectsTheLinearErrorOfEveryContext) {
  std::vector<cal::SWedgeDelayContext> contexts(4);
  const double scatter[4] = {0.02e-6, -0.02e-6, -0.02e-6, 0.02e-6};
  for (int i = 0; i < 4; ++i) {
    contexts[i].expected = 10e-6;
    contexts[i].delay = 1e-6;
    contexts[i].measured = 10e-6 + 0.2e-6 + 0.05e-6 * (2 + i) + scatter[i];
  }
  const cal::SWedgeDelayResult result = cal::ComputeWedgeDelays(contexts, 2, false);
  ASSERT_EQ(result.delays.size(), 4u);
  const double expected[4] = {1.30e-6, 1.35e-6, 1.40e-6, 1.45e-6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(result.delays[i], expected[i], 1e-12) << "context " << 2 + i;
    EXPECT_TRUE(result.valid[i]);
  }
  EXPECT_NEAR(result.sumChange, 0.30e-6 + 0.35e-6 + 0.40e-6 + 0.45e-6, 1e-12);
  EXPECT_TRUE(result.allValid);
}

TEST(CalibrationMath, ATrueDepthFitIsOverDistancesAndGivesTimesBack) {
  // Two contexts at 0 and 60 degrees: the measured times are turned into depths, fitted, and
  // the change comes back as a time.
  const double k = 2.96e6;  // mm of half path per second
  std::vector<cal::SWedgeDelayContext> contexts(2);
  const double cosines[2] = {1.0, 0.5};
  for (int i = 0; i < 2; ++i) {
    contexts[i].expected = 8e-6;
    contexts[i].measured = 8e-6 + 0.1e-6;
    contexts[i].delay = 2e-6;
    contexts[i].scale = cosines[i] * k;
  }
  const cal::SWedgeDelayResult result = cal::ComputeWedgeDelays(contexts, 0, true);
  // Two points: the line passes through both, so each context's change is its own 0.1 us.
  EXPECT_NEAR(result.delays[0], 2.1e-6, 1e-12);
  EXPECT_NEAR(result.delays[1], 2.1e-6, 1e-12);
}

TEST(CalibrationMath, ASingleContextUsesItsOwnTimeAndANegativeDelayIsNotValid) {
  std::vector<cal::SWedgeDelayContext> one(1);
  one[0] = {9.7e-6, 10e-6, 0.1e-6, 1};
  cal::SWedgeDelayResult result = cal::ComputeWedgeDelays(one, 5, false);
  EXPECT_NEAR(result.delays[0], -0.2e-6, 1e-12);
  EXPECT_FALSE(result.valid[0]);
  EXPECT_FALSE(result.allValid);

  one[0] = {10.3e-6, 10e-6, 0.1e-6, 1};
  result = cal::ComputeWedgeDelays(one, 5, false);
  EXPECT_NEAR(result.delays[0], 0.4e-6, 1e-12);
  EXPECT_TRUE(result.allValid);
  // A delay of nought is a delay.
  one[0] = {9.9e-6, 10e-6, 0.1e-6, 1};
  EXPECT_TRUE(cal::ComputeWedgeDelays(one, 0, false).allValid);
}

TEST(CalibrationMath, AContextOfANegativeDelayLeavesTheOthersValid) {
  std::vector<cal::SWedgeDelayContext> contexts(3);
  // Measured errors -0.3, 0, +0.3 us on a line; context 0's delay of 0.1 us goes below nought.
  for (int i = 0; i < 3; ++i) contexts[i] = {10e-6 + (i - 1) * 0.3e-6, 10e-6, 0.1e-6, 1};
  const cal::SWedgeDelayResult result = cal::ComputeWedgeDelays(contexts, 0, false);
  EXPECT_FALSE(result.valid[0]);
  EXPECT_TRUE(result.valid[1]);
  EXPECT_TRUE(result.valid[2]);
  EXPECT_NEAR(result.delays[2], 0.4e-6, 1e-12);
  EXPECT_FALSE(result.allValid);
}

TEST(CalibrationMath, TheLineOfASectionIsTheLeastSquaresLine) {
  // y = 3 - 2x at x = 1, 2, 3 with residuals +1, -2, +1 (orthogonal to 1 and x): slope -2, b 3.
  const cal::SLine line = cal::FitLine({1 + 1, -1 - 2, -3 + 1}, 1);
  EXPECT_NEAR(line.slope, -2, 1e-12);
  EXPECT_NEAR(line.intercept, 3, 1e-12);
  const cal::SLine none = cal::FitLine({4}, 0);
  EXPECT_EQ(none.slope, 0);
  EXPECT_EQ(none.intercept, 0);
}

}  // namespace
