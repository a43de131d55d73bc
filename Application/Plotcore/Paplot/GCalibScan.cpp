/*
 * Plots one value per beam, read from gate A of the C-scan data, and keeps the highest amplitude
 * seen for each beam together with its position. The mode decides whether the curves show
 * amplitudes or positions, so SetMode belongs before Create, which picks the kind of the first
 * curve from it. SetContextNamesAndQuantity sizes the per-beam arrays that UpdateSignal needs.
 * Sound path, echo type, delays, angles and converter factors meet in UpdateFactors, whose results
 * UpdateSignal applies to new positions. The curves draw straight into the layout, so its columns
 * are cleared before they are drawn again.
 */
#include "Application/Plotcore/Paplot/GCalibScan.h"

#include <cmath>
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/GCalibScan");

// Takes the line from the caller, so that the report points at the place of the failure and not at
// this helper.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kAllChanges = 0x7F;
constexpr uint32_t kEveryChange = 0xFF;
constexpr uint32_t kResolutionPosition = 1;
constexpr int32_t kVpaAxisType = 3;
constexpr int32_t kAngleAxisType = 1;
// Hundredths of a percent in a C-scan record.
constexpr double kAmplitudeUnit = 0.01;
constexpr double kNanosecondsPerSecond = 1e9;

double Cosine(double degrees) { return std::cos(degrees * kPi / 180.0); }

}  // namespace

CGCalibScan::CGCalibScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, uint32_t /*unused*/,
                         const HINSTANCE& resources, CAScanDataProcessorUltrasound* ascan,
                         CCScanDataProcessorUltrasound* cscan)
    : CGScanPA(scanTypeId, x, y, z, resources, ascan), m_cscan(cscan) {}

CGCalibScan::~CGCalibScan() {
  DeleteCurves();
  if (m_tolerance) {
    // Done while the object still exists; after the delete the call would be handed a dangling
    // pointer.
    SetZOrderedObjectIndex(m_tolerance, -1);
    delete m_tolerance;
    m_tolerance = nullptr;
  }
  m_toleranceValues.clear();
}

void CGCalibScan::DeleteCurves() {
  // Iterating by reference makes the null land in m_curves itself. Later loops test for it, and a
  // second call finds nothing left to delete.
  for (CGCurveObjUT*& curve : m_curves) {
    if (!curve) continue;
    SetZOrderedObjectIndex(curve, -1);
    delete curve;
    curve = nullptr;
  }
}

CGCurveObjUT* CGCalibScan::GetCurve(eCurveIndex index) const {
  return index >= 0 && index < kCurveCount ? m_curves[index] : nullptr;
}

// The four columns bound three strips: the active section runs from the second up to, but not
// including, the third, and the strips on either side lie outside it.
void CGCalibScan::GetActiveSection(int32_t columns[4]) const {
  columns[0] = m_areaLeft;
  columns[1] = m_sectionStart;
  columns[2] = m_sectionEnd;
  columns[3] = m_areaRight;
}

// The mode can be chosen once. A later call is reported and changes nothing, even if it names the
// same mode.
PLOTCORE_STATUS CGCalibScan::SetMode(eMode mode) {
  if (m_mode != eNotChosen) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreUnchanged;
  }
  if (mode != eSensitivity && mode != eWedgeDelay) return Fail(__LINE__, kPlotcoreBadArgument);
  m_mode = mode;
  return kPlotcoreDone;
}

