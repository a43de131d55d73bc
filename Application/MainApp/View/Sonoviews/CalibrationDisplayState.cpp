// What the calibration wizard keeps while it runs: the display state taken at the start and put
// back at the end, the TCG calibration's switch of the group to TCG and its leaving, the TCG
// pages' controls, and the calibration by section (one run of contexts after the other).
#include <exception>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"Application/MainApp/View/Sonoviews/UTViewCalibration";
using sonoviews::Required;
using CScan = CCScanDataProcessorUltrasound;

constexpr unsigned int kTCGAmplitudeText = 5554, kTCGToleranceText = 5555, kNextPointText = 5557,
                       kCancelPointText = 5558, kNextSectionText = 5165;
constexpr unsigned long kTCGAmplitudeHelp = 10121, kTCGToleranceHelp = 10136, kNextPointHelp = 10137,
                        kCancelPointHelp = 10138, kNextSectionHelp = 10139;
constexpr unsigned long kMaxTCGPoints = 16;

}  // namespace

// ---- the display state ----

void CVQDUTViewClass2::KeepCalibrationCommonOldValue() {
  // These values are read for the group current at the start of the wizard, while the layout
  // belongs to the package and so to every group in the file.
  const unsigned char group = GetCurrentGroupIndex();
  IHXTIFF50Ptr file = Required(GetInspectionFile());
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  m_ucal.keptLayout = package->GetCurrentLayoutValue();
  IAScanViewPtr ascan = Required(file->GetAScanViewPointerValue(group));
  m_ucal.keptEnvelope = ascan->GetEnvelopeValue();
  m_ucal.keptSource = ascan->GetSourceValue();
  m_ucal.keptCursors = AreCursorsDisplayed();
  m_ucal.keptPartsOverlay = IsPartsOverlayDisplayed();
  static constexpr CScan::eGate kGates[3] = {CScan::eGateI, CScan::eGateA, CScan::eGateB};
  for (int i = 0; i < 3; ++i) {
    // Starts at false for each gate, so one gate's answer never carries over to the next. A failed
    // query is reported only when the scan graphics have a container.
    bool shown = false;
    if (!sonoviews::CalibrationIsGateVisible(m_scanGraphics, group, kGates[i], shown) && m_scanGraphics.Container())
      ShowFatalError(kSource, __LINE__, nullptr);
    m_ucal.keptGateVisible[i] = shown;
  }
}

// Undoes KeepCalibrationCommonOldValue. The layout, envelope, source, cursors and overlay are
// compared with the live state first, so a value the wizard left alone causes no change. The gates
// are set without a comparison, in the same I, A, B order in which they were kept, because
// keptGateVisible is indexed by that order.
void CVQDUTViewClass2::SetCalibrationCommonOldValueBack() {
  const unsigned char group = GetCurrentGroupIndex();
  IHXTIFF50Ptr file = Required(GetInspectionFile());
  if (m_ucal.keptLayout != GetCurrentLayout()) ChangeLayout(m_ucal.keptLayout);
  IAScanViewPtr ascan = Required(file->GetAScanViewPointerValue(group));
  if (m_ucal.keptEnvelope != ascan->GetEnvelopeValue()) CalibrationChangeAScanEnvelope(m_ucal.keptEnvelope);
  if (m_ucal.keptSource != ascan->GetSourceValue()) SetAScanSource(group, m_ucal.keptSource, false, true);
  if (m_ucal.keptCursors != AreCursorsDisplayed()) DisplayCursor(m_ucal.keptCursors);
  if (m_ucal.keptPartsOverlay != IsPartsOverlayDisplayed()) ChangePartsOverlay(group, m_ucal.keptPartsOverlay);
  static constexpr CScan::eGate kGates[3] = {CScan::eGateI, CScan::eGateA, CScan::eGateB};
  for (int i = 0; i < 3; ++i) CalibrationShowGate(kGates[i], m_ucal.keptGateVisible[i]);
  sonoviews::HideAScanReferences(m_scanGraphics, group);
  SendTrackingInfo2DSP(group);
  ResetCalibrationGainOffset();
}

void CVQDUTViewClass2::KeepOldValueForTCGWizard() {
  KeepCalibrationCommonOldValue();
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  // Reduced to a bool here and again when it is put back. Comparing a raw value with the bool
  // would go wrong for a true that is not 1: -1 against true would look like a change.
  m_ucal.keptSizingCurves = package->GetDisplaySizingCurvesValue() != 0;
}

