// The setup model's classes, and the containers and identities its child lists are made of,
// offered by a fuzz target's own process (TESSIVOR_OBJIDENT_MODULE and TESSIVOR_OBJLIST_MODULE
// name the server modules of the build).
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "OBJIDENTLib.h"
#include "OBJLISTLib.h"
#include "Platform/Com.h"

namespace setup_fuzz {

// Offers classes of a server module (a host file of the build) through the process's class table.
inline void Offer(const char* path, std::initializer_list<const CLSID*> classes, std::vector<DWORD>& cookies) {
  void* module = dlopen(path, RTLD_NOW);
  void* symbol = module ? dlsym(module, "DllGetClassObject") : nullptr;
  if (!symbol) __builtin_trap();
  platform::DllGetClassObjectFunction get;
  std::memcpy(&get, &symbol, sizeof get);
  for (const CLSID* clsid : classes) {
    IUnknown* factory = nullptr;
    DWORD cookie = 0;
    if (get(*clsid, IID_IUnknown, reinterpret_cast<void**>(&factory)) != S_OK ||
        CoRegisterClassObject(*clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie) != S_OK)
      __builtin_trap();
    factory->Release();
    cookies.push_back(cookie);
  }
}

// Offered for as long as the object lives.
struct SetupClasses {
  SetupClasses() {
    if (platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE) != S_OK)
      __builtin_trap();
    Offer(TESSIVOR_OBJIDENT_MODULE, {&CLSID_ItemIdentity, &CLSID_IdentityProperty}, cookies);
    Offer(TESSIVOR_OBJLIST_MODULE, {&CLSID_ObjectsList, &CLSID_IndexableObjectsList}, cookies);
  }
  ~SetupClasses() {
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
    platform::ThisModule().RevokeClassObjects();
  }
  std::vector<DWORD> cookies;
};

}  // namespace setup_fuzz
