/*
 * Draws a ruler with a track on which a band marks the zoomed part of the whole axis, and turns
 * mouse drags on that band into zoom requests. Update settles whether zooming is possible and
 * converts m_format's ruler window into the band pixels that DrawTicks paints. The mouse handlers
 * run the other way: a press picks the drag mode, moves shift the band and write it back into
 * m_format as a preview, and the release sends the result to the parent window. Both directions
 * share m_bandStart and m_bandEnd, which are measured on the whole-axis scale.
 */
#include "Application/Plotcore/GRulerZoombar.h"

#include <algorithm>
#include <cstdlib>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GRulerZoombar");
constexpr int kHitMargin = 5;
constexpr int kDragThreshold = 3;
constexpr int kBandCorner = 15;
constexpr uint32_t kAxisStartBit = 0x01, kAxisRangeBit = 0x02, kRulerStartBit = 0x04, kRulerRangeBit = 0x08;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

// These ratios leave room for the track and match the starting state, in which m_reallyZoomable
// and m_zoomCursorVisible are both true. ShowZoomCursor and RecomputeReallyZoomable use the same
// set for that state, so the numbers must stay equal in all three places.
CGRulerZoombar::CGRulerZoombar() { SetTickRatios(0.65, 0.25, 0.15); }

CGRulerZoombar::~CGRulerZoombar() {
  if (m_drawingInterface && m_bandBrush != kNoPooledObject && !m_drawingInterface->DIReleaseBrush(m_bandBrush)) {
    PlotcoreReport(kSource, __LINE__);
  }
}

PLOTCORE_STATUS CGRulerZoombar::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                       CViewportManager* manager) {
  const PLOTCORE_STATUS status = CGRuler::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RequestBrush(m_drawingInterface, m_bandBrush, SCompatibleBrushSettings{0xFFFFFF, CCompatibleBrush::eSolid});
  m_resizeAcross = LoadCursor(nullptr, IDC_SIZENS);
  m_resizeAlong = LoadCursor(nullptr, IDC_SIZEWE);
  m_arrow = LoadCursor(nullptr, IDC_ARROW);
  if (!m_resizeAcross || !m_resizeAlong || !m_arrow) return Fail(__LINE__, kPlotcoreNoWindow);
  return kPlotcoreDone;
}

bool CGRulerZoombar::Horizontal() const { return !m_format || m_format->orientation == ePlotcore_Horizontal; }

PLOTCORE_STATUS CGRulerZoombar::SetAxis(CAxis* axis, bool update) {
  const PLOTCORE_STATUS status = CGRuler::SetAxis(axis, false);
  if (status == kPlotcoreDone && update) return Update(kAllChanges);
  return status;
}

PLOTCORE_STATUS CGRulerZoombar::SetCurrentGroup(uint8_t group, bool update) {
  const PLOTCORE_STATUS status = CGRuler::SetCurrentGroup(group, false);
  if (status == kPlotcoreDone && update) return Update(kAllChanges);
  return status;
}

// The two Update overloads take bool and uint32_t, so a plain int argument would be ambiguous.
// kChangesWithoutSize is 95, which is 127 without the 0x20 size bit.
PLOTCORE_STATUS CGRulerZoombar::Update(bool sizeChanged) { return Update(sizeChanged ? kAllChanges : kChangesWithoutSize); }

