#include "Platform/Kernel/Clock.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "Platform/Kernel/WaitInternal.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;
// 2020-01-01 00:00:00 UTC: where system time starts under a manual clock.
constexpr uint64_t kManualClockFileTime = 132223104000000000ull;
constexpr uint64_t kFileTimePerMillisecond = 10000;

// The manual clock is a few plain values rather than a pointer to its object, so that a reader
// racing with the clock's removal never touches freed memory.
std::atomic<bool> g_manualActive{false};
std::atomic<uint64_t> g_manualNow{0};
std::atomic<uint64_t> g_manualStart{0};
std::atomic<int64_t> g_manualOffset{0};
std::atomic<int64_t> g_hostOffset{0};

struct SleeperList {
  Sleeper* first = nullptr;
  Sleeper* last = nullptr;
  size_t count = 0;
  std::condition_variable added;
};

SleeperList& Sleepers() {
  static auto* list = new SleeperList;  // outlives threads that end during static destruction
  return *list;
}

uint64_t MonotonicMilliseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t MonotonicMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t HostFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return kFileTimeOfUnixEpoch + static_cast<uint64_t>(ts.tv_sec) * 10000000u +
         static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

uint64_t ManualFileTime() {
  return kManualClockFileTime + (g_manualNow.load() - g_manualStart.load()) * kFileTimePerMillisecond;
}

// With the wait lock held: unlists the sleepers whose deadline has passed and wakes them.
void ExpireSleepersLocked() {
  uint64_t now = KernelMilliseconds();
  for (Sleeper* s = Sleepers().first; s;) {
    Sleeper* next = s->next;
    if (s->deadline <= now) {
      RemoveSleeperLocked(*s);
      if (s->wake) s->wake->notify_all();
    }
    s = next;
  }
}

// With the wait lock held: every sleeper looks again, after the clock itself was swapped.
void WakeAllSleepersLocked() {
  for (Sleeper* s = Sleepers().first; s; s = s->next) {
    if (s->wake) s->wake->notify_all();
  }
}

}  // namespace

uint64_t KernelMilliseconds() {
  return g_manualActive.load(std::memory_order_acquire) ? g_manualNow.load() : MonotonicMilliseconds();
}

bool ManualClockActive() { return g_manualActive.load(std::memory_order_acquire); }

uint64_t DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return kNever;
  return KernelMilliseconds() + milliseconds;
}

uint64_t CurrentFileTime() {
  if (ManualClockActive()) return ManualFileTime() + static_cast<uint64_t>(g_manualOffset.load());
  return HostFileTime() + static_cast<uint64_t>(g_hostOffset.load());
}

void SetCurrentFileTime(uint64_t fileTime) {
  // Unsigned wrap-around keeps the offset exact in both directions.
  if (ManualClockActive()) {
    g_manualOffset.store(static_cast<int64_t>(fileTime - ManualFileTime()));
  } else {
    g_hostOffset.store(static_cast<int64_t>(fileTime - HostFileTime()));
  }
}

void AddSleeperLocked(Sleeper& sleeper) {
  if (sleeper.listed) return;
  SleeperList& list = Sleepers();
  sleeper.previous = list.last;
  sleeper.next = nullptr;
  (list.last ? list.last->next : list.first) = &sleeper;
  list.last = &sleeper;
  sleeper.listed = true;
  ++list.count;
  list.added.notify_all();
}

void RemoveSleeperLocked(Sleeper& sleeper) {
  if (!sleeper.listed) return;
  SleeperList& list = Sleepers();
  (sleeper.previous ? sleeper.previous->next : list.first) = sleeper.next;
  (sleeper.next ? sleeper.next->previous : list.last) = sleeper.previous;
  sleeper.previous = sleeper.next = nullptr;
  sleeper.listed = false;
  --list.count;
}

