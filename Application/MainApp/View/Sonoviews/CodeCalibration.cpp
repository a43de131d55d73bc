// The calibrations the sizing readings of two inspection codes need: for API-DL the factor K that
// turns the gate-A envelope's peak times its -6 dB width into a defect length, measured on a
// reflector of known length; for AWS-D1.5 the gain that brings the reflector to 80 %, taken as
// reference gain. What each start changes is kept so that Back, Restart and Cancel put it back.
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

namespace {

// Peaks and widths smaller than this count as zero, which keeps them out of the division that
// gives K.
constexpr double kSame = 5e-10;
constexpr unsigned int kNotRectified = 5470, kNotCalibrated = 5468, kOverride = 5469, kNullReflector = 5471;
// The numbers double as positions in the code list, so they have to follow the order of its items.
constexpr int32_t kAPIDL = 0, kAWSD = 1;

// Turns a failed HRESULT into a _com_error, so that the steps can be written without tests and the
// click handlers report the failure in one place.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

// The envelope belongs to the A-scan view of the current group, so keeping it and putting it back
// both depend on that group staying current.
uint32_t CVQDUTViewClass2::GetAScanEnvelopeKind() {
  IAScanViewPtr view = Required(Required(GetInspectionFile())->GetAScanViewPointerValue(GetCurrentGroupIndex()));
  return static_cast<uint32_t>(view->GetEnvelopeValue());
}

void CVQDUTViewClass2::SetAScanEnvelopeKind(const uint32_t& kind) {
  IAScanViewPtr view = Required(Required(GetInspectionFile())->GetAScanViewPointerValue(GetCurrentGroupIndex()));
  Put(view->SetEnvelope(static_cast<E_ASCAN_ENVELOPE>(kind)));
}

// Returns true so that an Enter method can end with it. The step number is left to EnterCodeStep.
bool CVQDUTViewClass2::EnterCodeWizard() {
  SetWizardMode(true);
  m_wizardKind = kCodeCalibrationWizard;
  return true;
}

// Checks everything before it changes the envelope or starts the wizard, so a refusal leaves the
// user on the choice of code. Needed are a rectified signal and calibrated velocity and wedge
// delay, and then a yes if K was calibrated before.
bool CVQDUTViewClass2::Enter_API_DL_CodeCalibration() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_ContextPtr context = Required(g->GetContextValue(g->GetCurrentContextValue()));
  if (context->GetRectificationStateValue() == 0) return ShowOkMessage(GetString(kNotRectified)), false;
  if (g->GetIsVelocityCalibratedValue() == 0 || g->GetIsWedgeDelayCalibratedValue() == 0)
    return ShowOkMessage(GetString(kNotCalibrated)), false;
  if (g->GetIsAPI_DL_CodeCalibratedValue() != 0) {
    if (!AskYesNo(kOverride)) return false;
    // The group counts as uncalibrated from here on, until Next on the accept page sets the flag
    // again.
    Put(g->SetIsAPI_DL_CodeCalibrated(0));
  }
  // Kept only if nothing is kept yet. A second start would otherwise take the infinite envelope
  // set on the next line for the user's own.
  if (m_apiDLKeptEnvelope == kNoKeptEnvelope) m_apiDLKeptEnvelope = GetAScanEnvelopeKind();
  SetAScanEnvelopeKind(E_ASCAN_ENVELOPE_Infinite);
  // Reset_API_DL_CodeCalibration puts this value back.
  m_keptFactorK = g->GetAPI_DL_Factor_KValue();
  m_selectedCode = kAPIDL;
  return EnterCodeWizard();
}

// Has no preconditions and no question, so it returns true every time. Gain, reference gain and
// the reference's on/off state are kept together because Reset_AWS_D_CodeCalibration needs all
// three.
bool CVQDUTViewClass2::Enter_AWS_D_CodeCalibration() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  EnterCodeWizard();
  m_selectedCode = kAWSD;
  if (m_awsKeptEnvelope == kNoKeptEnvelope) m_awsKeptEnvelope = GetAScanEnvelopeKind();
  SetAScanEnvelopeKind(E_ASCAN_ENVELOPE_Infinite);
  m_awsKeptGain = g->GetGainValue();
  m_awsKeptReferenceGain = g->GetReferenceGainValue();
  m_awsKeptReferenceActive = g->GetReferenceGainActiveValue() != 0;
  return true;
}

