// Small functions that the registry tests share.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace registry_test {

constexpr DWORD kNameBuffer = 260;

// An open key that closes itself.
class Key {
 public:
  Key() = default;
  explicit Key(HKEY key) : m_key(key) {}
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return m_key; }
  PHKEY out() { return &m_key; }
  HKEY release() {
    HKEY key = m_key;
    m_key = nullptr;
    return key;
  }
  operator HKEY() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

inline LONG Create(HKEY parent, const char16_t* path, Key& key, DWORD* disposition = nullptr) {
  return RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        key.out(), disposition);
}

inline LONG Open(HKEY parent, const char16_t* path, Key& key) {
  return RegOpenKeyEx(parent, path, 0, KEY_READ, key.out());
}

inline LONG SetBytes(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueEx(key, name, 0, type, data.empty() ? nullptr : data.data(),
                       static_cast<DWORD>(data.size()));
}

inline LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
  return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
}

inline LONG SetText(HKEY key, const char16_t* name, const std::u16string& text) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// The value's bytes and kind; the error of the query when it fails.
inline LONG Query(HKEY key, const char16_t* name, std::vector<BYTE>& data, DWORD* type = nullptr) {
  DWORD size = 0;
  LONG error = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
  if (error != ERROR_SUCCESS) return error;
  data.assign(size, 0xCD);
  return RegQueryValueEx(key, name, nullptr, type, data.data(), &size);
}

inline DWORD QueryDword(HKEY key, const char16_t* name, LONG* error = nullptr) {
  DWORD value = 0, size = sizeof value;
  LONG result =
      RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  if (error) *error = result;
  return value;
}

inline std::vector<std::u16string> SubKeyNames(HKEY key) {
  std::vector<std::u16string> names;
  WCHAR name[kNameBuffer];
  for (DWORD i = 0;; ++i) {
    DWORD length = kNameBuffer;
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

inline std::vector<std::u16string> ValueNames(HKEY key) {
  std::vector<std::u16string> names;
  WCHAR name[kNameBuffer];
  for (DWORD i = 0;; ++i) {
    DWORD length = kNameBuffer;
    if (RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace registry_test
