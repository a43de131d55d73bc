/*
 * Places a marker by converting an axis position to pixels through two rulers and draws it as a
 * filled rectangle or as two crossing lines. Update does the conversion and stores the rectangle
 * and line ends; Draw only uses what Update stored. SetRulers must therefore come before Update,
 * and a setter called with update false has no effect on the stored geometry until Update runs.
 * The rectangle style paints with the base's brush, the crosses with a wider pen of their own.
 */
#include "Application/Plotcore/GPoint.h"

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"GPoint");
constexpr DWORD kLargePenWidth = 3;
}  // namespace

CGPoint::CGPoint(CDrawingInterface* drawing) : CGDynObject(drawing) {}

CGPoint::~CGPoint() { ReleasePen(m_largePen, kSource, __LINE__); }

// Keeps the wide pen only while a cross style needs it. It reads m_style and the current colour,
// so it must run after either has changed. A colour of 0xFFFFFFFF is replaced by 0, black.
void CGPoint::RenewLargePen() {
  if (m_style == ePlotcore_Point_Filled_Rectangle) {
    ReleasePen(m_largePen, kSource, __LINE__);
    return;
  }
  const COLORREF color = GetColor();
  RequestPen(m_drawing, m_largePen,
             SCompatiblePenSettings{color == 0xFFFFFFFF ? 0 : color, CCompatiblePen::eSolid, kLargePenWidth});
}

PLOTCORE_STATUS CGPoint::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGDynObject::SetColor(color);
  if (status == kPlotcoreDone) RenewLargePen();
  return status;
}

PLOTCORE_STATUS CGPoint::SetRulers(CGRuler* x, CGRuler* y) {
  if (!x || !y) return kPlotcoreBadArgument;
  m_xRuler = x;
  m_yRuler = y;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::SetPos(const OBJ_POINT& position, bool update) {
  // The position is not compared with the old one, so setting the same point again with update
  // true still converts it afresh.
  m_position = position;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::SetWidth(int16_t width, bool update) {
  if (width == m_width) return kPlotcoreUnchanged;
  m_width = width;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::SetHeight(int16_t height, bool update) {
  if (height == m_height) return kPlotcoreUnchanged;
  m_height = height;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::SetStyle(ePlotcore_Point_Style style, bool update) {
  // The range check relies on the filled rectangle being the first style and the diagonal cross
  // the last.
  if (style < ePlotcore_Point_Filled_Rectangle || style > ePlotcore_Point_Diagonal_Cross) {
    return kPlotcoreBadArgument;
  }
  if (style == m_style) return kPlotcoreUnchanged;
  m_style = style;
  RenewLargePen();
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::SetRotated(bool rotated, bool update) {
  if (rotated == m_rotated) return kPlotcoreUnchanged;
  m_rotated = rotated;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGPoint::Update() {
  if (!m_xRuler || !m_yRuler) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  // Rotation swaps the rulers, not the coordinates: position.x still gives the horizontal pixel,
  // but is measured on the y ruler.
  CGRuler* across = m_rotated ? m_yRuler : m_xRuler;
  CGRuler* down = m_rotated ? m_xRuler : m_yRuler;
  long px = 0, py = 0;
  // If either conversion fails, the rectangle and lines keep their previous values.
  if (PlotcoreFailed(across->PositionToPixel(m_position.x, px)) ||
      PlotcoreFailed(down->PositionToPixel(m_position.y, py))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  const LONG x = static_cast<LONG>(m_container.left + px);
  const LONG y = static_cast<LONG>(m_container.top + py);
  RECT& r = m_invalidateRect;
  // With x at 100 and a width of 5, left is 100 - 2 = 98 and right is 103.
  r.left = x - m_width / 2;
  r.top = y - m_height / 2;
  r.right = r.left + m_width;
  r.bottom = r.top + m_height;
  if (m_style == ePlotcore_Point_Cross) {
    m_lines[0] = POINT{x, r.top};
    m_lines[1] = POINT{x, r.bottom + 1};
    m_lines[2] = POINT{r.left, y};
    m_lines[3] = POINT{r.right + 1, y};
  } else if (m_style == ePlotcore_Point_Diagonal_Cross) {
    m_lines[0] = POINT{r.left, r.top};
    m_lines[1] = POINT{r.right, r.bottom};
    m_lines[2] = POINT{r.right, r.top};
    m_lines[3] = POINT{r.left, r.bottom};
  }
  return WndInvalidateRect();
}

PLOTCORE_STATUS CGPoint::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  bool done = true;
  if (m_style == ePlotcore_Point_Filled_Rectangle) {
    done = drawing.DISelectBrush(m_brush) && drawing.DIFillRectangle(m_invalidateRect) &&
           drawing.DISelectBrush(0xFFFFFFFF);
  } else {
    done = drawing.DISelectPen(m_largePen);
    for (int line = 0; line < 2 && done; ++line) {
      // Clipping works on copies, so m_lines keeps the full marker. A line wholly outside the
      // container is skipped and does not count as a failure.
      POINT a = m_lines[2 * line], b = m_lines[2 * line + 1];
      if (CGCommon::ClipLine(m_container, a, b) != 0) done = drawing.DIDrawLine(a, b);
    }
    done = drawing.DISelectPen(0xFFFFFFFF) && done;
  }
  if (!done) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  return kPlotcoreDone;
}
