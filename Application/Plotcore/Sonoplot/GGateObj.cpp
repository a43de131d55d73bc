#include "Application/Plotcore/Sonoplot/GGateObj.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/TextFormat.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GGateObj");
constexpr UINT kWholeGateKey = MK_SHIFT;
constexpr long kTextHeight = 17;
constexpr COLORREF kTextColor = 0x00000000;
constexpr COLORREF kTextBackground = 0x00FFFFFF;
constexpr int kSchemeCount = 2;
// By gate (I, A, B) and colour scheme.
constexpr COLORREF kGateColors[3][kSchemeCount] = {
    {0x0000FFFF, 0x0000DDDD},
    {0x000000FF, 0x001515C5},
    {0x0000FF00, 0x000FCB1C},
};

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// "%.2f" without trailing zeros, and without the point when nothing follows it.
std::u16string GateText(double value) {
  std::u16string text = FormatFixed(value, 2);
  while (!text.empty() && text.back() == u'0') text.pop_back();
  if (!text.empty() && text.back() == u'.') text.pop_back();
  return text;
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Holds(const RECT& band, const POINT& point) {
  return band.left <= point.x && point.x < band.right && band.top <= point.y && point.y < band.bottom;
}

LONG Short(long value) { return static_cast<int16_t>(value); }

}  // namespace

// A step that reported its own failure.
#define GATE_STEP(expression)                              \
  do {                                                     \
    const PLOTCORE_STATUS step_ = (expression);            \
    if (PlotcoreFailed(step_)) return step_;               \
  } while (false)

CGGateObj::CGGateObj(CDrawingInterface* drawing) : CGAxisGate(drawing) { m_visible = false; }

CGGateObj::~CGGateObj() {
  for (CGTextBox*& box : m_texts) {
    delete box;
    box = nullptr;
  }
}

