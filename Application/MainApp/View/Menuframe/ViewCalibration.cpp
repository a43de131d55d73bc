// The encoder calibration wizard of the view: an encoder's resolution measured by moving the
// probe over a known distance, in four steps (encoder, origin, distance, accept), and the encoder
// services of the scan menu that it uses.
#include <cmath>
#include <cstdint>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Mfc.h"
#include "Platform/Mfc/ModuleState.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/CDrvLink.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewCalibration";

// Display precision and step widths for one unit system. steps[0] also serves
// IsEncoderCalibrationDistanceValid as the smallest distance that can be calibrated, so changing
// it moves that limit too.
struct SDistanceDisplay {
  unsigned char decimals;
  double steps[4];
};
constexpr SDistanceDisplay kMillimetres{2, {0.01, 0.1, 1, 10}};
constexpr SDistanceDisplay kInches{3, {0.005, 0.05, 0.5, 1}};

// The limits are those of the 32-bit counter in the display unit.
void DescribeDistance(CVQDControl* control, const CString& description, unsigned long helpId, bool inch,
                      double factor, const CString& unit) {
  const SDistanceDisplay& display = inch ? kInches : kMillimetres;
  // The tables are constexpr, so the control gets a local, writable copy of the four steps.
  double steps[4] = {display.steps[0], display.steps[1], display.steps[2], display.steps[3]};
  control->SetControl(description, helpId);
  control->InitControl(INT32_MIN * factor, INT32_MAX * factor, 4, steps, 1, display.decimals, unit);
}

}  // namespace

