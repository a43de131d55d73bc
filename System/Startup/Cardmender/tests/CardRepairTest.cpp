// The storage card repair on a small disk image of 2048 sectors kept by a storage stand-in: the
// image's master boot record and the extended boot record are laid byte by byte as the platform
// writes them when it creates the partition, and each case may make one platform call fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/Text.h"
#include "System/Startup/Cardmender/CCardRepair.h"

namespace {

// With 512 bytes a sector, the image takes 1 MiB.
constexpr DWORD kSectors = 2048;
constexpr DWORD kSector = ICardStorage::kSectorSize;
constexpr DWORD kFailure = ERROR_GEN_FAILURE;

// Records the calls as text, with their arguments, and refuses a call whose exact text is in
// `failing`: "read 63" fails that one sector and no other. The volume format is steered by
// formatAnswer instead, and the closing calls cannot fail.
class ImageStorage : public ICardStorage {
 public:
  // The filler is neither zero nor a boot record, so a test can tell a sector that was cleared
  // from one that was never touched.
  std::vector<BYTE> image = std::vector<BYTE>(size_t{kSectors} * kSector, 0xE5);
  // Holds call texts, and also "card", which is no call but takes the card out of the list of
  // stores.
  std::set<std::string> failing;
  // The partition type the platform writes, and whether it lays the partition inside an
  // extended one starting at sector 63.
  BYTE createdType = 0x06;
  bool extended = false;
  CString fileSystem = u"FATFSD.DLL";
  DWORD formatAnswer = 0;
  std::vector<std::string> calls;
  FMTVOLOPTS formatOptions{};
  // Follow the opening and closing calls, so that a test can see whether the repair left something
  // open.
  bool storeOpen = false, deviceOpen = false;

  bool FindStores(std::vector<SStore>& stores) override {
    // The repair is expected to pick DSK3. DSK2 has the same class and type and differs only in
    // its profile, so the choice cannot rest on those two numbers alone.
    stores = {{u"DSK1:", 1, 3, u"FlashDisk"}, {u"DSK2:", 1, 5, u"USBHDProfile"}, {u"DSK3:", 1, 5, u"HDProfile"}};
    // Removes DSK3 while the search itself still succeeds, so the repair must turn down the two
    // stores that remain.
    if (failing.count("card")) stores.pop_back();
    return Call("find stores");
  }
  bool OpenStore(const CString& device) override {
    storeOpen = Call("open store " + platform::ToUtf8(device.GetString()));
    return storeOpen;
  }
  bool DismountStore() override { return Call("dismount store"); }
  bool FormatStore() override { return Call("format store"); }
  bool GetStoreSectors(ULONGLONG& sectors) override {
    sectors = kSectors;
    return Call("store info");
  }
  bool CreatePartition(const CString& name, ULONGLONG sectors) override {
    // A refused creation returns before the image is touched.
    if (!Call("create " + platform::ToUtf8(name.GetString()) + " " + std::to_string(sectors))) return false;
    // The boot record the platform writes: one entry from sector 63.
    BYTE* mbr = image.data();
    std::memset(mbr, 0, kSector);
    mbr[0x1BE] = 0x00;
    // The first partition entry starts at 0x1BE. Its type is at offset 4 (0x1C2), its first sector
    // at offset 8 (0x1C6) and its sector count at offset 12 (0x1CA).
    mbr[0x1C2] = extended ? 0x05 : createdType;
    const DWORD start = 63, count = kSectors - 63;
    std::memcpy(mbr + 0x1C6, &start, 4);
    std::memcpy(mbr + 0x1CA, &count, 4);
    // The two bytes 0x55 and 0xAA at the end of the sector mark it as a boot record.
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    if (extended) {
      // The extended boot record lies in sector 63, where the master boot record's entry points:
      // byte 63 * 512 = 32256 of the image.
      BYTE* ebr = image.data() + size_t{63} * kSector;
      std::memset(ebr, 0, kSector);
      ebr[0x1C2] = createdType;
      // Counted from the extended boot record itself, so the inner partition starts at sector 63 +
      // 1 = 64.
      const DWORD inner = 1;
      std::memcpy(ebr + 0x1C6, &inner, 4);
      ebr[510] = 0x55;
      ebr[511] = 0xAA;
    }
    return true;
  }
  bool OpenPartition(const CString& name) override { return Call("open " + platform::ToUtf8(name.GetString())); }
  bool GetPartitionFileSystem(CString& system) override {
    system = fileSystem;
    return Call("partition info");
  }
  bool DismountPartition() override { return Call("dismount partition"); }
  bool MountPartition() override { return Call("mount partition"); }
  bool GetDiskInfo(DISK_INFO& info) override {
    info.di_total_sectors = kSectors - 63;
    info.di_bytes_per_sect = kSector;
    return Call("disk info");
  }
  DWORD FormatVolume(DISK_INFO&, FMTVOLOPTS& options, const std::function<void(DWORD)>& progress) override {
    calls.push_back("format volume");
    // Copied, so that a test can check the options after the repair has returned.
    formatOptions = options;
    // Called without a check, so the repair must hand over a callable function.
    progress(50);
    progress(100);
    return formatAnswer;
  }
  void CloseStore() override {
    calls.push_back("close store");
    storeOpen = false;
  }
  bool OpenDevice(const CString& device) override {
    deviceOpen = Call("open device " + platform::ToUtf8(device.GetString()));
    return deviceOpen;
  }
  bool ReadSector(DWORD sector, BYTE* buffer) override {
    // The call is recorded before the range check, so a sector beyond the image still shows up in
    // `calls`.
    if (!Call("read " + std::to_string(sector)) || sector >= kSectors) return false;
    std::memcpy(buffer, image.data() + size_t{sector} * kSector, kSector);
    return true;
  }
  bool WriteSector(DWORD sector, const BYTE* buffer) override {
    if (!Call("write " + std::to_string(sector)) || sector >= kSectors) return false;
    std::memcpy(image.data() + size_t{sector} * kSector, buffer, kSector);
    return true;
  }
  void CloseDevice() override {
    calls.push_back("close device");
    deviceOpen = false;
  }
  DWORD LastError() override { return kFailure; }

