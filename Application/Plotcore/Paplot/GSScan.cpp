/*
 * Keeps the overlays of an S-scan (beam cursor, four fixed-angle lines, centre line, sector
 * outline) in step with the beams the DSP draws. Beam end points requested from the DSP land in
 * m_starts and m_ends, and UpdatePolarLimits derives angles and slopes from them for the cursors
 * and the mouse search. Those arrays are indexed from m_firstContext.first, so a context number
 * must have that value subtracted before use. A ruler zoom is converted and sent to the DSP first,
 * and the beam lines are requested again after it. Mouse moves on the grabbed beam cursor become
 * messages to the parent window that carry a beam number.
 */
#include "Application/Plotcore/Paplot/GSScan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Paplot/GRotatingCursor.h"
#include "Application/Plotcore/Paplot/SectorCursor.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/GSScan");

// Lets an error exit report and return in one statement. The caller passes __LINE__ because the
// macro used in here would give this function's own line.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

constexpr double kPi = 3.14159265358979323846;
// UpdateRotatingCursor reads this table at cursor index minus one, so the order must match the
// fixed-angle cursors that follow the beam cursor.
constexpr double kFixedAngles[4] = {30.0, 45.0, 60.0, 70.0};
// COLORREF is laid out as 0x00BBGGRR, so this value is blue, not red.
constexpr COLORREF kBeamCursorColor = 0x00FF0000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kFixedAngleTextColor = 0x009B9B9B;
constexpr COLORREF kCentreLineColor = 0x0000FF00;
// Label positions are percentages of the way along the line: 5 lies near the origin and 95 near
// the far end, which keeps the two kinds of label apart when the beam cursor lies on a fixed-angle
// line.
constexpr double kBeamCursorTextPosition = 5.0;
constexpr double kFixedAngleTextPosition = 95.0;
// Marks that there is no DSP viewport yet; the zoom and beam-line requests are skipped while
// m_viewportId holds it.
constexpr uint32_t kNoViewport = 0xFFFFFFFF;
// Contains both bits of kZoomCauses (0x7F & 0xC is 0xC), so a ruler update made with it also sends
// the zoom to the DSP.
constexpr uint32_t kAllCauses = 0x7F;
constexpr uint32_t kZoomCauses = 0x4 | 0x8;
constexpr int32_t kScanAxisType = 13;
constexpr int32_t kIndexAxisType = 7;
// Skew of the probe in tenths of a degree.
constexpr uint32_t kSkew0 = 0, kSkew90 = 900, kSkew180 = 1800, kSkew270 = 2700;
// DSP zoom types: across a true-depth sector, down its depth, beams of the sequence, sound path.
constexpr WORD kZoomScan = 0, kZoomDepth = 1, kZoomBeams = 2, kZoomSoundPath = 3;

// The tolerance is absolute, not relative to the size of the values, and a difference equal to it
// already counts as a change.
bool Same(double a, double b) { return std::fabs(a - b) < kPlotcoreTolerance; }

// The DSP takes 32-bit starts and lengths: values beyond them are clamped, not wrapped.
LONG ClampStart(int64_t value) {
  // For example 3000000000 becomes 2147483647, where a plain cast would give a negative start.
  return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}
