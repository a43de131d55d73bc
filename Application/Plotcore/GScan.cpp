/*
 * Builds and runs a scan window: a data rectangle framed by X, Y and Z rulers, a title and a
 * palette strip, with cursors, a grid and readings drawn over it. Create builds the children while
 * automatic layout is off, then RecalcObjPos derives the data rectangle and places the children
 * round it. Painting walks m_drawingOrder twice, once for background objects and once for the
 * rest. Axis notifications enter through UpdateRulerZoombars, which updates the matching rulers
 * and, for the first X or Y ruler, the grid and cursors. Each axis list keeps at least one entry,
 * so its front can be read without a test.
 */
#include "Application/Plotcore/GScan.h"

#include <algorithm>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorDblAxis.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GPaletteInd.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/ScreenLayout.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Window/WindowManager.h"
#include "System/Videochip/Videochip.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GScan");
constexpr COLORREF kColorKey = screen_layout::kOverlayColorKey;
constexpr long kLayoutShift = 2;
// A place above kLastPlace asks for the end of the drawing list, which is the top of the picture.
// kOnTop also stays in the entry as a mark, and SetZOrderedObjectIndex uses it to keep such
// objects after the unmarked ones.
constexpr long kOnTop = 1001;
constexpr long kLastPlace = 999;
constexpr uint32_t kMeasurePosition = 3;
constexpr uint32_t kReferencePosition = 2;
// Title colours by scheme entry (set x 2 + index).
constexpr COLORREF kScanTitleBackground[4] = {RGB(71, 158, 115), RGB(195, 250, 218), RGB(71, 115, 158),
                                              RGB(195, 218, 250)};
constexpr COLORREF kScanTitleBorder[4] = {RGB(117, 193, 155), RGB(117, 193, 155), RGB(117, 155, 193),
                                          RGB(117, 155, 193)};
constexpr COLORREF kScanTitleText[4] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)};

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

bool IsPaletteType(int32_t type) { return type == 8 || type == 10 || type == 11; }

}  // namespace

CGScan::CGScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources)
    : m_scanTypeId(scanTypeId), m_resources(resources) {
  // A constructor has no status to return, so bad arguments are reported here, and Create later
  // refuses a scan type of 0.
  if (scanTypeId == 0 || !x || !y) PlotcoreReport(kSource, __LINE__);
  m_active = false;
  m_axes[eXAxis].entries.push_back(SGraphicalAxisObjects{x, nullptr, nullptr});
  m_axes[eYAxis].entries.push_back(SGraphicalAxisObjects{y, nullptr, nullptr});
  // Without a Z axis of its own the scan lends the Y axis to the Z ruler and needs no palette.
  // SetAxis relies on this pairing and moves both together.
  m_axes[eZAxis].entries.push_back(SGraphicalAxisObjects{z ? z : y, nullptr, nullptr});
  m_paletteNeeded = m_paletteShown = z != nullptr;
}

// Windows go before the objects that wrap them. Destroying the scan window also destroys its child
// windows, so a child's handle is tested before its own DestroyWindow. A ruler is deleted before
// its generator because it was given a pointer to it.
CGScan::~CGScan() {
  if (m_hWnd) DestroyWindow();
  delete m_grid;
  if (m_paletteIndicator && m_paletteIndicator->m_hWnd) m_paletteIndicator->DestroyWindow();
  delete m_paletteIndicator;
  if (m_title && m_title->m_hWnd) m_title->DestroyWindow();
  delete m_title;
  for (SGraphicalAxis& axis : m_axes) {
    for (SGraphicalAxisObjects& entry : axis.entries) {
      if (entry.zoombar && entry.zoombar->m_hWnd) entry.zoombar->DestroyWindow();
      delete entry.zoombar;
      delete entry.generator;
    }
  }
  for (CGCursorObj*& cursor : m_cursors) {
    delete cursor;
    cursor = nullptr;
  }
  for (CGTextBox* reading : m_readings) delete reading;
  if (m_drawingInterface) {
    for (unsigned long* handle : {&m_borderPen, &m_zoomPen}) {
      if (*handle != kNoPooledObject && !m_drawingInterface->DIReleasePen(*handle)) PlotcoreReport(kSource, __LINE__);
    }
    for (unsigned long& brush : m_dataBrushes) {
      if (brush != kNoPooledObject && !m_drawingInterface->DIReleaseBrush(brush)) PlotcoreReport(kSource, __LINE__);
    }
  }
}

CGRulerZoombar* CGScan::GetNewRulerZoombarPointer() { return new CGRulerZoombar; }

