/*
 * Turns a group's TOFD geometry into depth tables for the rulers and settings for the B-scan's
 * arcs. FillTOFDRulers walks the container's active generator pairs, has FillTOFDRuler write one
 * depth per pixel for those of the group, and then asks once for a redraw. UpdateTOFDArcs hands
 * over the geometry, then the visibility, then the optional recompute and the cursor update;
 * ReadTOFDArc reads an arc's settings back. Nothing is kept here between calls, and a refused step
 * ends the call with false.
 */
#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"

#include <vector>

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/TOFD/CTOFDComputeDepth.h"

namespace sonoviews {

namespace {

// Has to stay equal to kTOFDDepthAxisId in TOFDRuler.cpp, which names the same depth axis.
constexpr uint32_t kTOFDRulerAxis = 3012;
// The rulers' "unit or data type changed" update: it makes a ruler take its ticks anew.
constexpr uint32_t kRulerTicksChanged = 16;

}  // namespace

bool FillTOFDRuler(CTickGenerator& time, CTickGenerator& tofd, const CTOFDComputeDepth& depth, double secondsFactor,
                   double depthFactor) {
  // Null when the generator takes no table, which the check below turns into false.
  auto* table = dynamic_cast<CExternalTickGenerator*>(&tofd);
  const long pixels = time.GetFormatInformationPointer()->rulerLength;
  // A ruler of one pixel is refused like an empty one, and secondsFactor is checked because the
  // loop divides by it.
  if (!table || pixels < 2 || secondsFactor == 0) return false;
  // Both ends are inclusive: 400 pixels give 0 to 399, exactly the entries the loop writes through
  // the raw pointer.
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
  // Comes after the loop because the longest label depends on the new values.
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
    // Skips other groups and pairs lacking one of their two generators.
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

bool UpdateTOFDArcs(CScanGraphics& graphics, uint8_t group, const STOFDArcSettings& settings) {
  CGViewScansUT* container = graphics.Container();
  if (!container) return true;
  const auto type = settings.scanType == 1 ? eTOFDScanAcrossProbeLine : eTOFDScanAlongProbeLine;
  // Without a velocity no arc can be drawn: the arcs are hidden rather than given one.
  const bool drawable = settings.velocity > 0 && settings.pcsFlat > 0;
  // The chain stops at the first refusal. When nothing can be drawn, the scans keep the geometry
  // they had.
  if (drawable && (PlotcoreFailed(container->SetTOFDScanType(group, type)) ||
                   PlotcoreFailed(container->SetTOFDPCSFlat(group, settings.pcsFlat)) ||
                   PlotcoreFailed(container->SetTOFDDistanceBetweenSurfaceAndPCSFlat(group, settings.surfaceDistance)) ||
                   PlotcoreFailed(container->SetTOFDMaterialVelocity(group, settings.velocity)) ||
                   PlotcoreFailed(container->SetTOFDWedgeDelay(group, settings.delay)))) {
    return false;
  }
  // Runs for undrawable settings too, since this call is what hides the arcs: default settings
  // have velocity 0 and so switch them off.
  if (PlotcoreFailed(container->ShowTOFDHyperbolicCursors(group, settings.shown && drawable))) return false;
  if (!settings.shown || !drawable) return true;
  if (settings.compute && PlotcoreFailed(container->ForceTOFDHyperbolicCursorsCompute(group))) return false;
  return !PlotcoreFailed(container->UpdateTOFDHyperbolicCursors(group));
}

bool ReadTOFDArc(CScanGraphics& graphics, uint8_t group, int which, STOFDArcSettings* settings, double* depth) {
  constexpr unsigned long kBScanType = 201000;
  CGViewScansUT* container = graphics.Container();
  CGHyperbolicCursor* arc = nullptr;
  // The search ends at the first B-scan of the group that yields an arc.
  for (size_t i = 0; container && !arc && i < container->GetScansQuantity(); ++i) {
    CGViewScans::SScanOwner* owner = container->GetScan(i);
    auto* bscan = owner ? dynamic_cast<CGBScan*>(owner->scan) : nullptr;
    if (bscan && bscan->GetScanTypeID() == kBScanType && bscan->GetCurrentGroup() == group) {
      arc = bscan->GetHyperbolicCursor(which);
    }
  }
  if (!arc) return false;
  settings->scanType = arc->GetScanType();
  settings->pcsFlat = arc->GetPCSFlat();
  settings->surfaceDistance = arc->GetDistanceBetweenSurfaceAndPCSFlat();
  settings->velocity = arc->GetMaterialVelocity();
  settings->delay = arc->GetWedgeDelay();
  settings->shown = arc->IsEnabled();
  *depth = arc->GetDepth();
  return true;
}

}  // namespace sonoviews
