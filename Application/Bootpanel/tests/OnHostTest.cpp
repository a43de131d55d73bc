// The launcher as the instrument runs it: the board powers on in the device host, which starts
// the launcher from the card's system folder; its panel lists the card's applications, starts
// the chosen one with the root on its command line, and comes back when the application's end
// restarts the platform, reporting the emergency shutdown that the last run recorded.
// BOOTPANEL_UPDATE_GOLDEN writes the pictures instead, to be looked at by eye before they are
// committed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "Application/Bootpanel/tests/BootpanelTestSupport.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Registry/StageRoot.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace bootpanel_test {
namespace {

using host_test::Same;
using host_test::SameIn;

constexpr const char* kHostProfile =
    "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";

// Whether the condition comes true within `seconds` of real time, asked every tenth of a second.
bool Eventually(const std::function<bool()>& condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

class OnHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Stage());
    const std::string profile = root.path() + "/board-profile.txt";
    std::ofstream(profile) << Profile();
    std::string error;
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error))
        << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    display = platform::Display::Open(platform::DisplayMode::Headless, &error);
    ASSERT_TRUE(display) << error;
  }
  virtual std::string Profile() { return kHostProfile; }
  // The root the board powers on with.
  virtual void Stage() {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The card holds two applications of the probe; the image's own has no program yet.
    BootpanelFixture::RemoveApplications();
    BootpanelFixture::MakeApplication(u"P1", u"Probe1.exe", 30);
    BootpanelFixture::MakeApplication(u"P2", u"Probe2.exe", 30);
    // Powering on starts the launcher, as the platform's start-up does.
    HKEY init = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Init", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &init, nullptr),
              ERROR_SUCCESS);
    const std::u16string launcher = u"\"\\Storage Card\\System\\Bootpanel.exe\"";
    RegSetValueEx(init, u"Launch50", 0, REG_SZ, reinterpret_cast<const BYTE*>(launcher.c_str()),
                  static_cast<DWORD>((launcher.size() + 1) * sizeof(char16_t)));
    RegCloseKey(init);
  }
  void TearDown() override {
    if (HasFailure()) {
      if (platform::SurfacePtr now = Screen()) platform::SavePng(*now, ::testing::TempDir() + "last-screen.png");
      HANDLE note = CreateFile(u"\\Storage Card\\restart.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
      if (note != INVALID_HANDLE_VALUE) {
        char16_t text[64] = {};
        DWORD read = 0;
        ReadFile(note, text, sizeof text - 2, &read, nullptr);
        CloseHandle(note);
        std::printf("probe: %s\n", platform::ToUtf8(std::u16string(text, read / 2)).c_str());
      }
      host_test::PrintHostLog(root.path());
    }
    display.reset();
    host_test::ReleaseHostedBoard();
  }

  // A restart powers a new board, whose graphics memory the display must map anew.
  void Reopen() {
    display.reset();
    display = platform::Display::Open(platform::DisplayMode::Headless);
  }
  platform::SurfacePtr Screen() {
    const std::string path = root.path() + "/screen.png";
    return display && display->Snapshot(path) ? platform::LoadPng(path) : nullptr;
  }
  // A box covers the screen's centre, a button the left column: each differs there from the
  // background picture's band beside it, which nothing covers.
  static COLORREF At(const platform::Surface& screen, int x, int y) { return screen.ColorOf(screen.Value(x, y)); }
  static bool BoxUp(const platform::Surface& screen) { return At(screen, 400, 310) != At(screen, 210, 310); }
  static bool ButtonsUp(const platform::Surface& screen) {
    return !BoxUp(screen) && At(screen, 30, 125) != At(screen, 10, 125);
  }
  // Whether most of the screen is drawn (the board's screen starts black).
  static bool Drawn(const platform::Surface& screen) {
    long long black = 0;
    for (int y = 0; y < 600; y += 4)
      for (int x = 0; x < 800; x += 4) black += screen.ColorOf(screen.Value(x, y)) == RGB(0, 0, 0);
    return black < 150 * 200 / 2;
  }
  // The screen once it has stood still for a second.
  platform::SurfacePtr SteadyScreen(int seconds = 120) {
    platform::SurfacePtr last, steady;
    Eventually(
        [&] {
          platform::SurfacePtr now = Screen();
          if (!now) return false;
          const bool still = last && platform::CompareSurfaces(*last, *now).pixels == 0 && Drawn(*now);
          last = now;
          if (still) steady = now;
          return still;
        },
        seconds);
    return steady;
  }
  bool Matches(const platform::SurfacePtr& screen, const std::string& name) {
    const std::string path = std::string(BOOTPANEL_GOLDEN_DIR) + "/" + name;
    if (std::getenv("BOOTPANEL_UPDATE_GOLDEN")) return platform::SavePng(*screen, path);
    platform::SurfacePtr expected = platform::LoadPng(path);
    if (!expected) return false;
    const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *screen);
    return difference.sameSize && difference.pixels == 0;
  }
  void ExpectGolden(const platform::SurfacePtr& screen, const std::string& name) {
    ASSERT_TRUE(screen) << name << ": the screen did not stand still";
    const bool matches = Matches(screen, name);
    if (!matches) platform::SavePng(*screen, ::testing::TempDir() + name);
    EXPECT_TRUE(matches) << name << " differs; the screen is in " << ::testing::TempDir() + name;
  }
  // Waits for the panel's buttons, closing any box the start-up shows first.
  platform::SurfacePtr Panel() {
    platform::SurfacePtr panel;
    Eventually(
        [&] {
          platform::SurfacePtr now = Screen();
          if (now && BoxUp(*now)) Press("enter");
          return now && ButtonsUp(*now) && (panel = SteadyScreen(10)) && ButtonsUp(*panel);
        },
        180);
    return panel && ButtonsUp(*panel) ? panel : nullptr;
  }
  static bool Press(const char* key) {
    sim::Control control;
    return control.Connected() && control.Set("keyboard.key", key);
  }
  static DWORD Emergency() {
    return BootpanelFixture::GetDword(kKey, u"EmergencyShutdown", 0);
  }
  static std::u16string Launched() {
    HANDLE file = CreateFile(u"\\Storage Card\\launched.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return u"";
    char16_t text[512] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 2, &read, nullptr);
    CloseHandle(file);
    return std::u16string(text, read / 2);
  }

  platform::TemporaryRoot root;
  std::unique_ptr<platform::Display> display;
};

