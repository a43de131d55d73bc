// The ultrasound scan container of the views, made where the setup document's header is not
// seen: both name the sound paths.
#pragma once

#include <cstdint>
#include <memory>

class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;
class CGViewScans;

namespace sonoviews {

std::unique_ptr<CGViewScans> MakeUltrasoundScans(CAScanDataProcessorUltrasound* ascans,
                                                 CCScanDataProcessorUltrasound* cscans);
// The container's group quantity.
void SetScanGroupQty(CGViewScans* scans, uint8_t groups);

}  // namespace sonoviews
