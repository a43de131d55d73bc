// The A-scan window of a group, start and range: edited in the group's display unit, kept in
// seconds, limited by the module's largest extent and, in TOFD and automatic point-quantity modes,
// by the point quantity it takes at 10 ns a point.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

// Prepares the start and range controls of the A-scan window and applies what the user enters in
// them. The Set methods give a control its caption, limits and steps, the Update methods its
// current value, and the text-change handlers lead to ChangeAScanStart or UTRangeSetup. Those two
// divide the entry by GetUSoundAxisFactor to get seconds, clamp it and send it through the driver
// link. Only an accept event that was sent successfully goes on to refresh the axes of the linked
// groups, with a CAcquisitionPause held meanwhile.
constexpr unsigned int kStartText = 5198, kRangeText = 5199;
constexpr unsigned long kStartHelp = 10233, kRangeHelp = 10234;
constexpr unsigned char kEventDelay = 1;
// 100 MHz digitising: 10 ns a point.
constexpr double kSecondsPerPoint = 10e-9;
// The inverse of kSecondsPerPoint; the two have to change together, since ranges become points
// with one and points become ranges with the other.
constexpr double kPointsPerSecond = 1e8;
constexpr unsigned long kLargestPoints = 8192, kLargestAutoPoints = 640, kLargestDivisor = 2000;
// 8192 points at 10 ns give 81.92 microseconds.
constexpr double kTOFDLargestRange = kLargestPoints * kSecondsPerPoint;
// 0.32 microseconds is 32 points at 10 ns.
constexpr double kSmallestAutoRange = 0.32e-6;
constexpr double kTolerance = 5e-10;
constexpr uint32_t kUSoundAxisId = 3010;

// To the nearest 1 / scale: half a unit added, scaled, truncated, scaled back.
double RoundTo(double value, double scale) { return std::trunc((value + 0.5 / scale) * scale) / scale; }

}  // namespace

// The largest start + range the module acquires, seconds; the largest double when unknown.
static double LargestExtent(CUTLimitsSource* limits) {
  // The limits come in whole nanoseconds, hence the division by 1e9. With DBL_MAX for an unknown
  // limit, the callers' "extent < range + start" tests are simply false and nothing is cut.
  DWORD low = 0, high = 0;
  if (!limits || !limits->GetAScanTimeLimit(low, high)) return DBL_MAX;
  return high / 1e9;
}

// What the start and range controls share: caption, unit, the ultrasound ruler's colour, the
// decimals of the unit and the analysis lock.
static void DescribeWindowControl(CVQDUTViewClass2& view, CGViewScans* scans, CVQDControl* control,
                                  unsigned int text, unsigned long help, bool& rulerFailed) {
  const unsigned char group = view.GetCurrentGroupIndex();
  control->SetControl(CVQDUTViewClass::GetString(text), help);
  control->SetUnitString(view.GetUSoundAxisUnit(group));
  COLORREF colour = 0;
  rulerFailed = false;
  // No scans object is not a failure: the border keeps its colour and rulerFailed stays false.
  // Only a ruler that refuses to give its colour sets the flag, which the caller then reports.
  if (scans && scans->GetRulerColor(kUSoundAxisId, group, colour) >= 0)
    control->SetBorderColor(colour);
  else if (scans)
    rulerFailed = true;
  IHXTIFF50Ptr file = view.GetInspectionFile();
  // Without a file the axis counts as time and gets two decimals. The third decimal is for inches
  // of sound path or depth only.
  const bool time = !file || file->GetGroupUTPointerValue(group)->GetSoundPathValue() == eTime;
  control->SetDecimalQty(view.IsInchDisplay() && !time ? 3 : 2);
}

