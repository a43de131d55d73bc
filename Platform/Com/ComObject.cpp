#include "Platform/Com/ComObject.h"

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
