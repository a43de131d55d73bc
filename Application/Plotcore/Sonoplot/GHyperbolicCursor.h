// The arc that a point reflector leaves in a time-of-flight-diffraction scan: the diffracted
// echo's arrival time against the probe pair's position, drawn as a curve on the scan's rulers
// with its apex at a cursor's scan position, so that the operator can fit it to an indication.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/PlotcoreTypes.h"

// How the probe pair of a diffraction inspection moves: along the line joining its probes or
// across it.
enum EGDITOFDScanType : int32_t { eTOFDScanAlongProbeLine = 0, eTOFDScanAcrossProbeLine = 1 };

class CGHyperbolicCursor : public CGCurveObj {
 public:
  explicit CGHyperbolicCursor(CDrawingInterface* drawing);
  ~CGHyperbolicCursor() override = default;

  PLOTCORE_STATUS ValidateXRectLimits() override;
  PLOTCORE_STATUS ValidateYRectLimits() override;

  // Velocities and distance factors of zero or below are refused: the arc has no time or no step.
  PLOTCORE_STATUS SetMaterialVelocity(const double& velocity);
  PLOTCORE_STATUS SetPCSFlat(const double& separation);
  PLOTCORE_STATUS SetDistanceBetweenSurfaceAndPCSFlat(const double& distance);
  PLOTCORE_STATUS SetWedgeDelay(const double& delay);
  PLOTCORE_STATUS SetCenterPosition(const double& centre);
  PLOTCORE_STATUS SetDistanceFactor(const double& factor);
  PLOTCORE_STATUS SetScanType(EGDITOFDScanType type);
  // `depth` in scan display units.
  PLOTCORE_STATUS SetDepth(const double& depth, bool show);
  PLOTCORE_STATUS SetEnabled(bool enabled);
  PLOTCORE_STATUS ForceCompute();

  double GetMaterialVelocity() const { return m_velocity; }
  double GetPCSFlat() const { return m_pcs; }
  double GetDistanceBetweenSurfaceAndPCSFlat() const { return m_surfaceToPcs; }
  double GetDepth() const { return m_depth; }
  double GetWedgeDelay() const { return m_wedgeDelay; }
  EGDITOFDScanType GetScanType() const { return m_scanType; }
  double GetCenterPosition() const { return m_centre; }
  double GetDistanceFactor() const { return m_distanceFactor; }
  bool IsEnabled() const { return m_enabled; }
  // The arc's points as last computed: scan positions and times in microseconds.
  const std::vector<double>& GetArcX() const { return m_arcX; }
  const std::vector<double>& GetArcY() const { return m_arcY; }

 private:
  PLOTCORE_STATUS SetValue(double& field, const double& value);
  PLOTCORE_STATUS Compute();
  // The echo's arrival time in seconds for a reflector u along and v across the probe line.
  double ArrivalTime(double u, double v) const;
  PLOTCORE_STATUS ValidateRectLimits(bool xData);

  double m_velocity = 0;
  double m_pcs = 0;
  double m_surfaceToPcs = 0;
  double m_depth = 0;
  double m_wedgeDelay = 0;
  EGDITOFDScanType m_scanType = eTOFDScanAlongProbeLine;
  double m_centre = 0;
  double m_distanceFactor = 0;
  bool m_enabled = false;
  std::vector<double> m_arcX;
  std::vector<double> m_arcY;

 public:
  CGHyperbolicCursor(const CGHyperbolicCursor&) = delete;
  CGHyperbolicCursor& operator=(const CGHyperbolicCursor&) = delete;
};
