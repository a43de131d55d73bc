/*
 * Gives access to the listed S-scans by position, with a few calls that act on the whole list. The
 * by-index calls hand a lambda to m_scans.With and fill their outputs inside it, so the status
 * must be checked before an output is used. The sector cursor calls loop over the list themselves
 * and return no status.
 */
#include "Application/Plotcore/Paplot/ISScanAccess.h"

#include "Application/Plotcore/AxisContainer.h"

namespace {

// Stands for "no scan" in GetTypeID, whose status is kPlotcoreDone in that case too.
constexpr unsigned long kNoScanType = 0xFFFFFFFF;

}  // namespace

CISScanAccess::CISScanAccess() : m_scans(PLOTCORE_SOURCE(u"Paplot/ISScanAccess")) {}
CISScanAccess::~CISScanAccess() = default;

bool CISScanAccess::AddSScan(CGSScan* scan) { return m_scans.Add(scan); }

bool CISScanAccess::RemoveSScan(CGSScan* scan) { return m_scans.Remove(scan); }

PLOTCORE_STATUS CISScanAccess::GetName(uint32_t index, CString& name) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    name = CString(scan.GetName().c_str());
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::IsActive(uint32_t index, bool& active) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    active = scan.IsActive();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::GetMode(uint32_t index, CGSScan::eMode& mode) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    mode = scan.GetMode();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::GetID(uint32_t index, unsigned long& id) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    id = scan.GetWndID();
    return kPlotcoreDone;
  });
}

// Only the first scan is asked, and its type stands for the whole list. With an empty list the
// call still succeeds and gives 0xFFFFFFFF, so callers must compare the value and not rely on the
// status.
PLOTCORE_STATUS CISScanAccess::GetTypeID(unsigned long* id) const {
  if (!id) return m_scans.Fail(__LINE__, kPlotcoreBadArgument);
  const std::vector<CGSScan*>& scans = m_scans.Scans();
  *id = !scans.empty() && scans.front() ? scans.front()->GetScanTypeID() : kNoScanType;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CISScanAccess::GetGroupIndex(uint32_t index, unsigned char& group) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    group = scan.GetCurrentGroup();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::IsAxisOwned(uint32_t index, uint32_t axisId, bool& owned) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    // IsScanAxis needs somewhere to put the axis position it finds; only the yes or no is passed
    // on.
    CGScan::eGraphicalAxisIndex where = CGScan::eNoAxis;
    owned = scan.IsScanAxis(axisId, where);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::IsVisible(uint32_t index, bool& visible) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    // The handle is tested first because IsWindowVisible needs an existing window; a scan whose
    // window is not created yet counts as not visible.
    visible = scan.m_hWnd && scan.IsWindowVisible();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::IsZoomed(uint32_t index, bool& zoomed) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    // Cleared first because the loop only ever sets it to true: one zoomed axis out of X, Y and Z
    // is enough.
    zoomed = false;
    const uint8_t group = scan.GetCurrentGroup();
    for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
      CAxis* shown = scan.GetAxis(axis, 0);
      PLOTCORE_STATUS read = kPlotcoreDone;
      // An axis can have fewer groups than the scan's current group index. With group 2 on an axis
      // of 2 groups, 2 < 2 is false and the axis is passed over instead of being asked for a group
      // it lacks.
      if (shown && group < shown->GetGroupQty() && shown->IsZoomed(read, group)) zoomed = true;
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CISScanAccess::SetPolarCursorUpdateState(uint32_t index, bool update, bool& previous) const {
  return m_scans.With(index, __LINE__, [&](CGSScan& scan) {
    previous = scan.SetPolarCursorUpdateState(update);
    return kPlotcoreDone;
  });
}

// Only scans showing the given group at the moment of the call take the limits. With scans on
// groups 0, 1 and 0, a call for group 0 reaches the first and third. Nothing is remembered here
// for a scan that changes group later.
void CISScanAccess::SetSectorCursorLimits(uint8_t group, uint16_t first, uint16_t last) const {
  for (CGSScan* scan : m_scans.Scans()) {
    if (scan && scan->GetCurrentGroup() == group) scan->SetSectorCursorLimits(first, last);
  }
}

void CISScanAccess::ShowSectorCursor(bool show) const {
  for (CGSScan* scan : m_scans.Scans()) {
    if (scan) scan->ShowSectorCursor(show);
  }
}

// Passes true for requery on each scan, whichever group it shows.
void CISScanAccess::UpdateSectorCursor() const {
  for (CGSScan* scan : m_scans.Scans()) {
    if (scan) scan->UpdateSectorCursor(true);
  }
}
