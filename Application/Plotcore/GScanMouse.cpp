// How a scan window reacts to the mouse: dragging cursors (alone, in pairs, with all of their
// kind, or only their labels), dragging double-axis cursors, double clicks, the mouse zoom box
// and the zoom requests it sends to its container, and the zoom-ratio mode.
#include <algorithm>
#include <cstdlib>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorDblAxis.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/TickGenerator.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GScan");
constexpr UINT kCtrl = MK_CONTROL;
constexpr UINT kShift = MK_SHIFT;
constexpr long kToTop = 1000;
// Must agree with the initial values of m_zoomCentre in the class.
constexpr uint32_t kDefaultCentreObject = 2;

// Shared by every scan of the process: a ratio correction is running.
bool g_ratioCorrection = false;

// The caller passes its own __LINE__, because a line taken in here would be the same for every
// failure. Returning the status lets a method report and leave in one statement.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

LRESULT CGScan::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      // Windows asks for the pointer shape before it delivers the mouse move. Returning 1 stops
      // the default handling from replacing the shape chosen during the previous move. The flag is
      // cleared at once, so if the coming move chooses no shape, the following WM_SETCURSOR falls
      // through to the base class.
      if (m_shapeSet) {
        m_shapeSet = 0;
        return 1;
      }
      break;
    case WM_MOUSEMOVE:
      // GET_X_LPARAM and GET_Y_LPARAM keep the sign. Coordinates can be negative when the window
      // has captured the mouse and the pointer is left of or above it.
      OnMouseMove(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case plotcore_msg::kZoombarMoving:
      return m_parent && m_parent->m_hWnd ? m_parent->SendMessage(message, wParam, lParam) : 0;
    case plotcore_msg::kZoomRequest: {
      eGraphicalAxisIndex index = eNoAxis;
      const auto* values = reinterpret_cast<const double*>(lParam);
      // wParam carries an axis id and lParam the address of two doubles, start and range. The
      // comparison with eYAxis shuts out Z as well as eNoAxis, since the mouse zoom deals with X
      // and Y only.
      if (!values || !IsScanAxis(static_cast<uint32_t>(wParam), index) || index > eYAxis) {
        PlotcoreReport(kSource, __LINE__);
        return -1;
      }
      if (PlotcoreFailed(SetZoomStruct(&m_xZoom, index, values[0], values[1]))) return -1;
      if (m_parent && m_parent->m_hWnd) {
        // SendMessage returns only after the container has handled the message, so it can be given
        // the address of a member that the next request will overwrite.
        m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&m_xZoom), 0);
      }
      return 0;
    }
    case plotcore_msg::kZoomOff:
      // The container receives a different message with the window id added, so that it can tell
      // which of its scans wants to leave the zoom.
      if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kScanZoomOff, m_windowId, 0);
      return 0;
    case plotcore_msg::kTitleLinesChanged:
      return PlotcoreFailed(RecalcObjPos()) ? -1 : 0;
    case plotcore_msg::kButtonPressed:
      if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kButtonPressed, m_windowId, 0);
      return 0;
    default:
      break;
  }
  return CGWndObject::WindowProc(message, wParam, lParam);
}

void CGScan::SetShape(HCURSOR shape) {
  // Leaving early on null keeps the present pointer and doesn't raise m_shapeSet, so a shape that
  // was never supplied leaves Windows' normal choice in force.
  if (!shape) return;
  ::SetCursor(shape);
  m_shapeSet = 1;
}

void CGScan::RestoreArrow() {
  ::SetCursor(m_arrowShape);
  m_shapeSet = 0;
}

bool CGScan::InDataRect(const CPoint& point) const {
  // Left and top belong to the area, right and bottom do not. With left 40 and right 540, x = 539
  // is inside and x = 540 is outside.
  return point.x >= m_dataRect.left && point.x < m_dataRect.right && point.y >= m_dataRect.top &&
         point.y < m_dataRect.bottom;
}

void CGScan::OnLButtonDown(UINT flags, CPoint point) {
  CGWndObject::OnLButtonDown(flags, point);
  if (m_parent && m_parent->m_hWnd) {
    // The container is told before anything is grabbed, so whatever it does in response is
    // finished when GrabObject looks for the object under the mouse.
    m_parent->SendMessage(plotcore_msg::kMouseInteraction, 1, reinterpret_cast<LPARAM>(&m_clickWord));
  }
  GrabObject(flags, point);
}

void CGScan::OnLButtonUp(UINT flags, CPoint point) {
  CGWndObject::OnLButtonUp(flags, point);
  if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kMouseInteraction, m_clickWord, 0);
  ReleaseObject(flags, point);
}

