#include <memory>

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;

namespace menuframetest {

namespace {

// The view gives the container its palettes; the test's container needs none.
class CTestScans : public CGViewScansUT {
 public:
  using CGViewScansUT::CGViewScansUT;
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }
};

}  // namespace

std::unique_ptr<CGViewScans> MakeScans(CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans) {
  auto scans = std::make_unique<CTestScans>(ascans, cscans);
  scans->SetCScanPairQuantity(1);
  return scans;
}

}  // namespace menuframetest
