/*
 * Draws marker lines with optional texts across a rectangle, at right angles to a ruler, either
 * evenly spaced or at listed positions. Setters store a value and then either ask for a repaint
 * or, where asked to, run Update, which derives the visible range and the line direction from the
 * ruler. Draw uses those stored results and does not recompute them, so Update has to run after
 * the ruler's visible part changes. Drawing passes from Draw to one of two line loops, then to
 * DrawLine and DrawText. Two text settings alternate from line to line.
 */
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/TextFormat.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GSkipIndicator");
// Added once to the width and once to the height of the measured text, so it is shared by opposite
// sides.
constexpr long kTextMargin = 6;
constexpr UINT kCentredSingleLine = 0x12;
// These codes give the direction of the drawn lines, which is opposite to that of the ruler.
constexpr int32_t kHorizontalLines = 0;
constexpr int32_t kVerticalLines = 1;
constexpr int32_t kUnknownLines = 2;

// Reports the line and hands the status back, so that a failing step can report and return in one
// statement.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// The digits and the minus sign are ASCII, so each char can be widened to UTF-16 as it is.
std::u16string Number(long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Whole steps as an unsigned count, saturated: a tiny spacing over a long range must not wrap.
double WholeSteps(double span, double spacing) {
  // Rounds down, also below zero: a span of 7 with a spacing of 2 gives 3, and a span of -1 gives
  // -1.
  const double steps = std::floor(span / spacing);
  return std::isfinite(steps) ? steps : std::numeric_limits<double>::max();
}

}  // namespace

// The indicator starts hidden.
CGSkipIndicator::CGSkipIndicator(CDrawingInterface* drawing) : CGDynObject(drawing) {
  m_visible = false;
  RequestBrush(m_drawing, m_textBackgroundBrush, SCompatibleBrushSettings{0, CCompatibleBrush::eSolid});
}

CGSkipIndicator::~CGSkipIndicator() {
  m_positions.clear();
  // The brush is released only if one was obtained, and a failed release can only be reported
  // here.
  if (m_drawing && m_textBackgroundBrush != kNoPooledObject && !m_drawing->DIReleaseBrush(m_textBackgroundBrush)) {
    PlotcoreReport(kSource, __LINE__);
  }
}

// Guards the access to m_texts for the public text methods. The unsigned cast makes a negative
// index fail the same comparison. The caller passes its own line so that the report points there,
// and callers turn the null result into a status without reporting again.
CGSkipIndicator::STextInformations* CGSkipIndicator::Text(eTextIndex index, unsigned long line) {
  if (static_cast<uint32_t>(index) > eText1) {
    PlotcoreReport(kSource, line);
    return nullptr;
  }
  return &m_texts[index];
}

// --- Settings -----------------------------------------------------------------------------

