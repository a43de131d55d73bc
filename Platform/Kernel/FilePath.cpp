#include "Platform/Kernel/FilePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

constexpr size_t kMaxNameLength = 255;
constexpr const char16_t* kStateFolder = u".platform";
constexpr const char* kStateFolderHost = ".platform";

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// The root as a link-free host path, cached per configured root (a root is only ever set through
// SetSystemRoot, which counts a generation).
struct RootCache {
  std::mutex lock;
  uint64_t generation = 0;
  std::string real;  // empty until resolved for `generation`
};

RootCache* theRootCache = nullptr;

// As for the folder indexes: a fork waits for a resolution under way.
void RootCacheBeforeFork() { theRootCache->lock.lock(); }
void RootCacheAfterFork() { theRootCache->lock.unlock(); }

}  // namespace

namespace files {

std::string RealRoot() {
  static auto* cache = [] {
    theRootCache = new RootCache;  // lives until exit: files may be touched from destructors
    ::pthread_atfork(RootCacheBeforeFork, RootCacheAfterFork, RootCacheAfterFork);
    return theRootCache;
  }();
  const uint64_t generation = SystemRootGeneration();
  std::lock_guard guard(cache->lock);
  if (cache->generation != generation || cache->real.empty()) {
    const std::string configured = SystemRoot();
    if (configured.empty()) return "";
    char* real = ::realpath(configured.c_str(), nullptr);
    if (!real) return "";
    cache->generation = generation;
    cache->real = real;
    std::free(real);
  }
  return cache->real;
}

// Whether a link-free host path lies inside the namespace: the root or below it, but not in the
// platform's state folder.
bool InsideNamespace(const std::string& root, const std::string& path) {
  if (path == root) return true;
  std::string prefix = root.back() == '/' ? root : root + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  std::string_view rest(path.data() + prefix.size(), path.size() - prefix.size());
  std::string_view first = rest.substr(0, rest.find('/'));
  if (first != kStateFolderHost) return true;
  // The shares of the simulated network live in the state folder; a connected share is a link
  // under "\Network" that leads there.
  constexpr std::string_view kShares = "/network/";
  std::string_view below = rest.substr(first.size());
  return below.size() > kShares.size() && below.compare(0, kShares.size(), kShares) == 0;
}

bool IsStateFolder(std::string_view hostName) { return hostName == kStateFolderHost; }

}  // namespace files

namespace {

using files::InsideNamespace;
using files::RealRoot;

DWORD CheckName(std::u16string_view name, bool wildcards) {
  if (name.size() > kMaxNameLength) return ERROR_FILENAME_EXCED_RANGE;
  for (size_t i = 0; i < name.size(); ++i) {
    WCHAR c = name[i];
    if (c < 32) return ERROR_INVALID_NAME;
    switch (c) {
      case u'<': case u'>': case u':': case u'"': case u'|':
        return ERROR_INVALID_NAME;
      case u'*': case u'?':
        if (!wildcards) return ERROR_INVALID_NAME;
        break;
      default:
        break;
    }
    // A lone surrogate has no host spelling: it could never be found again.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) {
        return ERROR_INVALID_NAME;
      }
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return ERROR_INVALID_NAME;
    }
  }
  return ERROR_SUCCESS;
}

bool HasWildcards(std::u16string_view name) {
  return name.find_first_of(u"*?") != std::u16string_view::npos;
}

// A name folded for the case-insensitive look-up, kept on the stack: names hold 255 units at most.
class FoldedName {
 public:
  std::u16string_view view() const { return {units_, size_}; }
  // From a platform name.
  bool Assign(std::u16string_view name) {
    if (name.size() > kMaxNameLength) return false;
    size_ = name.size();
    for (size_t i = 0; i < size_; ++i) units_[i] = towlower(name[i]);
    return true;
  }
  // From a host name with no byte above ASCII, whose platform spelling is the same bytes; false
  // for any other.
  bool AssignAscii(std::string_view name) {
    if (name.size() > kMaxNameLength) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if (static_cast<unsigned char>(c) >= 0x80) return false;
      units_[i] = c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : static_cast<char16_t>(c);
    }
    size_ = name.size();
    return true;
  }

 private:
  char16_t units_[kMaxNameLength];
  size_t size_ = 0;
};

