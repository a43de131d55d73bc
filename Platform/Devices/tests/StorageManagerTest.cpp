// The stores and partitions of the root's volumes, and their mounting.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Devices/StorageManager.h"
#include "Platform/Devices/tests/DiskImageSectors.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

namespace {

struct Volume {
  std::u16string device, name, profile;
  DWORD deviceClass, deviceType;
  bool operator==(const Volume&) const = default;
};

std::vector<Volume> Stores() {
  std::vector<Volume> stores;
  STOREINFO info{};
  info.cbSize = sizeof info;
  HANDLE search = FindFirstStore(&info);
  if (search == INVALID_HANDLE_VALUE) return stores;
  do {
    stores.push_back({info.szDeviceName, info.szStoreName, info.sdi.szProfile, info.sdi.dwDeviceClass,
                      info.sdi.dwDeviceType});
  } while (FindNextStore(search, &info));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_ITEMS});
  FindCloseStore(search);
  return stores;
}

PARTINFO Partition(HANDLE partition) {
  PARTINFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetPartitionInfo(partition, &info));
  return info;
}

TEST(StorageManager, HasOneStoreForEachVolumeOfTheRoot) {
  platform::TemporaryRoot root;
  std::filesystem::remove(root.path() + "/Hard Disk");  // an absent volume
  // Each store keeps its device name whichever volumes are there; the flash disk's is its
  // driver's, "DSK1:", and the card is the block device of the card slot.
  std::vector<Volume> expected = {{u"DSK2:", u"Storage Card", u"HDProfile", 1, 5},
                                  {u"DSK1:", u"Flash Disk", u"FlashDisk", 1, 2},
                                  {u"DSK3:", u"User", u"FlashDisk", 1, 2},
                                  {u"DSK5:", u"Network", u"", 0, 0},
                                  {u"DSK6:", u"System", u"FlashDisk", 1, 2}};
  EXPECT_EQ(Stores(), expected);

  STOREINFO wrongSize{};
  wrongSize.cbSize = 4;
  EXPECT_EQ(FindFirstStore(&wrongSize), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(OpenStore(u"DSK9:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(StorageManager, DismountsAndMountsAPartition) {
  platform::TemporaryRoot root;
  platform::SetVolumeSize(u"Storage Card", 64u << 20, 32u << 20);
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenPartition(store, u"Part01"), INVALID_HANDLE_VALUE);
  HANDLE partition = OpenPartition(store, u"Part00");
  ASSERT_NE(partition, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(Partition(partition).szVolumeName), u"\\Storage Card");
  EXPECT_EQ(std::u16string(Partition(partition).szFileSys), u"FATFSD.DLL");

  DISK_INFO info{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(partition, DISK_IOCTL_GETINFO, &info, sizeof info, &info, sizeof info, &returned,
                              nullptr));
  EXPECT_EQ(returned, sizeof info);
  EXPECT_EQ(info.di_total_sectors, (64u << 20) / 512);
  EXPECT_EQ(info.di_bytes_per_sect, 512u);
  EXPECT_FALSE(DeviceIoControl(partition, 2, &info, sizeof info, &info, sizeof info, &returned, nullptr));

  struct Step {
    BOOL (*call)(HANDLE);
    BOOL ok;
    const char16_t* volume;
  } steps[] = {{DismountPartition, TRUE, u""},
               {DismountPartition, FALSE, u""},
               {MountPartition, TRUE, u"\\Storage Card"},
               {MountPartition, FALSE, u"\\Storage Card"}};
  for (const Step& s : steps) {
    EXPECT_EQ(s.call(partition), s.ok);
    if (!s.ok) {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_READY});
    }
    EXPECT_EQ(std::u16string(Partition(partition).szVolumeName), s.volume);
  }
  // A store is not a partition.
  EXPECT_FALSE(DismountPartition(store));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  CloseHandle(partition);
  CloseHandle(store);
  platform::ResetVolumeSizes();
}

