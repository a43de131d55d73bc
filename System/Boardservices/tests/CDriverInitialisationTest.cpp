#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CDriverInitialisation.h"

namespace {

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::GetKeyboardDriverActivationHandle;
  using CDriverInitialisation::InitKBRN826Driver;
  using CDriverInitialisation::InitKBRW463Driver;
  using CDriverInitialisation::InitKBRW464Driver;
  using CDriverInitialisation::InitKBRW591Driver;
};

std::u16string ReadText(const char16_t* key, const char16_t* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return u"<no key>";
  WCHAR text[128] = {};
  DWORD size = sizeof text;
  LONG result = RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(handle);
  return result == ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
}

// Drivers whose modules are not in the image: the key is written in full, the activation fails.
TEST(CDriverInitialisation, WritesTheDriverKeyAndReportsAFailedActivation) {
  platform::TemporaryRoot root;
  struct Case {
    CDriverInitialisationResult (Installer::*init)(const CString&);
    const char16_t* folder;
    const char16_t* key;
    const char16_t* dll;
    const char16_t* prefix;
  } cases[] = {
      {&Installer::InitKBRW591Driver, u"\\Storage Card\\Hardware\\KBRW591\\", u"Drivers\\KestrixNDT\\KBRW591",
       u"Storage Card\\Hardware\\KBRW591\\Array32card.dll", u"P32"},
      {&Installer::InitKBRW463Driver, u"Storage Card\\Hardware\\KBRW463", u"Drivers\\KestrixNDT\\KBRW463",
       u"Storage Card\\Hardware\\KBRW463\\Pulsecard.dll", u"UTS"},
      {&Installer::InitKBRN826Driver, u"\\Flash Disk", u"Drivers\\KestrixNDT\\KBRN826",
       u"Flash Disk\\Eddycard.dll", u"ECT"},
      {&Installer::InitKBRW464Driver, u"\\", u"Drivers\\KestrixNDT\\KBRW464", u"\\Arraycard.dll", u"PHA"},
  };
  for (const Case& c : cases) {
    Installer installer;
    CDriverInitialisationResult result = (installer.*c.init)(c.folder);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.GetCode(), CDriverInitialisationResult::eDriverFailed);
    EXPECT_EQ(result.GetManagerError(), CDriverManager::eCannotActivate);
    EXPECT_EQ(ReadText(c.key, u"Dll"), c.dll);
    EXPECT_EQ(ReadText(c.key, u"Prefix"), c.prefix);
    EXPECT_EQ(installer.GetAcquisitionDriverIOControlHandle(), nullptr);
  }
}

TEST(CDriverInitialisation, KeyboardDriverWithoutItsModule) {
  platform::TemporaryRoot root;
  Installer installer;
  CDriverInitialisationResult result = installer.InitKeyboardDriver(u"\\Windows");
  EXPECT_EQ(result.GetCode(), CDriverInitialisationResult::eDriverFailed);
  EXPECT_EQ(ReadText(u"Drivers\\KestrixNDT\\Keyboard", u"Dll"), u"Windows\\Keyboard.dll");
  EXPECT_EQ(ReadText(u"Drivers\\KestrixNDT\\Keyboard", u"Prefix"), u"TKB");

  // Closing nothing succeeds; deactivating a driver that was never activated does not.
  EXPECT_TRUE(installer.UnInitKeyboardDriver(true));
  CDriverInitialisationResult closed = installer.UnInitKeyboardDriver(false);
  EXPECT_EQ(closed.GetCode(), CDriverInitialisationResult::eDriverFailed);
  EXPECT_EQ(closed.GetManagerError(), CDriverManager::eCannotDeactivate);
}

TEST(CDriverInitialisation, ResultsAreTrueExactlyForCodeZero) {
  CDriverInitialisationResult fresh;
  EXPECT_TRUE(fresh);
  EXPECT_EQ(fresh.GetManagerError(), CDriverManager::eSuccess);
  CDriverInitialisationResult failed(CDriverInitialisationResult::eRegistryFailed, CDriverManager::eSuccess);
  EXPECT_FALSE(failed);
  CDriverInitialisationResult copy = failed;
  EXPECT_EQ(copy.GetCode(), CDriverInitialisationResult::eRegistryFailed);
}

}  // namespace
