// What WedgeUT does of its own: both its texts start as "Contact", whatever the mode.
#include "CoWedgeUT.h"

namespace {

constexpr char16_t kContact[] = u"Contact";

}  // namespace

STDMETHODIMP CoWedgeUT::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (SUCCEEDED(hr)) hr = KeepText(kSerialNumber, kContact);
  if (SUCCEEDED(hr)) hr = KeepText(kModelNumber, kContact);
  return hr;
}
