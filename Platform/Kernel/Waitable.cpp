#include "Platform/Kernel/Waitable.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/WaitInternal.h"

namespace platform {

// One object of one wait: waits link into the objects they wait on, oldest first.
struct WaitLink {
  struct WaitBlock* block = nullptr;
  Waitable* object = nullptr;
  WaitLink* previous = nullptr;
  WaitLink* next = nullptr;
  bool linked = false;
};

// What a wait asks for, and its result once satisfied.
struct WaitRequest {
  WaitingThread thread{};
  const std::shared_ptr<Waitable>* objects = nullptr;
  DWORD count = 0;
  bool waitAll = false;
  bool polled = false;  // includes a named object: the waiter itself completes it
  DWORD result = WAIT_TIMEOUT;
};

// A blocked wait. It lives on the waiting thread's stack; everything in it is under the wait lock.
struct WaitBlock : WaitRequest {
  explicit WaitBlock(const WaitRequest& request) : WaitRequest(request), wakeup(*request.thread.state->wakeup) {}
  bool done = false;
  DWORD error = ERROR_SUCCESS;
  Sleeper sleeper;
  Wakeup& wakeup;
  WaitLink links[kMaxWaitables];
};

struct WaitEngine {
  static SharedWaitable* Shared(Waitable& object) { return object.AsShared(); }

  static void Link(WaitBlock& block) {
    for (DWORD i = 0; i < block.count; ++i) {
      WaitLink& link = block.links[i];
      Waitable& object = *block.objects[i];
      link.block = &block;
      link.object = &object;
      link.previous = object.m_lastWaiter;
      link.next = nullptr;
      (object.m_lastWaiter ? object.m_lastWaiter->next : object.m_firstWaiter) = &link;
      object.m_lastWaiter = &link;
      link.linked = true;
    }
  }

  static void Unlink(WaitBlock& block) {
    for (DWORD i = 0; i < block.count; ++i) {
      WaitLink& link = block.links[i];
      if (!link.linked) continue;
      Waitable& object = *link.object;
      (link.previous ? link.previous->next : object.m_firstWaiter) = link.next;
      (link.next ? link.next->previous : object.m_lastWaiter) = link.previous;
      link.previous = link.next = nullptr;
      link.linked = false;
    }
  }

