// The ultrasound scans container's scan and index axes: their resolutions and limits from the
// patch and the group offsets, the skew of the probe, and the patch cell under a position.
#include <cmath>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Turns the patch, given as lengths and cell counts, into steps and limits on the scan and index
// axes, group by group. SetPatchSize stores the patch and recomputes the limits, and the offset
// setters do the same for their own axis; the resolutions are renewed first each time, because
// limits, cursor offsets and cell look-ups all build on them. In the other direction, cursor
// positions are converted back to cells and beams. The remaining methods place the data cursors
// from the stored coder position and the current context.
constexpr uint32_t kDataCursor = 5, kContextIndicator = 6;
constexpr uint32_t kUnitPosition = 2, kUnitSkewedPosition = 15;

bool IsEncoder(EGdiAxisPositioning positioning) {
  return positioning == eGdiPositioningEncoder1 || positioning == eGdiPositioningEncoder2;
}

}  // namespace

// The step is the scan length divided by the cells: 200 over 400 cells gives 0.5. Without a length
// or cells it is 1.0, so that later divisions by the step stay defined. The event is fired even if
// the value did not change.
void CGViewScansUT::UpdateScanResols(double scanLength, uint8_t group) {
  if (group >= m_utGroups.size()) return;
  const uint32_t cells = GetPatchCellQty(0);
  const double resolution = scanLength > 0 && cells != 0 ? scanLength / cells : 1.0;
  m_utGroups[group].scanResolution = resolution;
  m_coderXResolutionChange.Fire(group, resolution);
}

// Sets the height of an index cell and the share of each beam in it. A length of 120 over 60 cells
// gives 2, and 8 contexts make a beam step of 0.25.
void CGViewScansUT::UpdateIndexResols(double indexLength, uint8_t group) {
  if (group >= m_utGroups.size()) return;
  SGroupInformationUT& record = m_utGroups[group];
  const uint32_t cells = GetPatchCellQty(1);
  uint16_t contexts = 0;
  // If the number of contexts is not obtained it stays 0, which leads to the fallback below.
  if (group < GetGroupQty()) GetContextQty(group, contexts);
  if (indexLength > 0 && cells != 0 && contexts != 0) {
    record.indexResolution = indexLength / cells;
    record.contextIndexStep = record.indexResolution / contexts;
  } else {
    // Both steps fall back together, so neither is left over from an earlier patch and neither is
    // zero.
    record.indexResolution = 1.0;
    record.contextIndexStep = 1.0;
  }
  m_coderYResolutionChange.Fire(group, record.indexResolution);
}

// Renews the group's scan step and applies it to the axis positions. UpdateScanAxisLimits calls
// this before it sets the limits, since those depend on the new step.
PLOTCORE_STATUS CGViewScansUT::UpdateScanAxisResol(uint8_t group, double scanLength) {
  CAxis* axis = GetAxisPtr(kScanAxis);
  if (!axis) return kPlotcoreUnchanged;
  UpdateScanResols(scanLength, group);
  const double r = m_utGroups[group].scanResolution;
  for (auto [position, resolution] : {std::pair{0u, r}, {1u, r}, {2u, r / 2}, {3u, r / 2}, {kDataCursor, r}}) {
    SONOPLOT_CHECK(axis->SetPosResol(position, resolution, false, false, group));
  }
  // Half a step of offset puts the data cursor in the middle of a cell instead of on its edge.
  SONOPLOT_CHECK(axis->SetPosStartOffset(kDataCursor, r / 2, false, false, group));
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  // The grid has just changed, so these positions are set again from the axis start rather than
  // left where the old step had put them.
  for (uint32_t position : {2u, 3u, kDataCursor}) SONOPLOT_CHECK(axis->SetPos(position, start, true, true, group));
  return kPlotcoreDone;
}