// Works out K when the gate page is left with Next; Back leaves K alone. It returns true even when
// no reflector was found, so the wizard moves on to the accept page, where the defect length then
// reads 0.
bool CVQDUTViewClass2::Leave_API_DL_CodeCalibrationStepSetGate(const EWizardEvent& event) {
  if (event != eWizardEvent_Next) return true;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  if (Required(g->GetContextValue(g->GetCurrentContextValue()))->GetRectificationStateValue() == 0) return true;
  const double factor = GetDistanceFactor();
  // The envelope width comes in the displayed unit and is divided back to the unit in which the
  // reference length is kept. A factor of 0 gives width 0 and so ends as a missing reflector.
  const double width = factor != 0 ? GetGateADistanceBetweenEnvelopeLowerPoints(eEnvelope6dB) / factor : 0.0;
  const double amplitude = GetGateEnvelopeAmplitudePeakInPercent(CCScanDataProcessorUltrasound::eGateA);
  double k = 0;
  if (std::fabs(amplitude) < kSame || std::fabs(width) < kSame)
    ShowOkMessage(GetString(kNullReflector));
  else
    k = m_apiDLReferenceLength / (amplitude * width);
  Put(g->SetAPI_DL_Factor_K(k));
  return true;
}

// Reverses the step above: with K = 0.025, a peak of 40 % and a width of 10 give 0.025 * 40 * 10 =
// 10. The width is not divided by the distance factor here, so the length comes out in the
// displayed unit.
double CVQDUTViewClass2::GetAPIDLDefectLength() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const double width = GetGateADistanceBetweenEnvelopeLowerPoints(eEnvelope6dB);
  const double amplitude = GetGateEnvelopeAmplitudePeakInPercent(CCScanDataProcessorUltrasound::eGateA);
  if (amplitude == 0 || width == 0) return 0;
  return g->GetAPI_DL_Factor_KValue() * amplitude * width;
}

// The order matters. The gate-A peak is brought to 80 %, the gain is given time to settle, and
// only then is it taken as reference; without the wait the reference could be taken from a gain
// still on its way. The reference is switched on last.
bool CVQDUTViewClass2::Leave_AWS_D_CodeCalibrationStepAdjustGainAndThickness(const EWizardEvent& event) {
  if (event != eWizardEvent_Next) return true;
  SetAmplGateATo80(eAScanToUse_Acquired);
  WaitForSettledGain();
  OnSetReferenceClick(eAScanToUse_Acquired, false);
  OndBRef(true);
  return true;
}

void CVQDUTViewClass2::Reset_API_DL_CodeCalibration() {
  Put(Required(Group(GetCurrentGroupIndex()))->SetAPI_DL_Factor_K(m_keptFactorK));
}

// Puts back what Enter_AWS_D_CodeCalibration kept: first the on/off state, then the reference
// gain, then the general gain.
void CVQDUTViewClass2::Reset_AWS_D_CodeCalibration() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  OndBRef(m_awsKeptReferenceActive);
  Put(g->SetReferenceGain(m_awsKeptReferenceGain));
  // With a reference the general gain is passed as the part above it: a kept gain of 46 and a
  // reference of 40 give 6. With a reference of 0 the full 46 is passed.
  ChangeGeneralGain(m_awsKeptReferenceGain != 0 ? m_awsKeptGain - m_awsKeptReferenceGain : m_awsKeptGain);
}

// The step goes back to the choice of code so that the next start begins there. Wizard state is
// cleared before UpdateParam, which therefore runs with the wizard already off.
void CVQDUTViewClass2::LeaveCodeWizard() {
  m_codeStep = eCodeStepSelectCode;
  m_wizardKind = 0;
  SetWizardMode(false);
  UpdateParam(true);
}

// Ends the wizard and returns the user's envelope. Clearing the kept value marks it as handed
// back, so the next start keeps a fresh one. K is not touched here, which lets Next and Cancel
// share the method.
void CVQDUTViewClass2::Leave_API_DL_CodeCalibration() {
  LeaveCodeWizard();
  if (m_apiDLKeptEnvelope == kNoKeptEnvelope) return;
  SetAScanEnvelopeKind(m_apiDLKeptEnvelope);
  m_apiDLKeptEnvelope = kNoKeptEnvelope;
}

