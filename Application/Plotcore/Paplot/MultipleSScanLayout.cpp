/*
 * Turns each scan's i / n share of the width into the nearest entry of the kLayoutFractions table,
 * so edges always land on the layout's own grid.
 */
#include "Application/Plotcore/Paplot/MultipleSScanLayout.h"

#include <cmath>

#include "Application/Plotcore/GCommonTools.h"

int32_t NearestLayoutFractionIndex(double fraction) {
  constexpr int32_t kLast = kLayoutFractionCount - 1;
  if (fraction <= kLayoutFractions[0] + kPlotcoreTolerance) return 0;
  if (fraction >= kLayoutFractions[kLast] - kPlotcoreTolerance) return kLast;
  for (int32_t k = 0; k < kLast; ++k) {
    const double low = kLayoutFractions[k], high = kLayoutFractions[k + 1];
    if (fraction < low - kPlotcoreTolerance || fraction > high + kPlotcoreTolerance) continue;
    const double toLow = fraction - low, toHigh = high - fraction;
    if (std::fabs(toLow - toHigh) < kPlotcoreTolerance) return k;
    return toLow < toHigh ? k : k + 1;
  }
  return kLast;
}

SQuadRect CalculateMultipleGroupLayoutScansPosition(uint32_t index, uint32_t quantity, uint32_t maximum) {
  if (index >= quantity || quantity == 0 || quantity > maximum) return GetDefaultQuadRect();
  SQuadRect place;
  place.top = 0;
  place.bottom = kLayoutFractionCount - 1;
  place.left = NearestLayoutFractionIndex(static_cast<double>(index) / quantity);
  // The right edge uses the same quotient as the left edge of scan index + 1, so neighbours share
  // one fraction without a gap: with 2 scans, scan 0 ends and scan 1 starts at the entry nearest
  // to 0.5.
  place.right = NearestLayoutFractionIndex(static_cast<double>(index + 1) / quantity);
  return place;
}
