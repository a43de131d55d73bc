// The ultrasound settings of a group: rectification, sound path, unit factors, the per-context
// delay and converter tables, the inspection type and positioning, imperial units, the A-scan
// projection and synchronisation, the skip lines and the B-scan compression validation. Each
// setter stores its value first and then pushes it, so that a failing push leaves the value kept.
#include <algorithm>
#include <cmath>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Indexes of the axis data points that hold the ruler's start and its range; UpdateUSoundResols
// sets the resolution of both and validates both.
constexpr uint32_t kRulerStartPosition = 0, kRulerRangePosition = 1;
// The ruler never shows fewer data points than this unless the axis holds fewer.
constexpr double kMinimumRulerPoints = 32;
// The unit type of the ultrasound and depth-palette axes for each sound path.
constexpr int32_t kSoundPathUnitType[] = {11, 1, 12, 10};

// A difference below the tolerance counts as no change and is not stored either. Several tiny
// steps are therefore all measured against the last stored value, and take effect once their sum
// reaches the tolerance.
bool Unchanged(double stored, double value) { return std::fabs(stored - value) < kPlotcoreTolerance; }

}  // namespace

// Collects the ultrasound scans that show the group now, skipping empty records and records
// without a scan. The setters below push group values through this list.
std::vector<CGScan*> CGViewScansUT::GetUTScansOfGroup(uint8_t group) const {
  // A copy: a scan's update may register or remove others.
  std::vector<CGScan*> scans;
  for (SScanOwner* record : m_utScans) {
    if (record && record->scan && record->scan->GetCurrentGroup() == group) scans.push_back(record->scan);
  }
  return scans;
}

// Fills the list with the C-scans that show the group, pair by pair with source 0 before source 1.
// A missing C-scan ends the search with an error and leaves the list partly filled, so callers
// must check the status before they use it.
PLOTCORE_STATUS CGViewScansUT::GetCScansOfGroup(uint8_t group, std::vector<CGScan*>& cscans) const {
  cscans.clear();
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
      if (cscan->GetCurrentGroup() == group) cscans.push_back(cscan);
    }
  }
  return kPlotcoreDone;
}

// Stores the flag, pushes it to the scans and then tells the listeners. After a failed push no
// event is fired, and as the flag is already stored, a second call with the same value returns
// kPlotcoreUnchanged without pushing.
PLOTCORE_STATUS CGViewScansUT::SetDataRectified(bool rectified, uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (record.rectified == rectified) return kPlotcoreUnchanged;
  record.rectified = rectified;
  // Not through the overridable group-wide refresh: a new flag always reaches the scans itself.
  const PLOTCORE_STATUS pushed = PushGroupRectification(group);
  if (PlotcoreFailed(pushed)) return pushed;
  m_rectificationChange.Fire(rectified, group);
  return kPlotcoreDone;
}

// The output is written for a valid group only; after kPlotcoreBadArgument the caller's variable
// still has its old value.
PLOTCORE_STATUS CGViewScansUT::IsDataRectified(uint8_t group, bool& rectified) const {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  rectified = m_utGroups[group].rectified;
  return kPlotcoreDone;
}

