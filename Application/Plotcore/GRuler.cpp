/*
 * Turns the limits, unit and decimals of one axis group into labelled ticks painted along a
 * window. Update copies the axis values into a format record, UpdateTickSettings has the tick
 * generator fill a drawing record from it, and Draw paints from that second record. Both records
 * are reached through pointers taken in SetTickGeneratorPointer, so a generator must be attached
 * before Update or the format setters can succeed. UpdateTicksDim has to run before ticks are
 * generated, because it writes the ruler length into the format record.
 */
#include "Application/Plotcore/GRuler.h"

#include <cmath>
#include <cstdlib>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/TextFormat.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GRuler");
constexpr UINT kUnclippedTopLeft = 4;
constexpr int kLabelOffset = 2;
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// Hands the status back unchanged, so a check can report and return in one statement. Callers pass
// __LINE__ themselves, since in here it would name this function's own line.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// These axis types take their colours from the unit type. The list must match the last case group
// in GetBkgndColorFromAxisType, or an axis could get a background but no tick colour.
bool IsAxisOfUnitColours(int32_t axisType) {
  return axisType == 2 || axisType == 10 || axisType == 14 || axisType == 16;
}

}  // namespace

CGRuler::CGRuler() = default;

// The pen goes back to the drawing interface. The drawing record is emptied but not deleted, so
// m_drawing must still point to a live record when the ruler is destroyed.
CGRuler::~CGRuler() {
  if (m_drawingInterface && m_tickPen != kNoPooledObject && !m_drawingInterface->DIReleasePen(m_tickPen)) {
    PlotcoreReport(kSource, __LINE__);
  }
  if (m_drawing) {
    m_drawing->primary.clear();
    m_drawing->secondary.clear();
    m_drawing->tertiary.clear();
    m_drawing->primaryCount = m_drawing->secondaryCount = m_drawing->tertiaryCount = 0;
  }
}

PLOTCORE_STATUS CGRuler::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  const PLOTCORE_STATUS status = CGWndObject::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RequestPen(m_drawingInterface, m_tickPen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
  // Cleared last, because SizeChanged ignores size events while this is true, and a window can
  // receive them during its creation, before the pen exists.
  m_notCreated = false;
  return kPlotcoreDone;
}

// The two records are shared with the generator from here on: the setters write the format and the
// generator fills the drawing record. A null generator is refused before any member changes.
PLOTCORE_STATUS CGRuler::SetTickGeneratorPointer(CTickGenerator* generator, ETickGeneratorType type, bool update) {
  if (!generator) return Fail(__LINE__, kPlotcoreBadArgument);
  m_generator = generator;
  m_generatorType = type;
  m_format = generator->GetFormatInformationPointer();
  m_drawing = generator->GetDrawinInformationPointer();
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_drawing && m_font != kNoPooledObject) m_drawing->fontIndex = static_cast<int32_t>(m_font);
  if (update) {
    // Geometry and font are renewed without generating ticks, so that the single
    // UpdateTickSettings call that follows already works with the new ruler length.
    UpdateTicksDim(true, false);
    return UpdateTickSettings();
  }
  return kPlotcoreDone;
}

