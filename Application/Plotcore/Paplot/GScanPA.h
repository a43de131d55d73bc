// The base of the phased-array scan windows (the S-scan and the calibration scans): an ultrasound
// scan with a third skip indicator that marks the beam angles 30, 45, 60 and 70 degrees across a
// scan shown on the angle axis, each line labelled with its angle.
#pragma once

#include <cstdint>

#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

class CGScanPA : public CGScanUT {
 public:
  static constexpr uint32_t kAngleAxisId = sonoplot::axes::kAngleAxis;
  static constexpr uint32_t kAngleSkipIndex = 2;
  static constexpr uint32_t kSkipIndexQuantity = 3;
  static constexpr double kAnglePositions[4] = {30.0, 45.0, 60.0, 70.0};

  CGScanPA(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
           CAScanDataProcessorUltrasound* processor);
  ~CGScanPA() override;

  PLOTCORE_STATUS ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index) override;
  PLOTCORE_STATUS UpdateSkipIndicatorSpacing(uint32_t index) override;
  // 3010 is skip 0, 3011 skip 1, the angle axis skip 2, anything else the quantity (none).
  PLOTCORE_STATUS AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const override;
  uint32_t GetSkipIndexsQuantity() const override { return kSkipIndexQuantity; }
};
