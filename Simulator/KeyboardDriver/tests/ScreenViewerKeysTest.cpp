// The board's screen in the host window, as the device host shows it: the window shows what the
// programs drew into the board's graphics memory, and its keys reach the board's keyboard
// controller, whose driver hands the programs the keypad's codes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Display/Display.h"
#include "Platform/Display/ScreenViewer.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"
#include "Simulator/TestSupport/DriverOnBoard.h"
#include "Simulator/TestSupport/KeyRecorder.h"

namespace {

using sim::testing::g_received;
using sim::testing::PumpUntil;

// Paints the client area green and adds key messages to g_received in order of arrival, so the
// pixel test and the key test can share one window procedure.
LRESULT CALLBACK GreenKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
      // Matches the client area SetUp asks for: 460 - 400 = 60 wide and 330 - 300 = 30 high.
      RECT all{0, 0, 60, 30};
      FillRect(dc, &all, green);
      DeleteObject(green);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: g_received.push_back({message, wParam}); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

class ScreenViewerKeys : public sim::testing::DriverOnBoard {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    BootDriver({u"Drivers\\Test\\Keyboard", u"Windows\\Keyboard.dll", u"TKB", 0, u"TKB1:"});
    // A fatal assertion in a called function leaves only that function, so SetUp has to ask before
    // it builds on the driver.
    if (HasFatalFailure()) return;
    platform::ResetInputState();
    // This process draws as a program does: into the board's graphics memory.
    screen = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(screen);
    std::string note;
    // The viewer draws nothing itself: it calls back into ComposeBoardScreen, so what it presents
    // comes from the board and not from the window.
    viewer = platform::ScreenViewer::Open(
        platform::ScreenShow::Window, [this](uint16_t* out) { return platform::ComposeBoardScreen(*board, out); },
        root.path() + "/screen", &note);
    ASSERT_TRUE(viewer) << note;
    ASSERT_EQ(viewer->Showing(), platform::ScreenShow::Window) << note;
    window = sim::testing::OpenKeyClientWindow(device, u"GreenKeys", GreenKeys, RECT{400, 300, 460, 330});
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a skip or a failed assertion in SetUp, when no window was made yet.
    if (window) DestroyWindow(window);
    UnregisterClass(u"GreenKeys", nullptr);
    // The viewer's callback reads the board through this fixture, so the viewer goes before the
    // driver is shut down.
    viewer.reset();
    screen.reset();
    ShutDownDriver();
  }

  std::unique_ptr<platform::Display> screen;
  std::unique_ptr<platform::ScreenViewer> viewer;
  HWND window = nullptr;
};

TEST_F(ScreenViewerKeys, TheWindowShowsTheBoardsScreen) {
  std::vector<uint32_t> pixels = viewer->ReadPresented();
  ASSERT_EQ(pixels.size(), size_t{800} * 600);
  // Renderers widen 5:6:5 in their own ways; the top bits stay.
  auto green = [&](int x, int y) { return (pixels[size_t(y) * 800 + x] & 0xE0E0E0) == 0x00E000; };
  EXPECT_TRUE(green(400, 300));
  // The right and bottom edges of a RECT are exclusive: 459, 329 is the last green pixel, and
  // column 460 and row 330 lie outside.
  EXPECT_TRUE(green(459, 329));
  EXPECT_FALSE(green(399, 300));
  EXPECT_FALSE(green(460, 329));
  EXPECT_FALSE(green(400, 330));
}

TEST_F(ScreenViewerKeys, TheKeyTablesKeysReachTheKeyboardController) {
  // Key messages go to the window with the focus, so without it the cases below would fail for
  // another reason.
  ASSERT_EQ(GetFocus(), window);
  struct Case {
    SDL_Keycode host;
    WPARAM code;  // as the keypad gives it
  };
  const Case cases[] = {{SDLK_1, 14},         {SDLK_KP_9, 143},  {SDLK_PERIOD, 136}, {SDLK_PAGEDOWN, 11},
                        {SDLK_LEFT, 37},      {SDLK_ESCAPE, 27}, {SDLK_HOME, 36},    {SDLK_APPLICATION, 93},
                        {SDLK_KP_ENTER, 13},  {SDLK_F12, 123}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.host));
    g_received.clear();
    for (bool down : {true, false}) {
      // Only the type, the state and the keycode are filled in and the scancode stays zero, so the
      // key has to be recognised by its keycode.
      SDL_Event event{};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = c.host;
      // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
      // value on an error.
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    ASSERT_TRUE(PumpUntil(2));
    // Exactly one press and one release: an additional message would show here, and the indexes
    // below need both.
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(g_received[0].wParam, c.code);
    EXPECT_EQ(g_received[1].message, UINT(WM_KEYUP));
    EXPECT_EQ(g_received[1].wParam, c.code);
  }
}

}  // namespace
