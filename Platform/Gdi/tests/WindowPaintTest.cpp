// Windows paint onto the screen surface through GDI: the class background, BeginPaint clipped to
// the update region, and nothing outside what of the window shows.
#include <gtest/gtest.h>

#include "Platform/Gdi.h"
#include "Platform/Window/WindowManager.h"

namespace {

constexpr COLORREF kPaint = RGB(255, 0, 0);

LRESULT CALLBACK PaintRed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    HBRUSH red = CreateSolidBrush(kPaint);
    RECT everything{-1000, -1000, 1000, 1000};
    FillRect(dc, &everything, red);  // clipped to the update region
    DeleteObject(red);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565);
    ASSERT_TRUE(screen);
    platform::SetScreenSurface(screen);
    // Start from black, so that every painted pixel shows.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = platform::CreateSurfaceBitmap(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 800, 600, BLACKNESS);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    WNDCLASS wc{};
    wc.lpfnWndProc = PaintRed;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"PaintRed";
    RegisterClass(&wc);
  }
  void TearDown() override {
    UnregisterClass(u"PaintRed", nullptr);
    platform::SetScreenSurface(nullptr);
  }

  COLORREF At(int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = platform::CreateSurfaceBitmap(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colour;
  }

  platform::SurfacePtr screen;
};

}  // namespace

TEST_F(WindowPaintTest, PaintReachesTheScreenInsideTheWindowOnly) {
  HWND hwnd = CreateWindowEx(0, u"PaintRed", u"", WS_POPUP | WS_VISIBLE, 100, 50, 40, 30, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);
  EXPECT_EQ(At(100, 50), RGB(248, 0, 0));
  EXPECT_EQ(At(139, 79), RGB(248, 0, 0));
  EXPECT_EQ(At(99, 50), RGB(0, 0, 0)) << "left of the window";
  EXPECT_EQ(At(140, 60), RGB(0, 0, 0)) << "right of the window";
  EXPECT_EQ(At(120, 80), RGB(0, 0, 0)) << "below the window";

  // Only the invalidated part is painted again; the background erase shows elsewhere.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HDC dc = GetDC(hwnd);
  RECT client{0, 0, 40, 30};
  FillRect(dc, &client, blue);
  ReleaseDC(hwnd, dc);
  DeleteObject(blue);
  RECT part{0, 0, 10, 10};
  InvalidateRect(hwnd, &part, FALSE);
  UpdateWindow(hwnd);
  EXPECT_EQ(At(105, 55), RGB(248, 0, 0));
  EXPECT_EQ(At(115, 65), RGB(0, 0, 248));
  DestroyWindow(hwnd);
}

TEST_F(WindowPaintTest, AWindowAboveClipsTheOneBelow) {
  HWND below = CreateWindowEx(0, u"PaintRed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
  UpdateWindow(below);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = u"PlainWhite";
  RegisterClass(&wc);
  HWND above = CreateWindowEx(0, u"PlainWhite", u"", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  UpdateWindow(above);
  EXPECT_EQ(At(25, 25), RGB(248, 252, 248)) << "erased with the class brush";

  InvalidateRect(below, nullptr, FALSE);
  UpdateWindow(below);
  EXPECT_EQ(At(10, 10), RGB(248, 0, 0));
  EXPECT_EQ(At(25, 25), RGB(248, 252, 248)) << "the window above stays on top";
  DestroyWindow(above);
  DestroyWindow(below);
  UnregisterClass(u"PlainWhite", nullptr);
}
