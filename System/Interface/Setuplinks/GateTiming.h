// A gate's start and range as the setup holds them, and as A-scan time: what the module is sent
// and what the software C-scan looks for in a stored A-scan. Both sides convert here, so that a
// gate covers the same samples on the module and in the rebuild. Kept inline: the software C-scan
// uses it without linking the links.
#pragma once

#include <cmath>

namespace setuplinks {

// The setup measures a true-depth group's times along the depth: A-scan time times the cosine of
// the beam's refracted angle (degrees). 1 for any other sound path.
inline double SoundPathFactor(bool trueDepth, double refractedAngleDegrees) {
  constexpr double kPi = 3.141592653589793;
  return trueDepth ? std::cos(refractedAngleDegrees * kPi / 180.0) : 1.0;
}

// A gate start of the setup in A-scan time from `origin`: the beam and wedge delay for a gate on
// the pulse, the position of the reference gate for a gate that follows another. Start and
// origin in the same unit.
inline double GateStartToAScanTime(double start, double factor, double origin) { return start / factor + origin; }
// The way back, for the start the module applied.
inline double AScanTimeToGateStart(double time, double factor, double origin) { return (time - origin) * factor; }
// A gate range (or any length of time) of the setup in A-scan time.
inline double GateRangeToAScanTime(double range, double factor) { return range / factor; }
inline double AScanTimeToGateRange(double time, double factor) { return time * factor; }

}  // namespace setuplinks
