// The scans container's groups, their contexts, points and cursors, what each scan is told of
// the group it shows, and the view-wide positions and settings.
#include <cmath>
#include <limits>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GViewScans.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GViewScans");
const char16_t* const kInvalidName = u"Invalid Name";

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

uint32_t Packed(SContextIndexs context) { return uint32_t{context.first} | (uint32_t{context.second} << 16); }

}  // namespace

PLOTCORE_STATUS CGViewScans::ResizeGroupInformationArrays(uint8_t count) {
  m_groups.resize(count);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::DefaultInitGroupInformationArrays(uint8_t first, uint8_t last) {
  for (unsigned group = first; group <= last && group < m_groups.size(); ++group) {
    SGroupRecord& record = m_groups[group];
    record = SGroupRecord{};
    record.angles.assign(record.contextQty, 0.0);
    record.names.assign(record.contextQty, kInvalidName);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::ResizeAxisGroupArray(uint8_t count) {
  if (count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  for (SAxisRecord* record : m_axisRecords) {
    if (!record || !record->axis) return Fail(__LINE__, kPlotcoreMissingObject);
    const uint8_t before = record->axis->GetGroupQty();
    PLOTCORE_STATUS status = record->axis->SetGroupQty(count);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    const uint32_t axisId = record->axis->GetRegisteredID();
    for (unsigned group = before; group < count; ++group) {
      status = SetPosQtyToAxis(axisId, static_cast<uint8_t>(group));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = InitAxis(axisId, static_cast<uint8_t>(group));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::SetGroupQty(uint8_t count) {
  try {
    if (count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
    if (count == m_groupQty) return kPlotcoreUnchanged;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetZoomRatioState(false, 0);
    }
    const uint8_t before = m_groupQty;
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (count > before) {
      ResizeGroupInformationArrays(count);
      DefaultInitGroupInformationArrays(before, static_cast<uint8_t>(count - 1));
      status = ResizeAxisGroupArray(count);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      if (m_currentGroup == 255) m_currentGroup = 0;
      m_groupQtyChange.Fire(count, 0);
      for (unsigned group = before; group < count; ++group) {
        if (m_creating) continue;  // Create links group 0 once its scans exist
        status = InitAxisLinks(static_cast<uint8_t>(group));
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    } else {
      for (unsigned group = count; group < before; ++group) {
        status = RemoveAxisLinks(static_cast<uint8_t>(group));
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
      status = ResizeAxisGroupArray(count);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      ResizeGroupInformationArrays(count);
      if (m_currentGroup != 255 && m_currentGroup >= count) m_currentGroup = static_cast<uint8_t>(count - 1);
      m_groupQtyChange.Fire(count, 0);
      m_groupQty = count;
      UpdateScansGroupIndex();
    }
    m_groupQty = count;
    UpdateScansPointersToParentStructre();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScans::SetCurrentGroup(uint8_t group, bool updateContexts) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    if (group == m_currentGroup) return kPlotcoreUnchanged;
    m_currentGroup = group;
    UpdateScansGroupIndex();
    const bool locked = m_layoutLocked;
    m_layoutLocked = true;
    m_currentGroupChange.Fire(group, 0);
    m_layoutLocked = locked;
    if (!m_layoutLocked && m_layoutRequested) UpdateLayout();
    if (updateContexts) {
      UpdateScansCurrentContextIndexes(group);
      m_currentContextChange.Fire(group, static_cast<long>(Packed(m_groups[group].current)));
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdateScansGroupIndex() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan || !record->owned) continue;
      if (record->scan->SetCurrentGroup(m_currentGroup) == kPlotcoreDone) SendScanGroupInformations(record->scan);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdateScansCurrentContextIndexes(uint8_t group) {
  for (SScanOwner* record : m_scans) {
    if (!record || !record->scan || !record->owned || !record->scan->IsGroupVisible(group)) continue;
    record->scan->SetCurrentContext(m_groups[group].current);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScans::IsGroupVisible(uint8_t group, bool& visible) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    visible = false;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan && record->scan->IsActive() && record->scan->IsGroupVisible(group)) visible = true;
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetCurrentlyShownGroupIndexs(bool* shown, uint8_t count) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!shown || count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
    for (uint8_t i = 0; i < count; ++i) shown[i] = false;
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan || !record->scan->IsActive()) continue;
      const uint8_t group = record->scan->GetCurrentGroup();
      if (group >= count) return Fail(__LINE__, kPlotcoreBadArgument);
      shown[group] = true;
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetContextQty(SContextIndexs first, SContextIndexs last, const double* angles,
                                           uint8_t group) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    if (last.first < first.first) return Fail(__LINE__, kPlotcoreBadArgument);
    SGroupRecord& record = m_groups[group];
    const uint16_t quantity = static_cast<uint16_t>(last.first - first.first + 1);
    record.contextQty = quantity;
    record.first = first;
    record.last = last;
    // Capacities only grow; a new name array reads "Invalid Name" until names are given.
    if (quantity > record.angles.size()) record.angles.assign(quantity, 0.0);
    if (quantity > record.names.size()) record.names.assign(quantity, kInvalidName);
    if (angles) {
      for (uint16_t i = 0; i < quantity; ++i) record.angles[i] = angles[i];
    }
    for (SScanOwner* owner : m_scans) {
      if (owner && owner->scan && owner->scan->IsGroupVisible(group)) {
        owner->scan->SetContextNamesAndQuantity(record.names.data(), quantity);
      }
    }
    m_contextQtyChange.Fire(group, quantity);
    m_firstContextChange.Fire(group, static_cast<long>(Packed(first)));
    if (record.current.first < first.first) {
      SetCurrentContextIndex(first, group);
    } else if (record.current.first > last.first) {
      SetCurrentContextIndex(last, group);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetContextNames(const std::u16string* names, uint16_t count, uint8_t group) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    SGroupRecord& record = m_groups[group];
    if (!names || count != record.contextQty) return Fail(__LINE__, kPlotcoreBadArgument);
    for (uint16_t i = 0; i < count; ++i) record.names[i] = names[i];
    for (SScanOwner* owner : m_scans) {
      if (owner && owner->scan && owner->scan->IsGroupVisible(group)) {
        owner->scan->SetContextNamesAndQuantity(record.names.data(), count);
      }
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetContextQty(uint8_t group, uint16_t& count) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    count = m_groups[group].contextQty;
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetAllContextAngle(uint8_t group, const double*& angles) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    angles = m_groups[group].angles.empty() ? nullptr : m_groups[group].angles.data();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetContextAngle(uint8_t group, uint16_t context, double& angle) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group) || context >= m_groups[group].contextQty) return Fail(__LINE__, kPlotcoreBadArgument);
    angle = m_groups[group].angles[context];
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetContextName(uint8_t group, uint16_t context, std::u16string& name) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group) || context >= m_groups[group].contextQty) return Fail(__LINE__, kPlotcoreBadArgument);
    name = m_groups[group].names[context];
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetContextFromAngle(double angle, uint8_t group, bool nearest, uint16_t& context) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    const SGroupRecord& record = m_groups[group];
    const size_t count = std::min<size_t>(record.contextQty, record.angles.size());
    long found = -1;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < count; ++i) {
      const double gap = std::fabs(record.angles[i] - angle);
      if (gap < kPlotcoreTolerance) {
        found = static_cast<long>(i);
        break;
      }
      // A later angle wins only when it is clearly closer: ties keep the lowest index.
      if (nearest && (found < 0 || best - gap >= kPlotcoreTolerance)) {
        best = gap;
        found = static_cast<long>(i);
      }
    }
    context = found < 0 ? 0 : static_cast<uint16_t>(found);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetCurrentContextIndex(SContextIndexs context, uint8_t group) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    SGroupRecord& record = m_groups[group];
    if (context.first < record.first.first || context.first > record.last.first) {
      return Fail(__LINE__, kPlotcoreBadArgument);
    }
    if (context.first == record.current.first && context.second == record.current.second) return kPlotcoreUnchanged;
    record.current = context;
    UpdateScansCurrentContextIndexes(group);
    m_currentContextChange.Fire(group, static_cast<long>(Packed(context)));
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::GetCurrentContextIndex(uint8_t group, SContextIndexs& context) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    context = m_groups[group].current;
    return kPlotcoreDone;
  });
}

uint16_t CGViewScans::GetTotalContextQty() const {
  uint32_t total = 0;
  for (const SGroupRecord& record : m_groups) total += record.contextQty;
  if (total >= 65536) {
    PlotcoreReport(kSource, __LINE__);
    return 65535;
  }
  return static_cast<uint16_t>(total);
}

PLOTCORE_STATUS CGViewScans::SetPointsQty(uint16_t count, uint8_t group) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group) || count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
    if (count == m_groups[group].pointsQty) return kPlotcoreUnchanged;
    m_groups[group].pointsQty = count;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan && record->scan->IsGroupVisible(group)) record->scan->SetDataQty(count);
    }
    return kPlotcoreDone;
  });
}

