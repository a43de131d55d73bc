#include "Platform/Com/ServerRegistration.h"

#include "Platform/Com/ClassKeys.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"

namespace platform {

namespace {

using com::ClassKeyPath;
using com::GuidText;
using com::ReadClassesText;
using com::WriteClassesText;

LPCWSTR ServerKeyName(ServerKind kind) {
  return kind == ServerKind::InProcess ? u"InprocServer32" : u"LocalServer32";
}

// The platform path of the binary the module object lives in; empty when it is not known.
std::u16string ServerPath(const ComModule& module) {
  HMODULE handle = module.Instance();
  if (!handle) return {};
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileName(handle, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(path, length);
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0;
}

LONG WriteClassKeys(const ClassEntry& entry, ServerKind kind, const std::u16string& path) {
  const ClassRegistration& data = entry.registration();
  const std::u16string clsid = GuidText(*entry.clsid);
  const std::u16string key = ClassKeyPath(*entry.clsid);
  const std::u16string description = data.description ? data.description : u"";
  LONG error = WriteClassesText(key, data.description ? u"" : nullptr, description);
  const std::u16string server = key + u"\\" + ServerKeyName(kind);
  if (!error) error = WriteClassesText(server, u"", path);
  if (!error && kind == ServerKind::InProcess && data.threadingModel)
    error = WriteClassesText(server, u"ThreadingModel", data.threadingModel);
  if (!error && data.progId) error = WriteClassesText(key + u"\\ProgID", u"", data.progId);
  if (!error && data.versionIndependentProgId)
    error = WriteClassesText(key + u"\\VersionIndependentProgID", u"", data.versionIndependentProgId);
  if (!error && data.typeLibrary) error = WriteClassesText(key + u"\\TypeLib", u"", GuidText(*data.typeLibrary));
  if (!error) error = WriteClassesText(key + u"\\Programmable", nullptr, {});
  for (LPCOLESTR progId : {data.progId, data.versionIndependentProgId}) {
    if (error || !progId) continue;
    if (!com::IsKeyName(progId)) return ERROR_INVALID_NAME;
    error = WriteClassesText(progId, u"", description);
    if (!error) error = WriteClassesText(std::u16string(progId) + u"\\CLSID", u"", clsid);
  }
  if (!error && data.versionIndependentProgId && data.progId)
    error = WriteClassesText(std::u16string(data.versionIndependentProgId) + u"\\CurVer", u"", data.progId);
  return error;
}

// Removes a ProgID key, if it still names the class.
LONG UnregisterProgId(std::u16string_view progId, const std::u16string& clsid) {
  std::u16string named;
  if (!com::IsKeyName(progId) ||
      ReadClassesText(std::u16string(progId) + u"\\CLSID", u"", 38, named) != ERROR_SUCCESS ||
      !SameText(named, clsid))
    return ERROR_SUCCESS;
  LONG error = RegDeleteKey(HKEY_CLASSES_ROOT, std::u16string(progId).c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

LONG RemoveClassKeys(const ClassEntry& entry, ServerKind kind, const std::u16string& path) {
  const std::u16string clsid = GuidText(*entry.clsid);
  const std::u16string key = ClassKeyPath(*entry.clsid);
  const std::u16string server = key + u"\\" + ServerKeyName(kind);
  std::u16string registered;
  if (ReadClassesText(server, u"", MAX_PATH - 1, registered) != ERROR_SUCCESS || !SameText(registered, path))
    return ERROR_SUCCESS;  // not ours (any more)

  // The ProgIDs the class key names, and those of the table, in case the key lost them.
  const ClassRegistration& data = entry.registration();
  std::u16string progIds[4];
  ReadClassesText(key + u"\\ProgID", u"", kMaxRegistryKeyName, progIds[0]);
  ReadClassesText(key + u"\\VersionIndependentProgID", u"", kMaxRegistryKeyName, progIds[1]);
  if (data.progId) progIds[2] = data.progId;
  if (data.versionIndependentProgId) progIds[3] = data.versionIndependentProgId;
  LONG error = ERROR_SUCCESS;
  for (const std::u16string& progId : progIds) {
    if (progId.empty()) continue;
    LONG result = UnregisterProgId(progId, clsid);
    if (!error) error = result;
  }

  // A server of the other kind keeps the class key; only ours goes then.
  const ServerKind other = kind == ServerKind::InProcess ? ServerKind::LocalServer : ServerKind::InProcess;
  const bool shared = com::ClassesKeyExists(key + u"\\" + ServerKeyName(other));
  LONG result = RegDeleteKey(HKEY_CLASSES_ROOT, (shared ? server : key).c_str());
  if (!error && result != ERROR_FILE_NOT_FOUND) error = result;
  return error;
}

}  // namespace

HRESULT RegisterServerClasses(const ComModule& module, ServerKind kind) {
  const std::u16string path = ServerPath(module);
  if (path.empty()) return SELFREG_E_CLASS;
  ClassEntry entry{};
  for (size_t i = 0; module.ClassAt(i, entry); ++i) {
    if (WriteClassKeys(entry, kind, path) != ERROR_SUCCESS) {
      UnregisterServerClasses(module, kind);
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT UnregisterServerClasses(const ComModule& module, ServerKind kind) {
  const std::u16string path = ServerPath(module);
  if (path.empty()) return SELFREG_E_CLASS;
  HRESULT hr = S_OK;
  ClassEntry entry{};
  for (size_t i = 0; module.ClassAt(i, entry); ++i) {
    if (RemoveClassKeys(entry, kind, path) != ERROR_SUCCESS) hr = SELFREG_E_CLASS;
  }
  return hr;
}

}  // namespace platform
