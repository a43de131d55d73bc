// The axes the container's scans show. The scans keep none of the axes they were made with:
// live, the B-scan runs ultrasound against time (or the scan position), frozen it runs the scan
// position against ultrasound; the D-scan and the C-scans take the axis that carries the
// contexts of their group's scanning mode, and the strip chart its running axis by state.
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// The same index as kDataCursor in the file that sets up the axis positions; the two constants are
// separate and must agree.
constexpr uint32_t kDataCursorPosition = 5;
constexpr uint32_t kRulerStartPosition = 0, kRulerRangePosition = 1;
// Palette kinds by axis type: amplitude, depth, TOFD; none for the rest.
constexpr int32_t kAmplitudeAxisType = 8, kDepthAxisType = 10, kTofdAxisType = 11;
// One past the last palette value, since the kinds in use are 0, 1 and 2.
constexpr uint32_t kNoPalette = 3;

// Depends on the order of the enumerators: whatever lies between eGdiPositioningEncoder1 and
// eGdiPositioningOff, both included, counts as zoomable, and so would a new enumerator placed
// between them.
bool IsZoomablePositioning(EGdiAxisPositioning positioning) {
  return positioning >= eGdiPositioningEncoder1 && positioning <= eGdiPositioningOff;
}

}  // namespace

// The axis updates of the B-scan, D-scan, C-scans and strip chart end with this rule, so the locks
// are renewed after a rebinding. An update state other than acquisition or analysis leaves them as
// they are.
PLOTCORE_STATUS CGViewScansUT::ApplyDataCursorLockRule() {
  switch (GetUpdateState()) {
    case ePlotcore_Update_Acquisition:
      // Live, the data cursors follow the acquisition, not the mouse.
      SONOPLOT_CHECK(LockCursorMouseInput(kScanAxis, CGScan::eDataCursor, 1));
      // Only a raster inspection locks the index cursor while live; the other types leave its lock
      // unchanged.
      if (GetInspectionType() == eGdiRasterScan) {
        SONOPLOT_CHECK(LockCursorMouseInput(kIndexAxis, CGScan::eDataCursor, 1));
      }
      break;
    case ePlotcore_Update_Analysis:
      SONOPLOT_CHECK(LockCursorMouseInput(kScanAxis, CGScan::eDataCursor, 0));
      SONOPLOT_CHECK(LockCursorMouseInput(kIndexAxis, CGScan::eDataCursor, 0));
      break;
    default:
      break;
  }
  return kPlotcoreDone;
}

// Binds the B-scan by update state. If the scan is absent or inactive, or the time or scan axis is
// missing, the binding is skipped but the lock rule still runs, so an activated B-scan needs this
// called again.
PLOTCORE_STATUS CGViewScansUT::UpdateBScanAxis() {
  CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
  if (!ultrasound) return kPlotcoreUnchanged;
  CAxis* time = GetAxisPtr(kTimeAxis);
  CAxis* scan = GetAxisPtr(kScanAxis);
  auto* bscan = dynamic_cast<CGBScan*>(m_bscan);
  if (bscan && bscan->IsActive() && time && scan) {
    if (GetUpdateState() != ePlotcore_Update_Acquisition) {
      SONOPLOT_CHECK(bscan->Set2Axis(scan, ultrasound, 1));
      // The TOFD ruler stays with the ultrasound axis, which is the second argument and so Y here,
      // and the first and so X when live.
      SONOPLOT_CHECK(bscan->SetTOFDRulerPosition(CGScan::eYAxis));
    } else {
      CAxis* along = GetScanAxisPositioning() == eGdiPositioningTime ? time : scan;
      SONOPLOT_CHECK(bscan->Set2Axis(ultrasound, along, 1));
      SONOPLOT_CHECK(bscan->SetTOFDRulerPosition(CGScan::eXAxis));
    }
  }
  return ApplyDataCursorLockRule();
}

// Chooses the axis across the ultrasound from the scanning mode of the D-scan's current group.
// Raster is tested ahead of the mode, so a raster inspection in custom mode takes the index axis
// and not the VPA axis.
PLOTCORE_STATUS CGViewScansUT::UpdateDScanAxis() {
  if (!m_dscan) return kPlotcoreUnchanged;
  const uint8_t group = m_dscan->GetCurrentGroup();
  // The group has to be checked before it indexes m_utGroups on the next line.
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const ePlotcore_UT_Scanning_Mode mode = m_utGroups[group].scanningMode;
  uint32_t contextAxis = kAngleAxis;
  if (GetInspectionType() == eGdiRasterScan || mode == ePlotcore_UT_Linear || mode == ePlotcore_UT_Linear_0Deg) {
    contextAxis = kIndexAxis;
  } else if (mode == ePlotcore_UT_Custom) {
    contextAxis = kVpaAxis;
  }
  CAxis* ultrasound = GetAxisPtr(kUltrasoundAxis);
  CAxis* second = GetAxisPtr(contextAxis);
  if (ultrasound && second && m_dscan->IsActive()) {
    SONOPLOT_CHECK(m_dscan->Set2Axis(ultrasound, second, 1));
    if (auto* dscan = dynamic_cast<CGBScan*>(m_dscan)) SONOPLOT_CHECK(dscan->SetTOFDRulerPosition(CGScan::eXAxis));
  }
  return ApplyDataCursorLockRule();
}

