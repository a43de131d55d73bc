// The ray geometry of a refracted beam in the specimen: where a beam of refracted angle theta
// (degrees from the surface normal at its entry point) meets the far wall, which leg a sound
// path lies in, and the depth and the distance along the surface of a point on the beam, for
// plates and for tubes inspected from the outer (OD) or the inner (ID) wall. Other shapes have
// no ray geometry and answer 0.
#pragma once

#include <cstdint>

#include "Application/Instrument/CSpecimenManager.h"

class CSpecimenManagerUltrasound : public CSpecimenManager {
 public:
  // The angle, in degrees, at which the beam meets the far wall.
  double GetReflectionAngle(const double& theta) const;
  // The beam length from the entry point to the far wall.
  double GetLegLength(const double& theta) const;
  // 0 without a leg length; leg 1 runs from the entry surface to the far wall, leg 2 back, ...
  uint32_t GetLegIndex(const double& soundPath, const double& theta) const;
  // The distance along the entry surface to the point; DBL_MAX where a tube's chord geometry has
  // no answer, which readers take as "no value".
  double GetSurfaceLength(const double& soundPath, const double& theta) const;
  double GetDepth(const double& soundPath, const double& theta) const;

 private:
  double GetCriticalAngle() const;
  double GetSoundPathInCurrentSkip(const double& soundPath, const double& theta) const;
  double GetR1(const double& theta, const double& soundPath) const;
  double GetEPS(const double& theta, const double& soundPath, const double& length) const;
  double GetRotationAngle(const double& theta, const double& soundPath) const;
  void GetDepthForODID(const double& soundPath, const double& theta, double& depth) const;
  void GetSurfaceLengthForODID(const double& soundPath, const double& theta, double& length) const;
};
