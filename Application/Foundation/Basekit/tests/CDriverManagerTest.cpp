#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Devices.h"
#include "Platform/Devices/tests/TestDevices.h"
#include "Platform/Kernel/Image.h"

using namespace basekit_test;

namespace {

constexpr const char16_t* kDriverKey = u"Drivers\\BuiltIn\\TestDriver";
constexpr const char16_t* kOtherKey = u"Drivers\\BuiltIn\\OtherDriver";

// A root with the test image staged (its test driver "TST", TestDriver.dll) and driver keys for it.
class CDriverManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    for (const char16_t* key : {kDriverKey, kOtherKey}) {
      ASSERT_TRUE(PokeText(key, u"Dll", u"TestDriver.dll"));
      ASSERT_TRUE(PokeText(key, u"Prefix", u"TST"));
      ASSERT_TRUE(Poke(key, u"Index", REG_DWORD, "\1\0\0\0", 4));
    }
  }
  void TearDown() override {
    for (HANDLE h : {device, other}) {
      if (h) DeactivateDevice(h);
    }
  }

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

  platform::TemporaryRoot root;
  CDriverManager manager;
  HANDLE device = nullptr;
  HANDLE other = nullptr;
};

}  // namespace

TEST_F(CDriverManagerTest, FindActivateOpenCloseDeactivate) {
  HANDLE found = INVALID_HANDLE_VALUE;
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &found), CDriverManager::eDriverNotActive);
  EXPECT_EQ(found, nullptr) << "the handle is cleared first";

  ASSERT_EQ(manager.ActivateDeviceWrapper(kDriverKey, &device), CDriverManager::eSuccess);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &found), CDriverManager::eSuccess);
  EXPECT_EQ(found, device) << "the handle kept in the active key";
  found = nullptr;
  EXPECT_EQ(manager.IsDriverActived(u"Drivers\\BuiltIn\\TestDriver\\\\", &found), CDriverManager::eSuccess)
      << "trailing separators name the same driver";
  EXPECT_EQ(found, device);

  HANDLE file = nullptr;
  ASSERT_EQ(manager.CreateFileWrapper(u"TST1:", &file), CDriverManager::eSuccess);
  TestGain gain{1, -120};
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(file, IOCTL_TEST_SET_GAIN, &gain, sizeof gain, nullptr, 0, &returned, nullptr));
  HANDLE second = nullptr;
  EXPECT_EQ(manager.CreateFileWrapper(u"TST2:", &second), CDriverManager::eCannotOpenDevice);
  EXPECT_EQ(manager.CloseHandleWrapper(&file), CDriverManager::eSuccess);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(manager.CloseHandleWrapper(&file), CDriverManager::eSuccess) << "a cleared handle is left alone";

  ASSERT_EQ(manager.DeactivateDeviceWrapper(&device), CDriverManager::eSuccess);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(manager.DeactivateDeviceWrapper(&device), CDriverManager::eCannotDeactivate);
  HANDLE stale = found;
  EXPECT_EQ(manager.DeactivateDeviceWrapper(&stale), CDriverManager::eCannotDeactivate);
  EXPECT_EQ(stale, found) << "a failed deactivation leaves the handle";
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &found), CDriverManager::eDriverNotActive);
  EXPECT_TRUE(ActiveKeys().empty());
}

TEST_F(CDriverManagerTest, ADeviceOfAnotherDriverKeyIsDeactivated) {
  ASSERT_EQ(manager.ActivateDeviceWrapper(kOtherKey, &other), CDriverManager::eSuccess);
  ASSERT_EQ(ActiveKeys().size(), 1u);
  HANDLE found = nullptr;
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &found), CDriverManager::eDriverNotActive);
  EXPECT_TRUE(ActiveKeys().empty()) << "the name TST1: is free again";
  EXPECT_FALSE(DeactivateDevice(other));
  other = nullptr;
  ASSERT_EQ(manager.ActivateDeviceWrapper(kDriverKey, &device), CDriverManager::eSuccess);
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &found), CDriverManager::eSuccess);
}

TEST_F(CDriverManagerTest, FailuresClearTheHandleAndCreateNothing) {
  HANDLE h = INVALID_HANDLE_VALUE;
  EXPECT_EQ(manager.ActivateDeviceWrapper(u"Drivers\\BuiltIn\\Nowhere", &h), CDriverManager::eCannotActivate);
  EXPECT_EQ(h, nullptr);
  RegDeleteKey(HKEY_LOCAL_MACHINE, u"Drivers\\Active");
  EXPECT_EQ(manager.IsDriverActived(kDriverKey, &h), CDriverManager::eDriverNotActive);
  EXPECT_FALSE(KeyExists(u"Drivers\\Active")) << "looking creates nothing";
}

TEST(CDriverManagerTexts, EachErrorHasItsText) {
  const std::string device = "Unable to use the device driver.";
  const std::string keyboard =
      "The Tessivor keyboard cannot be initialized.\nInformation regarding batteries cannot be displayed.\n"
      "Use external keyboard or mouse.";
  struct Case {
    int error;
    std::string text, keyboardText;
  } cases[] = {
      {0, "", ""},           {1, "", ""},
      {2, device, keyboard}, {3, "", ""},
      {4, device, keyboard}, {5, "", ""},
      {6, "Unknown error", "Unknown error"},
      {-1, "Unknown error", "Unknown error"},
  };
  CDriverManager manager;
  for (const Case& c : cases) {
    auto error = static_cast<CDriverManager::EError>(c.error);
    EXPECT_EQ(Narrow(manager.GetErrorMessage(error)), c.text) << c.error;
    EXPECT_EQ(Narrow(manager.GetKeyboardDriverErrorMessage(error)), c.keyboardText) << c.error;
  }
}