using disk_image::BootRecord;
using disk_image::Sector;
Sector ImageSector(DWORD number) { return disk_image::Read(u"Storage Card", number); }
void PutImageSector(DWORD number, const Sector& sector) { disk_image::Write(u"Storage Card", number, sector); }

STOREINFO StoreInfo(HANDLE store) {
  STOREINFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetStoreInfo(store, &info));
  return info;
}

TEST(StorageManager, ACardImageIsFormattedThenPartitioned) {
  platform::TemporaryRoot root;
  ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", 2048));
  std::ofstream(root.path() + "/Storage Card/report.txt") << "kept until the format";
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  EXPECT_EQ(StoreInfo(store).snNumSectors, 2048u);
  EXPECT_EQ(StoreInfo(store).dwPartitionCount, 0u);
  PARTINFO part{};
  part.cbSize = sizeof part;
  EXPECT_EQ(FindFirstPartition(store, &part), INVALID_HANDLE_VALUE);

  // Never formatted: no partition can be made yet.
  EXPECT_FALSE(CreatePartition(store, u"Part00", 2048));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_READY});
  ASSERT_TRUE(FormatStore(store));
  EXPECT_EQ(ImageSector(0), BootRecord({}));
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/Storage Card/report.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/Storage Card"));

  EXPECT_FALSE(CreatePartition(store, u"Part01", 2048));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME});
  // Over all the store's sectors: what lies after the first track.
  ASSERT_TRUE(CreatePartition(store, u"Part00", 2048));
  EXPECT_EQ(ImageSector(0), BootRecord({{0, 0x06, 63, 1985}}));
  EXPECT_FALSE(CreatePartition(store, u"Part01", 16));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  EXPECT_EQ(StoreInfo(store).dwPartitionCount, 1u);
  EXPECT_EQ(StoreInfo(store).dwMountCount, 1u);

  HANDLE partition = OpenPartition(store, u"Part00");
  ASSERT_NE(partition, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(Partition(partition).szFileSys), u"FATFSD.DLL");
  EXPECT_EQ(std::u16string(Partition(partition).szVolumeName), u"\\Storage Card");
  EXPECT_EQ(Partition(partition).snNumSectors, 1985u);
  DISK_INFO info{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(partition, DISK_IOCTL_GETINFO, nullptr, 0, &info, sizeof info, &returned, nullptr));
  EXPECT_EQ(info.di_total_sectors, 1985u);

  // A mounted partition keeps the store from being formatted.
  EXPECT_FALSE(FormatStore(store));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DEVICE_IN_USE});
  ASSERT_TRUE(DismountStore(store));
  EXPECT_EQ(StoreInfo(store).dwMountCount, 0u);
  EXPECT_FALSE(DismountPartition(partition));
  EXPECT_TRUE(MountPartition(partition));
  CloseHandle(partition);
  CloseHandle(store);
}

