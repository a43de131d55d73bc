// The skew geometry of the R, P, VS and VI readings: where a reflector found on a beam lies on
// the part's surface, from the beam's refracted and skew angles and the probe's own skew on the
// part. One calculator is built per reading on the caller's stack; nothing is kept between calls.
#pragma once

#include <cstdint>

class CSpecimenManagerUltrasound;

class CSkewReadingCalculator {
 public:
  // Angles are tenths of a degree taken as unsigned 32-bit numbers: a negative angle enters as
  // its two's-complement pattern and is reduced modulo 3600 as such.
  struct SRReadingsInputInformation {
    double defectTime = 0;  // s from the pulse
    double delay = 0;       // beam plus wedge delay, s
    double velocity = 0;    // m/s
    uint32_t refractedAngle = 0;
    uint32_t skew = 0;
  };
  struct SPReadingsInputInformation : SRReadingsInputInformation {
    double primaryOffset = 0;  // m
  };
  struct SVReadingsInputInformation : SRReadingsInputInformation {
    uint32_t interfaceSkew = 0;
  };
  struct SVsReadingsInputInformation : SVReadingsInputInformation {
    double axisOffset = 0;     // m, the beam exit point on the patch axis
    double probePosition = 0;  // m
  };
  struct SViReadingsInputInformation : SVReadingsInputInformation {
    double axisOffset = 0;
    double probePosition = 0;
  };

  // The specimen manager is not owned.
  explicit CSkewReadingCalculator(CSpecimenManagerUltrasound* specimen) : m_specimen(specimen) {}
  virtual ~CSkewReadingCalculator() = default;

  // A surface length the specimen has no answer for (DBL_MAX) is passed on as DBL_MAX, the
  // readings' "no value". Without a specimen manager they raise E_POINTER.
  void ComputeSurfaceDistance(const SRReadingsInputInformation& information, double& value) const;
  void ComputeProbeDistance(const SPReadingsInputInformation& information, double& value) const;
  void ComputeScanPosition(const SVsReadingsInputInformation& information, double& value) const;
  void ComputeIndexPosition(const SViReadingsInputInformation& information, double& value) const;

  // Degrees to the unsigned tenths the records hold, truncated toward zero.
  static uint32_t ToTenths(double degrees);

 private:
  // False past 90.0 degrees of refraction, where no surface distance exists.
  bool SurfaceLength(const SRReadingsInputInformation& information, double& length) const;
  // The surface distance projected by `axis` (cosine: scan, sine: index) plus the offsets.
  double PatchPosition(const SVReadingsInputInformation& information, double (*axis)(double), const double& offset,
                       const double& probePosition) const;

  CSpecimenManagerUltrasound* m_specimen;
};
