// The delays before the sound enters the part: the wedge delay of an array group, the delay in
// wedge of a beam (shown as the wedge delay of a conventional group), and the beam's gain offset.
#include <cmath>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kWedgeDelayText = 5839, kBeamDelayText = 5518, kGainOffsetText = 5773;
constexpr unsigned long kWedgeDelayHelp = 10235, kBeamDelayHelp = 10253, kGainOffsetHelp = 10254;
// The kind of event for which the change methods below leave without writing anything.
constexpr unsigned char kEventDelay = 1;
// In seconds for the delays, that is 0.0005 µs, well under the smallest control step of 0.01 µs
// (1e-8 s). The gain offset is compared with the same number, there in dB.
constexpr double kTolerance = 5e-10;
// Calibrations a change loses: the wedge delay's, the sensitivity's.
constexpr unsigned long kWedgeDelayCalibration = 2, kSensitivityCalibration = 4;

}  // namespace

// In seconds, while the controls work in microseconds. A conventional group has its delay on the
// beam of the current context, an array group on the group itself; without a group the result is
// 0.
double CVQDUTViewClass2::GetWedgeDelay() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return 0;
  if (IsAConventionalUltrasoundGroup(group))
    return g->GetContextValue(GetCurrentContextIndex(group, false))->GetBeamGroupValue()->GetDelayInWedgeValue();
  return g->GetWedgeDelayValue();
}

void CVQDUTViewClass2::SetWedgeDelayControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return SetEmptyParam(control);
  if (IsAConventionalUltrasoundGroup(group)) {
    // The beam's delay under the wedge delay's caption.
    SetBeamDelayControl(control);
    // Caption and help have to follow SetBeamDelayControl, which sets the beam delay's own and
    // would overwrite them.
    control->SetCaption(GetString(kWedgeDelayText));
    control->SetHelpID(kWedgeDelayHelp);
  } else {
    control->SetControl(GetString(kWedgeDelayText) + u",1", kWedgeDelayHelp);
    double steps[] = {0.1, 1.0, 0.01};
    control->InitControl(0, 1000, 3, steps, 0, 2, u"\u00b5s");
  }
  if (IsAnalysis() || g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition)
    control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateWedgeDelayControl(CVQDControl* control) {
  if (IsAConventionalUltrasoundGroup(GetCurrentGroupIndex())) return UpdateBeamDelayControl(control);
  // Seconds to microseconds: 2.5e-6 is shown as 2.5. ChangeWedgeDelay divides by the same factor
  // on the way back.
  if (control) control->SetValue(GetWedgeDelay() * 1e6);
}

// Serves conventional groups too, through SetWedgeDelayControl, so a change of range or steps here
// also reaches their wedge delay.
void CVQDUTViewClass2::SetBeamDelayControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kBeamDelayText), kBeamDelayHelp);
  double steps[] = {0.01, 0.1, 1};
  control->InitControl(0, 1000, 3, steps, 0, 2, u"\u00b5s");
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateBeamDelayControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (control && g)
    control->SetValue(g->GetContextValue(GetCurrentContextIndex(group, false))->GetBeamGroupValue()->GetDelayInWedgeValue() *
                      1e6);
}

void CVQDUTViewClass2::SetControlBeamGainOffset(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  control->SetControl(GetString(kGainOffsetText), kGainOffsetHelp);
  double steps[] = {1, 2, 6, 0.1, 0.5};
  const double maximum = m_drvLink ? m_drvLink->GetModuleMaximumGain() : 0;
  // The offset may use only what the group's gain leaves of the module's maximum: with 80 dB at
  // most and a group gain of 30 dB, the limit is 50 dB. It is computed here once, so it follows a
  // new group gain only when the control is set up again.
  control->InitControl(0, maximum - g->GetGainValue(), 5, steps, 0, 1, u"dB");
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateControlBeamGainOffset(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (control && g)
    control->SetValue(g->GetContextValue(GetCurrentContextIndex(group, false))->GetBeamGroupValue()->GetGainOffsetValue());
}

// Refreshes the parameters and the start's limits only when the delay really changed; a refused
// calibration question or an unchanged value ends here.
void CVQDUTViewClass2::OnWedgeDelayTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || !ChangeWedgeDelay(kind, control->GetDoubleValue(VQD_SELECTED_ITEM))) return;
  UpdateParam(false);
  // The start's minimum depends on the delays.
  ChangeStartLimitControl();
}

