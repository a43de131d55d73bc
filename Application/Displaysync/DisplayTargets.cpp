/*
 * Hands plain integers, flags and pointers on to the ultrasound scans container, the A-scan
 * component and the S-scan access object. Nothing is kept between calls, and the pointers are used
 * unchecked, so a caller must hold a valid one before it calls. Two pairs carry state through the
 * caller: the flags filled by BeginGDIInit go back into EndGDIInit, and the state returned by
 * SetDefinitionLock goes back into it to restore the lock. Values arrive converted to the
 * display's units and numbering; the casts here change the type, not the value.
 */
#include "Application/Displaysync/DisplayTargets.h"

#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace displaysync {

uint8_t CurrentGroupOf(const CGViewScansUT* container) { return container->GetCurrentGroup(); }

// The array parameter is a plain pointer to the compiler, so a shorter array would not be caught:
// the caller must provide room for the 8 flags asked for here.
PLOTCORE_STATUS ShownGroupsOf(CGViewScansUT* container, bool shown[8]) {
  return container->GetCurrentlyShownGroupIndexs(shown, 8);
}

uint8_t CScanPairQuantityOf(const CGViewScansUT* container) { return container->GetCScanPairQuantity(); }

PLOTCORE_STATUS SetCurrentGroup(CGViewScansUT* container, uint8_t group) {
  return container->SetCurrentGroup(group, true);
}

// The two indexes have the same type and would swap without a warning: the index within the group
// goes first, the absolute one second. For context 1 of a group whose first context is 2, they are
// 1 and 3.
PLOTCORE_STATUS SetCurrentContextIndex(CGViewScansUT* container, uint16_t inGroup, uint16_t absolute, uint8_t group) {
  SContextIndexs context;
  context.first = inGroup;
  context.second = absolute;
  return container->SetCurrentContextIndex(context, group);
}

PLOTCORE_STATUS SetAScanProjectionState(CGViewScansUT* container, uint8_t group, bool state) {
  return container->SetAScanProjectionState(group, state);
}

// The offset is already in display distance: a setup offset of 0.0125 with a distance factor of
// 1000 arrives as 12.5.
PLOTCORE_STATUS SetScanOffset(CGViewScansUT* container, uint8_t group, double offset) {
  return container->SetScanOffset(group, offset);
}

PLOTCORE_STATUS SetIndexOffset(CGViewScansUT* container, uint8_t group, double offset) {
  return container->SetIndexOffset(group, offset);
}

// The interface skew is in tenths of a degree, so a quarter turn is 900. The group comes last
// here, unlike in the offset calls above.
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

// The factor comes before the group. A swapped call would still compile, with the factor cut down
// to a byte.
PLOTCORE_STATUS SetConverterFactor(CGViewScansUT* container, double factor, uint8_t group) {
  return container->SetUltrasoundConverterFactorSecondToDisplayUnit(factor, group);
}

// The second limit is an extent, not an end: an axis from 4e-6 to 24e-6 is passed as 4e-6 and
// 20e-6.
PLOTCORE_STATUS SetUSoundAxisLimits(CGViewScansUT* container, double start, double range, uint8_t group,
                                    uint32_t axisId) {
  CAxis* axis = container->GetAxisPtr(axisId);
  // A missing axis becomes a failed status, so callers treat it like a refused push instead of
  // testing a pointer.
  if (!axis) return kPlotcoreUnknownAxis;
  return axis->SetLimits(start, range, false, true, true, group);
}

PLOTCORE_STATUS UpdateUSoundResols(CGViewScansUT* container, uint8_t group, uint32_t axisId) {
  return container->UpdateUSoundResols(axisId, group);
}

uint32_t SScanQuantityOf(const CISScanAccess* access) { return access->GetSScanQuantity(); }

// The answer goes through a local, so the caller's group keeps its value when the access object
// fails.
bool SScanGroupOf(const CISScanAccess* access, uint32_t sscan, uint8_t& group) {
  unsigned char shown = 0;
  if (PlotcoreFailed(access->GetGroupIndex(sscan, shown))) return false;
  group = shown;
  return true;
}

PLOTCORE_STATUS AScanLayoutID(CUTBaseComponent* ascan, unsigned long index, unsigned long& id) {
  return ascan->GetLayoutIDFromLayoutIndex(index, id);
}

// Both flags are outputs. Keep them until EndGDIInit, which needs them to put back messages that
// were already muted before the block.
PLOTCORE_STATUS BeginGDIInit(CGViewScansUT* container, bool& ownerActive, bool& rulerActive) {
  return container->BeginGDIInit(ownerActive, rulerActive);
}

PLOTCORE_STATUS EndGDIInit(CGViewScansUT* container, bool ownerActive, bool rulerActive) {
  return container->EndGDIInit(ownerActive, rulerActive);
}

