#include "Application/Plotcore/Paplot/ISScanAccess.h"

#include <algorithm>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/ISScanAccess");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

constexpr unsigned long kNoScanType = 0xFFFFFFFF;

}  // namespace

CISScanAccess::CISScanAccess() = default;
CISScanAccess::~CISScanAccess() = default;

bool CISScanAccess::AddSScan(CGSScan* scan) {
  if (!scan) return false;
  const UINT id = scan->GetWndID();
  const bool listed = std::any_of(m_scans.begin(), m_scans.end(), [&](CGSScan* s) { return s && s->GetWndID() == id; });
  if (!listed) m_scans.push_back(scan);
  return true;
}

bool CISScanAccess::RemoveSScan(CGSScan* scan) {
  if (!scan) return false;
  const UINT id = scan->GetWndID();
  auto found = std::find_if(m_scans.begin(), m_scans.end(), [&](CGSScan* s) { return s && s->GetWndID() == id; });
  if (found != m_scans.end()) m_scans.erase(found);
  return true;
}

PLOTCORE_STATUS CISScanAccess::At(uint32_t index, CGSScan*& scan, unsigned long line) const {
  scan = nullptr;
  if (index >= m_scans.size()) return Fail(line, kPlotcoreBadArgument);
  scan = m_scans[index];
  return scan ? kPlotcoreDone : Fail(line, kPlotcoreMissingObject);
}

PLOTCORE_STATUS CISScanAccess::GetName(uint32_t index, CString& name) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  name = CString(scan->GetName().c_str());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::IsActive(uint32_t index, bool& active) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  active = scan->IsActive();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::GetMode(uint32_t index, CGSScan::eMode& mode) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  mode = scan->GetMode();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::GetID(uint32_t index, unsigned long& id) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  id = scan->GetWndID();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::GetTypeID(unsigned long* id) const {
  if (!id) return Fail(__LINE__, kPlotcoreBadArgument);
  *id = !m_scans.empty() && m_scans.front() ? m_scans.front()->GetScanTypeID() : kNoScanType;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::GetGroupIndex(uint32_t index, unsigned char& group) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  group = scan->GetCurrentGroup();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::IsAxisOwned(uint32_t index, uint32_t axisId, bool& owned) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  CGScan::eGraphicalAxisIndex where = CGScan::eNoAxis;
  owned = scan->IsScanAxis(axisId, where);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::IsVisible(uint32_t index, bool& visible) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  visible = scan->m_hWnd && scan->IsWindowVisible();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::IsZoomed(uint32_t index, bool& zoomed) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  zoomed = false;
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
    CAxis* shown = scan->GetAxis(axis, 0);
    PLOTCORE_STATUS read = kPlotcoreDone;
    if (shown && scan->GetCurrentGroup() < shown->GetGroupQty() && shown->IsZoomed(read, scan->GetCurrentGroup())) {
      zoomed = true;
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::SetPolarCursorUpdateState(uint32_t index, bool update, bool& previous) const {
  CGSScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  previous = scan->SetPolarCursorUpdateState(update);
  return kPlotcoreDone;
}

void CISScanAccess::SetSectorCursorLimits(uint8_t group, uint16_t first, uint16_t last) const {
  for (CGSScan* scan : m_scans) {
    if (scan && scan->GetCurrentGroup() == group) scan->SetSectorCursorLimits(first, last);
  }
}

void CISScanAccess::ShowSectorCursor(bool show) const {
  for (CGSScan* scan : m_scans) {
    if (scan) scan->ShowSectorCursor(show);
  }
}

void CISScanAccess::UpdateSectorCursor() const {
  for (CGSScan* scan : m_scans) {
    if (scan) scan->UpdateSectorCursor(true);
  }
}
