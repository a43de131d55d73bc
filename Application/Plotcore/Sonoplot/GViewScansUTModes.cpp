// The ultrasound scans container's scanning modes (which axis stands for the beams of a group,
// the angle and VPA axis limits, the context indicator), the FFT window that follows gate A,
// the B-scan's diffraction-arc settings and the depth ruler of TOFD-calibrated groups.
#include <cmath>
#include <cstdint>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Carries a group's beam scanning mode to everything that shows it. The mode is stored in the
// group's record first, and the context indicator and the angle axis read it back from there. The
// FFT methods turn positions on the ultrasound axis into sample numbers for the FFT scan. The TOFD
// methods forward arc settings to the B-scan and, from a flag kept per group, add or remove a
// second ruler on the scans that show the ultrasound axis along X or Y. Results travel as status
// codes, among which kPlotcoreUnchanged is not a failure.
constexpr uint32_t kDataCursor = 5, kContextIndicator = 6, kGateAStart = 7, kGateAEnd = 8;
constexpr uint32_t kAScanInDepthLayout = 3008;
constexpr unsigned long kBScanType = 201000, kDScanType = 201002;
constexpr int32_t kUltrasoundPathAxisType = 16;
constexpr double kPositionTolerance = 5e-10;

// The group's extent on the ultrasound axis and the samples of its A-scan, which measure the
// FFT window; 0x70000001 (reported) when the axis has no extent to measure with.
PLOTCORE_STATUS ReadSampleScale(const CGViewScansUT& view, const CAxis& axis, uint8_t group, double& start,
                                double& range, double& points) {
  SONOPLOT_CHECK(axis.GetAxisStart(start, group));
  SONOPLOT_CHECK(axis.GetAxisRange(range, group));
  // The negated comparison refuses a NaN range along with zero and negative ones, since both
  // callers divide by it. They turn this status into kPlotcoreDone and leave the FFT window as it
  // was.
  if (!(range > 0)) return Fail(__LINE__, kPlotcoreUnchanged);
  PLOTCORE_STATUS status = kPlotcoreDone;
  points = view.GetPointsQty(status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

}  // namespace

// The range test relies on Sectorial being the first and Custom the last of the mode values.
// Setting the mode a group already has returns kPlotcoreUnchanged before any scan is touched or
// any event fired.
PLOTCORE_STATUS CGViewScansUT::SetScanningMode(uint8_t group, ePlotcore_UT_Scanning_Mode mode) {
  if (mode < ePlotcore_UT_Sectorial || mode > ePlotcore_UT_Custom || !IsValidUTGroup(group)) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  SGroupInformationUT& record = m_utGroups[group];
  if (record.scanningMode == mode) return kPlotcoreUnchanged;
  // Stored before the updates below, because ValidateContextIndicatorPos and
  // UpdateAngleAndContextAxisFromScanningMode take the mode from the record and would otherwise
  // work with the previous one.
  record.scanningMode = mode;
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanScanningMode(scan));
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) SONOPLOT_CHECK(UpdateUTCScanScanningMode(cscan));
  SONOPLOT_CHECK(ValidateContextIndicatorPos(group));
  SONOPLOT_CHECK(UpdateCScanAxis());
  // Both events are fired before the last call sets the angle and VPA limits, so a listener should
  // not count on finding the new limits in place.
  m_scanningModeChange.Fire(group, 0);
  m_ascanAxisUpdate.Fire(GetLayout() == kAScanInDepthLayout, 0);
  SONOPLOT_CHECK(UpdateAngleAndContextAxisFromScanningMode(group));
  return kPlotcoreDone;
}

