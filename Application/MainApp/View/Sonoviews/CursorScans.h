// What the cursor controls ask of the scans, made where the setup document's header is not seen:
// the encoder cells under the data cursors, the data cursor's link to the other cursors and the
// S-scan's probe axis.
#pragma once

#include <cstdint>

class CAxis;
class CGViewScans;

namespace sonoviews {

class CScanGraphics;

// The encoder cell of the scan (or index) axis set; `changed` says whether the scans took a new
// one. False without the scans or for a cell off the patch.
bool MoveCoderCell(CGViewScans* scans, bool scanAxis, long cell, bool& changed);
// The patch cell and the law under an index-axis position of the group.
bool IndexCellAndLaw(CGViewScans* scans, uint8_t group, double position, int32_t& cell, uint16_t& law);
// The data cursor's link (0 free, 1 on the reference, 2 on the measure, 3 free of the mouse) to
// the scans and the group's A-scans.
void SetScansDataCursorLink(CScanGraphics& graphics, uint8_t group, int32_t link);
// The phased-array component's probe axis while one of its S-scans is active; null otherwise.
CAxis* ActiveSScanProbeAxis(const CScanGraphics& graphics);
// The probe axis's type for the group (7 along the index axis, 13 along the scan axis); -1
// without the phased-array component.
int32_t ProbeAxisType(const CScanGraphics& graphics, uint8_t group);

}  // namespace sonoviews
