// What UTDisplay does of its own: made while a file is opened, it holds the eighteen axis
// information groups of old files, which are never copied.
#include "Application/HXTiff/Common/FailureText.h"
#include "CoUTDisplay.h"

namespace {

constexpr LPCTSTR kSourcePath = u"Application\\HXTiff\\Setupmodel\\UTDisplay";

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

// Nothing is copied; a destination that is no display of this kind is no failure either.
STDMETHODIMP CoUTDisplay::Transfert(IUTDisplay* _pIDestGroup) {
  return hxtiff::RunGuarded(GetRegistration().progId, IID_IUTDisplay, kSourcePath, __LINE__, [&] {
    if (!_pIDestGroup) _com_issue_error(E_POINTER);
    IUTDisplay* display = nullptr;
    const HRESULT hr = _pIDestGroup->QueryInterface(IID_IUTDisplay, reinterpret_cast<void**>(&display));
    if (display) display->Release();
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  });
}
