// A lock of four bytes for objects that exist by the thousand and are locked briefly: free, it
// takes one atomic step each way; a thread that finds it held sleeps on its word until it is let
// go. Not recursive.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class WordLock {
 public:
  void lock() noexcept {
    uint32_t free = kFree;
    if (!m_state.compare_exchange_strong(free, kHeld, std::memory_order_acquire)) Wait();
  }
  void unlock() noexcept {
    if (m_state.exchange(kFree, std::memory_order_release) == kWaitedFor) m_state.notify_one();
  }

 private:
  static constexpr uint32_t kFree = 0, kHeld = 1, kWaitedFor = 2;
  // A waiter marks the lock waited for, so that whoever lets it go wakes one; the one that gets it
  // next keeps the mark, so that no sleeper is left behind.
  void Wait() noexcept {
    while (m_state.exchange(kWaitedFor, std::memory_order_acquire) != kFree) {
      m_state.wait(kWaitedFor, std::memory_order_relaxed);
    }
  }
  std::atomic<uint32_t> m_state{kFree};
};

}  // namespace platform
