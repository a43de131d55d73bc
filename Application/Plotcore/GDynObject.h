// The base of everything drawn over a graphic window without being a window of its own: the
// window it belongs to, the rectangle it must stay inside, its visibility and layer, one pen,
// one brush and one font from the window's pools, and which part of the window to redraw when
// it changes. With a video layout the object draws straight into the overlay instead.
#pragma once

#include <cstdint>

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleFont.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Gdi/WinGdi.h"

class CDrawingInterface;
class CGWndObject;
class CGxLayout;

// The pen style read when an object has no pen to read.
constexpr CCompatiblePen::eCompatiblePenStyle kNoPenStyle = static_cast<CCompatiblePen::eCompatiblePenStyle>(2);

class CGDynObject {
 public:
  explicit CGDynObject(CDrawingInterface* drawing);
  virtual ~CGDynObject();
  CGDynObject(const CGDynObject&) = delete;
  CGDynObject& operator=(const CGDynObject&) = delete;

  virtual PLOTCORE_STATUS SetParentWnd(CGWndObject* parent);
  virtual PLOTCORE_STATUS SetID(uint32_t id);
  virtual PLOTCORE_STATUS SetContRect(const RECT& rect, bool update);
  virtual PLOTCORE_STATUS ShowObj(bool show);
  virtual PLOTCORE_STATUS SetPenStyle(CCompatiblePen::eCompatiblePenStyle style);
  virtual PLOTCORE_STATUS SetFontHeight(long height);
  virtual PLOTCORE_STATUS SetFontWeight(CCompatibleFont::eCompatibleFontWeight weight);
  virtual PLOTCORE_STATUS SetColor(COLORREF color);
  virtual PLOTCORE_STATUS SetTransparentColor(COLORREF color);
  virtual PLOTCORE_STATUS Update() = 0;
  virtual bool IsInScreen();
  virtual bool IsLastTimeInScreen();
  virtual RECT GetInvalidateRect(PLOTCORE_STATUS& status);
  virtual PLOTCORE_STATUS WndInvalidate();
  virtual PLOTCORE_STATUS WndInvalidateRect();
  virtual PLOTCORE_STATUS WndInvalidateRect(const RECT& rect);
  virtual bool IsOnBkgnd() const { return m_onBackground; }
  virtual PLOTCORE_STATUS SetOnBkgnd(bool onBackground);
  // The part every derived Draw starts with: 0x70000001 when there is nothing to draw.
  virtual PLOTCORE_STATUS Draw(CDrawingInterface& drawing);

  PLOTCORE_STATUS SetGxWndPtr(CGxLayout* layout);
  CGxLayout* GetGxWndPtr() const { return m_layout; }
  CGWndObject* GetParentWnd() const { return m_parent; }
  uint32_t GetID() const { return m_id; }
  RECT GetContRect() const { return m_container; }
  bool IsVisible() const { return m_visible; }
  unsigned long GetPenIndex() const { return m_pen; }
  unsigned long GetBrushIndex() const { return m_brush; }
  unsigned long GetFontIndex() const { return m_font; }
  COLORREF GetTransparentColor() const { return m_transparentColor; }
  COLORREF GetColor();
  CCompatiblePen::eCompatiblePenStyle GetPenStyle();
  CDrawingInterface* GetDrawingInterface() const { return m_drawing; }

 protected:
  void RequestPen(CDrawingInterface* drawing, unsigned long& index, const SCompatiblePenSettings& settings);
  void RequestBrush(CDrawingInterface* drawing, unsigned long& index, const SCompatibleBrushSettings& settings);
  void RequestFont(CDrawingInterface* drawing, unsigned long& index, const SCompatibleFontSettings& settings);
  void ReleasePen(unsigned long& index, const WCHAR* source, unsigned long line);
  // The background layer's redraw of a rectangle, by the parent window.
  void SendRedrawBackground(const RECT& rect);
  static bool Overlaps(const RECT& a, const RECT& b);

  CGxLayout* m_layout = nullptr;
  CGWndObject* m_parent = nullptr;
  uint32_t m_id = 0;
  RECT m_container{0, 0, 0, 0};
  int16_t m_containerWidth = 0;
  int16_t m_containerHeight = 0;
  uint16_t m_color16 = 0;
  bool m_visible = true;
  RECT m_invalidateRect{0, 0, 0, 0};
  RECT m_lastInvalidateRect{0, 0, 0, 0};
  RECT m_lastDrawnRect{0, 0, 0, 0};
  bool m_onBackground = false;
  unsigned long m_pen = 0xFFFFFFFF;
  unsigned long m_brush = 0xFFFFFFFF;
  unsigned long m_font = 0xFFFFFFFF;
  COLORREF m_transparentColor = 0;
  CDrawingInterface* m_drawing = nullptr;
};

