// What a type library registers: its identifier and version, its creatable classes (ProgIDs,
// description, threading model) and its interfaces. The type-library generator (tools/typelib)
// writes one table per library beside the interface header; a server's classes take their
// registration data from it:
//
//   class ItemIdentity : public platform::ComObjectRoot,
//                        public platform::ComCoClass<ItemIdentity, &CLSID_ItemIdentity>, ... {
//    public:
//     DECLARE_TYPELIB_REGISTRATION(TYPELIB_OBJIDENTLib)
//     ...
//   };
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

}  // namespace platform

// A coclass's registration data from its type library's table (write it in the class body).
#define DECLARE_TYPELIB_REGISTRATION(typeLibrary)                  \
  static const ::platform::ClassRegistration& GetRegistration() { \
    return (typeLibrary).RegistrationOf(GetObjectCLSID());        \
  }