// Turns a failing HRESULT into a _com_error exception; success codes other than S_OK, such as
// S_FALSE, pass.
void CVQDViewClass::ThrowIfFailed(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// ---- encoder services ----------------------------------------------------------------------------------------

int CVQDViewClass::EncoderResolutionChange(double resolution, int32_t encoder) {
  // Any value other than 1 selects encoder 0, which keeps the index inside the two-element arrays.
  const int e = encoder == 1 ? 1 : 0;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
  IEncoderPtr target = mechanical->GetEncoderValue(e);
  double stored = resolution * m_distanceFactor;
  // A resolution of 0 would make every position infinite.
  if (stored == 0.0) stored = 1.0;
  // Both the file's encoder and the cached member must already match; if just one of them does,
  // the write still goes ahead to bring them together.
  if (stored == target->GetResolutionValue() && stored == m_encoderResolution[e]) return 0;
  // The driver call takes resolution, preset and polarity together, so the current preset is read
  // first and passed back unchanged.
  double preset = target->GetPresetValue();
  CDrvLink* link = GetDrvLink();
  if (link && link->SetEncoderResol2Drv(stored, preset, IHXTGroupPtr(mechanical), static_cast<BYTE>(e),
                                         static_cast<int>(m_encoderPolarity[e])) != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
  // Without a driver link the value goes straight to the encoder object of the file.
  if (!link) ThrowIfFailed(target->SetResolution(stored));
  m_encoderResolution[e] = stored;
  UpdateDspEncoderInfo();
  return 1;
}

// The counterpart of EncoderResolutionChange for the preset, which is a distance: the displayed
// value is divided by the factor to get the stored one. Callers holding a native value must
// multiply it by the factor first.
void CVQDViewClass::EncoderPresetChange(double preset, int32_t encoder) {
  const int e = encoder == 1 ? 1 : 0;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
  IEncoderPtr target = mechanical->GetEncoderValue(e);
  double stored = preset / m_distanceFactor;
  CDrvLink* link = GetDrvLink();
  // An unset resolution of 0 is replaced by 1 before it goes to the driver, as in
  // EncoderResolutionChange.
  const double resolution = m_encoderResolution[e] != 0.0 ? m_encoderResolution[e] : 1.0;
  if (link && link->SetEncoderResol2Drv(resolution, stored, IHXTGroupPtr(mechanical), static_cast<BYTE>(e),
                                         static_cast<int>(m_encoderPolarity[e])) != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
  if (!link) ThrowIfFailed(target->SetPreset(stored));
  UpdateDspEncoderInfo();
}

void CVQDViewClass::EncoderSetReset(int32_t encoder) {
  // The pause object lives until the function returns, so both the reset and the DSP update run
  // under it.
  CAcquisitionPause pause(*this);
  ::ResetEncoder(static_cast<BYTE>(encoder == 1 ? 1 : 0), 0);
  UpdateDspEncoderInfo();
}

void CVQDViewClass::SetEncoderCountingDirection(int32_t encoder, uint32_t polarity) {
  const int e = encoder == 1 ? 1 : 0;
  // The member is set before the acquisition is looked up, so the polarity is kept even when there
  // is none; later driver calls read it from here.
  m_encoderPolarity[e] = polarity ? 1 : 0;
  CAcquisition* acquisition = GetAcquisition();
  if (!acquisition) return;
  if (polarity)
    acquisition->SetInversePolarity(static_cast<unsigned long>(e));
  else
    acquisition->SetNormalPolarity(static_cast<unsigned long>(e));
}

void CVQDViewClass::OnEncoderOriginTextChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  EncoderPresetChange(control->GetDoubleValue(), m_currentEncoder);
  // The control is refilled from the file's encoder, so it shows the preset as stored rather than
  // the text as typed.
  UpdateEncoderOriginControl(control);
}

void CVQDViewClass::SetSelectEncoderControl(CVQDControl* control) {
  control->SetControl(u"Encoder,2", 10020);
  // The entries read 1 and 2 but stand for the indices 0 and 1 that m_currentEncoder holds.
  CString items[2] = {CString(u"1"), CString(u"2")};
  control->SetListItems(items, 2);
}

void CVQDViewClass::UpdateSelectEncoderControl(CVQDControl* control) {
  control->SetListSelection(static_cast<unsigned char>(m_currentEncoder));
}

void CVQDViewClass::SetEncoderOriginControl(CVQDControl* control) {
  DescribeDistance(control, u"Origin,1", 10021, m_inch, m_distanceFactor, m_unitText);
}

void CVQDViewClass::UpdateEncoderOriginControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IEncoderPtr target = file->GetMechanicalPointerValue()->GetEncoderValue(m_currentEncoder);
  control->SetValue(target->GetPresetValue() * m_distanceFactor);
}

// ---- wizard screens -------------------------------------------------------------------------------------------

void CVQDViewClass::UpdateCalibrationEncoderGUI(const bool& describe) {
  if (describe) {
    SetWizardControlBack();
    SetWizardControlNext();
    switch (m_calibrationStep) {
      case 1: EnterEncoderCalibrationStep_SetOrigin(); break;
      case 2: EnterEncoderCalibrationStep_SetDistance(); break;
      case 3: EnterEncoderCalibrationStep_Accept(); break;
      default: EnterEncoderCalibrationStep_SelectEncoder(); break;
    }
  } else {
    switch (m_calibrationStep) {
      case 1: UpdateEncoderCalibrationStep_SetOrigin(); break;
      case 2: UpdateEncoderCalibrationStep_SetDistance(); break;
      case 3: UpdateEncoderCalibrationStep_Accept(); break;
      default: UpdateEncoderCalibrationStep_SelectEncoder(); break;
    }
  }
  // This has to follow the screen setup above, which initialises the controls it makes read-only.
  if (!IsEncoderUsed()) SetAllParamReadOnlyState(true);
}

// The Enter methods share one layout: m_params[2] holds the value of the step and the unused
// controls after it are emptied, so nothing from the previous screen remains. Each sets
// m_calibrationStep itself, and the event handlers go by that number.
void CVQDViewClass::EnterEncoderCalibrationStep_SelectEncoder() {
  m_calibrationStep = 0;
  InitWizardStep(CString(u"Select Encoder"), false, true, nullptr);
  SetSelectEncoderControl(m_params[2]);
  for (int i = 3; i < kParams; ++i) SetEmptyParam(m_params[i]);
  UpdateEncoderCalibrationStep_SelectEncoder();
}

void CVQDViewClass::EnterEncoderCalibrationStep_SetOrigin() {
  m_calibrationStep = 1;
  EnableWizardControlBack(true);
  InitWizardStep(CString(u"Set Origin"), true, true, nullptr);
  SetEncoderOriginControl(m_params[2]);
  for (int i = 3; i < kParams; ++i) SetEmptyParam(m_params[i]);
  UpdateEncoderCalibrationStep_SetOrigin();
}

void CVQDViewClass::EnterEncoderCalibrationStep_SetDistance() {
  m_calibrationStep = 2;
  EnableWizardControlBack(true);
  const CString caption(u"Calibrate");
  // The distance may still be there from an earlier pass, so its validity is tested on entry and
  // not just after an edit.
  InitWizardStep(CString(u"Set Distance"), true, IsEncoderCalibrationDistanceValid(), &caption);
  SetEncoderCalibrationDistanceControl(m_params[2]);
  for (int i = 3; i < kParams; ++i) SetEmptyParam(m_params[i]);
  UpdateEncoderCalibrationStep_SetDistance();
}

void CVQDViewClass::EnterEncoderCalibrationStep_Accept() {
  m_calibrationStep = 3;
  EnableWizardControlBack(true);
  const CString caption = GetWizardControlAcceptCaption();
  InitWizardStep(CString(u"Accept"), true, true, &caption);
  SetEncoderCalibrationResolutionControl(m_params[2]);
  SetEmptyParam(m_params[3]);
  SetEmptyParam(m_params[4]);
  // The restart control sits in m_params[5], which is the control that eParam_6 clicks refer to.
  // The other steps empty it.
  SetWizardControlRestart(m_params[5]);
  UpdateEncoderCalibrationStep_Accept();
}

void CVQDViewClass::UpdateEncoderCalibrationStep_SelectEncoder() { UpdateSelectEncoderControl(m_params[2]); }
void CVQDViewClass::UpdateEncoderCalibrationStep_SetOrigin() { UpdateEncoderOriginControl(m_params[2]); }
void CVQDViewClass::UpdateEncoderCalibrationStep_SetDistance() { UpdateEncoderCalibrationDistanceControl(m_params[2]); }
void CVQDViewClass::UpdateEncoderCalibrationStep_Accept() { UpdateEncoderCalibrationResolutionControl(m_params[2]); }

void CVQDViewClass::SetEncoderCalibrationDistanceControl(CVQDControl* control) {
  DescribeDistance(control, u"Distance,1", 10018, m_inch, m_distanceFactor, m_unitText);
}

void CVQDViewClass::SetEncoderCalibrationResolutionControl(CVQDControl* control) {
  DescribeDistance(control, u"Resolution,1", 10019, m_inch, m_distanceFactor, CString(u"Step/") + m_unitText);
  // The resolution is a measured result here, so it is shown but cannot be edited.
  control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDViewClass::UpdateEncoderCalibrationDistanceControl(CVQDControl* control) {
  // Distances are kept per encoder in native units, so switching the display unit changes the
  // shown number and not the stored distance.
  control->SetValue(m_calibrationDistance[m_currentEncoder] * m_distanceFactor);
}

void CVQDViewClass::UpdateEncoderCalibrationResolutionControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IEncoderPtr target = file->GetMechanicalPointerValue()->GetEncoderValue(m_currentEncoder);
  // Divided, where distances are multiplied: 20 steps per native unit at a factor of 1/25.4 shows
  // as 508.
  control->SetValue(target->GetResolutionValue() / m_distanceFactor);
}

// The sign is ignored, so the probe may be moved either way. As the smallest step is above zero, a
// valid distance is also a non-zero divisor for the resolution.
bool CVQDViewClass::IsEncoderCalibrationDistanceValid() const {
  const double smallest = (m_inch ? kInches : kMillimetres).steps[0];
  // A little slack: the distance went through the division by the display factor.
  return std::fabs(m_calibrationDistance[m_currentEncoder] * m_distanceFactor) >= smallest * (1 - 1e-9);
}

// ---- events ---------------------------------------------------------------------------------------------------

long CVQDViewClass::OnCalibrationEncoderTextChange(unsigned char) {
  if (m_param == eParam_3) OnEncoderCalibrationParam3TextChange();
  return 0;
}

void CVQDViewClass::OnCalibrationEncoderParamClick() {
  switch (m_param) {
    case eParam_1: OnEncoderCalibrationParam1Click(); break;
    case eParam_2: OnEncoderCalibrationParam2Click(); break;
    case eParam_6: OnEncoderCalibrationParam6Click(); break;
    default: break;
  }
}

// The third control is a list in the first step and a number in later ones; a list choice arrives
// here, a typed number through OnCalibrationEncoderTextChange.
void CVQDViewClass::OnCalibrationEncoderSelectionChange(unsigned char kind) {
  if (m_param == eParam_3) OnEncoderCalibrationSelectedEncoderSelectionChange(kind, m_params[2]);
}

void CVQDViewClass::OnEncoderCalibrationSelectedEncoderSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  m_currentEncoder = control->GetULongValue() == 1 ? 1 : 0;
}

