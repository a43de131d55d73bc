// What the conductivity settings do of their own: a new group in memory names its result files
// after the template "Conductivity####".
#include "CoECTConductivity.h"

namespace {

constexpr OLECHAR kDefaultTemplate[] = u"Conductivity####";

}  // namespace

STDMETHODIMP CoECTConductivity::InitWithFileOrDefault() {
  const HRESULT hr = Defaults();
  if (FAILED(hr) || Mode() != E_HXTIFF_MODE_MEMORY) return hr;
  _bstr_t text(kDefaultTemplate);
  BSTR value = text;
  return PutValue(kFilenameTemplate, &value, false);
}