// Converts to seconds, asks before a calibration is lost, writes through the driver link and then,
// on accept, lets the dependent settings follow. The result tells whether the value asked for
// differed from the old one; a failed write is reported separately and does not turn it false.
bool CVQDUTViewClass2::ChangeWedgeDelay(const unsigned char& kind, const double& microseconds) {
  const unsigned char group = GetCurrentGroupIndex();
  if (IsAConventionalUltrasoundGroup(group)) return ChangeBeamDelay(kind, microseconds);
  bool changed = false;
  try {
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return false;
    double delay = microseconds / 1e6;
    // A negative delay is taken as none: -3 µs becomes -3e-6 s and then 0.
    if (delay < -kTolerance) delay = 0;
    const WORD context = static_cast<WORD>(g->GetCurrentContextValue());
    // Read before the write, because the secondary change below needs the start as it was under
    // the old delay.
    const double startBefore = g->GetContextValue(context)->GetAscanGroupValue()->GetStartValue();
    if (kind == kEventDelay) return false;
    // Going from 2.50 to 2.51 µs differs by 1e-8 s and counts as a change; rounding noise below
    // 5e-10 s does not.
    changed = std::abs(delay - g->GetWedgeDelayValue()) >= kTolerance;
    // Only a delay that changes loses the calibration: the same delay written again (a link
    // bringing its groups in step) asks nothing.
    if (changed && !AskBeforeLostCalibration(group, kWedgeDelayCalibration)) return false;
    if (GetMaximumLawsQtyAllowed() == 0) ReportSettingFailure(__LINE__);
    {
      // Covers the driver write only and ends with the block, before the calibration is marked as
      // lost.
      CPaceStop pace(*this);
      if (FAILED(m_drvLink->SetAScanWedgeDelay2Drv(group, context, delay))) ReportSettingFailure(__LINE__);
    }
    if (changed) OnCalibrationsLost(group, kWedgeDelayCalibration);
    // On accept the follow-up runs even for an unchanged delay, with the acquisition paused until
    // it is done.
    if (kind == kEventAccept) {
      CAcquisitionPause pause(*this);
      UTBeamAndWedgeDelaySecondaryChange(context, g->GetApplyGateParametersByContextValue() == 0, startBefore, true);
    }
    UpdateProbeAxisLimitsAndSScanCursor(group);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return changed;
}

// The counterpart of ChangeWedgeDelay for the delay of a beam, in the group's current context.
// Unlike there, an unchanged delay is not written to the driver again.
bool CVQDUTViewClass2::ChangeBeamDelay(const unsigned char& kind, const double& microseconds) {
  bool changed = false;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return false;
    double delay = microseconds / 1e6;
    if (delay < -kTolerance) delay = 0;
    if (kind == kEventDelay) return false;
    const WORD context = static_cast<WORD>(g->GetCurrentContextValue());
    if (GetMaximumLawsQtyAllowed() == 0) ReportSettingFailure(__LINE__);
    IVqdUT_ContextPtr setupContext = g->GetContextValue(context);
    // Both old values are taken before the write: this one to detect a change, the start for the
    // secondary change.
    const double before = setupContext->GetBeamGroupValue()->GetDelayInWedgeValue();
    const double startBefore = setupContext->GetAscanGroupValue()->GetStartValue();
    const bool differs = std::abs(delay - before) >= kTolerance;
    // A refusal leaves the old delay in place and skips the secondary change as well.
    if (differs && !AskBeforeLostCalibration(group, kWedgeDelayCalibration)) return false;
    if (differs) {
      changed = true;
      CPaceStop pace(*this);
      if (FAILED(m_drvLink->SetAScanBeamDelay2Drv(group, context, delay, true))) ReportSettingFailure(__LINE__);
      OnCalibrationsLost(group, kWedgeDelayCalibration);
    }
    if (kind == kEventAccept) {
      CAcquisitionPause pause(*this);
      UTBeamAndWedgeDelaySecondaryChange(context, false, startBefore, true);
    }
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return changed;
}

// Stores the offset in the beam first and then has the driver link apply it. Without a link the
// setting still changes, and the calibration is still marked as lost.
void CVQDUTViewClass2::OnBeamGainOffsetTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    const uint16_t context = GetCurrentContextIndex(group, false);
    IVqdUT_BeamPtr beam = g->GetContextValue(context)->GetBeamGroupValue();
    const double offset = control->GetDoubleValue(VQD_SELECTED_ITEM);
    // The order of the tests matters: an unchanged offset returns before the user is asked about
    // the sensitivity calibration.
    if (std::abs(offset - beam->GetGainOffsetValue()) < kTolerance || !AskBeforeLostCalibration(group, kSensitivityCalibration))
      return;
    // Stays in force until the end of the try block, so it also spans the parameter update.
    CSizingCurveSuspension curves(*this);
    // Must precede the link call, which receives only the group and the context and not the offset
    // itself.
    beam->SetGainOffset(offset);
    if (m_drvLink) m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, context, false);
    OnCalibrationsLost(group, kSensitivityCalibration);
    UpdateParam(false);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateProbeAxisLimitsAndSScanCursor(const unsigned char& group) {
  sonoviews::UpdateProbeAxisLimitsAndSScanCursor(GetScanGraphics(), group);
}
