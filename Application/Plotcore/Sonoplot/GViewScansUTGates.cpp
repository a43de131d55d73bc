// The gates of a group: shown flags in the group record, limits as positions of the first
// ultrasound axis, and the gate settings (references, mouse grab, edition mode, the gate whose
// level is being edited) handed to the ultrasound scans.
#include <cfloat>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;
using eGate = CCScanDataProcessorUltrasound::eGate;

constexpr int kGateCount = CGScanUT::kGateCount;

// Gate values index the position tables and the shown flags directly, so they must pass this test
// before such use.
bool ValidGate(eGate gate) { return gate >= 0 && gate < kGateCount; }

// Puts the container's gate update flag back on every way out.
class CGateUpdateFlagScope {
 public:
  // The old flag is read in the initialiser list, before the body sets the new one. Scopes can
  // therefore nest, each putting back the value it found.
  CGateUpdateFlagScope(CGViewScansUT& view, int32_t flag) : m_view(view), m_saved(view.GetGateUpdateFlag()) {
    view.SetGateUpdateFlag(flag);
  }
  ~CGateUpdateFlagScope() { m_view.SetGateUpdateFlag(m_saved); }
  CGateUpdateFlagScope(const CGateUpdateFlagScope&) = delete;
  CGateUpdateFlagScope& operator=(const CGateUpdateFlagScope&) = delete;

 private:
  CGViewScansUT& m_view;
  int32_t m_saved;
};

// Runs `step` on every ultrasound scan of the list, whatever its group, and gives the first
// failure (the scans before it keep what they were given).
template <typename Step>
PLOTCORE_STATUS ForEveryUTScan(const std::vector<CGViewScans::SScanOwner*>& scans, Step step) {
  // By index: a scan's update may register or remove others.
  for (size_t i = 0; i < scans.size(); ++i) {
    // An empty record or a scan of another class is passed over without an error.
    auto* ultrasound = scans[i] ? dynamic_cast<CGScanUT*>(scans[i]->scan) : nullptr;
    if (!ultrasound) continue;
    const PLOTCORE_STATUS status = step(*ultrasound);
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

// GetPos returns the value and gives its status through a parameter. This turns the two round so
// that callers can check the status. `value` is written even when the read fails.
PLOTCORE_STATUS ReadPos(const CAxis& axis, uint32_t position, uint8_t group, double& value) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  value = axis.GetPos(position, status, group);
  return status;
}

// A gate's start or end as the axis holds it; without the axis there is nothing to read.
PLOTCORE_STATUS ReadGateEdge(bool validGroup, const CAxis* axis, eGate gate, uint8_t group,
                             const uint8_t (&positions)[kGateCount], double& value) {
  // The order of tests decides the result. A bad group fails even without an axis, while without
  // an axis a bad gate goes unnoticed and `value` is left untouched. Callers should set it
  // beforehand.
  if (!validGroup) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!axis) return kPlotcoreDone;
  if (!ValidGate(gate)) return Fail(__LINE__, kPlotcoreBadArgument);
  SONOPLOT_CHECK(ReadPos(*axis, positions[gate], group, value));
  return kPlotcoreDone;
}

}  // namespace

// The flag in the group record is changed before the scans and the DSP are told. Asking for the
// state already in force returns unchanged and sends nothing.
PLOTCORE_STATUS CGViewScansUT::ShowGate(uint8_t group, eGate gate, bool shown) {
  if (!IsValidUTGroup(group) || !ValidGate(gate)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (record.gateShown[gate] == shown) return kPlotcoreUnchanged;
  record.gateShown[gate] = shown;
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanGateVisibilityState(scan));
  // The DSP's A-scan definition carries the shown gates.
  SendDSPAScanDefinition(group, false);
  return kPlotcoreDone;
}

// Answers from the group record and does not ask the scans, so a gate hidden by the edition mode
// can still be given as visible.
PLOTCORE_STATUS CGViewScansUT::IsGateVisible(uint8_t group, eGate gate, bool* shown) const {
  if (!IsValidUTGroup(group) || !ValidGate(gate) || !shown) return Fail(__LINE__, kPlotcoreBadArgument);
  *shown = m_utGroups[group].gateShown[gate];
  return kPlotcoreDone;
}

// A scan of the group that is not a CGScanUT ends the call with a failure, and the scans before it
// keep the new reference. SetTempGateVisible passes over such a scan instead.
PLOTCORE_STATUS CGViewScansUT::SetGateRef(eGate gate, const CCScanDataProcessorUltrasound::SReferenceSource& reference,
                                          uint8_t group) {
  for (CGScan* scan : GetUTScansOfGroup(group)) {
    auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
    if (!ultrasound) return Fail(__LINE__, kPlotcoreBadArgument);
    SONOPLOT_CHECK(ultrasound->SetGateRef(gate, reference));
  }
  return kPlotcoreDone;
}

