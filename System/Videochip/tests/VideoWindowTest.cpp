// The host window shows the composed screen: the desktop with the video overlay laid in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Display/Display.h"
#include "System/Videochip/tests/CompositeScene.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace {

// A presented pixel at the framebuffer's precision: renderers widen 5:6:5 to bytes in their own
// ways, but every one keeps the top bits.
uint16_t As565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

class VideoWindowTest : public testing_video::VideoBoardTest {};

TEST_F(VideoWindowTest, WindowShowsTheLayoutThroughTheKeyHole) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  std::string error;
  auto display = platform::Display::Open(platform::DisplayMode::Window, &error);
  ASSERT_TRUE(display) << error;
  CGxLayout layout;
  testing_video::DrawCompositeScene(layout);
  std::vector<uint32_t> pixels = display->ReadPresented();
  ASSERT_EQ(pixels.size(), size_t{800} * 600);
  for (const testing_video::ScenePixel& p : testing_video::CompositeExpectations()) {
    EXPECT_EQ(As565(pixels[size_t(p.y) * 800 + p.x]), p.pixel) << p.why << " (" << p.x << "," << p.y << ")";
  }

  // Drawing into the video buffer shows with the next frame, without touching the desktop.
  layout.SetColor(testing_video::kRed);
  layout.Fill();
  pixels = display->ReadPresented();
  ASSERT_EQ(pixels.size(), size_t{800} * 600);
  EXPECT_EQ(As565(pixels[300 * 800 + 300]), testing_video::kRed);
  EXPECT_EQ(As565(pixels[300 * 800 + 260]), testing_video::kGrey);
}

}  // namespace
