// What UTDisplay does of its own: made while a file is opened, it holds the eighteen axis
// information groups of old files.
#include "CoUTDisplay.h"

namespace {

constexpr ULONG kAxisInfoQty = 18;

}  // namespace

STDMETHODIMP CoUTDisplay::CreateDefaultTree() {
  if (Mode() != E_HXTIFF_MODE_FILE_OPEN) return S_OK;
  for (ULONG i = 0; i < kAxisInfoQty; ++i) {
    IAxisInfo* added = nullptr;
    const HRESULT hr = AddAxisInfo_UseOnlyToConvert(&added);
    if (added) added->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
