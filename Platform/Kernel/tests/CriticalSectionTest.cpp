#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

TEST(CriticalSectionTest, RecursiveAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  auto tryFromOtherThread = [&] {
    std::atomic<BOOL> entered{TRUE};
    TestThread other([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
      LeaveCriticalSection(&section);  // not the owner: nothing happens
      return DWORD{0};
    });
    other.Join();
    return entered.load();
  };
  EXPECT_FALSE(tryFromOtherThread());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(tryFromOtherThread()) << "still held once";
  LeaveCriticalSection(&section);
  EXPECT_TRUE(tryFromOtherThread());
  DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, KeepsConcurrentUpdatesExact) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;  // deliberately not atomic
  constexpr int kThreads = 4, kRounds = 20000;
  {
    std::vector<std::unique_ptr<TestThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<TestThread>([&] {
        for (int i = 0; i < kRounds; ++i) {
          EnterCriticalSection(&section);
          EnterCriticalSection(&section);
          ++counter;
          LeaveCriticalSection(&section);
          LeaveCriticalSection(&section);
        }
        return DWORD{0};
      }));
    }
  }
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  DeleteCriticalSection(&section);
}
