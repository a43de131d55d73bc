// The receiver of the UT Settings menu: rectification, video filter, averaging and reject, and
// the receiver set-ups that program the module when the probe frequency, the rectification or
// the smoothing changes.
#include <cmath>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kRectifierText = 5209, kVideoFilterText = 5210, kAveragingText = 5211, kRejectText = 5212;
constexpr unsigned long kRectifierHelp = 10228, kVideoFilterHelp = 10229, kAveragingHelp = 10230, kRejectHelp = 10231;
// A requested frequency closer than this to the probe's stored one counts as unchanged.
constexpr double kTolerance = 5e-10;
// The one filter type that UTReceiverFrequencySetup reprograms after a frequency change; a filter
// of another type is left as it is.
constexpr BYTE kAutomaticFilter = 1;
// The filter control of the array module and of the conventional one.
constexpr DWORD kPAFilterControl = 0x800A08AB, kUTFilterControl = 0x8002085A;
// The receiver waits for the module to settle before the acquisition goes on.
constexpr DWORD kSettleMs = 100;
// Upper limit of the gates whose threshold type follows the rectification; a context with fewer
// gates uses its own count.
constexpr unsigned long kGateQty = 3;

}  // namespace

void CVQDUTViewClass2::SetRectifierControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kRectifierText), kRectifierHelp);
}

// The locks and the selection both come from the current context of the current group, so they
// have to be worked out again whenever either changes.
void CVQDUTViewClass2::UpdateRectifierControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  // RF cannot be smoothed; a TOFD group is shown in RF only.
  if (context->GetSmoothStateValue() != 0)
    control->LockListItem(Rectif_NONE, eReadOnlyReason_None);
  else
    control->UnLockListItem(Rectif_NONE, eReadOnlyReason_None);
  const bool tofd = IsCurrentGroupTOFD();
  // The loop relies on the rectified modes being consecutive values from Rectif_UNIPOS to
  // Rectif_BIPOL. Both branches are needed: items locked for a TOFD group must be released once
  // another group is current.
  for (unsigned char item = Rectif_UNIPOS; item <= Rectif_BIPOL; ++item) {
    if (tofd)
      control->LockListItem(item, eReadOnlyReason_None);
    else
      control->UnLockListItem(item, eReadOnlyReason_None);
  }
  control->SetListSelection(static_cast<unsigned char>(context->GetRectificationStateValue()));
}

void CVQDUTViewClass2::SetVideoFilterControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kVideoFilterText), kVideoFilterHelp);
}

// Counterpart of the lock in UpdateRectifierControl: there smoothing locks the RF item, here RF
// makes the toggle read-only. The two controls together keep smoothing and RF from being chosen at
// the same time.
void CVQDUTViewClass2::UpdateVideoFilterControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  control->SetToggleValue(context->GetSmoothStateValue() != 0);
  control->SetReadOnly(context->GetRectificationStateValue() == Rectif_NONE, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetAveragingControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kAveragingText), kAveragingHelp);
}

// The context stores the averaging factor itself while the list works by position, so the document
// translates one into the other.
void CVQDUTViewClass2::UpdateAveragingControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  if (!control || !g || !document) return;
  const auto factor = g->GetContextValue(GetCurrentContextIndex(group, false))->GetAveragingFactorValue();
  control->SetListSelection(document->GetAvgFactorIndex(static_cast<unsigned char>(factor)));
}

void CVQDUTViewClass2::SetRejectControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kRejectText), kRejectHelp);
  control->SetCharMode(4);
  control->SetMinValue(0ul);
  control->SetMaxValue(100ul);
  control->SetUnitString(u"%");
}

// The reject level belongs to the UT package, not to a group or context, so no group is looked up.
void CVQDUTViewClass2::UpdateRejectControl(CVQDControl* control) {
  if (control)
    control->SetValue(static_cast<unsigned long>(GetInspectionFile()->GetUTPackagePointerValue()->GetRejectLevelValue()));
}

