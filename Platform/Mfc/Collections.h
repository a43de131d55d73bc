// What the framework's collection templates share: positions, the element comparison and key
// hashing that a program may specialise for its own types, and the parts of the templates that
// do not depend on the element type (they live in Collections.cpp, not in every includer).
//
// The framework asserted on a bad index or position and then read past the end; here the same
// mistakes raise CInvalidArgException before anything is touched. A size that no allocation can
// hold raises CMemoryException.
#pragma once

#include <type_traits>

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/Object.h"

namespace platform {
struct PositionTag;
}
typedef platform::PositionTag* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2) {
  return *element1 == *element2;
}

// Integers and pointers hash by value; strings by their characters. Other key types need a
// specialisation, as they always did.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key) {
  using Key = std::remove_cvref_t<ARG_KEY>;
  if constexpr (std::is_pointer_v<Key>) {
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);  // heap pointers are aligned
  } else {
    auto value = static_cast<ULONGLONG>(key);
    return static_cast<UINT>(value ^ (value >> 32));
  }
}
template <>
UINT HashKey<LPCWSTR>(LPCWSTR key);
template <>
UINT HashKey<LPCSTR>(LPCSTR key);
template <>
UINT HashKey<const CString&>(const CString& key);
template <>
UINT HashKey<CString>(CString key);
template <>
UINT HashKey<const CStringA&>(const CStringA& key);

namespace platform {

[[noreturn]] void RaiseInvalidArgument();
[[noreturn]] void RaiseOutOfMemory();

// Raises CInvalidArgException unless 0 <= index < size.
void CheckIndex(INT_PTR index, INT_PTR size);
// Raises CInvalidArgException for a value below zero.
void CheckNotNegative(INT_PTR value);
// size + extra; raises CMemoryException when no array could be that large.
size_t GrownSize(INT_PTR size, INT_PTR extra);

// The room an array takes to grow from `size` elements (room for `capacity`) to `needed`:
// `growBy` more, or with growBy 0 an eighth of the size, at least 4 and at most 1024.
size_t GrownCapacity(size_t capacity, size_t size, size_t needed, INT_PTR growBy, size_t maxSize);

// The links of a doubly linked list; the list template puts its element after them.
struct ListLink {
  ListLink* next = nullptr;
  ListLink* prev = nullptr;
};

class LinkedList {
 public:
  ListLink* Head() const { return m_head; }
  ListLink* Tail() const { return m_tail; }
  INT_PTR Count() const { return m_count; }
  // Before `at`, or at the tail when `at` is null.
  void InsertBefore(ListLink* at, ListLink* link);
  void InsertAfter(ListLink* at, ListLink* link);
  void Unlink(ListLink* link);
  // Null outside the list.
  ListLink* AtIndex(INT_PTR index) const;
  // Empties the list and gives its links, chained through `next`, to be freed.
  ListLink* DetachAll();

 private:
  ListLink* m_head = nullptr;
  ListLink* m_tail = nullptr;
  INT_PTR m_count = 0;
};

// The buckets of a hash map: chains of entries, each carrying its key's hash.
struct HashAssoc {
  HashAssoc* next = nullptr;
  UINT hash = 0;
};

class HashChains {
 public:
  HashChains() = default;
  ~HashChains();
  HashChains(const HashChains&) = delete;
  HashChains& operator=(const HashChains&) = delete;

  INT_PTR Count() const { return m_count; }
  UINT TableSize() const { return m_size; }
  // Sets the number of buckets (entries already there are spread over the new ones).
  void SetTableSize(UINT size, bool allocateNow);
  // The chain of the bucket that `hash` falls into.
  HashAssoc* Chain(UINT hash) const { return m_table ? m_table[hash % m_size] : nullptr; }
  // At the head of its bucket's chain, as the framework put new entries.
  void Insert(HashAssoc* assoc);
  void Remove(HashAssoc* assoc);
  // Bucket by bucket, each chain in order; null after the last.
  HashAssoc* First() const;
  HashAssoc* Next(const HashAssoc* assoc) const;
  // Empties the map and gives its entries, chained through `next`, to be freed.
  HashAssoc* DetachAll();

 private:
  HashAssoc** m_table = nullptr;
  UINT m_size = 17;
  INT_PTR m_count = 0;
};

}  // namespace platform
