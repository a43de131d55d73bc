#include "Application/Plotcore/GTextBox.h"

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"GTextBox");
constexpr UINT kCentredSingleLine = 0x12;
}  // namespace

CGTextBox::CGTextBox(CDrawingInterface* drawing) : CGDynObject(drawing) {
  RequestBrush(m_drawing, m_textBackgroundBrush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
}

CGTextBox::~CGTextBox() {
  if (m_drawing && m_textBackgroundBrush != kNoPooledObject && !m_drawing->DIReleaseBrush(m_textBackgroundBrush)) {
    PlotcoreReport(kSource, __LINE__);
  }
}

PLOTCORE_STATUS CGTextBox::SetText(const std::u16string& text) {
  if (text == m_text) return kPlotcoreUnchanged;
  m_text = text;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTextBox::SetTextColor(COLORREF color) {
  if (color == m_textColor) return kPlotcoreUnchanged;
  m_textColor = color;
  WndInvalidateRect();
  return kPlotcoreDone;
}

COLORREF CGTextBox::GetTextBkColor() {
  SCompatibleBrushSettings brush;
  if (!m_drawing || m_textBackgroundBrush == kNoPooledObject ||
      !m_drawing->DIGetBrushSettings(m_textBackgroundBrush, brush)) {
    return 0xFFFFFFFF;
  }
  return brush.color;
}

PLOTCORE_STATUS CGTextBox::SetTextBkColor(COLORREF color) {
  SCompatibleBrushSettings brush{0, CCompatibleBrush::eSolid};
  if (!m_drawing || (m_textBackgroundBrush != kNoPooledObject &&
                     !m_drawing->DIGetBrushSettings(m_textBackgroundBrush, brush))) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  if (m_textBackgroundBrush != kNoPooledObject && brush.color == color) return kPlotcoreUnchanged;
  brush.color = color;
  RequestBrush(m_drawing, m_textBackgroundBrush, brush);
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTextBox::SetStyle(ePlotcore_Text_Box_Style style) {
  if (style == m_style) return kPlotcoreUnchanged;
  m_style = style;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGTextBox::SetRect(const RECT& rect, bool update) {
  if (IsSameRect(rect, m_invalidateRect)) return kPlotcoreUnchanged;
  m_invalidateRect = rect;
  m_width = static_cast<int16_t>(rect.right - rect.left);
  m_height = static_cast<int16_t>(rect.bottom - rect.top);
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGTextBox::Update() {
  const PLOTCORE_STATUS status = WndInvalidateRect();
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

SIZE CGTextBox::GetTextPixLength(CDrawingInterface* drawing, PLOTCORE_STATUS& status) {
  SIZE size{0, 0};
  if (!m_visible || !drawing || !drawing->IsActive()) {
    status = kPlotcoreUnchanged;
    return size;
  }
  if (!drawing->DIGetTextPixelSize(m_font, m_text.c_str(), size)) {
    PlotcoreReport(kSource, __LINE__);
    status = kPlotcoreDrawingLayerFailed;
    return SIZE{0, 0};
  }
  status = kPlotcoreDone;
  return size;
}

PLOTCORE_STATUS CGTextBox::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  bool done = true;
  if (m_style == ePlotcore_Text_Box_Framed) {
    done = drawing.DISelectPen(m_pen) && drawing.DISelectBrush(m_textBackgroundBrush) &&
           drawing.DISetBackgroundColor(m_transparentColor) && drawing.DIDrawRectangle(m_invalidateRect) &&
           drawing.DISelectPen(0xFFFFFFFF) && drawing.DISelectBrush(0xFFFFFFFF);
  }
  if (done && !m_text.empty()) {
    done = drawing.DISelectFont(m_font) && drawing.DISetBackgroundTransparentMode(true) &&
           drawing.DISetTextColor(m_textColor) &&
           drawing.DIDrawText(m_text.c_str(), m_invalidateRect, kCentredSingleLine);
    done = drawing.DISetBackgroundTransparentMode(false) && done;
    done = drawing.DISelectFont(0xFFFFFFFF) && done;
  }
  if (!done) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  return kPlotcoreDone;
}
