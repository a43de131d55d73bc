/*
 * Keeps one axis group in step with all groups of a followed axis. The constructor swaps its own
 * notification into the followed axis, so each message arrives here first, updates extent, limits
 * and linked positions, and then goes on to the saved notification. Extent and limits are written
 * only by the start and range steps, which lift the setter lock for their own calls. Linked
 * positions travel both ways, and an enabled flag keeps a change from echoing back. The followed
 * axis is not owned and must outlive this object.
 */
#include "Application/Plotcore/VolumetricAxis.h"

#include <new>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {
const WCHAR* const kSource = PLOTCORE_SOURCE(u"VolumetricAxis");
}

// Nothing is copied from the followed axis yet: the first steps run when the group count is set,
// when a start or range message arrives, or on unlocking.
CVolumetricAxis::CVolumetricAxis(CAxis* followedAxis, uint32_t volumetricPositionIndex)
    : m_followedAxis(followedAxis), m_volumetricPositionIndex(volumetricPositionIndex) {
  if (!m_followedAxis) {
    PlotcoreReport(kSource, __LINE__);
  } else {
    m_followedAxisNotification = m_followedAxis->GetNotification();
    if (!m_followedAxisNotification) PlotcoreReport(kSource, __LINE__);
  }
  m_ownNotification = new (std::nothrow) CNotification(&m_ownEvent);
  if (!m_ownNotification) PlotcoreReport(kSource, __LINE__);
  // The swap is made only with a notification of its own to put in; otherwise the followed axis
  // keeps notifying directly.
  if (m_followedAxis && m_ownNotification) m_followedAxis->SetNotification(m_ownNotification);
  m_ownEvent.Register(new TMemberEventHandler<CVolumetricAxis, CNotification::SNotification, long>(
      this, &CVolumetricAxis::OnNonVolumetricAxisChange));
}

CVolumetricAxis::~CVolumetricAxis() {
  // The saved notification goes back before the own one is deleted, since the followed axis would
  // otherwise notify through a deleted object.
  if (m_followedAxis && m_followedAxisNotification) m_followedAxis->SetNotification(m_followedAxisNotification);
  delete m_ownNotification;
}

// Links the position with the same index on both axes. The index is checked against this axis's
// count, and the message id is read from group 0 of the followed axis. The values are not made
// equal here; that happens at the next change on either side.
PLOTCORE_STATUS CVolumetricAxis::AddNonVolumetricAxisLinkedPosition(uint32_t index, bool enabled) {
  uint32_t count = 0;
  if (PlotcoreFailed(GetPosQty(0, count)) || count == 0) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  if (index >= count || !m_followedAxis) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreBadArgument;
  }
  uint32_t messageId = 0;
  const PLOTCORE_STATUS status = m_followedAxis->GetPosMessageID(index, 0, messageId);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  m_linkedPositions.push_back({index, enabled, messageId});
  return kPlotcoreDone;
}

