#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Platform/Kernel/SystemMemory.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CMemoryInfo.h"
#include "System/Boardservices/tests/PoweredBoard.h"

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

constexpr uint64_t kMB = 1ULL << 20;

TEST(MemoryInfo, SdramCodeGivesTheBoardsRam) {
  struct Case {
    uint8_t code;
    uint64_t bytes;
  } cases[] = {{'Q', 64 * kMB}, {'R', 128 * kMB}, {'S', 256 * kMB}, {'T', 512 * kMB},
               {'P', 0},        {'U', 0},         {0, 0},           {0xFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(SdramSizeBytes(c.code), c.bytes) << int{c.code};
}

TEST(MemoryInfo, PhysicalMemoryFollowsTheBoardsPlatformRecord) {
  for (char code : {'Q', 'R', 'S', 'T'}) {
    testing_board::PoweredBoard board(std::string("platform.sdram = ") + code);
    ASSERT_TRUE(board.Powered());
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, SdramSizeBytes(static_cast<uint8_t>(code))) << code;
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys) << code;
    CMemoryInfo info;
    CMemoryInfo::SMemoryInfo memory{};
    ASSERT_TRUE(info.GetMemoryInfo(&memory));
    EXPECT_EQ(memory.totalPhysical, SdramSizeBytes(static_cast<uint8_t>(code))) << code;
  }
}

// Without a board, or with a platform memory that gives no record, the host's figure holds.
TEST(MemoryInfo, HostFigureWithoutAReadablePlatformRecord) {
  MEMORYSTATUS host{};
  {
    platform::TemporaryRoot root;
    GlobalMemoryStatus(&host);
  }
  for (const char* eeprom : {"erased", "zeroed", "absent"}) {
    testing_board::PoweredBoard board(std::string("platform.sdram = Q\neeprom.platform = ") + eeprom);
    ASSERT_TRUE(board.Powered());
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, host.dwTotalPhys) << eeprom;
  }
  platform::TemporaryRoot root;
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, host.dwTotalPhys);
}

// A record rewritten under a powered board is not seen until the board is set up again, as the
// boot loader sizes the RAM once.
TEST(MemoryInfo, RecordIsReadOncePerBoard) {
  testing_board::PoweredBoard board("platform.sdram = S");
  ASSERT_TRUE(board.Powered());
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, 256 * kMB);
  tPlatformIdInformation2 record{};
  ASSERT_EQ(ReadInfo(&record), ePlatformID_Success);
  record.sdramSizeCode = 'T';
  ASSERT_EQ(WriteInfo(&record), ePlatformID_Success);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, 256 * kMB);
}

}  // namespace
