#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

TEST(InterlockedTest, OperationsReturnWhatTheBoardReturns) {
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, -4), 9);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 4), 5) << "no match: unchanged";
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 5), 5);
  EXPECT_EQ(value, 1);
  LONG top = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&top), LONG(0x80000000)) << "wraps like the hardware";

  int a = 0, b = 0;
  PVOID pointer = &a;
  EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &a), &b);
  EXPECT_EQ(pointer, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, nullptr, &b), &b);
  EXPECT_EQ(pointer, nullptr);
}

TEST(InterlockedTest, IncrementsFromManyThreadsAddUp) {
  LONG volatile counter = 0;
  {
    std::vector<std::unique_ptr<TestThread>> threads;
    for (int t = 0; t < 4; ++t) {
      threads.push_back(std::make_unique<TestThread>([&] {
        for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
        return DWORD{0};
      }));
    }
  }
  EXPECT_EQ(static_cast<LONG>(counter), 40000);
}
