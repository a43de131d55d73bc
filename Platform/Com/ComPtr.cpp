#include "Platform/Com/ComPtr.h"

#include <functional>
#include <string>

#include "Platform/Kernel/Text.h"

namespace platform {

HRESULT CreateInstanceFromText(LPCOLESTR clsidOrProgId, IUnknown* outer, DWORD context, REFIID iid,
                               void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!clsidOrProgId) return E_INVALIDARG;
  CLSID clsid;
  HRESULT hr = clsidOrProgId[0] == u'{' ? CLSIDFromString(clsidOrProgId, &clsid)
                                        : CLSIDFromProgID(clsidOrProgId, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, outer, context, iid, object);
}

HRESULT CreateInstanceFromText(LPCSTR clsidOrProgId, IUnknown* outer, DWORD context, REFIID iid,
                               void** object) {
  if (!clsidOrProgId) {
    if (object) *object = nullptr;
    return E_INVALIDARG;
  }
  return CreateInstanceFromText(FromAnsi(clsidOrProgId).c_str(), outer, context, iid, object);
}

int CompareComObjects(IUnknown* a, IUnknown* b) {
  if (a == b) return 0;
  IUnknown* identityA = nullptr;
  IUnknown* identityB = nullptr;
  if (a) a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityA));
  if (b) b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityB));
  // Only the addresses are compared; the references are dropped first.
  if (identityA) identityA->Release();
  if (identityB) identityB->Release();
  if (identityA == identityB) return 0;
  return std::less<IUnknown*>()(identityA, identityB) ? -1 : 1;
}

}  // namespace platform
