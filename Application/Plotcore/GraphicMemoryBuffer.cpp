/*
 * Owns a memory device context with a bitmap selected into it, for drawing off screen and copying
 * the result to a target. InitBuffer must succeed before anything can be copied, and calling it
 * again replaces the old bitmap. A caller may then copy one rectangle, or set an update region,
 * draw within it and copy just that region. DeleteGraphicBuffer releases the handles for both
 * re-initialisation and destruction.
 */
#include "Application/Plotcore/GraphicMemoryBuffer.h"

#include <cstring>
#include <new>
#include <vector>

#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GraphicMemoryBuffer");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

// These header fields stay the same for each section; InitBuffer fills in the width and height.
CGraphicMemoryBuffer::CGraphicMemoryBuffer() {
  m_description.biSize = sizeof(BITMAPINFOHEADER);
  m_description.biPlanes = 1;
  m_description.biBitCount = 24;
  m_description.biCompression = BI_RGB;
}

CGraphicMemoryBuffer::~CGraphicMemoryBuffer() {
  if (PlotcoreFailed(DeleteGraphicBuffer())) PlotcoreReport(kSource, __LINE__);
}

PLOTCORE_STATUS CGraphicMemoryBuffer::InitBuffer(const HDC& reference, const bool& clear, const CRect& rect,
                                                 const eAllocationType& allocation) {
  // Bad arguments are turned away before the old buffer is deleted, so it stays usable.
  if (!reference || allocation >= eNoAllocation || allocation < 0 || rect.Width() <= 0 || rect.Height() <= 0) {
    return kPlotcoreBadArgument;
  }
  m_rect = rect;
  PLOTCORE_STATUS status = DeleteGraphicBuffer();
  if (PlotcoreFailed(status)) return status;

  m_memoryDC = CreateCompatibleDC(reference);
  if (!m_memoryDC) return kPlotcoreNoWindow;
  if (allocation == eCompatibleBitmap) {
    // The bitmap is made from the reference context, since a new memory context holds a one-pixel
    // monochrome bitmap and would yield a monochrome one.
    m_bitmap = CreateCompatibleBitmap(reference, rect.Width(), rect.Height());
  } else {
    m_description.biWidth = rect.Width();
    m_description.biHeight = rect.Height();  // rows run from the bottom up
    BITMAPINFO info{};
    info.bmiHeader = m_description;
    // GDI writes the pixel address to m_bits. That memory belongs to the bitmap and goes with it.
    // Rows are padded to four bytes: a width of 5 takes 15 bytes of colour and 16 in memory.
    m_bitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (m_bitmap && !m_bits) {
      DeleteObject(m_bitmap);
      m_bitmap = nullptr;
      return kPlotcoreSystemGraphicsFailed;
    }
  }
  if (!m_bitmap) return kPlotcoreNoWindow;
  // The bitmap that came with the context is kept, because it must be selected back before ours
  // can be deleted.
  m_previousBitmap = SelectObject(m_memoryDC, m_bitmap);
  if (!m_previousBitmap) return kPlotcoreNoWindow;

  if (clear) {
    HBRUSH brush = CreateSolidBrush(GetBkColor(reference));
    if (!brush) return kPlotcoreNoWindow;
    // The buffer's own coordinates start at (0, 0) wherever the rectangle lay: (10, 20, 110, 70)
    // gives a fill of 100 by 50.
    RECT all{0, 0, rect.Width(), rect.Height()};
    const bool filled = FillRect(m_memoryDC, &all, brush) != 0;
    // The brush is deleted before either result is tested, so a failed fill does not leak it.
    const bool deleted = DeleteObject(brush) != 0;
    if (!filled) return kPlotcoreSystemGraphicsFailed;
    if (!deleted) return kPlotcoreDrawingLayerFailed;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicMemoryBuffer::BitBltRect(const HDC& target, const CRect* rect, long dx, long dy) {
  if (!target) return kPlotcoreBadArgument;
  const RECT area = rect ? static_cast<RECT>(*rect) : RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
  if (!BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_memoryDC,
              area.left + dx, area.top + dy, SRCCOPY)) {
    return Fail(__LINE__, kPlotcoreSystemGraphicsFailed);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicMemoryBuffer::SetUpdateRegion(HRGN region) {
  if (!region) return kPlotcoreBadArgument;
  if (!m_memoryDC) return Fail(__LINE__, kPlotcoreNotApplicable);
  // The clip uses a copy of the region, but this handle is read again in BitBltUpdateRegion, so
  // the caller must keep the region alive until then.
  m_updateRegion = region;
  SelectClipRgn(m_memoryDC, region);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicMemoryBuffer::BitBltUpdateRegion(HDC target, long dx, long dy) {
  if (!m_updateRegion || !m_memoryDC) return kPlotcoreUnchanged;
  try {
    // The call without a buffer returns the number of bytes needed; the second call fills them
    // with a header followed by the rectangles.
    const DWORD size = GetRegionData(m_updateRegion, 0, nullptr);
    std::vector<BYTE> bytes(size);
    if (size == 0 || GetRegionData(m_updateRegion, size, reinterpret_cast<LPRGNDATA>(bytes.data())) == 0) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    const auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    // Without clipping, so that the whole region is read.
    SelectClipRgn(m_memoryDC, nullptr);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
      const RECT& r = rects[i];
      if (!BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, m_memoryDC, r.left + dx, r.top + dy,
                  SRCCOPY)) {
        // A rectangle that fails is only reported; the others are still copied and the method
        // still returns done.
        PlotcoreReport(kSource, __LINE__);
      }
    }
  } catch (const std::bad_alloc&) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreExceptionCaught;
  }
  // Forgetting the region makes a further call return unchanged until SetUpdateRegion is called
  // again.
  m_updateRegion = nullptr;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicMemoryBuffer::DeleteGraphicBuffer() {
  // The order matters: the old bitmap goes back in first, as GDI does not delete a bitmap that is
  // selected into a context. Each handle is cleared only once released, so after a failure a later
  // call resumes with what is left.
  if (m_memoryDC && m_previousBitmap) {
    if (!SelectObject(m_memoryDC, m_previousBitmap)) return kPlotcoreNoWindow;
    m_previousBitmap = nullptr;
  }
  if (m_memoryDC) {
    if (!DeleteDC(m_memoryDC)) return kPlotcoreSystemGraphicsFailed;
    m_memoryDC = nullptr;
  }
  if (m_bitmap) {
    if (!DeleteObject(m_bitmap)) return kPlotcoreDrawingLayerFailed;
    m_bitmap = nullptr;
  }
  m_bits = nullptr;
  m_updateRegion = nullptr;
  return kPlotcoreDone;
}
