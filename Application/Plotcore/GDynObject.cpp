/*
 * Holds what the drawn plot objects share and turns changes to it into repaint requests for the
 * parent window. Pen, brush and font are indices into a pool: a setter reads the current settings,
 * changes one value and exchanges the index for a new one. WndInvalidateRect then takes the area
 * from the virtual GetInvalidateRect and, depending on m_onBackground, invalidates the parent or
 * sends it a message to redraw the background. Once a layout is set these requests do nothing.
 * Derived classes call Draw first to learn whether they should paint.
 */
#include "Application/Plotcore/GDynObject.h"

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GWndObject.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"GDynObject");
}  // namespace

// Without a drawing interface each request reports and leaves its index at kNoPooledObject, so the
// object exists but its pen, style and font setters fail.
CGDynObject::CGDynObject(CDrawingInterface* drawing) : m_drawing(drawing) {
  RequestPen(m_drawing, m_pen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  RequestBrush(m_drawing, m_brush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
  RequestFont(m_drawing, m_font, SCompatibleFontSettings{8, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal});
}

CGDynObject::~CGDynObject() {
  if (!m_drawing) return;
  if (m_pen != kNoPooledObject && !m_drawing->DIReleasePen(m_pen)) PlotcoreReport(kSource, __LINE__);
  if (m_brush != kNoPooledObject && !m_drawing->DIReleaseBrush(m_brush)) PlotcoreReport(kSource, __LINE__);
  if (m_font != kNoPooledObject && !m_drawing->DIReleaseFont(m_font)) PlotcoreReport(kSource, __LINE__);
}

namespace {

// Replaces a pooled object by one of the given settings; without an interface the index is none.
template <class Settings>
void RequestPooled(CDrawingInterface* drawing, unsigned long& index, const Settings& settings,
                   bool (CDrawingInterface::*release)(ULONG), ULONG (CDrawingInterface::*get)(const Settings&),
                   unsigned long line) {
  if (!drawing) {
    PlotcoreReport(kSource, line);
    index = kNoPooledObject;
    return;
  }
  if (index != kNoPooledObject) (drawing->*release)(index);
  index = (drawing->*get)(settings);
}

}  // namespace

void CGDynObject::RequestPen(CDrawingInterface* drawing, unsigned long& index, const SCompatiblePenSettings& s) {
  RequestPooled(drawing, index, s, &CDrawingInterface::DIReleasePen, &CDrawingInterface::DIGetPen, __LINE__);
}

void CGDynObject::RequestBrush(CDrawingInterface* drawing, unsigned long& index, const SCompatibleBrushSettings& s) {
  RequestPooled(drawing, index, s, &CDrawingInterface::DIReleaseBrush, &CDrawingInterface::DIGetBrush, __LINE__);
}

void CGDynObject::RequestFont(CDrawingInterface* drawing, unsigned long& index, const SCompatibleFontSettings& s) {
  RequestPooled(drawing, index, s, &CDrawingInterface::DIReleaseFont, &CDrawingInterface::DIGetFont, __LINE__);
}

// For additional pens of derived classes, which pass their own source and line for the report.
// Resetting the index makes a second call harmless.
void CGDynObject::ReleasePen(unsigned long& index, const WCHAR* source, unsigned long line) {
  if (m_drawing && index != kNoPooledObject && !m_drawing->DIReleasePen(index)) PlotcoreReport(source, line);
  index = kNoPooledObject;
}

PLOTCORE_STATUS CGDynObject::SetParentWnd(CGWndObject* parent) {
  m_parent = parent;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::SetID(uint32_t id) {
  if (id == m_id) return kPlotcoreUnchanged;
  m_id = id;
  return kPlotcoreDone;
}

// Null is refused, so a layout can be replaced through this method but not removed.
PLOTCORE_STATUS CGDynObject::SetGxWndPtr(CGxLayout* layout) {
  if (!layout) return kPlotcoreBadArgument;
  m_layout = layout;
  return kPlotcoreDone;
}

COLORREF CGDynObject::GetColor() {
  SCompatiblePenSettings pen;
  // A COLORREF built from red, green and blue has a zero high byte, so this value cannot be
  // mistaken for a colour.
  if (!m_drawing || m_pen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_pen, pen)) return 0xFFFFFFFF;
  return pen.color;
}

CCompatiblePen::eCompatiblePenStyle CGDynObject::GetPenStyle() {
  SCompatiblePenSettings pen;
  if (!m_drawing || m_pen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_pen, pen)) return kNoPenStyle;
  return pen.style;
}

// The new container is stored before Update runs, because the derived classes compute their pixels
// from it. Without `update` they keep the old ones until someone calls Update.
PLOTCORE_STATUS CGDynObject::SetContRect(const RECT& rect, bool update) {
  if (IsSameRect(rect, m_container)) return kPlotcoreUnchanged;
  m_container = rect;
  m_containerWidth = static_cast<int16_t>(rect.right - rect.left);
  m_containerHeight = static_cast<int16_t>(rect.bottom - rect.top);
  if (!update) return kPlotcoreDone;
  const PLOTCORE_STATUS status = Update();
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  return status;
}

PLOTCORE_STATUS CGDynObject::SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  SCompatiblePenSettings pen;
  if (!m_drawing || m_pen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_pen, pen)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  if (pen.style == style) return kPlotcoreUnchanged;
  pen.style = style;
  RequestPen(m_drawing, m_pen, pen);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Unlike a change of pen style, a new font height or weight requests no repaint; the caller has to
// see to that.
PLOTCORE_STATUS CGDynObject::SetFontHeight(long height) {
  SCompatibleFontSettings font;
  if (!m_drawing || m_font == kNoPooledObject || !m_drawing->DIGetFontSettings(m_font, font)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  if (font.height == static_cast<DWORD>(height)) return kPlotcoreUnchanged;
  font.height = static_cast<DWORD>(height);
  RequestFont(m_drawing, m_font, font);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::SetFontWeight(CCompatibleFont::eCompatibleFontWeight weight) {
  SCompatibleFontSettings font;
  if (!m_drawing || m_font == kNoPooledObject || !m_drawing->DIGetFontSettings(m_font, font)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  if (font.weight == weight) return kPlotcoreUnchanged;
  font.weight = weight;
  RequestFont(m_drawing, m_font, font);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::SetColor(COLORREF color) {
  if (!m_drawing) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  // A lost pen or brush is not an error: a new one is requested with the defaults.
  SCompatiblePenSettings pen;
  SCompatibleBrushSettings brush{0, CCompatibleBrush::eSolid};
  const bool hasPen = m_pen != kNoPooledObject;
  const bool hasBrush = m_brush != kNoPooledObject;
  if ((hasPen && !m_drawing->DIGetPenSettings(m_pen, pen)) ||
      (hasBrush && !m_drawing->DIGetBrushSettings(m_brush, brush))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  // Both objects must exist and match before the call counts as unchanged. If one is missing, the
  // code goes on and requests it, even when the other already has the colour.
  if (hasPen && hasBrush && pen.color == color && brush.color == color) return kPlotcoreUnchanged;
  // The 16-bit form is kept beside the pen for drawing into a layout, which takes its colour as a
  // number.
  m_color16 = CColorUtil::Convert24BitTo16Bit(color);
  pen.color = color;
  brush.color = color;
  RequestPen(m_drawing, m_pen, pen);
  RequestBrush(m_drawing, m_brush, brush);
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::SetTransparentColor(COLORREF color) {
  if (color == m_transparentColor) return kPlotcoreUnchanged;
  m_transparentColor = color;
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Touching edges count as overlap: a right edge of 10 meets a left edge of 10, while 9 does not.
bool CGDynObject::Overlaps(const RECT& a, const RECT& b) {
  return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

bool CGDynObject::IsInScreen() { return m_visible && Overlaps(m_invalidateRect, m_container); }

// Tests the place of the previous invalidation. An object that has just left the container still
// passes, so its old image gets erased.
bool CGDynObject::IsLastTimeInScreen() { return m_visible && Overlaps(m_lastInvalidateRect, m_container); }

RECT CGDynObject::GetInvalidateRect(PLOTCORE_STATUS& status) {
  status = kPlotcoreDone;
  return m_invalidateRect;
}

// The rectangle travels by address and is valid only during the call. SendMessage returns after
// the message is handled, so a local will do, but the receiver must not keep the pointer.
void CGDynObject::SendRedrawBackground(const RECT& rect) {
  if (m_parent && m_parent->m_hWnd) {
    m_parent->SendMessage(plotcore_msg::kRedrawBackground, reinterpret_cast<WPARAM>(&rect), 0);
  }
}

PLOTCORE_STATUS CGDynObject::WndInvalidate() {
  if (m_layout) return kPlotcoreDone;
  if ((IsInScreen() || IsLastTimeInScreen()) && m_parent) {
    if (m_onBackground) {
      SendRedrawBackground(m_container);
    } else {
      m_parent->WndInvalidate();
    }
  }
  // The remembered rectangle is replaced only after the test above, which needs the previous one.
  // The whole container is noted as drawn, so the next partial request covers it too.
  m_lastInvalidateRect = m_invalidateRect;
  m_lastDrawnRect = m_container;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::WndInvalidateRect(const RECT& rect) {
  if (m_layout) return kPlotcoreDone;
  if ((IsInScreen() || IsLastTimeInScreen()) && m_parent) {
    // The old place and the new one are both redrawn.
    if (m_onBackground) {
      // Handling the message can lead back to this object and change m_lastDrawnRect, so a copy is
      // sent. For a move from 10-20 to 30-40, both stretches are redrawn.
      const RECT old = m_lastDrawnRect;
      SendRedrawBackground(old);
      m_lastDrawnRect = rect;
      SendRedrawBackground(rect);
    } else {
      m_parent->WndInvalidateRect(m_lastDrawnRect);
      m_lastDrawnRect = rect;
      m_parent->WndInvalidateRect(rect);
    }
  }
  m_lastInvalidateRect = m_invalidateRect;
  return kPlotcoreDone;
}

// A hidden object returns at once, which is why ShowObj sets the flag before calling this and
// takes another way when hiding.
PLOTCORE_STATUS CGDynObject::WndInvalidateRect() {
  if (m_layout || !m_visible) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  const RECT rect = GetInvalidateRect(status);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  status = WndInvalidateRect(rect);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  return status;
}

PLOTCORE_STATUS CGDynObject::ShowObj(bool show) {
  if (show == m_visible) return kPlotcoreUnchanged;
  m_visible = show;
  if (show) return WndInvalidateRect();
  if (m_layout || !m_parent) return kPlotcoreDone;
  // The checks in WndInvalidateRect would skip an object that is already hidden, so the parent is
  // addressed directly: for the object's own area on the background, for the whole window
  // otherwise.
  if (m_onBackground) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    const RECT rect = GetInvalidateRect(status);
    if (PlotcoreFailed(status)) {
      PlotcoreReport(kSource, __LINE__);
      return status;
    }
    SendRedrawBackground(rect);
    return kPlotcoreDone;
  }
  m_parent->WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGDynObject::SetOnBkgnd(bool onBackground) {
  // An object with a layout is refused, since it bypasses the window's painting.
  if (onBackground && m_layout) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  if (m_visible && onBackground != m_onBackground && m_parent) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    const RECT rect = GetInvalidateRect(status);
    if (PlotcoreFailed(status)) {
      PlotcoreReport(kSource, __LINE__);
      return status;
    }
    SendRedrawBackground(rect);
  }
  m_onBackground = onBackground;
  return kPlotcoreDone;
}

// Paints nothing itself: kPlotcoreDone tells the derived class to go on, kPlotcoreUnchanged to
// stop without an error. With a layout the interface need not be active, because the output does
// not go through it.
PLOTCORE_STATUS CGDynObject::Draw(CDrawingInterface& drawing) {
  if (!m_visible) return kPlotcoreUnchanged;
  if (!m_layout && !drawing.IsActive()) return kPlotcoreUnchanged;
  return kPlotcoreDone;
}
