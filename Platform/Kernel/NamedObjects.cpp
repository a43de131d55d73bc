// Named events, mutexes and semaphores, shared by every process of a system root.
//
// Each named object is one shared segment, "<SharedNamePrefix()>obj-<hash>", where
// the hash is FNV-1a over the UTF-16 name: a name never becomes a path. The full name is kept
// inside, so that a hash collision is refused (as a name held by another object) instead of
// mixing two objects. Inside:
//  - the segment's robust lock guarding the object's state, and a futex word that changes
//    on every change of state, on which waiters in any process block;
//  - for a mutex, a second robust mutex that its owner thread holds for as long as it owns it,
//    so that the kernel releases it when that thread or its process dies and the next taker
//    learns it was abandoned;
//  - the segment's table of the processes that have it open: the last one to close unlinks the
//    object. A process that dies as the last holder leaves the object until the name is next
//    opened and closed.
// A process keeps one object per name and gives every Create/Open a new handle to it.
//
// A wait on a named object alone blocks on the shared state. A wait on several objects that
// include a named one looks at the named ones again every few milliseconds (other processes
// cannot wake this process's waiters) and is still atomic for wait-all: the named objects are
// locked in an order that every process shares. A pulse of a named event reaches the waits
// blocked on that event alone; a wait on several objects may miss it.
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "Platform/Kernel/Sanitizers.h"
#ifdef TESSIVOR_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SharedSegment.h"
#include "Platform/Kernel/SyncObjects.h"
#include "Platform/Kernel/SystemRoot.h"

