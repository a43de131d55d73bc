// The ultrasound program and the instrument's start-up as the board runs them: programs of the
// image in their own processes on the device host, seen on the board's screen and driven by its
// keypad. Each program keeps its own clock, the real one, so every wait here is bounded in real
// time. ULTRASOUND_UPDATE_GOLDEN writes every screen that stood still into the test's temporary
// folder instead, for the pictures to be chosen and looked at by eye before they are committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/StageRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

using host_test::Same;
using host_test::SameIn;

constexpr const char* kPhasedArray =
    "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";
constexpr const char16_t* kApplicationKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Application\\";

// The phased-array module with its conventional board beside it: both modes are offered.
constexpr const char* kBothModes =
    "platform = Mainboard\nmodule = PhasedArray16x128\nmodule.conventional_board = 1\nmainboard.fpgas = absent\n"
    "platform.type = 0\n";
// A board without an acquisition module: the ultrasound program cannot program its hardware.
constexpr const char* kNoModule = "platform = Mainboard\nmodule = none\nmainboard.fpgas = absent\nplatform.type = 0\n";

// Where the instrument's programs keep what outlives a run (the emergency shutdown among it).
constexpr const char16_t* kInstrumentKey = u"SOFTWARE\\KestrixNDT\\Tessivor";

class ProgramOnHost : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) {
      if (platform::SurfacePtr now = Screen()) platform::SavePng(*now, ::testing::TempDir() + "last-screen.png");
      host_test::PrintHostLog(root.path());
    }
    display.reset();
    host_test::ReleaseHostedBoard();
  }

  // The board of `profile` powered by a host of this root, and its screen.
  void PowerOn(const std::string& profile) {
    std::string error;
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error)) << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    display = platform::Display::Open(platform::DisplayMode::Headless, &error);
    ASSERT_TRUE(display) << error;
  }
  std::string WriteProfile(const char* text) {
    const std::string path = root.path() + "/board-profile.txt";
    std::ofstream(path) << text;
    return path;
  }

  platform::SurfacePtr Screen() {
    const std::string path = root.path() + "/screen.png";
    return display && display->Snapshot(path) ? platform::LoadPng(path) : nullptr;
  }
  static bool PowerIsOn() { return sim::Control().Connected(); }
  static bool Press(const char* key) {
    sim::Control control;
    return control.Connected() && control.Set("keyboard.key", key);
  }

  static platform::SurfacePtr Golden(const std::string& name) {
    return platform::LoadPng(std::string(ULTRASOUND_GOLDEN_DIR) + "/" + name);
  }
  // Whether a message box is up: most of a row about the screen's middle has the boxes' colour
  // (one row may cross a line of the box's text, the rows between its lines do not).
  static bool BoxUp(const platform::Surface& screen) {
    static const platform::SurfacePtr box = Golden("boot-update-missing.png");
    if (!box) return false;
    const COLORREF colour = box->ColorOf(box->Value(260, 250));
    for (int y = 280; y <= 320; y += 2) {
      int inBox = 0;
      for (int x = 250; x < 550; ++x) inBox += screen.ColorOf(screen.Value(x, y)) == colour;
      if (inBox > 250) return true;
    }
    return false;
  }
  // A value of the instrument's registry key, or `absent`.
  static DWORD InstrumentDword(const char16_t* name, DWORD absent = 0xDEAD) {
    DWORD value = absent, size = sizeof value, type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstrumentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return absent;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      value = absent;
    RegCloseKey(key);
    return value;
  }
  static std::u16string InstrumentText(const char16_t* name) {
    char16_t text[MAX_PATH + 1] = {};
    DWORD size = sizeof text - sizeof(char16_t), type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstrumentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<absent>";
    const LONG read = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : u"<absent>";
  }

  // Watches the screen, a tenth of a second apart, until `done` or `seconds` have passed; each
  // screen is handed to `seen` first. Under ULTRASOUND_UPDATE_GOLDEN every screen that stood still
  // for half a second is written out, numbered, as a candidate picture.
  bool Watch(const std::function<void(const platform::Surface&)>& seen, const std::function<bool()>& done,
             int seconds) {
    const bool writing = std::getenv("ULTRASOUND_UPDATE_GOLDEN") != nullptr;
    platform::SurfacePtr last;
    int still = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      if (platform::SurfacePtr now = Screen()) {
        seen(*now);
        still = last && Same(last, *now) ? still + 1 : 0;
        if (writing && still == 5) {
          platform::SavePng(*now, ::testing::TempDir() + "candidate-" + std::to_string(++m_candidates) + ".png");
        }
        last = now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
  }

  // Watches the start-up road of a board just powered until the application's view `view` is
  // seen, answering the application's report of the extension manager the card lacks (above its
  // wait box) with OK; `other` sees each screen first (for any other box on the road). The card's
  // update program is the one the platform last ran, so the launcher goes on without it.
  void BootToView(const std::string& view, const std::function<void(const platform::Surface&)>& other = {}) {
    const platform::SurfacePtr noExtensions = Golden("boot-extension-manager-missing.png");
    const platform::SurfacePtr booted = Golden(view);
    bool extensionsAnswered = false, seen = false;
    EXPECT_TRUE(Watch(
        [&](const platform::Surface& now) {
          if (other) other(now);
          if (!extensionsAnswered && Same(noExtensions, now)) extensionsAnswered = Press("enter");
          seen = seen || Same(booted, now);
        },
        [&] { return seen; }, 300))
        << view << " did not come up; the last screen is in " << ::testing::TempDir();
    EXPECT_TRUE(extensionsAnswered) << "the application's report was not seen";
  }

  platform::TemporaryRoot root;
  std::unique_ptr<platform::Display> display;
  int m_candidates = 0;
};

