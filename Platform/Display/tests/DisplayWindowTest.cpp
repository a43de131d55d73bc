// The host window: it shows what the desktop painted, and its keys and mouse reach the focus
// window through the window manager.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowManager.h"

namespace {

// A presented pixel at the framebuffer's precision: renderers widen 5:6:5 to bytes in their own
// ways, but every one keeps the top bits.
uint16_t As565(uint32_t rgb) {
  // Keeps the top five, six and five bits of the three bytes: 0xFF0000 and 0xF80000 both give
  // 0xF800, and 0x0000F8 gives 0x001F.
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure has no other link to the test. It is filled while the test's
// own thread dispatches messages, so it needs no lock, and it outlives each test, so SetUp empties
// it.
std::vector<Received> g_received;

LRESULT CALLBACK RedAndBlue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      // Right and bottom edges are exclusive: with the window at x = 200, screen column 249 is the
      // last red one and 250 the first blue one.
      RECT left{0, 0, 50, 40}, right{50, 0, 100, 40};
      FillRect(dc, &left, red);
      FillRect(dc, &right, blue);
      DeleteObject(red);
      DeleteObject(blue);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    // Only these four messages are recorded. Character messages that TranslateMessage may add take
    // the default branch and do not disturb the counts.
    case WM_LBUTTONUP: g_received.push_back({message, wParam, lParam}); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Opens a real host window and one desktop window in it at 200,100, 100 x 40 in size. Input tests
// push SDL events; the display's thread turns them into window messages, PumpUntilReceived
// dispatches those on the test's thread, and RedAndBlue records them in g_received.
class DisplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    platform::ResetInputState();
    std::string error;
    display = platform::Display::Open(platform::DisplayMode::Window, &error);
    ASSERT_TRUE(display) << error;
    WNDCLASS wc{};
    wc.lpfnWndProc = RedAndBlue;
    wc.lpszClassName = u"RedAndBlue";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, u"RedAndBlue", u"", WS_POPUP | WS_VISIBLE, 200, 100, 100, 40, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    // After the first paint, so that the tests count from zero.
    g_received.clear();
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when there may be no window yet.
    if (hwnd) DestroyWindow(hwnd);
    UnregisterClass(u"RedAndBlue", nullptr);
    display.reset();
  }

  // Dispatches this thread's messages until `count` input messages came (bounded real time: the
  // display's thread delivers them).
  bool PumpUntilReceived(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_received.size() < count && std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      // Empties the whole queue in each round, so more than `count` messages can arrive; a test
      // that needs an exact number checks the size itself.
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Looks at the count and not at the clock, so messages that came in the last round still
    // succeed.
    return g_received.size() >= count;
  }

  std::unique_ptr<platform::Display> display;
  HWND hwnd = nullptr;
};

TEST_F(DisplayWindowTest, TheWindowShowsTheFramebuffer) {
  ASSERT_TRUE(display->Presenting());
  ASSERT_TRUE(display->Present());
  std::vector<uint32_t> pixels = display->ReadPresented();
  ASSERT_EQ(pixels.size(), size_t{800} * 600);
  struct Case {
    int x, y;
    uint16_t value;
  };
  // Pixels on both sides of each edge: 199 and 300 lie just outside the window's columns, and 140
  // just below its last line, 139.
  const Case cases[] = {{200, 100, 0xF800}, {249, 139, 0xF800}, {250, 100, 0x001F}, {299, 139, 0x001F},
                        {199, 100, 0x0000}, {300, 139, 0x0000}, {250, 140, 0x0000}, {0, 0, 0x0000},
                        {799, 599, 0x0000}};
  for (const Case& c : cases) {
    EXPECT_EQ(As565(pixels[size_t(c.y) * 800 + c.x]), c.value) << c.x << "," << c.y;
  }

  // Later drawing shows with the next frame.
  HDC dc = GetDC(hwnd);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // In client coordinates, so on the screen it covers 200 to 209 by 100 to 109; the pixel at
  // 210,110 is the first one diagonally outside and must still be red.
  RECT corner{0, 0, 10, 10};
  FillRect(dc, &corner, white);
  DeleteObject(white);
  ReleaseDC(hwnd, dc);
  pixels = display->ReadPresented();
  ASSERT_EQ(pixels.size(), size_t{800} * 600);
  EXPECT_EQ(As565(pixels[100 * 800 + 200]), 0xFFFF);
  EXPECT_EQ(As565(pixels[110 * 800 + 210]), 0xF800);
}

TEST_F(DisplayWindowTest, HostKeysReachTheFocusWindow) {
  // Keys go to the focus window, so without this the wait below would only run into its time
  // limit.
  ASSERT_EQ(GetFocus(), hwnd);
  struct Case {
    SDL_Keycode host;
    bool down;
    WPARAM vk;
  };
  const Case cases[] = {{SDLK_F3, true, VK_F3},         {SDLK_F3, false, VK_F3}, {SDLK_a, true, 'A'},
                        {SDLK_a, false, 'A'},           {SDLK_RETURN, true, VK_RETURN},
                        {SDLK_RETURN, false, VK_RETURN}};
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = c.down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = c.down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = c.host;
    // SDL copies the event into its queue, so the local one may go away; 1 means queued, 0 that a
    // filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  ASSERT_TRUE(PumpUntilReceived(std::size(cases)));
  ASSERT_EQ(g_received.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_received[i].message, static_cast<UINT>(cases[i].down ? WM_KEYDOWN : WM_KEYUP));
    EXPECT_EQ(g_received[i].wParam, cases[i].vk);
  }
}

TEST_F(DisplayWindowTest, ARouteOfItsOwnTakesTheKeys) {
  // Written on the display's thread: a frame presented after the event does not promise that the
  // route has run by the time Present returns, so the test waits for it.
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<int32_t> routed;
  display->SetKeyRoute([&](int32_t hostKey, bool down) {
    // Releases are left out, so `routed` holds one entry for each press.
    if (!down) return;
    std::lock_guard<std::mutex> hold(lock);
    routed.push_back(hostKey);
    arrived.notify_all();
  });
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_F5;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  ASSERT_TRUE(display->Present());
  {
    std::unique_lock<std::mutex> hold(lock);
    // The condition is tested before waiting, so a route that has already run is not missed, and
    // the lock is held again when `routed` is compared.
    arrived.wait_for(hold, std::chrono::seconds(10), [&] { return !routed.empty(); });
    EXPECT_EQ(routed, std::vector<int32_t>{SDLK_F5});
  }
  // The route refers to this test's local variables, so it is taken out before they are destroyed.
  display->SetKeyRoute(nullptr);
}

TEST_F(DisplayWindowTest, AClickLandsInTheWindowBelow) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.x = 230;
  event.button.y = 115;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  ASSERT_TRUE(PumpUntilReceived(2));
  EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_LBUTTONUP));
  // The window's corner is at 200,100, so the click at 230,115 arrives as 30,15.
  EXPECT_EQ(g_received[0].lParam, MAKELPARAM(30, 15)) << "client coordinates";
}

}  // namespace
