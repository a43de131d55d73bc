// A table of objects behind 32-bit keys, for whatever a record or an API carries in 32 bits where
// the original carried a pointer or a handle: kernel objects, GDI objects, windows, the contexts
// of drivers. A key is the slot's number and the slot's generation, so that a key whose object
// was removed stays dead when the slot is used again. The table does not lock: its owner keeps
// it under the lock that already guards what the objects belong to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace platform {

// Where a table puts the parts of its keys, from the low bit up: a fixed tag (so that keys of
// different tables never look alike), the slot number + 1, the generation. Every bit above the
// generation is clear.
struct HandleKeyLayout {
  uint32_t tagBits = 0;
  uint32_t tag = 0;
  uint32_t indexBits = 16;
  uint32_t generationBits = 16;
  uint32_t firstGeneration = 1;
  bool generationNeverZero = false;  // a generation that wraps round skips 0
  uint32_t capacity = 0xFFFF;        // slots at the most (below 1 << indexBits)
  // 0: a freed slot is used again first. N: freed slots wait, oldest first, until more than N
  // are free (or the table is full), so that a stale key stays dead for a long time.
  size_t reuseAfterFree = 0;
};

// The key a handle value carries: 0 for a value that cannot be one (wider than 32 bits).
inline uint32_t KeyOfHandle(const void* handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}

// The handle value of a key.
template <typename Handle>
Handle HandleOfKey(uint32_t key) {
  return reinterpret_cast<Handle>(static_cast<uintptr_t>(key));
}

template <typename Object>
class HandleTable {
 public:
  explicit HandleTable(const HandleKeyLayout& layout) : m_layout(layout) {}

  // The key of the object's new slot; 0 when the table is full.
  uint32_t Insert(Object object) {
    uint32_t index;
    bool reuse = !m_free.empty() && (m_layout.reuseAfterFree == 0 || m_free.size() > m_layout.reuseAfterFree ||
                                     m_slots.size() >= m_layout.capacity);
    if (reuse && m_layout.reuseAfterFree == 0) {
      index = m_free.back();
      m_free.pop_back();
    } else if (reuse) {
      index = m_free.front();
      m_free.pop_front();
    } else if (m_slots.size() < m_layout.capacity) {
      index = static_cast<uint32_t>(m_slots.size());
      m_slots.push_back(Slot{Object{}, m_layout.firstGeneration, false});
    } else {
      return 0;
    }
    Slot& slot = m_slots[index];
    slot.object = std::move(object);
    slot.used = true;
    ++m_count;
    return KeyOf(index, slot.generation);
  }

  // The object a key names; null for a key this table never gave, a free slot or an old generation.
  Object* Find(uint32_t key) {
    Slot* slot = SlotOf(key);
    return slot ? &slot->object : nullptr;
  }
  const Object* Find(uint32_t key) const { return const_cast<HandleTable*>(this)->Find(key); }

  // Takes the object out (an empty one for a bad key); the key stays dead.
  Object Remove(uint32_t key) {
    Slot* slot = SlotOf(key);
    if (!slot) return Object{};
    Object object = std::move(slot->object);
    slot->object = Object{};
    slot->used = false;
    uint32_t next = (slot->generation + 1) & GenerationMask();
    slot->generation = next == 0 && m_layout.generationNeverZero ? 1 : next;
    m_free.push_back(static_cast<uint32_t>(slot - m_slots.data()));
    --m_count;
    return object;
  }

  size_t Count() const { return m_count; }

  // Calls `visit(object)` for every object in the table, in slot order.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (Slot& slot : m_slots) {
      if (slot.used) visit(slot.object);
    }
  }

 private:
  struct Slot {
    Object object;
    uint32_t generation;
    bool used;
  };

  uint32_t GenerationMask() const {
    return m_layout.generationBits >= 32 ? ~0u : (1u << m_layout.generationBits) - 1;
  }
  uint32_t KeyOf(uint32_t index, uint32_t generation) const {
    uint64_t key = (uint64_t{generation & GenerationMask()} << (m_layout.tagBits + m_layout.indexBits)) |
                   (uint64_t{index + 1} << m_layout.tagBits) | m_layout.tag;
    return static_cast<uint32_t>(key);
  }
  Slot* SlotOf(uint32_t key) {
    uint32_t tagMask = (1u << m_layout.tagBits) - 1;
    if ((key & tagMask) != m_layout.tag) return nullptr;
    uint32_t shift = m_layout.tagBits + m_layout.indexBits;
    uint64_t generation = uint64_t{key} >> shift;
    if (generation > GenerationMask()) return nullptr;
    uint32_t number = (key >> m_layout.tagBits) & ((1u << m_layout.indexBits) - 1);
    if (number == 0 || number > m_slots.size()) return nullptr;
    Slot& slot = m_slots[number - 1];
    return slot.used && slot.generation == generation ? &slot : nullptr;
  }

  HandleKeyLayout m_layout;
  std::vector<Slot> m_slots;
  std::deque<uint32_t> m_free;
  size_t m_count = 0;
};

}  // namespace platform