// In the linear modes the data cursor steps from beam to beam, in the others from cell to cell.
// With a cell of 2 and a beam step of 0.25, a linear group has a cursor step of 0.25 and an offset
// of 0.125, and a sectorial one a step of 2 and an offset of 1. The context indicator moves by
// beams in every mode.
PLOTCORE_STATUS CGViewScansUT::UpdateIndexAxisResol(uint8_t group, double indexLength) {
  CAxis* axis = GetAxisPtr(kIndexAxis);
  if (!axis) return kPlotcoreUnchanged;
  UpdateIndexResols(indexLength, group);
  const SGroupInformationUT& record = m_utGroups[group];
  const bool linear =
      record.scanningMode == ePlotcore_UT_Linear || record.scanningMode == ePlotcore_UT_Linear_0Deg;
  const double cursor = linear ? record.contextIndexStep : record.indexResolution;
  // During acquisition positions 0 and 1 keep to whole cells, even in a linear group whose cursor
  // moves by beams.
  const double ruler = GetUpdateState() == ePlotcore_Update_Acquisition ? record.indexResolution : cursor;
  const double step = record.contextIndexStep;
  for (auto [position, resolution] :
       {std::pair{0u, ruler}, {1u, ruler}, {2u, cursor / 2}, {3u, cursor / 2}, {kDataCursor, cursor}}) {
    SONOPLOT_CHECK(axis->SetPosResol(position, resolution, false, false, group));
  }
  SONOPLOT_CHECK(axis->SetPosStartOffset(kDataCursor, cursor / 2, false, false, group));
  SONOPLOT_CHECK(axis->SetPosResol(kContextIndicator, step, false, false, group));
  SONOPLOT_CHECK(axis->SetPosStartOffset(kContextIndicator, step / 2, false, false, group));
  return kPlotcoreDone;
}

// This axis is not kept per group: its settings are in slot 0 and follow the scan step of the
// current group.
PLOTCORE_STATUS CGViewScansUT::UpdateVolumetricScanAxisResolutions() {
  CAxis* axis = GetAxisPtr(kVolumetricAxis);
  if (!axis) return kPlotcoreUnchanged;
  const uint8_t current = GetCurrentGroup();
  const double r = current < m_utGroups.size() ? m_utGroups[current].scanResolution : 1.0;
  SONOPLOT_CHECK(axis->SetPosResol(0, r, false, false, 0));
  SONOPLOT_CHECK(axis->SetPosResol(1, r, false, false, 0));
  for (uint32_t position : {2u, 3u, kDataCursor}) {
    SONOPLOT_CHECK(axis->SetPosResol(position, r, false, false, 0));
    SONOPLOT_CHECK(axis->SetPosStartOffset(position, r / 2, false, false, 0));
  }
  return kPlotcoreDone;
}

// Sets the scan axis for every group, with the group's offset added to the patch start, and the
// volumetric axis at the end.
PLOTCORE_STATUS CGViewScansUT::UpdateScanAxisLimits() {
  CAxis* axis = GetAxisPtr(kScanAxis);
  if (!axis) return kPlotcoreDone;
  const double length = m_scanPatchLength;
  for (uint8_t g = 0; g < GetGroupQty() && g < m_utGroups.size(); ++g) {
    const double start = m_utGroups[g].scanOffset + m_scanPatchStart;
    // Has to come first, because the half cell taken off below uses the step it stores.
    SONOPLOT_CHECK(UpdateScanAxisResol(g, length));
    SONOPLOT_CHECK(axis->SetAxisLimits(start, length, false, true, true, g));
    // The axis begins half a cell early so that the patch positions fall on the middles of cells.
    // For a start of 10, a length of 100 and 100 cells the axis starts at 9.5. The data cursor
    // then runs from 10 to 109 without an encoder and from 9.5 to 108.5 with one.
    const double s = start - m_utGroups[g].scanResolution / 2;
    SONOPLOT_CHECK(axis->SetAxisStart(s, false, true, true, g));
    double resolution = 0;
    SONOPLOT_CHECK(axis->GetPosResol(kDataCursor, g, resolution));
    const double h = resolution / 2;
    if (IsEncoder(GetScanAxisPositioning())) {
      // An encoder's bounds lie half a cell off the cells' middles, where the data cursor's
      // grid would pull them back: they are kept as they are and the cursor brought inside.
      SONOPLOT_CHECK(axis->SetPosMin(kDataCursor, s, false, false, g));
      SONOPLOT_CHECK(axis->SetPosMax(kDataCursor, s + length - 2 * h, false, false, g));
      SONOPLOT_CHECK(axis->ValidatePos(kDataCursor, true, g));
    } else {
      SONOPLOT_CHECK(axis->SetPosMin(kDataCursor, s + h, true, true, g));
      SONOPLOT_CHECK(axis->SetPosMax(kDataCursor, s + length - h, true, true, g));
    }
  }
  return UpdateVolumetricScanAxisResolutions();
}

