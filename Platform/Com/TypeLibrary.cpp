#include "Platform/Com/TypeLibrary.h"

namespace platform {

const TypeLibraryClass* TypeLibrary::FindClass(REFCLSID clsid) const {
  for (size_t i = 0; i < classCount; ++i)
    if (IsEqualCLSID(*classes[i].clsid, clsid)) return &classes[i];
  return nullptr;
}

const ClassRegistration& TypeLibrary::RegistrationOf(REFCLSID clsid) const {
  static constexpr ClassRegistration kUnlisted{nullptr, nullptr, nullptr, u"Free"};
  const TypeLibraryClass* entry = FindClass(clsid);
  return entry ? entry->registration : kUnlisted;
}

}  // namespace platform