TEST_F(OnHostTest, ThePanelStartsTheChosenApplicationAndComesBackAfterItsEnd) {
  // The card's update program is the one the platform last ran, so the launcher goes straight on
  // (a box that came up all the same is closed); then the panel shows the card's two applications.
  const platform::SurfacePtr panel = Panel();
  ASSERT_TRUE(panel) << "no panel";
  ExpectGolden(panel, "panel-two-applications.png");

  // The application's run ends in an emergency shutdown, as the ultrasound application records
  // one, and its end restarts the platform.
  BootpanelFixture::SetDword(kKey, u"EmergencyShutdown", 2);
  BootpanelFixture::SetText(kKey, u"EmergencySetup", u"\\Storage Card\\Emergency.cfg");
  BootpanelFixture::PutFile(u"\\Storage Card\\restart-at-exit", "");
  ASSERT_TRUE(Press("f2"));
  ASSERT_TRUE(Eventually([] { return !Launched().empty(); }, 120)) << "the first application did not start";
  EXPECT_EQ(Launched(),
            u"\\Storage Card\\App\\P1\\Bin\\Probe1.exe|\\Storage Card\\App\\P1\\Bin\\Probe1.exe -SYSROOT:\"\\Storage "
            u"Card\"\n");
  EXPECT_EQ(BootpanelFixture::GetText(kStartup, u"Application"), u"\\Storage Card\\App\\P1\\Bin\\Probe1.exe");

  // After the restart the launcher reports the shutdown in a box before anything else, clears
  // it once the box is closed, and shows its panel again.
  platform::SurfacePtr report;
  ASSERT_TRUE(Eventually(
      [&] {
        Reopen();
        platform::SurfacePtr now = Screen();
        if (now && BoxUp(*now)) {
          if (!report && Emergency() == 2 && (report = SteadyScreen(10)) && !BoxUp(*report)) report.reset();
          Press("enter");
        }
        return Emergency() == 0 && now && ButtonsUp(*now);
      },
      240))
      << "not reported";
  ExpectGolden(report, "emergency-report.png");
  EXPECT_EQ(BootpanelFixture::GetText(kKey, u"EmergencySetup"), u"");
  ExpectGolden(SteadyScreen(), "panel-two-applications.png");
}

