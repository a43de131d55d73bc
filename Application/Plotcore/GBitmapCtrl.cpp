/*
 * Shows a bitmap centred on a pixel position or stretched over the container. The setters store
 * the bitmap, position or stretch mode; Update turns them into m_invalidateRect and asks for a
 * repaint, and Draw blits into that rectangle. The memory context is taken from the drawing
 * interface on the first Draw and kept for later ones. It must be let go before its bitmap is,
 * which is why ReleaseBitmap calls ReleaseMemoryContext first.
 */
#include "Application/Plotcore/GBitmapCtrl.h"

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Platform/Mfc/ModuleState.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"GBitmapCtrl");
// RGB colours leave the top byte zero, so this value cannot clash with one.
constexpr COLORREF kNoTransparency = 0xFFFFFFFF;
}  // namespace

CGBitmapCtrl::CGBitmapCtrl(CDrawingInterface* drawing) : CGDynObject(drawing) {}

CGBitmapCtrl::~CGBitmapCtrl() {
  ReleaseMemoryContext();
  ReleaseBitmap();
}

// The context goes back to the interface that supplied it, which must therefore still exist.
// Calling this again does nothing, as the handle is cleared.
void CGBitmapCtrl::ReleaseMemoryContext() {
  if (!m_memory.hDC) return;
  // The bitmap the context came with is put back first, so that ours is no longer selected; GDI
  // does not delete a bitmap that is still selected into a context.
  if (m_previousBitmap) SelectObject(m_memory.hDC, m_previousBitmap);
  m_previousBitmap = nullptr;
  m_memory.hBitmap = nullptr;
  if (m_memoryOwner) m_memoryOwner->ReleaseSource(m_memory);
  m_memory = CDrawingInterface::UDeviceSource{};
  m_memoryOwner = nullptr;
}

void CGBitmapCtrl::ReleaseBitmap() {
  // The memory context must not hold a bitmap that goes away.
  ReleaseMemoryContext();
  if (!m_bitmap.m_hObject) return;
  if (m_owned) {
    if (!m_bitmap.DeleteObject()) PlotcoreReport(kSource, __LINE__);
  } else {
    // A caller's bitmap is only detached, because the wrapper's destructor would otherwise delete
    // a handle it does not own.
    m_bitmap.Detach();
  }
  m_owned = false;
  m_description = BITMAP{};
}

// The old bitmap is gone before loading starts, so a failed load leaves the control empty.
PLOTCORE_STATUS CGBitmapCtrl::SetBitmap(UINT resourceId, bool update) {
  ReleaseBitmap();
  const HINSTANCE previous = AfxGetResourceHandle();
  if (m_module) AfxSetResourceHandle(m_module);
  const BOOL loaded = m_bitmap.LoadBitmap(resourceId);
  // The resource handle is module-wide state, so it is restored before the result is looked at and
  // a failed load cannot leave it switched.
  if (m_module) AfxSetResourceHandle(previous);
  if (!loaded) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreSystemGraphicsFailed;
  }
  // Set before the size is read, so the loaded bitmap is deleted later even if that call fails.
  m_owned = true;
  if (m_bitmap.GetBitmap(&m_description) == 0) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreSystemGraphicsFailed;
  }
  return update ? Update() : kPlotcoreDone;
}

// The caller keeps ownership and must keep the handle alive while it is attached here. A null is
// refused before the current bitmap is released.
PLOTCORE_STATUS CGBitmapCtrl::SetBitmap(HBITMAP bitmap, bool update) {
  if (!bitmap) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  ReleaseBitmap();
  m_bitmap.Attach(bitmap);
  m_owned = false;
  if (m_bitmap.GetBitmap(&m_description) == 0) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreSystemGraphicsFailed;
  }
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGBitmapCtrl::SetRulers(CGRuler* x, CGRuler* y) {
  if (!x || !y) return kPlotcoreBadArgument;
  m_xRuler = x;
  m_yRuler = y;
  return kPlotcoreDone;
}

