// The list behind the scan access objects: scans in the component's order, one per window id,
// none of them owned, and the indexed access that reports an index past the list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/PlotcoreTypes.h"

template <class Scan>
class TScanAccessList {
 public:
  explicit TScanAccessList(const WCHAR* source) : m_source(source) {}

  bool Add(Scan* scan) {
    if (!scan) return false;
    if (Find(scan) == m_scans.end()) m_scans.push_back(scan);
    return true;
  }
  bool Remove(Scan* scan) {
    if (!scan) return false;
    auto found = Find(scan);
    if (found != m_scans.end()) m_scans.erase(found);
    return true;
  }
  uint32_t Quantity() const { return static_cast<uint32_t>(m_scans.size()); }
  const std::vector<Scan*>& Scans() const { return m_scans; }

  // Runs `use` on the scan at `index`: past the list 0x80000005, a null entry 0x80000006, each
  // reported under `line`.
  template <class Use>
  PLOTCORE_STATUS With(uint32_t index, unsigned long line, Use use) const {
    if (index >= m_scans.size()) return Fail(line, kPlotcoreBadArgument);
    if (!m_scans[index]) return Fail(line, kPlotcoreMissingObject);
    return use(*m_scans[index]);
  }
  // A scan operation's failure, reported and passed back.
  PLOTCORE_STATUS Passed(unsigned long line, PLOTCORE_STATUS status) const {
    return PlotcoreFailed(status) ? Fail(line, status) : status;
  }
  PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) const {
    PlotcoreReport(m_source, line);
    return status;
  }

 private:
  typename std::vector<Scan*>::iterator Find(Scan* scan) {
    const UINT id = scan->GetWndID();
    return std::find_if(m_scans.begin(), m_scans.end(), [&](Scan* s) { return s && s->GetWndID() == id; });
  }

  const WCHAR* m_source;
  std::vector<Scan*> m_scans;
};