// The hash of a folded spelling, the same whether it comes as UTF-16 units or, when every unit is
// ASCII, as a host name's bytes folded on the way: eight bytes a step, so that a folder's names
// are hashed as they are read, without being copied into units first.
class FoldedHash {
 public:
  // Of a name's bytes with upper case folded; false when one is beyond ASCII.
  static bool OfAscii(std::string_view bytes, uint32_t& hash) {
    uint64_t h = kSeed;
    size_t at = 0;
    uint64_t high = 0;
    const char* data = bytes.data();
    const size_t size = bytes.size();
    for (; at + 8 <= size; at += 8) {
      const uint64_t word = Load<uint64_t>(data + at);
      high |= word;
      h = Mix(h, Lower(word));
    }
    if (at < size) {
      // The last bytes by loads that stay within the name, their overlaps the same bytes.
      const size_t rest = size - at;
      uint64_t word;
      if (size >= 8) {
        word = Load<uint64_t>(data + size - 8) >> (8 * (8 - rest));
      } else if (rest >= 4) {
        word = Load<uint32_t>(data) | uint64_t{Load<uint32_t>(data + rest - 4)} << (8 * (rest - 4));
      } else {
        word = uint64_t{static_cast<unsigned char>(data[0])} |
               uint64_t{static_cast<unsigned char>(data[rest / 2])} << (8 * (rest / 2)) |
               uint64_t{static_cast<unsigned char>(data[rest - 1])} << (8 * (rest - 1));
      }
      high |= word;
      h = Mix(h, Lower(word));
    }
    if (high & kHighBits) return false;
    hash = Finish(h, bytes.size());
    return true;
  }
  static uint32_t OfUnits(std::u16string_view units) {
    if (std::all_of(units.begin(), units.end(), [](char16_t c) { return c < 0x80; })) {
      char bytes[kMaxNameLength];
      const size_t size = std::min(units.size(), kMaxNameLength);
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(units[i]);
      uint32_t hash = 0;
      OfAscii({bytes, size}, hash);
      return hash;
    }
    uint64_t h = ~kSeed;
    for (size_t at = 0; at < units.size(); at += 4) {
      uint64_t word = 0;
      for (size_t i = at; i < std::min(at + 4, units.size()); ++i) word |= uint64_t{units[i]} << (16 * (i - at));
      h = Mix(h, word);
    }
    return Finish(h, units.size());
  }

 private:
  static constexpr uint64_t kSeed = 0x243F6A8885A308D3ULL;
  static constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  static constexpr uint64_t kOnes = 0x0101010101010101ULL;
  template <typename Word>
  static Word Load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  // 'A' to 'Z' made lower case in each byte of a word of ASCII bytes.
  static uint64_t Lower(uint64_t word) {
    const uint64_t fromA = word + kOnes * (0x80 - 'A');
    const uint64_t pastZ = word + kOnes * (0x80 - 'Z' - 1);
    return word | ((fromA & ~pastZ & kHighBits) >> 2);
  }
  static uint64_t Mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
  }
  static uint32_t Finish(uint64_t h, size_t size) {
    h = (h ^ size) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
  }
};

// The names of a host folder, each under the hash of its folded spelling: one block of the stored
// names, each after its length, and one table of slots of eight bytes, so that reading a folder
// of 10,000 names allocates a few times, not for every name, and touches little new memory. Two
// host names may differ only in case: both are kept.
class FolderNames {
 public:
  // Room for about `names` names of `bytes` in all.
  void Reserve(size_t names, size_t bytes) {
    if (names > m_used) Rebuild(SlotsFor(names));
    m_bytes.reserve(bytes);
  }
  // Gives back the room that a folder's size promised and its names did not take.
  void Fit() {
    if (m_slots.size() > 64 && m_slots.size() > 8 * m_used) Rebuild(SlotsFor(m_used));
    if (m_bytes.capacity() > 2 * m_bytes.size() + 4096) m_bytes.shrink_to_fit();
  }
  // Adds a stored name under the hash of its folded spelling; false when it was there already.
  bool Add(std::string_view name, uint32_t hash);
  bool Remove(std::string_view name, uint32_t hash);
  // The stored name of a folded one: `exact` when it is stored, else the smallest; false when
  // none folds to it.
  bool Find(const FoldedName& key, std::string_view exact, std::string& storedName) const;

 private:
  // Where a slot's name lies in the block, or that it has none: the block starts with a byte
  // that no name takes.
  static constexpr uint32_t kEmpty = 0;
  static constexpr uint32_t kGone = UINT32_MAX;
  struct Slot {
    uint32_t hash = 0;
    uint32_t offset = kEmpty;  // of the name's length, the name after it
    bool used() const { return offset != kEmpty && offset != kGone; }
  };
  // A table that many names fill to two thirds at most.
  static size_t SlotsFor(size_t names) {
    size_t slots = 16;
    while (2 * slots < 3 * names) slots *= 2;
    return slots;
  }
  std::string_view NameAt(const Slot& slot) const {
    return {m_bytes.data() + slot.offset + 1, static_cast<unsigned char>(m_bytes[slot.offset])};
  }
  bool SameName(const Slot& slot, uint32_t hash, std::string_view name) const {
    return slot.hash == hash && slot.used() && NameAt(slot) == name;
  }
  // Appends a name to the block; answers its offset.
  static uint32_t Append(std::string& bytes, std::string_view name) {
    if (bytes.empty()) bytes.push_back('\0');
    const auto offset = static_cast<uint32_t>(bytes.size());
    bytes.push_back(static_cast<char>(name.size()));
    bytes.append(name);
    return offset;
  }
  // The same names in a table of `slots`, without the room of the names gone.
  void Rebuild(size_t slots);

