#include <gtest/gtest.h>

#include <cstddef>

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
