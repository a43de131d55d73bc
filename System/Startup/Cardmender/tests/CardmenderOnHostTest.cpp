// The storage card repair program of the image on the board in the device host, started at
// power-on on the platform model that repairs its card, with a small disk image as the card: Enter
// on the keypad repairs the card, and Escape then restarts the board through the shutdown
// program. The test image's child program, started at the next power-on, notes the restart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/StorageManager.h"
#include "Platform/Devices/tests/DiskImageSectors.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

constexpr const char* kBoard =
    "platform = Mainboard\nplatform.type = 0\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n";
constexpr DWORD kHostCardSectors = 2048;
constexpr const char16_t* kChild = u"\\Windows\\ProcessChild.exe";

bool Press(const char* key) {
  sim::Control control;
  return control.Connected() && control.Set("keyboard.key", key);
}

class CardmenderOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", kHostCardSectors));
    // The child program out of the card, which the repair empties.
    ASSERT_TRUE(CopyFile(u"\\Storage Card\\App\\Test\\ProcessChild.exe", kChild, FALSE));
    ASSERT_TRUE(host_test::StartAtPowerOn(u"\"\\Windows\\Cardmender.exe\""));
    ASSERT_TRUE(host_test::UseHostedBoard(m_root.path(), kBoard, DEVICE_HOST, &error)) << error;
  }
  void TearDown() override {
    if (HasFailure()) host_test::PrintHostLog(m_root.path());
    host_test::ReleaseHostedBoard();
  }

  platform::TemporaryRoot m_root{platform::TemporaryRoot::Durability::LikeTheInstrument};
};

}  // namespace

TEST_F(CardmenderOnHost, EnterRepairsTheCardAndEscapeRestartsTheBoard) {
  // Enter until the panel is up and has repaired the card: one FAT32 entry over the card.
  const disk_image::Sector repaired = disk_image::BootRecord({{0, 0x0B, 63, kHostCardSectors - 63}});
  int polls = 0;
  ASSERT_TRUE(host_test::Eventually(
      [&] {
        if (disk_image::Read(u"Storage Card", 0) == repaired) return true;
        // A press a second: a repair takes a moment, and each press while the panel is up repairs.
        if (polls++ % 10 == 0) Press("enter");
        return false;
      },
      120))
      << "the card was not repaired";
  // The next power-on starts the child program in the repair program's place.
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\App"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(host_test::StartAtPowerOn(u"\"\\Windows\\ProcessChild.exe\""));
  ASSERT_TRUE(Press("escape"));
  EXPECT_TRUE(host_test::Eventually(
      [] { return file_trees::Narrow(host_test::ChildRecord()).rfind("\\Windows\\ProcessChild.exe|", 0) == 0; },
      120))
      << "the board did not restart: " << file_trees::Narrow(host_test::ChildRecord());
}