// Keeps m_currentGroup, so the new axis is read at the same group index. Setting the same axis
// again does nothing, even with update set; call Update to reread an axis whose values changed.
PLOTCORE_STATUS CGRuler::SetAxis(CAxis* axis, bool update) {
  if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
  if (axis == m_axis) return kPlotcoreUnchanged;
  m_axis = axis;
  if (update) {
    const PLOTCORE_STATUS status = Update(false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

// Valid groups run from 0 to GetGroupQty() - 1, so with three groups 3 is refused. Without an axis
// the request is dropped rather than remembered, so SetAxis has to come first.
PLOTCORE_STATUS CGRuler::SetCurrentGroup(uint8_t group, bool update) {
  if (!m_axis || group == m_currentGroup) return kPlotcoreUnchanged;
  if (group >= m_axis->GetGroupQty()) return Fail(__LINE__, kPlotcoreBadArgument);
  m_currentGroup = group;
  if (update) {
    const PLOTCORE_STATUS status = Update(false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

// Reads all axis values into locals and writes the format record only once every read has
// succeeded, so a failed read leaves no mix of old and new values. With sizeChanged the window is
// measured first, because length and font must be current when ticks are generated.
PLOTCORE_STATUS CGRuler::Update(bool sizeChanged) {
  if (sizeChanged) {
    PLOTCORE_STATUS status = UpdateWindowSize();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateTicksDim(true, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  if (!m_axis) return Fail(__LINE__, kPlotcoreMissingObject);
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  double axisStart = 0, axisRange = 0, rulerStart = 0, rulerRange = 0;
  PLOTCORE_STATUS status = m_axis->GetAxisStart(axisStart, m_currentGroup);
  if (!PlotcoreFailed(status)) status = m_axis->GetAxisRange(axisRange, m_currentGroup);
  if (!PlotcoreFailed(status)) status = m_axis->GetRulerStart(rulerStart, m_currentGroup);
  if (!PlotcoreFailed(status)) status = m_axis->GetRulerRange(rulerRange, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const std::u16string unit = m_axis->GetDataShortName(status, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const uint8_t digits = m_axis->GetDefaultDecimalQty(status, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  CAxis::eAxisType axisType = CAxis::eAxisNone;
  CAxis::eUnitType unitType = CAxis::eUnitNone;
  if (PlotcoreFailed(status = m_axis->GetAxisType(axisType, m_currentGroup)) ||
      PlotcoreFailed(status = m_axis->GetUnitType(unitType, m_currentGroup))) {
    return Fail(__LINE__, status);
  }

  // Must be compared before the assignments below overwrite the old values. The tolerance keeps
  // tiny floating-point differences from causing a new tick calculation.
  const bool limitsSame = IsEqualWithTolerance(axisStart, m_format->axisStart) &&
                          IsEqualWithTolerance(axisRange, m_format->axisRange) &&
                          IsEqualWithTolerance(rulerStart, m_format->rulerStart) &&
                          IsEqualWithTolerance(rulerRange, m_format->rulerRange);
  m_format->axisStart = axisStart;
  m_format->axisRange = axisRange;
  m_format->rulerStart = rulerStart;
  m_format->rulerRange = rulerRange;
  const bool settingsSame = unit == m_format->unitAbbreviation && digits == m_format->numberOfDigits &&
                            axisType == m_axisType && unitType == m_unitType;
  m_format->unitAbbreviation = unit;
  m_format->numberOfDigits = digits;
  m_axisType = axisType;
  m_unitType = unitType;

  // Existing ticks are kept only if limits and settings are equal, there is at least one primary
  // tick and the generator is not modified. A resize is added as a separate reason below, since it
  // can change the ruler length while all axis values stay equal.
  const bool recompute = !(limitsSame && settingsSame && m_drawing->primaryTickCount != 0 && !m_generator->IsModified());
  if (recompute || sizeChanged) {
    status = UpdateTickSettings();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  status = AssignUnitColors();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  WndInvalidate();
  return kPlotcoreDone;
}

// The modified flag is reset only after success, so a generator marked as modified stays marked
// after a failed run and the next Update tries again.
PLOTCORE_STATUS CGRuler::UpdateTickSettings() {
  if (!m_generator || !m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = m_generator->GenerateTick(m_drawingInterface, m_format, m_drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_generator->ResetModified();
  // FormatNumber uses this copy, so labels follow the decimals the generator settled on rather
  // than numberOfDigits directly.
  m_numberDecimals = m_drawing->decimals;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::SizeChanged() {
  const PLOTCORE_STATUS status = CGWndObject::SizeChanged();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The base class has handled the event by now; before Create has finished, the ruler's own part
  // is left out.
  if (status == kPlotcoreUnchanged || m_notCreated) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS updated = Update(true);
  if (PlotcoreFailed(updated)) return Fail(__LINE__, updated);
  WndInvalidate();
  return kPlotcoreDone;
}

void CGRuler::SetTickRatios(double primary, double secondary, double tertiary) {
  m_primaryRatio = primary;
  m_secondaryRatio = secondary;
  m_tertiaryRatio = tertiary;
}

// Length runs along the ruler and thickness across it, so the orientation decides which client
// side supplies which. Without a window, a client area or the generator's records, nothing is
// changed.
PLOTCORE_STATUS CGRuler::UpdateTicksDim(bool updateFont, bool updateTicks) {
  if (!m_hWnd || m_clientWidth <= 0 || m_clientHeight <= 0 || !m_format || !m_drawing) return kPlotcoreUnchanged;
  const bool horizontal = m_format->orientation == ePlotcore_Horizontal;
  long base = 0, end = 0;
  if (horizontal) {
    if (m_clientRect.top < 0 || m_clientRect.bottom < 0) return kPlotcoreUnchanged;
    m_format->rulerLength = m_clientWidth;
    m_thickness = static_cast<uint16_t>(m_clientHeight);
    base = m_clientRect.top;
    end = m_clientRect.bottom;
  } else {
    m_format->rulerLength = m_clientHeight;
    m_thickness = static_cast<uint16_t>(m_clientWidth);
    base = m_clientRect.left;
    end = m_clientRect.right;
  }
  if (m_format->flipped) std::swap(base, end);
  const long span = std::labs(end - base);
  const long sign = m_format->flipped ? -1 : 1;
  // With a client rectangle from 0 to 100 across and the default ratios, the base is 0 and the
  // ends are 90, 40 and 20. Flipped, the base is 100 and the ends are 10, 60 and 80.
  m_drawing->tickBase = static_cast<uint16_t>(base);
  m_drawing->primaryEnd = static_cast<uint16_t>(base + sign * static_cast<long>(span * m_primaryRatio));
  m_drawing->secondaryEnd = static_cast<uint16_t>(base + sign * static_cast<long>(span * m_secondaryRatio));
  m_drawing->tertiaryEnd = static_cast<uint16_t>(base + sign * static_cast<long>(span * m_tertiaryRatio));
  // The font height is a share of m_thickness, so this has to follow the measurements above.
  if (updateFont) UpdateFont(false);
  RECT& label = m_drawing->labelRectangle;
  if (horizontal) {
    // Only the limits across the ruler are fixed here; the place along it depends on each label
    // and is set while drawing.
    label.left = label.right = 0;
    UpdateRectangleTopBottomLimits(nullptr, label);
  } else {
    label.top = label.bottom = 0;
    UpdateRectangleLeftRightLimits(nullptr, label);
  }
  if (updateTicks) UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}

// The height is 60 percent of the thickness, so a ruler 40 pixels thick gets 24. Current settings
// are read first, so that only height and orientation are replaced. Vertical rulers get a rotated
// font, which is why the drawing code adds text widths to vertical coordinates.
PLOTCORE_STATUS CGRuler::UpdateFont(bool updateTicks) {
  SCompatibleFontSettings settings;
  GetFont(settings);
  settings.height = static_cast<DWORD>(0.6 * m_thickness);
  const bool vertical = m_format && m_format->orientation == ePlotcore_Vertical;
  settings.orientation = vertical ? CCompatibleFont::eRotated90 : CCompatibleFont::eHorizontal;
  RequestFont(m_drawingInterface, m_font, settings);
  if (m_drawing) m_drawing->fontIndex = m_font == kNoPooledObject ? -1 : static_cast<int32_t>(m_font);
  if (updateTicks) UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}

// Labels sit in the band between the ends of the secondary and primary ticks: 40 to 90 for ends of
// 40 and 90, or 10 to 60 when flipped. Exchanging the two ends keeps top above bottom. A source
// rectangle overrides the band and is copied without needing the records.
PLOTCORE_STATUS CGRuler::UpdateRectangleTopBottomLimits(const RECT* source, RECT& rect) {
  if (source) {
    rect.top = source->top;
    rect.bottom = source->bottom;
    return kPlotcoreDone;
  }
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  rect.top = m_format->flipped ? m_drawing->primaryEnd : m_drawing->secondaryEnd;
  rect.bottom = m_format->flipped ? m_drawing->secondaryEnd : m_drawing->primaryEnd;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::UpdateRectangleLeftRightLimits(const RECT* source, RECT& rect) {
  if (source) {
    rect.left = source->left;
    rect.right = source->right;
    return kPlotcoreDone;
  }
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  rect.left = m_format->flipped ? m_drawing->primaryEnd : m_drawing->secondaryEnd;
  rect.right = m_format->flipped ? m_drawing->secondaryEnd : m_drawing->primaryEnd;
  return kPlotcoreDone;
}

// A macro rather than a function, so that the return leaves the setter itself and __LINE__ names
// the setter's line.
#define FORMAT_SETTER_CHECK()                                   \
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject)

// A new orientation exchanges the roles of client width and height, so geometry, font and ticks
// are renewed before the axis is asked to send its ruler message. The range check has to precede
// the cast, which does not check the value.
PLOTCORE_STATUS CGRuler::SetOrientation(int32_t orientation, bool update) {
  FORMAT_SETTER_CHECK();
  if (orientation < 0 || orientation >= kPlotcoreOrientationCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (m_format->orientation == orientation) return kPlotcoreUnchanged;
  m_format->orientation = static_cast<ePlotcore_Orientation>(orientation);
  if (update) {
    UpdateTicksDim(true, true);
    if (m_axis) m_axis->ForceMessage(plotcore_msg::kRulerStartAndRange, 0, m_currentGroup, true);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::SetAscendant(bool ascendant, bool update) {
  FORMAT_SETTER_CHECK();
  if (m_format->ascendant == ascendant) return kPlotcoreUnchanged;
  m_format->ascendant = ascendant;
  if (update) {
    UpdateTicksDim(true, true);
    if (m_axis) m_axis->ForceMessage(plotcore_msg::kRulerStartAndRange, 0, m_currentGroup, true);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

// Flipping moves the ticks to the opposite edge but leaves the ruler length alone; no axis message
// is forced here, unlike in SetOrientation.
PLOTCORE_STATUS CGRuler::SetFlippedState(bool flipped, bool update) {
  FORMAT_SETTER_CHECK();
  if (m_format->flipped == flipped) return kPlotcoreUnchanged;
  m_format->flipped = flipped;
  if (update) UpdateTicksDim(true, true);
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::SetQuickModeState(bool quick, bool update) {
  FORMAT_SETTER_CHECK();
  if (m_format->quickMode == quick) return kPlotcoreUnchanged;
  m_format->quickMode = quick;
  if (update) UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::ShowDecimal(bool show) {
  FORMAT_SETTER_CHECK();
  if (m_format->showDecimals == show) return kPlotcoreUnchanged;
  m_format->showDecimals = show;
  WndInvalidate();
  return kPlotcoreDone;
}

// The text lasts until the next Update that reads the axis successfully, which puts the axis's own
// short name back.
PLOTCORE_STATUS CGRuler::SetUnitAbbreviation(const std::u16string& unit) {
  FORMAT_SETTER_CHECK();
  if (!m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_format->unitAbbreviation == unit) return kPlotcoreUnchanged;
  m_format->unitAbbreviation = unit;
  UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}

// This is the number given to the generator; the decimals that labels show come back from it in
// UpdateTickSettings. Update later replaces the number with the axis default.
PLOTCORE_STATUS CGRuler::SetNbOfDigit(uint8_t digits) {
  FORMAT_SETTER_CHECK();
  if (!m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_format->numberOfDigits == digits) return kPlotcoreUnchanged;
  m_format->numberOfDigits = digits;
  UpdateTickSettings();
  WndInvalidate();
  return kPlotcoreDone;
}
#undef FORMAT_SETTER_CHECK

// Like the other status getters below, this leaves the output argument untouched when there is no
// format record, so check the status before using the value.
PLOTCORE_STATUS CGRuler::GetOrientation(int32_t& orientation) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  orientation = m_format->orientation;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::GetRulerWidth(int32_t& length) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  length = m_format->rulerLength;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::GetQuickModeState(bool& quick) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  quick = m_format->quickMode;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::GetAscendant(bool& ascendant) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  ascendant = m_format->ascendant;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::IsDecimalVisible(bool& visible) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  visible = m_format->showDecimals;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::GetDecimalQty(uint8_t& digits) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  digits = m_format->numberOfDigits;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::GetFlippedState(bool& flipped) const {
  if (!m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  flipped = m_format->flipped;
  return kPlotcoreDone;
}

// A range of 12.34567 over 100 pixels is cut to 12.3456 and gives 0.123456. A missing format or a
// length that is not positive gives 0, which callers must rule out before dividing by the result.
double CGRuler::GetPixelRatio() const {
  if (!m_format || m_format->rulerLength <= 0) return 0;
  return std::trunc(m_format->rulerRange * 10000.0) / 10000.0 / m_format->rulerLength;
}

PLOTCORE_STATUS CGRuler::PositionToPixel(double position, long& pixel) {
  if (!m_generator) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_generator->PositionToPixel(position, pixel);
}

PLOTCORE_STATUS CGRuler::PositionsToPixels(const double* positions, size_t count, double offset, long* pixels) {
  if (!m_generator) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_generator->PositionsToPixels(positions, count, offset, pixels);
}

PLOTCORE_STATUS CGRuler::PixelToPosition(long pixel, double& position) {
  if (!m_generator) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_generator->PixelToPosition(pixel, position);
}

COLORREF CGRuler::GetTickColor() {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || m_tickPen == kNoPooledObject || !m_drawingInterface->DIGetPenSettings(m_tickPen, pen)) {
    return kNoColor;
  }
  return pen.color;
}

// --- Colours ------------------------------------------------------------------------------

PLOTCORE_STATUS CGRuler::SetBkColor(COLORREF color, bool assign) {
  const PLOTCORE_STATUS status = SetColor(color);
  if (PlotcoreFailed(status)) return status;
  if (assign) {
    m_assignedBackground = color;
    // Each channel is darkened by 50, with 0 as the floor so that a dark one cannot go negative:
    // 255 becomes 205, and 30 becomes 0.
    const int red = std::max(0, static_cast<int>(GetRValue(color)) - 50);
    const int green = std::max(0, static_cast<int>(GetGValue(color)) - 50);
    const int blue = std::max(0, static_cast<int>(GetBValue(color)) - 50);
    m_disabledBackground = RGB(red, green, blue);
    // Disabled text and ticks share one grey that stands out from the background. White darkens to
    // 0xCDCDCD, which is not below the limit, and gets 0x323232; black stays 0 and gets 0xC8C8C8.
    const COLORREF contrast = m_disabledBackground < 0x7F7F80 ? 0xC8C8C8 : 0x323232;
    m_disabledText = contrast;
    m_disabledTick = contrast;
  }
  WndInvalidate();
  return kPlotcoreDone;
}

// The current pen settings are read first, so that a new pen is requested with only the colour
// changed. If they cannot be read the call fails, since the other settings would be lost. With no
// pen yet, the default settings are the starting point.
PLOTCORE_STATUS CGRuler::SetTickColor(COLORREF color, bool assign) {
  SCompatiblePenSettings pen;
  if (!m_drawingInterface || (m_tickPen != kNoPooledObject && !m_drawingInterface->DIGetPenSettings(m_tickPen, pen))) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (m_tickPen != kNoPooledObject && pen.color == color) return kPlotcoreUnchanged;
  if (assign) m_assignedTick = color;
  pen.color = color;
  RequestPen(m_drawingInterface, m_tickPen, pen);
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::SetTextColor(COLORREF color, bool assign) {
  if (color == m_textColor) return kPlotcoreUnchanged;
  if (assign) m_assignedText = color;
  m_textColor = color;
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRuler::AssignUnitColors() {
  PLOTCORE_STATUS status = SetBkColor(GetBkgndColorFromAxisType(m_axisType, m_unitType), true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = SetTickColor(GetTickColorFromAxisType(m_axisType, m_unitType), true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = SetTextColor(GetTextColorFromAxisType(m_axisType, m_unitType), true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// COLORREF keeps blue in the high byte and red in the low one, so 0x53FFCF is red CF, green FF and
// blue 53. Pairs that are not listed are reported and give kNoColor.
COLORREF CGRuler::GetBkgndColorFromAxisType(int32_t axisType, int32_t unitType) {
  switch (axisType) {
    case 0: case 4: case 8: case 9: case 11: case 12:
      return 0x53FFCF;
    case 1: case 3: case 6:
      return 0x9B9B9B;
    case 5:
      return 0xFF64FF;
    case 7:
      return unitType == 15 ? 0x009600 : 0x9FF9A4;
    case 13:
      return unitType == 15 ? 0x969600 : unitType == 18 ? 0x6C6C09 : 0xF9F9B0;
    case 15:
      return 0xFFFFFF;
    case 2: case 10: case 14: case 16:
      // Here the unit alone decides: axis type 2 with unit 12 gives 0x9B649B, whereas unit 3
      // leaves the switch and ends in the report below.
      if (unitType == 1 || unitType == 9) return 0xFFC8FF;
      if (unitType == 10 || unitType == 11) return 0xFF64FF;
      if (unitType == 12) return 0x9B649B;
      if (unitType == 13) return 0x8000FF;
      break;
    default:
      break;
  }
  PlotcoreReport(kSource, __LINE__);
  return kNoColor;
}

// The white exception goes with the dark 0x6C6C09 background of the same pair and must be tested
// first, because the general range check would return black. The unit types accepted here must
// match those in the background lookup.
COLORREF CGRuler::GetTickColorFromAxisType(int32_t axisType, int32_t unitType) {
  if (axisType == 13 && unitType == 18) return 0xFFFFFF;
  if (IsAxisOfUnitColours(axisType)) {
    if (unitType == 1 || (unitType >= 9 && unitType <= 13)) return 0;
    PlotcoreReport(kSource, __LINE__);
    return kNoColor;
  }
  if (axisType >= 0 && axisType <= 16) return 0;
  PlotcoreReport(kSource, __LINE__);
  return kNoColor;
}

// Goes through the virtual tick lookup, so an override of that one changes the labels too.
COLORREF CGRuler::GetTextColorFromAxisType(int32_t axisType, int32_t unitType) {
  return GetTickColorFromAxisType(axisType, unitType);
}

// Forms the whole body of the three bool overloads. It starts with the types from the last Update
// and replaces each only if the axis delivers it, so a failed read falls back to the stored type.
// Passing two integers selects the other overload, so nothing recurses.
#define TYPES_FROM(fromAxis, lookup)                                  \
  int32_t axisType = m_axisType, unitType = m_unitType;               \
  if ((fromAxis) && m_axis) {                                         \
    CAxis::eAxisType a{};                                             \
    CAxis::eUnitType u{};                                             \
    if (!PlotcoreFailed(m_axis->GetAxisType(a, m_currentGroup))) axisType = a; \
    if (!PlotcoreFailed(m_axis->GetUnitType(u, m_currentGroup))) unitType = u; \
  }                                                                   \
  return lookup(axisType, unitType)

COLORREF CGRuler::GetBkgndColorFromAxisType(bool fromAxis) { TYPES_FROM(fromAxis, GetBkgndColorFromAxisType); }
COLORREF CGRuler::GetTickColorFromAxisType(bool fromAxis) { TYPES_FROM(fromAxis, GetTickColorFromAxisType); }
COLORREF CGRuler::GetTextColorFromAxisType(bool fromAxis) { TYPES_FROM(fromAxis, GetTextColorFromAxisType); }
#undef TYPES_FROM

// --- Drawing ------------------------------------------------------------------------------

std::u16string CGRuler::FormatNumber(double value) const {
  const int decimals = m_numberDecimals;
  const double power = static_cast<double>(static_cast<long>(std::pow(10.0, decimals)));
  // Narrowing to float before the cut absorbs small binary errors: 0.29 * 100 is
  // 28.999999999999996 as a double but 29 as a float, which gives 0.29 and not 0.28. With two
  // decimals, 12.349 is still cut to 12.34. The product has to fit in a long.
  const double truncated = static_cast<double>(static_cast<long>(static_cast<float>(value * power))) / power;
  return FormatFixed(truncated, decimals);
}

// Draw paints the background rectangle itself, so nothing is left for this step.
PLOTCORE_STATUS CGRuler::DrawBkgnd(CDrawingInterface&) { return kPlotcoreUnchanged; }

PLOTCORE_STATUS CGRuler::Draw(CDrawingInterface& drawing) {
  if (!drawing.IsActive() || !m_hWnd) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = kPlotcoreDone;
  if (!drawing.DISelectFont(m_font) || !drawing.DISelectBrush(m_brush) || !drawing.DISelectPen(m_tickPen) ||
      !drawing.DIDrawRectangle(m_clientRect) || !drawing.DISetTextColor(m_textColor) ||
      !drawing.DISetBackgroundTransparentMode(true)) {
    status = Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  } else {
    const PLOTCORE_STATUS ticks = DrawTicks(drawing);
    if (PlotcoreFailed(ticks)) status = Fail(__LINE__, ticks);
  }
  // Runs after success and failure alike, so that the drawing interface does not keep the ruler's
  // font, brush or pen selected.
  drawing.DISelectFont(kNoPooledObject);
  drawing.DISelectBrush(kNoPooledObject);
  drawing.DISelectPen(kNoPooledObject);
  return status;
}

// On a descending ruler pixels shrink with each step, so the end is passed by falling below
// lastPixel.
bool CGRuler::PassedLastPixel(double pixel) const {
  return m_format->ascendant ? IsAboveWithTolerance(pixel, m_drawing->lastPixel)
                             : IsBelowWithTolerance(pixel, m_drawing->lastPixel);
}

// All levels start at the same base, and only the end tells them apart. The pixel is truncated
// here while callers keep the fraction, so steps of 3.3 land on 0, 3, 6 and 9 without adding up
// rounding errors.
PLOTCORE_STATUS CGRuler::DrawTick(CDrawingInterface& drawing, double pixel, uint16_t end) {
  const int p = static_cast<int>(pixel);
  const bool ok = m_format->orientation == ePlotcore_Horizontal
                      ? drawing.DIDrawLine(p, m_drawing->tickBase, p, end)
                      : drawing.DIDrawLine(m_drawing->tickBase, p, end, p);
  return ok ? kPlotcoreDone : Fail(__LINE__, kPlotcoreDrawingLayerFailed);
}

// Each entry holds a step and how often to use it, and the last entry stays in use once its
// repeats are spent. From pixel 0, a step of 10 twice and then 12 once puts ticks at 0, 10, 20, 32
// and 44, until count is reached or the last pixel is passed.
PLOTCORE_STATUS CGRuler::DrawSeries(CDrawingInterface& drawing,
                                    const std::vector<CTickGenerator::STickDrawingIncrementSettings>& steps,
                                    uint32_t entries, long count, uint16_t end) {
  if (entries == 0 || steps.empty()) return kPlotcoreDone;
  double pixel = m_drawing->firstTickPixel;
  size_t entry = 0;
  long used = 0;
  for (long tick = 0; tick < count; ++tick) {
    if (PassedLastPixel(pixel)) break;
    const PLOTCORE_STATUS status = DrawTick(drawing, pixel, end);
    if (PlotcoreFailed(status)) return status;
    pixel += steps[entry].pixelStep;
    if (++used >= steps[entry].repeat && entry + 1 < std::min<size_t>(entries, steps.size())) {
      ++entry;
      used = 0;
    }
  }
  return kPlotcoreDone;
}

// The null check here also covers DrawQuickRuler, DrawTick, DrawSeries and PassedLastPixel, which
// use the records unchecked.
PLOTCORE_STATUS CGRuler::DrawTicks(CDrawingInterface& drawing) {
  if (!m_format || !m_drawing) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_format->quickMode) return DrawQuickRuler(drawing);
  if (!drawing.IsActive()) return kPlotcoreBadArgument;
  const bool horizontal = m_format->orientation == ePlotcore_Horizontal;
  const int offset = m_format->ascendant ? kLabelOffset : -kLabelOffset;
  double pixel = m_drawing->firstTickPixel;
  // Starts one step early, because the loop adds valueStep before using the value; the first label
  // is then firstLabelValue.
  double value = m_drawing->firstLabelValue - m_drawing->valueStep;
  RECT rect = m_drawing->labelRectangle;
  std::u16string last;
  size_t entry = 0;
  long used = 0;
  for (int tick = 0; tick < m_drawing->primaryTickCount; ++tick) {
    if (m_drawing->labelsByStep) {
      value += m_drawing->valueStep;
    } else if (PlotcoreFailed(PixelToPosition(static_cast<long>(pixel), value))) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    std::u16string text = FormatNumber(value);
    // A label equal to the one before is left out, but its tick is still drawn: without decimals,
    // 1.0 and 1.5 are both cut to 1 and labelled once. The number is remembered before the unit is
    // added, so the unit cannot make equal labels look different.
    if (text != last) {
      last = text;
      if (m_format->unitShown && tick == m_drawing->unitLabelIndex) text += m_format->unitAbbreviation;
      SIZE size{0, 0};
      if (!drawing.DIGetTextPixelSize(text.c_str(), size)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
      if (horizontal) {
        // For a tick at pixel 100 and a text 24 wide, an ascending label spans 102 to 126 and a
        // descending one 74 to 98.
        if (m_format->ascendant) {
          rect.left = static_cast<long>(pixel + offset);
          rect.right = rect.left + size.cx;
        } else {
          rect.right = static_cast<long>(pixel + offset);
          rect.left = rect.right - size.cx;
        }
      } else {
        // Rotated text runs along the ruler, so its width counts vertically; the same numbers give
        // 126 ascending and 98 descending.
        rect.top = static_cast<long>(m_format->ascendant ? pixel + offset + size.cx : pixel + offset);
      }
      if (!drawing.DIDrawText(text.c_str(), rect, kUnclippedTopLeft)) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
      if (rect.left < 0) last.clear();  // the next equal label is drawn again
    }
    const PLOTCORE_STATUS status = DrawTick(drawing, pixel, m_drawing->primaryEnd);
    if (PlotcoreFailed(status)) return status;
    if (!m_drawing->primary.empty()) {
      pixel += m_drawing->primary[entry].pixelStep;
      if (++used >= m_drawing->primary[entry].repeat && entry + 1 < m_drawing->primary.size()) {
        ++entry;
        used = 0;
      }
    }
    if (PassedLastPixel(pixel)) break;
  }
  // These are upper limits, as DrawSeries stops at the last pixel. Five primary ticks with
  // secondaryPerPrimary 2 allow 20 secondary ticks and, with tertiaryFactor 1, 100 tertiary ones.
  const long secondary = 2L * m_drawing->primaryTickCount * m_drawing->secondaryPerPrimary;
  PLOTCORE_STATUS status =
      DrawSeries(drawing, m_drawing->secondary, m_drawing->secondaryCount, secondary, m_drawing->secondaryEnd);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = DrawSeries(drawing, m_drawing->tertiary, m_drawing->tertiaryCount, 5L * secondary * m_drawing->tertiaryFactor,
                      m_drawing->tertiaryEnd);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// Draws two labels, one at each end, and no ticks. The second value lies one valueStep after the
// first, and the unit goes on both, not on a single label as in DrawTicks.
PLOTCORE_STATUS CGRuler::DrawQuickRuler(CDrawingInterface& drawing) {
  if (!drawing.IsActive()) return kPlotcoreBadArgument;
  std::u16string first = FormatNumber(m_drawing->firstLabelValue);
  std::u16string second = FormatNumber(m_drawing->firstLabelValue + m_drawing->valueStep);
  if (m_format->unitShown) {
    first += m_format->unitAbbreviation;
    second += m_format->unitAbbreviation;
  }
  SIZE firstSize{0, 0}, secondSize{0, 0};
  if (!drawing.DIGetTextPixelSize(first.c_str(), firstSize) || !drawing.DIGetTextPixelSize(second.c_str(), secondSize)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  const long length = m_format->rulerLength;
  const bool horizontal = m_format->orientation == ePlotcore_Horizontal;
  // Along the ruler: where each label begins.
  long firstAt = kLabelOffset, secondAt = length - kLabelOffset - (horizontal ? secondSize.cx : secondSize.cx);
  // For a length of 200 and texts 30 wide, the labels begin at 2 and 168; a descending ruler puts
  // the first value at 168 and the second at 2.
  if (!m_format->ascendant) {
    firstAt = length - kLabelOffset - firstSize.cx;
    secondAt = kLabelOffset;
  }
  RECT a = m_drawing->labelRectangle, b = m_drawing->labelRectangle;
  if (horizontal) {
    a.left = firstAt;
    a.right = firstAt + firstSize.cx;
    b.left = secondAt;
    b.right = secondAt + secondSize.cx;
  } else {
    // Rotated labels are placed by the far end of their text, so a start of 2 and a width of 30
    // give 32.
    a.top = firstAt + firstSize.cx;
    b.top = secondAt + secondSize.cx;
  }
  if (!drawing.DIDrawText(first.c_str(), a, kUnclippedTopLeft) || !drawing.DIDrawText(second.c_str(), b, kUnclippedTopLeft)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  return kPlotcoreDone;
}
