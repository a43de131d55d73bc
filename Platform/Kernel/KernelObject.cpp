#include "Platform/Kernel/KernelObject.h"

#include <mutex>

#include "Platform/Kernel/HandleTable.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// The two low bits of a key stay clear so that a key never looks like a pseudo handle (small
// negative values) or INVALID_HANDLE_VALUE.
constexpr HandleKeyLayout kKeyLayout{.tagBits = 2, .tag = 0, .indexBits = 20, .generationBits = 10,
                                     .firstGeneration = 1, .capacity = (1u << 20) - 1};

struct Table {
  std::mutex lock;
  HandleTable<KernelObjectPtr> handles{kKeyLayout};
};

Table& TheTable() {
  static auto* table = new Table;  // lives until exit: handles may be closed from static destructors
  return *table;
}

constexpr intptr_t kPseudoHandles = 16;
std::atomic<PseudoHandleResolver> g_resolvers[kPseudoHandles];

bool IsPseudo(intptr_t value) { return value < 0 && value > -kPseudoHandles; }


}  // namespace

HANDLE InsertHandle(KernelObjectPtr object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  KernelObject* counted = object.get();
  DWORD key = t.handles.Insert(std::move(object));
  if (key == 0) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  counted->handleCount.fetch_add(1);
  return HandleFromKey(key);
}

KernelObjectPtr LookupHandle(HANDLE handle) {
  auto value = reinterpret_cast<intptr_t>(handle);
  if (IsPseudo(value)) {
    PseudoHandleResolver resolver = g_resolvers[-value].load();
    return resolver ? resolver() : nullptr;
  }
  DWORD key = KeyOfHandle(handle);
  if (key == 0) return nullptr;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  const KernelObjectPtr* object = t.handles.Find(key);
  return object ? *object : nullptr;
}

DWORD HandleKey(HANDLE handle) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle)); }

HANDLE HandleFromKey(DWORD key) { return HandleOfKey<HANDLE>(key); }

void SetPseudoHandleResolver(HANDLE pseudoHandle, PseudoHandleResolver resolver) {
  auto value = reinterpret_cast<intptr_t>(pseudoHandle);
  if (IsPseudo(value)) g_resolvers[-value].store(resolver);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  using namespace platform;
  auto value = reinterpret_cast<intptr_t>(handle);
  if (IsPseudo(value)) return TRUE;  // closing a pseudo handle does nothing
  KernelObjectPtr object;
  {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    object = t.handles.Remove(KeyOfHandle(handle));
  }
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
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