// Fills just the gaps in the first entry of each axis, so a generator or ruler put there
// beforehand is kept.
PLOTCORE_STATUS CGScan::AllocateDefaultZoombarPointers() {
  for (SGraphicalAxis& axis : m_axes) {
    SGraphicalAxisObjects& entry = axis.entries.front();
    if (!entry.generator) entry.generator = new CLinearTickGenerator;
    if (!entry.zoombar) entry.zoombar = GetNewRulerZoombarPointer();
    if (!entry.zoombar) return Fail(__LINE__, kPlotcoreMissingObject);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::CreateDefaultZoombars() {
  PLOTCORE_STATUS status = AllocateDefaultZoombarPointers();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const UINT ids[3] = {eXZoombarId, eYZoombarId, eZZoombarId};
  for (int index = eXAxis; index <= eZAxis; ++index) {
    SGraphicalAxisObjects& entry = m_axes[index].entries.front();
    CGRulerZoombar* bar = entry.zoombar;
    // Automatic sizing stays off until Create has finished the children; the 1 by 1 rectangle
    // below is a placeholder that RecalcObjPos replaces.
    bar->SetAutoSizeUpdatesState(0);
    status = bar->SetTickGeneratorPointer(entry.generator, eLinearTickGenerator, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = bar->Create(RECT{0, 0, 1, 1}, this, ids[index], m_windowType, m_viewportManager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // A flipped vertical ruler has its track on the left, so the Y ruler, which stands left of the
    // data, shows it on the side away from the data.
    if (index == eYAxis) {
      bar->SetOrientation(ePlotcore_Vertical, false);
      bar->SetFlippedState(true, false);
    } else if (index == eZAxis) {
      bar->SetOrientation(ePlotcore_Vertical, false);
      bar->SetAscendant(false, false);
    }
    if (entry.axis) {
      status = bar->SetAxis(entry.axis, true);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = bar->EnableMemoryBuffer(eDrawingBuffer, eSharedViewport, CGraphicMemoryBuffer::eNoAllocation, nullptr);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Cursor slots are fixed: 0 and 1 are the X measure and reference cursors, 2 and 3 the same for Y.
// ShowCursor, SetAxis and UpdateReferenceCursors work out these numbers themselves, so the table
// cannot be reordered alone. After the front insertions below, the four stand in the drawing list
// as 3, 1, 2, 0.
PLOTCORE_STATUS CGScan::CreateCursors() {
  for (CGCursorObj*& cursor : m_cursors) {
    delete cursor;
    cursor = nullptr;
  }
  struct SDefault {
    int index;
    eGraphicalAxisIndex axis;
    uint32_t position;
    CGCursorObj::eType type;
  };
  const SDefault defaults[4] = {{0, eXAxis, kMeasurePosition, CGCursorObj::eMeasure},
                                {1, eXAxis, kReferencePosition, CGCursorObj::eReference},
                                {2, eYAxis, kMeasurePosition, CGCursorObj::eMeasure},
                                {3, eYAxis, kReferencePosition, CGCursorObj::eReference}};
  for (const SDefault& d : defaults) {
    auto* cursor = new CGCursorObj(m_drawingInterface);
    m_cursors[d.index] = cursor;
    const PLOTCORE_STATUS status =
        cursor->Create(this, static_cast<uint32_t>(d.index), m_axes[d.axis].entries.front().zoombar, d.position, d.type);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    cursor->ShowObj(true);
  }
  // Bottom of the drawing order in the order 0, 2, 1, 3: cursor 0 ends on top.
  for (int index : {0, 2, 1, 3}) m_drawingOrder.insert(m_drawingOrder.begin(), SZOrderedObjectInfo{m_cursors[index], 0});
  // The group has to be set before the decimals, because the number of decimals is looked up for
  // the cursor's current group.
  UpdateCursorsGroupID();
  for (int index = 0; index < 4; ++index) UpdateCursorDecimalQty(index);
  return UpdateDataCursorPointers();
}

// Creates, rewires or removes the data cursors of X and Y according to IsDataCursorNeeded, whose
// 0xFFFFFFFF stands for none. SetAxis calls this after an X or Y change, since a new axis can
// change the answer.
PLOTCORE_STATUS CGScan::UpdateDataCursorPointers() {
  for (int axis = eXAxis; axis <= eYAxis; ++axis) {
    const int place = axis == eXAxis ? ePlotcore_Cursor_X_Data : ePlotcore_Cursor_Y_Data;
    const uint32_t position = IsDataCursorNeeded(static_cast<eGraphicalAxisIndex>(axis));
    CGRulerZoombar* bar = m_axes[axis].entries.front().zoombar;
    if (position != 0xFFFFFFFF) {
      if (!m_cursors[place]) {
        m_cursors[place] = new CGCursorObj(m_drawingInterface);
        const PLOTCORE_STATUS status = m_cursors[place]->Create(this, 0, bar, position, CGCursorObj::eData);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
        m_drawingOrder.insert(m_drawingOrder.begin(), SZOrderedObjectInfo{m_cursors[place], 0});
      } else {
        m_cursors[place]->SetRuler(bar, 0, false);
      }
      m_cursors[place]->ShowObj(true);
      m_cursors[place]->ShowTextBox(false);
      m_cursors[place]->SetContRect(m_dataRect, false);
      m_cursors[place]->LockMouseInput(false);
      UpdateCursorDecimalQty(place);
    } else if (m_cursors[place]) {
      // The drawing list holds raw pointers, so the cursor must leave it before the delete;
      // otherwise the next paint would follow a dead pointer.
      SetZOrderedObjectIndex(m_cursors[place], -1);
      delete m_cursors[place];
      m_cursors[place] = nullptr;
    }
  }
  return UpdateCursorsGroupID();
}

// Order matters throughout: the rulers exist before the cursors that are tied to them, and
// m_autoSizeUpdates stays 0 until the children stand, so that RecalcObjPos returns at once if a
// size change arrives halfway. A failure returns with the objects made so far still held in
// members, which the destructor frees.
PLOTCORE_STATUS CGScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                               CViewportManager* manager) {
  if (m_scanTypeId == 0) return Fail(__LINE__, kPlotcoreNotApplicable);
  m_autoSizeUpdates = 0;
  PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RequestPen(m_drawingInterface, m_borderPen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  RequestPen(m_drawingInterface, m_zoomPen, SCompatiblePenSettings{RGB(0, 100, 0), CCompatiblePen::eSolid, 1});
  for (unsigned long& brush : m_dataBrushes) {
    RequestBrush(m_drawingInterface, brush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
  }
  status = CreateDefaultZoombars();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = CreateCursors();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_title = new CGTitle;
  status = m_title->Create(RECT{0, 0, 1, 1}, this, eTitleId, type, manager);
  if (PlotcoreFailed(status) || !m_title->m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  // A double click on the title reaches the scan's owner with the scan's id.
  m_title->SetDoubleClickMessageReceiver(parent);
  m_title->SetDoubleClickMessageParams(id, 0);
  SCompatibleFontSettings font;
  if (!GetFont(font)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  // Starts from the scan's own font and changes just height and width, so the title keeps the
  // other settings.
  font.height = 15;
  font.width = 4;
  if (PlotcoreFailed(m_title->SetFont(font))) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  m_grid = new CGGrid(m_drawingInterface);
  m_grid->SetParentWnd(this);
  m_grid->SetOnBkgnd(true);
  // Put at the front, the grid comes before the cursors, and as a background object it is painted
  // in the DrawBkgnd pass in any case.
  m_drawingOrder.insert(m_drawingOrder.begin(), SZOrderedObjectInfo{m_grid, 0});
  m_verticalResizeShape = LoadCursor(nullptr, IDC_SIZENS);
  m_horizontalResizeShape = LoadCursor(nullptr, IDC_SIZEWE);
  m_moveShape = LoadCursor(nullptr, IDC_SIZEALL);
  m_zoomStartShape = LoadCursor(nullptr, IDC_SIZEALL);
  m_arrowShape = LoadCursor(nullptr, IDC_ARROW);
  for (SGraphicalAxis& axis : m_axes) {
    if (!axis.entries.front().zoombar) return Fail(__LINE__, kPlotcoreMissingObject);
    axis.entries.front().zoombar->SetAutoSizeUpdatesState(1);
  }
  // From here on RecalcObjPos does real work. The palette strip is made first, because whether it
  // exists decides where the Z ruler starts.
  m_autoSizeUpdates = 1;
  UpdatePaletteIndicatorPointer();
  UpdateRulerZoombarsGroupID();
  RecalcObjPos();
  return kPlotcoreDone;
}

void CGScan::SetActive(bool active) {
  CGWndObject::SetActive(active);
  if (!active) m_zoomRatioOn = false;
}

PLOTCORE_STATUS CGScan::SizeChanged() {
  // The layout runs even when the base step failed, and the base failure is the one returned if
  // both fail.
  const PLOTCORE_STATUS base = CGWndObject::SizeChanged();
  const PLOTCORE_STATUS layout = RecalcObjPos();
  if (PlotcoreFailed(base)) return base;
  if (PlotcoreFailed(layout)) return layout;
  return base == kPlotcoreUnchanged && layout == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdatePaletteIndicatorPointer() {
  // The strip needs both a scan made with its own Z axis and an axis type that uses a palette in
  // the current group. A type that cannot be read counts as no palette.
  const bool wanted = m_paletteNeeded && IsAPaletteAxisType(eZAxis);
  bool changed = false;
  if (wanted && !m_paletteIndicator) {
    m_paletteIndicator = new CGPaletteInd;
    m_paletteIndicator->SetAutoSizeUpdatesState(0);
    const PLOTCORE_STATUS status =
        m_paletteIndicator->Create(RECT{0, 0, 1, 1}, this, ePaletteIndicatorId, m_windowType, m_viewportManager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    m_paletteIndicator->SetAutoSizeUpdatesState(1);
    m_paletteIndicator->SetColor(RGB(100, 100, 100));
    // SetPalette keeps the palette in m_palette, so a strip that was removed and is wanted again
    // gets its colours back.
    if (m_palette) m_paletteIndicator->SetPalette(m_palette);
    changed = true;
  } else if (!wanted && m_paletteIndicator) {
    if (m_paletteIndicator->m_hWnd) m_paletteIndicator->DestroyWindow();
    delete m_paletteIndicator;
    // The pointer is cleared before RecalcObjPos runs, since the layout tests it to place the Z
    // ruler.
    m_paletteIndicator = nullptr;
    changed = true;
  }
  if (changed && m_hWnd) RecalcObjPos();
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

bool CGScan::IsAPaletteAxisType(eGraphicalAxisIndex index) {
  if (index > eZAxis) return false;
  CAxis* axis = m_axes[index].entries.front().axis;
  CAxis::eAxisType type = CAxis::eAxisNone;
  return axis && !PlotcoreFailed(axis->GetAxisType(type, m_currentGroup)) && IsPaletteType(type);
}

// ---- Layout -------------------------------------------------------------------------------

PLOTCORE_STATUS CGScan::RecalcObjPos() {
  // While sizing is switched off or no window exists there is nothing to place. After that, a
  // missing ruler or title is a failure, because the code below uses them without further tests.
  if (m_autoSizeUpdates == 0 || !m_hWnd) return kPlotcoreUnchanged;
  for (const SGraphicalAxis& axis : m_axes) {
    for (const SGraphicalAxisObjects& entry : axis.entries) {
      if (!entry.zoombar) return Fail(__LINE__, kPlotcoreMissingObject);
    }
  }
  if (!m_title) return Fail(__LINE__, kPlotcoreMissingObject);
  const RECT c = m_clientRect;
  if (c.right <= c.left || c.bottom <= c.top) return kPlotcoreUnchanged;
  const bool style1 = m_borderStyle == eDoubleBorder;
  RECT d = c;
  const SGraphicalAxis& x = m_axes[eXAxis];
  const SGraphicalAxis& y = m_axes[eYAxis];
  const SGraphicalAxis& z = m_axes[eZAxis];
  // The client area gives up room on each side for its rulers. For X and Y this is one thickness
  // per entry, so two X rulers raise the bottom by twice kRulerThickness. A side without rulers,
  // or any side under the double border, also gives up kBorder.
  if (x.shown) d.bottom -= static_cast<LONG>(kRulerThickness * x.entries.size());
  if (!x.shown || style1) d.bottom -= kBorder;
  if (y.shown) d.left += static_cast<LONG>(kRulerThickness * y.entries.size());
  if (!y.shown || style1) d.left += kBorder;
  if (m_paletteNeeded) {
    if (z.shown) d.right -= kRulerThickness;
    if (m_paletteShown) d.right -= kPaletteStrip;
    if (!z.shown || !m_paletteShown || style1) d.right -= kBorder;
  } else {
    // With no palette the Z ruler takes the strip's width as well, so the data area is as wide as
    // in a palette scan with both parts shown.
    if (z.shown) d.right -= kRulerThickness + kPaletteStrip;
    if (!z.shown || style1) d.right -= kBorder;
  }
  long titleHeight = 0;
  m_title->GetHeightNeeded(titleHeight);
  if (titleHeight < 1) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (m_titleShown) d.top += static_cast<LONG>(titleHeight);
  if (!m_titleShown || style1) d.top += kBorder;

  RECT screen = d;
  ClientToScreen(&screen);
  // When the frame leaves no room, the children stay where they are and the data size becomes
  // zero. Keeping the empty rectangle makes the next usable one differ, so the layout runs again
  // then.
  if (d.right <= d.left || d.bottom <= d.top) {
    m_dataRect = d;
    m_screenDataRect = m_windowRect;
    m_dataWidth = m_dataHeight = 0;
    return kPlotcoreUnchanged;
  }
  // The screen rectangle is compared too, because moving the scan leaves the client rectangle
  // alone but shifts the place handed to m_layout. A change that alters neither rectangle is not
  // laid out; RemoveRulerZoombar clears m_dataRect for that reason.
  if (IsSameRect(d, m_dataRect) && IsSameRect(screen, m_screenDataRect)) return kPlotcoreUnchanged;
  m_dataRect = d;
  m_screenDataRect = screen;
  m_dataWidth = static_cast<int16_t>(d.right - d.left);
  m_dataHeight = static_cast<int16_t>(d.bottom - d.top);

  // A hidden scale keeps its place: laid out beside a scan that a new layout has not resized yet,
  // it would lie outside the display area.
  const long n = static_cast<long>(x.entries.size());
  for (long j = 0; j < n; ++j) {
    CGRulerZoombar* bar = x.entries[static_cast<size_t>(j)].zoombar;
    // The first ruler lies outermost and the newest next to the data. With two rulers, entry 0
    // gets d.bottom + kRulerThickness and entry 1 gets d.bottom; the Y rulers below follow the
    // same pattern to the left.
    const long top = d.bottom + kRulerThickness * (n - j) - kRulerThickness;
    if (x.shown) bar->MoveWindow(d.left, static_cast<int>(top), d.right - d.left, kRulerThickness, TRUE);
    bar->ShowWindow(x.shown ? SW_SHOW : SW_HIDE);
  }
  const long m = static_cast<long>(y.entries.size());
  for (long t = 0; t < m; ++t) {
    CGRulerZoombar* bar = y.entries[static_cast<size_t>(t)].zoombar;
    if (y.shown) {
      bar->MoveWindow(static_cast<int>(d.left - kRulerThickness * (m - t)), d.top, kRulerThickness, d.bottom - d.top,
                      TRUE);
    }
    bar->ShowWindow(y.shown ? SW_SHOW : SW_HIDE);
  }
  CGRulerZoombar* zBar = z.entries.front().zoombar;
  // Without a strip the Z ruler starts at the data edge and fills the width of both; with the
  // strip shown it starts to the right of it.
  long zLeft = d.right, zWidth = kRulerThickness + kPaletteStrip;
  if (m_paletteIndicator) {
    const long strip = m_paletteShown ? kPaletteStrip : 0;
    m_paletteIndicator->MoveWindow(d.right, d.top, static_cast<int>(strip), d.bottom - d.top, TRUE);
    m_paletteIndicator->ShowWindow(m_paletteShown ? SW_SHOW : SW_HIDE);
    zLeft = d.right + strip;
    zWidth = m_paletteShown ? kRulerThickness : kRulerThickness + kPaletteStrip;
  }
  if (z.shown) zBar->MoveWindow(static_cast<int>(zLeft), d.top, static_cast<int>(zWidth), d.bottom - d.top, TRUE);
  zBar->ShowWindow(z.shown ? SW_SHOW : SW_HIDE);
  m_title->MoveWindow(c.left, c.top, c.right - c.left, static_cast<int>(titleHeight), TRUE);
  m_title->ShowWindow(m_titleShown ? SW_SHOW : SW_HIDE);
  m_title->SizeChanged();
  for (const SGraphicalAxis& axis : m_axes) {
    for (const SGraphicalAxisObjects& entry : axis.entries) entry.zoombar->SizeChanged();
  }

  for (CGCursorObj* cursor : m_cursors) {
    if (cursor) cursor->SetContRect(d, true);
  }
  if (m_grid) m_grid->SetContRect(d, true);
  // SetViewPort reads m_screenDataRect, so it has to follow the assignment above.
  SetViewPort();
  Clear();
  const long inner = style1 ? kBorder : 1;
  // Two gaps remain where the X ruler row meets the side columns, and Draw fills them. With a
  // hidden X ruler and the double border, top and bottom coincide at c.bottom - kBorder and the
  // rectangle is empty.
  m_corners[0] = RECT{static_cast<LONG>(c.left + inner), d.bottom, d.left, static_cast<LONG>(c.bottom - inner)};
  m_corners[1] = RECT{d.right, d.bottom, static_cast<LONG>(c.right - inner), static_cast<LONG>(c.bottom - inner)};
  UpdateReadingsRects();
  FlagBackground();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetViewPort() {
  // Turns the data rectangle from screen into video coordinates with inclusive right and bottom
  // edges, hence the -1. With the video origin at 0, a data area of 100 to 300 across and 50 to
  // 250 down becomes 100 to 299 and 48 to 247. As the edges are inclusive, right equal to left is
  // still one pixel.
  const RECT video = GetVideoRect();
  const RECT place{m_screenDataRect.left - video.left, static_cast<LONG>(m_screenDataRect.top - video.top - kLayoutShift),
                   m_screenDataRect.right - video.left - 1,
                   static_cast<LONG>(m_screenDataRect.bottom - video.top - kLayoutShift - 1)};
  if (place.right < place.left || place.bottom < place.top) return kPlotcoreUnchanged;
  return m_layout.SetPosition(place) ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateReadingsRects() {
  CAxis* y = m_axes[eYAxis].entries.front().axis;
  CAxis::eAxisType type = CAxis::eAxisNone;
  const bool row = y && !PlotcoreFailed(y->GetAxisType(type, m_currentGroup)) && type == 0;
  for (size_t i = 0; i < m_readings.size(); ++i) {
    // For a Y axis of type 0 the readings run leftwards in a row from the top right corner,
    // otherwise they stack downwards from there. Reading 1 in a row spans from right - 2 *
    // kReadingWidth to right - kReadingWidth.
    const LONG k = static_cast<LONG>(i);
    const RECT r = row ? RECT{static_cast<LONG>(m_dataRect.right - kReadingWidth * (k + 1)), m_dataRect.top,
                              static_cast<LONG>(m_dataRect.right - kReadingWidth * k),
                              static_cast<LONG>(m_dataRect.top + kReadingHeight)}
                       : RECT{static_cast<LONG>(m_dataRect.right - kReadingWidth),
                              static_cast<LONG>(m_dataRect.top + kReadingHeight * k), m_dataRect.right,
                              static_cast<LONG>(m_dataRect.top + kReadingHeight * (k + 1))};
    m_readings[i]->SetContRect(m_dataRect, false);
    m_readings[i]->SetRect(r, true);
  }
  return kPlotcoreDone;
}

// ---- Drawing ------------------------------------------------------------------------------

PLOTCORE_STATUS CGScan::DrawBkgnd(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd || !m_active) return kPlotcoreUnchanged;
  const RECT& c = m_clientRect;
  const RECT& d = m_dataRect;
  const bool style1 = m_borderStyle == eDoubleBorder;
  bool done = drawing.DISelectPen(m_borderPen) && drawing.DISelectBrush(m_brush) && drawing.DIDrawRectangle(c);
  // The draw call stands before && done, so the line is attempted even after an earlier one has
  // failed; the failure is reported once, at the end.
  auto hline = [&](long y, long from, long to) {
    done = drawing.DIDrawLine(static_cast<int>(from), static_cast<int>(y), static_cast<int>(to), static_cast<int>(y)) && done;
  };
  auto vline = [&](long x, long from, long to) {
    done = drawing.DIDrawLine(static_cast<int>(x), static_cast<int>(from), static_cast<int>(x), static_cast<int>(to)) && done;
  };
  if (!m_axes[eXAxis].shown || style1) {
    hline(c.bottom - 1, c.left + 1, c.right - 1);
    hline(c.bottom - 2, c.left + 1, c.right - 1);
  }
  if (!m_axes[eYAxis].shown || style1) vline(c.left + 1, c.top + 1, c.bottom - 1);
  // The right side counts as bare just when both the Z ruler and the palette strip are hidden, as
  // either of them covers the edge.
  if ((!m_axes[eZAxis].shown && !m_paletteShown) || style1) {
    vline(c.right - 1, c.top + 1, c.bottom - 1);
    vline(c.right - 2, c.top + 1, c.bottom - 1);
  }
  if (!m_titleShown) hline(c.top + 1, c.left + 1, c.right - 1);
  if (m_titleShown && style1) {
    hline(d.top - 1, c.left + 1, c.right - 1);
    hline(d.top - 2, c.left + 1, c.right - 1);
  }
  done = drawing.DISelectPen(0xFFFFFFFF) && drawing.DISelectBrush(0xFFFFFFFF) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return UpdateBackGround(drawing);
}

PLOTCORE_STATUS CGScan::UpdateBackGround(CDrawingInterface& drawing) {
  for (const SZOrderedObjectInfo& entry : m_drawingOrder) {
    // Entries can hold a null object, because SetZOrderedObjectIndex pads the list when a place
    // beyond its end is asked for. Background objects are painted here and skipped by DrawObj, so
    // an object falls in one of the two passes.
    if (!entry.object || !entry.object->IsOnBkgnd()) continue;
    const PLOTCORE_STATUS status = entry.object->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::DrawObj(CDrawingInterface& drawing) {
  for (const SZOrderedObjectInfo& entry : m_drawingOrder) {
    if (!entry.object || entry.object->IsOnBkgnd()) continue;
    const PLOTCORE_STATUS status = entry.object->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::Draw(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd || !m_active) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = DrawObj(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = DrawMouseZoom(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The corners are painted after the objects and the zoom frame. Empty ones are left out, and the
  // fill stands before && done so that one failure does not stop the other corner.
  bool done = drawing.DISelectBrush(m_dataBrushes[0]);
  for (const RECT& corner : m_corners) {
    if (corner.right > corner.left && corner.bottom > corner.top) done = drawing.DIFillRectangle(corner) && done;
  }
  done = drawing.DISelectBrush(0xFFFFFFFF) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}

// ---- Drawing order ------------------------------------------------------------------------

PLOTCORE_STATUS CGScan::SetZOrderedObjectIndex(std::vector<SZOrderedObjectInfo>& list, CGDynObject* object,
                                               const long& z) {
  if (!object) return kPlotcoreUnchanged;
  const bool last = z > kLastPlace;
  // An object already in the list is erased before the insertion, so size - 1 is then the end of
  // the shortened list. A new object c marked kOnTop first lands one place early among unmarked a
  // and b, as [a, c, b], and the partition below makes it [a, b, c].
  long place = last ? std::max<long>(0, static_cast<long>(list.size()) - 1) : z;
  if ((last || z >= 0) && place >= 0 && static_cast<size_t>(place) < list.size() &&
      list[static_cast<size_t>(place)].object == object && list[static_cast<size_t>(place)].z == z) {
    return kPlotcoreUnchanged;
  }
  // Invalidates the objects while they are still listed, the one to be removed among them, so that
  // its area is repainted too.
  for (const SZOrderedObjectInfo& entry : list) {
    if (entry.object) entry.object->WndInvalidateRect(entry.object->GetContRect());
  }
  list.erase(std::remove_if(list.begin(), list.end(), [&](const SZOrderedObjectInfo& e) { return e.object == object; }),
             list.end());
  // Place -1 ends here as a plain removal, which must come before the object is deleted. Other
  // negative places become 0.
  if (z == -1) return kPlotcoreDone;
  if (place < 0) place = 0;
  // Padding creates entries without an object, so a place beyond the end can be used; loops over
  // this list must test for null.
  if (static_cast<size_t>(place) > list.size()) list.resize(static_cast<size_t>(place));
  list.insert(list.begin() + place, SZOrderedObjectInfo{object, z});
  // Objects marked 1001 stay above everything, in their order.
  std::stable_partition(list.begin(), list.end(), [](const SZOrderedObjectInfo& e) { return e.z != kOnTop; });
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetZOrderedObjectIndex(CGDynObject* object, const long& z) {
  return SetZOrderedObjectIndex(m_drawingOrder, object, z);
}

// ---- Axes ---------------------------------------------------------------------------------

CAxis* CGScan::GetAxis(eGraphicalAxisIndex index, long entry) const {
  if (index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) return nullptr;
  return m_axes[index].entries[static_cast<size_t>(entry)].axis;
}

CGRulerZoombar* CGScan::GetRulerZoombar(eGraphicalAxisIndex index, long entry) const {
  if (index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) return nullptr;
  return m_axes[index].entries[static_cast<size_t>(entry)].zoombar;
}

CGRuler* CGScan::GetRuler(eGraphicalAxisIndex index, long entry) const { return GetRulerZoombar(index, entry); }

CTickGenerator* CGScan::GetTickGenerator(eGraphicalAxisIndex index, long entry) const {
  if (index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) return nullptr;
  return m_axes[index].entries[static_cast<size_t>(entry)].generator;
}

size_t CGScan::GetRulerQty(eGraphicalAxisIndex index) const {
  return index > eZAxis ? 0 : m_axes[index].entries.size();
}

// X and Y are searched before Z because the Z ruler may borrow the Y axis, and a shared axis
// should answer as Y. IsScanAxis searches in the same order and leaves index alone when it finds
// nothing.
CGScan::eGraphicalAxisIndex CGScan::GetAxisPosition(uint32_t axisId) const {
  for (int index = eXAxis; index <= eYAxis; ++index) {
    for (const SGraphicalAxisObjects& entry : m_axes[index].entries) {
      if (entry.axis && entry.axis->GetRegisteredID() == axisId) return static_cast<eGraphicalAxisIndex>(index);
    }
  }
  CAxis* z = m_axes[eZAxis].entries.front().axis;
  return z && z->GetRegisteredID() == axisId ? eZAxis : eNoAxis;
}

bool CGScan::IsScanAxis(uint32_t axisId, eGraphicalAxisIndex& index) const {
  for (int i = eXAxis; i <= eZAxis; ++i) {
    for (const SGraphicalAxisObjects& entry : m_axes[i].entries) {
      if (entry.axis && entry.axis->GetRegisteredID() == axisId) {
        index = static_cast<eGraphicalAxisIndex>(i);
        return true;
      }
    }
  }
  return false;
}

PLOTCORE_STATUS CGScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  if (!axis || index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) {
    return kPlotcoreBadArgument;
  }
  // Without a palette the Z ruler follows Y, so it cannot be given an axis of its own.
  if (index == eZAxis && !m_paletteNeeded) return kPlotcoreNotApplicable;
  bool zChanged = false;
  // Here the first Y axis is handed to Z as well. The call still does its work when Y is unchanged
  // but Z was out of step.
  if (index == eYAxis && entry == 0 && !m_paletteNeeded && m_axes[eZAxis].entries.front().axis != axis) {
    m_axes[eZAxis].entries.front().axis = axis;
    zChanged = true;
  }
  SGraphicalAxisObjects& target = m_axes[index].entries[static_cast<size_t>(entry)];
  if (target.axis == axis && !zChanged) return kPlotcoreUnchanged;
  target.axis = axis;
  if (index == eZAxis) zChanged = true;
  if (target.zoombar) target.zoombar->SetAxis(axis, update);
  if (index == eXAxis || index == eYAxis) {
    // Cursors 0 and 1 belong to X, 2 and 3 to Y. They are tied to the front ruler even when a
    // further entry got the new axis. The ruler was given its axis above, before SetRuler hands it
    // to the cursors.
    const int first = index == eXAxis ? 0 : 2;
    for (int i = first; i < first + 2; ++i) {
      if (!m_cursors[i]) continue;
      m_cursors[i]->SetRuler(m_axes[index].entries.front().zoombar, 0, update);
      UpdateCursorDecimalQty(i);
      m_cursors[i]->LockMouseInput(false);
    }
    UpdateZoomOnObjectIndex(index);
    UpdateDataCursorPointers();
  }
  if (zChanged) {
    CGRulerZoombar* zBar = m_axes[eZAxis].entries.front().zoombar;
    if (zBar) zBar->SetAxis(m_axes[eZAxis].entries.front().axis, update);
    UpdatePaletteIndicatorPointer();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::Set2Axis(CAxis* x, CAxis* y, int updateTools) {
  if (!x || !y) return kPlotcoreBadArgument;
  // Both axes are set without an update, and UpdateToolsPos then moves the cursors a single time
  // for the pair.
  const PLOTCORE_STATUS first = SetAxis(eXAxis, x, 0, false);
  const PLOTCORE_STATUS second = SetAxis(eYAxis, y, 0, false);
  if ((first == kPlotcoreDone || second == kPlotcoreDone) && updateTools) UpdateToolsPos();
  return first == kPlotcoreUnchanged && second == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::ActivateGraphicalAxisObjects(eGraphicalAxisIndex index, bool show) {
  if (index > eZAxis) return kPlotcoreBadArgument;
  if (m_axes[index].shown == show) return kPlotcoreUnchanged;
  m_axes[index].shown = show;
  RecalcObjPos();
  return kPlotcoreDone;
}

// ---- Groups, contexts, positions ----------------------------------------------------------

PLOTCORE_STATUS CGScan::SetCurrentGroup(const uint8_t& group) {
  if (group == m_currentGroup) return kPlotcoreUnchanged;
  m_currentGroup = group;
  // The names belong to the group being left, so the title falls back to context numbers until
  // SetContextNamesAndQuantity supplies new ones.
  m_contextNames = nullptr;
  m_contextQty = 0;
  FormatTitle();
  UpdateObjectsGroupIndex();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateRulerZoombarsGroupID() {
  bool any = false;
  for (SGraphicalAxis& axis : m_axes) {
    for (SGraphicalAxisObjects& entry : axis.entries) {
      // Groups count from 0, so an axis with two groups accepts 0 and 1. A ruler whose axis lacks
      // the group stays in its former one.
      if (entry.zoombar && entry.axis && entry.axis->GetGroupQty() > m_currentGroup) {
        entry.zoombar->SetCurrentGroup(m_currentGroup, true);
        any = true;
      }
    }
  }
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateCursorsGroupID() {
  bool any = false;
  CAxis* x = m_axes[eXAxis].entries.front().axis;
  CAxis* y = m_axes[eYAxis].entries.front().axis;
  for (CGCursorObj* cursor : m_cursors) {
    if (!cursor) continue;
    CAxis* axis = cursor->IsVertical() ? x : y;
    if (axis && axis->GetGroupQty() > m_currentGroup) {
      cursor->SetCurrentGroup(m_currentGroup, true);
      UpdateCursorDecimalQty(cursor);
      any = true;
    }
  }
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateObjectsGroupIndex() {
  // Both calls run before the test, so rulers that did not change cannot keep the cursors from
  // being updated.
  const PLOTCORE_STATUS bars = UpdateRulerZoombarsGroupID();
  const PLOTCORE_STATUS cursors = UpdateCursorsGroupID();
  return bars == kPlotcoreUnchanged && cursors == kPlotcoreUnchanged ? kPlotcoreUnchanged : kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  // Keeps the caller's pointer, not the strings. The array has to live until it is replaced or the
  // group changes, since FormatTitle reads it again on later calls.
  m_contextNames = names;
  m_contextQty = count;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetCurrentContext(const SContextIndexs& context) {
  if (context.first == m_context.first && context.second == m_context.second) return kPlotcoreUnchanged;
  m_context = context;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetCurrentScan(double position) {
  if (IsEqualWithTolerance(position, m_currentScan)) return kPlotcoreUnchanged;
  m_currentScan = position;
  if (m_encoderInTitle) FormatTitle();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetCurrentIndex(double position) {
  if (IsEqualWithTolerance(position, m_currentIndex)) return kPlotcoreUnchanged;
  m_currentIndex = position;
  if (m_encoderInTitle) FormatTitle();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetDataQty(uint16_t quantity) {
  if (quantity == 0) return kPlotcoreBadArgument;
  if (quantity == m_dataQty) return kPlotcoreUnchanged;
  m_dataQty = quantity;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetUpdateState(ePlotcore_Update_State state) {
  if (state == m_updateState) return kPlotcoreUnchanged;
  m_updateState = state;
  return kPlotcoreDone;
}

// ---- Title --------------------------------------------------------------------------------

CGTitle* CGScan::GetTitlePtr() {
  if (!m_title) PlotcoreReport(kSource, __LINE__);
  return m_title;
}

PLOTCORE_STATUS CGScan::ShowTitle(const bool& show, const bool& update) {
  if (show == m_titleShown) return kPlotcoreUnchanged;
  m_titleShown = show;
  if (update) {
    RecalcObjPos();
    WndInvalidate();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetName(const std::u16string& name) {
  m_name = name;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetTitleUnit(const std::u16string& unit) {
  if (unit == m_titleUnit) return kPlotcoreUnchanged;
  m_titleUnit = unit;
  return m_encoderInTitle ? FormatTitle() : kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetFormatTitleString(const std::u16string& format) {
  m_titleFormat = format;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetFormatTitleStringContext(const std::u16string& format) {
  m_titleFormatContext = format;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetFormatTitleStringCoderPartMillimeter(const std::u16string& format) {
  m_titleFormatMillimetre = format;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::SetFormatTitleStringCoderPartInch(const std::u16string& format) {
  m_titleFormatInch = format;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::ShowCoderPositionInTitleBar(const bool& show) {
  if (show == m_encoderInTitle) return kPlotcoreUnchanged;
  m_encoderInTitle = show;
  return FormatTitle();
}

PLOTCORE_STATUS CGScan::FormatTitle() {
  CString text;
  const unsigned group = m_currentGroup + 1u;
  // The context is named when its index lies within the list and numbered otherwise. Group 0 and
  // context 3 with three names give group 1 and number 4. The two formats differ in their third
  // argument, text in one and an unsigned number in the other, so a format string cannot be moved
  // from one setter to the other.
  if (m_contextNames && m_context.first < m_contextQty) {
    text.Format(m_titleFormatContext.c_str(), m_name.c_str(), group, m_contextNames[m_context.first].c_str());
  } else {
    text.Format(m_titleFormat.c_str(), m_name.c_str(), group, m_context.first + 1u);
  }
  if (m_encoderInTitle) {
    // The number of decimals stands for the unit here: 2 picks the millimetre format and any other
    // value the inch format. This is why SetDecimalQty formats the title again.
    const std::u16string& format = m_decimals == 2 ? m_titleFormatMillimetre : m_titleFormatInch;
    CString encoder;
    encoder.Format(format.c_str(), m_currentScan, m_titleUnit.c_str(), m_currentIndex, m_titleUnit.c_str());
    text += encoder;
  }
  if (!m_title || !m_title->m_hWnd) return kPlotcoreUnchanged;
  return m_title->SetText(std::u16string(text.GetString()));
}

PLOTCORE_STATUS CGScan::UpdateTitleColors() {
  if (!m_title) return Fail(__LINE__, kPlotcoreMissingObject);
  const int entry = screen_layout::SchemeEntry(m_schemeSet, m_schemeIndex);
  // The range test guards the three colour tables below, which hold one colour per scheme entry.
  if (entry < 0 || entry >= screen_layout::kSchemeEntries) return Fail(__LINE__, kPlotcoreBadArgument);
  m_title->SetColor(kScanTitleBackground[entry]);
  m_title->SetBorderColor(kScanTitleBorder[entry]);
  if (m_title->m_hWnd) m_title->SetTextColor(kScanTitleText[entry]);
  return kPlotcoreDone;
}

// ---- Palette, grid, cursors ---------------------------------------------------------------

PLOTCORE_STATUS CGScan::ShowPalette(const bool& show, const bool& update) {
  if (!m_paletteNeeded) return kPlotcoreNotApplicable;
  if (show == m_paletteShown) return kPlotcoreUnchanged;
  m_paletteShown = show;
  if (update) {
    RecalcObjPos();
    WndInvalidate();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetPalette(CPalette* palette) {
  if (!m_paletteNeeded) return kPlotcoreNotApplicable;
  if (!palette) return kPlotcoreBadArgument;
  if (!m_paletteIndicator) return kPlotcoreMissingObject;
  // Just the pointer is kept, for a strip built later, so the palette must outlive the scan or be
  // replaced first.
  m_palette = palette;
  return m_paletteIndicator->SetPalette(palette);
}

PLOTCORE_STATUS CGScan::SetGridColor(long color) {
  if (!m_grid) return Fail(__LINE__, kPlotcoreMissingObject);
  // A colour of -1 hides the grid and leaves its own colour as it was. The grid is a background
  // object, so the change goes through FlagBackground as well as the invalidation.
  if (color == -1) {
    if (m_grid->IsVisible()) m_grid->ShowObj(false);
    m_gridShown = 0;
  } else {
    m_grid->SetColor(static_cast<COLORREF>(color));
    if (!m_grid->IsVisible()) m_grid->ShowObj(true);
    m_gridShown = 1;
  }
  FlagBackground();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::ShowCursorByIndex(int index, bool show) {
  if (index < 0 || index >= kCursorCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_cursors[index]) return kPlotcoreUnchanged;
  // While the measure and reference cursors are switched off as a set, a request to show one
  // becomes a request to hide it and is not remembered.
  if (index < 4 && !m_referenceAndMeasureShown) show = false;
  return m_cursors[index]->ShowObj(show);
}

PLOTCORE_STATUS CGScan::ShowCursor(eGraphicalAxisIndex axis, eCursorType type, bool show) {
  if (axis > eYAxis) return kPlotcoreBadArgument;
  // Y reference gives 2 + 1 = 3. A type other than eReferenceCursor selects the measure cursor, so
  // data cursors cannot be reached this way.
  const int index = (axis == eXAxis ? 0 : 2) + (type == eReferenceCursor ? 1 : 0);
  return ShowCursorByIndex(index, show);
}

bool CGScan::ShowReferenceAndMeasureCursors(bool show) {
  if (show == m_referenceAndMeasureShown) return false;
  m_referenceAndMeasureShown = show;
  // Applies one state to all slots, data cursors included, so a cursor hidden singly before is
  // shown again with the set.
  for (int index = 0; index < kCursorCount; ++index) {
    if (m_cursors[index]) m_cursors[index]->ShowObj(show);
  }
  return true;
}

PLOTCORE_STATUS CGScan::SetCursorTextShown(int index, ePlotcore_Cursor_Text_Shown mode, int update) {
  if (index < 0 || index >= kCursorCount) return kPlotcoreBadArgument;
  if (!m_cursors[index]) return kPlotcoreUnchanged;
  return m_cursors[index]->SetTextShown(mode, update != 0);
}

PLOTCORE_STATUS CGScan::ShowCursorTextBox(int index, bool show) {
  if (index < 0 || index >= kCursorCount) return kPlotcoreBadArgument;
  if (!m_cursors[index]) return kPlotcoreUnchanged;
  return m_cursors[index]->ShowTextBox(show);
}

PLOTCORE_STATUS CGScan::UpdateCursor(int index, int32_t cause) {
  if (index < 0 || index >= kCursorCount) return kPlotcoreBadArgument;
  if (!m_cursors[index]) return kPlotcoreUnchanged;
  return m_cursors[index]->Update(cause);
}

PLOTCORE_STATUS CGScan::UpdateReferenceCursors(uint32_t axisId, int32_t cause) {
  if (!m_active) return kPlotcoreUnchanged;
  // Slots 1 and 3 are the reference cursors; UpdateMeasureCursors takes 0 and 2. An axis found on
  // Z, or not at all, leaves the cursors alone.
  const eGraphicalAxisIndex axis = GetAxisPosition(axisId);
  if (axis == eXAxis) return UpdateCursor(1, cause);
  if (axis == eYAxis) return UpdateCursor(3, cause);
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateMeasureCursors(uint32_t axisId, int32_t cause) {
  if (!m_active) return kPlotcoreUnchanged;
  const eGraphicalAxisIndex axis = GetAxisPosition(axisId);
  if (axis == eXAxis) return UpdateCursor(0, cause);
  if (axis == eYAxis) return UpdateCursor(2, cause);
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateDataCursors(uint32_t axisId, int32_t cause) {
  CAxis* x = m_axes[eXAxis].entries.front().axis;
  CAxis* y = m_axes[eYAxis].entries.front().axis;
  if (x && x->GetRegisteredID() == axisId) return UpdateCursor(ePlotcore_Cursor_X_Data, cause);
  if (y && y->GetRegisteredID() == axisId) return UpdateCursor(ePlotcore_Cursor_Y_Data, cause);
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateXCursors(int32_t cause) {
  CAxis* x = m_axes[eXAxis].entries.front().axis;
  for (CGCursorObj* cursor : m_cursors) {
    // Cursors are picked by their first axis rather than by slot, so the X data cursor is reached
    // as well. Causes 2 and 3 also renew the number of decimals.
    if (!cursor || cursor->GetAxis(0) != x) continue;
    cursor->Update(cause);
    if (cause == 2 || cause == 3) UpdateCursorDecimalQty(cursor);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateYCursors(int32_t cause) {
  CAxis* y = m_axes[eYAxis].entries.front().axis;
  for (CGCursorObj* cursor : m_cursors) {
    if (!cursor || cursor->GetAxis(0) != y) continue;
    cursor->Update(cause);
    if (cause == 2 || cause == 3) UpdateCursorDecimalQty(cursor);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateToolsPos() {
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor) cursor->Update(3);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetDecimalQty(const uint8_t& quantity) {
  if (quantity == m_decimals) return kPlotcoreUnchanged;
  m_decimals = quantity;
  // The cursors take their decimals from the axis, not from quantity, which here decides the
  // title's format.
  for (int index = 0; index < kCursorCount; ++index) UpdateCursorDecimalQty(index);
  FormatTitle();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateCursorDecimalQty(CGCursorObj* cursor) {
  if (!cursor) return kPlotcoreBadArgument;
  CAxis* axis = cursor->GetAxis(0);
  if (!axis) return kPlotcoreMissingObject;
  PLOTCORE_STATUS status = kPlotcoreDone;
  const uint8_t decimals = axis->GetDefaultDecimalQty(status, cursor->GetCurrentGroup());
  if (PlotcoreFailed(status)) return status;
  return cursor->SetDecimalQty(decimals, true);
}

PLOTCORE_STATUS CGScan::UpdateCursorDecimalQty(int index) {
  if (index < 0 || index >= kCursorCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_cursors[index]) return kPlotcoreUnchanged;
  return UpdateCursorDecimalQty(m_cursors[index]);
}

PLOTCORE_STATUS CGScan::AddDoubleAxisCursor(CGCursorDblAxis* cursor) {
  if (!cursor) return kPlotcoreBadArgument;
  // The list holds a cursor once and does not own it: the destructor leaves these objects alone.
  if (std::find(m_doubleAxisCursors.begin(), m_doubleAxisCursors.end(), cursor) != m_doubleAxisCursors.end()) {
    return kPlotcoreUnchanged;
  }
  m_doubleAxisCursors.push_back(cursor);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::AddReading() {
  CGTextBox* reading = nullptr;
  try {
    reading = new CGTextBox(m_drawingInterface);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  reading->SetParentWnd(this);
  reading->SetFontHeight(15);
  reading->SetColor(RGB(0, 255, 0));
  reading->SetTextColor(RGB(0, 0, 0));
  reading->SetTextBkColor(RGB(255, 255, 255));
  m_readings.push_back(reading);
  // kOnTop keeps the reading above the cursors however they are reordered later. The scan owns the
  // text box through m_readings, while m_drawingOrder just refers to it.
  SetZOrderedObjectIndex(reading, kOnTop);
  UpdateReadingsRects();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::RemoveReading() {
  // The last remaining reading is never removed. Otherwise the text box leaves the drawing list
  // before it is deleted, as the list would keep a dead pointer.
  if (m_readings.size() < 2) return kPlotcoreUnchanged;
  SetZOrderedObjectIndex(m_readings.back(), -1);
  delete m_readings.back();
  m_readings.pop_back();
  return kPlotcoreDone;
}

// ---- Axis changes -------------------------------------------------------------------------

PLOTCORE_STATUS CGScan::UpdateRulerZoombars(uint32_t axisId, uint32_t changes) {
  if (!m_active) return kPlotcoreUnchanged;
  bool any = false;
  // The search goes on after a match, since one axis can serve several rulers: without a palette,
  // the Y axis stands in both the Y and the Z list, and both rulers must follow it.
  for (int index = eXAxis; index <= eZAxis; ++index) {
    for (size_t entry = 0; entry < m_axes[index].entries.size(); ++entry) {
      CAxis* axis = m_axes[index].entries[entry].axis;
      if (!axis || axis->GetRegisteredID() != axisId) continue;
      PLOTCORE_STATUS status = kPlotcoreUnchanged;
      if (index == eXAxis) status = UpdateXRulerZoombar(changes, static_cast<long>(entry));
      if (index == eYAxis) status = UpdateYRulerZoombar(changes, static_cast<long>(entry));
      if (index == eZAxis) status = UpdateZRulerZoombar(changes, static_cast<long>(entry));
      any = any || status == kPlotcoreDone;
    }
  }
  return any ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  CGRulerZoombar* bar = GetRulerZoombar(eXAxis, entry);
  if (!bar) return Fail(__LINE__, kPlotcoreMissingObject);
  if (bar->Update(changes) == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  // The grid and cursors follow the first ruler, so a change on a further one ends here.
  if (entry != 0) return kPlotcoreDone;
  // Bits 0x01 to 0x08 are the start and range changes of axis and ruler, which move the grid and
  // cursors. The 0x50 bits use cause 3, which also renews the decimals. A value of 0x08 therefore
  // triggers one cursor update and 0x48 two.
  if ((changes & 0x0F) != 0) {
    if (m_grid) m_grid->Update();
    UpdateXCursors(1);
  }
  if ((changes & 0x50) != 0) UpdateXCursors(3);
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  CGRulerZoombar* bar = GetRulerZoombar(eYAxis, entry);
  if (!bar) return Fail(__LINE__, kPlotcoreMissingObject);
  if (bar->Update(changes) == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  if (entry != 0) return kPlotcoreDone;
  if ((changes & 0x0F) != 0) {
    if (m_grid) m_grid->Update();
    UpdateYCursors(1);
  }
  if ((changes & 0x50) != 0) UpdateYCursors(1);
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::UpdateZRulerZoombar(uint32_t changes, long entry) {
  CGRulerZoombar* bar = GetRulerZoombar(eZAxis, entry);
  if (!bar) return Fail(__LINE__, kPlotcoreMissingObject);
  // The grid and the cursors hang on X and Y, so a repaint is enough after a Z change.
  const PLOTCORE_STATUS status = bar->Update(changes);
  WndInvalidate();
  return status;
}

bool CGScan::IsZoomed() {
  if (!m_active) return false;
  for (int index = eXAxis; index <= eYAxis; ++index) {
    const SGraphicalAxisObjects& entry = m_axes[index].entries.front();
    if (!entry.axis || !entry.zoombar) continue;
    PLOTCORE_STATUS status = kPlotcoreDone;
    // Asks in the ruler's own group, because a ruler whose axis lacks the current group is still
    // in an earlier one. One zoomed axis of the two is enough.
    if (entry.axis->IsZoomed(status, entry.zoombar->GetCurrentGroup())) return true;
  }
  return false;
}

// ---- Styles, colours, capture -------------------------------------------------------------

PLOTCORE_STATUS CGScan::SetColorScheme(const int32_t& set, const uint8_t& index) {
  if (index >= 2 || set < 0 || set > 1) return kPlotcoreBadArgument;
  // The scan's own colour is the key colour whatever the scheme, and the scheme is passed on to
  // the title. The arguments are tested before anything is changed, so a refused call leaves the
  // old colours.
  SetColor(kColorKey);
  m_schemeSet = set;
  m_schemeIndex = index;
  if (m_title) m_title->SetColorListSchemeIndex(set, index);
  UpdateTitleColors();
  FlagBackground();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetBorderStyle(const eBorderStyle& style) {
  if (style > eDoubleBorder) return kPlotcoreBadArgument;
  if (style == m_borderStyle) return kPlotcoreUnchanged;
  m_borderStyle = style;
  FlagBackground();
  // The frame widths in RecalcObjPos depend on the border style, and the parent is asked to place
  // its windows again instead of the scan laying itself out here.
  if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kRecomputePlacement, 0, 0);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetBackgroundStyle(const eBackgroundStyle& style) {
  if (style > eBackgroundStyle1) return kPlotcoreBadArgument;
  if (style == m_backgroundStyle) return kPlotcoreUnchanged;
  m_backgroundStyle = style;
  WndInvalidate();
  return kPlotcoreDone;
}

// 0xFFFFFFFF stands for no colour, be it a style out of range, a missing brush or settings that
// cannot be read.
COLORREF CGScan::GetDataZoneBackgroundColor(eBackgroundStyle style) {
  if (style > eBackgroundStyle1) return 0xFFFFFFFF;
  SCompatibleBrushSettings brush;
  if (!m_drawingInterface || m_dataBrushes[style] == kNoPooledObject ||
      !m_drawingInterface->DIGetBrushSettings(m_dataBrushes[style], brush)) {
    return 0xFFFFFFFF;
  }
  return brush.color;
}

PLOTCORE_STATUS CGScan::SetDataZoneBackgroundColor(eBackgroundStyle style, COLORREF color) {
  if (style > eBackgroundStyle1) return kPlotcoreBadArgument;
  RequestBrush(m_drawingInterface, m_dataBrushes[style], SCompatibleBrushSettings{color, CCompatibleBrush::eSolid});
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetBorderPenColor(const COLORREF& color) {
  SCompatiblePenSettings pen;
  // Reading the settings first serves two ends: an equal colour costs nothing, and otherwise pen
  // already holds the present style and width, so just the colour changes.
  if (m_drawingInterface && m_borderPen != kNoPooledObject && m_drawingInterface->DIGetPenSettings(m_borderPen, pen) &&
      pen.color == color) {
    return kPlotcoreUnchanged;
  }
  pen.color = color;
  RequestPen(m_drawingInterface, m_borderPen, pen);
  FlagBackground();
  WndInvalidate();
  return kPlotcoreDone;
}

COLORREF CGScan::GetBorderPenColor() {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || m_borderPen == kNoPooledObject || !m_drawingInterface->DIGetPenSettings(m_borderPen, pen)) {
    return 0;
  }
  return pen.color;
}

bool CGScan::SetQuadPos(const SQuadRect& quad) {
  if (quad == m_quad) return false;
  m_quad = quad;
  return true;
}

PLOTCORE_STATUS CGScan::GetScreenShot(CDIBSectionLite* image, const RECT& place) {
  if (!image || !m_layout.IsCreated()) return kPlotcoreUnchanged;
  try {
    const BITMAPINFOHEADER* header = image->GetBitmapInfoHeader();
    // A DIB with positive height is stored bottom row first, so the data rectangle is mirrored and
    // its bottom edge gives the lower row number. With height 600, place.top 0 and data rows 50 to
    // 250, rows runs from 348 to 548.
    const LONG height = header->biHeight;
    const RECT rows{m_dataRect.left + place.left + 2, height - place.top - m_dataRect.bottom - 2,
                    m_dataRect.right + place.left + 2, height - place.top - m_dataRect.top - 2};
    const SIZE size{header->biWidth, header->biHeight};
    if (!m_layout.VIPBlt(static_cast<BYTE*>(image->GetDIBits()), size, rows, TRUE)) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// ---- Further rulers and cursor settings ---------------------------------------------------

PLOTCORE_STATUS CGScan::GetAxisID(eGraphicalAxisIndex index, long entry, uint32_t& id) const {
  CAxis* axis = GetAxis(index, entry);
  if (!axis) return kPlotcoreMissingObject;
  id = axis->GetRegisteredID();
  return kPlotcoreDone;
}

bool CGScan::GetRulerAscendant(eGraphicalAxisIndex index, long entry) const {
  CGRulerZoombar* bar = GetRulerZoombar(index, entry);
  // A ruler that does not exist counts as ascending; the caller gets no error.
  bool ascendant = true;
  if (bar) bar->GetAscendant(ascendant);
  return ascendant;
}

PLOTCORE_STATUS CGScan::SetRulerAscendant(eGraphicalAxisIndex index, long entry, bool ascendant) {
  CGRulerZoombar* bar = GetRulerZoombar(index, entry);
  if (!bar) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = bar->SetAscendant(ascendant, true);
  if (status == kPlotcoreDone) Clear();
  return status;
}

PLOTCORE_STATUS CGScan::AddRulerZoombar(eGraphicalAxisIndex index, const ETickGeneratorType& type,
                                        const ePlotcore_Cursor_Text_Shown& mode, CAxis* axis, long* entry) {
  if (index != eXAxis && index != eYAxis) return kPlotcoreBadArgument;
  if (!axis) return kPlotcoreBadArgument;
  CGRulerZoombar* bar = GetNewRulerZoombarPointer();
  if (!bar) return Fail(__LINE__, kPlotcoreMissingObject);
  // A further ruler takes its values from a table its owner fills.
  CTickGenerator* generator = type == eExternalTickGenerator ? static_cast<CTickGenerator*>(new CExternalTickGenerator)
                                                             : new CLinearTickGenerator;
  SGraphicalAxis& list = m_axes[index];
  // Once in the list, the ruler and generator belong to the scan, which frees them in the
  // destructor even if a later step here fails. The new entry also makes RecalcObjPos reserve one
  // more row or column when the axis is shown.
  list.entries.push_back(SGraphicalAxisObjects{axis, bar, generator});
  if (entry) *entry = static_cast<long>(list.entries.size() - 1);
  bar->SetAutoSizeUpdatesState(0);
  bar->SetTickGeneratorPointer(generator, type, false);
  PLOTCORE_STATUS status =
      bar->Create(RECT{0, 0, 1, 1}, this, index == eXAxis ? eXZoombarId : eYZoombarId, m_windowType, m_viewportManager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  bar->SetAxis(axis, false);
  bar->EnableMemoryBuffer(eDrawingBuffer, eSharedViewport, CGraphicMemoryBuffer::eNoAllocation, nullptr);
  bar->ShowZoomCursor(false, false);
  // Only rulers fed by an external generator are finished; a linear one is left as built.
  if (type != eExternalTickGenerator) return kPlotcoreBadArgument;
  // The new ruler copies orientation and direction from the first one, so both read the same way;
  // the Y branch then sets its upright, flipped form explicitly.
  CGRulerZoombar* first = list.entries.front().zoombar;
  int32_t orientation = ePlotcore_Horizontal;
  bool ascendant = true;
  first->GetOrientation(orientation);
  first->GetAscendant(ascendant);
  bar->SetOrientation(orientation, false);
  bar->SetAscendant(ascendant, false);
  if (index == eYAxis) {
    bar->SetOrientation(ePlotcore_Vertical, false);
    bar->SetFlippedState(true, false);
  }
  bar->Update(CGRulerZoombar::kAllChanges);
  // Sizing is switched back on once the ruler is complete, and the layout runs after the cursors
  // know the new ruler.
  bar->SetAutoSizeUpdatesState(1);
  const int firstCursor = index == eXAxis ? 0 : 2;
  for (int i = firstCursor; i < firstCursor + 2; ++i) {
    if (m_cursors[i]) m_cursors[i]->AddRuler(bar, mode);
  }
  RecalcObjPos();
  list.entries.front().axis->ForceMessage(plotcore_msg::kAxisStartAndRange, -1, m_currentGroup, true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::RemoveRulerZoombar(eGraphicalAxisIndex index) {
  if (index != eXAxis && index != eYAxis) return kPlotcoreBadArgument;
  SGraphicalAxis& list = m_axes[index];
  // The first ruler is never removed, which is what lets the other methods read entries.front()
  // unchecked.
  if (list.entries.size() < 2) return kPlotcoreUnchanged;
  const int firstCursor = index == eXAxis ? 0 : 2;
  for (int i = firstCursor; i < firstCursor + 2; ++i) {
    // The cursors let go of the ruler before it is destroyed, and the ruler goes before the
    // generator it was given.
    if (m_cursors[i]) m_cursors[i]->RemoveRuler();
  }
  SGraphicalAxisObjects last = list.entries.back();
  list.entries.pop_back();
  if (last.zoombar && last.zoombar->m_hWnd) last.zoombar->DestroyWindow();
  delete last.zoombar;
  delete last.generator;
  // With the axis hidden, the number of rulers has no bearing on the data rectangle, and
  // RecalcObjPos would take the layout as unchanged. An empty m_dataRect makes it run.
  m_dataRect = RECT{0, 0, 0, 0};
  RecalcObjPos();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetRulerZoombarUnitAbbreviation(eGraphicalAxisIndex index, long entry,
                                                        const std::u16string& unit) {
  // Z is refused outright, while an entry that does not exist gives Unchanged rather than an
  // error. SetRulerZoombarNbOfDigit answers the same way.
  if (index == eZAxis) return kPlotcoreBadArgument;
  if (index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) {
    return kPlotcoreUnchanged;
  }
  CGRulerZoombar* bar = GetRulerZoombar(index, entry);
  if (!bar) return kPlotcoreMissingObject;
  return bar->SetUnitAbbreviation(unit);
}

PLOTCORE_STATUS CGScan::SetRulerZoombarNbOfDigit(eGraphicalAxisIndex index, long entry, uint8_t digits) {
  if (index == eZAxis) return kPlotcoreBadArgument;
  if (index > eZAxis || entry < 0 || static_cast<size_t>(entry) >= m_axes[index].entries.size()) {
    return kPlotcoreUnchanged;
  }
  CGRulerZoombar* bar = GetRulerZoombar(index, entry);
  if (!bar) return kPlotcoreMissingObject;
  return bar->SetNbOfDigit(digits);
}

bool CGScan::IsCursorVisible(eGraphicalAxisIndex axis, eCursorType type) const {
  if (axis > eYAxis) return false;
  const CGCursorObj* cursor = m_cursors[(axis == eXAxis ? 0 : 2) + (type == eReferenceCursor ? 1 : 0)];
  return cursor && cursor->IsVisible();
}

PLOTCORE_STATUS CGScan::ShowManualCursors(bool show) {
  // Goes through ShowCursorByIndex, so the cursors stay hidden as long as
  // m_referenceAndMeasureShown is false.
  for (int index = 0; index < 4; ++index) ShowCursorByIndex(index, show);
  return kPlotcoreDone;
}

namespace {

// The cursor kind a cursor type names: the data cursors are a kind of their own.
CGCursorObj::eType CursorKindOf(CGScan::eCursorType type) {
  switch (type) {
    case CGScan::eReferenceCursor: return CGCursorObj::eReference;
    case CGScan::eDataCursor: return CGCursorObj::eData;
    default: return CGCursorObj::eMeasure;
  }
}

}  // namespace

PLOTCORE_STATUS CGScan::IsCursorMouseInputLocked(uint32_t axisId, eCursorType type, int* locked) {
  if (!locked) return kPlotcoreBadArgument;
  const CGCursorObj::eType wanted = CursorKindOf(type);
  // The first cursor with the axis and kind decides. Without a match, locked becomes 0 and the
  // status Unchanged, so a caller can tell an unlocked cursor from an absent one.
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor && cursor->GetAxisID(0) == axisId && cursor->GetType() == wanted) {
      *locked = cursor->IsMouseInputLocked() ? 1 : 0;
      return kPlotcoreDone;
    }
  }
  *locked = 0;
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::LockCursorMouseInput(uint32_t axisId, eCursorType type, int lock) {
  const CGCursorObj::eType wanted = CursorKindOf(type);
  for (CGCursorObj* cursor : m_cursors) {
    if (cursor && cursor->GetAxisID(0) == axisId && cursor->GetType() == wanted) {
      cursor->LockMouseInput(lock != 0);
      return kPlotcoreDone;
    }
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGScan::CursorStartOnTop() {
  // Fills places 0 to 3 with cursors 3, 2, 1, 0. Later entries are painted above earlier ones, so
  // cursor 0 lies above the other three. Going upwards from place 0 matters, as an insertion
  // pushes back what follows while the places already filled stay put.
  for (long place = 0; place < 4; ++place) SetZOrderedObjectIndex(m_cursors[3 - place], place);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::ForceCursorsTextBoxAlignment() {
  for (CGCursorObj* cursor : m_cursors) {
    if (!cursor) continue;
    cursor->ForceTextBoxAlignment();
    cursor->Update();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetZoomPenColor(COLORREF color) {
  SCompatiblePenSettings pen;
  // The pen is read, altered and requested again, so its style and width survive a colour change;
  // SetZoomPenStyle does the same to keep the colour.
  if (!m_drawingInterface || !m_drawingInterface->DIGetPenSettings(m_zoomPen, pen)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  if (pen.color == color) return kPlotcoreUnchanged;
  pen.color = color;
  RequestPen(m_drawingInterface, m_zoomPen, pen);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetZoomPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || !m_drawingInterface->DIGetPenSettings(m_zoomPen, pen)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  if (pen.style == style) return kPlotcoreUnchanged;
  pen.style = style;
  RequestPen(m_drawingInterface, m_zoomPen, pen);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScan::SetScreenToOutputMultiplicator(const double& x, const double& y) {
  if (IsEqualWithTolerance(x, 0) || IsEqualWithTolerance(y, 0)) return kPlotcoreBadArgument;
  return SetViewPort();
}

void CGScan::InitResourceHandle(HINSTANCE& saved) {
  // Pairs with RestoreResourceHandle: the current handle is saved even when the scan has no module
  // of its own, so restoring is right in either case. Without the second call, later resource
  // lookups would stay in the scan's module.
  saved = AfxGetResourceHandle();
  if (m_resources) AfxSetResourceHandle(m_resources);
}

void CGScan::RestoreResourceHandle(const HINSTANCE& saved) { AfxSetResourceHandle(saved); }