void CVQDUTViewClass2::Leave_AWS_D_CodeCalibration() {
  LeaveCodeWizard();
  if (m_awsKeptEnvelope == kNoKeptEnvelope) return;
  SetAScanEnvelopeKind(m_awsKeptEnvelope);
  m_awsKeptEnvelope = kNoKeptEnvelope;
}

// The resets are needed on the accept pages only, because K and the reference are written on
// leaving the page before them. They must come first, since leaving the wizard sets the step back
// to the choice of code and the tests would no longer match.
bool CVQDUTViewClass2::CancelCodeWizard() {
  if (m_codeStep == eAPIDLStepAccept) Reset_API_DL_CodeCalibration();
  if (m_codeStep == eAWSStepAccept) Reset_AWS_D_CodeCalibration();
  if (m_selectedCode == kAPIDL)
    Leave_API_DL_CodeCalibration();
  else
    Leave_AWS_D_CodeCalibration();
  return true;
}

// ---- the wizard's pages ----

namespace {

constexpr unsigned int kCodeListText = 5171, kLengthText = 5161, kDefectLengthText = 5472, kHalfWidthText = 5473,
                       kWeldTypeText = 5146, kClearEnvelopeText = 5382;
constexpr unsigned long kCodeListHelp = 10141, kLengthHelp = 10142, kDefectLengthHelp = 10143, kHalfWidthHelp = 10144,
                        kWeldTypeHelp = 10145, kClearEnvelopeHelp = 10140;
// A marker in the next column, not a text id; like 0 it cannot be used there for a real text.
constexpr unsigned int kAcceptCaption = 1;
// One page of the wizard: its title, whether Back is enabled and what the Next control says.
struct SCodeStep {
  unsigned int title;
  bool back;
  unsigned int next;  // 0 the framework's Next, kAcceptCaption the accept caption, else a text
};
// Rows are indexed by the step number. First comes the choice of code, then the four API-DL pages,
// then the four AWS pages. Next and Back move by one, so each code's pages have to stay together
// and in order.
constexpr SCodeStep kCodeSteps[] = {
    {5438, false, 0},    {5439, false, 0}, {5465, true, 0}, {5466, true, 5467},           {5440, true, kAcceptCaption},
    {5441, false, 0},    {5466, true, 0},  {5492, true, 5493}, {5440, true, kAcceptCaption},
};
// Increments offered for the reference length. Both arrays need four entries, as EnterCodeStep
// copies either one into an array of four.
constexpr double kMetricSteps[] = {0.01, 0.1, 1, 10}, kInchSteps[] = {0.005, 0.05, 0.5, 1};
constexpr CCScanDataProcessorUltrasound::eGate kGateA = CCScanDataProcessorUltrasound::eGateA;

}  // namespace

void CVQDUTViewClass2::SetCodeCalibrationCodeControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kCodeListText), kCodeListHelp);
}

void CVQDUTViewClass2::UpdateCodeCalibrationCodeControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(m_selectedCode));
}

void CVQDUTViewClass2::OnCodeCalibrationCodeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // Position 1 is AWS, and any other position falls to API-DL.
  if (kind == kEventAccept && control) m_selectedCode = control->GetListSelection() == 1 ? kAWSD : kAPIDL;
}

void CVQDUTViewClass2::SetClearEnvelopeControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kClearEnvelopeText), kClearEnvelopeHelp);
}

