// The instrument's automation server: the four exports of an in-process server. Registration
// writes the keys of every class the library serves, each class key written afresh, and the
// type library; removing it takes the class keys away again and leaves the type library, which
// other servers' clients share.
#include <string>

#include "InstrumentUltrasound.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ServerRegistration.h"
#include "Platform/Com/TypeLibrary.h"
#include "Platform/Registry/Registry.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            LPVOID* object) {
  return platform::ThisModule().GetClassObject(clsid, iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return platform::ThisModule().CanUnloadNow();
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  // What an earlier registration left under a class key (a threading model) must not survive.
  platform::ComModule& module = platform::ThisModule();
  platform::ClassEntry entry{};
  for (size_t i = 0; module.ClassAt(i, entry); ++i) {
    WCHAR clsid[40] = {};
    StringFromGUID2(*entry.clsid, clsid, 40);
    RegDeleteKey(HKEY_CLASSES_ROOT, (std::u16string(u"CLSID\\") + clsid).c_str());
  }
  const HRESULT hr = platform::RegisterServerClasses(platform::ThisModule(), platform::ServerKind::InProcess);
  if (FAILED(hr)) return hr;
  return platform::RegisterTypeLibrary(InstrumentUltrasound::TYPELIB_InstrumentUltrasound, platform::ThisModule());
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  platform::UnregisterServerClasses(platform::ThisModule(), platform::ServerKind::InProcess);
  return S_OK;
}