uint16_t CGViewScans::GetPointsQty(PLOTCORE_STATUS& status, uint8_t group) const {
  if (!CheckGroup(group)) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return 0;
  }
  status = kPlotcoreDone;
  return m_groups[group].pointsQty;
}

PLOTCORE_STATUS CGViewScans::ShowCursors(uint8_t group, bool show) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    if (m_groups[group].cursorsShown == show) return kPlotcoreUnchanged;
    m_groups[group].cursorsShown = show;
    for (SScanOwner* record : m_scans) {
      if (record && record->scan && record->scan->IsGroupVisible(group)) {
        record->scan->ShowReferenceAndMeasureCursors(show);
      }
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::IsCursorsVisible(uint8_t group, bool& shown) const {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!CheckGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
    shown = m_groups[group].cursorsShown;
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SendScanGroupInformations(CGScan* scan) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    const uint8_t group = scan->GetCurrentGroup();
    if (group >= m_groups.size()) return kPlotcoreUnchanged;
    SGroupRecord& record = m_groups[group];
    scan->SetContextNamesAndQuantity(record.names.data(), record.contextQty);
    scan->SetDataQty(record.pointsQty);
    if (scan->SetCurrentContext(record.current) != kPlotcoreUnchanged) scan->FormatTitle();
    scan->ShowReferenceAndMeasureCursors(record.cursorsShown);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SendScanNonGroupInformations(CGScan* scan) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    scan->SetUpdateState(m_updateState);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdateScansPointersToParentStructre() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) continue;
      const uint8_t group = record->scan->GetCurrentGroup();
      if (group >= m_groups.size()) continue;
      record->scan->SetContextNamesAndQuantity(m_groups[group].names.data(), m_groups[group].contextQty);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetCurrentPosition(double position, bool notify, double& stored,
                                                PLOTCORE_STATUS (CGViewScans::*updateAll)(), PositionEvent& event) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (IsEqualWithTolerance(position, stored)) return kPlotcoreUnchanged;
    stored = position;
    const PLOTCORE_STATUS status = (this->*updateAll)();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (notify) event.Fire(0, position);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetCurrentScan(double position, bool notify) {
  return SetCurrentPosition(position, notify, m_currentScan, &CGViewScans::UpdateAllScanCurrentScan,
                            m_currentScanChange);
}

PLOTCORE_STATUS CGViewScans::SetCurrentIndex(double position, bool notify) {
  return SetCurrentPosition(position, notify, m_currentIndex, &CGViewScans::UpdateAllScanCurrentIndex,
                            m_currentIndexChange);
}

PLOTCORE_STATUS CGViewScans::UpdateAllScanCurrentScan() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetCurrentScan(m_currentScan);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::UpdateAllScanCurrentIndex() {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetCurrentIndex(m_currentIndex);
    }
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetUpdateState(ePlotcore_Update_State state) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (state == m_updateState) return kPlotcoreUnchanged;
    m_updateState = state;
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) return Fail(__LINE__, kPlotcoreMissingObject);
      record->scan->SetUpdateState(state);
      record->scan->ShowCoderPositionInTitleBar(state != ePlotcore_Update_Acquisition);
    }
    m_updateStateChange.Fire(0, state);
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetImperial(bool imperial, double factor) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    for (SScanOwner* record : m_scans) {
      if (record && record->scan) record->scan->SetDecimalQty(imperial ? 3 : 2);
    }
    m_imperial = imperial;
    m_inchFactor = factor;
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetPatchSize(double, double, double, double, uint32_t countA, uint32_t countB) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (countA == 0 || countB == 0) return Fail(__LINE__, kPlotcoreBadArgument);
    if (countA == m_patchCounts[0] && countB == m_patchCounts[1]) return kPlotcoreUnchanged;
    m_patchCounts[0] = countA;
    m_patchCounts[1] = countB;
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CGViewScans::SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scanAxis,
                                                             EGdiAxisPositioning indexAxis) {
  return PlotcoreGuarded(kSource, __LINE__, [&]() -> PLOTCORE_STATUS {
    if (type < 0 || type >= kGdiInspectionTypeCount || scanAxis < 0 || scanAxis >= kGdiAxisPositioningCount ||
        indexAxis < 0 || indexAxis >= kGdiAxisPositioningCount) {
      return Fail(__LINE__, kPlotcoreBadArgument);
    }
    if (type == m_inspectionType && scanAxis == m_scanPositioning && indexAxis == m_indexPositioning) {
      return kPlotcoreUnchanged;
    }
    m_inspectionType = type;
    m_scanPositioning = scanAxis;
    m_indexPositioning = indexAxis;
    return kPlotcoreDone;
  });
}
