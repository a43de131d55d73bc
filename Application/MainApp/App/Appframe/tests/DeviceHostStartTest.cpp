// A test application of the ultrasound base started as the instrument starts it, with the board
// in the device host: it programs the firmware, registers its components when the version
// changes, pumps its messages through the pre-filter while the front panel's keys and wheel
// reach it from the host, and stops cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/AppframeMessages.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/Guid.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CSystemInfo.h"

namespace {

constexpr const char* kBoard =
    "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";
constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 20000;

using CHostApp = appframe_test::CRecordingApp<CVQDUTAppClass>;

// The main view: keeps what reaches it and ends the loop once the F1 request and a wheel step
// have both arrived (or when it gives up).
class CHostView : public CWnd {
 public:
  std::vector<UINT> m_heard;
  WPARAM m_wheel = 0;
  bool m_gaveUp = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VQDAPP_F1 || message == WM_MOUSEWHEEL || message == WM_VQDAPP_KILLFOCUS_PAGEVIEWER) {
      m_heard.push_back(message);
    }
    if (message == WM_MOUSEWHEEL) m_wheel = wParam;
    if (message == WM_TIMER && wParam == kGiveUpTimer) {
      m_gaveUp = true;
      PostQuitMessage(1);
    }
    if (Heard(WM_VQDAPP_F1) && Heard(WM_MOUSEWHEEL) && !m_quitPosted) {
      m_quitPosted = true;
      PostQuitMessage(0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  bool Heard(UINT message) const { return std::find(m_heard.begin(), m_heard.end(), message) != m_heard.end(); }
  bool m_quitPosted = false;
};

class DeviceHostStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    const std::string profile = m_root.path() + "/board.txt";
    std::ofstream(profile) << kBoard;
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error)) << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
  }
  void TearDown() override {
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
    CWnd::DeleteTempMap();
  }

  platform::TemporaryRoot m_root;
};

TEST_F(DeviceHostStartTest, StartsPumpsTheFrontPanelAndStops) {
  CHostApp app;
  ASSERT_TRUE(app.ProgramFirmwares(u"\\UT"));
  EXPECT_TRUE(app.m_shown.empty());
  EXPECT_TRUE(app.IsPAModeSupported());

  // First start: the five components of the base are registered and the run is recorded.
  CStringArray list;
  EXPECT_TRUE(app.InitCOMComponent(&list));
  EXPECT_EQ(app.m_registered.size(), 5u);
  CStringArray again;
  EXPECT_FALSE(app.InitCOMComponent(&again)) << "the same version in the same folder";
  EXPECT_EQ(app.m_registered.size(), 5u);
  app.WriteProfileString(u"\\Program", u"COMRegistrationAppName", u"0.0.0");
  CStringArray updated;
  EXPECT_TRUE(app.InitCOMComponent(&updated)) << "another version registers again";
  EXPECT_EQ(app.m_registered.size(), 10u);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(app.GetProfileString(u"\\Program", u"COMRegistrationAppName"))),
            std::u16string(static_cast<LPCTSTR>(CSystemInfo::GetFormatedCurrentApplicationVersion())));

  // The keyboard driver of the image, loaded in the host, with the view as its client.
  CDriverInitialisation installer;
  ASSERT_TRUE(installer.InitKeyboardDriver(u"\\Windows"));
  app.FrontalKeyboard()->SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());
  ASSERT_TRUE(app.InitInstance());
  app.m_shown.clear();  // this test program's own folder holds no keyboard driver: said at the start

  CHostView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  view.SetFocus();
  app.UpdateViewPointer(&view);
  ASSERT_TRUE(app.FrontalKeyboard()->AddClientNotification(view.GetSafeHwnd()));
  view.SetTimer(kGiveUpTimer, kGiveUpMs, nullptr);

  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  ASSERT_TRUE(control.Set("keyboard.key", "f1")) << control.Error();
  ASSERT_TRUE(control.Set("keyboard.wheel", "1")) << control.Error();
  app.Run();

  EXPECT_FALSE(view.m_gaveUp) << "the key and the wheel step did not both arrive";
  EXPECT_EQ(std::count(view.m_heard.begin(), view.m_heard.end(), WM_VQDAPP_F1), 1);
  EXPECT_EQ(std::count(view.m_heard.begin(), view.m_heard.end(), WM_MOUSEWHEEL), 1)
      << "one step, delivered by the wheel thread alone";
  EXPECT_EQ(static_cast<short>(HIWORD(view.m_wheel)), 120) << "one notch away from the user";
  EXPECT_TRUE(app.m_shown.empty());

  view.KillTimer(kGiveUpTimer);
  EXPECT_TRUE(app.FrontalKeyboard()->RemoveClientNotification(view.GetSafeHwnd()));
  view.DestroyWindow();
  app.ReleaseFirmwares();
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
  EXPECT_TRUE(installer.UnInitKeyboardDriver(false));
}