  std::string m_bytes;
  std::vector<Slot> m_slots;  // a power of two of them, at most three quarters not empty
  size_t m_used = 0;
  size_t m_gone = 0;
  size_t m_goneBytes = 0;
};

void FolderNames::Rebuild(size_t slots) {
  std::vector<Slot> table(slots);
  std::string bytes;
  bytes.reserve(m_bytes.size() - m_goneBytes);
  const size_t mask = slots - 1;
  for (const Slot& slot : m_slots) {
    if (!slot.used()) continue;
    size_t at = slot.hash & mask;
    while (table[at].offset != kEmpty) at = (at + 1) & mask;
    table[at] = Slot{slot.hash, Append(bytes, NameAt(slot))};
  }
  m_slots = std::move(table);
  m_bytes = std::move(bytes);
  m_gone = 0;
  m_goneBytes = 0;
}

bool FolderNames::Add(std::string_view name, uint32_t hash) {
  if ((m_used + m_gone + 1) * 4 > m_slots.size() * 3) Rebuild(SlotsFor(m_used + 1));
  const size_t mask = m_slots.size() - 1;
  size_t free = m_slots.size();
  size_t at = hash & mask;
  for (; m_slots[at].offset != kEmpty; at = (at + 1) & mask) {
    if (SameName(m_slots[at], hash, name)) return false;
    if (m_slots[at].offset == kGone && free == m_slots.size()) free = at;
  }
  if (free != m_slots.size()) {
    at = free;
    --m_gone;
  }
  m_slots[at] = Slot{hash, Append(m_bytes, name)};
  ++m_used;
  return true;
}

bool FolderNames::Remove(std::string_view name, uint32_t hash) {
  if (m_slots.empty()) return false;
  const size_t mask = m_slots.size() - 1;
  for (size_t at = hash & mask; m_slots[at].offset != kEmpty; at = (at + 1) & mask) {
    Slot& slot = m_slots[at];
    if (!SameName(slot, hash, name)) continue;
    m_goneBytes += 1 + name.size();
    slot.offset = kGone;
    --m_used;
    ++m_gone;
    // A folder that keeps changing leaves no growing trail of names gone.
    if (m_goneBytes > 4096 && m_goneBytes * 2 > m_bytes.size()) Rebuild(m_slots.size());
    return true;
  }
  return false;
}

