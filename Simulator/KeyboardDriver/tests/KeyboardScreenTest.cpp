// Keys pressed in the display window are the front panel's: they reach the focus window as the
// keypad's codes through the keyboard controller and its driver, and the power key reaches the
// registered window as the power button's notification. Keys the panel does not have stay keys of
// a desktop keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Display/Display.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"
#include "Simulator/TestSupport/DriverOnBoard.h"
#include "Simulator/TestSupport/KeyRecorder.h"

namespace {

using sim::testing::g_received;
using sim::testing::PumpUntil;

// Only the keys and the power button's notification, of all the driver posts.
LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_KBD_SHUTDOWN_REQUEST) {
    g_received.push_back({message, wParam});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class KeyboardScreen : public sim::testing::DriverOnBoard {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    BootDriver({u"Drivers\\Test\\Keyboard", u"Windows\\Keyboard.dll", u"TKB", 0, u"TKB1:"});
    if (HasFatalFailure()) return;

    std::string error;
    platform::ResetInputState();
    display = platform::Display::Open(platform::DisplayMode::Window, &error);
    ASSERT_TRUE(display) << error;
    window = sim::testing::OpenKeyClientWindow(device, u"KeypadView", Recorder, RECT{100, 100, 300, 200});
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    UnregisterClass(u"KeypadView", nullptr);
    display.reset();
    ShutDownDriver();
  }

  static void Press(SDL_Keycode host) {
    for (bool down : {true, false}) {
      SDL_Event event{};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = host;
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
  }

  std::unique_ptr<platform::Display> display;
  HWND window = nullptr;
};

TEST_F(KeyboardScreen, HostKeysArriveAsTheKeypadsCodes) {
  ASSERT_EQ(GetFocus(), window);
  struct Case {
    SDL_Keycode host;
    UINT message;  // of the press
    WPARAM code;
  };
  // Each row goes alone: keys of the panel come through the driver's thread, the others straight
  // from the window's, so only one row at a time has a known order.
  const Case cases[] = {
      {SDLK_5, WM_KEYDOWN, 139},           {SDLK_KP_0, WM_KEYDOWN, 149},     {SDLK_MINUS, WM_KEYDOWN, 146},
      {SDLK_KP_PERIOD, WM_KEYDOWN, 136},   {SDLK_PAGEUP, WM_KEYDOWN, 7},      {SDLK_PAGEDOWN, WM_KEYDOWN, 11},
      {SDLK_INSERT, WM_KEYDOWN, 235},      {SDLK_F3, WM_KEYDOWN, VK_F3},      {SDLK_RETURN, WM_KEYDOWN, VK_RETURN},
      {SDLK_a, WM_KEYDOWN, 'A'},           {SDLK_PAUSE, WM_KBD_SHUTDOWN_REQUEST, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.host));
    g_received.clear();
    Press(c.host);
    size_t expected = c.message == WM_KEYDOWN ? 2 : 1;
    ASSERT_TRUE(PumpUntil(expected));
    ASSERT_EQ(g_received.size(), expected);
    EXPECT_EQ(g_received[0].message, c.message);
    EXPECT_EQ(g_received[0].wParam, c.code);
    if (expected == 2) {
      EXPECT_EQ(g_received[1].message, UINT(WM_KEYUP));
      EXPECT_EQ(g_received[1].wParam, c.code);
    }
  }
}

}  // namespace
