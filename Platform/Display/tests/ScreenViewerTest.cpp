// The board's screen seen from the host: which way it is shown, and the snapshots written when
// there is no desktop to show it on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Display/ScreenViewer.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Gdi/WinGdi.h"

namespace {

namespace fs = std::filesystem;
using platform::ScreenShow;
using platform::ScreenViewer;

// Checks how the way of showing the screen is chosen and what the snapshot folder holds after each
// step of a viewer's life. The fixture feeds the viewer a drawn screen that tests can alter or
// switch off, then compares file names and pixels. Open takes the first snapshot, Capture a
// further one on change, and destroying the viewer the last.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

TEST(ScreenViewerTest, TheSettingAndTheDesktopChooseHowTheScreenShows) {
  struct Case {
    const char* setting;
    bool desktop;
    ScreenShow show;
  };
  // The setting must match exactly: a capital letter or a trailing space makes it an unknown word,
  // which shows nothing.
  const Case cases[] = {
      {"window", true, ScreenShow::Window},        {"window", false, ScreenShow::Snapshots},
      {"snapshots", true, ScreenShow::Snapshots},  {"snapshots", false, ScreenShow::Snapshots},
      {"headless", true, ScreenShow::Snapshots},   {"", true, ScreenShow::Nothing},
      {"", false, ScreenShow::Nothing},            {"none", true, ScreenShow::Nothing},
      {"Window", true, ScreenShow::Nothing},       {"window ", true, ScreenShow::Nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ChooseScreenShow(c.setting, c.desktop), c.show)
        << "'" << c.setting << "', desktop " << c.desktop;
  }
}

// A known screen, drawn by hand: black, a red and a blue block, a green band, a white and a grey
// pixel. The golden image holds the same, written independently of the platform's PNG code.
struct KnownScreen {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{kScreenWidth} * kScreenHeight, 0);
  // x1 and y1 are exclusive, so 10,20 to 110,70 is 100 x 50 pixels. Nothing is clipped: the
  // rectangle must lie within the screen.
  void Fill(int x0, int y0, int x1, int y1, uint16_t value) {
    for (int y = y0; y < y1; ++y) std::fill_n(&pixels[size_t{kScreenWidth} * y + x0], x1 - x0, value);
  }
  // Must stay equal to KnownScreen.png; a change here needs the same change in that image.
  KnownScreen() {
    Fill(10, 20, 110, 70, 0xF800);
    Fill(700, 500, 800, 600, 0x001F);
    Fill(0, 300, 800, 302, 0x07E0);
    pixels[0] = 0xFFFF;
    // The first pixel of the last line, at 0,599.
    pixels[size_t{kScreenWidth} * 599] = 0x8410;
  }
};

class ScreenSnapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The folder is only removed here, since making it is the viewer's task.
    folder = fs::path(::testing::TempDir()) / ("screen-" + std::to_string(::getpid()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Frames from `screen` while `on`; a long interval, so that only Open, Capture and the end write.
  std::unique_ptr<ScreenViewer> Open(ScreenShow show) {
    // The frame source uses this fixture whenever the viewer asks, also for the last snapshot in
    // its destructor, so a viewer must end before the fixture does. The tests keep theirs in local
    // variables.
    return ScreenViewer::Open(
        show,
        [this](uint16_t* out) {
          if (!on) return false;
          std::copy(screen.pixels.begin(), screen.pixels.end(), out);
          return true;
        },
        folder.string(), &note, 3600 * 1000);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before tests compare them.
    std::sort(names.begin(), names.end());
    return names;
  }

  static void ExpectSameImage(const fs::path& expected, const fs::path& actual) {
    platform::SurfacePtr want = platform::LoadPng(expected.string());
    platform::SurfacePtr got = platform::LoadPng(actual.string());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(want) << expected;
    ASSERT_TRUE(got) << actual;
    platform::SurfaceDifference difference = platform::CompareSurfaces(*want, *got);
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.pixels, 0) << "first at " << difference.x << "," << difference.y << ": expected "
                                    << std::hex << difference.expected << ", got " << difference.actual;
  }

  fs::path folder;
  KnownScreen screen;
  std::atomic<bool> on{true};
  std::string note;
};