// The names of a host folder by their folded spelling, each with every stored name that folds
// to it, for the folder `stamp` names.
//
// An index is kept valid in one of two ways. With a watch on the folder, every change of its
// names by any process is queued before the changing call returns; the queue is drained before
// a look-up, so the index follows every change without reading the folder again. Without one,
// the index holds only for the folder's change and modification times, and only when they lie
// at least a second before the listing was read, so that a later change cannot carry the same
// times even on a file system that counts in seconds. The same rule spares a watched index the
// drain: a folder whose times were settled when its changes were last applied, and are the same
// now, has not changed since.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec changed {};

  FolderStamp() = default;
  explicit FolderStamp(const struct stat& st)
      : device(st.st_dev), inode(st.st_ino), modified(st.st_mtim), changed(st.st_ctim) {}
  bool SameFolder(const FolderStamp& other) const { return device == other.device && inode == other.inode; }
  bool operator==(const FolderStamp& other) const {
    return SameFolder(other) && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct FolderIndex {
  std::string folder;
  FolderStamp stamp;  // the folder listed, and its times then
  bool atRoot = false;
  int watch = -1;  // the folder's watch; -1 when the index holds by the folder's times
  // Read by one thread outside the lock: the changes other threads drain meanwhile wait in
  // `journal` (true: made, false: gone), in their order.
  bool listing = false;
  std::vector<std::pair<bool, std::string>> journal;
  bool dropped = false;  // no longer kept
  // The folder's times seen before its changes were last applied, and whether they spare the
  // drain while they stay so.
  FolderStamp applied;
  bool appliedSettled = false;
  size_t count = 0;  // names counted in the indexes' total
  FolderNames stored;
};

struct FolderIndexes {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<FolderIndex>> byFolder;
  std::unordered_map<int, std::shared_ptr<FolderIndex>> byWatch;
  size_t names = 0;  // over every index kept
  int watches = -1;  // the watch instance of this process; -1 when it has none
  bool watchesTried = false;
  bool watchesAllowed = true;
};

constexpr long long kSettledNanoseconds = 1'000'000'000;
// What the indexes may hold in all, some megabytes at most.
constexpr size_t kMaxIndexedFolders = 64;
constexpr size_t kMaxIndexedNames = 50000;
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// Set in a forked child, whose queue and indexes are its parent's: it makes its own.
std::atomic<bool> forkedChild{false};
std::atomic<void (*)(const std::string&)> folderListed{nullptr};

// Atomic because the fork handlers read it on whatever thread forks, which may not be the one
// that made the indexes.
std::atomic<FolderIndexes*> theIndexes{nullptr};

// A fork waits for a look-up under way: a child whose copy of the lock was held by another
// thread at the fork would wait for it forever.
void IndexesBeforeFork() { theIndexes.load(std::memory_order_acquire)->lock.lock(); }
void IndexesAfterForkInParent() { theIndexes.load(std::memory_order_acquire)->lock.unlock(); }
void IndexesAfterForkInChild() {
  forkedChild.store(true, std::memory_order_relaxed);
  theIndexes.load(std::memory_order_acquire)->lock.unlock();
}

FolderIndexes& Indexes() {
  static auto* indexes = [] {
    auto* made = new FolderIndexes;  // files may be touched from destructors
    theIndexes.store(made, std::memory_order_release);
    ::pthread_atfork(IndexesBeforeFork, IndexesAfterForkInParent, IndexesAfterForkInChild);
    return made;
  }();
  return *indexes;
}

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

bool Settled(const FolderStamp& stamp, const struct timespec& now) {
  const long long settled = Nanoseconds(now) - kSettledNanoseconds;
  return Nanoseconds(stamp.modified) < settled && Nanoseconds(stamp.changed) < settled;
}

// Whether a watched index may skip the drain while the folder shows these times: settled, and on
// a file system that keeps parts of a second (where one counts in seconds or two, a change can
// carry the times of the one before it).
bool SparesDrain(const FolderStamp& stamp, const struct timespec& now) {
  return Settled(stamp, now) && stamp.modified.tv_nsec != 0 && stamp.changed.tv_nsec != 0;
}

// The folded platform spelling of a host name; false when the name is not part of the namespace
// or no platform spelling leads back to it.
bool ListedName(std::string_view candidate, bool atRoot, FoldedName& key) {
  if (candidate.empty() || candidate == "." || candidate == "..") return false;
  if (atRoot && candidate == kStateFolderHost) return false;
  if (key.AssignAscii(candidate)) return true;
  const std::u16string wide = FromUtf8(candidate);
  return ToUtf8(wide) == candidate && key.Assign(wide);
}

// The hash of a host name's folded platform spelling; false as for ListedName.
bool ListedHash(std::string_view candidate, bool atRoot, uint32_t& hash) {
  if (candidate.empty() || candidate.size() > kMaxNameLength) return false;
  if (candidate[0] == '.' && (candidate == "." || candidate == ".." || (atRoot && candidate == kStateFolderHost))) {
    return false;
  }
  if (FoldedHash::OfAscii(candidate, hash)) return true;
  FoldedName key;
  if (!ListedName(candidate, atRoot, key)) return false;
  hash = FoldedHash::OfUnits(key.view());
  return true;
}

bool FolderNames::Find(const FoldedName& key, std::string_view exact, std::string& storedName) const {
  if (m_slots.empty()) return false;
  const uint32_t hash = FoldedHash::OfUnits(key.view());
  const size_t mask = m_slots.size() - 1;
  std::string_view smallest;
  bool found = false;
  for (size_t at = hash & mask; m_slots[at].offset != kEmpty; at = (at + 1) & mask) {
    const Slot& slot = m_slots[at];
    if (slot.hash != hash || !slot.used()) continue;
    const std::string_view name = NameAt(slot);
    FoldedName folded;
    if (!ListedName(name, false, folded) || folded.view() != key.view()) continue;
    if (!exact.empty() && name == exact) {
      storedName.assign(exact);
      return true;
    }
    if (!found || name < smallest) smallest = name;
    found = true;
  }
  if (found) storedName.assign(smallest);
  return found;
}

// Applies a change of a name to a listing; answers how the count of names changed.
int ApplyChange(FolderNames& stored, bool made, std::string_view name, bool atRoot) {
  uint32_t hash = 0;
  if (!ListedHash(name, atRoot, hash)) return 0;
  if (made) return stored.Add(name, hash) ? 1 : 0;
  return stored.Remove(name, hash) ? -1 : 0;
}

// The folder's names, read now; errno on failure. `same` tells whether the folder read is the
// one `stamp` names (a folder replaced meanwhile is listed, but its listing is not kept).
int ReadFolder(const std::string& folder, const FolderStamp& stamp, bool atRoot, FolderNames& stored, size_t& count,
               bool& same) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  same = ::fstat(fd, &st) == 0 && FolderStamp(st).SameFolder(stamp);
  if (same && st.st_size > 0) {
    // A folder's size follows its names (some 16 to 40 bytes each where it counts in bytes): the
    // table is made once, not grown name by name.
    const size_t size = std::min<size_t>(static_cast<size_t>(st.st_size), 32 * kMaxIndexedNames);
    stored.Reserve(size / 32, size / 2);
  }
  // The kernel's records are taken where they lie, a bufferful a call; a bigger buffer saves
  // nothing, the cost is the kernel's for each name.
  alignas(struct dirent64) char buffer[32768];
  int error = 0;
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name,
                                  ::strnlen(entry->d_name, entry->d_reclen - offsetof(struct dirent64, d_name)));
      uint32_t hash = 0;
      if (ListedHash(name, atRoot, hash) && stored.Add(name, hash)) ++count;
    }
  }
  stored.Fit();
  ::close(fd);
  return error;
}

