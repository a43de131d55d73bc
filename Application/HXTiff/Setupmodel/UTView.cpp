// What a channel group's view settings do of their own: a new one shows one view of each kind
// and two C-scans, the first of the amplitude and the second of the thickness.
#include "CoUTView.h"

namespace {

// Adds one view through `add`; the list keeps it.
template <class View, class Add>
HRESULT AddView(Add add) {
  View* view = nullptr;
  const HRESULT hr = add(&view);
  if (view) view->Release();
  return hr;
}

}  // namespace

STDMETHODIMP CoUTView::CreateDefaultTree() {
  HRESULT hr = AddView<IAScanView>([this](IAScanView** view) { return AddAScanView(view); });
  if (FAILED(hr)) return hr;
  if (FAILED(hr = AddView<IBScanView>([this](IBScanView** view) { return AddBScanView(view); }))) return hr;
  const eCScanDataSource sources[] = {eCScanDataSource_AAmplitude, eCScanDataSource_Thickness};
  for (ULONG n = 0; n < 2; ++n) {
    if (FAILED(hr = AddView<ICScanView>([this](ICScanView** view) { return AddCScanView(view); }))) return hr;
    ICScanView* view = nullptr;
    GetCScanView(n, &view);
    if (!view) continue;
    hr = view->SetDataSource(sources[n]);
    view->Release();
    if (FAILED(hr)) return hr;
  }
  hr = AddView<ISScanView>([this](ISScanView** view) { return AddSScanView(view); });
  return FAILED(hr) ? hr : S_OK;
}
