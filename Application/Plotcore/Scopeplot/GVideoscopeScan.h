// The scan window of the videoscope: a plain scan (no title, palette, grid or manual cursors)
// whose background is the part of a screen-sized camera frame that lies under the window, with
// one cross-shaped visual cursor placed by double-click. The host speaks in frame pixels; the
// axes show them in their data type through the component's unit-conversion table. An inactive
// scan only asks, when clicked, to become the active one.
#pragma once

#include <cstdint>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/GScan.h"

class CBaseUnitConversion;
class CGCursorDblAxis;
class CGraphicMemoryBuffer;

class CGVideoscopeScan : public CGScan {
 public:
  static constexpr uint32_t kVisualCursorPosition = 5;
  static constexpr UINT kJunctionBitmap = 101;
  static constexpr COLORREF kJunctionTransparentColor = 0x0000FF;

  CGVideoscopeScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources);
  ~CGVideoscopeScan() override;

  using CGScan::Create;
  virtual PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                 CViewportManager* manager, CBaseUnitConversion* conversion);

  PLOTCORE_STATUS SizeChanged() override;
  PLOTCORE_STATUS SetCurrentGroup(const uint8_t& group) override;
  PLOTCORE_STATUS Clear() override { return kPlotcoreDone; }
  PLOTCORE_STATUS ShowTitle(const bool& show, const bool& update) override;
  PLOTCORE_STATUS ActivateGraphicalAxisObjects(eGraphicalAxisIndex index, bool show) override;
  PLOTCORE_STATUS ShowPalette(const bool& show, const bool& update) override;
  PLOTCORE_STATUS ShowCursorByIndex(int index, bool show) override;
  PLOTCORE_STATUS SetGridColor(long color) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateXCursors(int32_t cause) override;
  PLOTCORE_STATUS UpdateYCursors(int32_t cause) override;
  PLOTCORE_STATUS RecalcObjPos() override;

  // The host's frame, the size of the screen; kept, not owned.
  PLOTCORE_STATUS SetVideoBitmap(HBITMAP bitmap);
  HBITMAP GetVideoBitmap() const { return m_videoBitmap; }
  void SetActivateState(int state) { m_activation = state; }
  int IsActivate() const { return m_activation; }
  void SetVisualCursorPosition(long x, long y);
  void SetXAxisVisualCursorPosition(long x);
  void SetYAxisVisualCursorPosition(long y);
  void GetVisualCursorPosition(long& x, long& y);
  void ShowVisualCursor(bool show);
  PLOTCORE_STATUS SetVisualCursorBitmap(HBITMAP bitmap, COLORREF transparent);
  PLOTCORE_STATUS UpdateVisualCursor(uint32_t axisId, int32_t cause);
  CGCursorDblAxis* GetVisualCursor() const { return m_visualCursor; }

  // Fired with (window id, 0) when an inactive scan is clicked.
  CMultiCastEvent<uint32_t, uint32_t> ClaimActivateStateEvent;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;

  double ConvertToDisplayUnit(CAxis* axis, long pixels);
  int32_t ConvertToPixelUnit(CAxis* axis, double value);
  PLOTCORE_STATUS SetVisualCursorMinMax();

 private:
  double Divider(CAxis* axis);
  // After the base's cursor or ruler update: the visual cursor follows.
  PLOTCORE_STATUS FollowAxis(PLOTCORE_STATUS base, eGraphicalAxisIndex index, int32_t cause);
  PLOTCORE_STATUS FollowRuler(PLOTCORE_STATUS base);

  CGCursorDblAxis* m_visualCursor = nullptr;
  CGraphicMemoryBuffer* m_memoryBuffer = nullptr;
  HBITMAP m_videoBitmap = nullptr;
  int m_activation = 0;
  CBaseUnitConversion* m_conversion = nullptr;
};
