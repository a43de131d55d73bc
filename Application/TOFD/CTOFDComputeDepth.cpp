#include "Application/TOFD/CTOFDComputeDepth.h"

#include <cmath>

namespace {
constexpr double kEpsilon = 5e-10;
}

CTOFDComputeDepth::CTOFDComputeDepth(const double& velocity, const double& delay, const double& pcsFlat,
                                     const double& surfaceDistance)
    : m_velocity(velocity), m_delay(delay), m_pcsFlat(pcsFlat), m_surfaceDistance(surfaceDistance) {}

double CTOFDComputeDepth::Compute(const double& time, bool& valid) const {
  valid = true;
  double x = std::pow(time - m_delay, 2.0) * std::pow(m_velocity * 0.5, 2.0) - std::pow(m_pcsFlat * 0.5, 2.0);
  // Whole tenths of a nanometre squared: rounding noise at the lateral wave must not become a
  // depth of its own.
  x = std::trunc(x * 1e10) * 1e-10;
  if (x < 0.0) {
    if (x <= -kEpsilon) {
      valid = false;
      return 0.0;
    }
    x = 0.0;
  }
  const double depth = std::sqrt(x) + m_surfaceDistance;
  if (depth < 0.0 || time < m_delay) valid = false;
  return depth;
}
