// A fresh system root with the test image staged into it, for tests that reach server libraries
// through the registry, and small readers and writers of HKEY_CLASSES_ROOT.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/Com/tests/TestServer.h"
#include "Platform/Kernel/Image.h"

namespace server_test {

inline constexpr const char16_t* kServerPath = u"\\Windows\\ComTestServer.dll";
inline constexpr const char16_t* kServerName = u"ComTestServer.dll";

// The text of a value below HKEY_CLASSES_ROOT, or "<error N>" when it cannot be read.
inline std::u16string ReadText(const std::u16string& keyPath, LPCWSTR valueName = u"") {
  HKEY key = nullptr;
  LONG error = RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key);
  if (error == ERROR_SUCCESS) {
    WCHAR text[300] = {};
    DWORD size = sizeof text - sizeof(WCHAR);
    DWORD type = 0;
    error = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (error == ERROR_SUCCESS) return type == REG_SZ ? std::u16string(text) : u"<not a text>";
  }
  return u"<error " + platform::FromUtf8(std::to_string(error)) + u">";
}

inline bool KeyExists(const std::u16string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline void WriteValue(const std::u16string& keyPath, LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, valueName, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

inline void WriteText(const std::u16string& keyPath, LPCWSTR valueName, const std::u16string& text) {
  WriteValue(keyPath, valueName, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

inline std::u16string Text(REFGUID guid) {
  OLECHAR text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

inline std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + Text(clsid); }

// Calls an export of a library, as a registration tool does; E_FAIL when it cannot.
inline HRESULT CallExport(LPCWSTR library, const char* name) {
  HMODULE module = LoadLibrary(library);
  if (!module) return E_FAIL;
  auto call = reinterpret_cast<platform::DllRegisterServerFunction>(GetProcAddress(module, name));
  HRESULT hr = call ? call() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  void TearDown() override {
    // Libraries of this root go before the root does.
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandle(kServerName), nullptr) << "a test left an object of the server alive";
  }

  platform::TemporaryRoot root;
};

}  // namespace server_test
