// A program that offers its class objects may look the registration functions up by name in
// "ole32.dll" (LoadLibrary, GetProcAddress) instead of linking them: the functions of the COM
// runtime, exported under their unadorned names.
#include "Platform/Com/ComRuntime.h"

// The C++ names are the runtime's own; the exported symbols carry the plain names.
extern "C" __attribute__((visibility("default"))) HRESULT ExportedCoRegisterClassObject(
    REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, LPDWORD cookie) __asm__("CoRegisterClassObject");
extern "C" __attribute__((visibility("default"))) HRESULT ExportedCoRevokeClassObject(DWORD cookie) __asm__(
    "CoRevokeClassObject");

HRESULT ExportedCoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                                      LPDWORD cookie) {
  return CoRegisterClassObject(clsid, classObject, context, flags, cookie);
}

HRESULT ExportedCoRevokeClassObject(DWORD cookie) { return CoRevokeClassObject(cookie); }