// The hardware report has no button and nobody to answer it: it stays up a while, then the
// program switches the platform off instead of waiting for ever.
TEST_F(ProgramOnHost, AHardwareFailureIsShownAndThenThePlatformGoesOff) {
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(PowerOn(WriteProfile(kNoModule)));
  std::vector<WCHAR> line(1, 0);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcess(u"\\Windows\\Ultrasound.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &process))
      << GetLastError();
  CloseHandle(process.hThread);
  const platform::SurfacePtr report = Golden("hardware-failure-report.png");
  bool reported = false;
  EXPECT_TRUE(Watch([&](const platform::Surface& now) { reported = reported || Same(report, now); },
                    [] { return !PowerIsOn(); }, 240))
      << "the power stayed on";
  EXPECT_TRUE(reported) << "the report was not seen; the last screen is in " << ::testing::TempDir();
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the program is left";
  CloseHandle(process.hProcess);
}

// Power-on as the instrument's user knows it: the platform's start-up starts the launcher, which
// installs the card's ultrasound application into the internal disk and starts it there; the
// application comes up in phased-array mode with its live view. Empty batteries switch it off in
// an emergency with a copy of the changed setup, which the launcher reports at the next power-on;
// then the power button switches the platform off through the application.
TEST_F(ProgramOnHost, TheInstrumentBootsToTheUltrasoundApplication) {
  std::string error;
  ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(PowerOn(root.path() + "/.platform/board/profile.txt"));

  // The card carries no extension manager: the application says so, and OK goes on. The view
  // shows the live scans of the default scene: in the S-scan the holes at 10 and 18 mm and the
  // back wall.
  ASSERT_NO_FATAL_FAILURE(BootToView("boot-phased-array.png"));
  EXPECT_EQ(GetFileAttributes(u"\\System\\Bin\\Ultrasound.exe") & FILE_ATTRIBUTE_DIRECTORY, 0u)
      << "the application runs from the internal disk";

  // The gain typed on the UT Settings menu's first page (four menus below the Wizard menu the
  // view starts on): the setup now differs from the one the application started with.
  for (const char* key : {"home", "down", "down", "down", "down", "enter", "f2", "f7", "2", "6", "enter"}) {
    ASSERT_TRUE(Press(key)) << key;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));

  // On battery power with both batteries empty the application shuts the platform down at once: it
  // records why, keeps a copy of the changed setup and names it, and the board goes off.
  {
    sim::Control control;
    ASSERT_TRUE(control.Connected());
    ASSERT_TRUE(control.Set("keyboard.external", "0"));
    ASSERT_TRUE(control.Set("keyboard.battery.b", "absent"));
    ASSERT_TRUE(control.Set("keyboard.battery.a", "0"));
  }
  ASSERT_TRUE(host_test::Eventually([] { return !PowerIsOn(); }, 120)) << "the power stayed on";
  EXPECT_EQ(InstrumentDword(u"EmergencyShutdown"), 4u) << "the reason for empty batteries";
  const std::u16string copy = InstrumentText(u"EmergencySetup");
  EXPECT_NE(copy.find(u"\\User\\Setup\\EmergencySave["), std::u16string::npos) << platform::ToUtf8(copy);
  {
    std::string onDisk = root.path() + platform::ToUtf8(copy);
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(onDisk)) << onDisk;
  }

  // Powered again, the launcher reports the emergency shutdown first and forgets it once it is
  // answered; the road goes on to the application's view.
  display.reset();
  host_test::ReleaseHostedBoard();
  ASSERT_NO_FATAL_FAILURE(PowerOn(root.path() + "/.platform/board/profile.txt"));
  bool reported = false;
  ASSERT_NO_FATAL_FAILURE(BootToView("boot-phased-array.png", [&](const platform::Surface& now) {
    if (!reported && BoxUp(now) && InstrumentDword(u"EmergencyShutdown") != 0) reported = Press("enter");
  }));
  EXPECT_TRUE(reported) << "the emergency shutdown was not reported";
  EXPECT_EQ(InstrumentDword(u"EmergencyShutdown"), 0u);
  EXPECT_EQ(InstrumentText(u"EmergencySetup"), u"");

  // Nobody changed the setup the application started with: the power key switches the platform
  // off without a question.
  ASSERT_TRUE(Press("power"));
  EXPECT_TRUE(Watch([](const platform::Surface&) {}, [] { return !PowerIsOn(); }, 120)) << "the power stayed on";
}

