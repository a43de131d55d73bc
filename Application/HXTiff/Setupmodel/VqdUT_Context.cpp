// What an acquisition context does of its own: a new context has its beam, A-scan settings, TCG
// curve and the three gates I, A and B at their default places; a context made in a file opened
// for conversion also gets the old alarm output and alarms.
#include "CoVqdUT_Context.h"

namespace {

struct DefaultGate {
  double start;
  double range;
  char level;
  EGateMeasurementMode measurementMode;
};

// Gates I, A and B, numbered like EGate.
constexpr DefaultGate kDefaultGates[] = {
    {0.0, 6.79e-6, 20, eGateMeasurementMode_Edge},
    {6.79e-6, 1.0184e-5, 25, eGateMeasurementMode_Peak},
    {1.358e-5, 6.79e-6, 30, eGateMeasurementMode_Peak},
};
constexpr ULONG kDefaultGateQty = sizeof kDefaultGates / sizeof kDefaultGates[0];

// Gives a child reference back at once; the context keeps the child.
template <class Child>
HRESULT Made(HRESULT hr, Child** child) {
  if (*child) (*child)->Release();
  *child = nullptr;
  return hr;
}

// Puts gate `n` (I, A or B) of `context` at its default place, through the gate's own setters.
HRESULT PlaceGate(IVqdUT_Context* context, USHORT n) {
  IVqdUT_Gate* gate = nullptr;
  HRESULT hr = context->GetGate(n, &gate);
  if (FAILED(hr)) return hr;
  if (!gate) return E_POINTER;
  const DefaultGate& place = kDefaultGates[n];
  hr = gate->SetStart(place.start);
  if (SUCCEEDED(hr)) hr = gate->SetRange(place.range);
  if (SUCCEEDED(hr)) hr = gate->SetLevel(place.level);
  if (SUCCEEDED(hr)) hr = gate->SetMeasurementMode(place.measurementMode);
  gate->Release();
  return hr;
}

}  // namespace

STDMETHODIMP CoVqdUT_Context::CreateDefaultTree() {
  IVqdUT_Beam* beam = nullptr;
  HRESULT hr = Made(CreateBeamGroup(&beam), &beam);
  if (FAILED(hr)) return hr;
  IVqdUT_Ascan* ascan = nullptr;
  if (FAILED(hr = Made(CreateAscanGroup(&ascan), &ascan))) return hr;
  IVqdUT_TCG* tcg = nullptr;
  if (FAILED(hr = Made(CreateTCGGroup(&tcg), &tcg))) return hr;
  const bool converting = Mode() == E_HXTIFF_MODE_FILE_OPEN;
  if (converting) {
    IVqdUT_AlarmOutput* output = nullptr;
    if (FAILED(hr = Made(CreateAlarmOutput_UseOnlyToConvertGroup(&output), &output))) return hr;
  }
  for (USHORT n = 0; n < kDefaultGateQty; ++n) {
    IVqdUT_Gate* gate = nullptr;
    if (FAILED(hr = Made(AddGate(&gate), &gate))) return hr;
    // The first three gates are I, A and B, whatever the context held before.
    if (Mode() == E_HXTIFF_MODE_MEMORY && FAILED(hr = PlaceGate(this, n))) return hr;
    if (converting) {
      IVqdUT_Alarm* alarm = nullptr;
      if (FAILED(hr = Made(AddAlarm_UseOnlyToConvert(&alarm), &alarm))) return hr;
    }
  }
  return S_OK;
}

STDMETHODIMP CoVqdUT_Context::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = KeepText(kName, u"InvalidName"))) return hr;
  // A context made for a copy has just had its gates placed by its default tree, and nothing
  // has moved them since.
  if (FilledByCopy()) return S_OK;
  // In every mode: a context written straight into a file gets its gates placed there.
  for (USHORT n = 0; n < kDefaultGateQty; ++n) {
    if (FAILED(hr = PlaceGate(this, n))) return hr;
  }
  return S_OK;
}