void CGScan::AbandonZoom() {
  // The repaint has to be requested first, because it uses m_lastZoomRect, which is emptied a few
  // lines below. In the opposite order the last box would stay on the screen.
  if (m_zoomTracking) InvalidateZoomBox();
  m_zoomTracking = false;
  m_zoomBoxLarge = false;
  m_zoomInside = false;
  m_lastZoomRect = RECT{0, 0, 0, 0};
  SCompatiblePenSettings pen;
  // The pen is requested again only if its style really differs, which spares a pool request each
  // time a small box is given up.
  if (m_drawingInterface && m_zoomPen != kNoPooledObject && m_drawingInterface->DIGetPenSettings(m_zoomPen, pen) &&
      pen.style != CCompatiblePen::eDashed) {
    pen.style = CCompatiblePen::eDashed;
    RequestPen(m_drawingInterface, m_zoomPen, pen);
  }
}

void CGScan::OnRButtonDown(UINT flags, CPoint point) {
  // The right button cancels a zoom. This must happen before ReleaseObject, which would otherwise
  // find a large box still being tracked and send its request. A cursor that is held isn't
  // cancelled but dropped at this point.
  if (m_zoomTracking) AbandonZoom();
  if (m_shapeSet) RestoreArrow();
  if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kMouseInteraction, m_clickWord, 0);
  ReleaseObject(flags, point);
  CGWndObject::OnRButtonDown(flags, point);
}

void CGScan::OnMouseMove(UINT flags, CPoint point) { MoveObject(flags, point); }

PLOTCORE_STATUS CGScan::MoveCursorTo(CGCursorObj* cursor, CPoint point) {
  if (!cursor) return kPlotcoreMissingObject;
  return cursor->SetPixPos(point, false);
}

