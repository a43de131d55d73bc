// Gate A to 80 % of full screen, the reference of a group (its gain and the gate amplitudes of
// every context) and the relative display of the gain against that reference.
#include <cmath>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kSet80Text = 5218, kSetReferenceText = 5219, kdBReferenceText = 5220, kDacNeedsReference = 5401;
constexpr unsigned long kSet80Help = 10242, kSetReferenceHelp = 10243, kdBReferenceHelp = 10244;
// In percent of full screen. The amplitudes in this file are hundredths of a percent, hence the
// factor 0.01 wherever they are compared or stored.
constexpr double kTargetPercent = 80.0;
constexpr int kGateA = CCScanDataProcessorUltrasound::eGateA, kGateB = CCScanDataProcessorUltrasound::eGateB;
// What the envelope path reports as its data state.
constexpr int kEnvelopeState = 3;

}  // namespace

void CVQDUTViewClass2::SetSet80PercentControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSet80Text), kSet80Help);
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetSetReferenceControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSetReferenceText), kSetReferenceHelp);
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetdBReferenceControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kdBReferenceText), kdBReferenceHelp);
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdatedBReferenceControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SetToggleValue(g->GetReferenceGainActiveValue() != 0);
}

// Reads the amplitude in gate A, from the live A-scan or from the envelope, and shifts the group's
// general gain by the decibels missing to the target. Without data, with a zero amplitude or with
// another source the gain stays as it is.
void CVQDUTViewClass2::SetAmplGateATo80(const EAScanToUse& ascan) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return;
    const uint16_t context = GetCurrentContextIndex(group, true);
    long amplitude = 0;
    if (ascan == eAScanToUse_Acquired) {
      int state = CCScanDataProcessorUltrasound::eNoData;
      amplitude = GetGateAmplitude(group, context, kGateA, &state);
      // The state separates a gate without data from one that measured zero.
      if (state == CCScanDataProcessorUltrasound::eNoData) return;
    } else if (ascan == eAScanToUse_Envelope) {
      // The envelope peak comes in percent and is scaled to hundredths so that both sources share
      // the formula below; 40.257 % becomes 4025.
      amplitude = static_cast<long>(GetGateEnvelopeAmplitudePeakInPercent(kGateA) * 100);
    } else {
      return;
    }
    // A zero amplitude would divide by zero below and ask for an infinite gain.
    if (amplitude == 0) return;
    CSizingCurveSuspension curves(*this);
    // An amplitude of 4000 is 40 %, so the gain rises by 20 * log10(80 / 40), about 6.02 dB; at
    // 100 % it falls by about 1.94 dB. The absolute value lets a negative amplitude give the same
    // correction as a positive one.
    double gain = g->GetGainValue() + 20 * std::log10(std::abs(kTargetPercent / (amplitude * 0.01)));
    if (FAILED(m_drvLink->SetGeneralGain2Drv(group, gain))) ReportSettingFailure(__LINE__);
    unsigned char first = group, last = group;
    GainLinkedGroups(group, first, last);
    // The gain reading is renewed for the whole range of gain-linked groups, not just the current
    // one. The wide counter avoids a wrap at group 255.
    for (unsigned int linked = first; linked <= last; ++linked) UpdateReadingGain(static_cast<unsigned char>(linked));
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::OnSetReferenceClick(const EAScanToUse& ascan, const bool& keepReferenceGain) {
  try {
    // Data opened for analysis keep the references they were stored with.
    if (IsAnalysis()) return;
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    // With keepReferenceGain set, the gain reference stays while the gate amplitudes and gain
    // offsets below are still renewed.
    if (!keepReferenceGain) g->SetReferenceGain(g->GetGainValue());
    const unsigned long contexts = g->GetContextQtyValue();
    for (unsigned long c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = g->GetContextValue(c);
      for (const int gate : {kGateA, kGateB}) {
        int state = CCScanDataProcessorUltrasound::eNoData;
        long amplitude = 0;
        if (ascan == eAScanToUse_Acquired) {
          amplitude = GetGateAmplitude(group, static_cast<uint16_t>(c), gate, &state);
        } else if (ascan == eAScanToUse_Envelope) {
          // The envelope is asked by gate alone, while the acquired amplitude above is read for
          // each context.
          amplitude = static_cast<long>(GetGateEnvelopeAmplitudePeakInPercent(gate) * 100);
          // This path does not fill the state itself; left at eNoData, the peak would be stored as
          // 0 % below.
          state = kEnvelopeState;
        }
        // A gate without data stores 0 %, replacing any earlier reference; an amplitude of 8000
        // stores 80 %.
        const double percent = state == CCScanDataProcessorUltrasound::eNoData ? 0.0 : amplitude * 0.01;
        if (gate == kGateA)
          context->SetReferenceAmplitudeGateA(percent);
        else
          context->SetReferenceAmplitudeGateB(percent);
      }
      // The reference gain belongs to the group, so each context keeps its own beam's gain offset
      // beside it.
      context->SetReferenceGainOffset(context->GetBeamGroupValue()->GetGainOffsetValue());
    }
    // The flag is handed back as it stands: the call serves to renew the gain reading and the
    // indicator against the new reference, not to switch the mode.
    OndBRef(g->GetReferenceGainActiveValue() != 0);
    // The A-scan's reference curve is the one just kept.
    sonoviews::CScanGraphics& graphics = GetScanGraphics();
    if (graphics.HasAScanComponent() &&
        !graphics.UpdateAScanReferenceCurve(group, static_cast<uint16_t>(g->GetCurrentContextValue())))
      ReportSettingFailure(__LINE__);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::OndBReferenceToggleChange(CVQDControl* control) {
  if (control) OndBRef(control->GetToggleValue());
}

void CVQDUTViewClass2::OndBRef(const bool& on) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
    // A DAC curve is drawn against the reference: it cannot be switched off under one.
    if (!on && context->GetTCGGroupValue()->GetCurveModeValue() == eSizingCurve_DAC) {
      Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, kDacNeedsReference);
      // The group's flag has not been changed, so the toggle may differ from it until the
      // parameters are updated.
      UpdateParam(false);
      return;
    }
    {
      CSizingCurveSuspension curves(*this);
      // The flag is stored before the gain reading is renewed, because that reading is shown
      // relative to the reference only while the flag is set.
      g->SetReferenceGainActive(on ? 1 : 0);
      UpdateReadingGain(group);
    }
    UpdateReferenceIndicator();
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

// Sends the stored gates of the group to the module. It catches no COM error itself, so a
// _com_error passes to the caller.
void CVQDUTViewClass2::SetAllGateStartAndWidthWithHXTIFF(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || !m_drvLink) return;
  const bool byContext = g->GetApplyGateParametersByContextValue() != 0;
  const unsigned long current = g->GetCurrentContextValue();
  // The range excludes its end. With gates set by context and 16 contexts it runs from 0 to 15;
  // otherwise, with context 5 current, from 5 up to 6, so only context 5 is sent.
  const unsigned long first = byContext ? 0 : current, last = byContext ? g->GetContextQtyValue() : current + 1;
  for (unsigned long c = first; c < last; ++c) {
    IVqdUT_ContextPtr context = g->GetContextValue(c);
    for (unsigned long gate = 0; gate < context->GetGateQtyValue(); ++gate)
      if (FAILED(m_drvLink->SetHXTIFFGate2Drv(group, static_cast<WORD>(c), context->GetGateValue(gate), !byContext)))
        ReportSettingFailure(__LINE__);
  }
}
