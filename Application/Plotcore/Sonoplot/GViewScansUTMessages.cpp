// The ultrasound scans container's window procedure: what its scans, title bars and components
// ask of it by message and what it tells its owner; the cursors moved with the mouse, the data
// cursors that follow the reference or measure cursors, and the current scan and index
// positions handed to the scans.
#include <cmath>
#include <cstdint>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/VolumetricAxis.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Platform/Mfc/Wnd.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Cursor numbers handed to the axes. SetDataCursorLinkState makes the reference or the measure
// cursor the master and the data cursor the one that follows it; UpdateScanCurrentPosition reads
// the data cursor back.
constexpr uint32_t kReferenceCursor = 2, kMeasureCursor = 3, kDataCursor = 5;

using plotcore_msg::kAScanDefinition, plotcore_msg::kAScanProjectionForced, plotcore_msg::kBScanDefinition,
    plotcore_msg::kGateGrabbed, plotcore_msg::kOwnerCursorsMoved, plotcore_msg::kOwnerGateGrabbed,
    plotcore_msg::kOwnerOtherGroupClicked, plotcore_msg::kPaletteTable, plotcore_msg::kProbeAxisUpdate,
    plotcore_msg::kSScanDefinition, plotcore_msg::kStripChartRangeChange;

// The layouts that show one scan alone, by the type of the scan whose title was double-clicked.
constexpr unsigned long kBScanType = 201000, kCScanType = 201001, kStripChartType = 201005;
constexpr WPARAM kBScanAlone = 3010, kCScanAlone = 3011, kStripChartAlone = 3023;

// Records the failing line and returns nothing, so the caller carries on; Fail is used where a
// status must also go back. The line is a parameter because __LINE__ written in here would name
// this function, not the place that failed.
void Report(unsigned long line) { PlotcoreReport(sonoplot::ContainerSource(), line); }

}  // namespace

// Sorts each message one of three ways: answered here, left to the base class, or handled by
// HandleContainerMessage and then passed to the components. Exceptions are caught here because
// they must not unwind through the system's window dispatch; such a message is answered with 1.
LRESULT CGViewScansUT::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == kStripChartRangeChange) return OnStripChartRealTimeRangeChange(wParam, lParam);
    // Only with no link validation in progress does a completed zoom go to the base at once. At
    // any deeper nesting it falls through to HandleContainerMessage, which queues it.
    if (message == plotcore_msg::kZoomComplete && m_linkValidationNesting == 0) return CGViewScans::WindowProc(message, wParam, lParam);
    if (message == plotcore_msg::kReapplyLayout) {
      // The base applies the layout again and passes the message on; the scans are then placed.
      const LRESULT result = CGViewScans::WindowProc(message, wParam, lParam);
      // The layout is read after the base has run, so the scans are placed only if the layout
      // asked for is the one now in force.
      if (static_cast<uint32_t>(wParam) == GetLayout() && PlotcoreFailed(UpdateScansPosVSLayout(GetLayout()))) {
        Report(__LINE__);
      }
      return result;
    }
    if (!HandleContainerMessage(message, wParam, lParam)) return CGViewScans::WindowProc(message, wParam, lParam);
    PassToComponents(CNotification::SNotification{message, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam)}, 0);
    return 0;
  } catch (...) {
    Report(__LINE__);
    return 1;
  }
}

// wParam carries the address of a double, not a number. It is read during the call, so the
// sender's variable has to live only until SendMessage returns. A null address is reported and no
// event fires.
LRESULT CGViewScansUT::OnStripChartRealTimeRangeChange(WPARAM wParam, LPARAM) {
  if (!wParam) {
    Report(__LINE__);
    return 0;
  }
  m_stripChartRealTimeRangeChange.Fire(*reinterpret_cast<const double*>(wParam), 0);
  return 0;
}

