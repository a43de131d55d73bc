// The settings of the container's own scans that the ultrasound view sets and asks through the
// container: the B-scan and D-scan, the C-scans, the FFT scan and the strip chart. The container
// keeps none of them but the B-scan's accelerated parsing; each goes to the scan that takes it.
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/ZoomManager.h"

namespace {

using sonoplot::Fail;

// Finds the scan a setting belongs to, checks that it exists and has the expected class, and
// passes the value on. B-scan calls that name a group go through BScanOfGroup, C-scan setters
// through OnCScan or a lookup by pair and source, and strip chart setters through UTStripChart.
// Yes-or-no questions about axes and zoom treat a missing scan as a plain no, while setters report
// it. Where a setting also affects axes, zoom or palette, the scan is changed first and the
// dependent update follows. Strip chart tables are the exception to passing values straight
// through: the container holds them while the chart reads them.
bool UsesAxis(const CGScan* scan, uint32_t axisId) {
  // A null scan uses no axis, so callers can pass a member pointer without testing it. The index
  // is only there for the call to IsScanAxis and is dropped afterwards.
  CGScan::eGraphicalAxisIndex index = CGScan::eNoAxis;
  return scan && scan->IsScanAxis(axisId, index);
}

// The C-scan takes the setting; anything else is refused.
template <class Apply>
PLOTCORE_STATUS OnCScan(CGScan* cscan, Apply apply) {
  // The cast gives null both for a null scan and for a scan of another class, so one test refuses
  // both. Any code from apply that is not a failure becomes kPlotcoreDone.
  auto* typed = dynamic_cast<CGCScanUT*>(cscan);
  if (!typed) return Fail(__LINE__, kPlotcoreBadArgument);
  SONOPLOT_CHECK(apply(*typed));
  return kPlotcoreDone;
}

// Stops at the first C-scan that fails; those before it keep the new setting. A failure is
// reported twice, once inside OnCScan and once here. An empty list succeeds without doing
// anything.
template <class Apply>
PLOTCORE_STATUS ForEachCScan(const std::vector<CGScan*>& cscans, Apply apply) {
  for (CGScan* cscan : cscans) SONOPLOT_CHECK(OnCScan(cscan, apply));
  return kPlotcoreDone;
}

}  // namespace

// The B-scan for a setter of the group: 0 when it shows it, 0x70000001 when it shows another.
PLOTCORE_STATUS CGViewScansUT::BScanOfGroup(uint8_t group, CGBScan*& bscan, bool getter) const {
  // The pointer is filled in before the group is compared, so it can be non-null even when the
  // call is turned down. Callers must go by the returned code, not by the pointer.
  bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  if (bscan->GetCurrentGroup() == group) return kPlotcoreDone;
  // A getter has no value to give for a group that is not shown, so that is reported as an error.
  // For a setter it is an ordinary case and goes back without a report.
  return getter ? Fail(__LINE__, kPlotcoreBadArgument) : kPlotcoreUnchanged;
}