// Sizes the VPA axis by the number of contexts in every mode, but the angle axis only for a
// sectorial group that has angles. The scans and C-scans of the group are refreshed in both cases.
// GetAngleResolution gives at least a usable step of 1 when the angles do not define one, so the
// angle range is not zero as long as there is a context.
PLOTCORE_STATUS CGViewScansUT::UpdateAngleAndContextAxisFromScanningMode(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  uint16_t contexts = 0;
  SONOPLOT_CHECK(GetContextQty(group, contexts));
  const double n = contexts;
  if (CAxis* vpa = GetAxisPtr(kVpaAxis)) {
    SONOPLOT_CHECK(vpa->SetRange(n, false, true, true, group));
    // VPA positions count from 1: the data cursor reaches n itself.
    SONOPLOT_CHECK(vpa->SetPosMax(kDataCursor, n, true, false, group));
  }
  double r = 0;
  SONOPLOT_CHECK(GetAngleResolution(group, r));
  const double* angles = nullptr;
  SONOPLOT_CHECK(GetAllContextAngle(group, angles));
  CAxis* angle = GetAxisPtr(kAngleAxis);
  if (m_utGroups[group].scanningMode == ePlotcore_UT_Sectorial && angles && contexts > 0 && angle) {
    // Each beam owns a cell one step wide, beginning at its angle. With 31 beams from 40 degrees
    // by 1, the axis starts at 40 with a range of 31 and so ends at 71, while the data cursor may
    // go from 40.5 to 70.5, the middles of the first and last cells.
    const double a0 = angles[0];
    SONOPLOT_CHECK(angle->SetLimits(a0, n * r, false, true, true, group));
    SONOPLOT_CHECK(angle->SetPosResol(0, r, false, false, group));
    SONOPLOT_CHECK(angle->SetPosResol(1, r, true, false, group));
    SONOPLOT_CHECK(angle->SetPosResol(2, r / 2, true, true, group));
    SONOPLOT_CHECK(angle->SetPosResol(3, r / 2, true, true, group));
    // The data cursor stands on the middle of a beam's cell.
    SONOPLOT_CHECK(angle->SetPosResol(kDataCursor, r, false, false, group));
    SONOPLOT_CHECK(angle->SetPosStartOffset(kDataCursor, r / 2, true, false, group));
    SONOPLOT_CHECK(angle->SetPosMin(kDataCursor, a0 + r / 2, true, true, group));
    SONOPLOT_CHECK(angle->SetPosMax(kDataCursor, a0 + n * r - r / 2, true, true, group));
  }
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanContextAngle(scan));
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) SONOPLOT_CHECK(UpdateUTCScanContextAngle(cscan));
  return kPlotcoreDone;
}

