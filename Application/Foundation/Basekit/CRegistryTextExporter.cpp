#include "Application/Foundation/Basekit/CRegistryTextExporter.h"

#include <vector>

CRegistryTextExporter::CRegistryTextExporter(HANDLE file, bool utf16) : CRegistryTextWriter(file, utf16) {}

CRegistryTextExporter::~CRegistryTextExporter() {
  Close(m_values);
  for (SCursor& cursor : m_subKeys) Close(cursor);
}

bool CRegistryTextExporter::SplitKeyPath(const CString& keyPath, HKEY& root, CString& subKey) {
  int slash = keyPath.Find(u'\\');
  CString rootName = slash < 0 ? keyPath : keyPath.Left(slash);
  subKey = slash < 0 ? CString() : keyPath.Mid(slash + 1);
  for (HKEY candidate : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    if (rootName == RootName(candidate)) {
      root = candidate;
      return true;
    }
  }
  return false;
}

bool CRegistryTextExporter::Open(const CString& keyPath, SCursor& cursor) {
  cursor = SCursor{};
  HKEY root;
  CString subKey;
  if (!SplitKeyPath(keyPath, root, subKey)) return false;
  if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &cursor.key) != ERROR_SUCCESS) {
    cursor.key = nullptr;
    return false;
  }
  if (RegQueryInfoKey(cursor.key, nullptr, nullptr, nullptr, &cursor.subKeys, &cursor.maxSubKeyLength,
                      nullptr, &cursor.values, &cursor.maxValueNameLength, &cursor.maxValueLength, nullptr,
                      nullptr) != ERROR_SUCCESS) {
    Close(cursor);
    return false;
  }
  return true;
}

void CRegistryTextExporter::Close(SCursor& cursor) {
  if (cursor.key) RegCloseKey(cursor.key);
  cursor = SCursor{};
}

bool CRegistryTextExporter::ReadValue(SValue& value) {
  if (!m_values.key) return false;
  std::vector<WCHAR> name(m_values.maxValueNameLength + 1);
  value.data.assign(m_values.maxValueLength, 0);
  DWORD nameLength = static_cast<DWORD>(name.size());
  DWORD size = m_values.maxValueLength;
  DWORD type = REG_BINARY;
  if (RegEnumValue(m_values.key, m_values.index, name.data(), &nameLength, nullptr, &type,
                   value.data.empty() ? nullptr : value.data.data(), &size) != ERROR_SUCCESS) {
    return false;
  }
  ++m_values.index;
  value.name = CString(name.data(), static_cast<int>(nameLength));
  value.type = type;
  value.data.resize(size);
  return true;
}

bool CRegistryTextExporter::FirstValue(const CString& keyPath, SValue& value) {
  Close(m_values);
  return Open(keyPath, m_values) && ReadValue(value);
}

bool CRegistryTextExporter::NextValue(SValue& value) { return ReadValue(value); }

void CRegistryTextExporter::EndValues() { Close(m_values); }

bool CRegistryTextExporter::ReadSubKey(CString& name) {
  SCursor& cursor = m_subKeys.back();
  if (!cursor.key) return false;
  std::vector<WCHAR> buffer(cursor.maxSubKeyLength + 1);
  DWORD length = static_cast<DWORD>(buffer.size());
  if (RegEnumKeyEx(cursor.key, cursor.index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  ++cursor.index;
  name = CString(buffer.data(), static_cast<int>(length));
  return true;
}

bool CRegistryTextExporter::FirstSubKey(const CString& keyPath, CString& name) {
  m_subKeys.emplace_back();
  return Open(keyPath, m_subKeys.back()) && ReadSubKey(name);
}

bool CRegistryTextExporter::NextSubKey(CString& name) { return !m_subKeys.empty() && ReadSubKey(name); }

void CRegistryTextExporter::EndSubKeys() {
  if (m_subKeys.empty()) return;
  Close(m_subKeys.back());
  m_subKeys.pop_back();
}
