// The storage card repair program of the image on the board in the device host, started at
// power-on on the platform model that repairs its card, with a small disk image as the card: Enter
// on the keypad repairs the card, and Escape then restarts the board through the shutdown
// program. The test image's child program, started at the next power-on, notes the restart.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace {

constexpr const char* kBoard =
    "platform = Mainboard\nplatform.type = 0\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n";
constexpr DWORD kHostCardSectors = 2048;
constexpr const char16_t* kChild = u"\\Windows\\ProcessChild.exe";

std::vector<BYTE> CardBootRecord() {
  std::vector<BYTE> sector(512);
  std::ifstream file(platform::DiskImagePath(u"Storage Card"), std::ios::binary);
  file.read(reinterpret_cast<char*>(sector.data()), 512);
  return sector;
}

// One FAT32 entry from sector 63 over the rest of the card, laid byte by byte.
std::vector<BYTE> RepairedBootRecord() {
  std::vector<BYTE> sector(512, 0);
  sector[0x1C2] = 0x0B;
  sector[0x1C6] = 63;
  const DWORD count = kHostCardSectors - 63;
  for (int i = 0; i < 4; ++i) sector[0x1CA + i] = static_cast<BYTE>(count >> (8 * i));
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return sector;
}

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
  // Enter until the panel is up and has repaired the card.
  ASSERT_TRUE(host_test::Eventually(
      [] {
        if (CardBootRecord() == RepairedBootRecord()) return true;
        Press("enter");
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