// Builds a page from its table row and its own controls, then has RefreshCodeStep fill in the
// values. A step outside the table falls back to the choice of code, so m_codeStep stays a valid
// index.
void CVQDUTViewClass2::EnterCodeStep(const int32_t& step) {
  const int32_t index = step >= 0 && step < static_cast<int32_t>(std::size(kCodeSteps)) ? step : eCodeStepSelectCode;
  m_codeStep = index;
  const SCodeStep& s = kCodeSteps[index];
  const CString caption = s.next == kAcceptCaption ? GetWizardControlAcceptCaption() : GetString(s.next);
  EnableWizardControlBack(s.back);
  // The caption is passed only if the row names one; a null pointer leaves the framework's Next in
  // place.
  InitWizardStep(GetString(s.title), s.back, true, s.next ? &caption : nullptr);
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  // Places 0 and 1 hold Back and Next and are spared. The rest are emptied first, so that a page
  // with few controls does not show those of the page before.
  for (int i = 2; i < kParams; ++i) SetEmptyParam(p[i]);
  const bool inch = IsInchDisplay();
  switch (index) {
    case eCodeStepSelectCode: SetCodeCalibrationCodeControl(p[2]); break;
    case eAPIDLStepSetReferenceLength: {
      double steps[4];
      // The conditional yields an array that begin and end can measure only because both step
      // arrays have the same type, and so the same length.
      std::copy(std::begin(inch ? kInchSteps : kMetricSteps), std::end(inch ? kInchSteps : kMetricSteps), steps);
      p[2]->SetControl(GetString(kLengthText), kLengthHelp);
      // The upper limit is 1000 in the unit the length is kept in, scaled to the displayed one.
      p[2]->InitControl(0, 1000 * GetDistanceFactor(), 4, steps, 1, inch ? 3 : 2, inch ? u"in" : u"mm");
      break;
    }
    case eAPIDLStepSetGain:
    case eAWSStepAdjustGainAndThickness:
      SetGainControl(p[2]);
      SetClearEnvelopeControl(p[3]);
      // The part thickness is the thickness menu's control; this page leaves its place empty.
      break;
    // Only the AWS gate page needs this preparation; after it both codes share the same three gate
    // controls.
    case eAWSStepSetGate: InitTOFDCalibrationManager(); [[fallthrough]];
    case eAPIDLStepSetGate:
      SetGateStartControl(p[2], kGateA);
      SetGateWidthControl(p[3], kGateA);
      SetGateThresholdControl(p[4], kGateA);
      break;
    case eAPIDLStepAccept:
      // Place 2 takes the defect length and place 3 the -6 dB width. Both are results, hence
      // read-only.
      for (int i : {2, 3}) {
        p[i]->SetControl(GetString(i == 2 ? kDefectLengthText : kHalfWidthText),
                         i == 2 ? kDefectLengthHelp : kHalfWidthHelp);
        p[i]->SetUnitString(GetUSoundAxisUnit(GetCurrentGroupIndex()));
        p[i]->SetDecimalQty(inch ? 3 : 2);
        p[i]->SetReadOnly(true, eReadOnlyReason_None);
      }
      SetWizardControlRestart(p[5]);
      break;
    case eAWSStepSetWeldType: p[2]->SetControl(GetString(kWeldTypeText), kWeldTypeHelp); break;
    case eAWSStepAccept:
      SetDACReferenceGainControl(p[2]);
      p[2]->SetReadOnly(true, eReadOnlyReason_None);
      SetWizardControlRestart(p[5]);
      break;
    default: break;
  }
  // Comes last because the values can be set only once the controls are described.
  RefreshCodeStep();
}

// Writes values into controls that EnterCodeStep has described for the same step, and changes no
// layout. It can therefore run as often as the readings change.
void CVQDUTViewClass2::RefreshCodeStep() {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  switch (m_codeStep) {
    case eCodeStepSelectCode: UpdateCodeCalibrationCodeControl(p[2]); break;
    case eAPIDLStepSetReferenceLength: p[2]->SetValue(m_apiDLReferenceLength * GetDistanceFactor()); break;
    case eAPIDLStepSetGain:
    case eAWSStepAdjustGainAndThickness: UpdateGainControl(p[2]); break;
    case eAPIDLStepSetGate:
    case eAWSStepSetGate:
      UpdateGateStartControl(p[2], kGateA);
      UpdateGateWidthControl(p[3], kGateA);
      UpdateGateThresholdControl(p[4], kGateA);
      break;
    case eAPIDLStepAccept:
      // Computed from the present envelope with the new K, so on the reflector just measured it
      // comes back to the reference length as long as the envelope has not changed.
      p[2]->SetValue(GetAPIDLDefectLength());
      p[3]->SetValue(GetGateADistanceBetweenEnvelopeLowerPoints(eEnvelope6dB));
      break;
    case eAWSStepSetWeldType:
      p[2]->SetListSelection(
          static_cast<unsigned char>(Required(Group(GetCurrentGroupIndex()))->GetAWSD_WeldTypeValue()));
      break;
    case eAWSStepAccept: UpdateDACReferenceGainControl(p[2]); break;
    default: break;
  }
}

