#include "Platform/Devices/DriverContexts.h"

#include <mutex>

#include "Platform/Kernel/HandleTable.h"

namespace platform {
namespace {

// A key: bit 0 set (kernel handles keep their two low bits clear), the slot number + 1 in bits
// 1..15 and the slot's generation in bits 16..31.
constexpr HandleKeyLayout kKeyLayout{.tagBits = 1, .tag = 1, .indexBits = 15, .generationBits = 16,
                                     .firstGeneration = 0, .capacity = ContextKeys::kCapacity};

}  // namespace

struct ContextKeys::Table {
  mutable std::mutex lock;
  HandleTable<std::shared_ptr<void>> objects{kKeyLayout};
};

ContextKeys::ContextKeys() : m_table(std::make_unique<Table>()) {}
ContextKeys::~ContextKeys() = default;

DWORD ContextKeys::Insert(std::shared_ptr<void> object) {
  if (!object) return 0;
  std::lock_guard guard(m_table->lock);
  return m_table->objects.Insert(std::move(object));
}

std::shared_ptr<void> ContextKeys::Find(DWORD key) const {
  std::lock_guard guard(m_table->lock);
  const std::shared_ptr<void>* object = m_table->objects.Find(key);
  return object ? *object : nullptr;
}

std::shared_ptr<void> ContextKeys::Remove(DWORD key) {
  std::lock_guard guard(m_table->lock);
  return m_table->objects.Remove(key);
}

DWORD ContextKeys::Count() const {
  std::lock_guard guard(m_table->lock);
  return static_cast<DWORD>(m_table->objects.Count());
}

}  // namespace platform
