// The sizing curves: the TCG of a group and of the groups linked to it sent to the module, and
// the DAC, TCG, linear DAC and linear TCG curves built for the A-scan of every shown group.
#include <cmath>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::kReadingEpsilon;
using sonoviews::Required;
using sonoviews::SizingCurve;

namespace {

// Turns the sizing data kept in the setup into curve points for the A-scan and passes the same
// data to the module. UpdateSizingCurve without arguments walks the shown groups, reads the curve
// mode from context 0 and picks a builder, which works out the points, scales them with
// GetUSoundAxisFactor and hands a SizingCurve to DrawSizingCurve. Gains pass through
// ConvertSizingCurveYValueToDisplay, which has no scale while the module's maximum gain is 0.
// ApplyTCG sends the points of linked groups but not those of the group it is called for, so
// SendTCGToDriver must run first when that group's own points have changed.
constexpr const WCHAR* kCurveSource = u"Application/MainApp/View/Sonoviews/UTViewAlarm";
constexpr UINT kDisplayErrorMessage = 5629;
constexpr double kOutside = 0.000001;  // how far outside the A-scan window a clipped point lies
constexpr double kPi = 3.141592653589793;

double Cosine(double degrees) { return std::cos(degrees * kPi / 180.0); }

// The gate-I offset of the material's start, in the curve's time: divided by the cosine of the
// refraction when the axis shows true depth.
double InterfaceOffset(double gateI, double delay, ePathID path, double angle) {
  double offset = gateI - delay;
  if (path == eTrueDepth) offset /= Cosine(angle);
  return offset;
}

// Moves the points outside [start, end] to just outside the edge, on the line to their inner
// neighbour; a point without a neighbour, or on a vertical segment, keeps its value.
void ClipToWindow(uint32_t count, double* x, double* y, double start, double end) {
  // The ascending order matters. A point before the window reads its right neighbour while that
  // one is still unmoved; a point behind the window reads its left neighbour after that one was
  // moved. A second point further behind the window therefore lands on the same place and level as
  // the one before it.
  for (uint32_t i = 0; i < count; ++i) {
    // The comparison of the two x values keeps the slope from dividing by zero. Points that fail
    // it, or that have no neighbour, reach the last two branches, where only x moves.
    if (x[i] < start && i + 1 < count && x[i + 1] != x[i]) {
      const double slope = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
      const double moved = start - kOutside;
      // For a window starting at 10 us, a point at 8 us with level 20 and a neighbour at 12 us
      // with level 40 give a slope of 10 per us. The point moves to 9 us and its level to 30, so
      // the line enters the window at the same height as before.
      y[i] += slope * (moved - x[i]);
      x[i] = moved;
    } else if (x[i] > end && i > 0 && x[i] != x[i - 1]) {
      const double slope = (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
      const double moved = end + kOutside;
      y[i] += slope * (moved - x[i]);
      x[i] = moved;
    } else if (x[i] < start) {
      x[i] = start - kOutside;
    } else if (x[i] > end) {
      x[i] = end + kOutside;
    }
  }
}

}  // namespace

bool CVQDUTViewClass::IsGroupSynchroOnGateI(const unsigned long& group) {
  IVqdUT_ContextPtr context = Required(Required(Group(group))->GetContextValue(0));
  return Required(context->GetGateValue(eGate_A))->GetSynchronisationValue() == eGate_I ||
         Required(context->GetGateValue(eGate_B))->GetSynchronisationValue() == eGate_I;
}

// A replacement of 1 gives the end of gate I, another value its start: a gate from 20 us with a
// range of 5 us answers 25 us or 20 us. The curve builders pass 1.
double CVQDUTViewClass::GetGateIPosition(const unsigned long& group, const unsigned long& context,
                                         const int& replacement) {
  // The view keeps no C-scan datum of its own between refreshes: the gate's own extent stands in
  // for an echo it has not reported.
  IVqdUT_GatePtr gate =
      Required(Required(Required(Group(group))->GetContextValue(static_cast<ULONG>(context)))->GetGateValue(eGate_I));
  return gate->GetStartValue() + (replacement == 1 ? gate->GetRangeValue() : 0.0);
}

// Answers 0 without a driver link. Callers read that 0 as a maximum not yet known and leave out
// what needs a gain scale, so it must not be replaced by a plausible default.
double CVQDUTViewClass::GetModuleMaximumGain() { return m_drvLink ? m_drvLink->GetModuleMaximumGain() : 0; }
double CVQDUTViewClass::GetTCGMaximumGain() { return m_drvLink ? m_drvLink->GetTCGMaximumGain() : 0; }
// Only the upper limit is used, divided by 1e9 to match the seconds of the curve: 500000 becomes
// 0.0005. Without a link or a successful query the answer is 0, which callers test for before
// using it as a bound.
double CVQDUTViewClass::GetMaximumUltrasoundTime() {
  DWORD low = 0, high = 0;
  return m_drvLink && m_drvLink->GetAScanTimeLimit(low, high) ? high / 1e9 : 0;
}
bool CVQDUTViewClass::IsAScanShown() { return m_scanGraphics.IsShown('A'); }
bool CVQDUTViewClass::GetShownGroups(bool shown[kMaxGroups]) {
  return m_scans && !PlotcoreFailed(m_scans->GetCurrentlyShownGroupIndexs(shown, kMaxGroups));
}
bool CVQDUTViewClass::DrawSizingCurve(const unsigned char& group, const SizingCurve& curve) {
  return m_scanGraphics.DrawSizingCurve(group, curve);
}
bool CVQDUTViewClass::ClearSizingCurve(const unsigned char& group) { return m_scanGraphics.ClearSizingCurve(group); }

// The search starts from 0, so a group whose beams all have negative offsets answers 0 and not its
// least negative one. An offset has to exceed the largest so far by kReadingEpsilon to replace it.
double CVQDUTViewClass::GetMaxBeamGainOffset(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  double largest = 0.0;
  const ULONG contexts = g->GetContextQtyValue();
  for (ULONG c = 0; c < contexts; ++c) {
    const double offset = Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetGainOffsetValue();
    if (offset - largest >= kReadingEpsilon) largest = offset;
  }
  return largest;
}

// DAC levels are already amplitudes in percent and pass through unchanged. TCG gains become a
// share of the module's maximum gain, so that they fit the amplitude axis of the A-scan.
double CVQDUTViewClass::ConvertSizingCurveYValueToDisplay(const double& value, const ESizingCurveType& type,
                                                          IVqdUT_Context* context) {
  if (type != eSizingTCG) return value;
  const double maximum = GetModuleMaximumGain();
  // Before the module told its maximum there is no scale for a gain.
  if (maximum == 0) return kNoReadingValue;
  // A gain of 20 dB with a maximum of 80 dB gives 25 percent. For rectification state 0 the axis
  // runs from -100 to 100, and the same gain is drawn at -50.
  double percent = 100.0 * value / maximum;
  if (IVqdUT_ContextPtr(context)->GetRectificationStateValue() == 0) percent = 2.0 * percent - 100.0;
  return percent;
}

// The highest gain a TCG point can still use: the TCG maximum less whatever the group gain and the
// largest beam offset take from the range reserved for it. Answers kNoReadingValue while the
// module's maximum is 0.
double CVQDUTViewClass::GetMaximumTCGGainLine(const unsigned char& group) {
  const double tcgMaximum = GetTCGMaximumGain(), moduleMaximum = GetModuleMaximumGain();
  if (moduleMaximum == 0) return kNoReadingValue;
  const double gain = Required(Group(group))->GetGainValue();
  // With a module maximum of 100 dB and a TCG maximum of 40 dB, 60 dB are free for other gains. A
  // group gain of 55 dB and an offset of 10 dB exceed that by 5 dB, so the line drops to 35 dB.
  // Below 60 dB the excess is negative and is set to 0, which keeps the line at the TCG maximum.
  double excess = gain + GetMaxBeamGainOffset(group) - (moduleMaximum - tcgMaximum);
  if (!(excess > 0)) excess = 0;
  return tcgMaximum - excess;
}

// Sends the points of each context first and the group's linear TCG after them. Exceptions are
// reported here and go no further, so one linked group that fails does not stop the loop in
// ApplyTCG.
void CVQDUTViewClass::SendTCGToDriver(const unsigned char& group) {
  try {
    IGroupUTPtr g = Required(Group(group));
    const ULONG contexts = g->GetContextQtyValue();
    if (m_drvLink) {
      for (WORD c = 0; c < contexts; ++c) m_drvLink->SetTCG(group, c, Required(g->GetContextValue(c))->GetTCGGroupValue());
      m_drvLink->SendLinearTCG2Drv(group, IsGroupSynchroOnGateI(group));
    }
  } catch (...) {
    ShowFatalError(kCurveSource, __LINE__, nullptr);
  }
}

// Brings the linked groups and the module in line with the TCG of this group. It reads context 0
// as the source, so a caller that edited another context has to transfer the points within the
// group beforehand, as AdjustTCGCurve does.
void CVQDUTViewClass::ApplyTCG(const unsigned char& group) {
  eGroupLink link = Required(Group(group))->GetGroupLinkValue();
  {
    // Held to the end of the block, so curve updates requested while the groups are only partly
    // changed are suspended. The page refresh below stays outside the block for that reason.
    CSizingCurveSuspension suspension(*this);
    // The first group of a multi-group does not tell which kind of link it has, so the kind is
    // read from the group after it. The bound covers a first group that is also the last one.
    if (link == eGroupLinkFirstInMultiGroup && group + 1 < GetGroupQty())
      link = Required(Group(group + 1))->GetGroupLinkValue();
    if ((link == eGroupLinkMultiGain || link == eGroupLinkMultiGate) && m_drvLink) {
      BYTE first = group, last = group;
      m_drvLink->GetGroupIndexDependingOnLink(group, first, last);
      IVqdUT_TCGPtr source = Required(Required(Required(Group(group))->GetContextValue(0))->GetTCGGroupValue());
      // The counter is wider than BYTE: with last at 255 a BYTE would wrap to 0 and the loop would
      // not end on that test.
      for (unsigned g = first; g <= last && g < GetGroupQty(); ++g) {
        // The source group is skipped here, which is why its own points are not sent by this
        // method.
        if (g == group) continue;
        IGroupUTPtr linked = Required(Group(g));
        const ULONG contexts = linked->GetContextQtyValue();
        for (ULONG c = 0; c < contexts; ++c) source->Transfert(Required(linked->GetContextValue(c))->GetTCGGroupValue());
        SendTCGToDriver(static_cast<unsigned char>(g));
      }
    }
    if (m_drvLink) {
      const bool onGateI = IsGroupSynchroOnGateI(group);
      if (m_drvLink->ApplyTCG(group, onGateI) != S_OK) ShowFatalError(kCurveSource, __LINE__, nullptr);
      m_drvLink->SendLinearTCG2Drv(group, onGateI);
    }
  }
  // The page is refreshed with false, so the values are rewritten without rebuilding the rows.
  if (GetCurrentMenu() == eMenu_GateAlarm && GetCurrentSubMenu() == 3) UpdateParam(false);
}

// Redraws the curves of all shown groups after a change of setup or display. It does nothing while
// updates are suspended or no A-scan is shown, so callers need not test for either.
void CVQDUTViewClass::UpdateSizingCurve() {
  if (IsUpdateSizingCurveSuspended() || !IsAScanShown()) return;
  bool shown[kMaxGroups] = {};
  if (!GetShownGroups(shown)) {
    ShowFatalError(kCurveSource, __LINE__, nullptr);
    return;
  }
  // Shared by all groups and kept between calls. Until a first curve has been built there is
  // nothing to clear, and groups without a curve skip the call.
  static bool drawn = false;
  const unsigned char groups = GetGroupQty();
  for (unsigned char g = 0; g < groups && g < kMaxGroups; ++g) {
    if (!shown[g]) continue;
    ESizingCurve mode = eSizingCurve_None;
    try {
      // Context 0 is enough because the selection handler writes one mode to all contexts of a
      // group. A failure here is reported and skips this group, while the others are still drawn.
      mode = Required(Required(Required(Group(g))->GetContextValue(0))->GetTCGGroupValue())->GetCurveModeValue();
    } catch (...) {
      ShowFatalError(kCurveSource, __LINE__, nullptr);
      continue;
    }
    switch (mode) {
      case eSizingCurve_None:
        if (drawn && !ClearSizingCurve(g)) ShowFatalError(kCurveSource, __LINE__, nullptr);
        continue;
      case eSizingCurve_DAC: UpdateSizingCurve(g, eSizingDAC); break;
      case eSizingCurve_TCG: UpdateSizingCurve(g, eSizingTCG); break;
      case eSizingCurve_LinearDAC: UpdateLinearDACCurve(g); break;
      case eSizingCurve_LinearTCG: UpdateLinearTCGCurve(g); break;
      default: ShowFatalError(kCurveSource, __LINE__, nullptr); continue;
    }
    drawn = true;
  }
}

// Builds the point-by-point DAC or TCG of the current context. The points of the setup are framed
// by one added before the window and one added at the end, so the line crosses the whole A-scan.
void CVQDUTViewClass::UpdateSizingCurve(const unsigned char& group, const ESizingCurveType& type) {
  if (IsUpdateSizingCurveSuspended() || !IsAScanShown()) return;
  // Where the building stopped, for the message of a failure.
  int step = 1, subStep = 0;
  try {
    IGroupUTPtr g = Required(Group(group));
    step = 2;
    const uint16_t contextIndex = GetCurrentContextIndex(group, true);
    step = 3;
    IVqdUT_ContextPtr context = Required(g->GetContextValue(contextIndex));
    IVqdUT_TCGPtr tcg = context->GetTCGGroupValue();
    if (!tcg) {
      CString text;
      text.Format(GetString(kDisplayErrorMessage), 3, 0);
      ShowOkMessage(text);
      tcg = Required(tcg);
    }
    step = 5;
    const double delay = GetBeamAndWedgeDelay(group, contextIndex);
    step = 6;
    const double angle = Required(context->GetBeamGroupValue())->GetRefractedAngleValue();
    const double offset = InterfaceOffset(GetGateIPosition(group, contextIndex, 1), delay, g->GetSoundPathValue(), angle);
    step = 7;
    // Two places of the fixed arrays are held back for the added end points; without the limit a
    // full setup would write past them.
    const uint32_t active = std::min<uint32_t>(tcg->GetActivePointQtyValue(), SizingCurve::kMaxPoints - 2);
    SizingCurve curve;
    curve.count = active + 2;
    curve.type = type;
    const uint32_t last = curve.count - 1;
    IVqdUT_AscanPtr ascan = Required(context->GetAscanGroupValue());
    const double start = ascan->GetStartValue(), end = start + ascan->GetRangeValue();
    // The curve begins before the window on the level of its first point; the clip below puts it
    // 1 us before the window whatever the smallest start the module allows.
    curve.x[0] = start - 2 * kOutside;
    step = 8;
    const bool onGateI = IsGroupSynchroOnGateI(group);
    step = 9;
    const bool shifted = onGateI && g->GetAScanSynchronisationValue() != eAScanSynchronisation_IPosition;
    for (uint32_t i = 1; i <= active; ++i) {
      curve.x[i] = Required(tcg->GetTCGPointValue(i - 1))->GetTimeValue() + (shifted ? offset : 0.0);
    }
    const double maximumTime = GetMaximumUltrasoundTime();
    // Without a known time limit the closing point goes just behind the window, which is enough
    // for the line to reach the edge.
    curve.x[last] = maximumTime > 0 ? maximumTime : end + kOutside;
    step = 10;
    auto gainOf = [&](uint32_t point) { return Required(tcg->GetTCGPointValue(point))->GetGainValue(); };
    step = 11;
    // This return must stay ahead of the levels: they read point 0 and point active - 1, and the
    // unsigned subtraction would wrap for an empty curve.
    if (active == 0) return;
    if (type == eSizingDAC) {
      const double reference = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDacReferenceAmplitudeOffsetValue();
      const double amplitude = g->GetTcgCalibrationAmplitudeValue();
      subStep = 0;
      // A point's gain is the loss it makes up for, so more gain means a lower echo level. With an
      // amplitude of 80 percent, a reference of 0 and a gain of 6 dB the level is 80 * 10^-0.3,
      // about 40 percent.
      curve.y[0] = amplitude * std::pow(10.0, 0.05 * (reference - gainOf(0)));
      subStep = 2;
      for (uint32_t i = 1; i <= active; ++i) curve.y[i] = amplitude * std::pow(10.0, 0.05 * (reference - gainOf(i - 1)));
      subStep = 5;
      // The DAC falls towards 0 behind its last point, whereas the TCG below holds its last gain
      // to the end.
      curve.y[last] = 0.0;
      subStep = 7;
    } else {
      subStep = 100;
      curve.y[0] = gainOf(0);
      subStep = 101;
      for (uint32_t i = 1; i <= active; ++i) curve.y[i] = gainOf(i - 1);
      subStep = 102;
      curve.y[last] = gainOf(active - 1);
    }
    step = 12;
    subStep = 204;
    // Has to come before the scaling, as the window limits and the clipping distance are in
    // seconds.
    ClipToWindow(curve.count, curve.x, curve.y, start, end);
    subStep = 304;
    step = 13;
    const double factor = GetUSoundAxisFactor(group);
    for (uint32_t i = 0; i < curve.count; ++i) {
      curve.x[i] *= factor;
      curve.y[i] = ConvertSizingCurveYValueToDisplay(curve.y[i], type, context);
      // No scale for the gains yet: nothing to draw.
      if (curve.y[i] == kNoReadingValue) return;
    }
    if (type == eSizingDAC) {
      subStep = 400;
    } else {
      subStep = 500;
      const double line = GetMaximumTCGGainLine(group);
      subStep = 501;
      // Tested before the conversion, which would otherwise scale the marker value as if it were a
      // gain.
      if (line == kNoReadingValue) return;
      curve.maxGain = ConvertSizingCurveYValueToDisplay(line, eSizingTCG, context);
      subStep = 502;
      curve.maxGainEnabled = true;
      subStep = 503;
    }
    subStep = 600;
    curve.step = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDacCurveStepValue();
    curve.showPoints = true;
    curve.synchroOnI = onGateI;
    // Point 0 of the curve is the start added before the first point of the setup.
    curve.highlightedPoint = static_cast<int32_t>(GetSelectedSizingPoint(group) + 1);
    subStep = 601;
    if (!DrawSizingCurve(group, curve)) ShowFatalError(kCurveSource, __LINE__, nullptr);
    subStep = 604;
  } catch (...) {
    CString text;
    text.Format(GetString(kDisplayErrorMessage), step, subStep);
    ShowOkMessage(text);
    ShowFatalError(kCurveSource, __LINE__, nullptr);
  }
}

namespace {

// The linear curves' reference, in the displayed unit: the group's linear delay, shifted to the
// interface echo when the A-scan runs from the pulse while the gates follow gate I.
double LinearReference(double linearDelay, double factor, bool shifted, double offset) {
  const double reference = linearDelay * factor;
  return shifted ? offset * factor + reference : reference;
}

}  // namespace

// Draws the exponential decay that follows from the specimen's attenuation: level up to the
// reference, falling behind it. Window and reference are held in displayed units here, unlike in
// the linear TCG, where the window stays in seconds.
void CVQDUTViewClass::UpdateLinearDACCurve(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  const uint16_t contextIndex = GetCurrentContextIndex(group, true);
  IVqdUT_ContextPtr context = Required(g->GetContextValue(contextIndex));
  const double k = GetUSoundAxisFactor(group);
  // The factor is a divisor further down, so a zero factor ends the drawing.
  if (k == 0) return;
  IVqdUT_AscanPtr ascan = Required(context->GetAscanGroupValue());
  const double s = ascan->GetStartValue() * k, e = ascan->GetRangeValue() * k + s;
  // One seventeenth of the window, so s + 17 * step is its end.
  double step = (e - s) * 0.058823529411764705;
  const double attenuation =
      Required(GetInspectionFile())->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetAttenuationValue();
  const double amplitude = g->GetTcgCalibrationAmplitudeValue();
  const double reference =
      Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDacReferenceAmplitudeOffsetValue();
  const bool onGateI = IsGroupSynchroOnGateI(group);
  double r = g->GetLinearSizingCurveDelayValue() * k;
  if (onGateI) {
    const bool shifted = g->GetAScanSynchronisationValue() != eAScanSynchronisation_IPosition;
    const double angle = Required(context->GetBeamGroupValue())->GetRefractedAngleValue();
    const double offset = InterfaceOffset(GetGateIPosition(group, contextIndex, 1),
                                          GetBeamAndWedgeDelay(group, contextIndex), g->GetSoundPathValue(), angle);
    r = LinearReference(g->GetLinearSizingCurveDelayValue(), k, shifted, offset);
    // A reference inside the window: sixteen steps from it to the end.
    if (r - s >= kReadingEpsilon && e - r >= kReadingEpsilon) step = (e - r) * 0.0625;
  }
  // Back to seconds, because the attenuation is per second of sound path.
  const double tr = r / k;
  // A reference on or beyond an edge leaves no separate flat part to mark, and the points are
  // spread over the whole window. Otherwise point 1 sits exactly on the reference, so that the
  // bend is drawn sharply.
  const bool outside = r - s < kReadingEpsilon || e - r < kReadingEpsilon;
  SizingCurve curve;
  curve.count = SizingCurve::kMaxPoints;
  curve.type = eSizingDAC;
  for (uint32_t i = 0; i < curve.count; ++i) {
    if (i == 0) {
      curve.x[i] = s;
    } else if (i == curve.count - 1) {
      curve.x[i] = e;
    } else if (outside) {
      curve.x[i] = s + i * step;
    } else {
      curve.x[i] = r + (i - 1) * step;
    }
    double d = curve.x[i] / k - tr;
    // Ahead of the reference there is no loss, so the level stays flat. Behind it, 6 us at 1e6 dB
    // per second make 6 dB, and 80 percent falls to about 40 with a reference offset of 0.
    if (d <= -kReadingEpsilon) d = 0;
    curve.y[i] = amplitude * std::pow(10.0, 0.05 * (reference - d * attenuation));
  }
  curve.step = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDacCurveStepValue();
  curve.synchroOnI = onGateI;
  if (!DrawSizingCurve(group, curve)) ShowFatalError(kCurveSource, __LINE__, nullptr);
}

// Draws the gain ramp as four points: window start, reference, end of the ramp and window end. The
// gain is 0 up to the reference and constant after the ramp.
void CVQDUTViewClass::UpdateLinearTCGCurve(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  const uint16_t contextIndex = GetCurrentContextIndex(group, true);
  IVqdUT_ContextPtr context = Required(g->GetContextValue(contextIndex));
  const double k = GetUSoundAxisFactor(group);
  IVqdUT_AscanPtr ascan = Required(context->GetAscanGroupValue());
  const double s = ascan->GetStartValue(), e = s + ascan->GetRangeValue();
  const double attenuation =
      Required(GetInspectionFile())->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetAttenuationValue();
  const bool onGateI = IsGroupSynchroOnGateI(group);
  const bool shifted = onGateI && g->GetAScanSynchronisationValue() != eAScanSynchronisation_IPosition;
  const double angle = Required(context->GetBeamGroupValue())->GetRefractedAngleValue();
  const double offset = InterfaceOffset(GetGateIPosition(group, contextIndex, 1),
                                        GetBeamAndWedgeDelay(group, contextIndex), g->GetSoundPathValue(), angle);
  const double r = LinearReference(g->GetLinearSizingCurveDelayValue(), k, shifted, offset);
  const double moduleMaximum = GetModuleMaximumGain();
  // Without an attenuation the ramp never reaches the maximum; without the module's maximum there
  // is no ramp to draw.
  if (moduleMaximum == 0 || k == 0) return;
  // The time the ramp needs to reach the module's maximum: 100 dB at 1e7 dB per second take 10 us.
  // If the window ends at 8 us, the next line limits dt to that and the ramp tops out at 80 dB.
  double dt = attenuation > 0 ? moduleMaximum / attenuation : e;
  if (dt - e >= kReadingEpsilon) dt = e;
  SizingCurve curve;
  curve.count = 4;
  curve.type = eSizingTCG;
  const double x[4] = {s * k, r, dt * k + r, e * k};
  const double gains[4] = {0, 0, dt * attenuation, dt * attenuation};
  for (uint32_t i = 0; i < 4; ++i) {
    curve.x[i] = x[i];
    curve.y[i] = ConvertSizingCurveYValueToDisplay(gains[i], eSizingTCG, context);
  }
  // No test for kNoReadingValue is needed, since a module maximum of 0 has already returned.
  const double line = GetMaximumTCGGainLine(group);
  curve.maxGain = ConvertSizingCurveYValueToDisplay(line, eSizingTCG, context);
  curve.maxGainEnabled = true;
  curve.step = Required(GetInspectionFile())->GetUTPackagePointerValue()->GetDacCurveStepValue();
  curve.synchroOnI = onGateI;
  if (!DrawSizingCurve(group, curve)) ShowFatalError(kCurveSource, __LINE__, nullptr);
}

// Moves the current context's points later when the first one, with the beam and wedge delay
// added, would lie before time 0. The result is then given to the other contexts and to the
// module.
void CVQDUTViewClass::AdjustTCGCurve() {
  const unsigned char group = GetCurrentGroupIndex();
  const uint16_t contextIndex = GetCurrentContextIndex(group, true);
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr tcg = Required(Required(g->GetContextValue(contextIndex))->GetTCGGroupValue());
  const double delay = GetBeamAndWedgeDelay(group, contextIndex);
  const BYTE active = tcg->GetActivePointQtyValue();
  if (active == 0) return;
  const double first = Required(tcg->GetTCGPointValue(0))->GetTimeValue();
  if (!(first + delay <= -kReadingEpsilon)) return;
  // With a delay of 10 us and a first point at -13 us the sum is -3 us; all points move by 3 us
  // and the first lands at -10 us, which is the negative delay. The spacing between points is
  // kept.
  const double shift = -(first + delay);
  const double maximumTime = GetMaximumUltrasoundTime();
  BYTE kept = 0;
  for (BYTE i = 0; i < active; ++i) {
    IVqdUT_TCGPointPtr point = Required(tcg->GetTCGPointValue(i));
    const double time = point->GetTimeValue() + shift;
    // Stops at the first point past the time limit and drops those after it too, which relies on
    // the points being in order of time. A limit of 0 is unknown and drops none.
    if (maximumTime > 0 && time > maximumTime) break;
    point->SetTime(time);
    ++kept;
  }
  tcg->SetActivePointQty(kept);
  // If the selected point is among those dropped, the curve starts again as a single point at time
  // 0 with gain 0, and that point is selected.
  if (kept != active && GetSelectedSizingPoint(group) >= kept) {
    SetSelectedSizingPoint(group, 0);
    IVqdUT_TCGPointPtr point = Required(tcg->GetTCGPointValue(0));
    point->SetTime(0.0);
    point->SetGain(0.0);
    tcg->SetActivePointQty(1);
  }
  const ULONG contexts = g->GetContextQtyValue();
  for (ULONG c = 0; c < contexts; ++c) {
    if (c != contextIndex) tcg->Transfert(Required(g->GetContextValue(c))->GetTCGGroupValue());
  }
  // The points go out before ApplyTCG, which sends only those of linked groups.
  SendTCGToDriver(group);
  ApplyTCG(group);
}
