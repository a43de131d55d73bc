// The screen as the board shows it: GDI's desktop in graphics memory with the video overlay
// composed in, saved headless as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "System/Videochip/tests/CompositeScene.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace {

class VideoCompositeTest : public testing_video::VideoBoardTest {};

TEST_F(VideoCompositeTest, SnapshotShowsTheLayoutThroughTheKeyHole) {
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  // GDI draws into the board's graphics memory: the desktop is its first lines.
  EXPECT_EQ(display->Screen()->Row(0), Memory());

  CGxLayout layout;
  testing_video::DrawCompositeScene(layout);
  std::string path = ::testing::TempDir() + "video-composite.png";
  ASSERT_TRUE(display->Snapshot(path));
  platform::SurfacePtr image = platform::LoadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(image);
  platform::SurfacePtr expected = platform::Surface::Create(1, 1, platform::PixelFormat::Rgb565);
  for (const testing_video::ScenePixel& p : testing_video::CompositeExpectations()) {
    EXPECT_EQ(image->ColorOf(image->Value(p.x, p.y)), expected->ColorOf(p.pixel))
        << p.why << " (" << p.x << "," << p.y << ")";
  }

  // Without the overlay enabled the screen is the desktop alone.
  SetVideoAcceleration(0);
  ASSERT_TRUE(display->Snapshot(path));
  image = platform::LoadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->ColorOf(image->Value(300, 300)), expected->ColorOf(testing_video::kMagenta));
}

}  // namespace
