/*
 * Carries cursor requests to the ultrasound scans, the A-scan component and the phased-array
 * component, keeping no state of its own. A request that needs a component first fetches or
 * narrows it, and answers false, null or -1 when it is absent or refuses. The data cursor's link
 * is instead passed to whichever of its two receivers exists. Plotcore statuses are turned into
 * these plain results here, so callers do not see them.
 */
#include "Application/MainApp/View/Sonoviews/CursorScans.h"

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

bool MoveCoderCell(CGViewScans* scans, bool scanAxis, long cell, bool& changed) {
  changed = false;
  auto* ut = dynamic_cast<CGViewScansUT*>(scans);
  if (!ut) return false;
  const uint32_t cells = ut->GetPatchCellQty(scanAxis ? 0 : 1);
  // A negative cell is refused before the cast to unsigned. With 100 cells, 0 to 99 pass and 100
  // is off the patch.
  if (cell < 0 || static_cast<unsigned long>(cell) >= cells) return false;
  const int32_t now = scanAxis ? ut->GetCoderScanPosition() : ut->GetCoderIndexPosition();
  // Already on the cell counts as success, but `changed` stays false and the scans are not set
  // again.
  if (now == cell) return true;
  const PLOTCORE_STATUS status =
      scanAxis ? ut->SetCoderScanPosition(static_cast<int32_t>(cell)) : ut->SetCoderIndexPosition(static_cast<int32_t>(cell));
  if (PlotcoreFailed(status)) return false;
  changed = true;
  return true;
}

bool IndexCellAndLaw(CGViewScans* scans, uint8_t group, double position, int32_t& cell, uint16_t& law) {
  auto* ut = dynamic_cast<CGViewScansUT*>(scans);
  return ut && !PlotcoreFailed(ut->GetPatchIndexAndContextIndexFromIndexPosition(group, position, cell, law));
}

void SetScansDataCursorLink(CScanGraphics& graphics, uint8_t group, int32_t link) {
  if (CGViewScansUT* container = graphics.Container())
    container->SetDataCursorLinkState(static_cast<CGViewScansUT::EGDIDataCursorLinkState>(link));
  if (CUTBaseComponent* ascan = graphics.AScanComponent())
    ascan->SetAScanDataSource(static_cast<EGDIDataCursorLinkState>(link), group);
}

CAxis* ActiveSScanProbeAxis(const CScanGraphics& graphics) {
  CPABaseComponent* pa = graphics.PAComponent();
  CGViewScansUT* container = graphics.Container();
  if (!pa || !container) return nullptr;
  CISScanAccess* sscans = pa->GetISScanAccessPointer();
  bool active = false;
  for (uint32_t i = 0; sscans && !active && i < sscans->GetSScanQuantity(); ++i) {
    // A failed query must not leave `active` true, since that would end the search on an S-scan
    // whose state is unknown.
    if (PlotcoreFailed(sscans->IsActive(i, active))) active = false;
  }
  if (!active) return nullptr;
  unsigned long id = 0;
  if (PlotcoreFailed(pa->GetAxisIDFromAxisIndex(CPABaseComponent::eProbeAxis, id))) return nullptr;
  return container->GetAxisPtr(static_cast<uint32_t>(id));
}

int32_t ProbeAxisType(const CScanGraphics& graphics, uint8_t group) {
  CPABaseComponent* pa = graphics.PAComponent();
  const SPAGroupInformation* record = pa ? pa->GetGroupInformation(group) : nullptr;
  return record ? record->probeAxisType : -1;
}

}  // namespace sonoviews
