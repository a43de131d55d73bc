// The Preferences menu's first page on the phased-array view, by the front-panel keys of the
// simulated board: the distance unit, the screen's brightness and the colour scheme, each kept in
// the instrument's registry for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardservices/CNetwork.h"

namespace sonoviewstest {
namespace {

constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";

DWORD SystemValue(const char16_t* name) {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, name, DWORD{0xDEAD});
}

class PreferencesPageOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  // A number typed into a parameter: focused, Enter to edit, its digits, Enter.
  void TypeInto(Keypad& keys, int position, const std::string& number) {
    view->GetParamControl(position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    ASSERT_NO_FATAL_FAILURE(keys.TypeNumber(number));
  }
  // An address typed into a parameter's four fields: the parameter's own key moves on to the next
  // field, the field's digits are deleted and the new ones typed, then Enter.
  void TypeAddress(Keypad& keys, int position, const std::vector<std::string>& fields) {
    CVQDControl* control = view->GetParamControl(position);
    unsigned char shown[4] = {};
    control->GetIPValue(shown);
    control->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    for (size_t field = 0; field < 4; ++field) {
      if (field > 0) {
        ASSERT_NO_FATAL_FAILURE(keys.Key("f" + std::to_string(7 + position)));
      }
      const size_t digits = std::to_string(shown[field]).size();
      for (size_t i = 0; i < digits; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key("left"));
      for (size_t i = 0; i < digits; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key("delete"));
      for (char c : fields[field]) ASSERT_NO_FATAL_FAILURE(keys.Key(std::string(1, c)));
    }
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  }
};

TEST_F(PreferencesPageOnHost, TheUnitTheBrightnessAndTheSchemeByTheKeys) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  std::vector<std::u16string> captions;
  for (int i : {0, 1, 2, 3}) captions.push_back(ControlCaption(view->GetParamControl(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Unit", u"Brightness", u"Setup Code", u"Scheme"}));
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 0) << "millimetres, as the instrument starts";
  EXPECT_EQ(view->GetParamControl(3)->GetListSelection(), 0) << "indoor";

  // Inches: the registry's "Unit" is 1, and a distance of the Scan menu reads in inches.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_EQ(SystemValue(u"Unit"), 1u);
  EXPECT_DOUBLE_EQ(view->GetDistanceFactor(), 39.36996);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 0));
  EXPECT_FALSE(view->IsInchDisplay());
  EXPECT_EQ(SystemValue(u"Unit"), 0u);
  EXPECT_DOUBLE_EQ(view->GetDistanceFactor(), 1000.0);

  // 40 % reaches the keyboard controller's backlight; past 100 % the control stops at its maximum.
  ASSERT_NO_FATAL_FAILURE(TypeInto(keys, 1, "40"));
  EXPECT_EQ(control.Get("keyboard.brightness").value_or("?"), "40");
  EXPECT_EQ(SystemValue(u"Brightness"), 40u);
  ASSERT_NO_FATAL_FAILURE(TypeInto(keys, 1, "250"));
  EXPECT_EQ(control.Get("keyboard.brightness").value_or("?"), "100");
  EXPECT_EQ(SystemValue(u"Brightness"), 100u);

  // Outdoor: the scheme's index in the registry, the page described again.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  EXPECT_EQ(view->GetColorSchemeIndex(), 1);
  EXPECT_EQ(SystemValue(u"SchemeIndex"), 1u);
  EXPECT_EQ(view->GetParamControl(3)->GetListSelection(), 1);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 0));
  EXPECT_EQ(view->GetColorSchemeIndex(), 0);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The Ethernet adapter's TCP/IP settings, as the network stack reads them when it rebinds it.
constexpr const char16_t* kAdapterKey = u"Comm\\PCI\\DP838151\\Parms\\TCPIP";

std::u16string AdapterText(const char16_t* name) {
  CWindowsRegistry registry;
  return std::u16string(static_cast<LPCTSTR>(registry.Read(HKEY_LOCAL_MACHINE, kAdapterKey, name, CString(u"?"))));
}

DWORD AdapterDHCP() {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kAdapterKey, u"EnableDHCP", DWORD{0xDEAD});
}

std::vector<int> ShownAddress(CVQDControl* control) {
  unsigned char octets[4] = {};
  control->GetIPValue(octets);
  return {octets[0], octets[1], octets[2], octets[3]};
}

