// What the settings menus tell the ultrasound scan container, made where the setup document's
// header is not seen: both name the sound paths.
#pragma once

#include <cstdint>

class CGViewScans;

namespace sonoviews {

// The acquisition rate of a group's B-scan; false when the container refuses it.
bool SetScanBScanPRF(CGViewScans* scans, uint32_t prf, uint8_t group);

}  // namespace sonoviews
