#include "Application/Plotcore/GWndObject.h"

#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Mfc/DC.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GWndObject");
constexpr DWORD kChildVisible = 0x50000000;
constexpr UINT kRightButtonBit = MK_RBUTTON;

// Reports made while painting go out once the paint message is over, by this message.
UINT FlushReportsMessage() {
  static const UINT message = RegisterWindowMessage(u"PlotcoreFlushReports");
  return message;
}

}  // namespace

CGWndObject::CGWndObject() = default;

CGWndObject::~CGWndObject() {
  // The window goes first, so that no message reaches a half-released object.
  if (m_hWnd) DestroyWindow();
  if (m_drawingInterface) {
    if (m_pen != kNoPooledObject && !m_drawingInterface->DIReleasePen(m_pen)) PlotcoreReport(kSource, __LINE__);
    if (m_brush != kNoPooledObject && !m_drawingInterface->DIReleaseBrush(m_brush)) {
      PlotcoreReport(kSource, __LINE__);
    }
    if (m_font != kNoPooledObject && !m_drawingInterface->DIReleaseFont(m_font)) PlotcoreReport(kSource, __LINE__);
  }
  for (SBufferSlot& slot : m_slots) {
    if (HasViewport(static_cast<int>(&slot - m_slots)) && m_viewportManager) {
      m_viewportManager->DeleteViewport(slot.viewportId);
    }
    DeleteOwnBuffer(slot);
  }
  delete m_drawingInterface;
  m_drawingInterface = nullptr;
}

void CGWndObject::DeleteOwnBuffer(SBufferSlot& slot) {
  if (slot.allocation != CGraphicMemoryBuffer::eNoAllocation) delete slot.memoryBuffer;
  slot.memoryBuffer = nullptr;
}