PLOTCORE_STATUS CGSkipIndicator::SetContRect(const RECT& rect, bool update) {
  // The base gets false because m_invalidateRect, which the drawing code uses for placing lines
  // and texts, must be copied before Update runs.
  const PLOTCORE_STATUS status = CGDynObject::SetContRect(rect, false);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  m_invalidateRect = m_container;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetRuler(CGRuler* ruler, bool update) {
  if (!ruler) return Fail(__LINE__, kPlotcoreBadArgument);
  // Setting the same ruler again does not recompute anything, even if its visible part has moved.
  if (ruler == m_ruler) return kPlotcoreUnchanged;
  m_ruler = ruler;
  return update ? Update() : kPlotcoreDone;
}

// The mode decides which setters are accepted, so it has to be set before the spacing, offset,
// line limits or positions. It neither runs Update nor asks for a repaint. Going back to constant
// spacing drops the stored positions.
PLOTCORE_STATUS CGSkipIndicator::SetMode(eMode mode) {
  if (static_cast<uint32_t>(mode) > ePredefinedPositions) return Fail(__LINE__, kPlotcoreBadArgument);
  if (mode == m_mode) return kPlotcoreUnchanged;
  m_mode = mode;
  if (mode == eConstantSpacing) m_positions.clear();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetStartOffset(double offset, bool update) {
  if (m_mode == ePredefinedPositions) return Fail(__LINE__, kRefusedInMode);
  if (std::fabs(offset - m_startOffset) < kPlotcoreTolerance) return kPlotcoreUnchanged;
  m_startOffset = offset;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetSpacing(double spacing, bool update) {
  if (m_mode == ePredefinedPositions) return Fail(__LINE__, kRefusedInMode);
  // The negated comparison refuses NaN as well as zero, negative and tiny spacings, all of which
  // would upset the divisions by the spacing.
  if (!(spacing >= kPlotcoreTolerance)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (std::fabs(spacing - m_spacing) < kPlotcoreTolerance) return kPlotcoreUnchanged;
  m_spacing = spacing;
  return update ? Update() : kPlotcoreDone;
}

// The limits affect only how many lines DrawSpacedLines draws, not the visible range, so a repaint
// is enough.
PLOTCORE_STATUS CGSkipIndicator::SetQuantityOfLineLimits(uint32_t minimum, uint32_t maximum) {
  if (m_mode == ePredefinedPositions) return Fail(__LINE__, kRefusedInMode);
  if (maximum < minimum) return Fail(__LINE__, kPlotcoreBadArgument);
  if (minimum == m_minimumLines && maximum == m_maximumLines) return kPlotcoreUnchanged;
  m_minimumLines = minimum;
  m_maximumLines = maximum;
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Positions are kept in the given order, which also sets their numbers and which text each line
// gets.
PLOTCORE_STATUS CGSkipIndicator::SetPredefinedPositions(const std::vector<double>& positions, bool update) {
  if (m_mode == eConstantSpacing) return Fail(__LINE__, kRefusedInMode);
  try {
    m_positions = positions;
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a status here, so the exception does not reach the caller.
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::ShowText(eTextIndex index, bool show) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  if (text->visible == show) return kPlotcoreUnchanged;
  text->visible = show;
  WndInvalidateRect();
  return kPlotcoreDone;
}

// On a bad index the output argument is left untouched, as in the other text getters.
PLOTCORE_STATUS CGSkipIndicator::IsTextVisible(eTextIndex index, bool& visible) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  visible = text->visible;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextName(eTextIndex index, const std::u16string& name, bool update) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  if (text->name == name) return kPlotcoreUnchanged;
  text->name = name;
  // The name plays no part in the range, but this setter goes through Update, so a failure there
  // is returned although the name is already stored.
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::GetTextName(eTextIndex index, std::u16string& name) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  name = text->name;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextPosition(eTextIndex index, eTextPosition position) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  // The unsigned cast refuses negative values too. DrawText does arithmetic on the position, so it
  // must stay within the enumeration.
  if (static_cast<uint32_t>(position) > eBelowRight) return Fail(__LINE__, kPlotcoreBadArgument);
  if (text->position == position) return kPlotcoreUnchanged;
  text->position = position;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::GetTextPosition(eTextIndex index, eTextPosition& position) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  position = text->position;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextStyle(eTextIndex index, eTextStyle style) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  if (static_cast<uint32_t>(style) > ePosition) return Fail(__LINE__, kPlotcoreBadArgument);
  if (text->style == style) return kPlotcoreUnchanged;
  text->style = style;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::GetTextStyle(eTextIndex index, eTextStyle& style) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  style = text->style;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextDrawingStyle(eTextIndex index, eTextDrawingStyle style) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  if (static_cast<uint32_t>(style) > eTextAlone) return Fail(__LINE__, kPlotcoreBadArgument);
  if (text->drawingStyle == style) return kPlotcoreUnchanged;
  text->drawingStyle = style;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::GetTextDrawingStyle(eTextIndex index, eTextDrawingStyle& style) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  style = text->drawingStyle;
  return kPlotcoreDone;
}

// The count matters only for the style that prints the position.
PLOTCORE_STATUS CGSkipIndicator::SetDecimalQuantity(eTextIndex index, uint8_t decimals) {
  STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  if (text->decimals == decimals) return kPlotcoreUnchanged;
  text->decimals = decimals;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::GetDecimalQuantity(eTextIndex index, uint8_t& decimals) {
  const STextInformations* text = Text(index, __LINE__);
  if (!text) return kPlotcoreBadArgument;
  decimals = text->decimals;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextColor(COLORREF color) {
  if (color == m_textColor) return kPlotcoreUnchanged;
  m_textColor = color;
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Draw passes this colour to the drawing layer as its background colour.
PLOTCORE_STATUS CGSkipIndicator::SetShadowColor(COLORREF color) {
  if (color == m_shadowColor) return kPlotcoreUnchanged;
  m_shadowColor = color;
  WndInvalidateRect();
  return kPlotcoreDone;
}

COLORREF CGSkipIndicator::GetTextBackgroundColor() {
  SCompatibleBrushSettings brush;
  if (!m_drawing || m_textBackgroundBrush == kNoPooledObject ||
      !m_drawing->DIGetBrushSettings(m_textBackgroundBrush, brush)) {
    // Marks a missing brush; a normal COLORREF has a zero high byte, so it cannot be mistaken for
    // a colour.
    return 0xFFFFFFFF;
  }
  return brush.color;
}

PLOTCORE_STATUS CGSkipIndicator::SetTextBackgroundColor(COLORREF color) {
  if (!m_drawing) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  // The brush is checked first, so that a missing one is requested even if the wanted colour
  // equals the getter's failure value.
  if (m_textBackgroundBrush != kNoPooledObject && GetTextBackgroundColor() == color) return kPlotcoreUnchanged;
  RequestBrush(m_drawing, m_textBackgroundBrush, SCompatibleBrushSettings{color, CCompatibleBrush::eSolid});
  WndInvalidateRect();
  return kPlotcoreDone;
}

// --- Visible range --------------------------------------------------------------------------

PLOTCORE_STATUS CGSkipIndicator::UpdateVisibleRange() {
  // Update has already checked m_ruler, which is used below without another test.
  if (!(m_spacing >= kPlotcoreTolerance)) return Fail(__LINE__, kPlotcoreBadArgument);
  CAxis* axis = m_ruler->GetAxis();
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  const uint8_t group = m_ruler->GetCurrentGroup();
  double axisStart = 0;
  double rulerStart = 0;
  double rulerEnd = 0;
  PLOTCORE_STATUS status = axis->GetAxisStart(axisStart, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerStart(rulerStart, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerEnd(rulerEnd, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);

  // Whole steps rather than one addition per line: a spacing of 5e-10 over a long ruler would
  // otherwise loop for hours.
  double first = axisStart + m_startOffset + m_spacing;
  // With an axis start and offset of 0, a spacing of 10 and a ruler showing 35 to 72, first begins
  // at 10. Two whole steps fit into the remaining 25, and one more takes it to 40. Subtracting the
  // tolerance keeps a line that lies exactly on the ruler's start: a start of 40 also gives 40.
  if (rulerStart - first >= kPlotcoreTolerance) {
    first += (WholeSteps(rulerStart - kPlotcoreTolerance - first, m_spacing) + 1) * m_spacing;
    if (rulerStart - first >= kPlotcoreTolerance) first += m_spacing;  // rounding of the product
  }
  m_firstVisible = first;
  // In the same example three whole steps lie below 35, so the line at 40 has number 3 and the one
  // at 10 has number 0. The limits are tested before the cast, because converting a double outside
  // the range of uint32_t is undefined.
  const double below = WholeSteps(rulerStart - kPlotcoreTolerance, m_spacing);
  m_firstLineIndex = below <= 0 ? 0
                     : below >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                         ? std::numeric_limits<uint32_t>::max()
                         : static_cast<uint32_t>(below);
  // Lines within the tolerance of the ruler's end are visible, as they are at its start.
  if (first - rulerEnd >= kPlotcoreTolerance) {
    // A last position below the first marks an empty range, which DrawSpacedLines tests for.
    m_lastVisible = first - m_spacing;
  } else {
    // With the ruler ending at 72, three steps fit after 40, so the last line is at 70.
    m_lastVisible = first + WholeSteps(rulerEnd + kPlotcoreTolerance - first, m_spacing) * m_spacing;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::Update() {
  // Nothing can be derived without a ruler. Setters pass this status on, so they can return
  // kPlotcoreUnchanged although the new value was stored.
  if (!m_ruler) return kPlotcoreUnchanged;
  // Listed positions need no range. If the range fails, the line direction stays as it was and no
  // repaint is requested.
  if (m_mode == eConstantSpacing) {
    const PLOTCORE_STATUS status = UpdateVisibleRange();
    if (PlotcoreFailed(status)) return status;
  }
  int32_t orientation = ePlotcore_Horizontal;
  const PLOTCORE_STATUS read = m_ruler->GetOrientation(orientation);
  if (!PlotcoreFailed(read) && orientation == ePlotcore_Horizontal) {
    m_lineOrientation = kVerticalLines;
  } else if (!PlotcoreFailed(read) && orientation == ePlotcore_Vertical) {
    m_lineOrientation = kHorizontalLines;
  } else {
    // The unknown direction makes both line loops refuse to draw until a later Update succeeds.
    m_lineOrientation = kUnknownLines;
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  WndInvalidateRect();
  return kPlotcoreDone;
}

// --- Drawing --------------------------------------------------------------------------------

std::u16string CGSkipIndicator::TextOf(const STextInformations& info, double position, long number) const {
  // A style without a case here gives an empty text, which DrawText skips. The name "A" with
  // number 3 gives "A 3" in the combined style.
  switch (info.style) {
    case eName:
      return info.name;
    case eNameAndNumber:
      return info.name + u" " + Number(number);
    case ePosition:
      return FormatFixed(position, info.decimals);
    default:
      return std::u16string();
  }
}

PLOTCORE_STATUS CGSkipIndicator::DrawText(CDrawingInterface& drawing, const STextInformations& info, long pixel,
                                          double position, long number) {
  const std::u16string text = TextOf(info, position, number);
  // This also leaves out the box, so an empty text draws nothing at all.
  if (text.empty()) return kPlotcoreDone;
  SIZE size{0, 0};
  if (!drawing.DIGetTextPixelSize(m_font, text.c_str(), size)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  const long w = size.cx + kTextMargin;
  const long h = size.cy + kTextMargin;
  const RECT& r = m_invalidateRect;
  // A text without a position is placed below right. The arithmetic that follows needs the
  // positions numbered in threes from left to right, with the three upper ones first.
  const int position6As5 = info.position == eNoTextPosition ? eBelowRight : info.position;
  const bool above = position6As5 <= eAboveRight;
  const int across = position6As5 % 3;  // 0 left, 1 centred, 2 right
  long left = 0;
  long top = 0;
  if (m_lineOrientation == kHorizontalLines) {
    // For a line at pixel 100 and a height of 20, the box runs from 81 to 101 above the line and
    // from 101 to 121 below it.
    top = above ? pixel - h + 1 : pixel + 1;
    left = across == 0 ? r.left : across == 1 ? r.left + ((r.right - r.left) / 2 - w / 2) : r.right - w;
  } else {
    top = above ? r.top : r.bottom - h;
    // For a line at pixel 100 and a width of 40, the box starts at 61, 81 or 101.
    left = across == 0 ? pixel - w + 1 : across == 1 ? pixel - w / 2 + 1 : pixel + 1;
  }
  const RECT box{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + w),
                 static_cast<LONG>(top + h)};
  bool done = true;
  if (info.drawingStyle == eBoxed) done = drawing.DIDrawRectangle(box);
  bool wasTransparent = false;
  // The chain stops at the first failure. The previous background mode is kept so that it can be
  // put back afterwards.
  done = done && drawing.DISelectFont(m_font) && drawing.DISetBackgroundTransparentMode(true, &wasTransparent) &&
         drawing.DIDrawText(text.c_str(), box, kCentredSingleLine);
  // The call stands before && so that the mode is restored even after a failed step; the font
  // below is handled the same way.
  done = drawing.DISetBackgroundTransparentMode(wasTransparent) && done;
  done = drawing.DISelectFont(kNoPooledObject) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::DrawLine(CDrawingInterface& drawing, double position, int text, long number) {
  long pixel = 0;
  const PLOTCORE_STATUS status = m_ruler->PositionToPixel(position, pixel);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const RECT& r = m_invalidateRect;
  bool done = false;
  if (m_lineOrientation == kHorizontalLines) {
    // The ruler's pixel is taken as relative to the rectangle, so the rectangle's edge is added
    // before drawing.
    pixel += r.top;
    done = drawing.DIDrawLine(r.left, pixel, r.right, pixel);
  } else {
    pixel += r.left;
    done = drawing.DIDrawLine(pixel, r.top, pixel, r.bottom);
  }
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  const STextInformations& info = m_texts[text];
  // Hiding a text does not hide its line, which is already drawn at this point.
  if (!info.visible) return kPlotcoreDone;
  return DrawText(drawing, info, pixel, position, number);
}

PLOTCORE_STATUS CGSkipIndicator::DrawSpacedLines(CDrawingInterface& drawing) {
  if (m_mode != eConstantSpacing) return Fail(__LINE__, kRefusedInMode);
  // Draw can be called without a successful Update before it, so the conditions are tested again
  // here.
  if (!m_ruler || m_lineOrientation == kUnknownLines || !(m_spacing >= kPlotcoreTolerance)) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (m_firstVisible - m_lastVisible >= kPlotcoreTolerance) return kPlotcoreDone;
  // Counted from the stored range, so that the loop is bounded whatever the spacing.
  const double lines = WholeSteps(m_lastVisible + kPlotcoreTolerance - m_firstVisible, m_spacing) + 1;
  // The cap is applied before the cast, so that a huge count cannot overflow it. Positions 40 to
  // 70 with a spacing of 10 give 4 lines.
  uint32_t count = lines >= kMaximumDrawnLines ? kMaximumDrawnLines : static_cast<uint32_t>(lines);
  // The maximum applies only while it is above the minimum; equal limits leave the count as it is.
  if (m_minimumLines < m_maximumLines) count = std::min(count, m_maximumLines);
  for (uint32_t i = 0; i < count; ++i) {
    // The sum is 64 bits wide, so it cannot wrap when the first index is saturated.
    const uint64_t number = static_cast<uint64_t>(m_firstLineIndex) + i;
    // Each position is computed from the first, so rounding errors do not add up. The text follows
    // the parity of the line number, not of the loop, so a line keeps its text while the ruler
    // scrolls.
    const PLOTCORE_STATUS status = DrawLine(drawing, m_firstVisible + i * m_spacing, static_cast<int>(number % 2),
                                            static_cast<long>(number));
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::DrawPredefinedLines(CDrawingInterface& drawing) {
  if (m_mode != ePredefinedPositions) return Fail(__LINE__, kRefusedInMode);
  if (!m_ruler || m_lineOrientation == kUnknownLines) return Fail(__LINE__, kPlotcoreBadArgument);
  // Numbering starts at 0 and positions are not filtered by the visible range. The first line that
  // fails ends the loop.
  for (size_t i = 0; i < m_positions.size(); ++i) {
    const PLOTCORE_STATUS status = DrawLine(drawing, m_positions[i], static_cast<int>(i % 2), static_cast<long>(i));
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSkipIndicator::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  // A base status other than done ends drawing here; it is passed on unchanged, and only a failure
  // is reported.
  if (base != kPlotcoreDone) return PlotcoreFailed(base) ? Fail(__LINE__, base) : base;
  if (!drawing.DISelectBrush(m_textBackgroundBrush) || !drawing.DISetTextColor(m_textColor) ||
      !drawing.DISetBackgroundColor(m_shadowColor) || !drawing.DISelectPen(m_pen)) {
    // Some of the selections may have succeeded, so pen and brush are both deselected before
    // leaving.
    drawing.DISelectPen(kNoPooledObject);
    drawing.DISelectBrush(kNoPooledObject);
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  const PLOTCORE_STATUS status =
      m_mode == eConstantSpacing ? DrawSpacedLines(drawing) : DrawPredefinedLines(drawing);
  // Pen and brush are given back before the drawing status is looked at, so a failed line does not
  // skip this. The drawing failure then takes precedence over a failed release.
  const bool released = drawing.DISelectPen(kNoPooledObject) && drawing.DISelectBrush(kNoPooledObject);
  if (PlotcoreFailed(status)) return status;
  if (!released) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}