// The image's registration program, run for real. This test program stands at the top of the root,
// so the top is its folder: the components go there, as they lie beside an application.
class ComponentRegistrationTest : public DeviceHostStartTest {
 protected:
  using CRegisteringApp = appframe_test::CMessageRecordingApp<CVQDUTAppClass>;

  struct Component {
    const char16_t* image;   // where the image holds it
    const char16_t* placed;  // the program's folder
    const char16_t* progId;  // a class it serves
  };
  static constexpr Component kComponents[] = {
      {u"\\Windows\\Objlist.dll", u"\\Objlist.dll", u"HXT_Events.ObjectsList.1"},
      {u"\\Windows\\Objident.dll", u"\\Objident.dll", u"Objident.ItemIdentity.1"},
      {u"\\Windows\\Setupmodel.dll", u"\\Setupmodel.dll", u"Setupmodel.AlarmOuput.1"},
      {u"\\Windows\\Instrument.dll", u"\\Instrument.dll", u"Instrument.UserFields.1"},
  };

  void PlaceComponents(bool withConsole) {
    for (const Component& c : kComponents) ASSERT_TRUE(CopyFile(c.image, c.placed, FALSE)) << GetLastError();
    if (withConsole) {
      ASSERT_TRUE(CopyFile(u"\\Windows\\AppframeConsoleStandIn.dll", u"\\Remoteconsole.dll", FALSE));
    }
  }

  // The library that serves a class, as the registry says; empty when it says nothing.
  static std::u16string ServerOf(const std::u16string& classKey) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (classKey + u"\\InprocServer32").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return u"";
    WCHAR text[MAX_PATH] = {};
    DWORD size = sizeof text;
    const LONG read = RegQueryValueEx(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::u16string(text) : u"";
  }
  static std::u16string ServerOfProgId(const char16_t* progId) {
    CLSID clsid{};
    if (CLSIDFromProgID(progId, &clsid) != S_OK) return u"";
    WCHAR text[64];
    StringFromGUID2(clsid, text, 64);
    return ServerOf(u"CLSID\\" + std::u16string(text));
  }
  static std::u16string Recorded(CVQDAppClass& app, const char16_t* value) {
    return std::u16string(static_cast<LPCTSTR>(app.GetProfileString(u"\\Program", value)));
  }
};

TEST_F(ComponentRegistrationTest, EveryComponentOfTheFolderIsRegisteredFromThere) {
  PlaceComponents(true);
  CRegisteringApp app;
  CStringArray list;
  EXPECT_TRUE(app.InitCOMComponent(&list));
  EXPECT_TRUE(app.m_shown.empty());
  for (const Component& c : kComponents) EXPECT_EQ(ServerOfProgId(c.progId), c.placed) << platform::ToUtf8(c.progId);
  EXPECT_EQ(ServerOf(u"CLSID\\{4AF19A92-A4D9-4BDC-BED1-09EA7859641F}"), u"\\Remoteconsole.dll");
  EXPECT_EQ(Recorded(app, u"COMRegistrationAppName"),
            std::u16string(static_cast<LPCTSTR>(CSystemInfo::GetFormatedCurrentApplicationVersion())));
  EXPECT_EQ(Recorded(app, u"RegistrationPath"), u"") << "the folder of a program at the top of the root";

  CStringArray again;
  EXPECT_FALSE(app.InitCOMComponent(&again)) << "the next start of the same version skips it";
}

TEST_F(ComponentRegistrationTest, AComponentThatCannotRegisterIsSaidInABoxTheUserCloses) {
  PlaceComponents(false);
  CRegisteringApp app;
  CStringArray list;
  EXPECT_FALSE(app.InitCOMComponent(&list));
  ASSERT_EQ(app.m_shown.size(), 1u);
  EXPECT_EQ(app.m_shown[0], u"Unable to register the components.\nThey will be registered again at the next start.");
  EXPECT_EQ(app.m_shownTypes[0], eMT_OK);
  for (const Component& c : kComponents)
    EXPECT_EQ(ServerOfProgId(c.progId), c.placed) << "the others still register: " << platform::ToUtf8(c.progId);
  EXPECT_EQ(Recorded(app, u"COMRegistrationAppName"), u"") << "the next start registers again";

  PlaceComponents(true);
  CStringArray again;
  EXPECT_TRUE(app.InitCOMComponent(&again));
  EXPECT_EQ(app.m_shown.size(), 1u);
}

TEST_F(DeviceHostStartTest, AMissingAcquisitionImageIsReportedAndNothingStaysOpen) {
  std::filesystem::remove(m_root.path() + "/Storage Card/App/UT/Hardware/KBRW464/GFRW419.bit");
  CHostApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  EXPECT_EQ(app.m_shown, std::vector<std::u16string>{u"Acquisition module FPGA file not found."});
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_FALSE(app.IsUTModeSupported());
  EXPECT_FALSE(app.IsPAModeSupported());
  app.ReleaseFirmwares();
}

}  // namespace