// With describe false only the values are renewed. With true Back, Next and the current page are
// built anew, without leaving or changing the step.
void CVQDUTViewClass2::UpdateCalibrationCodeGUI(const bool& describe) {
  try {
    if (!describe) return RefreshCodeStep();
    SetWizardControlBack();
    SetWizardControlNext();
    EnterCodeStep(m_codeStep);
  } catch (const _com_error&) {
    ShowFatalError(u"Application/MainApp/View/Sonoviews/UTViewCalibration", __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(u"Application/MainApp/View/Sonoviews/UTViewCalibration", __LINE__, nullptr);
  }
}

// Does the work that leaving a page calls for: measuring on Next, undoing on Back. Each path
// returns true, but the callers still test the result before they enter another page.
bool CVQDUTViewClass2::LeaveCodeStep(const EWizardEvent& event) {
  switch (m_codeStep) {
    case eAPIDLStepSetReferenceLength:
    case eAWSStepSetWeldType:
      // Back to the choice of code: the envelope of the start comes back.
      if (event == eWizardEvent_Back) {
        // A reference to the member of the code in use, so that the two lines below restore and
        // clear the right one.
        uint32_t& kept = m_codeStep == eAPIDLStepSetReferenceLength ? m_apiDLKeptEnvelope : m_awsKeptEnvelope;
        if (kept != kNoKeptEnvelope) SetAScanEnvelopeKind(kept);
        kept = kNoKeptEnvelope;
      }
      return true;
    case eAPIDLStepSetGate: return Leave_API_DL_CodeCalibrationStepSetGate(event);
    case eAPIDLStepAccept:
      // Next on an accept page is handled by OnCodeWizardNextClick and does not pass here. What
      // arrives is a step back, which gives up the K just stored so that the gate page can measure
      // again.
      if (event != eWizardEvent_Next) Reset_API_DL_CodeCalibration();
      return true;
    case eAWSStepAdjustGainAndThickness: return Leave_AWS_D_CodeCalibrationStepAdjustGainAndThickness(event);
    case eAWSStepAccept:
      if (event != eWizardEvent_Next) Reset_AWS_D_CodeCalibration();
      return true;
    default: return true;
  }
}

void CVQDUTViewClass2::OnCodeWizardNextClick() {
  try {
    switch (m_codeStep) {
      case eCodeStepSelectCode:
        // The page changes only if the chosen code could be started; after a refusal the choice
        // stays on screen.
        if (m_selectedCode == kAWSD ? Enter_AWS_D_CodeCalibration() : Enter_API_DL_CodeCalibration())
          EnterCodeStep(m_selectedCode == kAWSD ? eAWSStepSetWeldType : eAPIDLStepSetReferenceLength);
        return;
      case eAPIDLStepAccept:
        // K itself was stored on leaving the gate page. Accepting adds the flag that makes it
        // count as calibrated.
        Put(Required(Group(GetCurrentGroupIndex()))->SetIsAPI_DL_CodeCalibrated(1));
        return Leave_API_DL_CodeCalibration();
      case eAWSStepAccept: return Leave_AWS_D_CodeCalibration();
      default:
        // The page's work is done before the step advances, so the accept page already shows the
        // new result.
        if (LeaveCodeStep(eWizardEvent_Next)) EnterCodeStep(m_codeStep + 1);
        return;
    }
  } catch (const _com_error&) {
    ShowFatalError(u"Application/MainApp/View/Sonoviews/UTViewCalibration", __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnCodeWizardBackClick() {
  try {
    switch (m_codeStep) {
      case eCodeStepSelectCode: return;
      // The page before this one in the table is the API-DL accept page, so Back has to name the
      // choice of code instead of subtracting one.
      case eAWSStepSetWeldType:
        if (LeaveCodeStep(eWizardEvent_Back)) EnterCodeStep(eCodeStepSelectCode);
        return;
      default:
        if (LeaveCodeStep(eWizardEvent_Back)) EnterCodeStep(m_codeStep - 1);
        return;
    }
  } catch (const _com_error&) {
    ShowFatalError(u"Application/MainApp/View/Sonoviews/UTViewCalibration", __LINE__, nullptr);
  }
}

// The place of the control clicked decides: 0 is Back, 1 is Next, 3 clears the envelope on the
// gain pages and 5 restarts from an accept page. Elsewhere places 3 and 5 do nothing.
void CVQDUTViewClass2::OnCalibrationCodeParamClick() {
  switch (GetCurrentParam()) {
    case 0: return OnCodeWizardBackClick();
    case 1: return OnCodeWizardNextClick();
    case 3:
      if (m_codeStep == eAPIDLStepSetGain || m_codeStep == eAWSStepAdjustGainAndThickness) OnClearEnvelopeClick(false);
      return;
    case 5:
      if (m_codeStep != eAPIDLStepAccept && m_codeStep != eAWSStepAccept) return;
      // The focus leaves Restart before the next page empties its place.
      GetParamControl(1)->SetFocus();
      if (m_codeStep == eAPIDLStepAccept) {
        // Restart bypasses LeaveCodeStep: K goes back to its kept value, while the infinite
        // envelope stays on and the user's own remains kept for the end of the wizard.
        Reset_API_DL_CodeCalibration();
        return EnterCodeStep(eAPIDLStepSetReferenceLength);
      }
      Reset_AWS_D_CodeCalibration();
      return EnterCodeStep(eAWSStepSetWeldType);
    default: return;
  }
}

void CVQDUTViewClass2::OnCalibrationCodeSelectionChange(const unsigned char& kind) {
  if (GetCurrentParam() != 2 || kind != kEventAccept) return;
  CVQDControl* control = GetParamControl(2);
  if (m_codeStep == eCodeStepSelectCode) return OnCodeCalibrationCodeSelectionChange(kind, control);
  if (m_codeStep == eAWSStepSetWeldType)
    Put(Required(Group(GetCurrentGroupIndex()))
            ->SetAWSD_WeldType(control->GetListSelection() == 1 ? eAWSD_WeldTypeTensile : eAWSD_WeldTypeCompressive));
}

// Passes an edit on to the handler of whatever the current page shows in that place. Gain and gate
// handlers receive every kind of event, while the reference length is taken on accept only. The
// result is 1 in every case.
long CVQDUTViewClass2::OnCalibrationCodeTextChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  const bool gatePage = m_codeStep == eAPIDLStepSetGate || m_codeStep == eAWSStepSetGate;
  switch (param) {
    case 2:
      if (m_codeStep == eAPIDLStepSetReferenceLength && kind == kEventAccept && GetDistanceFactor() != 0)
        m_apiDLReferenceLength = control->GetDoubleValue() / GetDistanceFactor();
      if (m_codeStep == eAPIDLStepSetGain || m_codeStep == eAWSStepAdjustGainAndThickness) OnGainTextChange(kind, control);
      if (gatePage) OnGateStartTextChange(kind, control, kGateA);
      break;
    case 3:
      if (gatePage) OnGateWidthTextChange(kind, control, kGateA);
      break;
    case 4:
      if (gatePage) OnGateThresholdTextChange(kind, control, kGateA);
      break;
    default: break;
  }
  return 1;
}

void CVQDUTViewClass2::OnCalibrationCodeControlCancelEvent() {
  // Acts on the two gate pages of a running code wizard only; elsewhere a cancelled edit needs no
  // further step here.
  if (m_wizardKind != kCodeCalibrationWizard || (m_codeStep != eAPIDLStepSetGate && m_codeStep != eAWSStepSetGate))
    return;
  // The gate takes back the value the control shows.
  const int param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  // Sent as an accept although the event is a cancel, so that the handler applies the value
  // instead of treating it as one more interim change.
  if (param == 2) OnGateStartTextChange(kEventAccept, control, kGateA);
  if (param == 3) OnGateWidthTextChange(kEventAccept, control, kGateA);
  if (param == 4) OnGateThresholdTextChange(kEventAccept, control, kGateA);
}
