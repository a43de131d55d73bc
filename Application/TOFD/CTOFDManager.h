// TOFD geometry of a group of the setup: a transmitter and a receiver at a probe centre
// separation (PCS) on a plate or a tube, times of flight to depths and back, velocity and wedge
// delay calibration, the lateral wave's zero crossing and the limits of the TOFD settings.
// Lengths in m, times in s, velocities in m/s, as the setup stores them. Every getter reads the
// setup anew.
#pragma once

#include <cstdint>

#include "Hxtiff.h"

class CTOFDManager {
 public:
  enum EPeakToFind : int32_t { ePositive = 0, eNegative = 1, eLargest = 2, eNone = 3 };

  explicit CTOFDManager(const IHXTIFF50Ptr& document);
  CTOFDManager(const CTOFDManager& other) = default;
  CTOFDManager& operator=(const CTOFDManager& other) = default;
  virtual ~CTOFDManager() = default;
  void Init(const IHXTIFF50Ptr& document);

  double GetStart(const ULONG& group, const ULONG& context);
  double GetRange(const ULONG& group, const ULONG& context);
  enumWaveType GetWaveType(const ULONG& group);
  double GetVelocity(const ULONG& group);
  double GetThickness();
  double GetPCS(const ULONG& group);
  void SetPCS(const ULONG& group, const double& pcs);
  Specimen_enumType GetGeometry();
  double GetDiameter();
  double GetInsideDiameter();
  double GetBeamAndWedgeDelay(const ULONG& group, const ULONG& context);

  double GetPCSFlat(const ULONG& group);
  double GetDistanceBetweenSurfaceAndPCSFlat(const ULONG& group);
  double ComputeDistanceBetweenSurfaceAndPCSFlat(const ULONG& group);

  double ComputeDepth(const ULONG& group, const ULONG& context, const double& time, bool& valid);
  double ComputeTotalTime(const ULONG& group, const ULONG& context, const double& depth, bool& valid);
  double ComputeVelocity(const ULONG& group, const double& time1, const double& depth1, const double& time2,
                         const double& depth2);
  double ComputeWedgeDelay(const ULONG& group, const double& time, const double& depth, bool& valid);

  // The sample (of samples[first..end-1], signed 8-bit) nearest to zero where the signal crosses
  // zero after its peak of the kind asked for; found (when not null) gets the kind of peak used.
  // Nothing before first is read.
  int32_t FindZeroEdgeAfterPeak(const int8_t* samples, int32_t first, int32_t end, EPeakToFind peak,
                                EPeakToFind* found);

  double GetVelocityMinValue();
  double GetVelocityMaxValue();
  double GetThicknessMinValue();
  double GetThicknessMaxValue();
  double GetPCSMinValue();
  double GetPCSMaxValue();
  double GetDiameterMinValue(const ULONG& group);
  double GetDiameterMaxValue();
  double GetDepthDistanceMinValue(const ULONG& group);
  double GetDepthDistanceMaxValue();
  double GetWedgeDelayMinValue();
  double GetWedgeDelayMaxValue();

 private:
  double ComputePCSFlat(const ULONG& group);
  double ComputeDepthFlat(const ULONG& group, const double& depth);
  double ComputeTotalDistance(const ULONG& group, const double& pcsFlat, const double& depth);
  int32_t FindBothPeakPositionAndValue(const int8_t* samples, int32_t first, int32_t end, EPeakToFind peak,
                                       EPeakToFind& found);
  bool FindZeroEdgePosition(const int8_t* samples, int32_t peak, int32_t end, int32_t& before, int32_t& after,
                            int32_t& smallest);

  ISetupPtr Setup();
  IGroupUTPtr Group(const ULONG& group);
  IVqdUT_ContextPtr Context(const ULONG& group, const ULONG& context);
  ISpecimenDimensionPtr Dimension();
  ISpecimenInformationPtr Information();

  IHXTIFF50Ptr m_document;
};
