/*
 * Draws the part of a camera frame that lies under the window and keeps one junction-only cursor
 * on top of it. A frame arrives through SetVideoBitmap, which stores the handle and invalidates;
 * the copy itself happens later in DrawBkgnd. Cursor positions come in as frame pixels, are
 * multiplied by the divider for the axis's current data type, and are divided by it again when
 * read back. The overrides for rulers, cursors, group and size let the base finish first, then
 * bring the visual cursor or its limits into line. Until m_activation is 1, a single click does
 * nothing but fire the claim event.
 */
#include "Application/Plotcore/Scopeplot/GVideoscopeScan.h"

#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorDblAxis.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GraphicMemoryBuffer.h"
#include "Application/Plotcore/TickGenerator.h"
#include "Application/Plotcore/Scopeplot/BaseUnitConversion.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Scopeplot/GVideoscopeScan");

// Lets a failing path log and return in one statement. The caller passes __LINE__, because used in
// here it would always name this function.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

// Makes no window, cursor or buffer. Those pointers stay null until Create, which is why the
// cursor methods test m_visualCursor first.
CGVideoscopeScan::CGVideoscopeScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z,
                                   const HINSTANCE& resources)
    : CGScan(scanTypeId, x, y, z, resources), ClaimActivateStateEvent(true) {}

// The window goes first, while the cursor and buffer that its handlers may use still exist. The
// z-order call needs the live cursor, so it has to come before the delete. The frame bitmap and
// the conversion table are left alone because they belong to others.
CGVideoscopeScan::~CGVideoscopeScan() {
  if (m_hWnd) DestroyWindow();
  if (m_visualCursor) {
    SetZOrderedObjectIndex(m_visualCursor, -1);
    delete m_visualCursor;
    m_visualCursor = nullptr;
  }
  delete m_memoryBuffer;
  m_memoryBuffer = nullptr;
}

