// The view's remote commands as the manager sends them: each message with its argument text, the
// reply text byte for byte, and what the command did to the keyboard controller, the module's
// identification memory and the storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Boardservices/CSystemInfo.h"

namespace menuframetest {
namespace {

using Device = CStorageInformation::TStorageDevice;

struct SCommand {
  UINT message;
  const char16_t* line;
  const char16_t* reply;
};

class RemoteCommandsOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    storage = std::make_unique<CStorageInformationUltrasound>(CString(u"\\"));
    storage->SetApplicationMode(eUltrasoundApplicationMode_UT);
    view->m_storageInformation = storage.get();
    instrument->SetHxtiffFileVersion();
    std::filesystem::create_directories(root.path() + "/Storage Card");
  }
  void TearDown() override {
    SetServiceMode(false);
    if (view) view->m_storageInformation = nullptr;
    ViewOnHost::TearDown();
    storage.reset();
  }
  std::u16string Send(UINT message, const char16_t* line) {
    CString text(line);
    const LRESULT result = ::SendMessage(view->m_hWnd, message, reinterpret_cast<WPARAM>(&text), 0);
    return result ? std::u16string(reinterpret_cast<const CString*>(result)->GetString()) : u"<no reply>";
  }
  void SetServiceMode(bool on) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = on ? 1 : 0;
    RegSetValueEx(key, u"SERVICE_MODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }
  short ControllerMaximum() {
    short raw = 0;
    EXPECT_TRUE(app.FrontalKeyboard()->GetMaximumTemperature(&raw));
    return raw;
  }
  std::u16string UserSetup(const char16_t* name) {
    return std::u16string(storage->GetUserSetupPath(Device::eStorageCard).GetString()) + u"\\" + name;
  }
  bool HostFileExists(const std::u16string& path) {
    std::u16string relative(path.substr(1));
    for (char16_t& c : relative)
      if (c == u'\\') c = u'/';
    return std::filesystem::exists(root.path() + "/" + platform::ToUtf8(relative));
  }

  std::unique_ptr<CStorageInformationUltrasound> storage;
};

TEST_F(RemoteCommandsOnHost, RepliesOfTheViewsCommands) {
  ASSERT_TRUE(control->Set("keyboard.temperature0", "3000")) << control->Error();
  ASSERT_TRUE(control->Set("keyboard.temperature1", "3105"));
  ASSERT_TRUE(control->Set("keyboard.temperature2", "2730"));
  ASSERT_TRUE(control->Set("keyboard.temperature3", "2725"));
  ASSERT_TRUE(control->Set("keyboard.external", "0"));
  ASSERT_TRUE(control->Set("keyboard.battery.a", "50"));
  ASSERT_TRUE(control->Set("keyboard.battery.b", "80"));
  ASSERT_TRUE(control->Set("keyboard.battery.a.temperature", "3030"));
  ASSERT_TRUE(control->Set("keyboard.battery.b.temperature", "2980"));
  // Remaining minutes: 240 for a full battery; nothing charges without the external supply.
  const SCommand commands[] = {
      {2104, u"Remote", u"0"},
      {2204, u"DisplayMessage \"Scan done\"", u"0"},
      {2524, u"SetActiveDevice 3", u"1"},
      {2534, u"GetActiveDevice", u"0, 0"},
      {3388, u"GetHeat", u"0, 27.00, 37.50, 0.00, -0.50"},
      {3388, u"GetInternalTemperature", u"0, 27.00, 37.50, 0.00, -0.50"},
      {3389, u"GetBatteryInfo", u"0, 30.00, 50, 0, 120, 25.00, 80, 0, 192"},
      {2114, u"Local", u"0"},
  };
  for (const SCommand& command : commands)
    EXPECT_EQ(Send(command.message, command.line), command.reply) << platform::ToUtf8(command.line);
  EXPECT_EQ(Send(2344, u"GetVersion"),
            u"0, " + std::u16string(CSystemInfo::GetFormatedCurrentApplicationVersion().GetString()));
  CAcquisition* acquisition = view->GetAcquisition();
  ASSERT_NE(acquisition, nullptr);
  EXPECT_EQ(Send(2294, u"GetAcquisitionState"), acquisition->IsRunning() ? u"0, 1" : u"0, 0");
}

// The factory maximum is 75.0 degrees (3480): a remote maximum may lower it, never raise it.
TEST_F(RemoteCommandsOnHost, MaximumTemperatureBoundedByTheFactoryOne) {
  const struct {
    const char16_t* line;
    const char16_t* reply;
    short raw;
  } cases[] = {
      {u"SetMaxTemperature 60.9", u"0", 3341},
      {u"SetMaxTemperature 80", u"1", 3341},
      {u"SetMaxTemperature 73.9", u"0", 3471},
      {u"SetMaxTemperature 74", u"1", 3471},
      {u"SetMaxTemperature -300", u"1", 3471},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Send(2209, each.line), each.reply) << platform::ToUtf8(each.line);
    EXPECT_EQ(ControllerMaximum(), each.raw) << platform::ToUtf8(each.line);
  }
}

