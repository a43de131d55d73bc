#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

using platform::ManualClock;

TEST(ClockTest, TickCountWrapsAt32Bits) {
  struct Case {
    uint64_t start;
    uint64_t advance;
    DWORD ticks;
  } cases[] = {
      {0, 0, 0},
      {1000, 234, 1234},
      {0xFFFFFFF0ull, 0x20, 0x10},
      {0xFFFFFFFFull, 1, 0},
      {(uint64_t{3} << 32) + 5, 0, 5},
  };
  for (const auto& c : cases) {
    ManualClock clock(c.start);
    DWORD before = GetTickCount();
    clock.Advance(c.advance);
    EXPECT_EQ(GetTickCount(), c.ticks) << c.start;
    // Elapsed time by unsigned difference survives the wrap, as the board's code relies on.
    EXPECT_EQ(GetTickCount() - before, static_cast<DWORD>(c.advance)) << c.start;
    EXPECT_EQ(clock.Now(), c.start + c.advance);
  }
}

TEST(ClockTest, ManualClocksNestAndGiveTheOuterOneBack) {
  ManualClock outer(500);
  {
    ManualClock inner(7);
    EXPECT_EQ(GetTickCount(), 7u);
    inner.Set(9);
    EXPECT_EQ(GetTickCount(), 9u);
  }
  EXPECT_EQ(GetTickCount(), 500u);
}

TEST(ClockTest, SleepReturnsOnlyOnceTheClockPassesItsDeadline) {
  ManualClock clock(1000);
  std::atomic<bool> woke{false};
  TestThread sleeper([&] {
    Sleep(30000);
    woke = true;
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(29999);
  EXPECT_EQ(clock.Sleepers(), 1u) << "one millisecond short: still asleep";
  EXPECT_FALSE(woke);
  clock.Advance(1);
  EXPECT_EQ(clock.Sleepers(), 0u) << "the advance itself lets the sleeper go";
  ASSERT_TRUE(sleeper.Join());
  EXPECT_TRUE(woke);
  EXPECT_EQ(GetTickCount(), 31000u);
}

TEST(ClockTest, ThirtySecondTimeOutPassesOnTheManualClock) {
  ManualClock clock;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  TestThread waiter([&] {
    result = WaitForSingleObject(event, 30000);
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(10000);
  clock.Advance(19999);
  EXPECT_EQ(clock.Sleepers(), 1u);
  EXPECT_EQ(result.load(), 0xDEADu) << "the wait must not end before its deadline";
  clock.Advance(1);
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(event);
}

TEST(ClockTest, SignalEndsAManualClockWaitWithoutTimePassing) {
  ManualClock clock;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const DWORD timeouts[] = {30000, INFINITE};
  for (DWORD timeout : timeouts) {
    std::atomic<DWORD> result{0xDEAD};
    TestThread waiter([&] {
      result = WaitForSingleObject(event, timeout);
      return DWORD{0};
    });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    if (timeout == INFINITE) {
      clock.Advance(uint64_t{1} << 40);
      EXPECT_EQ(clock.Sleepers(), 1u) << "no amount of time ends an INFINITE wait";
    }
    SetEvent(event);
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_OBJECT_0)) << timeout;
  }
  CloseHandle(event);
}

// A thread that sleeps a millisecond at a time goes on when the clock is moved to its deadline;
// a deadline further than the horizon, or none at all, leaves the clock where it is.
TEST(ClockTest, TheClockMovesToANearDeadlineOnly) {
  ManualClock clock(1000);
  EXPECT_EQ(clock.NextDeadline(), UINT64_MAX);
  EXPECT_FALSE(clock.AdvanceToNextDeadline(1)) << "nobody waits";
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  TestThread waiter([&] {
    result = WaitForSingleObject(event, 50);
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  EXPECT_EQ(clock.NextDeadline(), 1050u);
  EXPECT_FALSE(clock.AdvanceToNextDeadline(1));
  EXPECT_EQ(clock.Now(), 1000u);
  std::atomic<int> polls{0};
  TestThread poller([&] {
    for (int i = 0; i < 3; ++i) {
      Sleep(1);
      ++polls;
    }
    return DWORD{0};
  });
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(clock.WaitForSleepers(2));
    EXPECT_EQ(clock.NextDeadline(), 1001u + turn);
    ASSERT_TRUE(clock.AdvanceToNextDeadline(1));
    EXPECT_EQ(clock.Now(), 1001u + turn);
  }
  ASSERT_TRUE(poller.Join());
  EXPECT_EQ(polls.load(), 3);
  EXPECT_EQ(result.load(), 0xDEADu) << "the longer wait is not due";
  SetEvent(event);
  ASSERT_TRUE(waiter.Join());
  CloseHandle(event);
}

TEST(ClockTest, ZeroTimeOutAndSleepZeroNeverBlock) {
  ManualClock clock;
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  Sleep(0);
  EXPECT_EQ(clock.Now(), 0u);
  CloseHandle(event);
}

TEST(ClockTest, PerformanceCounterFollowsTheKernelClock) {
  LARGE_INTEGER frequency, first, second;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_LE(first.QuadPart, second.QuadPart);

  ManualClock clock(20);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  clock.Advance(5);
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_EQ(first.QuadPart, 20000);
  EXPECT_EQ(second.QuadPart - first.QuadPart, 5000);

  SetLastError(0);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
