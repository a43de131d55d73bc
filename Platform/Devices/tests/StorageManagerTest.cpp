// The stores and partitions of the root's volumes, and their mounting.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

namespace {

struct Volume {
  std::u16string device, name;
};

std::vector<Volume> Stores() {
  std::vector<Volume> stores;
  STOREINFO info{};
  info.cbSize = sizeof info;
  HANDLE search = FindFirstStore(&info);
  if (search == INVALID_HANDLE_VALUE) return stores;
  do {
    stores.push_back({info.szDeviceName, info.szStoreName});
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
  std::vector<Volume> stores = Stores();
  std::vector<std::u16string> names;
  for (size_t i = 0; i < stores.size(); ++i) {
    EXPECT_EQ(stores[i].device, u"DSK" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u":");
    names.push_back(stores[i].name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Storage Card", u"Flash Disk", u"User", u"Network", u"System"}));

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
  HANDLE store = OpenStore(u"DSK1:");
  ASSERT_NE(store, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenPartition(store, u"Part01"), INVALID_HANDLE_VALUE);
  HANDLE partition = OpenPartition(store, u"Part00");
  ASSERT_NE(partition, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(Partition(partition).szVolumeName), u"\\Storage Card");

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

}  // namespace