// A platform of model 3 holds the start-up for the countdown, during which the "1" key looks for
// an update on the USB drive: the drive is a folder of the root that the board mounts as
// "\Hard Disk". The drive's application replaces the card's two, and is then the card's only one,
// which starts by itself.
class UsbUpdateOnHostTest : public OnHostTest {
 protected:
  // Whether the status line's band holds text of its colour (red 0x63, green 0xA5, blue 0x42), as
  // near as the screen's 16-bit pixels keep it.
  static bool StatusShown(const platform::Surface& screen) {
    const auto near = [](int a, int b) { return a - b < 9 && b - a < 9; };
    int text = 0;
    for (int y = 480; y < 510; ++y) {
      for (int x = 0; x < 800; ++x) {
        const COLORREF c = At(screen, x, y);
        text += near(GetRValue(c), 0x63) && near(GetGValue(c), 0xA5) && near(GetBValue(c), 0x42);
      }
    }
    return text > 20;
  }
  std::string Profile() override {
    std::string profile = kHostProfile;
    profile.replace(profile.find("platform.type = 0"), 17, "platform.type = 3");
    return profile;
  }
  void Stage() override {
    ASSERT_NO_FATAL_FAILURE(OnHostTest::Stage());
    BootpanelFixture::SetText(kStartup, u"AcceptedPlatformModels", u"3");
    // The drive's application: the probe with its descriptor and a check file listing both.
    BootpanelFixture::MakeApplication(u"A1", u"Probe1.exe", 30);
    ASSERT_NO_FATAL_FAILURE(BootpanelFixture::WriteProbeCheck());
    CreateDirectory(u"\\Hard Disk", nullptr);
    CDiskOperation copy;
    ASSERT_TRUE(
        copy.CopyFolder(kRoot + u"\\App\\A1", u"\\Hard Disk\\App\\A1", CDiskOperation::eOverwriteAlways, true));
    BootpanelFixture::RemoveTree(kRoot + u"\\App\\A1");
    // The drive's system is the card's own.
    ASSERT_TRUE(CopyFile(kRoot + u"\\SYSTEM.CHK", u"\\Hard Disk\\SYSTEM.CHK", FALSE));
  }
};

TEST_F(UsbUpdateOnHostTest, TheKeyDuringTheCountdownInstallsTheDrivesApplicationWhichThenStarts) {
  // The countdown stands on the panel's status line, in its own colour, for 4.5 s of real time:
  // the user presses the key while it is shown.
  ASSERT_TRUE(Eventually(
      [&] {
        platform::SurfacePtr now = Screen();
        return now && !BoxUp(*now) && StatusShown(*now);
      },
      180))
      << "no countdown";
  ASSERT_TRUE(Press("1"));
  ASSERT_TRUE(Eventually(
      [&] {
        platform::SurfacePtr now = Screen();
        return now && BoxUp(*now);
      },
      60))
      << "no search";
  // The drive is found at the first look; the question waits for the user.
  platform::SurfacePtr question;
  ASSERT_TRUE(Eventually([&] { return (question = SteadyScreen(10)) && BoxUp(*question); }, 60)) << "no question";
  ExpectGolden(question, "usb-update-found.png");
  ASSERT_TRUE(Press("enter"));  // Yes

  ASSERT_TRUE(Eventually([] { return !Launched().empty(); }, 180)) << "the drive's application did not start";
  EXPECT_EQ(Launched(),
            u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe|\\Storage Card\\App\\A1\\Bin\\Probe1.exe "
            u"-SYSROOT:\"\\Storage Card\"\n");
  for (const char16_t* gone : {u"\\Storage Card\\App\\P1", u"\\Storage Card\\App\\P2"}) {
    EXPECT_EQ(GetFileAttributes(gone), INVALID_FILE_ATTRIBUTES) << platform::ToUtf8(gone);
  }
}

