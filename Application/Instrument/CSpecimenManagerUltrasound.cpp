#include "Application/Instrument/CSpecimenManagerUltrasound.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
double Radians(double degrees) { return degrees * kPi / 180; }
double Degrees(double radians) { return radians * 180 / kPi; }
// asin in degrees, 0 outside its domain.
double ArcSine(double x) { return (x >= -1 && x <= 1) ? Degrees(std::asin(x)) : 0; }
}  // namespace

double CSpecimenManagerUltrasound::GetReflectionAngle(const double& theta) const {
  switch (GetType()) {
    case Specimen_INFO_ID: return Degrees(std::asin(std::sin(Radians(theta)) * GetInnerDiameter() / GetOuterDiameter()));
    case Specimen_INFO_OD: {
      const double inner = GetInnerDiameter();
      if (inner == 0) return 0;
      return ArcSine(std::sin(Radians(theta)) * GetOuterDiameter() / inner);
    }
    default: return 90 - theta;
  }
}

double CSpecimenManagerUltrasound::GetCriticalAngle() const {
  if (GetType() != Specimen_INFO_OD) return 0;
  const double outer = GetOuterRadius();
  if (!(outer > 0)) return 0;
  return ArcSine(GetInnerRadius() / outer);
}

double CSpecimenManagerUltrasound::GetLegLength(const double& theta) const {
  switch (GetType()) {
    case Specimen_INFO_PLATE: return GetThickness() / std::cos(Radians(theta));
    case Specimen_INFO_OD: {
      const double ro = GetOuterRadius();
      const double alpha = GetReflectionAngle(theta);
      if (theta >= GetCriticalAngle()) return 2 * ro * std::cos(Radians(alpha - theta));
      const double ri = GetInnerRadius();
      const double radicand = ri * ri + ro * ro - 2 * ri * ro * std::cos(Radians(alpha - theta));
      return radicand > 0 ? std::sqrt(radicand) : 0;
    }
    case Specimen_INFO_ID: {
      const double alpha = GetReflectionAngle(theta);
      if (alpha == 0) return GetThickness();
      return GetOuterRadius() * std::sin(Radians(theta - alpha)) / std::sin(Radians(theta));
    }
    default: return 0;
  }
}

uint32_t CSpecimenManagerUltrasound::GetLegIndex(const double& soundPath, const double& theta) const {
  const double leg = GetLegLength(theta);
  if (!(leg > 0)) return 0;
  // A path before the entry point lies in no leg, and one past 2^32 legs stays in the last.
  const double index = std::trunc(soundPath / leg) + 1;
  if (!(index > 0)) return 0;
  if (index >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(index);
}

double CSpecimenManagerUltrasound::GetSoundPathInCurrentSkip(const double& soundPath, const double& theta) const {
  const double leg = GetLegLength(theta);
  if (!(leg > 0)) return soundPath;
  const uint32_t n = GetLegIndex(soundPath, theta);
  // Odd legs move away from the entry surface, even legs back toward it.
  return n % 2 == 1 ? soundPath - (n - 1.0) * leg : n * leg - soundPath;
}

double CSpecimenManagerUltrasound::GetR1(const double& theta, const double& soundPath) const {
  double radius = 0;
  double beta = 0;
  switch (GetType()) {
    case Specimen_INFO_OD: radius = GetOuterRadius(); beta = theta; break;
    case Specimen_INFO_ID: radius = GetInnerRadius(); beta = 180 - theta; break;
    default: break;
  }
  return std::sqrt(soundPath * soundPath + radius * radius - 2 * soundPath * radius * std::cos(Radians(beta)));
}

double CSpecimenManagerUltrasound::GetEPS(const double& theta, const double& soundPath, const double& length) const {
  const Specimen_enumType type = GetType();
  if (type != Specimen_INFO_OD && type != Specimen_INFO_ID) return 0;
  return ArcSine(length * std::sin(Radians(theta)) / GetR1(theta, soundPath));
}

double CSpecimenManagerUltrasound::GetRotationAngle(const double& theta, const double& soundPath) const {
  const Specimen_enumType type = GetType();
  if (type != Specimen_INFO_OD && type != Specimen_INFO_ID) return 0;
  return GetEPS(theta, soundPath, GetOuterRadius()) - theta;
}

void CSpecimenManagerUltrasound::GetDepthForODID(const double& soundPath, const double& theta, double& depth) const {
  if (GetType() == Specimen_INFO_ID) {
    depth = GetR1(theta, soundPath) - GetInnerRadius();
  } else {
    depth = GetOuterRadius() - GetR1(theta, soundPath);
  }
}

double CSpecimenManagerUltrasound::GetDepth(const double& soundPath, const double& theta) const {
  switch (GetType()) {
    case Specimen_INFO_PLATE:
      return GetSoundPathInCurrentSkip(soundPath, theta) * std::sin(Radians(90 - theta));
    case Specimen_INFO_OD:
    case Specimen_INFO_ID: {
      double depth = 0;
      GetDepthForODID(GetSoundPathInCurrentSkip(soundPath, theta), theta, depth);
      return depth;
    }
    default: return 0;
  }
}

double CSpecimenManagerUltrasound::GetSurfaceLength(const double& soundPath, const double& theta) const {
  switch (GetType()) {
    case Specimen_INFO_PLATE: return soundPath * std::cos(Radians(90 - theta));
    case Specimen_INFO_OD:
    case Specimen_INFO_ID: {
      double length = 0;
      GetSurfaceLengthForODID(soundPath, theta, length);
      return length;
    }
    default: return 0;
  }
}

void CSpecimenManagerUltrasound::GetSurfaceLengthForODID(const double& soundPath, const double& theta,
                                                         double& length) const {
  const uint32_t n = GetLegIndex(soundPath, theta);
  const double leg = GetLegLength(theta);
  const double inLeg = GetSoundPathInCurrentSkip(soundPath, theta);
  const bool odd = n % 2 == 1;
  if (GetType() == Specimen_INFO_ID) {
    const double ri = GetInnerRadius();
    const double part = ri * Radians(GetEPS(theta, inLeg, inLeg));
    const double arc = ri * Radians(theta - GetReflectionAngle(theta));
    length = odd ? (n - 1.0) * arc + part : n * arc - part;
    return;
  }
  if (soundPath < 0) {
    length = 0;
    return;
  }
  const double ro = GetOuterRadius();
  if (theta < GetCriticalAngle() && GetInnerRadius() != 0) {
    const double part = ro * Radians(GetRotationAngle(theta, inLeg));
    if (leg == 0) {
      length = part;
      return;
    }
    const double arc = ro * Radians(GetEPS(theta, leg, leg));
    length = odd ? (n - 1.0) * arc + part : n * arc - part;
    return;
  }
  // Chords along the outer wall: the point's angle about the axis from its distance to it.
  const double k = n - 1.0;
  const double rest = soundPath - k * leg;
  const double d = ro - GetDepth(soundPath, theta);
  const double c = (d * d + ro * ro - rest * rest) / (2 * d * ro);
  if (!(c >= -1 && c <= 1)) {
    length = DBL_MAX;
    return;
  }
  const double turns = std::trunc(k * (180 - 2 * theta));
  const double angle = Degrees(std::acos(c)) + std::fmod(turns, 360.0);
  length = Radians(angle) * ro;
}
