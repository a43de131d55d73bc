// The whole-setup reset and the push of whole groups and contexts.
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// Counted in contexts: a push of 20 shows no progress, a push of 21 does.
constexpr unsigned kProgressAbove = 20;

// Puts a flag back on every way out of a push.
class FlagRestore {
 public:
  FlagRestore(bool& flag, bool during) : m_flag(flag), m_saved(flag) { flag = during; }
  ~FlagRestore() { m_flag = m_saved; }
  FlagRestore(const FlagRestore&) = delete;
  FlagRestore& operator=(const FlagRestore&) = delete;

 private:
  bool& m_flag;
  bool m_saved;
};

}  // namespace

// Sends the setup's total number of contexts as a 16-bit value. ResetDriverWithAllHXTIFF does this
// before it pushes any group.
HRESULT CUTDrvLink::ResetContextQty2Drv() const {
  try {
    const ULONG quantity = IHXTIFF50Ptr(m_InspectionFile)->GetSetupGroupValue()->GetContextQtyValue();
    const WORD low = static_cast<WORD>(quantity);
    DWORD reply = 0;
    return CallDriver(kAcqIoSetContextQuantity, &low, sizeof low, &reply, sizeof reply);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Brings the driver in line with the whole setup: first the context quantity, then all groups in
// one push.
HRESULT CUTDrvLink::ResetDriverWithAllHXTIFF() {
  try {
    const ULONG groups = IHXTIFF50Ptr(m_InspectionFile)->GetSetupGroupValue()->GetGroupUTQtyValue();
    // The module holds at most 256 groups' worth of contexts: a larger setup is corrupt.
    if (groups > kUtHardwareContexts) {
      Fatal(__LINE__);
      return E_INVALIDARG;
    }
    HRESULT hr = ResetContextQty2Drv();
    if (FAILED(hr)) {
      Fatal(__LINE__);
      return hr;
    }
    // Without groups there is nothing to push, and groups - 1 would wrap to 255 as a BYTE.
    if (groups == 0) return S_OK;
    hr = SetHXTIFFGroup2Drv(0, static_cast<BYTE>(groups - 1));
    if (FAILED(hr)) Fatal(__LINE__);
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Entry point for pushing a run of groups. While updates are suspended it sends nothing, notes
// that a push is due and still returns S_OK. The note carries no group numbers, so whoever resumes
// has to choose the range.
HRESULT CUTDrvLink::SetHXTIFFGroup2Drv(BYTE firstGroup, BYTE lastGroup) {
  if (m_bGroupUpdateSuspended) {
    m_bGroupUpdatePending = true;
    return S_OK;
  }
  m_bGroupUpdatePending = false;
  // Each group of the run is pushed in its own turn, so linking is off for the duration. Both
  // flags return to their former values even when a step fails or throws.
  FlagRestore linking(m_bGroupLinkEnabled, false);
  FlagRestore readBack(m_bReadBackEnabled, true);
  try {
    return PushGroups(firstGroup, lastGroup);
  } catch (const _com_error&) {
    Fatal(__LINE__);
    return E_UNEXPECTED;
  }
}

// Sends the groups in a fixed order: focal laws cleared, then per group the context settings,
// gates, pulser and receiver, gains and voltage, beams, and pulse width, and at the end the
// settings shared by all groups. firstGroup must not exceed lastGroup. A failed PUSH_STEP ends the
// push with the earlier steps already in the driver.
HRESULT CUTDrvLink::PushGroups(BYTE firstGroup, BYTE lastGroup) {
  IHXTIFF50Ptr file(m_InspectionFile);
  WORD firstHw = 0, lastHw = 0;
  GetHardwareFirstAndLastContextIndex(firstGroup, lastGroup, true, 0, firstHw, lastHw);
  const unsigned contexts = lastHw >= firstHw ? lastHw - firstHw + 1u : 0u;
  const unsigned groups = lastGroup - firstGroup + 1u;
  // The first context of the first group decides for the whole run whether focal laws are cleared.
  const VqdUTContext_enumType kind = file->GetGroupUTPointerValue(firstGroup)->GetContextValue(0)->GetTypeValue();

  const bool progress = contexts > kProgressAbove;
  // Two groups with 64 contexts give an end of 67. The beam loop advances the position to 64, and
  // the guard below closes the gap.
  const long progressEnd = static_cast<long>(groups + contexts + 1);
  long position = 0;
  if (progress) m_pFeedback->OpenProgress(progressEnd);
  // Moves the progress to its end on each way out, including a failed step or an exception, so the
  // display is not left halfway.
  struct ProgressEnd {
    LinkFeedback* feedback;
    bool shown;
    long end;
    ~ProgressEnd() {
      if (shown) feedback->SetProgress(end);
    }
  } progressGuard{m_pFeedback, progress, progressEnd};

// The do-while makes the macro a single statement, so it can be the body of a loop without braces.
// __LINE__ expands at the place of use, so Fatal receives the line of the step that failed.
#define PUSH_STEP(call)     \
  do {                      \
    HRESULT step_ = (call); \
    if (FAILED(step_)) {    \
      Fatal(__LINE__);      \
      return step_;         \
    }                       \
  } while (0)

  if (kind == VqdUTContext_TYPE_PA) {
    for (unsigned h = firstHw; h <= lastHw; ++h) {
      const WORD context = static_cast<WORD>(h);
      DWORD reply = 0;
      // A call that succeeds can still refuse through its reply: any value other than 0 counts as
      // a failure.
      if (FAILED(CallDriver(kAcqIoClearFocalLaw, &context, sizeof context, &reply, sizeof reply)) || reply != 0) {
        Fatal(__LINE__);
        return E_FAIL;
      }
    }
  } else if (kind != VqdUTContext_TYPE_UT) {
    Fatal(__LINE__);
    return E_FAIL;
  }

  // The beams of a group are pushed one after another, with nothing between them that changes
  // the group's pulse width: only a new width is written back to all of its contexts.
  struct PushWidth {
    WrittenPulseWidth& written;
    // Clears the remembered width on early exits as well, so a later beam change outside a push
    // does not rely on it.
    ~PushWidth() { written = {}; }
  } pushWidth{m_pushWidth};
  for (unsigned g = firstGroup; g <= lastGroup; ++g) {
    const BYTE group = static_cast<BYTE>(g);
    // Forgets the previous group's width, which says nothing about what this group's contexts
    // hold.
    m_pushWidth = {};
    IGroupUTPtr groupUT = file->GetGroupUTPointerValue(group);
    const ULONG quantity = groupUT->GetContextQtyValue();
    PUSH_STEP(SetHXTIFFContext2Drv(group, 0, groupUT->GetProbeValue(0)));
    {
      // The inner scope ends with the gates, so read-back is on again for the steps after it.
      FlagRestore noReadBack(m_bReadBackEnabled, false);
      const bool byContext = groupUT->GetApplyGateParametersByContextValue() != 0;
      // When gate parameters are shared, context 0 alone is visited and its gates are sent for all
      // contexts. A group of 64 contexts with 3 gates then needs 3 calls instead of 192.
      for (ULONG c = 0; c < (byContext ? quantity : 1u); ++c) {
        IVqdUT_ContextPtr context = groupUT->GetContextValue(c);
        const ULONG gates = context->GetGateQtyValue();
        for (ULONG k = 0; k < gates; ++k)
          PUSH_STEP(SetHXTIFFGate2Drv(group, static_cast<WORD>(c), context->GetGateValue(k), !byContext));
      }
    }
    IVqdUT_ContextPtr first = groupUT->GetContextValue(0);
    // Copies, because the setter overwrites both with what the driver applied.
    BYTE pulser = first->GetProbePulserValue(), receiver = first->GetProbeReceiverValue();
    PUSH_STEP(SetProbePulserAndReceiver2Drv(group, 0, true, first, pulser, receiver));
    PUSH_STEP(SetHXTIFFBeamGainOffset2Drv(group, 0, true));
    PUSH_STEP(SetHXTIFFVoltage2Drv(group));
    // From here to the reset after the loop, the beams of this group may share one written width.
    m_pushWidth.pushing = true;
    for (ULONG c = 0; c < quantity; ++c) {
      const WORD index = static_cast<WORD>(c);
      IVqdUT_ContextPtr context = groupUT->GetContextValue(c);
      if (context->GetTypeValue() == VqdUTContext_TYPE_PA) {
        PUSH_STEP(SetHXTIFFSumGain2Drv(group, index, false));
        // With a single probe, probe 0 is passed in both places; with two or more, the second
        // place gets probe 1.
        PUSH_STEP(SetHXTIFFBeam2Drv(group, index, context->GetBeamGroupValue(), groupUT->GetProbeValue(0),
                                    groupUT->GetProbeValue(groupUT->GetProbeQtyValue() > 1 ? 1 : 0)));
      }
      PUSH_STEP(SetTCG(group, index, context->GetTCGGroupValue()));
      PUSH_STEP(SetHXTIFFAscan2Drv(group, index, false));
      if (progress) m_pFeedback->SetProgress(++position);
    }
    m_pushWidth = {};
    bool adjusted = false;
    PUSH_STEP(SetHxtiffPulseWidth2Drv(group, &adjusted));
    PUSH_STEP(SetHXTIFFSmoothStateAndFrequency2Drv(group, 0, true));
    PUSH_STEP(SetHXTIFFGeneralGain2Drv(group));
    // True when gate A or gate B of the first context is timed from gate I; both gain curve calls
    // below need to know it.
    const bool onGateI = first->GetGateValue(eGate_A)->GetSynchronisationValue() == eGate_I ||
                         first->GetGateValue(eGate_B)->GetSynchronisationValue() == eGate_I;
    ApplyTCG(group, onGateI);
    SendLinearTCG2Drv(group, onGateI);
    // This has to come after the gates, since SetHXTIFFGate2Drv sends a backwall state and gain of
    // 0.
    SetBackwallEchoAttenuationState2Drv(group, eGate_B, true, 0, groupUT->GetBackwallEchoAttenuationStateValue(),
                                        groupUT->GetBackwallEchoAttenuationDBValue());
  }
  // The pulse rate and the reject level are sent once, after the last group.
  PUSH_STEP(SetHXTIFFPRFSpeed2Drv());
  WORD reject = file->GetUTPackagePointerValue()->GetRejectLevelValue();
  PUSH_STEP(SetReject2Drv(reject));
#undef PUSH_STEP
  return S_OK;
}

// Sends the settings a context needs before its gates and beams. Both kinds share type,
// rectification and averaging; conventional contexts also get probe mode and attenuation, and each
// kind has its own filter code. A context of neither kind fails with E_FAIL.
HRESULT CUTDrvLink::SetHXTIFFContext2Drv(BYTE group, WORD context, IProbeUT* probe) {
  try {
    HRESULT hr = SetHXTIFFContextType2Drv(group, context, true);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = SetHXTIFFRectification2Drv(group, context, true))) return hr;
    // Read after the type step, so that a type stored by that step selects the branch.
    const VqdUTContext_enumType type =
        IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetContextValue(context)->GetTypeValue();
    if (type == VqdUTContext_TYPE_PA) {
      if (FAILED(hr = SetHXTIFFFilterFrequency2Drv(group, context, true, probe, kAcqIoSetPaFilter))) return hr;
    } else if (type == VqdUTContext_TYPE_UT) {
      if (FAILED(hr = SetHXTIFFUTProbeMode2Drv(group, context))) return hr;
      if (FAILED(hr = SetHXTIFFAttenuation2Drv(group, context))) return hr;
      if (FAILED(hr = SetHXTIFFFilterFrequency2Drv(group, context, true, probe, kAcqIoSetUtFilter))) return hr;
    } else {
      return E_FAIL;
    }
    return SetHXTIFFUTAveragingFactor2Drv(group, context, true);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}
