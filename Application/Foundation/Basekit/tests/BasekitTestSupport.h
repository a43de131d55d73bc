// Small functions that the Basekit tests share: registry peeks and whole-file access.
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32.h"

namespace basekit_test {

inline bool KeyExists(const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The value's bytes and kind, or false when it cannot be read.
inline bool Peek(const char16_t* path, const char16_t* name, std::vector<BYTE>& data, DWORD* type = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  LONG error = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
  if (error == ERROR_SUCCESS) {
    data.assign(size, 0);
    error = RegQueryValueEx(key, name, nullptr, type, data.data(), &size);
  }
  RegCloseKey(key);
  return error == ERROR_SUCCESS;
}

inline bool Poke(const char16_t* path, const char16_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  LONG error = RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return error == ERROR_SUCCESS;
}

inline bool PokeText(const char16_t* path, const char16_t* name, const std::u16string& text, DWORD type = REG_SZ) {
  return Poke(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

inline std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// Whole files through the board's calls.
inline bool WriteWholeFile(const char16_t* path, const std::string& content) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == content.size();
}

inline std::string ReadWholeFile(const char16_t* path) {
  HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
  CloseHandle(h);
  return content;
}

inline bool FileExists(const char16_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

inline std::string Narrow(const CString& text) { return platform::ToUtf8(text.GetString()); }

}  // namespace basekit_test
