// What AxisInfo does of its own: its default tree numbers its eight rulers.
#include "CoAxisInfo.h"

namespace {

constexpr ULONG kRulerQty = 8;

}  // namespace

STDMETHODIMP CoAxisInfo::CreateDefaultTree() {
  for (ULONG i = 0; i < kRulerQty; ++i) {
    IRulerInfo* added = nullptr;
    HRESULT hr = AddRulerInfo_UseOnlyToConvert(&added);
    if (added) added->Release();
    if (FAILED(hr)) return hr;
    IRulerInfo* ruler = nullptr;
    hr = GetRulerInfo_UseOnlyToConvert(i, &ruler);
    if (FAILED(hr)) return hr;
    if (!ruler) continue;
    hr = ruler->SetGroupIndex_UseOnlyToConvert(static_cast<BYTE>(i));
    ruler->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
