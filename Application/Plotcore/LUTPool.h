// The lookup tables of all the C-scans of one scans container. Scans whose tables have equal
// parameters share one; a table freed by its last user keeps its place and object for reuse,
// and the memory of the entries may be capped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Plotcore/LookUpTable.h"

template <typename T>
struct SLUTPoolEntry {
  std::unique_ptr<TLookUpTable<T>> table;
  bool inUse = false;
  uint8_t users = 0;
};

template <typename T>
class TLUTPool {
 public:
  static constexpr uint32_t kNoLimit = 0xFFFFFFFF;

  TLUTPool() = default;
  virtual ~TLUTPool() = default;
  TLUTPool(const TLUTPool&) = delete;
  TLUTPool& operator=(const TLUTPool&) = delete;

  // Each may be set once: the limit above 1 byte, the kind only as the heap.
  bool SetMemoryLimit(unsigned long bytes);
  bool SetMemoryType(uint32_t kind);
  // The index of a table for `parameters`: a shared one when an equal one is in use, else a new
  // one, refused when its entries would pass the memory limit (the index is then untouched).
  bool RequestLUT(const SLUTParameters& parameters, unsigned long& index);
  bool ReleaseLUT(unsigned long& index);
  const TLookUpTable<T>* GetLUT(unsigned long index) const {
    return index < m_entries.size() ? m_entries[index].table.get() : nullptr;
  }

  uint32_t GetMemoryLimit() const { return m_limit; }
  uint32_t GetMemoryInUse() const { return m_inUse; }
  size_t GetEntryQty() const { return m_entries.size(); }
  bool IsInUse(unsigned long index) const { return index < m_entries.size() && m_entries[index].inUse; }
  uint8_t GetUsers(unsigned long index) const { return index < m_entries.size() ? m_entries[index].users : 0; }

 private:
  bool AddUser(unsigned long index);
  bool SetUpTable(unsigned long index, const SLUTParameters& parameters);

  std::vector<SLUTPoolEntry<T>> m_entries;
  uint32_t m_limit = 0;
  uint32_t m_inUse = 0;
  uint32_t m_kind = SLUTParameters::eNotChosen;
};

extern template class TLUTPool<int16_t>;