// Puts the context indicator on the current beam inside the index cell where the data cursor
// stands. Only sectorial and custom groups need it: there the data cursor moves by whole index
// cells, whereas in the linear modes it steps from beam to beam itself. Returns kPlotcoreDone when
// the indicator moved, which UpdateIndexAxisContextDataCursor uses for its own result.
PLOTCORE_STATUS CGViewScansUT::ValidateContextIndicatorPos(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const ePlotcore_UT_Scanning_Mode mode = m_utGroups[group].scanningMode;
  if (mode != ePlotcore_UT_Sectorial && mode != ePlotcore_UT_Custom) return kPlotcoreUnchanged;
  CAxis* index = GetAxisPtr(kIndexAxis);
  if (!index) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  double base = index->GetPos(kDataCursor, status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  bool locked = false;
  double offset = 0;
  SONOPLOT_CHECK(index->GetPosStartOffsetLockedState(kDataCursor, group, locked));
  if (locked) {
    SONOPLOT_CHECK(index->GetPosStartOffset(kDataCursor, group, offset));
    // A locked offset holds the cursor in the middle of its cell, so removing it gives the start
    // of the cell, from which the beams are counted.
    base -= offset;
  }
  SContextIndexs current;
  SONOPLOT_CHECK(GetCurrentContextIndex(group, current));
  // For an index cell of 1 with 4 beams the step is 0.25. With the data cursor at 10.5 and its
  // offset of 0.5 locked, the base is 10, beam 2 adds 0.5 and the indicator's own locked offset of
  // 0.125 gives 10.625.
  double target = current.first * m_utGroups[group].contextIndexStep + base;
  SONOPLOT_CHECK(index->GetPosStartOffsetLockedState(kContextIndicator, group, locked));
  if (locked) {
    SONOPLOT_CHECK(index->GetPosStartOffset(kContextIndicator, group, offset));
    target += offset;
  }
  status = index->SetPos(kContextIndicator, target, true, false, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status != kPlotcoreDone) return kPlotcoreUnchanged;
  const double placed = index->GetPos(kContextIndicator, status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The message is forced only when the indicator landed within the tolerance of the position
  // asked for.
  if (std::fabs(placed - target) >= kPositionTolerance) return kPlotcoreDone;
  // Set without a message: the scans showing the indicator hear of it here.
  uint32_t message = 0;
  SONOPLOT_CHECK(index->GetPosMessageID(kContextIndicator, group, message));
  SONOPLOT_CHECK(index->ForceMessage(message, 0, group, true));
  return kPlotcoreDone;
}

// Reads gate A from the ultrasound axis and passes it on as a start and a length. Nothing happens
// unless the FFT scan is active and shows this very group, so it can be called for any group.
PLOTCORE_STATUS CGViewScansUT::UpdateFFTLimits(uint8_t group) {
  if (!m_fftScan || !m_fftScan->IsActive() || m_fftScan->GetCurrentGroup() != group) return kPlotcoreUnchanged;
  CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
  if (!ultrasound) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double start = ultrasound->GetPos(kGateAStart, status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const double end = ultrasound->GetPos(kGateAEnd, status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return UpdateFFTWindow(group, start, end - start);
}

// Converts a start and a length on the ultrasound axis into a first sample and a sample count.
// With an axis from 10, a range of 50 and 500 samples, a start of 15 and a length of 10 give first
// sample 50 and count 100. Having no FFT scan, or one that shows another group, counts as done.
PLOTCORE_STATUS CGViewScansUT::UpdateFFTWindow(uint8_t group, double start, double range) {
  try {
    CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
    auto* fft = dynamic_cast<CGFFTScan*>(m_fftScan);
    if (!ultrasound || !fft || fft->GetCurrentGroup() != group) return kPlotcoreDone;
    double axisStart = 0, axisRange = 0, points = 0;
    const PLOTCORE_STATUS scale = ReadSampleScale(*this, *ultrasound, group, axisStart, axisRange, points);
    if (scale != kPlotcoreDone) return PlotcoreFailed(scale) ? scale : kPlotcoreDone;
    // There are no samples before the axis start, so an earlier start is raised to it. In the
    // example above a start of 5 becomes 10 and gives sample 0.
    const double s = std::max(start, axisStart);
    // The count follows the requested range even when the start was raised to the axis start.
    const auto first = static_cast<int32_t>((s - axisStart) / axisRange * points);
    const auto count = static_cast<int32_t>(range / axisRange * points);
    if (first < 0 || count < 0) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    // The values are clamped while still signed. A negative one, such as the count of a gate whose
    // end lies before its start, would wrap to a huge number when cast to unsigned.
    fft->SetFFTLimits(static_cast<uint32_t>(std::max(first, 0)), static_cast<uint32_t>(std::max(count, 0)));
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Moves the first sample only and leaves the count alone. The group is the one the FFT scan shows,
// as the caller gives none. The conversion is the one used by UpdateFFTWindow, and the two have to
// stay alike for the window to keep its place.
PLOTCORE_STATUS CGViewScansUT::UpdateFFTStart(double start) {
  try {
    CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
    if (!ultrasound) return kPlotcoreDone;
    auto* fft = dynamic_cast<CGFFTScan*>(m_fftScan);
    if (!fft) {
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      return kPlotcoreDone;
    }
    const uint8_t group = fft->GetCurrentGroup();
    double axisStart = 0, axisRange = 0, points = 0;
    const PLOTCORE_STATUS scale = ReadSampleScale(*this, *ultrasound, group, axisStart, axisRange, points);
    if (scale != kPlotcoreDone) return PlotcoreFailed(scale) ? scale : kPlotcoreDone;
    const auto first = static_cast<int32_t>((std::max(start, axisStart) - axisStart) / axisRange * points);
    if (first < 0) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    fft->SetFFTStart(static_cast<uint32_t>(std::max(first, 0)));
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Without an FFT scan the structure is left untouched and the result is still kPlotcoreDone, so
// the caller has to initialise it. The figures are copied whether or not they are valid;
// resultsValid tells which.
PLOTCORE_STATUS CGViewScansUT::GetFFTInformation(stFFTInformation& information) const {
  const auto* fft = dynamic_cast<const CGFFTScan*>(m_fftScan);
  if (!fft) return kPlotcoreDone;
  information.peakFrequency = fft->GetPeakFrequency();
  // Cut-off 0 is the pair of frequencies at 6 dB and cut-off 1 the pair at 20 dB.
  const CGFFTScan::SCutOff& at6 = fft->GetCutOff(0);
  const CGFFTScan::SCutOff& at20 = fft->GetCutOff(1);
  information.lowerFrequency6dB = at6.lower;
  information.higherFrequency6dB = at6.higher;
  information.centerFrequency6dB = at6.centre;
  information.bandwidthHz6dB = at6.bandwidth;
  information.bandwidthPercent6dB = at6.bandwidthPercent;
  information.lowerFrequency20dB = at20.lower;
  information.higherFrequency20dB = at20.higher;
  information.centerFrequency20dB = at20.centre;
  information.bandwidthHz20dB = at20.bandwidth;
  information.bandwidthPercent20dB = at20.bandwidthPercent;
  information.resultsValid = fft->AreResultsValid() ? 1 : 0;
  return kPlotcoreDone;
}

// Only the B-scan of the group carries the diffraction arcs; without one the setting waits for
// the next time the view sends it.
#define SONOPLOT_TO_BSCAN(group, call)                                         \
  do {                                                                         \
    if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);   \
    auto* bscan = dynamic_cast<CGBScan*>(m_bscan);                             \
    if (!bscan || bscan->GetCurrentGroup() != (group)) return kPlotcoreDone;   \
    SONOPLOT_CHECK(bscan->call);                                               \
    return kPlotcoreDone;                                                      \
  } while (false)

// The macro returns on every path, so nothing written after it in these methods would run. A wrong
// group is refused, and a B-scan that is absent or on another group gives kPlotcoreDone without
// the call being made.
PLOTCORE_STATUS CGViewScansUT::SetTOFDScanType(uint8_t group, EGDITOFDScanType type) {
  SONOPLOT_TO_BSCAN(group, SetTOFDScanType(type));
}
PLOTCORE_STATUS CGViewScansUT::SetTOFDPCSFlat(uint8_t group, double separation) {
  SONOPLOT_TO_BSCAN(group, SetTOFDPCSFlat(separation));
}
PLOTCORE_STATUS CGViewScansUT::SetTOFDDistanceBetweenSurfaceAndPCSFlat(uint8_t group, double distance) {
  SONOPLOT_TO_BSCAN(group, SetTOFDDistanceBetweenSurfaceAndPCSFlat(distance));
}
PLOTCORE_STATUS CGViewScansUT::SetTOFDMaterialVelocity(uint8_t group, double velocity) {
  // Refused here too, so that a view without a B-scan hears of it at once.
  if (!(velocity > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  SONOPLOT_TO_BSCAN(group, SetTOFDMaterialVelocity(velocity));
}
PLOTCORE_STATUS CGViewScansUT::SetTOFDWedgeDelay(uint8_t group, double delay) {
  SONOPLOT_TO_BSCAN(group, SetTOFDWedgeDelay(delay));
}
PLOTCORE_STATUS CGViewScansUT::ShowTOFDHyperbolicCursors(uint8_t group, bool show) {
  SONOPLOT_TO_BSCAN(group, ShowTOFDHyperbolicCursors(show));
}
PLOTCORE_STATUS CGViewScansUT::UpdateTOFDHyperbolicCursors(uint8_t group) {
  SONOPLOT_TO_BSCAN(group, UpdateTOFDHyperbolicCursors());
}
PLOTCORE_STATUS CGViewScansUT::ForceTOFDHyperbolicCursorsCompute(uint8_t group) {
  SONOPLOT_TO_BSCAN(group, ForceTOFDHyperbolicCursorsCompute());
}

#undef SONOPLOT_TO_BSCAN

// The flag in the group record decides, and the scans follow it. Calling again with the same value
// returns kPlotcoreUnchanged without visiting them.
PLOTCORE_STATUS CGViewScansUT::EnableTOFDRuler(uint8_t group, bool enable) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (record.tofdCalibrated == enable) return kPlotcoreUnchanged;
  record.tofdCalibrated = enable;
  // The flag holds even when a scan could not follow it; that failure has been reported.
  UpdateAllUTScanTofdCalibrated(group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateAllUTScanTofdCalibrated(uint8_t group) {
  for (CGScan* scan : GetUTScansOfGroup(group)) {
    // A scan that is not a CGScanUT becomes null in the cast and is refused by the callee as a bad
    // argument.
    SONOPLOT_CHECK(UpdateUTScanTofdCalibrated(dynamic_cast<CGScanUT*>(scan)));
  }
  return kPlotcoreDone;
}

// Brings one scan in line with the flag of the group it currently shows, so it can be called again
// at any time: a scan that already has the right number of rulers is left alone. A scan on an
// invalid group counts as not calibrated and loses its second ruler.
PLOTCORE_STATUS CGViewScansUT::UpdateUTScanTofdCalibrated(CGScanUT* scan) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  const uint8_t group = scan->GetCurrentGroup();
  const bool calibrated = IsValidUTGroup(group) && m_utGroups[group].tofdCalibrated;
  const PLOTCORE_STATUS status = calibrated ? AddTOFDRuler(scan) : RemoveTOFDRuler(scan);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  // The layout is worked out again only after a ruler was really added or removed, and only if the
  // scan is active.
  if (scan->IsActive()) SONOPLOT_CHECK(UpdateScansPosVSLayout(GetLayout()));
  return kPlotcoreDone;
}

bool CGViewScansUT::TakesTOFDRuler(const CGScan* scan) const {
  const unsigned long type = scan->GetScanTypeID();
  // A type id of 0 means that no A-scan type is set; without the first test, a scan with type 0
  // would then match.
  return (m_ascanTypeId != 0 && type == m_ascanTypeId) || type == kBScanType || type == kDScanType;
}

// The depth ruler goes on the side where the scan shows the ultrasound axis, next to the ruler
// already there. Two rulers on that side mean it is in place, which keeps repeated calls from
// stacking more.
PLOTCORE_STATUS CGViewScansUT::AddTOFDRuler(CGScanUT* scan) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!TakesTOFDRuler(scan)) return kPlotcoreUnchanged;
  const CGScan::eGraphicalAxisIndex where = scan->GetAxisPosition(kUltrasoundAxis);
  if (where != CGScan::eXAxis && where != CGScan::eYAxis) return kPlotcoreUnchanged;
  if (scan->GetRulerQty(where) >= 2) return kPlotcoreUnchanged;
  CAxis* tofd = GetAxisPtr(kTOFDUltrasoundAxis);
  if (!tofd) return Fail(__LINE__, kPlotcoreMissingObject);
  long entry = 0;
  SONOPLOT_CHECK(scan->AddRulerZoombar(where, eExternalTickGenerator, ePlotcore_Cursor_Text_Position, tofd, &entry));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::RemoveTOFDRuler(CGScanUT* scan) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!TakesTOFDRuler(scan)) return kPlotcoreUnchanged;
  const CGScan::eGraphicalAxisIndex where = scan->GetAxisPosition(kUltrasoundAxis);
  if (where != CGScan::eXAxis && where != CGScan::eYAxis) return kPlotcoreUnchanged;
  // The scan's own ruler has to stay, so a side with a single ruler is not touched.
  if (scan->GetRulerQty(where) <= 1) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = scan->RemoveRulerZoombar(where);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return status == kPlotcoreDone ? kPlotcoreDone : kPlotcoreUnchanged;
}

// Collects one entry for each active scan side that carries both rulers. The list is emptied
// first; on a failure it keeps what was gathered up to then.
PLOTCORE_STATUS CGViewScansUT::GetActiveTOFDTickGenerators(std::vector<STOFDGenerator>& generators) {
  generators.clear();
  // A copy of the list: nothing here should change it, but a scan's answer must not skip one.
  const std::vector<SScanOwner*> records = m_utScans;
  for (SScanOwner* record : records) {
    auto* scan = record ? dynamic_cast<CGScanUT*>(record->scan) : nullptr;
    if (!scan) continue;
    // Both sides are tried because the ultrasound axis can be on either; the callee passes over
    // the side that shows something else.
    for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis}) {
      const PLOTCORE_STATUS status = GetScanTOFDTickGenerators(axis, scan, generators);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return kPlotcoreDone;
}

// Appends the tick generators of the two rulers on one side of the scan. A side that does not
// qualify returns kPlotcoreUnchanged and adds nothing, which the caller does not treat as an
// error.
PLOTCORE_STATUS CGViewScansUT::GetScanTOFDTickGenerators(CGScan::eGraphicalAxisIndex axis, CGScanUT* scan,
                                                         std::vector<STOFDGenerator>& generators) {
  try {
    if (!scan || axis < CGScan::eXAxis || axis >= CGScan::eNoAxis) return Fail(__LINE__, kPlotcoreBadArgument);
    if (!scan->IsActive()) return kPlotcoreUnchanged;
    CAxis* shown = scan->GetAxis(axis, 0);
    if (!shown) return Fail(__LINE__, kPlotcoreMissingObject);
    const uint8_t group = scan->GetCurrentGroup();
    CAxis::eAxisType type{};
    CAxis::eDataType data{};
    SONOPLOT_CHECK(shown->GetAxisType(type, group));
    SONOPLOT_CHECK(shown->GetDataType(data, group));
    // Depths below the surface are only worked out while the ultrasound axis shows time.
    if (static_cast<int32_t>(type) != kUltrasoundPathAxisType || data != CAxis::eDataMicrosecond) {
      return kPlotcoreUnchanged;
    }
    CTickGenerator* found[2] = {nullptr, nullptr};
    // The second ruler is looked up first, so a side with only one is left at once. The entry is
    // appended after both generators were found and is never half filled.
    for (long ruler : {1L, 0L}) {
      if (static_cast<size_t>(ruler) >= scan->GetRulerQty(axis)) return kPlotcoreUnchanged;
      found[ruler] = scan->GetTickGenerator(axis, ruler);
      if (!found[ruler]) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    generators.push_back(STOFDGenerator{group, found[0], found[1]});
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