void CVQDViewClass::OnEncoderCalibrationParam1Click() { OnEncoderCalibrationBack(); }

// One control serves as Next, Calibrate and Accept; the current step decides which of them a click
// means.
void CVQDViewClass::OnEncoderCalibrationParam2Click() {
  if (m_calibrationStep == 3)
    OnEncoderCalibrationAcceptClick();
  else
    OnEncoderCalibrationNextClick();
}

void CVQDViewClass::OnEncoderCalibrationParam6Click() {
  if (m_calibrationStep == 3) OnEncoderCalibrationRestartClick();
}

void CVQDViewClass::OnEncoderCalibrationParam3TextChange() {
  CVQDControl* control = m_params[2];
  if (m_calibrationStep == 1) {
    // The origin is remembered in native units besides being applied, because the measurement
    // overwrites the preset and the entered value is needed again on Accept and on Back from the
    // last step.
    m_enteredOrigin = control->GetDoubleValue() / m_distanceFactor;
    OnEncoderOriginTextChange(kEventAccept, control);
  } else if (m_calibrationStep == 2) {
    OnEncoderCalibrationDistanceTextChange(control);
  }
}

void CVQDViewClass::OnEncoderCalibrationDistanceTextChange(CVQDControl* control) {
  m_calibrationDistance[m_currentEncoder] = control->GetDoubleValue() / m_distanceFactor;
  const CString caption(u"Calibrate");
  // The button follows each edit of the distance, by the same test that
  // OnEncoderCalibrationNextClick repeats before it measures.
  EnableWizardControlNext(IsEncoderCalibrationDistanceValid(), &caption);
}

