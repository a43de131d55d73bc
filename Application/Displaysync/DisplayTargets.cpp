#include "Application/Displaysync/DisplayTargets.h"

#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace displaysync {

uint8_t CurrentGroupOf(const CGViewScansUT* container) { return container->GetCurrentGroup(); }

PLOTCORE_STATUS ShownGroupsOf(CGViewScansUT* container, bool shown[8]) {
  return container->GetCurrentlyShownGroupIndexs(shown, 8);
}

uint8_t CScanPairQuantityOf(const CGViewScansUT* container) { return container->GetCScanPairQuantity(); }

PLOTCORE_STATUS SetCurrentGroup(CGViewScansUT* container, uint8_t group) {
  return container->SetCurrentGroup(group, true);
}

PLOTCORE_STATUS SetCurrentContextIndex(CGViewScansUT* container, uint16_t inGroup, uint16_t absolute, uint8_t group) {
  SContextIndexs context;
  context.first = inGroup;
  context.second = absolute;
  return container->SetCurrentContextIndex(context, group);
}

PLOTCORE_STATUS SetAScanProjectionState(CGViewScansUT* container, uint8_t group, bool state) {
  return container->SetAScanProjectionState(group, state);
}

PLOTCORE_STATUS SetScanOffset(CGViewScansUT* container, uint8_t group, double offset) {
  return container->SetScanOffset(group, offset);
}

PLOTCORE_STATUS SetIndexOffset(CGViewScansUT* container, uint8_t group, double offset) {
  return container->SetIndexOffset(group, offset);
}

PLOTCORE_STATUS SetInterfaceSkewAngle(CGViewScansUT* container, uint32_t skew, uint32_t cscanSkew, uint8_t group) {
  return container->SetInterfaceSkewAngle(skew, cscanSkew, group);
}

PLOTCORE_STATUS SetPaletteEntries(CGViewScansUT* container, uint32_t type, const PALETTEENTRY* entries,
                                  uint32_t count) {
  return container->SetPaletteEntries(type, entries, count);
}

PLOTCORE_STATUS SetSpecialColors(CGViewScansUT* container, uint32_t type, const PALETTEENTRY* colors,
                                 uint32_t count) {
  return container->SetSpecialColors(type, colors, count);
}

PLOTCORE_STATUS SetConverterFactor(CGViewScansUT* container, double factor, uint8_t group) {
  return container->SetUltrasoundConverterFactorSecondToDisplayUnit(factor, group);
}

PLOTCORE_STATUS SetUSoundAxisLimits(CGViewScansUT* container, double start, double range, uint8_t group) {
  CAxis* axis = container->GetAxisPtr(kUSoundAxisId);
  if (!axis) return kPlotcoreUnknownAxis;
  return axis->SetLimits(start, range, false, true, true, group);
}

PLOTCORE_STATUS UpdateUSoundResols(CGViewScansUT* container, uint8_t group) {
  return container->UpdateUSoundResols(kUSoundAxisId, group);
}

uint32_t SScanQuantityOf(const CISScanAccess* access) { return access->GetSScanQuantity(); }

bool SScanGroupOf(const CISScanAccess* access, uint32_t sscan, uint8_t& group) {
  unsigned char shown = 0;
  if (PlotcoreFailed(access->GetGroupIndex(sscan, shown))) return false;
  group = shown;
  return true;
}

PLOTCORE_STATUS AScanLayoutID(CUTBaseComponent* ascan, unsigned long index, unsigned long& id) {
  return ascan->GetLayoutIDFromLayoutIndex(index, id);
}

}  // namespace displaysync
