/*
 * Keeps the links in three parallel arrays, one entry per link at the same index, with m_count as
 * their shared length. ValidateLink is the way in when a position moves: it checks the group's
 * flag, finds the link by key and member, and hands both sides to CopyToTarget. That method writes
 * the target and then announces it, with m_validating up throughout. The group count must be set
 * before ValidateLink accepts a group, and a zoom manager before a ruler can be a target.
 */
#include "Application/Plotcore/AxisObjectLink.h"

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/ZoomManager.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"AxisObjectLink");
// The group checks of the enable flags report under the header's name.
const WCHAR* const kHeaderSource = PLOTCORE_SOURCE(u"AxisObjectLink.h");
// The two positions of an axis that stand for its ruler's start and range.
constexpr uint32_t kRulerStartPosition = 0;
constexpr uint32_t kRulerRangePosition = 1;

// Reports and passes the status through, so a check can fail in one statement. The line comes from
// the caller because __LINE__ used in here would name this function.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Both ends are needed because CopyToTarget calls through both pointers, whichever side has moved.
bool HasAxes(const CAxisObjectLink::SLinkInfo& info) { return info.first.axis && info.second.axis; }

}  // namespace

// Kept groups hold their flags, new ones start enabled, and shrinking drops the flags cut off.
// Going from 3 groups to 1 and back to 3 leaves groups 1 and 2 enabled even if they were off
// before.
PLOTCORE_STATUS CAxisObjectLink::SetGroupQty(uint8_t count) {
  if (count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (count == m_enabled.size()) return kPlotcoreUnchanged;
  m_enabled.resize(count, true);
  return kPlotcoreDone;
}

// On an unknown group `enabled` is left as the caller set it.
PLOTCORE_STATUS CAxisObjectLink::IsEnable(uint8_t group, bool& enabled) const {
  if (group >= m_enabled.size()) {
    PlotcoreReport(kHeaderSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  enabled = m_enabled[group];
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxisObjectLink::SetEnable(uint8_t group, bool enabled) {
  if (group >= m_enabled.size()) {
    PlotcoreReport(kHeaderSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  m_enabled[group] = enabled;
  return kPlotcoreDone;
}

// The pointer is borrowed and never deleted here, so the manager must outlive its use by
// CopyToTarget. As null is refused, a manager can be replaced but not taken away.
PLOTCORE_STATUS CAxisObjectLink::SetZoomManagerPtr(CZoomManager* manager) {
  if (!manager) return kPlotcoreBadArgument;
  m_zoomManager = manager;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxisObjectLink::AddLink(const SLinkInfo& info) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const long index = GetLinkIndex(info, status);
  // GetLinkIndex fails only for a missing axis; a link that is merely absent gives -1 without a
  // failure and goes on to be added.
  if (PlotcoreFailed(status)) return status;
  if (index >= 0) return kPlotcoreUnchanged;
  m_keys.push_back(info.key);
  m_firsts.push_back(info.first);
  m_seconds.push_back(info.second);
  ++m_count;
  return kPlotcoreDone;
}

// Overwrites the link at an existing index: nothing shifts and the count stays. With 3 links,
// index 3 is refused; appending is left to AddLink.
PLOTCORE_STATUS CAxisObjectLink::InsertLink(const SLinkInfo& info, uint16_t index) {
  if (index >= m_count || !HasAxes(info)) return kPlotcoreBadArgument;
  m_keys[index] = info.key;
  m_firsts[index] = info.first;
  m_seconds[index] = info.second;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxisObjectLink::RemLink(const SLinkInfo& info) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const long index = GetLinkIndex(info, status);
  if (PlotcoreFailed(status)) return status;
  if (index < 0) return kPlotcoreUnchanged;
  return RemLink(static_cast<uint16_t>(index));
}

// Links behind the removed one move down by one, so indexes a caller has kept must be looked up
// again.
PLOTCORE_STATUS CAxisObjectLink::RemLink(uint16_t index) {
  if (index >= m_count) return kPlotcoreBadArgument;
  m_keys.erase(m_keys.begin() + index);
  m_firsts.erase(m_firsts.begin() + index);
  m_seconds.erase(m_seconds.begin() + index);
  --m_count;
  return kPlotcoreDone;
}

void CAxisObjectLink::ClearLinks() {
  m_keys.clear();
  m_firsts.clear();
  m_seconds.clear();
  m_count = 0;
}

PLOTCORE_STATUS CAxisObjectLink::GetLink(SLinkInfo& info, uint16_t index) const {
  if (index >= m_count) return kPlotcoreBadArgument;
  info = SLinkInfo{m_keys[index], m_firsts[index], m_seconds[index]};
  return kPlotcoreDone;
}

long CAxisObjectLink::GetLinkIndex(const SLinkInfo& info, PLOTCORE_STATUS& status) const {
  if (!HasAxes(info)) {
    status = kPlotcoreBadArgument;
    return -1;
  }
  // A key may belong to several links, so the search resumes behind each hit. The sides must match
  // in order: a link from A to B is not found when asked for as B to A.
  for (long i = FindIndexInArray(0, info.key, m_keys); i >= 0; i = FindIndexInArray(i + 1, info.key, m_keys)) {
    if (m_firsts[i] == info.first && m_seconds[i] == info.second) {
      status = kPlotcoreDone;
      return i;
    }
  }
  status = kPlotcoreUnchanged;
  return -1;
}

long CAxisObjectLink::FindIndexInArray(long start, uint32_t key, const std::vector<uint32_t>& array) {
  for (long i = start < 0 ? 0 : start; i < static_cast<long>(array.size()); ++i) {
    if (array[static_cast<size_t>(i)] == key) return i;
  }
  return -1;
}

PLOTCORE_STATUS CAxisObjectLink::ValidateLink(uint32_t key, CAxis* axis, uint32_t positionIndex, uint8_t group,
                                              bool notify) {
  // This check must come first, since the next one reads m_enabled[group].
  if (group >= m_enabled.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  // The target's own announcement comes back here while the copy runs: that echo is skipped.
  if (m_validating || m_count == 0 || !m_enabled[group]) return kPlotcoreLinkValidationSkipped;
  const SMember moved{axis, positionIndex, group};
  for (long i = FindIndexInArray(0, key, m_keys); i >= 0; i = FindIndexInArray(i + 1, key, m_keys)) {
    const size_t at = static_cast<size_t>(i);
    // Either side can be the one that moved, and the other becomes the target. The first match
    // ends the search, so later links holding the same member are not copied.
    if (m_firsts[at] == moved) return CopyToTarget(key, m_firsts[at], m_seconds[at], notify);
    if (m_seconds[at] == moved) return CopyToTarget(key, m_seconds[at], m_firsts[at], notify);
  }
  return kPlotcoreLinkValidationSkipped;
}

PLOTCORE_STATUS CAxisObjectLink::CopyToTarget(uint32_t key, const SMember& source, const SMember& target,
                                              bool notify) {
  // Lowers the flag on every way out, early failures included; left up, it would make ValidateLink
  // skip all later moves.
  struct SValidating {
    explicit SValidating(bool& flag) : flag(flag) { flag = true; }
    ~SValidating() { flag = false; }
    bool& flag;
  } validating(m_validating);

  PLOTCORE_STATUS status = kPlotcoreDone;
  double value = source.axis->GetPos(source.positionIndex, status, source.group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  bool offsetLocked = false;
  // With the start offset locked, the target gets the value without it: position 12 with offset 2
  // is copied as 10. If either query fails, the full value is copied.
  if (!PlotcoreFailed(source.axis->GetPosStartOffsetLockedState(source.positionIndex, source.group, offsetLocked)) &&
      offsetLocked) {
    double offset = 0;
    if (!PlotcoreFailed(source.axis->GetPosStartOffset(source.positionIndex, source.group, offset))) value -= offset;
  }

  const bool ruler = target.positionIndex == kRulerStartPosition || target.positionIndex == kRulerRangePosition;
  if (ruler) {
    if (!m_zoomManager) return Fail(__LINE__, kPlotcoreMissingObject);
    // The zoom takes start and range together, so the half that did not move is read from the
    // target and passed back. With start 5 and range 10, a moved start of 8 zooms to start 8,
    // range 10.
    double start = 0, range = 0;
    status = target.axis->GetRulerStart(start, target.group);
    if (!PlotcoreFailed(status)) status = target.axis->GetRulerRange(range, target.group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (target.positionIndex == kRulerStartPosition) {
      start = value;
    } else {
      range = value;
    }
    status = m_zoomManager->SetZoomOnAxis(target.axis, target.group, eZoomStartRange, 0, start, range, true, false);
  } else {
    status = target.axis->SetPos(target.positionIndex, value, true, false, target.group);
  }
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);

  // A target that already had the value is not announced. The flag is still up here, so handlers
  // that call ValidateLink during these messages are skipped.
  if (status != kPlotcoreUnchanged && notify) {
    target.axis->ForceMessage(key, static_cast<int32_t>(target.positionIndex), target.group, true);
    if (ruler) {
      SAxisMessageInfo info{target.axis->GetRegisteredID(), target.group, static_cast<int32_t>(target.positionIndex)};
      m_zoomManager->SendMessageToParent(plotcore_msg::kZoomComplete, reinterpret_cast<WPARAM>(&info), 0);
    }
  }
  return kPlotcoreDone;
}
