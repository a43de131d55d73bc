/*
 * Runs the A-scan window: the signal curves and gates are drawn by the DSP, while this code keeps
 * the sizing curves, their point markers, the overlay text boxes, the tolerance lines and the
 * cursor readings in step with them. Create builds these objects once the base window has its
 * rulers, and the destructor releases those it allocated itself. Setters store a value and refresh
 * just the objects that depend on it; overrides such as SetAxis and SetColorScheme let CGScanUT
 * act first and then refresh. Which axis carries the amplitude decides the layout of nearly
 * everything here. Zoom changes end in SendZoomToDSP, which converts the ruler limits into DSP
 * units.
 */
#include "Application/Plotcore/Ascanplot/GAScan.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/Ascanplot/GCurveObjUTDacTCG.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GPoint.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/ScreenLayout.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/Plotcore/TickGenerator.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Ascanplot/GAScan");

// Reports the line and hands the status back unchanged, so a caller can report and return in one
// statement. Some callers, such as GetCurveColor, use it for the report alone.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Absolute, not relative: two values 1e-10 apart count as equal whatever their size. It also
// decides when a conversion factor counts as zero and when a DSP zoom counts as off.
constexpr double kTolerance = 5e-10;
namespace axes = sonoplot::axes;
// Compared with the result of UnitTypeOf, which is -1 for a missing axis, so an absent axis cannot
// match.
constexpr int32_t kTrueDepthUnit = 12;

// Colours by the A-scan's scheme index.
constexpr COLORREF kDspCurveColor[2] = {0x00FF00, 0x00FF00};
// COLORREF keeps blue in the high byte and red in the low one: 0xFF0000 is blue and 0x0000FF is
// red.
constexpr COLORREF kReferenceCurveColor[2] = {0xFF0000, 0xFF0000};
// A reference to an array of two binds to the shared pair without copying it, and a pair of
// another length would not compile.
constexpr const COLORREF (&kSizingCurveColor)[2] = screen_layout::kContrastPair;
constexpr COLORREF kUnappliedColor[2] = {0x0000FF, 0x0000FF};
constexpr COLORREF kPointColor[2] = {0xFFFFFF, 0x000000};
constexpr COLORREF kSelectedPointColor[2] = {0x0000FF, 0x0000FF};
constexpr const COLORREF (&kMainDacColor)[2] = screen_layout::kGreenPair;
constexpr const COLORREF (&kSynchroOnIColor)[2] = screen_layout::kYellowPair;

// Title colours while the data cursors are free, by scheme set x 2 + scheme index.
constexpr COLORREF kFreeTitleBackground[4] = {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3};
constexpr COLORREF kFreeTitleBorder[4] = {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75};
constexpr COLORREF kReferenceTitleBackground = 0x0000FF, kReferenceTitleBorder = 0xFFFFFF;
constexpr COLORREF kMeasureTitleBackground = 0x008000, kMeasureTitleBorder = 0xC0FFC0;

// CreateCursorsReading adds one reading box per entry, so a third colour here would add a third
// box and push the text boxes down by another 17 pixels in the turned layout.
constexpr COLORREF kReadingColors[2] = {0x008000, 0x0000FF};
// The text box lets the overlay show through.
constexpr COLORREF kTextBoxBackground = screen_layout::kOverlayColorKey;
constexpr long kTextBoxFontHeight = 30;
constexpr long kTextBoxZ = 1001;
constexpr long kToleranceZ = 1000;
constexpr COLORREF kToleranceColor = 0x0000FF;
constexpr COLORREF kToleranceShadow = 0xFFFFFF;
constexpr double kRectifiedSkipSpacing = 80.0;
constexpr double kSignedSkipSpacing = 180.0;

// With a NaN the comparison is false, so a NaN counts as no change and the setters that test with
// this keep their old value.
bool Differs(double a, double b) { return std::fabs(a - b) >= kTolerance; }

// Copies byte by byte, which is right for the ASCII text that snprintf gives here but not for
// UTF-8. The cast through unsigned char prevents sign extension: byte 0xB0 becomes 0x00B0 and not
// 0xFFB0.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

// Limits first and then drops the fraction, so the cast stays in range: for DWORD, -3.5 gives 0
// and 5e9 gives 4294967295; for LONG, -3.7 gives -3. A NaN ends up at the lower limit, since fmax
// returns its other argument. T must fit exactly in a double: the maximum of a 64-bit type would
// round up and overflow the cast.
template <typename T>
T Clamped(double value) {
  // The DSP takes integers; a value beyond the type would wrap into a wrong zoom.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  const double high = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::trunc(std::fmin(std::fmax(value, low), high)));
}

}  // namespace

// The window's own objects are not made here but in Create, which needs the rulers. Until then
// their pointers have to be null, because the setters and the destructor test them.
CGAScan::CGAScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                 CAScanDataProcessorUltrasound* processor)
    : CGScanUT(scanTypeId, x, y, z, resources, processor) {}

CGAScan::~CGAScan() {
  // Index -1 takes an object out of the z-order before it is deleted; the base class is destroyed
  // after this body and must not find a freed object in its list. The null tests let the
  // destructor run after a Create that stopped halfway. The cursor readings come from AddReading
  // and are not deleted here.
  for (CGTextBox*& box : m_textBoxes) {
    if (box) SetZOrderedObjectIndex(box, -1);
    delete box;
    box = nullptr;
  }
  for (CGCurveObjUTDacTCG*& curve : m_sizingCurves) {
    if (curve) SetZOrderedObjectIndex(curve, -1);
    delete curve;
    curve = nullptr;
  }
  for (CGPoint*& point : m_points) {
    if (point) SetZOrderedObjectIndex(point, -1);
    delete point;
    point = nullptr;
  }
  for (CGSkipIndicator*& indicator : m_toleranceIndicators) {
    if (indicator) SetZOrderedObjectIndex(indicator, -1);
    delete indicator;
    indicator = nullptr;
  }
}

// --- Creation -------------------------------------------------------------------------------

