// A named segment of POSIX shared memory that the programs of one system root share: named
// events, mutexes and semaphores, named page-file mappings and the table of windows.
//
// A segment starts with a SharedSegmentHeader. Its creator sizes it, sets it up and writes the
// ready mark last; a joiner waits (bounded) for that mark and checks the layout version and the
// size before it touches anything else. A robust process-shared mutex guards the segment, and a
// table of the processes that hold it lets the last one out unlink it even when others ended
// without letting go (a dead process no longer counts). A joiner that maps a segment its last
// holder is unlinking at that moment starts again with a fresh one.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct SharedHolder {
  int32_t pid;
  uint32_t count;
};

constexpr size_t kMaxSharedHolders = 64;

// Whether a process is gone for good (a pid of 0 or less never names a holder).
bool ProcessIsGone(int32_t pid);

// Names this process among all, unlike a pid that can be reused; never 0, new in a forked child.
uint64_t ProcessToken();

// Locks a robust mutex. A holder that died in the middle of a few field updates leaves the
// state usable, so the lock is simply made consistent again. False only on a real failure.
bool LockRobust(pthread_mutex_t* mutex);
// A robust, process-shared mutex of the given type (PTHREAD_MUTEX_NORMAL, _ERRORCHECK ...).
bool InitRobustMutex(pthread_mutex_t* mutex, int type);

// With the segment's lock held: one more reference of this process. False when the table is
// full of living holders.
bool AddSharedHolder(SharedHolder* holders, size_t size);
// With the segment's lock held: drops one reference of this process (all of them with
// `allReferences`) and every dead process; true when nobody holds the segment any more.
bool RemoveSharedHolder(SharedHolder* holders, size_t size, bool allReferences);

struct SharedSegmentHeader {
  std::atomic<uint32_t> ready;  // the user's mark, written last by the creator
  uint32_t version;
  uint64_t size;      // of the whole segment
  uint32_t unlinked;  // its last holder left
  uint32_t reserved;
  pthread_mutex_t lock;
  SharedHolder holders[kMaxSharedHolders];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

struct SharedSegmentLayout {
  uint32_t mark = 0;     // what the segment is; written when it is ready
  uint32_t version = 0;  // of the layout behind the header
  size_t mappedSize = 0;  // the record that begins with the header: what Open maps
  uint64_t size = 0;       // the whole segment as its creator makes it (at least mappedSize)
  bool sizeFixed = true;   // a joiner requires `size`; otherwise it takes what the creator chose
  bool keepDescriptor = false;  // for users that map more of it themselves
};

class SharedSegment {
 public:
  enum class Mode { CreateOrJoin, JoinOnly };
  // Runs in the creator on the zeroed, mapped record (header filled, not yet ready); an error
  // other than ERROR_SUCCESS removes the segment again.
  using SetUp = std::function<DWORD(void* record)>;
  // Runs in a joiner with the segment's lock held, before it counts as a holder: whether the
  // segment is the one asked for (ERROR_SUCCESS) or the error to give.
  using Accept = std::function<DWORD(void* record)>;

  SharedSegment() = default;
  ~SharedSegment() { Leave(); }
  SharedSegment(SharedSegment&& other) noexcept;
  SharedSegment& operator=(SharedSegment&& other) noexcept;
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  // Creates the segment `path` (a POSIX shared-memory name) or joins it. Gives the Win32 error:
  // ERROR_FILE_NOT_FOUND when JoinOnly finds none, ERROR_INVALID_HANDLE for a segment of
  // another layout or whose creator never finished, ERROR_TOO_MANY_OPEN_FILES when its holder
  // table is full, ERROR_BUSY when it kept vanishing under this process.
  DWORD Open(const std::string& path, const SharedSegmentLayout& layout, Mode mode, bool& existed,
             const SetUp& setUp = {}, const Accept& accept = {});

  // Gives up this process's reference (all of them with `allReferences`); the last holder
  // unlinks the segment. With `keepMapped` the memory stays mapped for whoever still looks at it.
  void Leave(bool allReferences = false, bool keepMapped = false);

  bool IsOpen() const { return m_record != nullptr; }
  SharedSegmentHeader* Header() const { return static_cast<SharedSegmentHeader*>(m_record); }
  template <typename Record>
  Record* As() const {
    return static_cast<Record*>(m_record);
  }
  // With keepDescriptor: the segment's descriptor, closed by Leave.
  int Descriptor() const { return m_fd; }
  const std::string& Path() const { return m_path; }

 private:
  void* m_record = nullptr;
  size_t m_mappedSize = 0;
  int m_fd = -1;
  std::string m_path;
};

// Holds a segment's robust lock for a scope; false when it could not be taken.
class SharedSegmentLock {
 public:
  explicit SharedSegmentLock(SharedSegmentHeader* header)
      : m_header(header), m_locked(header && LockRobust(&header->lock)) {}
  ~SharedSegmentLock() {
    if (m_locked) pthread_mutex_unlock(&m_header->lock);
  }
  SharedSegmentLock(const SharedSegmentLock&) = delete;
  SharedSegmentLock& operator=(const SharedSegmentLock&) = delete;
  explicit operator bool() const { return m_locked; }

 private:
  SharedSegmentHeader* m_header;
  bool m_locked;
};

}  // namespace platform
