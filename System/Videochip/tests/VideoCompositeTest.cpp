// The screen as the board shows it: GDI's desktop in graphics memory with the video overlay
// composed in, saved headless as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Display/Display.h"
#include "Platform/Kernel/Clock.h"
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

// Captured video (the input port's colour bars) shows where the desktop is black, the key that
// the capture set-up chooses, and moves with each field.
TEST_F(VideoCompositeTest, CapturedVideoShowsAndMoves) {
  platform::ManualClock clock;
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  InitVideo();
  InitVIP();
  SetVideoWindowPos(0, 0, 720, 480);
  // The field fills the buffer the overlay shows from its first line.
  struct Case {
    int x;
    uint16_t field0, field1;
  } cases[] = {
      {10, 0xFFFF, 0xFFFF},  // white
      {85, 0xFFFF, 0xFFFF},
      {86, 0xFFFF, 0xFFE0},  // yellow from the next field on
      {100, 0xFFE0, 0xFFE0},
      {200, 0x07FF, 0x07FF},  // cyan
  };
  std::string path = ::testing::TempDir() + "captured-composite.png";
  platform::SurfacePtr expected = platform::Surface::Create(1, 1, platform::PixelFormat::Rgb565);
  for (int field = 0; field < 2; ++field) {
    if (field) {
      clock.Advance(17);
      DumpVIPRegisters();  // the port is touched: the new field is written
    }
    ASSERT_TRUE(display->Snapshot(path));
    platform::SurfacePtr image = platform::LoadPng(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    for (const Case& c : cases) {
      uint16_t pixel = field ? c.field1 : c.field0;
      EXPECT_EQ(image->ColorOf(image->Value(c.x, 20)), expected->ColorOf(pixel)) << "field " << field << " x " << c.x;
    }
    EXPECT_EQ(image->ColorOf(image->Value(720, 20)), expected->ColorOf(0)) << "the desktop right of the window";
  }
}

}  // namespace