DWORD ClampLength(int64_t value) {
  // A negative length, from an end before its start, becomes 0, and SendZoomToDSP reads 0 as not
  // zoomed.
  return static_cast<DWORD>(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// A null angle or VPA axis is reported but the object is still built, so code that uses either
// pointer has to test it first, as UpdateContextAndAnglesGroupID does.
CGSScan::CGSScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, CAxis* angle, CAxis* vpa,
                 uint32_t probeAxisId, const HINSTANCE& resources, CAScanDataProcessorUltrasound* processor)
    : CGScanPA(scanTypeId, x, y, z, resources, processor),
      m_angleAxis(angle),
      m_vpaAxis(vpa),
      m_probeAxisId(probeAxisId) {
  if (!angle || !vpa) PlotcoreReport(kSource, __LINE__);
}

// The overlays made in Create are owned here. The z-order call comes before each delete because it
// is handed the pointer while the object still exists.
CGSScan::~CGSScan() {
  for (CGRotatingCursor*& cursor : m_cursors) {
    if (!cursor) continue;
    SetZOrderedObjectIndex(cursor, -1);
    delete cursor;
    cursor = nullptr;
  }
  if (m_centreLine) {
    SetZOrderedObjectIndex(m_centreLine, -1);
    delete m_centreLine;
  }
  if (m_sector) {
    SetZOrderedObjectIndex(m_sector, -1);
    delete m_sector;
  }
}

// Gives null for an index out of range and also for a cursor that Create has not made yet. The
// object stays owned by the scan, so callers must not delete it.
CGRotatingCursor* CGSScan::GetRotatingCursor(int index) const {
  return index >= 0 && index < kRotatingCursorCount ? m_cursors[index] : nullptr;
}

// --- Creation -------------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  // The overlays below are set up from the rulers, m_drawingInterface and m_dataRect, so a failed
  // base creation ends here before any of them is built.
  PLOTCORE_STATUS status = CGScanUT::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  try {
    CGRuler* x = GetRulerZoombar(eXAxis, 0);
    CGRuler* y = GetRulerZoombar(eYAxis, 0);
    for (int k = 0; k < kRotatingCursorCount; ++k) {
      // An existing cursor is configured again instead of replaced, so a repeated Create does not
      // leak it. If a later step fails, the cursors made so far stay in the array and the
      // destructor frees them.
      if (!m_cursors[k]) m_cursors[k] = new (std::nothrow) CGRotatingCursor(m_drawingInterface);
      if (!m_cursors[k]) return Fail(__LINE__, kPlotcoreMissingObject);
      CGRotatingCursor& cursor = *m_cursors[k];
      status = cursor.Create(this, static_cast<uint32_t>(k), x, y);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      if (k == eBeamCursor) {
        cursor.SetColor(kBeamCursorColor);
        cursor.SetShadowColor(kWhite);
        cursor.SetTextColor(kBlack);
        cursor.SetTextBkColor(kWhite);
        cursor.SetTextPosFromStart(kBeamCursorTextPosition);
      } else {
        cursor.SetColor(kBlack);
        cursor.SetShadowColor(kWhite);
        cursor.SetTextColor(kFixedAngleTextColor);
        cursor.SetTextBkColor(kBlack);
        cursor.SetPenStyle(CCompatiblePen::eDashed);
        cursor.SetShadowPenStyle(CCompatiblePen::eDashed);
        // Must match the plot's own colour; SetColor passes on later changes.
        cursor.SetTransparentColor(GetColor());
        cursor.SetTextPosFromStart(kFixedAngleTextPosition);
        cursor.SetOnBkgnd(true);
      }
      // Hidden until UpdateRotatingCursor finds a beam for it, since no beam lines are known at
      // this point.
      cursor.ShowObj(false);
      cursor.SetContRect(m_dataRect, false);
      SetZOrderedObjectIndex(&cursor, 0);
    }
    if (!m_centreLine) m_centreLine = new (std::nothrow) CGSkipIndicator(m_drawingInterface);
    if (!m_sector) m_sector = new (std::nothrow) CGSectorCursor(m_drawingInterface);
    if (!m_centreLine || !m_sector) return Fail(__LINE__, kPlotcoreMissingObject);
    m_sector->SetParentWnd(this);
    m_sector->SetColor(kBeamCursorColor);
    m_sector->SetOnBkgnd(true);
    SetZOrderedObjectIndex(m_sector, 0);
    m_sector->ShowObj(false);
    m_sector->SetContRect(m_dataRect, false);

    CGSkipIndicator& centre = *m_centreLine;
    centre.SetParentWnd(this);
    centre.SetMode(CGSkipIndicator::ePredefinedPositions);
    // The single position 0.0 is a ruler position, not a pixel, so the line follows the zero of
    // whichever ruler UpdateCenterLineIndicator attaches.
    centre.SetPredefinedPositions({0.0}, false);
    centre.ShowText(CGSkipIndicator::eText0, true);
    centre.SetTextPosition(CGSkipIndicator::eText0, CGSkipIndicator::eAboveCentre);
    centre.SetTextStyle(CGSkipIndicator::eText0, CGSkipIndicator::eName);
    centre.SetTextDrawingStyle(CGSkipIndicator::eText0, CGSkipIndicator::eTextAlone);
    centre.SetPenStyle(CCompatiblePen::eDashed);
    SetZOrderedObjectIndex(&centre, 0);
    ApplyCenterLineColors();
    UpdateCenterLineIndicator();
    UpdateRotatingCursorsGroupID();
    return kPlotcoreDone;
  } catch (...) {
    // The nothrow allocations above return null on failure, but constructors and container or
    // string work inside the calls can still throw; such an exception is turned into a status
    // here.
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Runs at creation and again from SetColor, because the transparent colour follows the plot
// colour. Before Create there is no centre line and the call does nothing.
void CGSScan::ApplyCenterLineColors() {
  if (!m_centreLine) return;
  m_centreLine->SetColor(kCentreLineColor);
  m_centreLine->SetShadowColor(kWhite);
  m_centreLine->SetTextColor(kWhite);
  m_centreLine->SetTextBackgroundColor(GetDataZoneBackgroundColor(eBackgroundStyle0));
  m_centreLine->SetTransparentColor(GetColor());
}

// The line marks zero on the probe axis, so it is shown when that axis is the X or the Y axis of
// the plot and hidden otherwise. IsScanAxis fills in which of them holds it, and the line is tied
// to that ruler before it is shown.
void CGSScan::UpdateCenterLineIndicator() {
  if (!m_centreLine) return;
  eGraphicalAxisIndex holder = eNoAxis;
  const bool held = IsScanAxis(m_probeAxisId, holder) && (holder == eXAxis || holder == eYAxis);
  if (!held) {
    m_centreLine->ShowObj(false);
    return;
  }
  m_centreLine->SetRuler(GetRulerZoombar(holder, 0), false);
  m_centreLine->SetContRect(m_dataRect, true);
  m_centreLine->ShowObj(true);
}

// --- Settings -------------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::SetMode(eMode mode) {
  // Valid modes run from eTrueDepthSector up to, but not including, eNoMode.
  if (mode < eTrueDepthSector || mode >= eNoMode) return Fail(__LINE__, kPlotcoreBadArgument);
  if (mode == m_mode) return kPlotcoreUnchanged;
  // Stored before the calls below because both visibility helpers read m_mode.
  m_mode = mode;
  UpdateFixedAngleVisibility();
  UpdateLineAngleSkipVisibility();
  // Leaving the true-depth sector hides the beam cursor at once. Entering it does not show the
  // cursor here; that happens in UpdateRotatingCursor once a beam line is known.
  if (m_cursors[eBeamCursor] && m_mode != eTrueDepthSector) m_cursors[eBeamCursor]->ShowObj(false);
  // SendMessage returns after the parent has handled the message, so the placement is recomputed
  // before this method returns.
  if (IsActive() && m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kRecomputePlacement, 0, 0);
  return kPlotcoreDone;
}

// In each pair, first is the context number used for array indexes and second is the beam index
// sent to the DSP. The call just stores the range: the beam arrays still describe the old one
// until UpdatePolarLimits runs.
void CGSScan::SetContextRange(const SContextIndexs& first, const SContextIndexs& last) {
  m_firstContext = first;
  m_lastContext = last;
}

// Divides ruler positions in GetDSPScanZoomValues, which fails on a zoomed ruler while the factor
// is zero. Storing it sends nothing to the DSP.
void CGSScan::SetSecToDistFactor(double factor) {
  if (!Same(factor, m_secToDist)) m_secToDist = factor;
}

PLOTCORE_STATUS CGSScan::SetProbePosition(double start, double extent, uint32_t skew) {
  bool changed = false;
  // The comma operator keeps both assignments under the if. The three values are checked one by
  // one, so a change in one of them is enough to return kPlotcoreDone.
  if (!Same(start, m_probeStart)) m_probeStart = start, changed = true;
  if (!Same(extent, m_probeExtent)) m_probeExtent = extent, changed = true;
  if (skew != m_skew) m_skew = skew, changed = true;
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::SetScanOffset(double offset) {
  // The comparison is with the stored value, so several steps below the tolerance add up until
  // their sum is large enough to be stored.
  if (Same(offset, m_scanOffset)) return kPlotcoreUnchanged;
  m_scanOffset = offset;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::SetIndexOffset(double offset) {
  if (Same(offset, m_indexOffset)) return kPlotcoreUnchanged;
  m_indexOffset = offset;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::SetInspectionTypeAndPositioning(int32_t inspection, int32_t scanPositioning,
                                                         int32_t indexPositioning) {
  if (inspection == m_inspectionType && scanPositioning == m_scanPositioning &&
      indexPositioning == m_indexPositioning) {
    return kPlotcoreUnchanged;
  }
  m_inspectionType = inspection;
  m_scanPositioning = scanPositioning;
  m_indexPositioning = indexPositioning;
  // Comes after the three assignments because it reads the new positioning values.
  UpdateQuickMode();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::SetInterpolationState(bool interpolate) {
  // The old value is not compared, so each call on an active plot with a parent window sends the
  // message again, even with the same state.
  m_interpolation = interpolate;
  // The container defines the S-scan again in the DSP.
  if (IsActive() && m_parent && m_parent->m_hWnd) {
    m_parent->SendMessage(kDefineAgainMessage, m_currentGroup, 0);
  }
  return kPlotcoreDone;
}

// Returns the old state so that a caller can switch updates off, make several changes and put the
// state back. Switching back on does not catch up by itself: UpdatePolarLimits has to be called
// afterwards.
bool CGSScan::SetPolarCursorUpdateState(bool update) {
  const bool previous = m_polarUpdate;
  m_polarUpdate = update;
  return previous;
}

void CGSScan::LockRotatingCursorMouseInput(bool lock) {
  if (m_cursors[eBeamCursor]) m_cursors[eBeamCursor]->LockMouseInput(lock);
}

PLOTCORE_STATUS CGSScan::SetPolarColor(int cursor, COLORREF color) {
  if (cursor < 0 || cursor >= kRotatingCursorCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_cursors[cursor]) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = m_cursors[cursor]->SetColor(color);
  // An unchanged colour returns another status and so causes no repaint.
  if (status == kPlotcoreDone) WndInvalidate();
  return status;
}

PLOTCORE_STATUS CGSScan::SetCenterLineIndicatorName(const std::u16string& name) {
  if (!m_centreLine) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_centreLine->SetTextName(CGSkipIndicator::eText0, name, true);
}

// Quick mode needs three things: the probe axis on X, the acquisition update state, and
// positioning 1 or 2 for that axis type. For example a scan axis with m_scanPositioning 2 turns it
// on, while an index axis with m_indexPositioning 0 turns it off. If a condition fails, false is
// still written to the ruler, which clears an earlier state.
void CGSScan::UpdateQuickMode() {
  CGRuler* ruler = GetRulerZoombar(eXAxis, 0);
  CAxis* x = GetAxis(eXAxis, 0);
  if (!ruler) return;
  bool quick = false;
  if (x && x->GetRegisteredID() == m_probeAxisId && m_updateState == ePlotcore_Update_Acquisition) {
    CAxis::eAxisType type = CAxis::eAxisNone;
    x->GetAxisType(type, m_currentGroup);
    const int32_t positioning = type == kScanAxisType    ? m_scanPositioning
                                : type == kIndexAxisType ? m_indexPositioning
                                                         : 0;
    quick = positioning == 1 || positioning == 2;
  }
  ruler->SetQuickModeState(quick, true);
}

// --- Visibility rules -----------------------------------------------------------------------

void CGSScan::UpdateFixedAngleVisibility() {
  // Custom and sectorial scans both pass this test, but UpdateRotatingCursor finds a beam for a
  // fixed angle in sectorial scans alone.
  const bool sectorial = m_scanningMode != ePlotcore_UT_Linear && m_scanningMode != ePlotcore_UT_Linear_0Deg;
  const bool shown = m_angleSkipShown && m_mode == eTrueDepthSector && sectorial;
  for (int k = eAngle30; k <= eAngle70; ++k) {
    if (!m_cursors[k]) continue;
    if (!shown) {
      m_cursors[k]->ShowObj(false);
    } else {
      // Not shown directly: the update hides the line again if no beam has exactly its angle.
      UpdateRotatingCursor(static_cast<ERotatingCursor>(k));
    }
  }
}

// The straight angle skip and the fixed-angle lines take turns: the first belongs to the modes
// other than the true-depth sector, the second to the sector. The user's choice in shown is left
// untouched, so it applies again after a mode change.
void CGSScan::UpdateLineAngleSkipVisibility() {
  if (m_skips.size() <= kAngleSkipIndex || !m_skips[kAngleSkipIndex].skip) return;
  m_skips[kAngleSkipIndex].skip->ShowObj(m_skips[kAngleSkipIndex].shown && m_mode != eTrueDepthSector);
}

// The base call comes first so that the mode rule in UpdateLineAngleSkipVisibility has the last
// word on the angle skip.
PLOTCORE_STATUS CGSScan::ShowSkip(uint32_t axisId, bool show) {
  const PLOTCORE_STATUS status = CGScanUT::ShowSkip(axisId, show);
  if (axisId == kAngleAxisId && show != m_angleSkipShown) {
    m_angleSkipShown = show;
    UpdateFixedAngleVisibility();
  }
  UpdateLineAngleSkipVisibility();
  return status;
}

// --- Axes and groups ------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS status = CGScanUT::SetAxis(index, axis, entry, update);
  if (PlotcoreFailed(status) || status == kPlotcoreUnchanged) return status;
  CGRuler* ruler = GetRulerZoombar(index, 0);
  if (ruler && axis && index == eXAxis) {
    ruler->ShowDecimal(true);
    // The cursors take this ruler when it carries the probe axis. With another axis on X they keep
    // the ruler they had.
    if (axis->GetRegisteredID() == m_probeAxisId) {
      for (CGRotatingCursor* cursor : m_cursors) {
        if (cursor) cursor->SetXRuler(ruler, true, false);
      }
    } else {
      ruler->SetAscendant(true, true);
      if (axis->GetRegisteredID() == kVpaAxisId) ruler->ShowDecimal(false);
    }
    // Runs after the rulers are handed over, since the cursors must be placed against the ones now
    // in use.
    for (int k = 0; k < kRotatingCursorCount; ++k) UpdateRotatingCursor(static_cast<ERotatingCursor>(k));
    UpdateQuickMode();
  } else if (ruler && axis && index == eYAxis) {
    ruler->ShowDecimal(true);
    CAxis::eAxisType type = CAxis::eAxisNone;
    axis->GetAxisType(type, m_currentGroup);
    // Mirrors the X case: with an ultrasound axis the cursors take the Y ruler, with any other
    // axis they keep their earlier one and the ruler direction is switched instead.
    if (type == kUltrasoundAxisType) {
      ruler->SetAscendant(true, true);
      for (CGRotatingCursor* cursor : m_cursors) {
        if (cursor) cursor->SetYRuler(ruler, true, false);
      }
    } else {
      ruler->SetAscendant(false, true);
      if (axis->GetRegisteredID() == kVpaAxisId) ruler->ShowDecimal(false);
    }
    for (int k = 0; k < kRotatingCursorCount; ++k) UpdateRotatingCursor(static_cast<ERotatingCursor>(k));
  }
  UpdateLineAngleSkipVisibility();
  UpdateCenterLineIndicator();
  return status;
}

PLOTCORE_STATUS CGSScan::UpdateObjectsGroupIndex() {
  // The results are stored before they are combined. Chaining the three calls with || would stop
  // at the first kPlotcoreDone and leave the remaining groups out of date.
  const PLOTCORE_STATUS base = CGScanUT::UpdateObjectsGroupIndex();
  const PLOTCORE_STATUS cursors = UpdateRotatingCursorsGroupID();
  const PLOTCORE_STATUS contexts = UpdateContextAndAnglesGroupID();
  return base == kPlotcoreDone || cursors == kPlotcoreDone || contexts == kPlotcoreDone ? kPlotcoreDone
                                                                                        : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::UpdateRotatingCursorsGroupID() {
  if (m_mode != eTrueDepthSector) return kPlotcoreUnchanged;
  bool changed = false;
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  for (CGRotatingCursor* cursor : m_cursors) {
    if (!cursor) continue;
    // A group is passed on when the axis has it: with two groups, 0 and 1 are accepted and 2
    // leaves the cursor's group as it was. The |= evaluates its right side each time, so a change
    // already found does not skip the call.
    if (x && m_currentGroup < x->GetGroupQty()) changed |= cursor->SetXCurrentGroup(m_currentGroup, true) == kPlotcoreDone;
    if (y && m_currentGroup < y->GetGroupQty()) changed |= cursor->SetYCurrentGroup(m_currentGroup, true) == kPlotcoreDone;
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::UpdateContextAndAnglesGroupID() {
  bool changed = false;
  // An axis without the current group keeps the group index recorded earlier.
  if (m_angleAxis && m_currentGroup < m_angleAxis->GetGroupQty() && m_angleGroup != m_currentGroup) {
    m_angleGroup = m_currentGroup;
    changed = true;
  }
  if (m_vpaAxis && m_currentGroup < m_vpaAxis->GetGroupQty() && m_vpaGroup != m_currentGroup) {
    m_vpaGroup = m_currentGroup;
    changed = true;
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::RecalcObjPos() {
  // Must run before the overlays are given m_dataRect, because their beam points are relative to
  // that rectangle.
  const PLOTCORE_STATUS status = CGScanUT::RecalcObjPos();
  if (PlotcoreFailed(status) || status == kPlotcoreUnchanged) return status;
  for (CGRotatingCursor* cursor : m_cursors) {
    if (cursor) cursor->SetContRect(m_dataRect, true);
  }
  if (m_centreLine) m_centreLine->SetContRect(m_dataRect, true);
  if (m_sector) m_sector->SetContRect(m_dataRect, true);
  return status;
}

PLOTCORE_STATUS CGSScan::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGScanUT::SetColor(color);
  if (PlotcoreFailed(status) || status == kPlotcoreUnchanged) return status;
  // Starts at eAngle30 because the beam cursor is given no transparent colour in Create.
  for (int k = eAngle30; k <= eAngle70; ++k) {
    if (m_cursors[k]) m_cursors[k]->SetTransparentColor(color);
  }
  ApplyCenterLineColors();
  return status;
}

// --- Beams ----------------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  try {
    // Calls CGScan directly, so the CGScanUT level is passed over here.
    const PLOTCORE_STATUS status = CGScan::SetContextNamesAndQuantity(names, count);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (count == 0 && m_starts.empty()) return kPlotcoreNotApplicable;
    // The four arrays are resized together and do not shrink here. Going from 64 beams to 32 keeps
    // 64 zeroed entries, so code must take the number of valid beams from the context range and
    // not from size().
    if (m_starts.size() < count) {
      m_starts.assign(count, POINT{0, 0});
      m_ends.assign(count, POINT{0, 0});
      m_angles.assign(count, 0.0);
      m_slopes.assign(count, 0.0);
    } else {
      std::fill(m_starts.begin(), m_starts.end(), POINT{0, 0});
      std::fill(m_ends.begin(), m_ends.end(), POINT{0, 0});
      std::fill(m_angles.begin(), m_angles.end(), 0.0);
      std::fill(m_slopes.begin(), m_slopes.end(), 0.0);
    }
    // The old lines were just cleared, so they are requested again for the new beams. On an
    // inactive plot nothing is fetched and the zeros remain.
    UpdatePolarLimits();
    FormatTitle();
    return kPlotcoreDone;
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
}

int CGSScan::RequestBeamLines(uint16_t viewport, uint16_t first, uint16_t last, POINT* starts, POINT* ends) {
  // The callers treat zero as no answer and nonzero as filled arrays. Both arrays need room for
  // the requested beams, first and last included, because only raw pointers are passed.
  return DspUtRequestSScanCursors(viewport, first, last, starts, ends);
}

PLOTCORE_STATUS CGSScan::UpdatePolarLimits() {
  // An inactive plot, or updates held off through SetPolarCursorUpdateState, leaves lines and
  // limits as they are.
  if (!IsActive() || !m_polarUpdate) return kPlotcoreUnchanged;
  if (m_viewportId == kNoViewport) return kPlotcoreDone;
  // The other modes have no rotating lines, so fetching the points for the sector outline is
  // enough.
  if (m_mode != eTrueDepthSector) return UpdateSectorCursor(true);
  // Both ends count: contexts 4 to 9 give 6 beams.
  const long n = static_cast<long>(m_lastContext.first) - m_firstContext.first + 1;
  // Must come before the request, which writes through raw pointers into these arrays.
  if (n < 1 || static_cast<size_t>(n) > m_starts.size() || static_cast<size_t>(n) > m_ends.size() ||
      static_cast<size_t>(n) > m_slopes.size()) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (!RequestBeamLines(static_cast<uint16_t>(m_viewportId), m_firstContext.second, m_lastContext.second,
                        m_starts.data(), m_ends.data())) {
    return kPlotcoreUnchanged;
  }
  RecomputeSectorCursor();
  long firstSlanted = -1;
  for (long i = 0; i < n; ++i) {
    const POINT s = m_starts[i], e = m_ends[i];
    const double dx = e.x - s.x, dy = e.y - s.y;
    double angle = 0;
    // A vertical beam has no slope to divide by. Larger y is lower on the screen, so a beam
    // running down is 270 and one running up is 90.
    if (dx == 0) {
      angle = e.y > s.y ? 270 : 90;
    } else {
      // Counter-clockwise with y pointing up, in [0, 360).
      angle = std::atan(-dy / dx) * 180.0 / kPi;
      if (e.x < s.x) {
        angle += 180;
      } else if (e.y >= s.y) {
        angle += 360;
      }
      // A level beam to the right gets 360 from the step above and is brought back to 0.
      if (angle >= 360) angle -= 360;
    }
    m_angles[i] = angle;
    // Zero stands for vertical as well as level beams, so m_angles must be used to tell the two
    // apart.
    m_slopes[i] = dx == 0 || dy == 0 ? 0 : dy / dx;
    if (firstSlanted < 0 && e.y != s.y) firstSlanted = i;
  }
  // Level beams at the start of the range are left out of the polar limits. If all beams are
  // level, the limits start at the first one.
  const long first = firstSlanted < 0 ? 0 : firstSlanted;
  const long last = n - 1;
  // The first limit is inclusive and the last exclusive. For contexts 4 to 9 with no level beam at
  // the start, m_polarFirst.first is 4 and m_polarLast.first is 10.
  m_polarFirst = SContextIndexs{static_cast<uint16_t>(first + m_firstContext.first),
                                static_cast<uint16_t>(first + m_firstContext.second)};
  m_polarLast = SContextIndexs{static_cast<uint16_t>(last + m_firstContext.first + 1),
                               static_cast<uint16_t>(last + m_firstContext.second + 1)};
  // Comes after the limits are stored, because UpdateRotatingCursor uses m_polarLast to decide
  // which beams have a known line.
  for (int k = 0; k < kRotatingCursorCount; ++k) UpdateRotatingCursor(static_cast<ERotatingCursor>(k));
  RecomputeSectorCursor();
  return kPlotcoreDone;
}

// Returns a context number, not an array index, or -1 when no beam has the angle. If several beams
// share it, the lowest context wins. The zoom conversion also uses it to turn ruler angles into
// beams.
long CGSScan::FixedAngleBeam(double angle) const {
  if (!m_contextAngles) return -1;
  for (uint16_t c = 0; c < m_contextQty; ++c) {
    if (Same(m_contextAngles[c], angle)) return c;
  }
  return -1;
}

PLOTCORE_STATUS CGSScan::UpdateRotatingCursor(ERotatingCursor which) {
  if (which < eBeamCursor || which >= kRotatingCursorCount) return Fail(__LINE__, kPlotcoreBadArgument);
  // Outside the true-depth sector the current beam is shown by the data cursor on the Y axis, and
  // the fixed-angle lines have nothing to update.
  if (m_mode != eTrueDepthSector) {
    if (which != eBeamCursor) return kPlotcoreUnchanged;
    CAxis* y = GetAxis(eYAxis, 0);
    return y ? CGScan::UpdateDataCursors(y->GetRegisteredID(), 0) : kPlotcoreUnchanged;
  }
  CGRotatingCursor* cursor = m_cursors[which];
  if (!cursor) return Fail(__LINE__, kPlotcoreBadArgument);
  long beam = -1;
  if (which == eBeamCursor) {
    // If the current context is beyond the beams, beam stays -1 and the cursor is hidden below.
    if (m_context.first < m_contextQty) beam = m_context.first;
  } else if (m_scanningMode == ePlotcore_UT_Sectorial) {
    beam = FixedAngleBeam(kFixedAngles[which - 1]);
  }
  // The beam lines known run from the first context of the range.
  const long index = beam - m_firstContext.first;
  // With a range from context 4 and m_polarLast.first at 10, six lines are known: beam 9 has index
  // 5 and is drawn, beam 10 has index 6 and hides the cursor.
  const long known = static_cast<long>(m_polarLast.first) - m_firstContext.first;
  if (beam < 0 || index < 0 || index >= known) {
    cursor->ShowObj(false);
    return kPlotcoreDone;
  }
  if (static_cast<size_t>(index) >= m_starts.size() || static_cast<size_t>(index) >= m_ends.size()) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  const bool sectorial = m_scanningMode != ePlotcore_UT_Linear && m_scanningMode != ePlotcore_UT_Linear_0Deg;
  const bool shown = which == eBeamCursor || (m_angleSkipShown && sectorial);
  cursor->ShowObj(shown);
  // Read before the new points are set. The setters take points relative to the container while
  // the getters return window pixels, so movement is found by comparing getter with getter, not
  // with m_starts.
  const POINT origin = cursor->GetOriginPix(), end = cursor->GetEndPix();
  cursor->SetOriginPix(m_starts[index]);
  cursor->SetEndPix(m_ends[index]);
  CString text;
  if (m_scanningMode == ePlotcore_UT_Sectorial && m_contextAngles) {
    // A sectorial beam is labelled with its angle, such as 45.0. Otherwise the label is the beam
    // number counted from 1, so context 0 reads 1.
    text.Format(u"%.1f", m_contextAngles[beam]);
  } else {
    text.Format(u"%d", static_cast<int>(beam + 1));
  }
  cursor->SetText(std::u16string(text.GetString()));
  const bool moved = origin.x != cursor->GetOriginPix().x || origin.y != cursor->GetOriginPix().y ||
                     end.x != cursor->GetEndPix().x || end.y != cursor->GetEndPix().y;
  if (moved) cursor->WndInvalidate();
  return moved ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::UpdateDataCursors(uint32_t axisId, int32_t cause) {
  if (!IsActive()) return kPlotcoreUnchanged;
  // In the sector both axes select a beam, so either one moves the rotating beam cursor instead of
  // a straight data cursor.
  if ((axisId == kAngleAxisId || axisId == kVpaAxisId) && m_mode == eTrueDepthSector) {
    return UpdateRotatingCursor(eBeamCursor);
  }
  return CGScanUT::UpdateDataCursors(axisId, cause);
}

// --- Sector cursor --------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::SetSectorCursorLimits(uint16_t first, uint16_t last) {
  // Limits past the beams would outline points that were never reported.
  if (first > last || (m_contextQty > 0 && last >= m_contextQty)) return Fail(__LINE__, kPlotcoreBadArgument);
  // The limits are context numbers and are stored even if they lie outside the range now
  // displayed; RecomputeSectorCursor clips them each time it runs.
  if (first == m_sectorFirst && last == m_sectorLast) return kPlotcoreUnchanged;
  m_sectorFirst = first;
  m_sectorLast = last;
  const PLOTCORE_STATUS status = RecomputeSectorCursor();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::ShowSectorCursor(bool show) {
  if (!m_sector) return Fail(__LINE__, kPlotcoreMissingObject);
  if (show == m_sectorShown) return kPlotcoreUnchanged;
  m_sectorShown = show;
  m_sector->ShowObj(show);
  m_sector->WndInvalidateRect();
  return kPlotcoreDone;
}

// With requery false the outline is rebuilt from the points already held. With true, new points
// are fetched first, and a failed request leaves the outline as it was.
PLOTCORE_STATUS CGSScan::UpdateSectorCursor(bool requery) {
  const long n = static_cast<long>(m_lastContext.first) - m_firstContext.first + 1;
  if (requery) {
    if (n < 1 || static_cast<size_t>(n) > m_starts.size() || m_viewportId == kNoViewport) return kPlotcoreUnchanged;
    if (!RequestBeamLines(static_cast<uint16_t>(m_viewportId), m_firstContext.second, m_lastContext.second,
                          m_starts.data(), m_ends.data())) {
      return kPlotcoreUnchanged;
    }
  }
  return RecomputeSectorCursor();
}

PLOTCORE_STATUS CGSScan::RecomputeSectorCursor() {
  if (!m_sector) return kPlotcoreUnchanged;
  // Limited to the array size because the range can be set before the arrays have grown to fit it.
  const long n = std::min<long>(static_cast<long>(m_lastContext.first) - m_firstContext.first + 1,
                                static_cast<long>(m_starts.size()));
  if (n < 1) return kPlotcoreUnchanged;
  // Context limits become array indexes clipped to the displayed range. Limits 2 to 7 over
  // contexts 4 to 9 give first = 4 - 4 = 0 and last = min(7 - 4, 5) = 3. Without overlap first
  // exceeds last and the previous outline is kept.
  const long first = std::max<long>(m_sectorFirst, m_firstContext.first) - m_firstContext.first;
  const long last = std::min<long>(static_cast<long>(m_sectorLast) - m_firstContext.first, n - 1);
  if (first > last) return kPlotcoreUnchanged;
  return m_sector->SetBeamPoints(static_cast<uint16_t>(n), m_starts.data(), m_ends.data(),
                                 static_cast<uint16_t>(first), static_cast<uint16_t>(last));
}

// --- DSP zoom -------------------------------------------------------------------------------

PLOTCORE_STATUS CGSScan::ReadZoomedRuler(CGRuler* ruler, SZoomedRuler& zoomed) const {
  // Cleared first, so after a failure the caller does not see values from an earlier ruler.
  zoomed = SZoomedRuler{};
  zoomed.axis = ruler ? ruler->GetAxis() : nullptr;
  if (!zoomed.axis) return kPlotcoreBadArgument;
  zoomed.group = ruler->GetCurrentGroup();
  PLOTCORE_STATUS status = kPlotcoreDone;
  zoomed.zoomed = zoomed.axis->IsZoomed(status, zoomed.group);
  zoomed.axis->GetRulerStart(zoomed.start, zoomed.group);
  zoomed.axis->GetRulerEnd(zoomed.end, zoomed.group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::GetDSPScanZoomValues(CGRuler* ruler, int64_t& start, int64_t& end) {
  start = end = 0;
  SZoomedRuler zoomed;
  if (PlotcoreFailed(ReadZoomedRuler(ruler, zoomed))) return Fail(__LINE__, kPlotcoreBadArgument);
  // Start and end stay 0, and SendZoomToDSP turns that empty range into not zoomed for this
  // direction.
  if (!zoomed.zoomed) return kPlotcoreDone;
  if (Same(m_secToDist, 0)) return Fail(__LINE__, kPlotcoreNotApplicable);
  double axisStart = 0;
  zoomed.axis->GetAxisStart(axisStart, zoomed.group);
  // Takes the axis offset out, so that positions count from the probe start. With the axis
  // starting at 10 and the probe at 0, d is 10 and a ruler start of 15 becomes 5.
  const double d = axisStart - m_probeStart;
  // Divides the position by the factor and scales the quotient to billionths. Adding 0.5 before
  // the cast rounds non-negative results to the nearest whole number.
  start = static_cast<int64_t>((zoomed.start - d) / m_secToDist * 1e9 + 0.5);
  end = static_cast<int64_t>((zoomed.end - d) / m_secToDist * 1e9 + 0.5);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::GetDSPUSoundZoomValues(CGRuler* ruler, int64_t& start, int64_t& end) {
  start = end = 0;
  SZoomedRuler zoomed;
  if (PlotcoreFailed(ReadZoomedRuler(ruler, zoomed))) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!zoomed.zoomed) return kPlotcoreDone;
  // The vertical depth of a true-depth sector and the sound path of the other modes use different
  // factors, so the mode must be current before a zoom is converted.
  const double factor = m_mode == eTrueDepthSector ? m_zeroAngleFactor : m_converterFactor;
  if (Same(factor, 0)) return Fail(__LINE__, kPlotcoreNotApplicable);
  start = static_cast<int64_t>(zoomed.start / factor * 1e9 + 0.5);
  end = static_cast<int64_t>(zoomed.end / factor * 1e9 + 0.5);
  const int64_t length = end - start;
  // Values that do not fit the DSP's 32-bit fields are reported but not refused; SendZoomToDSP
  // clamps them.
  if (start > std::numeric_limits<int32_t>::max() || start < std::numeric_limits<int32_t>::min() || length < 0 ||
      length > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::GetDSPAngleZoomValues(CGRuler* ruler, int64_t& start, int64_t& end) {
  start = end = 0;
  SZoomedRuler zoomed;
  if (PlotcoreFailed(ReadZoomedRuler(ruler, zoomed))) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!zoomed.zoomed) return kPlotcoreDone;
  const uint32_t id = zoomed.axis->GetRegisteredID();
  // This axis already counts beams, so its ruler limits are used as they are, with the fraction
  // cut off.
  if (id == kVpaAxisId) {
    start = static_cast<int64_t>(zoomed.start);
    end = static_cast<int64_t>(zoomed.end);
    return kPlotcoreDone;
  }
  if (id != kAngleAxisId) return kPlotcoreDone;
  double resolution = 0;
  zoomed.axis->GetPosResol(1, zoomed.group, resolution);
  // The ruler end lies one resolution step past the last angle. With beams from 40 to 70 in steps
  // of 1 and a zoom from 45 to 51, first is beam 5 and last is the beam at 50, number 10.
  const long first = FixedAngleBeam(zoomed.start);
  const long last = FixedAngleBeam(zoomed.end - resolution);
  // The range is moved to DSP beam indexes and its end is exclusive: beams 5 to 10 with an offset
  // of 0 give 5 and 11, a length of 6. If either angle has no beam, both values stay 0 and this
  // direction counts as not zoomed.
  if (first >= 0 && last >= 0) {
    start = first + m_firstContext.second;
    end = last + 1 + m_firstContext.second;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSScan::SendZoomToDSP() {
  // Suspensions are counted, so nested ones have to end before a zoom is sent again.
  if (m_dspZoomSuspensions > 0 || m_viewportId == kNoViewport) return kPlotcoreUnchanged;
  CGRuler* x = GetRulerZoombar(eXAxis, 0);
  CGRuler* y = GetRulerZoombar(eYAxis, 0);
  int64_t starts[2] = {0, 0}, ends[2] = {0, 0};
  WORD types[2] = {0, 0};
  PLOTCORE_STATUS status = kPlotcoreDone;
  // Slot 0 belongs to the X ruler and slot 1 to the Y ruler; the types tell the DSP what each slot
  // means in the current mode.
  if (m_mode == eTrueDepthSector) {
    types[0] = kZoomScan;
    types[1] = kZoomDepth;
    status = GetDSPScanZoomValues(x, starts[0], ends[0]);
    if (!PlotcoreFailed(status)) status = GetDSPUSoundZoomValues(y, starts[1], ends[1]);
  } else {
    types[0] = kZoomSoundPath;
    types[1] = kZoomBeams;
    status = GetDSPUSoundZoomValues(x, starts[0], ends[0]);
    if (!PlotcoreFailed(status)) status = GetDSPAngleZoomValues(y, starts[1], ends[1]);
  }
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  LONG start[2];
  DWORD length[2];
  int zoomed[2];
  for (int i = 0; i < 2; ++i) {
    start[i] = ClampStart(starts[i]);
    // The length is worked out from the 64-bit values, before the start is clamped, so clamping
    // one does not distort the other.
    length[i] = ClampLength(ends[i] - starts[i]);
    zoomed[i] = length[i] != 0 ? 1 : 0;
  }
  const WORD port = static_cast<WORD>(m_viewportId);
  DspUtSScanZoom(port, port, zoomed, types, start, length);
  return kPlotcoreDone;
}

void CGSScan::SendZoomAndBeamLines() {
  // The order matters: the drawn beam lines depend on the zoom, so they are requested after the
  // DSP has received it, and not at all if nothing was sent.
  if (SendZoomToDSP() == kPlotcoreDone) UpdatePolarLimits();
}

PLOTCORE_STATUS CGSScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS status = CGScanUT::UpdateXRulerZoombar(changes, entry);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  // Other causes leave the zoom as it is, so they do not trigger a DSP call and a new request for
  // the lines.
  if (m_dspZoomSuspensions == 0 && (changes & kZoomCauses)) SendZoomAndBeamLines();
  return status;
}

PLOTCORE_STATUS CGSScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS status = CGScanUT::UpdateYRulerZoombar(changes, entry);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  if (m_dspZoomSuspensions == 0 && (changes & kZoomCauses)) SendZoomAndBeamLines();
  return status;
}

PLOTCORE_STATUS CGSScan::UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) {
  const PLOTCORE_STATUS status = CGScanUT::UpdateFromZoomComplete(first, second);
  eGraphicalAxisIndex index = eNoAxis;
  // Either axis shown in this plot is enough, and the zoom goes out once even if both are, because
  // SendZoomToDSP covers both rulers.
  if (IsScanAxis(static_cast<uint32_t>(first), index) || IsScanAxis(static_cast<uint32_t>(second), index)) {
    SendZoomAndBeamLines();
  }
  return status;
}

PLOTCORE_STATUS CGSScan::SetUpdateState(ePlotcore_Update_State state) {
  const PLOTCORE_STATUS status = CGScanUT::SetUpdateState(state);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  // Passing all causes includes the zoom bits, so a new update state sends the zoom again unless
  // the base reports no change. The X call is enough, as sending covers X and Y together.
  UpdateXRulerZoombar(kAllCauses, 0);
  UpdateQuickMode();
  return status;
}

// --- Mouse ----------------------------------------------------------------------------------

bool CGSScan::IsNegativeSkew(double angle, uint32_t skew) {
  // Tells whether the beam angle and the skew together reverse the beam order. An angle of -30 at
  // skew 0 and one of 30 at skew 180 both give true; 30 at skew 0 gives false. Angle 0 counts as
  // positive, and a skew other than the four constants gives false.
  return (angle < 0 && (skew == kSkew0 || skew == kSkew90)) || (angle >= 0 && (skew == kSkew180 || skew == kSkew270));
}

bool CGSScan::PolarHit() const {
  // These modes are always tested as slanted lines. A linear scan is tested that way when its
  // first beam has an angle other than 0.
  if (m_scanningMode == ePlotcore_UT_Sectorial || m_scanningMode == ePlotcore_UT_Custom) return true;
  return m_scanningMode == ePlotcore_UT_Linear && m_contextAngles && m_contextQty > 0 &&
         !Same(m_contextAngles[m_firstContext.first < m_contextQty ? m_firstContext.first : 0], 0);
}

// Finds the pair of neighbouring beam lines that encloses the point on its own row and returns the
// context number of the nearer one, or -1. It needs at least two known beams.
long CGSScan::SearchBeam(const POINT& point) const {
  const RECT& zone = m_dataRect;
  // The border does not count as inside: with left 10 and right 110, x is accepted from 11 to 108.
  if (point.x <= zone.left || point.x >= zone.right - 1 || point.y <= zone.top || point.y >= zone.bottom - 1) {
    return -1;
  }
  const long firstIndex = static_cast<long>(m_polarFirst.first) - m_firstContext.first;
  const long lastIndex = static_cast<long>(m_polarLast.first) - m_firstContext.first;  // exclusive
  if (firstIndex < 0 || lastIndex <= firstIndex || static_cast<size_t>(lastIndex) > m_starts.size()) return -1;
  // The beam points are relative to the data zone, so the mouse position is moved to the same
  // origin.
  const double px = point.x - zone.left, py = point.y - zone.top;
  // Where beam line i crosses the point's row.
  auto crossing = [&](long i, double& x) {
    const double angle = m_angles[i];
    // A vertical line has the same x on each row, and its tangent would be too large to use.
    if (Same(angle, 90) || Same(angle, 270)) {
      x = m_starts[i].x;
      return true;
    }
    const double tangent = std::tan(angle * kPi / 180.0);
    // A level line does not cross other rows at a usable point, so pairs that contain one are
    // skipped.
    if (std::fabs(tangent) < kPlotcoreTolerance) return false;
    // y grows downwards on the screen, the angle counts with y pointing up.
    x = m_starts[i].x + (m_starts[i].y - py) / tangent;
    return true;
  };
  const double firstAngle =
      m_contextAngles && m_firstContext.first < m_contextQty ? m_contextAngles[m_firstContext.first] : 0;
  // A pair brackets the point whichever way the beams run across the screen, so a skew that
  // does not match the processor's drawing order still finds the beam; the skew only decides a
  // point halfway between two lines.
  const bool reversed = IsNegativeSkew(firstAngle, m_skew);
  for (long i = firstIndex; i + 1 < lastIndex; ++i) {
    double a = 0, b = 0;
    if (!crossing(i, a) || !crossing(i + 1, b)) continue;
    if (px < std::min(a, b) || px > std::max(a, b)) continue;
    // With crossings at 40 and 50, a point at 43 is 3 from the first and 7 from the second, so the
    // first beam is chosen. At 45 the distances match and the skew decides.
    const double toFirst = std::fabs(px - a), toSecond = std::fabs(b - px);
    const bool second = Same(toFirst, toSecond) ? reversed : toSecond < toFirst;
    // Turns the array index back into a context number, held below the number of beams.
    long beam = m_firstContext.first + i + (second ? 1 : 0);
    if (m_contextQty > 0) beam = std::min<long>(beam, m_contextQty - 1);
    return beam;
  }
  return -1;
}

PLOTCORE_STATUS CGSScan::SendBeam(long beam, uint8_t moving) {
  SPositionRecord record;
  record.moving = moving;
  record.group = m_currentGroup;
  record.axisId = kVpaAxisId;
  record.positionIndex = kBeamPosition;
  // The position sent counts beams from 1, so context 0 goes out as 1.0.
  record.value = beam + 1.0;
  if (m_parent && m_parent->m_hWnd) {
    // The record lives on the stack. That works because SendMessage waits for the handler; with
    // PostMessage the pointer would be read after this method had returned.
    m_parent->SendMessage(plotcore_msg::kCursorsMoved, reinterpret_cast<WPARAM>(&record), 1);
  }
  return kPlotcoreDone;
}

// While a zoom is being tracked, mouse input belongs to the base class, even over the beam cursor.
bool CGSScan::MouseOnBeamCursor() const { return m_mode == eTrueDepthSector && !IsZoomTracking(); }

PLOTCORE_STATUS CGSScan::GrabObject(UINT flags, CPoint point) {
  CGRotatingCursor* cursor = m_cursors[eBeamCursor];
  if (MouseOnBeamCursor() && cursor) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (cursor->IsUnder(point, status, PolarHit())) {
      // Marks the drag as started; MoveObject and ReleaseObject depend on it. The pointer is
      // borrowed from m_cursors and must not be deleted through this member.
      m_grabbedCursor = cursor;
      cursor->SetPixPos(point);
      return kPlotcoreDone;
    }
  }
  return CGScanUT::GrabObject(flags, point);
}

PLOTCORE_STATUS CGSScan::MoveObject(UINT flags, CPoint point) {
  if (!MouseOnBeamCursor()) return CGScanUT::MoveObject(flags, point);
  if (!m_grabbedCursor) {
    CGRotatingCursor* cursor = m_cursors[eBeamCursor];
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (cursor && cursor->IsUnder(point, status, PolarHit())) {
      // Nothing is grabbed yet, so this just changes the mouse shape: one for slanted lines that
      // can be turned, another for straight ones.
      SetShape(PolarHit() ? m_handGrabShape : m_handOverShape);
      return kPlotcoreDone;
    }
    return CGScanUT::MoveObject(flags, point);
  }
  // With this flag the drag slides the label along the line and leaves the beam alone.
  if (flags & kMoveLabelFlag) return m_grabbedCursor->SetTextPosFromPix(point);
  const long beam = SearchBeam(point);
  // A message goes out when the nearest beam differs from the current one, so small moves within
  // one beam send nothing. The cursor's line is not moved here.
  if (beam >= 0 && beam != m_context.first) return SendBeam(beam, 1);
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGSScan::ReleaseObject(UINT flags, CPoint point) {
  if (!m_grabbedCursor) return CGScanUT::ReleaseObject(flags, point);
  // Cleared before the exits below, so the drag ends even when no beam is found under the mouse.
  m_grabbedCursor = nullptr;
  if (flags & kMoveLabelFlag) return kPlotcoreDone;
  const long beam = SearchBeam(point);
  // Sent with moving 0 to mark the end of the drag; if the current context already is this beam,
  // nothing is sent.
  if (beam >= 0 && beam != m_context.first) return SendBeam(beam, 0);
  return kPlotcoreDone;
}

void CGSScan::OnLButtonDblClk(UINT flags, CPoint point) {
  if (MouseOnBeamCursor()) {
    const long beam = SearchBeam(point);
    // Computed before beam is tested, so it may be negative; the checks below keep it from being
    // used as an index then.
    const long index = beam - m_firstContext.first;
    if (beam >= 0 && beam != m_context.first) {
      SendBeam(beam, 0);
      if (CGRotatingCursor* cursor = m_cursors[eBeamCursor]; cursor && index >= 0 &&
                                                             static_cast<size_t>(index) < m_starts.size()) {
        // Places the line at once from the known points, without waiting for a later cursor
        // update.
        cursor->SetOriginPix(m_starts[index]);
        cursor->SetEndPix(m_ends[index]);
      }
    }
  }
  // The base class receives the double click in each case, also after a beam was chosen.
  CGScanUT::OnLButtonDblClk(flags, point);
}
