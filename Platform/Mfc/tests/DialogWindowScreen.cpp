// The same dialog in the host window of the display, under a virtual X server: what the window
// presents holds it at the pixels where each control must show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Display/Display.h"
#include "Platform/Mfc/tests/ScreenDialog.h"
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

// A presented pixel (0x00RRGGBB) at the framebuffer's precision.
uint16_t As565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}
uint32_t Presented(COLORREF colour) {
  return static_cast<uint32_t>((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
}

TEST(DialogWindowScreen, TheHostWindowShowsTheDialog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  std::string error;
  auto display = platform::Display::Open(platform::DisplayMode::Window, &error);
  ASSERT_TRUE(display) << error;
  std::vector<screendialog::ExpectedPixel> expected;
  std::vector<uint32_t> presented;

  screendialog::CScreenDialog dialog;
  dialog.atIdle = [&](screendialog::CScreenDialog& d) {
    expected = screendialog::ExpectedPixels(d);
    if (display->Present()) presented = display->ReadPresented();
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(presented.size(), size_t{800} * 600);
  for (const auto& pixel : expected) {
    uint32_t shown = presented[static_cast<size_t>(pixel.screen.y) * 800 + static_cast<size_t>(pixel.screen.x)];
    EXPECT_EQ(As565(shown), As565(Presented(pixel.colour))) << pixel.what << " at " << pixel.screen.x << "," << pixel.screen.y;
  }
}

}  // namespace