// Only the resulting pixel is stored. The bitmap does not follow a later change of the rulers by
// itself, and GetRulerPos gives the value of that pixel, not the one passed in.
PLOTCORE_STATUS CGBitmapCtrl::SetPos(const OBJ_POINT& position, bool update) {
  if (!m_xRuler || !m_yRuler) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  long x = 0, y = 0;
  if (PlotcoreFailed(m_xRuler->PositionToPixel(position.x, x)) ||
      PlotcoreFailed(m_yRuler->PositionToPixel(position.y, y))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  return SetPixPos(POINT{static_cast<LONG>(x), static_cast<LONG>(y)}, update);
}

PLOTCORE_STATUS CGBitmapCtrl::SetPixPos(const POINT& position, bool update) {
  // An equal position returns before Update, even when `update` is true.
  if (position.x == m_pixel.x && position.y == m_pixel.y) return kPlotcoreUnchanged;
  m_pixel = position;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGBitmapCtrl::GetRulerPos(OBJ_POINT& position) {
  if (!m_xRuler || !m_yRuler) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  if (PlotcoreFailed(m_xRuler->PixelToPosition(m_pixel.x, position.x)) ||
      PlotcoreFailed(m_yRuler->PixelToPosition(m_pixel.y, position.y))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreMissingObject;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBitmapCtrl::StretchToDataRect(bool stretch) {
  if (stretch == m_stretch) return kPlotcoreUnchanged;
  m_stretch = stretch;
  return Update();
}

// Tests the rectangle worked out by Update, so a move stored with `update` false does not count
// yet. The right and bottom edges lie outside.
bool CGBitmapCtrl::IsUnder(const POINT& point) const {
  const RECT& r = m_invalidateRect;
  return m_visible && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// The smallest centre at which the bitmap still fits in the container, counted from the
// container's corner. At 32 pixels wide in a container of 200, the centre can go from 16 here to
// 184 in the maximum.
POINT CGBitmapCtrl::GetFullBitmapMinPixelPos() const {
  return POINT{m_description.bmWidth / 2, m_description.bmHeight / 2};
}

POINT CGBitmapCtrl::GetFullBitmapMaxPixelPos() const {
  return POINT{m_containerWidth - m_description.bmWidth / 2, m_containerHeight - m_description.bmHeight / 2};
}

PLOTCORE_STATUS CGBitmapCtrl::Update() {
  if (m_stretch) {
    m_invalidateRect = m_container;
  } else {
    RECT& r = m_invalidateRect;
    // The pixel position is the centre: with the container at 10, position 100 and width 32, the
    // bitmap runs from 94 to 126.
    r.left = m_container.left + m_pixel.x - m_description.bmWidth / 2;
    r.top = m_container.top + m_pixel.y - m_description.bmHeight / 2;
    r.right = r.left + m_description.bmWidth;
    r.bottom = r.top + m_description.bmHeight;
  }
  const PLOTCORE_STATUS status = WndInvalidateRect();
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

PLOTCORE_STATUS CGBitmapCtrl::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  // Any base result other than done ends the drawing, but only a failure is reported.
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  if (!m_bitmap.m_hObject) return kPlotcoreUnchanged;
  // A context from another interface is handed back first, so a fresh one is taken from the
  // interface now drawing.
  if (m_memoryOwner && m_memoryOwner != &drawing) ReleaseMemoryContext();
  if (!m_memory.hDC) {
    if (!drawing.GetCompatibleSource(m_memory) || !m_memory.hDC) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreDrawingLayerFailed;
    }
    m_memoryOwner = &drawing;
  }
  if (m_memory.hBitmap != static_cast<HBITMAP>(m_bitmap)) {
    const HGDIOBJ previous = SelectObject(m_memory.hDC, static_cast<HBITMAP>(m_bitmap));
    if (!previous) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreNoWindow;
    }
    // Only the first bitmap swapped out is the context's own; it is the one ReleaseMemoryContext
    // must put back.
    if (!m_previousBitmap) m_previousBitmap = previous;
    m_memory.hBitmap = m_bitmap;
  }
  // The whole bitmap is always the source; with stretching on, the target is the container and the
  // sizes may differ.
  const RECT source{0, 0, m_description.bmWidth, m_description.bmHeight};
  const bool done = m_bitmapTransparent == kNoTransparency
                        ? drawing.DIBlit(m_memory, source, m_invalidateRect, CDrawingInterface::eFromSource)
                        : drawing.DIBlit(m_memory, source, m_invalidateRect, CDrawingInterface::eFromSource,
                                         m_bitmapTransparent);
  if (!done) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  return kPlotcoreDone;
}
