#include "Platform/Com/ClassKeys.h"

#include <vector>

#include "Platform/Com/Guid.h"

namespace platform::com {

namespace {

// Closes the key it holds.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (m_key) RegCloseKey(m_key);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  PHKEY out() { return &m_key; }
  operator HKEY() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

}  // namespace

std::u16string GuidText(REFGUID guid) {
  OLECHAR text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

std::u16string ClassKeyPath(REFCLSID clsid) { return u"CLSID\\" + GuidText(clsid); }

bool IsKeyName(std::u16string_view name) {
  return !name.empty() && name.size() <= kMaxRegistryKeyName && name.find(u'\\') == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

LONG ReadClassesText(std::u16string_view keyPath, LPCWSTR valueName, size_t maxLength, std::u16string& text) {
  OpenKey key;
  LONG error = RegOpenKeyEx(HKEY_CLASSES_ROOT, std::u16string(keyPath).c_str(), 0, KEY_QUERY_VALUE, key.out());
  if (error != ERROR_SUCCESS) return error;
  // Room for the text, its terminator and one more character, so that a text without a
  // terminator of exactly maxLength characters still fits.
  std::vector<WCHAR> buffer(maxLength + 2, 0);
  DWORD size = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
  DWORD type = REG_NONE;
  error = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  if (error != ERROR_SUCCESS) return error;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  std::u16string_view value(buffer.data(), size / sizeof(WCHAR));
  value = value.substr(0, value.find(u'\0'));
  if (value.size() > maxLength) return ERROR_MORE_DATA;
  text.assign(value);
  return ERROR_SUCCESS;
}

LONG WriteClassesText(std::u16string_view keyPath, LPCWSTR valueName, std::u16string_view text) {
  OpenKey key;
  LONG error = RegCreateKeyEx(HKEY_CLASSES_ROOT, std::u16string(keyPath).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
  if (error != ERROR_SUCCESS || !valueName) return error;
  std::u16string value(text);
  return RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
}

bool ClassesKeyExists(std::u16string_view keyPath) {
  OpenKey key;
  return RegOpenKeyEx(HKEY_CLASSES_ROOT, std::u16string(keyPath).c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

}  // namespace platform::com
