/*
 * Turns zoom requests, made by scan id, by axis id or for the current scan, into a start and range
 * on an axis's ruler. The zoom type decides how the two request values are read; the result goes
 * through one routine that writes the limits, compares what the axis accepted and tells the parent
 * window. Scans and axes are registered first and are not owned, so they must be removed before
 * they are destroyed. The current scan is shared state: several calls that name a scan also select
 * it, and calls without an id use that selection.
 */
#include "Application/Plotcore/ZoomManager.h"

#include <algorithm>
#include <vector>

#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"ZoomManager");
// The two positions of an axis that hold the ruler's start and range.
constexpr uint32_t kZoomStartPosition = 0;
constexpr uint32_t kZoomRangePosition = 1;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Relies on the X, Y and Z indexes being consecutive in that order.
bool ValidIndex(CGScan::eGraphicalAxisIndex index) { return index >= CGScan::eXAxis && index <= CGScan::eZAxis; }

}  // namespace

PLOTCORE_STATUS CZoomManager::Create(CWnd* parent) {
  if (!parent) return kPlotcoreBadArgument;
  // Messages go to this window; until it is set, sending one returns a missing-object status.
  m_parent = parent;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::AddScan(CGScan* scan) {
  try {
    // A scan needs its window first, because its id is the window's id. Name and type id are
    // stored as they are now and do not follow later changes.
    if (!scan || !scan->m_hWnd) return kPlotcoreBadArgument;
    const uint32_t id = scan->GetWndID();
    // The id decides what counts as a duplicate: a second scan with an id already in the list is
    // not added.
    if (FindScan(id)) return kPlotcoreUnchanged;
    m_scans.push_back(SScanInfo{scan, scan->GetName(), id, static_cast<uint32_t>(scan->GetScanTypeID())});
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CZoomManager::RemoveScan(CGScan* scan) {
  if (!scan) return kPlotcoreBadArgument;
  // Scans are matched by pointer alone, so the scan itself is not read and may already have lost
  // its window.
  auto found = std::find_if(m_scans.begin(), m_scans.end(), [&](const SScanInfo& s) { return s.scan == scan; });
  if (found == m_scans.end()) return kPlotcoreUnchanged;
  // The selection is dropped while the entry still exists, so that m_current does not point to a
  // scan that is no longer registered.
  if (found->scan == m_current) SetScanID(0);
  m_scans.erase(found);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::AddAxis(CAxis* axis) {
  try {
    if (!axis) return kPlotcoreBadArgument;
    if (FindAxis(axis->GetRegisteredID())) return kPlotcoreUnchanged;
    m_axes.push_back(axis);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CZoomManager::RemoveAxis(CAxis* axis) {
  if (!axis) return kPlotcoreBadArgument;
  const uint32_t id = axis->GetRegisteredID();
  // Unlike scans, axes are matched by registered id, so the entry with that id is removed
  // whichever axis object is passed.
  auto found = std::find_if(m_axes.begin(), m_axes.end(), [&](CAxis* a) { return a && a->GetRegisteredID() == id; });
  if (found == m_axes.end()) return kPlotcoreUnchanged;
  m_axes.erase(found);
  return kPlotcoreDone;
}

CZoomManager::SScanInfo* CZoomManager::FindScan(uint32_t id) {
  for (SScanInfo& info : m_scans) {
    if (info.scanId == id) return &info;
  }
  return nullptr;
}

CAxis* CZoomManager::FindAxis(uint32_t axisId) {
  for (CAxis* axis : m_axes) {
    if (axis && axis->GetRegisteredID() == axisId) return axis;
  }
  return nullptr;
}

// Id 0 clears the selection. Selecting the current scan again returns unchanged, which callers
// treat as success. An unknown id leaves the earlier selection in place.
PLOTCORE_STATUS CZoomManager::SetScanID(uint32_t id) {
  if (id == 0) {
    m_current = nullptr;
    m_currentId = m_currentTypeId = 0;
    m_currentIndex = -1;
    return kPlotcoreDone;
  }
  if (m_current && id == m_currentId) return kPlotcoreUnchanged;
  for (size_t i = 0; i < m_scans.size(); ++i) {
    if (m_scans[i].scanId != id) continue;
    m_current = m_scans[i].scan;
    m_currentId = id;
    m_currentTypeId = m_scans[i].scanTypeId;
    m_currentIndex = static_cast<long>(i);
    return kPlotcoreDone;
  }
  return kPlotcoreUnknownScan;
}

CZoomManager::SScanInfo* CZoomManager::Current() {
  // The stored index must still lead to the stored scan. With three scans and the last one
  // selected, index 2 is out of range once the first is removed; the selection is then cleared and
  // the caller gets null.
  if (m_current && m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_scans.size() &&
      m_scans[static_cast<size_t>(m_currentIndex)].scan == m_current) {
    return &m_scans[static_cast<size_t>(m_currentIndex)];
  }
  SetScanID(0);
  return nullptr;
}

uint8_t CZoomManager::RulerGroup(CGScan* scan, CGScan::eGraphicalAxisIndex index) {
  CGRulerZoombar* bar = scan ? scan->GetRulerZoombar(index, 0) : nullptr;
  // Without a zoom bar, group 0 is used.
  return bar ? bar->GetCurrentGroup() : 0;
}

// ---- Applying a zoom ---------------------------------------------------------------------

PLOTCORE_STATUS CZoomManager::FitIntoAxis(CAxis* axis, uint8_t group, double& start, double& range) {
  double axisStart = 0, axisRange = 0;
  axis->GetAxisStart(axisStart, group);
  axis->GetAxisRange(axisRange, group);
  // Size is checked before position, since a window larger than the axis cannot be fitted by
  // moving it. On an axis from 0 to 100, a start of 80 with range 30 would end at 110 and moves to
  // 70; a start of -5 moves to 0; a range of 120 becomes the whole axis.
  if (IsAboveWithTolerance(range, axisRange)) {
    start = axisStart;
    range = axisRange;
  } else if (IsBelowWithTolerance(start, axisStart)) {
    start = axisStart;
  } else if (IsAboveWithTolerance(start + range, axisStart + axisRange)) {
    start = axisStart + axisRange - range;
  } else {
    return kPlotcoreUnchanged;
  }
  return kPlotcoreDone;
}

// The container's DSP zoom is off while the rulers move, then as it was before: a hold that
// someone else took stays, and the zoom-complete records wait for its release.
bool CZoomManager::HoldDspZoom(bool& kept) {
  // The parent writes the earlier state through the pointer while the message is being handled. If
  // it writes nothing, true remains and the zoom is switched on again afterwards.
  kept = true;
  // False means that no message could be sent, and the caller then has nothing to give back.
  return !PlotcoreFailed(SendMessageToParent(plotcore_msg::kDspZoomState, FALSE, reinterpret_cast<LPARAM>(&kept)));
}

void CZoomManager::GiveBackDspZoom(bool kept) {
  SendMessageToParent(plotcore_msg::kDspZoomState, kept ? TRUE : FALSE, 0);
}

PLOTCORE_STATUS CZoomManager::ApplyRulerLimits(CAxis* axis, double start, double range, uint8_t group,
                                               bool notifyRulers, bool sendComplete) {
  // Written as a negation so that a NaN range is refused too, along with zero, negative and
  // vanishingly small ones.
  if (!(range > 0) || IsEqualWithTolerance(range, 0)) return kPlotcoreZoomLimitsNotReached;
  if (!axis->IsZoomable(group)) return kPlotcoreUnchanged;
  bool startLocked = false, rangeLocked = false;
  // The start and range positions may be locked against input. The locks are remembered, lifted
  // for the one write and put back before its result is looked at, so a failure leaves them as
  // they were.
  axis->GetPosInputLockedState(kZoomStartPosition, group, startLocked);
  axis->GetPosInputLockedState(kZoomRangePosition, group, rangeLocked);
  axis->SetPosInputLockedState(kZoomStartPosition, false, group);
  axis->SetPosInputLockedState(kZoomRangePosition, false, group);
  const PLOTCORE_STATUS set = axis->SetRulerLimits(start, range, true, true, false, group);
  axis->SetPosInputLockedState(kZoomStartPosition, startLocked, group);
  axis->SetPosInputLockedState(kZoomRangePosition, rangeLocked, group);
  if (PlotcoreFailed(set)) return Fail(__LINE__, set);
  // If the limits did not move, nobody is notified.
  if (set == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  PLOTCORE_STATUS read = kPlotcoreDone;
  const double appliedStart = axis->GetPos(kZoomStartPosition, read, group);
  const double appliedRange = axis->GetPos(kZoomRangePosition, read, group);
  // The axis may have adjusted the request to its own limits or resolution. The caller learns this
  // from the status, but the messages below still go out, because the ruler has moved.
  if (!IsEqualWithTolerance(appliedStart, start) || !IsEqualWithTolerance(appliedRange, range)) {
    status = kPlotcoreZoomLimitsNotReached;
  }
  bool kept = true;
  // HoldDspZoom stands last in the condition, so the parent is asked for a hold only when the
  // rulers are notified and a completion follows.
  const bool held = notifyRulers && sendComplete && HoldDspZoom(kept);
  if (notifyRulers) axis->ForceMessage(plotcore_msg::kRulerStartAndRange, -1, group, true);
  // The hold is given back before the completion message, so the parent handles that one with its
  // earlier state restored.
  if (held) GiveBackDspZoom(kept);
  if (sendComplete) {
    // The record lives on the stack. This works because SendMessage returns only after the parent
    // has handled it; the receiver must not keep the pointer.
    SAxisMessageInfo info;
    info.axisId = axis->GetRegisteredID();
    info.group = group;
    info.position = 0;
    SendMessageToParent(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&info), 0);
  }
  return status;
}

PLOTCORE_STATUS CZoomManager::SetZoomOnAxis(CAxis* axis, uint8_t group, eZoomType type, uint32_t objectIndex,
                                            double value1, double value2, bool notifyRulers, bool sendComplete) {
  if (!axis || type < 0 || type >= kZoomTypeCount) return kPlotcoreBadArgument;
  // The defaults already suit the start and range types. The others are converted: start and end
  // of 20 and 50 give a range of 30, and centre 50 with range 20 gives a start of 40.
  double start = value1, range = value2;
  switch (type) {
    case eZoomStartEnd:
    case eZoomStartEndOnce:
    case eZoomStartEndOnceAgain:
      range = value2 - value1;
      break;
    case eZoomStartRange:
    case eZoomStartRangeBoth:
      break;
    case eZoomCentreRange:
      start = value1 - value2 / 2;
      break;
    case eZoomCentredOnObject: {
      PLOTCORE_STATUS status = kPlotcoreDone;
      // The centre is the object's position, and value1 is not used: a position of 60 with value2
      // of 20 gives a start of 50.
      const double centre = axis->GetPos(objectIndex, status, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      start = centre - value2 / 2;
      // An object near the end of the axis would push the window over it. The window is moved back
      // inside, so the object is then no longer in the middle.
      FitIntoAxis(axis, group, start, range);
      break;
    }
  }
  return ApplyRulerLimits(axis, start, range, group, notifyRulers, sendComplete);
}

// Changes the first value of a zoom and keeps the second as the ruler shows it. With a ruler from
// 10 to 50 and a value of 20, start and end gives 20 to 50, start and range gives 20 to 60, and
// centre and range gives 0 to 40.
PLOTCORE_STATUS CZoomManager::SetZoomValue1OnAxis(CAxis* axis, uint8_t group, eZoomType type, double value1,
                                                  bool notifyRulers, bool sendComplete) {
  if (!axis) return kPlotcoreBadArgument;
  double rulerStart = 0, rulerRange = 0, rulerEnd = 0;
  axis->GetRulerStart(rulerStart, group);
  axis->GetRulerRange(rulerRange, group);
  axis->GetRulerEnd(rulerEnd, group);
  double start = value1, range = rulerRange;
  switch (type) {
    case eZoomStartEnd:
    case eZoomStartEndOnce:
    case eZoomStartEndOnceAgain:
      range = rulerEnd - value1;
      break;
    case eZoomStartRange:
      break;
    case eZoomCentreRange:
      start = value1 - rulerRange / 2;
      break;
    // For a zoom centred on an object the first value is the object's position and cannot be
    // entered here; eZoomStartRangeBoth is refused as well.
    default:
      return kPlotcoreZoomTypeRefused;
  }
  return ApplyRulerLimits(axis, start, range, group, notifyRulers, sendComplete);
}

// Changes the second value and keeps the first. With a ruler from 10 to 50 and a value of 20,
// start and range gives 10 to 30, while centre and range keeps the centre at 30 and gives 20 to
// 40.
PLOTCORE_STATUS CZoomManager::SetZoomValue2OnAxis(CAxis* axis, uint8_t group, eZoomType type, uint32_t objectIndex,
                                                  double value2, bool notifyRulers, bool sendComplete) {
  if (!axis) return kPlotcoreBadArgument;
  double rulerStart = 0, rulerRange = 0;
  axis->GetRulerStart(rulerStart, group);
  axis->GetRulerRange(rulerRange, group);
  double start = rulerStart, range = value2;
  switch (type) {
    case eZoomStartEnd:
    case eZoomStartEndOnce:
    case eZoomStartEndOnceAgain:
      range = value2 - rulerStart;
      break;
    case eZoomStartRange:
      break;
    case eZoomCentreRange:
      start = rulerStart + rulerRange / 2 - value2 / 2;
      break;
    case eZoomCentredOnObject:
      // The 0 stands in the place of value1, which this type does not read.
      return SetZoomOnAxis(axis, group, type, objectIndex, 0, value2, notifyRulers, sendComplete);
    default:
      return kPlotcoreZoomTypeRefused;
  }
  return ApplyRulerLimits(axis, start, range, group, notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnAxis(CAxis* axis, uint8_t group, bool notifyRulers, bool sendComplete) {
  if (!axis) return kPlotcoreBadArgument;
  double start = 0, range = 0;
  axis->GetAxisStart(start, group);
  axis->GetAxisRange(range, group);
  // Zooming off means showing the whole axis. The start and range type is used whatever type the
  // scan has, so the axis values are taken literally.
  return SetZoomOnAxis(axis, group, eZoomStartRange, 0, start, range, notifyRulers, sendComplete);
}

// ---- Zooms by scan and by axis -----------------------------------------------------------

PLOTCORE_STATUS CZoomManager::SetZoomOnScan(uint32_t id, CGScan::eGraphicalAxisIndex index, double value1,
                                            double value2, bool notifyRulers, bool sendComplete) {
  if (!ValidIndex(index)) return kPlotcoreBadArgument;
  // Selecting the scan is a lasting effect: later calls without an id refer to it.
  const PLOTCORE_STATUS current = SetScanID(id);
  if (PlotcoreFailed(current)) return current;
  CGScan* scan = m_current;
  CGRuler* ruler = scan->GetRuler(index, 0);
  if (!ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  const uint8_t group = ruler->GetCurrentGroup();
  // The Z axis has no centre object of its own, so position 0 is used.
  const uint32_t object = index == CGScan::eZAxis ? 0 : scan->GetZoomCenterObjectIndex(index);
  return SetZoomOnAxis(scan->GetAxis(index, 0), group, scan->GetCurrentZoomType(), object, value1, value2,
                       notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomOnAxis(uint32_t axisId, uint8_t group, eZoomType type, double value1,
                                            double value2, uint32_t objectIndex, bool notifyRulers,
                                            bool sendComplete) {
  if (type < 0 || type >= kZoomTypeCount) return kPlotcoreBadArgument;
  CAxis* axis = FindAxis(axisId);
  if (!axis) return kPlotcoreUnknownAxis;
  // The group comes from the caller here, not from a ruler, so it is checked against the axis.
  if (group >= axis->GetGroupQty()) return kPlotcoreBadArgument;
  return SetZoomOnAxis(axis, group, type, objectIndex, value1, value2, notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnScan(uint32_t id, CGScan::eGraphicalAxisIndex index, bool notifyRulers,
                                               bool sendComplete) {
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  // An X or Y axis that the scan does not zoom is left alone, and the selection stays as it was
  // too. Z has no such check.
  if (index == CGScan::eXAxis && !info->scan->IsXZoomEnable()) return kPlotcoreUnchanged;
  if (index == CGScan::eYAxis && !info->scan->IsYZoomEnable()) return kPlotcoreUnchanged;
  SetScanID(id);
  return SetZoomOffOnAxis(info->scan->GetAxis(index, 0), RulerGroup(info->scan, index), notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnScan(uint32_t id, bool notifyRulers, bool sendComplete) {
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  CGScan* scan = info->scan;
  if (scan->GetCurrentZoomType() == eZoomCentredOnObject) {
    const bool* supported = scan->GetZoomTypeSupportedArray();
    // The scan leaves the object-centred type for the first supported one in numerical order. That
    // can be the same type again if it comes first.
    for (int type = 0; type < kZoomTypeCount; ++type) {
      if (supported[type]) {
        scan->SetCurrentZoomType(static_cast<eZoomType>(type));
        break;
      }
    }
  }
  // Both axes are reset silently, so that the parent gets one completion message for the two
  // further down. Y is reset even if X failed, as the results are checked afterwards.
  const PLOTCORE_STATUS x = SetZoomOffOnScan(id, CGScan::eXAxis, false, false);
  const PLOTCORE_STATUS y = SetZoomOffOnScan(id, CGScan::eYAxis, false, false);
  if (PlotcoreFailed(x)) return x;
  if (PlotcoreFailed(y)) return y;
  if (x == kPlotcoreUnchanged && y == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  bool kept = true;
  const bool held = notifyRulers && sendComplete && HoldDspZoom(kept);
  SAxisMessageInfo records[2];
  // An entry stays null for an axis that did not change, and the parent can tell from this which
  // axes the message is about.
  SAxisMessageInfo* sent[2] = {nullptr, nullptr};
  const PLOTCORE_STATUS results[2] = {x, y};
  for (int index = CGScan::eXAxis; index <= CGScan::eYAxis; ++index) {
    // The results are indexed by eXAxis and eYAxis, which therefore have to be 0 and 1.
    if (results[index] == kPlotcoreUnchanged) continue;
    const auto axisIndex = static_cast<CGScan::eGraphicalAxisIndex>(index);
    CGRuler* ruler = scan->GetRuler(axisIndex, 0);
    CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
    if (!axis) continue;
    const uint8_t group = ruler->GetCurrentGroup();
    if (notifyRulers) axis->ForceMessage(plotcore_msg::kRulerStartAndRange, -1, group, true);
    if (sendComplete) {
      records[index].axisId = axis->GetRegisteredID();
      records[index].group = group;
      records[index].position = 0;
      sent[index] = &records[index];
    }
  }
  if (held) GiveBackDspZoom(kept);
  if (sendComplete) {
    // X travels in wParam and Y in lParam. Both point to records on this stack frame, valid only
    // during the call.
    SendMessageToParent(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(sent[0]),
                        reinterpret_cast<LPARAM>(sent[1]));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnAllScans(bool notifyRulers, bool sendComplete) {
  // Walking by index stays valid if a message handler changes the list meanwhile. The first
  // failure ends the run, and scans already reset stay reset.
  for (size_t i = 0; i < m_scans.size(); ++i) {
    if (!m_scans[i].scan) return Fail(__LINE__, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = SetZoomOffOnScan(m_scans[i].scanId, notifyRulers, sendComplete);
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnAxis(uint32_t axisId, bool notifyRulers, bool sendComplete) {
  CAxis* axis = FindAxis(axisId);
  if (!axis) return kPlotcoreUnknownAxis;
  bool changed = false;
  // Every group is reset separately and sends its own messages; a failure leaves the earlier
  // groups reset.
  for (uint8_t group = 0; group < axis->GetGroupQty(); ++group) {
    const PLOTCORE_STATUS status = SetZoomOffOnAxis(axis, group, notifyRulers, sendComplete);
    if (PlotcoreFailed(status)) return status;
    changed = changed || status == kPlotcoreDone;
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CZoomManager::IsScanZoomed(uint32_t id, bool& zoomed) {
  zoomed = false;
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  // An inactive scan counts as not zoomed, and asking about it is no error.
  if (!info->scan->IsActive()) return kPlotcoreDone;
  PLOTCORE_STATUS status = IsAxisZoomed(id, CGScan::eXAxis, zoomed);
  // Y is asked only if X is not zoomed. Z does not count towards the scan.
  if (zoomed || PlotcoreFailed(status)) return status;
  return IsAxisZoomed(id, CGScan::eYAxis, zoomed);
}

PLOTCORE_STATUS CZoomManager::IsAxisZoomed(uint32_t id, CGScan::eGraphicalAxisIndex index, bool& zoomed) {
  zoomed = false;
  if (!ValidIndex(index)) return kPlotcoreBadArgument;
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  // For a single axis an inactive scan returns unchanged instead of done, so the caller can tell
  // it from an axis that was really examined.
  if (!info->scan->IsActive()) return kPlotcoreUnchanged;
  CAxis* axis = info->scan->GetAxis(index, 0);
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  zoomed = axis->IsZoomed(status, RulerGroup(info->scan, index));
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::IsAScanZoomedOnObject(uint32_t axisId, uint32_t positionIndex, long startIndex,
                                                    long& foundIndex) {
  foundIndex = -1;
  // A negative start index searches from the beginning. The index found is a place in the scan
  // list, so the next search continues at that index plus one.
  for (size_t i = static_cast<size_t>(std::max<long>(startIndex, 0)); i < m_scans.size(); ++i) {
    CGScan* scan = m_scans[i].scan;
    if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
    if (!scan->IsActive() || scan->GetCurrentZoomType() != eZoomCentredOnObject) continue;
    for (int index = CGScan::eXAxis; index <= CGScan::eYAxis; ++index) {
      const auto axisIndex = static_cast<CGScan::eGraphicalAxisIndex>(index);
      CAxis* axis = scan->GetAxis(axisIndex, 0);
      // Both must match: the axis, and the position on it that the scan is centred on.
      if (axis && axis->GetRegisteredID() == axisId && scan->GetZoomCenterObjectIndex(axisIndex) == positionIndex) {
        foundIndex = static_cast<long>(i);
        return kPlotcoreDone;
      }
    }
  }
  return kPlotcoreUnchanged;
}

// Called for one position of one axis: centres the scans zoomed on it again, keeping the range
// their rulers show. Done means that such a scan was found, whether or not its ruler had to move.
PLOTCORE_STATUS CZoomManager::ValidateZoomOnObject(uint32_t axisId, uint32_t positionIndex) {
  bool any = false;
  long found = -1;
  // Each round resumes behind the last find. With matches at 1 and 3 the searches start at 0, 2
  // and 4, and the third ends the loop.
  for (long start = 0; IsAScanZoomedOnObject(axisId, positionIndex, start, found) == kPlotcoreDone; start = found + 1) {
    CGScan* scan = m_scans[static_cast<size_t>(found)].scan;
    for (int index = CGScan::eXAxis; index <= CGScan::eYAxis; ++index) {
      const auto axisIndex = static_cast<CGScan::eGraphicalAxisIndex>(index);
      CAxis* axis = scan->GetAxis(axisIndex, 0);
      if (!axis || axis->GetRegisteredID() != axisId) continue;
      const uint8_t group = RulerGroup(scan, axisIndex);
      double range = 0;
      axis->GetRulerRange(range, group);
      PLOTCORE_STATUS status = kPlotcoreDone;
      const double position = axis->GetPos(positionIndex, status, group);
      SetZoomOnAxis(axis, group, eZoomCentredOnObject, positionIndex, position, range, true, true);
    }
    any = true;
  }
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

// Covers the X and Y axes of the scans centred on an object, inactive ones included. Rulers are
// notified, but no completion message is sent.
PLOTCORE_STATUS CZoomManager::ValidateAllZoomOnObject() {
  bool changed = false;
  for (SScanInfo& info : m_scans) {
    CGScan* scan = info.scan;
    if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
    if (scan->GetCurrentZoomType() != eZoomCentredOnObject) continue;
    for (int index = CGScan::eXAxis; index <= CGScan::eYAxis; ++index) {
      const auto axisIndex = static_cast<CGScan::eGraphicalAxisIndex>(index);
      CAxis* axis = scan->GetAxis(axisIndex, 0);
      if (!axis) continue;
      const uint8_t group = RulerGroup(scan, axisIndex);
      const uint32_t object = scan->GetZoomCenterObjectIndex(axisIndex);
      double start = 0, range = 0;
      axis->GetRulerStart(start, group);
      axis->GetRulerRange(range, group);
      PLOTCORE_STATUS status = kPlotcoreDone;
      const double position = axis->GetPos(object, status, group);
      // An axis that is already centred is skipped: position 60 with range 20 needs a start of 50.
      // Near the end of an axis the fitted start differs from this, so the zoom is tried again and
      // counts only if it reports done.
      if (IsEqualWithTolerance(start, position - range / 2)) continue;
      if (SetZoomOnAxis(axis, group, eZoomCentredOnObject, object, position, range, true, false) == kPlotcoreDone) {
        changed = true;
      }
    }
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

// ---- The current scan --------------------------------------------------------------------

PLOTCORE_STATUS CZoomManager::GetZoomType(eZoomType& type) {
  SScanInfo* info = Current();
  // Without a current scan the output is left untouched, so callers must look at the status first.
  if (!info) return kPlotcoreNoCurrentScan;
  type = info->scan->GetCurrentZoomType();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetZoomType(uint32_t id, eZoomType& type) {
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  type = info->scan->GetCurrentZoomType();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::SetZoomType(eZoomType type) {
  if (type < 0 || type >= kZoomTypeCount) return kPlotcoreBadArgument;
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  // A scan may zoom by a type once and go back to the type it had (onto a gate): that is no
  // refusal. A type it does not zoom by is.
  if (PlotcoreFailed(info->scan->SetCurrentZoomType(type)) || !info->scan->IsZoomTypeSupported(type)) {
    // A refused type also drops the selection, so a new scan has to be selected before the next
    // call without an id.
    SetScanID(0);
    return kPlotcoreZoomTypeRefused;
  }
  // A switch to centring takes effect at once by aligning the rulers with their objects. This
  // covers other scans of that type too.
  if (type == eZoomCentredOnObject) ValidateAllZoomOnObject();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetScan(CGScan*& scan) {
  // Cleared first, so the caller gets null and not an old pointer when the call fails.
  scan = nullptr;
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  scan = info->scan;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetScan(uint32_t id, CGScan*& scan) {
  scan = nullptr;
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  scan = info->scan;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetAxis(CGScan::eGraphicalAxisIndex index, CAxis*& axis) {
  axis = nullptr;
  if (!ValidIndex(index)) return kPlotcoreBadArgument;
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  axis = info->scan->GetAxis(index, 0);
  // A scan without this axis gives a missing-object status that is not reported.
  return axis ? kPlotcoreDone : kPlotcoreMissingObject;
}

PLOTCORE_STATUS CZoomManager::GetScanVisibleState(bool& visible) {
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  visible = info->scan->IsActive();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetScanVisibleState(uint32_t id, bool& visible) {
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  visible = info->scan->IsActive();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetAxisZoomInfo(CGScan* scan, CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info) {
  if (!scan || !ValidIndex(index)) return kPlotcoreBadArgument;
  CGRulerZoombar* bar = scan->GetRulerZoombar(index, 0);
  // Axis and group are both taken from the zoom bar, so the values describe what the ruler shows
  // at present.
  CAxis* axis = bar ? bar->GetAxis() : nullptr;
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  const uint8_t group = bar->GetCurrentGroup();
  PLOTCORE_STATUS status = kPlotcoreDone;
  // A fresh record, so fields whose reads fail below keep their defaults and not the values of an
  // earlier query.
  info = SAxisZoomInfo{};
  info.axisId = axis->GetRegisteredID();
  info.rulerBackground = bar->GetBkColor();
  axis->GetDataType(info.dataType, group);
  info.dataShortName = axis->GetDataShortName(status, group);
  axis->GetName(group, info.axisName);
  axis->GetAxisStart(info.axisStart, group);
  axis->GetAxisEnd(info.axisEnd, group);
  axis->GetRulerStart(info.rulerStart, group);
  info.axisStartAgain = info.axisStart;
  info.axisEndAgain = info.axisEnd;
  axis->GetRulerEnd(info.rulerEnd, group);
  const double increment = axis->GetDataDefaultInc(status, group);
  bool locked = false;
  // The data's default increment applies unless a resolution is locked. A locked one on the start
  // position takes precedence over one on the range position.
  double resolution = increment;
  if (!PlotcoreFailed(axis->GetPosResolLockedState(kZoomStartPosition, group, locked)) && locked) {
    axis->GetPosResol(kZoomStartPosition, group, resolution);
  } else if (!PlotcoreFailed(axis->GetPosResolLockedState(kZoomRangePosition, group, locked)) && locked) {
    axis->GetPosResol(kZoomRangePosition, group, resolution);
  }
  // The step is never finer than the data increment: with an increment of 0.1, a locked 0.5 stays
  // 0.5 and a locked 0.05 becomes 0.1.
  info.zoomResolution = std::max(resolution, increment);
  double minimum = 0;
  CAxis::ELimitType type = CAxis::eLimitNone;
  axis->GetPosMin(kZoomRangePosition, group, &minimum, &type);
  // The lower limit of the range position is the smallest zoom; without such a limit one
  // resolution step is used.
  info.smallestZoom = type != CAxis::eLimitNone ? minimum : resolution;
  // Both have a say: a strip chart, for example, turns off its bars while the axis itself may
  // still be zoomable.
  info.zoomable = bar->IsZoomable() && axis->IsZoomable(group);
  info.zoomObjectIndex = index == CGScan::eZAxis ? 0 : scan->GetZoomCenterObjectIndex(index);
  info.zoomObjectPosition = axis->GetPos(info.zoomObjectIndex, status, group);
  axis->GetPosName(info.zoomObjectIndex, group, info.zoomObjectName);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::GetAxisZoomInfo(CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info) {
  SScanInfo* current = Current();
  if (!current) return kPlotcoreNoCurrentScan;
  return GetAxisZoomInfo(current->scan, index, info);
}

PLOTCORE_STATUS CZoomManager::GetAxisZoomInfo(uint32_t id, CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info) {
  SScanInfo* found = FindScan(id);
  if (!found) return kPlotcoreUnknownScan;
  return GetAxisZoomInfo(found->scan, index, info);
}

PLOTCORE_STATUS CZoomManager::IsAxisZoomed(CGScan::eGraphicalAxisIndex index, bool& zoomed) {
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  // Goes through the id version, which checks the index and whether the scan is active.
  return IsAxisZoomed(info->scanId, index, zoomed);
}

PLOTCORE_STATUS CZoomManager::SetZoomOnAxisIndex(CGScan::eGraphicalAxisIndex index, double value1, double value2,
                                                 bool notifyRulers, bool sendComplete) {
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  // The index is checked in SetZoomOnScan, which also takes group, zoom type and centre object
  // from the scan.
  return SetZoomOnScan(info->scanId, index, value1, value2, notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomValue1OnAxisIndex(CGScan::eGraphicalAxisIndex index, double value1,
                                                       bool notifyRulers, bool sendComplete) {
  if (!ValidIndex(index)) return kPlotcoreBadArgument;
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  // The zoom type is the scan's own, so a scan centred on an object gets a refusal here, while its
  // second value can still be set below.
  return SetZoomValue1OnAxis(info->scan->GetAxis(index, 0), RulerGroup(info->scan, index),
                             info->scan->GetCurrentZoomType(), value1, notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomValue2OnAxisIndex(CGScan::eGraphicalAxisIndex index, double value2,
                                                       bool notifyRulers, bool sendComplete) {
  if (!ValidIndex(index)) return kPlotcoreBadArgument;
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  const uint32_t object = index == CGScan::eZAxis ? 0 : info->scan->GetZoomCenterObjectIndex(index);
  return SetZoomValue2OnAxis(info->scan->GetAxis(index, 0), RulerGroup(info->scan, index),
                             info->scan->GetCurrentZoomType(), object, value2, notifyRulers, sendComplete);
}

PLOTCORE_STATUS CZoomManager::SetZoomOffOnAxisIndex(CGScan::eGraphicalAxisIndex index, bool notifyRulers,
                                                    bool sendComplete) {
  SScanInfo* info = Current();
  if (!info) return kPlotcoreNoCurrentScan;
  return SetZoomOffOnScan(info->scanId, index, notifyRulers, sendComplete);
}

// ---- Messages ----------------------------------------------------------------------------

PLOTCORE_STATUS CZoomManager::SendMessageToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window handle is tested as well as the pointer, since the parent object can exist without
  // a window. Done means that the message was delivered; the parent's answer is dropped.
  if (!m_parent || !m_parent->m_hWnd) return kPlotcoreMissingObject;
  m_parent->SendMessage(message, wParam, lParam);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CZoomManager::SendMessageToParent(UINT message) {
  // Sends the registered axis ids of the current scan, X in wParam and Y in lParam, with 0 for an
  // axis that is absent or when no scan is selected.
  CAxis* x = m_current ? m_current->GetAxis(CGScan::eXAxis, 0) : nullptr;
  CAxis* y = m_current ? m_current->GetAxis(CGScan::eYAxis, 0) : nullptr;
  return SendMessageToParent(message, x ? x->GetRegisteredID() : 0, y ? y->GetRegisteredID() : 0);
}

PLOTCORE_STATUS CZoomManager::SendMessageToParent(UINT message, uint32_t id) {
  // Same message for a named scan, without changing the selection.
  SScanInfo* info = FindScan(id);
  if (!info) return kPlotcoreUnknownScan;
  CAxis* x = info->scan->GetAxis(CGScan::eXAxis, 0);
  CAxis* y = info->scan->GetAxis(CGScan::eYAxis, 0);
  return SendMessageToParent(message, x ? x->GetRegisteredID() : 0, y ? y->GetRegisteredID() : 0);
}
