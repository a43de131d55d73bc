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
// The second ultrasound axis: the depth of a true-depth S-scan.
constexpr uint32_t kDepthAxisId = 3011;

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
PLOTCORE_STATUS SetUSoundAxisLimits(CGViewScansUT* container, double start, double range, uint8_t group,
                                    uint32_t axisId = kUSoundAxisId);
PLOTCORE_STATUS UpdateUSoundResols(CGViewScansUT* container, uint8_t group, uint32_t axisId = kUSoundAxisId);
uint32_t SScanQuantityOf(const CISScanAccess* access);
// False when the access object cannot say which group the S-scan shows.
bool SScanGroupOf(const CISScanAccess* access, uint32_t sscan, uint8_t& group);
PLOTCORE_STATUS AScanLayoutID(CUTBaseComponent* ascan, unsigned long index, unsigned long& id);

// The init block: owner and ruler messages off, the window hidden, then both restored.
PLOTCORE_STATUS BeginGDIInit(CGViewScansUT* container, bool& ownerActive, bool& rulerActive);
PLOTCORE_STATUS EndGDIInit(CGViewScansUT* container, bool ownerActive, bool rulerActive);

// The DSP definitions of each scan kind and the probe-axis message, held back while locked.
enum EDefinitionLock { eAScanDefinitionLock, eBScanDefinitionLock, eSScanDefinitionLock, eProbeAxisMessageLock };
// The lock state it replaced.
bool SetDefinitionLock(CGViewScansUT* container, EDefinitionLock lock, bool locked);
void SendDSPAScanDefinition(CGViewScansUT* container, uint8_t group, bool forced);
PLOTCORE_STATUS SendDSPBScanDefinition(CGViewScansUT* container, uint8_t group, bool forced, bool clear);
void SendDSPSScanDefinition(CGViewScansUT* container, uint8_t group, bool forced);
void SendProbeAxisUpdateMessage(CGViewScansUT* container, uint8_t group, bool forced);

bool IsValidLayoutID(const CGViewScansUT* container, uint32_t layoutId);
PLOTCORE_STATUS SetLayout(CGViewScansUT* container, uint32_t layoutId);
PLOTCORE_STATUS UpdateLayoutWithoutValidating(CGViewScansUT* container);
PLOTCORE_STATUS SetBScanAcceleratedParsingState(CGViewScansUT* container, uint8_t group, bool on);

// Gates, measurements and sources in the display's numbering; the C-scan index is the C-scan
// of the pair (source 0 or 1).
PLOTCORE_STATUS SetCScanSource(CGViewScansUT* container, uint8_t pair, uint8_t cscan, uint8_t group, int32_t gate,
                               int32_t source);
PLOTCORE_STATUS SetCScanThicknessSource(CGViewScansUT* container, uint8_t pair, uint8_t cscan, uint8_t group,
                                        int32_t gate1, int32_t mode1, int32_t gate2, int32_t mode2);
PLOTCORE_STATUS SetStripChartThicknessSource(CGViewScansUT* container, uint8_t group, int32_t gate1, int32_t mode1,
                                             int32_t gate2, int32_t mode2);
PLOTCORE_STATUS SetStripChartData1(CGViewScansUT* container, int32_t type);
PLOTCORE_STATUS SetStripChartData2(CGViewScansUT* container, int32_t type);
PLOTCORE_STATUS SetStripChartMode(CGViewScansUT* container, int32_t mode);
PLOTCORE_STATUS SetStripChartRealTimeRange(CGViewScansUT* container, double range);
PLOTCORE_STATUS SetStripChartPRFSpeed(CGViewScansUT* container, uint32_t prf);
PLOTCORE_STATUS SetStripChartOrientation(CGViewScansUT* container, int32_t orientation);

}  // namespace displaysync