// Switches the units of the ultrasound axes first, then recomputes their ruler steps, and fires
// the event after that, so that listeners meet axes that already match the new path. The A-scan
// projection is brought up to date last.
PLOTCORE_STATUS CGViewScansUT::SetUSoundPath(uint8_t group, eSoundPath path) {
  // The range check on the path also protects the lookup in kSoundPathUnitType, which has one
  // entry for each path from eHalfPath to eFullPath.
  if (path < eHalfPath || path > eFullPath || !IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (record.soundPath == path) return kPlotcoreUnchanged;
  record.soundPath = path;
  if (CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis)) {
    SONOPLOT_CHECK(ultrasound->SetUnitType(kSoundPathUnitType[path], true, group));
    // The axis shows its values in the unit of the path: a time in microseconds, a length in
    // the length unit of the container.
    const CAxis::eDataType shown =
        path == eTimePath ? CAxis::eDataMicrosecond : IsImperial() ? CAxis::eDataInch : CAxis::eDataMillimeter;
    SONOPLOT_CHECK(ultrasound->SetDataType(shown, true, group));
    // The depth palette takes over the unit type but not the shown data type, and it is reached
    // only when the ultrasound axis exists.
    if (CAxis* depth = GetAxisPtr(kDepthPaletteAxis)) {
      SONOPLOT_CHECK(depth->SetUnitType(kSoundPathUnitType[path], true, group));
    }
  }
  // An axis that does not exist is no error here: UpdateUSoundResols returns kPlotcoreDone for it.
  SONOPLOT_CHECK(UpdateUSoundResols(kUltrasoundAxis, group));
  SONOPLOT_CHECK(UpdateUSoundResols(kSecondUltrasoundAxis, group));
  m_soundPathChange.Fire(path, group);
  SONOPLOT_CHECK(UpdateAScanProjectionState(group));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetUSoundPath(uint8_t group, eSoundPath& path) const {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  path = m_utGroups[group].soundPath;
  return kPlotcoreDone;
}

// Makes one ruler step equal to one data point and limits how far the ruler can zoom in. With a
// range of 50 and 500 points the step is 0.1 and the smallest ruler range 50 * 32 / 500 = 3.2.
// With 20 points the product would be 80, so the minimum is held at the full range of 50.
PLOTCORE_STATUS CGViewScansUT::UpdateUSoundResols(uint32_t axisId, uint8_t group) {
  // The base record, not the group quantity: a group being added is initialised before the
  // quantity is raised.
  if (group >= m_groups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  const uint16_t points = m_groups[group].pointsQty;
  CAxis* axis = GetAxisPtr(axisId);
  // Without data points there is no step to compute, and the division below would be by zero; a
  // missing axis is skipped in the same way.
  if (points == 0 || !axis) return kPlotcoreDone;
  double range = 0;
  SONOPLOT_CHECK(axis->GetAxisRange(range, group));
  const double step = range / points;
  SONOPLOT_CHECK(axis->SetPosResol(kRulerStartPosition, step, false, false, group));
  SONOPLOT_CHECK(axis->SetPosResol(kRulerRangePosition, step, false, false, group));
  // The range is read again once the resolutions are set, so that the minimum is computed from
  // what the axis holds now.
  SONOPLOT_CHECK(axis->GetAxisRange(range, group));
  const double minimum = std::min(range * kMinimumRulerPoints / points, range);
  SONOPLOT_CHECK(axis->SetPosMin(kRulerRangePosition, minimum, false, false, group));
  // Validation comes last because it must see the new resolution and the new minimum together.
  SONOPLOT_CHECK(axis->ValidatePos(kRulerStartPosition, true, group));
  SONOPLOT_CHECK(axis->ValidatePos(kRulerRangePosition, true, group));
  return kPlotcoreDone;
}

// Stores the group's factor and recomputes the angle-corrected factor of the group's ultrasound
// scans and then of its C-scans. The first failing scan ends the update, with the scans before it
// already changed.
PLOTCORE_STATUS CGViewScansUT::SetUltrasoundConverterFactorSecondToDisplayUnit(double factor, uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // A length per second is never negative, and one near 0 would collapse every distance.
  if (!(factor >= kPlotcoreTolerance)) return kPlotcoreBadArgument;
  SGroupInformationUT& record = m_utGroups[group];
  if (Unchanged(record.converterFactor, factor)) return kPlotcoreUnchanged;
  record.converterFactor = factor;
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanUSoundAngleCorrectedFactor(scan));
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) SONOPLOT_CHECK(UpdateUTCScanUSoundAngleCorrectedFactor(cscan));
  return kPlotcoreDone;
}

// Works like the setter above but pushes to the ultrasound scans alone; C-scans do not receive the
// zero-angle factor here.
PLOTCORE_STATUS CGViewScansUT::SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor,
                                                                                        uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!(factor >= kPlotcoreTolerance)) return kPlotcoreBadArgument;
  SGroupInformationUT& record = m_utGroups[group];
  if (Unchanged(record.zeroAngleConverterFactor, factor)) return kPlotcoreUnchanged;
  record.zeroAngleConverterFactor = factor;
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanUSoundLowerAngleFactor(scan));
  return kPlotcoreDone;
}