TEST_F(ScreenSnapshots, TheSnapshotIsTheScreenPixelForPixel) {
  auto viewer = Open(ScreenShow::Snapshots);
  ASSERT_TRUE(viewer) << note;
  EXPECT_EQ(viewer->Showing(), ScreenShow::Snapshots);
  // Both files are there without a call to Capture, so Open has written the first snapshot before
  // it returns.
  EXPECT_EQ(Files(), (std::vector<std::string>{"000001.png", "screen.png"}));
  ExpectSameImage(fs::path(DISPLAY_GOLDEN_DIR) / "KnownScreen.png", folder / "screen.png");
  ExpectSameImage(fs::path(DISPLAY_GOLDEN_DIR) / "KnownScreen.png", folder / "000001.png");
}

TEST_F(ScreenSnapshots, ANewSnapshotOnlyWhenTheScreenChanged) {
  auto viewer = Open(ScreenShow::Snapshots);
  ASSERT_TRUE(viewer) << note;
  EXPECT_FALSE(viewer->Capture()) << "nothing changed";
  on = false;
  // Changes the white pixel at 0,0 while there is no screen. The change is not lost: the first
  // Capture after the screen is back writes it as 000002.png.
  screen.Fill(0, 0, 1, 1, 0x0000);
  EXPECT_FALSE(viewer->Capture()) << "no screen: what was shown stays";
  on = true;
  EXPECT_TRUE(viewer->Capture());
  EXPECT_EQ(Files(), (std::vector<std::string>{"000001.png", "000002.png", "screen.png"}));
  platform::SurfacePtr latest = platform::LoadPng((folder / "screen.png").string());
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->ColorOf(latest->Value(0, 0)), RGB(0, 0, 0));
  ExpectSameImage(fs::path(DISPLAY_GOLDEN_DIR) / "KnownScreen.png", folder / "000001.png");

  // The last frame is written when the viewer ends, if it changed.
  screen.Fill(0, 0, 1, 1, 0xFFFF);
  // The pixel is white again, so the frame equals 000001.png but differs from 000002.png. Only the
  // previous snapshot counts, so a third one is written.
  viewer.reset();
  EXPECT_EQ(Files(), (std::vector<std::string>{"000001.png", "000002.png", "000003.png", "screen.png"}));
  ExpectSameImage(fs::path(DISPLAY_GOLDEN_DIR) / "KnownScreen.png", folder / "screen.png");
}

TEST_F(ScreenSnapshots, AnEarlierRunsSnapshotsGoAndOthersStay) {
  fs::create_directories(folder);
  // Six digits mark a numbered snapshot: 000007.png goes, while 12.png stays like any other file.
  // Numbering starts again at 1 and does not go on from 7.
  for (const char* name : {"000007.png", "screen.png", "notes.txt", "12.png"}) {
    std::ofstream(folder / name) << "old";
  }
  auto viewer = Open(ScreenShow::Snapshots);
  ASSERT_TRUE(viewer) << note;
  EXPECT_EQ(Files(), (std::vector<std::string>{"000001.png", "12.png", "notes.txt", "screen.png"}));
}

TEST_F(ScreenSnapshots, NothingAsksForNoViewerAndABadFolderIsSaid) {
  EXPECT_EQ(Open(ScreenShow::Nothing), nullptr);
  EXPECT_FALSE(fs::exists(folder));
  fs::create_directories(folder.parent_path());
  // A plain file at this path makes it impossible to create the folder, and the note must name the
  // path.
  std::ofstream(folder) << "a file where the folder should be";
  EXPECT_EQ(Open(ScreenShow::Snapshots), nullptr);
  EXPECT_NE(note.find(folder.string()), std::string::npos) << note;
  fs::remove(folder);
}

TEST_F(ScreenSnapshots, WithoutADesktopTheWindowBecomesSnapshots) {
  // Without a desktop SDL is not even asked.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied because changing the environment may invalidate the pointers from getenv; after that
  // they are used only to tell whether the variable was set.
  std::string keptDisplay = display ? display : "", keptWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::setenv("WAYLAND_DISPLAY", "", 1);
  auto viewer = Open(ScreenShow::Window);
  ASSERT_TRUE(viewer) << note;
  EXPECT_EQ(viewer->Showing(), ScreenShow::Snapshots);
  EXPECT_NE(note.find("snapshots instead"), std::string::npos) << note;
  EXPECT_TRUE(fs::exists(folder / "screen.png"));
  // Ends the viewer before the environment is put back, so its whole life passes without a
  // desktop.
  viewer.reset();
  if (display) ::setenv("DISPLAY", keptDisplay.c_str(), 1);
  // This test has set the variable itself, so it must be removed again if it was not there before.
  if (wayland) ::setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);
  else ::unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
