// Focal laws of a phased-array group: which elements fire for each beam and with which delays,
// for sectorial and linear scans, through a wedge or in contact, focused at a depth or along the
// sound path (or not at all).
//
// Geometry: x runs along the array on the specimen's surface, heights are above it. Element i
// lies at x = i p cos(w) and height h + i p sin(w) (w the wedge angle, h the height of element 0):
// the array rises along the wedge face, element 0 lowest, and a positive refracted angle leans
// the beam towards +x. In contact w = h = 0. Each element's time to the focus is that of the
// least-time ray, refracted at the surface by Snell's law; the element farthest in time fires
// first (delay 0) so that every wave arrives at once.
//
// Units: metres, seconds, metres per second, degrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonoviews {

// At most this many laws are made for one group.
constexpr unsigned kMaxLawsPerGroup = 256;
// A beam counts its elements in a byte; no probe has more than this.
constexpr unsigned kMaxAperture = 255;
constexpr unsigned kMaxProbeElements = 1024;

struct LawGeometry {
  unsigned probeElements = 0;
  double pitch = 0;
  bool wedge = false;
  double wedgeAngle = 0;
  double wedgeVelocity = 0;
  double firstElementHeight = 0;
  double specimenVelocity = 0;
};

enum class LawScan { Sectorial, Linear };
enum class LawFocus { Depth, SoundPath };

struct LawPlan {
  LawScan scan = LawScan::Sectorial;
  // Refracted angles: the sectorial sweep; a linear scan uses angleStart alone.
  double angleStart = 0;
  double angleStop = 0;
  double angleStep = 1;
  // 1-based element numbers and the aperture in elements; a linear scan moves the aperture by
  // elementStep from firstElement while it ends at lastElement or before.
  unsigned firstElement = 1;
  unsigned lastElement = 1;
  unsigned aperture = 1;
  unsigned elementStep = 1;
  // Zero or less: not focused (a plane wave at the angle).
  double focus = 0;
  LawFocus focusKind = LawFocus::SoundPath;
};

struct FocalLaw {
  double refractedAngle = 0;
  unsigned firstElement = 0;  // 0-based
  std::vector<double> delays;  // one per element of the aperture
  double exitPoint = 0;        // x where the aperture's central ray enters the specimen
  double wedgeTime = 0;        // the central ray's time in the wedge
  // The round trip from the first firing to the central ray's exit point and back: the time that
  // an echo's time of flight counts before the specimen (the beam's delay in the wedge). In
  // contact too it holds the delay of the aperture's centre.
  double beamDelay = 0;
  double focusX = 0;           // the focus point (when focused)
  double focusDepth = 0;
};

enum class LawError {
  None,
  BadSettings,         // a velocity, pitch, step or count that makes no law
  ApertureBeyondProbe,
  PastCriticalAngle,
  TooManyLaws,
};

// The least time from a point at height `height` above the surface, through the surface point
// that Snell's law picks, to a point at `depth` below it, `dx` further along x.
double LeastTime(double height, double dx, double depth, double upperVelocity, double lowerVelocity);
// The same from a guess of the crossing point (x from the upper point; ignored when outside the
// span), which it also gives back.
double LeastTimeFrom(double height, double dx, double depth, double upperVelocity, double lowerVelocity, double guess,
                     double* crossing);

// Fills `laws`; on failure leaves them empty and says why in `reason`.
LawError ComputeFocalLaws(const LawGeometry& geometry, const LawPlan& plan, std::vector<FocalLaw>* laws,
                          std::string* reason);

}  // namespace sonoviews
