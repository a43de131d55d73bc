// The arithmetic of the velocity and wedge-delay calibrations, apart from the view so that it can
// be checked against hand-made cases. Metres, seconds, metres per second.
#pragma once

#include <cstdint>
#include <vector>

namespace sonoviews::calibration {

// Two values are the same within this.
constexpr double kTolerance = 5e-10;
constexpr double kMinVelocity = 635.0, kMaxVelocity = 15240.0;

// The sound path between two reflectors seen at `angleDegrees`: the distance of two radii, or
// of two depths (thicknesses) over the cosine of the angle. False when the cosine is nought.
bool EchoDistance(bool radius, double position1, double position2, double angleDegrees, double& distance);
// v = 2 d / |t2 - t1| for two-way times; false when the times are the same.
bool VelocityFromTwoEchoes(double distance, double time1, double time2, double& velocity);
bool IsVelocityInRange(double velocity);

struct SLine {
  double slope = 0;
  double intercept = 0;
};
// Least squares of y against x = first, first + 1, ...; both 0 when the points do not define a
// line (fewer than two).
SLine FitLine(const std::vector<double>& y, uint16_t first);

// One context of a wedge-delay calibration.
struct SWedgeDelayContext {
  double measured = 0;  // the echo's two-way time in the material, s (or a distance, see below)
  double expected = 0;  // 2 d / v for the typed position, s
  double delay = 0;     // the beam's delay in wedge now, s
  // Seconds to the displayed distance for the context when the fit is over true depths
  // (cos(theta) k); 1 otherwise.
  double scale = 1;
};
struct SWedgeDelayResult {
  std::vector<double> delays;  // the new delay of each context
  std::vector<bool> valid;     // false: a negative (or undefined) delay, not to be written
  double sumChange = 0;
  bool allValid = true;
};
// Contexts of the section from `first`; with more than one the measured values are replaced by a
// fitted line (over scaled distances when `trueDepthFit`).
SWedgeDelayResult ComputeWedgeDelays(const std::vector<SWedgeDelayContext>& contexts, uint16_t first,
                                     bool trueDepthFit);

}  // namespace sonoviews::calibration
