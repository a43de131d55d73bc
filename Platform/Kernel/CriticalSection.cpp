#include "Platform/Kernel/CriticalSection.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "Platform/Kernel/WaitInternal.h"

namespace {

static_assert(std::atomic_ref<LONG>::required_alignment <= alignof(LONG));
static_assert(std::atomic_ref<DWORD>::required_alignment <= alignof(DWORD));

void FutexWait(LONG* word, LONG expected) {
  syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWakeOne(LONG* word) { syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

void TakeOwnership(LPCRITICAL_SECTION section, DWORD self) {
  std::atomic_ref<DWORD>(section->OwnerThread).store(self, std::memory_order_relaxed);
  section->RecursionCount = 1;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { *section = CRITICAL_SECTION{}; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { *section = CRITICAL_SECTION{}; }

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  DWORD self = platform::CurrentThreadId();
  // Only this thread ever stores its own id, so a relaxed read cannot mistake another owner.
  if (std::atomic_ref<DWORD>(section->OwnerThread).load(std::memory_order_relaxed) == self) {
    ++section->RecursionCount;
    return;
  }
  std::atomic_ref<LONG> state(section->LockCount);
  LONG seen = 0;
  if (!state.compare_exchange_strong(seen, 1, std::memory_order_acquire)) {
    if (seen != 2) seen = state.exchange(2, std::memory_order_acquire);
    while (seen != 0) {
      FutexWait(&section->LockCount, 2);
      seen = state.exchange(2, std::memory_order_acquire);
    }
  }
  TakeOwnership(section, self);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  DWORD self = platform::CurrentThreadId();
  if (std::atomic_ref<DWORD>(section->OwnerThread).load(std::memory_order_relaxed) == self) {
    ++section->RecursionCount;
    return TRUE;
  }
  LONG seen = 0;
  if (!std::atomic_ref<LONG>(section->LockCount).compare_exchange_strong(seen, 1, std::memory_order_acquire)) {
    return FALSE;
  }
  TakeOwnership(section, self);
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  std::atomic_ref<DWORD> owner(section->OwnerThread);
  if (owner.load(std::memory_order_relaxed) != platform::CurrentThreadId()) return;
  if (--section->RecursionCount != 0) return;
  owner.store(0, std::memory_order_relaxed);
  std::atomic_ref<LONG> state(section->LockCount);
  if (state.fetch_sub(1, std::memory_order_release) != 1) {
    state.store(0, std::memory_order_release);
    FutexWakeOne(&section->LockCount);
  }
}
