// The kernel clock: one source behind GetTickCount, Sleep, every time-out and every timer.
// Production reads the host's monotonic clock; a test installs a ManualClock and moves time on
// itself, so that a 30 s time-out passes in microseconds and never depends on the machine's load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

// Milliseconds since the kernel clock started; wraps after 49.7 days like the board's.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
// Microseconds on the kernel clock; the frequency is 1 MHz.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace platform {

// The kernel clock in milliseconds, without the 32-bit wrap.
uint64_t KernelMilliseconds();

// UTC now in 100 ns units since 1601 (a FILETIME), as the platform keeps it: the host's clock
// plus the offset that SetSystemTime left; under a ManualClock, a fixed date plus manual time.
uint64_t CurrentFileTime();
// Moves the platform's system time (never the host's clock) so that it reads `fileTime` now.
void SetCurrentFileTime(uint64_t fileTime);

// A clock that only moves when told to. It installs itself on construction and gives the
// previous clock back on destruction; install it before the threads under test start waiting.
// Sleeps and waits block until the clock is advanced past their deadline or their object is
// signalled. System time starts at 2020-01-01 00:00:00 UTC and advances with it.
class ManualClock {
 public:
  explicit ManualClock(uint64_t startMilliseconds = 0);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  uint64_t Now() const;
  // Moves the clock on and wakes every sleeper and waiter whose deadline has passed.
  void Advance(uint64_t milliseconds);
  void Set(uint64_t milliseconds);

  // Threads blocked right now in Sleep or in a wait (with or without a time-out).
  size_t Sleepers() const;
  // Blocks (in real time, at most realTimeoutMilliseconds) until at least `count` threads are
  // blocked, so that a test advances time only once its threads have reached their waits.
  bool WaitForSleepers(size_t count, DWORD realTimeoutMilliseconds = 20000) const;
  // The earliest deadline among the blocked threads; UINT64_MAX when none has one.
  uint64_t NextDeadline() const;
  // Moves the clock on to that deadline when it lies within `horizon` milliseconds of now, so that
  // a thread polling a device between short sleeps goes on; false when no deadline is that near.
  bool AdvanceToNextDeadline(uint64_t horizon);

 private:
  bool m_previousActive;
  uint64_t m_previousNow;
  uint64_t m_previousStart;
  int64_t m_previousOffset;
};

}  // namespace platform