// Binds both sources of each C-scan pair, each by its own current group, and passes over those
// absent or inactive. An invalid group ends the whole update: scans already visited keep their new
// axes, and the rest are not reached.
PLOTCORE_STATUS CGViewScansUT::UpdateCScanAxis() {
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan || !cscan->IsActive()) continue;
      const uint8_t group = cscan->GetCurrentGroup();
      if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
      const ePlotcore_UT_Scanning_Mode mode = m_utGroups[group].scanningMode;
      uint32_t contextAxis = kAngleAxis;
      // Every inspection type but the one-line scan forces the index axis here. A helicoidal
      // inspection in custom mode therefore gives the C-scan the index axis, whereas
      // UpdateDScanAxis, which tests for raster alone, gives the D-scan the VPA axis.
      if (GetInspectionType() != eGdiOneLineScan || mode == ePlotcore_UT_Linear ||
          mode == ePlotcore_UT_Linear_0Deg) {
        contextAxis = kIndexAxis;
      } else if (mode == ePlotcore_UT_Custom) {
        contextAxis = kVpaAxis;
      }
      CAxis* context = GetAxisPtr(contextAxis);
      CAxis* scan = GetAxisPtr(kScanAxis);
      if (!context || !scan) return Fail(__LINE__, kPlotcoreMissingObject);
      // A helicoidal inspection runs the contexts across.
      if (GetInspectionType() == eGdiHelicoidalScan) {
        SONOPLOT_CHECK(cscan->Set2Axis(context, scan, 1));
      } else {
        SONOPLOT_CHECK(cscan->Set2Axis(scan, context, 1));
      }
      // Position 5 exists on the scan axis and on each possible context axis, since
      // SetPosQtyToAxis gives them at least six positions.
      SONOPLOT_CHECK(cscan->SetZoomCenterObjectIndex(CGScan::eXAxis, kDataCursorPosition));
      SONOPLOT_CHECK(cscan->SetZoomCenterObjectIndex(CGScan::eYAxis, kDataCursorPosition));
    }
  }
  SONOPLOT_CHECK(ApplyDataCursorLockRule());
  return UpdateCScanAxisResol();
}

// The C-scans share the scan and index axes, so one scan with an active, supported zoom ratio is
// enough to unlock the ruler resolutions for every group. With none, the locks set by InitAxis are
// applied again. Positions 2 and 3 are not touched.
PLOTCORE_STATUS CGViewScansUT::UpdateCScanAxisResol() {
  bool locked = true;
  for (CGScan* cscan : m_cscans) {
    if (!cscan || !cscan->IsZoomRatioActivated()) continue;
    if (cscan->IsZoomRatioSupported()) {
      // The loop goes on after this, because later scans may still have an unsupported ratio to
      // switch off.
      locked = false;
    } else {
      SONOPLOT_CHECK(cscan->SetZoomRatioState(false, true));
    }
  }
  for (uint32_t id : {kScanAxis, kIndexAxis}) {
    CAxis* axis = GetAxisPtr(id);
    if (!axis) continue;
    for (uint8_t group = 0; group < axis->GetGroupQty(); ++group) {
      for (uint32_t position : {kRulerStartPosition, kRulerRangePosition}) {
        SONOPLOT_CHECK(axis->SetPosResolLockedState(position, locked, true, true, group));
      }
    }
  }
  return kPlotcoreDone;
}

// Puts the group axis across a running axis: running time when live, the volumetric axis
// otherwise. Orientation 0 places the groups first and 1 places them second; any other value fails
// before the lock rule is reached.
PLOTCORE_STATUS CGViewScansUT::UpdateStripChartScanAxis() {
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_stripChart->IsActive()) {
    CAxis* running = GetAxisPtr(GetUpdateState() != ePlotcore_Update_Acquisition ? kVolumetricAxis : kRunningTimeAxis);
    CAxis* groups = GetAxisPtr(kGroupAxis);
    if (!running || !groups) return Fail(__LINE__, kPlotcoreNotApplicable);
    switch (static_cast<int32_t>(m_stripChart->GetOrientation())) {
      case 0:
        SONOPLOT_CHECK(m_stripChart->Set2Axis(groups, running, 1));
        break;
      case 1:
        SONOPLOT_CHECK(m_stripChart->Set2Axis(running, groups, 1));
        break;
      default:
        return Fail(__LINE__, kPlotcoreNotApplicable);
    }
  }
  return ApplyDataCursorLockRule();
}

