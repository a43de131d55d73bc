#include "Platform/Kernel/Sync.h"

#include "Platform/Kernel/SyncObjects.h"
#include "Platform/Kernel/Text.h"

namespace platform {
namespace {

class LocalEvent final : public EventObject {
 public:
  LocalEvent(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signaled(initialState) {}

  bool IsSignaledLocked(const WaitingThread&) override { return m_signaled; }
  Take AcquireLocked(const WaitingThread&) override {
    if (!m_manualReset) m_signaled = false;
    return Take::Normal;
  }

  bool Set() override {
    WaitLock guard;
    m_signaled = true;
    SignalLocked();
    return true;
  }
  bool Reset() override {
    WaitLock guard;
    m_signaled = false;
    return true;
  }
  bool Pulse() override {
    // Waiters are completed inside SignalLocked, so only those blocked right now see the pulse.
    WaitLock guard;
    m_signaled = true;
    SignalLocked();
    m_signaled = false;
    return true;
  }
  bool SetData(DWORD data) override {
    WaitLock guard;
    m_data = data;
    return true;
  }
  DWORD GetData() override {
    WaitLock guard;
    return m_data;
  }

 private:
  const bool m_manualReset;
  bool m_signaled;
  DWORD m_data = 0;
};

class LocalMutex final : public MutexObject, public std::enable_shared_from_this<LocalMutex> {
 public:
  bool IsSignaledLocked(const WaitingThread& thread) override {
    return m_owner == 0 || m_owner == thread.threadId;
  }

  Take AcquireLocked(const WaitingThread& thread) override {
    if (m_owner == thread.threadId) {
      ++m_recursion;
      return Take::Normal;
    }
    m_owner = thread.threadId;
    m_recursion = 1;
    NoteOwnedLocked(*thread.state, shared_from_this());
    if (!m_abandoned) return Take::Normal;
    m_abandoned = false;
    return Take::Abandoned;
  }

  bool Release(DWORD& error) override {
    ThreadState& state = CurrentThreadState();
    std::shared_ptr<MutexObject> keep;  // the owner list may hold the last reference
    WaitLock guard;
    if (m_owner != state.threadId) {
      error = ERROR_NOT_OWNER;
      return false;
    }
    if (--m_recursion == 0) {
      m_owner = 0;
      keep = shared_from_this();
      NoteReleasedLocked(state, this);
      SignalLocked();
    }
    return true;
  }

  void AbandonByOwner() override {
    DWORD self = CurrentThreadState().threadId;
    WaitLock guard;
    if (m_owner != self) return;
    m_owner = 0;
    m_recursion = 0;
    m_abandoned = true;
    SignalLocked();
  }

 private:
  DWORD m_owner = 0;
  DWORD m_recursion = 0;
  bool m_abandoned = false;
};

class LocalSemaphore final : public SemaphoreObject {
 public:
  LocalSemaphore(LONG initial, LONG maximum) : m_count(initial), m_maximum(maximum) {}

  bool IsSignaledLocked(const WaitingThread&) override { return m_count > 0; }
  Take AcquireLocked(const WaitingThread&) override {
    --m_count;
    return Take::Normal;
  }

  bool Release(LONG count, LONG* previous, DWORD& error) override {
    WaitLock guard;
    if (count > m_maximum - m_count) {
      error = ERROR_TOO_MANY_POSTS;
      return false;
    }
    if (previous) *previous = m_count;
    m_count += count;
    SignalLocked();
    return true;
  }

 private:
  LONG m_count;
  const LONG m_maximum;
};

bool HasName(LPCWSTR name) { return name && name[0] != 0; }

std::u16string_view NameView(LPCWSTR name) {
  // Bounded scan: one past the longest name lets the named part refuse it.
  return std::u16string_view(name, wcsnlen(name, kMaxObjectName + 1));
}

template <typename T>
std::shared_ptr<T> Lookup(HANDLE handle) {
  auto object = LookupHandleAs<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

HANDLE Open(LPCWSTR name, ObjectKind kind) {
  if (!HasName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  NamedObjectParameters parameters{kind};
  return OpenNamedObject(NameView(name), parameters, true);
}

}  // namespace
}  // namespace platform

using namespace platform;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (HasName(name)) {
    NamedObjectParameters parameters{ObjectKind::Event};
    parameters.manualReset = manualReset != FALSE;
    parameters.initialState = initialState != FALSE;
    return OpenNamedObject(NameView(name), parameters, false);
  }
  return InsertHandle(std::make_shared<LocalEvent>(manualReset != FALSE, initialState != FALSE));
}

HANDLE OpenEvent(DWORD, BOOL, LPCWSTR name) { return Open(name, ObjectKind::Event); }

BOOL SetEvent(HANDLE event) {
  auto object = Lookup<EventObject>(event);
  return object && object->Set();
}

BOOL ResetEvent(HANDLE event) {
  auto object = Lookup<EventObject>(event);
  return object && object->Reset();
}

BOOL PulseEvent(HANDLE event) {
  auto object = Lookup<EventObject>(event);
  return object && object->Pulse();
}

BOOL SetEventData(HANDLE event, DWORD data) {
  auto object = Lookup<EventObject>(event);
  return object && object->SetData(data);
}

DWORD GetEventData(HANDLE event) {
  auto object = Lookup<EventObject>(event);
  return object ? object->GetData() : 0;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  if (HasName(name)) {
    NamedObjectParameters parameters{ObjectKind::Mutex};
    parameters.initialOwner = initialOwner != FALSE;
    return OpenNamedObject(NameView(name), parameters, false);
  }
  auto mutex = std::make_shared<LocalMutex>();
  if (initialOwner) {
    ThreadState& state = CurrentThreadState();
    WaitLock guard;
    mutex->AcquireLocked(WaitingThread{state.threadId, &state});
  }
  HANDLE handle = InsertHandle(mutex);
  if (!handle && initialOwner) mutex->AbandonByOwner();  // nobody can release it now
  return handle;
}

HANDLE OpenMutex(DWORD, BOOL, LPCWSTR name) { return Open(name, ObjectKind::Mutex); }

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = Lookup<MutexObject>(mutex);
  if (!object) return FALSE;
  DWORD error = ERROR_SUCCESS;
  if (object->Release(error)) return TRUE;
  SetLastError(error);
  return FALSE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (HasName(name)) {
    NamedObjectParameters parameters{ObjectKind::Semaphore};
    parameters.initialCount = initialCount;
    parameters.maximumCount = maximumCount;
    return OpenNamedObject(NameView(name), parameters, false);
  }
  return InsertHandle(std::make_shared<LocalSemaphore>(initialCount, maximumCount));
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCWSTR name) { return Open(name, ObjectKind::Semaphore); }

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = Lookup<SemaphoreObject>(semaphore);
  if (!object) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  if (object->Release(releaseCount, previousCount, error)) return TRUE;
  SetLastError(error);
  return FALSE;
}
