// What a channel group does of its own: its default children (rulers for every axis and the three
// palettes of the group base among them), and the settings it reads and writes through its
// children: the wedge delay, the pulse width and the calibration states; and the global numbers of
// its contexts.
#include "CoGroupUT.h"
#include "Application/HXTiff/Setupmodel/GroupUTContexts.h"

namespace {

constexpr ULONG kRulerQty = E_UTAXIS_TYPE_QTY;
constexpr ULONG kInfoPaletteQty = E_UTPALETTE_TYPE_TOFD + 1;

// The range a new palette of kind `palette` shows.
double PaletteStartDefault(ULONG palette) { return palette == E_UTPALETTE_TYPE_TOFD ? 25.0 : 0.0; }

double PaletteEndDefault(ULONG palette) {
  switch (palette) {
    case E_UTPALETTE_TYPE_DEPTH: return 0.01;
    case E_UTPALETTE_TYPE_TOFD: return 75.0;
    default: return 100.0;
  }
}

// Runs one creating operation and lets go of what it hands back: the group keeps the child.
template <class Child, class Create>
HRESULT Make(Create create) {
  Child* child = nullptr;
  const HRESULT hr = create(&child);
  if (child) child->Release();
  return hr;
}

// An element of a child list, or null when the list has none at that position.
template <class Child, class Count, class Get>
Child* ElementAt(Count count, Get get, ULONG number) {
  ULONG quantity = 0;
  if (FAILED(count(&quantity)) || number >= quantity) return nullptr;
  Child* child = nullptr;
  if (FAILED(get(number, &child))) return nullptr;
  return child;
}

}  // namespace

