#include "Application/Foundation/Basekit/CRegistryTextMerger.h"

#include "Application/Foundation/Basekit/CRegistryTextWriter.h"
#include "Platform/Kernel/Text.h"

namespace {

// A key path in the form that comparisons use: no separators at its ends, none doubled.
CString Normalised(const CString& path) {
  CString result;
  bool separator = false;
  for (int i = 0; i < path.GetLength(); ++i) {
    WCHAR c = path[i];
    if (c == u'\\') {
      separator = true;
      continue;
    }
    if (separator && !result.IsEmpty()) result += u'\\';
    separator = false;
    result += c;
  }
  return result;
}

}  // namespace

CRegistryTextMerger::CRegistryTextMerger(HANDLE file, const std::vector<CString>& allowedKeys)
    : CRegistryTextReader(file) {
  for (const CString& key : allowedKeys) m_allowedKeys.push_back(Normalised(key));
}

CRegistryTextMerger::~CRegistryTextMerger() { CloseKey(); }

void CRegistryTextMerger::CloseKey() {
  if (m_currentKey) RegCloseKey(m_currentKey);
  m_currentKey = nullptr;
}

// Root names compare exactly, key names without regard to case, whole names only.
bool CRegistryTextMerger::IsAllowed(HKEY root, const CString& path) const {
  CString full = Normalised(CString(CRegistryTextWriter::RootName(root)) + u"\\" + path);
  for (const CString& allowed : m_allowedKeys) {
    int length = allowed.GetLength();
    if (length == 0 || full.GetLength() < length) continue;
    int rootLength = allowed.Find(u'\\');
    if (rootLength < 0) rootLength = length;
    if (wcsncmp(full, allowed, static_cast<size_t>(rootLength)) != 0) continue;
    if (_wcsnicmp(full, allowed, static_cast<size_t>(length)) != 0) continue;
    if (full.GetLength() == length || full[length] == u'\\') return true;
  }
  return false;
}

bool CRegistryTextMerger::OpenKey(HKEY root, const CString& path) {
  CloseKey();
  if (!IsAllowed(root, path)) return false;
  return RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_currentKey, nullptr) ==
         ERROR_SUCCESS;
}

bool CRegistryTextMerger::DeleteKey(HKEY root, const CString& path) {
  CloseKey();
  if (!IsAllowed(root, path)) return false;
  return RegDeleteKey(root, path) == ERROR_SUCCESS;
}

bool CRegistryTextMerger::DeleteValue(const CString& name) {
  return m_currentKey && RegDeleteValue(m_currentKey, name) == ERROR_SUCCESS;
}

bool CRegistryTextMerger::Store(const CString& name, DWORD type, const BYTE* data, DWORD size) {
  return m_currentKey && RegSetValueEx(m_currentKey, name, 0, type, data, size) == ERROR_SUCCESS;
}

bool CRegistryTextMerger::WriteTextValue(const CString& name, const CString& text) {
  return Store(name, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
               static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR)));
}

bool CRegistryTextMerger::WriteMultiTextValue(const CString& name, const WCHAR* units, DWORD count) {
  return Store(name, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(units), count * sizeof(WCHAR));
}

bool CRegistryTextMerger::WriteNumberValue(const CString& name, DWORD value) {
  return Store(name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool CRegistryTextMerger::WriteByteValue(const CString& name, const BYTE* bytes, DWORD size) {
  return Store(name, REG_BINARY, bytes, size);
}
