// The ultrasound scans container's encoders, specimen length, volumetric cursor and group-axis
// zoom, and its handling of the notifications of its axes: the links that keep the two
// ultrasound axes of a group in step, and gate moves told to the owner.
#include <cfloat>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Used on the scan, index and volumetric axes. On the ultrasound and amplitude axes position 5
// belongs to the first gate instead, as OnAxisChange works out, so this constant must not be used
// there.
constexpr uint32_t kDataCursor = 5;
constexpr uint32_t kGateMoved = plotcore_msg::kGatePosition,
                   kContextIndicatorMoved = plotcore_msg::kComponentPositionLast;
constexpr uint32_t kRulerUpdateOfGate = 0x80;
// One past the gate numbers 0 to 2 that OnAxisChange computes. The owner receives it when the
// position that moved belongs to no gate.
constexpr int32_t kNoGate = 3;

// One for the whole process: a ruler change carried to the other ultrasound axis is not carried
// back, even through a second container.
int32_t g_rulerLinkGuard = 0;

bool IsEncoder(EGdiAxisPositioning positioning) {
  return positioning == eGdiPositioningEncoder1 || positioning == eGdiPositioningEncoder2;
}

bool IsUltrasoundAxis(uint32_t id) { return id == kUltrasoundAxis || id == kSecondUltrasoundAxis; }

}  // namespace