TEST_F(RemoteCommandsOnHost, ServiceCommandsRefusedOutsideServiceMode) {
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Unable to change Emergency Shutdown value");
  EXPECT_EQ(ControllerMaximum(), 3480);
  const std::u16string before = Send(2996, u"GetMidTechInfo 0");
  EXPECT_EQ(Send(2997, u"SetMidTechInfo \"a1b2\" 0"), u"1");
  EXPECT_EQ(Send(2996, u"GetMidTechInfo 0"), before);

  SetServiceMode(true);
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Emergency Shutdown Temperature set to 140c");
  EXPECT_EQ(ControllerMaximum(), 4141);
  EXPECT_EQ(view->GetMaximumTemperature(), -1.0);
}

TEST_F(RemoteCommandsOnHost, ModuleRecordAsLowerCaseHexadecimal) {
  const std::u16string reply = Send(2995, u"GetMidInfo");
  ASSERT_EQ(reply.size(), 672u) << platform::ToUtf8(reply);
  EXPECT_EQ(reply.find_first_not_of(u"0123456789abcdef"), std::u16string::npos);
}

TEST_F(RemoteCommandsOnHost, HexadecimalConversions) {
  const BYTE bytes[] = {0x00, 0x0F, 0x10, 0xAB, 0xFF};
  CString text(u"unchanged");
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(bytes, 5, text), S_OK);
  EXPECT_EQ(std::u16string(text.GetString()), u"000f10abff");
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(nullptr, 5, text), E_INVALIDARG);
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(bytes, 0, text), E_INVALIDARG);

  const struct {
    const char16_t* text;
    BYTE expected[4];
  } cases[] = {
      {u"0fA1b2C3", {0x0F, 0xA1, 0xB2, 0xC3}},
      {u"zZ9g", {0x00, 0x90, 0x00, 0x00}},
      {u"7", {0x70, 0x00, 0x00, 0x00}},
      {u"", {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& each : cases) {
    BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(CVQDViewClass::HexaStringToByteArray(CString(each.text), out, 4), S_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], each.expected[i]) << platform::ToUtf8(each.text) << " byte " << i;
  }
  EXPECT_EQ(CVQDViewClass::HexaStringToByteArray(CString(u"00"), nullptr, 1), E_INVALIDARG);
}

// Unreadable controller: a failure status of its own, not what the command before left.
TEST_F(RemoteCommandsOnHost, UnreadableControllerAnswersFailure) {
  EXPECT_EQ(Send(2534, u"GetActiveDevice"), u"0, 0");
  app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
  EXPECT_EQ(Send(3388, u"GetHeat"), u"1");
  EXPECT_EQ(Send(2534, u"GetActiveDevice"), u"0, 0");
  EXPECT_EQ(Send(3388, u"GetInternalTemperature"), u"1");
  EXPECT_EQ(Send(2524, u"SetActiveDevice 0"), u"1");
  EXPECT_EQ(Send(3389, u"GetBatteryInfo"), u"1");
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Unable to change Emergency Shutdown value");
}

TEST_F(RemoteCommandsOnHost, SetupPathsOnlyInsideTheUserFolders) {
  ASSERT_EQ(Send(2104, u"Remote"), u"0");
  const std::u16string good = UserSetup(u"remote.tus");
  EXPECT_EQ(Send(2144, (u"SaveSetup \"" + good + u"\"").c_str()), u"0");
  EXPECT_TRUE(HostFileExists(good));

  const std::u16string refused[] = {
      UserSetup(u"..\\..\\..\\Windows\\remote.tus"),
      u"C:" + UserSetup(u"remote.tus"),
      UserSetup(u"COM1.tus"),
      UserSetup(u"nul.tus"),
      UserSetup(u"remote.txt"),
      UserSetup(u"sub/remote.tus"),
      u"\\Windows\\remote.tus",
      u"remote.tus",
  };
  for (const std::u16string& path : refused) {
    // E_ACCESSDENIED
    EXPECT_EQ(Send(2144, (u"SaveSetup \"" + path + u"\"").c_str()), u"2147942405") << platform::ToUtf8(path);
    EXPECT_EQ(Send(2134, (u"LoadSetup \"" + path + u"\"").c_str()), u"76") << platform::ToUtf8(path);
  }
  EXPECT_FALSE(HostFileExists(u"\\Windows\\remote.tus"));
}

// Through the manager, as a TCP client's lines reach it.
TEST_F(RemoteCommandsOnHost, ThroughTheManager) {
  remoteconsole::CRemoteCommandInterpreter interpreter;
  interpreter.SetViewWindow(view);
  const struct {
    const char16_t* line;
    const char16_t* reply;
  } lines[] = {
      {u"Remote", u"0"},
      {u"SetMaxTemperature 60.9", u"0"},
      {u"NoEmergencyShutdown", u"Unable to change Emergency Shutdown value"},
      {u"GetActiveDevice", u"0, 0"},
  };
  for (const auto& each : lines)
    EXPECT_EQ(std::u16string(interpreter.RunCommand(CString(each.line), false).GetString()), each.reply)
        << platform::ToUtf8(each.line);
  EXPECT_EQ(ControllerMaximum(), 3341);
}

}  // namespace
}  // namespace menuframetest
