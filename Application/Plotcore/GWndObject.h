// The base of every graphic window of the library: a child window that draws only through the
// drawing layer, with two buffer slots (drawing and background), a paint pipeline that redraws
// the background only when it is flagged, and its own click and double-click timing.
#pragma once

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleFont.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Plotcore/GraphicMemoryBuffer.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Mfc/Wnd.h"

class CDrawingInterface;
class CDrawingInterfaceHDC;
class CViewportManager;

class CGWndObject : public CWnd {
 public:
  enum eMemoryBufferIndex : int32_t { eDrawingBuffer = 0, eBackgroundBuffer = 1 };
  enum eMemoryBufferType : int32_t {
    eBufferOff = 0,
    eOwnMemoryBuffer = 1,
    eSharedViewport = 2,
    eCallerMemoryBuffer = 3,
  };
  enum eWindowType : int32_t { eDeviceContextWindow = 0, eNoWindowType = 1 };

  CGWndObject();
  ~CGWndObject() override;
  CGWndObject(const CGWndObject&) = delete;
  CGWndObject& operator=(const CGWndObject&) = delete;

  using CWnd::Create;
  virtual PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                 CViewportManager* manager);
  bool IsActive() const { return m_active; }
  virtual void SetActive(bool active);
  virtual COLORREF GetColor();
  virtual PLOTCORE_STATUS SetColor(COLORREF color);
  bool GetFont(SCompatibleFontSettings& settings);
  virtual PLOTCORE_STATUS SetFont(SCompatibleFontSettings settings);
  virtual void WndInvalidate();
  virtual void WndInvalidateRect(RECT rect);
  virtual BOOL IsWindowVisible();
  virtual UINT GetWndID();
  int GetAutoSizeUpdatesState() const { return m_autoSizeUpdates; }
  virtual void SetAutoSizeUpdatesState(const int& state);
  virtual PLOTCORE_STATUS SizeChanged();

  // The one public way to configure a slot.
  PLOTCORE_STATUS EnableMemoryBuffer(const eMemoryBufferIndex& index, const eMemoryBufferType& type,
                                     const CGraphicMemoryBuffer::eAllocationType& allocation,
                                     CGraphicMemoryBuffer* buffer);
  CDrawingInterfaceHDC* GetDrawingInterface() { return m_drawingInterface; }
  // The slot's memory buffer, or the drawing interface of its view port (null when none).
  CGraphicMemoryBuffer* GetMemoryBuffer(const eMemoryBufferIndex& index) const;
  CDrawingInterface* GetViewportInterface(const eMemoryBufferIndex& index) const;
  bool IsBackgroundToRedraw() const { return m_backgroundToRedraw; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnSize(UINT type, int cx, int cy);
  // The window's content and its background (what changes rarely), through `drawing`.
  virtual PLOTCORE_STATUS Draw(CDrawingInterface& drawing) = 0;
  virtual PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) = 0;
  virtual PLOTCORE_STATUS UpdateWindowSize();

  void FlagBackground() { m_backgroundToRedraw = true; }
  PLOTCORE_STATUS EnableSharedViewport(const eMemoryBufferIndex& index, bool enable);
  PLOTCORE_STATUS EnableMemoryBuffer(const eMemoryBufferIndex& index,
                                     const CGraphicMemoryBuffer::eAllocationType& allocation, bool enable);
  PLOTCORE_STATUS EnableMemoryBuffer(const eMemoryBufferIndex& index, CGraphicMemoryBuffer* buffer, bool enable);
  PLOTCORE_STATUS UpdateMemoryBufferSize(const eMemoryBufferIndex& index);
  PLOTCORE_STATUS UpdateMemDCSize(const eMemoryBufferIndex& index, bool clear);
  PLOTCORE_STATUS UpdateAllMemDCSize(bool clear);
  void RequestPen(CDrawingInterface* drawing, unsigned long& handle, const SCompatiblePenSettings& settings);
  void RequestBrush(CDrawingInterface* drawing, unsigned long& handle, const SCompatibleBrushSettings& settings);
  void RequestFont(CDrawingInterface* drawing, unsigned long& handle, const SCompatibleFontSettings& settings);
  void ProcessMouseButtonEvent(UINT message, UINT flags, CPoint point);

  struct SBufferSlot {
    ULONG viewportId = 0;  // 0 and 0xFFFFFFFF both mean none: the manager's ids start at 1
    CDrawingInterface* viewportInterface = nullptr;
    CGraphicMemoryBuffer* memoryBuffer = nullptr;
    CGraphicMemoryBuffer::eAllocationType allocation = CGraphicMemoryBuffer::eNoAllocation;
  };
  struct SButtonState {
    int down = 0;
    int up = 0;
    DWORD downTime = 0;
    DWORD upTime = 0;
  };

  bool m_active = true;
  SBufferSlot m_slots[2];
  bool m_backgroundToRedraw = false;
  unsigned long m_pen = 0xFFFFFFFF;
  unsigned long m_brush = 0xFFFFFFFF;
  unsigned long m_font = 0xFFFFFFFF;
  RECT m_clientRect{0, 0, 0, 0};
  RECT m_windowRect{0, 0, 0, 0};
  RECT m_invalidatedRect{0, 0, 0, 0};
  int16_t m_clientWidth = 0;
  int16_t m_clientHeight = 0;
  CWnd* m_parent = nullptr;
  UINT m_windowId = 0;
  int m_lastPressWasLeft = 1;
  int m_ignoreNextLeftRelease = 0;
  int m_ignoreNextRightRelease = 0;
  SButtonState m_leftButton;
  SButtonState m_rightButton;
  DWORD m_doubleClickTime = 0;
  int m_autoSizeUpdates = 1;
  eWindowType m_windowType = eNoWindowType;
  CViewportManager* m_viewportManager = nullptr;
  CDrawingInterfaceHDC* m_drawingInterface = nullptr;
  bool m_drawingInterfaceActive = true;
  POINT m_drawingOrigin{0, 0};

 private:
  bool HasViewport(int index) const {
    return m_slots[index].viewportId != 0 && m_slots[index].viewportId != 0xFFFFFFFF;
  }
  bool IsDoubleClick(const SButtonState& button, DWORD now) const;
  void DeleteOwnBuffer(SBufferSlot& slot);

  // The device context the window's own interface draws on at the moment.
  HDC m_currentDC = nullptr;
};
