// The keyboard controller as the instrument runs it: its driver in the device host, a program's
// window registered with it through the keyboard client, the world moved on the control channel.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"
#include "Simulator/TestSupport/KeyRecorder.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/tests/Eventually.h"

namespace {

using sim::testing::g_received;
using sim::testing::PumpUntil;
using sim::testing::Received;
using sim::testing::Recorder;

// Every test gets its own root, device host and registered window. GoogleTest calls TearDown even
// after a fatal failure in SetUp, so TearDown has to cope with a setup that stopped halfway.
class KeyboardOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::string profile = root.path() + "/board.txt";
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before the host is started with its path.
    std::ofstream(profile) << "platform = Mainboard\nmodule = PhasedArray16x128\n";
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error))
        << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    CDriverInitialisationResult result = installer.InitKeyboardDriver(u"\\Windows");
    ASSERT_TRUE(result) << result.GetCode() << " " << result.GetManagerError();
    // The client works on the installer's handle instead of opening one of its own, so it must let
    // go of it before the installer closes the driver.
    keyboard.SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());

    platform::ResetInputState();
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"KeyboardOnHostView";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"KeyboardOnHostView", u"", WS_POPUP | WS_VISIBLE, 0, 0, 80, 80, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    ASSERT_TRUE(keyboard.AddClientNotification(window));
    // Cleared last, so that nothing recorded while the window was created, focused and registered
    // counts in a test.
    g_received.clear();
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    // Has to follow DestroyWindow: a class with a live window cannot be unregistered, and the next
    // test registers the same name again.
    UnregisterClass(u"KeyboardOnHostView", nullptr);
    {
      // After the shutdown test no host answers any more, hence the question before PowerOff. The
      // block ends this connection before the program stops using the host.
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }

  // Declared first and so destroyed last, after the keyboard client and the installer.
  platform::TemporaryRoot root;
  CDriverInitialisation installer;
  CFrontalKeyboard keyboard;
  HWND window = nullptr;
};

TEST_F(KeyboardOnHost, WhatTheControlChannelChangesReachesTheRegisteredWindow) {
  // The cases below press the power key and raise a heat failure, and the steps after them still
  // need a running board.
  ASSERT_TRUE(keyboard.SetAutomaticShutdown(false));
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  struct Case {
    const char* control;
    const char* value;
    UINT message;
  };
  const Case cases[] = {
      {"keyboard.battery.a", "35", WM_KBD_BATTERY_CHANGED},
      {"keyboard.key", "power", WM_KBD_SHUTDOWN_REQUEST},
      {"keyboard.temperature1", "3700", WM_KBD_HEAT_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    g_received.clear();
    ASSERT_TRUE(control.Set(c.control, c.value)) << control.Error();
    // Fatal on failure, because the next line reads element 0, which exists only once a message
    // has come.
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ(g_received[0].message, c.message);
  }
  stBatteryInfo2 battery{};
  // The message only tells of a change; the value 35 set in the first case is read back here.
  ASSERT_TRUE(keyboard.GetBatteryState(true, &battery));
  EXPECT_EQ(battery.chargeA, 35);

  // Unregistered, the window hears nothing more.
  ASSERT_TRUE(keyboard.RemoveClientNotification(window));
  g_received.clear();
  // 36 differs from the 35 already set, so this is a real change and the silence comes from the
  // unregistering.
  ASSERT_TRUE(control.Set("keyboard.battery.a", "36"));
  EXPECT_FALSE(PumpUntil(1, 300));
}

TEST_F(KeyboardOnHost, KeypadKeysGoToTheProgramOfTheRegisteredWindow) {
  sim::Control control;
  ASSERT_TRUE(control.Set("keyboard.key", "7")) << control.Error();
  ASSERT_TRUE(control.Set("keyboard.key", "caret-right")) << control.Error();
  ASSERT_TRUE(PumpUntil(4));
  ASSERT_EQ(g_received.size(), 4u);
  // Two keys give four messages, each key's down before its up: "7" arrives as 141, then
  // "caret-right" as 11.
  const Received expected[] = {{WM_KEYDOWN, 141}, {WM_KEYUP, 141}, {WM_KEYDOWN, 11}, {WM_KEYUP, 11}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g_received[i].message, expected[i].message) << i;
    EXPECT_EQ(g_received[i].wParam, expected[i].wParam) << i;
  }
}

// An application starting shows boxes before its main window registers: while no window is
// registered, keys go to the program that opened the driver, until it closes it.
TEST_F(KeyboardOnHost, WithoutARegisteredWindowKeysGoToTheProgramThatOpenedTheDriver) {
  // The window stays open with the focus SetUp gave it, so keys sent to this program are still
  // recorded.
  ASSERT_TRUE(keyboard.RemoveClientNotification(window));
  sim::Control control;
  ASSERT_TRUE(control.Set("keyboard.key", "enter")) << control.Error();
  ASSERT_TRUE(PumpUntil(2));
  EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_KEYUP));

  keyboard.SetKeyboardHandle(INVALID_HANDLE_VALUE);
  ASSERT_TRUE(installer.UnInitKeyboardDriver(true));
  // The earlier "enter" left two messages here, which would otherwise satisfy the wait for one.
  g_received.clear();
  ASSERT_TRUE(control.Set("keyboard.key", "enter")) << control.Error();
  EXPECT_FALSE(PumpUntil(1, 300)) << "a program that closed the driver is not in front";
}

TEST_F(KeyboardOnHost, ShutdownThroughTheDriverPowersTheBoardOff) {
  ASSERT_TRUE(keyboard.ShutdownPlatform(3));
  // The host switches the board off and ends: nobody answers on the root any more.
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
}

TEST_F(KeyboardOnHost, RestartThroughTheDriverBootsTheBoardAgain) {
  // The file marks the old boot: it is gone once the board has started afresh.
  HANDLE mark = CreateFile(u"\\Temp\\before", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(mark, INVALID_HANDLE_VALUE);
  CloseHandle(mark);
  ASSERT_TRUE(keyboard.RestartPlatform(0));
  EXPECT_TRUE(Eventually([] { return GetFileAttributes(u"\\Temp\\before") == INVALID_FILE_ATTRIBUTES; }));
  // Asked only after the mark has gone, since the old boot would also have reported a running
  // board.
  EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; }));
}

}  // namespace