  // Gives a copy of one sector; the number must be below kSectors, as it is not checked.
  std::vector<BYTE> Sector(DWORD number) const {
    return {image.begin() + number * kSector, image.begin() + (number + 1) * kSector};
  }

 private:
  bool Call(const std::string& what) {
    // Recorded before the answer is known, so refused calls are in the list too.
    calls.push_back(what);
    return failing.count(what) == 0;
  }
};

struct Outcome {
  int result;
  std::vector<int> steps;
  std::vector<DWORD> progress;
};

// Runs a repair and collects what its callbacks report. A test passes its own `repair` when it
// wants to ask it for the device or the error afterwards; that one must have been made on the same
// storage, since `storage` is used only for the local one.
Outcome Repair(ImageStorage& storage, CCardRepair* repair = nullptr) {
  CCardRepair own(storage);
  CCardRepair& used = repair ? *repair : own;
  Outcome run{};
  run.result = used.Repair([&](int step) { run.steps.push_back(step); },
                           [&](DWORD percent) { run.progress.push_back(percent); });
  return run;
}

}  // namespace

TEST(CardRepairTest, TheCardIsFormattedAsFat32AndItsPartitionTypeSet) {
  ImageStorage storage;
  CCardRepair repair(storage);
  const Outcome run = Repair(storage, &repair);
  EXPECT_EQ(run.result, CCardRepair::eRepaired);
  EXPECT_EQ(run.steps, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(run.progress, (std::vector<DWORD>{50, 100}));
  EXPECT_EQ(platform::ToUtf8(repair.CardDevice().GetString()), "DSK3:");
  // The whole list is compared, so the order counts as well: the boot record is read and written
  // after the partition is dismounted and formatted, and before it is mounted again.
  const std::vector<std::string> calls = {
      "find stores", "open store DSK3:", "dismount store", "format store", "store info", "create Part00 2048",
      "open Part00", "partition info", "dismount partition", "disk info", "format volume", "open device DSK3:",
      "read 0", "write 0", "close device", "mount partition", "close store"};
  EXPECT_EQ(storage.calls, calls);
  EXPECT_EQ(storage.formatOptions.dwClusSize, 512u);
  EXPECT_EQ(storage.formatOptions.dwRootEntries, 512u);
  EXPECT_EQ(storage.formatOptions.dwFatVersion, 32u);
  EXPECT_EQ(storage.formatOptions.dwNumFats, 2u);
  EXPECT_EQ(storage.formatOptions.dwFlags, 1u);
  // Only the type byte of the first entry changed: FAT16 (6) became FAT32 (0x0B).
  std::vector<BYTE> expected(kSector, 0);
  expected[0x1C2] = 0x0B;
  expected[0x1C6] = 63;
  // The count is 2048 - 63 = 1985, or 0x07C1, stored with its low byte first: 0xC1, then 0x07.
  expected[0x1CA] = (kSectors - 63) & 0xFF;
  expected[0x1CB] = (kSectors - 63) >> 8;
  expected[510] = 0x55;
  expected[511] = 0xAA;
  EXPECT_EQ(storage.Sector(0), expected);
}

TEST(CardRepairTest, AnExtendedPartitionGetsTheTypeInItsOwnBootRecord) {
  ImageStorage storage;
  storage.extended = true;
  EXPECT_EQ(Repair(storage).result, CCardRepair::eRepaired);
  EXPECT_EQ(storage.Sector(0)[0x1C2], 0x05) << "the master boot record keeps its extended entry";
  // The type is changed in the inner entry, whose start and signature must come through unchanged.
  const std::vector<BYTE> ebr = storage.Sector(63);
  EXPECT_EQ(ebr[0x1C2], 0x0B);
  EXPECT_EQ(ebr[0x1C6], 1);
  EXPECT_EQ(ebr[510], 0x55);
  EXPECT_EQ(ebr[511], 0xAA);
}

TEST(CardRepairTest, ATypeAlreadyFat32IsWrittenAgainUnchanged) {
  ImageStorage storage;
  storage.createdType = 0x0B;
  EXPECT_EQ(Repair(storage).result, CCardRepair::eRepaired);
  // The repair does not skip the write when the type already fits; it still happens exactly once.
  EXPECT_EQ(std::count(storage.calls.begin(), storage.calls.end(), "write 0"), 1);
  EXPECT_EQ(storage.Sector(0)[0x1C2], 0x0B);
}

TEST(CardRepairTest, AStoreThatCannotBeFormattedHasItsFirstSectorCleared) {
  ImageStorage storage;
  storage.failing = {"format store"};
  const Outcome run = Repair(storage);
  EXPECT_EQ(run.result, CCardRepair::eFirstSectorCleared);
  // The repair ends within step 2, so step 3 is not reported.
  EXPECT_EQ(run.steps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(storage.Sector(0), std::vector<BYTE>(kSector, 0));
  EXPECT_EQ(storage.Sector(1), std::vector<BYTE>(kSector, 0xE5)) << "only the first sector is cleared";
  // Stopping early must still close both the device and the store.
  EXPECT_FALSE(storage.deviceOpen);
  EXPECT_FALSE(storage.storeOpen);
}

TEST(CardRepairTest, EachFailureStopsAtItsStepWithItsResult) {
  struct Case {
    const char* what;
    std::set<std::string> failing;
    int result;
    int lastStep;
  };
  // The two device cases refuse "format store" as well, because only then is the device opened in
  // step 2. The same "write 0" refused on its own is met in step 4, when the partition type is
  // written, and gives another result.
  const Case cases[] = {
      {"no card", {"card"}, CCardRepair::eNoCard, 1},
      {"store not opened", {"open store DSK3:"}, CCardRepair::eStoreNotOpened, 2},
      {"store not dismounted", {"dismount store"}, CCardRepair::eStoreNotDismounted, 2},
      {"device not opened", {"format store", "open device DSK3:"}, CCardRepair::eDeviceNotOpened, 2},
      {"sector not written", {"format store", "write 0"}, CCardRepair::eSectorNotWritten, 2},
      {"store information", {"store info"}, CCardRepair::eStoreInfoNotRead, 3},
      {"partition not created", {"create Part00 2048"}, CCardRepair::ePartitionNotCreated, 3},
      {"partition not opened", {"open Part00"}, CCardRepair::ePartitionNotOpened, 4},
      {"partition information", {"partition info"}, CCardRepair::ePartitionInfoNotRead, 4},
      {"partition not dismounted", {"dismount partition"}, CCardRepair::ePartitionNotDismounted, 4},
      {"disk information", {"disk info"}, CCardRepair::eDiskInfoNotRead, 4},
      {"boot record not read", {"read 0"}, CCardRepair::eBootRecordNotRead, 4},
      {"boot record not written", {"write 0"}, CCardRepair::eBootRecordNotWritten, 4},
      {"partition not mounted", {"mount partition"}, CCardRepair::ePartitionNotMounted, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageStorage storage;
    storage.failing = c.failing;
    CCardRepair repair(storage);
    const Outcome run = Repair(storage, &repair);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(repair.LastError(), static_cast<int>(kFailure));
    // Stops here if no step was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), c.lastStep);
    EXPECT_FALSE(storage.storeOpen);
    EXPECT_FALSE(storage.deviceOpen);
  }
}

TEST(CardRepairTest, AnotherFileSystemOrAFailedFormatOrExtendedRecordStopsTheRepair) {
  ImageStorage other;
  other.fileSystem = u"UDFS.DLL";
  EXPECT_EQ(Repair(other).result, CCardRepair::eUnsupportedFileSystem);

  ImageStorage refused;
  refused.formatAnswer = ERROR_WRITE_FAULT;
  CCardRepair repair(refused);
  EXPECT_EQ(Repair(refused, &repair).result, CCardRepair::eVolumeNotFormatted);
  // The detail is the format's own answer and not kFailure, which shows that it does not come from
  // the storage's LastError.
  EXPECT_EQ(repair.LastError(), static_cast<int>(ERROR_WRITE_FAULT));

  ImageStorage extended;
  extended.extended = true;
  // Sector 0 can still be read, so the repair finds the extended entry and fails only at the
  // record it points to.
  extended.failing = {"read 63"};
  EXPECT_EQ(Repair(extended).result, CCardRepair::eExtendedRecordNotRead);
  EXPECT_EQ(extended.Sector(0)[0x1C2], 0x05);
}