// The index counterpart of UpdateScanAxisLimits. The start is moved back by half a cell except for
// a one-line scan, which keeps the patch start itself.
PLOTCORE_STATUS CGViewScansUT::UpdateIndexAxisLimits() {
  CAxis* axis = GetAxisPtr(kIndexAxis);
  if (!axis) return kPlotcoreDone;
  for (uint8_t g = 0; g < GetGroupQty() && g < m_utGroups.size(); ++g) {
    const double start = m_utGroups[g].indexOffset + m_indexPatchStart;
    SONOPLOT_CHECK(UpdateIndexAxisResol(g, m_indexPatchLength));
    SONOPLOT_CHECK(axis->SetAxisLimits(start, m_indexPatchLength, false, true, true, g));
    if (GetInspectionType() != eGdiOneLineScan) {
      SONOPLOT_CHECK(axis->SetAxisStart(start - m_utGroups[g].indexResolution / 2, false, true, true, g));
    }
    SONOPLOT_CHECK(UpdateIndexAxisDataCursorLimits(g));
  }
  return kPlotcoreDone;
}

// Groups are numbered from 1 on this axis, so four groups give a start of 1 and a length of 4.
PLOTCORE_STATUS CGViewScansUT::UpdateGroupAxisLimits(uint8_t group) {
  CAxis* axis = GetAxisPtr(kGroupAxis);
  if (!axis) return kPlotcoreDone;
  SONOPLOT_CHECK(axis->SetAxisLimits(1.0, GetGroupQty(), false, true, true, group));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateGroupAxisLimitsForAllGroup() {
  for (uint8_t g = 0; g < GetGroupQty(); ++g) SONOPLOT_CHECK(UpdateGroupAxisLimits(g));
  if (m_stripChart) SONOPLOT_CHECK(UpdateGroupAxisZoom(GetStripChartMode()));
  return kPlotcoreDone;
}

// Takes a new patch and carries it through to the axes. The members are stored and the cell counts
// handed on before the limits are computed, because the limit methods read the lengths from the
// members and divide them by GetPatchCellQty.
PLOTCORE_STATUS CGViewScansUT::SetPatchSize(double scanStart, double scanLength, double indexStart,
                                            double indexLength, uint32_t scanCells, uint32_t indexCells) {
  try {
    SONOPLOT_CHECK(CGViewScans::SetPatchSize(scanStart, scanLength, indexStart, indexLength, scanCells, indexCells));
    m_scanPatchStart = scanStart;
    m_scanPatchLength = scanLength;
    m_indexPatchStart = indexStart;
    m_indexPatchLength = indexLength;
    SONOPLOT_CHECK(SetScansPatchCells(scanCells, indexCells));
    SONOPLOT_CHECK(UpdateIndexAxisLimits());
    SONOPLOT_CHECK(UpdateScanAxisLimits());
    SONOPLOT_CHECK(UpdateBScanZoomArea());
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// An offset equal within the tolerance changes nothing and fires no event. Otherwise the limits of
// all groups are recomputed, and the event comes last, when the axes already reflect the offset.
PLOTCORE_STATUS CGViewScansUT::SetScanOffset(uint8_t group, double offset) {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  if (IsEqualWithTolerance(m_utGroups[group].scanOffset, offset)) return kPlotcoreUnchanged;
  m_utGroups[group].scanOffset = offset;
  SONOPLOT_CHECK(UpdateScanAxisLimits());
  m_scanOffsetChange.Fire(group, offset);
  return kPlotcoreDone;
}

// Works as SetScanOffset does, for the index axis.
PLOTCORE_STATUS CGViewScansUT::SetIndexOffset(uint8_t group, double offset) {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  if (IsEqualWithTolerance(m_utGroups[group].indexOffset, offset)) return kPlotcoreUnchanged;
  m_utGroups[group].indexOffset = offset;
  SONOPLOT_CHECK(UpdateIndexAxisLimits());
  m_indexOffsetChange.Fire(group, offset);
  return kPlotcoreDone;
}

// Angles are in tenths of a degree, as 3600 makes a full turn. A skew of 450 is accepted with
// kPlotcoreDone but not stored, so GetInterfaceSkewAngle goes on giving the last square one. The
// skew for the C-scans is kept separately, and a change in either of the two starts the update.
PLOTCORE_STATUS CGViewScansUT::SetInterfaceSkewAngle(uint32_t skew, uint32_t cscanSkew, uint8_t group) {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // Only the four square skews turn the axes; any other leaves the display as it is.
  if (skew % 900 != 0) return kPlotcoreDone;
  SGroupInformationUT& record = m_utGroups[group];
  if (record.skewAngle == skew && record.requestedSkewAngle == cscanSkew) return kPlotcoreDone;
  record.skewAngle = skew;
  record.requestedSkewAngle = cscanSkew;
  m_skewAngleChange.Fire(group, static_cast<double>(skew));
  SONOPLOT_CHECK(UpdateCScansSkewAngle(group, cscanSkew));
  SONOPLOT_CHECK(UpdateScanAndIndexAxisForSkew(group));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetInterfaceSkewAngle(uint8_t group, uint32_t& skew) const {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  skew = m_utGroups[group].skewAngle;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateScanAndIndexAxisForSkew(uint8_t group) {
  if (group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // Whole turns are dropped first: 4500 becomes 900 and then quarter 1. At quarters 1 and 3 the
  // probe lies across, and the two axes exchange their unit types; at 0 and 2 they have their
  // normal ones.
  const uint32_t quarter = (m_utGroups[group].skewAngle % 3600) / 900;
  const bool across = quarter == 1 || quarter == 3;
  if (CAxis* scan = GetAxisPtr(kScanAxis)) {
    SONOPLOT_CHECK(scan->SetUnitType(across ? kUnitSkewedPosition : kUnitPosition, true, group));
  }
  if (CAxis* index = GetAxisPtr(kIndexAxis)) {
    SONOPLOT_CHECK(index->SetUnitType(across ? kUnitPosition : kUnitSkewedPosition, true, group));
  }
  return kPlotcoreDone;
}

// Gives the cell a scan position falls in: with the axis starting at 9.5 and a step of 1, position
// 12.3 is 2.8 steps in and gives cell 2. The result is not limited to the patch, so the caller has
// to check it against the number of cells.
PLOTCORE_STATUS CGViewScansUT::GetPatchScanIndexFromScanPosition(uint8_t group, double position,
                                                                 int32_t& cell) const {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kScanAxis);
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  cell = static_cast<int32_t>(std::trunc((position - start) / m_utGroups[group].scanResolution));
  return kPlotcoreDone;
}

// Finds the index cell first and then the beam within it. With a start of 0, cells of 2 and a beam
// step of 0.25, position 5.3 gives cell 2; the remaining 1.3 is 5.2 steps, so context 5.
PLOTCORE_STATUS CGViewScansUT::GetPatchIndexAndContextIndexFromIndexPosition(uint8_t group, double position,
                                                                             int32_t& cell,
                                                                             uint16_t& context) const {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kIndexAxis);
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  const SGroupInformationUT& record = m_utGroups[group];
  cell = static_cast<int32_t>(std::trunc((position - start) / record.indexResolution));
  const double within = std::trunc((position - (cell * record.indexResolution + start)) / record.contextIndexStep);
  uint16_t contexts = 0;
  SONOPLOT_CHECK(GetContextQty(group, contexts));
  // Never past the last context, and no wrap when the group has none.
  if (within < 0 || contexts == 0) {
    context = 0;
  } else if (within >= contexts) {
    context = static_cast<uint16_t>(contexts - 1);
  } else {
    context = static_cast<uint16_t>(within);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetLinksState(uint8_t group, eUSToUSCorrLinks table, bool enable) {
  // The table number is used as an array index just below, so it has to be checked first.
  if (table < eUSZoomLinks || table > eUSGateLinks || group >= m_utGroups.size()) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  SONOPLOT_CHECK(m_links[table].SetEnable(group, enable));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetLinksState(uint8_t group, eUSToUSCorrLinks table, bool& enabled) const {
  if (table < eUSZoomLinks || table > eUSGateLinks) return Fail(__LINE__, kPlotcoreBadArgument);
  return m_links[table].IsEnable(group, enabled);
}

namespace {

// The data cursor's locked start offset, 0 when it is free.
double LockedDataCursorOffset(const CAxis& axis, uint8_t group) {
  bool locked = false;
  double offset = 0;
  // A failed query counts as no offset, so the callers have no error to handle.
  if (PlotcoreFailed(axis.GetPosStartOffsetLockedState(kDataCursor, group, locked)) || !locked) return 0;
  if (PlotcoreFailed(axis.GetPosStartOffset(kDataCursor, group, offset))) return 0;
  return offset;
}

}  // namespace

// Sets the angle axis's data cursor to the angle of the group's current beam. A group without
// angles is not an error and leaves the cursor alone.
PLOTCORE_STATUS CGViewScansUT::UpdateAngleAxisContextDataCursor(uint8_t group) {
  if (group >= GetGroupQty()) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kAngleAxis);
  const double* angles = nullptr;
  GetAllContextAngle(group, angles);
  if (!axis || !angles) return kPlotcoreUnchanged;
  SContextIndexs current;
  SONOPLOT_CHECK(GetCurrentContextIndex(group, current));
  uint16_t contexts = 0;
  SONOPLOT_CHECK(GetContextQty(group, contexts));
  // Keeps the read below inside the list of angles, which has one entry per context.
  if (current.first >= contexts) return Fail(__LINE__, kPlotcoreBadArgument);
  return axis->SetPos(kDataCursor, angles[current.first], true, true, group);
}

PLOTCORE_STATUS CGViewScansUT::UpdateContextAxisContextDataCursor(uint8_t group) {
  CAxis* axis = GetAxisPtr(kVpaAxis);
  if (!axis) return kPlotcoreUnchanged;
  SContextIndexs current;
  SONOPLOT_CHECK(GetCurrentContextIndex(group, current));
  // Beams are numbered from 1.
  return axis->SetPos(kDataCursor, current.first + 1.0, true, true, group);
}

// Places the index data cursor from the stored coder cell, and then the context indicator. For
// cell 3 of size 2 on an axis starting at 9, a linear group on beam 5 with a beam step of 0.25 and
// an offset of 0.125 gets 6 + 9 + 0.125 + 1.25 = 16.375. Other modes leave out the beam's part.
PLOTCORE_STATUS CGViewScansUT::UpdateIndexAxisContextDataCursor(uint8_t group) {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kIndexAxis);
  if (!axis) return kPlotcoreUnchanged;
  const SGroupInformationUT& record = m_utGroups[group];
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  double value = m_coderIndexPosition * record.indexResolution + start + LockedDataCursorOffset(*axis, group);
  if (record.scanningMode == ePlotcore_UT_Linear || record.scanningMode == ePlotcore_UT_Linear_0Deg) {
    SContextIndexs current;
    SONOPLOT_CHECK(GetCurrentContextIndex(group, current));
    value += current.first * record.contextIndexStep;
  }
  const PLOTCORE_STATUS moved = axis->SetPos(kDataCursor, value, true, true, group);
  if (PlotcoreFailed(moved)) return Fail(__LINE__, moved);
  // Has to follow the move, because the indicator is computed from the data cursor's position.
  const PLOTCORE_STATUS indicated = ValidateContextIndicatorPos(group);
  if (PlotcoreFailed(indicated)) return Fail(__LINE__, indicated);
  return moved == kPlotcoreDone || indicated == kPlotcoreDone ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGViewScansUT::UpdateScanAxisContextDataCursor(uint8_t group) {
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(kScanAxis);
  if (!axis) return kPlotcoreUnchanged;
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  const double value =
      m_coderScanPosition * m_utGroups[group].scanResolution + start + LockedDataCursorOffset(*axis, group);
  SONOPLOT_CHECK(axis->SetPos(kDataCursor, value, true, true, group));
  // The volumetric axis has a single slot, so only the current group may move its cursor.
  if (group == GetCurrentGroup()) {
    if (CAxis* volumetric = GetAxisPtr(kVolumetricAxis)) {
      SONOPLOT_CHECK(volumetric->SetPos(kDataCursor, value, true, true, 0));
    }
  }
  return kPlotcoreDone;
}

// The reverse of placing the cursors: takes off the axis start and the locked offset, counts whole
// cells and returns them as positions from the patch start. The group's own offset is not part of
// the result. With an axis start of 9.5, an offset of 0.5, a step of 1 and a patch start of 10, a
// cursor at 12 is cell 2 and gives 12.
PLOTCORE_STATUS CGViewScansUT::GetCurrentCoderPos(uint8_t group, double& indexPosition,
                                                  double& scanPosition) const {
  CAxis* index = GetAxisPtr(kIndexAxis);
  CAxis* scan = GetAxisPtr(kScanAxis);
  // The outputs are not written in this case, so the caller has to look at the status before using
  // them.
  if (!index || !scan) return kPlotcoreUnchanged;
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  const SGroupInformationUT& record = m_utGroups[group];
  // Cells are counted toward zero: 1.9 cells past the start is cell 1.
  auto cellOf = [group](const CAxis& axis, double resolution, PLOTCORE_STATUS& status) {
    double start = 0;
    status = axis.GetAxisStart(start, group);
    const double cursor = axis.GetPos(kDataCursor, status, group);
    return std::trunc((cursor - start - LockedDataCursorOffset(axis, group)) / resolution);
  };
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double indexCell = cellOf(*index, record.indexResolution, status);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const double scanCell = cellOf(*scan, record.scanResolution, status);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  indexPosition = indexCell * record.indexResolution + m_indexPatchStart;
  scanPosition = scanCell * record.scanResolution + m_scanPatchStart;
  return kPlotcoreDone;
}

// Takes the step from the first two angles, so it describes the whole group only if the beams are
// evenly spaced. Angles of 40 and 40.5 give 0.5. With fewer than two beams, or two at the same
// angle, it is 1.0, which keeps the angle axis from getting a zero step.
PLOTCORE_STATUS CGViewScansUT::GetAngleResolution(uint8_t group, double& resolution) const {
  if (group >= GetGroupQty()) return Fail(__LINE__, kPlotcoreBadArgument);
  const double* angles = nullptr;
  uint16_t contexts = 0;
  GetAllContextAngle(group, angles);
  GetContextQty(group, contexts);
  double value = 0;
  if (angles && contexts >= 2) value = std::fabs(angles[1] - angles[0]);
  resolution = std::fabs(value) < kPlotcoreTolerance ? 1.0 : value;
  return kPlotcoreDone;
}