template <class Apply>
PLOTCORE_STATUS CGGateObj::ForEachText(unsigned long line, Apply apply) {
  for (CGTextBox* box : m_texts) {
    if (!box) return Fail(line, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = apply(*box);
    if (PlotcoreFailed(status)) return Fail(line, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::Create(CGWndObject* parent, uint32_t id, CGRuler* xRuler, CGRuler* yRuler,
                                  CCScanDataProcessorUltrasound::eGate gate, uint8_t parts) {
  if (parts < 1 || parts > kAllParts || !xRuler || !yRuler) return kPlotcoreBadArgument;
  try {
    for (CGTextBox*& box : m_texts) {
      if (box) continue;
      box = new (std::nothrow) CGTextBox(m_drawing);
      if (!box) return Fail(__LINE__, kPlotcoreMissingObject);
      // Texts show only while a part is grabbed.
      box->ShowObj(false);
    }
    PLOTCORE_STATUS status = SetParentWnd(parent);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetID(id);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    m_parts = parts;
    m_xRuler = xRuler;
    m_gate = gate;
    m_yRuler = yRuler;
    m_xAxis = xRuler->GetAxis();
    if (!m_xAxis) return Fail(__LINE__, kPlotcoreMissingObject);
    m_yAxis = yRuler->GetAxis();
    if (!m_yAxis) return Fail(__LINE__, kPlotcoreMissingObject);
    status = ForEachText(__LINE__, [](CGTextBox& box) { return box.SetFontHeight(kTextFontHeight); });
    if (PlotcoreFailed(status)) return status;
    return AssignColors();
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGGateObj::AssignColors() {
  PLOTCORE_STATUS status = ForEachText(__LINE__, [](CGTextBox& box) {
    const PLOTCORE_STATUS text = box.SetTextColor(kTextColor);
    return PlotcoreFailed(text) ? text : box.SetTextBkColor(kTextBackground);
  });
  if (PlotcoreFailed(status)) return status;
  // A gate or scheme outside the table keeps its colour.
  if (m_gate >= CCScanDataProcessorUltrasound::eGateI && m_gate <= CCScanDataProcessorUltrasound::eGateB &&
      m_scheme < kSchemeCount) {
    status = SetColor(kGateColors[m_gate][m_scheme]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  WndInvalidateRect();
  return kPlotcoreDone;
}

// --- Settings -----------------------------------------------------------------------------

PLOTCORE_STATUS CGGateObj::SetXCurrentGroup(uint8_t group, bool update) {
  if (group == m_xGroup) return kPlotcoreUnchanged;
  if (!m_xAxis) return Fail(__LINE__, kPlotcoreMissingObject);
  if (group >= m_xAxis->GetGroupQty()) return kPlotcoreBadArgument;
  m_xGroup = group;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetYCurrentGroup(uint8_t group, bool update) {
  if (group == m_yGroup) return kPlotcoreUnchanged;
  if (!m_yAxis) return Fail(__LINE__, kPlotcoreMissingObject);
  if (group >= m_yAxis->GetGroupQty()) return kPlotcoreBadArgument;
  m_yGroup = group;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetOrientation(ePlotcore_Orientation orientation, bool update) {
  if (orientation != ePlotcore_Horizontal && orientation != ePlotcore_Vertical) return kPlotcoreBadArgument;
  if (orientation == m_orientation) return kPlotcoreUnchanged;
  m_orientation = orientation;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetStartIndex(uint8_t index, bool update) {
  if (index == m_startIndex) return kPlotcoreUnchanged;
  m_startIndex = index;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetEndIndex(uint8_t index, bool update) {
  if (index == m_endIndex) return kPlotcoreUnchanged;
  m_endIndex = index;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetLevelIndex(uint8_t index, bool update) {
  if (index == m_levelIndex) return kPlotcoreUnchanged;
  m_levelIndex = index;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetXAxis(CAxis* axis, bool update) {
  if (!axis) return kPlotcoreBadArgument;
  if (axis == m_xAxis) return kPlotcoreUnchanged;
  m_xAxis = axis;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetYAxis(CAxis* axis, bool update) {
  if (!axis) return kPlotcoreBadArgument;
  if (axis == m_yAxis) return kPlotcoreUnchanged;
  m_yAxis = axis;
  return update ? Layout(true) : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetGateIndex(CCScanDataProcessorUltrasound::eGate gate) {
  if (gate < CCScanDataProcessorUltrasound::eGateI || gate > CCScanDataProcessorUltrasound::eGateB) {
    return kPlotcoreBadArgument;
  }
  if (gate == m_gate) return kPlotcoreUnchanged;
  m_gate = gate;
  return AssignColors();
}

PLOTCORE_STATUS CGGateObj::SetColorScheme(uint8_t scheme) {
  m_scheme = scheme;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetMouseGrabTolerance(uint8_t pixels) {
  m_tolerance = pixels;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetGrabbableState(bool grabbable) {
  m_grabbable = grabbable;
  return kPlotcoreDone;
}

int16_t CGGateObj::GetStartIndex() const { return Has(kStartPart) ? m_startIndex : -1; }
int16_t CGGateObj::GetEndIndex() const { return Has(kEndPart) ? m_endIndex : -1; }
int16_t CGGateObj::GetLevelIndex() const { return Has(kLevelPart) ? m_levelIndex : -1; }

uint32_t CGGateObj::GetXAxisID(PLOTCORE_STATUS& status) const {
  status = m_xAxis ? kPlotcoreDone : kPlotcoreMissingObject;
  return m_xAxis ? m_xAxis->GetRegisteredID() : 0;
}

uint32_t CGGateObj::GetYAxisID(PLOTCORE_STATUS& status) const {
  status = m_yAxis ? kPlotcoreDone : kPlotcoreMissingObject;
  return m_yAxis ? m_yAxis->GetRegisteredID() : 0;
}

// --- Forwarded to the text boxes -------------------------------------------------------------

COLORREF CGGateObj::GetTextColor(PLOTCORE_STATUS& status) {
  for (CGTextBox* box : m_texts) {
    if (!box) continue;
    status = kPlotcoreDone;
    return box->GetTextColor();
  }
  status = Fail(__LINE__, kPlotcoreMissingObject);
  return 0xFFFFFFFF;
}

COLORREF CGGateObj::GetTextBkColor(PLOTCORE_STATUS& status) {
  for (CGTextBox* box : m_texts) {
    if (!box) continue;
    status = kPlotcoreDone;
    return box->GetTextBkColor();
  }
  status = Fail(__LINE__, kPlotcoreMissingObject);
  return 0xFFFFFFFF;
}

PLOTCORE_STATUS CGGateObj::SetTextColor(COLORREF color) {
  return ForEachText(__LINE__, [color](CGTextBox& box) { return box.SetTextColor(color); });
}

PLOTCORE_STATUS CGGateObj::SetTextBkColor(COLORREF color) {
  return ForEachText(__LINE__, [color](CGTextBox& box) { return box.SetTextBkColor(color); });
}

PLOTCORE_STATUS CGGateObj::SetParentWnd(CGWndObject* parent) {
  const PLOTCORE_STATUS status = CGDynObject::SetParentWnd(parent);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return ForEachText(__LINE__, [parent](CGTextBox& box) { return box.SetParentWnd(parent); });
}

PLOTCORE_STATUS CGGateObj::SetID(uint32_t id) {
  const PLOTCORE_STATUS status = CGDynObject::SetID(id);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const PLOTCORE_STATUS boxes = ForEachText(__LINE__, [id](CGTextBox& box) { return box.SetID(id); });
  return PlotcoreFailed(boxes) ? boxes : status;
}

PLOTCORE_STATUS CGGateObj::SetContRect(const RECT& rect, bool update) {
  const PLOTCORE_STATUS status = CGDynObject::SetContRect(rect, false);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  const PLOTCORE_STATUS boxes =
      ForEachText(__LINE__, [&rect](CGTextBox& box) { return box.SetContRect(rect, false); });
  if (PlotcoreFailed(boxes)) return boxes;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  const PLOTCORE_STATUS status = CGDynObject::SetPenStyle(style);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  return ForEachText(__LINE__, [style](CGTextBox& box) { return box.SetPenStyle(style); });
}

PLOTCORE_STATUS CGGateObj::SetFontHeight(long height) {
  const PLOTCORE_STATUS status = CGDynObject::SetFontHeight(height);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  return ForEachText(__LINE__, [height](CGTextBox& box) { return box.SetFontHeight(height); });
}

PLOTCORE_STATUS CGGateObj::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGDynObject::SetColor(color);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  return ForEachText(__LINE__, [color](CGTextBox& box) { return box.SetColor(color); });
}

PLOTCORE_STATUS CGGateObj::SetTransparentColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGDynObject::SetTransparentColor(color);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  return ForEachText(__LINE__, [color](CGTextBox& box) { return box.SetTransparentColor(color); });
}

PLOTCORE_STATUS CGGateObj::SetOnBkgnd(bool onBackground) {
  const PLOTCORE_STATUS status = CGDynObject::SetOnBkgnd(onBackground);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  return ForEachText(__LINE__, [onBackground](CGTextBox& box) { return box.SetOnBkgnd(onBackground); });
}

PLOTCORE_STATUS CGGateObj::ShowObj(bool show) {
  const PLOTCORE_STATUS status = CGDynObject::ShowObj(show);
  if (show) {
    if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
    if (m_grabbed != ePlotcore_Is_Under_Nothing) return ShowTextsOfPart(m_grabbed);
    return status;
  }
  const PLOTCORE_STATUS boxes = ForEachText(__LINE__, [](CGTextBox& box) {
    const PLOTCORE_STATUS hidden = box.ShowObj(false);
    return PlotcoreFailed(hidden) ? hidden : kPlotcoreDone;
  });
  return PlotcoreFailed(boxes) ? boxes : status;
}

PLOTCORE_STATUS CGGateObj::ShowTextsOfPart(ePlotcore_Is_Under_Type part) {
  for (int i = 0; i < kTextCount; ++i) {
    const bool shown = part == ePlotcore_Is_Under_Body || (part == ePlotcore_Is_Under_Start && i == eStartText) ||
                       (part == ePlotcore_Is_Under_End && i == eEndText);
    if (!shown) continue;
    if (!m_texts[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = m_texts[i]->ShowObj(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// --- Screen presence ------------------------------------------------------------------------

bool CGGateObj::IsInScreen() {
  if (CGDynObject::IsInScreen()) return true;
  return std::any_of(std::begin(m_texts), std::end(m_texts), [](CGTextBox* box) { return box && box->IsInScreen(); });
}

bool CGGateObj::IsLastTimeInScreen() {
  if (CGDynObject::IsLastTimeInScreen()) return true;
  return std::any_of(std::begin(m_texts), std::end(m_texts),
                     [](CGTextBox* box) { return box && box->IsLastTimeInScreen(); });
}

RECT CGGateObj::GetInvalidateRect(PLOTCORE_STATUS& status) {
  if ((m_parts & kAllParts) == 0) {
    status = kPlotcoreUnchanged;
    return RECT{0, 0, 0, 0};
  }
  RECT area = m_invalidateRect;
  const uint8_t partOfText[kTextCount] = {kStartPart, kEndPart, kLevelPart};
  for (int i = 0; i < kTextCount; ++i) {
    if (!Has(partOfText[i])) continue;
    if (!m_texts[i]) {
      status = Fail(__LINE__, kPlotcoreMissingObject);
      return RECT{0, 0, 0, 0};
    }
    area = Union(area, m_texts[i]->GetRect());
  }
  status = kPlotcoreDone;
  return area;
}

// --- Layout ---------------------------------------------------------------------------------

PLOTCORE_STATUS CGGateObj::Update() { return Layout(true); }

PLOTCORE_STATUS CGGateObj::ReadPixel(CGRuler* ruler, double value, long& pixel) {
  if (!ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = ruler->PositionToPixel(value, pixel);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::ReadPosition(CAxis* axis, uint8_t index, uint8_t group, double& value) {
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double read = axis->GetPos(index, status, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  value = read;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::LayoutHorizontal(bool readAxes, RECT& gate, RECT (&texts)[kTextCount]) {
  long pixel = 0;
  if (Has(kStartPart)) {
    if (readAxes) GATE_STEP(ReadPosition(m_xAxis, m_startIndex, m_xGroup, m_start));
    GATE_STEP(ReadPixel(m_xRuler, m_start, pixel));
    gate.left = Short(pixel + m_container.left);
  }
  if (Has(kEndPart)) {
    if (readAxes) {
      double end = 0;
      GATE_STEP(ReadPosition(m_xAxis, m_endIndex, m_xGroup, end));
      m_range = end - m_start;
    }
    GATE_STEP(ReadPixel(m_xRuler, m_start + m_range, pixel));
    gate.right = Short(pixel + m_container.left);
  }
  long y = 0;
  if (Has(kLevelPart)) {
    if (readAxes) GATE_STEP(ReadPosition(m_yAxis, m_levelIndex, m_yGroup, m_level));
    GATE_STEP(ReadPixel(m_yRuler, m_level, pixel));
    y = Short(m_container.top + pixel);
    gate.top = Short(y - m_tolerance - 1);
    gate.bottom = Short(gate.top + 2 * m_tolerance + 2);
  } else {
    y = Short(m_container.top + (m_container.bottom - m_container.top) / 2);
  }
  texts[eStartText].top = Short(y - 9);
  texts[eStartText].bottom = Short(y + 8);
  texts[eStartText].right = gate.left;
  texts[eEndText].top = Short(y - 9);
  texts[eEndText].bottom = Short(y + 8);
  texts[eEndText].left = gate.right;
  texts[eLevelText].top = Short(gate.top - kTextHeight);
  texts[eLevelText].bottom = gate.top;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGGateObj::LayoutVertical(bool readAxes, RECT& gate, RECT (&texts)[kTextCount]) {
  long pixel = 0;
  if (Has(kStartPart)) {
    if (readAxes) GATE_STEP(ReadPosition(m_yAxis, m_startIndex, m_yGroup, m_start));
    GATE_STEP(ReadPixel(m_yRuler, m_start, pixel));
    gate.top = Short(pixel + m_container.top);
  }
  if (Has(kEndPart)) {
    if (readAxes) {
      double end = 0;
      GATE_STEP(ReadPosition(m_yAxis, m_endIndex, m_yGroup, end));
      m_range = end - m_start;
    }
    GATE_STEP(ReadPixel(m_yRuler, m_start + m_range, pixel));
    gate.bottom = Short(pixel + m_container.top);
  }
  if (Has(kLevelPart)) {
    if (readAxes) GATE_STEP(ReadPosition(m_xAxis, m_levelIndex, m_xGroup, m_level));
    GATE_STEP(ReadPixel(m_xRuler, m_level, pixel));
    const long x = Short(m_container.left + pixel);
    gate.left = Short(x - m_tolerance - 1);
    gate.right = Short(gate.left + 2 * m_tolerance + 2);
  }
  texts[eStartText].top = Short(gate.top - kTextHeight);
  texts[eStartText].bottom = gate.top;
  texts[eEndText].top = gate.bottom;
  texts[eEndText].bottom = Short(gate.bottom + kTextHeight);
  texts[eLevelText].left = gate.right;
  texts[eLevelText].top = Short(gate.top + (gate.bottom - gate.top) / 2 - 8);
  texts[eLevelText].bottom = Short(texts[eLevelText].top + kTextHeight);
  return kPlotcoreDone;
}

long CGGateObj::TextWidth(CGTextBox& box) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const SIZE size = box.GetTextPixLength(m_drawing, status);
  return std::max<long>(size.cx, kMinimumTextWidth);
}

PLOTCORE_STATUS CGGateObj::Layout(bool readAxes) {
  RECT texts[kTextCount];
  for (int i = 0; i < kTextCount; ++i) {
    if (!m_texts[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    texts[i] = m_texts[i]->GetRect();
  }
  if ((m_parts & kAllParts) == 0) return kPlotcoreUnchanged;
  RECT gate = m_container;
  const PLOTCORE_STATUS placed = m_orientation == ePlotcore_Vertical ? LayoutVertical(readAxes, gate, texts)
                                                                       : LayoutHorizontal(readAxes, gate, texts);
  if (PlotcoreFailed(placed)) return placed;
  m_invalidateRect = gate;

  m_texts[eStartText]->SetText(GateText(m_start));
  m_texts[eEndText]->SetText(GateText(m_start + m_range));
  m_texts[eLevelText]->SetText(GateText(m_level));
  for (CGTextBox* box : m_texts) box->WndInvalidateRect();

  const bool vertical = m_orientation == ePlotcore_Vertical;
  const bool body = m_grabbed == ePlotcore_Is_Under_Body;
  if (m_grabbed == ePlotcore_Is_Under_Start || body || m_wholeMove) {
    RECT& r = texts[eStartText];
    const long w = TextWidth(*m_texts[eStartText]);
    if (vertical) {
      r.left = Short(gate.left + ((gate.right - gate.left) / 2 - w / 2) - 1);
      r.right = Short(r.left + w + 1);
    } else {
      r.left = Short(r.right - w - 2);
    }
  }
  if (m_grabbed == ePlotcore_Is_Under_End || body || m_wholeMove) {
    RECT& r = texts[eEndText];
    const long w = TextWidth(*m_texts[eEndText]);
    if (vertical) {
      r.left = Short(gate.left + ((gate.right - gate.left) / 2 - w / 2) - 1);
      r.right = Short(r.left + w + 1);
    } else {
      r.right = Short(r.left + w + 2);
    }
  }
  if (body) {
    RECT& r = texts[eLevelText];
    const long w = TextWidth(*m_texts[eLevelText]);
    if (vertical) {
      r.right = Short(r.left + w + 2);
    } else {
      r.left = Short(gate.left + m_tolerance + (gate.right - gate.left - w) / 2);
      r.right = Short(r.left + w + 2);
    }
  }
  for (int i = 0; i < kTextCount; ++i) m_texts[i]->SetRect(texts[i], false);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// --- Drawing --------------------------------------------------------------------------------

PLOTCORE_STATUS CGGateObj::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    return base;
  }
  const RECT& r = m_invalidateRect;
  const long tol = m_tolerance;
  const bool vertical = m_orientation == ePlotcore_Vertical;
  bool done = drawing.DISelectPen(m_pen) && drawing.DISetBackgroundColor(m_transparentColor);
  if (done && Has(kLevelPart)) {
    if (vertical) {
      const long x = (r.left + tol) + ((r.right - tol) - (r.left + tol)) / 2;
      done = drawing.DIDrawLine(x, r.top, x, r.bottom);
    } else {
      const long y = (r.top + tol) + ((r.bottom - tol) - (r.top + tol)) / 2;
      done = drawing.DIDrawLine(r.left, y, r.right, y);
    }
  }
  if (done && Has(kStartPart)) {
    done = vertical ? drawing.DIDrawLine(r.left, r.top + 1, r.right, r.top + 1)
                    : drawing.DIDrawLine(r.left + 1, r.top, r.left + 1, r.bottom);
  }
  if (done && Has(kEndPart)) {
    done = vertical ? drawing.DIDrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1)
                    : drawing.DIDrawLine(r.right - 1, r.top, r.right - 1, r.bottom);
  }
  done = drawing.DISelectPen(kNoPooledObject) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  if (m_grabbed == ePlotcore_Is_Under_Nothing) return kPlotcoreDone;

  const bool body = m_grabbed == ePlotcore_Is_Under_Body;
  const bool drawn[kTextCount] = {
      m_grabbed == ePlotcore_Is_Under_Start || body || (m_grabbed == ePlotcore_Is_Under_End && m_wholeMove),
      m_grabbed == ePlotcore_Is_Under_End || body || m_wholeMove,
      body,
  };
  for (int i = 0; i < kTextCount; ++i) {
    if (!drawn[i]) continue;
    if (!m_texts[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = m_texts[i]->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_wholeMove = false;
  return kPlotcoreDone;
}

// --- Mouse ----------------------------------------------------------------------------------

ePlotcore_Is_Under_Type CGGateObj::IsUnder(const POINT& point) const {
  if (!m_grabbable || m_layout) return ePlotcore_Is_Under_Nothing;
  const RECT& r = m_invalidateRect;
  const LONG tol = m_tolerance;
  const bool vertical = m_orientation == ePlotcore_Vertical;
  if (Has(kStartPart)) {
    const RECT band = vertical ? RECT{r.left, r.top - tol, r.right, r.top + tol}
                               : RECT{r.left - tol, r.top, r.left + tol, r.bottom};
    if (Holds(band, point)) return ePlotcore_Is_Under_Start;
  }
  if (Has(kEndPart)) {
    const RECT band = vertical ? RECT{r.left, r.bottom - tol, r.right, r.bottom + tol}
                               : RECT{r.right - tol, r.top, r.right + tol, r.bottom};
    if (Holds(band, point)) return ePlotcore_Is_Under_End;
  }
  if (Has(kLevelPart) && Holds(r, point)) return ePlotcore_Is_Under_Body;
  return ePlotcore_Is_Under_Nothing;
}

PLOTCORE_STATUS CGGateObj::Grab(const POINT* point) {
  m_grabbed = point ? IsUnder(*point) : ePlotcore_Is_Under_Nothing;
  // A grabbed gate is drawn on every paint; the video layer has no background to return to.
  if (!m_layout) SetOnBkgnd(m_grabbed == ePlotcore_Is_Under_Nothing);
  if (m_grabbed != ePlotcore_Is_Under_Nothing) {
    m_visibleAtGrab = m_visible;
    PLOTCORE_STATUS status = Layout(false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = m_visible ? ShowTextsOfPart(m_grabbed) : ShowObj(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  }
  if (m_visible == m_visibleAtGrab) {
    const PLOTCORE_STATUS status = ForEachText(__LINE__, [](CGTextBox& box) {
      const PLOTCORE_STATUS hidden = box.ShowObj(false);
      return PlotcoreFailed(hidden) ? hidden : kPlotcoreDone;
    });
    if (PlotcoreFailed(status)) return status;
  } else {
    // Shown only for the drag.
    const PLOTCORE_STATUS status = ShowObj(false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGGateObj::SetPixPos(UINT flags, const POINT& point, bool update) {
  const bool vertical = m_orientation == ePlotcore_Vertical;
  CGRuler* along = vertical ? m_yRuler : m_xRuler;
  CGRuler* across = vertical ? m_xRuler : m_yRuler;
  if (!along || !across) return Fail(__LINE__, kPlotcoreMissingObject);
  const long offset = vertical ? Short(point.y - m_container.top) : Short(point.x - m_container.left);
  double p = 0;
  PLOTCORE_STATUS status = along->PixelToPosition(offset, p);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);

  const double oldStart = m_start;
  const double oldRange = m_range;
  const double oldLevel = m_level;
  const bool whole = (flags & kWholeGateKey) != 0;
  switch (m_grabbed) {
    case ePlotcore_Is_Under_Start:
      if (whole) {
        m_start = p;
        m_wholeMove = true;
        status = ShowTextsOfPart(ePlotcore_Is_Under_Start);
        if (!PlotcoreFailed(status)) status = ShowTextsOfPart(ePlotcore_Is_Under_End);
      } else {
        const double end = m_start + m_range;
        if (p > end) {
          m_start = end;
          m_range = p - end;
          m_grabbed = ePlotcore_Is_Under_End;
          status = ShowTextsOfPart(m_grabbed);
        } else {
          m_start = p;
          m_range = end - p;
        }
      }
      break;
    case ePlotcore_Is_Under_End:
      if (whole) {
        m_start = m_start + p - (m_start + m_range);
        m_wholeMove = true;
        status = ShowTextsOfPart(ePlotcore_Is_Under_Start);
        if (!PlotcoreFailed(status)) status = ShowTextsOfPart(ePlotcore_Is_Under_End);
      } else if (p >= m_start) {
        m_range = p - m_start;
      } else {
        m_range = m_start - p;
        m_start = p;
        m_grabbed = ePlotcore_Is_Under_Start;
        status = ShowTextsOfPart(m_grabbed);
      }
      break;
    default: {
      m_start = p - m_range * 0.5;
      const long other = vertical ? Short(point.x - m_container.left) : Short(point.y - m_container.top);
      double level = 0;
      status = across->PixelToPosition(other, level);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      m_level = level;
      break;
    }
  }
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const bool moved = !IsEqualWithTolerance(m_start, oldStart) || !IsEqualWithTolerance(m_range, oldRange) ||
                     !IsEqualWithTolerance(m_level, oldLevel);
  if (moved && update) return Layout(false);
  return kPlotcoreDone;
}