// The two patch axes are switched together: when live, an unsuitable positioning on either one
// stops zooming on both. With the scan on an encoder and the index on time, neither can be zoomed;
// once acquisition ends, both can.
PLOTCORE_STATUS CGViewScansUT::UpdatePatchAxisZoomableState() {
  CAxis* scan = GetAxisPtr(kScanAxis);
  CAxis* index = GetAxisPtr(kIndexAxis);
  if (!scan || !index) return kPlotcoreDone;
  // Live on a time or turn positioning the patch axes run with the acquisition.
  const bool zoomable = !(GetUpdateState() == ePlotcore_Update_Acquisition &&
                          (!IsZoomablePositioning(GetScanAxisPositioning()) ||
                           !IsZoomablePositioning(GetIndexAxisPositioning())));
  for (CAxis* axis : {scan, index}) {
    // Bounded by both counts, as an axis may hold fewer records than there are groups.
    for (uint8_t group = 0; group < GetGroupQty() && group < axis->GetGroupQty(); ++group) {
      SONOPLOT_CHECK(axis->SetZoomable(zoomable, true, group));
    }
  }
  return kPlotcoreDone;
}

// Keeps the index data cursor inside the axis, using the cursor's own resolution as the cell size,
// so that must be set beforehand. With start 0, range 100 and resolution 1, the bounds are 0 and
// 99 on an encoder and 0.5 and 99.5 otherwise.
PLOTCORE_STATUS CGViewScansUT::UpdateIndexAxisDataCursorLimits(uint8_t group) {
  CAxis* index = GetAxisPtr(kIndexAxis);
  if (!index) {
    // The missing axis goes to Fail, yet the method returns kPlotcoreDone, so the caller carries
    // on.
    Fail(__LINE__, kPlotcoreMissingObject);
    return kPlotcoreDone;
  }
  if (group >= index->GetGroupQty()) return Fail(__LINE__, kPlotcoreBadArgument);
  double start = 0, range = 0, resolution = 0;
  SONOPLOT_CHECK(index->GetAxisStart(start, group));
  SONOPLOT_CHECK(index->GetAxisRange(range, group));
  SONOPLOT_CHECK(index->GetPosResol(kDataCursorPosition, group, resolution));
  const EGdiAxisPositioning positioning = GetIndexAxisPositioning();
  if (positioning == eGdiPositioningEncoder1 || positioning == eGdiPositioningEncoder2) {
    // On an encoder the cursor stands on a cell's start, half a cell off the middles the
    // cursor's grid would pull the bounds back to: they are kept and the cursor brought inside.
    SONOPLOT_CHECK(index->SetPosMin(kDataCursorPosition, start, false, false, group));
    SONOPLOT_CHECK(index->SetPosMax(kDataCursorPosition, start + range - resolution, false, false, group));
    // Done after both bounds are in place, so the cursor is not checked against an old maximum.
    SONOPLOT_CHECK(index->ValidatePos(kDataCursorPosition, true, group));
    return kPlotcoreDone;
  }
  SONOPLOT_CHECK(index->SetPosMin(kDataCursorPosition, start + resolution / 2, true, true, group));
  SONOPLOT_CHECK(index->SetPosMax(kDataCursorPosition, start + range - resolution / 2, true, true, group));
  return kPlotcoreDone;
}

// Follows the axis type and not the name: 3005 has type 8 and gives 0, while 3000, also named
// Amplitude, has type 12 and gives no palette. The output is set before the first return, so it
// holds kNoPalette on the unchanged and failing paths as well.
PLOTCORE_STATUS CGViewScansUT::AxisTypeToPaletteType(uint32_t axisId, uint8_t group, uint32_t& type) {
  type = kNoPalette;
  CAxis* axis = GetAxisPtr(axisId);
  if (!axis) return kPlotcoreUnchanged;
  CAxis::eAxisType axisType{};
  SONOPLOT_CHECK(axis->GetAxisType(axisType, group));
  switch (static_cast<int32_t>(axisType)) {
    case kAmplitudeAxisType:
      type = 0;
      return kPlotcoreDone;
    case kDepthAxisType:
      type = 1;
      return kPlotcoreDone;
    case kTofdAxisType:
      type = 2;
      return kPlotcoreDone;
    default:
      return Fail(__LINE__, kPlotcoreNotApplicable);
  }
}