// A null conversion table is refused before anything is made. The base has to succeed next, since
// the cursor and the buffer below are built on its window and rulers. A failed step returns at
// once and leaves what already exists to the destructor.
PLOTCORE_STATUS CGVideoscopeScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                         CViewportManager* manager, CBaseUnitConversion* conversion) {
  if (!conversion) return kPlotcoreNotApplicable;
  PLOTCORE_STATUS status = CGScan::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Borrowed, not owned: the table has to live as long as this scan converts positions.
  m_conversion = conversion;

  CGRuler* x = GetRuler(eXAxis, 0);
  CGRuler* y = GetRuler(eYAxis, 0);
  if (!x || !y) PlotcoreReport(kSource, __LINE__);

  // The cursor uses position slot 5 on both axes, so they need at least six positions;
  // CGraphicVideoScope::InitAxis sets that number. The nothrow form gives null on failure, which
  // the next test relies on.
  m_visualCursor = new (std::nothrow) CGCursorDblAxis(m_drawingInterface);
  if (!m_visualCursor) return Fail(__LINE__, kPlotcoreMissingObject);
  status = m_visualCursor->Create(this, 0, kVisualCursorPosition, x, y, CGCursorObj::eTypeFive, kJunctionBitmap,
                                  m_resources);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (CGBitmapCtrl* junction = m_visualCursor->GetBitmapObj()) junction->SetCDCTransparentColor(kJunctionTransparentColor);
  m_visualCursor->ShowOnlyJunction(true);
  m_visualCursor->ShowObj(false);
  status = SetZOrderedObjectIndex(m_visualCursor, 0);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);

  // ActivateGraphicalAxisObjects, ShowTitle, ShowPalette and SetGridColor are overridden in this
  // class, so the plain look set here also survives later calls that ask for something else.
  ShowManualCursors(false);
  status = ActivateGraphicalAxisObjects(eZAxis, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = ShowTitle(false, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = ShowPalette(false, true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SetGridColor(-1);

  // One screen-sized buffer for the life of the scan: each redraw only selects the frame in.
  m_memoryBuffer = new (std::nothrow) CGraphicMemoryBuffer;
  if (!m_memoryBuffer) return Fail(__LINE__, kPlotcoreMissingObject);
  // The window's DC is needed only to read the screen size in pixels and as the model for the
  // buffer. It is released before the status is tested, so a failed InitBuffer does not keep it.
  HDC dc = ::GetDC(m_hWnd);
  const CRect screen(0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  status = m_memoryBuffer->InitBuffer(dc, false, screen, CGraphicMemoryBuffer::eCompatibleBitmap);
  ::ReleaseDC(m_hWnd, dc);
  // The buffer's own status is dropped here: the caller gets the same value as for a null
  // conversion table.
  if (PlotcoreFailed(status)) return Fail(__LINE__, kPlotcoreNotApplicable);

  // Added once the cursor is complete. RecalcObjPos then gives it the data area; any earlier run
  // of that override, while m_visualCursor was null, passed it by.
  AddDoubleAxisCursor(m_visualCursor);
  status = RecalcObjPos();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// --- The frame ------------------------------------------------------------------------------

PLOTCORE_STATUS CGVideoscopeScan::SetVideoBitmap(HBITMAP bitmap) {
  // With null refused, a frame can be replaced but not cleared.
  if (!bitmap) return kPlotcoreNotApplicable;
  // Only the handle is kept and it is read at paint time, so the host must keep the bitmap alive
  // until another one has taken its place.
  m_videoBitmap = bitmap;
  FlagBackground();
  WndInvalidateRect(m_dataRect);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideoscopeScan::DrawBkgnd(CDrawingInterface& drawing) {
  // The window's place in the layout, not the activation state.
  if (!drawing.IsActive() || !m_hWnd || !IsActive()) return kPlotcoreUnchanged;
  // The base background is painted first. Without a frame it simply stays visible, and the result
  // still counts as success.
  const PLOTCORE_STATUS status = CGScan::DrawBkgnd(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (!m_memoryBuffer || !m_videoBitmap || !m_memoryBuffer->GetHDC()) return kPlotcoreDone;
  const HDC memory = m_memoryBuffer->GetHDC();
  // A bitmap can be selected into only one DC at a time, and the component gives both scans the
  // same frame while each has its own buffer. The previous object is therefore put back right
  // after the copy, or the other scan could not select the frame.
  const HGDIOBJ previous = SelectObject(memory, m_videoBitmap);
  // Screen coordinates serve directly as frame coordinates because the frame has the size of the
  // screen. A window from (200, 100) to (840, 580) copies that rectangle to (0, 0)-(640, 480),
  // without scaling.
  RECT window{};
  GetWindowRect(&window);
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  // The part of the screen-sized frame under the window.
  const RECT frame{window.left, window.top, window.right, window.bottom};
  const bool copied = drawing.DIBlit(CDrawingInterface::UDeviceSource{memory, m_videoBitmap}, frame,
                                     RECT{0, 0, width, height}, CDrawingInterface::eFromSource);
  // Done before the copy's result is tested, so the frame is also released when the copy fails.
  if (previous) SelectObject(memory, previous);
  if (!copied) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}

// --- Units ----------------------------------------------------------------------------------

double CGVideoscopeScan::Divider(CAxis* axis) {
  // The result is display units per pixel. The fallback of 1.0 makes display units equal to pixels
  // and keeps the division in ConvertToPixelUnit defined.
  if (!axis || !m_conversion) return 1.0;
  CAxis::eDataType type = CAxis::eDataNone;
  if (PlotcoreFailed(axis->GetDataType(type, m_currentGroup))) {
    PlotcoreReport(kSource, __LINE__);
    return 1.0;
  }
  return m_conversion->GetBaseUnitConversionDivider(axis->GetRegisteredID(), static_cast<uint32_t>(type));
}

// At 0.05 mm per pixel, pixel 300 becomes 15.0; in the pixel type, with divider 1.0, it stays
// 300.0.
double CGVideoscopeScan::ConvertToDisplayUnit(CAxis* axis, long pixels) {
  return Divider(axis) * static_cast<double>(pixels);
}

// The cast cuts off the fraction, so 0.5 is added first to round values of zero or more to the
// nearest pixel: 14.99 / 0.05 is 299.8, plus 0.5 is 300.3, giving 300. The divider must not be
// zero.
int32_t CGVideoscopeScan::ConvertToPixelUnit(CAxis* axis, double value) {
  return static_cast<int32_t>(value / Divider(axis) + 0.5);
}

// --- The visual cursor ----------------------------------------------------------------------

void CGVideoscopeScan::SetVisualCursorPosition(long x, long y) {
  if (!m_visualCursor) return PlotcoreReport(kSource, __LINE__);
  // Each coordinate is converted with its own axis's divider, and both are handed over in one
  // call.
  if (PlotcoreFailed(m_visualCursor->SetBothAxisPositions(ConvertToDisplayUnit(GetAxis(eXAxis, 0), x),
                                                          ConvertToDisplayUnit(GetAxis(eYAxis, 0), y)))) {
    PlotcoreReport(kSource, __LINE__);
  }
}

void CGVideoscopeScan::SetXAxisVisualCursorPosition(long x) {
  if (!m_visualCursor) return PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(m_visualCursor->SetXAxisPosition(ConvertToDisplayUnit(GetAxis(eXAxis, 0), x)))) {
    PlotcoreReport(kSource, __LINE__);
  }
}

void CGVideoscopeScan::SetYAxisVisualCursorPosition(long y) {
  if (!m_visualCursor) return PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(m_visualCursor->SetYAxisPosition(ConvertToDisplayUnit(GetAxis(eYAxis, 0), y)))) {
    PlotcoreReport(kSource, __LINE__);
  }
}

// The junction's ruler position is in display units and is turned back into frame pixels. On
// failure x and y keep the caller's values, so they should be initialised beforehand.
void CGVideoscopeScan::GetVisualCursorPosition(long& x, long& y) {
  CGBitmapCtrl* junction = m_visualCursor ? m_visualCursor->GetBitmapObj() : nullptr;
  if (!junction) return PlotcoreReport(kSource, __LINE__);
  OBJ_POINT position;
  if (PlotcoreFailed(junction->GetRulerPos(position))) return PlotcoreReport(kSource, __LINE__);
  x = ConvertToPixelUnit(GetAxis(eXAxis, 0), position.x);
  y = ConvertToPixelUnit(GetAxis(eYAxis, 0), position.y);
}

void CGVideoscopeScan::ShowVisualCursor(bool show) {
  if (!m_visualCursor) return PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(m_visualCursor->ShowObj(show))) PlotcoreReport(kSource, __LINE__);
}

// The position limits depend on the junction's pixel extent, so they are worked out again after
// the new bitmap is in place; otherwise those for the old size would stay in force.
PLOTCORE_STATUS CGVideoscopeScan::SetVisualCursorBitmap(HBITMAP bitmap, COLORREF transparent) {
  CGBitmapCtrl* junction = m_visualCursor ? m_visualCursor->GetBitmapObj() : nullptr;
  if (!junction) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = junction->SetBitmap(bitmap, true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  junction->SetCDCTransparentColor(transparent);
  SetVisualCursorMinMax();
  return kPlotcoreDone;
}

// Only a missing cursor is returned as a failure. A failed update is reported and the result is
// still done.
PLOTCORE_STATUS CGVideoscopeScan::UpdateVisualCursor(uint32_t axisId, int32_t cause) {
  if (!m_visualCursor) return Fail(__LINE__, kPlotcoreMissingObject);
  if (PlotcoreFailed(m_visualCursor->Update(axisId, cause))) PlotcoreReport(kSource, __LINE__);
  return kPlotcoreDone;
}

// The junction stays whole inside the data area: the position's limits follow its size.
PLOTCORE_STATUS CGVideoscopeScan::SetVisualCursorMinMax() {
  // Ruler and size changes can arrive before the junction exists, so its absence is not treated as
  // a failure.
  CGBitmapCtrl* junction = m_visualCursor ? m_visualCursor->GetBitmapObj() : nullptr;
  if (!junction) return kPlotcoreUnchanged;
  // The limits are kept on the axis in display units, so the pixel bounds go through the ruler. On
  // a linear ruler starting at 0 with 0.05 units per pixel, a lowest pixel of 10 gives a limit of
  // 0.5.
  const POINT lowest = junction->GetFullBitmapMinPixelPos();
  const POINT highest = junction->GetFullBitmapMaxPixelPos();
  const struct {
    eGraphicalAxisIndex index;
    long low;
    long high;
  } sides[] = {{eXAxis, lowest.x, highest.x}, {eYAxis, lowest.y, highest.y}};
  for (const auto& side : sides) {
    CGRuler* ruler = GetRuler(side.index, 0);
    CAxis* axis = GetAxis(side.index, 0);
    if (!ruler || !axis) {
      PlotcoreReport(kSource, __LINE__);
      continue;
    }
    double low = 0, high = 0;
    // Both ends are converted before either limit is written, so a failed conversion leaves the
    // old pair intact. The loop then goes on, and the other axis still gets its limits.
    if (PlotcoreFailed(ruler->PixelToPosition(side.low, low)) ||
        PlotcoreFailed(ruler->PixelToPosition(side.high, high))) {
      PlotcoreReport(kSource, __LINE__);
      continue;
    }
    // Written for the current group only; the other group's limits on the shared axis are not
    // touched.
    if (PlotcoreFailed(axis->SetPosMin(kVisualCursorPosition, low, true, true, m_currentGroup)) ||
        PlotcoreFailed(axis->SetPosMax(kVisualCursorPosition, high, true, true, m_currentGroup))) {
      PlotcoreReport(kSource, __LINE__);
    }
  }
  return kPlotcoreDone;
}

// --- Mouse ----------------------------------------------------------------------------------

void CGVideoscopeScan::OnLButtonDown(UINT flags, CPoint point) {
  // While the scan is inactive the base never sees the click. The scan does not activate itself
  // either: that takes a call to SetActivateState(1).
  if (m_activation == 1) return CGScan::OnLButtonDown(flags, point);
  ClaimActivateStateEvent.Fire(m_windowId, 0);
}

void CGVideoscopeScan::OnRButtonDown(UINT flags, CPoint point) {
  if (m_activation == 1) return CGScan::OnRButtonDown(flags, point);
  ClaimActivateStateEvent.Fire(m_windowId, 0);
}

void CGVideoscopeScan::OnLButtonDblClk(UINT flags, CPoint point) {
  // Calls CGWndObject directly and so passes over CGScan's own handling. Windows sends a normal
  // button-down before the double-click, so on an inactive scan the claim has already been fired
  // by the time this runs.
  CGWndObject::OnLButtonDblClk(flags, point);
  if (m_activation != 1) return;
  CTickGenerator* xTicks = GetTickGenerator(eXAxis, 0);
  CTickGenerator* yTicks = GetTickGenerator(eYAxis, 0);
  if (!xTicks || !yTicks || !m_visualCursor) return PlotcoreReport(kSource, __LINE__);
  double x = 0, y = 0;
  // The ticks count from the corner of the data area, not of the window. With that corner at (40,
  // 20), a click at (130, 90) asks for pixel (90, 70). The answer is already in display units and
  // needs no divider.
  if (PlotcoreFailed(xTicks->PixelToPosition(point.x - m_dataRect.left, x)) ||
      PlotcoreFailed(yTicks->PixelToPosition(point.y - m_dataRect.top, y))) {
    return PlotcoreReport(kSource, __LINE__);
  }
  if (PlotcoreFailed(m_visualCursor->SetBothAxisPositions(x, y))) PlotcoreReport(kSource, __LINE__);
}

// --- Keeping the window plain ---------------------------------------------------------------

PLOTCORE_STATUS CGVideoscopeScan::ShowTitle(const bool&, const bool& update) { return CGScan::ShowTitle(false, update); }

// The requested value is ignored, so asking for the palette is no error but has no effect.
PLOTCORE_STATUS CGVideoscopeScan::ShowPalette(const bool&, const bool& update) {
  return CGScan::ShowPalette(false, update);
}

PLOTCORE_STATUS CGVideoscopeScan::ShowCursorByIndex(int index, bool) { return CGScan::ShowCursorByIndex(index, false); }

// Only the z axis is forced off; requests for x and y pass through unchanged.
PLOTCORE_STATUS CGVideoscopeScan::ActivateGraphicalAxisObjects(eGraphicalAxisIndex index, bool show) {
  return CGScan::ActivateGraphicalAxisObjects(index, index == eZAxis ? false : show);
}

PLOTCORE_STATUS CGVideoscopeScan::SetGridColor(long) { return CGScan::SetGridColor(-1); }

// --- Keeping the visual cursor in step ------------------------------------------------------

PLOTCORE_STATUS CGVideoscopeScan::SetCurrentGroup(const uint8_t& group) {
  // The cursor follows only after the base has accepted the group, so a refusal does not leave the
  // two on different groups.
  const PLOTCORE_STATUS status = CGScan::SetCurrentGroup(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_visualCursor && PlotcoreFailed(m_visualCursor->SetCurrentGroup(group, true))) {
    PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideoscopeScan::RecalcObjPos() {
  const PLOTCORE_STATUS base = CGScan::RecalcObjPos();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // Also when the base found nothing to move: the cursor may not have had the data area yet.
  if (m_visualCursor) {
    const PLOTCORE_STATUS status = m_visualCursor->SetContRect(m_dataRect, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // Tells the caller whether the base moved anything; handing the rectangle to the cursor does not
  // turn unchanged into done.
  return base == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

// Taking the base's result as an argument guarantees that the base call has finished before the
// cursor is updated. The cursor is told the registered axis id, not the index, and a missing
// cursor or axis is simply passed over.
PLOTCORE_STATUS CGVideoscopeScan::FollowAxis(PLOTCORE_STATUS base, eGraphicalAxisIndex index, int32_t cause) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  CAxis* axis = GetAxis(index, 0);
  if (m_visualCursor && axis) m_visualCursor->Update(axis->GetRegisteredID(), cause);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideoscopeScan::UpdateXCursors(int32_t cause) {
  return FollowAxis(CGScan::UpdateXCursors(cause), eXAxis, cause);
}

PLOTCORE_STATUS CGVideoscopeScan::UpdateYCursors(int32_t cause) {
  return FollowAxis(CGScan::UpdateYCursors(cause), eYAxis, cause);
}

// Zooming or scrolling changes which position a pixel stands for, so limits derived from pixels
// are out of date until they are computed again.
PLOTCORE_STATUS CGVideoscopeScan::FollowRuler(PLOTCORE_STATUS base) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  SetVisualCursorMinMax();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideoscopeScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  return FollowRuler(CGScan::UpdateXRulerZoombar(changes, entry));
}

PLOTCORE_STATUS CGVideoscopeScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  return FollowRuler(CGScan::UpdateYRulerZoombar(changes, entry));
}

// The base takes in the new size first, because the limits are read from the rulers.
PLOTCORE_STATUS CGVideoscopeScan::SizeChanged() {
  CGScan::SizeChanged();
  SetVisualCursorMinMax();
  if (m_parent && m_parent->GetSafeHwnd()) {
    // SendMessage returns only after the parent has handled it, so the scan pointer in LPARAM is
    // valid throughout the handler.
    m_parent->SendMessage(plotcore_msg::kPassToOwner, 0, reinterpret_cast<LPARAM>(this));
  }
  return kPlotcoreDone;
}
