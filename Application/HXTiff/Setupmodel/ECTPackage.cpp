// The package's C-scan configurations are not held yet.
#include "CoECTPackage.h"

// The out pointer is cleared before the refusal, so a caller that releases whatever it got finds
// null.
STDMETHODIMP CoECTPackage::AddECTCScanConfig(IDispatch** _ppCreatedIECTCScanConfig) {
  if (_ppCreatedIECTCScanConfig) *_ppCreatedIECTCScanConfig = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CoECTPackage::FindECTCScanConfig(IDispatch*, LONG*) { return E_NOTIMPL; }

STDMETHODIMP CoECTPackage::GetECTCScanConfig(ULONG, IDispatch** _ppIECTCScanConfig) {
  if (_ppIECTCScanConfig) *_ppIECTCScanConfig = nullptr;
  return E_NOTIMPL;
}

// Unlike its neighbours this call succeeds: with a quantity of zero, a loop over the
// configurations ends before it asks for one.
STDMETHODIMP CoECTPackage::GetECTCScanConfigQty(ULONG* _pdwECTCScanConfigQty) {
  if (!_pdwECTCScanConfigQty) return E_POINTER;
  *_pdwECTCScanConfigQty = 0;
  return S_OK;
}

STDMETHODIMP CoECTPackage::InsertECTCScanConfig(ULONG) { return E_NOTIMPL; }

STDMETHODIMP CoECTPackage::RemoveECTCScanConfig(ULONG) { return E_NOTIMPL; }
