// What the settings menus tell the ultrasound scan container, made where the setup document's
// header is not seen: both name the sound paths.
#pragma once

#include <cstdint>
#include <vector>

class CGViewScans;

namespace sonoviews {
class CScanGraphics;
}

namespace sonoviews {

// The acquisition rate of a group's B-scan; false when the container refuses it.
bool SetScanBScanPRF(CGViewScans* scans, uint32_t prf, uint8_t group);
// The scans' table of beam-plus-wedge delays of a group, one a context, rewritten; a table of
// another size is left as it is. False when the container refuses the update.
bool WriteScanBeamAndWedgeDelays(CGViewScans* scans, uint8_t group, const std::vector<double>& delays);
// The probe axis's limits of a group from the setup and the DSP, and the S-scan cursor after
// them when they changed.
void UpdateProbeAxisLimitsAndSScanCursor(CScanGraphics& graphics, uint8_t group);

}  // namespace sonoviews
