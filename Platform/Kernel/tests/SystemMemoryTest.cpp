#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Platform/Kernel/SystemMemory.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/VirtualMemory.h"
#include "Platform/Kernel/WinError.h"

namespace {

void WriteHostFile(const std::string& path, size_t bytes) {
  std::ofstream file(path, std::ios::binary);
  file << std::string(bytes, 'x');
}

struct Division {
  DWORD store = 0, ram = 0, page = 0;
};

Division ReadDivision() {
  Division division;
  EXPECT_TRUE(GetSystemMemoryDivision(&division.store, &division.ram, &division.page));
  return division;
}

TEST(SystemMemoryTest, VersionIsTheBoardsWhateverTheHost) {
  struct Case {
    DWORD size;
    BOOL result;
  } cases[] = {{sizeof(OSVERSIONINFO), TRUE}, {sizeof(OSVERSIONINFO) + 8, TRUE}, {sizeof(OSVERSIONINFO) - 1, FALSE},
               {0, FALSE}};
  for (const Case& c : cases) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = c.size;
    info.szCSDVersion[0] = u'x';
    SetLastError(0);
    ASSERT_EQ(GetVersionEx(&info), c.result) << c.size;
    if (!c.result) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_EQ(info.dwMajorVersion, 0u);
      continue;
    }
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 1400u);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
    EXPECT_EQ(info.szCSDVersion[0], u'\0');
  }
  EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST(SystemMemoryTest, DivisionSplitsTheHostsMemoryAndLastsInTheRoot) {
  platform::TemporaryRoot root;
  Division initial = ReadDivision();
  EXPECT_EQ(initial.page, static_cast<DWORD>(::sysconf(_SC_PAGESIZE)));
  DWORD total = initial.store + initial.ram;
  EXPECT_EQ(initial.store, total / 4);

  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  EXPECT_EQ(status.dwTotalPhys, static_cast<SIZE_T>(initial.ram) * initial.page);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_EQ(status.dwTotalVirtual, platform::kApplicationAddressLimit);
  EXPECT_GT(status.dwAvailVirtual, 0u);
  EXPECT_LT(status.dwAvailVirtual, status.dwTotalVirtual);
  EXPECT_EQ(status.dwTotalPageFile, 0u);

  EXPECT_EQ(SetSystemMemoryDivision(total / 8), static_cast<DWORD>(SYSMEM_CHANGED));
  Division changed = ReadDivision();
  EXPECT_EQ(changed.store, total / 8);
  EXPECT_EQ(changed.ram, total - total / 8);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, static_cast<SIZE_T>(changed.ram) * changed.page);

  // Another root keeps its own split.
  {
    platform::TemporaryRoot other;
    EXPECT_EQ(ReadDivision().store, total / 4);
  }
}

TEST(SystemMemoryTest, StoreHoldsTheFilesOutsideTheVolumes) {
  platform::TemporaryRoot root;
  ASSERT_EQ(SetSystemMemoryDivision(64), static_cast<DWORD>(SYSMEM_CHANGED));
  const DWORD page = ReadDivision().page;
  STORE_INFORMATION store{};
  ASSERT_TRUE(GetStoreInformation(&store));
  EXPECT_EQ(store.dwStoreSize, 64 * page);
  EXPECT_EQ(store.dwFreeSize, 64 * page);

  WriteHostFile(root.path() + "/Windows/a.bin", 3 * page + 1);
  WriteHostFile(root.path() + "/Temp/b.bin", 100);
  WriteHostFile(root.path() + "/c.txt", 10);
  WriteHostFile(root.path() + "/Storage Card/big.bin", 100 * page);
  ASSERT_TRUE(GetStoreInformation(&store));
  EXPECT_EQ(store.dwStoreSize, 64 * page);
  EXPECT_EQ(store.dwFreeSize, 64 * page - (3 * page + 111));

  struct Case {
    DWORD storePages;
    DWORD result;
  } cases[] = {
      {3, SYSMEM_FAILED},      // would not hold the files
      {0, SYSMEM_FAILED},      //
      {0xFFFFFFFF, SYSMEM_FAILED},  // nothing left for programs
      {4, SYSMEM_CHANGED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetSystemMemoryDivision(c.storePages), static_cast<DWORD>(c.result)) << c.storePages;
  }
  EXPECT_EQ(ReadDivision().store, 4u);
  ASSERT_TRUE(GetStoreInformation(&store));
  EXPECT_EQ(store.dwFreeSize, 4 * page - (3 * page + 111));

  EXPECT_FALSE(GetStoreInformation(nullptr));
  DWORD pages = 0;
  EXPECT_FALSE(GetSystemMemoryDivision(&pages, nullptr, &pages));
}

uint64_t g_boardBytes = 0;
uint64_t FakeBoardMemory() { return g_boardBytes; }

TEST(SystemMemoryTest, PhysicalMemoryIsTheBoardsWhenItsRecordAnswers) {
  platform::TemporaryRoot root;
  MEMORYSTATUS host{};
  GlobalMemoryStatus(&host);
  platform::SetBoardMemorySource(FakeBoardMemory);
  struct Case {
    uint64_t board;
    SIZE_T total;
  } cases[] = {{128ULL << 20, 128ULL << 20}, {512ULL << 20, 512ULL << 20}, {0, host.dwTotalPhys}};
  for (const Case& c : cases) {
    g_boardBytes = c.board;
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, c.total) << c.board;
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys) << c.board;
    EXPECT_LE(status.dwMemoryLoad, 100u) << c.board;
  }
  // The split of the store stays the host's, whatever the board reports.
  g_boardBytes = 64ULL << 20;
  Division division = ReadDivision();
  EXPECT_EQ(division.store, (division.store + division.ram) / 4);
  platform::SetBoardMemorySource(nullptr);
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwTotalPhys, host.dwTotalPhys);
}

}  // namespace
