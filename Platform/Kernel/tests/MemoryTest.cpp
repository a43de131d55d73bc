#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