// Takes its own reference: the maps may hold the last ones.
void DropIndex(FolderIndexes& indexes, std::shared_ptr<FolderIndex> dropped) {
  FolderIndex& index = *dropped;
  if (index.dropped) return;
  index.dropped = true;
  auto it = indexes.byFolder.find(index.folder);
  if (it != indexes.byFolder.end() && it->second.get() == &index) indexes.byFolder.erase(it);
  if (index.watch >= 0) {
    indexes.byWatch.erase(index.watch);
    ::inotify_rm_watch(indexes.watches, index.watch);
  }
  indexes.names -= index.count;
  index.count = 0;
  index.journal.clear();
}

void DropAll(FolderIndexes& indexes, const FolderIndex* except = nullptr) {
  std::vector<std::shared_ptr<FolderIndex>> all;
  all.reserve(indexes.byFolder.size());
  for (const auto& [folder, index] : indexes.byFolder) {
    if (index.get() != except) all.push_back(index);
  }
  for (const auto& index : all) DropIndex(indexes, index);
}

// The watch instance of this process, made on first use; -1 when none can be had.
int Watches(FolderIndexes& indexes) {
  if (forkedChild.load(std::memory_order_relaxed) && forkedChild.exchange(false, std::memory_order_relaxed)) {
    // The parent's queue would steal its events; the child's own changes make its own.
    if (indexes.watches >= 0) ::close(indexes.watches);
    for (const auto& [folder, index] : indexes.byFolder) index->dropped = true;
    indexes.byWatch.clear();
    indexes.byFolder.clear();
    indexes.names = 0;
    indexes.watches = -1;
    indexes.watchesTried = false;
  }
  if (!indexes.watchesTried && indexes.watchesAllowed) {
    indexes.watchesTried = true;
    indexes.watches = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  return indexes.watches;
}

// A name made or gone from a watched folder (not the folder itself).
bool IsNameChange(const struct inotify_event& event) {
  return event.len != 0 && (event.mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) != 0;
}

// Applies every queued change to the watched indexes.
void DrainChanges(FolderIndexes& indexes) {
  if (indexes.watches < 0 || indexes.byWatch.empty()) return;
  alignas(struct inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = ::read(indexes.watches, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0 && errno == EAGAIN) return;
    if (length <= 0) {
      // A queue that cannot be read can no longer vouch for any index.
      DropAll(indexes);
      return;
    }
    // Within one read only the last change of a name counts: each sets whether the name is
    // there. A save's temporary name, made and renamed away, then costs the index nothing.
    std::array<const struct inotify_event*, 32> events;
    size_t eventCount = 0;
    bool coalesce = true;
    for (ssize_t at = 0; at < length && coalesce;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (eventCount == events.size()) coalesce = false;
      else events[eventCount++] = event;
    }
    auto changesLater = [&](size_t at, const struct inotify_event& event) {
      if (!coalesce || !IsNameChange(event)) return false;
      for (size_t later = at + 1; later < eventCount; ++later) {
        const struct inotify_event& other = *events[later];
        if (other.wd == event.wd && IsNameChange(other) && std::strcmp(other.name, event.name) == 0) return true;
      }
      return false;
    };
    size_t next = 0;
    for (ssize_t at = 0; at < length; ++next) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (changesLater(next, *event)) continue;
      if (event->mask & IN_Q_OVERFLOW) {
        DropAll(indexes);
        continue;
      }
      auto watched = indexes.byWatch.find(event->wd);
      if (watched == indexes.byWatch.end()) continue;
      const std::shared_ptr<FolderIndex> watchedIndex = watched->second;
      FolderIndex& index = *watchedIndex;
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        DropIndex(indexes, watchedIndex);
        continue;
      }
      const bool made = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
      if (!made && !(event->mask & (IN_DELETE | IN_MOVED_FROM))) continue;
      const std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
      if (index.listing) {
        if (index.journal.size() >= kMaxIndexedNames) {
          DropIndex(indexes, watchedIndex);
        } else {
          index.journal.emplace_back(made, name);
        }
        continue;
      }
      const int change = ApplyChange(index.stored, made, name, index.atRoot);
      if (change > 0) {
        ++index.count;
        if (++indexes.names > kMaxIndexedNames) DropIndex(indexes, watchedIndex);
      } else if (change < 0) {
        --index.count;
        --indexes.names;
      }
    }
    // A read that left room for another event of the longest name took all that was queued:
    // every change whose call has returned is in it.
    if (static_cast<size_t>(length) + sizeof(struct inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
  }
}

// The stored name of a folded name; the exact spelling when it is stored, else the smallest.
int TakeFound(const FolderNames& stored, const FoldedName& key, std::string_view exact, std::string& storedName) {
  return stored.Find(key, exact, storedName) ? 0 : ENOENT;
}

// Whether an index holds for its folder as `stamp` shows it now, without draining the queue. The
// caller holds the lock.
bool IsCurrent(const FolderIndex& index, const FolderStamp& stamp) {
  if (index.listing) return false;
  if (index.watch < 0) return index.stamp == stamp;
  return index.appliedSettled && index.applied == stamp;
}

// Keeps a listed index within the limits; the caller holds the lock.
void Keep(FolderIndexes& indexes, FolderIndex& index, size_t count) {
  if (indexes.byFolder.size() > kMaxIndexedFolders || indexes.names + count > kMaxIndexedNames) {
    DropAll(indexes, &index);
  }
  index.count = count;
  indexes.names += count;
}

// The stored name of `name` in a host folder, found without regard to case; ENOENT when absent.
// `folderStat` is the folder's stat taken on the way to it, null when none was.
int FindFolded(const std::string& folder, const struct stat* folderStat, std::u16string_view name, bool atRoot,
               std::string& storedName) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat own;
  if (!folderStat) {
    if (::stat(folder.c_str(), &own) != 0) return errno;
    folderStat = &own;
  }
  const FolderStamp stamp(*folderStat);
  FoldedName key;
  if (!key.Assign(name)) return ENOENT;
  FolderIndexes& indexes = Indexes();
  std::shared_ptr<FolderIndex> fresh;
  bool keepByTimes = true;
  {
    std::lock_guard guard(indexes.lock);
    const int watches = Watches(indexes);
    auto it = indexes.byFolder.find(folder);
    std::shared_ptr<FolderIndex> known = it != indexes.byFolder.end() ? it->second : nullptr;
    if (known && IsCurrent(*known, stamp)) return TakeFound(known->stored, key, {}, storedName);
    DrainChanges(indexes);
    // A drain only drops indexes; it makes none.
    bool listedElsewhere = false;
    if (known && !known->dropped) {
      FolderIndex& index = *known;
      if (index.listing) {
        // Another thread reads it: read it here too, and leave the keeping to that thread.
        listedElsewhere = true;
        keepByTimes = false;
      } else if (index.watch >= 0 ? index.stamp.SameFolder(stamp) : index.stamp == stamp) {
        if (index.watch >= 0) {
          index.applied = stamp;
          index.appliedSettled = SparesDrain(stamp, now);
        }
        return TakeFound(index.stored, key, {}, storedName);
      } else {
        DropIndex(indexes, known);
      }
    }
    if (!listedElsewhere && watches >= 0) {
      // The watch comes first: a change while the folder is read is then both listed and
      // queued, and applying it again changes nothing.
      const int watch = ::inotify_add_watch(watches, folder.c_str(), kWatchedEvents);
      if (watch >= 0) {
        // The same folder under another path shares the watch: one index per watch.
        auto other = indexes.byWatch.find(watch);
        if (other != indexes.byWatch.end()) {
          std::shared_ptr<FolderIndex> otherIndex = other->second;
          indexes.byWatch.erase(other);
          otherIndex->watch = -1;  // the watch itself stays, for this index
          DropIndex(indexes, otherIndex);
        }
        fresh = std::make_shared<FolderIndex>();
        fresh->folder = folder;
        fresh->stamp = fresh->applied = stamp;
        fresh->appliedSettled = SparesDrain(stamp, now);
        fresh->atRoot = atRoot;
        fresh->watch = watch;
        fresh->listing = true;
        indexes.byFolder[folder] = fresh;
        indexes.byWatch[watch] = fresh;
      }
    }
  }
  if (fresh) {
    // Read outside the lock: the other threads' look-ups go on, and the changes they drain
    // meanwhile wait in the journal.
    FolderNames listed;
    size_t count = 0;
    bool same = false;
    const int error = ReadFolder(folder, stamp, atRoot, listed, count, same);
    if (auto listedHook = folderListed.load(std::memory_order_acquire)) listedHook(folder);
    std::lock_guard guard(indexes.lock);
    DrainChanges(indexes);
    if (!fresh->dropped && (error || !same)) DropIndex(indexes, fresh);
    if (error) return error;
    if (fresh->dropped) return TakeFound(listed, key, {}, storedName);
    for (const auto& [made, changed] : fresh->journal) {
      const int change = ApplyChange(listed, made, changed, atRoot);
      if (change > 0) ++count;
      if (change < 0) --count;
    }
    fresh->journal = {};
    fresh->stored = std::move(listed);
    fresh->listing = false;
    if (count > kMaxIndexedNames) {
      const int found = TakeFound(fresh->stored, key, {}, storedName);
      DropIndex(indexes, fresh);
      return found;
    }
    Keep(indexes, *fresh, count);
    return TakeFound(fresh->stored, key, {}, storedName);
  }
  // No watch: the index holds only while the folder's times stay as they were.
  FolderNames listed;
  size_t count = 0;
  bool same = false;
  if (int error = ReadFolder(folder, stamp, atRoot, listed, count, same)) return error;
  const int found = TakeFound(listed, key, {}, storedName);
  if (keepByTimes && Settled(stamp, now) && same && count <= kMaxIndexedNames) {
    auto kept = std::make_shared<FolderIndex>();
    kept->folder = folder;
    kept->stamp = stamp;
    kept->atRoot = atRoot;
    kept->stored = std::move(listed);
    std::lock_guard guard(indexes.lock);
    auto it = indexes.byFolder.find(folder);
    if (it != indexes.byFolder.end()) DropIndex(indexes, it->second);
    indexes.byFolder[folder] = kept;
    Keep(indexes, *kept, count);
  }
  return found;
}

