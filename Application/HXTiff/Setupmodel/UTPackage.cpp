// What the ultrasound package does of its own: a new package holds an indication table, one
// layout, eight attenuations and a readings mode per group mode; one made while a file is opened
// also holds the old lists that the conversion of that file reads.
#include "CoUTPackage.h"

namespace {

constexpr ULONG kAttenuationQty = 8;
constexpr ULONG kReadingsModeQty = 2;  // conventional ultrasound, phased array
constexpr ULONG kOldUserMenuQty = 5;
constexpr ULONG kOldAlarmQty = 3;
constexpr ULONG kOldCScanViewQty = 2;

// Makes `count` children through `add`; the package keeps them.
template <class Child, class Add>
HRESULT Make(ULONG count, Add add) {
  for (ULONG i = 0; i < count; ++i) {
    Child* child = nullptr;
    const HRESULT hr = add(&child);
    if (child) child->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

STDMETHODIMP CoUTPackage::CreateDefaultTree() {
  const bool opening = Mode() == E_HXTIFF_MODE_FILE_OPEN;
  HRESULT hr = Make<IDefectTableUT>(1, [this](IDefectTableUT** c) { return CreateDefectTableUTGroup(c); });
  if (SUCCEEDED(hr)) hr = Make<ILayout>(1, [this](ILayout** c) { return AddLayout(c); });
  if (SUCCEEDED(hr) && opening)
    hr = Make<IUserMenu>(kOldUserMenuQty, [this](IUserMenu** c) { return AddPAUserMenu_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr))
    hr = Make<IVqdUT_Attenuation>(kAttenuationQty, [this](IVqdUT_Attenuation** c) { return AddAttenuation(c); });
  if (SUCCEEDED(hr))
    hr = Make<IReadingsMode>(kReadingsModeQty, [this](IReadingsMode** c) { return AddReadingsMode(c); });
  if (FAILED(hr) || !opening) return FAILED(hr) ? hr : S_OK;
  hr = Make<IVqdUT_Alarm>(kOldAlarmQty, [this](IVqdUT_Alarm** c) { return AddAlarm_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr)) hr = Make<IAScanView>(1, [this](IAScanView** c) { return AddAScanView_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr)) hr = Make<IBScanView>(1, [this](IBScanView** c) { return AddBScanView_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr))
    hr = Make<ICScanView>(kOldCScanViewQty, [this](ICScanView** c) { return AddCScanView_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr)) hr = Make<ISScanView>(1, [this](ISScanView** c) { return AddSScanView_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr)) hr = Make<ICalculator>(1, [this](ICalculator** c) { return AddCalculator_UseOnlyToConvert(c); });
  return FAILED(hr) ? hr : S_OK;
}
