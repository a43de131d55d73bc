// CMap, the framework's hash map, and the maps keyed by strings, words and pointers. Keys hash
// with HashKey and compare with CompareElements (see Collections.h). The number of buckets stays
// what InitHashTable made it (17 until then), as it did. Iteration goes bucket by bucket, newest
// entry first within a bucket; removing the entry just returned by GetNextAssoc keeps the
// iteration going.
#pragma once

#include "Platform/Mfc/Collections.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  struct CPair {
    const KEY key;
    VALUE value;

   protected:
    explicit CPair(ARG_KEY keyValue) : key(keyValue), value() {}
  };

  explicit CMap(INT_PTR blockSize = 10) {}  // the framework's allocation block; not needed
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_chains.Count(); }
  INT_PTR GetSize() const { return m_chains.Count(); }
  BOOL IsEmpty() const { return m_chains.Count() == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const CAssoc* assoc = Find(key);
    if (!assoc) return FALSE;
    value = assoc->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  CPair* PLookup(ARG_KEY key) { return Find(key); }
  // The value of `key`, made (value-initialised) when the key is new.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* assoc = Find(key)) return assoc->value;
    auto* assoc = new CAssoc(key);
    assoc->hash = HashKey<ARG_KEY>(key);
    m_chains.Insert(assoc);
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    CAssoc* assoc = Find(key);
    if (!assoc) return FALSE;
    m_chains.Remove(assoc);
    delete assoc;
    return TRUE;
  }
  void RemoveAll() {
    platform::HashAssoc* assoc = m_chains.DetachAll();
    while (assoc) {
      platform::HashAssoc* next = assoc->next;
      delete static_cast<CAssoc*>(assoc);
      assoc = next;
    }
  }

  // Null when the map is empty.
  POSITION GetStartPosition() const { return PositionOf(m_chains.First()); }
  // The entry at `position`; `position` moves on to the next one, null after the last.
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    platform::HashAssoc* link = position == BEFORE_START_POSITION
                                    ? m_chains.First()
                                    : reinterpret_cast<platform::HashAssoc*>(position);
    if (!link) platform::RaiseInvalidArgument();
    const CAssoc* assoc = static_cast<const CAssoc*>(link);
    key = assoc->key;
    value = assoc->value;
    position = PositionOf(m_chains.Next(link));
  }

  UINT GetHashTableSize() const { return m_chains.TableSize(); }
  void InitHashTable(UINT hashSize, BOOL allocateNow = TRUE) {
    if (hashSize == 0) platform::RaiseInvalidArgument();
    m_chains.SetTableSize(hashSize, allocateNow != FALSE);
  }

 private:
  struct CAssoc : platform::HashAssoc, CPair {
    explicit CAssoc(ARG_KEY keyValue) : CPair(keyValue) {}
  };

  static POSITION PositionOf(platform::HashAssoc* assoc) { return reinterpret_cast<POSITION>(assoc); }
  CAssoc* Find(ARG_KEY key) const {
    UINT hash = HashKey<ARG_KEY>(key);
    for (platform::HashAssoc* link = m_chains.Chain(hash); link; link = link->next) {
      auto* assoc = static_cast<CAssoc*>(link);
      if (link->hash == hash && CompareElements(&assoc->key, &key)) return assoc;
    }
    return nullptr;
  }

  platform::HashChains m_chains;
};

#define PLATFORM_MAP(name, key, argKey, value, argValue)    \
  class name : public CMap<key, argKey, value, argValue> { \
    DECLARE_DYNAMIC(name)                                   \
   public:                                                  \
    explicit name(INT_PTR blockSize = 10) : CMap(blockSize) {} \
  }
PLATFORM_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*);
PLATFORM_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*);
PLATFORM_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR);
PLATFORM_MAP(CMapWordToPtr, WORD, WORD, void*, void*);
PLATFORM_MAP(CMapPtrToPtr, void*, void*, void*, void*);
#undef PLATFORM_MAP

extern template class CMap<CString, LPCTSTR, void*, void*>;
extern template class CMap<CString, LPCTSTR, CObject*, CObject*>;
extern template class CMap<CString, LPCTSTR, CString, LPCTSTR>;
extern template class CMap<WORD, WORD, void*, void*>;
extern template class CMap<void*, void*, void*, void*>;
