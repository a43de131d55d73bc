#include "Application/Foundation/Basekit/CWindowsRegistry.h"

#include <initializer_list>
#include <cstring>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Mfc/StringArray.h"

namespace {

constexpr DWORD kTextCharacters = 256;
constexpr DWORD kNameCharacters = 260;

}  // namespace

CWindowsRegistry::CWindowsRegistry() : m_entryCreation(1), m_flushOnWrite(false) {}

void CWindowsRegistry::EnableEntryCreation(BOOL enable) { m_entryCreation = enable; }

void CWindowsRegistry::FlushOnWrite(bool flush) { m_flushOnWrite = flush; }

bool CWindowsRegistry::OpenKey(HKEY root, const CString& key, HKEY& opened) const {
  opened = nullptr;
  LONG error = m_entryCreation
                   ? RegCreateKeyEx(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                   : RegOpenKeyEx(root, key, 0, KEY_ALL_ACCESS, &opened);
  return error == ERROR_SUCCESS;
}

bool CWindowsRegistry::Flush(HKEY const& key) { return !m_flushOnWrite || RegFlushKey(key) == ERROR_SUCCESS; }

// Queries into `data`; a value that does not exist gets the default stored when creation is on.
LONG CWindowsRegistry::Query(HKEY root, const CString& key, const CString& name, BYTE* data, DWORD size,
                             DWORD type, const BYTE* defaultData, DWORD defaultSize) {
  HKEY opened;
  if (!OpenKey(root, key, opened)) return ERROR_FILE_NOT_FOUND;
  DWORD got = size;
  LONG error = RegQueryValueEx(opened, name, nullptr, nullptr, data, &got);
  if (error == ERROR_FILE_NOT_FOUND && m_entryCreation) {
    if (RegSetValueEx(opened, name, 0, type, defaultData, defaultSize) == ERROR_SUCCESS) Flush(opened);
  } else if (error == ERROR_MORE_DATA) {
    // The value stays as it is; say why the caller gets its default.
    CString note;
    note.Format(u"CWindowsRegistry: value \"%s\" of \"%s\" is larger than %u bytes\n", name.GetString(),
                key.GetString(), size);
    OutputDebugString(note);
  }
  RegCloseKey(opened);
  return error;
}

DWORD CWindowsRegistry::Read(HKEY root, const CString& key, const CString& name, DWORD defaultValue) {
  BYTE data[sizeof(DWORD)] = {};
  if (Query(root, key, name, data, sizeof data, REG_DWORD, reinterpret_cast<const BYTE*>(&defaultValue),
            sizeof defaultValue) != ERROR_SUCCESS) {
    return defaultValue;
  }
  DWORD value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

CString CWindowsRegistry::Read(HKEY root, const CString& key, const CString& name, CString defaultValue) {
  // One character more than the query may fill, so that a stored text without its terminator
  // still ends here.
  WCHAR text[kTextCharacters + 1] = {};
  auto defaultSize = static_cast<DWORD>((defaultValue.GetLength() + 1) * sizeof(WCHAR));
  if (Query(root, key, name, reinterpret_cast<BYTE*>(text), kTextCharacters * sizeof(WCHAR), REG_SZ,
            reinterpret_cast<const BYTE*>(defaultValue.GetString()), defaultSize) != ERROR_SUCCESS) {
    return defaultValue;
  }
  return CString(text);
}

void CWindowsRegistry::Read(HKEY root, const CString& key, const CString& name, const BYTE* defaultValue,
                            DWORD size, BYTE* destination) {
  if (!destination) return;
  if (Query(root, key, name, destination, size, REG_BINARY, defaultValue, size) != ERROR_SUCCESS) {
    if (defaultValue && size) std::memmove(destination, defaultValue, size);
  }
}

BOOL CWindowsRegistry::Store(HKEY root, const CString& key, const CString& name, DWORD type,
                             const BYTE* data, DWORD size) {
  HKEY opened;
  if (!OpenKey(root, key, opened)) return FALSE;
  bool stored = RegSetValueEx(opened, name, 0, type, data, size) == ERROR_SUCCESS;
  if (stored) Flush(opened);
  RegCloseKey(opened);
  return stored;
}

BOOL CWindowsRegistry::Write(HKEY root, const CString& key, const CString& name, DWORD value) {
  return Store(root, key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL CWindowsRegistry::Write(HKEY root, const CString& key, const CString& name, const CString& value) {
  return Store(root, key, name, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
               static_cast<DWORD>((value.GetLength() + 1) * sizeof(WCHAR)));
}

BOOL CWindowsRegistry::Write(HKEY root, const CString& key, const CString& name, const BYTE* data,
                             const DWORD& size) {
  return Store(root, key, name, REG_BINARY, data, size);
}

BOOL CWindowsRegistry::ListKey(HKEY const& root, const CString& key, CStringArray& subKeys) {
  HKEY opened;
  if (!OpenKey(root, key, opened)) return FALSE;
  LONG error;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameCharacters];
    DWORD length = kNameCharacters;
    error = RegEnumKeyEx(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS) break;
    subKeys.Add(CString(name, static_cast<int>(length)));
  }
  bool complete = error == ERROR_NO_MORE_ITEMS;
  if (complete) Flush(opened);
  RegCloseKey(opened);
  return complete;
}

BOOL CWindowsRegistry::DeleteKey(HKEY const& root, const CString& key) {
  if (RegDeleteKey(root, key) != ERROR_SUCCESS) return FALSE;
  Flush(root);
  return TRUE;
}

BOOL CWindowsRegistry::DeleteEntry(HKEY const& root, const CString& key, const CString& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return TRUE;
  bool deleted = RegDeleteValue(opened, name) == ERROR_SUCCESS;
  RegCloseKey(opened);
  Flush(root);
  return deleted;
}

bool CWindowsRegistry::KeyExist(HKEY const& root, const CString& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool CWindowsRegistry::Flush() {
  bool all = true;
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    if (RegFlushKey(root) != ERROR_SUCCESS) all = false;
  }
  return all;
}