enum class Indexed { kUnknown, kAbsent, kFound };

// A name looked up in the index of its folder, when the index holds without draining the queue:
// then an absent name costs no host call at all.
Indexed FindIndexed(const std::string& folder, const struct stat& folderStat, std::u16string_view name,
                    std::string_view nameUtf8, std::string& storedName) {
  FoldedName key;
  if (!key.Assign(name)) return Indexed::kUnknown;
  const FolderStamp stamp(folderStat);
  FolderIndexes& indexes = Indexes();
  std::lock_guard guard(indexes.lock);
  Watches(indexes);
  auto it = indexes.byFolder.find(folder);
  if (it == indexes.byFolder.end() || !IsCurrent(*it->second, stamp)) return Indexed::kUnknown;
  return TakeFound(it->second->stored, key, nameUtf8, storedName) == 0 ? Indexed::kFound : Indexed::kAbsent;
}

// Finds a name in a host folder, exactly first, then by case-insensitive comparison. Returns 0
// and the stored name with its lstat, or an errno (ENOENT when absent). `folderStat` is the
// folder's stat taken on the way to it, null when none was; a new name at the end of a path is
// often known absent from the folder's index alone. `folder` is given back as it came.
int FindEntry(std::string& folder, const struct stat* folderStat, std::u16string_view name, const std::string& nameUtf8,
              bool atRoot, bool last, std::string& storedName, struct stat& st) {
  const size_t folderLength = folder.size();
  auto lstatIn = [&](const std::string& entry) {
    folder.append(1, '/').append(entry);
    const int error = ::lstat(folder.c_str(), &st) == 0 ? 0 : errno;
    folder.resize(folderLength);
    return error;
  };
  if (folderStat && last) {
    const Indexed indexed = FindIndexed(folder, *folderStat, name, nameUtf8, storedName);
    if (indexed == Indexed::kAbsent) return ENOENT;
    if (indexed == Indexed::kFound) return lstatIn(storedName);
  }
  if (int error = lstatIn(nameUtf8); error != ENOENT) {
    if (error == 0) storedName = nameUtf8;
    return error;
  }
  if (int error = FindFolded(folder, folderStat, name, atRoot, storedName)) return error;
  return lstatIn(storedName);
}

