/*
 * Turns an echo's time and the beam's angles into positions on the part's surface. SurfaceLength
 * derives the half path and asks the specimen for the matching surface length; R projects that by
 * the beam's skew, P adds the primary offset to R, and the scan and index positions share
 * PatchPosition with a cosine or a sine. Refraction past 90.0 degrees and the DBL_MAX marker both
 * bypass this arithmetic.
 */
#include "Application/MainApp/View/Sonoviews/SkewReadingCalculator.h"

#include <cfloat>
#include <cmath>

#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Platform/Com.h"

namespace {

constexpr double kSkewPi = 3.141592653589793;

double SkewRadians(uint32_t tenths) { return (tenths % 3600) * 0.1 * kSkewPi / 180.0; }

}  // namespace

uint32_t CSkewReadingCalculator::ToTenths(double degrees) {
  // Through a signed number: a negative angle keeps its two's-complement pattern.
  return static_cast<uint32_t>(static_cast<int32_t>(degrees * 10.0));
}

bool CSkewReadingCalculator::SurfaceLength(const SRReadingsInputInformation& information, double& length) const {
  const uint32_t angle = information.refractedAngle % 3600;
  // Tested before the specimen pointer, so a steeper angle returns false even without a specimen,
  // and length keeps the caller's value.
  if (angle > 900) return false;
  if (!m_specimen) _com_issue_error(E_POINTER);
  // The time covers the way out and back, hence the half: 12 us less 2 us of delay at 3000 m/s
  // gives 0.015 m.
  const double halfPath = (information.defectTime - information.delay) * information.velocity * 0.5;
  length = m_specimen->GetSurfaceLength(halfPath, angle * 0.1);
  return true;
}

void CSkewReadingCalculator::ComputeSurfaceDistance(const SRReadingsInputInformation& information,
                                                    double& value) const {
  double length = 0;
  if (!SurfaceLength(information, length)) {
    value = 0;
    return;
  }
  // The marker must not be scaled: at 60 degrees of skew the cosine would halve DBL_MAX into an
  // ordinary number.
  value = length == DBL_MAX ? DBL_MAX : length * std::cos(SkewRadians(information.skew));
}

void CSkewReadingCalculator::ComputeProbeDistance(const SPReadingsInputInformation& information, double& value) const {
  double r = 0;
  ComputeSurfaceDistance(information, r);
  // Past 90.0 degrees R is 0, so P is then the primary offset alone.
  value = r == DBL_MAX ? DBL_MAX : r + information.primaryOffset;
}

double CSkewReadingCalculator::PatchPosition(const SVReadingsInputInformation& information, double (*axis)(double),
                                             const double& offset, const double& probePosition) const {
  double length = 0;
  // Here the offsets are dropped too, so the position is a plain 0.
  if (!SurfaceLength(information, length)) return 0;
  if (length == DBL_MAX) return DBL_MAX;
  // 2700 plus 1200 tenths make 3900, which SkewRadians reduces to 300, or 30 degrees.
  const uint32_t tau = information.interfaceSkew + information.skew;  // unsigned sum, wraps
  return length * axis(SkewRadians(tau)) + offset + probePosition;
}

void CSkewReadingCalculator::ComputeScanPosition(const SVsReadingsInputInformation& information, double& value) const {
  value = PatchPosition(information, [](double a) { return std::cos(a); }, information.axisOffset,
                        information.probePosition);
}

void CSkewReadingCalculator::ComputeIndexPosition(const SViReadingsInputInformation& information, double& value) const {
  value = PatchPosition(information, [](double a) { return std::sin(a); }, information.axisOffset,
                        information.probePosition);
}