// The instrument's own card, with the registry of a new instrument, and a second application
// beside its ultrasound application so that the panel waits for a choice. The platform's start-up
// starts the launcher, which judges the card's system against the board, lists both
// applications, and installs the chosen ultrasound application into the internal disk and starts
// it from there.
class CardOnHostTest : public OnHostTest {
 protected:
  void Stage() override {
    std::string error;
    ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    BootpanelFixture::MakeApplication(u"P1", u"Probe1.exe", 30);
  }
  static platform::SurfacePtr ApplicationGolden(const std::string& name) {
    return platform::LoadPng(std::string(ULTRASOUND_GOLDEN_DIR) + "/" + name);
  }
};

TEST_F(CardOnHostTest, TheCardsUltrasoundApplicationIsListedInstalledAndStarted) {
  // Folders in name order: the probe's "P1", then the ultrasound application's "ZPQ" on F3.
  const platform::SurfacePtr panel = Panel();
  ASSERT_TRUE(panel) << "no panel";
  ExpectGolden(panel, "panel-card-applications.png");
  EXPECT_EQ(GetFileAttributes(u"\\System\\Bin\\Ultrasound.exe"), INVALID_FILE_ATTRIBUTES)
      << "nothing is installed before the choice";

  ASSERT_TRUE(Press("f3"));
  // Started, the launcher records the card's program for the automatic start and ends; the
  // program runs from the internal disk with the folders it was installed with.
  ASSERT_TRUE(Eventually(
      [] {
        return BootpanelFixture::GetText(kStartup, u"Application") ==
               u"\\Storage Card\\App\\ZPQ\\Bin\\Ultrasound.exe";
      },
      240))
      << "the ultrasound application was not started";
  for (const char16_t* installed : {u"\\System\\Bin\\Ultrasound.exe", u"\\System\\System\\App.sys"}) {
    EXPECT_EQ(GetFileAttributes(installed) & FILE_ATTRIBUTE_DIRECTORY, 0u) << platform::ToUtf8(installed);
  }
  for (const char16_t* folder : {u"\\System\\Model", u"\\System\\Template", u"\\System\\Material"}) {
    const DWORD attributes = GetFileAttributes(folder);
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << platform::ToUtf8(folder);
  }

  // What the user sees next is the application's own: its report of the extension manager the
  // card lacks (OK goes on), then its phased-array view, known by its menu column (the live scans
  // beside it are the application's tests' business).
  const platform::SurfacePtr report = ApplicationGolden("boot-extension-manager-missing.png");
  const platform::SurfacePtr view = ApplicationGolden("boot-phased-array.png");
  ASSERT_TRUE(report && view);
  bool answered = false;
  EXPECT_TRUE(Eventually(
      [&] {
        platform::SurfacePtr now = Screen();
        if (!now) return false;
        if (!answered && Same(report, *now)) answered = Press("enter");
        return SameIn(view, *now, RECT{0, 140, 110, 450});
      },
      300))
      << "the application's view did not come up";
  EXPECT_TRUE(answered) << "the application's report was not seen";

  // The power key now reaches the application, which switches the board off.
  ASSERT_TRUE(Press("power"));
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); }, 120)) << "the power stayed on";
}

}  // namespace
}  // namespace bootpanel_test
