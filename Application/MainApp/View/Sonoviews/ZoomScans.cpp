/*
 * Compares an axis id with the amplitude axis id that each component present in the scans reports
 * for itself.
 */
#include "Application/MainApp/View/Sonoviews/ZoomScans.h"

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"

namespace sonoviews {

int IsComponentAmplitudeAxis(const CScanGraphics& graphics, uint32_t axisId) {
  int answer = 0;
  unsigned long id = 0;
  if (CPABaseComponent* pa = graphics.PAComponent()) {
    if (PlotcoreFailed(pa->GetAxisIDFromAxisIndex(CPABaseComponent::eAmplitudeAxis, id))) return -1;
    if (id == axisId) answer = 1;
  }
  if (CUTBaseComponent* ut = graphics.AScanComponent()) {
    // A failure here gives -1 even if the phased-array component has already matched.
    if (PlotcoreFailed(ut->GetAxisIDFromAxisIndex(CUTBaseComponent::eAmplitudeAxis, id))) return -1;
    if (id == axisId) answer = 1;
  }
  // Still 0 when the scans have neither component.
  return answer;
}

}  // namespace sonoviews
