/*
 * Holds a request and its two parameters for later reading: nothing runs when they are set, and
 * only the request is range-checked.
 */
#include "Application/HXTiff/Setupmodel/HXTIFFProcess.h"

OBJECT_ENTRY_AUTO(CLSID_HXTIFFProcess, CoHXTIFFProcess);

STDMETHODIMP CoHXTIFFProcess::get_eProcessToDo(enum_HXTIFFProcess* pVal) {
  // A null pointer gives E_FAIL here, but E_POINTER in the two parameter getters.
  if (!pVal) return E_FAIL;
  *pVal = m_request;
  return S_OK;
}

STDMETHODIMP CoHXTIFFProcess::put_eProcessToDo(enum_HXTIFFProcess newVal) {
  // A refused value leaves the earlier request in place.
  if (static_cast<LONG>(newVal) >= eProcessEnumItemQty) return E_FAIL;
  m_request = newVal;
  return S_OK;
}

STDMETHODIMP CoHXTIFFProcess::get_FirstlParam(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_first;
  return S_OK;
}

STDMETHODIMP CoHXTIFFProcess::put_FirstlParam(LONG newVal) {
  m_first = newVal;
  return S_OK;
}

STDMETHODIMP CoHXTIFFProcess::get_SecondlParam(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_second;
  return S_OK;
}

STDMETHODIMP CoHXTIFFProcess::put_SecondlParam(LONG newVal) {
  m_second = newVal;
  return S_OK;
}