// The container keeps its own copy and hands the value to the ultrasound scans of all groups,
// active or not.
void CGViewScansUT::SetGateMouseGrabTolerance(uint8_t pixels) {
  if (pixels == m_gateMouseGrabTolerance) return;
  m_gateMouseGrabTolerance = pixels;
  ForEveryUTScan(m_utScans, [&](CGScanUT& scan) { return scan.SetGateMouseGrabTolerance(pixels); });
}

void CGViewScansUT::EnableGateMouseGrab(bool enabled) {
  if (enabled == m_gateMouseGrabEnabled) return;
  m_gateMouseGrabEnabled = enabled;
  ForEveryUTScan(m_utScans, [&](CGScanUT& scan) { return scan.SetGateMouseGrabState(enabled); });
}

PLOTCORE_STATUS CGViewScansUT::SetGateEditionMode(int32_t mode) {
  // Only these two modes pass, which is what makes the cast to the enumeration below valid.
  if (mode != CGScanUT::eGatesFollowVisibility && mode != CGScanUT::eGatesHidden) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (mode == m_gateEditionMode) return kPlotcoreUnchanged;
  m_gateEditionMode = mode;
  SONOPLOT_CHECK(ForEveryUTScan(m_utScans, [&](CGScanUT& scan) {
    return scan.SetGateEditionMode(static_cast<CGScanUT::eGateEditionMode>(mode));
  }));
  return kPlotcoreDone;
}

// Succeeds only if at least one active ultrasound scan of the group took the setting. With none,
// the result is not applicable. Inactive scans are left as they are.
PLOTCORE_STATUS CGViewScansUT::SetTempGateVisible(eGate gate, uint8_t group, bool shown, bool forced) {
  PLOTCORE_STATUS result = kPlotcoreNotApplicable;
  for (CGScan* scan : GetUTScansOfGroup(group)) {
    auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
    if (!ultrasound || !ultrasound->IsActive()) continue;
    SONOPLOT_CHECK(ultrasound->ShowTempGate(gate, shown, forced));
    result = kPlotcoreDone;
  }
  return result;
}

// Gives start and width with the position offsets taken off. A start held at 12 and an end at 20,
// both with offset 2, give start 10, range 8 and offset 2. Any output pointer may be null.
PLOTCORE_STATUS CGViewScansUT::GetGateLimits(uint8_t group, eGate gate, double* start, double* range,
                                             double* offset) {
  for (double* output : {start, range, offset}) {
    // Set before any test, so DBL_MAX tells the caller that no limits were read, even where a
    // missing axis returns done.
    if (output) *output = DBL_MAX;
  }
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kUltrasoundAxis);
  if (!axis) return kPlotcoreDone;
  if (!ValidGate(gate)) return kPlotcoreNotApplicable;
  const uint32_t first = CGScanUT::kGateStartPosition[gate], last = CGScanUT::kGateEndPosition[gate];
  double startValue = 0, endValue = 0, startOffset = 0, endOffset = 0;
  SONOPLOT_CHECK(ReadPos(*axis, first, group, startValue));
  SONOPLOT_CHECK(axis->GetPosStartOffset(first, group, startOffset));
  SONOPLOT_CHECK(ReadPos(*axis, last, group, endValue));
  SONOPLOT_CHECK(axis->GetPosStartOffset(last, group, endOffset));
  // Each edge has its own offset taken off, but the caller is given only that of the start.
  const double s = startValue - startOffset, e = endValue - endOffset;
  if (start) *start = s;
  if (range) *range = e - s;
  if (offset) *offset = startOffset;
  return kPlotcoreDone;
}

// `starts` must have room for kGateCount values. They are the positions as the axis holds them,
// with the offset included, unlike those of GetGateLimits. A failed read leaves the earlier
// entries written.
PLOTCORE_STATUS CGViewScansUT::GetGateStarts(double* starts, uint8_t group) {
  if (!starts) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis* axis = GetAxisPtr(kUltrasoundAxis);
  if (!axis) return kPlotcoreDone;
  for (int gate = 0; gate < kGateCount; ++gate) {
    SONOPLOT_CHECK(ReadPos(*axis, CGScanUT::kGateStartPosition[gate], group, starts[gate]));
  }
  return kPlotcoreDone;
}

// Gives the raw axis position, offset included.
PLOTCORE_STATUS CGViewScansUT::GetGateStart(eGate gate, uint8_t group, double& value) {
  return ReadGateEdge(IsValidUTGroup(group), GetAxisPtr(kUltrasoundAxis), gate, group, CGScanUT::kGateStartPosition,
                      value);
}

