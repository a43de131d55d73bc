// The setup model server's entry points. Registration writes, for every class of the module's
// table, the ProgID keys and HKEY_CLASSES_ROOT\CLSID\{...} with its in-process server, and the
// type library's key; unregistration removes the class and ProgID keys again.
#include <string>

#include "Application/HXTiff/Setupmodel/IFileTemporary.h"
#include "Platform/Com.h"

DECLARE_COM_SERVER_ENTRY_POINTS()

namespace {

constexpr char16_t kTypeLibraryName[] = u"Setupmodel 1.0 Type Library";

std::u16string GuidText(REFGUID guid) {
  WCHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

bool SetKey(const std::u16string& path, LPCWSTR name, const std::u16string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG result = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

std::u16string ModulePath() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileName(platform::ModuleFromAddress(reinterpret_cast<const void*>(&ModulePath)), path, MAX_PATH);
  return path;
}

bool RegisterServedClass(const platform::ClassEntry& entry, const std::u16string& module) {
  const platform::ClassRegistration& registration = entry.registration();
  const std::u16string clsid = GuidText(*entry.clsid);
  const std::u16string key = u"CLSID\\" + clsid;
  const std::u16string description = registration.description ? registration.description : u"";
  bool ok = SetKey(key, nullptr, description) && SetKey(key + u"\\InprocServer32", nullptr, module) &&
            SetKey(key + u"\\InprocServer32", u"ThreadingModel", registration.threadingModel) &&
            SetKey(key + u"\\TypeLib", nullptr, GuidText(LIBID_Hxtiff)) && SetKey(key + u"\\Programmable", nullptr, u"");
  if (registration.progId) {
    ok = ok && SetKey(key + u"\\ProgID", nullptr, registration.progId) &&
         SetKey(registration.progId, nullptr, description) &&
         SetKey(std::u16string(registration.progId) + u"\\CLSID", nullptr, clsid);
  }
  if (registration.versionIndependentProgId) {
    const std::u16string independent = registration.versionIndependentProgId;
    ok = ok && SetKey(key + u"\\VersionIndependentProgID", nullptr, independent) &&
         SetKey(independent, nullptr, description) && SetKey(independent + u"\\CLSID", nullptr, clsid) &&
         (!registration.progId || SetKey(independent + u"\\CurVer", nullptr, registration.progId));
  }
  return ok;
}

void UnregisterServedClass(const platform::ClassEntry& entry) {
  const platform::ClassRegistration& registration = entry.registration();
  if (registration.progId) RegDeleteKey(HKEY_CLASSES_ROOT, registration.progId);
  if (registration.versionIndependentProgId) RegDeleteKey(HKEY_CLASSES_ROOT, registration.versionIndependentProgId);
  RegDeleteKey(HKEY_CLASSES_ROOT, (u"CLSID\\" + GuidText(*entry.clsid)).c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  const std::u16string module = ModulePath();
  platform::ComModule& server = platform::ThisModule();
  bool ok = SetKey(u"TypeLib\\" + GuidText(LIBID_Hxtiff) + u"\\1.0", nullptr, kTypeLibraryName) &&
            SetKey(u"TypeLib\\" + GuidText(LIBID_Hxtiff) + u"\\1.0\\0\\win32", nullptr, module);
  for (size_t i = 0; i < server.ClassCount(); ++i) {
    platform::ClassEntry entry;
    if (server.ClassAt(i, entry)) ok = RegisterServedClass(entry, module) && ok;
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  platform::ComModule& server = platform::ThisModule();
  for (size_t i = 0; i < server.ClassCount(); ++i) {
    platform::ClassEntry entry;
    if (server.ClassAt(i, entry)) UnregisterServedClass(entry);
  }
  RegDeleteKey(HKEY_CLASSES_ROOT, (u"TypeLib\\" + GuidText(LIBID_Hxtiff)).c_str());
  return S_OK;
}
