#include <gtest/gtest.h>

#include "Platform/Win32.h"

namespace {

struct Probe : platform::KernelObject {
  int* closed;
  explicit Probe(int* c) : closed(c) {}
  void OnLastHandleClosed() override { ++*closed; }
};

}  // namespace

TEST(HandleTest, HandlesAre32BitKeysThatDieWithClose) {
  int closed = 0;
  auto object = std::make_shared<Probe>(&closed);
  HANDLE h = platform::InsertHandle(object);
  ASSERT_NE(h, nullptr);
  EXPECT_LE(reinterpret_cast<uintptr_t>(h), 0xFFFFFFFFu);
  EXPECT_EQ(platform::HandleFromKey(platform::HandleKey(h)), h);
  EXPECT_EQ(platform::LookupHandle(h), object);

  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(nullptr, h, nullptr, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_NE(copy, h);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(closed, 0) << "a duplicate still refers to the object";
  EXPECT_EQ(platform::LookupHandle(h), nullptr);
  EXPECT_TRUE(CloseHandle(copy));
  EXPECT_EQ(closed, 1);

  // A reused slot gets a new generation: the stale handle stays dead.
  HANDLE again = platform::InsertHandle(std::make_shared<Probe>(&closed));
  EXPECT_NE(again, h);
  EXPECT_EQ(platform::LookupHandle(h), nullptr);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(again));
}

TEST(HandleTest, BadHandlesAreRefused) {
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(uintptr_t{3}),
                        reinterpret_cast<HANDLE>(uintptr_t{0x12345678}),
                        reinterpret_cast<HANDLE>(uintptr_t{0x100000000})};
  for (HANDLE h : bad) {
    EXPECT_EQ(platform::LookupHandle(h), nullptr);
    SetLastError(0);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_FALSE(CloseHandle(h));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
  }
}