void BlockLocked(std::unique_lock<std::mutex>& lock, Sleeper& sleeper, std::condition_variable& wake,
                 uint64_t deadline, uint32_t sliceMilliseconds) {
  sleeper.deadline = deadline;
  sleeper.wake = &wake;
  AddSleeperLocked(sleeper);
  uint64_t wait = kNever;
  if (!ManualClockActive() && deadline != kNever) {
    uint64_t now = KernelMilliseconds();
    wait = deadline > now ? deadline - now : 0;
  }
  if (sliceMilliseconds != 0 && sliceMilliseconds < wait) wait = sliceMilliseconds;
  if (wait == kNever) {
    wake.wait(lock);
  } else {
    wake.wait_for(lock, std::chrono::milliseconds(wait));
  }
  RemoveSleeperLocked(sleeper);
}

ManualClock::ManualClock(uint64_t startMilliseconds) {
  std::lock_guard guard(WaitMutex());
  m_previousActive = g_manualActive.load();
  m_previousNow = g_manualNow.load();
  m_previousStart = g_manualStart.load();
  m_previousOffset = g_manualOffset.load();
  g_manualNow.store(startMilliseconds);
  g_manualStart.store(startMilliseconds);
  g_manualOffset.store(0);
  g_manualActive.store(true, std::memory_order_release);
  WakeAllSleepersLocked();
}

ManualClock::~ManualClock() {
  std::lock_guard guard(WaitMutex());
  g_manualNow.store(m_previousNow);
  g_manualStart.store(m_previousStart);
  g_manualOffset.store(m_previousOffset);
  g_manualActive.store(m_previousActive, std::memory_order_release);
  WakeAllSleepersLocked();
}

uint64_t ManualClock::Now() const { return g_manualNow.load(); }

void ManualClock::Advance(uint64_t milliseconds) {
  std::lock_guard guard(WaitMutex());
  g_manualNow.fetch_add(milliseconds);
  ExpireSleepersLocked();
}

void ManualClock::Set(uint64_t milliseconds) {
  std::lock_guard guard(WaitMutex());
  g_manualNow.store(milliseconds);
  ExpireSleepersLocked();
}

size_t ManualClock::Sleepers() const {
  std::lock_guard guard(WaitMutex());
  return platform::Sleepers().count;
}

bool ManualClock::WaitForSleepers(size_t count, DWORD realTimeoutMilliseconds) const {
  std::unique_lock lock(WaitMutex());
  SleeperList& list = platform::Sleepers();
  return list.added.wait_for(lock, std::chrono::milliseconds(realTimeoutMilliseconds),
                             [&] { return list.count >= count; });
}

uint64_t ManualClock::NextDeadline() const {
  std::lock_guard guard(WaitMutex());
  uint64_t next = kNever;
  for (Sleeper* s = platform::Sleepers().first; s; s = s->next) next = std::min(next, s->deadline);
  return next;
}

bool ManualClock::AdvanceToNextDeadline(uint64_t horizon) {
  std::lock_guard guard(WaitMutex());
  uint64_t next = kNever;
  for (Sleeper* s = platform::Sleepers().first; s; s = s->next) next = std::min(next, s->deadline);
  const uint64_t now = g_manualNow.load();
  if (next == kNever || next <= now || next - now > horizon) return false;
  g_manualNow.store(next);
  ExpireSleepersLocked();
  return true;
}

}  // namespace platform

DWORD GetTickCount() { return static_cast<DWORD>(platform::KernelMilliseconds()); }

void Sleep(DWORD milliseconds) {
  using namespace platform;
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  uint64_t deadline = DeadlineAfter(milliseconds);
  Sleeper sleeper;
  std::condition_variable wake;
  std::unique_lock lock(WaitMutex());
  while (KernelMilliseconds() < deadline) BlockLocked(lock, sleeper, wake, deadline, 0);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t micro = platform::ManualClockActive() ? platform::KernelMilliseconds() * 1000u
                                                 : platform::MonotonicMicroseconds();
  count->QuadPart = static_cast<LONGLONG>(micro);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = 1000000;
  return TRUE;
}