// Returns true when the message belongs to the container, even if it had nothing to do or failed,
// because WindowProc uses the answer to choose between the components and the base class.
bool CGViewScansUT::HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Groups travel in the low byte of a message parameter: 0x0102 gives group 2.
  const auto lowByte = [](uintptr_t value) { return static_cast<uint8_t>(value & 0xFF); };
  switch (message) {
    case kGateGrabbed:
      if (IsOutMessagesActive()) SendToOwner(kOwnerGateGrabbed, wParam, lParam);
      return true;
    // Zooms completed while a link is validated wait for its end.
    case plotcore_msg::kZoomComplete:
      // Either parameter may be null, so one message queues zero, one or two entries. The
      // structures are copied into the queue because the sender's pointers need not outlive the
      // message.
      for (uintptr_t pointer : {static_cast<uintptr_t>(wParam), static_cast<uintptr_t>(lParam)}) {
        if (pointer) m_pendingLinkMessages.push_back(*reinterpret_cast<const SAxisMessageInfo*>(pointer));
      }
      return true;
    case kSScanDefinition:
      SendDSPSScanDefinition(lowByte(wParam), false);
      return true;
    case kPaletteTable:
      CalculDSPPaletteLUT(lowByte(static_cast<uintptr_t>(lParam)), wParam != 0);
      return true;
    case kProbeAxisUpdate:
      SendProbeAxisUpdateMessage(lowByte(wParam), false);
      return true;
    case kAScanProjectionForced: {
      const bool forced = wParam != 0;
      const auto group = static_cast<uintptr_t>(lParam);
      // The cast to an unsigned type turns a negative lParam into a huge number, which the range
      // tests then refuse. Both limits are tested before the group is used as an index, and a
      // request for the state already held does no work.
      if (group < GetGroupQty() && group < m_utGroups.size() && m_utGroups[group].ascanProjectionForced != forced) {
        m_utGroups[group].ascanProjectionForced = forced;
        const PLOTCORE_STATUS status = UpdateAScanProjectionState(static_cast<uint8_t>(group));
        if (PlotcoreFailed(status)) {
          // Scans are placed again only when the update reports kPlotcoreDone; another status that
          // is not a failure leaves the layout alone.
          Report(__LINE__);
        } else if (status == kPlotcoreDone && PlotcoreFailed(UpdateScansPosVSLayout(GetLayout()))) {
          Report(__LINE__);
        }
      }
      return true;
    }
    case kAScanDefinition:
      SendDSPAScanDefinition(lowByte(wParam), false);
      return true;
    case plotcore_msg::kTitleDoubleClick: {
      const auto window = static_cast<UINT>(lParam);
      // Finds the scan by its control number, which arrives in lParam here but in wParam for a
      // pressed button. The search ends at the first match, and a scan type without a layout of
      // its own sends nothing to the owner.
      for (SScanOwner* record : m_scans) {
        if (!record || !record->scan || record->scan->GetDlgCtrlID() != static_cast<int>(window)) continue;
        WPARAM layout = 0;
        switch (record->scan->GetScanTypeID()) {
          case kBScanType: layout = kBScanAlone; break;
          case kCScanType: layout = kCScanAlone; break;
          case kStripChartType: layout = kStripChartAlone; break;
          default: break;
        }
        if (layout != 0 && IsOutMessagesActive()) SendToOwner(plotcore_msg::kOwnerShowLayout, layout, 0);
        break;
      }
      return true;
    }
    case plotcore_msg::kButtonPressed:
      for (SScanOwner* record : m_scans) {
        if (!record || !record->scan || record->scan->GetDlgCtrlID() != static_cast<int>(wParam)) continue;
        const uint8_t group = record->scan->GetCurrentGroup();
        // Told even while out-messages are muted: the owner changes its current group on it.
        if (group != GetCurrentGroup()) {
          if (m_parent && m_parent->m_hWnd) {
            m_parent->SendMessage(kOwnerOtherGroupClicked, group, 0);
          } else {
            Report(__LINE__);
          }
        }
        break;
      }
      return true;
    case kBScanDefinition:
      SendDSPBScanDefinition(lowByte(wParam), false, true);
      return true;
    default:
      return false;
  }
}

