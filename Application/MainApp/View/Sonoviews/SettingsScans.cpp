/*
 * Passes settings on to the ultrasound scan container and to the display updates. The two
 * container functions cast down to CGViewScansUT and count a null container or one of another kind
 * as success, so only a negative code from the container reads as refusal.
 */
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"

#include <algorithm>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

bool SetScanBScanPRF(CGViewScans* scans, uint32_t prf, uint8_t group) {
  auto* ultrasound = dynamic_cast<CGViewScansUT*>(scans);
  return !ultrasound || ultrasound->SetBScanPRF(prf, group) >= 0;
}

bool WriteScanBeamAndWedgeDelays(CGViewScans* scans, uint8_t group, const std::vector<double>& delays) {
  auto* ultrasound = dynamic_cast<CGViewScansUT*>(scans);
  if (!ultrasound) return true;
  uint16_t count = 0;
  double* table = nullptr;
  ultrasound->GetBeamAndWedgeDelaysPointer(group, count, table);
  // The sizes must match before the copy: a longer vector would write past the container's table.
  if (!table || count != delays.size()) return true;
  std::copy(delays.begin(), delays.end(), table);
  return ultrasound->BeamAndWedgeDelaysPointerUpdateCompleted(group) >= 0;
}

void UpdateProbeAxisLimitsAndSScanCursor(CScanGraphics& graphics, uint8_t group) {
  CDataDisplayUpdates* updates = graphics.IsCreated() ? graphics.Updates() : nullptr;
  // The cursor moves only after the limits update returns true.
  if (updates && updates->UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group)) updates->UpdateGDISScanCursorFromDSP(group);
}

}  // namespace sonoviews
