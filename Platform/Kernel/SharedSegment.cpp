#include "Platform/Kernel/SharedSegment.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// How long a joiner waits for a creator to finish setting a segment up.
constexpr auto kSetUpWait = std::chrono::seconds(5);
// Rounds of a segment vanishing between its creation and this process joining it.
constexpr int kOpenRounds = 100;

std::atomic<uint64_t> g_processToken{0};

void ForgetProcessTokenInChild() { g_processToken.store(0); }

const bool g_forkHandlerInstalled = [] {
  pthread_atfork(nullptr, nullptr, &ForgetProcessTokenInChild);
  return true;
}();

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
    case ENOSPC:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

DWORD Create(int fd, const SharedSegmentLayout& layout, const SharedSegment::SetUp& setUp, void*& out) {
  if (ftruncate(fd, static_cast<off_t>(layout.size)) != 0) return ErrorFromErrno(errno);
  void* memory = mmap(nullptr, layout.mappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return ErrorFromErrno(errno);
  auto* header = static_cast<SharedSegmentHeader*>(memory);
  header->version = layout.version;
  header->size = layout.size;
  DWORD error = InitRobustMutex(&header->lock, PTHREAD_MUTEX_NORMAL) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  if (error == ERROR_SUCCESS && setUp) error = setUp(memory);
  if (error != ERROR_SUCCESS) {
    munmap(memory, layout.mappedSize);
    return error;
  }
  header->holders[0] = SharedHolder{getpid(), 1};
  header->ready.store(layout.mark, std::memory_order_release);
  out = memory;
  return ERROR_SUCCESS;
}

enum class Joined { Done, Again, Failed };

Joined Join(int fd, const SharedSegmentLayout& layout, const SharedSegment::Accept& accept, void*& out,
            DWORD& error) {
  auto giveUp = std::chrono::steady_clock::now() + kSetUpWait;
  struct stat status;
  for (;;) {
    if (fstat(fd, &status) != 0) {
      error = ErrorFromErrno(errno);
      return Joined::Failed;
    }
    if (status.st_size != 0) break;
    // The creator sizes it right after creating it; one that died in between leaves it empty.
    if (std::chrono::steady_clock::now() > giveUp) {
      error = ERROR_INVALID_HANDLE;
      return Joined::Failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto size = static_cast<uint64_t>(status.st_size);
  if (layout.sizeFixed ? size != layout.size : size < layout.mappedSize) {
    error = ERROR_INVALID_HANDLE;  // not one of ours, or of another layout
    return Joined::Failed;
  }
  void* memory = mmap(nullptr, layout.mappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    error = ErrorFromErrno(errno);
    return Joined::Failed;
  }
  auto* header = static_cast<SharedSegmentHeader*>(memory);
  auto fail = [&](DWORD code) {
    munmap(memory, layout.mappedSize);
    error = code;
    return Joined::Failed;
  };
  while (header->ready.load(std::memory_order_acquire) != layout.mark) {
    if (std::chrono::steady_clock::now() > giveUp) return fail(ERROR_INVALID_HANDLE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (header->version != layout.version || header->size != size) return fail(ERROR_INVALID_HANDLE);
  if (!LockRobust(&header->lock)) return fail(ERROR_INVALID_HANDLE);
  if (header->unlinked) {
    pthread_mutex_unlock(&header->lock);
    munmap(memory, layout.mappedSize);
    return Joined::Again;
  }
  DWORD accepted = accept ? accept(memory) : ERROR_SUCCESS;
  bool added = accepted == ERROR_SUCCESS && AddSharedHolder(header->holders, kMaxSharedHolders);
  pthread_mutex_unlock(&header->lock);
  if (accepted != ERROR_SUCCESS) return fail(accepted);
  if (!added) return fail(ERROR_TOO_MANY_OPEN_FILES);
  out = memory;
  return Joined::Done;
}

}  // namespace

bool ProcessIsGone(int32_t pid) { return pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH); }

uint64_t ProcessToken() {
  (void)g_forkHandlerInstalled;
  uint64_t token = g_processToken.load();
  while (token == 0) {
    uint64_t fresh = 0;
    if (getrandom(&fresh, sizeof fresh, 0) != sizeof fresh) {
      fresh = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^
              static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    if (fresh == 0) continue;
    if (g_processToken.compare_exchange_strong(token, fresh)) token = fresh;
  }
  return token;
}

bool LockRobust(pthread_mutex_t* mutex) {
  int result = pthread_mutex_lock(mutex);
  if (result == EOWNERDEAD) {
    pthread_mutex_consistent(mutex);
    return true;
  }
  return result == 0;
}

bool InitRobustMutex(pthread_mutex_t* mutex, int type) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, type);
  bool ok = pthread_mutex_init(mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  return ok;
}

bool AddSharedHolder(SharedHolder* holders, size_t size) {
  int32_t self = getpid();
  for (int pass = 0; pass < 2; ++pass) {
    SharedHolder* free = nullptr;
    for (size_t i = 0; i < size; ++i) {
      SharedHolder& holder = holders[i];
      if (holder.count != 0 && holder.pid == self) {
        ++holder.count;
        return true;
      }
      if (holder.count == 0 && !free) free = &holder;
    }
    if (free) {
      *free = SharedHolder{self, 1};
      return true;
    }
    // Full: make room from processes that died holding the segment, then look again.
    for (size_t i = 0; i < size; ++i) {
      if (holders[i].count != 0 && ProcessIsGone(holders[i].pid)) holders[i] = SharedHolder{0, 0};
    }
  }
  return false;
}

bool RemoveSharedHolder(SharedHolder* holders, size_t size, bool allReferences) {
  int32_t self = getpid();
  bool anyone = false;
  for (size_t i = 0; i < size; ++i) {
    SharedHolder& holder = holders[i];
    if (holder.count == 0) continue;
    if (holder.pid == self) {
      if (allReferences || --holder.count == 0) holder = SharedHolder{0, 0};
    } else if (ProcessIsGone(holder.pid)) {
      holder = SharedHolder{0, 0};
    }
    anyone = anyone || holder.count != 0;
  }
  return !anyone;
}

SharedSegment::SharedSegment(SharedSegment&& other) noexcept
    : m_record(std::exchange(other.m_record, nullptr)),
      m_mappedSize(other.m_mappedSize),
      m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)) {}

SharedSegment& SharedSegment::operator=(SharedSegment&& other) noexcept {
  if (this != &other) {
    Leave();
    m_record = std::exchange(other.m_record, nullptr);
    m_mappedSize = other.m_mappedSize;
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

DWORD SharedSegment::Open(const std::string& path, const SharedSegmentLayout& layout, Mode mode, bool& existed,
                          const SetUp& setUp, const Accept& accept) {
  Leave();
  bool sizeNeeded = mode == Mode::CreateOrJoin || layout.sizeFixed;
  if (layout.mappedSize < sizeof(SharedSegmentHeader) || (sizeNeeded && layout.size < layout.mappedSize)) {
    return ERROR_INVALID_PARAMETER;
  }
  for (int round = 0; round < kOpenRounds; ++round) {
    int fd = -1;
    void* record = nullptr;
    if (mode == Mode::CreateOrJoin) {
      fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        DWORD error = Create(fd, layout, setUp, record);
        if (error != ERROR_SUCCESS) {
          shm_unlink(path.c_str());
          close(fd);
          return error;
        }
        existed = false;
      } else if (errno != EEXIST) {
        return ErrorFromErrno(errno);
      }
    }
    if (!record) {
      fd = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
      if (fd < 0) {
        if (errno != ENOENT) return ErrorFromErrno(errno);
        if (mode == Mode::JoinOnly) return ERROR_FILE_NOT_FOUND;
        continue;  // its last holder removed it in between: create it
      }
      DWORD error = ERROR_SUCCESS;
      Joined joined = Join(fd, layout, accept, record, error);
      if (joined != Joined::Done) {
        close(fd);
        if (joined == Joined::Again) continue;
        return error;
      }
      existed = true;
    }
    if (!layout.keepDescriptor) {
      close(fd);
      fd = -1;
    }
    m_record = record;
    m_mappedSize = layout.mappedSize;
    m_fd = fd;
    m_path = path;
    return ERROR_SUCCESS;
  }
  return ERROR_BUSY;
}

void SharedSegment::Leave(bool allReferences, bool keepMapped) {
  if (!m_record) return;
  SharedSegmentHeader* header = Header();
  if (LockRobust(&header->lock)) {
    if (RemoveSharedHolder(header->holders, kMaxSharedHolders, allReferences)) {
      header->unlinked = 1;  // a joiner that mapped it meanwhile starts again
      shm_unlink(m_path.c_str());
    }
    pthread_mutex_unlock(&header->lock);
  }
  if (!keepMapped) munmap(m_record, m_mappedSize);
  if (m_fd >= 0) close(m_fd);
  m_record = nullptr;
  m_fd = -1;
}

}  // namespace platform