PLOTCORE_STATUS CGAScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  // Each new object is stored in its member before the next call that can fail. A failure or an
  // exception therefore leaves it to the destructor, and no cleanup is needed on the error paths.
  try {
    // Has to come first: the rulers and the drawing interface used below belong to the base
    // window.
    PLOTCORE_STATUS status = CGScanUT::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    CGRuler* x = GetRuler(eXAxis, 0);
    CGRuler* y = GetRuler(eYAxis, 0);
    if (!x || !y) return Fail(__LINE__, kPlotcoreMissingObject);
    CDrawingInterface* drawing = GetDrawingInterface();
    // The mask keeps the index within the two-entry colour tables; a scheme index of 3 would pick
    // entry 1.
    const uint8_t s = m_schemeIndex & 1;
    for (uint32_t i = 0; i < kSizingPointQty; ++i) {
      CGPoint* point = new (std::nothrow) CGPoint(drawing);
      if (!point) return Fail(__LINE__, kPlotcoreMissingObject);
      m_points[i] = point;
      point->SetParentWnd(this);
      point->SetID(i);
      point->SetRulers(x, y);
      point->SetColor(i == m_selectedPoint ? kSelectedPointColor[s] : kPointColor[s]);
      // Set before the object enters the z-order. UpdateSizingCurvesBkgndState has to take an
      // object out and put it back in order to change this flag later.
      point->SetOnBkgnd(true);
      SetZOrderedObjectIndex(point, 0);
      point->ShowObj(false);
    }
    // Without a processor the curves are limited to 100 percent.
    const uint32_t limit = m_ascanProcessor ? m_ascanProcessor->GetDataPercentLimit() : 100;
    const COLORREF background = GetDataZoneBackgroundColor(m_backgroundStyle);
    for (uint32_t i = 0; i < kSizingCurveQty; ++i) {
      CGCurveObjUTDacTCG* curve = new (std::nothrow) CGCurveObjUTDacTCG(drawing, limit);
      if (!curve) return Fail(__LINE__, kPlotcoreMissingObject);
      m_sizingCurves[i] = curve;
      status = curve->Create(this, 0, x, y);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // Curve 0 is the sizing curve itself; the others are its offset copies and take the plain
      // sizing colour.
      curve->SetColor(i == 0 ? MainCurveColor() : kSizingCurveColor[s]);
      curve->SetUnApplyColor(kUnappliedColor[s]);
      curve->SetTransparentColor(background);
      curve->SetOnBkgnd(true);
      SetZOrderedObjectIndex(curve, 0);
      curve->ShowObj(false);
    }
    // The curves were just placed on the background. If edition or synchronisation was switched on
    // before the window existed, this brings them to the foreground.
    status = UpdateSizingCurvesBkgndState();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The boxes are ordered signal, peak, reference. SetCurveColor relies on the same order when
    // it recolours them.
    const COLORREF boxColors[kTextBoxQty] = {m_curveColors[eCurveSignal], m_curveColors[eCurvePeak],
                                             m_curveColors[eCurveReference]};
    for (uint32_t i = 0; i < kTextBoxQty; ++i) {
      CGTextBox* box = new (std::nothrow) CGTextBox(drawing);
      if (!box) return Fail(__LINE__, kPlotcoreMissingObject);
      m_textBoxes[i] = box;
      box->SetParentWnd(this);
      box->SetStyle(ePlotcore_Text_Box_Text_Only);
      box->SetTextBkColor(kTextBoxBackground);
      box->SetFontHeight(kTextBoxFontHeight);
      box->SetFontWeight(static_cast<CCompatibleFont::eCompatibleFontWeight>(1));
      // A first text, which stays until SetTextBoxText writes the real one.
      box->SetText(u"0.0\u00B0");
      box->SetTextColor(boxColors[i]);
      box->SetColor(boxColors[i]);
      SetZOrderedObjectIndex(box, kTextBoxZ);
      box->ShowObj(i == 0);
    }
    status = CreateCursorsReading();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (uint32_t i = 0; i < kToleranceQty; ++i) {
      CGSkipIndicator* indicator = new (std::nothrow) CGSkipIndicator(drawing);
      if (!indicator) return Fail(__LINE__, kPlotcoreMissingObject);
      m_toleranceIndicators[i] = indicator;
      indicator->SetParentWnd(this);
      indicator->SetMode(CGSkipIndicator::ePredefinedPositions);
      indicator->ShowText(CGSkipIndicator::eText0, false);
      indicator->ShowText(CGSkipIndicator::eText1, false);
      indicator->SetColor(kToleranceColor);
      indicator->SetPenStyle(CCompatiblePen::eDashed);
      indicator->SetTextBackgroundColor(0);
      indicator->SetShadowColor(kToleranceShadow);
      indicator->SetOnBkgnd(true);
      SetZOrderedObjectIndex(indicator, kToleranceZ);
      indicator->SetPredefinedPositions(m_tolerances[i], false);
      // Assumes the amplitude is on Y. If it is on X, the ApplyAxisRules calls below correct the
      // rulers through UpdateToleranceRuler.
      indicator->SetRuler(i == eAmplitudeTolerance ? y : x, false);
      indicator->ShowObj(false);
    }
    // The axes given at construction follow the same rules as those set later.
    ApplyAxisRules(eXAxis, false);
    // Y comes after X so that its verdict on m_turned stands. When Y carries neither amplitude nor
    // ultrasound, the verdict from X remains.
    ApplyAxisRules(eYAxis, true);
    // The window was laid out before these objects existed.
    PlaceObjectsInDataZone();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGAScan::CreateCursorsReading() {
  CGRuler* amplitude = GetAmplitudeRuler();
  if (!amplitude) return Fail(__LINE__, kPlotcoreMissingObject);
  for (COLORREF color : kReadingColors) {
    PLOTCORE_STATUS status = AddReading();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The reading just added is the last one, so this works even if the window already held
    // others.
    CGTextBox* reading = GetReading(GetReadingQty() - 1);
    if (!reading) return Fail(__LINE__, kPlotcoreMissingObject);
    reading->SetColor(color);
    // The readings borrow the text and background colours of the amplitude ruler, which is why
    // that ruler must exist before they are made.
    reading->SetTextColor(amplitude->GetTextColor());
    reading->SetTextBkColor(amplitude->GetBkColor());
    reading->SetText(u"");
  }
  return kPlotcoreDone;
}

// --- Axes -----------------------------------------------------------------------------------

bool CGAScan::AxisIs(eGraphicalAxisIndex index, int32_t type) const {
  // The type is asked for the current group, so the answer can change with SetCurrentGroup. A
  // missing axis or a failed query counts as no match, which means a true result also proves that
  // the axis pointer is not null.
  CAxis* axis = GetAxis(index, 0);
  CAxis::eAxisType actual = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  return axis && !PlotcoreFailed(axis->GetAxisType(actual, m_currentGroup)) && actual == type;
}

// Gives -1 when there is no axis or its unit cannot be read, so callers can compare the result
// with a unit without a test of their own.
int32_t CGAScan::UnitTypeOf(eGraphicalAxisIndex index) const {
  CAxis* axis = GetAxis(index, 0);
  CAxis::eUnitType unit = static_cast<CAxis::eUnitType>(-1);
  if (!axis || PlotcoreFailed(axis->GetUnitType(unit, m_currentGroup))) return -1;
  return static_cast<int32_t>(unit);
}

// Falls back to the X ruler whenever Y does not carry the amplitude, even if X does not carry it
// either. The result can be null.
CGRuler* CGAScan::GetAmplitudeRuler() const {
  return AxisIs(eYAxis, kAmplitudeAxisType) ? GetRuler(eYAxis, 0) : GetRuler(eXAxis, 0);
}

// The base stores the axis first, because ApplyAxisRules finds it again through GetAxis and
// AxisIs.
PLOTCORE_STATUS CGAScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS base = CGScanUT::SetAxis(index, axis, entry, update);
  if (PlotcoreFailed(base)) return base;
  ApplyAxisRules(index, update);
  return base;
}

// Fits gates, zoom bars, markers and curves to the axis that was just set. m_turned is true when
// the amplitude runs along X and the ultrasound along Y. When both axes are swapped it is worked
// out anew at each call, so the last call decides.
void CGAScan::ApplyAxisRules(eGraphicalAxisIndex index, bool update) {
  if (index == eYAxis && AxisIs(eYAxis, kAmplitudeAxisType)) {
    for (CGGateObj* gate : m_gates) {
      if (!gate) continue;
      // Both axes go in before the orientation, and only the orientation call passes on the update
      // flag, so that the gate is not refreshed with one old axis and one new one.
      gate->SetXAxis(GetAxis(eXAxis, 0), false);
      gate->SetYAxis(GetAxis(eYAxis, 0), false);
      gate->SetOrientation(ePlotcore_Horizontal, update);
    }
    if (CGRulerZoombarUT* bar = GetRulerZoombarUT(eYAxis)) {
      bar->SetGate(m_gates[0], m_gates[1], m_gates[2]);
      bar->ShowAllGates(true);
      bar->SetAscendant(false, true);
    }
    m_turned = false;
  } else if (index == eYAxis && AxisIs(eYAxis, kUltrasoundAxisType)) {
    // The Y zoom bar is ascending for ultrasound and not for amplitude, so each branch has to set
    // it again when the axis type changes.
    if (CGRulerZoombarUT* bar = GetRulerZoombarUT(eYAxis)) bar->SetAscendant(true, true);
    m_turned = true;
  } else if (index == eXAxis) {
    if (AxisIs(eXAxis, kAmplitudeAxisType)) {
      for (CGGateObj* gate : m_gates) {
        if (!gate) continue;
        gate->SetXAxis(GetAxis(eXAxis, 0), false);
        gate->SetYAxis(GetAxis(eYAxis, 0), false);
        gate->SetOrientation(ePlotcore_Vertical, update);
      }
      if (CGRulerZoombarUT* bar = GetRulerZoombarUT(eXAxis)) {
        bar->SetGate(m_gates[0], m_gates[1], m_gates[2]);
        bar->ShowAllGates(true);
      }
      m_turned = true;
    } else {
      // An X axis of another type than amplitude counts as not turned; the type of Y is not looked
      // at here.
      m_turned = false;
    }
  }
  if (index == eXAxis || index == eYAxis) {
    for (CGPoint* point : m_points) {
      if (point) point->SetRotated(m_turned, true);
    }
    for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
      if (curve) curve->SetRotated(m_turned);
    }
  }
  // Both depend on the types and units of the two axes together, so they are redone whichever axis
  // changed.
  UpdateToleranceRuler();
  UpdateQuickMode();
}

