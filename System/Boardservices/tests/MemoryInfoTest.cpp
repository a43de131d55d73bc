#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardservices/CMemoryInfo.h"

namespace {

// A host with more memory than 32 bits hold reports the most a field holds, never a wrap.
DWORD Saturated(uint64_t bytes) { return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes); }

TEST(MemoryInfo, NullRecordsFail) {
  CMemoryInfo info;
  EXPECT_FALSE(info.GetMemoryInfo(static_cast<CMemoryInfo::SMemoryInfo*>(nullptr)));
  EXPECT_FALSE(info.GetMemoryInfo(static_cast<CMemoryInfo::SStorageMemoryInfo*>(nullptr)));
}

TEST(MemoryInfo, ProgramMemoryIsWhatTheStoreLeaves) {
  platform::TemporaryRoot root;
  CMemoryInfo info;
  CMemoryInfo::SStorageMemoryInfo storage{};
  ASSERT_TRUE(info.GetMemoryInfo(&storage));
  ASSERT_GT(storage.pageSize, 0u);
  EXPECT_EQ(storage.storeSize, Saturated(static_cast<uint64_t>(storage.storePages) * storage.pageSize));
  EXPECT_EQ(storage.storeFreeSize, storage.storeSize);  // a fresh root keeps nothing in its store

  CMemoryInfo::SMemoryInfo memory{};
  ASSERT_TRUE(info.GetMemoryInfo(&memory));
  EXPECT_EQ(storage.ramBytes, Saturated(static_cast<uint64_t>(storage.ramPages) * storage.pageSize));
  EXPECT_EQ(memory.totalPhysical, storage.ramBytes);
  EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
  EXPECT_LE(memory.memoryLoad, 100u);
  // The host's application space does not fit 32 bits.
  EXPECT_EQ(memory.totalVirtual, 0xFFFFFFFFu);
  EXPECT_EQ(memory.availableVirtual, 0xFFFFFFFFu);
}

// The way the storage engine keeps 3 MB of the store free: size - free + 3 MB, in whole pages.
TEST(MemoryInfo, StoreSizeInWholePages) {
  platform::TemporaryRoot root;
  CMemoryInfo info;
  CMemoryInfo::SStorageMemoryInfo storage{};
  ASSERT_TRUE(info.GetMemoryInfo(&storage));
  const DWORD page = storage.pageSize;
  {
    std::ofstream file(root.path() + "/Windows/settings.bin", std::ios::binary);
    file << std::string(3 * page + 1, 's');
  }
  struct Case {
    DWORD bytes;
    bool changed;
    DWORD storePages;
  } cases[] = {
      {20 * page + page / 2, true, 20},
      {4 * page, true, 4},
      {4 * page - 1, false, 4},  // three pages do not hold the files
      {0, false, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(info.SetObjectStoreSize(c.bytes), c.changed) << c.bytes;
    ASSERT_TRUE(info.GetMemoryInfo(&storage));
    EXPECT_EQ(storage.storePages, c.storePages) << c.bytes;
  }
  EXPECT_EQ(storage.storeFreeSize, page - 1);

  ASSERT_TRUE(info.SetObjectStoreSize(storage.storeSize - storage.storeFreeSize + 0x300000));
  ASSERT_TRUE(info.GetMemoryInfo(&storage));
  EXPECT_EQ(storage.storeFreeSize, 0x300000u - 1);
}

}  // namespace
