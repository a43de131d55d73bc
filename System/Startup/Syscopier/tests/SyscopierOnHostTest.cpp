// The system copy program of the image on the board in the device host, started from a staged
// system as the launcher starts it: the staged system takes the installed one's place, the
// restart program of the staged folder restarts the board, and the start-up road (the platform
// initialisation program, then the launcher) runs again. The test image's child program stands in
// for the launcher and notes each start.
#include <gtest/gtest.h>

#include <string>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

constexpr const char* kBoard = "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n";
constexpr DWORD kNotRun = 99;
constexpr const char16_t* kLauncher = u"\\Storage Card\\System\\Bootpanel.exe";

std::string Record() { return file_trees::Narrow(host_test::ChildRecord()); }

class SyscopierOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The launcher's stand-in notes its start; powering on runs the start-up road.
    ASSERT_TRUE(CopyFile(u"\\Storage Card\\App\\Test\\ProcessChild.exe", kLauncher, FALSE));
    ASSERT_TRUE(host_test::StartAtPowerOn(u"\"\\Storage Card\\System\\Bootinit.exe\""));
    ASSERT_TRUE(host_test::UseHostedBoard(m_root.path(), kBoard, DEVICE_HOST, &error)) << error;
  }
  void TearDown() override {
    if (HasFailure()) host_test::PrintHostLog(m_root.path());
    host_test::ReleaseHostedBoard();
  }

  platform::TemporaryRoot m_root{platform::TemporaryRoot::Durability::LikeTheInstrument};
};

}  // namespace

TEST_F(SyscopierOnHost, TheStagedSystemIsInstalledAndTheBoardRestartsIntoTheLauncher) {
  const std::string launched = "\\Storage Card\\System\\Bootpanel.exe|";
  ASSERT_TRUE(host_test::Eventually([&] { return Record() == launched; }, 120)) << "the start-up road did not reach the launcher";

  // The launcher staged a new system: the card's own, with a boot image, a check file and one
  // file more, and ended.
  CDiskOperation copy;
  ASSERT_TRUE(copy.CopyFolder(u"\\Storage Card\\System", u"\\Temp\\UPDATE\\SYSTEM", CDiskOperation::eOverwriteAlways, true));
  file_trees::Lay(u"\\Temp\\UPDATE", {{u"\\NK.BIN", "new boot image"},
                                      {u"\\SYSTEM.CHK", "new check"},
                                      {u"\\SYSTEM\\NEWFILE.TXT", "new"}});
  ASSERT_TRUE(DeleteFile(u"\\Temp\\child.txt"));
  // The restart ends the program, so its exit code is the host's.
  EXPECT_NE(host_test::RunProgram(u"\\Temp\\UPDATE\\SYSTEM\\STARTUP\\Syscopier.exe 0", kNotRun), kNotRun);

  // A boot empties \Temp, and the start-up road starts the launcher again.
  EXPECT_TRUE(host_test::Eventually([] { return GetFileAttributes(u"\\Temp\\UPDATE") == INVALID_FILE_ATTRIBUTES; }, 120))
      << "the board did not restart";
  EXPECT_TRUE(host_test::Eventually([&] { return Record() == launched; }, 120)) << "the launcher did not start after the restart";
  const file_trees::Tree card = file_trees::Contents(u"\\Storage Card");
  EXPECT_EQ(card.count(u"\\NK.BIN") ? card.at(u"\\NK.BIN") : "", "new boot image");
  EXPECT_EQ(card.count(u"\\SYSTEM.CHK") ? card.at(u"\\SYSTEM.CHK") : "", "new check");
  EXPECT_EQ(card.count(u"\\SYSTEM\\NEWFILE.TXT"), 1u);
}
