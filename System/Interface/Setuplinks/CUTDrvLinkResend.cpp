// The setters that resend a value of the setup, and tell the caller when the module applied
// another one.
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// Looks up one context of the inspection file by group and context number. It catches nothing
// itself, so a _com_error raised along the chain reaches the caller; the setters below call it
// inside their try block for that reason.
IVqdUT_ContextPtr ContextOf(IHXTIFF50* file, BYTE group, WORD context) {
  return IHXTIFF50Ptr(file)->GetGroupUTPointerValue(group)->GetContextValue(context);
}

}  // namespace

// Resends two values in one call: the frequency, read from probe 0 of the group, and the smoothing
// state, read from the given context. Only the frequency is compared afterwards.
HRESULT CUTDrvLink::SetHXTIFFSmoothStateAndFrequency2Drv(BYTE group, WORD context, bool) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const double asked = groupUT->GetProbeValue(0)->GetFrequencyValue();
    // The setter takes this copy and may overwrite it, while asked keeps the setup's value for the
    // comparison.
    double hertz = asked;
    bool on = groupUT->GetContextValue(context)->GetSmoothStateValue() != 0;
    HRESULT hr = SetSmoothStateAndFrequency2Drv(group, context, true, hertz, on);
    // A failure code goes back as it is; E_FAIL is returned only when the call succeeded but left
    // another frequency in hertz. The setters below that compare a value follow the same pattern.
    return SUCCEEDED(hr) && hertz != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFContextType2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    // The type comes from the given context even when allContexts is set, so that one context
    // supplies the value for the whole call.
    const VqdUTContext_enumType asked = ContextOf(m_InspectionFile, group, context)->GetTypeValue();
    VqdUTContext_enumType type = asked;
    HRESULT hr = SetContextType2Drv(group, context, allContexts, type);
    return SUCCEEDED(hr) && type != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFCompression2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    DWORD scale = ContextOf(m_InspectionFile, group, context)->GetScaleFactorValue();
    // The result is handed on directly: unlike its neighbours, this setter does not compare the
    // scale factor after the call.
    return SetCompression2Drv(group, context, allContexts, scale);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFRectification2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    const BYTE asked = ContextOf(m_InspectionFile, group, context)->GetRectificationStateValue();
    BYTE value = asked;
    // value goes in as the setup's rectification state and is compared on return, so it must stay
    // a separate variable from asked.
    HRESULT hr = SetRectification2Drv(group, context, allContexts, value);
    return SUCCEEDED(hr) && value != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFSumGain2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    IVqdUT_ContextPtr c = ContextOf(m_InspectionFile, group, context);
    // Automatic mode and gain travel together in one call, and the gain is passed along even when
    // automatic is true.
    bool automatic = c->GetSumGainAutoValue() != 0;
    double gain = c->GetSumGainValue();
    return SetSumGain2Drv(group, context, allContexts, automatic, gain);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Resends the group's pulse width and passes the caller's adjusted pointer straight through to the
// setter. Each failing path here, including a width that came back different, calls Fatal with its
// line before returning its code.
HRESULT CUTDrvLink::SetHxtiffPulseWidth2Drv(BYTE group, bool* adjusted) {
  try {
    const double asked = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetPulseWidthValue();
    double width = asked;
    HRESULT hr = SetPulseWidth2Drv(group, &width, adjusted);
    if (FAILED(hr)) {
      Fatal(__LINE__);
      return hr;
    }
    // Tested only after the failure check above, so a width that differs is reported as E_FAIL for
    // a call that itself succeeded.
    if (width != asked) {
      Fatal(__LINE__);
      return E_FAIL;
    }
    return hr;
  } catch (const _com_error&) {
    Fatal(__LINE__);
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFUTProbeMode2Drv(BYTE group, WORD context) {
  try {
    // The probe mode is read from the group; the context is not used for the lookup, only handed
    // on to the setter.
    const VqdUTReceiver_enumMode asked = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetProbeModeValue();
    VqdUTReceiver_enumMode mode = asked;
    HRESULT hr = SetUTProbeMode2Drv(group, context, mode);
    return SUCCEEDED(hr) && mode != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFUTAveragingFactor2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    // Like the context type, the averaging factor is taken from this one context, whatever
    // allContexts says.
    const VqdUT_enumAveragingFactor asked = ContextOf(m_InspectionFile, group, context)->GetAveragingFactorValue();
    VqdUT_enumAveragingFactor factor = asked;
    HRESULT hr = SetUTAveragingFactor2Drv(group, context, allContexts, factor);
    return SUCCEEDED(hr) && factor != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFFilterFrequency2Drv(BYTE group, WORD context, bool allContexts, IProbeUT* probe,
                                                 DWORD code) {
  try {
    // Only the filter type comes from the setup; probe and code are the caller's and are passed on
    // untouched.
    BYTE filter = ContextOf(m_InspectionFile, group, context)->GetFilterTypeValue();
    return SetFilterFrequency2Drv(group, context, allContexts, probe, code, filter);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFGeneralGain2Drv(BYTE group) {
  try {
    const double asked = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetGainValue();
    double gain = asked;
    HRESULT hr = SetGeneralGain2Drv(group, gain);
    // The gain is compared in steps of a tenth, so the asked value is first brought onto that
    // grid: 12.34 gives 123.4 + 0.5 = 123.9, cut to 123, hence 12.3. Comparing with the raw 12.34
    // would report a mismatch for a gain of 12.3.
    const double rounded = std::trunc(asked * 10.0 + 0.5) * 0.1;
    // Multiples of 0.1 are not exact in binary, so a tiny tolerance replaces the plain inequality
    // used by the other setters.
    return SUCCEEDED(hr) && std::fabs(gain - rounded) >= 5e-10 ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFPRFSpeed2Drv() {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    IUTPackagePtr package = file->GetUTPackagePointerValue();
    WORD prf = package->GetAcquisitionRateValue();
    // Optimising needs both the optimum rate mode and a first axis positioned by time. The patch
    // and its axis are read only if the mode test has passed.
    const bool optimise = package->GetAcquisitionRateModeValue() == VqdUT_ACQ_RATE_MODE_OPTIMUM &&
                          file->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue() == eAxisPositioning_Time;
    return SetPRFSpeed2Drv(prf, optimise);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetHXTIFFAttenuation2Drv(BYTE group, WORD context) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    // The attenuation state is stored per receiver in the package, not in the context, so the
    // context's receiver number is needed first. Contexts that share a receiver therefore read the
    // same state.
    const BYTE receiver = ContextOf(m_InspectionFile, group, context)->GetProbeReceiverValue();
    const bool asked = file->GetUTPackagePointerValue()->GetAttenuationValue(receiver)->GetStateValue() != 0;
    bool on = asked;
    HRESULT hr = SetAttenuation2Drv(group, context, on);
    return SUCCEEDED(hr) && on != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}
