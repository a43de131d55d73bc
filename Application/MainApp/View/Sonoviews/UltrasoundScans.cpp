#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

std::unique_ptr<CGViewScans> MakeUltrasoundScans(CAScanDataProcessorUltrasound* ascans,
                                                 CCScanDataProcessorUltrasound* cscans) {
  auto scans = std::make_unique<CGViewScansUT>(ascans, cscans);
  scans->SetCScanPairQuantity(1);
  return scans;
}

void SetScanGroupQty(CGViewScans* scans, uint8_t groups) {
  if (scans) scans->SetGroupQty(groups);
}

}  // namespace sonoviews
