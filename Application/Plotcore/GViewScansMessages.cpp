// The scans container's traffic: its window procedure for the library's private messages, the
// axis notifications, the messages to its owner and their muting, and the zoom-complete messages
// collected while the signal processor's zoom is held.
#include <cstdint>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GViewScans");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Muted sections may begin in one container and end in another: the nesting is the process's.
uint8_t g_muteNesting = 0;
bool g_muteSavedActive = false;

bool SameInfo(const SAxisMessageInfo& a, const SAxisMessageInfo& b) {
  return a.axisId == b.axisId && a.group == b.group && a.position == b.position;
}

}  // namespace

long CGViewScans::FindAxisMessageInfo(const SAxisMessageInfo& info, const std::vector<SAxisMessageInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (SameInfo(info, list[i])) return static_cast<long>(i);
  }
  return -1;
}

PLOTCORE_STATUS CGViewScans::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_parent || !m_parent->m_hWnd) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_ownerMuted) return kPlotcoreUnchanged;
  m_parent->SendMessage(message, wParam, lParam);
  return kPlotcoreDone;
}

void CGViewScans::OfferToComponents(UINT message, WPARAM wParam, LPARAM lParam) {
  // By index: a component may add or remove others while it handles the message.
  for (size_t i = 0; i < m_components.size(); ++i) {
    SComponentRecord* record = m_components[i];
    if (record && record->component) record->component->HandleMessage(message, wParam, lParam);
  }
}

LRESULT CGViewScans::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace plotcore_msg;
  LRESULT result = 0;
  bool stop = false;
  try {
    switch (message) {
      case kCursorsMoved:
        OnCursorMovedByMouse(reinterpret_cast<const CGScan::SPositionRecord*>(wParam),
                             static_cast<uint8_t>(lParam & 0xFF));
        break;
      case kZoombarMoving:
        SendToOwner(kOwnerZoombarMoving, wParam, lParam);
        break;
      case kZoomComplete:
        stop = PlotcoreFailed(HandleZoomComplete(reinterpret_cast<const SAxisMessageInfo*>(wParam),
                                                 reinterpret_cast<const SAxisMessageInfo*>(lParam)));
        break;
      case kZoomRequest:
        stop = PlotcoreFailed(HandleZoomRequest(reinterpret_cast<const CGScan::SScanZoomInfo*>(wParam),
                                                reinterpret_cast<const CGScan::SScanZoomInfo*>(lParam)));
        break;
      case kScanZoomOff:
        stop = !m_zoomManager ||
               PlotcoreFailed(m_zoomManager->SetZoomOffOnScan(static_cast<uint32_t>(wParam), true, true));
        break;
      case kZoomWithoutAnnounce:
        if (m_zoomManager) {
          for (LPARAM pointer : {static_cast<LPARAM>(wParam), lParam}) {
            const auto* request = reinterpret_cast<const CGScan::SScanZoomInfo*>(pointer);
            if (!request) continue;
            if (PlotcoreFailed(m_zoomManager->SetZoomOnScan(request->windowId, request->axis, request->value1,
                                                            request->value2, true, false))) {
              PlotcoreReport(kSource, __LINE__);
            }
          }
        }
        break;
      case kMouseInteraction:
        if (lParam) *reinterpret_cast<uint32_t*>(lParam) = m_mouseState;
        if (static_cast<uint32_t>(wParam) != m_mouseState) {
          m_mouseState = static_cast<uint32_t>(wParam);
          // Zooms centred on objects were held during the interaction.
          if (m_mouseState == 0 && m_zoomManager) stop = PlotcoreFailed(m_zoomManager->ValidateAllZoomOnObject());
        }
        break;
      case kDspZoomState:
        SetAllScansDSPZoomState(wParam != 0, reinterpret_cast<bool*>(lParam));
        break;
      case kPassToOwner:
        SendToOwner(kOwnerPassed, wParam, lParam);
        break;
      case kReapplyLayout:
        if (static_cast<uint32_t>(wParam) == m_layoutId) {
          m_layoutId = static_cast<uint32_t>(wParam) + 1;
          if (PlotcoreFailed(SetLayout(static_cast<uint32_t>(wParam)))) PlotcoreReport(kSource, __LINE__);
        }
        break;
      case kResendGroupInformation:
        if (PlotcoreFailed(SendScanGroupInformations(reinterpret_cast<CGScan*>(wParam)))) {
          PlotcoreReport(kSource, __LINE__);
        }
        break;
      case kMuteOwnerMessages:
        HandleMuting(wParam);
        break;
      case kRecomputePlacement:
        UpdateLayout();
        break;
      case kReadLayoutLock:
        if (wParam) *reinterpret_cast<BYTE*>(wParam) = m_layoutLocked ? 1 : 0;
        break;
      case kLockLayout:
        SetLayoutUpdateLockedState(wParam != 0);
        break;
      default:
        result = CGWndObject::WindowProc(message, wParam, lParam);
        break;
    }
  } catch (...) {
    PlotcoreReport(kSource, __LINE__);
    stop = true;
  }
  if (stop) {
    PlotcoreReport(kSource, __LINE__);
    return -1;
  }
  OfferToComponents(message, wParam, lParam);
  return result;
}

