#include "Application/MainApp/View/Sonoviews/SettingsScans.h"

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

bool SetScanBScanPRF(CGViewScans* scans, uint32_t prf, uint8_t group) {
  auto* ultrasound = dynamic_cast<CGViewScansUT*>(scans);
  return !ultrasound || ultrasound->SetBScanPRF(prf, group) >= 0;
}

}  // namespace sonoviews
