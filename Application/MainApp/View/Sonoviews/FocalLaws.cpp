#include "Application/MainApp/View/Sonoviews/FocalLaws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sonoviews {

namespace {

constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180; }

// Angles are compared with the tolerance that the setup's stored degrees allow.
constexpr double kAngleTolerance = 1e-9;

std::string Printf(const char* format, double a, double b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

struct Element {
  double x;
  double height;
};

Element Position(const LawGeometry& g, double element) {
  const double w = g.wedge ? Radians(g.wedgeAngle) : 0;
  const double h = g.wedge ? g.firstElementHeight : 0;
  return {element * g.pitch * std::cos(w), h + element * g.pitch * std::sin(w)};
}

LawError Check(const LawGeometry& g, const LawPlan& plan, std::string* reason) {
  auto bad = [&](const char* text) {
    *reason = text;
    return LawError::BadSettings;
  };
  if (!(g.pitch > 0) || !(g.specimenVelocity > 0) || g.probeElements == 0) return bad("the probe or the specimen is not set");
  if (g.probeElements > kMaxProbeElements) return bad("the probe has more elements than a probe can have");
  if (plan.aperture > kMaxAperture) return bad("the aperture is larger than a beam can have");
  if (g.wedge && (!(g.wedgeVelocity > 0) || !(g.firstElementHeight >= 0) || !(std::fabs(g.wedgeAngle) < 90)))
    return bad("the wedge is not set");
  if (plan.aperture == 0 || plan.firstElement == 0) return bad("the aperture is empty");
  if (plan.scan == LawScan::Linear && plan.elementStep == 0) return bad("the element step is zero");
  if (plan.scan == LawScan::Sectorial && !(plan.angleStep > 0)) return bad("the angle step is zero");
  if (!std::isfinite(plan.angleStart) || !std::isfinite(plan.angleStop) || !std::isfinite(plan.focus))
    return bad("the law settings are not numbers");
  const unsigned last = plan.scan == LawScan::Linear ? std::max(plan.lastElement, plan.firstElement + plan.aperture - 1)
                                                     : plan.firstElement + plan.aperture - 1;
  if (plan.firstElement + plan.aperture - 1 > g.probeElements || last > g.probeElements) {
    *reason = Printf("the aperture reaches element %.0f of a probe of %.0f elements", last, g.probeElements);
    return LawError::ApertureBeyondProbe;
  }
  return LawError::None;
}

}  // namespace

double LeastTime(double height, double dx, double depth, double upperVelocity, double lowerVelocity) {
  return LeastTimeFrom(height, dx, depth, upperVelocity, lowerVelocity, dx * height / (height + depth), nullptr);
}

double LeastTimeFrom(double height, double dx, double depth, double upperVelocity, double lowerVelocity, double guess,
                     double* crossing) {
  if (height <= 0 || depth <= 0) {
    if (crossing) *crossing = height <= 0 ? 0 : dx;
    return height <= 0 ? std::sqrt(dx * dx + depth * depth) / lowerVelocity
                       : std::sqrt(dx * dx + height * height) / upperVelocity;
  }
  // The crossing point x minimises t(x) = |(x, h)| / v1 + |(dx - x, d)| / v2; t is convex and
  // its slope rises from negative at one end of [0, dx] to positive at the other. Newton's steps,
  // kept inside the bracket by halving.
  double lo = std::min(0.0, dx), hi = std::max(0.0, dx);
  double x = guess > lo && guess < hi ? guess : dx * height / (height + depth);
  const double h2 = height * height, d2 = depth * depth;
  double d1 = 0, dd = 0;
  for (int i = 0; i < 60; ++i) {
    d1 = std::sqrt(x * x + h2);
    dd = std::sqrt((dx - x) * (dx - x) + d2);
    const double slope = x / (upperVelocity * d1) - (dx - x) / (lowerVelocity * dd);
    if (slope > 0) hi = x; else lo = x;
    const double curve = h2 / (upperVelocity * d1 * d1 * d1) + d2 / (lowerVelocity * dd * dd * dd);
    const double step = slope / curve;
    // Converged: a step below a picometre would not move the time by an attosecond.
    if (std::fabs(step) < 1e-12) {
      x -= step;
      break;
    }
    double next = x - step;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    x = next;
    if (hi - lo < 1e-12) break;
  }
  if (crossing) *crossing = x;
  return std::sqrt(x * x + h2) / upperVelocity + std::sqrt((dx - x) * (dx - x) + d2) / lowerVelocity;
}