PLOTCORE_STATUS CVolumetricAxis::GetNonVolumetricAxisStart(uint8_t group, double* start) const {
  if (!m_followedAxis || !start || group >= m_followedAxis->GetGroupQty()) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  const PLOTCORE_STATUS status = m_followedAxis->GetAxisStart(*start, group);
  if (PlotcoreFailed(status)) PlotcoreReport(kSource, __LINE__);
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

// Any state other than eUpdateUnlocked suspends following. Unlocking catches up on start and
// range, but linked positions moved in the meantime are not fetched again until they next change.
void CVolumetricAxis::SetUpdateLockedState(int32_t state) {
  if (state == m_updateLockedState) return;
  m_updateLockedState = state;
  if (state == eUpdateUnlocked) {
    StartStep();
    RangeStep();
  }
}

double CVolumetricAxis::HalfResolution() {
  uint32_t count = 0;
  GetPosQty(0, count);
  double resolution = 0;
  if (m_volumetricPositionIndex < count) GetPosResol(m_volumetricPositionIndex, 0, resolution);
  // Half a step of the volumetric position, or 0 if that position does not exist. The limits are
  // pulled in by this much at both ends: a resolution of 0.5 gives 0.25.
  return resolution / 2;
}

// The start moves first and the end follows it: a start set after the end would carry the old
// range with it and leave the end short.
void CVolumetricAxis::StartStep() {
  // The axis starts at the lowest group start, while positions may not go below the highest one.
  // Groups starting at 0 and 2 with a resolution of 0.5 give an axis start of 0 and a lower limit
  // of 2.25.
  if (m_updateLockedState != eUpdateUnlocked || !m_followedAxis || GetGroupQty() == 0) return;
  double minStart = 0, maxStart = 0;
  for (uint8_t g = 0; g < m_followedAxis->GetGroupQty(); ++g) {
    double start = 0;
    if (PlotcoreFailed(m_followedAxis->GetAxisStart(start, g))) PlotcoreReport(kSource, __LINE__);
    if (g == 0) {
      minStart = maxStart = start;
    } else {
      if (IsBelowWithTolerance(start, minStart)) minStart = start;
      if (IsAboveWithTolerance(start, maxStart)) maxStart = start;
    }
  }
  // The overridden setters refuse while this flag is set, so it is lifted just for this step.
  // There is no return before it is set again.
  m_axisSettersLocked = false;
  SetAxisStart(minStart, true, true, true, 0);
  const double bound = maxStart + HalfResolution();
  uint32_t count = 0;
  GetPosQty(0, count);
  if (m_volumetricPositionIndex < count) {
    SetPosMinLimitType(m_volumetricPositionIndex, eLimitValue, true, true, 0);
    SetPosMin(m_volumetricPositionIndex, bound, true, true, 0);
  }
  for (const SNonVolumetricLinkedPosition& linked : m_linkedPositions) {
    SetPosMinLimitType(linked.index, eLimitValue, true, true, 0);
    SetPosMin(linked.index, bound, true, true, 0);
  }
  m_axisSettersLocked = true;
}

void CVolumetricAxis::RangeStep() {
  // Mirror of StartStep: the highest group end becomes the axis end, and the lowest one bounds the
  // positions. Ends of 10 and 8 with a resolution of 0.5 give an axis end of 10 and an upper limit
  // of 7.75.
  if (m_updateLockedState != eUpdateUnlocked || !m_followedAxis || GetGroupQty() == 0) return;
  double minEnd = 0, maxEnd = 0;
  for (uint8_t g = 0; g < m_followedAxis->GetGroupQty(); ++g) {
    double end = 0;
    if (PlotcoreFailed(m_followedAxis->GetAxisEnd(end, g))) PlotcoreReport(kSource, __LINE__);
    if (g == 0) {
      minEnd = maxEnd = end;
    } else {
      if (IsBelowWithTolerance(end, minEnd)) minEnd = end;
      if (IsAboveWithTolerance(end, maxEnd)) maxEnd = end;
    }
  }
  m_axisSettersLocked = false;
  SetAxisEnd(maxEnd, true, true, true, 0);
  const double bound = minEnd - HalfResolution();
  uint32_t count = 0;
  GetPosQty(0, count);
  if (m_volumetricPositionIndex < count) {
    SetPosMaxLimitType(m_volumetricPositionIndex, eLimitValue, true, true, 0);
    SetPosMax(m_volumetricPositionIndex, bound, true, true, 0);
  }
  for (const SNonVolumetricLinkedPosition& linked : m_linkedPositions) {
    SetPosMaxLimitType(linked.index, eLimitValue, true, true, 0);
    SetPosMax(linked.index, bound, true, true, 0);
  }
  m_axisSettersLocked = true;
}

void CVolumetricAxis::LinkedPositionStep(const CNotification::SNotification& notification) {
  const auto* info = reinterpret_cast<const SAxisMessageInfo*>(notification.wParam);
  if (!info || !m_followedAxis) return;
  for (size_t i = 0; i < m_linkedPositions.size(); ++i) {
    // A copy, because SetPos below changes the enabled flag of this same entry and runs
    // notifications while the loop is in progress.
    const SNonVolumetricLinkedPosition linked = m_linkedPositions[i];
    // The order of the tests matters: wParam is read as axis information only once the code has
    // matched a position message, since other messages may carry something else there.
    if (linked.messageId != notification.code || static_cast<int32_t>(linked.index) != info->position ||
        !linked.enabled) {
      continue;
    }
    PLOTCORE_STATUS status = kPlotcoreDone;
    const double value = m_followedAxis->GetPos(linked.index, status, info->group);
    if (PlotcoreFailed(status)) {
      PlotcoreReport(kSource, __LINE__);
      continue;
    }
    // This goes through the override, so a value changed in one group of the followed axis is also
    // written to its other groups.
    SetPos(linked.index, value, true, true, 0);
  }
}

// This axis reacts before the message is passed on, so later receivers find it already up to date.
// Without a saved notification the message ends here.
void CVolumetricAxis::OnNonVolumetricAxisChange(CNotification::SNotification notification, long) {
  if (notification.code == plotcore_msg::kAxisStart || notification.code == plotcore_msg::kAxisRange ||
      notification.code == plotcore_msg::kAxisStartAndRange) {
    StartStep();
    RangeStep();
  }
  if (m_updateLockedState == eUpdateUnlocked) LinkedPositionStep(notification);
  if (!m_followedAxisNotification) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  m_followedAxisNotification->Notify(notification.code, notification.wParam, notification.lParam);
}

// The extent comes from the followed axis, so there is no default range to set.
PLOTCORE_STATUS CVolumetricAxis::SetDefaultAxisRange(uint8_t) { return kPlotcoreUnchanged; }

// The requested count is ignored: this axis has exactly one group. The steps run afterwards
// because they do nothing while the group count is 0.
PLOTCORE_STATUS CVolumetricAxis::SetGroupQty(uint8_t) {
  const PLOTCORE_STATUS status = CAxis::SetGroupQty(1);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  StartStep();
  RangeStep();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CVolumetricAxis::InsertGroup(uint8_t) {
  PlotcoreReport(kSource, __LINE__);
  return kPlotcoreNotApplicable;
}

PLOTCORE_STATUS CVolumetricAxis::RemoveGroup(uint8_t) {
  PlotcoreReport(kSource, __LINE__);
  return kPlotcoreNotApplicable;
}

// Outside callers are refused, as the next step would overwrite their value; the same holds for
// range and end below.
PLOTCORE_STATUS CVolumetricAxis::SetAxisStart(double value, bool keepZoomRatio, bool validate, bool notify,
                                              uint8_t group) {
  if (m_axisSettersLocked) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  return CAxis::SetAxisStart(value, keepZoomRatio, validate, notify, group);
}

PLOTCORE_STATUS CVolumetricAxis::SetAxisRange(double value, bool keepZoomRatio, bool validate, bool notify,
                                              uint8_t group) {
  if (m_axisSettersLocked) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  return CAxis::SetAxisRange(value, keepZoomRatio, validate, notify, group);
}

PLOTCORE_STATUS CVolumetricAxis::SetAxisEnd(double value, bool keepZoomRatio, bool validate, bool notify,
                                            uint8_t group) {
  if (m_axisSettersLocked) {
    PlotcoreReport(kSource, __LINE__);
    return kPlotcoreNotApplicable;
  }
  return CAxis::SetAxisEnd(value, keepZoomRatio, validate, notify, group);
}

PLOTCORE_STATUS CVolumetricAxis::SetPos(uint32_t index, double value, bool validate, bool notify, uint8_t) {
  const PLOTCORE_STATUS status = CAxis::SetPos(index, value, validate, notify, 0);
  if (PlotcoreFailed(status)) {
    PlotcoreReport(kSource, __LINE__);
    return status;
  }
  // An unchanged value stops here. This ends the exchange between the two axes once both hold the
  // same value.
  if (status == kPlotcoreUnchanged) return status;
  if (!m_followedAxis) return kPlotcoreDone;
  for (size_t i = 0; i < m_linkedPositions.size(); ++i) {
    if (m_linkedPositions[i].index != index) continue;
    const bool enabled = m_linkedPositions[i].enabled;
    m_linkedPositions[i].enabled = false;  // the followed axis's own messages must not come back
    // The value goes to every group of the followed axis. If one refuses, the link is enabled
    // again before returning, but the groups before it keep the new value.
    for (uint8_t g = 0; g < m_followedAxis->GetGroupQty(); ++g) {
      const PLOTCORE_STATUS followed = m_followedAxis->SetPos(index, value, validate, notify, g);
      if (PlotcoreFailed(followed)) {
        m_linkedPositions[i].enabled = enabled;
        PlotcoreReport(kSource, __LINE__);
        return followed;
      }
    }
    m_linkedPositions[i].enabled = enabled;
  }
  return kPlotcoreDone;
}

// Whatever group is asked for, the single group 0 answers.
CAxis::SAxisInformations* CVolumetricAxis::GetAxisInformation(uint8_t) { return CAxis::GetAxisInformation(0); }