// The answer is in used; the returned code is kPlotcoreDone even when there is no B-scan.
PLOTCORE_STATUS CGViewScansUT::IsBScanAxis(uint32_t axisId, bool& used) const {
  used = UsesAxis(m_bscan, axisId);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsDScanAxis(uint32_t axisId, bool& used) const {
  used = UsesAxis(m_dscan, axisId);
  return kPlotcoreDone;
}

// A type other than B-scan or D-scan answers false quietly, whereas a missing scan answers false
// and is reported. The result alone does not tell these cases from a hidden window.
bool CGViewScansUT::IsBScanVisible(int32_t type) const {
  if (type != ePlotcore_BScan && type != ePlotcore_DScan) return false;
  CGScan* scan = type == ePlotcore_BScan ? m_bscan : m_dscan;
  if (!scan) {
    Fail(__LINE__, kPlotcoreMissingObject);
    return false;
  }
  return scan->IsWindowVisible() != FALSE;
}

// Follows the same rules as IsBScanVisible but asks whether the scan is active, which is a
// separate question from whether its window is visible.
bool CGViewScansUT::IsBScanOn(int32_t type) const {
  if (type != ePlotcore_BScan && type != ePlotcore_DScan) return false;
  CGScan* scan = type == ePlotcore_BScan ? m_bscan : m_dscan;
  if (!scan) {
    Fail(__LINE__, kPlotcoreMissingObject);
    return false;
  }
  return scan->IsActive();
}

// A missing B-scan counts as not zoomed and is not reported.
PLOTCORE_STATUS CGViewScansUT::IsBScanZoomed(bool& zoomed) const {
  zoomed = m_bscan && m_bscan->IsZoomed();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsDScanZoomed(bool& zoomed) const {
  zoomed = m_dscan && m_dscan->IsZoomed();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanMode(int32_t mode, uint8_t group) {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, false);
  // Compared with kPlotcoreDone rather than tested for failure, because kPlotcoreUnchanged must
  // end the call too: the B-scan then shows another group and must not be touched. BScanOfGroup
  // has already reported any error, so none is added here.
  if (found != kPlotcoreDone) return found;
  if (!bscan->SetMode(static_cast<ePlotcore_BScan_Mode>(mode))) return Fail(__LINE__, kPlotcoreNotApplicable);
  // The axis is updated after the scan has accepted the mode; a refused mode returns above and
  // leaves the axis alone.
  SONOPLOT_CHECK(UpdateBScanAxis());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetBScanMode(uint8_t group, int32_t& mode) const {
  CGBScan* bscan = nullptr;
  // Passing true makes another group an error, and mode is then left as the caller had it.
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, true);
  if (found != kPlotcoreDone) return found;
  mode = bscan->GetMode();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetBScanType(int32_t& type) const {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  // Without a B-scan the type is ePlotcore_BScan_None and the call still succeeds, unlike
  // SetBScanType, which reports the missing scan.
  type = bscan ? bscan->GetType() : ePlotcore_BScan_None;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanType(int32_t type) {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  // The scan's own code goes back as it is, without a report from here if it is a failure.
  return bscan->SetType(static_cast<ePlotcore_BScan_Type>(type));
}

// Applies only while the B-scan shows the given group; for another group nothing is stored for
// later and kPlotcoreUnchanged comes back.
PLOTCORE_STATUS CGViewScansUT::SetBScanEnvelope(bool envelope, uint8_t group) {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, false);
  if (found != kPlotcoreDone) return found;
  bscan->SetEnvelope(envelope ? 1 : 0);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsBScanEnvelope(uint8_t group, bool& envelope) const {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, true);
  if (found != kPlotcoreDone) return found;
  envelope = bscan->IsEnvelope() != 0;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanCompRatio(double ratio, uint8_t group, bool force) {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, false);
  if (found != kPlotcoreDone) return found;
  // Written as a negated comparison so that NaN is refused along with negative numbers: 0 and 1.5
  // pass, -0.5 and NaN do not. The group is tested first, so a bad ratio for a group that is not
  // shown gives kPlotcoreUnchanged instead.
  if (!(ratio >= 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  SONOPLOT_CHECK(bscan->SetCompRatio(ratio, force));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetBScanCompRatio(uint8_t group, double& ratio) const {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, true);
  if (found != kPlotcoreDone) return found;
  ratio = bscan->GetCompRatio();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanPRF(uint32_t prf, uint8_t group) {
  CGBScan* bscan = nullptr;
  const PLOTCORE_STATUS found = BScanOfGroup(group, bscan, false);
  if (found != kPlotcoreDone) return found;
  return bscan->SetPRF(prf);
}

// Reads the container's own per-group flag, so it needs no B-scan and works for groups the B-scan
// is not showing. An invalid group is reported and reads as false, the same answer as a flag that
// is off.
bool CGViewScansUT::GetBScanAcceleratedParsingState(uint8_t group) const {
  if (!IsValidUTGroup(group)) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return false;
  }
  return m_utGroups[group].bscanAcceleratedParsing;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanAcceleratedParsingState(uint8_t group, bool on) {
  // The group indexes m_utGroups below, so it has to be validated before anything else.
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // Returning early on an equal value keeps the optimum state of the B-scan and D-scan from being
  // worked out again for nothing.
  if (m_utGroups[group].bscanAcceleratedParsing == on) return kPlotcoreUnchanged;
  m_utGroups[group].bscanAcceleratedParsing = on;
  SONOPLOT_CHECK(UpdateBAndDScanOptimumState(group));
  return kPlotcoreDone;
}

// Takes no group: the factor goes to the B-scan whichever group it shows.
PLOTCORE_STATUS CGViewScansUT::SetBScanDistanceFactor(double factor) {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(bscan->SetDistanceFactor(factor));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetBScanScanAxisPositioning(EGdiAxisPositioning positioning) {
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (!bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(bscan->SetScanAxisPositioning(positioning));
  return kPlotcoreDone;
}

// ---- C-scans ----------------------------------------------------------------------------------

PLOTCORE_STATUS CGViewScansUT::SetCScanInspectionTypeAndPositioning(CGScan* cscan, EGdiInspectionType type,
                                                                    EGdiAxisPositioning scanAxis,
                                                                    EGdiAxisPositioning indexAxis) {
  // The caller chooses the C-scan here, so no group is compared. The lambda runs before OnCScan
  // returns, which is why it can capture the arguments by reference.
  return OnCScan(cscan,
                 [&](CGCScanUT& typed) { return typed.SetInspectionTypeAndPositioning(type, scanAxis, indexAxis); });
}

PLOTCORE_STATUS CGViewScansUT::SetCScanBeamAndWedgeDelays(CGScan* cscan, uint8_t group,
                                                          const std::shared_ptr<SContextTables>& delays,
                                                          uint16_t count) {
  // The shared pointer itself is passed on together with the count; neither the table nor its
  // length is examined here.
  return OnCScan(cscan, [&](CGCScanUT& typed) { return typed.SetBeamAndWedgeDelays(group, delays, count); });
}

PLOTCORE_STATUS CGViewScansUT::SetCScanSoundPathConverters(CGScan* cscan, uint8_t group,
                                                           const std::shared_ptr<SContextTables>& converters,
                                                           uint16_t count) {
  return OnCScan(cscan, [&](CGCScanUT& typed) {
    return typed.SetSoundPathInSecondToDepthInDisplayUnitConverters(group, converters, count);
  });
}

// Reaches the C-scans that GetCScansOfGroup lists for the group. If the list comes back empty,
// nothing is set and the call succeeds.
PLOTCORE_STATUS CGViewScansUT::SetCScanDepthMode(uint8_t group, int32_t mode) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  return ForEachCScan(
      cscans, [&](CGCScanUT& cscan) { return cscan.SetDepthMode(static_cast<ePlotcore_CScanUT_Depth_Mode>(mode)); });
}

PLOTCORE_STATUS CGViewScansUT::SetCScanDepthMinMax(uint8_t group, double start, double range) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  return ForEachCScan(cscans, [&](CGCScanUT& cscan) { return cscan.SetDepthMinMax(start, range); });
}

PLOTCORE_STATUS CGViewScansUT::SetCScanEchoQty(uint16_t quantity) {
  // Each pair holds two C-scans, one per source, so with 2 pairs the order is pair 0 source 0,
  // pair 0 source 1, pair 1 source 0, pair 1 source 1. A missing scan ends the loop, and those
  // already visited keep the new quantity.
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      auto* typed = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
      if (!typed) return Fail(__LINE__, kPlotcoreMissingObject);
      SONOPLOT_CHECK(typed->SetEchoQty(quantity));
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsCScanAngleVisible(uint8_t pair, eCScanIndexBySource source, uint32_t* axisId,
                                                   bool& visible) {
  // Cleared before any test, so visible is defined on every return path.
  visible = false;
  if (!axisId) return Fail(__LINE__, kPlotcoreBadArgument);
  auto* typed = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
  if (!typed) return kPlotcoreDone;
  const PLOTCORE_STATUS status = typed->IsAngleVisible(axisId);
  // The scan's code is turned into the answer: kPlotcoreDone means visible, and any other code, a
  // failure included, means not visible. The call itself still succeeds.
  visible = status == kPlotcoreDone;
  return kPlotcoreDone;
}

// A pair and source without a C-scan reads as off and is not an error; SetCScanZoomRatioState
// reports the same case.
PLOTCORE_STATUS CGViewScansUT::IsCScanZoomRatioActivated(uint8_t pair, eCScanIndexBySource source, bool& on) const {
  CGScan* cscan = GetCScanUTPointer(pair, source);
  on = cscan && cscan->IsZoomRatioActivated();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsCScanZoomRatioSupported(uint8_t pair, eCScanIndexBySource source,
                                                         bool& supported) const {
  CGScan* cscan = GetCScanUTPointer(pair, source);
  supported = cscan && cscan->IsZoomRatioSupported();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetCScanZoomRatioState(uint8_t pair, eCScanIndexBySource source, bool on) {
  CGScan* cscan = GetCScanUTPointer(pair, source);
  if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
  // Kept in a variable instead of going through the macro because a code that is not a failure is
  // still needed for the return at the end.
  const PLOTCORE_STATUS status = cscan->SetZoomRatioState(on, 0);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Turning the ratio off also turns off the zoom on that scan's window; turning it on leaves the
  // zoom manager out of it.
  if (!on) {
    CZoomManager* zoom = GetZoomManagerPtr();
    if (!zoom) return Fail(__LINE__, kPlotcoreMissingObject);
    SONOPLOT_CHECK(zoom->SetZoomOffOnScan(cscan->GetWndID(), true, true));
  }
  // The axis resolution is updated once the state and the zoom have settled, and the ratio is
  // validated last, so both steps work on the new state.
  SONOPLOT_CHECK(UpdateCScanAxisResol());
  SONOPLOT_CHECK(cscan->ValidateZoomRatio());
  // Hands back what SetZoomRatioState answered, so a caller can tell kPlotcoreDone from another
  // code that is not a failure.
  return status;
}

// Shared last part of both C-scan source setters. The steps run in a fixed order, palette axis,
// special colours, palette, then the group's lookup table, and a failure skips those after it.
PLOTCORE_STATUS CGViewScansUT::RebuildCScanPalette(CGScan* cscan, uint8_t group) {
  SONOPLOT_CHECK(UpdateCScansPaletteAxisFromRectificationAndSource(cscan));
  SONOPLOT_CHECK(SendSpecialColorsToScans(group));
  SONOPLOT_CHECK(UpdatePaletteFromAxisType(cscan));
  SONOPLOT_CHECK(CalculDSPPaletteLUT(group, true));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetCScanSource(uint8_t pair, eCScanIndexBySource source, uint8_t group,
                                              CCScanDataProcessorUltrasound::eGate gate, int32_t value) {
  auto* typed = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
  if (!typed) return Fail(__LINE__, kPlotcoreMissingObject);
  // A C-scan showing another group is left alone, and its palette is not rebuilt.
  if (typed->GetCurrentGroup() != group) return kPlotcoreUnchanged;
  // The source must be in place before the rebuild, which updates the palette axis for this scan.
  SONOPLOT_CHECK(typed->SetSource(gate, static_cast<CGCScanUT::ESourceValue>(value)));
  return RebuildCScanPalette(typed, group);
}

PLOTCORE_STATUS CGViewScansUT::SetCScanThicknessSource(
    uint8_t pair, eCScanIndexBySource source, uint8_t group, CCScanDataProcessorUltrasound::eGate gate,
    CCScanDataProcessorUltrasound::eMeasurementIndex measurement, CCScanDataProcessorUltrasound::eGate secondGate,
    CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement) {
  auto* typed = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
  if (!typed) return Fail(__LINE__, kPlotcoreMissingObject);
  // Same group rule as SetCScanSource; the difference is that a thickness takes two gate and
  // measurement pairs.
  if (typed->GetCurrentGroup() != group) return kPlotcoreUnchanged;
  SONOPLOT_CHECK(typed->SetThicknessSource(gate, measurement, secondGate, secondMeasurement));
  return RebuildCScanPalette(typed, group);
}

// ---- FFT scan and strip chart -------------------------------------------------------------------

int32_t CGViewScansUT::IsFFTScanVisible() const {
  if (!m_fftScan) {
    Fail(__LINE__, kPlotcoreMissingObject);
    return FALSE;
  }
  return m_fftScan->IsWindowVisible() ? TRUE : FALSE;
}

int32_t CGViewScansUT::IsFFTScanOn() const {
  if (!m_fftScan) {
    Fail(__LINE__, kPlotcoreMissingObject);
    return FALSE;
  }
  return m_fftScan->IsActive() ? TRUE : FALSE;
}

PLOTCORE_STATUS CGViewScansUT::IsFFTScanAxis(uint32_t axisId, bool& used) const {
  used = UsesAxis(m_fftScan, axisId);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::IsFFTScanZoomed(bool& zoomed) const {
  zoomed = m_fftScan && m_fftScan->IsZoomed();
  return kPlotcoreDone;
}

// Uses the base strip chart pointer, so it does not depend on the chart being the ultrasound
// class. The axis update follows only when the chart accepts the orientation.
PLOTCORE_STATUS CGViewScansUT::SetStripChartOrientation(int32_t orientation) {
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(m_stripChart->SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(orientation)));
  SONOPLOT_CHECK(UpdateStripChartScanAxis());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::ClearStripChart() {
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  m_stripChart->Clear();
  return kPlotcoreDone;
}

bool CGViewScansUT::IsStripChartOn() const {
  if (!m_stripChart) {
    Fail(__LINE__, kPlotcoreMissingObject);
    return false;
  }
  return m_stripChart->IsActive();
}

PLOTCORE_STATUS CGViewScansUT::IsAnAxisOfStripChartScan(uint32_t axisId, bool* used) const {
  // The answer goes through a pointer here, so null has to be refused before the write.
  if (!used) return Fail(__LINE__, kPlotcoreBadArgument);
  *used = UsesAxis(m_stripChart, axisId);
  return kPlotcoreDone;
}

// ---- The ultrasound strip chart's own settings --------------------------------------------------

CStripChartScanUT* CGViewScansUT::UTStripChart() const { return dynamic_cast<CStripChartScanUT*>(m_stripChart); }

namespace {

// The strip chart takes the value as it is: the container neither checks nor keeps it.
template <class Apply>
PLOTCORE_STATUS OnStripChart(CStripChartScanUT* strip, Apply apply) {
  // UTStripChart gives null when there is no strip chart and also when the chart is of another
  // class, so both end as kPlotcoreMissingObject. The report carries this helper's line, not that
  // of the setter that called it.
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  apply(*strip);
  return kPlotcoreDone;
}

}  // namespace

// Does not use OnStripChart because that helper drops results, and the chart's own code is
// returned here.
PLOTCORE_STATUS CGViewScansUT::SetStripChartData1(int32_t data) {
  CStripChartScanUT* strip = UTStripChart();
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  return strip->SetData1(static_cast<CStripChartScanUT::EGDIStripChartData>(data));
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartData2(int32_t data) {
  CStripChartScanUT* strip = UTStripChart();
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  return strip->SetData2(static_cast<CStripChartScanUT::EGDIStripChartData>(data));
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartMode(int32_t mode) {
  CStripChartScanUT* strip = UTStripChart();
  // Tested before the group axis is touched, so a missing strip chart leaves the axis zoom as it
  // was.
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  // The group axis zooms first; its zoom stays whatever the strip chart answers.
  UpdateGroupAxisZoom(mode);
  SONOPLOT_CHECK(strip->SetMode(static_cast<CStripChartScanUT::EGDIStripChartMode>(mode)));
  return kPlotcoreDone;
}

// The chart's setter gives no code to pass on, so success here means only that an ultrasound strip
// chart was there to receive the value.
PLOTCORE_STATUS CGViewScansUT::SetStripChartRealTimeRange(double seconds) {
  return OnStripChart(UTStripChart(), [&](CStripChartScanUT& strip) { strip.SetRealTimeRange(seconds); });
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartMinMaxThickness(double minimum, double maximum, uint32_t divisor) {
  CStripChartScanUT* strip = UTStripChart();
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  // Minimum, maximum and divisor go on unexamined; whether they are accepted is for the chart to
  // answer through the returned code.
  return strip->SetMinMaxThickness(minimum, maximum, divisor);
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartPRFSpeed(uint32_t pointsPerSecond) {
  return OnStripChart(UTStripChart(), [&](CStripChartScanUT& strip) { strip.SetPRFSpeed(pointsPerSecond); });
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartScanPatchLength(uint32_t points) {
  return OnStripChart(UTStripChart(), [&](CStripChartScanUT& strip) { strip.SetScanPatchLength(points); });
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartScanPatchResolution(double resolution) {
  return OnStripChart(UTStripChart(), [&](CStripChartScanUT& strip) { strip.SetScanPatchResolution(resolution); });
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartThicknessSource(
    uint8_t group, CCScanDataProcessorUltrasound::eGate gate,
    CCScanDataProcessorUltrasound::eMeasurementIndex measurement, CCScanDataProcessorUltrasound::eGate secondGate,
    CCScanDataProcessorUltrasound::eMeasurementIndex secondMeasurement) {
  // Unlike the C-scan version, the group is passed to the chart as an argument and not compared
  // with a current one.
  return OnStripChart(UTStripChart(), [&](CStripChartScanUT& strip) {
    strip.SetThicknessSource(group, gate, measurement, secondGate, secondMeasurement);
  });
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartReadingValue(uint8_t group, int32_t curve, int32_t reading,
                                                         const std::u16string& text) {
  return OnStripChart(UTStripChart(),
                      [&](CStripChartScanUT& strip) { strip.SetReadingValue(group, curve, reading, text); });
}

PLOTCORE_STATUS CGViewScansUT::StripChartForceUpdateDataQty() {
  return OnStripChart(UTStripChart(), [](CStripChartScanUT& strip) { strip.ForceUpdateDataQty(); });
}

namespace {

// The strip chart reads the table through a plain pointer: the container holds it for as long,
// and a table shorter than the count goes as none.
using StripTableSetter = void (CStripChartScanUT::*)(uint8_t, const double*, uint16_t);
PLOTCORE_STATUS PassTableToStripChart(CStripChartScanUT* strip, std::vector<std::shared_ptr<SContextTables>>& held,
                                      uint8_t group, const std::shared_ptr<SContextTables>& table, uint16_t count,
                                      StripTableSetter set) {
  if (!strip) return Fail(__LINE__, kPlotcoreMissingObject);
  // Grows the list just enough to index the group: with an empty list, group 3 gives 4 entries, of
  // which 0 to 2 hold no table.
  if (group >= held.size()) held.resize(group + 1u);
  // Storing the new table releases the container's hold on the previous one, so the chart must be
  // given its new pointer straight after. Nothing that makes the chart read its table may come
  // between. The count is passed unchanged even when the pointer goes as null: 5 values with a
  // count of 8 give null and 8.
  held[group] = table;
  (strip->*set)(group, table && table->values.size() >= count ? table->values.data() : nullptr, count);
  return kPlotcoreDone;
}

}  // namespace

PLOTCORE_STATUS CGViewScansUT::SetStripChartBeamAndWedgeDelays(uint8_t group,
                                                               const std::shared_ptr<SContextTables>& delays,
                                                               uint16_t count) {
  // Delays and converters are held in separate lists, so replacing one for a group does not
  // release the other.
  return PassTableToStripChart(UTStripChart(), m_stripChartDelays, group, delays, count,
                               &CStripChartScanUT::SetBeamAndWedgeDelays);
}

PLOTCORE_STATUS CGViewScansUT::SetStripChartSoundPathConverters(uint8_t group,
                                                                const std::shared_ptr<SContextTables>& converters,
                                                                uint16_t count) {
  return PassTableToStripChart(UTStripChart(), m_stripChartConverters, group, converters, count,
                               &CStripChartScanUT::SetSoundPathInSecondToDepthInDisplayUnitConverters);
}

// Has no code to return, and without an ultrasound strip chart the factor is dropped without a
// report.
void CGViewScansUT::SetStripChartUnitFactor(double factor) {
  if (CStripChartScanUT* strip = UTStripChart()) strip->SetUnitFactor(factor);
}
