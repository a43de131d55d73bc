#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "Platform/Kernel/VirtualMemory.h"
#include "Platform/Kernel/WinError.h"

namespace {

uintptr_t Address(PVOID pointer) { return reinterpret_cast<uintptr_t>(pointer); }

struct Expected {
  uintptr_t base;
  uintptr_t allocationBase;
  DWORD allocationProtect;
  SIZE_T size;
  DWORD state;
  DWORD protect;
  DWORD type;
};

// A layout set up by hand: a program in three protections (two neighbours alike), the heap, an
// anonymous block, a reservation, a shared mapping, a library's reserved gap, and the host's
// page above the application's space.
constexpr char kMap[] =
    "00010000-00012000 r-xp 00000000 08:01 100                        /Windows/Prog.exe\n"
    "00012000-00013000 r--p 00002000 08:01 100                        /Windows/Prog.exe\n"
    "00013000-00014000 r--p 00003000 08:01 100                        /Windows/Prog.exe\n"
    "00014000-00015000 rw-p 00004000 08:01 100                        /Windows/Prog.exe\n"
    "00015000-00017000 rw-p 00000000 00:00 0                          [heap]\n"
    "00017000-00018000 rw-p 00000000 00:00 0 \n"
    "00020000-00021000 ---p 00000000 00:00 0\n"
    "00030000-00031000 r--s 00000000 00:05 7                          /dev/shm/tsv-segment\n"
    "00032000-00033000 ---p 00000000 08:01 200                        /lib/libx.so\n"
    "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0          [vsyscall]\n";
constexpr uintptr_t kLimit = 0x40000;

class VirtualMemoryTest : public testing::Test {
 protected:
  void TearDown() override { platform::UseHostProcessMap(); }
};

TEST_F(VirtualMemoryTest, RegionsOfAMapSetUpByHand) {
  ASSERT_EQ(::sysconf(_SC_PAGESIZE), 0x1000);
  platform::UseProcessMap(kMap, kLimit);
  struct Case {
    uintptr_t address;
    Expected expected;
  } cases[] = {
      {0x10000, {0x10000, 0x10000, PAGE_EXECUTE_READ, 0x2000, MEM_COMMIT, PAGE_EXECUTE_READ, MEM_IMAGE}},
      {0x11abc, {0x11000, 0x10000, PAGE_EXECUTE_READ, 0x1000, MEM_COMMIT, PAGE_EXECUTE_READ, MEM_IMAGE}},
      {0x12000, {0x12000, 0x10000, PAGE_EXECUTE_READ, 0x2000, MEM_COMMIT, PAGE_READONLY, MEM_IMAGE}},
      {0x14fff, {0x14000, 0x10000, PAGE_EXECUTE_READ, 0x1000, MEM_COMMIT, PAGE_WRITECOPY, MEM_IMAGE}},
      {0x15000, {0x15000, 0x15000, PAGE_READWRITE, 0x2000, MEM_COMMIT, PAGE_READWRITE, MEM_PRIVATE}},
      {0x17000, {0x17000, 0x17000, PAGE_READWRITE, 0x1000, MEM_COMMIT, PAGE_READWRITE, MEM_PRIVATE}},
      {0x18000, {0x18000, 0, 0, 0x8000, MEM_FREE, PAGE_NOACCESS, 0}},
      {0x20000, {0x20000, 0x20000, PAGE_NOACCESS, 0x1000, MEM_RESERVE, 0, MEM_PRIVATE}},
      {0x30000, {0x30000, 0x30000, PAGE_READONLY, 0x1000, MEM_COMMIT, PAGE_READONLY, MEM_MAPPED}},
      {0x32000, {0x32000, 0x32000, PAGE_NOACCESS, 0x1000, MEM_RESERVE, 0, MEM_MAPPED}},
      {0x3F000, {0x3F000, 0, 0, 0x1000, MEM_FREE, PAGE_NOACCESS, 0}},
      {0xffffffffff600123,
       {0xffffffffff600000, 0xffffffffff600000, PAGE_EXECUTE, 0x1000, MEM_COMMIT, PAGE_EXECUTE, MEM_IMAGE}},
  };
  for (const Case& c : cases) {
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(c.address), &info, sizeof info), sizeof info) << std::hex
                                                                                                   << c.address;
    EXPECT_EQ(Address(info.BaseAddress), c.expected.base) << std::hex << c.address;
    EXPECT_EQ(Address(info.AllocationBase), c.expected.allocationBase) << std::hex << c.address;
    EXPECT_EQ(info.AllocationProtect, c.expected.allocationProtect) << std::hex << c.address;
    EXPECT_EQ(info.RegionSize, c.expected.size) << std::hex << c.address;
    EXPECT_EQ(info.State, c.expected.state) << std::hex << c.address;
    EXPECT_EQ(info.Protect, c.expected.protect) << std::hex << c.address;
    EXPECT_EQ(info.Type, c.expected.type) << std::hex << c.address;
  }
}

