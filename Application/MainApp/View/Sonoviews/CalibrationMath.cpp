/*
 * Turns echo positions and times into a velocity, or into a new wedge delay for each context, with
 * functions that share no state. EchoDistance yields a distance in the form VelocityFromTwoEchoes
 * takes. ComputeWedgeDelays smooths its measurements through FitLine before it compares them with
 * the expected values. Input that gives no usable result is answered with false, a zero line or a
 * cleared valid flag.
 */
#include "Application/MainApp/View/Sonoviews/CalibrationMath.h"

#include <cmath>
#include <numbers>

namespace sonoviews::calibration {

bool EchoDistance(bool radius, double position1, double position2, double angleDegrees, double& distance) {
  const double d = std::abs(position2 - position1);
  if (radius) {
    distance = d;
    return true;
  }
  const double cosine = std::cos(angleDegrees * std::numbers::pi / 180.0);
  if (std::abs(cosine) < kTolerance) return false;
  distance = d / cosine;
  return true;
}

bool VelocityFromTwoEchoes(double distance, double time1, double time2, double& velocity) {
  const double dt = std::abs(time2 - time1);
  if (dt < kTolerance || !std::isfinite(dt)) return false;
  // Echoes 4 microseconds apart over 0.01 m give 2 * 0.01 / 0.000004 = 5000 m/s.
  velocity = 2 * distance / dt;
  return std::isfinite(velocity);
}

bool IsVelocityInRange(double velocity) {
  return !(velocity < kMinVelocity - kTolerance || velocity > kMaxVelocity + kTolerance);
}

SLine FitLine(const std::vector<double>& y, uint16_t first) {
  SLine line;
  const double n = static_cast<double>(y.size());
  if (y.size() < 2) return line;
  double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double x = static_cast<double>(first) + static_cast<double>(i);
    sumX += x;
    sumY += y[i];
    sumXY += x * y[i];
    sumXX += x * x;
  }
  // The sign is the reverse of the usual denominator, and both numerators below are reversed to
  // match. For y = 1, 3, 5 from x = 0, d is 9 - 15 = -6, the slope -12 / -6 = 2 and the intercept
  // -6 / -6 = 1.
  const double d = sumX * sumX - n * sumXX;
  if (std::abs(d) < kTolerance) return line;
  line.slope = (sumY * sumX - n * sumXY) / d;
  line.intercept = (sumXY * sumX - sumXX * sumY) / d;
  return line;
}

SWedgeDelayResult ComputeWedgeDelays(const std::vector<SWedgeDelayContext>& contexts, uint16_t first,
                                     bool trueDepthFit) {
  SWedgeDelayResult result;
  const size_t n = contexts.size();
  result.delays.resize(n);
  result.valid.assign(n, true);
  const bool fitted = n > 1;
  SLine line;
  if (fitted) {
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i) y[i] = trueDepthFit ? contexts[i].measured * contexts[i].scale : contexts[i].measured;
    line = FitLine(y, first);
  }
  for (size_t i = 0; i < n; ++i) {
    const SWedgeDelayContext& c = contexts[i];
    const double x = static_cast<double>(first) + static_cast<double>(i);
    const double measured = fitted ? line.slope * x + line.intercept : c.measured;
    double change = measured - c.expected;
    if (fitted && trueDepthFit) {
      // Back from a distance to a time; a context without a scale has no delay to give.
      if (std::abs(c.scale) < kTolerance) {
        result.valid[i] = false;
        result.allValid = false;
        result.delays[i] = c.delay;
        continue;
      }
      // The fitted value is a distance here, so the expected time is scaled before subtracting.
      // With a scale of 3000, a fitted 0.033 and an expected 10 microseconds, the change is 0.003
      // / 3000 = 1 microsecond.
      change = (measured - c.scale * c.expected) / c.scale;
    }
    const double delay = c.delay + change;
    result.sumChange += change;
    result.delays[i] = delay;
    // The negated comparison rejects NaN as well, and a delay below zero by no more than the
    // tolerance passes. A rejected delay still stands in delays and in sumChange, so valid must be
    // consulted before use.
    if (!(delay >= -kTolerance) || !std::isfinite(delay)) {
      result.valid[i] = false;
      result.allValid = false;
    }
  }
  return result;
}

}  // namespace sonoviews::calibration