LawError ComputeFocalLaws(const LawGeometry& g, const LawPlan& plan, std::vector<FocalLaw>* laws,
                          std::string* reason) {
  laws->clear();
  std::string why;
  LawError error = Check(g, plan, &why);
  if (error != LawError::None) {
    if (reason) *reason = why;
    return error;
  }

  // The beams: one per angle of the sweep, or one per aperture position.
  struct Beam {
    double angle;
    unsigned first;  // 0-based
  };
  std::vector<Beam> beams;
  if (plan.scan == LawScan::Sectorial) {
    const double span = plan.angleStop - plan.angleStart;
    const double count = std::floor(std::fabs(span) / plan.angleStep + 1e-9) + 1;
    if (count > kMaxLawsPerGroup) {
      if (reason) *reason = Printf("%.0f laws asked, at most %.0f", count, kMaxLawsPerGroup);
      return LawError::TooManyLaws;
    }
    const double step = span < 0 ? -plan.angleStep : plan.angleStep;
    for (unsigned i = 0; i < static_cast<unsigned>(count); ++i)
      beams.push_back({plan.angleStart + i * step, plan.firstElement - 1});
  } else {
    const unsigned last = std::max(plan.lastElement, plan.firstElement + plan.aperture - 1);
    const unsigned count = (last - (plan.firstElement + plan.aperture - 1)) / plan.elementStep + 1;
    if (count > kMaxLawsPerGroup) {
      if (reason) *reason = Printf("%.0f laws asked, at most %.0f", count, kMaxLawsPerGroup);
      return LawError::TooManyLaws;
    }
    for (unsigned i = 0; i < count; ++i) beams.push_back({plan.angleStart, plan.firstElement - 1 + i * plan.elementStep});
  }

  const double cs = g.specimenVelocity;
  const double cw = g.wedge ? g.wedgeVelocity : cs;
  std::vector<FocalLaw> made;
  made.reserve(beams.size());
  std::vector<double> times(plan.aperture);
  std::vector<Element> elements(g.probeElements);
  for (unsigned i = 0; i < g.probeElements; ++i) elements[i] = Position(g, i);
  for (const Beam& beam : beams) {
    const double theta = Radians(beam.angle);
    // Snell's law for the central ray: the angle it takes in the wedge.
    const double sinAlpha = cw / cs * std::sin(theta);
    if (!(std::fabs(beam.angle) < 90 - kAngleTolerance) || !(std::fabs(sinAlpha) < 1)) {
      if (reason) *reason = Printf("the refracted angle %.2f lies past the critical angle", beam.angle);
      laws->clear();
      return LawError::PastCriticalAngle;
    }
    const double alpha = std::asin(sinAlpha);
    FocalLaw law;
    law.refractedAngle = beam.angle;
    law.firstElement = beam.first;
    const Element centre = Position(g, beam.first + (plan.aperture - 1) / 2.0);
    law.exitPoint = centre.x + centre.height * std::tan(alpha);
    law.wedgeTime = g.wedge ? centre.height / (std::cos(alpha) * cw) : 0;

    law.delays.resize(plan.aperture);
    if (plan.focus > 0) {
      if (plan.focusKind == LawFocus::Depth) {
        law.focusDepth = plan.focus;
        law.focusX = law.exitPoint + plan.focus * std::tan(theta);
      } else {
        law.focusDepth = plan.focus * std::cos(theta);
        law.focusX = law.exitPoint + plan.focus * std::sin(theta);
      }
      // Neighbouring elements cross the surface close together and evenly spaced: each starts
      // from the crossings of the two before it.
      const double none = std::numeric_limits<double>::quiet_NaN();
      double crossing = none, before = none;
      for (unsigned k = 0; k < plan.aperture; ++k) {
        const Element& e = elements[beam.first + k];
        const double guess = k >= 2 ? 2 * crossing - before : crossing;
        double relative = 0;
        times[k] = LeastTimeFrom(e.height, law.focusX - e.x, law.focusDepth, cw, cs, guess - e.x, &relative);
        before = crossing;
        crossing = e.x + relative;
      }
    } else {
      // A plane wave at the angle: each element's lead along the ray's direction in the wedge.
      for (unsigned k = 0; k < plan.aperture; ++k) {
        const Element& e = elements[beam.first + k];
        times[k] = -(e.x * std::sin(alpha) - e.height * std::cos(alpha)) / cw;
      }
    }
    const double latest = *std::max_element(times.begin(), times.end());
    for (unsigned k = 0; k < plan.aperture; ++k) law.delays[k] = latest - times[k];
    // The wave leaves the aperture's centre at its own delay and crosses the wedge along the
    // central ray: focused, it reaches the focus at `latest` with the specimen's path still to go.
    const double centreTime = plan.focus > 0
                                  ? law.wedgeTime + std::hypot(law.focusX - law.exitPoint, law.focusDepth) / cs
                                  : -(centre.x * std::sin(alpha) - centre.height * std::cos(alpha)) / cw;
    law.beamDelay = 2 * (latest - centreTime + law.wedgeTime);
    made.push_back(std::move(law));
  }
  *laws = std::move(made);
  return LawError::None;
}

}  // namespace sonoviews
