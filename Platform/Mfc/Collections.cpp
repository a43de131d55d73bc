#include "Platform/Mfc/Collections.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Platform/Mfc/Array.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/List.h"
#include "Platform/Mfc/Map.h"
#include "Platform/Mfc/StringArray.h"

namespace {

template <typename Ch>
UINT HashText(const Ch* text, size_t length) {
  UINT hash = 0;
  for (size_t i = 0; i < length; ++i) hash = hash * 33 + static_cast<std::make_unsigned_t<Ch>>(text[i]);
  return hash;
}

template <typename Ch>
UINT HashText(const Ch* text) {
  if (!text) return 0;
  size_t length = 0;
  while (text[length]) ++length;
  return HashText(text, length);
}

}  // namespace

template <>
UINT HashKey<LPCWSTR>(LPCWSTR key) {
  return HashText(key);
}
template <>
UINT HashKey<LPCSTR>(LPCSTR key) {
  return HashText(key);
}
template <>
UINT HashKey<const CString&>(const CString& key) {
  return HashText(key.GetString(), static_cast<size_t>(key.GetLength()));
}
template <>
UINT HashKey<CString>(CString key) {
  return HashKey<const CString&>(key);
}
template <>
UINT HashKey<const CStringA&>(const CStringA& key) {
  return HashText(key.GetString(), static_cast<size_t>(key.GetLength()));
}

namespace platform {

void RaiseInvalidArgument() { AfxThrowInvalidArgException(); }

void RaiseOutOfMemory() { AfxThrowMemoryException(); }

void CheckIndex(INT_PTR index, INT_PTR size) {
  if (index < 0 || index >= size) RaiseInvalidArgument();
}

void CheckNotNegative(INT_PTR value) {
  if (value < 0) RaiseInvalidArgument();
}

size_t GrownSize(INT_PTR size, INT_PTR extra) {
  CheckNotNegative(extra);
  if (extra > std::numeric_limits<INT_PTR>::max() - size) RaiseOutOfMemory();
  return static_cast<size_t>(size + extra);
}

size_t GrownCapacity(size_t capacity, size_t size, size_t needed, INT_PTR growBy, size_t maxSize) {
  if (needed > maxSize) RaiseOutOfMemory();
  size_t step = growBy > 0 ? static_cast<size_t>(growBy) : std::clamp<size_t>(size / 8, 4, 1024);
  size_t room = capacity > maxSize - step ? maxSize : capacity + step;
  return std::max(needed, room);
}

void LinkedList::InsertBefore(ListLink* at, ListLink* link) {
  if (!at) {
    InsertAfter(m_tail, link);
    return;
  }
  link->next = at;
  link->prev = at->prev;
  if (at->prev) {
    at->prev->next = link;
  } else {
    m_head = link;
  }
  at->prev = link;
  ++m_count;
}

void LinkedList::InsertAfter(ListLink* at, ListLink* link) {
  if (!at && m_head) {
    InsertBefore(m_head, link);
    return;
  }
  link->prev = at;
  link->next = at ? at->next : nullptr;
  if (link->next) {
    link->next->prev = link;
  } else {
    m_tail = link;
  }
  if (at) {
    at->next = link;
  } else {
    m_head = link;
  }
  ++m_count;
}

void LinkedList::Unlink(ListLink* link) {
  (link->prev ? link->prev->next : m_head) = link->next;
  (link->next ? link->next->prev : m_tail) = link->prev;
  link->next = link->prev = nullptr;
  --m_count;
}

ListLink* LinkedList::AtIndex(INT_PTR index) const {
  if (index < 0 || index >= m_count) return nullptr;
  ListLink* link = m_head;
  while (index-- > 0) link = link->next;
  return link;
}

ListLink* LinkedList::DetachAll() {
  ListLink* first = m_head;
  m_head = m_tail = nullptr;
  m_count = 0;
  return first;
}

HashChains::~HashChains() { delete[] m_table; }

void HashChains::SetTableSize(UINT size, bool allocateNow) {
  HashAssoc* entries = DetachAll();
  delete[] m_table;
  m_table = nullptr;
  m_size = size;
  if (allocateNow || entries) m_table = new HashAssoc*[m_size]();
  while (entries) {
    HashAssoc* next = entries->next;
    Insert(entries);
    entries = next;
  }
}

void HashChains::Insert(HashAssoc* assoc) {
  if (!m_table) m_table = new HashAssoc*[m_size]();
  HashAssoc*& chain = m_table[assoc->hash % m_size];
  assoc->next = chain;
  chain = assoc;
  ++m_count;
}

void HashChains::Remove(HashAssoc* assoc) {
  for (HashAssoc** link = &m_table[assoc->hash % m_size]; *link; link = &(*link)->next) {
    if (*link == assoc) {
      *link = assoc->next;
      assoc->next = nullptr;
      --m_count;
      return;
    }
  }
}

HashAssoc* HashChains::First() const {
  if (!m_table) return nullptr;
  for (UINT bucket = 0; bucket < m_size; ++bucket) {
    if (m_table[bucket]) return m_table[bucket];
  }
  return nullptr;
}

HashAssoc* HashChains::Next(const HashAssoc* assoc) const {
  if (assoc->next) return assoc->next;
  for (UINT bucket = assoc->hash % m_size + 1; bucket < m_size; ++bucket) {
    if (m_table[bucket]) return m_table[bucket];
  }
  return nullptr;
}

HashAssoc* HashChains::DetachAll() {
  HashAssoc* all = nullptr;
  if (m_table) {
    for (UINT bucket = 0; bucket < m_size; ++bucket) {
      HashAssoc* assoc = m_table[bucket];
      while (assoc) {
        HashAssoc* next = assoc->next;
        assoc->next = all;
        all = assoc;
        assoc = next;
      }
      m_table[bucket] = nullptr;
    }
  }
  m_count = 0;
  return all;
}

}  // namespace platform

template class CArray<BYTE, BYTE>;
template class CArray<WORD, WORD>;
template class CArray<DWORD, DWORD>;
template class CArray<void*, void*>;
template class CArray<CObject*, CObject*>;
template class CArray<CString, const CString&>;
template class CList<void*, void*>;
template class CList<CObject*, CObject*>;
template class CList<CString, const CString&>;
template class CMap<CString, LPCTSTR, void*, void*>;
template class CMap<CString, LPCTSTR, CObject*, CObject*>;
template class CMap<CString, LPCTSTR, CString, LPCTSTR>;
template class CMap<WORD, WORD, void*, void*>;
template class CMap<void*, void*, void*, void*>;

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CUIntArray, CObject, 0)
IMPLEMENT_SERIAL(CPtrArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
