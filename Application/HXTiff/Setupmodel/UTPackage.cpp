// What the ultrasound package does of its own: a new package holds an indication table, one
// layout, eight attenuations and a readings mode per group mode; one made while a file is opened
// also holds the old lists that the conversion of that file reads, its user menus with the fixed
// values the old instrument gave them.
#include "CoUTPackage.h"

namespace {

constexpr ULONG kAttenuationQty = 8;
constexpr ULONG kReadingsModeQty = 2;  // conventional ultrasound, phased array
constexpr ULONG kOldUserMenuQty = 5;
constexpr ULONG kOldAlarmQty = 3;
constexpr ULONG kOldCScanViewQty = 2;

struct OldUserMenu {
  LONG userItem, menu, subMenu, param;
};
constexpr OldUserMenu kOldUserMenus[kOldUserMenuQty] = {
    {0, 3, 0, 0}, {2, 3, 0, 1}, {1, 3, 0, 2}, {10, 5, 0, 0}, {12, 19, 0, 0},
};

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

STDMETHODIMP CoUTPackage::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr) || Mode() != E_HXTIFF_MODE_FILE_OPEN) return FAILED(hr) ? hr : S_OK;
  // Through the self pointer: the menus of an opened file write their items into it.
  for (ULONG i = 0; i < kOldUserMenuQty; ++i) {
    IUserMenu* menu = nullptr;
    if (FAILED(hr = GetPAUserMenu_UseOnlyToConvert(i, &menu))) return hr;
    if (!menu) return E_POINTER;
    const OldUserMenu& values = kOldUserMenus[i];
    if (FAILED(hr = menu->SetUserItem_UseOnlyToConvert(values.userItem)) ||
        FAILED(hr = menu->SetMenuID_UseOnlyToConvert(values.menu)) ||
        FAILED(hr = menu->SetSubMenuID_UseOnlyToConvert(values.subMenu)) ||
        FAILED(hr = menu->SetParamID_UseOnlyToConvert(values.param))) {
      menu->Release();
      return hr;
    }
    menu->Release();
  }
  return S_OK;
}
