// What the old device group does of its own: a new one holds one context, eight probe modes and
// eight attenuations.
#include "CoDeviceVqdUT.h"

namespace {

// Gives a child reference back at once; the group keeps the child.
template <class Child>
HRESULT Made(HRESULT hr, Child** child) {
  if (*child) (*child)->Release();
  *child = nullptr;
  return hr;
}

constexpr int kProbeModeQty = 8;
constexpr int kAttenuationQty = 8;

}  // namespace

STDMETHODIMP CoDeviceVqdUT::CreateDefaultTree() {
  IVqdUT_Context* context = nullptr;
  HRESULT hr = Made(AddContext(&context), &context);
  for (int n = 0; SUCCEEDED(hr) && n < kProbeModeQty; ++n) {
    IVqdUT_ProbeMode* mode = nullptr;
    hr = Made(AddProbeMode(&mode), &mode);
  }
  for (int n = 0; SUCCEEDED(hr) && n < kAttenuationQty; ++n) {
    IVqdUT_Attenuation* attenuation = nullptr;
    hr = Made(AddAttenuation(&attenuation), &attenuation);
  }
  return hr;
}
