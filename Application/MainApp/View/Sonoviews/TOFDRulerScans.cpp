#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"

#include <vector>

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/TOFD/CTOFDComputeDepth.h"

namespace sonoviews {

namespace {

constexpr uint32_t kTOFDRulerAxis = 3012;
// The rulers' "unit or data type changed" update: it makes a ruler take its ticks anew.
constexpr uint32_t kRulerTicksChanged = 16;

}  // namespace

bool FillTOFDRuler(CTickGenerator& time, CTickGenerator& tofd, const CTOFDComputeDepth& depth, double secondsFactor,
                   double depthFactor) {
  auto* table = dynamic_cast<CExternalTickGenerator*>(&tofd);
  const long pixels = time.GetFormatInformationPointer()->rulerLength;
  if (!table || pixels < 2 || secondsFactor == 0) return false;
  if (PlotcoreFailed(table->SetFirstAndLastValidPixel(0, static_cast<int32_t>(pixels - 1)))) return false;
  double* values = table->GetPositionLUT();
  if (!values) return false;
  for (long pixel = 0; pixel < pixels; ++pixel) {
    double shown = 0;
    if (PlotcoreFailed(time.PixelToPositionHiPrecision(static_cast<double>(pixel), shown))) return false;
    bool valid = false;
    const double metres = depth.Compute(shown / secondsFactor, valid);
    // Before the lateral wave no tip can answer: the ruler starts at the surface there.
    values[pixel] = valid ? metres * depthFactor : 0.0;
  }
  return !PlotcoreFailed(table->UpdateLonguestNumberString());
}

bool FillTOFDRulers(CScanGraphics& graphics, uint8_t group, const CTOFDComputeDepth& depth, double secondsFactor,
                    double depthFactor) {
  CGViewScansUT* container = graphics.Container();
  if (!container) return true;
  std::vector<CGViewScansUT::STOFDGenerator> generators;
  if (PlotcoreFailed(container->GetActiveTOFDTickGenerators(generators))) return false;
  bool filled = false;
  for (const CGViewScansUT::STOFDGenerator& one : generators) {
    if (one.group != group || !one.rulerTickGenerator || !one.tofdRulerTickGenerator) continue;
    if (!FillTOFDRuler(*one.rulerTickGenerator, *one.tofdRulerTickGenerator, depth, secondsFactor, depthFactor)) {
      return false;
    }
    filled = true;
  }
  if (!filled) return true;
  SAxisMessageInfo info;
  info.axisId = kTOFDRulerAxis;
  info.group = group;
  return !PlotcoreFailed(container->UpdateRulerZoombars(&info, kRulerTicksChanged));
}

}  // namespace sonoviews
