// The dialog of the standard and common controls on the board's framebuffer, shown headless:
// the snapshot written as a PNG holds it, at the pixels where each control must show.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Mfc/tests/ScreenDialog.h"
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

TEST(DialogSnapshotTest, TheSnapshotShowsTheDialog) {
  platform::TemporaryRoot root;
  platform::WindowTestDriver driver;
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  const std::string path = ::testing::TempDir() + "dialog-snapshot.png";
  std::vector<screendialog::ExpectedPixel> expected;
  platform::SurfacePtr image;

  screendialog::CScreenDialog dialog;
  dialog.atIdle = [&](screendialog::CScreenDialog& d) {
    expected = screendialog::ExpectedPixels(d);
    if (display->Snapshot(path)) image = platform::LoadPng(path);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_TRUE(image) << "no snapshot at " << path;
  std::filesystem::remove(path);
  const platform::SurfacePtr& screen = display->Screen();
  for (const auto& pixel : expected) {
    // The framebuffer is 5:6:5: the PNG holds the colour as the screen keeps it.
    COLORREF shown = screen->ColorOf(screen->ValueOf(pixel.colour));
    EXPECT_EQ(image->ColorOf(image->Value(pixel.screen.x, pixel.screen.y)), shown)
        << pixel.what << " at " << pixel.screen.x << "," << pixel.screen.y;
  }
  EXPECT_EQ(dialog.m_value, CString(u"42"));
}

}  // namespace
