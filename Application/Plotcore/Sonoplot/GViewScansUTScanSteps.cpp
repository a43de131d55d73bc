// What the ultrasound scans container hands to its own scans' classes: the patch's cells and the
// B-scan's zoom area, the C-scans' skew, the data updates of the B-scan, D-scan, C-scans and FFT
// scan, the FFT curve's colour, the strip chart's mode and sizes, and a scan's A-scan synchro.
#include <vector>

#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"

namespace {

using sonoplot::Fail;

}  // namespace

// Passes sizes, signals and settings down to the scan classes, casting the container's general
// scan pointers to the class that has the needed method. A scan that is missing from the container
// is mostly reported as kPlotcoreMissingObject, while a wrong scan handed in by the caller is
// kPlotcoreBadArgument. The palette and special colour calls that take no arguments are refused
// outright, and clearing the screen succeeds without doing anything. The B-scan and D-scan share
// one class and differ in the update method called on them.
PLOTCORE_STATUS CGViewScansUT::SetPaletteEntries() { return Fail(__LINE__, kPlotcoreBadArgument); }

PLOTCORE_STATUS CGViewScansUT::SetSpecialColors() { return Fail(__LINE__, kPlotcoreBadArgument); }

PLOTCORE_STATUS CGViewScansUT::ClearScreen() { return kPlotcoreDone; }

// Gives the B-scan, the two C-scans of each pair and the D-scan the same patch size. The first
// missing or failing scan ends the call, and scans already handled keep the new size.
PLOTCORE_STATUS CGViewScansUT::SetScansPatchCells(uint32_t scanCells, uint32_t indexCells) {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(bscan->SetPatchSize(scanCells, indexCells));
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      auto* cscan = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
      if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
      SONOPLOT_CHECK(cscan->SetPatchSize(scanCells, indexCells));
    }
  }
  auto* dscan = dynamic_cast<CGBScan*>(m_dscan);
  if (!dscan) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(dscan->SetPatchSize(scanCells, indexCells));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateBScanZoomArea() {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(bscan->UpdateZoomArea());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateCScansSkewAngle(uint8_t group, uint32_t skew) {
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  // With no C-scan in the group's list the loop does not run and the call succeeds.
  for (CGScan* scan : cscans) {
    auto* cscan = dynamic_cast<CGCScanUT*>(scan);
    if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
    SONOPLOT_CHECK(cscan->SetInterfaceSkewAngle(skew));
  }
  return kPlotcoreDone;
}

// The scan comes from the caller, so null or another class is a bad argument. The scan's own code
// is returned without a further report.
PLOTCORE_STATUS CGViewScansUT::UpdateCScanTypeSignal(CGScan* scan, const CDataZone::SZone* zone, bool first,
                                                     POINT point, bool second) {
  auto* cscan = dynamic_cast<CGCScanUT*>(scan);
  if (!cscan) return Fail(__LINE__, kPlotcoreBadArgument);
  return cscan->UpdateSignal(zone, first, point, second);
}

void CGViewScansUT::AdjustCScanViewWnd(CGScan* scan, CDataZone::SZone* zone, bool first, bool second) {
  auto* cscan = dynamic_cast<CGCScanUT*>(scan);
  if (!cscan) {
    // There is no code to return, so this report is the only sign that the scan was refused.
    Fail(__LINE__, kPlotcoreBadArgument);
    return;
  }
  // The zone goes last here, after the two flags, unlike in this method's own parameters.
  cscan->AdjustViewWnd(first, second, zone);
}

PLOTCORE_STATUS CGViewScansUT::UpdateFFTScanSignal(const uint8_t* ascans, size_t samples) {
  auto* fft = dynamic_cast<CGFFTScan*>(m_fftScan);
  if (!fft) return Fail(__LINE__, kPlotcoreMissingObject);
  // The sample pointer and count go on unexamined, and the scan's code comes back as it is.
  return fft->UpdateSignal(ascans, samples);
}

PLOTCORE_STATUS CGViewScansUT::SetFFTScanCurveColor(COLORREF color) {
  auto* fft = dynamic_cast<CGFFTScan*>(m_fftScan);
  if (!fft) return Fail(__LINE__, kPlotcoreMissingObject);
  fft->SetCurveColor(color);
  return kPlotcoreDone;
}

// Both arguments are references the scan can change; without a B-scan they keep the caller's
// values and nothing is reported, so set them before the call.
void CGViewScansUT::UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  if (auto* bscan = dynamic_cast<CGBScan*>(m_bscan)) bscan->UpdateBScanTypeSignal(cutCell, patchFirst);
}

void CGViewScansUT::UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  if (auto* dscan = dynamic_cast<CGBScan*>(m_dscan)) dscan->UpdateDScanTypeSignal(cutCell, patchFirst);
}

int32_t CGViewScansUT::GetStripChartMode() const {
  const CStripChartScanUT* strip = UTStripChart();
  // Without an ultrasound strip chart the answer is eInvalidMode, with no report.
  return strip ? strip->GetMode() : CStripChartScanUT::eInvalidMode;
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartGroupQty(uint8_t count) {
  CStripChartScanUT* strip = UTStripChart();
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  strip->SetGroupQty(count);
  return kPlotcoreDone;
}

// Sets the count for one group; the group number is passed to the chart without a check here.
PLOTCORE_STATUS CGViewScansUT::SetStripChartContextQty(uint8_t group, uint16_t count) {
  CStripChartScanUT* strip = UTStripChart();
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  strip->SetContextQty(group, count);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetUTScanAScanSynchro(CGScan* scan, EGdiAScanSynchro synchro) {
  // Accepts any scan derived from CGScanUT, not one particular kind; null fails the same cast and
  // is refused with it.
  auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
  if (!ultrasound) return Fail(__LINE__, kPlotcoreBadArgument);
  SONOPLOT_CHECK(ultrasound->SetAScanSynchro(synchro));
  return kPlotcoreDone;
}
