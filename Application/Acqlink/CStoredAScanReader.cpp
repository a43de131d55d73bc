#include "Application/Acqlink/CStoredAScanReader.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/UTDataAccess.h"

StoredAScanLayout LayoutOfGroups(const std::vector<StoredGroupShape>& groups) {
  StoredAScanLayout layout;
  for (const StoredGroupShape& group : groups) {
    layout.groupContexts.push_back(group.contexts);
    for (unsigned long k = 0; k < group.contexts; ++k) {
      layout.aScanOffset.push_back(layout.cellBytes);
      layout.aScanBytes.push_back(group.points * group.sampleBytes);
      layout.cellBytes += group.points * group.sampleBytes;
    }
  }
  return layout;
}

bool CStoredAScanReader::SetLayout(const StoredAScanLayout& layout) {
  if (layout.aScanOffset.size() != layout.aScanBytes.size()) return false;
  for (size_t k = 0; k < layout.aScanOffset.size(); ++k) {
    if (layout.aScanOffset[k] > layout.cellBytes || layout.aScanBytes[k] > layout.cellBytes - layout.aScanOffset[k])
      return false;
  }
  const unsigned long long named =
      std::accumulate(layout.groupContexts.begin(), layout.groupContexts.end(), 0ULL);
  if (named > layout.aScanOffset.size()) return false;
  m_layout = layout;
  return true;
}

unsigned long CStoredAScanReader::GetColumnQty() const { return m_engine.GetColumnQty(); }

unsigned long CStoredAScanReader::GetRowQty() const { return m_engine.GetRowQty(); }

unsigned long CStoredAScanReader::TransformToHardwareContextIndex(unsigned long group, unsigned long context) const {
  if (group >= m_layout.groupContexts.size() || context >= m_layout.groupContexts[group]) return kNoContext;
  unsigned long first = 0;
  for (unsigned long g = 0; g < group; ++g) first += m_layout.groupContexts[g];
  return first + context;
}

bool CStoredAScanReader::GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                                      unsigned long size) {
  const unsigned long columns = GetColumnQty();
  const unsigned long rows = GetRowQty();
  if (!buffer || !acq::IsStoredCell(context, column, row, static_cast<unsigned long>(m_layout.aScanOffset.size()),
                                    columns, rows))
    return false;
  const unsigned long long cell = static_cast<unsigned long long>(row) * columns + column;
  const unsigned long long offset = cell * m_layout.cellBytes + m_layout.aScanOffset[context];
  const unsigned long bytes = std::min(size, m_layout.aScanBytes[context]);
  if (offset > 0xFFFFFFFFULL) return false;
  if (!m_engine.ReadPrimaryStorage(static_cast<unsigned long>(offset), buffer, bytes)) return false;
  std::memset(buffer + bytes, 0, size - bytes);
  return true;
}
