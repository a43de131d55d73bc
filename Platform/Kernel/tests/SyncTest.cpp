#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

using platform::ManualClock;

TEST(EventTest, AutoAndManualReset) {
  struct Case {
    BOOL manualReset;
    BOOL initialState;
    std::vector<DWORD> waits;  // successive zero time-out waits after creation
  } cases[] = {
      {FALSE, FALSE, {WAIT_TIMEOUT}},
      {FALSE, TRUE, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
      {TRUE, FALSE, {WAIT_TIMEOUT}},
      {TRUE, TRUE, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0}},
  };
  for (const auto& c : cases) {
    HANDLE event = CreateEvent(nullptr, c.manualReset, c.initialState, nullptr);
    ASSERT_NE(event, nullptr);
    for (DWORD expected : c.waits) EXPECT_EQ(WaitForSingleObject(event, 0), expected) << c.manualReset;
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(SetEvent(event));  // setting twice is one signal
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(c.manualReset ? WAIT_OBJECT_0 : WAIT_TIMEOUT));
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
  }
}

TEST(EventTest, SetReleasesOneWaiterOfAnAutoResetEventAndAllOfAManualOne) {
  struct Case {
    BOOL manualReset;
    size_t released;
  } cases[] = {{FALSE, 1}, {TRUE, 3}};
  ManualClock clock;
  for (const auto& c : cases) {
    HANDLE event = CreateEvent(nullptr, c.manualReset, FALSE, nullptr);
    std::vector<std::unique_ptr<TestThread>> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.push_back(std::make_unique<TestThread>([&] { return WaitForSingleObject(event, INFINITE); }));
    }
    ASSERT_TRUE(clock.WaitForSleepers(3));
    SetEvent(event);
    EXPECT_EQ(clock.Sleepers(), 3 - c.released) << c.manualReset;
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(c.manualReset ? WAIT_OBJECT_0 : WAIT_TIMEOUT))
        << "an auto-reset event is consumed by the waiter it released";
    while (clock.Sleepers() > 0) SetEvent(event);
    waiters.clear();
    CloseHandle(event);
  }
}

TEST(EventTest, PulseReleasesOnlyThreadsWaitingNow) {
  struct Case {
    BOOL manualReset;
    int waiters;
    size_t released;
  } cases[] = {{FALSE, 3, 1}, {TRUE, 3, 3}, {FALSE, 0, 0}, {TRUE, 0, 0}};
  ManualClock clock;
  for (const auto& c : cases) {
    HANDLE event = CreateEvent(nullptr, c.manualReset, FALSE, nullptr);
    std::vector<std::unique_ptr<TestThread>> waiters;
    for (int i = 0; i < c.waiters; ++i) {
      waiters.push_back(std::make_unique<TestThread>([&] { return WaitForSingleObject(event, INFINITE); }));
    }
    ASSERT_TRUE(clock.WaitForSleepers(c.waiters));
    ASSERT_TRUE(PulseEvent(event));
    EXPECT_EQ(clock.Sleepers(), c.waiters - c.released) << c.manualReset << " " << c.waiters;
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a pulse leaves it reset";
    while (clock.Sleepers() > 0) SetEvent(event);
    waiters.clear();
    CloseHandle(event);
  }
}

TEST(EventTest, EventDataTravelsWithTheEvent) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(GetEventData(event), 0u);
  ASSERT_TRUE(SetEventData(event, 0xC0FFEE));
  EXPECT_EQ(GetEventData(event), 0xC0FFEEu);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "data does not signal";
  CloseHandle(event);

  HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
  for (HANDLE bad : {HANDLE{nullptr}, event, mutex}) {
    SetLastError(0);
    EXPECT_FALSE(SetEventData(bad, 1));
    EXPECT_EQ(GetEventData(bad), 0u);
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_FALSE(PulseEvent(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  CloseHandle(mutex);
}

TEST(MutexTest, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // held three times

  auto otherThread = [&](DWORD& result, DWORD& error, BOOL& released) {
    TestThread other([&] {
      result = WaitForSingleObject(mutex, 0);
      SetLastError(0);
      released = ReleaseMutex(mutex);
      error = GetLastError();
      if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
      return DWORD{0};
    });
    ASSERT_TRUE(other.Join());
  };
  for (int level = 3; level > 0; --level) {
    DWORD result = 0, error = 0;
    BOOL released = TRUE;
    otherThread(result, error, released);
    EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT)) << level;
    EXPECT_FALSE(released) << level;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_OWNER)) << level;
    ASSERT_TRUE(ReleaseMutex(mutex));
  }
  DWORD result = 0, error = 0;
  BOOL released = FALSE;
  otherThread(result, error, released);
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(released);

  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex)) << "released more often than taken";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(mutex);
}

