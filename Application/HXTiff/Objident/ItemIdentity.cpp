#include "Application/HXTiff/Objident/ItemIdentity.h"

#include "Application/HXTiff/Common/FailureText.h"

namespace {

constexpr LPCTSTR kSourcePath = u"Application/HXTiff/Objident/ItemIdentity";

CString FromBstr(BSTR text) { return text ? CString(text, static_cast<int>(SysStringLen(text))) : CString(); }

template <typename Operation>
HRESULT Guard(REFIID iid, int line, Operation&& operation) {
  return hxtiff::RunGuarded(ItemIdentity::GetRegistration().progId, iid, kSourcePath, line, operation);
}

}  // namespace

OBJECT_ENTRY_AUTO(CLSID_ItemIdentity, ItemIdentity);

STDMETHODIMP ItemIdentity::get_Id(LONG* id) {
  if (!id) return E_POINTER;
  *id = m_id.load();
  return S_OK;
}

STDMETHODIMP ItemIdentity::put_Id(LONG id) {
  m_id.store(id);
  return S_OK;
}

STDMETHODIMP ItemIdentity::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  std::lock_guard<std::mutex> hold(m_nameLock);
  *name = SysAllocStringLen(m_name.GetString(), static_cast<UINT>(m_name.GetLength()));
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ItemIdentity::SetName(BSTR name) {
  try {
    const CString text = FromBstr(name);
    std::lock_guard<std::mutex> hold(m_nameLock);
    m_name = text;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP ItemIdentity::Define(LONG id, BSTR name) {
  try {
    Store(id, FromBstr(name));
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP ItemIdentity::Set(IItemIdentity* source) {
  return Guard(IID_IItemIdentity, __LINE__, [&] {
    IItemIdentityPtr identity;
    if (!source || FAILED(source->QueryInterface(IID_IItemIdentity, reinterpret_cast<void**>(&identity))) ||
        !identity)
      _com_issue_error(E_POINTER);
    // Both values are read before either is stored, so that a failure leaves this one as it was.
    const LONG id = identity->GetId();
    const _bstr_t name = identity->GetNameValue();
    Store(id, CString(static_cast<const WCHAR*>(name), static_cast<int>(name.length())));
  });
}

STDMETHODIMP ItemIdentity::Equals(IUnknown* object, LONG* equals) {
  return Guard(IID_IEqualityObject, __LINE__, [&] {
    if (!equals) _com_issue_error(E_POINTER);
    *equals = 0;
    if (!object) _com_issue_error(E_POINTER);
    IIdentityPropertyPtr property;
    const HRESULT hr = object->QueryInterface(IID_IIdentityProperty, reinterpret_cast<void**>(&property));
    if (hr == E_NOINTERFACE || (SUCCEEDED(hr) && !property)) _com_issue_error(E_POINTER);
    if (FAILED(hr)) _com_issue_error(hr);
    const IItemIdentityPtr identity = property->GetIdentity();
    if (!identity) _com_issue_error(E_POINTER);
    // Only the ids count: two identities with different names are still the same item.
    *equals = identity->GetId() == m_id.load() ? 1 : 0;
  });
}

void ItemIdentity::Store(LONG id, const CString& name) {
  std::lock_guard<std::mutex> hold(m_nameLock);
  m_name = name;
  m_id.store(id);
}