STDMETHODIMP CoGroupUT::CreateDefaultTree() {
  HRESULT hr = Make<IGroupBase>([this](IGroupBase** c) { return CreateGroupBaseGroup(c); });
  if (SUCCEEDED(hr)) hr = Make<IUTView>([this](IUTView** c) { return CreateUTViewGroup(c); });
  if (SUCCEEDED(hr)) hr = Make<ICalculator>([this](ICalculator** c) { return CreateCalculatorGroup(c); });
  for (int n = 0; n < 2 && SUCCEEDED(hr); ++n) hr = Make<IProbeUT>([this](IProbeUT** c) { return AddProbe(c); });
  for (int n = 0; n < 2 && SUCCEEDED(hr); ++n) hr = Make<IWedgeUT>([this](IWedgeUT** c) { return AddWedge(c); });
  if (SUCCEEDED(hr)) hr = Make<IVqdUT_Context>([this](IVqdUT_Context** c) { return AddContext(c); });
  if (FAILED(hr)) return hr;

  // The group base shows a ruler for every axis and the three palettes; a file being written
  // gets the groups, and their values come with the copy that fills it.
  IGroupBase* base = nullptr;
  GetGroupBaseGroup(&base);
  if (base) {
    const bool memory = Mode() == E_HXTIFF_MODE_MEMORY;
    for (ULONG axis = 0; axis < kRulerQty && SUCCEEDED(hr); ++axis) {
      hr = Make<IRulerInfo>([base](IRulerInfo** c) { return base->AddRulerInfo(c); });
      if (FAILED(hr) || !memory) continue;
      IRulerInfo* ruler = nullptr;
      base->GetRulerInfo(axis, &ruler);
      if (!ruler) continue;
      hr = ruler->SetAxisType(axis);
      ruler->Release();
    }
    for (ULONG kind = 0; kind < kInfoPaletteQty && SUCCEEDED(hr); ++kind) {
      hr = Make<IInfoPalette>([base](IInfoPalette** c) { return base->AddInfoPalette(c); });
      if (FAILED(hr) || !memory) continue;
      IInfoPalette* palette = nullptr;
      base->GetInfoPalette(kind, &palette);
      if (!palette) continue;
      hr = palette->SetPaletteIndex(static_cast<BYTE>(kind));
      if (SUCCEEDED(hr)) hr = palette->SetPaletteStart(PaletteStartDefault(kind));
      if (SUCCEEDED(hr)) hr = palette->SetPaletteEnd(PaletteEndDefault(kind));
      palette->Release();
    }
    base->Release();
    if (FAILED(hr)) return hr;
  }

  hr = Make<IWedgeUT>([this](IWedgeUT** c) { return CreateInterfaceUT_UseOnlyToConvertGroup(c); });
  if (SUCCEEDED(hr)) hr = Make<IProbeUT>([this](IProbeUT** c) { return CreateProbeUT_UseOnlyToConvertGroup(c); });
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoGroupUT::GetWedgeDelay(DOUBLE* _pdDelay) {
  if (!_pdDelay) return S_FALSE;
  IWedgeUT* wedge = ElementAt<IWedgeUT>([this](ULONG* n) { return GetWedgeQty(n); },
                                        [this](ULONG i, IWedgeUT** w) { return GetWedge(i, w); }, eTxWedge);
  if (!wedge) return S_FALSE;
  const HRESULT hr = wedge->GetDelay(_pdDelay);
  wedge->Release();
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoGroupUT::SetWedgeDelay(DOUBLE _dDelay) {
  ULONG quantity = 0;
  HRESULT hr = GetWedgeQty(&quantity);
  for (ULONG n = 0; n < quantity && SUCCEEDED(hr); ++n) {
    IWedgeUT* wedge = nullptr;
    hr = GetWedge(n, &wedge);
    if (!wedge) continue;
    hr = wedge->SetDelay(_dDelay);
    wedge->Release();
  }
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoGroupUT::GetIsTOFDCalibrated(LONG* _pbIsTOFDCalibrated) {
  if (!_pbIsTOFDCalibrated) return E_POINTER;
  *_pbIsTOFDCalibrated = 0;
  auto mode = VqdUTReceiver_MODE_QTY;
  HRESULT hr = GetProbeMode(&mode);
  if (FAILED(hr) || mode != VqdUTReceiver_MODE_TOFD) return FAILED(hr) ? hr : S_OK;
  LONG velocity = 0, wedgeDelay = 0;
  if (SUCCEEDED(hr)) hr = GetIsVelocityCalibrated(&velocity);
  if (SUCCEEDED(hr)) hr = GetIsWedgeDelayCalibrated(&wedgeDelay);
  if (FAILED(hr)) return hr;
  *_pbIsTOFDCalibrated = velocity || wedgeDelay ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CoGroupUT::GetIsCalibratedForAtLeastOneCalibration(LONG* _pbIsCalibratedForAtLeastOneCalibration) {
  if (!_pbIsCalibratedForAtLeastOneCalibration) return E_POINTER;
  *_pbIsCalibratedForAtLeastOneCalibration = 0;
  LONG velocity = 0, wedgeDelay = 0, sensitivity = 0;
  HRESULT hr = GetIsVelocityCalibrated(&velocity);
  if (SUCCEEDED(hr)) hr = GetIsWedgeDelayCalibrated(&wedgeDelay);
  if (SUCCEEDED(hr)) hr = GetIsSensitivityCalibrated(&sensitivity);
  if (FAILED(hr)) return hr;
  *_pbIsCalibratedForAtLeastOneCalibration = velocity || wedgeDelay || sensitivity ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CoGroupUT::GetPulseWidth(DOUBLE* _pdPulseWidthInSecond) {
  if (!_pdPulseWidthInSecond) return S_FALSE;
  IVqdUT_Context* context = ElementAt<IVqdUT_Context>(
      [this](ULONG* n) { return GetContextQty(n); },
      [this](ULONG i, IVqdUT_Context** c) { return GetContext(i, c); }, 0);
  if (!context) return S_FALSE;
  const HRESULT hr = context->GetPulseWidth(_pdPulseWidthInSecond);
  context->Release();
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoGroupUT::SetPulseWidth(DOUBLE _dPulseWidthInSecond) {
  ULONG quantity = 0;
  HRESULT hr = GetContextQty(&quantity);
  // Every context that fires a beam, and every element of that beam.
  for (ULONG n = 0; n < quantity && SUCCEEDED(hr); ++n) {
    IVqdUT_Context* context = nullptr;
    hr = GetContext(n, &context);
    if (!context) continue;
    IVqdUT_Beam* beam = nullptr;
    context->GetBeamGroup(&beam);
    if (beam) {
      hr = context->SetPulseWidth(_dPulseWidthInSecond);
      BYTE elements = 0;
      if (SUCCEEDED(hr)) hr = beam->GetElementQuantity(&elements);
      for (BYTE element = 0; element < elements && SUCCEEDED(hr); ++element)
        hr = beam->SetEmitterWidth(element, _dPulseWidthInSecond);
      beam->Release();
    }
    context->Release();
  }
  return FAILED(hr) ? hr : S_OK;
}

namespace hxtiff {

HRESULT NumberContexts(IGroupUT* group, ULONG* next) {
  if (!group || !next) return E_POINTER;
  ULONG quantity = 0;
  USHORT current = 0;
  HRESULT hr = group->SetFirstContext(static_cast<USHORT>(*next));
  if (SUCCEEDED(hr)) hr = group->GetContextQty(&quantity);
  if (SUCCEEDED(hr)) hr = group->GetCurrentContext(&current);
  if (FAILED(hr)) return hr;
  if (quantity == 0) {
    hr = group->SetCurrentContext(0);
    return FAILED(hr) ? hr : group->SetLastContext(0);
  }
  if (current >= quantity) hr = group->SetCurrentContext(static_cast<USHORT>(quantity - 1));
  *next += quantity;
  return FAILED(hr) ? hr : group->SetLastContext(static_cast<USHORT>(*next - 1));
}

}  // namespace hxtiff