TEST(MutexTest, OwnerThreadThatEndsAbandonsTheMutex) {
  struct Case {
    const char* name;
    bool exitThread;
    bool waiterBlocked;  // a waiter is already blocked when the owner ends
  } cases[] = {{"owner returns", false, false},
               {"owner calls ExitThread", true, false},
               {"a blocked waiter inherits it", false, true}};
  ManualClock clock;
  for (const auto& c : cases) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE proceed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    TestThread owner([&] {
      WaitForSingleObject(mutex, INFINITE);
      WaitForSingleObject(mutex, INFINITE);
      WaitForSingleObject(proceed, INFINITE);
      if (c.exitThread) ExitThread(7);
      return DWORD{7};
    });
    ASSERT_TRUE(clock.WaitForSleepers(1)) << c.name;
    HANDLE other = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[] = {other, mutex};
    std::atomic<DWORD> result{0xDEAD};
    std::unique_ptr<TestThread> waiter;
    if (c.waiterBlocked) {
      waiter = std::make_unique<TestThread>([&] {
        result = WaitForMultipleObjects(2, both, FALSE, INFINITE);
        if (result == WAIT_ABANDONED_0 + 1) ReleaseMutex(mutex);
        return DWORD{0};
      });
      ASSERT_TRUE(clock.WaitForSleepers(2)) << c.name;
    }
    SetEvent(proceed);
    ASSERT_TRUE(owner.Join()) << c.name;
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(owner.handle(), &code));
    EXPECT_EQ(code, 7u) << c.name;
    if (waiter) {
      ASSERT_TRUE(waiter->Join()) << c.name;
      EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_ABANDONED_0 + 1)) << c.name;
    } else {
      EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_ABANDONED_0 + 1)) << c.name;
      ASSERT_TRUE(ReleaseMutex(mutex));
    }
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "abandonment is told once";
    ASSERT_TRUE(ReleaseMutex(mutex));
    CloseHandle(other);
    CloseHandle(proceed);
    CloseHandle(mutex);
  }
}

TEST(SemaphoreTest, CreationChecksItsCounts) {
  struct Case {
    LONG initial;
    LONG maximum;
    bool ok;
  } cases[] = {{0, 1, true}, {2, 2, true}, {-1, 1, false}, {3, 2, false}, {0, 0, false}, {0, -5, false}};
  for (const auto& c : cases) {
    SetLastError(0);
    HANDLE semaphore = CreateSemaphore(nullptr, c.initial, c.maximum, nullptr);
    EXPECT_EQ(semaphore != nullptr, c.ok) << c.initial << "/" << c.maximum;
    if (semaphore) {
      CloseHandle(semaphore);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
  }
}

TEST(SemaphoreTest, ReleaseCountsUpToTheMaximum) {
  HANDLE semaphore = CreateSemaphore(nullptr, 1, 3, nullptr);
  struct Step {
    LONG release;
    BOOL ok;
    LONG previous;  // when ok
    DWORD error;    // when not
  } steps[] = {
      {2, TRUE, 1, 0}, {1, FALSE, 0, ERROR_TOO_MANY_POSTS}, {0, FALSE, 0, ERROR_INVALID_PARAMETER},
      {-1, FALSE, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& s : steps) {
    LONG previous = -99;
    SetLastError(0);
    EXPECT_EQ(ReleaseSemaphore(semaphore, s.release, &previous), s.ok) << s.release;
    if (s.ok) {
      EXPECT_EQ(previous, s.previous);
    } else {
      EXPECT_EQ(previous, -99) << "a failed release reports nothing";
      EXPECT_EQ(GetLastError(), s.error) << s.release;
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, nullptr));
  EXPECT_FALSE(ReleaseSemaphore(semaphore, LONG{0x7FFFFFFF}, nullptr)) << "no overflow past the maximum";
  CloseHandle(semaphore);
}

TEST(SemaphoreTest, ReleaseWakesAsManyWaitersAsItCounts) {
  ManualClock clock;
  HANDLE semaphore = CreateSemaphore(nullptr, 0, 10, nullptr);
  std::vector<std::unique_ptr<TestThread>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(std::make_unique<TestThread>([&] { return WaitForSingleObject(semaphore, INFINITE); }));
  }
  ASSERT_TRUE(clock.WaitForSleepers(3));
  ReleaseSemaphore(semaphore, 2, nullptr);
  EXPECT_EQ(clock.Sleepers(), 1u);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "both counts were taken";
  ReleaseSemaphore(semaphore, 1, nullptr);
  waiters.clear();
  CloseHandle(semaphore);
}