TEST_F(PreferencesPageOnHost, TheNetworkPageHoldsWhatIsTypedUntilApplyWritesItToTheAdapter) {
  {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kAdapterKey, u"IpAddress", CString(u"10.0.0.5")));
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kAdapterKey, u"Subnetmask", CString(u"255.0.0.0")));
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kAdapterKey, u"EnableDHCP", DWORD{0}));
  }
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  std::vector<std::u16string> captions;
  for (int i : {0, 1, 2, 3}) captions.push_back(ControlCaption(view->GetParamControl(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"DHCP", u"IP Address", u"Subnet Mask", u"Apply"}));
  EXPECT_FALSE(view->GetParamControl(0)->GetToggleValue());
  EXPECT_EQ(ShownAddress(view->GetParamControl(1)), (std::vector<int>{10, 0, 0, 5}));
  EXPECT_EQ(ShownAddress(view->GetParamControl(2)), (std::vector<int>{255, 0, 0, 0}));

  // Typed, not applied: the adapter keeps its settings.
  ASSERT_NO_FATAL_FAILURE(TypeAddress(keys, 1, {"192", "168", "10", "42"}));
  ASSERT_NO_FATAL_FAILURE(TypeAddress(keys, 2, {"255", "255", "252", "0"}));
  EXPECT_EQ(ShownAddress(view->GetParamControl(1)), (std::vector<int>{192, 168, 10, 42}));
  EXPECT_EQ(ShownAddress(view->GetParamControl(2)), (std::vector<int>{255, 255, 252, 0}));
  EXPECT_EQ(AdapterText(u"IpAddress"), u"10.0.0.5");
  EXPECT_EQ(AdapterText(u"Subnetmask"), u"255.0.0.0");

  // A mask with a hole is refused with a message; the page shows the mask held before.
  ASSERT_NO_FATAL_FAILURE(TypeAddress(keys, 2, {"255", "0", "255", "0"}));
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->reports[0])).find(u"subnet mask"), std::u16string::npos);
  EXPECT_EQ(ShownAddress(view->GetParamControl(2)), (std::vector<int>{255, 255, 252, 0}));

  // DHCP on by its key, then Apply: the three settings reach the adapter together.
  ASSERT_NO_FATAL_FAILURE(keys.Param(0));
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->GetParamControl(0)->GetToggleValue());
  EXPECT_EQ(AdapterDHCP(), 0u) << "not before Apply";
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  driver->PumpUntilIdle();
  EXPECT_EQ(AdapterText(u"IpAddress"), u"192.168.10.42");
  EXPECT_EQ(AdapterText(u"Subnetmask"), u"255.255.252.0");
  EXPECT_EQ(AdapterDHCP(), 1u);
  EXPECT_EQ(view->reports.size(), 1u) << "the adapter took the settings";
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-network-page.png");

  // Opened again, the page shows what the adapter now holds.
  view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_1, false);
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->GetParamControl(0)->GetToggleValue());
  EXPECT_EQ(ShownAddress(view->GetParamControl(1)), (std::vector<int>{192, 168, 10, 42}));
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The address typed as it is written, by the keys: the point goes on to the next number, and the
// number it enters takes what is typed next.
TEST_F(PreferencesPageOnHost, ThePointKeyOfTheAddressEditorGoesOnToTheNextNumber) {
  {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kAdapterKey, u"IpAddress", CString(u"10.0.0.5")));
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kAdapterKey, u"Subnetmask", CString(u"255.0.0.0")));
  }
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  struct Case {
    int position;
    const char* typed;
    std::vector<int> shown;
  } const cases[] = {
      {1, "192.168.10.42", {192, 168, 10, 42}},
      {2, "255.255.252.0", {255, 255, 252, 0}},
      {1, "..7", {192, 168, 7, 42}},         // numbers passed over keep theirs
      {1, "1.2.3.4.9", {1, 2, 3, 49}},        // after the fourth number the point does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    view->GetParamControl(c.position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    ASSERT_NO_FATAL_FAILURE(keys.TypeNumber(c.typed));
    EXPECT_EQ(ShownAddress(view->GetParamControl(c.position)), c.shown);
  }
  EXPECT_TRUE(view->reports.empty());
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  driver->PumpUntilIdle();
  EXPECT_EQ(AdapterText(u"IpAddress"), u"1.2.3.49");
  EXPECT_EQ(AdapterText(u"Subnetmask"), u"255.255.252.0");
}

