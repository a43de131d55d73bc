// The touch-screen drivers' registry for the two controllers: the values written, those created
// only when missing, and the reload of the drivers only when the driver entry changed.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "System/Startup/Bootinit/CTouchScreenSetup.h"

namespace {

using Value = std::variant<std::monostate, DWORD, std::u16string>;  // monostate: absent

Value Get(const char16_t* key, const char16_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
  BYTE data[512] = {};
  DWORD type = 0, size = sizeof data - 2;
  const LONG result = RegQueryValueEx(opened, name, nullptr, &type, data, &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return {};
  if (type == REG_DWORD) return *reinterpret_cast<DWORD*>(data);
  return std::u16string(reinterpret_cast<const char16_t*>(data));
}

void Set(const char16_t* key, const char16_t* name, const Value& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  if (const DWORD* number = std::get_if<DWORD>(&value)) {
    RegSetValueEx(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), sizeof *number);
  } else if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
    RegSetValueEx(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                  static_cast<DWORD>((text->size() + 1) * 2));
  }
  RegCloseKey(opened);
}

struct Entry {
  const char16_t* key;
  const char16_t* name;
  Value value;
};

constexpr const char16_t* kTouch = u"Drivers\\BuiltIn\\TouchScreen";
constexpr const char16_t* kCalibration = u"Drivers\\KestrixNDT\\TouchScreenCalib";

// What each controller's set-up leaves in an empty registry.
const std::vector<Entry> kTchValues = {
    {kTouch, u"Index", DWORD{9}},
    {kTouch, u"Prefix", u"TCH"},
    {kTouch, u"Dll", u"TwTouch.dll"},
    {kTouch, u"Context", {}},
    {kTouch, u"Order", {}},
    {u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"AllowAccessHelp", DWORD{0}},
    {u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"IOPollDelay", DWORD{1}},
    {u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"SerialPortNoSearch", u"COM1:"},
    {u"Drivers\\BuiltIn\\TwTouch\\Framework", u"FrameworkCopyright", DWORD{2006}},
    {u"Drivers\\BuiltIn\\TwTouch\\Framework", u"FrameworkVersion", u"7.11 SR1"},
    {u"Drivers\\BuiltIn\\TwTouch\\Framework", u"SystemDefaultFile", u"TwFactory.cfg"},
    {kCalibration, u"AppPath", u"3M_TwCalib.exe"},
    {kCalibration, u"Param", u""},
};
const std::vector<Entry> kTktValues = {
    {kTouch, u"Index", DWORD{2}},
    {kTouch, u"Context", DWORD{2}},
    {kTouch, u"Order", DWORD{2}},
    {kTouch, u"Prefix", u"TKT"},
    {kTouch, u"Dll", u"TouchKit.dll"},
    {u"Drivers\\TouchKit", u"RBSIZE", DWORD{2048}},
    {u"Drivers\\TouchKit", u"RBTIME", DWORD{10000000}},
    {u"Drivers\\TouchKit", u"FLAGS", DWORD{1}},
    {u"Drivers\\TouchKit", u"ZFilterThreshold", DWORD{2048}},
    {u"Drivers\\TouchKit", u"ZFilterBound", DWORD{0x100001}},
    {u"Drivers\\TouchKit", u"SoundType", DWORD{0}},
    {kCalibration, u"AppPath", u"Calbration.exe"},
    {kCalibration, u"Param", u" TKT2:P4"},
};

std::string Describe(const Value& value) {
  if (const DWORD* number = std::get_if<DWORD>(&value)) return std::to_string(*number);
  if (const std::u16string* text = std::get_if<std::u16string>(&value)) return "\"" + platform::ToUtf8(*text) + "\"";
  return "absent";
}

// Notes the driver unloads and loads instead of touching the device manager.
class RecordingSetup : public CTouchScreenSetup {
 public:
  using CTouchScreenSetup::CTouchScreenSetup;
  std::vector<std::string> reloads;

 protected:
  void UnloadTouchDrivers(const CString& prefix) override { reloads.push_back("unload " + platform::ToUtf8(prefix.GetString())); }
  void LoadTouchDriver() override { reloads.push_back("load"); }
};

class TouchScreenSetupTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot m_root;
};

}  // namespace

TEST_F(TouchScreenSetupTest, EachControllerGetsItsDriverParametersAndCalibrationTool) {
  const std::vector<std::string> reload = {"unload TCH", "unload TKT", "load"};
  struct Case {
    int controller;
    std::vector<Entry> before;  // laid first: the other controller's entry, a tuned parameter
    const std::vector<Entry>* expected;
    std::vector<Entry> kept;
  } cases[] = {
      {1, {}, &kTchValues, {}},
      {2, {}, &kTktValues, {}},
      // The other controller's driver entry is replaced; its Context and Order go with the TCH driver.
      {1, kTktValues, &kTchValues, {{u"Drivers\\TouchKit", u"RBSIZE", DWORD{2048}}}},
      {2, kTchValues, &kTktValues, {{u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"IOPollDelay", DWORD{1}}}},
      // Values created only when missing keep what was tuned.
      {1, {{u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"IOPollDelay", DWORD{5}}}, &kTchValues,
       {{u"Drivers\\BuiltIn\\TwTouch\\Parameters", u"IOPollDelay", DWORD{5}}}},
      {2, {{u"Drivers\\TouchKit", u"RBSIZE", DWORD{4096}}}, &kTktValues, {{u"Drivers\\TouchKit", u"RBSIZE", DWORD{4096}}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    RegDeleteKey(HKEY_LOCAL_MACHINE, u"Drivers");
    for (const Entry& entry : c.before) Set(entry.key, entry.name, entry.value);
    RecordingSetup setup(c.controller);
    EXPECT_TRUE(setup.Configure());
    EXPECT_EQ(setup.reloads, reload);
    for (const Entry& entry : *c.expected) {
      bool keptOther = false;
      for (const Entry& kept : c.kept) {
        if (std::u16string(kept.key) == entry.key && std::u16string(kept.name) == entry.name) keptOther = true;
      }
      if (keptOther) continue;
      EXPECT_EQ(Describe(Get(entry.key, entry.name)), Describe(entry.value)) << platform::ToUtf8(entry.name);
    }
    for (const Entry& kept : c.kept) {
      EXPECT_EQ(Describe(Get(kept.key, kept.name)), Describe(kept.value)) << platform::ToUtf8(kept.name);
    }
  }
}

TEST_F(TouchScreenSetupTest, AMatchingRegistryIsLeftAsItIsAndNoDriverIsReloaded) {
  for (int controller : {1, 2}) {
    SCOPED_TRACE(controller);
    RegDeleteKey(HKEY_LOCAL_MACHINE, u"Drivers");
    const std::vector<Entry>& values = controller == 1 ? kTchValues : kTktValues;
    for (const Entry& entry : values) Set(entry.key, entry.name, entry.value);
    // A calibration parameter of the user's own stays while the tool is the right one.
    Set(kCalibration, u"Param", std::u16string(u"mine"));
    RecordingSetup setup(controller);
    EXPECT_FALSE(setup.Configure());
    EXPECT_TRUE(setup.reloads.empty());
    EXPECT_EQ(Describe(Get(kCalibration, u"Param")), "\"mine\"");
  }
}

TEST_F(TouchScreenSetupTest, AnotherControllerTypeChangesNothing) {
  RecordingSetup setup(0);
  EXPECT_FALSE(setup.Configure());
  EXPECT_TRUE(setup.reloads.empty());
  EXPECT_EQ(Describe(Get(kTouch, u"Index")), "absent");
}