void CVQDUTViewClass2::SetStartControl(CVQDControl* control) {
  if (!control) return;
  bool rulerFailed = false;
  DescribeWindowControl(*this, m_scans, control, kStartText, kStartHelp, rulerFailed);
  if (rulerFailed) ReportSettingFailure(__LINE__);
  // The minimum is in seconds and becomes negative under pulse synchronisation, so the control has
  // to accept starts below zero.
  control->SetMinValue(GetUTStartMinimumValue() * GetUSoundAxisFactor(GetCurrentGroupIndex()));
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  UpdateStartAndRangeIncrement(control, nullptr);
}

void CVQDUTViewClass2::SetRangeControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  // Refreshes the group's stored increment from its point quantity before GetIncRangeVariable is
  // asked for the minimum below.
  UpdateIncRangeVariable(group);
  bool rulerFailed = false;
  DescribeWindowControl(*this, m_scans, control, kRangeText, kRangeHelp, rulerFailed);
  if (rulerFailed) ReportSettingFailure(__LINE__);
  const bool smallest = IsGroupTOFD(group) || IsAutoPointQtyModeEnable();
  // Outside TOFD and automatic mode the smallest range follows the point quantity at 10 ns each:
  // 320 points allow no less than 3.2 microseconds.
  control->SetMinValue((smallest ? kSmallestAutoRange : GetIncRangeVariable(group)) * GetUSoundAxisFactor(group));
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  UpdateStartAndRangeIncrement(nullptr, control);
}

void CVQDUTViewClass2::UpdateStartControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  const double factor = GetUSoundAxisFactor(group);
  const uint16_t context = GetCurrentContextIndex(group, false);
  DWORD maximum = 0;
  // The link answers in nanoseconds. A missing link is reported like a refused call; the control
  // then keeps its former maximum but still receives the current value.
  if (m_drvLink && SUCCEEDED(m_drvLink->GetMaximumUTStart(group, context, true, maximum)))
    control->SetMaxValue(maximum / 1e9 * factor);
  else
    ReportSettingFailure(__LINE__);
  control->SetValue(g->GetContextValue(context)->GetAscanGroupValue()->GetStartValue() * factor);
}

void CVQDUTViewClass2::UpdateRangeControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  const double factor = GetUSoundAxisFactor(group);
  IVqdUT_AscanPtr ascan = g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue();
  double maximum = LargestExtent(m_utLimits);
  // TOFD leaves the range only what the start has not used: an extent of 100 microseconds with a
  // start of 30 allows 70. An unknown extent falls back to 81.92 microseconds through the min.
  if (IsGroupTOFD(group)) maximum = std::min(maximum - ascan->GetStartValue(), kTOFDLargestRange);
  if (maximum < DBL_MAX) control->SetMaxValue(maximum * factor);
  control->SetValue(ascan->GetRangeValue() * factor);
}

void CVQDUTViewClass2::OnStartTextChange(const unsigned char& kind, CVQDControl* control) {
  if (control && ChangeAScanStart(kind, control->GetDoubleValue(VQD_SELECTED_ITEM))) UpdateParam(false);
}

void CVQDUTViewClass2::OnRangeTextChange(const unsigned char& kind, CVQDControl* control) {
  if (control && UTRangeSetup(GetCurrentGroupIndex(), kind, control->GetDoubleValue(VQD_SELECTED_ITEM)))
    UpdateParam(false);
}

// Applies the value to the current group and context, sends it for all contexts and asks for no
// full axis refresh.
int CVQDUTViewClass2::ChangeAScanStart(const unsigned char& kind, const double& value) {
  const unsigned char group = GetCurrentGroupIndex();
  return ChangeAScanStart(kind, value, group, GetCurrentContextIndex(group, false), true, false);
}