TEST(StorageManager, APartitionTypeFollowsItsSize) {
  struct Case {
    DWORD sectors;
    BYTE type;
  } cases[] = {{2048, 0x06}, {4194303 + 63, 0x06}, {4194304 + 63, 0x0C}};
  for (const Case& c : cases) {
    platform::TemporaryRoot root;
    ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", c.sectors));  // sparse on the host
    HANDLE store = OpenStore(u"DSK2:");
    ASSERT_NE(store, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(FormatStore(store));
    ASSERT_TRUE(CreatePartition(store, u"Part00", c.sectors));
    EXPECT_EQ(ImageSector(0), BootRecord({{0, c.type, 63, c.sectors - 63}})) << c.sectors;
    CloseHandle(store);
  }
}

// A boot record whose entry leaves the store cannot be formatted over; once its first sector is
// cleared through the card's device it can.
TEST(StorageManager, ADamagedBootRecordIsClearedThroughTheCardDevice) {
  platform::TemporaryRoot root;
  ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", 2048));
  PutImageSector(0, BootRecord({{0, 0x0B, 63, 4000}}));
  HANDLE store = OpenStore(u"DSK2:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  EXPECT_EQ(StoreInfo(store).dwPartitionCount, 0u);
  EXPECT_FALSE(FormatStore(store));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_CORRUPT});

  HANDLE device = CreateFile(u"DSK2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  BYTE zeros[512] = {};
  SG_REQ request{};
  request.sr_start = 0;
  request.sr_num_sec = 1;
  request.sr_num_sg = 1;
  request.sr_sglist[0] = {zeros, sizeof zeros};
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_DISK_WRITE, &request, sizeof request, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(ImageSector(0), Sector(512, 0));
  CloseHandle(device);
  EXPECT_TRUE(FormatStore(store));
  CloseHandle(store);
}

TEST(StorageManager, TheCardDeviceReadsAndWritesTheImageSectors) {
  platform::TemporaryRoot root;
  ASSERT_TRUE(platform::CreateDiskImage(u"Storage Card", 64));
  Sector pattern(512);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<BYTE>(i * 7 + 3);
  PutImageSector(5, pattern);
  PutImageSector(6, Sector(512, 0xA5));

  HANDLE device = CreateFile(u"dsk2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  DISK_INFO info{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_DISK_GETINFO, nullptr, 0, &info, sizeof info, &returned, nullptr));
  EXPECT_EQ(returned, 24u);
  EXPECT_EQ(info.di_total_sectors, 64u);
  EXPECT_EQ(info.di_bytes_per_sect, 512u);

  // Two sectors read into two buffers of a request with room for both entries.
  struct {
    SG_REQ head;
    SG_BUF second;
  } two{};
  Sector first(512), second(512);
  two.head.sr_start = 5;
  two.head.sr_num_sec = 2;
  two.head.sr_num_sg = 2;
  two.head.sr_sglist[0] = {first.data(), 512};
  two.second = {second.data(), 512};
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_DISK_READ, &two, sizeof two, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(first, pattern);
  EXPECT_EQ(second, Sector(512, 0xA5));

  // Requests that are refused and leave the image as it was.
  BYTE buffer[1024] = {};
  struct Bad {
    const char* what;
    DWORD start, count, length;
    DWORD inSize;
  } bad[] = {{"past the end", 63, 2, 1024, sizeof(SG_REQ)},
             {"lengths that are not the sectors'", 10, 2, 512, sizeof(SG_REQ)},
             {"no sector", 10, 0, 0, sizeof(SG_REQ)},
             {"a record cut short", 10, 1, 512, sizeof(SG_REQ) - 4}};
  for (const Bad& b : bad) {
    SG_REQ request{};
    request.sr_start = b.start;
    request.sr_num_sec = b.count;
    request.sr_num_sg = 1;
    request.sr_sglist[0] = {buffer, b.length};
    EXPECT_FALSE(DeviceIoControl(device, IOCTL_DISK_WRITE, &request, b.inSize, nullptr, 0, nullptr, nullptr))
        << b.what;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER}) << b.what;
  }
  EXPECT_EQ(ImageSector(63), Sector(512, 0));
  CloseHandle(device);

  // Opened for reading only, it writes nothing.
  HANDLE reader = CreateFile(u"DSK2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  SG_REQ request{};
  request.sr_start = 5;
  request.sr_num_sec = 1;
  request.sr_num_sg = 1;
  request.sr_sglist[0] = {buffer, 512};
  EXPECT_FALSE(DeviceIoControl(reader, IOCTL_DISK_WRITE, &request, sizeof request, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(ImageSector(5), pattern);
  CloseHandle(reader);

  // The flash disk's name and a store kept as a folder are no image's device.
  for (const char16_t* name : {u"DSK1:", u"DSK6:"}) {
    EXPECT_EQ(CreateFile(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  }
}

}  // namespace
