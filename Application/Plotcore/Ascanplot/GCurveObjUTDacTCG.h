// A sizing curve (DAC or TCG) of the A-scan, or one of the DAC's offset curves: an ultrasound
// curve split at the maximum gain line. What lies at or below the line is drawn with the curve's
// pen, what lies above it, once the maximum gain is enabled, with the unapplied pen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"

namespace ascanplot {

// The DAC's offset curves 1 to 4 are the main curve raised by 2 and 1 steps of `stepDecibels`
// and lowered by 1 and 2; curve 0 is the main curve itself. 0 for a curve above 4.
double DacOffsetFactor(uint32_t curve, double stepDecibels);
constexpr uint32_t kDacCurveQty = 5;

}  // namespace ascanplot

class CGCurveObjUTDacTCG : public CGCurveObjUT {
 public:
  CGCurveObjUTDacTCG(CDrawingInterface* drawing, const uint32_t& dataPercentLimit);
  ~CGCurveObjUTDacTCG() override;

  using CGCurveObjUT::Create;
  PLOTCORE_STATUS Create(CGWndObject* parent, const uint32_t& id, CGRuler* x, CGRuler* y);
  PLOTCORE_STATUS SetUnApplyColor(const COLORREF& color);
  PLOTCORE_STATUS SetMaxGain(const double& maximumGain, const bool& enabled);
  double GetMaxGain() const { return m_maximumGain; }
  bool IsMaxGainEnabled() const { return m_maximumGainEnabled; }
  unsigned long GetUnAppliedPenIndex() const { return m_unappliedPen; }

  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS SetDataQty(uint32_t quantity, bool updateTables, bool clear) override;
  PLOTCORE_STATUS ValidateXRectLimits() override;

 protected:
  size_t GetProjectionCapacity() const { return std::min(m_along.size(), m_across.size()); }

 private:
  PLOTCORE_STATUS DrawLine(CDrawingInterface& drawing, unsigned long pen, const POINT& from, const POINT& to);

  unsigned long m_unappliedPen = 0xFFFFFFFF;
  double m_maximumGain = 0.0;
  bool m_maximumGainEnabled = false;
  // The points projected on the curve's run (A) and on its values (B), kept between draws.
  std::vector<int32_t> m_along;
  std::vector<int32_t> m_across;
};
