#include "Application/Plotcore/GTitle.h"

#include "Application/Control/Widgetkit/CColorListCtrl.h"
#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GTitle");
constexpr UINT kCentredSingleLine = 0x12;
constexpr UINT kTableId = 1;
constexpr long kTextInset = 2;
constexpr BYTE kVariablePitchSwiss = 0x20;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

RECT Inset(const RECT& r, long by) {
  return RECT{static_cast<LONG>(r.left + by), static_cast<LONG>(r.top + by), static_cast<LONG>(r.right - by),
              static_cast<LONG>(r.bottom - by)};
}

}  // namespace

CGTitle::CGTitle() = default;

CGTitle::~CGTitle() {
  if (m_table && m_table->m_hWnd) m_table->DestroyWindow();
  m_table.reset();
  if (m_drawingInterface) {
    for (unsigned long& brush : m_backgroundBrushes) {
      // Entry 0 is the window's own brush, released by the window.
      if (&brush != &m_backgroundBrushes.front() && brush != kNoPooledObject) m_drawingInterface->DIReleaseBrush(brush);
    }
    if (m_borderPen != kNoPooledObject) m_drawingInterface->DIReleasePen(m_borderPen);
  }
}

PLOTCORE_STATUS CGTitle::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  const PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RequestPen(m_drawingInterface, m_borderPen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  m_backgroundBrushes.assign(1, m_brush);
  return status;
}

bool CGTitle::IsArrayTitle() const { return m_arrayStyle && m_table && m_table->m_hWnd; }

PLOTCORE_STATUS CGTitle::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGWndObject::SetColor(color);
  if (!m_backgroundBrushes.empty()) m_backgroundBrushes[0] = m_brush;
  return status;
}

