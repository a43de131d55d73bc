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
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHost.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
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