PLOTCORE_STATUS CGRulerZoombar::Update(uint32_t changes) {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = CGRuler::Update((changes & kSizeChanged) != 0);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Zoomability is settled before the band is placed, because a change of it alters the tick
  // ratios and the track through RecomputeReallyZoomable.
  m_axisZoomable = m_axis->IsZoomable(m_currentGroup);
  RecomputeReallyZoomable();
  if (m_zoomCursorVisible) {
    // The end edge lies at start plus range, so a change of either moves it. With 0x08 alone,
    // m_bandStart is kept and m_bandEnd is recomputed.
    status = UpdateBandPixels((changes & (kAxisStartBit | kRulerStartBit)) != 0,
                              (changes & (kAxisStartBit | kAxisRangeBit | kRulerStartBit | kRulerRangeBit)) != 0);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  if (changes & kSizeChanged) UpdateBandAcross();
  ApplyStateColors();
  WndInvalidate();
  return kPlotcoreDone;
}

// The result does not mirror the base status: Done means that the base reported no change and the
// track was redone here, while an uncreated bar and the remaining successful cases give Unchanged.
PLOTCORE_STATUS CGRulerZoombar::SizeChanged() {
  const PLOTCORE_STATUS status = CGRuler::SizeChanged();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_notCreated) return kPlotcoreUnchanged;
  if (status == kPlotcoreUnchanged) {
    UpdateZoomCursorDims();
    UpdateBandAcross();
    WndInvalidate();
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGRulerZoombar::SetZoomable(bool zoomable) {
  if (zoomable == m_zoomable) return kPlotcoreUnchanged;
  m_zoomable = zoomable;
  RecomputeReallyZoomable();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombar::ShowZoomCursor(bool visible, bool update) {
  if (visible == m_zoomCursorVisible) return kPlotcoreUnchanged;
  m_zoomCursorVisible = visible;
  if (m_reallyZoomable && m_zoomCursorVisible) {
    SetTickRatios(0.65, 0.25, 0.15);
  } else {
    SetTickRatios(0.9, 0.4, 0.2);
  }
  if (update) UpdateTicksDim(true, true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombar::GetAxisStart(double& value) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  value = m_format->axisStart;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombar::GetAxisRange(double& value) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  value = m_format->axisRange;
  return kPlotcoreDone;
}

const RECT& CGRulerZoombar::GetLabelRectangle() const {
  static const RECT none{0, 0, 0, 0};
  return m_drawing ? m_drawing->labelRectangle : none;
}

// Zooming needs both the axis and m_zoomable to allow it. The early return spares a tick rebuild
// on each Update. When the answer flips, the first ratio becomes 0.65 to free the track or 0.9 to
// use the space, and the overridden UpdateTicksDim then lays out the track.
void CGRulerZoombar::RecomputeReallyZoomable() {
  const bool really = m_axisZoomable && m_zoomable;
  if (really == m_reallyZoomable) return;
  m_reallyZoomable = really;
  if (m_reallyZoomable && m_zoomCursorVisible) {
    SetTickRatios(0.65, 0.25, 0.15);
  } else {
    SetTickRatios(0.9, 0.4, 0.2);
  }
  UpdateTicksDim(true, true);
  ApplyStateColors();
}

void CGRulerZoombar::ApplyStateColors() {
  if (m_reallyZoomable) {
    SetColor(m_assignedBackground);
    SetTickColor(m_assignedTick, false);
    SetTextColor(m_assignedText, false);
  } else {
    SetColor(m_disabledBackground);
    SetTickColor(m_disabledTick, false);
    SetTextColor(m_disabledText, false);
  }
}

PLOTCORE_STATUS CGRulerZoombar::UpdateTicksDim(bool updateFont, bool updateTicks) {
  const PLOTCORE_STATUS status = CGRuler::UpdateTicksDim(updateFont, updateTicks);
  if (status == kPlotcoreUnchanged) return status;
  UpdateZoomCursorDims();
  UpdateBandAcross();
  return status;
}

PLOTCORE_STATUS CGRulerZoombar::UpdateZoomCursorDims() {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_clientWidth <= 0 || m_clientHeight <= 0 || !m_reallyZoomable || !m_zoomCursorVisible) {
    return kPlotcoreUnchanged;
  }
  // The track gets what the primary ticks leave, less one pixel. With m_thickness 40 and
  // m_primaryRatio 0.65 that is 40 - 26 - 1 = 13 pixels, taken from the top or left when flipped
  // and otherwise from the bottom or right.
  m_trackThickness = static_cast<uint16_t>(m_thickness - static_cast<long>(m_thickness * m_primaryRatio) - 1);
  m_track = m_clientRect;
  if (Horizontal()) {
    if (m_format->flipped) {
      m_track.bottom = m_track.top + m_trackThickness;
    } else {
      m_track.top = m_track.bottom - m_trackThickness;
    }
  } else if (m_format->flipped) {
    m_track.right = m_track.left + m_trackThickness;
  } else {
    m_track.left = m_track.right - m_trackThickness;
  }
  return kPlotcoreDone;
}

void CGRulerZoombar::UpdateBandAcross() {
  if (Horizontal()) {
    m_bandInnerFirst = static_cast<int16_t>(m_track.top + 1);
    m_bandInnerLast = static_cast<int16_t>(m_track.bottom - 1);
  } else {
    m_bandInnerFirst = static_cast<int16_t>(m_track.left + 1);
    m_bandInnerLast = static_cast<int16_t>(m_track.right - 1);
  }
}

// The conversion works on a copy of m_format whose ruler window is widened to the whole axis, so
// the generator's own formula serves the band without disturbing the zoomed scale. On a linear
// ascending axis of 0 to 1000 over 500 pixels, 250 lands near pixel 125 whatever the zoom.
PLOTCORE_STATUS CGRulerZoombar::ZoombarPositionToPixel(double position, long& pixel) const {
  if (!m_format || !m_generator) return Fail(__LINE__, kPlotcoreMissingObject);
  CTickGenerator::SFormatInformation whole = *m_format;
  whole.rulerStart = whole.axisStart;
  whole.rulerRange = whole.axisRange;
  const PLOTCORE_STATUS status = m_generator->PositionToPixel(position, pixel, whole);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombar::ZoombarPixelToPosition(long pixel, double& position) const {
  if (!m_format || !m_generator) return Fail(__LINE__, kPlotcoreMissingObject);
  CTickGenerator::SFormatInformation whole = *m_format;
  whole.rulerStart = whole.axisStart;
  whole.rulerRange = whole.axisRange;
  const PLOTCORE_STATUS status = m_generator->PixelToPosition(pixel, position, whole);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombar::UpdateBandPixels(bool start, bool end) {
  long pixel = 0;
  if (start) {
    const PLOTCORE_STATUS status = ZoombarPositionToPixel(m_format->rulerStart, pixel);
    if (PlotcoreFailed(status)) return status;
    // Positions before the bar's start give negative pixels, which would wrap to a large number in
    // the unsigned field: -1 would become 65535.
    m_bandStart = static_cast<uint16_t>(std::max(0L, pixel));
  }
  if (end) {
    const PLOTCORE_STATUS status = ZoombarPositionToPixel(m_format->rulerStart + m_format->rulerRange, pixel);
    if (PlotcoreFailed(status)) return status;
    m_bandEnd = static_cast<uint16_t>(std::max(0L, pixel));
  }
  return kPlotcoreDone;
}

// The status tells the two callers what to do. NotApplicable and, with a source rectangle, Done
// both send them to the base version, while Unchanged means that first and second hold limits to
// use. With tertiaryEnd at 30 and a font height of 12, these are 18 to 30 when flipped and 30 to
// 42 otherwise.
PLOTCORE_STATUS CGRulerZoombar::LabelLimits(const RECT* source, RECT& rect, long& first, long& second) {
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  if (!m_reallyZoomable || !m_zoomCursorVisible) return kPlotcoreNotApplicable;  // the ruler's own
  if (source) return kPlotcoreDone;
  long height = 8;
  if (m_font != kNoPooledObject) {
    SCompatibleFontSettings settings;
    if (!m_drawingInterface || !m_drawingInterface->DIGetFontSettings(m_font, settings)) {
      return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
    }
    height = static_cast<long>(settings.height);
  }
  if (m_format->flipped) {
    first = m_drawing->tertiaryEnd - height;
    second = m_drawing->tertiaryEnd;
  } else {
    first = m_drawing->tertiaryEnd;
    second = m_drawing->tertiaryEnd + height;
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGRulerZoombar::UpdateRectangleTopBottomLimits(const RECT* source, RECT& rect) {
  long first = 0, second = 0;
  const PLOTCORE_STATUS status = LabelLimits(source, rect, first, second);
  if (status == kPlotcoreNotApplicable) return CGRuler::UpdateRectangleTopBottomLimits(source, rect);
  if (PlotcoreFailed(status)) return status;
  if (source) return CGRuler::UpdateRectangleTopBottomLimits(source, rect);
  rect.top = first;
  rect.bottom = second;
  return status;
}

PLOTCORE_STATUS CGRulerZoombar::UpdateRectangleLeftRightLimits(const RECT* source, RECT& rect) {
  long first = 0, second = 0;
  const PLOTCORE_STATUS status = LabelLimits(source, rect, first, second);
  if (status == kPlotcoreNotApplicable) return CGRuler::UpdateRectangleLeftRightLimits(source, rect);
  if (PlotcoreFailed(status)) return status;
  if (source) return CGRuler::UpdateRectangleLeftRightLimits(source, rect);
  rect.left = first;
  rect.right = second;
  return status;
}

PLOTCORE_STATUS CGRulerZoombar::DrawTicks(CDrawingInterface& drawing) {
  PLOTCORE_STATUS status = CGRuler::DrawTicks(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (!m_reallyZoomable || !m_zoomCursorVisible) return kPlotcoreDone;
  RECT band{};
  if (Horizontal()) {
    band = RECT{m_bandStart, m_bandInnerFirst, m_bandEnd, m_bandInnerLast};
  } else {
    band = RECT{m_bandInnerFirst, m_bandStart, m_bandInnerLast, m_bandEnd};
  }
  const bool ok = drawing.DISelectBrush(m_bandBrush) && drawing.DIFillRectangle(m_track) &&
                  drawing.DISelectBrush(m_brush) && drawing.DIDrawRoundRectangle(band, kBandCorner, kBandCorner);
  drawing.DISelectBrush(kNoPooledObject);
  drawing.DISelectBrush(kNoPooledObject);
  return ok ? kPlotcoreDone : Fail(__LINE__, kPlotcoreDrawingLayerFailed);
}

void CGRulerZoombar::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_parent && m_parent->GetSafeHwnd()) ::SendMessage(m_parent->GetSafeHwnd(), message, wParam, lParam);
}

void CGRulerZoombar::OnLButtonDown(UINT flags, CPoint point) {
  CGRuler::OnLButtonDown(flags, point);
  if (!Interactive()) return;
  const long along = Horizontal() ? point.x : point.y;
  const long across = Horizontal() ? point.y : point.x;
  if (across < 0 || across > m_thickness || along < m_bandStart - kHitMargin || along > m_bandEnd + kHitMargin) return;
  m_pressBandStart = static_cast<int16_t>(m_bandStart);
  m_pressBandEnd = static_cast<int16_t>(m_bandEnd);
  m_pressCoordinate = static_cast<int16_t>(along);
  m_lastCoordinate = static_cast<int16_t>(along);
  m_moving = false;
  // The start edge is tested first and wins where both are in reach. With a band from 100 to 200,
  // a press at 96 takes the start, 204 the end and 150 the whole band.
  if (std::labs(along - m_bandStart) <= kHitMargin) {
    m_dragMode = eDragStart;
  } else if (std::labs(along - m_bandEnd) <= kHitMargin) {
    m_dragMode = eDragEnd;
  } else {
    m_dragMode = eDragBand;
  }
}

void CGRulerZoombar::OnMouseMove(UINT flags, CPoint point) {
  if (!Interactive()) return;
  const long along = Horizontal() ? point.x : point.y;
  const long across = Horizontal() ? point.y : point.x;
  // An idle pointer must be near the band, but a drag in progress may run past the band's ends as
  // long as the pointer stays within the ruler's thickness.
  if (across < 0 || across > m_thickness ||
      (m_dragMode == eDragIdle && (along < m_bandStart - kHitMargin || along > m_bandEnd + kHitMargin))) {
    ::SetCursor(m_arrow);
    m_cursorSet = false;
    return;
  }
  m_cursorSet = true;
  ::SetCursor(Horizontal() ? m_resizeAlong : m_resizeAcross);
  const long length = m_format->rulerLength;
  if (along < 0 || along > length || m_dragMode == eDragIdle) return;
  const bool ascendant = m_format->ascendant;
  long start = m_bandStart, end = m_bandEnd;
  switch (m_dragMode) {
    case eDragStart:
      // An edge dragged up to or past the other one is held where it was, so an edge drag cannot
      // shrink the band to nothing.
      if (ascendant ? along < end : along > end) start = along;
      break;
    case eDragEnd:
      if (ascendant ? along > start : along < start) end = along;
      break;
    default: {
      const long width = end - start;
      // Inside the band the move is relative to the last pointer place; outside, the band is
      // centred on the pointer. With length 500 and a band of 120 to 220, a pointer at 490 gives a
      // start of 440, clamped to 400, so the band ends at 500.
      if (along >= start && along <= end) {
        start += along - m_lastCoordinate;
      } else {
        start = along - width / 2;
      }
      start = std::clamp(start, 0L, std::max(0L, length - width));
      end = start + width;
      m_lastCoordinate = static_cast<int16_t>(along);
      break;
    }
  }
  m_bandStart = static_cast<uint16_t>(start);
  m_bandEnd = static_cast<uint16_t>(end);
  if (!m_moving && (std::labs(start - m_pressBandStart) >= kDragThreshold ||
                    std::labs(end - m_pressBandEnd) >= kDragThreshold ||
                    std::labs(along - m_pressCoordinate) >= kDragThreshold)) {
    // The quick mode is saved once, at the moment the drag starts, because later moves would save
    // the temporary state instead of the original one. OnLButtonUp puts it back.
    m_savedQuickMode = m_format->quickMode;
    SetQuickModeState(true, true);
    SendToOwner(plotcore_msg::kZoombarMoving, 1, 0);
    m_moving = true;
  }
  if (m_moving) UpdateInZoomLimits();
  WndInvalidate();
}

// Previews the zoom by writing the band into m_format; the zoom request itself goes out on
// release. On a linear ascending scale of 0 to 1000 over 500 pixels, a band of 100 to 200 gives
// start 200 and range 200. Limits equal within tolerance skip the tick rebuild.
PLOTCORE_STATUS CGRulerZoombar::UpdateInZoomLimits() {
  long first = m_bandStart, second = m_bandEnd;
  if (first > second) std::swap(first, second);
  double from = 0, to = 0;
  PLOTCORE_STATUS status = ZoombarPixelToPosition(first, from);
  if (!PlotcoreFailed(status)) status = ZoombarPixelToPosition(second, to);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (IsEqualWithTolerance(from, m_format->rulerStart) && IsEqualWithTolerance(to - from, m_format->rulerRange)) {
    return kPlotcoreUnchanged;
  }
  m_format->rulerStart = from;
  m_format->rulerRange = to - from;
  UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}

void CGRulerZoombar::OnLButtonUp(UINT flags, CPoint point) {
  CGRuler::OnLButtonUp(flags, point);
  if (m_moving && m_axis) {
    double start = 0, end = 0;
    ZoombarPixelToPosition(m_bandStart, start);
    m_newZoom[0] = start;
    // Moving the whole band must not alter its width, so the range comes from the axis; two
    // rounded pixels could give a slightly different one.
    if (m_dragMode == eDragBand) {
      m_axis->GetRulerRange(m_newZoom[1], m_currentGroup);
    } else {
      ZoombarPixelToPosition(m_bandEnd, end);
      m_newZoom[1] = end - start;
    }
    SetQuickModeState(m_savedQuickMode, true);
    // SendMessage returns after the parent has handled the message, so m_newZoom can be passed by
    // address. A parent that needs the values later has to copy them, as the next request
    // overwrites the array.
    SendToOwner(plotcore_msg::kZoomRequest, m_axis->GetRegisteredID(), reinterpret_cast<LPARAM>(m_newZoom));
    SendToOwner(plotcore_msg::kZoombarMoving, 0, 0);
    Update(uint32_t{kRulerStartBit | kRulerRangeBit});
  } else if (m_dragMode != eDragIdle) {
    // A press that never became a drag leaves the band where the zoom is.
    m_bandStart = static_cast<uint16_t>(m_pressBandStart);
    m_bandEnd = static_cast<uint16_t>(m_pressBandEnd);
  }
  m_dragMode = eDragIdle;
  m_moving = false;
  m_pressBandStart = m_pressBandEnd = m_pressCoordinate = 0;
}

void CGRulerZoombar::OnLButtonDblClk(UINT flags, CPoint point) {
  CGRuler::OnLButtonDblClk(flags, point);
  if (!Interactive()) return;
  m_axis->GetAxisStart(m_newZoom[0], m_currentGroup);
  m_axis->GetAxisRange(m_newZoom[1], m_currentGroup);
  SendToOwner(plotcore_msg::kZoomRequest, m_axis->GetRegisteredID(), reinterpret_cast<LPARAM>(m_newZoom));
}

void CGRulerZoombar::OnRButtonDblClk(UINT flags, CPoint point) {
  CGRuler::OnRButtonDblClk(flags, point);
  // There is no Interactive test here: the request to cancel the zoom goes out even from a bar
  // that is not zoomable at present.
  SendToOwner(plotcore_msg::kZoomOff, 0, 0);
}

LRESULT CGRulerZoombar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) {
    OnMouseMove(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return 0;
  }
  // Returning 1 stops the default handling from restoring the window's own cursor over the one
  // OnMouseMove set. The flag serves once and is raised again by the next move over the band.
  if (message == WM_SETCURSOR && m_cursorSet) {
    m_cursorSet = false;
    return 1;
  }
  return CGRuler::WindowProc(message, wParam, lParam);
}