void CVQDUTViewClass2::OnRectificationSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  UTReceiverRectificationSetup(GetCurrentGroupIndex(), control->GetListSelection());
  UpdateParam(false);
}

void CVQDUTViewClass2::OnVideoFilterToggleChange(CVQDControl* control) {
  if (!control) return;
  UTReceiverVideoFilterChange(control->GetToggleValue());
  UpdateParam(false);
}

void CVQDUTViewClass2::OnAveragingSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // The tests run from left to right: the factor is set only for an accepted event with a control,
  // and the parameters are updated only if UTSetAvgFactor succeeded.
  if (kind == kEventAccept && control && UTSetAvgFactor(control->GetListSelection())) UpdateParam(false);
}

void CVQDUTViewClass2::OnRejectTextChange(CVQDControl* control) {
  if (!control || !m_drvLink) return;
  // Sent on every event; what the module kept is stored by the link.
  WORD level = static_cast<WORD>(control->GetULongValue(VQD_SELECTED_ITEM));
  m_drvLink->SetReject2Drv(level);
}

// Returns 1 when something other than the plain request came out: the link handed back another
// frequency, or the automatic pulse width was recalculated. Returns 0 for an unchanged frequency
// or a missing group or link. Driver failures are reported on the spot and do not change the
// result.
int CVQDUTViewClass2::UTReceiverFrequencySetup(const unsigned char& pulseWidthItem, const double& hertz,
                                              const unsigned char& group) {
  int result = 0;
  try {
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return 0;
    IProbeUTPtr probe = g->GetProbeValue(0);
    // Leaving before the pause means that entering the same frequency again neither interrupts the
    // acquisition nor costs the settling time.
    if (std::abs(probe->GetFrequencyValue() - hertz) < kTolerance) return 0;
    const WORD current = static_cast<WORD>(g->GetCurrentContextValue());
    IVqdUT_ContextPtr context = g->GetContextValue(current);
    BYTE filter = context->GetFilterTypeValue();
    // One driver call sets smoothing and frequency together, so the present smoothing state is
    // read first and sent along with the new frequency.
    bool smoothing = context->GetSmoothStateValue() != 0;
    // Lives until the end of the try block, so it also covers the wait at the end, and it is
    // destroyed on an exception too.
    CAcquisitionPause pause(*this);
    double applied = hertz;
    if (FAILED(m_drvLink->SetSmoothStateAndFrequency2Drv(group, current, true, applied, smoothing)))
      ReportSettingFailure(__LINE__);
    // The exact comparison is sufficient because applied started as a copy of hertz: a difference
    // can only come from the link. A request of 5000000 handed back as 4900000 gives 1.
    if (applied != hertz) result = 1;
    // Application mode 1 takes the array module's control; every other mode takes the conventional
    // one.
    if (filter == kAutomaticFilter &&
        FAILED(m_drvLink->SetFilterFrequency2Drv(group, current, true, probe,
                                                 GetApplicationMode() == 1 ? kPAFilterControl : kUTFilterControl, filter)))
      ReportSettingFailure(__LINE__);
    // Item 0 stands for the automatic pulse width, which is recalculated for the new frequency;
    // the result is then 1 even if the frequency was taken as asked.
    if (pulseWidthItem == 0) {
      UpdateAutoPulseWidth(group);
      result = 1;
    }
    Sleep(kSettleMs);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

// Works in a fixed order: the module, the gate thresholds of the current context, the stored data
// and A-scan references of the linked groups, then the display. Returns 1 only if the link applied
// another rectification than the one asked for.
int CVQDUTViewClass2::UTReceiverRectificationSetup(const unsigned char& group, const unsigned char& rectification) {
  int result = 0;
  try {
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return 0;
    const WORD current = static_cast<WORD>(GetCurrentContextIndex(group, false));
    IVqdUT_ContextPtr context = g->GetContextValue(current);
    // An unchanged choice must stop here, since the steps below discard the stored acquisition
    // data.
    if (context->GetRectificationStateValue() == rectification) return 0;
    CAcquisitionPause pause(*this);
    if (m_scans && m_scans->ShowGDI(false) < 0) ReportSettingFailure(__LINE__);
    {
      CSizingCurveSuspension curves(*this);
      CTimerSuspension timers(*this);
      BYTE applied = rectification;
      if (FAILED(m_drvLink->SetRectification2Drv(group, current, true, applied))) ReportSettingFailure(__LINE__);
      if (applied != rectification) result = 1;
      // Rectified data are detected on their positive half, RF on both.
      const VqdUTGate_enumThresholdType threshold = context->GetRectificationStateValue() != Rectif_NONE
                                                        ? VqdUTGate_THRESHOLD_TYPE_POS
                                                        : VqdUTGate_THRESHOLD_TYPE_ABS;
      // The threshold was derived from the context after the driver call, so it follows the
      // rectification in force, not the request. With two gates the limit is min(3, 2) = 2. A gate
      // on the negative half goes to positive when the data are rectified and to both halves in
      // RF; gates that already match are skipped.
      for (unsigned long gate = 0; gate < std::min<unsigned long>(kGateQty, context->GetGateQtyValue()); ++gate) {
        IVqdUT_GatePtr setupGate = context->GetGateValue(gate);
        if (setupGate->GetThresholdTypeValue() != threshold)
          UTGateThresholdModeChange(threshold, static_cast<CCScanDataProcessorUltrasound::eGate>(gate));
      }
    }
    // Both ends start at the group itself, so a group without links is still handled as a range of
    // one.
    unsigned char first = group, last = group;
    LinkedGroups(group, first, last);
    {
      CSizingCurveSuspension curves(*this);
      CTimerSuspension timers(*this);
      // What was stored was detected the old way: it goes, and each linked group's A-scan as it
      // now comes is its DSP view port's reference.
      if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(GetAcquisition())) ultrasound->CleanStorage();
      // The counter is wider than the group number: an unsigned char could never exceed a last
      // group of 255 and the loop would not end.
      for (unsigned int linked = first; linked <= last; ++linked) {
        const auto g8 = static_cast<unsigned char>(linked);
        IGroupUTPtr l = Group(g8);
        if (!l) continue;
        // Each linked group's own context is read, because its rectification need not equal the
        // value requested for this group.
        const bool rectified =
            l->GetContextValue(GetCurrentContextIndex(g8, false))->GetRectificationStateValue() != Rectif_NONE;
        // The rectified flag is set before the reference is acquired, and if setting it fails no
        // reference is taken. Without created graphics both steps are skipped and nothing is
        // reported.
        if (m_scanGraphics.IsCreated() &&
            (!m_scanGraphics.SetDataRectified(g8, rectified) || !m_scanGraphics.AcquireAScanReference(g8)))
          ReportSettingFailure(__LINE__);
      }
    }
    // Covers the whole linked range and runs after the suspensions of the block above have ended,
    // while the scans are still hidden.
    OnUpdateFreezedDisplay(first, last, 0x7F, 0, 0);
    if (m_scans && m_scans->ShowGDI(true) < 0) ReportSettingFailure(__LINE__);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

// Uses the same driver call as UTReceiverFrequencySetup with the roles exchanged: the smoothing
// state is the request and the probe's frequency goes along unchanged.
int CVQDUTViewClass2::UTReceiverVideoFilterChange(const bool& on) {
  int result = 0;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return 0;
    CAcquisitionPause pause(*this);
    const WORD current = static_cast<WORD>(g->GetCurrentContextValue());
    const double hertz = g->GetProbeValue(0)->GetFrequencyValue();
    double applied = hertz;
    bool state = on;
    // Only smoothing was meant to change, so a frequency that comes back different is reported
    // like a failed call.
    if (FAILED(m_drvLink->SetSmoothStateAndFrequency2Drv(group, current, true, applied, state)) || applied != hertz)
      ReportSettingFailure(__LINE__);
    // A request for on that comes back as off gives 1, telling the caller that the setting was not
    // taken as asked.
    if (state != on) result = 1;
    Sleep(kSettleMs);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}
