// The storage card repair on the platform's own storage: a small disk image as the card, the
// storage manager's stores and partitions, the card device's sectors and the FAT utilities. The
// boot records expected are laid byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "Platform/Devices/StorageManager.h"
#include "Platform/Devices/tests/DiskImageSectors.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"
#include "System/Startup/Cardmender/CCardRepair.h"
#include "System/Startup/Cardmender/CPlatformCardStorage.h"
#include "System/Startup/Cardmender/CardmenderTexts.h"

namespace {

using disk_image::Sector;
// With 512 bytes a sector this is a 1 MB card. The expected partition count is 2048 - 63 = 1985,
// so a change here also changes the volume layout that the first test spells out.
constexpr DWORD kCardSectors = 2048;

Sector CardSector(DWORD number) { return disk_image::Read(u"Storage Card", number); }
void PutCardSector(DWORD number, const Sector& sector) { disk_image::Write(u"Storage Card", number, sector); }
// A master boot record with one entry.
Sector BootRecord(BYTE type, DWORD start, DWORD count) { return disk_image::BootRecord({{0, type, start, count}}); }

// Sector bytes from (offset, bytes) runs over zeros.
Sector Laid(std::initializer_list<std::pair<size_t, std::vector<BYTE>>> runs) {
  // The copy checks no bounds, so a run must end by byte 512. Bytes that no run names are expected
  // to be zero.
  Sector sector(512, 0);
  for (const auto& [at, bytes] : runs) std::copy(bytes.begin(), bytes.end(), sector.begin() + static_cast<long>(at));
  return sector;
}
std::vector<BYTE> Text(const char* text) { return std::vector<BYTE>(text, text + std::strlen(text)); }

// Gives each test its own root with a staged image and a new disk image as the card, and keeps
// what the latest Repair call reported.
class PlatformCard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", kCardSectors));
    // A marker in the folder that stands for the card: it is gone after a completed repair and
    // still there when the repair stopped early.
    std::ofstream(m_root.path() + "/Storage Card/report.txt") << "lost by the repair";
  }

  // Builds a new storage and repair object for each call, so a second repair knows the first only
  // through the card. The error and device name are copied out because the repair object ends with
  // this call.
  int Repair() {
    m_steps.clear();
    m_percents.clear();
    CPlatformCardStorage storage;
    CCardRepair repair(storage);
    int result = repair.Repair([this](int step) { m_steps.push_back(step); },
                               [this](DWORD percent) { m_percents.push_back(percent); });
    m_lastError = repair.LastError();
    m_device = repair.CardDevice();
    return result;
  }

  bool CardHas(const char* file) { return std::filesystem::exists(m_root.path() + "/Storage Card/" + file); }

  platform::TemporaryRoot m_root;
  std::vector<int> m_steps;
  std::vector<DWORD> m_percents;
  int m_lastError = 0;
  CString m_device;
};

TEST_F(PlatformCard, ABlankCardIsRepairedAsOneFat32Partition) {
  ASSERT_EQ(Repair(), CCardRepair::eRepaired);
  EXPECT_EQ(m_device, CString(u"DSK2:"));
  // Six reports for four displayed steps: 0 comes before the first one starts and 5 after the last
  // one ends, as the table of states in the last test shows.
  EXPECT_EQ(m_steps, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_FALSE(m_percents.empty());
  EXPECT_EQ(m_percents.back(), 100u);
  // The platform made a FAT16 entry for so small a card; the repair set FAT32.
  EXPECT_EQ(CardSector(0), BootRecord(0x0B, 63, kCardSectors - 63));
  EXPECT_FALSE(CardHas("report.txt"));

  // Opening the store by its device name shows that the storage manager has the new partition
  // mounted under the card's folder, which the sectors alone would not tell.
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  PARTINFO part{};
  part.cbSize = sizeof part;
  HANDLE search = FindFirstPartition(store, &part);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(part.szVolumeName), u"\\Storage Card");
  EXPECT_EQ(part.dwAttributes & PARTITION_ATTRIBUTE_MOUNTED, DWORD{PARTITION_ATTRIBUTE_MOUNTED});
  FindClosePartition(search);
  CloseHandle(store);

  // The partition (sectors 63 to 2047, 1985 sectors) is a FAT32 volume of one sector a cluster:
  // 32 reserved sectors, two FATs of ceil((1985 - 32) / ((256 + 2) / 2)) = 16 sectors each, the
  // root directory in cluster 2 at sector 32 + 2 x 16 = 64, and 1985 - 64 = 1921 clusters of data.
  const DWORD partition = 63;
  // Sector numbers within the volume count from its own start, so 63 is added to reach the card's
  // sector: the root directory at 64 is card sector 127.
  Sector boot = CardSector(partition);
  for (size_t i = 67; i < 71; ++i) boot[i] = 0;  // the volume's serial number, from the clock
  const Sector expectedBoot = Laid({{0, {0xEB, 0x58, 0x90}},
                                    {3, Text("TESSIVOR")},
                                    {11, {0x00, 0x02, 0x01, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00,
                                          0x01, 0x00, 0x01, 0x00, 0x3F, 0x00, 0x00, 0x00, 0xC1, 0x07, 0x00, 0x00,
                                          0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                                          0x01, 0x00, 0x06, 0x00}},
                                    {64, {0x80, 0x00, 0x29}},
                                    {71, Text("NO NAME    FAT32   ")},
                                    {510, {0x55, 0xAA}}});
  EXPECT_EQ(boot, expectedBoot);
  Sector backup = CardSector(partition + 6);
  for (size_t i = 67; i < 71; ++i) backup[i] = 0;
  EXPECT_EQ(backup, expectedBoot);
  const Sector information = Laid({{0, {0x52, 0x52, 0x61, 0x41}},
                                   {484, {0x72, 0x72, 0x41, 0x61, 0x80, 0x07, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}},
                                   {508, {0x00, 0x00, 0x55, 0xAA}}});
  EXPECT_EQ(CardSector(partition + 1), information);
  EXPECT_EQ(CardSector(partition + 7), information);
  const Sector fatStart = Laid({{0, {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F}}});
  EXPECT_EQ(CardSector(partition + 32), fatStart) << "the first FAT";
  EXPECT_EQ(CardSector(partition + 48), fatStart) << "the second FAT";
  // With 16 sectors each, the FATs fill 32 to 47 and 48 to 63. Sectors 33 and 47, then 49 and 63,
  // are the second and last of each FAT, and 64 is the root directory: zeros there mean no further
  // clusters are taken and the directory is empty.
  for (DWORD sector : {33u, 47u, 49u, 63u, 64u}) EXPECT_EQ(CardSector(partition + sector), Sector(512, 0)) << sector;

  // A second repair of the repaired card gives the same card.
  ASSERT_EQ(Repair(), CCardRepair::eRepaired);
  EXPECT_EQ(CardSector(0), BootRecord(0x0B, 63, kCardSectors - 63));
}