void CVQDUTViewClass2::SetTCGWizardOldValueBack() {
  SetCalibrationCommonOldValueBack();
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  if (m_ucal.keptSizingCurves != (package->GetDisplaySizingCurvesValue() != 0)) DisplaySizingCurves(m_ucal.keptSizingCurves);
}

// ---- TCG ----

void CVQDUTViewClass2::EnableTCG() {
  // Switches every context of the group to the TCG curve, then passes the result to the driver and
  // applies it to the view. A failed COM call is raised as _com_error, which skips the remaining
  // steps and ends in the handlers below.
  const unsigned char group = GetCurrentGroupIndex();
  try {
    // The pause is undone on every way out, a failed step too.
    CAcquisitionPause pause(*this);
    // Declared after the pause and therefore destroyed before it, so the suspension of the curves
    // ends while the pause is still held. Keep this order.
    CSizingCurveSuspension curves(*this);
    IGroupUTPtr g = Required(Group(group));
    if (FAILED(g->SetSizingCurveManualEditionAvailable(0))) _com_issue_error(E_FAIL);
    const unsigned long count = g->GetContextQtyValue();
    for (unsigned long c = 0; c < count; ++c) {
      IVqdUT_TCGPtr tcg = Required(Required(g->GetContextValue(c))->GetTCGGroupValue());
      if (FAILED(tcg->SetCurveMode(eSizingCurve_TCG))) _com_issue_error(E_FAIL);
    }
    SendTCGToDriver(group);
    // Without a driver link both sends are skipped, but the TCG is still applied and the indicator
    // updated. The results are compared with S_OK, so a success code such as S_FALSE is reported
    // as well.
    if (m_drvLink) {
      if (m_drvLink->SendTCGEnable2Drv(group) != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
      if (m_drvLink->SendLinearTCG2Drv(group, IsGroupSynchroOnGateI(group)) != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
    }
    ApplyTCG(group);
    UpdateSizingCurveIndicator();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The wait dialog opened here is closed by WaitDone after the handlers, so a _com_error or
// std::exception from the steps between still reaches it.
void CVQDUTViewClass2::LeaveTCGCalibration() {
  Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWaitType(1), 0);
  try {
    if (!sonoviews::CalibrationShowGDI(m_scanGraphics, false)) ShowFatalError(kSource, __LINE__, nullptr);
    {
      // The inner block limits the pause: it ends before the calibration graphics are shown again
      // below.
      CAcquisitionPause pause(*this);
      // The display state goes back while the wizard kind and the steps still describe the running
      // calibration. They are cleared before LeaveUltrasoundCalibration, which therefore runs with
      // kind 0 and an empty step list.
      SetTCGWizardOldValueBack();
      m_ucal.echoType = m_ucal.savedEchoType;
      SendEchoTypeToGDI(m_ucal.echoType);
      m_wizardKind = 0;
      m_ucal.stepIndex = 0;
      m_ucal.steps.clear();
      m_ucal.extraData.clear();
      LeaveUltrasoundCalibration();
    }
    if (!sonoviews::CalibrationShowGDI(m_scanGraphics, true)) ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  Wrapper()->WaitDone();
}

void CVQDUTViewClass2::ClearCalibTCGPoint() {
  const unsigned char group = GetCurrentGroupIndex();
  SetSelectedSizingPoint(group, 0);
  ResetTCG(group);
}

// ---- the TCG pages' controls ----

void CVQDUTViewClass2::SetTCGReferenceAmplitudeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kTCGAmplitudeText), kTCGAmplitudeHelp);
  double steps[] = {1, 10, 0.1};
  control->InitControl(0, 100, 3, steps, 0, 1, u"%");
}

void CVQDUTViewClass2::SetTCGAmplitudeToleranceControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kTCGToleranceText), kTCGToleranceHelp);
  double steps[] = {1, 10, 0.1};
  control->InitControl(0, 50, 3, steps, 0, 1, u"%");
}

