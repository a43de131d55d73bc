#include "Platform/Kernel/KernelObject.h"

#include <mutex>
#include <vector>

#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// Index bits and generation bits of a key; the two low bits stay clear so that a key never
// looks like a pseudo handle (small negative values) or INVALID_HANDLE_VALUE.
constexpr DWORD kIndexBits = 20;
constexpr DWORD kMaxSlots = (1u << kIndexBits) - 1;
constexpr DWORD kGenerationMask = 0x3FF;

struct Slot {
  KernelObjectPtr object;
  DWORD generation = 1;
};

struct Table {
  std::mutex lock;
  std::vector<Slot> slots;
  std::vector<DWORD> free;
};

Table& TheTable() {
  static auto* table = new Table;  // lives until exit: handles may be closed from static destructors
  return *table;
}

constexpr intptr_t kPseudoHandles = 16;
std::atomic<PseudoHandleResolver> g_resolvers[kPseudoHandles];

bool IsPseudo(intptr_t value) { return value < 0 && value > -kPseudoHandles; }

DWORD MakeKey(DWORD index, DWORD generation) {
  return ((generation & kGenerationMask) << (kIndexBits + 2)) | ((index + 1) << 2);
}

bool SplitKey(DWORD key, DWORD& index, DWORD& generation) {
  if (key == 0 || (key & 3) != 0) return false;
  DWORD slot = (key >> 2) & kMaxSlots;
  if (slot == 0) return false;
  index = slot - 1;
  generation = key >> (kIndexBits + 2);
  return true;
}

}  // namespace

HANDLE InsertHandle(KernelObjectPtr object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  DWORD index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) {
      SetLastError(ERROR_TOO_MANY_OPEN_FILES);
      return nullptr;
    }
    index = static_cast<DWORD>(t.slots.size());
    t.slots.emplace_back();
  }
  object->handleCount.fetch_add(1);
  t.slots[index].object = std::move(object);
  return HandleFromKey(MakeKey(index, t.slots[index].generation));
}

KernelObjectPtr LookupHandle(HANDLE handle) {
  auto value = reinterpret_cast<intptr_t>(handle);
  if (IsPseudo(value)) {
    PseudoHandleResolver resolver = g_resolvers[-value].load();
    return resolver ? resolver() : nullptr;
  }
  if (value <= 0 || value > 0xFFFFFFFF) return nullptr;
  DWORD index, generation;
  if (!SplitKey(static_cast<DWORD>(value), index, generation)) return nullptr;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  if (index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[index];
  if ((slot.generation & kGenerationMask) != generation) return nullptr;
  return slot.object;
}

DWORD HandleKey(HANDLE handle) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle)); }

HANDLE HandleFromKey(DWORD key) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(key)); }

void SetPseudoHandleResolver(HANDLE pseudoHandle, PseudoHandleResolver resolver) {
  auto value = reinterpret_cast<intptr_t>(pseudoHandle);
  if (IsPseudo(value)) g_resolvers[-value].store(resolver);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  using namespace platform;
  auto value = reinterpret_cast<intptr_t>(handle);
  if (IsPseudo(value)) return TRUE;  // closing a pseudo handle does nothing
  DWORD index, generation;
  if (value <= 0 || value > 0xFFFFFFFF || !SplitKey(static_cast<DWORD>(value), index, generation)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  KernelObjectPtr object;
  {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    if (index >= t.slots.size() || !t.slots[index].object ||
        (t.slots[index].generation & kGenerationMask) != generation) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(t.slots[index].object);
    t.slots[index].object.reset();
    ++t.slots[index].generation;
    t.free.push_back(index);
  }
  if (object->handleCount.fetch_sub(1) == 1) object->OnLastHandleClosed();
  return TRUE;  // the object itself goes when its last reference (a waiter, a thread) lets go
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options) {
  using namespace platform;
  KernelObjectPtr object = LookupHandle(source);
  if (!object || !target) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HANDLE copy = InsertHandle(object);
  if (!copy) return FALSE;
  *target = copy;
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}