// Stores the encoder position, then takes each group in turn: the axis's data cursor is updated,
// the B-scan zoom is moved if it applies, and the cursor is read back from the axis and given to
// SetCurrentScan. Reading it back yields the position in the axis's own terms rather than in
// cells.
PLOTCORE_STATUS CGViewScansUT::SetCoderScanPosition(int32_t cells) {
  try {
    m_coderScanPosition = cells;
    CAxis* scanAxis = GetAxisPtr(kScanAxis);
    bool zoomed = false;
    uint8_t bscanGroup = 0;
    double rulerRange = 0;
    // The zoom follows the encoder only during acquisition, with a B-scan that has a viewport and
    // a scan axis positioned by an encoder. In any other state the loop below just moves the
    // cursors.
    if (GetUpdateState() == ePlotcore_Update_Acquisition && m_bscan && IsEncoder(GetScanAxisPositioning()) &&
        m_bscan->GetViewportID() != kNoViewport) {
      bscanGroup = m_bscan->GetCurrentGroup();
      PLOTCORE_STATUS status = kPlotcoreDone;
      if (scanAxis && scanAxis->IsZoomed(status, bscanGroup)) {
        // The visible width is taken before the loop touches the axis, so that following the line
        // shifts the zoom without changing its size.
        SONOPLOT_CHECK(scanAxis->GetRulerRange(rulerRange, bscanGroup));
        zoomed = true;
      }
    }
    // A missing answer is remembered instead of returned at once, so the groups after the B-scan's
    // still get their cursor. The caller learns of it after the loop.
    bool unanswered = false;
    for (uint8_t g = 0; g < GetGroupQty(); ++g) {
      SONOPLOT_CHECK(UpdateScanAxisContextDataCursor(g));
      if (zoomed && g == bscanGroup) {
        // The zoom follows the line the DSP draws; it is not sent back to the DSP meanwhile.
        m_bscan->SetDSPZoomState(false);
        BOOL answered = FALSE;
        const double line = DspUtRequestBScanPosition(static_cast<WORD>(m_bscan->GetViewportID()), &answered);
        PLOTCORE_STATUS zoom = kPlotcoreDone;
        // Without an answer the zoom stays where it is: the line would read 0.
        if (answered) {
          zoom = GetZoomManagerPtr()->SetZoomOnAxis(scanAxis, g, eZoomStartRange, 0, line * m_utGroups[g].distanceFactor,
                                                    rulerRange, true, true);
        }
        // Switched back on before the result is examined, because the failure return on the next
        // line would otherwise leave the B-scan's DSP zoom off.
        m_bscan->SetDSPZoomState(true);
        if (PlotcoreFailed(zoom)) return Fail(__LINE__, zoom);
        unanswered = !answered;
      }
      if (scanAxis) {
        PLOTCORE_STATUS status = kPlotcoreDone;
        const double cursor = scanAxis->GetPos(kDataCursor, status, g);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
        SONOPLOT_CHECK(SetCurrentScan(cursor, true));
      }
    }
    if (unanswered) return Fail(__LINE__, kPlotcoreMissingObject);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Works like SetCoderScanPosition, but on the index axis and without any zoom to follow. Without
// an index axis the position is still stored and the context cursors are still updated.
PLOTCORE_STATUS CGViewScansUT::SetCoderIndexPosition(int32_t cells) {
  try {
    m_coderIndexPosition = cells;
    CAxis* indexAxis = GetAxisPtr(kIndexAxis);
    for (uint8_t g = 0; g < GetGroupQty(); ++g) {
      SONOPLOT_CHECK(UpdateIndexAxisContextDataCursor(g));
      if (indexAxis) {
        PLOTCORE_STATUS status = kPlotcoreDone;
        const double cursor = indexAxis->GetPos(kDataCursor, status, g);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
        SONOPLOT_CHECK(SetCurrentIndex(cursor, true));
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// cells.y is the index position and cells.x the scan position, both in encoder cells. The point is
// optional: with null both positions are still set, but no change event is fired.
PLOTCORE_STATUS CGViewScansUT::UpdateCoderPos(POINT cells, const OBJ_POINT* point) {
  SONOPLOT_CHECK(SetCoderIndexPosition(cells.y));
  SONOPLOT_CHECK(SetCoderScanPosition(cells.x));
  // Exact comparison: the acquisition repeats the very same point while the probe stands still.
  if (point && (point->x != m_lastCoderPoint.x || point->y != m_lastCoderPoint.y)) {
    // Stored before the event fires, so a handler that comes back here with the same point finds
    // it unchanged and does not fire the event again.
    m_lastCoderPoint = *point;
    m_coderPositionChange.Fire(*point, 0);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetSpecimenLength(uint8_t group, double length) {
  if (group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // The comparison is with the last accepted length, which stays as it was when the new one is
  // within tolerance. Small steps therefore add up until they count as a change, and until then no
  // scan is updated.
  if (IsEqualWithTolerance(m_utGroups[group].specimenLength, length)) return kPlotcoreUnchanged;
  // UpdateUTScanSpecimenLength is handed just the scan and not the length, so the group's record
  // has to hold the new value before the loop starts.
  m_utGroups[group].specimenLength = length;
  for (size_t i = 0; i < m_utScans.size(); ++i) {
    CGScan* scan = m_utScans[i] ? m_utScans[i]->scan : nullptr;
    // Empty records and scans that currently show another group are passed over.
    if (!scan || scan->GetCurrentGroup() != group) continue;
    SONOPLOT_CHECK(UpdateUTScanSpecimenLength(scan));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::GetSpecimenLength(uint8_t group, double& length) const {
  if (group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  length = m_utGroups[group].specimenLength;
  return kPlotcoreDone;
}

// A missing strip chart is an error, but a missing volumetric axis is not: the call then succeeds
// with DBL_MAX, which callers must test for before using the position. When the axis cannot give
// its cursor, position is left untouched.
PLOTCORE_STATUS CGViewScansUT::GetVolumetricScanDataCursorPosition(double& position) const {
  if (!m_stripChart) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis* axis = GetAxisPtr(kVolumetricAxis);
  if (!axis) {
    position = DBL_MAX;
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double value = axis->GetPos(kDataCursor, status, 0);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  position = value;
  return kPlotcoreDone;
}

// Mode 0 takes the zoom off the group axis and mode 1 gives each group its own lane. Without the
// axis or the zoom manager there is nothing to zoom, and that counts as success.
PLOTCORE_STATUS CGViewScansUT::UpdateGroupAxisZoom(int32_t stripChartMode) {
  CAxis* axis = GetAxisPtr(kGroupAxis);
  CZoomManager* manager = GetZoomManagerPtr();
  if (!axis || !manager) return kPlotcoreDone;
  switch (stripChartMode) {
    case 0:
      SONOPLOT_CHECK(manager->SetZoomOffOnAxis(kGroupAxis, true, true));
      return kPlotcoreDone;
    case 1:
      // One lane a group: group g shows [g + 1, g + 2).
      for (uint8_t g = 0; g < GetGroupQty(); ++g) {
        // Lanes are counted from 1 while groups are counted from 0, hence the added 1. Group 0
        // starts at 1.0 and group 2 at 3.0, each with a width of 1.0.
        SONOPLOT_CHECK(manager->SetZoomOnAxis(axis, g, eZoomStartRange, 0, g + 1.0, 1.0, true, true));
      }
      return kPlotcoreDone;
    default:
      // Reported; the zoom stays as it is and the caller goes on.
      PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      return kPlotcoreDone;
  }
}

// Nothing can be returned to the sender, so failures and exceptions are reported here. Gate moves
// and context indicator moves are dealt with completely in their own branches and do not reach the
// base class; every other code goes to the base first and then to the links.
void CGViewScansUT::OnAxisChange(CNotification::SNotification notification, long value) {
  using namespace plotcore_msg;
  const uint32_t code = notification.code;
  const auto* info = reinterpret_cast<const SAxisMessageInfo*>(notification.wParam);
  try {
    if (code == kGateMoved) {
      if (!info) return;
      if (PlotcoreFailed(UpdateRulerZoombars(info, kRulerUpdateOfGate))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      const bool ultrasound = IsUltrasoundAxis(info->axisId);
      CAxis* axis = GetAxisPtr(info->axisId);
      int32_t axisType = -1;
      // The group is checked against the axis before its type is asked for. An ultrasound axis
      // skips the question, so its type stays -1 and it cannot be taken for an amplitude axis
      // below.
      if (!ultrasound && axis && info->group < axis->GetGroupQty()) {
        CAxis::eAxisType type{};
        if (!PlotcoreFailed(axis->GetAxisType(type, info->group))) axisType = static_cast<int32_t>(type);
      }
      const bool amplitudeAxis = axisType == 0;
      int32_t gate = kNoGate;
      if (ultrasound && info->position >= 5 && info->position <= 10) {
        // On an ultrasound axis each gate has two neighbouring positions: 5 and 6 give gate 0, 7
        // and 8 gate 1, 9 and 10 gate 2. The integer division folds each pair into one number.
        gate = (info->position - 5) / 2;
      } else if (amplitudeAxis && info->position >= 5 && info->position <= 7) {
        // An amplitude axis has a single position per gate, so 5, 6 and 7 give gates 0, 1 and 2
        // directly.
        gate = info->position - 5;
      }
      // A position the gate link carried over from the second axis is no move of the first.
      const bool carried = m_links[eUSGateLinks].GetValidationState();
      // Moves on the first ultrasound axis are told to the owner while m_gateUpdateFlag is 1, and
      // moves on an amplitude axis whatever the flag. Moves on the second ultrasound axis are not
      // reported from here.
      if (((m_gateUpdateFlag == 1 && info->axisId == kUltrasoundAxis) || amplitudeAxis) && !carried) {
        if (PlotcoreFailed(SendToOwner(plotcore_msg::kOwnerGateMoved, static_cast<WPARAM>(gate), info->group))) {
          PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
        }
      }
      // The link's own validation state stops the recursion: a notification that arrives while the
      // link is carrying a gate must not start carrying it again.
      if (ultrasound && !m_links[eUSGateLinks].GetValidationState() && info->position >= 5 && info->position <= 10) {
        // Rounds down to the first position of the gate's pair. Position 8 gives 5 + 2 * 1 = 7, so
        // 7 and 8 are carried together and the linked gate keeps both its ends in step.
        const uint32_t first = 5 + 2 * static_cast<uint32_t>((info->position - 5) / 2);
        for (uint32_t position : {first, first + 1}) {
          if (PlotcoreFailed(m_links[eUSGateLinks].ValidateLink(kGateMoved, axis, position, info->group, true))) {
            PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
            // Leaving here means that the components are not told of this move.
            return;
          }
        }
      }
      PassToComponents(notification, value);
      return;
    }
    if (code == kContextIndicatorMoved) {
      if (PlotcoreFailed(UpdateContextIndicator())) {
        PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
        return;
      }
      PassToComponents(notification, value);
      return;
    }
    // The base handles the change before any link passes it on. It is called even when the
    // notification carries no axis information, whereas everything after it needs that
    // information.
    CGViewScans::OnAxisChange(notification, value);
    if (!info) return;
    if (code == kUnitOrDataType) {
      if (PlotcoreFailed(UpdateTitlesUnit(kScanAxis))) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    } else if (code == kReferencePosition || code == kMeasurePosition) {
      if (IsUltrasoundAxis(info->axisId) && !m_links[eUSCursorLinks].GetValidationState()) {
        const PLOTCORE_STATUS status = m_links[eUSCursorLinks].ValidateLink(
            code, GetAxisPtr(info->axisId), static_cast<uint32_t>(info->position), info->group, true);
        if (PlotcoreFailed(status)) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      }
    } else if (code >= kAxisStart && code <= kRulerStartAndRange) {
      CarryRulerOverLink(code, *info);
    }
  } catch (...) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  }
}

void CGViewScansUT::CarryRulerOverLink(uint32_t code, const SAxisMessageInfo& info) {
  using namespace plotcore_msg;
  // The group comes from the message and indexes m_utGroups on the next line, so it must be
  // checked first.
  if (info.group >= m_utGroups.size() || !IsUltrasoundAxis(info.axisId)) return;
  const SGroupInformationUT& record = m_utGroups[info.group];
  bool enabled = false;
  if (PlotcoreFailed(m_links[eUSZoomLinks].IsEnable(info.group, enabled)) || !enabled) return;
  // The ruler link is on while the group's A-scan projection is shown (or the view switched it
  // on): the A-scan then runs along the second axis and both must show the same depths.
  if (record.soundPath != eTrueDepth) return;
  if (m_links[eUSZoomLinks].GetValidationState() || g_rulerLinkGuard != 0) return;
  g_rulerLinkGuard = 1;
  CAxis* axis = GetAxisPtr(info.axisId);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const bool zoomed = axis && axis->IsZoomed(status, info.group);
  // An axis that shows its full range has no start or range worth carrying. The other axis is
  // simply taken out of its zoom too, whichever ruler code arrived.
  if (axis && !zoomed) {
    CAxis* other = GetAxisPtr(info.axisId == kUltrasoundAxis ? kSecondUltrasoundAxis : kUltrasoundAxis);
    if (other) status = GetZoomManagerPtr()->SetZoomOffOnAxis(other, info.group, true, true);
  } else if (code == kRulerStart) {
    status = m_links[eUSZoomLinks].ValidateLink(kRulerStart, axis, 0, info.group, true);
  } else if (code == kRulerRange) {
    status = m_links[eUSZoomLinks].ValidateLink(kRulerRange, axis, 1, info.group, true);
  } else if (code == kRulerStartAndRange) {
    // Start and range go over as two separate link validations. The raised nesting count marks
    // them as one change, and the queued messages are sent after both have succeeded and the count
    // is back down.
    ++m_linkValidationNesting;
    status = m_links[eUSZoomLinks].ValidateLink(kRulerStart, axis, 0, info.group, true);
    if (!PlotcoreFailed(status)) status = m_links[eUSZoomLinks].ValidateLink(kRulerRange, axis, 1, info.group, true);
    --m_linkValidationNesting;
    if (!PlotcoreFailed(status)) DrainPendingLinkMessages();
  }
  g_rulerLinkGuard = 0;
  if (PlotcoreFailed(status)) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
}

// Sends the queued records two at a time, the first in wParam and the second in lParam. Five
// records make two paired messages and one last message whose lParam is 0, so a receiver must
// expect a null second record.
void CGViewScansUT::DrainPendingLinkMessages() {
  // The records leave the queue before they are sent: a receiver may queue more.
  while (!m_pendingLinkMessages.empty()) {
    if (m_pendingLinkMessages.size() >= 2) {
      const SAxisMessageInfo first = m_pendingLinkMessages[0], second = m_pendingLinkMessages[1];
      m_pendingLinkMessages.erase(m_pendingLinkMessages.begin(), m_pendingLinkMessages.begin() + 2);
      // The message carries the addresses of local copies. That works because SendMessage returns
      // after the receiver has finished; a posted message would find them gone, and a receiver
      // must not keep the pointers. Without a window the records are dropped.
      if (m_hWnd) SendMessage(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&first),
                              reinterpret_cast<LPARAM>(&second));
    } else {
      const SAxisMessageInfo last = m_pendingLinkMessages[0];
      m_pendingLinkMessages.erase(m_pendingLinkMessages.begin());
      if (m_hWnd) SendMessage(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&last), 0);
    }
  }
}

// Hands the notification on unchanged to each component present. The count is read again on every
// pass, so the loop keeps within the list if a component's handler changes its length.
void CGViewScansUT::PassToComponents(const CNotification::SNotification& notification, long) {
  for (size_t i = 0; i < m_components.size(); ++i) {
    SComponentRecord* record = m_components[i];
    if (record && record->component) {
      record->component->HandleMessage(notification.code, notification.wParam, notification.lParam);
    }
  }
}