  // With the wait lock held: takes what the wait asks for if its objects allow it now, and
  // sets the result. Named objects are probed, and what a probe took is given back when the
  // wait cannot complete.
  static bool TrySatisfyLocked(WaitRequest& block) {
    const WaitingThread& thread = block.thread;
    if (!block.waitAll) {
      for (DWORD i = 0; i < block.count; ++i) {
        Waitable& object = *block.objects[i];
        if (!object.IsSignaledLocked(thread)) continue;
        Take take = object.AcquireLocked(thread);
        block.result = (take == Take::Abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
        return true;
      }
      return false;
    }
    DWORD shared[kMaxWaitables];
    DWORD sharedCount = 0;
    for (DWORD i = 0; i < block.count; ++i) {
      Waitable& object = *block.objects[i];
      if (Shared(object)) {
        shared[sharedCount++] = i;
      } else if (!object.IsSignaledLocked(thread)) {
        return false;
      }
    }
    // Every process probes named objects in the same order, so two wait-alls never deadlock.
    std::sort(shared, shared + sharedCount, [&](DWORD a, DWORD b) {
      return Shared(*block.objects[a])->SharedKey() < Shared(*block.objects[b])->SharedKey();
    });
    for (DWORD k = 0; k < sharedCount; ++k) {
      if (block.objects[shared[k]]->IsSignaledLocked(thread)) continue;
      while (k-- > 0) Shared(*block.objects[shared[k]])->ReleaseProbe();
      return false;
    }
    DWORD abandoned = block.count;
    for (DWORD i = 0; i < block.count; ++i) {
      if (block.objects[i]->AcquireLocked(thread) == Take::Abandoned && abandoned == block.count) {
        abandoned = i;
      }
    }
    block.result = abandoned == block.count ? WAIT_OBJECT_0 : WAIT_ABANDONED_0 + abandoned;
    return true;
  }

  static void CompleteLocked(WaitBlock& block) {
    block.done = true;
    Unlink(block);
    RemoveSleeperLocked(block.sleeper);
    WakeLocked(block.wakeup);
  }

  static void SignalLocked(Waitable& object) {
    bool restart = true;
    while (restart) {
      restart = false;
      for (WaitLink* link = object.m_firstWaiter; link; link = link->next) {
        WaitBlock& block = *link->block;
        if (block.polled) {
          WakeLocked(block.wakeup);
        } else if (TrySatisfyLocked(block)) {
          CompleteLocked(block);
          restart = true;  // the list changed under us
          break;
        }
      }
    }
  }

  static void FailWaitersLocked(Waitable& object) {
    while (WaitLink* link = object.m_firstWaiter) {
      WaitBlock& block = *link->block;
      block.result = WAIT_FAILED;
      block.error = ERROR_INVALID_HANDLE;
      CompleteLocked(block);
    }
  }
};

namespace {

bool IsPseudoHandle(HANDLE handle) {
  auto value = reinterpret_cast<intptr_t>(handle);
  return value < 0 && value > -16;
}

DWORD Fail(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

// The one wait of the engine. `handles` (may be null) are checked for a close that raced with
// the look-up, so that a wait never blocks on an object whose last handle is already gone.
DWORD Wait(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, uint64_t deadline,
           bool noBlock, const HANDLE* handles) {
  if (count == 0 || count > kMaxWaitables || !objects) return Fail(ERROR_INVALID_PARAMETER);
  bool polled = false;
  for (DWORD i = 0; i < count; ++i) {
    if (!objects[i]) return Fail(ERROR_INVALID_HANDLE);
    polled = polled || WaitEngine::Shared(*objects[i]) != nullptr;
    if (!waitAll) continue;
    for (DWORD j = 0; j < i; ++j) {
      if (objects[j] == objects[i]) return Fail(ERROR_INVALID_PARAMETER);
    }
  }
  if (count == 1 && polled) {
    DWORD result = WaitEngine::Shared(*objects[0])->WaitAlone(deadline);
    return result;
  }

  ThreadState& state = CurrentThreadState();
  WaitRequest request;
  request.thread = WaitingThread{state.threadId, &state};
  request.objects = objects;
  request.count = count;
  request.waitAll = waitAll;
  request.polled = polled;

  std::unique_lock lock(WaitMutex());
  if (WaitEngine::TrySatisfyLocked(request)) return request.result;
  if (noBlock) return WAIT_TIMEOUT;
  for (DWORD i = 0; handles && i < count; ++i) {
    if (!IsPseudoHandle(handles[i]) && objects[i]->handleCount.load() == 0) {
      return Fail(ERROR_INVALID_HANDLE);
    }
  }
  WaitBlock block(request);
  WaitEngine::Link(block);
  for (;;) {
    if (block.done) break;
    if (KernelMilliseconds() >= deadline) {
      WaitEngine::Unlink(block);
      block.result = WAIT_TIMEOUT;
      break;
    }
    BlockLocked(lock, block.sleeper, block.wakeup.wake, deadline, polled ? kSharedPollMilliseconds : 0);
    if (!block.done && polled && WaitEngine::TrySatisfyLocked(block)) {
      WaitEngine::Unlink(block);
      block.done = true;
    }
  }
  if (block.result == WAIT_FAILED) SetLastError(block.error);
  return block.result;
}

// The objects of a wait, built only as far as there are handles: a wait is often on one or two.
class ObjectList {
 public:
  ObjectList() = default;
  ~ObjectList() {
    for (DWORD i = 0; i < m_size; ++i) data()[i].~shared_ptr();
  }
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  bool Add(std::shared_ptr<Waitable> object) {
    if (!object || m_size == MAXIMUM_WAIT_OBJECTS) return false;
    new (data() + m_size) std::shared_ptr<Waitable>(std::move(object));
    ++m_size;
    return true;
  }
  std::shared_ptr<Waitable>* data() { return std::launder(reinterpret_cast<std::shared_ptr<Waitable>*>(m_storage)); }

 private:
  alignas(std::shared_ptr<Waitable>) unsigned char m_storage[sizeof(std::shared_ptr<Waitable>) * MAXIMUM_WAIT_OBJECTS];
  DWORD m_size = 0;
};

thread_local ThreadState t_state;

// The wake-ups a thread's WaitLock gives once it has let the lock go. Trivially destructible, so
// that a wait lock taken while the thread's other thread-locals are destroyed still finds it.
struct DeferredWakes {
  static constexpr int kCapacity = 16;
  bool holding = false;
  int count = 0;
  Wakeup* wakeups[kCapacity] = {};
};
constinit thread_local DeferredWakes t_deferred;

void RefreshThreadIdAfterFork() {
  t_threadId = 0;
  t_state.threadId = static_cast<DWORD>(gettid());
}

const bool g_forkHandlerInstalled = [] {
  pthread_atfork(nullptr, nullptr, &RefreshThreadIdAfterFork);
  return true;
}();

}  // namespace

DWORD WaitingThreadId(const WaitingThread& thread) { return thread.threadId; }

std::mutex& WaitMutex() {
  static auto* mutex = new std::mutex;  // threads may still wait during static destruction
  return *mutex;
}

WaitLock::WaitLock() {
  WaitMutex().lock();
  t_deferred.holding = true;
}

WaitLock::~WaitLock() {
  DeferredWakes& deferred = t_deferred;
  deferred.holding = false;
  const int count = deferred.count;
  deferred.count = 0;
  WaitMutex().unlock();
  for (int i = 0; i < count; ++i) {
    deferred.wakeups[i]->wake.notify_one();
    deferred.wakeups[i]->Drop();
  }
}

void WakeLocked(Wakeup& wakeup) {
  DeferredWakes& deferred = t_deferred;
  if (deferred.holding && deferred.count < DeferredWakes::kCapacity) {
    wakeup.Hold();
    deferred.wakeups[deferred.count++] = &wakeup;
    return;
  }
  wakeup.wake.notify_one();
}

Waitable::~Waitable() = default;  // a blocked wait holds a reference: no waiter is left here

Take Waitable::AcquireLocked(const WaitingThread&) { return Take::Normal; }

SharedWaitable* Waitable::AsShared() { return nullptr; }

void Waitable::SignalLocked() { WaitEngine::SignalLocked(*this); }

void Waitable::OnLastHandleClosed() {
  std::lock_guard guard(WaitMutex());
  WaitEngine::FailWaitersLocked(*this);
}

DWORD WaitForWaitables(const std::shared_ptr<Waitable>* objects, DWORD count, BOOL waitAll,
                       DWORD milliseconds) {
  return Wait(objects, count, waitAll != FALSE, DeadlineAfter(milliseconds), milliseconds == 0, nullptr);
}

DWORD WaitForWaitablesUntil(const std::shared_ptr<Waitable>* objects, DWORD count, BOOL waitAll,
                            uint64_t deadline) {
  return Wait(objects, count, waitAll != FALSE, deadline, deadline <= KernelMilliseconds(), nullptr);
}

ThreadState::ThreadState() : threadId(static_cast<DWORD>(gettid())), wakeup(new Wakeup) {
  (void)g_forkHandlerInstalled;
}

ThreadState::~ThreadState() {
  AbandonOwnedMutexes(*this);
  if (thread) EndThreadObject(*this);
  wakeup->Drop();
}

ThreadState& CurrentThreadState() { return t_state; }

// Constant-initialised, so reading it needs no guard: critical sections ask for it every time.
constinit thread_local DWORD t_threadId __attribute__((tls_model("initial-exec"))) = 0;

DWORD CacheCurrentThreadId() { return t_threadId = static_cast<DWORD>(gettid()); }

void NoteOwnedLocked(ThreadState& state, const std::shared_ptr<MutexObject>& mutex) {
  state.ownedMutexes.push_back(mutex);
}

void NoteReleasedLocked(ThreadState& state, const MutexObject* mutex) {
  auto& owned = state.ownedMutexes;
  auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& m) { return m.get() == mutex; });
  if (it != owned.end()) owned.erase(it);
}

void AbandonOwnedMutexes(ThreadState& state) {
  std::vector<std::shared_ptr<MutexObject>> owned;
  {
    std::lock_guard guard(WaitMutex());
    owned.swap(state.ownedMutexes);
  }
  for (auto& mutex : owned) mutex->AbandonByOwner();
}

}  // namespace platform

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  using namespace platform;
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  ObjectList objects;
  for (DWORD i = 0; i < count; ++i) {
    if (!objects.Add(LookupHandleAs<Waitable>(handles[i]))) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  return Wait(objects.data(), count, waitAll != FALSE, DeadlineAfter(milliseconds), milliseconds == 0,
              handles);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  using namespace platform;
  std::shared_ptr<Waitable> object = LookupHandleAs<Waitable>(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return Wait(&object, 1, false, DeadlineAfter(milliseconds), milliseconds == 0, &handle);
}
