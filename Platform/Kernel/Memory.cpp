#include "Platform/Kernel/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/Kernel/WinError.h"

namespace {

// Each block starts with its size; the header keeps the caller's part aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
  SIZE_T bytes;
};

constexpr UINT kKnownFlags = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr SIZE_T kMaxBytes = SIZE_T(1) << 40;

BlockHeader* HeaderOf(HLOCAL block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > kMaxBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* raw = (flags & LMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                      : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(raw);
  header->bytes = bytes;
  return header + 1;
}

HLOCAL LocalFree(HLOCAL block) {
  if (block) std::free(HeaderOf(block));
  return nullptr;
}

SIZE_T LocalSize(HLOCAL block) { return block ? HeaderOf(block)->bytes : 0; }

// Below this much free heap the pages stay: giving them back costs more than the memory is worth,
// and the next structure would fault them in again.
constexpr size_t kWorthCompacting = 8u << 20;

void CompactAllHeaps() {
  if (::mallinfo2().fordblks >= kWorthCompacting) ::malloc_trim(0);
}

// Measuring the heap walks every free block, as long as the compaction itself.
void CompactAllHeapsAfter(SIZE_T freedBytes) {
  if (freedBytes >= kWorthCompacting) ::malloc_trim(0);
}

SIZE_T GetLargePageMinimum() {
  static const SIZE_T size = [] {
    // Large pages back ordinary memory only where the system lets a caller ask for them.
    char policy[64] = {};
    if (FILE* enabled = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
      if (!std::fgets(policy, sizeof policy, enabled)) policy[0] = 0;
      std::fclose(enabled);
    }
    if (!std::strstr(policy, "[always]") && !std::strstr(policy, "[madvise]")) return SIZE_T{0};
    unsigned long long bytes = 0;
    if (FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
      if (std::fscanf(file, "%llu", &bytes) != 1) bytes = 0;
      std::fclose(file);
    }
    const auto page = static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    const bool whole = bytes > page && (bytes & (bytes - 1)) == 0;
    return whole ? static_cast<SIZE_T>(bytes) : SIZE_T{0};
  }();
  return size;
}

BOOL platform::PreferLargePages(LPVOID at, SIZE_T bytes) {
  if (!at || bytes == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE_T large = GetLargePageMinimum();
  if (large == 0) return TRUE;
  const auto start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t first = (start + large - 1) & ~(uintptr_t{large} - 1);
  const uintptr_t end = (start + bytes) & ~(uintptr_t{large} - 1);
  if (first >= end) return TRUE;
  // Advice only: a kernel that cannot follow it leaves the pages as they were.
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  return TRUE;
}

namespace {

constexpr UINT kGlobalFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;

// A moveable block: its handle is the record's address, known only through this table, so that
// a stale or foreign handle is refused instead of followed.
struct MoveableBlock {
  HLOCAL memory;
  UINT locks = 0;
};

struct MoveableBlocks {
  std::mutex lock;
  std::unordered_map<HGLOBAL, std::unique_ptr<MoveableBlock>> blocks;
  std::unordered_map<LPCVOID, HGLOBAL> byMemory;
};

MoveableBlocks& Moveables() {
  static auto* blocks = new MoveableBlocks;  // blocks may be freed during exit
  return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~kGlobalFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HLOCAL memory = LocalAlloc(flags & LMEM_ZEROINIT, bytes);
  if (!memory || !(flags & GMEM_MOVEABLE)) return memory;
  auto block = std::make_unique<MoveableBlock>();
  block->memory = memory;
  HGLOBAL handle = block.get();
  MoveableBlocks& all = Moveables();
  std::lock_guard guard(all.lock);
  all.byMemory[memory] = handle;
  all.blocks[handle] = std::move(block);
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!block) return nullptr;
  MoveableBlocks& all = Moveables();
  HLOCAL memory = block;
  {
    std::lock_guard guard(all.lock);
    auto it = all.blocks.find(block);
    if (it != all.blocks.end()) {
      memory = it->second->memory;
      all.byMemory.erase(memory);
      all.blocks.erase(it);
    } else if (all.byMemory.count(block)) {
      SetLastError(ERROR_INVALID_HANDLE);  // the memory of a moveable block, not its handle
      return block;
    }
  }
  return LocalFree(memory);
}

LPVOID GlobalLock(HGLOBAL block) {
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  MoveableBlocks& all = Moveables();
  std::lock_guard guard(all.lock);
  auto it = all.blocks.find(block);
  if (it == all.blocks.end()) return block;
  ++it->second->locks;
  return it->second->memory;
}

BOOL GlobalUnlock(HGLOBAL block) {
  MoveableBlocks& all = Moveables();
  std::lock_guard guard(all.lock);
  auto it = all.blocks.find(block);
  if (it == all.blocks.end() || it->second->locks == 0) {
    SetLastError(it == all.blocks.end() ? NO_ERROR : ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--it->second->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL block) {
  if (!block) return 0;
  MoveableBlocks& all = Moveables();
  std::lock_guard guard(all.lock);
  auto it = all.blocks.find(block);
  return LocalSize(it == all.blocks.end() ? block : it->second->memory);
}

HGLOBAL GlobalHandle(LPCVOID memory) {
  MoveableBlocks& all = Moveables();
  std::lock_guard guard(all.lock);
  auto it = all.byMemory.find(memory);
  return it == all.byMemory.end() ? const_cast<LPVOID>(memory) : it->second;
}
