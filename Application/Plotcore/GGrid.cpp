/*
 * Draws a dotted grid with optional solid centre lines from two division records, one for columns
 * and one for rows. The setters store counts and flags, Recompute turns the counts into line
 * numbers and float spacings, and Draw works from those results. With update false a setter leaves
 * the derived values as they were, so several settings can be changed before a single Update.
 * Update rederives both axes and the middle pixels, then invalidates the window; the quantity and
 * centre line setters do not invalidate it themselves.
 */
#include "Application/Plotcore/GGrid.h"

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"GGrid");
}  // namespace

CGGrid::CGGrid(CDrawingInterface* drawing) : CGDynObject(drawing) { m_visible = false; }

void CGGrid::Recompute(SDivision& d, long length) {
  d.innerLines = static_cast<uint8_t>(d.quantity - 1);
  // The largest product, 255 * 255 - 1 = 65024, still fits the 16-bit field.
  d.secondarySteps = static_cast<uint16_t>(d.quantity * d.secondary - 1);
  d.middleLine = static_cast<uint8_t>(d.quantity / 2);
  d.odd = (d.quantity % 2) != 0;
  d.width = static_cast<float>(length) / static_cast<float>(d.quantity);
  d.secondaryStep = d.width / static_cast<float>(d.secondary);
}

void CGGrid::UpdateMiddles() {
  // Integer halves: a container starting at 10 and 401 wide has its middle at 10 + 200 = 210.
  m_middleColumnPixel = static_cast<int16_t>(m_container.left + m_containerWidth / 2);
  m_middleRowPixel = static_cast<int16_t>(m_container.top + m_containerHeight / 2);
}

PLOTCORE_STATUS CGGrid::SetContRect(const RECT& rect, bool update) {
  const PLOTCORE_STATUS status = CGDynObject::SetContRect(rect, update);
  // The lines span the whole container, so the whole of it is the area to redraw. It is read after
  // the base call, which handles the new rectangle.
  m_invalidateRect = m_container;
  return status;
}

PLOTCORE_STATUS CGGrid::Update() {
  Recompute(m_columns, m_containerWidth);
  Recompute(m_rows, m_containerHeight);
  UpdateMiddles();
  m_invalidateRect = m_container;
  return WndInvalidate();
}

PLOTCORE_STATUS CGGrid::SetQty(SDivision& d, uint8_t quantity, bool update, long length) {
  // One division has no inner line, and zero would make Recompute divide by zero. A refused value
  // leaves the old quantity in place.
  if (quantity < 2) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  if (quantity == d.quantity) return kPlotcoreUnchanged;
  d.quantity = quantity;
  if (update) Recompute(d, length);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::SetSecondary(SDivision& d, uint8_t quantity, bool update, long length) {
  if (quantity == 0) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  if (quantity == d.secondary) return kPlotcoreUnchanged;
  d.secondary = quantity;
  if (update) Recompute(d, length);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::SetColQty(uint8_t quantity, bool update) {
  return SetQty(m_columns, quantity, update, m_containerWidth);
}
PLOTCORE_STATUS CGGrid::SetRowQty(uint8_t quantity, bool update) {
  return SetQty(m_rows, quantity, update, m_containerHeight);
}
PLOTCORE_STATUS CGGrid::SetSecondaryColQty(uint8_t quantity, bool update) {
  return SetSecondary(m_columns, quantity, update, m_containerWidth);
}
PLOTCORE_STATUS CGGrid::SetSecondaryRowQty(uint8_t quantity, bool update) {
  return SetSecondary(m_rows, quantity, update, m_containerHeight);
}

PLOTCORE_STATUS CGGrid::ShowCenterColFull(bool show, bool update) {
  if (show == m_columns.centreFull) return kPlotcoreUnchanged;
  m_columns.centreFull = show;
  if (update) Recompute(m_columns, m_containerWidth);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::ShowCenterRowFull(bool show, bool update) {
  if (show == m_rows.centreFull) return kPlotcoreUnchanged;
  m_rows.centreFull = show;
  if (update) Recompute(m_rows, m_containerHeight);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::SetCenterColFullPixPos(int16_t position, bool inMiddle, bool update) {
  // The call counts as unchanged only when both values match, so switching between middle and
  // pixel position takes effect even with the same number.
  if (position == m_columns.centrePixel && inMiddle == m_columns.centreInMiddle) return kPlotcoreUnchanged;
  m_columns.centrePixel = position;
  m_columns.centreInMiddle = inMiddle;
  if (update) Recompute(m_columns, m_containerWidth);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::SetCenterRowFullPixPos(int16_t position, bool inMiddle, bool update) {
  if (position == m_rows.centrePixel && inMiddle == m_rows.centreInMiddle) return kPlotcoreUnchanged;
  m_rows.centrePixel = position;
  m_rows.centreInMiddle = inMiddle;
  if (update) Recompute(m_rows, m_containerHeight);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGrid::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  // Draws nothing, and reports no error, for a division without inner lines or without a dot step.
  if (m_columns.quantity <= 1 || m_rows.quantity <= 1 || m_columns.secondary == 0 || m_rows.secondary == 0) {
    return kPlotcoreUnchanged;
  }
  if (!drawing.DISelectPen(m_pen)) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  bool done = true;
  const RECT& c = m_container;
  // A full centre line in the middle of an even division stands for the dotted middle line.
  const bool skipMiddleColumn = m_columns.centreFull && m_columns.centreInMiddle && !m_columns.odd;
  const bool skipMiddleRow = m_rows.centreFull && m_rows.centreInMiddle && !m_rows.odd;
  // The inner lines of one division, each a dot at every secondary step of the other.
  auto dotted = [&](const SDivision& lines, const SDivision& dots, bool columns, bool skipMiddle) {
    const long lineOrigin = columns ? c.left : c.top;
    const long dotOrigin = columns ? c.top : c.left;
    for (int k = 1; k <= lines.innerLines; ++k) {
      if (skipMiddle && k == lines.middleLine) continue;
      // Each position is multiplied out from the origin and truncated only here, so rounding does
      // not add up. With a spacing of 40.5 the first two lines fall at offsets 40 and 81.
      const int at = static_cast<int>(lineOrigin + static_cast<float>(k) * lines.width);
      for (int j = 1; j <= dots.secondarySteps; ++j) {
        const int along = static_cast<int>(dotOrigin + static_cast<float>(j) * dots.secondaryStep);
        // The drawing call stands before "&& done", so one failed dot is remembered but does not
        // stop the rest.
        done = (columns ? drawing.DIDrawPixel(at, along) : drawing.DIDrawPixel(along, at)) && done;
      }
    }
  };
  dotted(m_columns, m_rows, true, skipMiddleColumn);
  dotted(m_rows, m_columns, false, skipMiddleRow);
  if (m_columns.centreFull) {
    const long x = m_columns.centreInMiddle ? m_middleColumnPixel : c.left + m_columns.centrePixel;
    done = drawing.DIDrawLine(static_cast<int>(x), static_cast<int>(c.top), static_cast<int>(x),
                              static_cast<int>(c.bottom)) && done;
  }
  if (m_rows.centreFull) {
    const long y = m_rows.centreInMiddle ? m_middleRowPixel : c.top + m_rows.centrePixel;
    done = drawing.DIDrawLine(static_cast<int>(c.left), static_cast<int>(y), static_cast<int>(c.right),
                              static_cast<int>(y)) && done;
  }
  // Runs after failed drawing too, so the grid's pen does not stay selected for whatever is drawn
  // next.
  done = drawing.DISelectPen(0xFFFFFFFF) && done;
  if (!done) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  return kPlotcoreDone;
}
