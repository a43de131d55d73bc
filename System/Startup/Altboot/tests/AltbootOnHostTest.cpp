// The alternate start-up program of the image on the board in the device host, started at power-on
// as the platform starts it when the card holds no system: it finds the system of the USB drive
// plugged in after it started and starts that drive's platform initialisation program. The test
// image's child program stands in for it and notes its start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

constexpr const char* kBoard = "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n";

std::string Record() { return file_trees::Narrow(host_test::ChildRecord()); }

class AltbootOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::filesystem::remove_all(m_root.path() + "/Hard Disk");
    std::filesystem::remove_all(m_root.path() + "/Hard Disk2");
    ASSERT_TRUE(host_test::StartAtPowerOn(u"\"\\Windows\\Altboot.exe\""));
    ASSERT_TRUE(host_test::UseHostedBoard(m_root.path(), kBoard, DEVICE_HOST, &error)) << error;
  }
  void TearDown() override {
    if (HasFailure()) host_test::PrintHostLog(m_root.path());
    host_test::ReleaseHostedBoard();
  }

  platform::TemporaryRoot m_root{platform::TemporaryRoot::Durability::LikeTheInstrument};
};

}  // namespace

TEST_F(AltbootOnHost, ADrivePluggedInLaterHasItsPlatformInitialisationStarted) {
  // The search has gone round a few times without a drive.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(Record(), "");
  // The drive arrives whole: its folder is laid beside the root and then takes the mount point's
  // name, as a drive appears at once.
  const std::string staging = m_root.path() + "/Storage Card/drive";
  std::filesystem::create_directories(staging + "/System/Startup");
  std::filesystem::copy_file(m_root.path() + "/Storage Card/App/Test/ProcessChild.exe",
                             staging + "/System/Startup/Bootinit.exe");
  std::filesystem::rename(staging, m_root.path() + "/Hard Disk2");
  EXPECT_TRUE(host_test::Eventually([] { return Record() == "\\Hard Disk2\\System\\Startup\\Bootinit.exe|"; }, 120))
      << "the drive's platform initialisation did not start: " << Record();
}
