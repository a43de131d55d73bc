// The sizes given to volumes belong to the board's disks, not to a program: one table in shared
// memory per system root, which every program of the root maps on its first file call and keeps
// until it ends. Writes of every program count against the same free space.
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SharedSegment.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

namespace platform::files {
namespace {

constexpr uint32_t kVolumesMark = 0x4C4F5653;  // "SVOL"
constexpr uint32_t kVolumesLayout = 1;
constexpr size_t kMaxVolumes = 32;
constexpr size_t kKeyChars = 32;  // mount point names are short ("storage card")

struct SharedVolume {
  uint32_t used;
  uint32_t keyLength;
  char16_t key[kKeyChars];
  uint64_t total;
  uint64_t free;
};

struct VolumeSegment {
  SharedSegmentHeader header;
  SharedVolume volumes[kMaxVolumes];
};

struct State {
  std::mutex lock;
  std::map<std::string, SharedSegment*> segments;  // by system root, mapped until exit
  std::vector<SharedSegment*> inherited;          // a forked child's parent's, never left
  bool exitHandler = false;
};

State& TheState() {
  static auto* state = new State;  // used by threads that end during static destruction
  return *state;
}

void LeaveAll() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  // The mappings stay: threads may still write files while the process ends.
  for (auto& [root, segment] : state.segments) segment->Leave(true, true);
}

// A forked child is no holder of its parent's segments: it maps them again when it needs them.
// The parent's objects are left as they are, since ending them would leave in its name.
void ForgetInChild() {
  State& state = TheState();
  new (&state.lock) std::mutex;
  for (auto& [root, segment] : state.segments) state.inherited.push_back(segment);
  state.segments.clear();
}

const bool g_forkHandlerInstalled = [] {
  pthread_atfork(nullptr, nullptr, &ForgetInChild);
  return true;
}();

// The table of the current system root; null when it cannot be mapped (sizes then are the host's).
VolumeSegment* CurrentTable() {
  std::string root = SystemRoot();
  State& state = TheState();
  std::lock_guard guard(state.lock);
  auto found = state.segments.find(root);
  if (found != state.segments.end()) return found->second->As<VolumeSegment>();
  auto* segment = new SharedSegment;
  bool existed = false;
  SharedSegmentLayout layout{kVolumesMark, kVolumesLayout, sizeof(VolumeSegment), sizeof(VolumeSegment)};
  if (segment->Open(SharedNamePrefix() + "volumes", layout, SharedSegment::Mode::CreateOrJoin, existed) !=
      ERROR_SUCCESS) {
    delete segment;
    return nullptr;
  }
  state.segments.emplace(root, segment);
  if (!state.exitHandler) {
    state.exitHandler = true;
    std::atexit(&LeaveAll);
  }
  return segment->As<VolumeSegment>();
}

bool SameKey(const SharedVolume& volume, const std::u16string& key) {
  return volume.used && volume.keyLength == key.size() &&
         std::memcmp(volume.key, key.data(), key.size() * sizeof(char16_t)) == 0;
}

// With the table's lock held: the volume of `key`, or null.
SharedVolume* Find(VolumeSegment* table, const std::u16string& key) {
  for (SharedVolume& volume : table->volumes) {
    if (SameKey(volume, key)) return &volume;
  }
  return nullptr;
}

// Runs `use` on the volume of `key` with the table locked; false when the volume has no size.
template <typename Use>
bool WithVolume(const std::u16string& key, Use use) {
  VolumeSegment* table = CurrentTable();
  if (!table) return false;
  SharedSegmentLock lock(&table->header);
  if (!lock) return false;
  SharedVolume* volume = Find(table, key);
  if (!volume) return false;
  use(*volume);
  return true;
}

}  // namespace

bool ReserveSpace(const std::u16string& volumeKey, ULONGLONG bytes) {
  if (bytes == 0) return true;
  bool fits = true;
  WithVolume(volumeKey, [&](SharedVolume& volume) {
    fits = bytes <= volume.free;
    if (fits) volume.free -= bytes;
  });
  return fits;
}

bool CountsSpace(const std::u16string& volumeKey) {
  return WithVolume(volumeKey, [](SharedVolume&) {});
}

void ReleaseSpace(const std::u16string& volumeKey, ULONGLONG bytes) {
  if (bytes == 0) return;
  WithVolume(volumeKey, [&](SharedVolume& volume) {
    volume.free = bytes > volume.total - volume.free ? volume.total : volume.free + bytes;
  });
}

bool QueryVolumeSize(const std::u16string& volumeKey, ULONGLONG& total, ULONGLONG& free) {
  return WithVolume(volumeKey, [&](SharedVolume& volume) {
    total = volume.total;
    free = volume.free;
  });
}

}  // namespace platform::files

namespace platform {

void SetVolumeSize(std::u16string_view mount, ULONGLONG totalBytes, ULONGLONG freeBytes) {
  const std::u16string key = files::VolumeKey(mount);
  if (key.size() > files::kKeyChars) return;
  files::VolumeSegment* table = files::CurrentTable();
  if (!table) return;
  SharedSegmentLock lock(&table->header);
  if (!lock) return;
  files::SharedVolume* volume = files::Find(table, key);
  for (size_t i = 0; !volume && i < files::kMaxVolumes; ++i) {
    if (!table->volumes[i].used) volume = &table->volumes[i];
  }
  if (!volume) return;
  volume->used = 1;
  volume->keyLength = static_cast<uint32_t>(key.size());
  std::memcpy(volume->key, key.data(), key.size() * sizeof(char16_t));
  volume->total = totalBytes;
  volume->free = freeBytes < totalBytes ? freeBytes : totalBytes;
}

void ResetVolumeSizes() {
  files::VolumeSegment* table = files::CurrentTable();
  if (!table) return;
  SharedSegmentLock lock(&table->header);
  if (!lock) return;
  for (files::SharedVolume& volume : table->volumes) volume = files::SharedVolume{};
}

}  // namespace platform
