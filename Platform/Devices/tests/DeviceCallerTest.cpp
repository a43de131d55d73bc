// What a driver sends back to the program that called it: in the process, straight to the window
// or the input; for another program, through the route the device host installs. Only messages
// without pointers and keys in range go either way.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Devices/DeviceCaller.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"

namespace {

std::vector<UINT> g_messages;
std::vector<int> g_wheelDeltas;

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER || message == WM_CLOSE || message == WM_KEYDOWN || message == WM_MOUSEWHEEL) {
    if (message == WM_MOUSEWHEEL) g_wheelDeltas.push_back(static_cast<short>(HIWORD(wParam)));
    g_messages.push_back(message);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DeviceCallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetInputState();
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"CallerWindow";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"CallerWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    g_messages.clear();
    g_wheelDeltas.clear();
  }
  void TearDown() override {
    platform::SetDeviceCallerRoute(nullptr);
    DestroyWindow(window);
    UnregisterClass(u"CallerWindow", nullptr);
  }
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  HWND window = nullptr;
};

TEST_F(DeviceCallerTest, InTheProcessOnlyPrivateMessagesAndKeysInRangeGo) {
  struct Case {
    const char* what;
    BOOL (*send)(HWND);
    BOOL result;
    std::vector<UINT> arrived;
  };
  const Case cases[] = {
      {"private message", [](HWND w) { return platform::PostToDeviceCaller(0, w, WM_USER + 208, 0, 0); }, TRUE,
       {WM_USER + 208}},
      {"system message", [](HWND w) { return platform::PostToDeviceCaller(0, w, WM_CLOSE, 0, 0); }, FALSE, {}},
      {"past the private range", [](HWND w) { return platform::PostToDeviceCaller(0, w, 0x8000, 0, 0); }, FALSE, {}},
      {"a key", [](HWND) { return platform::InjectKeyToDeviceCaller(0, 139, true); }, TRUE, {WM_KEYDOWN}},
      {"no key", [](HWND) { return platform::InjectKeyToDeviceCaller(0, 0, true); }, FALSE, {}},
      {"a window that is not there",
       [](HWND) { return platform::PostToDeviceCaller(0, reinterpret_cast<HWND>(uintptr_t{0x7FFE}), WM_USER, 0, 0); },
       FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_messages.clear();
    EXPECT_EQ(c.send(window), c.result);
    Pump();
    EXPECT_EQ(g_messages, c.arrived);
  }
  EXPECT_EQ(platform::CurrentDeviceCaller(), 0u);
}

TEST_F(DeviceCallerTest, AnotherProgramIsReachedThroughTheRouteWhileItIsThere) {
  EXPECT_FALSE(platform::PostToDeviceCaller(42, window, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));

  std::vector<platform::DeviceCallerMessage> routed;
  platform::SetDeviceCallerRoute([&](platform::DeviceCaller caller, const platform::DeviceCallerMessage& m) {
    if (caller != 42) return false;
    routed.push_back(m);
    return true;
  });
  {
    platform::DeviceCallScope call(42);
    EXPECT_EQ(platform::CurrentDeviceCaller(), 42u);
    {
      platform::DeviceCallScope inner(7);
      EXPECT_EQ(platform::CurrentDeviceCaller(), 7u);
    }
    EXPECT_TRUE(platform::PostToDeviceCaller(platform::CurrentDeviceCaller(), reinterpret_cast<HWND>(uintptr_t{0x18003}),
                                             WM_USER + 240, 5, -6));
    EXPECT_TRUE(platform::InjectKeyToDeviceCaller(platform::CurrentDeviceCaller(), 149, false));
    // Refused before the route sees it.
    EXPECT_FALSE(platform::PostToDeviceCaller(42, window, WM_PAINT, 0, 0));
  }
  EXPECT_EQ(platform::CurrentDeviceCaller(), 0u);
  EXPECT_FALSE(platform::PostToDeviceCaller(43, window, WM_USER, 0, 0));
  ASSERT_EQ(routed.size(), 2u);
  EXPECT_EQ(routed[0].kind, platform::DeviceCallerMessage::Post);
  EXPECT_EQ(routed[0].hwnd, 0x18003u);
  EXPECT_EQ(routed[0].message, UINT(WM_USER + 240));
  EXPECT_EQ(routed[0].wParam, 5u);
  EXPECT_EQ(routed[0].lParam, -6);
  EXPECT_EQ(routed[1].kind, platform::DeviceCallerMessage::Key);
  EXPECT_EQ(routed[1].wParam, 149u);
  EXPECT_EQ(routed[1].lParam, 0);
  Pump();
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DeviceCallerTest, AWheelTurnEntersTheInputOfTheCaller) {
  EXPECT_TRUE(platform::InjectWheelToDeviceCaller(0, -240));
  EXPECT_FALSE(platform::InjectWheelToDeviceCaller(0, 0)) << "no turn";
  EXPECT_FALSE(platform::InjectWheelToDeviceCaller(0, 40000)) << "beyond a wheel delta";
  Pump();
  EXPECT_EQ(g_wheelDeltas, std::vector<int>{-240});

  std::vector<platform::DeviceCallerMessage> routed;
  platform::SetDeviceCallerRoute([&](platform::DeviceCaller, const platform::DeviceCallerMessage& message) {
    routed.push_back(message);
    return true;
  });
  EXPECT_TRUE(platform::InjectWheelToDeviceCaller(42, 120));
  ASSERT_EQ(routed.size(), 1u);
  EXPECT_EQ(routed[0].kind, platform::DeviceCallerMessage::Wheel);
  EXPECT_EQ(routed[0].lParam, 120);
  EXPECT_TRUE(platform::DeliverDeviceCallerMessage(routed[0]));
  Pump();
  EXPECT_EQ(g_wheelDeltas, (std::vector<int>{-240, 120}));
}

}  // namespace