void CVQDViewClass::OnEncoderCalibrationBack() {
  switch (m_calibrationStep) {
    case 1:
      LeaveEncoderCalibrationStep_SetOrigin(eWizardEvent_Back);
      EnterEncoderCalibrationStep_SelectEncoder();
      break;
    case 2:
      // Nothing has been written to the encoder in this step yet, so going back undoes nothing and
      // the distance is kept.
      LeaveEncoderCalibrationStep_SetDistance(eWizardEvent_Back);
      EnterEncoderCalibrationStep_SetOrigin();
      break;
    case 3:
      // Back from the result skips the distance step: the counter was reset after the measurement,
      // so the old origin count no longer fits and the origin has to be taken again. The old
      // resolution and polarity return, but the entered origin stays.
      ResetEncoderCalibration(false);
      EnterEncoderCalibrationStep_SetOrigin();
      break;
    default: break;
  }
}

void CVQDViewClass::OnEncoderCalibrationNextClick() {
  switch (m_calibrationStep) {
    case 0:
      // The saved values must be taken before the next screen lets the user change the preset,
      // since every undo relies on them.
      EnterEncoderCalibration();
      EnterEncoderCalibrationStep_SetOrigin();
      break;
    case 1:
      LeaveEncoderCalibrationStep_SetOrigin(eWizardEvent_Next);
      EnterEncoderCalibrationStep_SetDistance();
      break;
    case 2:
      // Without a distance there is nothing to divide by.
      if (!IsEncoderCalibrationDistanceValid()) return;
      // Leaving the step does the measurement, so it must come before the Accept screen reads the
      // resolution to show.
      LeaveEncoderCalibrationStep_SetDistance(eWizardEvent_Next);
      EnterEncoderCalibrationStep_Accept();
      break;
    default: break;
  }
}