WCHAR Fold(WCHAR c) { return towlower(c); }

// The host spelling of a platform name, into a buffer kept from the name before.
void AssignHostName(std::string& host, std::u16string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; })) {
    host.resize(name.size());
    std::transform(name.begin(), name.end(), host.begin(), [](char16_t c) { return static_cast<char>(c); });
  } else {
    host = ToUtf8(name);
  }
}

}  // namespace

DWORD ResolvePath(LPCWSTR platformPath, ResolvedPath& out, unsigned flags) {
  out = ResolvedPath{};
  if (!platformPath) return ERROR_INVALID_PARAMETER;
  size_t length = wcsnlen(platformPath, MAX_PATH);
  if (length >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  if (length == 0) return ERROR_PATH_NOT_FOUND;
  // "\\server\share" and "\\.\device" name things beyond the board's own file system.
  if (length >= 2 && IsSeparator(platformPath[0]) && IsSeparator(platformPath[1])) {
    return ERROR_ACCESS_DENIED;
  }

  std::u16string_view path(platformPath, length);
  std::vector<std::u16string_view> parts;
  parts.reserve(8);
  for (size_t i = 0; i < length;) {
    while (i < length && IsSeparator(path[i])) ++i;
    size_t start = i;
    while (i < length && !IsSeparator(path[i])) ++i;
    if (i == start) break;
    std::u16string_view part = path.substr(start, i - start);
    if (part == u".") continue;
    if (part == u"..") {
      if (parts.empty()) return ERROR_ACCESS_DENIED;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out.trailingSeparator = IsSeparator(path.back());
  for (size_t k = 0; k < parts.size(); ++k) {
    bool wildcards = (flags & kResolveWildcards) != 0 && k + 1 == parts.size();
    if (DWORD error = CheckName(parts[k], wildcards)) return error;
  }

  std::string root = RealRoot();
  if (root.empty()) return ERROR_PATH_NOT_FOUND;
  if (parts.empty()) {
    out.host = out.entry = root;
    out.platform = u"\\";
    out.exists = out.isDirectory = out.isRoot = true;
    return ERROR_SUCCESS;
  }
  if (parts[0].size() == std::char_traits<char16_t>::length(kStateFolder) &&
      _wcsnicmp(parts[0].data(), kStateFolder, parts[0].size()) == 0) {
    return ERROR_ACCESS_DENIED;
  }

  out.spelled = parts.back();
  out.platform.reserve(length + 1);
  // The host path of the folder looked in; each name is appended to it in turn.
  std::string current;
  current.reserve(root.size() + 1 + 3 * length);
  current = root;
  struct stat folderStat {};  // of `current`, below the root: the look-up of the next name needs it
  std::string nameUtf8, stored, linkEntry;
  std::u16string converted;
  for (size_t k = 0; k < parts.size(); ++k) {
    const bool last = k + 1 == parts.size();
    const std::u16string_view name = parts[k];
    AssignHostName(nameUtf8, name);
    if (nameUtf8.size() > NAME_MAX) return ERROR_FILENAME_EXCED_RANGE;
    auto absent = [&] {
      current.append(1, '/').append(nameUtf8);
      out.entry = current;
      out.host = std::move(current);
      out.platform += u'\\';
      out.platform += name;
      out.name = name;
      return ERROR_SUCCESS;
    };
    if (last && HasWildcards(name)) return absent();
    struct stat st;
    int error = FindEntry(current, k == 0 ? nullptr : &folderStat, name, nameUtf8, k == 0, last, stored, st);
    if (error == ENOENT) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      return absent();
    }
    if (error) return error == ENOTDIR ? ERROR_PATH_NOT_FOUND : files::ErrorFromErrno(error);

    current.append(1, '/').append(stored);
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
      // A link is followed only when its whole target stays inside the namespace.
      char* target = ::realpath(current.c_str(), nullptr);
      if (!target) return ERROR_ACCESS_DENIED;
      if (last) linkEntry = current;
      current = target;
      std::free(target);
      if (!InsideNamespace(root, current) || ::stat(current.c_str(), &st) != 0) {
        return ERROR_ACCESS_DENIED;
      }
    }
    std::u16string_view storedName = name;
    if (stored != nameUtf8) {
      converted = FromUtf8(stored);
      storedName = converted;
    }
    out.platform += u'\\';
    out.platform += storedName;
    if (k == 0 && (!last || S_ISDIR(st.st_mode))) out.volume = storedName;
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      folderStat = st;
      continue;
    }
    out.entry = link ? std::move(linkEntry) : current;
    out.host = std::move(current);
    out.name = storedName;
    out.found = st;
    out.exists = true;
    out.isDirectory = S_ISDIR(st.st_mode);
    if (out.trailingSeparator && !out.isDirectory) return ERROR_INVALID_NAME;
  }
  return ERROR_SUCCESS;
}

