#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Platform/Gdi/SurfacePng.h"

using platform::PixelFormat;
using platform::Surface;

namespace {

class SurfacePngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / ("gdi-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string Path(const char* name) const { return (m_folder / name).string(); }

 private:
  std::filesystem::path m_folder;
};

}  // namespace

TEST_F(SurfacePngTest, SnapshotsKeepEveryColour) {
  auto screen = Surface::Create(3, 2, PixelFormat::Rgb565);
  const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                             RGB(255, 255, 255), RGB(0, 0, 0), RGB(100, 150, 200)};
  for (int i = 0; i < 6; ++i) screen->SetValue(i % 3, i / 3, screen->ValueOf(colors[i]));
  ASSERT_TRUE(platform::SavePng(*screen, Path("screen.png")));
  platform::SurfacePtr loaded = platform::LoadPng(Path("screen.png"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Format(), PixelFormat::Rgb888);
  platform::SurfaceDifference same = platform::CompareSurfaces(*screen, *loaded);
  EXPECT_TRUE(same.sameSize);
  EXPECT_EQ(same.pixels, 0);
  EXPECT_EQ(loaded->ColorOf(loaded->Value(1, 0)), RGB(0, 252, 0));

  loaded->SetValue(2, 1, 0);
  platform::SurfaceDifference one = platform::CompareSurfaces(*screen, *loaded);
  EXPECT_EQ(one.pixels, 1);
  EXPECT_EQ(one.x, 2);
  EXPECT_EQ(one.y, 1);
  EXPECT_EQ(one.expected, RGB(96, 148, 200));
  EXPECT_EQ(one.actual, RGB(0, 0, 0));

  auto other = Surface::Create(2, 3, PixelFormat::Rgb888);
  EXPECT_FALSE(platform::CompareSurfaces(*screen, *other).sameSize);
}

TEST_F(SurfacePngTest, NotAPictureIsRefused) {
  std::ofstream(Path("noise.png")) << "this is no PNG";
  EXPECT_EQ(platform::LoadPng(Path("noise.png")), nullptr);
  EXPECT_EQ(platform::LoadPng(Path("missing.png")), nullptr);
  auto surface = Surface::Create(1, 1, PixelFormat::Mono1);
  EXPECT_FALSE(platform::SavePng(*surface, Path("no/such/folder.png")));
}
