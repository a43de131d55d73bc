// What a type library registers: its identifier and version, its creatable classes (ProgIDs,
// description, threading model) and its interfaces. The type-library generator (tools/typelib)
// writes one table per library beside the interface header; a server's classes take their
// registration data from it, and the server registers them together with the library:
//
//   class ItemIdentity : public platform::ComObjectRoot,
//                        public platform::ComCoClass<ItemIdentity, &CLSID_ItemIdentity>, ... {
//    public:
//     DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJIDENTLib)
//     ...
//   };
//   OBJECT_ENTRY_AUTO(CLSID_ItemIdentity, ItemIdentity);       // in the class's source
//   DECLARE_TYPELIB_SERVER_ENTRY_POINTS(TYPELIB_OBJIDENTLib)   // once in the server
#pragma once

#include <cstddef>

#include "Platform/Com/ComModule.h"

namespace platform {

struct TypeLibraryClass {
  const CLSID* clsid;
  LPCOLESTR name;
  ClassRegistration registration;
};

struct TypeLibraryInterface {
  const IID* iid;
  LPCOLESTR name;
};

struct TypeLibrary {
  const GUID* libid;
  LPCOLESTR name;
  LPCOLESTR helpString;
  WORD majorVersion;
  WORD minorVersion;
  const TypeLibraryClass* classes;
  size_t classCount;
  const TypeLibraryInterface* interfaces;
  size_t interfaceCount;

  // The entry of a creatable class of the library, or null.
  const TypeLibraryClass* FindClass(REFCLSID clsid) const;
  // Its registration data; a class that the library does not describe has no ProgID.
  const ClassRegistration& RegistrationOf(REFCLSID clsid) const;
};

// The keys of the library itself, with the path of the binary the module object lives in:
//
//   HKEY_CLASSES_ROOT\TypeLib\{libid}\<major.minor, hex>   = help string
//     FLAGS = "0", HELPDIR = the binary's folder, 0\win32 = the binary's path
//   HKEY_CLASSES_ROOT\Interface\{iid}                      = the interface's name
//     TypeLib = {libid}, with Version = "<major.minor>"
//
// S_OK, or SELFREG_E_TYPELIB (what was written is taken back).
HRESULT RegisterTypeLibrary(const TypeLibrary& library, const ComModule& module);
// Removes them: the version key that names this binary, the library's key with its last version,
// and the interface keys that name this library. S_OK, or SELFREG_E_TYPELIB.
HRESULT UnregisterTypeLibrary(const TypeLibrary& library, const ComModule& module);

// DllRegisterServer and DllUnregisterServer of a server with a type library: its classes
// (RegisterServerClasses) and the library.
HRESULT RegisterTypeLibraryServer(const TypeLibrary& library, const ComModule& module);
HRESULT UnregisterTypeLibraryServer(const TypeLibrary& library, const ComModule& module);

}  // namespace platform

// A coclass's registration data from its type library's table (write it in the class body).
// Looked up once: every method of a setup object names its class's ProgID.
#define DECLARE_TYPELIB_REGISTRATION(typeLibrary)                                  \
  static const ::platform::ClassRegistration& GetRegistration() {                 \
    static const ::platform::ClassRegistration& registration =                    \
        (typeLibrary).RegistrationOf(GetObjectCLSID());                           \
    return registration;                                                          \
  }

// The four exports of a server library that registers a type library with its classes.
#define DECLARE_TYPELIB_SERVER_ENTRY_POINTS(typeLibrary)                                                  \
  extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, \
                                                                              LPVOID* object) {           \
    return ::platform::ThisModule().GetClassObject(clsid, iid, object);                                   \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {                           \
    return ::platform::ThisModule().CanUnloadNow();                                                       \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {                         \
    return ::platform::RegisterTypeLibraryServer(typeLibrary, ::platform::ThisModule());                  \
  }                                                                                                       \
  extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {                       \
    return ::platform::UnregisterTypeLibraryServer(typeLibrary, ::platform::ThisModule());                \
  }
