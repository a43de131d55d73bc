// A ruler that also shows, on a track along its far edge, the part of the whole axis now on
// display. The user drags the band's edges or the whole band, double-clicks for the whole axis
// or right-double-clicks to cancel the zoom; the bar tells its owner by messages.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GRuler.h"

class CGRulerZoombar : public CGRuler {
 public:
  enum eDragMode : int32_t { eDragStart = 0, eDragEnd = 1, eDragBand = 2, eDragIdle = 3 };
  // Change bits the scans container passes for axis notifications.
  static constexpr uint32_t kAllChanges = 127;
  static constexpr uint32_t kChangesWithoutSize = 95;
  static constexpr uint32_t kSizeChanged = 0x20;

  CGRulerZoombar();
  ~CGRulerZoombar() override;

  using CGRuler::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetAxis(CAxis* axis, bool update) override;
  PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool update) override;
  PLOTCORE_STATUS Update(bool sizeChanged) override;
  virtual PLOTCORE_STATUS Update(uint32_t changes);
  PLOTCORE_STATUS SizeChanged() override;
  PLOTCORE_STATUS SetZoomable(bool zoomable);
  PLOTCORE_STATUS ShowZoomCursor(bool visible, bool update);
  bool IsZoomable() const { return m_zoomable; }
  bool IsReallyZoomable() const { return m_reallyZoomable; }
  bool IsZoomCursorVisible() const { return m_zoomCursorVisible; }
  PLOTCORE_STATUS GetAxisStart(double& value) const;
  PLOTCORE_STATUS GetAxisRange(double& value) const;
  uint16_t GetBandStartPixel() const { return m_bandStart; }
  uint16_t GetBandEndPixel() const { return m_bandEnd; }
  RECT GetTrackRectangle() const { return m_track; }
  const RECT& GetLabelRectangle() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;
  virtual void OnMouseMove(UINT flags, CPoint point);
  PLOTCORE_STATUS DrawTicks(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS UpdateTicksDim(bool updateFont, bool updateTicks) override;
  PLOTCORE_STATUS UpdateRectangleTopBottomLimits(const RECT* source, RECT& rect) override;
  PLOTCORE_STATUS UpdateRectangleLeftRightLimits(const RECT* source, RECT& rect) override;
  // A value of the whole axis to a pixel along the bar, wherever the zoom stands.
  PLOTCORE_STATUS ZoombarPositionToPixel(double position, long& pixel) const;

 private:
  bool Interactive() const { return m_axis && m_reallyZoomable && m_zoomCursorVisible; }
  bool Horizontal() const;
  PLOTCORE_STATUS UpdateZoomCursorDims();
  void UpdateBandAcross();
  PLOTCORE_STATUS UpdateBandPixels(bool start, bool end);
  PLOTCORE_STATUS ZoombarPixelToPosition(long pixel, double& position) const;
  void RecomputeReallyZoomable();
  void ApplyStateColors();
  PLOTCORE_STATUS UpdateInZoomLimits();
  PLOTCORE_STATUS LabelLimits(const RECT* source, RECT& rect, long& first, long& second);
  void SendToOwner(UINT message, WPARAM wParam, LPARAM lParam);

  unsigned long m_bandBrush = 0xFFFFFFFF;
  uint16_t m_bandStart = 0;
  uint16_t m_bandEnd = 0;
  int16_t m_bandInnerFirst = 0;
  int16_t m_bandInnerLast = 0;
  RECT m_track{0, 0, 0, 0};
  uint16_t m_trackThickness = 0;
  int32_t m_dragMode = eDragIdle;
  int16_t m_lastCoordinate = 0;
  bool m_cursorSet = false;
  HCURSOR m_resizeAcross = nullptr;
  HCURSOR m_resizeAlong = nullptr;
  HCURSOR m_arrow = nullptr;
  bool m_savedQuickMode = false;
  double m_newZoom[2] = {0, 0};  // start and range, sent by address
  bool m_axisZoomable = true;
  bool m_zoomable = true;
  bool m_reallyZoomable = true;
  bool m_zoomCursorVisible = true;
  int16_t m_pressBandStart = 0;
  int16_t m_pressBandEnd = 0;
  int16_t m_pressCoordinate = 0;
  bool m_moving = false;
};
