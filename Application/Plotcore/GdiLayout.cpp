/*
 * Keeps a list of scan pointers and, beside it, a map from window id to rectangle; adding and
 * removing a scan update both. Applying walks the list, activates each scan and hands it the
 * rectangle stored under its id, then fires the applied event; un-applying deactivates the scans
 * and fires the other event. The layout never deletes a scan, so the caller keeps ownership.
 */
#include "Application/Plotcore/GdiLayout.h"

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GScan.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GdiLayout");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGdiLayout::CGdiLayout(unsigned long layoutId)
    : AppliedEvent(&m_appliedEvent), UnAppliedEvent(&m_unappliedEvent), m_layoutId(layoutId) {}

CGdiLayout::~CGdiLayout() {
  m_appliedEvent.Clear();
  m_unappliedEvent.Clear();
  m_positions.clear();
  m_scans.clear();
}

PLOTCORE_STATUS CGdiLayout::AddScan(CGScan* scan) {
  try {
    // The window id is the key of the map, so a scan without a window is refused.
    if (!scan || !scan->m_hWnd) return Fail(__LINE__, kPlotcoreBadArgument);
    const uint32_t id = scan->GetWndID();
    for (CGScan* listed : m_scans) {
      if (!listed) return Fail(__LINE__, kPlotcoreMissingObject);
      // A duplicate leaves the rectangle already stored for that id as it was.
      if (listed->GetWndID() == id) return kPlotcoreUnchanged;
    }
    m_scans.push_back(scan);
    m_positions[id] = GetDefaultQuadRect();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGdiLayout::RemoveScan(CGScan* scan) {
  try {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    const uint32_t id = scan->GetWndID();
    for (size_t i = 0; i < m_scans.size(); ++i) {
      if (!m_scans[i]) return Fail(__LINE__, kPlotcoreMissingObject);
      if (m_scans[i]->GetWndID() != id) continue;
      m_positions.erase(id);
      m_scans.erase(m_scans.begin() + static_cast<std::ptrdiff_t>(i));
      return kPlotcoreDone;
    }
    return kPlotcoreUnchanged;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGdiLayout::RemoveAll() {
  while (!m_scans.empty()) {
    const PLOTCORE_STATUS status = RemoveScan(m_scans.front());
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // A null first entry cannot be removed by id: drop it so that the walk ends.
    if (status == kPlotcoreUnchanged) m_scans.erase(m_scans.begin());
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGdiLayout::SetScanPosition(const unsigned long& scanWindowId, const SQuadRect& rect) {
  // Only the stored rectangle changes here; the scan receives it at the next ApplyLayout.
  auto found = m_positions.find(static_cast<uint32_t>(scanWindowId));
  if (found == m_positions.end()) return Fail(__LINE__, kPlotcoreNotApplicable);
  found->second = rect;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGdiLayout::ApplyLayout() {
  try {
    for (CGScan* scan : m_scans) {
      if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
      auto found = m_positions.find(scan->GetWndID());
      // A failure here returns before m_applied is set and before the event fires, while scans
      // earlier in the list are already active.
      if (found == m_positions.end()) return Fail(__LINE__, kPlotcoreNotApplicable);
      scan->SetActive(true);
      scan->SetQuadPos(found->second);
    }
    m_applied = true;
    m_appliedEvent.Fire(0, 0);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGdiLayout::UnApplyLayout() {
  // Without this guard a second call would fire the event again for a layout that is no longer
  // applied.
  if (!m_applied) return;
  for (CGScan* scan : m_scans) {
    if (scan) scan->SetActive(false);
  }
  m_applied = false;
  m_unappliedEvent.Fire(0, 0);
}
