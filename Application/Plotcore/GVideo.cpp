/*
 * Runs a framed window with a title bar and keeps a video layout placed over its inner area.
 * RecalcObjPos derives the inner rectangle in client coordinates and the data rectangle in screen
 * coordinates; SizeChanged then turns the second into a layout position relative to the video
 * rectangle. The title is a child window that is made in Create, so calls that need it fail or
 * skip it before then. Draw paints frame and inner area from a pooled pen and brush, which the
 * destructor gives back.
 */
#include "Application/Plotcore/GVideo.h"

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/ScreenLayout.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GVideo");
constexpr COLORREF kColorKey = screen_layout::kOverlayColorKey;
// The layout sits this many pixels above the window's inner rectangle.
constexpr long kLayoutShift = 2;

// Callers pass their own __LINE__, so the report points at the failing step and the status goes on
// unchanged.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

// The layout exists from construction on, so SizeChanged and GetScreenShot can use it without a
// null check.
CGVideo::CGVideo() : m_layout(std::make_unique<CGxLayout>()) {}

CGVideo::~CGVideo() {
  // The title's window is a child of this one and is ended first, while its C++ object is still
  // whole.
  if (m_title && m_title->m_hWnd) m_title->DestroyWindow();
  m_title.reset();
  if (m_drawingInterface) {
    if (m_borderPen != kNoPooledObject) m_drawingInterface->DIReleasePen(m_borderPen);
    if (m_dataBrush != kNoPooledObject) m_drawingInterface->DIReleaseBrush(m_dataBrush);
  }
}

