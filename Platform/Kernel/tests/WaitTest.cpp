#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

using platform::ManualClock;

namespace {

// Events with given modes and states; reads their states back without consuming them.
class EventSet {
 public:
  struct Initial {
    bool manualReset;
    bool signaled;
  };
  explicit EventSet(const std::vector<Initial>& states) {
    for (const auto& s : states) {
      m_handles.push_back(CreateEvent(nullptr, s.manualReset, s.signaled, nullptr));
      m_manual.push_back(s.manualReset);
    }
  }
  ~EventSet() {
    for (HANDLE h : m_handles) CloseHandle(h);
  }
  const HANDLE* data() const { return m_handles.data(); }
  DWORD size() const { return static_cast<DWORD>(m_handles.size()); }
  HANDLE operator[](size_t i) const { return m_handles[i]; }

  std::vector<bool> States() const {
    std::vector<bool> states;
    for (size_t i = 0; i < m_handles.size(); ++i) {
      bool on = WaitForSingleObject(m_handles[i], 0) == WAIT_OBJECT_0;
      if (on && !m_manual[i]) SetEvent(m_handles[i]);  // put back what the look consumed
      states.push_back(on);
    }
    return states;
  }

 private:
  std::vector<HANDLE> m_handles;
  std::vector<bool> m_manual;
};

constexpr EventSet::Initial M0{true, false}, M1{true, true}, A0{false, false}, A1{false, true};

}  // namespace

TEST(WaitTest, WaitAnyAndWaitAllResults) {
  struct Case {
    const char* name;
    std::vector<EventSet::Initial> events;
    bool waitAll;
    DWORD result;
    std::vector<bool> after;
  } cases[] = {
      {"any takes the lowest signalled", {M0, A1, M1}, false, WAIT_OBJECT_0 + 1, {false, false, true}},
      {"any leaves later ones alone", {M1, A1}, false, WAIT_OBJECT_0, {true, true}},
      {"any with nothing signalled", {A0, M0}, false, WAIT_TIMEOUT, {false, false}},
      {"all takes every one", {M1, A1, A1}, true, WAIT_OBJECT_0, {true, false, false}},
      {"all or nothing", {M1, A0, A1}, true, WAIT_TIMEOUT, {true, false, true}},
      {"all of one", {A1}, true, WAIT_OBJECT_0, {false}},
  };
  for (const auto& c : cases) {
    EventSet events(c.events);
    EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), c.waitAll, 0), c.result) << c.name;
    EXPECT_EQ(events.States(), c.after) << c.name;
  }
}

TEST(WaitTest, BlockedWaitAllTakesNothingUntilEverythingIsSignalled) {
  ManualClock clock;
  EventSet events({A0, A0});
  std::atomic<DWORD> result{0xDEAD};
  TestThread waiter([&] {
    result = WaitForMultipleObjects(2, events.data(), TRUE, INFINITE);
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  SetEvent(events[0]);
  EXPECT_EQ(clock.Sleepers(), 1u);
  EXPECT_EQ(WaitForSingleObject(events[0], 0), static_cast<DWORD>(WAIT_OBJECT_0))
      << "a half-satisfied wait-all must not hold on to the first event";
  SetEvent(events[0]);
  SetEvent(events[1]);
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(events.States(), (std::vector<bool>{false, false}));
}

TEST(WaitTest, MaximumNumberOfObjects) {
  std::vector<EventSet::Initial> initial(MAXIMUM_WAIT_OBJECTS, M0);
  initial.back() = M1;
  EventSet events(initial);
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), FALSE, 0),
            static_cast<DWORD>(WAIT_OBJECT_0 + MAXIMUM_WAIT_OBJECTS - 1));
  for (DWORD i = 0; i < events.size(); ++i) SetEvent(events[i]);
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), TRUE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(WaitTest, BadParametersFail) {
  EventSet events({M1, M1});
  HANDLE twice[] = {events[0], events[0]};
  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, events[0]);
  struct Case {
    const char* name;
    DWORD count;
    const HANDLE* handles;
    BOOL waitAll;
  } cases[] = {
      {"no objects", 0, events.data(), FALSE},
      {"too many objects", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE},
      {"no array", 1, nullptr, FALSE},
      {"the same object twice in wait-all", 2, twice, TRUE},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0))
      << "wait-any may name an object twice";
}