PLOTCORE_STATUS CGAScan::UpdateToleranceRuler() {
  CGRuler* amplitude = nullptr;
  CGRuler* ultrasound = nullptr;
  // Decides by the X axis alone: if it is amplitude, Y is taken as ultrasound, and the reverse.
  // With another type on X the indicators keep their former rulers and the status says not
  // applicable, which ApplyAxisRules ignores.
  if (AxisIs(eXAxis, kAmplitudeAxisType)) {
    amplitude = GetRuler(eXAxis, 0);
    ultrasound = GetRuler(eYAxis, 0);
  } else if (AxisIs(eXAxis, kUltrasoundAxisType)) {
    ultrasound = GetRuler(eXAxis, 0);
    amplitude = GetRuler(eYAxis, 0);
  } else {
    return kPlotcoreNotApplicable;
  }
  for (uint32_t i = 0; i < kToleranceQty; ++i) {
    if (m_toleranceIndicators[i]) m_toleranceIndicators[i]->SetRuler(i == eAmplitudeTolerance ? amplitude : ultrasound, true);
  }
  return kPlotcoreDone;
}

// --- Quick mode, gates and mouse ------------------------------------------------------------

bool CGAScan::IsQuickModeCondition() const {
  // Every term must hold. SetProjectionState, SetUpdateState and SetSource call UpdateQuickMode
  // because each of them changes one of these terms.
  return !m_projection && m_scanningMode != ePlotcore_UT_Linear && m_scanningMode != ePlotcore_UT_Linear_0Deg &&
         m_updateState == ePlotcore_Update_Acquisition &&
         (m_source == eSourceHighestAmplitude || m_source == eSourceThinnest);
}

PLOTCORE_STATUS CGAScan::UpdateQuickMode() {
  // At most one axis gets quick mode, the one that shows true depth. For example, with the
  // condition met, ultrasound in true depth on X and the cursors shown, the X rulers turn quick,
  // cursors 0 and 1 are hidden and cursors 2 and 3 stay visible.
  const bool condition = IsQuickModeCondition();
  const bool shown = m_referenceAndMeasureShown;
  bool quickX = false, quickY = false;
  if (condition && AxisIs(eXAxis, kUltrasoundAxisType) && UnitTypeOf(eXAxis) == kTrueDepthUnit) {
    quickX = true;
  } else if (condition && !AxisIs(eXAxis, kUltrasoundAxisType) && UnitTypeOf(eYAxis) == kTrueDepthUnit) {
    quickY = true;
  }
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    const bool quick = index == eXAxis ? quickX : quickY;
    // Every ruler of both axes is told its state, including false, so an axis that loses quick
    // mode is reset as well.
    for (size_t entry = 0; entry < GetRulerQty(index); ++entry) {
      if (CGRuler* ruler = GetRuler(index, static_cast<long>(entry))) ruler->SetQuickModeState(quick, true);
    }
  }
  for (int i = 0; i < 4; ++i) {
    // Cursors 0 and 1 go with the X axis, 2 and 3 with Y. A cursor shows only if its axis is not
    // quick and the reference and measure cursors are switched on.
    const bool hidden = (i < 2 && quickX) || (i >= 2 && quickY);
    if (m_cursors[i]) m_cursors[i]->ShowObj(!hidden && shown);
  }
  // The gates on the zoom bar depend on the same condition, so they are refreshed after the
  // rulers.
  for (int gate = 0; gate < kGateCount; ++gate) RefreshVisibleGateState(static_cast<eGate>(gate));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::RefreshVisibleGateState(eGate gate) {
  const PLOTCORE_STATUS base = CGScanUT::RefreshVisibleGateState(gate);
  if (PlotcoreFailed(base)) return base;
  // The index is checked before it is used on m_gates. The gate being edited keeps the state the
  // base gave it, because the user must see it while moving it.
  if (!ValidGate(gate) || !m_gates[gate] || gate == m_gateInEdition) return base;
  // The DSP draws the gates of an A-scan.
  m_gates[gate]->ShowObj(false);
  // In quick mode on a true depth axis the gate is hidden on the zoom bar too. As X is used
  // whenever Y is not ultrasound, the unit test is what decides here.
  if (IsQuickModeCondition()) {
    const eGraphicalAxisIndex ultrasound = AxisIs(eYAxis, kUltrasoundAxisType) ? eYAxis : eXAxis;
    if (UnitTypeOf(ultrasound) == kTrueDepthUnit) {
      if (CGRulerZoombarUT* bar = GetRulerZoombarUT(ultrasound)) bar->ShowGate(gate, false);
    }
  }
  return base;
}

