#include "Platform/Kernel/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "Platform/Kernel/Sanitizers.h"
#include "Platform/Kernel/WaitInternal.h"

namespace platform {
namespace {

constexpr int kRelativeBase = 248;
constexpr int kNormalPriority = kRelativeBase + THREAD_PRIORITY_NORMAL;
constexpr DWORD kDefaultQuantum = 100;
#if defined(TESSIVOR_ADDRESS_SANITIZER) || defined(TESSIVOR_THREAD_SANITIZER)
constexpr size_t kMinimumStack = size_t{2} << 20;  // instrumented frames are much larger
#else
constexpr size_t kMinimumStack = size_t{256} << 10;
#endif
constexpr size_t kMaximumStack = size_t{256} << 20;

HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

class ThreadObject final : public Waitable {
 public:
  explicit ThreadObject(bool createdHere) : created(createdHere) {}

  bool IsSignaledLocked(const WaitingThread&) override { return ended; }

  void EndLocked(DWORD code) {
    exitCode = code;
    ended = true;
    SignalLocked();
  }

  // Everything below is under the wait lock.
  const bool created;  // by CreateThread: ExitThread unwinds to its entry
  DWORD threadId = 0;
  bool started = false;  // past the start gate
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD suspendCount = 0;
  int priority = kNormalPriority;
  DWORD quantum = kDefaultQuantum;
  std::condition_variable gate;
};

struct ThreadExit {
  DWORD code;
};

constexpr size_t kMaxEndCallbacks = 8;
std::atomic<ThreadEndCallback> g_endCallbacks[kMaxEndCallbacks];

struct StartBlock {
  std::shared_ptr<ThreadObject> object;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

int NiceFor(int priority) {
  // Normal (251) is the host's normal; each step of the board's relative range moves the nice
  // value by three, and its real-time range (below 248) asks for a strong boost.
  if (priority < kRelativeBase) return -15;
  return std::min(19, (priority - kNormalPriority) * 3);
}

// With the wait lock held, so that a thread that has not ended still owns its id.
void ApplyPriorityLocked(const ThreadObject& object) {
  if (object.threadId == 0 || object.ended) return;
  // Best effort: an unprivileged host refuses boosts, and the board's code must not fail for it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(object.threadId), NiceFor(object.priority));
}

std::shared_ptr<ThreadObject> CurrentThreadObject() {
  ThreadState& state = CurrentThreadState();
  if (!state.thread) {
    // A thread that CreateThread did not start (the main thread, a library's own thread).
    auto object = std::make_shared<ThreadObject>(false);
    object->threadId = state.threadId;
    object->started = true;
    state.thread = object;
  }
  return std::static_pointer_cast<ThreadObject>(state.thread);
}

std::shared_ptr<ThreadObject> Resolve(HANDLE handle) {
  auto object = LookupHandleAs<ThreadObject>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

KernelObjectPtr ResolveCurrentThread() { return CurrentThreadObject(); }

const bool g_resolverInstalled = [] {
  SetPseudoHandleResolver(CurrentThreadPseudoHandle(), &ResolveCurrentThread);
  return true;
}();

void* ThreadMain(void* argument) {
  std::shared_ptr<ThreadObject> object;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(argument));
    object = std::move(block->object);
    start = block->start;
    parameter = block->parameter;
  }
  ThreadState& state = CurrentThreadState();
  state.thread = object;
  {
    std::unique_lock lock(WaitMutex());
    object->threadId = state.threadId;
    object->gate.notify_all();  // CreateThread waits for the id
    object->gate.wait(lock, [&] { return object->suspendCount == 0; });
    object->started = true;
  }
  DWORD code;
  try {
    code = start(parameter);
  } catch (const ThreadExit& exit) {
    code = exit.code;
  }
  for (auto& callback : g_endCallbacks) {
    if (ThreadEndCallback call = callback.load()) call();
  }
  // Mutexes are abandoned before the thread is signalled, so that whoever waited for the thread
  // finds them free.
  AbandonOwnedMutexes(state);
  std::lock_guard guard(WaitMutex());
  object->EndLocked(code);
  return nullptr;
}

}  // namespace

bool AddThreadEndCallback(ThreadEndCallback callback) {
  for (auto& slot : g_endCallbacks) {
    ThreadEndCallback expected = nullptr;
    if (slot.compare_exchange_strong(expected, callback) || expected == callback) return true;
  }
  return false;
}

void EndThreadObject(ThreadState& state) {
  auto object = std::static_pointer_cast<ThreadObject>(state.thread);
  std::lock_guard guard(WaitMutex());
  if (object->ended) return;
  object->EndLocked(object->exitCode == STILL_ACTIVE ? 0 : object->exitCode);
}

}  // namespace platform