PLOTCORE_STATUS CGViewScansUT::GetGateEnd(eGate gate, uint8_t group, double& value) {
  return ReadGateEdge(IsValidUTGroup(group), GetAxisPtr(kUltrasoundAxis), gate, group, CGScanUT::kGateEndPosition,
                      value);
}

// Sets both edges, the end as start plus range: start 10 and range 5 put it at 15. The caller's
// update flag is in force during both moves and is put back on every return.
PLOTCORE_STATUS CGViewScansUT::SetGateLimits(eGate gate, double start, double range, uint8_t group,
                                             int32_t gateUpdateFlag) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const CGateUpdateFlagScope flag(*this, gateUpdateFlag);
  CAxis* axis = GetAxisPtr(kUltrasoundAxis);
  if (!axis) return kPlotcoreDone;
  if (!ValidGate(gate)) return kPlotcoreNotApplicable;
  SONOPLOT_CHECK(axis->SetPos(CGScanUT::kGateStartPosition[gate], start, true, true, group));
  SONOPLOT_CHECK(axis->SetPos(CGScanUT::kGateEndPosition[gate], start + range, true, true, group));
  // The FFT window follows gate A only, and only while the active FFT scan shows the same group.
  if (gate == CCScanDataProcessorUltrasound::eGateA && m_fftScan && m_fftScan->IsActive() &&
      m_fftScan->GetCurrentGroup() == group) {
    SONOPLOT_CHECK(UpdateFFTWindow(group, start, range));
  }
  return kPlotcoreDone;
}

// Moves the whole gate and keeps its width. A gate from 10 to 18 moved to 12 ends at 20.
PLOTCORE_STATUS CGViewScansUT::SetGateStart(eGate gate, double start, uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // A move from the view is not told back to its owner.
  const CGateUpdateFlagScope flag(*this, 0);
  CAxis* axis = GetAxisPtr(kUltrasoundAxis);
  if (!axis) return kPlotcoreDone;
  if (!ValidGate(gate)) return kPlotcoreNotApplicable;
  const uint32_t first = CGScanUT::kGateStartPosition[gate], last = CGScanUT::kGateEndPosition[gate];
  double startValue = 0, endValue = 0;
  // Both edges are read before either is set. Reading the end after the first move could give a
  // wrong width.
  SONOPLOT_CHECK(ReadPos(*axis, first, group, startValue));
  SONOPLOT_CHECK(ReadPos(*axis, last, group, endValue));
  const double width = endValue - startValue;
  SONOPLOT_CHECK(axis->SetPos(first, start, true, false, group));
  SONOPLOT_CHECK(axis->SetPos(last, start + width, true, true, group));
  if (gate == CCScanDataProcessorUltrasound::eGateA) {
    if (m_fftScan && m_fftScan->IsActive()) SONOPLOT_CHECK(UpdateFFTStart(start));
    // Fired for gate A whether or not an FFT scan is active.
    m_calibrationLimitsUpdate.Fire(0, 0);
  }
  return kPlotcoreDone;
}

// Keeps the start and moves the end. As in SetGateStart, the update flag is 0 during the move.
PLOTCORE_STATUS CGViewScansUT::SetGateRange(eGate gate, double range, uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const CGateUpdateFlagScope flag(*this, 0);
  CAxis* axis = GetAxisPtr(kUltrasoundAxis);
  if (!axis) return kPlotcoreDone;
  if (!ValidGate(gate)) return kPlotcoreNotApplicable;
  const uint32_t first = CGScanUT::kGateStartPosition[gate];
  double start = 0;
  SONOPLOT_CHECK(ReadPos(*axis, first, group, start));
  bool locked = false;
  SONOPLOT_CHECK(axis->GetPosStartOffsetLockedState(first, group, locked));
  // With a locked start offset, the range counts from the start without that offset. For start 12,
  // offset 2 and range 5 the end goes to 15, and without the lock to 17. The FFT window below gets
  // the same reduced start.
  if (locked) {
    double offset = 0;
    SONOPLOT_CHECK(axis->GetPosStartOffset(first, group, offset));
    start -= offset;
  }
  SONOPLOT_CHECK(axis->SetPos(CGScanUT::kGateEndPosition[gate], start + range, true, true, group));
  if (gate == CCScanDataProcessorUltrasound::eGateA && m_fftScan && m_fftScan->IsActive() &&
      m_fftScan->GetCurrentGroup() == group) {
    SONOPLOT_CHECK(UpdateFFTWindow(group, start, range));
  }
  return kPlotcoreDone;
}
