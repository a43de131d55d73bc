/*
 * Routes skip-indicator work by index: the angle skip is handled here, while the other indices go
 * to CGScanUT. An axis id is first turned into an index, the indicator at that index is then set
 * up from its ruler, and its line positions are filled in separately. Failures pass through Fail,
 * which reports the line and hands the same status back.
 */
#include "Application/Plotcore/Paplot/GScanPA.h"

#include <vector>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/GScanPA");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGScanPA::CGScanPA(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                   CAScanDataProcessorUltrasound* processor)
    : CGScanUT(scanTypeId, x, y, z, resources, processor) {}

CGScanPA::~CGScanPA() = default;

// The angle axis is answered before the base class is asked, so its index never depends on the
// base mapping.
PLOTCORE_STATUS CGScanPA::AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const {
  if (axisId == kAngleAxisId) {
    index = kAngleSkipIndex;
    return kPlotcoreDone;
  }
  CGScanUT::AxisIDToSkipArrayIndex(axisId, index);
  // Index 2 means the angle skip here, so a 2 coming from the base for some other axis would be
  // mistaken for it. Everything above 1 therefore becomes 3, which UpdateSkipIndicatorSpacing
  // refuses.
  if (index > 1) index = kSkipIndexQuantity;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanPA::UpdateSkipIndicatorSpacing(uint32_t index) {
  if (index >= kSkipIndexQuantity) return Fail(__LINE__, kPlotcoreBadArgument);
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!skip) return kPlotcoreUnchanged;
  // The angle lines have no spacing to work out: the four constants are passed as positions
  // whatever the ruler shows. Building the vector can throw, and the catch turns that into a
  // status.
  if (index != kAngleSkipIndex) return CGScanUT::UpdateSkipIndicatorSpacing(index);
  try {
    const std::vector<double> angles(std::begin(kAnglePositions), std::end(kAnglePositions));
    const PLOTCORE_STATUS status = skip->SetPredefinedPositions(angles, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Stops at the first failing step and leaves the earlier settings in place. The texts are switched
// on last, once their style, decimals and position are set.
PLOTCORE_STATUS CGScanPA::ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index) {
  if (index != kAngleSkipIndex) return CGScanUT::ApplySkipSpecificInitialisation(ruler, index);
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!ruler || !skip) return Fail(__LINE__, kPlotcoreMissingObject);
  using S = CGSkipIndicator;
  PLOTCORE_STATUS status = skip->SetMode(S::ePredefinedPositions);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (S::eTextIndex text : {S::eText1, S::eText0}) {
    status = skip->SetTextStyle(text, S::ePosition);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // Each label shows the angle with the ruler's own decimals.
  uint8_t decimals = 0;
  status = ruler->GetDecimalQty(decimals);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (S::eTextIndex text : {S::eText1, S::eText0}) {
    status = skip->SetDecimalQuantity(text, decimals);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  int32_t orientation = -1;
  status = ruler->GetOrientation(orientation);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  S::eTextPosition position = S::eNoTextPosition;
  // The label position follows the ruler's direction, and an orientation that is neither of the
  // two ends the setup before a text is shown.
  if (orientation == ePlotcore_Horizontal) {
    position = S::eAboveRight;
  } else if (orientation == ePlotcore_Vertical) {
    position = S::eBelowLeft;
  } else {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  for (S::eTextIndex text : {S::eText1, S::eText0}) {
    status = skip->SetTextPosition(text, position);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  for (S::eTextIndex text : {S::eText1, S::eText0}) {
    status = skip->ShowText(text, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}