// Doesn't move the cursor. It tells the container where the mouse would put it. The record can
// live on the stack because SendMessage waits for the receiver, which must copy whatever it wants
// to keep. The cursor must not be null.
PLOTCORE_STATUS CGScan::SendPositionRecord(CGCursorObj* cursor, CPoint point, uint8_t moving) {
  SPositionRecord record;
  record.moving = moving;
  record.group = m_currentGroup;
  record.axisId = cursor->GetAxisID(0);
  record.positionIndex = cursor->GetPosIndex();
  cursor->PixelToPosition(point, record.value);
  if (m_parent && m_parent->m_hWnd) {
    m_parent->SendMessage(plotcore_msg::kCursorsMoved, reinterpret_cast<WPARAM>(&record), 1);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::GrabObject(UINT flags, CPoint point) {
  // Data cursors get a pass of their own, so they win wherever they overlap a measure or reference
  // cursor, whatever their place in the array. After them come the other cursors, then double-axis
  // cursors, and a zoom box is begun only if nothing lies under the mouse.
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor && cursor->GetType() == CGCursorObj::eData && cursor->IsUnder(point)) {
      m_grabbed = cursor;
      SetZOrderedObjectIndex(cursor, kToTop);
      return kPlotcoreDone;
    }
  }
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor && cursor->IsUnder(point)) {
      m_grabbed = cursor;
      SetZOrderedObjectIndex(cursor, kToTop);
      return kPlotcoreDone;
    }
  }
  for (CGCursorDblAxis* cursor : m_doubleAxisCursors) {
    // The junction is tested before the lines. It lies on them, so the other order could make it
    // impossible to catch.
    if (cursor->IsJunctionUnder(point)) {
      m_grabbedDouble = cursor;
      m_grabbingJunction = true;
      SetShape(m_handGrabShape);
      return 1;
    }
    if (cursor->IsCursorUnder(point)) {
      m_grabbedDouble = cursor;
      m_grabbingJunction = false;
      return 1;
    }
  }
  if (m_mouseZoomEnabled && InDataRect(point)) {
    m_zoomTracking = true;
    m_zoomBoxLarge = false;
    m_zoomInside = true;
    // Both corners start at the press, so the box has no size until the first move and a plain
    // click never reaches the zoom threshold.
    m_zoomBox[0] = m_zoomBox[2] = point.x;
    m_zoomBox[1] = m_zoomBox[3] = point.y;
    SCompatiblePenSettings pen;
    if (m_drawingInterface && m_drawingInterface->DIGetPenSettings(m_zoomPen, pen)) {
      pen.style = CCompatiblePen::eDashed;
      RequestPen(m_drawingInterface, m_zoomPen, pen);
    }
    SetShape(m_zoomStartShape);
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

void CGScan::InvalidateZoomBox() {
  if (m_lastZoomRect.right > m_lastZoomRect.left && m_lastZoomRect.bottom > m_lastZoomRect.top) {
    WndInvalidateRect(m_lastZoomRect);
  }
}

PLOTCORE_STATUS CGScan::MoveObject(UINT flags, CPoint point) {
  const bool ctrl = (flags & kCtrl) != 0, shift = (flags & kShift) != 0;
  if (m_grabbed) {
    // Both keys together have to be tested before Ctrl alone, or this case would never be reached.
    if (ctrl && shift) return UpdateAdjacentCursor(m_grabbed, point);
    if (ctrl) return m_grabbed->SetPixPos(point, true);
    // A data cursor is not moved locally. The container is asked through a position record, while
    // measure and reference cursors further down are moved directly.
    if (m_grabbed->GetType() == CGCursorObj::eData) return SendPositionRecord(m_grabbed, point, 1);
    if (shift) return UpdateParallelCursor(m_grabbed, point);
    return MoveCursorTo(m_grabbed, point);
  }
  if (m_grabbedDouble) {
    if (m_grabbingJunction) {
      CTickGenerator* x = GetTickGenerator(eXAxis, 0);
      CTickGenerator* y = GetTickGenerator(eYAxis, 0);
      CAxis* xAxis = GetAxis(eXAxis, 0);
      CAxis* yAxis = GetAxis(eYAxis, 0);
      if (x && y && xAxis && yAxis) {
        double vx = 0, vy = 0;
        // Tick generators count pixels from the edge of the data area, not of the window. With the
        // data area starting at x = 40, a mouse at x = 100 is pixel 60.
        x->PixelToPosition(point.x - m_dataRect.left, vx);
        y->PixelToPosition(point.y - m_dataRect.top, vy);
        // One index serves both axes: the junction stands for the position with the same number on
        // X and on Y, so the two have to be set together.
        const uint32_t index = m_grabbedDouble->GetCursorIndex();
        xAxis->SetPos(index, vx, true, true, m_currentGroup);
        yAxis->SetPos(index, vy, true, true, m_currentGroup);
      }
      SetShape(m_handGrabShape);
      return kPlotcoreDone;
    }
    return MoveCursorTo(m_grabbedDouble->GetCursorObj(), point);
  }
  if (m_zoomTracking) {
    // Leaving the data area ends the zoom for good instead of holding the box at the edge. Coming
    // back with the button still down doesn't resume it; a new press is needed.
    if (InDataRect(point)) {
      m_zoomInside = true;
    } else {
      AbandonZoom();
      RestoreArrow();
      return kPlotcoreDone;
    }
    InvalidateZoomBox();
    // The corners are sorted because the drag can go in any direction. One is added because the
    // right and bottom of a RECT are exclusive: a box from x = 100 to 160 needs left 100 and right
    // 161, or its last column would not be repainted.
    const RECT previous{std::min(m_zoomBox[0], m_zoomBox[2]), std::min(m_zoomBox[1], m_zoomBox[3]),
                        std::max(m_zoomBox[0], m_zoomBox[2]) + 1, std::max(m_zoomBox[1], m_zoomBox[3]) + 1};
    // On an axis that can't be zoomed the corner stays one pixel from the press. The box becomes a
    // thin strip, that side never reaches the threshold, and the two corners still differ, as
    // ReleaseObject requires before it sends a request.
    m_zoomBox[2] = IsXZoomEnable() ? point.x : m_zoomBox[0] + 1;
    m_zoomBox[3] = IsYZoomEnable() ? point.y : m_zoomBox[1] + 1;
    // Reaching the threshold on one side is enough. From a press at x = 100, the mouse at 159
    // gives 59 and leaves the box small, while 160 gives 60 and makes it large.
    if (std::abs(m_zoomBox[2] - m_zoomBox[0]) >= kMouseZoomThreshold ||
        std::abs(m_zoomBox[3] - m_zoomBox[1]) >= kMouseZoomThreshold) {
      m_zoomBoxLarge = true;
    }
    if (m_zoomInside && m_zoomBoxLarge) {
      SCompatiblePenSettings pen;
      if (m_drawingInterface && m_drawingInterface->DIGetPenSettings(m_zoomPen, pen) &&
          pen.style != CCompatiblePen::eSolid) {
        pen.style = CCompatiblePen::eSolid;
        RequestPen(m_drawingInterface, m_zoomPen, pen);
      }
      SetShape(m_zoomActiveShape);
    }
    const RECT current{std::min(m_zoomBox[0], m_zoomBox[2]), std::min(m_zoomBox[1], m_zoomBox[3]),
                       std::max(m_zoomBox[0], m_zoomBox[2]) + 1, std::max(m_zoomBox[1], m_zoomBox[3]) + 1};
    // The union covers the old outline, which has to be erased, and the new one. If the box
    // shrinks from 100..160 to 100..140, the repaint runs from 100 to 161 and removes the old
    // edge.
    m_lastZoomRect = RECT{std::min(previous.left, current.left), std::min(previous.top, current.top),
                          std::max(previous.right, current.right), std::max(previous.bottom, current.bottom)};
    InvalidateZoomBox();
    return kPlotcoreDone;
  }
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor && cursor->IsUnder(point)) {
      // The shape shows the direction of movement, not that of the line: a vertical cursor is
      // dragged sideways.
      SetShape(cursor->IsVertical() ? m_horizontalResizeShape : m_verticalResizeShape);
      return kPlotcoreDone;
    }
  }
  for (CGCursorDblAxis* cursor : m_doubleAxisCursors) {
    if (cursor->IsJunctionUnder(point)) {
      SetShape(m_handOverShape);
      return kPlotcoreDone;
    }
    if (cursor->IsCursorUnder(point)) {
      SetShape(cursor->GetCursorObj()->IsVertical() ? m_horizontalResizeShape : m_verticalResizeShape);
      return kPlotcoreDone;
    }
  }
  // Reached when nothing is under the mouse. The arrow is restored only if this code had changed
  // the shape, so an ordinary move reports that nothing changed.
  if (m_shapeSet) {
    RestoreArrow();
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::ReleaseObject(UINT flags, CPoint point) {
  const bool ctrl = (flags & kCtrl) != 0, shift = (flags & kShift) != 0;
  if (m_grabbed) {
    CGCursorObj* cursor = m_grabbed;
    if (ctrl && shift) UpdateAdjacentCursor(cursor, point);
    if (ctrl) {
      cursor->SetPixPos(point, true);
    } else if (cursor->GetType() == CGCursorObj::eData) {
      // Zero marks the final position, so the container can tell the end of the drag from the
      // records sent on the way.
      SendPositionRecord(cursor, point, 0);
    } else if (shift) {
      UpdateParallelCursor(cursor, point);
    } else {
      MoveCursorTo(cursor, point);
    }
    m_grabbed = nullptr;
    return kPlotcoreDone;
  }
  if (m_grabbedDouble) {
    if (!m_grabbingJunction) {
      MoveCursorTo(m_grabbedDouble->GetCursorObj(), point);
    } else {
      // Runs the junction branch of MoveObject once more for the last point, which is why
      // m_grabbedDouble may be cleared only afterwards. That branch also sets the grabbing hand,
      // so the open hand has to be set after it.
      MoveObject(0, point);
      SetShape(m_handOverShape);
    }
    m_grabbedDouble = nullptr;
    m_grabbingJunction = false;
    return kPlotcoreDone;
  }
  if (m_zoomTracking) {
    if (m_zoomBoxLarge && m_zoomInside) {
      // The mouse can be released outside without a move having been seen there. The box is then
      // dropped without a request.
      if (!InDataRect(point)) {
        m_zoomInside = false;
      } else {
        m_zoomBox[2] = IsXZoomEnable() ? point.x : m_zoomBox[0] + 1;
        m_zoomBox[3] = IsYZoomEnable() ? point.y : m_zoomBox[1] + 1;
        const bool xZoom = IsXZoomEnable(), yZoom = IsYZoomEnable();
        if (m_parent && m_parent->m_hWnd && m_zoomBox[2] != m_zoomBox[0] && m_zoomBox[3] != m_zoomBox[1]) {
          double start = 0, range = 0;
          if (xZoom) {
            GetXZoomValueFromMouseZoom(&start, &range);
            SetZoomStruct(&m_xZoom, eXAxis, start, range);
          }
          if (yZoom) {
            GetYZoomValueFromMouseZoom(&start, &range);
            SetZoomStruct(&m_yZoom, eYAxis, start, range);
          }
          // Both axes travel in one message, so the container can apply them as one zoom. Zero in
          // place of an address means that this axis isn't to change.
          m_parent->SendMessage(plotcore_msg::kZoomRequest, xZoom ? reinterpret_cast<WPARAM>(&m_xZoom) : 0,
                                yZoom ? reinterpret_cast<LPARAM>(&m_yZoom) : 0);
        }
      }
    }
    InvalidateZoomBox();
    AbandonZoom();
    RestoreArrow();
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

// The reference cursor of Y gives 2 * 1 + 1 = 3 and the data cursor of X gives 4. The final test
// means a returned index below kCursorCount refers to a cursor that exists.
int CGScan::ConvertCursorTypeToCursorIndex(eCursorType type, eGraphicalAxisIndex index) const {
  if (index != eXAxis && index != eYAxis) return kCursorCount;
  const int axis = index == eXAxis ? 0 : 1;
  int cursor = kCursorCount;
  switch (type) {
    case eMeasureCursor: cursor = 2 * axis; break;
    case eReferenceCursor: cursor = 2 * axis + 1; break;
    case eDataCursor: cursor = 4 + axis; break;
    default: return kCursorCount;
  }
  return m_cursors[cursor] ? cursor : kCursorCount;
}

void CGScan::OnLButtonDblClk(UINT flags, CPoint point) {
  CGWndObject::OnLButtonDblClk(flags, point);
  // An offset of 1 selects the reference cursors at 1 and 3, and 0 the measure cursors at 0 and 2.
  // Both axes follow the click, except for cursors locked against the mouse.
  const int offset = m_doubleClickTypes[0] == eReferenceCursor ? 1 : 0;
  for (int index : {offset, 2 + offset}) {
    CGCursorObj* cursor = m_cursors[index];
    if (!cursor || cursor->IsMouseInputLocked()) continue;
    MoveCursorTo(cursor, point);
    SetZOrderedObjectIndex(cursor, kToTop);
  }
  if (m_positionReports.size() < kCursorCount) m_positionReports.resize(kCursorCount);
  // All entries are reset, not just those about to be used, so nothing is left from an earlier
  // double click. The reset also puts in the current group and a moving value of 0, which the loop
  // below doesn't set.
  for (SPositionRecord& record : m_positionReports) record = SPositionRecord{0, m_currentGroup, 0, 0, 0};
  size_t count = 0;
  for (CGCursorObj* cursor : m_cursors) {
    if (!cursor || cursor->GetType() != CGCursorObj::eData || cursor->IsMouseInputLocked()) continue;
    // Records are packed from the front without gaps, since the receiver gets only the address of
    // the first one and the count. There are at most as many as there are cursors, so the buffer
    // can't overflow.
    SPositionRecord& record = m_positionReports[count++];
    record.axisId = cursor->GetAxisID(0);
    record.positionIndex = cursor->GetPosIndex();
    cursor->PixelToPosition(point, record.value);
    SetZOrderedObjectIndex(cursor, kToTop);
  }
  if (count > 0 && m_parent && m_parent->m_hWnd) {
    m_parent->SendMessage(plotcore_msg::kCursorsMoved, reinterpret_cast<WPARAM>(m_positionReports.data()),
                          static_cast<LPARAM>(count));
  }
}

void CGScan::OnRButtonDblClk(UINT flags, CPoint point) {
  CGWndObject::OnRButtonDblClk(flags, point);
  const int offset = m_doubleClickTypes[1] == eReferenceCursor ? 1 : 0;
  for (int index : {offset, 2 + offset}) {
    CGCursorObj* cursor = m_cursors[index];
    if (!cursor || cursor->IsMouseInputLocked()) continue;
    MoveCursorTo(cursor, point);
    SetZOrderedObjectIndex(cursor, kToTop);
  }
}

PLOTCORE_STATUS CGScan::UpdateParallelCursor(CGCursorObj* cursor, CPoint point) {
  int pair = -1;
  for (int index = 0; index < 4; ++index) {
    if (m_cursors[index] == cursor) pair = index ^ 1;
  }
  if (pair < 0 || !m_cursors[pair]) return kPlotcoreDone;
  CAxis* axis = cursor->GetAxis(0);
  CAxis* other = m_cursors[pair]->GetAxis(0);
  if (!axis || !other) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const uint8_t group = cursor->GetCurrentGroup();
  // Read before the cursor moves, because the distance for the partner is the difference between
  // the two readings.
  const double before = axis->GetPos(cursor->GetPosIndex(), status, group);
  MoveCursorTo(cursor, point);
  // The position is read back from the axis instead of being worked out from the mouse, so the
  // partner follows whatever the axis accepted. If the cursor goes from 10 to 12.5, a partner at
  // 30 goes to 32.5 and their spacing stays 20.
  const double after = axis->GetPos(cursor->GetPosIndex(), status, group);
  const double partner = other->GetPos(m_cursors[pair]->GetPosIndex(), status, group);
  other->SetPos(m_cursors[pair]->GetPosIndex(), partner + (after - before), true, true, group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateAdjacentCursor(CGCursorObj* cursor, CPoint point) {
  if (!cursor) return kPlotcoreMissingObject;
  MoveCursorTo(cursor, point);
  // Each cursor of the same type gets the same mouse point and takes from it what concerns its own
  // axis, so one drag can move the X and Y cursors together.
  for (CGCursorObj* other : m_cursors) {
    if (other && other != cursor && other->GetType() == cursor->GetType()) MoveCursorTo(other, point);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::DrawMouseZoom(CDrawingInterface& drawing) {
  if (!m_zoomTracking) return kPlotcoreUnchanged;
  SCompatibleBrushSettings background;
  drawing.DIGetBrushSettings(m_dataBrushes[m_backgroundStyle], background);
  // The first corner is repeated at the end so that the loop can draw four sides from neighbouring
  // pairs, the last one closing the box.
  const POINT corners[5] = {{static_cast<LONG>(m_zoomBox[0]), static_cast<LONG>(m_zoomBox[1])},
                            {static_cast<LONG>(m_zoomBox[2]), static_cast<LONG>(m_zoomBox[1])},
                            {static_cast<LONG>(m_zoomBox[2]), static_cast<LONG>(m_zoomBox[3])},
                            {static_cast<LONG>(m_zoomBox[0]), static_cast<LONG>(m_zoomBox[3])},
                            {static_cast<LONG>(m_zoomBox[0]), static_cast<LONG>(m_zoomBox[1])}};
  bool done = drawing.DISelectPen(m_zoomPen) && drawing.DISetBackgroundColor(background.color);
  for (int i = 0; i < 4 && done; ++i) done = drawing.DIDrawLine(corners[i], corners[i + 1]);
  // The call stands before && so that the pen is deselected even if a line failed. Swapping the
  // operands would leave it selected after an error.
  done = drawing.DISelectPen(0xFFFFFFFF) && done;
  return done ? kPlotcoreDone : kPlotcoreDrawingLayerFailed;
}

// ---- Zoom requests ------------------------------------------------------------------------

bool CGScan::IsZoomTypeSupported(eZoomType type) const {
  if (type < 0 || type >= kZoomTypeCount) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  return m_zoomTypes[type];
}

PLOTCORE_STATUS CGScan::SetCurrentZoomType(eZoomType type) {
  if (type < 0 || type >= kZoomTypeCount) return kPlotcoreBadArgument;
  // An unsupported type is ignored, yet the result is still kPlotcoreDone. A caller that has to
  // know whether the change took effect must ask GetCurrentZoomType.
  if (m_zoomTypes[type]) m_zoomType = type;
  return kPlotcoreDone;
}

uint32_t CGScan::GetZoomCenterObjectIndex(eGraphicalAxisIndex axis) const {
  if (axis != eXAxis && axis != eYAxis) {
    PlotcoreReport(kSource, __LINE__);
    return 0;
  }
  return m_zoomCentre[axis];
}

PLOTCORE_STATUS CGScan::SetZoomCenterObjectIndex(eGraphicalAxisIndex axis, uint32_t index) {
  if (axis != eXAxis && axis != eYAxis) return kPlotcoreBadArgument;
  CGRulerZoombar* bar = GetRulerZoombar(axis, 0);
  CAxis* owner = GetAxis(axis, 0);
  if (!bar || !owner) return kPlotcoreMissingObject;
  uint32_t count = 0;
  // The number of positions belongs to the group shown by the zoom bar, so an index that is valid
  // for one group can be refused for another. A refused index leaves the previous centre in place.
  owner->GetPosQty(bar->GetCurrentGroup(), count);
  if (index >= count) return kPlotcoreBadArgument;
  m_zoomCentre[axis] = index;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis) {
  if (axis != eXAxis && axis != eYAxis) return kPlotcoreNotApplicable;
  m_zoomCentre[axis] = kDefaultCentreObject;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetZoomStruct(SScanZoomInfo* info, eGraphicalAxisIndex axis, double p, double q) {
  if (!info || axis > eZAxis) return kPlotcoreBadArgument;
  info->windowId = m_windowId;
  info->axis = axis;
  // The "once" types last for a single request: the member itself is changed here, so this request
  // and later ones use start and end.
  if (m_zoomType == eZoomStartEndOnce || m_zoomType == eZoomStartEndOnceAgain) m_zoomType = eZoomStartEnd;
  // With p = 20 and q = 10 the pairs are 20 and 30 for start and end, 20 and 10 for start and
  // range, 25 and 10 for centre and range, and 0 and 10 when centred on an object. In the last
  // case the object alone determines the place, so p is not used.
  switch (m_zoomType) {
    case eZoomStartEnd:
      info->value1 = p;
      info->value2 = p + q;
      break;
    case eZoomStartRange:
      info->value1 = p;
      info->value2 = q;
      break;
    case eZoomCentreRange:
      info->value1 = p + q / 2;
      info->value2 = q;
      break;
    case eZoomCentredOnObject:
      info->value1 = 0;
      info->value2 = q;
      break;
    default:
      return kPlotcoreNotApplicable;
  }
  return kPlotcoreDone;
}

bool CGScan::IsXZoomEnable() {
  CAxis* axis = GetAxis(eXAxis, 0);
  CGRulerZoombar* bar = GetRulerZoombar(eXAxis, 0);
  return axis && bar && axis->IsZoomable(bar->GetCurrentGroup());
}

bool CGScan::IsYZoomEnable() {
  CAxis* axis = GetAxis(eYAxis, 0);
  CGRulerZoombar* bar = GetRulerZoombar(eYAxis, 0);
  return axis && bar && axis->IsZoomable(bar->GetCurrentGroup());
}

PLOTCORE_STATUS CGScan::GetXZoomValueFromMouseZoom(double* start, double* range) {
  if (!start || !range) return kPlotcoreBadArgument;
  CAxis* axis = GetAxis(eXAxis, 0);
  CTickGenerator* generator = GetTickGenerator(eXAxis, 0);
  if (!axis || !generator) return Fail(__LINE__, kPlotcoreMissingObject);
  if (IsXZoomEnable()) {
    double a = 0, b = 0;
    // The two ends can come out in either order, depending on the direction of the drag and of the
    // ruler, so the smaller becomes the start. Values of 80 and 30 give start 30 and range 50.
    generator->PixelToPosition(m_zoomBox[0] - m_dataRect.left, a);
    generator->PixelToPosition(m_zoomBox[2] - m_dataRect.left, b);
    *start = std::min(a, b);
    *range = std::max(a, b) - *start;
  } else {
    // Without zooming on this axis the result is its full extent, so a caller still gets a usable
    // start and range.
    axis->GetAxisStart(*start, m_currentGroup);
    axis->GetAxisRange(*range, m_currentGroup);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::GetYZoomValueFromMouseZoom(double* start, double* range) {
  if (!start || !range) return kPlotcoreBadArgument;
  CAxis* axis = GetAxis(eYAxis, 0);
  CTickGenerator* generator = GetTickGenerator(eYAxis, 0);
  if (!axis || !generator) return Fail(__LINE__, kPlotcoreMissingObject);
  if (IsYZoomEnable()) {
    double a = 0, b = 0;
    // Same method as for X, measured from the top of the data area. Sorting the two values matters
    // here too, since values may grow upwards while pixels grow downwards.
    generator->PixelToPosition(m_zoomBox[1] - m_dataRect.top, a);
    generator->PixelToPosition(m_zoomBox[3] - m_dataRect.top, b);
    *start = std::min(a, b);
    *range = std::max(a, b) - *start;
  } else {
    axis->GetAxisStart(*start, m_currentGroup);
    axis->GetAxisRange(*range, m_currentGroup);
  }
  return kPlotcoreDone;
}

bool CGScan::SetDSPZoomState(const bool& enabled) {
  // The result describes the state before the call. Starting from zero, the calls off, off, on, on
  // return true, false, false, false, while the count goes 1, 2, 1, 0. Zooming is free again only
  // after the last matching call.
  const bool wasZero = m_dspZoomSuspensions == 0;
  if (!enabled) {
    ++m_dspZoomSuspensions;
  } else if (m_dspZoomSuspensions == 0) {
    PlotcoreReport(kSource, __LINE__);
  } else {
    --m_dspZoomSuspensions;
  }
  return wasZero;
}

// ---- Zoom ratio ---------------------------------------------------------------------------

bool CGScan::IsZoomRatioSupported() {
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  CGRulerZoombar* xBar = GetRulerZoombar(eXAxis, 0);
  CGRulerZoombar* yBar = GetRulerZoombar(eYAxis, 0);
  if (!x || !y || !xBar || !yBar) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  CAxis::eDataType xType = CAxis::eDataNone, yType = CAxis::eDataNone;
  x->GetDataType(xType, m_currentGroup);
  y->GetDataType(yType, m_currentGroup);
  // A common number of units per pixel makes sense only if both axes carry the same kind of data.
  // Both must also be zoomable, because a correction may have to change either of them.
  return xType == yType && x->IsZoomable(m_currentGroup) && y->IsZoomable(m_currentGroup) && xBar->IsZoomable() &&
         yBar->IsZoomable();
}

PLOTCORE_STATUS CGScan::SetZoomRatioState(bool on, int validate) {
  // Support is checked only when switching on, so the mode can still be switched off after the
  // axes have changed to a pair that doesn't support it.
  if (on && !IsZoomRatioSupported()) return kPlotcoreBadArgument;
  if (on && !m_active) return kPlotcoreUnchanged;
  m_zoomRatioOn = on;
  if (validate == 1) return ValidateZoomRatio();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::ValidateZoomRatio() {
  // A depth above zero means this call was caused by a zoom that ApplyZoomRatio itself requested.
  // Going on would start a correction inside the correction.
  if (!m_active || !m_zoomRatioOn || m_ratioDepth != 0) return kPlotcoreUnchanged;
  return ApplyZoomRatio(eXAxis, SRatio{1, 1});
}

PLOTCORE_STATUS CGScan::UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) {
  if (!m_active || !m_zoomRatioOn || m_ratioDepth != 0) return kPlotcoreUnchanged;
  // The first id that belongs to X or Y becomes the reference and the loop ends there. If both
  // axes were zoomed, the second is adjusted to the first and its own new range may be replaced.
  for (unsigned long id : {first, second}) {
    const eGraphicalAxisIndex axis = GetAxisPosition(static_cast<uint32_t>(id));
    if (axis != eXAxis && axis != eYAxis) continue;
    // Switched off for the duration, so that a completed zoom reported back during the call finds
    // the mode off and returns at once. It is switched on again before the status is examined, or
    // a failure would leave the mode off.
    m_zoomRatioOn = false;
    const PLOTCORE_STATUS status = ApplyZoomRatio(axis, SRatio{1, 1});
    m_zoomRatioOn = true;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::ApplyZoomRatio(eGraphicalAxisIndex reference, SRatio ratio) {
  if (reference != eXAxis && reference != eYAxis) return kPlotcoreBadArgument;
  if (!IsZoomRatioSupported()) return kPlotcoreUnchanged;
  const eGraphicalAxisIndex target = reference == eXAxis ? eYAxis : eXAxis;
  // The ratio is stated as Y to X, so it has to be inverted when X is the axis being adjusted. The
  // argument was passed by value, so the caller's copy doesn't change.
  if (reference == eYAxis) std::swap(ratio.a, ratio.b);
  CGRulerZoombar* referenceBar = GetRulerZoombar(reference, 0);
  CGRulerZoombar* targetBar = GetRulerZoombar(target, 0);
  CAxis* targetAxis = GetAxis(target, 0);
  // These pointers need no test: IsZoomRatioSupported has just returned true, which it does only
  // if both axes and both bars exist.
  const double perPixel = referenceBar->GetPixelRatio();
  int32_t width = 0;
  targetBar->GetRulerWidth(width);
  const uint8_t group = targetBar->GetCurrentGroup();
  ++m_ratioDepth;
  // Range the target must show to have the wanted units per pixel. A reference at 0.5 units per
  // pixel, ratio 1 to 1 and a target ruler 400 pixels wide need 200 units.
  const double needed = static_cast<double>(ratio.a) * perPixel / ratio.b * width;
  double axisStart = 0, axisRange = 0, axisEnd = 0, rulerStart = 0;
  targetAxis->GetAxisStart(axisStart, group);
  targetAxis->GetAxisRange(axisRange, group);
  targetAxis->GetAxisEnd(axisEnd, group);
  targetAxis->GetRulerStart(rulerStart, group);
  auto send = [&](double start, double range) {
    SetZoomStruct(&m_xZoom, target, start, range);
    if (m_parent && m_parent->m_hWnd) {
      m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&m_xZoom), 0);
    }
  };
  // The other axis is adjusted instead, once: a second correction while one runs gives up.
  auto correct = [&]() -> PLOTCORE_STATUS {
    if (g_ratioCorrection) return kPlotcoreZoomRatioRefused;
    // Limits the correction to one level. ApplyZoomRatio calls itself with the axes exchanged, and
    // without this flag two axes that can't satisfy each other would keep passing the correction
    // back and forth.
    g_ratioCorrection = true;
    const PLOTCORE_STATUS status = ApplyZoomRatio(target, SRatio{1, 1});
    g_ratioCorrection = false;
    return status;
  };
  PLOTCORE_STATUS result = kPlotcoreDone;
  // The target axis is too short for the range needed. With 150 units available where 200 are
  // needed, the target is shown whole and becomes the reference, so at 400 pixels the other axis
  // is set to 0.375 units per pixel.
  if (IsAboveWithTolerance(needed, axisRange)) {
    if (g_ratioCorrection) {
      result = kPlotcoreZoomRatioRefused;
    } else {
      send(axisStart, axisRange);
      result = correct();
    }
  } else {
    // The present start is kept if enough of the axis lies behind it; otherwise the range is moved
    // back to finish at the axis end. With the end at 1000, a start of 900 and 200 needed, only
    // 100 remain, so the start becomes 800.
    const double start = axisEnd - rulerStart >= needed ? rulerStart : axisEnd - needed;
    send(start, needed);
    double applied = 0;
    // Read back after the request, because the container decides what is really applied. If it
    // settled on another range, the other axis is fitted to that one.
    targetAxis->GetRulerRange(applied, group);
    if (!IsEqualWithTolerance(applied, needed)) result = correct();
  }
  --m_ratioDepth;
  return PlotcoreFailed(result) ? result : kPlotcoreDone;
}
