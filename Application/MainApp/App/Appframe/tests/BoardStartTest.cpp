// A test application of the ultrasound base started on the simulated board: it programs the
// firmware of the system image, tells what the plugged module offers, reports an injected
// failure in the words the user reads, and releases the hardware again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/CVQDECTAppClass.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Platform/Kernel/Image.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

// Shared by the tests that start a phased-array board. The variants of it below spell out their
// own profile, because a case changes a whole line and not a part of one.
constexpr const char* kPhasedArray = "module = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";

using CBoardApp = appframe_test::CRecordingApp<CVQDUTAppClass>;
using CEddyBoardApp = appframe_test::CRecordingApp<CVQDECTAppClass>;

// The full cycle on a board that works: the driver handle is set by programming and null again
// after the release. The board comes first, since the image is staged into its root.
TEST(BoardStartTest, ProgramsThePhasedArrayModuleAndReleasesIt) {
  PoweredBoard board(kPhasedArray);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  CBoardApp app;
  ASSERT_TRUE(app.ProgramFirmwares(u"\\UT"));
  EXPECT_TRUE(app.m_shown.empty());
  EXPECT_NE(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_TRUE(app.IsPAModeSupported());
  app.ReleaseFirmwares();
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
}

// The same start with another module. Programming succeeds without a message, so the missing
// phased-array mode is an answer and not a failed start.
TEST(BoardStartTest, TheConventionalModuleOffersConventionalUltrasoundAlone) {
  PoweredBoard board("module = ConventionalUt\nmainboard.fpgas = absent\nplatform.type = 0\n");
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  CBoardApp app;
  ASSERT_TRUE(app.ProgramFirmwares(u"\\UT"));
  EXPECT_TRUE(app.m_shown.empty());
  EXPECT_TRUE(app.IsUTModeSupported());
  EXPECT_FALSE(app.IsPAModeSupported()) << "its driver knows no phased-array information";
  app.ReleaseFirmwares();
  EXPECT_FALSE(app.IsUTModeSupported()) << "nothing to ask once the hardware is released";
}

TEST(BoardStartTest, AMissingAcquisitionImageIsReportedToTheUser) {
  PoweredBoard board(kPhasedArray);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  // Removed after staging, which would otherwise put the file back. A path that names no file
  // makes remove return false without an error; the start would then succeed and the next
  // expectation would catch it.
  std::filesystem::remove(board.Root() + "/Storage Card/App/UT/Hardware/KBRW464/GFRW419.bit");
  CBoardApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  // ASSERT and not EXPECT, because reading m_shown[0] from an empty vector is undefined. The exact
  // count also shows that one failure gives one message.
  ASSERT_EQ(app.m_shown.size(), 1u);
  EXPECT_EQ(app.m_shown[0], u"Acquisition module FPGA file not found.");
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_FALSE(app.IsPAModeSupported());
  // A release after a failed start must be callable too, with no driver handle held.
  app.ReleaseFirmwares();
}

// No image is staged here. The one message expected is about the platform records, so the start
// has to stop on them before it complains of a missing file.
TEST(BoardStartTest, UnreadablePlatformRecordsStopTheStart) {
  PoweredBoard board("eeprom.platform = erased\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n");
  CBoardApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  ASSERT_EQ(app.m_shown.size(), 1u);
  EXPECT_EQ(app.m_shown[0], u"Unable to read platform information.");
}

// The default of 999 is a value no test expects, so a brightness that was never stored can't pass
// for 25 or 100.
DWORD StoredBrightness(CVQDAppClass& app) { return app.GetProfileInt(u"\\System", u"Brightness", 999); }

// Full brightness on a platform without batteries, a quarter where it may run on them.
TEST(BoardStartTest, BrightnessFollowsTheBatteryPositions) {
  // The charge plays no part in the result: 80, 40 and 100 all give 25. What counts is whether at
  // least one of the two positions is something other than "absent".
  struct Case {
    const char* what;
    const char* batteryA;
    const char* batteryB;
    DWORD brightness;
  } cases[] = {
      {"no battery position", "absent", "absent", 100},
      {"battery A", "80", "absent", 25},
      {"battery B", "absent", "40", 25},
      {"both batteries", "100", "100", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Board, image and driver are set up anew for each case, so a brightness stored by the case
    // before can't satisfy this one.
    PoweredBoard board(kPhasedArray);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // Both batteries are set before the brightness is initialised, since the choice between 100
    // and 25 is made in that call.
    ASSERT_TRUE(board.Board().Controls().Set("keyboard.battery.a", c.batteryA, &error)) << error;
    ASSERT_TRUE(board.Board().Controls().Set("keyboard.battery.b", c.batteryB, &error)) << error;
    // The keyboard driver as the instrument's image holds it, handed to the application.
    CDriverInitialisation installer;
    ASSERT_TRUE(installer.InitKeyboardDriver(u"\\Windows"));
    CBoardApp app;
    // The application borrows this handle; the installer opened it and unloads the driver later.
    app.FrontalKeyboard()->SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());
    app.InitializeBrightness();
    // Two separate results are checked: the level that reached the simulated keyboard, which the
    // control gives as text such as "25", and the number kept in the profile.
    EXPECT_EQ(board.Board().Controls().Get("keyboard.brightness"), std::to_string(c.brightness));
    EXPECT_EQ(StoredBrightness(app), c.brightness);
    // The borrowed handle is taken back before the driver goes, so the application isn't left
    // holding one that is no longer valid.
    app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
    EXPECT_TRUE(installer.UnInitKeyboardDriver(false));
  }
}

// There is a root for the settings but no board and no keyboard handle. The level is still stored,
// and it is the cautious 25, not the 100 of a platform without batteries.
TEST(BoardStartTest, WithoutTheKeyboardControllerBrightnessIsAQuarter) {
  platform::TemporaryRoot root;
  CBoardApp app;
  app.InitializeBrightness();
  EXPECT_EQ(StoredBrightness(app), 25u);
}

// The returned count, not a terminator, says how much of the buffer is filled; zero is a valid
// channel. The 64 bytes hold the largest answer, 16 positions of 4 inputs, and a count of 0 gives
// an empty vector.
std::vector<int> ActiveChannels(CVQDECTAppClass& app, BOOL oneBased) {
  BYTE channels[64] = {};
  const BYTE count = app.GetAllActiveChannels(channels, oneBased);
  return std::vector<int>(channels, channels + count);
}

// The module's inputs in use and its positions, as its driver answers them, give the channels.
TEST(BoardStartTest, TheEddyCurrentModulesActiveChannels) {
  // The inputs are a hexadecimal mask of four bits, and a zero-based channel is position * 4 +
  // input. Mask 5 has bits 0 and 2 set, so positions 0 and 1 give 0, 2 and 4, 6; the one-based
  // list adds 1 to each. Mask 8 at 16 positions runs from 3 to 15 * 4 + 3 = 63.
  struct Case {
    const char* what;
    const char* profile;
    std::vector<int> zeroBased;
    std::vector<int> oneBased;
  } cases[] = {
      {"inputs 1 and 3 at two positions", "module.active_inputs = 5\nmodule.sub_units = 2\n", {0, 2, 4, 6}, {1, 3, 5, 7}},
      {"no position", "module.active_inputs = F\nmodule.sub_units = 0\n", {}, {}},
      {"no input", "module.active_inputs = 0\nmodule.sub_units = 16\n", {}, {}},
      {"input 4 at every position", "module.active_inputs = 8\nmodule.sub_units = 16\n",
       {3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63},
       {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64}},
      {"all inputs at three positions", "module.active_inputs = F\nmodule.sub_units = 3\n",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The common lines end with a newline, so the case's own settings start on a fresh line.
    PoweredBoard board(std::string("module = EddyCurrent\nmainboard.fpgas = absent\nplatform.type = 0\n") + c.profile);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    CEddyBoardApp app;
    ASSERT_TRUE(app.ProgramFirmwares(u"\\UT"));
    EXPECT_TRUE(app.m_shown.empty());
    EXPECT_EQ(ActiveChannels(app, FALSE), c.zeroBased);
    EXPECT_EQ(ActiveChannels(app, TRUE), c.oneBased);
    // The single-channel question must agree with the zero-based list over the whole range, for
    // channels left out as well as those listed.
    for (int channel = 0; channel < 64; ++channel) {
      const bool listed = std::find(c.zeroBased.begin(), c.zeroBased.end(), channel) != c.zeroBased.end();
      EXPECT_EQ(app.IsHardwareChannelActive(static_cast<BYTE>(channel)) != FALSE, listed) << "channel " << channel;
    }
    // 64 is the first index past the range 0 to 63, and must be refused even when the last channel
    // is active.
    EXPECT_FALSE(app.IsHardwareChannelActive(64)) << "beyond the 64 channels";
    EXPECT_EQ(app.GetAcquisition(), nullptr);
    app.ReleaseFirmwares();
  }
}

// Nothing is programmed, so there is no driver to ask. The queries must then answer "none" instead
// of failing, and the one-based list must be empty and not start at 1.
TEST(BoardStartTest, WithoutTheEddyCurrentDriverNoChannelIsActive) {
  CEddyBoardApp app;
  EXPECT_FALSE(app.IsHardwareChannelActive(0));
  EXPECT_EQ(ActiveChannels(app, TRUE), std::vector<int>{});
  EXPECT_EQ(app.GetAcquisition(), nullptr);
}

}  // namespace
