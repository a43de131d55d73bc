/*
 * Shows a palette as a vertical bar by building a small 8-bit DIB section whose colour table is
 * the palette and whose rows hold the entry numbers. Create must run before SetPalette, because it
 * makes the bitmap control that receives the section. SetPalette replaces the section and
 * invalidates the window, and Draw then paints the frame and lets the control paint the bar inside
 * it. The window owns the section and deletes it itself, both on replacement and on destruction.
 */
#include "Application/Plotcore/GPaletteInd.h"

#include <cstring>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GPaletteInd");
constexpr UINT kMaximumEntries = 256;
constexpr COLORREF kWhite = 0xFFFFFF;

// Callers pass their own __LINE__, so the report points at the check that failed and not at this
// helper.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGPaletteInd::CGPaletteInd() = default;

CGPaletteInd::~CGPaletteInd() {
  // The control goes first because it was given the section's handle, which the next line deletes.
  m_bitmap.reset();
  if (m_section) DeleteObject(m_section);
}

PLOTCORE_STATUS CGPaletteInd::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                     CViewportManager* manager) {
  const PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_bitmap = std::make_unique<CGBitmapCtrl>(m_drawingInterface);
  m_bitmap->SetParentWnd(this);
  m_bitmap->StretchToDataRect(true);
  m_bitmap->ShowObj(true);
  // Inset by one pixel on each side so that the bar leaves the frame drawn by Draw visible.
  m_bitmap->SetContRect(RECT{m_clientRect.left + 1, m_clientRect.top + 1, m_clientRect.right - 1, m_clientRect.bottom - 1},
                        true);
  return status;
}

PLOTCORE_STATUS CGPaletteInd::SizeChanged() {
  // Copied before the base call, which may change m_clientRect; the control is laid out again only
  // if the rectangle really differs.
  const RECT previous = m_clientRect;
  const PLOTCORE_STATUS status = CGWndObject::SizeChanged();
  if (m_bitmap && !IsSameRect(previous, m_clientRect)) {
    const RECT inner{m_clientRect.left + 1, m_clientRect.top + 1, m_clientRect.right - 1, m_clientRect.bottom - 1};
    m_bitmap->SetContRect(inner, true);
  }
  return status;
}

PLOTCORE_STATUS CGPaletteInd::SetPalette(CPalette* palette) {
  if (!palette || !palette->m_hObject) return Fail(__LINE__, kPlotcoreBadArgument);
  const int count = palette->GetEntryCount();
  // The upper limit protects both the local entries array and the colour table in m_info, each
  // with room for 256.
  if (count <= 0 || static_cast<UINT>(count) > kMaximumEntries) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_bitmap || !m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  PALETTEENTRY entries[kMaximumEntries]{};
  palette->GetPaletteEntries(0, static_cast<UINT>(count), entries);
  // The header is filled once and reused; later palettes replace only the colours and biClrUsed.
  if (m_info.empty()) {
    m_info.assign(sizeof(BITMAPINFOHEADER) + kMaximumEntries * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = kBarWidth;
    header->biHeight = kBarHeight;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
  }
  auto* colours = reinterpret_cast<RGBQUAD*>(m_info.data() + sizeof(BITMAPINFOHEADER));
  // RGBQUAD stores blue first and PALETTEENTRY red first, hence the swapped order.
  for (int i = 0; i < count; ++i) colours[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  reinterpret_cast<BITMAPINFOHEADER*>(m_info.data())->biClrUsed = static_cast<DWORD>(count);
  HDC dc = ::GetDC(m_hWnd);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(m_info.data()), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  ::ReleaseDC(m_hWnd, dc);
  if (!section || !bits) return Fail(__LINE__, kPlotcoreSystemGraphicsFailed);
  // Bottom-up rows of 4 bytes: row i from the bottom shows entry i.
  auto* pixels = static_cast<BYTE*>(bits);
  for (int row = 0; row < kBarHeight; ++row) {
    // A row of four 8-bit pixels is exactly one DWORD, so there is no padding to skip. With 16
    // entries, rows 0 to 15 show entries 0 to 15 and rows 16 to 255 repeat entry 0, which keeps
    // every index inside the colour table.
    std::memset(pixels + row * kBarWidth, row < count ? row : 0, kBarWidth);
  }
  // The control receives the new section before the old one is deleted.
  const PLOTCORE_STATUS status = m_bitmap->SetBitmap(section, true);
  if (m_section) DeleteObject(m_section);
  m_section = section;
  m_pixels = pixels;
  m_entries = static_cast<uint16_t>(count);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SetColor(kWhite);
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGPaletteInd::DrawBkgnd(CDrawingInterface&) { return kPlotcoreUnchanged; }

PLOTCORE_STATUS CGPaletteInd::Draw(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd) return kPlotcoreUnchanged;
  bool done = drawing.DISelectPen(m_pen) && drawing.DISelectBrush(m_brush) && drawing.DIDrawRectangle(m_clientRect);
  // The deselecting calls come before "done" so that they are tried even when the rectangle
  // failed.
  done = drawing.DISelectPen(0xFFFFFFFF) && drawing.DISelectBrush(0xFFFFFFFF) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  // Until a palette has been set there is no section, and only the framed rectangle appears.
  if (m_bitmap && m_section) {
    const PLOTCORE_STATUS status = m_bitmap->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}
