#include "Platform/Kernel/ModuleResources.h"

#include <mutex>
#include <vector>

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/ModuleInternal.h"

namespace platform {
namespace {

// A table is known either by the binary its entries live in or by a module handle given with it.
struct Registration {
  const void* owner;  // binary tables
  const void* image;  // binary tables: the loader's identity of the binary
  HMODULE module;     // handle tables
  ResourceKind kind;
  const void* entries;
  size_t count;
};

struct Registry {
  std::mutex lock;
  std::vector<Registration> tables;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;  // binaries take their tables back during exit, in any order
  return *registry;
}

}  // namespace

void AddModuleResources(const void* owner, ResourceKind kind, const void* entries, size_t count) {
  const void* image = entries ? LoadedImageOf(entries) : nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.tables.push_back(Registration{owner, image, nullptr, kind, entries, entries ? count : 0});
}

void RemoveModuleResources(const void* owner) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  std::erase_if(registry.tables, [owner](const Registration& table) { return table.owner == owner; });
}

void SetHandleResources(HMODULE module, ResourceKind kind, const void* entries, size_t count) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (Registration& table : registry.tables) {
    if (!table.owner && table.module == module && table.kind == kind) {
      table.entries = entries;
      table.count = count;
      return;
    }
  }
  registry.tables.push_back(Registration{nullptr, nullptr, module, kind, entries, count});
}

void ClearHandleResources(HMODULE module, ResourceKind kind) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  std::erase_if(registry.tables, [module, kind](const Registration& table) {
    return !table.owner && table.module == module && table.kind == kind;
  });
}

bool UseModuleResources(HMODULE module, ResourceKind kind,
                        const std::function<bool(const void* entries, size_t count)>& use) {
  if (!module) module = ProgramModule();
  // Asked before taking the registry's lock: a module registers its tables while the loader
  // holds the module table's lock.
  const void* image = LoadedImageOfModule(module);
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (const Registration& table : registry.tables) {
    if (!table.owner && table.module == module && table.kind == kind) return use(table.entries, table.count);
  }
  if (!image) return false;
  for (const Registration& table : registry.tables) {
    if (table.owner && table.kind == kind && table.image == image && use(table.entries, table.count)) return true;
  }
  return false;
}

}  // namespace platform