DWORD ResolvePath(LPCWSTR platformPath, std::string& hostPath) {
  ResolvedPath resolved;
  DWORD error = ResolvePath(platformPath, resolved);
  hostPath = error == ERROR_SUCCESS ? std::move(resolved.host) : std::string();
  return error;
}

std::u16string ToPlatformPath(const std::string& hostPath) {
  std::string root = RealRoot();
  if (root.empty() || hostPath.empty()) return {};
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
  if (ec) return {};
  std::string path = std::filesystem::weakly_canonical(absolute, ec).string();
  if (ec) return {};
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!InsideNamespace(root, path)) return {};
  if (path == root) return u"\\";
  std::u16string result = u"\\" + FromUtf8(std::string_view(path).substr(root.size() + 1));
  std::replace(result.begin(), result.end(), u'/', u'\\');
  return result;
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // A dot followed only by stars also matches the end of a name: "*.*" and "name.*" match
  // names without an extension.
  if (p < pattern.size() && pattern[p] == u'.') {
    size_t q = p + 1;
    while (q < pattern.size() && pattern[q] == u'*') ++q;
    if (q == pattern.size()) return true;
  }
  return p == pattern.size();
}

namespace files {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
  }
}

void UseFolderWatches(bool use) {
  FolderIndexes& indexes = Indexes();
  std::lock_guard guard(indexes.lock);
  DropAll(indexes);
  if (indexes.watches >= 0) ::close(indexes.watches);
  indexes.watches = -1;
  indexes.watchesTried = false;
  indexes.watchesAllowed = use;
}

void OnFolderListed(void (*listed)(const std::string& hostFolder)) {
  folderListed.store(listed, std::memory_order_release);
}

bool IsValidName(std::u16string_view name) {
  return !name.empty() && CheckName(name, false) == ERROR_SUCCESS;
}

bool Resolve(LPCWSTR path, ResolvedPath& resolved, unsigned flags) {
  DWORD error = ResolvePath(path, resolved, flags);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  return true;
}

}  // namespace files
}  // namespace platform
