#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Kernel/Sanitizers.h"
#include "Platform/Win32.h"

TEST(MemoryTest, LocalBlocksKeepTheirSizeAndFlags) {
  struct Row {
    UINT flags;
    SIZE_T bytes;
  } rows[] = {{LMEM_FIXED, 16}, {LPTR, 64}, {LHND, 8}, {LMEM_FIXED, 0}, {LMEM_ZEROINIT, 4096}};
  for (const auto& row : rows) {
    HLOCAL block = LocalAlloc(row.flags, row.bytes);
    ASSERT_NE(block, nullptr) << row.flags;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(LocalSize(block), row.bytes);
    if (row.flags & LMEM_ZEROINIT) {
      auto* bytes = static_cast<const BYTE*>(block);
      for (SIZE_T i = 0; i < row.bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(LocalFree(block), nullptr);
  }
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_EQ(LocalSize(nullptr), 0u);
}

TEST(MemoryTest, BadRequestsFailWithTheirError) {
  SetLastError(0);
  EXPECT_EQ(LocalAlloc(0x8000, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(MemoryTest, MoveableGlobalBlocksAreReachedThroughTheirHandleAndLockCount) {
  HGLOBAL block = GlobalAlloc(GHND, 6);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 6u);
  auto* memory = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(memory, nullptr);
  EXPECT_NE(static_cast<void*>(memory), block) << "a moveable block's handle is not its memory";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(memory[i], 0) << i;
  EXPECT_EQ(GlobalHandle(memory), block);
  EXPECT_EQ(GlobalLock(block), memory) << "a second lock gives the same memory";
  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked now";
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(memory), memory) << "the memory of a moveable block is not a handle";
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryTest, FixedGlobalBlocksAreTheirOwnHandle) {
  HGLOBAL block = GlobalAlloc(GPTR, 12);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalHandle(block), block);
  EXPECT_EQ(GlobalSize(block), 12u);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), nullptr);
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

namespace {

size_t ResidentBytes() {
  FILE* statm = fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm) {
    if (fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    fclose(statm);
  }
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Whether a sanitizer's allocator serves the process: the tests themselves may be built without
// the instrumentation that the libraries under them carry.
bool SanitizerHeap() {
  return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr || dlsym(RTLD_DEFAULT, "__tsan_init") != nullptr;
}

}  // namespace

// How each compaction is asked for, and whether the 15.5 MiB freed goes back.
struct Compaction {
  const char* name;
  void (*compact)();
  bool givesBack;
};

class CompactionTest : public ::testing::TestWithParam<Compaction> {};

TEST_P(CompactionTest, GivesFreedPagesBackWhenWorthItAndKeepsLiveBlocks) {
  if (SanitizerHeap()) GTEST_SKIP() << "a sanitizer's allocator keeps a heap of its own";
  // 16 MiB in blocks of 1 KiB, every page written; one block in 32 stays, as a tree's long-lived
  // parts do, so that no free run reaches the heap's top and nothing goes back by itself.
  std::vector<HLOCAL> blocks;
  for (int i = 0; i < 16384; ++i) {
    blocks.push_back(LocalAlloc(LMEM_FIXED, 1024));
    std::memset(blocks.back(), i % 251, 1024);
  }
  const size_t full = ResidentBytes();
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i % 32 != 31) LocalFree(blocks[i]);
  }
  GetParam().compact();
  if (GetParam().givesBack) {
    EXPECT_LE(ResidentBytes() + (8u << 20), full) << "most of the 15.5 MiB freed is back with the host";
  } else {
    EXPECT_GE(ResidentBytes() + (4u << 20), full) << "a compaction not worth it leaves the pages";
  }
  for (size_t i = 31; i < blocks.size(); i += 32) {
    const auto* bytes = static_cast<const BYTE*>(blocks[i]);
    ASSERT_EQ(bytes[0], i % 251) << "a live block keeps its bytes";
    ASSERT_EQ(bytes[1023], i % 251) << "a live block keeps its bytes";
    LocalFree(blocks[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    MemoryTest, CompactionTest,
    ::testing::Values(Compaction{"Measured", [] { CompactAllHeaps(); }, true},
                      // What the caller says it let go, not the heap, decides.
                      Compaction{"AfterFreeingEnough", [] { CompactAllHeapsAfter(15u << 20); }, true},
                      Compaction{"AfterFreeingLittle", [] { CompactAllHeapsAfter(1u << 20); }, false}),
    [](const ::testing::TestParamInfo<Compaction>& info) { return std::string(info.param.name); });

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// How often the system wanted a large page for a fault and had none free.
long LargePageFallbacks() {
  long count = 0;
  if (FILE* stats = fopen("/proc/vmstat", "r")) {
    char name[64];
    long value;
    while (fscanf(stats, "%63s %ld", name, &value) == 2) {
      if (std::strcmp(name, "thp_fault_fallback") == 0) count = value;
    }
    fclose(stats);
  }
  return count;
}

}  // namespace

// Memory asked to be backed by large pages keeps its bytes, and where the system has large pages
// free, filling it takes far fewer faults than it has small pages. A null range is refused.
TEST(MemoryTest, MemoryThatPrefersLargePagesKeepsItsBytesAndFillsWithFewFaults) {
  SetLastError(0);
  EXPECT_FALSE(platform::PreferLargePages(nullptr, 4096));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const SIZE_T large = GetLargePageMinimum();
  const auto page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  const SIZE_T bytes = large ? 4 * large : 4 * page;
  if (large) {
    EXPECT_EQ(large % page, 0u);
  }
  auto* memory = static_cast<BYTE*>(std::aligned_alloc(large ? large : page, bytes));
  ASSERT_NE(memory, nullptr);
  std::memset(memory, 0x5A, page);  // the first page written before, the rest after
  EXPECT_TRUE(platform::PreferLargePages(memory, bytes));
  const long fallbacks = LargePageFallbacks();
  const long before = MinorFaults();
  for (SIZE_T at = page; at < bytes; at += page) memory[at] = static_cast<BYTE>(at / page);
  const long faults = MinorFaults() - before;
  const bool noneFree = LargePageFallbacks() != fallbacks;
  EXPECT_EQ(memory[0], 0x5A);
  EXPECT_EQ(memory[page - 1], 0x5A);
  for (SIZE_T at = page; at < bytes; at += page) ASSERT_EQ(memory[at], static_cast<BYTE>(at / page));
  std::free(memory);
#if defined(TESSIVOR_THREAD_SANITIZER)
  // Every write also touches the sanitizer's shadow of the bytes, in small pages of its own.
  GTEST_SKIP() << "the shadow memory's faults are counted with the range's (" << faults << ")";
#endif
  if (large && noneFree) GTEST_SKIP() << "the system had no large page free";
  if (large) {
    EXPECT_LT(faults, static_cast<long>(bytes / page / 2)) << faults << " faults: few large pages";
  }
}