// The conventional module boots the same road to the application in UT mode: its view shows the
// live A-scan of the default scene (the back wall's echo) above the B-scan.
TEST_F(ProgramOnHost, TheConventionalModuleBootsToItsAScanAndBScan) {
  std::string error;
  ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(PowerOn(root.path() + "/.platform/board/profile-ut.txt"));
  ASSERT_NO_FATAL_FAILURE(BootToView("boot-conventional.png"));
}

// The program started by hand with its mode and its system root, on a board with both modes
// whose registry last recorded the conventional one: the command line wins, the program programs
// the board and shows its phased-array view, records the mode it started, and the power key ends
// it and switches the board off.
TEST_F(ProgramOnHost, TheCommandLineChoosesTheModeAndTheSystemRoot) {
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  // The diagnostic service the program registers from its own folder.
  ASSERT_TRUE(host_test::WriteServiceKey(u"TestWatchkeeper", u"\\Windows\\Watchkeeper.dll"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kApplicationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD conventional = 1;
  RegSetValueEx(key, u"LastUltrasoundAppModeUsed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&conventional),
                sizeof conventional);
  RegCloseKey(key);
  ASSERT_NO_FATAL_FAILURE(PowerOn(WriteProfile(kBothModes)));

  std::u16string line = u"-MODE:PA -SYSROOT:\"\\Storage Card\"";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcess(u"\\Windows\\Ultrasound.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &process))
      << GetLastError();
  CloseHandle(process.hThread);
  // The view's menu column, which the live scans beside it leave as it is.
  const RECT menus{0, 0, 112, 600};
  const platform::SurfacePtr noExtensions = Golden("boot-extension-manager-missing.png");
  const platform::SurfacePtr view = Golden("boot-phased-array.png");
  bool extensionsAnswered = false, seen = false;
  EXPECT_TRUE(Watch(
      [&](const platform::Surface& now) {
        if (!extensionsAnswered && Same(noExtensions, now)) extensionsAnswered = Press("enter");
        seen = seen || SameIn(view, now, menus);
      },
      [&] { return seen; }, 240))
      << "the phased-array view did not come up; the last screen is in " << ::testing::TempDir();
  EXPECT_TRUE(extensionsAnswered) << "the program's report was not seen";
  DWORD mode = 2, size = sizeof mode;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApplicationKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, u"LastUltrasoundAppModeUsed", nullptr, nullptr, reinterpret_cast<BYTE*>(&mode), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(mode, 0u) << "the phased-array mode recorded";

  ASSERT_TRUE(Press("power"));
  EXPECT_TRUE(Watch([](const platform::Surface&) {}, [] { return !PowerIsOn(); }, 120)) << "the power stayed on";
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the program is left";
  CloseHandle(process.hProcess);
}

}  // namespace
