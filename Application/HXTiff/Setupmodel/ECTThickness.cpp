// What the thickness settings do of their own: a new group in memory names its result files after
// the template "Thickness####".
#include "CoECTThickness.h"

namespace {

constexpr OLECHAR kDefaultTemplate[] = u"Thickness####";

}  // namespace

STDMETHODIMP CoECTThickness::InitWithFileOrDefault() {
  const HRESULT hr = Defaults();
  if (FAILED(hr) || Mode() != E_HXTIFF_MODE_MEMORY) return hr;
  _bstr_t text(kDefaultTemplate);
  BSTR value = text;
  return PutValue(kFilenameTemplate, &value, false);
}
