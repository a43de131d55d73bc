#include "Platform/Com/ComObject.h"

#include <atomic>
#include <new>
#include <string>

#include "Platform/Kernel/FormatMessage.h"

namespace platform {

HRESULT InternalQueryInterface(void* object, const InterfaceEntry* map, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    IUnknown* unknown = map[0].cast(object);
    unknown->AddRef();
    *result = unknown;
    return S_OK;
  }
  for (const InterfaceEntry* entry = map; entry->cast || entry->query; ++entry) {
    if (!IsEqualIID(*entry->iid, iid)) continue;
    if (entry->query) {
      HRESULT hr = entry->query(object, iid, result);
      if (FAILED(hr)) *result = nullptr;
      return hr;
    }
    IUnknown* found = entry->cast(object);
    found->AddRef();
    *result = found;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT InterfaceSupportsErrorInfo(const InterfaceEntry* map, REFIID iid) {
  if (IsEqualIID(iid, IID_IUnknown)) return S_FALSE;
  for (const InterfaceEntry* entry = map; entry->cast || entry->query; ++entry)
    if (entry->cast && IsEqualIID(*entry->iid, iid)) return S_OK;
  return S_FALSE;
}

namespace {

class ErrorInfoTearOff final : public ISupportErrorInfo {
 public:
  ErrorInfoTearOff(IUnknown* owner, void* object, HRESULT (*answer)(void*, REFIID))
      : m_owner(owner), m_object(object), m_answer(answer) {
    m_owner->AddRef();
  }
  ErrorInfoTearOff(const ErrorInfoTearOff&) = delete;
  ErrorInfoTearOff& operator=(const ErrorInfoTearOff&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (IsEqualIID(iid, IID_ISupportErrorInfo)) {
      AddRef();
      *result = static_cast<ISupportErrorInfo*>(this);
      return S_OK;
    }
    // IUnknown among them: the identity stays the owner's.
    return m_owner->QueryInterface(iid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override { return m_answer(m_object, iid); }

 private:
  ~ErrorInfoTearOff() { m_owner->Release(); }

  std::atomic<ULONG> m_refs{1};
  IUnknown* const m_owner;
  void* const m_object;
  HRESULT (*const m_answer)(void*, REFIID);
};

}  // namespace

HRESULT MakeErrorInfoTearOff(IUnknown* owner, void* object, HRESULT (*answer)(void* object, REFIID iid),
                             void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!owner) return E_NOINTERFACE;
  auto* made = new (std::nothrow) ErrorInfoTearOff(owner, object, answer);
  if (!made) return E_OUTOFMEMORY;
  *result = static_cast<ISupportErrorInfo*>(made);
  return S_OK;
}

HRESULT ReportErrorFromTable(HINSTANCE module, LPCOLESTR source, HRESULT hr, REFIID iid,
                             const DWORD_PTR* inserts, size_t insertCount) {
  std::u16string description;
  if (FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE, module, static_cast<DWORD>(hr),
                        InsertArgs::FromArray(inserts, insertCount), description) != ERROR_SUCCESS)
    FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                      static_cast<DWORD>(hr), InsertArgs::None(), description);
  return ReportError(source, description.c_str(), iid, hr);
}

}  // namespace platform