void CVQDViewClass::OnEncoderCalibrationAcceptClick() {
  // The measurement left its own position as the preset; the entered origin replaces it. The
  // factor cancels the division inside EncoderPresetChange.
  EncoderPresetChange(m_enteredOrigin * m_distanceFactor, m_currentEncoder);
  LeaveEncoderCalibration();
}

void CVQDViewClass::OnEncoderCalibrationRestartClick() {
  // Focus moves off the restart control first, as the origin screen entered below empties it.
  m_params[1]->SetFocus();
  ResetEncoderCalibration(true);
  EnterEncoderCalibrationStep_SetOrigin();
}

// ---- step exits -----------------------------------------------------------------------------------------------

bool CVQDViewClass::LeaveEncoderCalibrationStep_SelectEncoder(EWizardEvent event) {
  if (event == eWizardEvent_Cancel) ResetEncoderCalibration(true);
  return true;
}

// Next resets the encoder and takes the count from which the travel is measured; Back and Cancel
// both restore the saved state.
bool CVQDViewClass::LeaveEncoderCalibrationStep_SetOrigin(EWizardEvent event) {
  if (event == eWizardEvent_Next) {
    EncoderSetReset(m_currentEncoder);
    // The count is read after the reset and subtracted later, so the measurement does not depend
    // on the reset leaving exactly zero.
    m_originCount = static_cast<uint32_t>(::GetEncoderPosition(m_currentEncoder));
  } else {
    ResetEncoderCalibration(true);
  }
  return true;
}

