// The board code of the system as the instrument runs it: programs of the image share one board
// of the device host, with the phased-array module and main board 2001.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "System/Videochip/tests/CompositeScene.h"
#include "System/tests/Eventually.h"

namespace {

constexpr DWORD kProbeFailed = 0xE0000000;

bool Exists(const char16_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

class BoardOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(host_test::UseHostedBoard(
        root.path(), "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.board = 2001\n", DEVICE_HOST, &error))
        << error;
  }
  void TearDown() override { host_test::ReleaseHostedBoard(); }

  static DWORD RunProbe(const std::u16string& words) {
    return host_test::RunProgram(u"BoardProbe.exe " + words, kProbeFailed);
  }

  static size_t ActiveEntriesOf(const std::u16string& device) {
    size_t found = 0;
    HKEY active = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return 0;
    for (DWORD i = 0;; ++i) {
      WCHAR name[64];
      DWORD length = 64;
      if (RegEnumKeyEx(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY entry = nullptr;
      if (RegOpenKeyEx(active, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
      WCHAR text[16] = {};
      DWORD size = sizeof text - 2;
      RegQueryValueEx(entry, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
      RegCloseKey(entry);
      if (device == text) ++found;
    }
    RegCloseKey(active);
    return found;
  }

  platform::TemporaryRoot root;
};

TEST_F(BoardOnHost, ASecondProgramReadsWhatTheFirstSetThroughTheSameDriver) {
  EXPECT_EQ(RunProbe(u"install setavg 3 7"), 7u);
  EXPECT_EQ(ActiveEntriesOf(u"PHA1:"), 1u);
  EXPECT_EQ(RunProbe(u"getavg 3"), 7u);
  EXPECT_EQ(RunProbe(u"getavg 4"), 0u);
  // Installing again finds the active driver: still one instance, with its settings.
  EXPECT_EQ(RunProbe(u"install getavg 3"), 7u);
  EXPECT_EQ(ActiveEntriesOf(u"PHA1:"), 1u);
}

TEST_F(BoardOnHost, TheControlChannelMovesInputsThatProgramsReadThroughTheBoardLibrary) {
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  DWORD low = RunProbe(u"din 1");
  ASSERT_TRUE(control.Set("io.din1", "1")) << control.Error();
  DWORD high = RunProbe(u"din 1");
  EXPECT_LE(low, 1u);
  EXPECT_EQ(high, 1u - low);
  EXPECT_EQ(RunProbe(u"din 0"), low);  // its neighbour did not move

  EXPECT_EQ(RunProbe(u"encoder 0"), 0u);
  ASSERT_TRUE(control.Set("io.encoder0", "1500")) << control.Error();
  ASSERT_TRUE(control.Set("io.encoder0", "-200")) << control.Error();
  EXPECT_EQ(RunProbe(u"encoder 0"), 1300u);
  EXPECT_EQ(RunProbe(u"encoder 1"), 0u);
}

TEST_F(BoardOnHost, TheProbeMemoryAndTheCmosBlockAreReachedThroughTheHost) {
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  EXPECT_EQ(RunProbe(u"romid 0"), kProbeFailed | ERROR_NOT_READY);
  ASSERT_TRUE(control.Set("onewire.rom", "021CB801000000")) << control.Error();
  ASSERT_TRUE(control.Set("onewire.probe", "1")) << control.Error();
  EXPECT_EQ(RunProbe(u"romid 0"), 0x01B81C02u);
  EXPECT_EQ(RunProbe(u"romid 4"), 0xA2000000u);  // the CRC-8 last

  // The block is written, the board restarts, and the block reads back with its checksum.
  EXPECT_EQ(RunProbe(u"cmoswrite 0x20000"), 0u);
  ASSERT_TRUE(control.Restart()) << control.Error();
  EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; }));
  EXPECT_EQ(RunProbe(u"cmosread"), 0x20000u);
}

// What asks the board for a restart: the board restarts through the host and boots again, the
// old boot's volatile state and drivers gone.
TEST_F(BoardOnHost, RestartRequestsOfTheBoardBootItAgain) {
  struct Case {
    const char16_t* probe;
    const char* what;
  } cases[] = {{u"watchdog", "a watchdog left unfed"}, {u"restart", "the platform's restart bit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RunProbe(u"install setavg 2 3"), 3u);
    HANDLE mark = CreateFile(u"\\Temp\\before", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(mark, INVALID_HANDLE_VALUE);
    CloseHandle(mark);

    EXPECT_EQ(RunProbe(c.probe), 0u);
    // The watchdog's period runs on the host's own clock.
    EXPECT_TRUE(Eventually([] { return !Exists(u"\\Temp\\before"); }));
    EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; }));
    EXPECT_TRUE(Eventually([] { return ActiveEntriesOf(u"PHA1:") == 0; }));
    // The new boot answers: the driver installs afresh with its settings at their start.
    EXPECT_EQ(RunProbe(u"install getavg 2"), 0u);
    EXPECT_EQ(RunProbe(u"encoder 0"), 0u);
  }
}

// This program's GDI and video library draw into the host board's graphics memory, and the
// screen it shows is the host's video processor's composite.
TEST_F(BoardOnHost, VideoOverlayOnTheHostBoard) {
  GXVideoInit();
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  {
    CGxLayout layout;
    testing_video::DrawCompositeScene(layout);
    std::string path = root.path() + "/composite.png";
    ASSERT_TRUE(display->Snapshot(path));
    platform::SurfacePtr image = platform::LoadPng(path);
    ASSERT_TRUE(image);
    platform::SurfacePtr expected = platform::Surface::Create(1, 1, platform::PixelFormat::Rgb565);
    for (const testing_video::ScenePixel& p : testing_video::CompositeExpectations()) {
      EXPECT_EQ(image->ColorOf(image->Value(p.x, p.y)), expected->ColorOf(p.pixel))
          << p.why << " (" << p.x << "," << p.y << ")";
    }
  }
  display.reset();
  GXVideoRelease();
}

}  // namespace