bool SetDefinitionLock(CGViewScansUT* container, EDefinitionLock lock, bool locked) {
  switch (lock) {
    case eAScanDefinitionLock: return container->SetDSPAScanDefineLockedState(locked);
    case eBScanDefinitionLock: return container->SetDSPBScanDefineLockedState(locked);
    case eSScanDefinitionLock: return container->SetDSPSScanDefineLockedState(locked);
    case eProbeAxisMessageLock: return container->SetProbeAxisUpdateMessageLockedState(locked);
  }
  // Reached only with a value outside the four enumerators; the answer then reads as "was not
  // locked".
  return false;
}

// A request made while the lock is on is held. A forced call made after unlocking is the flush,
// and the group it names does not choose what goes out: a flush naming group 0 can release the
// definition held for group 1.
void SendDSPAScanDefinition(CGViewScansUT* container, uint8_t group, bool forced) {
  container->SendDSPAScanDefinition(group, forced);
}

PLOTCORE_STATUS SendDSPBScanDefinition(CGViewScansUT* container, uint8_t group, bool forced, bool clear) {
  return container->SendDSPBScanDefinition(group, forced, clear);
}

void SendDSPSScanDefinition(CGViewScansUT* container, uint8_t group, bool forced) {
  container->SendDSPSScanDefinition(group, forced);
}

void SendProbeAxisUpdateMessage(CGViewScansUT* container, uint8_t group, bool forced) {
  container->SendProbeAxisUpdateMessage(group, forced);
}

bool IsValidLayoutID(const CGViewScansUT* container, uint32_t layoutId) { return container->IsValidLayoutID(layoutId); }

PLOTCORE_STATUS SetLayout(CGViewScansUT* container, uint32_t layoutId) { return container->SetLayout(layoutId); }

PLOTCORE_STATUS UpdateLayoutWithoutValidating(CGViewScansUT* container) {
  return container->UpdateLayoutWithoutValidating();
}

PLOTCORE_STATUS SetBScanAcceleratedParsingState(CGViewScansUT* container, uint8_t group, bool on) {
  return container->SetBScanAcceleratedParsingState(group, on);
}

namespace {
using Gate = CCScanDataProcessorUltrasound::eGate;
using Measurement = CCScanDataProcessorUltrasound::eMeasurementIndex;
}  // namespace

// Gate and source must already be in the display's numbering, because the cast looks nothing up. A
// setup gate number passed directly would select whichever gate has that value in the display.
PLOTCORE_STATUS SetCScanSource(CGViewScansUT* container, uint8_t pair, uint8_t cscan, uint8_t group, int32_t gate,
                               int32_t source) {
  return container->SetCScanSource(pair, static_cast<eCScanIndexBySource>(cscan), group, static_cast<Gate>(gate),
                                   source);
}

// Each gate is followed by its own measurement. A thickness with one gate passes the display's "no
// gate" and "no measurement" values as the second pair.
PLOTCORE_STATUS SetCScanThicknessSource(CGViewScansUT* container, uint8_t pair, uint8_t cscan, uint8_t group,
                                        int32_t gate1, int32_t mode1, int32_t gate2, int32_t mode2) {
  return container->SetCScanThicknessSource(pair, static_cast<eCScanIndexBySource>(cscan), group,
                                            static_cast<Gate>(gate1), static_cast<Measurement>(mode1),
                                            static_cast<Gate>(gate2), static_cast<Measurement>(mode2));
}

PLOTCORE_STATUS SetStripChartThicknessSource(CGViewScansUT* container, uint8_t group, int32_t gate1, int32_t mode1,
                                             int32_t gate2, int32_t mode2) {
  return container->SetStripChartThicknessSource(group, static_cast<Gate>(gate1), static_cast<Measurement>(mode1),
                                                 static_cast<Gate>(gate2), static_cast<Measurement>(mode2));
}

PLOTCORE_STATUS SetStripChartData1(CGViewScansUT* container, int32_t type) { return container->SetStripChartData1(type); }

PLOTCORE_STATUS SetStripChartData2(CGViewScansUT* container, int32_t type) { return container->SetStripChartData2(type); }

PLOTCORE_STATUS SetStripChartMode(CGViewScansUT* container, int32_t mode) { return container->SetStripChartMode(mode); }

PLOTCORE_STATUS SetStripChartRealTimeRange(CGViewScansUT* container, double range) {
  return container->SetStripChartRealTimeRange(range);
}

// The speed is a whole number, so the caller does the truncation and the range check: an average
// rate of 123.9 arrives as 123.
PLOTCORE_STATUS SetStripChartPRFSpeed(CGViewScansUT* container, uint32_t prf) {
  return container->SetStripChartPRFSpeed(prf);
}

PLOTCORE_STATUS SetStripChartOrientation(CGViewScansUT* container, int32_t orientation) {
  return container->SetStripChartOrientation(orientation);
}

}  // namespace displaysync
