#include "Platform/Devices/DriverContexts.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

// A key: bit 0 set (kernel handles keep their two low bits clear), the slot number + 1 in bits
// 1..15 and the slot's generation in bits 16..31.
DWORD MakeKey(DWORD index, DWORD generation) { return (generation << 16) | ((index + 1) << 1) | 1; }

}  // namespace

struct ContextKeys::Table {
  struct Slot {
    std::shared_ptr<void> object;
    DWORD generation = 0;
  };
  mutable std::mutex lock;
  std::vector<Slot> slots;
  std::vector<DWORD> free;
  DWORD count = 0;

  Slot* Lookup(DWORD key) {
    if ((key & 1) == 0) return nullptr;
    DWORD slot = (key >> 1) & 0x7FFF;
    if (slot == 0 || slot > slots.size()) return nullptr;
    Slot& s = slots[slot - 1];
    return s.object && s.generation == (key >> 16) ? &s : nullptr;
  }
};

ContextKeys::ContextKeys() : m_table(std::make_unique<Table>()) {}
ContextKeys::~ContextKeys() = default;

DWORD ContextKeys::Insert(std::shared_ptr<void> object) {
  if (!object) return 0;
  std::lock_guard guard(m_table->lock);
  DWORD index;
  if (!m_table->free.empty()) {
    index = m_table->free.back();
    m_table->free.pop_back();
  } else {
    if (m_table->slots.size() >= kCapacity) return 0;
    index = static_cast<DWORD>(m_table->slots.size());
    m_table->slots.emplace_back();
  }
  Table::Slot& slot = m_table->slots[index];
  slot.object = std::move(object);
  ++m_table->count;
  return MakeKey(index, slot.generation);
}

std::shared_ptr<void> ContextKeys::Find(DWORD key) const {
  std::lock_guard guard(m_table->lock);
  Table::Slot* slot = m_table->Lookup(key);
  return slot ? slot->object : nullptr;
}

std::shared_ptr<void> ContextKeys::Remove(DWORD key) {
  std::lock_guard guard(m_table->lock);
  Table::Slot* slot = m_table->Lookup(key);
  if (!slot) return nullptr;
  std::shared_ptr<void> object = std::move(slot->object);
  slot->object.reset();
  slot->generation = (slot->generation + 1) & 0xFFFF;
  m_table->free.push_back(static_cast<DWORD>(slot - m_table->slots.data()));
  --m_table->count;
  return object;
}

DWORD ContextKeys::Count() const {
  std::lock_guard guard(m_table->lock);
  return m_table->count;
}

}  // namespace platform
