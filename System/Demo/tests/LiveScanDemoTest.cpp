// The first live picture as run.sh shows it: the live-scan program on a device host's board, its
// screen taken as the host would show it, with an A-scan trace and an S-scan sector in the view
// ports the test asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "System/tests/Eventually.h"

namespace {

struct Box {
  int left, top, right, bottom;  // DSP pixels, right and bottom excluded
};

// The two view ports, apart, with a gap between them that the DSP leaves alone.
constexpr Box kAScan{20, 10, 420, 110};
constexpr Box kSScan{60, 160, 360, 390};
// The DSP's pixel (x, y) is pixel (20 + x, 20 + y) of its frame, which the capture writes 13 lines
// into the video buffer shown from the screen's top-left, where the desktop is black.
constexpr int kFrameLeft = 20, kFrameTop = 20 + 13;

// The colour most pixels of a box show: a view port's background.
COLORREF Commonest(const platform::Surface& screen, const Box& box) {
  std::map<COLORREF, int> seen;
  for (int x = box.left; x < box.right; ++x)
    for (int y = box.top; y < box.bottom; ++y) ++seen[screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y))];
  return std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// What the screen shows in a box of the DSP: per column, how many pixels are neither black (the
// desktop, the DSP's unused frame) nor `background`.
std::vector<int> DrawnPerColumn(const platform::Surface& screen, const Box& box, COLORREF background) {
  std::vector<int> columns(static_cast<size_t>(box.right - box.left), 0);
  for (int x = box.left; x < box.right; ++x)
    for (int y = box.top; y < box.bottom; ++y) {
      COLORREF colour = screen.ColorOf(screen.Value(kFrameLeft + x, kFrameTop + y));
      if (colour != RGB(0, 0, 0) && colour != background) ++columns[static_cast<size_t>(x - box.left)];
    }
  return columns;
}

class LiveScanOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The image's own board: blank FPGAs that the hardware initialisation programs.
    std::ifstream staged(root.path() + "/.platform/board/profile.txt");
    std::stringstream profile;
    profile << staged.rdbuf();
    ASSERT_FALSE(profile.str().empty());
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), profile.str(), DEVICE_HOST, &error)) << error;
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }

  platform::TemporaryRoot root;
};

TEST_F(LiveScanOnHost, TheScreenShowsAnAScanTraceAndAnSScanSector) {
  auto number = [](int v) { return std::u16string(platform::FromUtf8(std::to_string(v))); };
  // It shows the scans for 10 s from when it has defined them, then ends by itself.
  std::u16string command = u"LiveScanDemo.exe 10";
  for (const Box& box : {kAScan, kSScan})
    for (int v : {box.left, box.top, box.right, box.bottom}) command += u" " + number(v);
  std::vector<WCHAR> line(command.begin(), command.end());
  line.push_back(0);
  PROCESS_INFORMATION program{};
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &program));
  CloseHandle(program.hThread);

  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  const std::string path = root.path() + "/live.png";
  platform::SurfacePtr screen;
  std::vector<int> ascan, sscan;
  COLORREF ascanBackground = 0;
  auto columnsWith = [](const std::vector<int>& columns) {
    int n = 0;
    for (int c : columns) n += c > 0;
    return n;
  };
  auto drawn = [&] {
    if (WaitForSingleObject(program.hProcess, 0) == WAIT_OBJECT_0) return true;  // ended: judged below
    if (!display->Snapshot(path) || !(screen = platform::LoadPng(path))) return false;
    ascanBackground = Commonest(*screen, kAScan);
    ascan = DrawnPerColumn(*screen, kAScan, ascanBackground);
    sscan = DrawnPerColumn(*screen, kSScan, Commonest(*screen, kSScan));
    return columnsWith(ascan) > (kAScan.right - kAScan.left) / 2 && columnsWith(sscan) > 20;
  };
  // A sanitised start of the board and the engine takes a while on a busy machine.
  const bool shown = Eventually(drawn, 600);
  const bool ended = WaitForSingleObject(program.hProcess, 0) == WAIT_OBJECT_0;
  DWORD code = 0xE0000000;
  if (WaitForSingleObject(program.hProcess, 180000) == WAIT_OBJECT_0) GetExitCodeProcess(program.hProcess, &code);
  CloseHandle(program.hProcess);
  EXPECT_EQ(code, 0u);
  ASSERT_FALSE(ended) << "the program ended before the scans were drawn";
  ASSERT_TRUE(shown && screen);

  // The trace runs across the A-scan: most columns hold one of its pixels, few of them a full column.
  EXPECT_GT(columnsWith(ascan), (kAScan.right - kAScan.left) * 9 / 10);
  // The sector fills a good part of its view port, in more than a thin strip.
  int sectorPixels = 0;
  for (int c : sscan) sectorPixels += c;
  EXPECT_GT(columnsWith(sscan), (kSScan.right - kSScan.left) / 4);
  EXPECT_GT(sectorPixels, (kSScan.right - kSScan.left) * (kSScan.bottom - kSScan.top) / 10);
  // Between the two view ports the DSP draws nothing.
  const Box gap{kAScan.left, kAScan.bottom + 5, kAScan.right, kSScan.top - 5};
  EXPECT_EQ(columnsWith(DrawnPerColumn(*screen, gap, RGB(0, 0, 0))), 0);
  // The view port's background is the DSP's, not the black desktop's: the video shows there.
  EXPECT_NE(ascanBackground, RGB(0, 0, 0));
}

}  // namespace