PLOTCORE_STATUS CGVideo::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RequestPen(m_drawingInterface, m_borderPen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  RequestBrush(m_drawingInterface, m_dataBrush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
  m_title = std::make_unique<CGTitle>();
  // One pixel is only a start size: RecalcObjPos at the end of Create moves the title to its real
  // place.
  status = m_title->Create(RECT{0, 0, 1, 1}, this, kTitleId, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SCompatibleFontSettings font;
  // The current settings are read first so that only height and width change.
  m_title->GetFont(font);
  font.height = 15;
  font.width = 4;
  m_title->SetFont(font);
  m_notCreated = false;
  RecalcObjPos();
  return kPlotcoreDone;
}

// May return null: a missing title is reported, not created, so callers must check.
CGTitle* CGVideo::GetTitlePtr() {
  if (!m_title) PlotcoreReport(kSource, __LINE__);
  return m_title.get();
}

PLOTCORE_STATUS CGVideo::SetName(const std::u16string& name) {
  if (name == m_name) return kPlotcoreUnchanged;
  m_name = name;
  // FormatTitle is virtual, so a derived class can show more than the bare name.
  return FormatTitle();
}

PLOTCORE_STATUS CGVideo::FormatTitle() {
  if (!m_title) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_title->SetText(m_name);
}

PLOTCORE_STATUS CGVideo::ShowTitle(bool show) {
  if (show == m_showTitle) return kPlotcoreUnchanged;
  m_showTitle = show;
  return RecalcObjPos();
}

PLOTCORE_STATUS CGVideo::RecalcObjPos() {
  const RECT& c = m_clientRect;
  // For a client area of 200 by 150 with the title shown, the inner rectangle is (1, 20, 199,
  // 149), 198 by 129. With the title hidden the top is 1 and the height 148.
  m_inner = RECT{c.left + 1, static_cast<LONG>(c.top + (m_showTitle ? kTitleHeight : 1)), c.right - 1, c.bottom - 1};
  m_innerWidth = static_cast<int16_t>(m_inner.right - m_inner.left);
  m_innerHeight = static_cast<int16_t>(m_inner.bottom - m_inner.top);
  m_data = m_inner;
  if (m_hWnd) ClientToScreen(&m_data);
  if (m_title && m_title->m_hWnd) {
    if (m_showTitle) {
      m_title->MoveWindow(c.left, c.top, c.right - c.left, kTitleHeight, TRUE);
      m_title->ShowWindow(SW_SHOW);
      m_title->SizeChanged();
    } else {
      m_title->ShowWindow(SW_HIDE);
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideo::SizeChanged() {
  const PLOTCORE_STATUS status = CGWndObject::SizeChanged();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RecalcObjPos();
  // A window smaller than its frame gives zero or negative sizes; the layout then keeps its last
  // position.
  if (m_innerWidth > 0 && m_innerHeight > 0) {
    const RECT video = GetVideoRect();
    // With the data rectangle at (300, 220, 498, 349) and the video at (100, 100), the place is
    // (200, 118, 397, 246). The extra 1 at right and bottom names the last pixel inside.
    const RECT place{m_data.left - video.left, static_cast<LONG>(m_data.top - video.top - kLayoutShift),
                     m_data.right - video.left - 1, static_cast<LONG>(m_data.bottom - video.top - kLayoutShift - 1)};
    m_layout->SetPosition(place);
  }
  return status;
}

PLOTCORE_STATUS CGVideo::SetColorScheme(int32_t set, uint8_t index) {
  if (index >= 2 || set < 0 || set > 1) return kPlotcoreBadArgument;
  m_schemeSet = set;
  m_schemeIndex = index;
  // The window colour stays the colour key in all schemes; only the title takes scheme colours.
  SetColor(kColorKey);
  if (m_title) {
    const int entry = screen_layout::SchemeEntry(set, index);
    m_title->SetColorListSchemeIndex(set, index);
    m_title->SetColor(screen_layout::kTitleBackgroundColors[entry]);
    m_title->SetBorderColor(screen_layout::kTitleBorderColors[entry]);
    if (m_title->m_hWnd) m_title->SetTextColor(screen_layout::kTitleTextColors[entry]);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGVideo::SetDataZoneBackgroundColor(COLORREF color) {
  RequestBrush(m_drawingInterface, m_dataBrush, SCompatibleBrushSettings{color, CCompatibleBrush::eSolid});
  WndInvalidate();
  return kPlotcoreDone;
}

COLORREF CGVideo::GetDataZoneBackgroundColor() {
  SCompatibleBrushSettings brush;
  if (!m_drawingInterface || m_dataBrush == kNoPooledObject || !m_drawingInterface->DIGetBrushSettings(m_dataBrush, brush)) {
    // Cannot be mistaken for a colour, since an RGB COLORREF has a zero top byte.
    return 0xFFFFFFFF;
  }
  return brush.color;
}

PLOTCORE_STATUS CGVideo::SetBorderColor(COLORREF color) {
  RequestPen(m_drawingInterface, m_borderPen, SCompatiblePenSettings{color, CCompatiblePen::eSolid, 1});
  WndInvalidate();
  return kPlotcoreDone;
}

COLORREF CGVideo::GetBorderColor() {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || m_borderPen == kNoPooledObject || !m_drawingInterface->DIGetPenSettings(m_borderPen, pen)) {
    return 0xFFFFFFFF;
  }
  return pen.color;
}

PLOTCORE_STATUS CGVideo::GetScreenShot(CDIBSectionLite* image, const RECT& place) {
  if (!image || !m_layout->IsCreated()) return kPlotcoreUnchanged;
  try {
    const BITMAPINFOHEADER* header = image->GetBitmapInfoHeader();
    const LONG height = header->biHeight;
    // Rows of a bottom-up DIB count from the bottom edge, so top and bottom swap. With height 480,
    // place at (100, 50) and inner (1, 20, 199, 149), the result is (103, 279, 301, 408).
    const RECT rows{m_inner.left + place.left + 2, height - place.top - m_inner.bottom - 2,
                    m_inner.right + place.left + 2, height - place.top - m_inner.top - 2};
    const SIZE size{header->biWidth, header->biHeight};
    if (!m_layout->VIPBlt(static_cast<BYTE*>(image->GetDIBits()), size, rows, TRUE)) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Nothing to erase: Draw covers the whole client rectangle itself.
PLOTCORE_STATUS CGVideo::DrawBkgnd(CDrawingInterface&) { return kPlotcoreUnchanged; }

PLOTCORE_STATUS CGVideo::Draw(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd) return kPlotcoreUnchanged;
  bool done = drawing.DISelectPen(m_borderPen) && drawing.DISelectBrush(m_brush) && drawing.DIDrawRectangle(m_clientRect) &&
              drawing.DISelectBrush(m_dataBrush) && drawing.DIFillRectangle(m_inner);
  // `done` stands last, so a failed drawing step does not skip letting go of the pen and brush.
  done = drawing.DISelectPen(0xFFFFFFFF) && drawing.DISelectBrush(0xFFFFFFFF) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}