// A boot record that the store format cannot get past: the first sector is cleared and the next
// repair completes.
TEST_F(PlatformCard, ADamagedBootRecordIsClearedAndTheSecondRepairCompletes) {
  // The entry claims 100000 sectors from sector 63 on, far past the 2048 that the card has.
  PutCardSector(0, BootRecord(0x0C, 63, 100000));
  EXPECT_EQ(Repair(), CCardRepair::eFirstSectorCleared);
  // No step after 2 is reported: the repair ended there, which is also why the marker file is
  // still on the card.
  EXPECT_EQ(m_steps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(CardSector(0), Sector(512, 0));
  EXPECT_TRUE(CardHas("report.txt"));
  EXPECT_EQ(cardmender::ResultMessage(CCardRepair::eFirstSectorCleared, m_lastError),
            CString(u"Restart the platform and launch the CompactFlash(tm) repair a second time to complete the "
                    u"repair."));

  ASSERT_EQ(Repair(), CCardRepair::eRepaired);
  EXPECT_EQ(CardSector(0), BootRecord(0x0B, 63, kCardSectors - 63));
}

// A card kept as a plain folder has no sectors to format or clear.
TEST_F(PlatformCard, ACardWithoutSectorsCannotBeCleared) {
  // Removing the image file leaves the folder and its marker file, so the card's files can still
  // be reached but there is no device to open.
  std::filesystem::remove(platform::DiskImagePath(u"Storage Card"));
  EXPECT_EQ(Repair(), CCardRepair::eDeviceNotOpened);
  EXPECT_EQ(m_lastError, int{ERROR_FILE_NOT_FOUND});
  EXPECT_TRUE(CardHas("report.txt"));
}

TEST(CardmenderTexts, EachResultHasItsMessageAndEachStepItsStates) {
  struct Case {
    int result;
    const char16_t* message;
  } cases[] = {
      {0, u"The CompactFlash(tm) has been successfully repaired.\n\nPlease restart the Tessivor before using the "
          u"repaired CompactFlash(tm)."},
      {1, u"No CompactFlash(tm) has been found.\nThe CompactFlash(tm) may not be compatible or the connector might "
          u"be defect."},
      {7, u"Unable to communicate with the CompactFlash(tm) (31).\nRestart the platform and retry a repair."},
      {6, u"Not enough memory to complete the CompactFlash(tm) repair.\nRestart the platform and retry the repair."},
      {20, u"Unable to correct the CompactFlash(tm) structure(31).\nTry to format it on a standard computer."},
      {2, u"An error has been encountered (31).\nRestart the platform and try to repair it again and if it's still "
          u"not working the CompactFlash(tm) is possibly defect."},
      {21, u"An error has been encountered (31).\nRestart the platform and try to repair it again and if it's "
           u"still not working the CompactFlash(tm) is possibly defect."},
  };
  // The same error code, 31, goes into every case; it appears only in the messages with a place
  // for it, and results 2 and 21 share one text.
  for (const Case& c : cases) {
    EXPECT_EQ(cardmender::ResultMessage(c.result, 31), CString(c.message)) << c.result;
  }

  // The array is carried from row to row, so each step is checked on top of the states the
  // previous one left. Step 3, for example, must give two successes, one in process and one
  // pending.
  CString states[cardmender::kSteps] = {u"Pending", u"Pending", u"Pending", u"Pending"};
  struct Step {
    int step;
    std::vector<CString> states;
  } steps[] = {{0, {u"Pending", u"Pending", u"Pending", u"Pending"}},
               {1, {u"In Process", u"Pending", u"Pending", u"Pending"}},
               {2, {u"Success", u"In Process", u"Pending", u"Pending"}},
               {3, {u"Success", u"Success", u"In Process", u"Pending"}},
               {4, {u"Success", u"Success", u"Success", u"In Process"}},
               {5, {u"Success", u"Success", u"Success", u"Success"}}};
  for (const Step& s : steps) {
    cardmender::ShowStep(s.step, states);
    EXPECT_EQ(std::vector<CString>(std::begin(states), std::end(states)), s.states) << s.step;
  }
}

}  // namespace
