// The process's set of interface tables, and the registration of proxy/stub libraries.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/Marshalling.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"

namespace platform {

namespace {

struct ProxyStubSet {
  std::mutex lock;
  std::vector<const ProxyStubLibrary*> libraries;
  std::vector<HMODULE> loaded;  // libraries loaded through the registry; they stay
};

ProxyStubSet& Set() {
  // Never destroyed: proxies of a library may outlive every static of the process.
  static auto* set = new ProxyStubSet;
  return *set;
}

const InterfaceMarshal* FindIn(ProxyStubSet& set, REFIID iid) {
  for (const ProxyStubLibrary* library : set.libraries)
    for (size_t i = 0; i < library->interfaceCount; ++i)
      if (IsEqualIID(*library->interfaces[i].iid, iid)) return &library->interfaces[i];
  return nullptr;
}

std::u16string InterfaceKey(REFIID iid) { return u"Interface\\" + com::GuidText(iid); }

std::u16string LibraryPath(HINSTANCE instance) {
  if (!instance) return {};
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileName(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(path, length);
}

}  // namespace

void AddProxyStubs(const ProxyStubLibrary& library) {
  ProxyStubSet& set = Set();
  std::lock_guard<std::mutex> hold(set.lock);
  set.libraries.push_back(&library);
}

void RemoveProxyStubs(const ProxyStubLibrary& library) {
  ProxyStubSet& set = Set();
  std::lock_guard<std::mutex> hold(set.lock);
  std::erase(set.libraries, &library);
}

const InterfaceMarshal* FindInterfaceMarshal(REFIID iid) {
  ProxyStubSet& set = Set();
  {
    std::lock_guard<std::mutex> hold(set.lock);
    if (const InterfaceMarshal* found = FindIn(set, iid)) return found;
  }
  // An interface this program was not built with: the library that the registry names for it.
  std::u16string clsid, path;
  if (com::ReadClassesText(InterfaceKey(iid) + u"\\ProxyStubClsid32", u"", 38, clsid) != ERROR_SUCCESS) return nullptr;
  CLSID library{};
  if (!TryParseBracedGuid(clsid.c_str(), library) ||
      com::ReadClassesText(com::ClassKeyPath(library) + u"\\InprocServer32", u"", MAX_PATH - 1, path) != ERROR_SUCCESS ||
      path.empty())
    return nullptr;
  HMODULE module = LoadLibrary(path.c_str());  // its tables enter the set as it loads
  if (!module) return nullptr;
  std::lock_guard<std::mutex> hold(set.lock);
  if (std::find(set.loaded.begin(), set.loaded.end(), module) == set.loaded.end())
    set.loaded.push_back(module);
  else
    FreeLibrary(module);
  return FindIn(set, iid);
}

HRESULT RegisterProxyStubs(const ProxyStubLibrary& library, HINSTANCE instance) {
  const std::u16string path = LibraryPath(instance);
  if (path.empty()) return SELFREG_E_CLASS;
  const std::u16string clsid = com::GuidText(*library.clsid);
  const std::u16string classKey = com::ClassKeyPath(*library.clsid);
  LONG error = com::WriteClassesText(classKey, u"", u"PSFactoryBuffer");
  if (!error) error = com::WriteClassesText(classKey + u"\\InprocServer32", u"", path);
  for (size_t i = 0; !error && i < library.interfaceCount; ++i) {
    const InterfaceMarshal& entry = library.interfaces[i];
    const std::u16string key = InterfaceKey(*entry.iid);
    std::u16string name(entry.name, entry.name + std::char_traits<char>::length(entry.name));
    error = com::WriteClassesText(key, u"", name);
    if (!error) error = com::WriteClassesText(key + u"\\ProxyStubClsid32", u"", clsid);
    const std::string slots = std::to_string(entry.slotCount);
    if (!error) error = com::WriteClassesText(key + u"\\NumMethods", u"", std::u16string(slots.begin(), slots.end()));
  }
  if (error) {
    UnregisterProxyStubs(library, instance);
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT UnregisterProxyStubs(const ProxyStubLibrary& library, HINSTANCE instance) {
  const std::u16string path = LibraryPath(instance);
  if (path.empty()) return SELFREG_E_CLASS;
  const std::u16string clsid = com::GuidText(*library.clsid);
  HRESULT hr = S_OK;
  for (size_t i = 0; i < library.interfaceCount; ++i) {
    const std::u16string key = InterfaceKey(*library.interfaces[i].iid);
    std::u16string named;
    // An interface that another library marshals since is left to it; a type library's keys of
    // the interface stay.
    if (com::ReadClassesText(key + u"\\ProxyStubClsid32", u"", 38, named) != ERROR_SUCCESS ||
        _wcsicmp(named.c_str(), clsid.c_str()) != 0)
      continue;
    for (LPCWSTR sub : {u"\\ProxyStubClsid32", u"\\NumMethods"}) {
      LONG error = RegDeleteKey(HKEY_CLASSES_ROOT, (key + sub).c_str());
      if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) hr = SELFREG_E_CLASS;
    }
    if (!com::ClassesKeyExists(key + u"\\TypeLib")) RegDeleteKey(HKEY_CLASSES_ROOT, key.c_str());
  }
  LONG error = RegDeleteKey(HKEY_CLASSES_ROOT, com::ClassKeyPath(*library.clsid).c_str());
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) hr = SELFREG_E_CLASS;
  return hr;
}

}  // namespace platform
