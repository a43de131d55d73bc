#include "Platform/Com/TypeLibrary.h"

#include <string>

#include "Platform/Com/ClassKeys.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Printf.h"
#include "Platform/Kernel/Text.h"

namespace platform {

namespace {

using com::GuidText;
using com::ReadClassesText;
using com::WriteClassesText;

// The platform path of the binary the module object lives in; empty when it is not known.
std::u16string BinaryPath(const ComModule& module) {
  HMODULE handle = module.Instance();
  if (!handle) return {};
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileName(handle, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(path, length);
}

// Type libraries name their versions in hexadecimal.
std::u16string VersionText(const TypeLibrary& library) {
  WCHAR text[16];
  swprintf(text, 16, u"%x.%x", library.majorVersion, library.minorVersion);
  return text;
}

std::u16string LibraryKey(const TypeLibrary& library) { return u"TypeLib\\" + GuidText(*library.libid); }
std::u16string VersionKey(const TypeLibrary& library) { return LibraryKey(library) + u"\\" + VersionText(library); }
std::u16string InterfaceKey(const TypeLibraryInterface& entry) { return u"Interface\\" + GuidText(*entry.iid); }

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0;
}

LONG DeleteClassesKey(const std::u16string& keyPath) {
  const LONG error = RegDeleteKey(HKEY_CLASSES_ROOT, keyPath.c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

bool HasSubkeys(const std::u16string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  const LONG error = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return error == ERROR_SUCCESS && subkeys > 0;
}

// "\\Windows\\Objident.dll" is in "\\Windows"; a binary at the top is in "\\".
std::u16string FolderOf(const std::u16string& path) {
  const size_t separator = path.find_last_of(u'\\');
  return separator == 0 || separator == std::u16string::npos ? u"\\" : path.substr(0, separator);
}

LONG WriteLibraryKeys(const TypeLibrary& library, const std::u16string& path) {
  const std::u16string version = VersionKey(library);
  LONG error = WriteClassesText(version, u"", library.helpString ? library.helpString : u"");
  if (!error) error = WriteClassesText(version + u"\\FLAGS", u"", u"0");
  if (!error) error = WriteClassesText(version + u"\\HELPDIR", u"", FolderOf(path));
  if (!error) error = WriteClassesText(version + u"\\0\\win32", u"", path);
  const std::u16string libid = GuidText(*library.libid);
  for (size_t i = 0; !error && i < library.interfaceCount; ++i) {
    const TypeLibraryInterface& entry = library.interfaces[i];
    const std::u16string key = InterfaceKey(entry);
    error = WriteClassesText(key, u"", entry.name ? entry.name : u"");
    if (!error) error = WriteClassesText(key + u"\\TypeLib", u"", libid);
    if (!error) error = WriteClassesText(key + u"\\TypeLib", u"Version", VersionText(library));
  }
  return error;
}

}  // namespace

const TypeLibraryClass* TypeLibrary::FindClass(REFCLSID clsid) const {
  for (size_t i = 0; i < classCount; ++i)
    if (IsEqualCLSID(*classes[i].clsid, clsid)) return &classes[i];
  return nullptr;
}

const ClassRegistration& TypeLibrary::RegistrationOf(REFCLSID clsid) const {
  static constexpr ClassRegistration kUnlisted{nullptr, nullptr, nullptr, u"Free", nullptr};
  const TypeLibraryClass* entry = FindClass(clsid);
  return entry ? entry->registration : kUnlisted;
}

HRESULT RegisterTypeLibrary(const TypeLibrary& library, const ComModule& module) {
  const std::u16string path = BinaryPath(module);
  if (path.empty()) return SELFREG_E_TYPELIB;
  if (WriteLibraryKeys(library, path) == ERROR_SUCCESS) return S_OK;
  UnregisterTypeLibrary(library, module);
  return SELFREG_E_TYPELIB;
}

HRESULT UnregisterTypeLibrary(const TypeLibrary& library, const ComModule& module) {
  const std::u16string path = BinaryPath(module);
  if (path.empty()) return SELFREG_E_TYPELIB;
  LONG error = ERROR_SUCCESS;
  // A version that another binary registered since is left to it, and so are its interfaces.
  std::u16string registered;
  const std::u16string version = VersionKey(library);
  const bool ours = ReadClassesText(version + u"\\0\\win32", u"", MAX_PATH - 1, registered) != ERROR_SUCCESS ||
                    SameText(registered, path);
  if (!ours) return S_OK;
  error = DeleteClassesKey(version);
  if (!error && !HasSubkeys(LibraryKey(library))) error = DeleteClassesKey(LibraryKey(library));
  const std::u16string libid = GuidText(*library.libid);
  for (size_t i = 0; i < library.interfaceCount; ++i) {
    const std::u16string key = InterfaceKey(library.interfaces[i]);
    std::u16string named;
    if (ReadClassesText(key + u"\\TypeLib", u"", 38, named) != ERROR_SUCCESS || !SameText(named, libid)) continue;
    const LONG result = DeleteClassesKey(key);
    if (!error) error = result;
  }
  return error == ERROR_SUCCESS ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT RegisterTypeLibraryServer(const TypeLibrary& library, const ComModule& module) {
  HRESULT hr = RegisterServerClasses(module, ServerKind::InProcess);
  if (FAILED(hr)) return hr;
  hr = RegisterTypeLibrary(library, module);
  if (FAILED(hr)) UnregisterServerClasses(module, ServerKind::InProcess);
  return hr;
}

HRESULT UnregisterTypeLibraryServer(const TypeLibrary& library, const ComModule& module) {
  const HRESULT classes = UnregisterServerClasses(module, ServerKind::InProcess);
  const HRESULT types = UnregisterTypeLibrary(library, module);
  return FAILED(classes) ? classes : types;
}

}  // namespace platform