using namespace platform;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
  (void)g_resolverInstalled;
  if (!start || (creationFlags & ~DWORD{CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION}) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (stackSize > kMaximumStack) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t stack = std::max<size_t>(stackSize, kMinimumStack);
  stack = (stack + page - 1) / page * page;

  auto object = std::make_shared<ThreadObject>(true);
  object->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE handle = InsertHandle(object);
  if (!handle) return nullptr;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* block = new StartBlock{object, start, parameter};
  pthread_t thread;
  int result = pthread_create(&thread, &attributes, &ThreadMain, block);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    delete block;
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  DWORD id;
  {
    std::unique_lock lock(WaitMutex());
    object->gate.wait(lock, [&] { return object->threadId != 0; });
    id = object->threadId;
  }
  if (threadId) *threadId = id;
  return handle;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = Resolve(thread);
  if (!object) return static_cast<DWORD>(-1);
  std::lock_guard guard(WaitMutex());
  DWORD previous = object->suspendCount;
  if (previous > 0 && --object->suspendCount == 0) object->gate.notify_all();
  return previous;
}

DWORD SuspendThread(HANDLE thread) {
  auto object = Resolve(thread);
  if (!object) return static_cast<DWORD>(-1);
  DWORD self = CurrentThreadState().threadId;
  std::unique_lock lock(WaitMutex());
  DWORD previous = object->suspendCount;
  if (!object->started) {
    ++object->suspendCount;
    return previous;
  }
  if (object->threadId == self && !object->ended) {
    ++object->suspendCount;
    object->gate.wait(lock, [&] { return object->suspendCount == 0; });
    return previous;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return static_cast<DWORD>(-1);
}

void ExitThread(DWORD exitCode) {
  auto object = CurrentThreadObject();
  if (object->created) throw ThreadExit{exitCode};
  {
    std::lock_guard guard(WaitMutex());
    object->exitCode = exitCode;
  }
  object.reset();
  pthread_exit(nullptr);  // the thread's end is signalled as its thread-local state goes
}

HANDLE GetCurrentThread() {
  (void)g_resolverInstalled;
  return CurrentThreadPseudoHandle();
}

DWORD GetCurrentThreadId() { return CurrentThreadId(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = Resolve(thread);
  if (!object) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(WaitMutex());
  *exitCode = object->exitCode;
  return TRUE;
}

BOOL CeSetThreadPriority(HANDLE thread, int priority) {
  if (priority < 0 || priority > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto object = Resolve(thread);
  if (!object) return FALSE;
  std::lock_guard guard(WaitMutex());
  object->priority = priority;
  ApplyPriorityLocked(*object);
  return TRUE;
}

int CeGetThreadPriority(HANDLE thread) {
  auto object = Resolve(thread);
  if (!object) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard guard(WaitMutex());
  return object->priority;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CeSetThreadPriority(thread, kRelativeBase + priority);
}

int GetThreadPriority(HANDLE thread) {
  int priority = CeGetThreadPriority(thread);
  if (priority == THREAD_PRIORITY_ERROR_RETURN) return priority;
  // Priorities above the relative range read as the highest relative one, as on the board.
  return priority < kRelativeBase ? THREAD_PRIORITY_TIME_CRITICAL : priority - kRelativeBase;
}

BOOL CeSetThreadQuantum(HANDLE thread, DWORD milliseconds) {
  auto object = Resolve(thread);
  if (!object) return FALSE;
  std::lock_guard guard(WaitMutex());
  object->quantum = milliseconds;
  return TRUE;
}

DWORD CeGetThreadQuantum(HANDLE thread) {
  auto object = Resolve(thread);
  if (!object) return static_cast<DWORD>(-1);
  std::lock_guard guard(WaitMutex());
  return object->quantum;
}