namespace platform {
namespace {

constexpr uint32_t kReadyMark = 0x4E4F4254;
constexpr uint32_t kLayoutVersion = 1;
// A blocked wait on a named mutex looks at its handle this often, so that closing it ends the wait.
constexpr uint64_t kMutexCloseCheckMilliseconds = 50;

struct Segment {
  SharedSegmentHeader header;  // its lock guards everything below except what the owner mutex guards
  uint32_t kind;
  uint32_t nameLength;
  char16_t name[kMaxObjectName];
  std::atomic<uint32_t> sequence;  // futex word, bumped on every change of state
  // Event.
  uint32_t manualReset;
  uint32_t signaled;
  uint32_t data;
  uint32_t pulseGeneration;
  uint32_t pulseTokens;
  uint32_t tokenGeneration;
  // Semaphore.
  int32_t count;
  int32_t maximum;
  // Mutex: `owner` is held by the owning thread; the fields after it belong to that thread.
  pthread_mutex_t owner;
  std::atomic<uint64_t> ownerProcess;
  std::atomic<uint32_t> ownerThread;
  uint32_t recursion;
  uint32_t abandoned;  // the next owner reports WAIT_ABANDONED
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

uint64_t HashName(std::u16string_view name) {
  uint64_t hash = 1469598103934665603ull;
  for (char16_t unit : name) {
    for (unsigned byte : {unsigned{unit} & 0xFFu, unsigned{unit} >> 8u}) {
      hash ^= byte;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

std::string SegmentPath(uint64_t key) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return SharedNamePrefix() + "obj-" + hex;
}

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected, uint64_t milliseconds) {
  timespec timeout{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  Futex(word, FUTEX_WAIT, expected, milliseconds == kNever ? nullptr : &timeout);
}

void FutexWakeAll(std::atomic<uint32_t>& word) { Futex(word, FUTEX_WAKE, INT_MAX, nullptr); }

struct Mapping {
  SharedSegment segment;
  uint64_t key = 0;
};

DWORD SetUpSegment(Segment& segment, std::u16string_view name, const NamedObjectParameters& parameters) {
  segment.kind = static_cast<uint32_t>(parameters.kind);
  segment.nameLength = static_cast<uint32_t>(name.size());
  std::copy(name.begin(), name.end(), segment.name);
  if (!InitRobustMutex(&segment.owner, PTHREAD_MUTEX_ERRORCHECK)) return ERROR_GEN_FAILURE;
  segment.manualReset = parameters.manualReset;
  segment.signaled = parameters.initialState;
  segment.count = parameters.initialCount;
  segment.maximum = parameters.maximumCount;
  if (parameters.kind == ObjectKind::Mutex && parameters.initialOwner) {
    // A mutex made just now that nobody else can hold: taken without waiting, since the caller
    // holds the table of names, which an owner of the mutex may take in its turn.
    if (pthread_mutex_trylock(&segment.owner) != 0) return ERROR_GEN_FAILURE;
    segment.ownerProcess.store(ProcessToken());
    segment.ownerThread.store(CurrentThreadState().threadId);
    segment.recursion = 1;
  }
  return ERROR_SUCCESS;
}

// With the segment's lock held: whether it is the object of that name and kind (a hash
// collision, or another kind of object under the name, is refused).
DWORD AcceptSegment(const Segment& segment, std::u16string_view name, ObjectKind kind) {
  bool same = segment.kind == static_cast<uint32_t>(kind) && segment.nameLength == name.size() &&
              segment.nameLength <= kMaxObjectName && std::equal(name.begin(), name.end(), segment.name);
  return same ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

DWORD OpenSegment(std::u16string_view name, const NamedObjectParameters& parameters, bool openOnly,
                  Mapping& mapping, bool& existed) {
  mapping.key = HashName(name);
  SharedSegmentLayout layout{kReadyMark, kLayoutVersion, sizeof(Segment), sizeof(Segment)};
  return mapping.segment.Open(
      SegmentPath(mapping.key), layout,
      openOnly ? SharedSegment::Mode::JoinOnly : SharedSegment::Mode::CreateOrJoin, existed,
      [&](void* record) { return SetUpSegment(*static_cast<Segment*>(record), name, parameters); },
      [&](void* record) { return AcceptSegment(*static_cast<Segment*>(record), name, parameters.kind); });
}

// What every named object has: its mapping and whether its last handle in this process closed.
class NamedPart {
 public:
  NamedPart(Mapping mapping, ObjectKind kind) : m_mapping(std::move(mapping)), m_kind(kind) {}
  NamedPart(const NamedPart&) = delete;
  NamedPart& operator=(const NamedPart&) = delete;

  ObjectKind Kind() const { return m_kind; }
  bool Closed() const { return m_closed.load(); }

 protected:
  Segment& Shared() const { return *m_mapping.segment.As<Segment>(); }
  uint64_t Key() const { return m_mapping.key; }
  bool LockState() const { return LockRobust(&Shared().header.lock); }
  void UnlockState() const { pthread_mutex_unlock(&Shared().header.lock); }
  // With the state lock held, after a change: wakes the waiters of every process.
  void Changed() const { Shared().sequence.fetch_add(1); }
  void WakeAll() const { FutexWakeAll(Shared().sequence); }

  // Lists a wait on the shared state as a sleeper of the kernel clock, once: a manual clock that
  // unlisted it because its deadline passed must not see it come back.
  static void ListSleeper(Sleeper& sleeper, bool& listed, uint64_t deadline) {
    if (listed) return;
    listed = true;
    std::lock_guard guard(WaitMutex());
    sleeper.deadline = deadline;
    AddSleeperLocked(sleeper);
  }
  static void UnlistSleeper(Sleeper& sleeper) {
    std::lock_guard guard(WaitMutex());
    RemoveSleeperLocked(sleeper);
  }
  // How long a wait on shared state blocks before it looks at the kernel clock again.
  static uint64_t Slice(uint64_t deadline, uint64_t now, uint64_t longest) {
    if (ManualClockActive()) return kSharedPollMilliseconds;
    if (deadline == kNever) return longest;
    return std::min(deadline - now, longest);
  }

  // Called when the last handle in this process went; false when a new handle came meanwhile.
  bool MarkClosed(const KernelObject& self);

  std::atomic<bool> m_closed{false};

 private:
  Mapping m_mapping;
  const ObjectKind m_kind;
};

struct RegistryEntry {
  std::weak_ptr<Waitable> object;
  NamedPart* part;
};

struct Registry {
  std::mutex lock;
  std::map<std::u16string, RegistryEntry> byName;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

bool NamedPart::MarkClosed(const KernelObject& self) {
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    if (self.handleCount.load() > 0) return false;
    m_closed.store(true);
    for (auto it = registry.byName.begin(); it != registry.byName.end(); ++it) {
      if (it->second.part == this) {
        registry.byName.erase(it);
        break;
      }
    }
  }
  // Wakes this process's waits on the object so that they see it closed.
  if (LockState()) {
    Changed();
    UnlockState();
  }
  WakeAll();
  return true;
}

class SharedEvent final : public EventObject, public SharedWaitable, public NamedPart {
 public:
  explicit SharedEvent(Mapping mapping) : NamedPart(std::move(mapping), ObjectKind::Event) {}

  bool IsSignaledLocked(const WaitingThread&) override {
    if (!LockState()) return false;
    if (Shared().signaled) return true;  // the state lock stays held until Acquire/ReleaseProbe
    UnlockState();
    return false;
  }
  Take AcquireLocked(const WaitingThread&) override {
    if (!Shared().manualReset) Shared().signaled = 0;
    UnlockState();
    return Take::Normal;
  }
  void ReleaseProbe() override { UnlockState(); }
  uint64_t SharedKey() const override { return Key(); }

  DWORD WaitAlone(uint64_t deadline) override {
    Sleeper sleeper;
    bool listed = false;
    uint32_t generation = 0;
    bool first = true;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
      if (Closed() || !LockState()) {
        result = WAIT_FAILED;
        break;
      }
      Segment& s = Shared();
      if (first) generation = s.pulseGeneration;  // pulses from here on release this wait
      first = false;
      bool released = false;
      if (s.signaled) {
        released = true;
        if (!s.manualReset) s.signaled = 0;
      } else if (s.pulseGeneration != generation) {
        if (s.manualReset) {
          released = true;
        } else if (s.pulseTokens > 0 && static_cast<int32_t>(s.tokenGeneration - generation) > 0) {
          --s.pulseTokens;
          released = true;
        }
      }
      uint32_t sequence = s.sequence.load();
      UnlockState();
      if (released) {
        result = WAIT_OBJECT_0;
        break;
      }
      uint64_t now = KernelMilliseconds();
      if (now >= deadline) break;
      ListSleeper(sleeper, listed, deadline);
      FutexWait(s.sequence, sequence, Slice(deadline, now, kNever));
    }
    UnlistSleeper(sleeper);
    if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    return result;
  }

  bool Set() override { return Update([](Segment& s) { s.signaled = 1; }); }
  bool Reset() override { return Update([](Segment& s) { s.signaled = 0; }); }
  bool Pulse() override {
    return Update([](Segment& s) {
      ++s.pulseGeneration;
      if (!s.manualReset) {
        s.pulseTokens = 1;
        s.tokenGeneration = s.pulseGeneration;
      }
      s.signaled = 0;
    });
  }
  bool SetData(DWORD data) override { return Update([data](Segment& s) { s.data = data; }); }
  DWORD GetData() override {
    if (!LockState()) return 0;
    DWORD data = Shared().data;
    UnlockState();
    return data;
  }

  void OnLastHandleClosed() override {
    if (MarkClosed(*this)) Waitable::OnLastHandleClosed();
  }

 private:
  SharedWaitable* AsShared() override { return this; }

  template <typename Change>
  bool Update(Change change) {
    if (!LockState()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    change(Shared());
    Changed();
    UnlockState();
    WakeAll();
    std::lock_guard guard(WaitMutex());  // this process's waits on several objects look again
    SignalLocked();
    return true;
  }
};

class SharedSemaphore final : public SemaphoreObject, public SharedWaitable, public NamedPart {
 public:
  explicit SharedSemaphore(Mapping mapping) : NamedPart(std::move(mapping), ObjectKind::Semaphore) {}

  bool IsSignaledLocked(const WaitingThread&) override {
    if (!LockState()) return false;
    if (Shared().count > 0) return true;  // held until Acquire/ReleaseProbe
    UnlockState();
    return false;
  }
  Take AcquireLocked(const WaitingThread&) override {
    --Shared().count;
    UnlockState();
    return Take::Normal;
  }
  void ReleaseProbe() override { UnlockState(); }
  uint64_t SharedKey() const override { return Key(); }

  DWORD WaitAlone(uint64_t deadline) override {
    Sleeper sleeper;
    bool listed = false;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
      if (Closed() || !LockState()) {
        result = WAIT_FAILED;
        break;
      }
      Segment& s = Shared();
      bool taken = s.count > 0;
      if (taken) --s.count;
      uint32_t sequence = s.sequence.load();
      UnlockState();
      if (taken) {
        result = WAIT_OBJECT_0;
        break;
      }
      uint64_t now = KernelMilliseconds();
      if (now >= deadline) break;
      ListSleeper(sleeper, listed, deadline);
      FutexWait(s.sequence, sequence, Slice(deadline, now, kNever));
    }
    UnlistSleeper(sleeper);
    if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    return result;
  }

  bool Release(LONG count, LONG* previous, DWORD& error) override {
    if (!LockState()) {
      error = ERROR_INVALID_HANDLE;
      return false;
    }
    Segment& s = Shared();
    if (count > s.maximum - s.count) {
      UnlockState();
      error = ERROR_TOO_MANY_POSTS;
      return false;
    }
    if (previous) *previous = s.count;
    s.count += count;
    Changed();
    UnlockState();
    WakeAll();
    std::lock_guard guard(WaitMutex());
    SignalLocked();
    return true;
  }

  void OnLastHandleClosed() override {
    if (MarkClosed(*this)) Waitable::OnLastHandleClosed();
  }

 private:
  SharedWaitable* AsShared() override { return this; }
};

// Takes a process-shared mutex, waiting until a point of the monotonic clock. ThreadSanitizer
// does not intercept pthread_mutex_clocklock, so the lock is announced to it by hand; unannounced,
// every later unlock looks like one of a mutex that nobody held.
int LockUntil(pthread_mutex_t* mutex, const timespec& until) {
#ifdef TESSIVOR_THREAD_SANITIZER
  __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
#endif
  int result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until);
#ifdef TESSIVOR_THREAD_SANITIZER
  bool taken = result == 0 || result == EOWNERDEAD;
  __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (taken ? 0 : __tsan_mutex_try_lock_failed), 0);
#endif
  return result;
}

class SharedMutex final : public MutexObject,
                          public SharedWaitable,
                          public NamedPart,
                          public std::enable_shared_from_this<SharedMutex> {
 public:
  explicit SharedMutex(Mapping mapping) : NamedPart(std::move(mapping), ObjectKind::Mutex) {}

  // A mutex created owned by this thread: the owner list learns it.
  void AdoptInitialOwnership() {
    ThreadState& state = CurrentThreadState();
    std::lock_guard guard(WaitMutex());
    NoteOwnedLocked(state, shared_from_this());
  }

  bool IsSignaledLocked(const WaitingThread&) override {
    // Only the waiting thread itself gets here: the kernel mutex is owned per thread.
    if (OwnedByCaller()) {
      m_probe = Probe::Recursive;
      return true;
    }
    int result = pthread_mutex_trylock(&Shared().owner);
    if (result == EOWNERDEAD) {
      pthread_mutex_consistent(&Shared().owner);
      Shared().abandoned = 1;  // whoever keeps it reports it
      result = 0;
    }
    if (result != 0) return false;
    m_probe = Probe::Locked;
    return true;
  }

  Take AcquireLocked(const WaitingThread& thread) override {
    Probe probe = m_probe;
    m_probe = Probe::None;
    if (probe == Probe::Recursive) {
      ++Shared().recursion;
      return Take::Normal;
    }
    bool abandoned = BecomeOwner();
    NoteOwnedLocked(*thread.state, shared_from_this());
    return abandoned ? Take::Abandoned : Take::Normal;
  }

  void ReleaseProbe() override {
    if (m_probe == Probe::Locked) pthread_mutex_unlock(&Shared().owner);
    m_probe = Probe::None;
  }

  uint64_t SharedKey() const override { return Key(); }

  DWORD WaitAlone(uint64_t deadline) override {
    if (OwnedByCaller()) {
      ++Shared().recursion;
      return WAIT_OBJECT_0;
    }
    Sleeper sleeper;
    bool listed = false;
    DWORD result = WAIT_FAILED;
    for (;;) {
      if (Closed()) break;
      int locked = pthread_mutex_trylock(&Shared().owner);
      if (locked == EBUSY) {
        uint64_t now = KernelMilliseconds();
        if (now >= deadline) {
          result = WAIT_TIMEOUT;
          break;
        }
        ListSleeper(sleeper, listed, deadline);
        uint64_t slice = Slice(deadline, now, kMutexCloseCheckMilliseconds);
        timespec until;
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += static_cast<time_t>(slice / 1000);
        until.tv_nsec += static_cast<long>(slice % 1000) * 1000000;
        if (until.tv_nsec >= 1000000000) {
          until.tv_nsec -= 1000000000;
          ++until.tv_sec;
        }
        locked = LockUntil(&Shared().owner, until);
        if (locked == ETIMEDOUT) continue;
      }
      if (locked != 0 && locked != EOWNERDEAD) break;
      if (locked == EOWNERDEAD) {
        pthread_mutex_consistent(&Shared().owner);
        Shared().abandoned = 1;
      }
      bool abandoned = BecomeOwner();
      {
        std::lock_guard guard(WaitMutex());
        NoteOwnedLocked(CurrentThreadState(), shared_from_this());
      }
      result = abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
      break;
    }
    UnlistSleeper(sleeper);
    if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    return result;
  }

  bool Release(DWORD& error) override {
    if (!OwnedByCaller()) {
      error = ERROR_NOT_OWNER;
      return false;
    }
    if (--Shared().recursion != 0) return true;
    std::shared_ptr<MutexObject> keep = shared_from_this();  // the owner list may hold the last one
    {
      std::lock_guard guard(WaitMutex());
      NoteReleasedLocked(CurrentThreadState(), this);
    }
    GiveUp();
    return true;
  }

  void AbandonByOwner() override {
    if (!OwnedByCaller()) return;
    Shared().abandoned = 1;
    GiveUp();
  }

  void OnLastHandleClosed() override {
    if (MarkClosed(*this)) Waitable::OnLastHandleClosed();
  }

 private:
  enum class Probe { None, Recursive, Locked };

  SharedWaitable* AsShared() override { return this; }

  bool OwnedByCaller() const {
    return Shared().ownerThread.load() == CurrentThreadState().threadId &&
           Shared().ownerProcess.load() == ProcessToken();
  }

  // With the kernel mutex just taken: records the calling thread as owner; true when the
  // previous owner abandoned it.
  bool BecomeOwner() {
    Segment& s = Shared();
    bool abandoned = s.abandoned != 0;
    s.abandoned = 0;
    s.recursion = 1;
    s.ownerProcess.store(ProcessToken());
    s.ownerThread.store(CurrentThreadState().threadId);
    return abandoned;
  }

  void GiveUp() {
    Segment& s = Shared();
    s.recursion = 0;
    s.ownerThread.store(0);
    s.ownerProcess.store(0);
    pthread_mutex_unlock(&s.owner);
    std::lock_guard guard(WaitMutex());  // this process's waits on several objects look again
    SignalLocked();
  }

  Probe m_probe = Probe::None;  // under the wait lock
};

}  // namespace

HANDLE OpenNamedObject(std::u16string_view name, const NamedObjectParameters& parameters, bool openOnly) {
  if (name.size() > kMaxObjectName) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  std::u16string key(name);
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = registry.byName.find(key);
  if (it != registry.byName.end()) {
    std::shared_ptr<Waitable> object = it->second.object.lock();
    if (object && !it->second.part->Closed()) {
      if (it->second.part->Kind() != parameters.kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE handle = InsertHandle(object);
      if (handle && !openOnly) SetLastError(ERROR_ALREADY_EXISTS);
      return handle;
    }
    registry.byName.erase(it);
  }

  Mapping mapping;
  bool existed = false;
  DWORD error = OpenSegment(key, parameters, openOnly, mapping, existed);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  bool ownedNow = parameters.kind == ObjectKind::Mutex && parameters.initialOwner && !existed;
  std::shared_ptr<Waitable> object;
  NamedPart* part = nullptr;
  std::shared_ptr<SharedMutex> mutex;
  switch (parameters.kind) {
    case ObjectKind::Event: {
      auto event = std::make_shared<SharedEvent>(std::move(mapping));
      part = event.get();
      object = event;
      break;
    }
    case ObjectKind::Semaphore: {
      auto semaphore = std::make_shared<SharedSemaphore>(std::move(mapping));
      part = semaphore.get();
      object = semaphore;
      break;
    }
    case ObjectKind::Mutex:
      mutex = std::make_shared<SharedMutex>(std::move(mapping));
      if (ownedNow) mutex->AdoptInitialOwnership();
      part = mutex.get();
      object = mutex;
      break;
  }
  HANDLE handle = InsertHandle(object);
  if (!handle) {
    if (mutex && ownedNow) {  // nobody can release it: let it go as abandoned
      {
        std::lock_guard waitGuard(WaitMutex());
        NoteReleasedLocked(CurrentThreadState(), mutex.get());
      }
      mutex->AbandonByOwner();
    }
    return nullptr;
  }
  registry.byName[key] = RegistryEntry{object, part};
  if (!openOnly) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace platform
