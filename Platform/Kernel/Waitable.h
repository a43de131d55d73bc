// Waits. Any kernel object becomes waitable by deriving from platform::Waitable: it answers
// whether a wait would be satisfied and what taking it means, and it calls SignalLocked after a
// change that may satisfy waiters. All waitable state of the process changes under one lock,
// the wait lock, which is what makes wait-all atomic.
//
// A process object, for instance:
//
//   class ProcessObject : public platform::Waitable {
//     bool IsSignaledLocked(const platform::WaitingThread&) override { return m_ended; }
//     void OnEnded(DWORD code) {
//       platform::WaitLock lock;
//       m_exitCode = code;
//       m_ended = true;
//       SignalLocked();
//     }
//   };
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace platform {

struct WaitingThread;  // the thread a wait is for
struct WaitLink;
class SharedWaitable;

DWORD WaitingThreadId(const WaitingThread& thread);

enum class Take { Normal, Abandoned };

class Waitable : public KernelObject {
 public:
  Waitable() = default;
  ~Waitable() override;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;

  // With the wait lock held: would a wait by `thread` be satisfied now? Must not take the wait
  // lock, block, or call back into waits.
  virtual bool IsSignaledLocked(const WaitingThread& thread) = 0;
  // With the wait lock held, right after IsSignaledLocked answered true: takes the object for
  // `thread` (resets an auto-reset event, owns a mutex, counts a semaphore down). `thread` may
  // be another thread than the caller: the signalling thread completes waits on their behalf.
  virtual Take AcquireLocked(const WaitingThread& thread);

  // Fails the waits blocked on the object (WAIT_FAILED, ERROR_INVALID_HANDLE). Overrides call it.
  void OnLastHandleClosed() override;

 protected:
  // With the wait lock held, after a change that may signal the object: completes the waits
  // that its state now satisfies, oldest first.
  void SignalLocked();

 private:
  friend struct WaitEngine;
  // Named objects live outside the process and take part in waits through this.
  virtual SharedWaitable* AsShared();

  WaitLink* m_firstWaiter = nullptr;
  WaitLink* m_lastWaiter = nullptr;
};

// Holds the wait lock for its lifetime.
class WaitLock {
 public:
  WaitLock();
  ~WaitLock();
  WaitLock(const WaitLock&) = delete;
  WaitLock& operator=(const WaitLock&) = delete;
};

// Waits for objects given directly rather than through handles, with the semantics of
// WaitForMultipleObjects (count up to MAXIMUM_WAIT_OBJECTS + 1). MsgWaitForMultipleObjects adds
// the calling thread's message queue here as one more object.
DWORD WaitForWaitables(const std::shared_ptr<Waitable>* objects, DWORD count, BOOL waitAll,
                       DWORD milliseconds);
// The same, until an absolute deadline on the kernel clock (KernelMilliseconds; UINT64_MAX for
// none), for callers that work out their own deadline (message queues with timers): a relative
// time-out would stretch when the clock moves between their computation and the wait.
DWORD WaitForWaitablesUntil(const std::shared_ptr<Waitable>* objects, DWORD count, BOOL waitAll,
                            uint64_t deadline);

}  // namespace platform

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
