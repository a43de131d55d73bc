// The calibrations the sizing readings of two inspection codes need: for API-DL the factor K that
// turns the gate-A envelope's peak times its -6 dB width into a defect length, measured on a
// reflector of known length; for AWS-D1.5 the gain that brings the reflector to 80 %, taken as
// reference gain. What each start changes is kept so that Back, Restart and Cancel put it back.
#include <cmath>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

namespace {

constexpr double kSame = 5e-10;
constexpr unsigned int kNotRectified = 5470, kNotCalibrated = 5468, kOverride = 5469, kNullReflector = 5471;
constexpr int32_t kAPIDL = 0, kAWSD = 1;

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

uint32_t CVQDUTViewClass2::GetAScanEnvelopeKind() {
  IAScanViewPtr view = Required(Required(GetInspectionFile())->GetAScanViewPointerValue(GetCurrentGroupIndex()));
  return static_cast<uint32_t>(view->GetEnvelopeValue());
}

void CVQDUTViewClass2::SetAScanEnvelopeKind(const uint32_t& kind) {
  IAScanViewPtr view = Required(Required(GetInspectionFile())->GetAScanViewPointerValue(GetCurrentGroupIndex()));
  Put(view->SetEnvelope(static_cast<E_ASCAN_ENVELOPE>(kind)));
}

bool CVQDUTViewClass2::EnterCodeWizard() {
  SetWizardMode(true);
  m_wizardKind = kCodeCalibrationWizard;
  return true;
}

bool CVQDUTViewClass2::Enter_API_DL_CodeCalibration() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_ContextPtr context = Required(g->GetContextValue(g->GetCurrentContextValue()));
  if (context->GetRectificationStateValue() == 0) return ShowOkMessage(GetString(kNotRectified)), false;
  if (g->GetIsVelocityCalibratedValue() == 0 || g->GetIsWedgeDelayCalibratedValue() == 0)
    return ShowOkMessage(GetString(kNotCalibrated)), false;
  if (g->GetIsAPI_DL_CodeCalibratedValue() != 0) {
    if (!AskYesNo(kOverride)) return false;
    Put(g->SetIsAPI_DL_CodeCalibrated(0));
  }
  if (m_apiDLKeptEnvelope == kNoKeptEnvelope) m_apiDLKeptEnvelope = GetAScanEnvelopeKind();
  SetAScanEnvelopeKind(E_ASCAN_ENVELOPE_Infinite);
  m_keptFactorK = g->GetAPI_DL_Factor_KValue();
  m_selectedCode = kAPIDL;
  return EnterCodeWizard();
}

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

bool CVQDUTViewClass2::Leave_API_DL_CodeCalibrationStepSetGate(const EWizardEvent& event) {
  if (event != eWizardEvent_Next) return true;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  if (Required(g->GetContextValue(g->GetCurrentContextValue()))->GetRectificationStateValue() == 0) return true;
  const double factor = GetDistanceFactor();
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

double CVQDUTViewClass2::GetAPIDLDefectLength() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const double width = GetGateADistanceBetweenEnvelopeLowerPoints(eEnvelope6dB);
  const double amplitude = GetGateEnvelopeAmplitudePeakInPercent(CCScanDataProcessorUltrasound::eGateA);
  if (amplitude == 0 || width == 0) return 0;
  return g->GetAPI_DL_Factor_KValue() * amplitude * width;
}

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

void CVQDUTViewClass2::Reset_AWS_D_CodeCalibration() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  OndBRef(m_awsKeptReferenceActive);
  Put(g->SetReferenceGain(m_awsKeptReferenceGain));
  ChangeGeneralGain(m_awsKeptReferenceGain != 0 ? m_awsKeptGain - m_awsKeptReferenceGain : m_awsKeptGain);
}

void CVQDUTViewClass2::LeaveCodeWizard() {
  m_codeStep = eCodeStepSelectCode;
  m_wizardKind = 0;
  SetWizardMode(false);
  UpdateParam(true);
}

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

bool CVQDUTViewClass2::CancelCodeWizard() {
  if (m_codeStep == eAPIDLStepAccept) Reset_API_DL_CodeCalibration();
  if (m_codeStep == eAWSStepAccept) Reset_AWS_D_CodeCalibration();
  if (m_selectedCode == kAPIDL)
    Leave_API_DL_CodeCalibration();
  else
    Leave_AWS_D_CodeCalibration();
  return true;
}