// On Next, divides the counts travelled since the origin by the entered distance and applies the
// result. The sign goes into the polarity, so the stored resolution stays positive: 2000 counts
// over 100 give 20 with polarity 0, and -2000 counts give 20 with polarity 1.
bool CVQDViewClass::LeaveEncoderCalibrationStep_SetDistance(EWizardEvent event) {
  if (event == eWizardEvent_Cancel) {
    ResetEncoderCalibration(true);
    return true;
  }
  if (event != eWizardEvent_Next) return true;
  const int e = m_currentEncoder;
  // The counter wraps at 32 bits: the difference of two counts is signed.
  const int32_t counts = static_cast<int32_t>(static_cast<uint32_t>(::GetEncoderPosition(e)) - m_originCount);
  double resolution = counts / m_calibrationDistance[e];
  CAcquisition* acquisition = GetAcquisition();
  if (resolution < 0) {
    // The polarity has to be settled before the write below, which reads it from
    // m_encoderPolarity.
    SetEncoderCountingDirection(e, 1);
    resolution = -resolution;
  } else if (resolution == 0) {
    // The encoder did not move, so there is no direction to learn: the polarity stays and 1 stands
    // in for a resolution of zero.
    resolution = 1.0;
  } else {
    SetEncoderCountingDirection(e, 0);
  }
  const bool stopped = acquisition != nullptr;
  if (stopped) {
    acquisition->Stop();
    SuspendTimerAndGDIUpdate();
  }
  Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
  // Read before the member is overwritten, because the origin count still belongs to the old
  // resolution.
  const double previous = m_encoderResolution[e] != 0.0 ? m_encoderResolution[e] : 1.0;
  // Where the probe is now, in native units: an origin count of 500 at 10 steps per unit is 50,
  // and a travelled distance of 100 makes it 150. The signed cast keeps an origin below zero
  // negative.
  double position = static_cast<int32_t>(m_originCount) / previous + m_calibrationDistance[e];
  m_encoderResolution[e] = resolution;
  // A COM error is reported here and not passed on, so the wait dialog is still closed and a
  // stopped acquisition is started again below.
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
    ThrowIfFailed(mechanical->GetEncoderValue(e)->SetPolarity(static_cast<long>(m_encoderPolarity[e])));
    CDrvLink* link = GetDrvLink();
    if (link) {
      if (link->SetEncoderResol2Drv(resolution, position, IHXTGroupPtr(mechanical), static_cast<BYTE>(e),
                                    static_cast<int>(m_encoderPolarity[e])) != S_OK)
        ShowFatalError(kSource, __LINE__, nullptr);
    } else {
      ThrowIfFailed(mechanical->GetEncoderValue(e)->SetResolution(resolution));
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  UpdateDspEncoderInfo();
  Wrapper()->WaitDone();
  if (stopped) {
    AcqClear();
    acquisition->Start(false);
    ResumeTimerAndGDIUpdate();
  }
  EncoderSetReset(e);
  return true;
}

bool CVQDViewClass::LeaveEncoderCalibrationStep_Accept(EWizardEvent event) {
  if (event == eWizardEvent_Back) ResetEncoderCalibration(false);
  if (event == eWizardEvent_Cancel) ResetEncoderCalibration(true);
  return true;
}

// ---- life -----------------------------------------------------------------------------------------------------

bool CVQDViewClass::EnterEncoderCalibration() {
  SetWizardMode(true);
  m_runningWizard = kEncoderCalibrationWizard;
  const int e = m_currentEncoder;
  m_savedEncoder = e;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  m_savedPreset = file->GetMechanicalPointerValue()->GetEncoderValue(e)->GetPresetValue();
  m_savedPolarity = m_encoderPolarity[e];
  m_savedResolution = m_encoderResolution[e];
  return true;
}

void CVQDViewClass::LeaveEncoderCalibration() {
  // The step returns to 0 so that the next run begins with the encoder choice, and UpdateParam
  // comes last to rebuild the controls outside wizard mode.
  m_calibrationStep = 0;
  m_runningWizard = 0;
  SetWizardMode(false);
  UpdateParam(true);
}

// Each branch ends in ResetEncoderCalibration(true). The undo runs before LeaveEncoderCalibration,
// which clears the step number this switch depends on.
bool CVQDViewClass::CancelEncoderCalibration() {
  switch (m_calibrationStep) {
    case 1: LeaveEncoderCalibrationStep_SetOrigin(eWizardEvent_Cancel); break;
    case 2: LeaveEncoderCalibrationStep_SetDistance(eWizardEvent_Cancel); break;
    default: ResetEncoderCalibration(true); break;
  }
  LeaveEncoderCalibration();
  return true;
}

// Puts the encoder back to its state before the wizard. The flag chooses the preset: true restores
// the saved one, false keeps the origin entered in this run, as needed when the user goes back to
// measure again.
void CVQDViewClass::ResetEncoderCalibration(bool restoreSavedPreset) {
  const int e = m_currentEncoder;
  // Divided by the factor because EncoderResolutionChange multiplies by it. A saved 0 therefore
  // comes back as 1.
  EncoderResolutionChange(m_savedResolution / m_distanceFactor, e);
  SetEncoderCountingDirection(e, m_savedPolarity);
  if (IHXTIFF50Ptr file = GetInspectionFile())
    ThrowIfFailed(file->GetMechanicalPointerValue()->GetEncoderValue(e)->SetPolarity(static_cast<long>(m_savedPolarity)));
  // The preset goes last because EncoderPresetChange sends the resolution and polarity to the
  // driver along with it, and both must be the restored ones by then.
  EncoderPresetChange((restoreSavedPreset ? m_savedPreset : m_enteredOrigin) * m_distanceFactor, e);
  EncoderSetReset(e);
  m_currentEncoder = m_savedEncoder;
}