// The PC whose share the instrument connects to, named by the keys, and the share connected and
// disconnected by the page's button. The PC of the simulated network is a folder of the root's
// platform state; its share, connected, is the network storage device.
class NetworkSharePage : public PreferencesPageOnHost {
 protected:
  static constexpr const char16_t* kNetworkKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Network";
  static std::filesystem::path Share(const std::string& pc) {
    return std::filesystem::path(platform::PlatformStateDir()) / "network" / pc / "Tessivor";
  }
  static std::u16string NetworkText(const char16_t* name) {
    CWindowsRegistry registry;
    registry.EnableEntryCreation(FALSE);
    return std::u16string(static_cast<LPCTSTR>(registry.Read(HKEY_LOCAL_MACHINE, kNetworkKey, name, CString(u"<absent>"))));
  }
  static bool Mapped() {
    CNetwork network;
    return network.IsMapped(u"Tessivor");
  }
  std::u16string ShareCaption() { return ControlCaption(view->GetParamControl(5)); }
  // A name typed letter by letter: each letter the presses of its key (the keys' letter rows).
  void TypeName(Keypad& keys, const std::vector<std::pair<std::string, int>>& presses) {
    view->GetParamControl(4)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    for (const auto& [key, times] : presses)
      for (int i = 0; i < times; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key(key));
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  }
};

TEST_F(NetworkSharePage, TheRemotePCIsNamedByTheKeysAndItsShareConnectedAndDisconnected) {
  std::filesystem::create_directories(Share("PC7"));
  {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"ShareUserName1", CString(u"inspector")));
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"SharePassword1", CString(u"s3cret-word")));
  }
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(ControlCaption(view->GetParamControl(4)), u"Remote PC Name");
  EXPECT_EQ(ShareCaption(), u"Connect");
  EXPECT_FALSE(Mapped());

  // "PC7": P is the first letter of key 7, C the third of key 2, 7 the fifth of key 7.
  ASSERT_NO_FATAL_FAILURE(TypeName(keys, {{"7", 1}, {"2", 3}, {"7", 5}}));
  EXPECT_EQ(NetworkText(u"RemotePCName"), u"PC7");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetParamControl(4)->GetStringValue())), u"PC7");
  EXPECT_TRUE(view->reports.empty());

  // "P*" is no computer name: refused with the reason, the page shows the name kept.
  ASSERT_NO_FATAL_FAILURE(TypeName(keys, {{"7", 1}, {"point", 3}}));
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->reports[0])).find(u"letters, digits"), std::u16string::npos);
  EXPECT_EQ(NetworkText(u"RemotePCName"), u"PC7");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetParamControl(4)->GetStringValue())), u"PC7");
  view->reports.clear();

  // Connect: the PC's share is the network storage device, and what is written there is on the PC.
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(Mapped());
  EXPECT_EQ(ShareCaption(), u"Disconnect");
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-network-share-connected.png");
  CStorageInformation* storage = view->GetStorageInformation();
  ASSERT_NE(storage, nullptr);
  EXPECT_TRUE(storage->IsStorageDeviceAvailable(CStorageInformation::eNetwork));
  const CString report = storage->GetStorageDevicePath(CStorageInformation::eNetwork) + u"weld.txt";
  HANDLE file = CreateFile(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << platform::ToUtf8(static_cast<LPCTSTR>(report));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "ok", 2, &written, nullptr));
  CloseHandle(file);
  EXPECT_TRUE(std::filesystem::exists(Share("PC7") / "weld.txt"));
  ASSERT_TRUE(storage->SelectStorageDevice(CStorageInformation::eNetwork));

  // Disconnect: the share is gone from the instrument, not from the PC; files go to a device there.
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->reports.empty());
  EXPECT_FALSE(Mapped());
  EXPECT_EQ(ShareCaption(), u"Connect");
  EXPECT_FALSE(storage->IsStorageDeviceAvailable(CStorageInformation::eNetwork));
  EXPECT_NE(storage->GetStorageDevice(), CStorageInformation::eNetwork);
  EXPECT_TRUE(std::filesystem::exists(Share("PC7") / "weld.txt"));
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A share that cannot be connected is said without the account it was tried with, and connecting
// creates no account where the root has none.
TEST_F(NetworkSharePage, AFailedConnectionIsSaidWithoutTheAccount) {
  std::filesystem::create_directories(Share("PC7").parent_path() / "Other");
  struct Case {
    const char* name;
    const char16_t* pc;
    bool accounts;
  } const cases[] = {
      {"a PC without the share", u"PC7", true},
      {"a PC the network does not know", u"NOSUCHPC", true},
      {"no account in the root", u"NOSUCHPC", false},
  };
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWindowsRegistry registry;
    for (const char16_t* value : {u"ShareUserName1", u"SharePassword1", u"ShareUserName2", u"SharePassword2"})
      registry.DeleteEntry(HKEY_LOCAL_MACHINE, kNetworkKey, value);
    if (c.accounts) {
      ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"ShareUserName1", CString(u"inspector")));
      ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"SharePassword1", CString(u"s3cret-word")));
      ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"ShareUserName2", CString(u"auditor")));
      ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"SharePassword2", CString(u"other-word")));
    }
    ASSERT_EQ(view->ChangeRemotePCName(CString(c.pc)), 1);
    view->reports.clear();
    EXPECT_EQ(view->OnNetworkShareClick(), 0);
    EXPECT_FALSE(Mapped());
    EXPECT_EQ(ShareCaption(), u"Connect");
    ASSERT_EQ(view->reports.size(), 1u);
    const std::u16string said(static_cast<LPCTSTR>(view->reports[0]));
    EXPECT_NE(said.find(c.pc), std::u16string::npos) << platform::ToUtf8(said);
    for (const char16_t* secret : {u"inspector", u"s3cret", u"auditor", u"other-word"})
      EXPECT_EQ(said.find(secret), std::u16string::npos) << platform::ToUtf8(said);
    if (!c.accounts) {
      for (const char16_t* value : {u"ShareUserName1", u"SharePassword1", u"ShareUserName2", u"SharePassword2"})
        EXPECT_EQ(NetworkText(value), u"<absent>") << platform::ToUtf8(value);
    }
  }
}