PLOTCORE_STATUS CGTitle::SetText(const std::u16string& text) {
  if (!m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  if (IsArrayTitle()) return kPlotcoreUnchanged;
  m_text = text;
  WndInvalidateRect(m_textRect);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetText(int line, int column, const std::u16string& text, bool redraw) {
  if (!m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  if (!IsArrayTitle()) return kPlotcoreUnchanged;
  if (std::u16string(m_table->GetItemText(line, column).GetString()) == text) return kPlotcoreUnchanged;
  if (!m_table->SetItemText(line, column, text.c_str())) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (redraw) {
    RECT cell{};
    if (m_table->GetItemRect(line, &cell, LVIR_BOUNDS)) m_table->InvalidateRect(&cell, FALSE);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::GetText(std::u16string& text, int line, int column) {
  text.clear();
  if (!IsArrayTitle()) {
    text = m_text;
    return kPlotcoreDone;
  }
  if (line < 0 || column < 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (line >= m_table->GetItemCount() || column >= m_columnQty) return Fail(__LINE__, kPlotcoreNotApplicable);
  text = m_table->GetItemText(line, column).GetString();
  return kPlotcoreDone;
}

LONG CGTitle::ConvertCompatibleFontWeightToLOGFONTWeight(int32_t weight) {
  switch (weight) {
    case CCompatibleFont::eNormal:
      return FW_NORMAL;
    case CCompatibleFont::eBold:
      return FW_BOLD;
    default:
      PlotcoreReport(kSource, __LINE__);
      return 0;
  }
}

LONG CGTitle::ConvertCompatibleFontOrientationToLOGFONTEscapement(int32_t orientation) {
  switch (orientation) {
    case CCompatibleFont::eHorizontal:
      return 0;
    case CCompatibleFont::eRotated90:
      return 900;
    case CCompatibleFont::eRotated270:
      return 2700;
    default:
      PlotcoreReport(kSource, __LINE__);
      return 0;
  }
}

PLOTCORE_STATUS CGTitle::InitListCtrl() {
  try {
    if (m_table && m_table->m_hWnd) m_table->DestroyWindow();
    m_table = std::make_unique<CColorListCtrl>();
    if (!m_table->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED, m_textRect,
                         this, kTableId)) {
      m_table.reset();
      return Fail(__LINE__, kPlotcoreNoWindow);
    }
    SCompatibleFontSettings settings;
    GetFont(settings);
    LOGFONT font{};
    font.lfHeight = static_cast<LONG>(settings.height);
    font.lfWidth = static_cast<LONG>(settings.width);
    font.lfWeight = ConvertCompatibleFontWeightToLOGFONTWeight(settings.weight);
    font.lfEscapement = ConvertCompatibleFontOrientationToLOGFONTEscapement(settings.orientation);
    font.lfPitchAndFamily = kVariablePitchSwiss;
    const char16_t face[] = u"Arial";
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) font.lfFaceName[i] = face[i];
    m_titleFont.DeleteObject();
    if (!m_titleFont.CreateFontIndirect(&font)) return Fail(__LINE__, kPlotcoreSystemGraphicsFailed);
    m_table->SetFont(&m_titleFont);
    for (int column = 0; column < m_columnQty; ++column) m_table->InsertColumn(column, u"");
    if (m_table->GetItemCount() == 0) m_table->InsertItem(0, u"");
    ResizeCols();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGTitle::SetArrayStyleState(bool array) {
  if (array && m_backgroundStyle == eBackgroundPerColumn) return kPlotcoreBadArgument;
  if (!m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  m_arrayStyle = array;
  if (array) return InitListCtrl();
  if (m_table && m_table->m_hWnd) m_table->DestroyWindow();
  m_table.reset();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetLineQty(uint8_t quantity, bool update) {
  if (!IsArrayTitle()) return Fail(__LINE__, kPlotcoreNotApplicable);
  int count = m_table->GetItemCount();
  if (count == quantity) return kPlotcoreUnchanged;
  while (count < quantity) m_table->InsertItem(count++, u"");
  while (count > quantity) m_table->DeleteItem(--count);
  if (update && m_parent) m_parent->SendMessage(plotcore_msg::kTitleLinesChanged, 0, 0);
  return kPlotcoreDone;
}

uint8_t CGTitle::GetLineQty() const {
  return IsArrayTitle() ? static_cast<uint8_t>(m_table->GetItemCount()) : 1;
}

PLOTCORE_STATUS CGTitle::SetColQty(uint8_t quantity, bool update) {
  if (quantity == 0) return kPlotcoreBadArgument;
  if (quantity == m_columnQty && m_columnWidths.size() == quantity) return kPlotcoreUnchanged;
  if (IsArrayTitle()) {
    while (m_columnQty < quantity) m_table->InsertColumn(m_columnQty++, u"");
    while (m_columnQty > quantity) m_table->DeleteColumn(--m_columnQty);
  }
  m_columnQty = quantity;
  m_columnWidths.assign(quantity, 1.0 / quantity);
  m_columns.resize(quantity);
  UpdateColumnRects();
  if (update) ResizeCols();
  return kPlotcoreDone;
}

uint8_t CGTitle::GetColQty() const { return IsArrayTitle() ? m_columnQty : 1; }

PLOTCORE_STATUS CGTitle::SetColWidth(uint8_t column, double fraction, bool update) {
  if (!m_arrayStyle && m_backgroundStyle != eBackgroundPerColumn) return kPlotcoreNotApplicable;
  if (column >= m_columnWidths.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  m_columnWidths[column] = fraction;
  UpdateColumnRects();
  if (update) ResizeCols();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::GetColWidth(double& fraction, uint8_t column) {
  fraction = 0;
  if (!IsArrayTitle()) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (column >= m_columnQty) return Fail(__LINE__, kPlotcoreBadArgument);
  if (m_columnWidths.empty() || column >= m_columnWidths.size()) return Fail(__LINE__, kPlotcoreMissingObject);
  fraction = m_columnWidths[column];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::ResizeCols() {
  UpdateColumnRects();
  if (!IsArrayTitle()) return kPlotcoreUnchanged;
  RECT table{};
  m_table->GetClientRect(&table);
  const double width = table.right - table.left;
  for (size_t column = 0; column < m_columnWidths.size(); ++column) {
    m_table->SetColumnWidth(static_cast<int>(column), static_cast<int>(m_columnWidths[column] * width));
  }
  return kPlotcoreDone;
}

void CGTitle::UpdateColumnRects() {
  m_multipleRect = RECT{static_cast<LONG>(m_clientRect.left + m_leftMargin), m_clientRect.top,
                        static_cast<LONG>(m_clientRect.right - m_rightMargin), m_clientRect.bottom};
  const double width = m_multipleRect.right - m_multipleRect.left;
  double left = m_multipleRect.left;
  for (size_t column = 0; column < m_columns.size(); ++column) {
    const double fraction = column < m_columnWidths.size() ? m_columnWidths[column] : 0;
    m_columns[column].rect = RECT{static_cast<LONG>(left), m_multipleRect.top,
                                  static_cast<LONG>(left + fraction * width), m_multipleRect.bottom};
    left += fraction * width;
  }
}

PLOTCORE_STATUS CGTitle::GetHeightNeeded(long& height) {
  height = kSingleTextHeight;
  if (!IsArrayTitle()) return kPlotcoreDone;
  long sum = 0;
  for (int line = 0; line < GetLineQty(); ++line) {
    RECT r{};
    if (!m_table->GetItemRect(line, &r, LVIR_BOUNDS)) {
      height = kSingleTextHeight;
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    sum += r.bottom - r.top;
  }
  height = sum + 4;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetBorderColor(COLORREF color) {
  SCompatiblePenSettings pen;
  if (m_drawingInterface && m_borderPen != kNoPooledObject && m_drawingInterface->DIGetPenSettings(m_borderPen, pen) &&
      pen.color == color) {
    return kPlotcoreUnchanged;
  }
  pen.color = color;
  RequestPen(m_drawingInterface, m_borderPen, pen);
  WndInvalidate();
  return kPlotcoreDone;
}

COLORREF CGTitle::GetBorderColor() {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || m_borderPen == kNoPooledObject || !m_drawingInterface->DIGetPenSettings(m_borderPen, pen)) {
    return 0xFFFFFFFF;
  }
  return pen.color;
}

PLOTCORE_STATUS CGTitle::SetTextColor(COLORREF color) {
  if (!m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  m_textColor = color;
  WndInvalidateRect(m_textRect);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetBackgroundColorQuantity(uint8_t quantity) {
  if (quantity == 0) return kPlotcoreBadArgument;
  if (quantity == m_backgroundBrushes.size()) return kPlotcoreUnchanged;
  while (m_backgroundBrushes.size() > quantity) {
    if (m_drawingInterface && m_backgroundBrushes.back() != kNoPooledObject) {
      m_drawingInterface->DIReleaseBrush(m_backgroundBrushes.back());
    }
    m_backgroundBrushes.pop_back();
  }
  while (m_backgroundBrushes.size() < quantity) m_backgroundBrushes.push_back(kNoPooledObject);
  if (!m_backgroundBrushes.empty()) m_backgroundBrushes[0] = m_brush;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetBackgroundColor(uint8_t index, COLORREF color) {
  if (index >= m_backgroundBrushes.size()) return kPlotcoreBadArgument;
  if (index == 0) return SetColor(color);
  RequestBrush(m_drawingInterface, m_backgroundBrushes[index], SCompatibleBrushSettings{color, CCompatibleBrush::eSolid});
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::GetBackgroundColor(uint8_t index, COLORREF& color) {
  if (index >= m_backgroundBrushes.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  SCompatibleBrushSettings brush;
  const unsigned long id = index == 0 ? m_brush : m_backgroundBrushes[index];
  color = m_drawingInterface && id != kNoPooledObject && m_drawingInterface->DIGetBrushSettings(id, brush)
              ? brush.color
              : 0xFFFFFFFF;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetBackgroundStyle(eBackgroundStyle style, uint8_t leftMargin, uint8_t rightMargin) {
  if (style > eBackgroundPerColumn) return kPlotcoreBadArgument;
  if (style == eBackgroundPerColumn && IsArrayTitle()) return kPlotcoreBadArgument;
  if (style == m_backgroundStyle && leftMargin == m_leftMargin && rightMargin == m_rightMargin) {
    return kPlotcoreUnchanged;
  }
  m_backgroundStyle = style;
  m_leftMargin = leftMargin;
  m_rightMargin = rightMargin;
  if (m_columns.size() != m_columnQty) m_columns.resize(m_columnQty);
  if (m_columnWidths.size() != m_columnQty) m_columnWidths.assign(m_columnQty, 1.0 / m_columnQty);
  UpdateColumnRects();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetColumnBrushIndex(uint8_t column, uint8_t brush) {
  if (column >= m_columns.size() || brush >= m_backgroundBrushes.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  m_columns[column].brush = brush;
  WndInvalidateRect(m_columns[column].rect);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::GetColumnBrushIndex(uint8_t column, uint8_t& brush) {
  if (column >= m_columns.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  brush = m_columns[column].brush;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTitle::SetColorListSchemeIndex(int32_t set, uint8_t index) {
  if (set == m_schemeSet && index == m_schemeIndex) return kPlotcoreUnchanged;
  m_schemeSet = set;
  m_schemeIndex = index;
  return kPlotcoreDone;
}

void CGTitle::SetDoubleClickMessageParams(WPARAM wParam, LPARAM lParam) {
  m_doubleClickWParam = wParam;
  m_doubleClickLParam = lParam;
}

void CGTitle::GetDoubleClickMessageParams(WPARAM& wParam, LPARAM& lParam) const {
  wParam = m_doubleClickWParam;
  lParam = m_doubleClickLParam;
}

void CGTitle::OnLButtonDblClk(UINT flags, CPoint point) {
  CGWndObject::OnLButtonDblClk(flags, point);
  if (!m_doubleClickMessage) return;
  CWnd* receiver = m_doubleClickReceiver && m_doubleClickReceiver->m_hWnd ? m_doubleClickReceiver : m_parent;
  if (receiver && receiver->m_hWnd) {
    receiver->SendMessage(plotcore_msg::kTitleDoubleClick, m_doubleClickWParam, m_doubleClickLParam);
  }
}

PLOTCORE_STATUS CGTitle::SizeChanged() {
  const PLOTCORE_STATUS status = CGWndObject::SizeChanged();
  if (m_clientHeight <= 4) return status;
  m_textRect = Inset(m_clientRect, kTextInset);
  UpdateColumnRects();
  if (IsArrayTitle()) {
    m_table->MoveWindow(&m_textRect, TRUE);
    m_table->Invalidate(FALSE);
  }
  ResizeCols();
  return status;
}

PLOTCORE_STATUS CGTitle::DrawBkgnd(CDrawingInterface&) { return kPlotcoreUnchanged; }

PLOTCORE_STATUS CGTitle::Draw(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd) return kPlotcoreUnchanged;
  bool done = drawing.DISelectPen(m_borderPen) && drawing.DISelectBrush(m_brush) && drawing.DIDrawRectangle(m_clientRect);
  done = drawing.DISelectPen(0xFFFFFFFF) && drawing.DISelectBrush(0xFFFFFFFF) && done;
  if (IsArrayTitle()) {
    m_table->Invalidate(FALSE);
  } else {
    if (m_backgroundStyle == eBackgroundPerColumn) {
      for (const SColumn& column : m_columns) {
        if (column.brush == 0 || column.brush >= m_backgroundBrushes.size()) continue;
        done = drawing.DISelectBrush(m_backgroundBrushes[column.brush]) && drawing.DIFillRectangle(column.rect) &&
               drawing.DISelectBrush(0xFFFFFFFF) && done;
      }
    }
    if (!m_text.empty()) {
      done = drawing.DISelectFont(m_font) && drawing.DISetBackgroundTransparentMode(true) &&
             drawing.DISetTextColor(m_textColor) && drawing.DIDrawText(m_text.c_str(), m_textRect, kCentredSingleLine) &&
             done;
      done = drawing.DISetBackgroundTransparentMode(false) && drawing.DISelectFont(0xFFFFFFFF) && done;
    }
  }
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}
