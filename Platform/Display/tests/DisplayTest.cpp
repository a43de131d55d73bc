// The headless display: it owns the framebuffer the desktop paints into and writes it as a PNG.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Window/WindowManager.h"

namespace {

// Checks the headless display from both ends: that its framebuffer is the screen surface while it
// lives, and that a window painted there comes back from a PNG snapshot. This procedure paints
// four 20 x 20 quarters in different colours, so the image shows position as well as colour: i = 2
// gives the rectangle 0,20 to 20,40, in blue. The second test creates a window with it, reads the
// snapshot back and compares pixels at the window's edges.
LRESULT CALLBACK PaintQuarters(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
      HBRUSH brush = CreateSolidBrush(colours[i]);
      RECT quarter{(i % 2) * 20, (i / 2) * 20, (i % 2) * 20 + 20, (i / 2) * 20 + 20};
      FillRect(dc, &quarter, brush);
      DeleteObject(brush);
    }
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DisplayTest, OwnsTheBoardFramebufferAsTheScreen) {
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  const platform::SurfacePtr& screen = display->Screen();
  EXPECT_EQ(platform::ScreenSurface(), screen);
  EXPECT_EQ(screen->Width(), 800);
  EXPECT_EQ(screen->Height(), 600);
  // In bytes: more than the 800 * 2 = 1600 that the visible pixels take, so code walking the lines
  // must step by the pitch and not by the width.
  EXPECT_EQ(screen->Pitch(), 2048);
  EXPECT_EQ(screen->Format(), platform::PixelFormat::Rgb565);
  EXPECT_FALSE(display->Presenting());
  EXPECT_FALSE(display->Present()) << "nothing to present on";
  EXPECT_TRUE(display->ReadPresented().empty());

  // A surface taken from the display outlives it; the screen is no longer installed.
  platform::SurfacePtr kept = screen;
  display.reset();
  EXPECT_EQ(platform::ScreenSurface(), nullptr);
  // The last visible pixel is written and read after the display is gone, so the surface must keep
  // its pixel memory alive by itself.
  kept->SetValue(799, 599, 0xFFFF);
  EXPECT_EQ(kept->Value(799, 599), 0xFFFFu);
}

TEST(DisplayTest, SnapshotHoldsWhatAWindowPainted) {
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  WNDCLASS wc{};
  wc.lpfnWndProc = PaintQuarters;
  wc.lpszClassName = u"PaintQuarters";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, u"PaintQuarters", u"", WS_POPUP | WS_VISIBLE, 300, 200, 40, 40, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Has the window painted before the snapshot; no message loop runs in this test.
  UpdateWindow(hwnd);

  std::string path = ::testing::TempDir() + "display-snapshot.png";
  ASSERT_TRUE(display->Snapshot(path));
  platform::SurfacePtr image = platform::LoadPng(path);
  // Removed before the checks, so that a failed one leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Width(), 800);
  ASSERT_EQ(image->Height(), 600);

  struct Case {
    int x, y;
    COLORREF colour;  // 5:6:5 reads back in the top bits of each byte
  };
  // The window covers x 300 to 339 and y 200 to 239, so 299 and 340 are the first columns outside.
  // Full red is 31 in five bits and reads back as 31 * 8 = 248; full green is 63 in six bits and
  // gives 63 * 4 = 252.
  const Case cases[] = {
      {300, 200, RGB(248, 0, 0)},    {319, 219, RGB(248, 0, 0)},       {320, 200, RGB(0, 252, 0)},
      {300, 220, RGB(0, 0, 248)},    {339, 239, RGB(248, 252, 248)},   {299, 200, RGB(0, 0, 0)},
      {340, 239, RGB(0, 0, 0)},      {0, 0, RGB(0, 0, 0)},             {799, 599, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image->ColorOf(image->Value(c.x, c.y)), c.colour) << c.x << "," << c.y;
  }
  // The window goes first: a class cannot be unregistered while a window of it exists.
  DestroyWindow(hwnd);
  UnregisterClass(u"PaintQuarters", nullptr);

  EXPECT_FALSE(display->Snapshot(::testing::TempDir() + "no-such-folder/snapshot.png"));
}

}  // namespace
