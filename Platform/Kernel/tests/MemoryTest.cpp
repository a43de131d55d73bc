#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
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

TEST(MemoryTest, FreedHeapStaysWithTheProgram) {
#if defined(TESSIVOR_ADDRESS_SANITIZER) || defined(TESSIVOR_THREAD_SANITIZER)
  GTEST_SKIP() << "a sanitizer's allocator keeps a heap of its own";
#else
  // 16 MiB in blocks of 64 KiB, freed from the heap's top down.
  std::vector<void*> blocks;
  for (int i = 0; i < 256; ++i) blocks.push_back(malloc(64 << 10));
  const size_t grown = mallinfo2().arena;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) free(*it);
  EXPECT_GE(mallinfo2().arena + (1 << 20), grown) << "the heap gave its top back to the host";
  // A block of 1.5 MiB comes from the heap too, not from a mapping of its own.
  const size_t mapped = mallinfo2().hblkhd;
  void* large = malloc(3 << 19);
  EXPECT_EQ(mallinfo2().hblkhd, mapped);
  free(large);
#endif
}