// A failure part of the way through leaves the objects made so far in their members, where the
// destructor or the next Create finds them. Exceptions are turned into a status and do not reach
// the caller.
PLOTCORE_STATUS CGCalibScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                    CViewportManager* manager) {
  try {
    PLOTCORE_STATUS status = CGScanUT::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    CGRuler* xRuler = GetRulerZoombar(eXAxis, 0);
    CGRuler* yRuler = GetRulerZoombar(eYAxis, 0);
    if (!yRuler) return Fail(__LINE__, kPlotcoreMissingObject);
    status = yRuler->SetAscendant(false, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);

    // A repeated Create keeps the tolerance object and only sets it up again, while the curves
    // further down are deleted and made anew.
    if (!m_tolerance) {
      m_tolerance = new (std::nothrow) CGSkipIndicator(m_drawingInterface);
      if (!m_tolerance) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    CGSkipIndicator& tolerance = *m_tolerance;
    tolerance.SetParentWnd(this);
    tolerance.SetRuler(yRuler, false);
    tolerance.SetMode(CGSkipIndicator::ePredefinedPositions);
    tolerance.ShowText(CGSkipIndicator::eText0, false);
    tolerance.ShowText(CGSkipIndicator::eText1, false);
    tolerance.SetColor(kToleranceColor);
    tolerance.SetPenStyle(CCompatiblePen::eDashed);
    tolerance.SetTextBackgroundColor(0x00000000);
    tolerance.SetShadowColor(0x00FFFFFF);
    tolerance.SetOnBkgnd(true);
    tolerance.SetContRect(m_dataRect, false);
    SetZOrderedObjectIndex(&tolerance, kToleranceZOrder);
    // Gives SetToleranceValue its two slots; until then it answers that it is not applicable.
    m_toleranceValues.assign(2, 0.0);

    DeleteCurves();
    const uint32_t limit = m_ascanProcessor ? m_ascanProcessor->GetDataPercentLimit() : 100;
    for (int i = 0; i < kCurveCount; ++i) {
      m_curves[i] = new (std::nothrow) CGCurveObjUT(m_drawingInterface, limit);
      if (!m_curves[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    // The kind is fixed here from the mode, and SetMode does not touch curves that already exist.
    // With no mode chosen the first curve is a plain one.
    const uint32_t firstKind =
        m_mode == eSensitivity ? CGCurveObjUT::eAmplitudeCurve : CGCurveObjUT::ePlainCurve;
    const uint32_t kinds[kCurveCount] = {firstKind, CGCurveObjUT::ePeakAmplitudeCurve};
    // The mask keeps the index at 0 or 1, so scheme 3 uses entry 1. Both curves start in the same
    // colour; SetColorScheme can tell them apart later.
    const COLORREF color = kCurveColors[m_schemeIndex & 1];
    for (int i = 0; i < kCurveCount; ++i) {
      CGCurveObjUT& curve = *m_curves[i];
      status = curve.Create(this, 0, xRuler, yRuler, kinds[i], ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Double);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      curve.SetColor(color);
      // Drawn straight into the layout: a data update does not wait for a repaint.
      curve.SetGxWndPtr(&GetLayout());
      curve.ShowObj(IsActive());
    }
    // The group and the start offset are pushed into the curves, so this has to follow the loop
    // that creates them.
    UpdateCurvesGroupID();
    UpdateXRulerDecimalVisibilityState();
    UpdateCurvesXStartOffset();
    ShowManualCursors(false);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGCalibScan::SetActive(bool active) {
  CGScanUT::SetActive(active);
  for (CGCurveObjUT* curve : m_curves) {
    // The curves follow IsActive() as it stands after the base call, not the argument, so they
    // agree with the state the base really holds.
    if (curve && PlotcoreFailed(curve->ShowObj(IsActive()))) PlotcoreReport(kSource, __LINE__);
  }
}

double CGCalibScan::NoResultPosition() const {
  // Beams without a result lie below the visible range.
  double start = 0;
  if (CAxis* y = GetAxis(eYAxis, 0)) y->GetAxisStart(start, m_currentGroup);
  // With an axis start of 20 the result is 19. Without a y axis the start counts as 0 and the
  // result is -1.
  return start - 1;
}

void CGCalibScan::ResetResults() {
  // Zero amplitudes let the next positive peak win the envelope, and positions below the axis
  // start keep beams without a peak out of sight.
  std::fill(m_currentAmplitudes.begin(), m_currentAmplitudes.end(), 0.0);
  std::fill(m_envelopeAmplitudes.begin(), m_envelopeAmplitudes.end(), 0.0);
  std::fill(m_envelopePositions.begin(), m_envelopePositions.end(), NoResultPosition());
}

PLOTCORE_STATUS CGCalibScan::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  if (count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  try {
    // Decided before the base call, since that call takes the new count and m_contextQty could
    // then no longer show the growth.
    const bool grows = m_contextQty < count || m_currentAmplitudes.size() < count;
    PLOTCORE_STATUS status = CGScan::SetContextNamesAndQuantity(names, count);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The arrays are replaced together and only when more room is needed. Going from 64 beams to
    // 32 leaves 64 entries, so loops must be bounded by m_contextQty and not by the vector size.
    if (grows) {
      m_displayedDelays.assign(count, 0.0);
      m_factors.assign(count, 0.0);
      m_currentAmplitudes.assign(count, 0.0);
      m_envelopeAmplitudes.assign(count, 0.0);
      m_envelopePositions.assign(count, 0.0);
    }
    ClearBackground();
    // Needed when the arrays were kept, as they still hold the results of the former beams.
    std::fill_n(m_displayedDelays.begin(), count, 0.0);
    std::fill_n(m_factors.begin(), count, 0.0);
    std::fill_n(m_currentAmplitudes.begin(), count, 0.0);
    std::fill_n(m_envelopeAmplitudes.begin(), count, 0.0);
    std::fill_n(m_envelopePositions.begin(), count, NoResultPosition());
    for (CGCurveObjUT* curve : m_curves) {
      if (!curve) continue;
      curve->SetDataQty(count, true, true);
      curve->SetXLUTLength(count, true);
    }
    FormatTitle();
    // The factors were just zeroed and would scale positions to 0 until some setter ran. Delays
    // held for a different number of beams do not match here, so the displayed delays keep the
    // zeros written above.
    UpdateFactors();
    return kPlotcoreDone;
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Rebuilds the factor from seconds to display units for each beam, then the delays in those units.
// Positions already in the envelope are not converted again; they keep the factor that applied
// when their peak was found.
PLOTCORE_STATUS CGCalibScan::UpdateFactors() {
  const size_t beams = std::min<size_t>(m_contextQty, m_factors.size());
  for (size_t i = 0; i < beams; ++i) {
    double factor = 0;
    if (m_soundPath == eHalfPath || m_soundPath == eTimePath) {
      factor = m_converterFactor;
    } else if (m_soundPath == eTrueDepth) {
      factor = m_zeroAngleFactor;
      // True depth shortens the path by the cosine of the beam angle: at 60 degrees the factor is
      // halved. A radius echo in a sectorial scan is read along the beam, so it keeps the full
      // factor, and SetPositionLimits stretches the axis to match.
      if ((m_scanningMode != ePlotcore_UT_Sectorial || m_echoType != eGDIRadiusEcho) && m_contextAngles) {
        factor *= Cosine(m_contextAngles[i]);
      }
    }
    m_factors[i] = factor;
  }
  // Without delays the displayed ones are zero. Delays whose count differs from the number of
  // beams are not read, which keeps the loop inside the caller's array.
  if (!m_delays) {
    std::fill_n(m_displayedDelays.begin(), beams, 0.0);
  } else if (m_delayCount == m_contextQty) {
    for (size_t i = 0; i < beams; ++i) m_displayedDelays[i] = m_delays[i] * m_factors[i];
  }
  return kPlotcoreDone;
}

// Reads one scan position for the beams, updates the envelope and hands the arrays to the curves.
// An inactive scan reads nothing, so its envelope does not advance.
PLOTCORE_STATUS CGCalibScan::UpdateSignal(uint32_t scanPosition, uint32_t indexPosition) {
  if (!IsActive()) return kPlotcoreUnchanged;
  const uint16_t beams = m_contextQty;
  // Testing two of the arrays is enough, because SetContextNamesAndQuantity gives the five of them
  // the same size.
  if (!m_curves[0] || !m_curves[1] || !m_cscan || m_currentAmplitudes.size() < beams ||
      m_factors.size() < beams) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  using P = CCScanDataProcessorUltrasound;
  try {
    for (uint16_t i = 0; i < beams; ++i) {
      HDATA handle{};
      m_cscan->SetCurrentPosition(scanPosition, indexPosition, m_currentGroup, i, handle);
      // The result of GetAmplitude is not looked at. Starting from eNoData means that only a state
      // set to eDetection counts as a peak.
      P::ECScanDataState state = P::eNoData;
      LONG amplitude = 0;
      m_cscan->GetAmplitude(handle, P::eGateA, state, amplitude);
      if (state != P::eDetection) {
        // A beam without a detection drops to 0 in the current curve, while its envelope keeps the
        // earlier peak.
        m_currentAmplitudes[i] = 0;
      } else {
        // A record of 8050 becomes 80.5 percent.
        m_currentAmplitudes[i] = amplitude * kAmplitudeUnit;
        // Only a strictly higher peak moves the envelope and its position.
        if (m_currentAmplitudes[i] > m_envelopeAmplitudes[i]) {
          m_envelopeAmplitudes[i] = m_currentAmplitudes[i];
          LONG position = 0;
          m_cscan->GetPosition(handle, P::eGateA, m_measurement, state, position);
          if (state == P::eDetection) {
            // The record holds nanoseconds and the factor works on seconds. With a factor of
            // 3000000, a position of 10000 ns gives 30 units; a delay of 0.000001 s was turned
            // into 3 units by UpdateFactors, which leaves 27.
            m_envelopePositions[i] = position / kNanosecondsPerSecond * m_factors[i] - m_displayedDelays[i];
          }
        }
      }
      m_cscan->CloseHDATA(handle);
    }
    // Has to come before the curves get their data: they draw into the layout at once, and
    // clearing afterwards would wipe the new traces.
    ClearBackground();
    PLOTCORE_STATUS status = kPlotcoreDone;
    // Sensitivity shows the current amplitudes on curve 0 and the envelope on curve 1. Wedge delay
    // feeds curve 0 alone, with the envelope positions. A curve that refuses its data is reported,
    // but the call still counts as done.
    if (m_mode == eSensitivity) {
      if (PlotcoreFailed(m_curves[0]->SetYData(ePlotcore_Curve_Double, m_currentAmplitudes.data(), true))) {
        PlotcoreReport(kSource, __LINE__);
      }
      if (PlotcoreFailed(m_curves[1]->SetYData(ePlotcore_Curve_Double, m_envelopeAmplitudes.data(), true))) {
        PlotcoreReport(kSource, __LINE__);
      }
    } else if (m_mode == eWedgeDelay) {
      if (PlotcoreFailed(m_curves[0]->SetYData(ePlotcore_Curve_Double, m_envelopePositions.data(), true))) {
        PlotcoreReport(kSource, __LINE__);
      }
    } else {
      status = Fail(__LINE__, kPlotcoreNotApplicable);
    }
    return status;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGCalibScan::Clear() {
  // An inactive scan keeps its results and answers unchanged.
  if (!IsActive()) return kPlotcoreUnchanged;
  ClearBackground();
  ResetResults();
  for (CGCurveObjUT* curve : m_curves) {
    if (curve) curve->Clear(true);
  }
  return kPlotcoreDone;
}

// Hands out the internal array, not a copy: the values change with UpdateSignal and Clear, and the
// pointer can become invalid when SetContextNamesAndQuantity replaces the arrays. The array may be
// longer than the number of beams. Before the beams are set the pointer is null, though the call
// succeeds.
PLOTCORE_STATUS CGCalibScan::GetEnvelopeArray(const double** envelope) const {
  if (!envelope) return Fail(__LINE__, kPlotcoreBadArgument);
  if (m_mode == eSensitivity) {
    *envelope = m_envelopeAmplitudes.empty() ? nullptr : m_envelopeAmplitudes.data();
  } else if (m_mode == eWedgeDelay) {
    *envelope = m_envelopePositions.empty() ? nullptr : m_envelopePositions.data();
  } else {
    *envelope = nullptr;
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::SetUSoundPath(eSoundPath path) {
  // The range test relies on eHalfPath being the lowest and eFullPath the highest value of the
  // enumeration.
  if (path < eHalfPath || path > eFullPath) return Fail(__LINE__, kPlotcoreBadArgument);
  if (path == m_soundPath) return kPlotcoreUnchanged;
  m_soundPath = path;
  return UpdateFactors();
}

PLOTCORE_STATUS CGCalibScan::SetEchoType(EGDICalibrationEchoType type) {
  m_echoType = type;
  return UpdateFactors();
}

// Accepts delays only for the current group and with one value per beam. Anything else drops the
// delays held so far, so passing null removes them, though the status is still a bad argument.
PLOTCORE_STATUS CGCalibScan::SetBeamAndWedgeDelays(uint8_t group, const double* delays, uint16_t count) {
  try {
    if (group != m_currentGroup || !delays || count != m_contextQty) {
      // Cleared before UpdateFactors runs, which then takes its branch without delays and zeroes
      // the displayed ones.
      m_delays = nullptr;
      m_delayCount = 0;
      // Shown without delays from now on, not with the dropped ones.
      UpdateFactors();
      return kPlotcoreBadArgument;
    }
    // Only the pointer is kept, and later setters read through it again by way of UpdateFactors.
    // The caller's array must stay alive until other delays replace it or a rejected call drops
    // it.
    m_delays = delays;
    m_delayCount = count;
    return UpdateFactors();
  } catch (...) {
    return kPlotcoreExceptionCaught;
  }
}

PLOTCORE_STATUS CGCalibScan::SetPositionLimits(double start, double range) {
  if (m_scanningMode == ePlotcore_UT_Sectorial && m_soundPath == eTrueDepth && m_echoType == eGDIRadiusEcho &&
      m_contextAngles && m_context.first < m_contextQty) {
    // The limits come on the true depth; the radius echo is read along the current beam.
    const double cosine = Cosine(m_contextAngles[m_context.first]);
    // A beam near 90 degrees has a cosine close to 0, and dividing by it would blow up the limits,
    // so they are left as given. At 60 degrees, a start of 10 and a range of 20 become 20 and 40.
    if (std::fabs(cosine) >= kPlotcoreTolerance) {
      start /= cosine;
      range /= cosine;
    }
  }
  CGRuler* ruler = GetRulerZoombar(eYAxis, 0);
  CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = axis->SetLimits(start, range, false, true, true, ruler->GetCurrentGroup());
  // Limits that change nothing return here, which saves clearing and drawing the curves again.
  if (status == kPlotcoreUnchanged) return status;
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Brings the curves and the tolerance lines in step with the new limits through this class's own
  // override.
  UpdateYRulerZoombar(kAllChanges, 0);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::SetStart(double start) {
  CGRuler* ruler = GetRulerZoombar(eYAxis, 0);
  CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = axis->SetStart(start, false, true, true, ruler->GetCurrentGroup());
  if (status == kPlotcoreUnchanged) return status;
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  UpdateYRulerZoombar(kAllChanges, 0);
  return kPlotcoreDone;
}

// Both limits travel in one vector, so setting one passes the other along as it stands. A change
// smaller than the tolerance is not sent on, but the lines are shown in either case.
PLOTCORE_STATUS CGCalibScan::SetToleranceValue(eToleranceIndex index, double value) {
  if (index < eToleranceLow || index > eToleranceHigh) return Fail(__LINE__, kPlotcoreBadArgument);
  if (m_toleranceValues.size() < 2 || !m_tolerance) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (std::fabs(m_toleranceValues[index] - value) >= kPlotcoreTolerance) {
    m_toleranceValues[index] = value;
    const PLOTCORE_STATUS status = m_tolerance->SetPredefinedPositions(m_toleranceValues, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_tolerance->ShowObj(true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::ShowTolerance(bool show) {
  if (!m_tolerance) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_tolerance->ShowObj(show);
}

PLOTCORE_STATUS CGCalibScan::SetCurveColor(eCurveIndex index, COLORREF color) {
  if (index < eCurve0 || index > eCurve1) return Fail(__LINE__, kPlotcoreBadArgument);
  // Before Create there is no curve to colour. The colour is not remembered for later.
  if (!m_curves[index]) return kPlotcoreUnchanged;
  return m_curves[index]->SetColor(color);
}

// Tells whether beams sit on the x axis by number, counted from 1, or by angle. Two equal leading
// angles, such as 45 and 45, mean numbers; 40 and 41 mean angles. Only the first two are compared.
bool CGCalibScan::BeamsNumbered() const {
  return !m_contextAngles || (m_contextQty >= 2 && std::fabs(m_contextAngles[0] - m_contextAngles[1]) < kPlotcoreTolerance);
}

// Example: four numbered beams on an axis from 1 to 5, drawn 400 pixels wide. For first 1 and last
// 2 the positions are 2 and 4, so the section covers columns 100 to 299, with 0 to 99 and 300 to
// 399 outside it.
void CGCalibScan::SetActiveSectionLimit(uint16_t first, uint16_t last) {
  // Columns of the layout, the right edge one past the last column.
  // Before the layout is placed on the data zone the columns are the data zone's.
  const RECT layout = GetLayout().GetLayoutRect();
  m_areaLeft = 0;
  m_areaRight = layout.right > layout.left ? layout.right - layout.left : m_dataRect.right - m_dataRect.left;
  // The whole area starts out active and stays so with fewer than two beams, without a ruler, or
  // with a first beam out of range.
  m_sectionStart = m_areaLeft;
  m_sectionEnd = m_areaRight;
  CGRuler* ruler = GetRulerZoombar(eXAxis, 0);
  // A last beam beyond the beams counts as the last one.
  const uint16_t beams = m_contextQty;
  if (beams >= 2 && ruler && first < beams) {
    if (last >= beams) last = static_cast<uint16_t>(beams - 1);
    // A last beam before the first narrows the section to the first beam alone.
    if (last < first) last = first;
    const bool numbered = BeamsNumbered();
    auto position = [&](uint32_t beam) { return numbered ? beam + 1.0 : m_contextAngles[beam]; };
    long pixel = 0;
    if (!PlotcoreFailed(ruler->PositionToPixel(position(first), pixel))) {
      // On a zoomed axis a beam can lie outside the layout; the clamp keeps the section within the
      // area.
      m_sectionStart = std::clamp<int32_t>(pixel, m_areaLeft, m_areaRight);
    }
    // The section ends where the next beam starts. The final beam has no successor, and reading
    // its angle would run past the array, so the right edge stands.
    if (last + 1u < beams) {
      if (!PlotcoreFailed(ruler->PositionToPixel(position(last + 1u), pixel))) {
        m_sectionEnd = std::clamp<int32_t>(pixel, m_areaLeft, m_areaRight);
      }
    }
    // Keeps the start at or before the end, which ClearBackground expects, even when positions
    // fall from left to right.
    if (m_sectionEnd < m_sectionStart) std::swap(m_sectionStart, m_sectionEnd);
  }
  ClearBackground();
}

void CGCalibScan::ClearBackground() {
  if (!IsActive()) return;
  CGxLayout& layout = GetLayout();
  const COLORREF outside = GetDataZoneBackgroundColor(eBackgroundStyle1);
  const COLORREF inside = GetDataZoneBackgroundColor(eBackgroundStyle0);
  // With no area worked out yet, one call clears with the colour of the active section.
  if (m_areaRight <= m_areaLeft) {
    layout.ClearColumns(-1, -1, inside);
    return;
  }
  // ClearColumns takes the last column itself while the members hold one past it, hence the -1. An
  // empty strip is skipped; a section starting at 0 would otherwise ask for columns 0 to -1.
  if (m_sectionStart > m_areaLeft) layout.ClearColumns(m_areaLeft, m_sectionStart - 1, outside);
  if (m_sectionEnd > m_sectionStart) layout.ClearColumns(m_sectionStart, m_sectionEnd - 1, inside);
  if (m_areaRight > m_sectionEnd) layout.ClearColumns(m_sectionEnd, m_areaRight - 1, outside);
}

void CGCalibScan::SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eMeasurementIndex mode) {
  if (mode == m_measurement) return;
  m_measurement = mode;
  // Positions taken with two different measurements cannot share one envelope, so an active scan
  // starts over.
  Clear();
}

// Here and in the next three setters the base call comes first, because UpdateFactors works from
// the members it sets. The factors are rebuilt whatever the base answers, and the caller gets the
// base's status.
PLOTCORE_STATUS CGCalibScan::SetUltrasoundConverterFactorSecondToDisplayUnit(double factor) {
  const PLOTCORE_STATUS status = CGScanUT::SetUltrasoundConverterFactorSecondToDisplayUnit(factor);
  UpdateFactors();
  return status;
}

PLOTCORE_STATUS CGCalibScan::SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor) {
  const PLOTCORE_STATUS status = CGScanUT::SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(factor);
  UpdateFactors();
  return status;
}

PLOTCORE_STATUS CGCalibScan::SetScanningMode(ePlotcore_UT_Scanning_Mode mode) {
  const PLOTCORE_STATUS status = CGScanUT::SetScanningMode(mode);
  UpdateFactors();
  return status;
}

PLOTCORE_STATUS CGCalibScan::SetContextAngles(const double* angles, double zeroAngle) {
  const PLOTCORE_STATUS status = CGScanUT::SetContextAngles(angles, zeroAngle);
  UpdateFactors();
  return status;
}

PLOTCORE_STATUS CGCalibScan::SetGateRef(eGate gate, const SReferenceSource& reference) {
  // Must pass before the gate is used as an index into m_gateReferences.
  if (m_gatesExist) return CGScanUT::SetGateRef(gate, reference);
  // No gate objects here, but the reference is still what the group's gates follow.
  if (!ValidGate(gate)) return Fail(__LINE__, kPlotcoreBadArgument);
  SReferenceSource& held = m_gateReferences[gate];
  if (held.synchronized == reference.synchronized && held.gate == reference.gate &&
      held.measurement == reference.measurement) {
    return kPlotcoreUnchanged;
  }
  held = reference;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::SetDataRectified(bool rectified) {
  const PLOTCORE_STATUS status = CGScanUT::SetDataRectified(rectified);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Only sensitivity plots amplitudes, which rectification affects; for the other modes the answer
  // is unchanged even if the base took the new setting.
  if (status == kPlotcoreUnchanged || m_mode != eSensitivity) return kPlotcoreUnchanged;
  if (IsActive()) {
    ClearBackground();
    // Empties the curves only. Unlike Clear, this leaves the amplitude and envelope arrays as they
    // are.
    for (CGCurveObjUT* curve : m_curves) {
      if (curve) curve->Clear(true);
    }
  }
  return kPlotcoreDone;
}

uint32_t CGCalibScan::IsDataCursorNeeded(eGraphicalAxisIndex) { return 0xFFFFFFFF; }

PLOTCORE_STATUS CGCalibScan::ShowCursor(eGraphicalAxisIndex axis, eCursorType type, bool show) {
  // A request to show one of these two cursors is turned into hiding it, whoever asks.
  if (type == eMeasureCursor || type == eReferenceCursor) show = false;
  return CGScanUT::ShowCursor(axis, type, show);
}

PLOTCORE_STATUS CGCalibScan::FormatTitle() {
  if (!m_title) return Fail(__LINE__, kPlotcoreMissingObject);
  // The title object can exist before its window does, and SetContextNamesAndQuantity may call
  // this that early, so it is not an error.
  if (!m_title->m_hWnd) return kPlotcoreUnchanged;
  return m_title->SetText(m_name);
}

PLOTCORE_STATUS CGCalibScan::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGScanUT::SetColor(color);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  if (m_tolerance) m_tolerance->SetTransparentColor(color);
  return status;
}

PLOTCORE_STATUS CGCalibScan::RecalcObjPos() {
  const PLOTCORE_STATUS status = CGScanUT::RecalcObjPos();
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  for (CGCurveObjUT* curve : m_curves) {
    if (curve) curve->Update();
  }
  // Comes after the base call so that the lines get the data rectangle as it stands once positions
  // are recalculated.
  if (m_tolerance) m_tolerance->SetContRect(m_dataRect, true);
  return status;
}

PLOTCORE_STATUS CGCalibScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS status = CGScanUT::UpdateYRulerZoombar(changes, entry);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  // The old traces were drawn for the former scale, so they are wiped before the curves and the
  // tolerance lines are placed again.
  ClearBackground();
  for (CGCurveObjUT* curve : m_curves) {
    if (curve) curve->Update();
  }
  if (m_tolerance) m_tolerance->Update();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS status = CGScanUT::UpdateXRulerZoombar(changes, entry);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  CGRuler* ruler = GetRulerZoombar(eXAxis, 0);
  CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  double range = 0;
  const PLOTCORE_STATUS read = axis->GetAxisRange(range, ruler->GetCurrentGroup());
  if (PlotcoreFailed(read)) return Fail(__LINE__, read);
  ClearBackground();
  for (CGCurveObjUT* curve : m_curves) {
    if (curve) curve->Update();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS status = CGScanUT::SetAxis(index, axis, entry, update);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  // The decimals depend on the type of the x axis and the half-cell offset on its resolution, so
  // both are taken again from the new axis.
  if (index == eXAxis) {
    UpdateXRulerDecimalVisibilityState();
    UpdateCurvesXStartOffset();
  }
  UpdateXRulerZoombar(kEveryChange, 0);
  UpdateYRulerZoombar(kEveryChange, 0);
  for (CGCurveObjUT* curve : m_curves) {
    if (curve) curve->Update();
  }
  return status;
}

PLOTCORE_STATUS CGCalibScan::SetColorScheme(const int32_t& set, const uint8_t& index) {
  const PLOTCORE_STATUS status = CGScanUT::SetColorScheme(set, index);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  // Scheme 0 gives sensitivity the colours 0 and 2, scheme 1 the colours 1 and 3. Wedge delay uses
  // 2 or 3 for both curves, so kCurveColors needs at least four entries.
  const int s = m_schemeIndex & 1;
  COLORREF colors[kCurveCount] = {};
  if (m_mode == eSensitivity) {
    colors[0] = kCurveColors[s];
    colors[1] = kCurveColors[s + 2];
  } else if (m_mode == eWedgeDelay) {
    colors[0] = colors[1] = kCurveColors[s + 2];
  } else {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  for (int i = 0; i < kCurveCount; ++i) {
    if (m_curves[i]) m_curves[i]->SetColor(colors[i]);
  }
  // The handle is tested first, since IsWindowVisible needs a window. A hidden window only takes
  // the colours and draws nothing here.
  if (m_hWnd && IsWindowVisible()) {
    ClearBackground();
    for (CGCurveObjUT* curve : m_curves) {
      if (curve) curve->Draw(*m_drawingInterface);
    }
  }
  return status;
}

PLOTCORE_STATUS CGCalibScan::UpdateObjectsGroupIndex() {
  const PLOTCORE_STATUS base = CGScanUT::UpdateObjectsGroupIndex();
  // Called whatever the base answered, so the curves follow the group even if nothing else had to
  // change.
  const PLOTCORE_STATUS curves = UpdateCurvesGroupID();
  return base == kPlotcoreDone || curves == kPlotcoreDone ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGCalibScan::UpdateCurvesGroupID() {
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  if (!x || !y) return Fail(__LINE__, kPlotcoreMissingObject);
  bool set = false;
  // The two axes may hold different numbers of groups. In group 2, with a single group on x and
  // four on y, only the y group of the curves moves and x stays where it was.
  if (m_currentGroup < x->GetGroupQty()) {
    for (CGCurveObjUT* curve : m_curves) {
      if (curve) curve->SetXCurrentGroup(m_currentGroup, true);
    }
    set = true;
  }
  if (m_currentGroup < y->GetGroupQty()) {
    for (CGCurveObjUT* curve : m_curves) {
      if (curve) curve->SetYCurrentGroup(m_currentGroup, true);
    }
    set = true;
  }
  return set ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGCalibScan::UpdateXRulerDecimalVisibilityState() {
  CAxis* x = GetAxis(eXAxis, 0);
  CGRuler* ruler = GetRulerZoombar(eXAxis, 0);
  if (!x || !ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis::eAxisType type = CAxis::eAxisNone;
  x->GetAxisType(type, m_currentGroup);
  // Runs until no ruler is found for the entry, so extra x rulers are treated like the first. Axis
  // types other than these two leave the decimals as they are.
  for (long entry = 0; CGRuler* each = GetRulerZoombar(eXAxis, entry); ++entry) {
    if (type == kVpaAxisType) each->ShowDecimal(false);
    if (type == kAngleAxisType) each->ShowDecimal(true);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::UpdateCurvesXStartOffset() {
  CGRuler* ruler = GetRulerZoombar(eXAxis, 0);
  CAxis* x = ruler ? ruler->GetAxis() : nullptr;
  if (!x) return Fail(__LINE__, kPlotcoreMissingObject);
  double resolution = 0;
  double range = 0;
  x->GetPosResol(kResolutionPosition, ruler->GetCurrentGroup(), resolution);
  x->GetAxisRange(range, ruler->GetCurrentGroup());
  // Each beam's point in the middle of its cell.
  for (CGCurveObjUT* curve : m_curves) {
    if (!curve) continue;
    // With a resolution of 1 and a range of 64, the points move by 0.5 and span 63, which is the
    // distance from the first of 64 points to the last.
    curve->SetXOffset(resolution * 0.5, true);
    curve->SetMaxXLUTRange(range - resolution);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCalibScan::DrawObj(CDrawingInterface& drawing) { return CGScanUT::DrawObj(drawing); }
