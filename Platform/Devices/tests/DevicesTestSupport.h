// A root with the test image staged, the registry keys of the test driver, and readers of the
// test modules' journals.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/tests/TestDevices.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"

namespace devices_test {

constexpr const char16_t* kDriverKey = u"Drivers\\BuiltIn\\TestDriver";

class StagedRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    driverModule = LoadLibrary(u"TestDriver.dll");
    serviceModule = LoadLibrary(u"TestService.dll");
    ASSERT_TRUE(driverModule && serviceModule);
    takeDriverEvents = reinterpret_cast<TakeEventsFunction>(GetProcAddress(driverModule, "TestDriverTakeEvents"));
    takeServiceEvents = reinterpret_cast<TakeEventsFunction>(GetProcAddress(serviceModule, "TestServiceTakeEvents"));
    ASSERT_TRUE(takeDriverEvents && takeServiceEvents);
    DriverEvents();
    ServiceEvents();
  }
  void TearDown() override {
    FreeLibrary(driverModule);
    FreeLibrary(serviceModule);
  }

  std::string DriverEvents() { return Take(takeDriverEvents); }
  std::string ServiceEvents() { return Take(takeServiceEvents); }

  // Writes a driver key; values given as DWORDs or texts, in order.
  struct Value {
    const char16_t* name;
    std::u16string text;
    DWORD number = 0;
    bool isNumber = false;
  };
  static Value Text(const char16_t* name, std::u16string text) { return Value{name, std::move(text)}; }
  static Value Number(const char16_t* name, DWORD number) { return Value{name, {}, number, true}; }
  void WriteKey(const char16_t* path, const std::vector<Value>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    for (const Value& v : values) {
      if (v.isNumber) {
        RegSetValueEx(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number), 4);
      } else {
        RegSetValueEx(key, v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                      static_cast<DWORD>((v.text.size() + 1) * 2));
      }
    }
    RegCloseKey(key);
  }
  void WriteDriverKey(std::vector<Value> extra = {}) {
    std::vector<Value> values = {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST"),
                                 Number(u"Index", 1)};
    values.insert(values.end(), extra.begin(), extra.end());
    WriteKey(kDriverKey, values);
  }

  // The subkeys of HKLM\Drivers\Active.
  static std::vector<std::u16string> ActiveKeys() {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    WCHAR name[64];
    for (DWORD i = 0;; ++i) {
      DWORD length = 64;
      if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
  }

  static HANDLE Open(const char16_t* name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFile(name, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  platform::TemporaryRoot root;
  HMODULE driverModule = nullptr;
  HMODULE serviceModule = nullptr;

 private:
  static std::string Take(TakeEventsFunction take) {
    char buffer[1024];
    take(buffer, sizeof buffer);
    return buffer;
  }
  TakeEventsFunction takeDriverEvents = nullptr;
  TakeEventsFunction takeServiceEvents = nullptr;
};

}  // namespace devices_test
