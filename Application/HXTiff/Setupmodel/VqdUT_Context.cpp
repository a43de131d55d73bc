// What an acquisition context does of its own: a new context has its beam, A-scan settings, TCG
// curve and the three gates I, A and B at their default places; a context made in a file opened
// for conversion also gets the old alarm output and alarms.
#include "CoVqdUT_Context.h"
#include "CoVqdUT_Gate.h"

#include <iterator>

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
  // The context keeps its children: none is handed out.
  HRESULT hr = CreateSingle(kBeamGroup, nullptr);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CreateSingle(kAscanGroup, nullptr))) return hr;
  if (FAILED(hr = CreateSingle(kTCGGroup, nullptr))) return hr;
  const bool converting = Mode() == E_HXTIFF_MODE_FILE_OPEN;
  if (converting && FAILED(hr = CreateSingle(kAlarmOutput_UseOnlyToConvertGroup, nullptr))) return hr;
  const bool placing = Mode() == E_HXTIFF_MODE_MEMORY;
  ULONG held = 0;
  if (placing && FAILED(hr = GetChildQty(kGate, &held))) return hr;
  // The same for `gate`, a gate of this module just made: given as its own setters give them,
  // without asking for it.
  const auto placeMade = [](CHXTGroupBase& gate, USHORT n) {
    const DefaultGate& place = kDefaultGates[n];
    const PlacedValue values[] = {
        {CoVqdUT_Gate::kStart, &place.start},
        {CoVqdUT_Gate::kRange, &place.range},
        {CoVqdUT_Gate::kLevel, &place.level},
        {CoVqdUT_Gate::kMeasurementMode, &place.measurementMode},
    };
    return PlaceValues(gate, values, std::size(values));
  };
  for (USHORT n = 0; n < kDefaultGateQty; ++n) {
    CHXTGroupBase* made = nullptr;
    if (FAILED(hr = AddChildGroup(kGate, CoVqdUT_Gate::kSchema, &made))) return hr;
    // The first three gates are I, A and B, whatever the context held before: the gate just
    // made is gate n only where the context held none.
    if (placing) {
      hr = made && held == 0 ? placeMade(*made, n) : PlaceGate(this, n);
      if (FAILED(hr)) return hr;
    }
    if (converting && FAILED(hr = AddChild(kAlarm_UseOnlyToConvert, nullptr))) return hr;
  }
  return S_OK;
}

STDMETHODIMP CoVqdUT_Context::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  // In memory the defaults have named it so already.
  if (Mode() != E_HXTIFF_MODE_MEMORY && FAILED(hr = KeepText(kName, u"InvalidName"))) return hr;
  // A context made for a copy has just had its gates placed by its default tree, and nothing
  // has moved them since.
  if (FilledByCopy()) return S_OK;
  // In every mode: a context written straight into a file gets its gates placed there.
  for (USHORT n = 0; n < kDefaultGateQty; ++n) {
    if (FAILED(hr = PlaceGate(this, n))) return hr;
  }
  return S_OK;
}