// Takes the value in display units. Returns 1 only when an accepted start reads back different
// from the one set; refused input, a failed send and an unaltered start all give 0.
int CVQDUTViewClass2::ChangeAScanStart(const unsigned char& kind, const double& value, long group, long context,
                                       bool allContexts, const bool& fullAxisRefresh) {
  int result = 0;
  try {
    if (group < 0 || group >= GetGroupQty() || context < 0) return 0;
    const unsigned char g8 = static_cast<unsigned char>(group);
    // The axes are redrawn only if the changed context is the one on display.
    const bool current = g8 == GetCurrentGroupIndex() && context == GetCurrentContextIndex(g8, false);
    IGroupUTPtr g = Group(g8);
    if (static_cast<unsigned long>(context) >= g->GetContextQtyValue()) return 0;
    IVqdUT_AscanPtr ascan = g->GetContextValue(static_cast<unsigned long>(context))->GetAscanGroupValue();
    const double factor = GetUSoundAxisFactor(g8);
    if (!(factor != 0)) return 0;
    double start = value / factor;
    const double range = ascan->GetRangeValue();
    const double extent = LargestExtent(m_utLimits);
    // The start gives way and the range is kept: with an extent of 100 microseconds and a range of
    // 40, a start of 70 becomes 60.
    if (extent < range + start) start = extent - range;
    // A window wholly before the pulse is refused.
    if (range + start < 0) start = ascan->GetStartValue();
    // A delay event leaves here, before the A-scan or the driver is touched.
    if (kind == kEventDelay) return 0;
    m_startChangePending = true;
    // Starting from a failure code makes a missing driver link take the error path below.
    HRESULT sent = E_POINTER;
    {
      CPaceStop pace(*this);
      // The start has to be stored first, because the driver call receives only the group and
      // context, not the value.
      ascan->SetStart(start);
      if (m_drvLink) sent = m_drvLink->SetHXTIFFAscan2Drv(g8, static_cast<WORD>(context), allContexts);
    }
    if (FAILED(sent)) {
      ReportSettingFailure(__LINE__);
    } else if (kind == kEventAccept) {
      m_startChangePending = false;
      unsigned char first = g8, last = g8;
      {
        // The nested scopes set the order: the curve suspension ends before the PRF update, the
        // acquisition pause ends after it, and the probe axes follow once both are over.
        CAcquisitionPause pause(*this);
        {
          CSizingCurveSuspension curves(*this);
          // Compares with the value read back after the send, so an adjusted start is noticed.
          result = ascan->GetStartValue() != start ? 1 : 0;
          LinkedGroups(g8, first, last);
          SetPolarCursorUpdateFlagOfAllSScan(false);
          if (current) {
            // The counter is wider than the unsigned char bounds, so the loop would still end with
            // a last group of 255.
            for (unsigned int linked = first; linked <= last; ++linked) {
              UpdateGDIUSoundAxisFromHXTIFF(static_cast<unsigned char>(linked), fullAxisRefresh);
              ComputeTOFDAxis(static_cast<unsigned char>(linked));
            }
          }
          SetPolarCursorUpdateFlagOfAllSScan(true);
        }
        UTPRFSpeedUpdateWithHXTIFF();
      }
      for (unsigned int linked = first; linked <= last; ++linked)
        UpdateProbeAxisLimitsAndSScanCursor(static_cast<unsigned char>(linked));
    }
    // Also reached after a failed send or an event other than accept, so the controls are
    // refreshed from the stored state in those cases too.
    UpdateParam(false);
    OnClearEnvelopeClick(false);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

// Returns true only when an accepted range came back from the driver call different from the one
// passed in. The point quantity is settled before the range is sent; in custom mode outside TOFD
// it is left alone.
bool CVQDUTViewClass2::UTRangeSetup(const unsigned char& group, const unsigned char& kind, const double& value) {
  bool result = false;
  try {
    IGroupUTPtr g = Group(group);
    if (!g) return false;
    const WORD context = static_cast<WORD>(g->GetCurrentContextValue());
    IVqdUT_AscanPtr ascan = g->GetContextValue(context)->GetAscanGroupValue();
    const double start = ascan->GetStartValue();
    const double factor = GetUSoundAxisFactor(group);
    if (!(factor != 0)) return false;
    const double extent = LargestExtent(m_utLimits);
    double range = value / factor;
    // Here the start is kept and the range gives way: an extent of 100 microseconds with a start
    // of 70 cuts a range of 40 to 30.
    if (extent < range + start) range = extent - start;
    if (kind == kEventDelay) return false;
    const bool accept = kind == kEventAccept;
    bool clamped = false;
    const bool automatic = ascan->GetPointQtyModeValue() == ePointQtyModeAuto;
    if (IsGroupTOFD(group)) {
      // One point per 10 ns: 50 microseconds ask for 5000 points before rounding up. Beyond 8192
      // points, both the quantity and the range are cut.
      unsigned long points = RoundUpPointQtyToPointMultiple(range * kPointsPerSecond);
      if (points > kLargestPoints) {
        points = kLargestPoints;
        clamped = true;
        range = kTOFDLargestRange;
      }
      UTSetPointsQty(ePointQtyModeCustom, points, 1, group, accept);
    } else if (automatic) {
      // Matters for a negative start, where the earlier clamp allows more than the extent: from
      // -10 microseconds with an extent of 100, a range of 110 passes it and is cut to 100 here.
      // An excess of up to half a nanosecond is let through.
      if (range > extent + kTolerance) range = extent;
      const double raw = range * kPointsPerSecond;
      unsigned long points = RoundUpPointQtyToPointMultiple(raw);
      // A long window is compressed: the first divisor that brings it within 640 points.
      if (points > kLargestAutoPoints) {
        // For 40 microseconds, 4000 raw points, a divisor of 6 still leaves 667, while 7 gives
        // about 572 before rounding up.
        for (unsigned long divisor = 2; divisor <= kLargestDivisor; ++divisor) {
          points = RoundUpPointQtyToPointMultiple(raw / divisor);
          if (points <= kLargestAutoPoints) break;
        }
      }
      if (points > kLargestPoints) {
        points = kLargestPoints;
        clamped = true;
        // 8192 points times the largest divisor, 2000, times 10 ns is 0.16384 s, the longest
        // window the compression can hold.
        range = 0.16384;
      }
      UTSetPointsQty(ePointQtyModeAuto, points, 1, group, accept);
    }
    // Copied just before the send, which may alter range; the comparison after it depends on this
    // copy.
    const double computed = range;
    HRESULT sent = E_POINTER;
    {
      CPaceStop pace(*this);
      if (m_drvLink) sent = m_drvLink->SetAScanRange2Drv(group, context, true, accept, range);
    }
    if (clamped && GetCurrentMenu() == eMenu_UTSettings && GetCurrentSubMenu() == 0)
      UpdateMenu4SubMenu1(1, kAllPositions);
    if (FAILED(sent)) {
      ReportSettingFailure(__LINE__);
    } else if (accept) {
      unsigned char first = group, last = group;
      {
        CAcquisitionPause pause(*this);
        {
          CSizingCurveSuspension curves(*this);
          result = range != computed;
          LinkedGroups(group, first, last);
          SetPolarCursorUpdateFlagOfAllSScan(false);
          for (unsigned int linked = first; linked <= last; ++linked) {
            UpdateGDIUSoundAxisFromHXTIFF(static_cast<unsigned char>(linked), true);
            ComputeTOFDAxis(static_cast<unsigned char>(linked));
          }
          SetPolarCursorUpdateFlagOfAllSScan(true);
        }
        UTPRFSpeedUpdateWithHXTIFF();
        // Done after the axes are updated, because the steps are computed from the axis range and
        // the point quantity. Positions 1 and 2 of this submenu hold the start and range controls.
        if (GetCurrentMenu() == eMenu_UTSettings && GetCurrentSubMenu() == 0)
          UpdateStartAndRangeIncrement(GetParamControl(1), GetParamControl(2));
      }
      for (unsigned int linked = first; linked <= last; ++linked)
        UpdateProbeAxisLimitsAndSScanCursor(static_cast<unsigned char>(linked));
    }
    OnClearEnvelopeClick(false);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

// Gives the smallest start in seconds, or DBL_MAX when there is no group or the synchronisation is
// neither pulse nor interface.
double CVQDUTViewClass2::GetUTStartMinimumValue() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return DBL_MAX;
  switch (g->GetAScanSynchronisationValue()) {
    case eAScanSynchronisation_Pulse: {
      // The window may open at the pulse: before the sound enters the part by the smallest delay.
      unsigned char first = group, last = group;
      LinkedGroups(group, first, last);
      double smallest = DBL_MAX;
      for (unsigned int linked = first; linked <= last; ++linked)
        smallest = std::min(smallest, GetBeamAndWedgeDelay(linked, GetCurrentContextIndex(linked, false)));
      // Linked groups share the tightest bound: delays of 12 and 9 microseconds give -9.
      return -smallest;
    }
    case eAScanSynchronisation_IPosition: {
      DWORD low = 0, high = 0;
      if (!m_utLimits || !m_utLimits->GetAScanTimeLimit(low, high)) return 0;
      return low / 1e9;
    }
    default:
      return DBL_MAX;
  }
}

void CVQDUTViewClass2::UpdateIncRangeVariable(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || group >= kMaxGroups) return;
  // 512 points are stored as 5.12 microseconds.
  m_incRange[group] =
      g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue()->GetPointQtyValue() *
      kSecondsPerPoint;
}

// Either control may be null and is then skipped. The selected increment index is set after the
// steps, so that it refers to the new list.
void CVQDUTViewClass2::UpdateStartAndRangeIncrement(CVQDControl* start, CVQDControl* range) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return;
  double axisRange = 0;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxisId) : nullptr;
  // An axis that is missing or gives no range is reported, yet the steps are still set. Without a
  // scans object nothing is reported and the axis range counts as zero.
  if ((axis && axis->GetAxisRange(axisRange, group) < 0) || (!axis && m_scans)) ReportSettingFailure(__LINE__);
  IVqdUT_AscanPtr ascan = g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue();
  const unsigned long points = ascan->GetPointQtyValue();
  const bool inchPath = IsInchDisplay() && g->GetSoundPathValue() != eTime;
  const double unit = inchPath ? 1000 : 100;
  const bool automatic = IsAutoPointQtyModeEnable();
  double autoSteps[5] = {1, 10, 100, 0.1, 0.01};
  if (inchPath) {
    const double inch[5] = {1, 10, 0.1, 0.01, 0.001};
    std::copy(std::begin(inch), std::end(inch), autoSteps);
  }
  if (start) {
    if (automatic) {
      start->SetSteps(5, autoSteps);
    } else {
      const double first = RoundTo(axisRange * 0.05, unit);
      // Five percent of the axis, one point, and ten percent. An axis of 50 mm with 320 points
      // gives 2.5, 0.16 and 5. Zero points would divide by zero, hence the test.
      const double steps[3] = {first, RoundTo(points ? axisRange / points : 0, unit), RoundTo(2 * first, unit)};
      start->SetSteps(3, steps);
    }
    start->SetIncrementIndex(m_startIncrement);
  }
  if (range) {
    const double factor = GetUSoundAxisFactor(group);
    if (IsGroupTOFD(group)) {
      // A tenth and a hundredth of the largest TOFD range, then four points, all converted to the
      // display unit.
      const double steps[3] = {8.192e-6 * factor, 0.8192e-6 * factor, 0.04e-6 * factor};
      range->SetSteps(3, steps);
    } else if (automatic) {
      range->SetSteps(5, autoSteps);
    } else {
      const double m = RoundTo(GetIncRangeVariable(group) * factor, 10);
      // With a factor of 1e6, an increment of 3.2 microseconds offers steps of 3.2, 16 and 32.
      const double steps[3] = {m, 5 * m, 10 * m};
      range->SetSteps(3, steps);
    }
    range->SetIncrementIndex(m_rangeIncrement);
  }
}

void CVQDUTViewClass2::ChangeStartLimitControl() {
  CVQDControl* start = GetParamControl(1);
  // The limits are renewed before the value is written; both calls accept a null control.
  SetStartControl(start);
  UpdateStartControl(start);
}