// Texts that reach the handlers other than through the address editor (which keeps its own four
// fields) are checked the same way; a refused one leaves what was held.
TEST_F(PreferencesPageOnHost, AnAddressOrMaskThatIsNotFourNumbersIsRefused) {
  view->OnHotKey(eMenu_Preferences, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  struct Case {
    const char16_t* text;
    int address, mask;
  } const cases[] = {
      {u"10.1.2.3", 1, 0},        {u"0.0.0.0", 1, 0},         {u"255.255.255.0", 1, 1},
      {u"255.255.255.255", 1, 1}, {u"255.255.128.0", 1, 1},   {u"255.255.0.255", 1, 0},
      {u"192.168.1.256", 0, 0},   {u"192.168.1", 0, 0},       {u"1.2.3.4.5", 0, 0},
      {u"1..2.3", 0, 0},          {u"1.2.3.4.", 0, 0},        {u"", 0, 0},
      {u"1.2.3.0004", 0, 0},      {u"a.b.c.d", 0, 0},         {u" 1.2.3.4", 0, 0},
      {u"-1.2.3.4", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    view->reports.clear();
    EXPECT_EQ(view->ChangeIPAddress(CString(c.text)), c.address);
    EXPECT_EQ(view->ChangeSubnetMask(CString(c.text)), c.mask);
    EXPECT_EQ(view->reports.size(), static_cast<size_t>((1 - c.address) + (1 - c.mask)));
  }
  // Only accepted texts were held: the last accepted address and mask are what Apply writes.
  ASSERT_EQ(view->ChangeIPAddress(CString(u"172.16.0.9")), 1);
  ASSERT_EQ(view->ChangeSubnetMask(CString(u"255.255.0.0")), 1);
  ASSERT_EQ(view->ChangeIPAddress(CString(u"172.16.0.999")), 0);
  ASSERT_EQ(view->ApplyNetworkSettings(), 1);
  EXPECT_EQ(AdapterText(u"IpAddress"), u"172.16.0.9");
  EXPECT_EQ(AdapterText(u"Subnetmask"), u"255.255.0.0");
}

}  // namespace
}  // namespace sonoviewstest