PLOTCORE_STATUS CGAScan::UpdateMouseGrabState() {
  // The permission in m_gatesGrabbable is only read, so when the source changes back from one of
  // these three the gates can be grabbed again without a new call to SetGateMouseGrabState.
  const bool grabbable = m_gatesGrabbable && m_source != eSourceHighestAmplitude && m_source != eSourceThinnest &&
                         m_source != eSourceAllLaws;
  for (CGGateObj* gate : m_gates) {
    if (gate) gate->SetGrabbableState(grabbable);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetGateMouseGrabState(bool grabbable) {
  const PLOTCORE_STATUS base = CGScanUT::SetGateMouseGrabState(grabbable);
  // The source can still forbid grabbing when the new permission allows it, so the two are
  // combined again.
  if (base == kPlotcoreDone) UpdateMouseGrabState();
  return base;
}

PLOTCORE_STATUS CGAScan::ReleaseObject(UINT flags, CPoint point) {
  // When the user drops a gate, its new level is written to the amplitude axis. This is done ahead
  // of the base call, while m_grabbedGate still names the gate.
  if (CGGateObj* gate = m_grabbedGate) {
    const int index = gate->GetGateIndex();
    if (ValidGate(index)) {
      const double level = gate->GetLevel();
      const uint32_t position = kGateLevelPosition[index];
      CAxis* x = GetAxis(eXAxis, 0);
      CAxis* y = GetAxis(eYAxis, 0);
      PLOTCORE_STATUS status = kPlotcoreDone;
      // AxisIs is true only for an existing axis, so x and y need no null test in these branches.
      if (AxisIs(eXAxis, kAmplitudeAxisType)) {
        status = x->SetPos(position, level, true, true, gate->GetXCurrentGroup());
      } else if (AxisIs(eYAxis, kAmplitudeAxisType)) {
        status = y->SetPos(position, level, true, true, gate->GetYCurrentGroup());
      }
      // A failure is reported but does not stop the release; returning here would skip the base
      // call that handles the mouse button.
      if (PlotcoreFailed(status)) Fail(__LINE__, status);
    }
  }
  return CGScanUT::ReleaseObject(flags, point);
}

// --- Settings of the DSP drawing ------------------------------------------------------------

bool CGAScan::SetEnvelope(eEnvelopeType envelope) {
  // Only the value is kept, nothing is redrawn. A value out of range gives false and leaves the
  // former envelope in place.
  if (envelope < eNoEnvelope || envelope > eEndlessEnvelope) return false;
  m_envelope = envelope;
  return true;
}

bool CGAScan::SetAppearance(eAppearanceType appearance) {
  if (appearance < eAppearance0 || appearance > eAppearance3) return false;
  m_appearance = appearance;
  return true;
}

bool CGAScan::SetOverlay(eOverlay overlay, bool forced) {
  if (overlay < eOverlayNone || overlay > eOverlayReference) return false;
  // The forced flag applies the visibility again for an unchanged overlay, as SetScanningMode
  // needs.
  if (overlay != m_overlay || forced) {
    m_overlay = overlay;
    ShowTextBoxsFromVisibilityStateAndOverlayState();
  }
  return true;
}

PLOTCORE_STATUS CGAScan::SetSource(const EGdiAScanSource& source) {
  if (source < eSourceNormal || source > eSourceMaximumThickness) return Fail(__LINE__, kPlotcoreBadArgument);
  if (source == m_source) return kPlotcoreUnchanged;
  // Stored before the calls below, since the grab state and the quick mode both read m_source.
  m_source = source;
  UpdateMouseGrabState();
  UpdateQuickMode();
  // For these three sources the peak box no longer follows the scan's context;
  // UpdateOverlayMemberValue then leaves its value alone.
  SetPeakOnContext(source != eSourceHighestAmplitude && source != eSourceThinnest && source != eSourceAllLaws);
  return 1;
}

PLOTCORE_STATUS CGAScan::SetContextGain(const double& gain) {
  if (!Differs(gain, m_contextGain)) return kPlotcoreUnchanged;
  m_contextGain = gain;
  for (uint32_t box = 0; box < kTextBoxQty; ++box) {
    // The gain appears in this text type alone, so other boxes need no new text. Changes under the
    // tolerance have already been dropped above.
    if (m_textTypes[box] == eTextGroupAndGain) SetTextBoxText(box);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetProjectionState(const bool& projection) {
  if (projection == m_projection) return kPlotcoreUnchanged;
  m_projection = projection;
  UpdateQuickMode();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetPeakOnContext(const bool& peakOnContext) {
  if (peakOnContext == m_peakOnContext) return kPlotcoreUnchanged;
  m_peakOnContext = peakOnContext;
  // Switching on takes the value from the current context. Switching off leaves the last value and
  // text standing, because the update returns unchanged at once.
  if (UpdateOverlayMemberValue(eOverlayPeak) == kPlotcoreDone) SetTextBoxText(eOverlayPeak);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateReferenceCurve(uint16_t context) {
  // 0xFFFFFFFF stands for no viewport. The DSP is then left out, but the reference context is
  // still remembered and the box updated.
  if (m_viewportId != 0xFFFFFFFF) {
    const WORD viewport = static_cast<WORD>(m_viewportId);
    DspUtAScanReferenceAcquire(viewport, viewport, m_curveVisible[eCurveReference] ? 1 : 0);
  }
  // Stored before the update, which works out the box value from it.
  m_referenceContext = context;
  if (UpdateOverlayMemberValue(eOverlayReference) == kPlotcoreDone) SetTextBoxText(eOverlayReference);
  return kPlotcoreDone;
}

// --- The DSP curves -------------------------------------------------------------------------

int CGAScan::SetCurveColor(const eCurveType& type, COLORREF color) {
  // A type outside the range is ignored and still answered with done, whereas ShowAScanCurve
  // reports it as a bad argument.
  if (type < eCurveSignal || type > eCurvePeak) return kPlotcoreDone;
  m_curveColors[type] = color;
  // The order of the boxes differs from that of the curve types, hence the explicit mapping. The
  // DSP curves have no box, so only their colour is stored.
  CGTextBox* box = type == eCurveSignal      ? m_textBoxes[0]
                   : type == eCurveReference ? m_textBoxes[2]
                   : type == eCurvePeak      ? m_textBoxes[1]
                                             : nullptr;
  if (box) {
    box->SetTextColor(color);
    box->SetColor(color);
  }
  return kPlotcoreDone;
}

COLORREF CGAScan::GetCurveColor(eCurveType type) const {
  if (type < eCurveSignal || type > eCurvePeak) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return 0;
  }
  return m_curveColors[type];
}

bool CGAScan::IsCurveVisible(eCurveType type) const {
  if (type < eCurveSignal || type > eCurvePeak) {
    Fail(__LINE__, kPlotcoreBadArgument);
    return false;
  }
  return m_curveVisible[type];
}

PLOTCORE_STATUS CGAScan::ShowAScanCurve(eCurveType type, bool show) {
  if (type < eCurveSignal || type > eCurvePeak) return Fail(__LINE__, kPlotcoreBadArgument);
  // Only the flag is stored. For the reference curve it reaches the DSP with the next
  // UpdateReferenceCurve.
  m_curveVisible[type] = show;
  return kPlotcoreDone;
}

// --- Overlay text boxes ---------------------------------------------------------------------

PLOTCORE_STATUS CGAScan::ShowTextBox(const eOverlay& box, const bool& show) {
  // The sign is tested before the cast, as a negative value would turn into a huge unsigned index.
  // The same test guards the other box setters.
  if (box < 0 || static_cast<uint32_t>(box) >= kTextBoxQty) return Fail(__LINE__, kPlotcoreBadArgument);
  m_textBoxVisible[box] = show;
  return ShowTextBoxsFromVisibilityStateAndOverlayState();
}

PLOTCORE_STATUS CGAScan::IsTextBoxVisible(const eOverlay& box, bool& visible) const {
  // On a failure visible is left as the caller set it, so the status has to be checked first.
  if (box < 0 || static_cast<uint32_t>(box) >= kTextBoxQty) return kPlotcoreBadArgument;
  if (!m_textBoxes[box]) return kPlotcoreMissingObject;
  visible = m_textBoxes[box]->IsVisible();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetTextBoxTextType(const eOverlay& box, const eOverlayTextType& type) {
  if (box < 0 || static_cast<uint32_t>(box) >= kTextBoxQty || type < eTextGroup || type > eTextEmpty) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (type == m_textTypes[box]) return kPlotcoreUnchanged;
  m_textTypes[box] = type;
  // The stored number means something else for each type: context 4 is held as 5 for a beam number
  // but as its angle for a beam angle. It is therefore worked out again before the text is
  // written. The text follows whatever this returns, since the type alone changes the wording.
  UpdateOverlayMemberValue(static_cast<uint32_t>(box));
  const PLOTCORE_STATUS status = SetTextBoxText(static_cast<uint32_t>(box));
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetTextBoxRectangleState(const eOverlay& box, bool framed) {
  if (box < 0 || static_cast<uint32_t>(box) >= kTextBoxQty) return kPlotcoreBadArgument;
  if (!m_textBoxes[box]) return kPlotcoreMissingObject;
  return m_textBoxes[box]->SetStyle(framed ? ePlotcore_Text_Box_Framed : ePlotcore_Text_Box_Text_Only);
}

// Works out the number behind one box and returns done only if it changed; callers rely on that to
// decide whether the text must be rewritten.
PLOTCORE_STATUS CGAScan::UpdateOverlayMemberValue(uint32_t box) {
  if (box >= kTextBoxQty) return kPlotcoreBadArgument;
  if (box == eOverlayPeak && !m_peakOnContext) return kPlotcoreUnchanged;
  double value = m_overlayValues[box];
  switch (m_textTypes[box]) {
    case eTextBeamNumber:
    case eTextContextName:
      if (box == eOverlayReference) {
        // Contexts count from 0 and are shown from 1: reference context 4 of 16 gives 5. A
        // reference context outside the range falls back to the first one and gives 1.
        value = m_referenceContext < m_contextQty ? m_referenceContext + 1.0 : 1.0;
      } else {
        value = m_context.first + 1.0;
      }
      break;
    case eTextBeamAngle: {
      if (!m_contextAngles) return kPlotcoreMissingObject;
      // The angles are the group's, one per context: the scan's own context indexes them.
      uint16_t context = m_context.first;
      if (box == eOverlayReference) {
        // The same fallback as for the number, so the reference box names the beam and the angle
        // of the same context. For the other boxes a context out of range is an error.
        context = m_referenceContext < m_contextQty ? m_referenceContext : 0;
      } else if (context >= m_contextQty) {
        return Fail(__LINE__, kPlotcoreBadArgument);
      }
      value = m_contextAngles[context];
      break;
    }
    default:
      break;
  }
  // Text types without a number arrive here with the old value and so count as unchanged.
  if (!Differs(value, m_overlayValues[box])) return kPlotcoreUnchanged;
  m_overlayValues[box] = value;
  return kPlotcoreDone;
}

// Refreshes the boxes after a change of context or angles, rewriting just those whose number
// moved. The result is done if at least one did.
PLOTCORE_STATUS CGAScan::UpdateOverlayMemberValue() {
  PLOTCORE_STATUS result = kPlotcoreUnchanged;
  for (uint32_t box = 0; box < kTextBoxQty; ++box) {
    if (UpdateOverlayMemberValue(box) == kPlotcoreDone) {
      SetTextBoxText(box);
      result = kPlotcoreDone;
    }
  }
  return result;
}

PLOTCORE_STATUS CGAScan::SetTextBoxText(uint32_t box) {
  if (box >= kTextBoxQty) return Fail(__LINE__, kPlotcoreBadArgument);
  CGTextBox* target = m_textBoxes[box];
  if (!target) return kPlotcoreMissingObject;
  char buffer[64] = "";
  std::u16string text;
  switch (m_textTypes[box]) {
    case eTextGroup:
      // Groups also count from 0 and are shown from 1, so group 0 reads G1.
      std::snprintf(buffer, sizeof buffer, "G%d", m_currentGroup + 1);
      text = Widen(buffer);
      break;
    case eTextGroupAndGain:
      // Group 0 with a gain of 12.34 reads "G1 : 12.3 dB".
      std::snprintf(buffer, sizeof buffer, "G%d : %.1f dB", m_currentGroup + 1, m_contextGain);
      text = Widen(buffer);
      break;
    case eTextBeamNumber:
      std::snprintf(buffer, sizeof buffer, "VPA %.0f", m_overlayValues[box]);
      text = Widen(buffer);
      break;
    case eTextBeamAngle:
      std::snprintf(buffer, sizeof buffer, "%.1f", m_overlayValues[box]);
      // The degree sign is added as a wide literal, which keeps the text passed through Widen
      // plain ASCII: 45 becomes 45.0 followed by the sign.
      text = Widen(buffer) + u"\u00B0";
      break;
    case eTextContextName: {
      // Without a list of names the box gets an empty text, which is not treated as an error.
      if (!m_contextNames) break;
      const double number = std::trunc(m_overlayValues[box]);
      // The name is the one of the context the value counts from 1; outside the names: refused.
      if (number <= 0 || number > m_contextQty) {
        target->SetText(u"");
        return Fail(__LINE__, kPlotcoreBadArgument);
      }
      text = m_contextNames[static_cast<size_t>(number) - 1];
      break;
    }
    case eTextEmpty:
      break;
    default:
      return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  // Unless SetText reports done, the drawing and the layout are left as they are.
  if (target->SetText(text) != kPlotcoreDone) return kPlotcoreUnchanged;
  target->Update();
  // The width of this text can shift the boxes placed after it, so they are all laid out again.
  UpdateTextBoxRects();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::ShowTextBoxsFromVisibilityStateAndOverlayState() {
  bool any = false;
  for (uint32_t box = 0; box < kTextBoxQty; ++box) {
    if (!m_textBoxes[box]) continue;
    // Box 0 rules the others: hiding it hides them too. Otherwise a box shows when the overlay has
    // its index and its own flag is set. With overlay 2 and all flags set, boxes 0 and 2 are shown
    // and box 1 is not.
    const bool shown = box == 0 ? m_textBoxVisible[0]
                                : (static_cast<uint32_t>(m_overlay) == box && m_textBoxVisible[box] && m_textBoxVisible[0]);
    m_textBoxes[box]->ShowObj(shown);
    any = any || shown;
  }
  if (any) UpdateTextBoxRects();
  return kPlotcoreDone;
}

// Lays the boxes out from right to left in a row when the amplitude is on Y, and otherwise one
// below the other at the right edge. Hidden boxes keep their place, so the rest do not jump when
// one is toggled.
PLOTCORE_STATUS CGAScan::UpdateTextBoxRects() {
  const RECT data = m_dataRect;
  CDrawingInterface* drawing = GetDrawingInterface();
  const bool normal = AxisIs(eYAxis, kAmplitudeAxisType);
  long x = data.right;
  // The cursor readings take 17 pixels each: with two of them shown, the column starts 39 pixels
  // below the top of the data zone instead of 5.
  long b = data.top + 5 + (m_referenceAndMeasureShown ? 17 * static_cast<long>(GetReadingQty()) : 0);
  for (CGTextBox* box : m_textBoxes) {
    if (!box) continue;
    PLOTCORE_STATUS status = kPlotcoreDone;
    const long w = box->GetTextPixLength(drawing, status).cx;
    box->SetContRect(data, false);
    RECT place{};
    if (normal) {
      place.top = data.top + (m_referenceAndMeasureShown ? 22 : 5);
      place.bottom = place.top + 40;
      // With the right edge at 800 and a text 50 pixels wide, the box runs from 741 to 795 and the
      // next one ends at 736. Each box is 4 pixels wider than its text.
      place.right = x - 5;
      place.left = x - w - 9;
      x = place.left;
    } else {
      // Starting from 5, the first box covers 10 to 50 and the next starts at 55.
      place.top = b + 5;
      place.bottom = b + 45;
      place.right = data.right - 5;
      place.left = data.right - 5 - w - 4;
      b = place.bottom;
    }
    box->SetRect(place, true);
  }
  return kPlotcoreDone;
}

// --- Sizing curves --------------------------------------------------------------------------

COLORREF CGAScan::MainCurveColor() const {
  const uint8_t s = m_schemeIndex & 1;
  // A DAC keeps its own colour whether or not m_synchroOnI is set; the flag matters for the other
  // types only. SetSizingCurveSynchroOnI follows the same rule and has to change along with this
  // one.
  if (m_synchroOnI) return m_sizingType == eSizingDAC ? kMainDacColor[s] : kSynchroOnIColor[s];
  return m_sizingType == eSizingDAC ? kMainDacColor[s] : kSizingCurveColor[s];
}

PLOTCORE_STATUS CGAScan::SetSizingCurve(uint32_t count, const double* x, const double* y, ESizingCurveType type,
                                        const double& step, const bool& showPoints) {
  // One marker per point: a longer curve would index past the markers.
  if (count > kSizingPointQty || type < eSizingDAC || type > eSizingNone) return Fail(__LINE__, kPlotcoreBadArgument);
  // Null arrays are accepted for an empty curve, whose data calls are skipped below.
  if (count > 0 && (!x || !y)) return Fail(__LINE__, kPlotcoreBadArgument);
  CGCurveObjUTDacTCG* main = m_sizingCurves[0];
  if (!main) return Fail(__LINE__, kPlotcoreMissingObject);
  // Type and count are stored first, because the colour, the visibility and the background state
  // below are worked out from them.
  m_sizingType = type;
  m_pointQty = count;
  // The count comes before the data: the calls that follow pass bare pointers, so x and y must
  // each hold at least count values.
  PLOTCORE_STATUS status = main->SetDataQty(count, false, true);
  if (!PlotcoreFailed(status) && count > 0) status = main->SetXData(ePlotcore_Curve_Double, x, false);
  if (!PlotcoreFailed(status) && count > 0) status = main->SetYData(ePlotcore_Curve_Double, y, true);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  main->SetColor(MainCurveColor());
  // Only a DAC has offset curves, and with no points there is nothing to scale.
  if (type == eSizingDAC && count > 0) {
    status = SetAllSizingCurve(count, x, y, step);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_showPoints = showPoints;
  // For type none this returns at once and leaves the visibility as it was; ClearSizingCurve is
  // what hides a curve.
  ShowSizingCurve(true);
  for (uint32_t i = 0; i < count; ++i) {
    // No null test is needed: Create makes all the markers before the first curve, so a main curve
    // implies that every marker exists, and count was checked against their number.
    m_points[i]->SetPos(OBJ_POINT{x[i], y[i]}, true);
  }
  // A longer curve brings in markers that were skipped while unused, so their background state may
  // be out of date.
  return UpdateSizingCurvesBkgndState();
}

PLOTCORE_STATUS CGAScan::SetAllSizingCurve(uint32_t count, const double* x, const double* y, const double& step) {
  if (count == 0) return Fail(__LINE__, kPlotcoreNotApplicable);
  try {
    // The buffer only grows, and it is reused for every offset curve and later call. Its size can
    // exceed count, so the loops go by count.
    if (m_scratch.size() < count) m_scratch.resize(count);
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  for (uint32_t curve = 1; curve < kSizingCurveQty; ++curve) {
    CGCurveObjUTDacTCG* target = m_sizingCurves[curve];
    if (!target) return Fail(__LINE__, kPlotcoreMissingObject);
    const double factor = ascanplot::DacOffsetFactor(curve, step);
    // Curves 1 and up share the X values of the main curve and scale its Y values by one factor
    // each, so a point at 50 with a factor of 0.5 lies at 25.
    for (uint32_t i = 0; i < count; ++i) m_scratch[i] = y[i] * factor;
    PLOTCORE_STATUS status = target->SetDataQty(count, false, true);
    if (!PlotcoreFailed(status)) status = target->SetXData(ePlotcore_Curve_Double, x, false);
    if (!PlotcoreFailed(status)) status = target->SetYData(ePlotcore_Curve_Double, m_scratch.data(), true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::ShowSizingCurve(bool show) {
  if (m_sizingType == eSizingNone) return kPlotcoreDone;
  // The user's display setting can veto a request to show, but never turns a request to hide into
  // showing.
  const bool curves = show && m_displaySizingCurves;
  const bool points = curves && m_showPoints;
  for (uint32_t curve = 0; curve < kSizingCurveQty; ++curve) {
    if (!m_sizingCurves[curve]) continue;
    // Curve 0 shows for every sizing type, the offset curves for a DAC alone. They are hidden
    // explicitly, as they may still hold the data of an earlier DAC.
    m_sizingCurves[curve]->ShowObj(curve == 0 || m_sizingType == eSizingDAC ? curves : false);
  }
  for (uint32_t i = 0; i < kSizingPointQty; ++i) {
    // Markers beyond the count are hidden: going from 8 points to 5 hides markers 5 to 7.
    if (m_points[i]) m_points[i]->ShowObj(points && i < m_pointQty);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetDisplaySizingCurves(bool display) {
  if (display == m_displaySizingCurves) return kPlotcoreUnchanged;
  m_displaySizingCurves = display;
  return ShowSizingCurve(true);
}

PLOTCORE_STATUS CGAScan::ClearSizingCurve() {
  ShowSizingCurve(false);
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    if (curve && curve->IsVisible()) curve->Clear(true);
  }
  m_pointQty = 0;
  // Set after the hiding above, because ShowSizingCurve does nothing once the type is none.
  m_sizingType = eSizingNone;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetSizingCurvePointColor(uint32_t point) {
  if (point >= kSizingPointQty) return Fail(__LINE__, kPlotcoreBadArgument);
  const uint8_t s = m_schemeIndex & 1;
  // The former point is restored before the new one is coloured, so choosing the same point again
  // leaves it in the selected colour.
  if (m_selectedPoint < kSizingPointQty && m_points[m_selectedPoint]) m_points[m_selectedPoint]->SetColor(kPointColor[s]);
  if (m_points[point]) m_points[point]->SetColor(kSelectedPointColor[s]);
  m_selectedPoint = point;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetSizingCurveMaxGain(const double& gain, bool enabled) {
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    if (curve) curve->SetMaxGain(gain, enabled);
  }
  return kPlotcoreDone;
}

// The colour is not remembered. The next SetColorScheme or SetSizingCurveSynchroOnI replaces it,
// and SetSizingCurve does so for the main curve.
PLOTCORE_STATUS CGAScan::SetSizingCurveColor(COLORREF color) {
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    if (curve) curve->SetColor(color);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetSizingCurveSynchroOnI(bool synchro) {
  m_synchroOnI = synchro;
  const uint8_t s = m_schemeIndex & 1;
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    if (curve) curve->SetColor(synchro ? kSynchroOnIColor[s] : kSizingCurveColor[s]);
  }
  // The loop above coloured the main curve like the others; a DAC gets its own colour back here.
  if (m_sizingType == eSizingDAC && m_sizingCurves[0]) m_sizingCurves[0]->SetColor(kMainDacColor[s]);
  return UpdateSizingCurvesBkgndState();
}

PLOTCORE_STATUS CGAScan::SetSizingCurveEditionState(bool edition) {
  if (edition == m_sizingEdition) return kPlotcoreUnchanged;
  m_sizingEdition = edition;
  return UpdateSizingCurvesBkgndState();
}

PLOTCORE_STATUS CGAScan::UpdateSizingCurvesBkgndState() {
  // The curves belong to the background unless they are being edited or synchronised.
  const bool background = !m_sizingEdition && !m_synchroOnI;
  auto place = [&](CGDynObject* object) {
    if (!object || object->IsOnBkgnd() == background) return;
    // The object leaves the z-order before the flag changes and returns afterwards, so it is never
    // listed under a flag it no longer has.
    SetZOrderedObjectIndex(object, -1);
    object->SetOnBkgnd(background);
    SetZOrderedObjectIndex(object, 0);
  };
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) place(curve);
  // Unused markers are skipped; SetSizingCurve calls this again when more come into use.
  for (uint32_t i = 0; i < m_pointQty && i < kSizingPointQty; ++i) place(m_points[i]);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateSizingObjects() {
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    // A missing curve is an error and ends the update, so before Create has made the curves this
    // fails, and UpdateToolsPos passes the failure on.
    if (!curve) return Fail(__LINE__, kPlotcoreMissingObject);
    // A curve is only laid out once it holds points.
    if (curve->GetDataQty() > 0) curve->Update();
  }
  for (uint32_t i = 0; i < m_pointQty && i < kSizingPointQty; ++i) {
    if (m_points[i]) m_points[i]->Update();
  }
  return kPlotcoreDone;
}

// --- Zoom to the DSP ------------------------------------------------------------------------

PLOTCORE_STATUS CGAScan::GetDSPAmplitudeZoomValues(double& start, double& end) {
  const eGraphicalAxisIndex index = AxisIs(eYAxis, kAmplitudeAxisType) ? eYAxis : eXAxis;
  CAxis* axis = GetAxis(index, 0);
  CGRuler* ruler = GetRuler(index, 0);
  if (!axis || !ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  const uint8_t group = ruler->GetCurrentGroup();
  const double limit = m_ascanProcessor ? static_cast<double>(m_ascanProcessor->GetDataPercentLimit()) : 0.0;
  // Only these two scales can be converted. Without a processor the limit is 0, which is refused
  // here as well.
  if (limit != 100.0 && limit != 128.0) return Fail(__LINE__, kPlotcoreNotApplicable);
  PLOTCORE_STATUS status = kPlotcoreDone;
  double axisEnd = 0, range = 0, rulerStart = 0, rulerEnd = 0;
  axis->GetAxisEnd(axisEnd, group);
  axis->GetAxisRange(range, group);
  axis->GetRulerStart(rulerStart, group);
  axis->GetRulerEnd(rulerEnd, group);
  // An axis that ends at the limit and is not zoomed gives two zeros, which SendZoomToDSP turns
  // into a zoom switched off. If the axis ends elsewhere, values are worked out even without a
  // zoom.
  if (!Differs(axisEnd, limit) && !axis->IsZoomed(status, group)) {
    start = end = 0;
    return kPlotcoreDone;
  }
  // Signed data spans twice the limit. With a limit of 100, a range of 100 for rectified data or
  // 200 for signed data gives r = 1, and a ruler from 20 to 60 percent becomes 0.2 to 0.6 of the
  // DSP full scale.
  const double r = range / (m_dataRectified ? limit : 2 * limit);
  start = r * rulerStart * kDspAmplitudeFullScale * 0.01;
  end = r * rulerEnd * kDspAmplitudeFullScale * 0.01;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::GetDSPUSoundZoomValues(double& start, double& end) {
  const eGraphicalAxisIndex index = AxisIs(eYAxis, kUltrasoundAxisType) ? eYAxis : eXAxis;
  CAxis* axis = GetAxis(index, 0);
  CGRuler* ruler = GetRuler(index, 0);
  if (!axis || !ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  double factor = 0;
  // The two ultrasound axes convert with different factors, so the registered ID and not the axis
  // type picks the factor.
  if (axis->GetRegisteredID() == axes::kUltrasoundAxis) {
    factor = m_converterFactor;
  } else if (axis->GetRegisteredID() == axes::kSecondUltrasoundAxis) {
    factor = m_zeroAngleFactor;
  } else {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  // Both values below are divided by the factor.
  if (std::fabs(factor) < kTolerance) return Fail(__LINE__, kPlotcoreNotApplicable);
  const uint8_t group = ruler->GetCurrentGroup();
  PLOTCORE_STATUS status = kPlotcoreDone;
  if (!axis->IsZoomed(status, group)) {
    start = end = 0;
    return kPlotcoreDone;
  }
  double axisStart = 0, rulerStart = 0, rulerRange = 0;
  axis->GetAxisStart(axisStart, group);
  axis->GetRulerStart(rulerStart, group);
  axis->GetRulerRange(rulerRange, group);
  // The start counts from the beginning of the axis, not from zero. Adding 0.5 makes the later
  // truncation round to the nearest: an offset of 2 with a factor of 1e6 gives 2000.5, which is
  // sent as 2000.
  const double first = (rulerStart - axisStart) / factor * 1e9 + 0.5;
  const double length = rulerRange / factor * 1e9 + 0.5;
  constexpr double kMost = 4294967295.0;
  // A value that does not fit in 32 bits is reported but still returned; Clamped limits it before
  // it goes to the DSP.
  if (first < 0 || first > kMost || length < 0 || length > kMost) PlotcoreReport(kSource, __LINE__);
  start = first;
  end = first + length;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SendZoomToDSP() {
  // Nothing is sent while a suspension is pending or before a viewport is assigned. This counts as
  // unchanged, not as a failure.
  if (m_dspZoomSuspensions != 0 || m_viewportId == 0xFFFFFFFF) return kPlotcoreUnchanged;
  double a0 = 0, a1 = 0, u0 = 0, u1 = 0;
  // Both pairs are worked out before either is sent, so a failure leaves the DSP with its former
  // zoom on both axes.
  PLOTCORE_STATUS status = GetDSPAmplitudeZoomValues(a0, a1);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = GetDSPUSoundZoomValues(u0, u1);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const WORD viewport = static_cast<WORD>(m_viewportId);
  // Equal ends send a flag of 0, which is how the getters signal that there is no zoom. The
  // amplitude goes out signed, since unrectified data reaches below zero, and the ultrasound
  // unsigned.
  DspUtAScanAmplitudeAxisZoomDefine(viewport, viewport, std::fabs(a0 - a1) >= kTolerance ? 1 : 0, Clamped<LONG>(a0),
                                    Clamped<LONG>(a1));
  DspUtAScanUtAxisZoomDefine(viewport, viewport, std::fabs(u0 - u1) >= kTolerance ? 1 : 0, Clamped<DWORD>(u0),
                             Clamped<DWORD>(u1));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateFromZoomComplete(first, second);
  if (PlotcoreFailed(base)) return base;
  // A failure here is reported inside SendZoomToDSP but does not change the result of the zoom
  // itself.
  SendZoomToDSP();
  return base;
}

PLOTCORE_STATUS CGAScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateXRulerZoombar(changes, entry);
  // If the base changed nothing, the objects tied to the ruler are still in place and the DSP
  // needs no new zoom.
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  const PLOTCORE_STATUS status = AfterRulerZoombarUpdate(eXAxis, changes, entry);
  return PlotcoreFailed(status) ? status : base;
}

PLOTCORE_STATUS CGAScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateYRulerZoombar(changes, entry);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  const PLOTCORE_STATUS status = AfterRulerZoombarUpdate(eYAxis, changes, entry);
  return PlotcoreFailed(status) ? status : base;
}

PLOTCORE_STATUS CGAScan::AfterRulerZoombarUpdate(eGraphicalAxisIndex index, uint32_t changes, long entry) {
  // Only entry 0 matters to the DSP, because the zoom getters read the first ruler and axis.
  if ((changes & (4 | 8)) && entry == 0) SendZoomToDSP();
  if (changes & (1 | 2 | 4 | 8)) {
    if (entry == 0 && AxisIs(index, kAmplitudeAxisType)) UpdateGrid();
    const PLOTCORE_STATUS status = UpdateSizingObjects();
    if (PlotcoreFailed(status)) return status;
  } else if (changes & 16) {
    // Reached only when none of the four lower bits is set: a value of 20, which is 16 + 4, is
    // handled as 4 alone.
    UpdateQuickMode();
  } else {
    return kPlotcoreDone;
  }
  for (CGSkipIndicator* indicator : m_toleranceIndicators) {
    if (indicator) indicator->Update();
  }
  return kPlotcoreDone;
}

// --- Grid, skip line, tolerance indicators, readings ----------------------------------------

PLOTCORE_STATUS CGAScan::UpdateGrid() {
  if (m_gridShown != 1 || !m_grid) return kPlotcoreUnchanged;
  const bool normal = AxisIs(eYAxis, kAmplitudeAxisType);
  CGRuler* ruler = GetRuler(normal ? eYAxis : eXAxis, 0);
  CTickGenerator* generator = ruler ? ruler->GetTickGeneratorPointer() : nullptr;
  if (!generator) return Fail(__LINE__, kPlotcoreMissingObject);
  long pixel = 0;
  // The full line of the grid marks one fixed amplitude, so its pixel has to be found again after
  // each change of the amplitude ruler.
  generator->PositionToPixel(kGridRowAmplitude, pixel);
  if (normal) {
    // Only one of the two full lines is wanted: a row when the amplitude is on Y, a column when it
    // is on X. The other is switched off, as it may remain from the former orientation.
    m_grid->ShowCenterColFull(false, false);
    m_grid->ShowCenterRowFull(true, true);
    m_grid->SetCenterRowFullPixPos(static_cast<int16_t>(pixel), false, true);
  } else {
    m_grid->ShowCenterRowFull(false, false);
    m_grid->ShowCenterColFull(true, true);
    m_grid->SetCenterColFullPixPos(static_cast<int16_t>(pixel), false, true);
  }
  WndInvalidate();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetGridColor(long color) {
  const PLOTCORE_STATUS base = CGScanUT::SetGridColor(color);
  UpdateGrid();
  return base;
}

PLOTCORE_STATUS CGAScan::AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const {
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  // The amplitude axis has its own line whichever way the scan is turned, so it is looked for on
  // both sides before the base is asked.
  if ((AxisIs(eXAxis, kAmplitudeAxisType) && x && x->GetRegisteredID() == axisId) ||
      (AxisIs(eYAxis, kAmplitudeAxisType) && y && y->GetRegisteredID() == axisId)) {
    index = kAmplitudeSkipIndex;
    return kPlotcoreDone;
  }
  CGScanUT::AxisIDToSkipArrayIndex(axisId, index);
  // The base counts two lines; what it gives past them is no line here.
  if (index >= kAmplitudeSkipIndex) index = GetSkipIndexsQuantity();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index) {
  // The lines of the ultrasound axes are set up by the base; the amplitude line below is this
  // class's own.
  if (index != kAmplitudeSkipIndex) return CGScanUT::ApplySkipSpecificInitialisation(ruler, index);
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!ruler || !skip) return Fail(__LINE__, kPlotcoreMissingObject);
  skip->SetMode(CGSkipIndicator::eConstantSpacing);
  skip->SetTextName(CGSkipIndicator::eText0, u"Ref", false);
  skip->SetTextStyle(CGSkipIndicator::eText0, CGSkipIndicator::eName);
  skip->SetTextPosition(CGSkipIndicator::eText0, CGSkipIndicator::eAboveLeft);
  skip->ShowText(CGSkipIndicator::eText0, true);
  skip->SetQuantityOfLineLimits(0, 1);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateSkipIndicatorSpacing(uint32_t index) {
  if (index != kAmplitudeSkipIndex) return CGScanUT::UpdateSkipIndicatorSpacing(index);
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!skip) return kPlotcoreUnchanged;
  const eGraphicalAxisIndex axisIndex = AxisIs(eYAxis, kAmplitudeAxisType) ? eYAxis : eXAxis;
  if (!GetRuler(axisIndex, 0) || !GetAxis(axisIndex, 0)) return Fail(__LINE__, kPlotcoreMissingObject);
  // The spacing depends on whether the data are rectified, which is why SetDataRectified calls
  // this method.
  const PLOTCORE_STATUS status = skip->SetSpacing(m_dataRectified ? kRectifiedSkipSpacing : kSignedSkipSpacing, true);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
}

PLOTCORE_STATUS CGAScan::ShowReferenceAndTolerance(const EToleranceIndicatorIndex& indicator, const bool& show) {
  if (indicator < 0 || static_cast<uint32_t>(indicator) >= kToleranceQty) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_toleranceIndicators[indicator]) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_toleranceIndicators[indicator]->ShowObj(show);
}

PLOTCORE_STATUS CGAScan::SetAmplitudeToleranceValue(const eToleranceIndex& bound, const double& value) {
  // The amplitude is one more entry in the same table of tolerances, so the checks are shared.
  return SetUSoundToleranceValue(eAmplitudeTolerance, bound, value);
}

PLOTCORE_STATUS CGAScan::SetUSoundToleranceValue(const EToleranceIndicatorIndex& indicator,
                                                 const eToleranceIndex& bound, const double& value) {
  if (indicator < 0 || static_cast<uint32_t>(indicator) >= kToleranceQty || bound < 0 || bound > 1) {
    return kPlotcoreBadArgument;
  }
  std::vector<double>& list = m_tolerances[indicator];
  // The list holds a pair of bounds, and bound is used as an index into it.
  if (list.size() != 2) return Fail(__LINE__, kPlotcoreNotApplicable);
  CGSkipIndicator* target = m_toleranceIndicators[indicator];
  if (!target) return Fail(__LINE__, kPlotcoreMissingObject);
  if (Differs(list[bound], value)) {
    list[bound] = value;
    target->SetPredefinedPositions(list, true);
  }
  // Setting a value also shows the indicator, even if the value was the same, which undoes an
  // earlier ShowReferenceAndTolerance with false.
  target->ShowObj(true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::SetReadingValue(const ECursorReading& reading, const std::u16string& text) {
  // A text sent while the cursors are hidden is dropped and not kept, so it has to be sent again
  // once they are shown.
  if (reading < 0 || static_cast<size_t>(reading) >= GetReadingQty() || !m_referenceAndMeasureShown) {
    return kPlotcoreUnchanged;
  }
  CGTextBox* box = GetReading(static_cast<size_t>(reading));
  if (!box) return kPlotcoreMissingObject;
  if (box->SetText(text) == kPlotcoreDone) box->Update();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateReadingsVisibility() {
  for (size_t i = 0; i < GetReadingQty(); ++i) {
    if (CGTextBox* box = GetReading(i)) box->ShowObj(m_referenceAndMeasureShown);
  }
  return kPlotcoreDone;
}

bool CGAScan::ShowReferenceAndMeasureCursors(bool show) {
  const bool base = CGScanUT::ShowReferenceAndMeasureCursors(show);
  UpdateReadingsVisibility();
  // The overlay boxes make room for the readings: with the amplitude on Y they start 22 pixels
  // below the top instead of 5.
  UpdateTextBoxRects();
  return base;
}

// --- Colours and title ----------------------------------------------------------------------

PLOTCORE_STATUS CGAScan::SetDataSource(const EGDIDataCursorLinkState& state, const bool& forced) {
  // A forced call repaints the title for an unchanged state, as is needed when the colour scheme
  // changes.
  if (state == m_linkState && !forced) return kPlotcoreDone;
  m_linkState = state;
  CGTitle* title = m_title;
  if (!title) return kPlotcoreDone;
  switch (state) {
    case eDataCursorsFree:
    case eDataCursorsFreeMouseIgnored: {
      const int k = screen_layout::SchemeEntry(m_schemeSet, m_schemeIndex);
      if (k < 0 || k > 3) return Fail(__LINE__, kPlotcoreDone);
      title->SetColor(kFreeTitleBackground[k]);
      title->SetBorderColor(kFreeTitleBorder[k]);
      break;
    }
    case eDataCursorsOnReference:
      title->SetColor(kReferenceTitleBackground);
      title->SetBorderColor(kReferenceTitleBorder);
      break;
    case eDataCursorsOnMeasure:
      title->SetColor(kMeasureTitleBackground);
      title->SetBorderColor(kMeasureTitleBorder);
      break;
    default:
      PlotcoreReport(kSource, __LINE__);
      break;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGAScan::UpdateTitleColors() {
  const PLOTCORE_STATUS base = CGScanUT::UpdateTitleColors();
  // The colours of the link state are laid over those the base has just set, hence the forced call
  // after it.
  SetDataSource(m_linkState, true);
  return base;
}

PLOTCORE_STATUS CGAScan::SetColorScheme(const int32_t& set, const uint8_t& index) {
  const PLOTCORE_STATUS base = CGScanUT::SetColorScheme(set, index);
  if (PlotcoreFailed(base)) return base;
  // Read after the base call, which receives the new scheme. The signal and peak colours are not
  // touched below.
  const uint8_t s = m_schemeIndex & 1;
  m_curveColors[eCurveDsp1] = kDspCurveColor[s];
  m_curveColors[eCurveDsp2] = kDspCurveColor[s];
  m_curveColors[eCurveReference] = kReferenceCurveColor[s];
  if (m_textBoxes[2]) {
    m_textBoxes[2]->SetTextColor(m_curveColors[eCurveReference]);
    m_textBoxes[2]->SetColor(m_curveColors[eCurveReference]);
  }
  const COLORREF background = GetDataZoneBackgroundColor(m_backgroundStyle);
  for (uint32_t i = 0; i < kSizingCurveQty; ++i) {
    CGCurveObjUTDacTCG* curve = m_sizingCurves[i];
    if (!curve) continue;
    // The same colour rule as in SetSizingCurveSynchroOnI, so a change of scheme keeps the
    // synchronised look.
    curve->SetColor(i == 0 ? MainCurveColor() : (m_synchroOnI ? kSynchroOnIColor[s] : kSizingCurveColor[s]));
    curve->SetUnApplyColor(kUnappliedColor[s]);
    curve->SetTransparentColor(background);
  }
  for (uint32_t i = 0; i < kSizingPointQty; ++i) {
    if (m_points[i]) m_points[i]->SetColor(i == m_selectedPoint ? kSelectedPointColor[s] : kPointColor[s]);
  }
  SetDataSource(m_linkState, true);
  return base;
}

PLOTCORE_STATUS CGAScan::SetColor(COLORREF color) {
  const PLOTCORE_STATUS base = CGScanUT::SetColor(color);
  for (CGSkipIndicator* indicator : m_toleranceIndicators) {
    if (indicator) indicator->SetTransparentColor(color);
  }
  return base;
}

// --- Other overrides ------------------------------------------------------------------------

PLOTCORE_STATUS CGAScan::SetCurrentGroup(const uint8_t& group) {
  // Kept before the base call, because the group is compared with what the base really stored and
  // not with the request.
  const uint8_t previous = m_currentGroup;
  const PLOTCORE_STATUS base = CGScanUT::SetCurrentGroup(group);
  if (PlotcoreFailed(base)) return base;
  if (previous != m_currentGroup) {
    for (uint32_t box = 0; box < kTextBoxQty; ++box) {
      if (m_textTypes[box] == eTextGroup || m_textTypes[box] == eTextGroupAndGain) SetTextBoxText(box);
    }
  }
  return base;
}

PLOTCORE_STATUS CGAScan::SetCurrentContext(const SContextIndexs& context) {
  const PLOTCORE_STATUS base = CGScanUT::SetCurrentContext(context);
  if (base == kPlotcoreDone) UpdateOverlayMemberValue();
  return base;
}

PLOTCORE_STATUS CGAScan::SetContextAngles(const double* angles, double zeroAngle) {
  const PLOTCORE_STATUS base = CGScanUT::SetContextAngles(angles, zeroAngle);
  UpdateOverlayMemberValue();
  return base;
}

PLOTCORE_STATUS CGAScan::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  // Compared before the base call replaces the members. Only the address and the count are looked
  // at, so new strings placed in the same array do not count as a change.
  const bool changed = names != m_contextNames || count != m_contextQty;
  const PLOTCORE_STATUS base = CGScanUT::SetContextNamesAndQuantity(names, count);
  if (changed) {
    SetTextBoxText(0);
    FormatTitle();
  }
  return base;
}

PLOTCORE_STATUS CGAScan::SetDataRectified(bool rectified) {
  const PLOTCORE_STATUS base = CGScanUT::SetDataRectified(rectified);
  if (base != kPlotcoreDone) return base;
  // Rectifying halves the span that the amplitude zoom is measured against, so the same ruler
  // limits give other DSP values.
  SendZoomToDSP();
  UpdateSkipIndicatorSpacing(kAmplitudeSkipIndex);
  return base;
}

PLOTCORE_STATUS CGAScan::SetUpdateState(ePlotcore_Update_State state) {
  const PLOTCORE_STATUS base = CGScanUT::SetUpdateState(state);
  if (base == kPlotcoreDone) UpdateQuickMode();
  return base;
}

PLOTCORE_STATUS CGAScan::SetScanningMode(ePlotcore_UT_Scanning_Mode mode) {
  const PLOTCORE_STATUS base = CGScanUT::SetScanningMode(mode);
  if (PlotcoreFailed(base)) return base;
  // The overlay itself is the same, so it has to be forced for the visibility to be applied again.
  SetOverlay(m_overlay, true);
  return base;
}

PLOTCORE_STATUS CGAScan::UpdateToolsPos() {
  const PLOTCORE_STATUS status = UpdateSizingObjects();
  if (PlotcoreFailed(status)) return status;
  return CGScanUT::UpdateToolsPos();
}

PLOTCORE_STATUS CGAScan::RecalcObjPos() {
  const PLOTCORE_STATUS base = CGScanUT::RecalcObjPos();
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // Runs after the base has laid out the window, since it places everything by m_dataRect.
  PlaceObjectsInDataZone();
  return base;
}

void CGAScan::PlaceObjectsInDataZone() {
  UpdateTextBoxRects();
  UpdateGrid();
  for (CGCurveObjUTDacTCG* curve : m_sizingCurves) {
    // An empty curve receives the rectangle without an update, by the same rule as in
    // UpdateSizingObjects.
    if (curve) curve->SetContRect(m_dataRect, curve->GetDataQty() > 0);
  }
  for (CGPoint* point : m_points) {
    if (point) point->SetContRect(m_dataRect, true);
  }
  for (CGSkipIndicator* indicator : m_toleranceIndicators) {
    if (indicator) indicator->SetContRect(m_dataRect, true);
  }
}