TEST_F(VirtualMemoryTest, QueriesThatFail) {
  platform::UseProcessMap(kMap, kLimit);
  struct Case {
    uintptr_t address;
    SIZE_T length;
    DWORD error;
  } cases[] = {
      {kLimit, sizeof(MEMORY_BASIC_INFORMATION), ERROR_INVALID_PARAMETER},
      {0xffff800000000000, sizeof(MEMORY_BASIC_INFORMATION), ERROR_INVALID_PARAMETER},
      {0x10000, sizeof(MEMORY_BASIC_INFORMATION) - 1, ERROR_BAD_LENGTH},
  };
  for (const Case& c : cases) {
    MEMORY_BASIC_INFORMATION info{};
    SetLastError(0);
    EXPECT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(c.address), &info, c.length), 0u) << std::hex << c.address;
    EXPECT_EQ(GetLastError(), c.error) << std::hex << c.address;
  }
  EXPECT_EQ(VirtualQuery(nullptr, nullptr, sizeof(MEMORY_BASIC_INFORMATION)), 0u);
}

TEST_F(VirtualMemoryTest, ALineOffPageBoundsIsNoMapping) {
  // Its end off a page: the query at 0x33002 was answered with a region of 2 bytes from 0x33000.
  platform::UseProcessMap("00032000-00033004 ---p 00000000 08:01 200 /lib/libx.so\n"
                          "00034000-00035000 rw-p 00000000 00:00 0\n",
                          kLimit);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(0x33002), &info, sizeof info), sizeof info);
  EXPECT_EQ(Address(info.BaseAddress), 0x33000u);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
  EXPECT_EQ(info.RegionSize, 0x1000u);
  ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(0x32000), &info, sizeof info), sizeof info);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
  EXPECT_EQ(info.RegionSize, 0x2000u);
}

// The host's own map of this process, through the same rules.
TEST_F(VirtualMemoryTest, RegionsOfThisProcess) {
  const SIZE_T page = static_cast<SIZE_T>(::sysconf(_SC_PAGESIZE));
  int onTheStack = 0;
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_NE(VirtualQuery(&onTheStack, &info, sizeof info), 0u);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE));
  EXPECT_LE(Address(info.BaseAddress), Address(&onTheStack));
  EXPECT_GT(Address(info.BaseAddress) + info.RegionSize, Address(&onTheStack));

  ASSERT_NE(VirtualQuery(reinterpret_cast<LPCVOID>(reinterpret_cast<uintptr_t>(&VirtualQuery)), &info, sizeof info), 0u);
  EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_IMAGE));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
  EXPECT_LT(Address(info.AllocationBase), Address(info.BaseAddress) + 1);

  void* reserved = ::mmap(nullptr, 3 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  ASSERT_NE(VirtualQuery(static_cast<BYTE*>(reserved) + page, &info, sizeof info), 0u);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_RESERVE));
  EXPECT_EQ(info.Protect, 0u);
  EXPECT_EQ(Address(info.BaseAddress), Address(reserved) + page);
  EXPECT_GE(info.RegionSize, 2 * page);

  void* shared = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  ASSERT_NE(VirtualQuery(shared, &info, sizeof info), 0u);
  EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_MAPPED));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE));
  ::munmap(shared, page);

  ::munmap(reserved, 3 * page);
  ASSERT_NE(VirtualQuery(reserved, &info, sizeof info), 0u);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
  EXPECT_EQ(Address(info.AllocationBase), 0u);

  EXPECT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(platform::kApplicationAddressLimit), &info, sizeof info), 0u);
}

}  // namespace