PLOTCORE_STATUS CGWndObject::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                    CViewportManager* manager) {
  if (!parent || !parent->GetSafeHwnd() || type != eDeviceContextWindow || !manager) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  m_parent = parent;
  m_windowId = id;
  m_windowType = type;
  m_viewportManager = manager;
  if (!CWnd::Create(nullptr, u"", kChildVisible, rect, parent, id)) {
    m_parent = nullptr;
    m_windowId = 0;
    m_windowType = eNoWindowType;
    m_viewportManager = nullptr;
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  m_doubleClickTime = GetDoubleClickTime();
  CWnd::GetClientRect(&m_clientRect);
  CWnd::GetWindowRect(&m_windowRect);
  m_clientWidth = static_cast<int16_t>(m_clientRect.right - m_clientRect.left);
  m_clientHeight = static_cast<int16_t>(m_clientRect.bottom - m_clientRect.top);
  m_drawingInterface = new (std::nothrow) CDrawingInterfaceHDC(
      &m_clientRect, &m_drawingOrigin, &m_drawingInterfaceActive, manager->GetSharedPointArray(),
      manager->GetSharedRgnDataArray(), manager->GetHPENPool(), manager->GetHBRUSHPool(), manager->GetHFONTPool());
  if (!m_drawingInterface) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  m_drawingInterface->SetHDCPointer(nullptr);
  m_drawingInterface->SetHBITMAPPointer(nullptr);
  RequestPen(m_drawingInterface, m_pen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  RequestBrush(m_drawingInterface, m_brush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
  RequestFont(m_drawingInterface, m_font, SCompatibleFontSettings{});
  return kPlotcoreDone;
}

void CGWndObject::SetActive(bool active) { m_active = active; }

COLORREF CGWndObject::GetColor() {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || m_pen == kNoPooledObject || !m_drawingInterface->DIGetPenSettings(m_pen, pen)) {
    return 0xFFFFFFFF;
  }
  return pen.color;
}

PLOTCORE_STATUS CGWndObject::SetColor(COLORREF color) {
  if (!m_drawingInterface) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  SCompatiblePenSettings pen;
  SCompatibleBrushSettings brush;
  const bool hasPen = m_pen != kNoPooledObject;
  const bool hasBrush = m_brush != kNoPooledObject;
  if ((hasPen && !m_drawingInterface->DIGetPenSettings(m_pen, pen)) ||
      (hasBrush && !m_drawingInterface->DIGetBrushSettings(m_brush, brush))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  if (hasPen && hasBrush && pen.color == color && brush.color == color) return kPlotcoreUnchanged;
  if (!hasPen) pen = SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1};
  if (!hasBrush) brush = SCompatibleBrushSettings{0, CCompatibleBrush::eSolid};
  pen.color = color;
  brush.color = color;
  RequestPen(m_drawingInterface, m_pen, pen);
  RequestBrush(m_drawingInterface, m_brush, brush);
  WndInvalidate();
  return kPlotcoreDone;
}

bool CGWndObject::GetFont(SCompatibleFontSettings& settings) {
  return m_drawingInterface && m_font != kNoPooledObject && m_drawingInterface->DIGetFontSettings(m_font, settings);
}

PLOTCORE_STATUS CGWndObject::SetFont(SCompatibleFontSettings settings) {
  RequestFont(m_drawingInterface, m_font, settings);
  return kPlotcoreDone;
}

void CGWndObject::WndInvalidate() {
  if (!m_hWnd) return;
  m_invalidatedRect = m_clientRect;
  CWnd::InvalidateRect(nullptr, FALSE);
}

void CGWndObject::WndInvalidateRect(RECT rect) {
  if (m_hWnd) CWnd::InvalidateRect(&rect, FALSE);
}

BOOL CGWndObject::IsWindowVisible() { return m_hWnd ? CWnd::IsWindowVisible() : FALSE; }

UINT CGWndObject::GetWndID() { return m_windowId; }

void CGWndObject::SetAutoSizeUpdatesState(const int& state) { m_autoSizeUpdates = state; }

PLOTCORE_STATUS CGWndObject::SizeChanged() {
  if (m_autoSizeUpdates == 0) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = UpdateWindowSize();
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  return status == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CGWndObject::UpdateWindowSize() {
  if (!m_hWnd) return kPlotcoreNoWindow;
  bool changed = false;
  RECT client;
  CWnd::GetClientRect(&client);
  if (!IsSameRect(client, m_clientRect)) {
    m_clientRect = client;
    m_clientWidth = static_cast<int16_t>(client.right - client.left);
    m_clientHeight = static_cast<int16_t>(client.bottom - client.top);
    changed = true;
    const PLOTCORE_STATUS status = UpdateAllMemDCSize(false);
    if (PlotcoreFailed(status)) {
      PlotcoreReport(kSource, __LINE__);
      return status;
    }
  }
  RECT window;
  CWnd::GetWindowRect(&window);
  if (!IsSameRect(window, m_windowRect)) {
    m_windowRect = window;
    changed = true;
    for (int index = 0; index < 2; ++index) {
      const PLOTCORE_STATUS status = UpdateMemoryBufferSize(static_cast<eMemoryBufferIndex>(index));
      if (PlotcoreFailed(status)) {
        PlotcoreReport(kSource, __LINE__);
        return status;
      }
    }
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

void CGWndObject::OnSize(UINT type, int cx, int cy) {
  Default();
  if (m_autoSizeUpdates == 1 && PlotcoreFailed(SizeChanged())) PlotcoreReport(kSource, __LINE__);
}

CGraphicMemoryBuffer* CGWndObject::GetMemoryBuffer(const eMemoryBufferIndex& index) const {
  return index == eDrawingBuffer || index == eBackgroundBuffer ? m_slots[index].memoryBuffer : nullptr;
}

CDrawingInterface* CGWndObject::GetViewportInterface(const eMemoryBufferIndex& index) const {
  return index == eDrawingBuffer || index == eBackgroundBuffer ? m_slots[index].viewportInterface : nullptr;
}

PLOTCORE_STATUS CGWndObject::EnableMemoryBuffer(const eMemoryBufferIndex& index, const eMemoryBufferType& type,
                                                const CGraphicMemoryBuffer::eAllocationType& allocation,
                                                CGraphicMemoryBuffer* buffer) {
  try {
    PLOTCORE_STATUS status = kPlotcoreDone;
    switch (type) {
      case eBufferOff: {
        status = EnableMemoryBuffer(index, allocation, false);
        if (PlotcoreFailed(status)) {
          PlotcoreReport(kSource, __LINE__);
          return status;
        }
        status = EnableSharedViewport(index, false);
        if (PlotcoreFailed(status)) {
          PlotcoreReport(kSource, __LINE__);
          return status;
        }
        return kPlotcoreDone;
      }
      case eOwnMemoryBuffer:
        status = EnableMemoryBuffer(index, allocation, true);
        break;
      case eSharedViewport:
        status = EnableSharedViewport(index, true);
        break;
      case eCallerMemoryBuffer:
        status = EnableMemoryBuffer(index, buffer, true);
        break;
      default:
        PlotcoreReport(kSource, __LINE__);
        return kPlotcoreBadArgument;
    }
    if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
    return status;
  } catch (const std::exception&) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreExceptionCaught;
  }
}

PLOTCORE_STATUS CGWndObject::EnableSharedViewport(const eMemoryBufferIndex& index, bool enable) {
  if (index != eDrawingBuffer && index != eBackgroundBuffer) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  SBufferSlot& slot = m_slots[index];
  if (!enable) {
    if (!HasViewport(index) && !slot.viewportInterface) return kPlotcoreUnchanged;
    if (m_viewportManager) m_viewportManager->DeleteViewport(slot.viewportId);
    slot.viewportId = 0xFFFFFFFF;
    slot.viewportInterface = nullptr;
    if (index == eBackgroundBuffer) FlagBackground();
    return kPlotcoreDone;
  }
  if (!m_hWnd) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNoWindow;
  }
  if (!m_viewportManager) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  if (HasViewport(index)) return kPlotcoreUnchanged;
  if (slot.memoryBuffer) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  HDC dc = ::GetDC(m_hWnd);
  CViewportManager::UDeviceSource source;
  source.pHDC = &dc;
  const ULONG id = m_viewportManager->CreateViewport(CViewportManager::eDeviceContextViewport, source,
                                                     static_cast<ULONG>(index),
                                                     m_viewportManager->GetMaximumRectangle());
  if (!::ReleaseDC(m_hWnd, dc)) {
    PlotcoreReport(kSource, __LINE__);
    if (id != kNoViewport) m_viewportManager->DeleteViewport(id);
    return kPlotcoreNotApplicable;
  }
  if (id == kNoViewport) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  slot.viewportId = id;
  slot.viewportInterface = m_viewportManager->GetDrawingInterface(id);
  if (!slot.viewportInterface) {
    m_viewportManager->DeleteViewport(id);
    slot.viewportId = 0xFFFFFFFF;
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  m_viewportManager->ActivateViewport(id, true);
  if (index == eBackgroundBuffer) FlagBackground();
  const PLOTCORE_STATUS status = UpdateMemoryBufferSize(index);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGWndObject::UpdateMemoryBufferSize(const eMemoryBufferIndex& index) {
  if (!HasViewport(index) || m_windowRect.right <= m_windowRect.left || m_windowRect.bottom <= m_windowRect.top) {
    return kPlotcoreUnchanged;
  }
  if (!m_viewportManager || !m_viewportManager->SetViewportPosition(m_slots[index].viewportId, m_windowRect)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGWndObject::EnableMemoryBuffer(const eMemoryBufferIndex& index,
                                                const CGraphicMemoryBuffer::eAllocationType& allocation,
                                                bool enable) {
  if ((index != eDrawingBuffer && index != eBackgroundBuffer) || allocation < 0 ||
      (enable && allocation > CGraphicMemoryBuffer::eDIBSection)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  if (!m_hWnd) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNoWindow;
  }
  SBufferSlot& slot = m_slots[index];
  if (enable) {
    if (slot.memoryBuffer && slot.allocation == allocation) return kPlotcoreUnchanged;
    if (HasViewport(index)) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreNotApplicable;
    }
    DeleteOwnBuffer(slot);
    slot.allocation = allocation;
    slot.memoryBuffer = new (std::nothrow) CGraphicMemoryBuffer;
    if (!slot.memoryBuffer) {
      slot.allocation = CGraphicMemoryBuffer::eNoAllocation;
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreMissingObject;
    }
    if (index == eBackgroundBuffer) FlagBackground();
    const PLOTCORE_STATUS status = UpdateAllMemDCSize(false);
    if (PlotcoreFailed(status)) {
      PlotcoreReport(kSource, __LINE__);
      return status;
    }
    return kPlotcoreDone;
  }
  if (!slot.memoryBuffer && slot.allocation == CGraphicMemoryBuffer::eNoAllocation) return kPlotcoreUnchanged;
  DeleteOwnBuffer(slot);
  slot.allocation = CGraphicMemoryBuffer::eNoAllocation;
  if (index == eBackgroundBuffer) FlagBackground();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGWndObject::EnableMemoryBuffer(const eMemoryBufferIndex& index, CGraphicMemoryBuffer* buffer,
                                                bool enable) {
  if (index != eDrawingBuffer && index != eBackgroundBuffer) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  SBufferSlot& slot = m_slots[index];
  if (enable) {
    if (!buffer) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreBadArgument;
    }
    if (slot.memoryBuffer == buffer) return kPlotcoreUnchanged;
    // A buffer of the window's own would leak if the caller's replaced it.
    if (HasViewport(index) || slot.allocation != CGraphicMemoryBuffer::eNoAllocation) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreNotApplicable;
    }
    slot.memoryBuffer = buffer;
  } else {
    if (!slot.memoryBuffer) return kPlotcoreUnchanged;
    DeleteOwnBuffer(slot);
    slot.allocation = CGraphicMemoryBuffer::eNoAllocation;
  }
  if (index == eBackgroundBuffer) FlagBackground();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGWndObject::UpdateMemDCSize(const eMemoryBufferIndex& index, bool clear) {
  if (index != eDrawingBuffer && index != eBackgroundBuffer) return kPlotcoreBadArgument;
  if (!m_hWnd) return kPlotcoreNoWindow;
  const SBufferSlot& slot = m_slots[index];
  if (slot.allocation == CGraphicMemoryBuffer::eNoAllocation || !slot.memoryBuffer || m_clientWidth <= 0 ||
      m_clientHeight <= 0) {
    return kPlotcoreUnchanged;
  }
  HDC reference = ::GetDC(m_hWnd);
  if (!reference) return kPlotcoreNoWindow;
  const CRect rect(m_clientRect);
  const PLOTCORE_STATUS status = slot.memoryBuffer->InitBuffer(reference, clear, rect, slot.allocation);
  if (!::ReleaseDC(m_hWnd, reference)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  return status;
}

PLOTCORE_STATUS CGWndObject::UpdateAllMemDCSize(bool clear) {
  PLOTCORE_STATUS status = UpdateMemDCSize(eDrawingBuffer, clear);
  if (PlotcoreFailed(status)) return status;
  PLOTCORE_STATUS second = UpdateMemDCSize(eBackgroundBuffer, clear);
  if (PlotcoreFailed(second)) return second;
  return status == kPlotcoreUnchanged && second == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

void CGWndObject::RequestPen(CDrawingInterface* drawing, unsigned long& handle, const SCompatiblePenSettings& s) {
  if (!drawing) {
    PlotcoreReport(kSource, __LINE__);
    handle = kNoPooledObject;
    return;
  }
  if (handle != kNoPooledObject) drawing->DIReleasePen(handle);
  handle = drawing->DIGetPen(s);
}

void CGWndObject::RequestBrush(CDrawingInterface* drawing, unsigned long& handle,
                               const SCompatibleBrushSettings& s) {
  if (!drawing) {
    PlotcoreReport(kSource, __LINE__);
    handle = kNoPooledObject;
    return;
  }
  if (handle != kNoPooledObject) drawing->DIReleaseBrush(handle);
  handle = drawing->DIGetBrush(s);
}

void CGWndObject::RequestFont(CDrawingInterface* drawing, unsigned long& handle, const SCompatibleFontSettings& s) {
  if (!drawing) {
    PlotcoreReport(kSource, __LINE__);
    handle = kNoPooledObject;
    return;
  }
  if (handle != kNoPooledObject) drawing->DIReleaseFont(handle);
  handle = drawing->DIGetFont(s);
}

BOOL CGWndObject::OnEraseBkgnd(CDC*) {
  FlagBackground();
  return 0;
}

void CGWndObject::OnPaint() {
  CPlotcorePaintScope painting;
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  if (!update || GetUpdateRgn(m_hWnd, update, FALSE) == ERROR) PlotcoreReport(kSource, __LINE__);
  PAINTSTRUCT paint{};
  m_currentDC = BeginPaint(m_hWnd, &paint);
  if (!m_drawingInterface) {
    PlotcoreReport(kSource, __LINE__);
    EndPaint(m_hWnd, &paint);
    if (update) DeleteObject(update);
    return;
  }
  m_drawingInterface->SetHDCPointer(&m_currentDC);

  for (SBufferSlot& slot : m_slots) {
    if (slot.viewportInterface) {
      if (!slot.viewportInterface->DIBeginDraw(&update)) PlotcoreReport(kSource, __LINE__);
    } else if (slot.memoryBuffer && update) {
      if (PlotcoreFailed(slot.memoryBuffer->SetUpdateRegion(update))) PlotcoreReport(kSource, __LINE__);
    }
  }

  SBufferSlot& drawingSlot = m_slots[eDrawingBuffer];
  SBufferSlot& backgroundSlot = m_slots[eBackgroundBuffer];
  CDrawingInterface* target = drawingSlot.viewportInterface;
  if (!target) {
    if (drawingSlot.memoryBuffer && drawingSlot.memoryBuffer->GetHDC()) m_currentDC = drawingSlot.memoryBuffer->GetHDC();
    target = m_drawingInterface;
  }

  if (m_backgroundToRedraw) {
    CDrawingInterface* background = backgroundSlot.viewportInterface;
    const HDC previous = m_currentDC;
    if (!background) {
      background = target;
      if (backgroundSlot.memoryBuffer && backgroundSlot.memoryBuffer->GetHDC() && target == m_drawingInterface) {
        m_currentDC = backgroundSlot.memoryBuffer->GetHDC();
      }
    }
    if (PlotcoreFailed(DrawBkgnd(*background))) PlotcoreReport(kSource, __LINE__);
    m_currentDC = previous;
    m_backgroundToRedraw = false;
  }

  const POINT origin{0, 0};
  if (backgroundSlot.viewportInterface) {
    if (!target->DIBlit(backgroundSlot.viewportInterface, update, origin, CDrawingInterface::eFromSource)) {
      PlotcoreReport(kSource, __LINE__);
    }
  } else if (backgroundSlot.memoryBuffer && backgroundSlot.memoryBuffer->GetHDC()) {
    // A background kept in a memory buffer reaches the drawing target the same way.
    HDC into = target == m_drawingInterface ? m_currentDC : target->GetSource().hDC;
    if (into && PlotcoreFailed(backgroundSlot.memoryBuffer->BitBltUpdateRegion(into, 0, 0))) {
      PlotcoreReport(kSource, __LINE__);
    }
  }

  if (PlotcoreFailed(Draw(*target))) PlotcoreReport(kSource, __LINE__);

  m_currentDC = paint.hdc;
  if (drawingSlot.viewportInterface) {
    if (!m_drawingInterface->DIBlit(drawingSlot.viewportInterface, update, origin, CDrawingInterface::eFromSource)) {
      PlotcoreReport(kSource, __LINE__);
    }
  } else if (drawingSlot.memoryBuffer && drawingSlot.memoryBuffer->GetHDC()) {
    // Content drawn into a memory buffer is shown through the update region.
    if (PlotcoreFailed(drawingSlot.memoryBuffer->BitBltUpdateRegion(m_currentDC, 0, 0))) {
      PlotcoreReport(kSource, __LINE__);
    }
  }

  for (SBufferSlot& slot : m_slots) {
    if (slot.viewportInterface && !slot.viewportInterface->DIEndDraw()) PlotcoreReport(kSource, __LINE__);
  }
  if (update) DeleteObject(update);
  m_drawingInterface->SetHDCPointer(nullptr);
  m_currentDC = nullptr;
  EndPaint(m_hWnd, &paint);
}

bool CGWndObject::IsDoubleClick(const SButtonState& button, DWORD now) const {
  if (!button.up) return false;  // a press never released counts as released long ago
  return button.upTime - button.downTime <= m_doubleClickTime && now - button.upTime <= m_doubleClickTime;
}

void CGWndObject::ProcessMouseButtonEvent(UINT message, UINT flags, CPoint point) {
  const DWORD now = GetTickCount();
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  const bool right = (flags & kRightButtonBit) != 0;
  SButtonState& button = right ? m_rightButton : m_leftButton;
  if (press) {
    if (IsDoubleClick(button, now)) {
      right ? OnRButtonDblClk(flags, point) : OnLButtonDblClk(flags, point);
    } else {
      right ? OnRButtonDown(flags, point) : OnLButtonDown(flags, point);
    }
    return;
  }
  if (!button.down) return;
  if (button.up) {
    if (IsDoubleClick(button, now)) {
      right ? OnRButtonDblClk(flags, point) : OnLButtonDblClk(flags, point);
      return;
    }
    button = SButtonState{};
  }
  right ? OnRButtonUp(flags, point) : OnLButtonUp(flags, point);
}

LRESULT CGWndObject::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_PAINT:
      OnPaint();
      if (PlotcoreReportsWaiting()) PostMessage(FlushReportsMessage());
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(nullptr);
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      m_ignoreNextLeftRelease = 0;
      if (!m_lastPressWasLeft && m_rightButton.down) {
        m_ignoreNextRightRelease = 1;
        m_rightButton = SButtonState{};
      }
      ProcessMouseButtonEvent(message, flags & ~kRightButtonBit, point);
      return 0;
    case WM_LBUTTONUP:
      if (m_ignoreNextLeftRelease) {
        m_ignoreNextLeftRelease = 0;
        return 0;
      }
      ProcessMouseButtonEvent(message, flags & ~kRightButtonBit, point);
      return 0;
    case WM_RBUTTONDOWN:
      m_ignoreNextRightRelease = 0;
      if (m_lastPressWasLeft && m_leftButton.down) {
        m_ignoreNextLeftRelease = 1;
        m_leftButton = SButtonState{};
      }
      ProcessMouseButtonEvent(message, flags | kRightButtonBit, point);
      return 0;
    case WM_RBUTTONUP:
      if (m_ignoreNextRightRelease) {
        m_ignoreNextRightRelease = 0;
        return 0;
      }
      ProcessMouseButtonEvent(message, flags | kRightButtonBit, point);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      return 0;  // double clicks are the window's own
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (position && !(position->flags & SWP_HIDEWINDOW) && m_autoSizeUpdates == 1 &&
          PlotcoreFailed(SizeChanged())) {
        PlotcoreReport(kSource, __LINE__);
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
    case plotcore_msg::kRedrawBackground: {
      FlagBackground();
      if (const auto* rect = reinterpret_cast<const RECT*>(wParam)) WndInvalidateRect(*rect);
      return 0;
    }
    default:
      if (message == FlushReportsMessage()) {
        PlotcoreFlushReports();
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CGWndObject::OnLButtonDown(UINT flags, CPoint point) {
  if (m_parent && m_parent->GetSafeHwnd()) {
    ::SendMessage(m_parent->GetSafeHwnd(), plotcore_msg::kButtonPressed, m_windowId, 0);
  }
  SetCapture();
  m_lastPressWasLeft = 1;
  m_leftButton = SButtonState{1, 0, GetTickCount(), 0};
}

void CGWndObject::OnLButtonUp(UINT flags, CPoint point) {
  m_leftButton.up = 1;
  m_leftButton.upTime = GetTickCount();
  ReleaseCapture();
}

void CGWndObject::OnLButtonDblClk(UINT flags, CPoint point) { m_leftButton = SButtonState{}; }

void CGWndObject::OnRButtonDown(UINT flags, CPoint point) {
  if (m_parent && m_parent->GetSafeHwnd()) {
    ::SendMessage(m_parent->GetSafeHwnd(), plotcore_msg::kButtonPressed, m_windowId, 0);
  }
  SetCapture();
  m_lastPressWasLeft = 0;
  m_rightButton = SButtonState{1, 0, GetTickCount(), 0};
}

void CGWndObject::OnRButtonUp(UINT flags, CPoint point) {
  m_rightButton.up = 1;
  m_rightButton.upTime = GetTickCount();
  ReleaseCapture();
}

void CGWndObject::OnRButtonDblClk(UINT flags, CPoint point) { m_rightButton = SButtonState{}; }