// Turns the moved cursors' axis positions into cell and context numbers and sends them to the
// owner in one message. A failed conversion is reported but does not stop the other records; the
// values then keep their starting 0 unless the callee wrote them.
PLOTCORE_STATUS CGViewScansUT::OnCursorMovedByMouse(const CGScan::SPositionRecord* records, uint8_t count) {
  try {
    if (m_dataCursorLinkState == eGDIDataCursorMouseIgnored) return kPlotcoreDone;
    if (count == 0 || !records) Report(__LINE__);
    SCursorMovedToOwner moved;
    for (uint8_t i = 0; records && i < count; ++i) {
      const CGScan::SPositionRecord& r = records[i];
      const auto fill = [&](SCursorMovedEntry& entry, uint32_t value) {
        // Records for different axes can fill the same entry: angle, VPA and index all give a
        // context. A second one is reported and replaces the first.
        if (entry.set) Report(__LINE__);
        entry = SCursorMovedEntry{r.group, true, r.moving == 0, value};
      };
      // The cell under a value of the scan or volumetric axis, from the axis start.
      const auto scanCell = [&](double start) {
        double resolution = 0;
        // The cell goes through a signed 64-bit integer because converting a negative double
        // straight to an unsigned type is undefined. A cursor 3 cells before the start gives -3,
        // which wraps to 4294967293.
        fill(moved.scanIndex, static_cast<uint32_t>(static_cast<int64_t>(CellOf(r.group, r.value - start, true, resolution))));
      };
      switch (r.axisId) {
        case kAngleAxis: {
          uint16_t context = 0;
          if (PlotcoreFailed(GetContextFromAngle(r.value, r.group, true, context))) Report(__LINE__);
          fill(moved.context, context);
          break;
        }
        case kVpaAxis:
          // VPA positions count from 1.
          fill(moved.context, static_cast<uint32_t>(static_cast<int64_t>(std::trunc(r.value - 1))));
          break;
        case kIndexAxis: {
          int32_t cell = 0;
          uint16_t context = 0;
          // One position on the index axis gives two results, the patch cell and the context, so
          // this record fills two entries.
          if (PlotcoreFailed(GetPatchIndexAndContextIndexFromIndexPosition(r.group, r.value, cell, context))) {
            Report(__LINE__);
          }
          fill(moved.patchIndex, static_cast<uint32_t>(cell));
          fill(moved.context, context);
          break;
        }
        case kScanAxis: {
          double start = 0;
          CAxis* axis = GetAxisPtr(kScanAxis);
          if (!axis || PlotcoreFailed(axis->GetAxisStart(start, r.group))) Report(__LINE__);
          scanCell(start);
          break;
        }
        case kVolumetricAxis: {
          double start = 0;
          // The cell is counted from the axis's non-volumetric start for this group, and it lands
          // in the same entry as a scan axis record.
          auto* axis = dynamic_cast<CVolumetricAxis*>(GetAxisPtr(kVolumetricAxis));
          if (!axis || PlotcoreFailed(axis->GetNonVolumetricAxisStart(r.group, &start))) Report(__LINE__);
          scanCell(start);
          break;
        }
        default:
          Report(__LINE__);
          break;
      }
    }
    if (!m_parent || !m_parent->m_hWnd) return Fail(__LINE__, kPlotcoreMissingObject);
    // The message carries the address of a local structure. SendMessage returns only after the
    // owner has handled it, so the address is good for that time only; posting it instead would
    // leave a dangling pointer.
    if (IsOutMessagesActive()) m_parent->SendMessage(kOwnerCursorsMoved, reinterpret_cast<WPARAM>(&moved), 0);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Every old link of the data cursor is dropped before a new one is made, so it does not stay tied
// to its former master. The free and mouse-ignored states stop after the unlinking; in the latter
// OnCursorMovedByMouse also returns at once.
void CGViewScansUT::SetDataCursorLinkState(EGDIDataCursorLinkState state) {
  m_dataCursorLinkState = state;
  CAxis* scan = GetAxisPtr(kScanAxis);
  CAxis* volumetric = GetAxisPtr(kVolumetricAxis);
  CAxis* index = GetAxisPtr(kIndexAxis);
  if (!scan || !index) Report(__LINE__);
  const uint8_t group = GetCurrentGroup();
  if (scan) scan->UnlinkPos(kDataCursor, group, true);
  if (index) index->UnlinkPos(kDataCursor, group, true);
  // This axis is optional: its absence is not reported, unlike that of the scan and index axes.
  if (volumetric) volumetric->UnlinkPos(kDataCursor, 0, true);
  uint32_t master = 0;
  switch (state) {
    case eGDIDataCursorOnReference: master = kReferenceCursor; break;
    case eGDIDataCursorOnMeasure: master = kMeasureCursor; break;
    case eGDIDataCursorFree:
    case eGDIDataCursorMouseIgnored: return;
    default: Report(__LINE__); return;
  }
  if (scan) scan->LinkPos(master, group, kDataCursor, group, true);
  // The volumetric axis keeps one group: a current group above 0 is refused there.
  if (volumetric) volumetric->LinkPos(master, 0, kDataCursor, group, true);
  if (index) index->LinkPos(master, group, kDataCursor, group, true);
}

// Lets the base move the data cursors first, then hands the new position to the scans. The order
// matters because UpdateScanCurrentPosition reads the data cursor from the axis. An unchanged
// result skips the scans.
PLOTCORE_STATUS CGViewScansUT::UpdateDataCursors(const SAxisMessageInfo* info, int32_t cause) {
  const PLOTCORE_STATUS status = CGViewScans::UpdateDataCursors(info, cause);
  if (status == kPlotcoreUnchanged) return status;
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (info->axisId == kScanAxis) SONOPLOT_CHECK(UpdateAllScanCurrentScan());
  if (info->axisId == kIndexAxis) SONOPLOT_CHECK(UpdateAllScanCurrentIndex());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetCurrentScan(double position, bool notify) {
  return SetCurrentPositionOfAllGroups(position, notify, true);
}

PLOTCORE_STATUS CGViewScansUT::SetCurrentIndex(double position, bool notify) {
  return SetCurrentPositionOfAllGroups(position, notify, false);
}

// The base is called with notify off, and so is each group, so that a change fires one event at
// the end instead of one per group. If the base reports no change, the groups are not touched and
// nothing fires.
PLOTCORE_STATUS CGViewScansUT::SetCurrentPositionOfAllGroups(double position, bool notify, bool scanAxis) {
  const PLOTCORE_STATUS status =
      scanAxis ? CGViewScans::SetCurrentScan(position, false) : CGViewScans::SetCurrentIndex(position, false);
  if (status == kPlotcoreUnchanged) return status;
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (uint8_t g = 0; g < GetGroupQty(); ++g) {
    SONOPLOT_CHECK(scanAxis ? SetCurrentScan(g, position, false) : SetCurrentIndex(g, position, false));
  }
  if (notify) {
    CAxis* axis = GetAxisPtr(scanAxis ? kScanAxis : kIndexAxis);
    if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
    // The event's value is worked out with the start and resolution of the current group.
    const uint8_t group = GetCurrentGroup();
    double start = 0;
    SONOPLOT_CHECK(axis->GetAxisStart(start, group));
    double resolution = 0;
    const double cell = CellOf(group, position - start, scanAxis, resolution);
    FirePositionEvent(scanAxis, cell * resolution);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetCurrentScan(uint8_t group, double position, bool notify) {
  return SetCurrentPositionOfGroup(group, position, notify, true);
}

PLOTCORE_STATUS CGViewScansUT::SetCurrentIndex(uint8_t group, double position, bool notify) {
  return SetCurrentPositionOfGroup(group, position, notify, false);
}

PLOTCORE_STATUS CGViewScansUT::SetCurrentPositionOfGroup(uint8_t group, double position, bool notify,
                                                         bool scanAxis) {
  PLOTCORE_STATUS result = kPlotcoreUnchanged;
  // With notify on, the call stands alone and must move the base position itself. With it off, as
  // from SetCurrentPositionOfAllGroups, that has already been done.
  if (notify) {
    result = scanAxis ? CGViewScans::SetCurrentScan(position, false) : CGViewScans::SetCurrentIndex(position, false);
    if (PlotcoreFailed(result)) return Fail(__LINE__, result);
  }
  // Live acquisition moves the encoder cells itself.
  if (GetUpdateState() != ePlotcore_Update_Analysis) return result;
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = GetAxisPtr(scanAxis ? kScanAxis : kIndexAxis);
  if (!axis) {
    Report(__LINE__);
    return result;
  }
  double start = 0;
  SONOPLOT_CHECK(axis->GetAxisStart(start, group));
  double resolution = 0;
  const double cell = CellOf(group, position - start, scanAxis, resolution);
  (scanAxis ? m_coderScanPosition : m_coderIndexPosition) = static_cast<int32_t>(cell);
  // What is fired is the distance from the axis start, rounded to a whole cell, not the position
  // passed in. With start 10, resolution 0.5 and position 12.7, the cell is 5 and the event
  // carries 2.5.
  if (notify) FirePositionEvent(scanAxis, cell * resolution);
  return kPlotcoreDone;
}

// Gives the cell number and, through the reference, the resolution used. An invalid group or a
// resolution that is not positive gives cell 0, which avoids a division by zero. Truncation goes
// toward zero: at resolution 0.5, both 0.4 and -0.4 fall in cell 0.
double CGViewScansUT::CellOf(uint8_t group, double fromStart, bool scanAxis, double& resolution) const {
  resolution = 0;
  if (IsValidUTGroup(group)) {
    resolution = scanAxis ? m_utGroups[group].scanResolution : m_utGroups[group].indexResolution;
  }
  return resolution > 0 ? std::trunc(fromStart / resolution) : 0;
}

void CGViewScansUT::FirePositionEvent(bool scanAxis, double value) {
  // The base made both events; it is fired here with the cell's position.
  static_cast<CMultiCastEvent<long, double>*>(scanAxis ? CurrentScanChangeEvent : CurrentIndexChangeEvent)->Fire(0, value);
}

PLOTCORE_STATUS CGViewScansUT::UpdateAllScanCurrentScan() {
  for (SScanOwner* record : m_scans) {
    // Empty records are skipped, since the pointers in the list may be null.
    if (record && record->scan) SONOPLOT_CHECK(UpdateScanCurrentScan(record->scan));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateAllScanCurrentIndex() {
  for (SScanOwner* record : m_scans) {
    if (record && record->scan) SONOPLOT_CHECK(UpdateScanCurrentIndex(record->scan));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateScanCurrentScan(CGScan* scan) { return UpdateScanCurrentPosition(scan, true); }

PLOTCORE_STATUS CGViewScansUT::UpdateScanCurrentIndex(CGScan* scan) { return UpdateScanCurrentPosition(scan, false); }

PLOTCORE_STATUS CGViewScansUT::UpdateScanCurrentPosition(CGScan* scan, bool scanAxis) {
  if (!scan) return kPlotcoreBadArgument;
  CAxis* axis = GetAxisPtr(scanAxis ? kScanAxis : kIndexAxis);
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  // The position is read for the scan's own group, which may differ from the container's current
  // group.
  const double position = axis->GetPos(kDataCursor, status, scan->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SONOPLOT_CHECK(scanAxis ? scan->SetCurrentScan(position) : scan->SetCurrentIndex(position));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateContextIndicator() {
  try {
    for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
      for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
        // A null pointer and a scan of another class both come out of the cast as null. Either one
        // ends the update with a failure, so both sources of every pair must exist.
        auto* cscan = dynamic_cast<CGCScanUT*>(GetCScanUTPointer(pair, source));
        if (!cscan) return Fail(__LINE__, kPlotcoreMissingObject);
        const PLOTCORE_STATUS status = cscan->UpdateContextIndicator();
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