// The factor is kept for each group, but it reaches the B-scan only if the B-scan shows that group
// at the moment. For another group the value is just stored.
PLOTCORE_STATUS CGViewScansUT::SetDistanceFactor(uint8_t group, double factor) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // A B-scan distance scaled by 0 or a negative factor would fold every line onto one.
  if (!(factor > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (Unchanged(record.distanceFactor, factor)) return kPlotcoreUnchanged;
  record.distanceFactor = factor;
  if (m_bscan && m_bscan->GetCurrentGroup() == group) SONOPLOT_CHECK(SetBScanDistanceFactor(factor));
  return kPlotcoreDone;
}

// The base takes the new values first; the axes, the B-scan definitions of the groups and the
// C-scans follow from them, and the event comes once they have been updated. A failure on the way
// returns at once, so the later steps and the event are left out.
PLOTCORE_STATUS CGViewScansUT::SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scanAxis,
                                                               EGdiAxisPositioning indexAxis) {
  const PLOTCORE_STATUS status = CGViewScans::SetInspectionTypeAndPositioning(type, scanAxis, indexAxis);
  // Nothing changed in the base, so the costly refresh of axes, scans and definitions is left out,
  // and so is the event.
  if (status == kPlotcoreUnchanged) return status;
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_bscan) SONOPLOT_CHECK(SetBScanScanAxisPositioning(scanAxis));
  SONOPLOT_CHECK(UpdateBScanAxis());
  SONOPLOT_CHECK(UpdatePatchAxisZoomableState());
  SONOPLOT_CHECK(UpdateScanAxisLimits());
  SONOPLOT_CHECK(UpdateIndexAxisLimits());
  // The B-scan's synchro source depends on the positioning, in every group.
  for (uint8_t group = 0; group < GetGroupQty(); ++group) SONOPLOT_CHECK(SendBScanDefineToDsp(group, true));
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
      SONOPLOT_CHECK(SetCScanInspectionTypeAndPositioning(cscan, type, scanAxis, indexAxis));
    }
  }
  SONOPLOT_CHECK(UpdateCScanAxis());
  m_inspectionTypeChange.Fire(0, type);
  // An axis positioned by time starts again from 0, in both the coder position and the last coder
  // point. The two axes are handled apart, so an axis with another positioning keeps its values.
  if (scanAxis == eGdiPositioningTime) {
    m_coderScanPosition = 0;
    m_lastCoderPoint.x = 0;
  }
  if (indexAxis == eGdiPositioningTime) {
    m_coderIndexPosition = 0;
    m_lastCoderPoint.y = 0;
  }
  return kPlotcoreDone;
}

// Unlike most setters here it does not stop when the base reports no change: the axes are still
// walked, and those that already have the right unit are left alone by the test on their type.
PLOTCORE_STATUS CGViewScansUT::SetImperial(bool imperial, double factor) {
  // The factor turns a display length into the other system's unit: it is never 0 or negative.
  if (!(factor > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  const PLOTCORE_STATUS status = CGViewScans::SetImperial(imperial, factor);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Length axes switch their unit in every group; the other axes keep theirs.
  const CAxis::eDataType length = imperial ? CAxis::eDataInch : CAxis::eDataMillimeter;
  for (uint32_t id = kFirstAxis; id <= kLastAxis; ++id) {
    CAxis* axis = GetAxisPtr(id);
    if (!axis) continue;
    // A volumetric axis keeps one set of settings for all groups.
    const uint8_t groups = std::min(GetGroupQty(), axis->GetGroupQty());
    for (uint8_t group = 0; group < groups; ++group) {
      CAxis::eDataType type = CAxis::eDataNone;
      if (PlotcoreFailed(axis->GetDataType(type, group))) continue;
      // Switching to imperial turns a millimetre axis into inches, while an axis in microseconds
      // fails the first half of the test and stays as it is.
      if ((type == CAxis::eDataMillimeter || type == CAxis::eDataInch) && type != length) {
        SONOPLOT_CHECK(axis->SetDataType(length, true, group));
      }
    }
  }
  if (m_stripChart) SetStripChartUnitFactor(factor);
  return kPlotcoreDone;
}

// Hands out the group's own table for editing in place, not a copy. After changing values the
// caller has to call BeamAndWedgeDelaysPointerUpdateCompleted, which passes them on. A bad group
// or a group without a table gives a count of 0 and a null pointer.
void CGViewScansUT::GetBeamAndWedgeDelaysPointer(uint8_t group, uint16_t& count, double*& delays) {
  count = 0;
  delays = nullptr;
  if (!IsValidUTGroup(group)) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return;
  }
  SGroupInformationUT& record = m_utGroups[group];
  if (!record.beamAndWedgeDelays) return;
  count = record.beamAndWedgeDelayCount;
  delays = record.beamAndWedgeDelays->values.data();
}

// Second half of the editing started by GetBeamAndWedgeDelaysPointer: the table goes to the
// group's C-scans, then to the strip chart, then to the listeners. A null table is passed on as
// well. The strip chart is required, so without it the call fails after the C-scans have been
// served.
PLOTCORE_STATUS CGViewScansUT::BeamAndWedgeDelaysPointerUpdateCompleted(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const SGroupInformationUT& record = m_utGroups[group];
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) {
    SONOPLOT_CHECK(SetCScanBeamAndWedgeDelays(cscan, group, record.beamAndWedgeDelays, record.beamAndWedgeDelayCount));
  }
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(SetStripChartBeamAndWedgeDelays(group, record.beamAndWedgeDelays, record.beamAndWedgeDelayCount));
  // This record lives on the stack, so a listener must not keep its address after the call
  // returns.
  const SBeamAndWedgeDelayInfo info{group, record.beamAndWedgeDelays ? record.beamAndWedgeDelays->values.data() : nullptr,
                                    record.beamAndWedgeDelayCount};
  m_beamAndWedgeDelayChange.Fire(&info, 0);
  return kPlotcoreDone;
}

