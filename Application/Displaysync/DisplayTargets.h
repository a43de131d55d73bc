// The calls into the ultrasound scans container and the A-scan component, kept in their own
// unit: the container's headers and the setup document's both name the sound paths.
#pragma once

#include <cstdint>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/WinTypes.h"

class CGViewScansUT;
class CUTBaseComponent;
class CISScanAccess;

namespace displaysync {

constexpr uint32_t kUSoundAxisId = 3010;

uint8_t CurrentGroupOf(const CGViewScansUT* container);
PLOTCORE_STATUS ShownGroupsOf(CGViewScansUT* container, bool shown[8]);
uint8_t CScanPairQuantityOf(const CGViewScansUT* container);
PLOTCORE_STATUS SetCurrentGroup(CGViewScansUT* container, uint8_t group);
PLOTCORE_STATUS SetCurrentContextIndex(CGViewScansUT* container, uint16_t inGroup, uint16_t absolute, uint8_t group);
PLOTCORE_STATUS SetAScanProjectionState(CGViewScansUT* container, uint8_t group, bool state);
PLOTCORE_STATUS SetScanOffset(CGViewScansUT* container, uint8_t group, double offset);
PLOTCORE_STATUS SetIndexOffset(CGViewScansUT* container, uint8_t group, double offset);
PLOTCORE_STATUS SetInterfaceSkewAngle(CGViewScansUT* container, uint32_t skew, uint32_t cscanSkew, uint8_t group);
PLOTCORE_STATUS SetPaletteEntries(CGViewScansUT* container, uint32_t type, const PALETTEENTRY* entries,
                                  uint32_t count);
PLOTCORE_STATUS SetSpecialColors(CGViewScansUT* container, uint32_t type, const PALETTEENTRY* colors,
                                 uint32_t count);
PLOTCORE_STATUS SetConverterFactor(CGViewScansUT* container, double factor, uint8_t group);
// Limits of the ultrasound axis; the unknown-axis status when the container has none.
PLOTCORE_STATUS SetUSoundAxisLimits(CGViewScansUT* container, double start, double range, uint8_t group);
PLOTCORE_STATUS UpdateUSoundResols(CGViewScansUT* container, uint8_t group);
uint32_t SScanQuantityOf(const CISScanAccess* access);
// False when the access object cannot say which group the S-scan shows.
bool SScanGroupOf(const CISScanAccess* access, uint32_t sscan, uint8_t& group);
PLOTCORE_STATUS AScanLayoutID(CUTBaseComponent* ascan, unsigned long index, unsigned long& id);

}  // namespace displaysync