TEST(WaitTest, BadHandlesFailWithInvalidHandle) {
  struct NotWaitable : platform::KernelObject {};
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  HANDLE notWaitable = platform::InsertHandle(std::make_shared<NotWaitable>());
  HANDLE good = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, closed, notWaitable,
                        reinterpret_cast<HANDLE>(uintptr_t{0x12345678})};
  for (HANDLE h : bad) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_FAILED) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << h;
    HANDLE pair[] = {good, h};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED) << h;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << h;
  }
  CloseHandle(notWaitable);
  CloseHandle(good);
}

TEST(WaitTest, ClosingTheLastHandleFailsTheBlockedWait) {
  struct Case {
    const char* name;
    bool waitAll;
    int objects;  // the first one is closed under the waiter
  } cases[] = {{"single", false, 1}, {"any of two", false, 2}, {"all of two", true, 2}};
  ManualClock clock;
  for (const auto& c : cases) {
    EventSet events(std::vector<EventSet::Initial>(c.objects, A0));
    HANDLE victim = nullptr;
    ASSERT_TRUE(DuplicateHandle(nullptr, events[0], nullptr, &victim, 0, FALSE, DUPLICATE_SAME_ACCESS));
    std::vector<HANDLE> handles(events.data(), events.data() + events.size());
    handles[0] = victim;
    std::atomic<DWORD> result{0xDEAD}, error{0};
    TestThread waiter([&] {
      result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), c.waitAll, 60000);
      error = GetLastError();
      return DWORD{0};
    });
    ASSERT_TRUE(clock.WaitForSleepers(1)) << c.name;
    CloseHandle(events[0]);  // another handle is left: the wait goes on
    EXPECT_EQ(clock.Sleepers(), 1u) << c.name;
    CloseHandle(victim);
    ASSERT_TRUE(waiter.Join()) << c.name;
    EXPECT_EQ(result.load(), WAIT_FAILED) << c.name;
    EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.name;
    SetLastError(0);
    // EventSet closes its own handles again; the first close fails quietly.
    EXPECT_FALSE(CloseHandle(events[0]));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(WaitTest, WaitablesCanBeWaitedForWithoutHandles) {
  // The seam the window manager uses to add a message queue to a wait.
  struct Flag : platform::Waitable {
    bool raised = false;
    bool IsSignaledLocked(const platform::WaitingThread&) override { return raised; }
    void Raise() {
      platform::WaitLock lock;
      raised = true;
      SignalLocked();
    }
  };
  ManualClock clock;
  auto flag = std::make_shared<Flag>();
  std::shared_ptr<platform::Waitable> objects[] = {flag};
  EXPECT_EQ(platform::WaitForWaitables(objects, 1, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  std::atomic<DWORD> result{0xDEAD};
  TestThread waiter([&] {
    result = platform::WaitForWaitables(objects, 1, FALSE, INFINITE);
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  flag->Raise();
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(WaitTest, AnAbsoluteDeadlineDoesNotStretchWhenTheClockMovesFirst) {
  struct Never : platform::Waitable {
    bool IsSignaledLocked(const platform::WaitingThread&) override { return false; }
  };
  ManualClock clock(1000);
  std::shared_ptr<platform::Waitable> objects[] = {std::make_shared<Never>()};
  // A deadline that passed while the caller was still working it out gives up at once.
  uint64_t deadline = platform::KernelMilliseconds() + 30;
  clock.Advance(40);
  EXPECT_EQ(platform::WaitForWaitablesUntil(objects, 1, FALSE, deadline), static_cast<DWORD>(WAIT_TIMEOUT));

  std::atomic<DWORD> result{0xDEAD};
  deadline = platform::KernelMilliseconds() + 30;
  TestThread waiter([&] {
    result = platform::WaitForWaitablesUntil(objects, 1, FALSE, deadline);
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(29);
  EXPECT_EQ(result.load(), 0xDEADu);
  clock.Advance(1);
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
}
