#include "Platform/Com/tests/Remote/RelayObject.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "Platform/Com/SafeArray.h"

STDMETHODIMP RelayItem::get_Name(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
  return S_OK;
}

STDMETHODIMP RelayItem::put_Name(BSTR name) {
  m_name.assign(name ? name : u"", SysStringLen(name));
  return S_OK;
}

STDMETHODIMP Relay::Reverse(BSTR text, BSTR* reversed) {
  if (!reversed) return E_POINTER;
  std::u16string value(text ? text : u"", SysStringLen(text));
  std::reverse(value.begin(), value.end());
  *reversed = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return S_OK;
}

STDMETHODIMP Relay::Twice(VARIANT* value) {
  if (!value) return E_POINTER;
  if (V_VT(value) == VT_I4) {
    V_I4(value) *= 2;
  } else if (V_VT(value) == VT_BSTR) {
    std::u16string text(V_BSTR(value), SysStringLen(V_BSTR(value)));
    text += text;
    VariantClear(value);
    V_VT(value) = VT_BSTR;
    V_BSTR(value) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  } else if (V_VT(value) == (VT_ARRAY | VT_I4) && V_ARRAY(value)) {
    SAFEARRAY* array = V_ARRAY(value);
    LONG* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::reverse(data, data + array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
  }
  return S_OK;
}

STDMETHODIMP Relay::Sum(SAFEARRAY** values, LONG* total, DOUBLE* mean) {
  if (!values || !*values || !total || !mean) return E_POINTER;
  LONG* data = nullptr;
  HRESULT hr = SafeArrayAccessData(*values, reinterpret_cast<void**>(&data));
  if (FAILED(hr)) return hr;
  const ULONG count = (*values)->rgsabound[0].cElements;
  LONG sum = 0;
  for (ULONG i = 0; i < count; ++i) sum += data[i];
  SafeArrayUnaccessData(*values);
  *total = sum;
  *mean = count ? static_cast<double>(sum) / count : 0.0;
  return S_OK;
}

STDMETHODIMP Relay::Items(LONG count, SAFEARRAY** texts) {
  if (!texts) return E_POINTER;
  if (count < 0) return E_INVALIDARG;
  *texts = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(count));
  for (LONG i = 0; i < count; ++i) {
    std::string text = "item " + std::to_string(i);
    std::u16string wide(text.begin(), text.end());
    BSTR element = SysAllocString(wide.c_str());
    SafeArrayPutElement(*texts, &i, element);
    SysFreeString(element);
  }
  return S_OK;
}

STDMETHODIMP Relay::Describe(VARIANT value, BSTR* description) {
  if (!description) return E_POINTER;
  VARIANT text;
  VariantInit(&text);
  std::string vt = std::to_string(V_VT(&value));
  std::u16string result(vt.begin(), vt.end());
  result += u":";
  if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
    result.append(V_BSTR(&text), SysStringLen(V_BSTR(&text)));
  VariantClear(&text);
  *description = SysAllocStringLen(result.data(), static_cast<UINT>(result.size()));
  return S_OK;
}

STDMETHODIMP Relay::Fail(LONG code, BSTR description) {
  return Error(description, IID_IRelay, static_cast<HRESULT>(code));
}

STDMETHODIMP Relay::Ring(BSTR message) {
  const LONG number = ++m_rings;
  m_events.Fire<IRelayEvents>([&](IRelayEvents* sink) { sink->Rung(message, number); });
  return S_OK;
}

STDMETHODIMP Relay::Rename(IRelayItem* item, BSTR name, BSTR* previous) {
  if (!item || !previous) return E_POINTER;
  HRESULT hr = item->get_Name(previous);
  if (SUCCEEDED(hr)) hr = item->put_Name(name);
  return hr;
}

STDMETHODIMP Relay::get_Item(LONG number, IRelayItem** item) {
  if (!item) return E_POINTER;
  platform::ComObject<RelayItem>* made = nullptr;
  HRESULT hr = platform::CreateComObject(&made);
  if (FAILED(hr)) return hr;
  std::string name = "item " + std::to_string(number);
  made->m_name.assign(name.begin(), name.end());
  *item = made;  // the creation's reference goes to the caller
  return S_OK;
}

STDMETHODIMP Relay::get_Process(LONG* id) {
  if (!id) return E_POINTER;
  *id = static_cast<LONG>(::getpid());
  return S_OK;
}

STDMETHODIMP Relay::Crash() {
  ::_exit(3);
}
