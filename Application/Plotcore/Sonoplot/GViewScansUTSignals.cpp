// The ultrasound scans container's data-signal entry points, called at every display refresh
// with what the acquisition added, and the accessors of its C-scans, B-scan and D-scan.
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/StripChartScan.h"

namespace {

using sonoplot::Fail;

// The A-B-C layout keeps the C-scan's view window where it is along the scan axis.
constexpr uint32_t kABCLayout = 3001;

}  // namespace

// Compares the id with the first axis entry of the C-scan's X and Y directions. An axis whose id
// cannot be read counts as no match, and a missing C-scan is reported and answered with false.
bool CGViewScansUT::IsCScanAxis(uint8_t pair, eCScanIndexBySource source, uint32_t axisId) const {
  CGScan* scan = GetCScanUTPointer(pair, source);
  if (!scan) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    return false;
  }
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis}) {
    uint32_t id = 0;
    if (!PlotcoreFailed(scan->GetAxisID(axis, 0, id)) && id == axisId) return true;
  }
  return false;
}

PLOTCORE_STATUS CGViewScansUT::GetCScanGroupIndex(uint8_t pair, eCScanIndexBySource source, uint8_t& group) const {
  CGScan* scan = GetCScanUTPointer(pair, source);
  if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
  group = scan->GetCurrentGroup();
  return kPlotcoreDone;
}

// Without a scan the answer is 0, the same as for group 0, so a caller that must tell the two
// apart has to test for the scan itself. The D-scan accessor below does the same.
uint8_t CGViewScansUT::GetBScanGroupIndex() const { return m_bscan ? m_bscan->GetCurrentGroup() : 0; }

uint8_t CGViewScansUT::GetDScanGroupIndex() const { return m_dscan ? m_dscan->GetCurrentGroup() : 0; }

// The display refresh must not be broken by an exception, so it is turned into a status here, as
// in the other signal methods.
PLOTCORE_STATUS CGViewScansUT::UpdateCScanSignal(uint8_t pair, eCScanIndexBySource source,
                                                 const CDataZone::SZone* zone, bool first, POINT point,
                                                 bool second) {
  try {
    CGScan* scan = GetCScanUTPointer(pair, source);
    if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
    // An inactive C-scan is skipped before any work, and the caller gets kPlotcoreDone as if it
    // had been updated.
    if (!scan->IsActive()) return kPlotcoreDone;
    const PLOTCORE_STATUS status = UpdateCScanTypeSignal(scan, zone, first, point, second);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return status;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::UpdateFFTSignal(const uint8_t* ascans, size_t samples) {
  try {
    // No A-scans means nothing to transform. This is tested before the scan, so a call without
    // data succeeds even when there is no FFT scan.
    if (!ascans) return kPlotcoreDone;
    if (!m_fftScan) return kPlotcoreMissingObject;
    return UpdateFFTScanSignal(ascans, samples);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Without a B-scan both reference arguments keep the caller's values. An exception can only be
// reported, as there is no status to return.
void CGViewScansUT::UpdateBScanSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    if (m_bscan) UpdateBScanTypeSignal(cutCell, patchFirst);
  } catch (...) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  }
}

void CGViewScansUT::UpdateDScanSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    if (m_dscan) UpdateDScanTypeSignal(cutCell, patchFirst);
  } catch (...) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  }
}

// A missing strip chart is returned as a status but not reported, which keeps repeated refreshes
// from filling the report.
PLOTCORE_STATUS CGViewScansUT::UpdateStripChartSignal(bool canWrap, bool wrapped, POINT first, POINT last) {
  try {
    if (!m_stripChart) return kPlotcoreMissingObject;
    return m_stripChart->UpdateSignal(canWrap, wrapped, first, last);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGViewScansUT::AdjustCScanViewRectangle(uint8_t pair, eCScanIndexBySource source, CDataZone::SZone* zone) {
  try {
    // An unknown pair or source is reported by the accessor; a C-scan not made yet has nothing to adjust.
    CGScan* scan = GetCScanUTPointer(pair, source);
    // The third argument is false for the A-B-C layout alone.
    if (scan) AdjustCScanViewWnd(scan, zone, GetLayout() != kABCLayout, true);
  } catch (...) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  }
}
