// What DefectUT does of its own: a new indication's comment is a hyphen.
#include "CoDefectUT.h"

STDMETHODIMP CoDefectUT::InitWithFileOrDefault() {
  const HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  KeepText(kComments, u"-");
  return S_OK;
}
