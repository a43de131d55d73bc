#include "Application/MainApp/View/Sonoviews/PartOverlayScans.h"

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

namespace {

// The ultrasound axes of the scans, along which the skip lines are drawn.
constexpr uint32_t kUSoundAxes[] = {3010, 3011};

}  // namespace

bool HasAScanComponent(const CScanGraphics& graphics) {
  return graphics.IsCreated() && graphics.AScanComponent() != nullptr;
}

bool ShowScanSkipLines(CScanGraphics& graphics, uint8_t group, bool shown) {
  CGViewScansUT* scans = graphics.IsCreated() ? graphics.Container() : nullptr;
  if (!scans) return true;
  bool done = true;
  for (uint32_t axis : kUSoundAxes) done = !PlotcoreFailed(scans->SetSkipsEnable(group, axis, shown)) && done;
  return done;
}

bool SetScanSkipSpacing(CScanGraphics& graphics, uint8_t group, double spacing) {
  CGViewScansUT* scans = graphics.IsCreated() ? graphics.Container() : nullptr;
  return !scans || !PlotcoreFailed(scans->SetSpecimenLength(group, spacing));
}

bool GetScanSkipSpacing(const CScanGraphics& graphics, uint8_t group, double& spacing) {
  const CGViewScansUT* scans = graphics.IsCreated() ? graphics.Container() : nullptr;
  return scans && !PlotcoreFailed(scans->GetSpecimenLength(group, spacing));
}

bool ShowAScanOverlayTextBoxes(CScanGraphics& graphics, uint8_t group, bool shown) {
  CUTBaseComponent* ascan = graphics.IsCreated() ? graphics.AScanComponent() : nullptr;
  if (!ascan) return true;
  bool done = true;
  for (int box = CGAScan::eOverlayNone; box <= CGAScan::eOverlayReference; ++box) {
    done = !PlotcoreFailed(ascan->ShowAScanOvelrayTextBox(static_cast<CGAScan::eOverlay>(box), group, shown)) && done;
  }
  return done;
}

bool UpdateAScanCurrentGroupIndicator(CScanGraphics& graphics) {
  CUTBaseComponent* ascan = graphics.IsCreated() ? graphics.AScanComponent() : nullptr;
  return !ascan || !PlotcoreFailed(ascan->UpdateAScanCurrentGroupIndicator());
}

}  // namespace sonoviews
