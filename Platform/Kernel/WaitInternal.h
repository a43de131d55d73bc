// Inner parts of the wait engine, shared by the kernel sources that make objects waitable, the
// clock and the threads. Not for use outside Platform/Kernel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Kernel/Waitable.h"

namespace platform {

constexpr uint64_t kNever = UINT64_MAX;
constexpr DWORD kMaxWaitables = MAXIMUM_WAIT_OBJECTS + 1;
// Named objects are signalled by other processes, which cannot wake this process's waiters:
// a wait on several objects that include a named one looks at it again this often.
constexpr uint32_t kSharedPollMilliseconds = 2;

std::mutex& WaitMutex();

// Deadline on the kernel clock for a time-out (INFINITE gives kNever).
uint64_t DeadlineAfter(DWORD milliseconds);
bool ManualClockActive();

// A thread blocked in a wait or a sleep, as the clock sees it. Listed while blocked; a manual
// clock that passes the deadline unlists it and notifies `wake`.
struct Sleeper {
  uint64_t deadline = kNever;
  std::condition_variable* wake = nullptr;
  Sleeper* previous = nullptr;
  Sleeper* next = nullptr;
  bool listed = false;
};
void AddSleeperLocked(Sleeper& sleeper);
void RemoveSleeperLocked(Sleeper& sleeper);

// With the wait lock held in `lock`: blocks until `wake` is notified, the deadline passes on the
// kernel clock or, when sliceMilliseconds is not zero, that much real time passes. Spurious
// returns are allowed; callers loop.
void BlockLocked(std::unique_lock<std::mutex>& lock, Sleeper& sleeper, std::condition_variable& wake,
                 uint64_t deadline, uint32_t sliceMilliseconds);

// What wakes a thread blocked in a wait. The thread and whoever completes its wait share it, so
// that the completing thread can notify after letting the wait lock go: a thread woken while the
// lock is still held would only block again on the lock.
struct Wakeup {
  std::condition_variable wake;
  std::atomic<int> references{1};

  void Hold() { references.fetch_add(1, std::memory_order_relaxed); }
  void Drop() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

// With the wait lock held: wakes the thread blocked on `wakeup`, at once, or as the WaitLock the
// calling thread holds lets the lock go.
void WakeLocked(Wakeup& wakeup);

class MutexObject;

// What the kernel keeps per thread, for any thread (created by CreateThread or not).
struct ThreadState {
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  DWORD threadId;
  // Mutexes the thread owns, so that they are abandoned when it ends. Under the wait lock.
  std::vector<std::shared_ptr<MutexObject>> ownedMutexes;
  // The thread's kernel object, once made (by CreateThread or by GetCurrentThread).
  std::shared_ptr<Waitable> thread;
  // What its waits block on.
  Wakeup* wakeup;
};
ThreadState& CurrentThreadState();
// The calling thread's id, cached per thread (0 until first asked). Initial-exec, so that a
// critical section reads it with one instruction instead of a call through the dynamic TLS
// resolver: the kernel library is always loaded with the program.
extern constinit thread_local DWORD t_threadId __attribute__((tls_model("initial-exec")));
DWORD CacheCurrentThreadId();
inline DWORD CurrentThreadId() {
  const DWORD id = t_threadId;
  return id != 0 ? id : CacheCurrentThreadId();
}

struct WaitingThread {
  DWORD threadId;
  ThreadState* state;
};

class MutexObject : public Waitable {
 public:
  // Releases one level of ownership of the calling thread; false with `error` set otherwise.
  virtual bool Release(DWORD& error) = 0;
  // Called on the owning thread as it ends, without the wait lock: the mutex is abandoned.
  virtual void AbandonByOwner() = 0;
};

// With the wait lock held: the thread owns `mutex` now / no longer.
void NoteOwnedLocked(ThreadState& state, const std::shared_ptr<MutexObject>& mutex);
void NoteReleasedLocked(ThreadState& state, const MutexObject* mutex);
// Abandons every mutex the calling thread owns; called as it ends.
void AbandonOwnedMutexes(ThreadState& state);
// Defined by the thread part: signals the thread's object as the thread ends.
void EndThreadObject(ThreadState& state);

// A named object, whose state lives in shared memory.
class SharedWaitable {
 public:
  // Orders named objects alike in every process, for wait-all.
  virtual uint64_t SharedKey() const = 0;
  // A wait on this object alone, without the wait lock: blocks on the shared state itself.
  virtual DWORD WaitAlone(uint64_t deadline) = 0;
  // Undoes what IsSignaledLocked took when it answered true but the wait was not completed.
  virtual void ReleaseProbe() = 0;

 protected:
  ~SharedWaitable() = default;
};

}  // namespace platform