void CVQDUTViewClass2::SetTCGNextPointControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kNextPointText), kNextPointHelp);
  // With 15 active points another can still be added; from 16 on the control is closed. Nothing
  // here opens it again, so a lower count takes effect only on a control that is set up anew.
  if (GetMaxActiveTCGPointQty(GetCurrentGroupIndex()) >= kMaxTCGPoints) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetTCGCancelPointControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kCancelPointText), kCancelPointHelp);
}

void CVQDUTViewClass2::SetNextSectionControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kNextSectionText), kNextSectionHelp);
  // IsLastSection is also true when the calibration does not go by section, so the control is then
  // read-only too.
  if (IsLastSection()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateTCGReferenceAmplitudeControl(CVQDControl* control) {
  if (control) control->SetValue(Required(Group(GetCurrentGroupIndex()))->GetTcgCalibrationAmplitudeValue());
}

void CVQDUTViewClass2::UpdateTCGAmplitudeToleranceControl(CVQDControl* control) {
  // The tolerance is held by the view, whereas the reference amplitude above is read from the
  // group.
  if (control) control->SetValue(m_tcgTolerance);
}

// ---- calibration by section ----

bool CVQDUTViewClass2::IsCurrentCalibrationAllowToCalibrateBySection() {
  // The permission and the wizard kind are not enough: the step list must also contain SetSection,
  // the step OnNextSectionClick returns to. Once the steps are cleared the answer is false.
  if (!m_ucal.sectionCalibrationAllowed || m_wizardKind != kWizardKindUltrasoundCalibration) return false;
  for (EUltrasoundWizardStep step : m_ucal.steps)
    if (step == SetSection) return true;
  return false;
}

bool CVQDUTViewClass2::IsFirstSection() {
  // Without sections the whole group counts as a single section, which is both first and last.
  // With them, only a section starting at context 0 is the first.
  return !(IsCurrentCalibrationAllowToCalibrateBySection() && m_ucal.lowestContext != 0);
}

bool CVQDUTViewClass2::IsLastSection() {
  if (!IsCurrentCalibrationAllowToCalibrateBySection()) return true;
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  const unsigned long count = g ? g->GetContextQtyValue() : 0;
  // With 32 contexts, a section ending at 31 is the last and one ending at 15 is not. A missing or
  // empty group gives a count of 0 and also counts as last, which keeps count - 1 from being used
  // when it would wrap.
  return !(count && m_ucal.lastContext != count - 1);
}

void CVQDUTViewClass2::OnNextSectionClick() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  if (m_wizardKind == kWizardKindUltrasoundCalibration) {
    if (CVQDControl* next = GetParamControl(1)) next->SetFocus();
    // The step is left while stepIndex still points at it; only then does the index move to
    // SetSection, and the enter call below reads the new step through the same getters. If the
    // list has no SetSection, the index stays and the same step is entered again.
    LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Next, GetCurrentUltrasoundStepExtraData());
    for (size_t i = 0; i < m_ucal.steps.size(); ++i) {
      if (m_ucal.steps[i] != SetSection) continue;
      m_ucal.stepIndex = i;
      break;
    }
    EnterUltrasoundStep(GetCurrentUltrasoundStepID(), GetCurrentUltrasoundStepExtraData());
    ResetCalibrationGainOffset();
    // Called without waiting, so the envelopes begin to fill again at the next refresh.
    if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG) OnClearEnvelopeClick(false);
  }
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), kMaxCalibrationContexts);
  // The last section cannot move on: the section stays inside the group.
  if (count && m_ucal.lastContext + 1u < count) {
    // With 32 contexts and a section of 0 to 15, the next one starts at 16 and, by the assignment
    // below, first reaches to 31. A further click finds 31 + 1 not below 32 and leaves the start
    // at 16.
    m_ucal.lowestContext = static_cast<uint16_t>(m_ucal.lastContext + 1);
    m_ucal.firstContext = m_ucal.lowestContext;
  }
  // The new section runs to the end of the group at first. An empty group gets 0, since count - 1
  // would wrap and be cut to 65535.
  m_ucal.lastContext = static_cast<uint16_t>(count ? count - 1 : 0);
  // Sent only after all the section's bounds are set, so that tracking and scans are updated from
  // the new section. The calibrated flag is then cleared because the new section has no
  // calibration yet.
  SendTrackingInfo2DSP(group);
  SendActiveSectionToScans();
  m_calibratedInThisStep = false;
  UpdateParam(true);
}
