/*
 * Hands out lookup tables by index and counts the users of each. A request first looks for a table
 * in use with equal parameters, and otherwise sets one up in a free place or a new one, within the
 * memory limit. Each successful request must be matched by one release, the last of which frees
 * the storage. Places are never removed, so an index stays valid while others come and go.
 */
#include "Application/Plotcore/LUTPool.h"

#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"LUTPool");

uint32_t BytesOf(uint32_t cells) { return 2u * cells; }

}  // namespace

template <typename T>
bool TLUTPool<T>::SetMemoryLimit(unsigned long bytes) {
  // Zero stands for a limit not yet set, so a second call fails. Until a limit is set, a request
  // for a new table with cells is refused.
  if (m_limit != 0 || bytes <= 1) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  m_limit = static_cast<uint32_t>(bytes);
  return true;
}

template <typename T>
bool TLUTPool<T>::SetMemoryType(uint32_t kind) {
  // The tables live on the heap; the shared section is not offered.
  if (m_kind != SLUTParameters::eNotChosen || kind != SLUTParameters::eHeap) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  m_kind = kind;
  return true;
}

template <typename T>
bool TLUTPool<T>::RequestLUT(const SLUTParameters& parameters, unsigned long& index) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].inUse && m_entries[i].table->GetParameters().SameAs(parameters)) {
      index = static_cast<unsigned long>(i);
      return AddUser(index);
    }
  }
  // Comparing with what remains avoids overflow in a sum. With a limit of 1000 and 600 in use, 200
  // cells need 400 bytes and fit, while 201 need 402 and do not.
  if (m_limit != kNoLimit && BytesOf(parameters.cellCount) > m_limit - m_inUse) return false;
  size_t free = 0;
  while (free < m_entries.size() && m_entries[free].inUse) ++free;
  if (free == m_entries.size()) {
    SLUTPoolEntry<T> entry;
    entry.table = std::make_unique<TLookUpTable<T>>();
    // A pool whose kind was never chosen leaves its tables on the heap, unchosen.
    if (m_kind != SLUTParameters::eNotChosen) entry.table->SetStorageKind(m_kind);
    m_entries.push_back(std::move(entry));
  }
  m_entries[free].inUse = true;
  index = static_cast<unsigned long>(free);
  if (!SetUpTable(index, parameters)) return false;
  return AddUser(index);
}

template <typename T>
bool TLUTPool<T>::SetUpTable(unsigned long index, const SLUTParameters& parameters) {
  if (index >= m_entries.size() || !m_entries[index].inUse) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  if (!m_entries[index].table->SetUp(parameters)) return false;
  // Memory is counted only after the table was set up, and ReleaseLUT takes the same amount off.
  m_inUse += BytesOf(parameters.cellCount);
  return true;
}

template <typename T>
bool TLUTPool<T>::AddUser(unsigned long index) {
  if (index >= m_entries.size() || !m_entries[index].inUse) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  ++m_entries[index].users;
  return true;
}

template <typename T>
bool TLUTPool<T>::ReleaseLUT(unsigned long& index) {
  if (index >= m_entries.size() || !m_entries[index].inUse) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  SLUTPoolEntry<T>& entry = m_entries[index];
  if (entry.users > 0) --entry.users;
  if (entry.users > 0) return true;
  entry.inUse = false;
  const uint32_t bytes = BytesOf(entry.table->GetParameters().cellCount);
  // The count is unsigned, so subtracting more than it holds would wrap to a huge value and block
  // later requests.
  if (bytes > m_inUse) {
    PlotcoreReport(kSource, __LINE__);
    m_inUse = 0;
  } else {
    m_inUse -= bytes;
  }
  return entry.table->FreeStorage();
}

// The method bodies are visible only here, so a pool of another cell type needs its own
// instantiation.
template class TLUTPool<int16_t>;