void CGViewScans::HandleMuting(WPARAM command) {
  switch (command) {
    case 1:
      if (g_muteNesting == 0) g_muteSavedActive = IsOutMessagesActive();
      ++g_muteNesting;
      m_ownerMuted = true;
      break;
    case 2:
      m_ownerMuted = false;
      break;
    case 3:
      if (g_muteNesting == 0) {
        PlotcoreReport(kSource, __LINE__);
        PlotcoreReport(kSource, __LINE__);
        m_ownerMuted = true;
        break;
      }
      --g_muteNesting;
      m_ownerMuted = g_muteNesting == 0 ? !g_muteSavedActive : true;
      break;
    default:  // 0 and any unknown command
      m_ownerMuted = true;
      break;
  }
}

void CGViewScans::SetLayoutUpdateLockedState(bool locked) {
  m_layoutLocked = locked;
  if (!locked && m_layoutRequested) UpdateLayout();
}

PLOTCORE_STATUS CGViewScans::SetAllScansDSPZoomState(bool state, bool* previous) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (previous) *previous = m_dspZoomState;
    if (state == m_dspZoomState) return kPlotcoreUnchanged;
    m_dspZoomState = state;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetDSPZoomState(state);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::HandleZoomRequest(const CGScan::SScanZoomInfo* first,
                                               const CGScan::SScanZoomInfo* second) {
  if (!m_zoomManager) return Fail(__LINE__, kPlotcoreMissingObject);
  bool kept = true;
  SetAllScansDSPZoomState(false, &kept);
  PLOTCORE_STATUS results[2] = {kPlotcoreUnchanged, kPlotcoreUnchanged};
  SAxisMessageInfo infos[2];
  const CGScan::SScanZoomInfo* requests[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    if (!requests[i]) continue;
    CGScan* scan = nullptr;
    const PLOTCORE_STATUS found = m_zoomManager->GetScan(requests[i]->windowId, scan);
    if (PlotcoreFailed(found) || !scan) {
      SetAllScansDSPZoomState(kept, nullptr);
      return Fail(__LINE__, PlotcoreFailed(found) ? found : kPlotcoreMissingObject);
    }
    uint32_t axisId = SAxisMessageInfo::kNoAxis;
    if (PlotcoreFailed(scan->GetAxisID(requests[i]->axis, 0, axisId))) PlotcoreReport(kSource, __LINE__);
    results[i] = m_zoomManager->SetZoomOnScan(requests[i]->windowId, requests[i]->axis, requests[i]->value1,
                                              requests[i]->value2, true, false);
    infos[i] = SAxisMessageInfo{axisId, scan->GetCurrentGroup(), 0};
  }
  SetAllScansDSPZoomState(kept, nullptr);
  if (PlotcoreFailed(results[0])) return Fail(__LINE__, results[0]);
  if (PlotcoreFailed(results[1])) return Fail(__LINE__, results[1]);
  if (results[0] == kPlotcoreUnchanged && results[1] == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS sent = m_zoomManager->SendMessageToParent(
      plotcore_msg::kZoomComplete, first ? reinterpret_cast<WPARAM>(&infos[0]) : 0,
      second ? reinterpret_cast<LPARAM>(&infos[1]) : 0);
  return PlotcoreFailed(sent) ? Fail(__LINE__, sent) : kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::ZoomCompleteToOwner(const SAxisMessageInfo* first, const SAxisMessageInfo* second) {
  const PLOTCORE_STATUS status = UpdateZoomCompleteEvent(first, second);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SendToOwner(plotcore_msg::kOwnerZoomComplete, reinterpret_cast<WPARAM>(first), reinterpret_cast<LPARAM>(second));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::HandleZoomComplete(const SAxisMessageInfo* first, const SAxisMessageInfo* second) {
  if (!m_dspZoomState) {
    for (const SAxisMessageInfo* given : {first, second}) {
      if (given && FindAxisMessageInfo(*given, m_pendingZoomComplete) < 0) m_pendingZoomComplete.push_back(*given);
    }
  } else {
    std::vector<SAxisMessageInfo> pending;
    pending.swap(m_pendingZoomComplete);
    std::vector<const SAxisMessageInfo*> left;
    for (const SAxisMessageInfo& info : pending) {
      if ((first && SameInfo(info, *first)) || (second && SameInfo(info, *second))) continue;
      left.push_back(&info);
    }
    // Nothing collected: one message of its own without records.
    if (left.empty()) {
      const PLOTCORE_STATUS status = ZoomCompleteToOwner(nullptr, nullptr);
      if (PlotcoreFailed(status)) return status;
    }
    for (size_t i = 0; i < left.size(); i += 2) {
      const PLOTCORE_STATUS status = ZoomCompleteToOwner(left[i], i + 1 < left.size() ? left[i + 1] : nullptr);
      if (PlotcoreFailed(status)) return status;
    }
  }
  return ZoomCompleteToOwner(first, second);
}

PLOTCORE_STATUS CGViewScans::UpdateZoomCompleteEvent(const SAxisMessageInfo* first, const SAxisMessageInfo* second) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      CGScan* scan = record->scan;
      const unsigned long x = first && scan->IsGroupVisible(first->group) ? first->axisId : 0;
      const unsigned long y = second && scan->IsGroupVisible(second->group) ? second->axisId : 0;
      const PLOTCORE_STATUS status = scan->UpdateFromZoomComplete(x, y);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::OnCursorMovedByMouse(const CGScan::SPositionRecord*, uint8_t) { return kPlotcoreDone; }

void CGViewScans::OnAxisChange(CNotification::SNotification notification, long value) {
  try {
    if (!HandleAxisChange(notification, value)) return;
    OfferToComponents(notification.code, notification.wParam, notification.lParam);
  } catch (...) {
    PlotcoreReport(kSource, __LINE__);
  }
}

bool CGViewScans::HandleAxisChange(CNotification::SNotification notification, long value) {
  using namespace plotcore_msg;
  const uint32_t code = notification.code;
  // 4041 to 4047 are position messages that the components chose for their own axes.
  if (code < kAxisStart || code > kComponentPositionLast) return false;
  const auto* info = reinterpret_cast<const SAxisMessageInfo*>(notification.wParam);
  const WPARAM infoPointer = notification.wParam;
  auto failed = [&](PLOTCORE_STATUS status) {
    if (!PlotcoreFailed(status)) return false;
    PlotcoreReport(kSource, __LINE__);
    return true;
  };
  switch (code) {
    case kAxisStart:
    case kAxisRange:
    case kAxisStartAndRange:
    case kRulerStart:
    case kRulerRange:
    case kRulerStartAndRange: {
      static constexpr uint32_t kMasks[6] = {1, 2, 3, 4, 8, 12};
      if (failed(UpdateRulerZoombars(info, kMasks[code - kAxisStart]))) return false;
      if (!m_ownerMuted && !m_rulerMuted) SendToOwner(kOwnerAxisChange, infoPointer, value);
      break;
    }
    case kZoomable:
      if (failed(UpdateRulerZoombars(info, 64))) return false;
      if (!m_ownerMuted) SendToOwner(kZoomable, infoPointer, value);
      break;
    case kAxisType:
    case kUnitOrDataType:
      if (failed(UpdateRulerZoombars(info, 16))) return false;
      break;
    case kFreePosition:
      // During a mouse interaction the zooms centred on objects wait for its end.
      if (m_mouseState == 0 && m_zoomManager && info &&
          PlotcoreFailed(m_zoomManager->ValidateZoomOnObject(info->axisId, static_cast<uint32_t>(info->position)))) {
        PlotcoreReport(kSource, __LINE__);
      }
      break;
    case kCursorsMoved:
    case kCursorsMoved + 1:
    case kCursorsMoved + 2:
      return false;
    case kReferencePosition:
      if (failed(UpdateReferenceCursors(info, 1))) return false;
      break;
    case kMeasurePosition:
      if (failed(UpdateMeasureCursors(info, 1))) return false;
      break;
    case kDataCursorPosition:
      if (failed(UpdateDataCursors(info, 1))) return false;
      break;
    default:
      break;
  }
  return true;
}

PLOTCORE_STATUS CGViewScans::UpdateRulerZoombars(const SAxisMessageInfo* info, uint32_t mask) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!info) return Fail(__LINE__, kPlotcoreBadArgument);
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      if (!record->scan->IsGroupVisible(info->group)) continue;
      const PLOTCORE_STATUS status = record->scan->UpdateRulerZoombars(info->axisId, mask);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::CursorsToOwner(const SAxisMessageInfo* info, UINT message) {
  if (m_ownerMuted) return kPlotcoreUnchanged;
  SendToOwner(message, info->axisId, info->group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::UpdateCursorsOfGroup(const SAxisMessageInfo* info, int32_t cause,
                                                  PLOTCORE_STATUS (CGScan::*update)(uint32_t, int32_t), UINT message) {
  if (!info) return Fail(__LINE__, kPlotcoreBadArgument);
  for (SScanOwner* record : m_scans) {
    if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
    if (!record->scan->IsGroupVisible(info->group)) continue;
    const PLOTCORE_STATUS status = (record->scan->*update)(info->axisId, cause);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return CursorsToOwner(info, message);
}

PLOTCORE_STATUS CGViewScans::UpdateReferenceCursors(const SAxisMessageInfo* info, int32_t cause) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    return UpdateCursorsOfGroup(info, cause, &CGScan::UpdateReferenceCursors, plotcore_msg::kOwnerReferenceCursors);
  });
}

PLOTCORE_STATUS CGViewScans::UpdateMeasureCursors(const SAxisMessageInfo* info, int32_t cause) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    return UpdateCursorsOfGroup(info, cause, &CGScan::UpdateMeasureCursors, plotcore_msg::kOwnerMeasureCursors);
  });
}

PLOTCORE_STATUS CGViewScans::UpdateDataCursors(const SAxisMessageInfo* info, int32_t cause) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!info) return Fail(__LINE__, kPlotcoreBadArgument);
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      const PLOTCORE_STATUS status = record->scan->UpdateDataCursors(info->axisId, cause);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  });
}