// Both converter tables share one count and are handed out together or not at all; if either is
// absent the caller gets 0 and two null pointers. Edits in place are completed by the method that
// follows.
void CGViewScansUT::GetSoundPathInSecondToDepthConvertersPointer(uint8_t group, uint16_t& count, double*& first,
                                                                 double*& second) {
  count = 0;
  first = second = nullptr;
  if (!IsValidUTGroup(group)) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return;
  }
  SGroupInformationUT& record = m_utGroups[group];
  if (!record.soundPathConverterA || !record.soundPathConverterB) return;
  count = record.soundPathConverterCount;
  first = record.soundPathConverterA->values.data();
  second = record.soundPathConverterB->values.data();
}

// The two tables have different users: the C-scans of the group get table A and the strip chart
// gets table B, both with the same count.
PLOTCORE_STATUS CGViewScansUT::SoundPathInSecondToDepthConvertersPointerUpdateCompleted(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const SGroupInformationUT& record = m_utGroups[group];
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) {
    SONOPLOT_CHECK(SetCScanSoundPathConverters(cscan, group, record.soundPathConverterA, record.soundPathConverterCount));
  }
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(SetStripChartSoundPathConverters(group, record.soundPathConverterB, record.soundPathConverterCount));
  return kPlotcoreDone;
}

// Brings one C-scan, and with it the strip chart, in line with the tables of the group that the
// C-scan shows now. A null scan or a group without a record is simply left out, and the result is
// kPlotcoreDone in every case.
PLOTCORE_STATUS CGViewScansUT::UpdateSoundPathInSecondToDepthConvertersPointer(CGScan* cscan) {
  if (!cscan) return kPlotcoreDone;
  const uint8_t group = cscan->GetCurrentGroup();
  if (group >= m_utGroups.size()) return kPlotcoreDone;
  const SGroupInformationUT& record = m_utGroups[group];
  // What goes wrong here shows as no value in the scan, not as a failed group change.
  if (record.soundPathConverterA) {
    if (PlotcoreFailed(SetCScanSoundPathConverters(cscan, group, record.soundPathConverterA,
                                                   record.soundPathConverterCount))) {
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    }
  }
  // Tested apart from table A, so the strip chart is still served when the C-scan's table is
  // absent or its push failed.
  if (m_stripChart && record.soundPathConverterB) {
    if (PlotcoreFailed(SetStripChartSoundPathConverters(group, record.soundPathConverterB,
                                                        record.soundPathConverterCount))) {
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    }
  }
  return kPlotcoreDone;
}

// Only the flag is stored here; UpdateAScanProjectionState, which SetUSoundPath calls too, turns
// it into the visible state.
PLOTCORE_STATUS CGViewScansUT::SetAScanProjectionState(uint8_t group, bool state) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  if (record.ascanProjection == state) return kPlotcoreUnchanged;
  record.ascanProjection = state;
  const PLOTCORE_STATUS status = UpdateAScanProjectionState(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// There is no status to return, so a failure in one scan is reported and the remaining scans are
// still updated. The gate visibility is refreshed after the new synchronisation has been pushed,
// even if that push failed.
void CGViewScansUT::SetAScanSynchro(uint8_t group, EGdiAScanSynchro synchro) {
  if (!IsValidUTGroup(group)) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return;
  }
  SGroupInformationUT& record = m_utGroups[group];
  if (record.ascanSynchro == synchro) return;
  record.ascanSynchro = synchro;
  for (CGScan* scan : GetUTScansOfGroup(group)) {
    if (PlotcoreFailed(SetUTScanAScanSynchro(scan, synchro))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    if (PlotcoreFailed(UpdateUTScanGateVisibilityState(scan))) {
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    }
  }
}

// Nothing is stored for the group: the state goes straight to the scans that show it now. A scan
// that is not a CGScanUT ends the loop with an error, with the scans before it already switched.
PLOTCORE_STATUS CGViewScansUT::SetSkipsEnable(uint8_t group, uint32_t axisId, bool shown) {
  for (CGScan* scan : GetUTScansOfGroup(group)) {
    auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
    if (!ultrasound) return Fail(__LINE__, kPlotcoreBadArgument);
    SONOPLOT_CHECK(ultrasound->ShowSkip(axisId, shown));
  }
  return kPlotcoreDone;
}
