/*
 * Keeps the groups of a plot axis, each with its limits and a list of positions, where index 0 is
 * the ruler start and index 1 the ruler range. Setters store a value, snap it to a resolution grid
 * and clamp it where asked, and mark axis and ruler moves in pending bits that SendTypeMessage
 * turns into notifications. Own reaches a position's own record while Rec follows the references
 * array, so linked positions share one master record, and the link table tells which positions a
 * message must also reach. Adding or removing a group undoes all links.
 */
#include "Application/Plotcore/AxisContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Notification.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"AxisContainer");
// Stands in where there is no real number: fresh limits hold it, and MinSource and MaxSource
// return it for a position without a limit.
constexpr double kLargest = std::numeric_limits<double>::max();
// Measured in grid steps, not in axis units: it is compared with the fraction left of value /
// resolution, so a value may miss its grid line by a ten-thousandth of a step and still count as
// on it.
constexpr double kOnGrid = 0.0001;

// Lets a method report and leave in one statement. The line is a parameter because __LINE__
// written in here would name this helper instead of the place that failed.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// A quotient turned into a whole number goes through single precision first.
double Whole(double quotient) { return std::trunc(static_cast<double>(static_cast<float>(quotient))); }
// Rounds a non-negative quotient half up: 2.4 gives trunc(2.9) = 2 and 2.5 gives 3. Single
// precision absorbs division noise in both helpers: 0.3 / 0.1 is 2.9999999999999996 as a double,
// which would truncate to 2, but becomes 3 as a float.
double WholeRoundedUp(double quotient) {
  return std::trunc(static_cast<double>(static_cast<float>(quotient) + 0.5f));
}

// What a data type brings along by default: its label, the increment and the number of decimals.
// The label is only a starting value, since Create copies it into the axis, where it can be
// renamed.
struct DataTypeRow {
  const char16_t* shortName;
  double increment;
  uint8_t decimals;
};
// Indexed directly by the data type value, so the rows must stand in the order of the enum. A type
// added without a row would leave a zero-filled one at the end, whose null shortName Create would
// then assign to a string.
constexpr DataTypeRow kDataTypes[CAxis::kDataTypeCount] = {
    {u"s", 0.1, 1},     {u"µs", 0.1, 2},   {u"m", 0.01, 2},    {u"mm", 0.01, 2},  {u"in", 0.001, 3},
    {u"mils", 0.001, 3}, {u"deg", 0.1, 1},  {u"rad", 0.1, 1},   {u"smpl", 1, 0},   {u"%", 0.1, 1},
    {u"dB", 0.1, 1},    {u"Hz", 0.1, 1},   {u"MHz", 0.1, 1},   {u"V", 0.01, 2},   {u"VPA", 1, 0},
    {u"m/s", 0.01, 2},  {u"in/s", 0.001, 3}, {u"V²", 0.1, 2}, {u"pix", 1, 0},    {u"grp", 1, 0},
};

}  // namespace

CAxis::CAxis() = default;
CAxis::~CAxis() = default;

// --- Groups -------------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::Create(uint8_t groupCount, uint32_t id) {
  // SendOne puts this id into each message, which is how a receiver tells one axis from another.
  m_registeredId = id;
  for (int type = 0; type < kDataTypeCount; ++type) m_shortNames[type] = kDataTypes[type].shortName;
  // Type "none" has a row in the table like the others, but must show no label. Its increment and
  // decimals stay in use.
  m_shortNames[eDataNone].clear();
  SetGroupQty(groupCount);
  return kPlotcoreDone;
}

// Puts a group that already sits in m_groups into its starting state. The limits come first,
// because SetDefaultMinMax derives the ruler's bounds from them, and the positions must exist
// before the other defaults, which refuse a group with too few of them.
void CAxis::ApplyGroupDefaults(uint8_t group) {
  SAxisInformations& info = Group(group);
  info.name.clear();
  info.unitType = eUnitNone;
  info.dataType = eDataNone;
  info.axisType = eAxisNone;
  info.axisInputsLocked = false;
  // Start 1, range 1, end 2: the three must agree as start + range = end, a rule that the axis
  // setters keep by recomputing the end after each change.
  info.limits = SLimits{1, 1, 2};
  info.zoomable = true;
  info.backup = SBackupStateInformation{};
  if (PlotcoreFailed(SetPosQty(kMinimumPositions, group))) PlotcoreReport(kSource, __LINE__);
  for (auto& record : info.positions) *record = SPosInfo{};
  // A ruler range of zero would make the zoom ratio, axis range / ruler range, impossible to
  // compute.
  if (IsEqualWithTolerance(Own(group, 1).value, 0)) Own(group, 1).value = 1;
  if (PlotcoreFailed(SetDefaultRulerRange(group))) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(SetDefaultMessageID(group))) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(SetDefaultMinMax(group))) PlotcoreReport(kSource, __LINE__);
  if (PlotcoreFailed(SetDefaultLockedState(group))) PlotcoreReport(kSource, __LINE__);
}

// A fresh group before its defaults: the largest doubles, no types, every flag off.
static std::unique_ptr<CAxis::SAxisInformations> FreshGroup() {
  auto info = std::make_unique<CAxis::SAxisInformations>();
  info->limits = CAxis::SLimits{kLargest, kLargest, kLargest};
  info->zoomable = false;
  // The pointer refers into the same object. It stays valid because the group lives on the heap
  // behind a unique_ptr, so m_groups may grow or shift without moving it; a plain copy of the
  // struct would still point at the limits of its source.
  info->limitsBinding = &info->limits;
  return info;
}

// Grows or shrinks at the end of the list; groups that remain keep their settings but lose their
// links. New groups are created in two steps, first as bare objects and then with defaults, so
// that the reset loop in between meets no null entry.
PLOTCORE_STATUS CAxis::SetGroupQty(uint8_t count) {
  if (count == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (count == m_groups.size()) return kPlotcoreUnchanged;
  const size_t previous = m_groups.size();
  m_groups.resize(count);
  for (size_t g = previous; g < count; ++g) m_groups[g] = FreshGroup();
  m_linkTable.clear();
  // Must cover all groups: after shrinking, a remaining group may still refer to records or limits
  // of a group that is gone. The reset compares such pointers without following them and then
  // points each group back at its own data.
  for (uint8_t g = 0; g < count; ++g) ResetReferencePosArray(g);
  for (size_t g = previous; g < count; ++g) ApplyGroupDefaults(static_cast<uint8_t>(g));
  return kPlotcoreDone;
}

// Accepts an index equal to the size, which appends. Groups from index on move up by one, so
// numbers held by callers change meaning. The cap of 255 keeps the uint8_t loop below finite: with
// 256 groups the counter would wrap from 255 to 0 and never reach the size.
PLOTCORE_STATUS CAxis::InsertGroup(uint8_t index) {
  if (index > m_groups.size() || m_groups.size() == 255) return Fail(__LINE__, kPlotcoreBadArgument);
  m_groups.insert(m_groups.begin() + index, FreshGroup());
  // Rebuilding the references undoes every link; the table goes with them, or its group
  // numbers would name the wrong groups once a new link reused an entry.
  m_linkTable.clear();
  for (uint8_t g = 0; g < m_groups.size(); ++g) ResetReferencePosArray(g);
  ApplyGroupDefaults(index);
  return kPlotcoreDone;
}

// The last group cannot be removed, so an axis that has groups keeps at least one. Later groups
// move down: after removing 1 of 0 to 3, the former 2 answers to 1.
PLOTCORE_STATUS CAxis::RemoveGroup(uint8_t index) {
  if (index >= m_groups.size() || m_groups.size() == 1) return Fail(__LINE__, kPlotcoreBadArgument);
  m_groups.erase(m_groups.begin() + index);
  m_linkTable.clear();
  // The erased group's records are already freed here, so no reference into them may be followed
  // until this loop has pointed every group at its own records.
  for (uint8_t g = 0; g < m_groups.size(); ++g) ResetReferencePosArray(g);
  return kPlotcoreDone;
}

// Repairs a range of zero only; any other range stays as it is. With start 5 the result is range 1
// and end 6. Neither the ruler nor the pending bits are touched, so no message follows from this.
PLOTCORE_STATUS CAxis::SetDefaultAxisRange(uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SLimits& limits = Group(group).limits;
  if (IsEqualWithTolerance(limits.range, 0)) {
    limits.range = 1;
    limits.end = limits.start + 1;
  }
  return kPlotcoreDone;
}

// The axis stores the bare pointer and never deletes it, so the object must outlive the axis or be
// replaced first. Null is stored as well, after a report, and silences the axis, because
// SendReceiverMessage then returns early.
void CAxis::SetNotification(CNotification* notification) {
  if (!notification) PlotcoreReport(kSource, __LINE__);
  m_notification = notification;
}

CNotification* CAxis::GetNotification() const {
  if (!m_notification) PlotcoreReport(kSource, __LINE__);
  return m_notification;
}

// Hands out the live group, or null for an unknown one. Writing through the pointer skips
// validation, pending bits and messages. The pointer survives inserting other groups, but not the
// removal of this one.
CAxis::SAxisInformations* CAxis::GetAxisInformation(uint8_t group) {
  return ValidGroup(group) ? m_groups[group].get() : nullptr;
}

const CAxis::SAxisInformations* CAxis::Information(uint8_t group) const {
  return ValidGroup(group) ? m_groups[group].get() : nullptr;
}

// --- Attributes ---------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::SetName(uint8_t group, const std::u16string& name) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).name == name) return kPlotcoreUnchanged;
  Group(group).name = name;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::GetName(uint8_t group, std::u16string& name) const {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  name = Group(group).name;
  return kPlotcoreDone;
}

// The type arrives as a plain integer so that its range can be checked before the cast to the
// enum. The message goes out without forwarding, since the type belongs to this group alone and is
// not shared through links.
PLOTCORE_STATUS CAxis::SetAxisType(int32_t type, bool notify, uint8_t group) {
  if (!ValidGroup(group) || type < 0 || type >= kAxisTypeCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).axisType == type) return kPlotcoreUnchanged;
  Group(group).axisType = static_cast<eAxisType>(type);
  if (notify) SendReceiverMessage(plotcore_msg::kAxisType, 0, group, false);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::GetAxisType(eAxisType& type, uint8_t group) const {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  type = Group(group).axisType;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetUnitType(int32_t type, bool notify, uint8_t group) {
  if (!ValidGroup(group) || type < 0 || type >= kUnitTypeCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).unitType == type) return kPlotcoreUnchanged;
  Group(group).unitType = static_cast<eUnitType>(type);
  // SetDataType sends the same code, so a receiver cannot tell from the message which of the two
  // changed and has to read both.
  if (notify) SendReceiverMessage(plotcore_msg::kUnitOrDataType, 0, group, false);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::GetUnitType(eUnitType& type, uint8_t group) const {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  type = Group(group).unitType;
  return kPlotcoreDone;
}

// Changes the label, increment and decimals that the getters report for the group. Limits,
// positions and their resolutions are not converted; ApplyFactor does the scaling when a caller
// wants it.
PLOTCORE_STATUS CAxis::SetDataType(int32_t type, bool notify, uint8_t group) {
  if (!ValidGroup(group) || type < 0 || type >= kDataTypeCount) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).dataType == type) return kPlotcoreUnchanged;
  Group(group).dataType = static_cast<eDataType>(type);
  if (notify) SendReceiverMessage(plotcore_msg::kUnitOrDataType, 0, group, false);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::GetDataType(eDataType& type, uint8_t group) const {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  type = Group(group).dataType;
  return kPlotcoreDone;
}

std::u16string CAxis::GetDataShortName(int32_t type, PLOTCORE_STATUS& status) const {
  if (type < 0 || type >= kDataTypeCount) {
    status = kPlotcoreBadArgument;
    return {};
  }
  status = kPlotcoreDone;
  return m_shortNames[type];
}

std::u16string CAxis::GetDataShortName(PLOTCORE_STATUS& status, uint8_t group) const {
  if (!ValidGroup(group)) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return {};
  }
  return GetDataShortName(Group(group).dataType, status);
}

// An unknown type yields 1.0 with a failing status, so a caller that overlooks the status still
// gets a step that is not zero. The overload below looks up the group's current type and ends
// here.
double CAxis::GetDataDefaultInc(int32_t type, PLOTCORE_STATUS& status) const {
  if (type < 0 || type >= kDataTypeCount) {
    status = kPlotcoreBadArgument;
    return 1.0;
  }
  status = kPlotcoreDone;
  return kDataTypes[type].increment;
}

double CAxis::GetDataDefaultInc(PLOTCORE_STATUS& status, uint8_t group) const {
  if (!ValidGroup(group)) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return 1.0;
  }
  return GetDataDefaultInc(Group(group).dataType, status);
}

uint8_t CAxis::GetDefaultDecimalQty(int32_t type, PLOTCORE_STATUS& status) const {
  if (type < 0 || type >= kDataTypeCount) {
    status = kPlotcoreBadArgument;
    return 0;
  }
  status = kPlotcoreDone;
  return kDataTypes[type].decimals;
}

uint8_t CAxis::GetDefaultDecimalQty(PLOTCORE_STATUS& status, uint8_t group) const {
  if (!ValidGroup(group)) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return 0;
  }
  return GetDefaultDecimalQty(Group(group).dataType, status);
}

// Keeps the two labels in step: the name "inch" also turns the speed label into "inch/s". The
// names are held per axis, so all its groups show the change, and calling Create again restores
// the table's labels.
void CAxis::SetInchShortName(const std::u16string& name) {
  m_shortNames[eDataInch] = name;
  m_shortNames[eDataInchPerSecond] = name + u"/s";
}
void CAxis::SetSampleShortName(const std::u16string& name) { m_shortNames[eDataSample] = name; }
void CAxis::SetGroupShortName(const std::u16string& name) { m_shortNames[eDataGroup] = name; }

// While set, the axis setters answer "unchanged" instead of failing. The ruler has its own locks,
// and ApplyFactor does not look at this flag, so scaling still works on a locked axis.
PLOTCORE_STATUS CAxis::LockAxisInputs(bool locked, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  Group(group).axisInputsLocked = locked;
  return kPlotcoreDone;
}

bool CAxis::IsAxisInputsLocked(uint8_t group) const { return ValidGroup(group) && Group(group).axisInputsLocked; }
bool CAxis::IsZoomable(uint8_t group) const { return ValidGroup(group) && Group(group).zoomable; }

// Body shared by the simple getters. It relies on the caller's names group and value and returns
// on both paths, so nothing can follow it in a function. For an unknown group the output variable
// stays as it was.
#define AXIS_READ(expression)                                   \
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument); \
  value = (expression);                                         \
  return kPlotcoreDone

// Start, range and end are read through the bound limits: once LinkRuler has run, a group reports
// the limits of its master instead of its own.
PLOTCORE_STATUS CAxis::GetAxisStart(double& value, uint8_t group) const { AXIS_READ(Bound(group).start); }
PLOTCORE_STATUS CAxis::GetAxisRange(double& value, uint8_t group) const { AXIS_READ(Bound(group).range); }
PLOTCORE_STATUS CAxis::GetAxisEnd(double& value, uint8_t group) const { AXIS_READ(Bound(group).end); }
PLOTCORE_STATUS CAxis::GetRulerStart(double& value, uint8_t group) const { AXIS_READ(RulerStart(group)); }
PLOTCORE_STATUS CAxis::GetRulerRange(double& value, uint8_t group) const { AXIS_READ(RulerRange(group)); }
PLOTCORE_STATUS CAxis::GetRulerEnd(double& value, uint8_t group) const {
  AXIS_READ(RulerStart(group) + RulerRange(group));
}
#undef AXIS_READ

// Not const, because the ruler is first clipped to the axis, without marking bits or sending
// messages. On an axis from 0 to 10 a ruler from 2 to 5 is zoomed, while one that merely overhung
// the axis and is clipped to 0 to 10 is not.
bool CAxis::IsZoomed(PLOTCORE_STATUS& status, uint8_t group) {
  if (!ValidGroup(group)) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return false;
  }
  const PLOTCORE_STATUS validated = ValidateZoomLimits(false, group);
  status = PlotcoreFailed(validated) ? validated : kPlotcoreDone;
  return RulerStart(group) > Bound(group).start || RulerStart(group) + RulerRange(group) < Bound(group).end;
}

PLOTCORE_STATUS CAxis::SetZoomable(bool zoomable, bool notify, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SAxisInformations& info = Group(group);
  if (info.zoomable == zoomable) return kPlotcoreUnchanged;
  if (!zoomable) {
    // SetRulerLimits does nothing while either lock is set, so both are lifted for the call and
    // put back afterwards.
    const bool startLock = Rec(group, 0).inputLocked, rangeLock = Rec(group, 1).inputLocked;
    Rec(group, 0).inputLocked = false;
    Rec(group, 1).inputLocked = false;
    SetRulerLimits(info.limits.start, info.limits.range, true, true, notify, group);
    Rec(group, 0).inputLocked = startLock;
    Rec(group, 1).inputLocked = rangeLock;
  }
  // Stored only after the ruler has been spread over the whole axis: with the flag already false,
  // SetRulerLimits would return at once and the old zoom would stay.
  info.zoomable = zoomable;
  if (notify) SendReceiverMessage(plotcore_msg::kZoomable, 0, group, false);
  return kPlotcoreDone;
}

// --- Ruler locks and ratios ---------------------------------------------------------------

void CAxis::UnLockRulerValues(uint8_t group) {
  // A group starts with its ruler start and range input-locked, so an axis change must lift the
  // locks before it can carry the ruler along. Each saved state has a flag, so a second call
  // before the restore does not overwrite the saved locks with the lifted ones. Calls do not nest,
  // though: one restore ends them all.
  SAxisInformations& info = Group(group);
  SBackupStateInformation& backup = info.backup;
  if (!backup.rulerStartUnlocked) {
    backup.rulerStartUnlocked = true;
    backup.savedRulerStartLock = Rec(group, 0).inputLocked;
    Rec(group, 0).inputLocked = false;
  }
  if (!backup.rulerRangeUnlocked) {
    backup.rulerRangeUnlocked = true;
    backup.savedRulerRangeLock = Rec(group, 1).inputLocked;
    Rec(group, 1).inputLocked = false;
  }
  if (!backup.zoomableForced) {
    backup.zoomableForced = true;
    backup.savedZoomable = info.zoomable;
    info.zoomable = true;
  }
}

// Puts back just what UnLockRulerValues saved, and does nothing without a preceding unlock. Each
// early return added between the two calls needs this call first, or the ruler stays open to
// input.
void CAxis::RestoreRulerValuesLockedState(uint8_t group) {
  SAxisInformations& info = Group(group);
  SBackupStateInformation& backup = info.backup;
  if (backup.rulerStartUnlocked) {
    Rec(group, 0).inputLocked = backup.savedRulerStartLock;
    backup.rulerStartUnlocked = false;
  }
  if (backup.rulerRangeUnlocked) {
    Rec(group, 1).inputLocked = backup.savedRulerRangeLock;
    backup.rulerRangeUnlocked = false;
  }
  if (backup.zoomableForced) {
    info.zoomable = backup.savedZoomable;
    backup.zoomableForced = false;
  }
}

// Describes the zoom independently of the axis size and must run before the limits change. For an
// axis at 0 with range 100 and a ruler at 20 with range 25, startRatio is 20 / 100 = 0.2 and
// zoomRatio is 100 / 25 = 4. A zero divisor is reported and leaves its ratio at 0.
void CAxis::ZoomRatios(uint8_t group, double& startRatio, double& zoomRatio) {
  const SLimits& limits = Group(group).limits;
  startRatio = 0;
  zoomRatio = 0;
  if (IsEqualWithTolerance(limits.range, 0)) {
    PlotcoreReport(kSource, __LINE__);
  } else {
    startRatio = (RulerStart(group) - limits.start) / limits.range;
  }
  if (IsEqualWithTolerance(RulerRange(group), 0)) {
    PlotcoreReport(kSource, __LINE__);
  } else {
    zoomRatio = limits.range / RulerRange(group);
  }
}

// Compares the ruler with its state before the whole operation. Clearing a bit matters as much as
// setting it: intermediate steps may have marked a move that later steps took back, and that must
// not reach a receiver.
void CAxis::MarkRulerBits(uint8_t group, double oldStart, double oldRange) {
  if (IsEqualWithTolerance(RulerStart(group), oldStart)) {
    m_pendingChanges &= static_cast<uint8_t>(~kRulerStartBit);
  } else {
    m_pendingChanges |= kRulerStartBit;
  }
  if (IsEqualWithTolerance(RulerRange(group), oldRange)) {
    m_pendingChanges &= static_cast<uint8_t>(~kRulerRangeBit);
  } else {
    m_pendingChanges |= kRulerRangeBit;
  }
}

// Rebuilds the ruler from ZoomRatios on the present limits. With ratios 0.2 and 4 and an axis
// range grown to 200, the start becomes 200 * 0.2 = 40 and the range 200 / 4 = 50. A zoomRatio of
// 0 means it could not be computed, and the ruler range is left alone. The locks must be lifted by
// the caller, or the setters do nothing.
PLOTCORE_STATUS CAxis::ApplyZoomRatio(double startRatio, double zoomRatio, uint8_t group) {
  const SLimits& limits = Group(group).limits;
  if (IsEqualWithTolerance(startRatio, 0)) {
    SetRulerStart(limits.start, true, true, false, group);
  } else {
    SetRulerStart(limits.range * startRatio + limits.start, true, true, false, group);
  }
  if (!IsEqualWithTolerance(zoomRatio, 0)) SetRulerRange(limits.range / zoomRatio, true, true, false, group);
  return kPlotcoreDone;
}

// --- Axis limits --------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::SetAxisStart(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  // Moves the axis without changing its range, so the end moves with the start. The order counts:
  // ratios from the old limits, new limits, new ruler bounds, ruler, and checks last.
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SAxisInformations& info = Group(group);
  if (info.axisInputsLocked || IsEqualWithTolerance(value, info.limits.start)) return kPlotcoreUnchanged;
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  double startRatio = 0, zoomRatio = 0;
  if (keepZoomRatio) ZoomRatios(group, startRatio, zoomRatio);
  info.limits.start = value;
  info.limits.end = info.limits.start + info.limits.range;
  m_pendingChanges |= kAxisStartBit;
  // The ruler start is clamped to bounds stored in its record. Without refreshing them here, the
  // checks below would pull the ruler back to the old axis.
  if (PlotcoreFailed(SetDefaultMinMax(group))) PlotcoreReport(kSource, __LINE__);
  UnLockRulerValues(group);
  if (keepZoomRatio) {
    ApplyZoomRatio(startRatio, zoomRatio, group);
  } else {
    // A raw write that marks no bits. ValidateRulerAndZoom later compares the result with the
    // ruler values saved at the top and marks what really moved.
    SetRulerStart(value, false, false, false, group);
  }
  RestoreRulerValuesLockedState(group);
  if (validate) {
    for (uint32_t i = 0; i < info.positions.size(); ++i) ValidatePosAxisLimites(i, group);
    UnLockRulerValues(group);
    ValidateRulerAndZoom(rulerStart, rulerRange, group);
    RestoreRulerValuesLockedState(group);
    ValidateZoomLimits(true, group);
  }
  // With notify false the pending bits stay set. Methods such as SetStart use this to collect
  // several changes and send one message at the end.
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

// Like SetAxisStart, but the start stays and the end moves. The test !(value > 0) also catches
// NaN, which fails every comparison, and isfinite catches infinity, which would spoil the end and
// the ratios.
PLOTCORE_STATUS CAxis::SetAxisRange(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  if (!ValidGroup(group) || !(value > 0) || !std::isfinite(value) || IsEqualWithTolerance(value, 0)) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  SAxisInformations& info = Group(group);
  if (info.axisInputsLocked || IsEqualWithTolerance(value, info.limits.range)) return kPlotcoreUnchanged;
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  double startRatio = 0, zoomRatio = 0;
  if (keepZoomRatio) ZoomRatios(group, startRatio, zoomRatio);
  info.limits.range = value;
  info.limits.end = info.limits.start + info.limits.range;
  m_pendingChanges |= kAxisRangeBit;
  if (PlotcoreFailed(SetDefaultMinMax(group))) PlotcoreReport(kSource, __LINE__);
  UnLockRulerValues(group);
  if (keepZoomRatio) {
    ApplyZoomRatio(startRatio, zoomRatio, group);
  } else {
    SetRulerRange(value, false, false, false, group);
  }
  RestoreRulerValuesLockedState(group);
  if (validate) {
    for (uint32_t i = 0; i < info.positions.size(); ++i) ValidatePosAxisLimites(i, group);
    UnLockRulerValues(group);
    ValidateRulerAndZoom(rulerStart, rulerRange, group);
    RestoreRulerValuesLockedState(group);
    ValidateZoomLimits(true, group);
  }
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

// An end is stored by way of the range: with start 2, an end of 10 becomes a range of 8. An end at
// or below the start is refused here, before it could turn into a zero or negative range.
PLOTCORE_STATUS CAxis::SetAxisEnd(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const SAxisInformations& info = Group(group);
  if (!IsAboveWithTolerance(value, info.limits.start)) return kPlotcoreBadArgument;
  if (info.axisInputsLocked || IsEqualWithTolerance(value, info.limits.end)) return kPlotcoreUnchanged;
  return SetAxisRange(value - info.limits.start, keepZoomRatio, validate, notify, group);
}

// Start, range and end move the axis and its ruler together, keeping the zoom where asked.
PLOTCORE_STATUS CAxis::SetAxisAndRuler(Setter axisSetter, Setter rulerSetter, double value, bool keepZoomRatio,
                                       bool validate, bool notify, uint8_t group) {
  // The ratios are taken before the axis setter runs, because it already moves both axis and
  // ruler. All flags passed on are false, which also hides that the two setters give their flags
  // different meanings. Checks and the single message come at the end.
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  double startRatio = 0, zoomRatio = 0;
  if (keepZoomRatio) ZoomRatios(group, startRatio, zoomRatio);
  const PLOTCORE_STATUS axis = (this->*axisSetter)(value, false, false, false, group);
  UnLockRulerValues(group);
  // Needed even though the axis setter moves the ruler: with the axis at 0 and a ruler zoomed to
  // 20, SetStart(0) finds the axis unchanged, and only this call brings the ruler to 0.
  const PLOTCORE_STATUS ruler = (this->*rulerSetter)(value, false, false, false, group);
  RestoreRulerValuesLockedState(group);
  if (axis == kPlotcoreUnchanged && ruler == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  if (PlotcoreFailed(axis)) return axis;
  // Overrides the ruler value just set, so that the earlier zoom is laid over the new axis.
  if (keepZoomRatio) {
    UnLockRulerValues(group);
    ApplyZoomRatio(startRatio, zoomRatio, group);
    RestoreRulerValuesLockedState(group);
  }
  if (validate) {
    UnLockRulerValues(group);
    ValidateRulerAndZoom(rulerStart, rulerRange, group);
    RestoreRulerValuesLockedState(group);
    ValidateZoomLimits(true, group);
  }
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetStart(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  return SetAxisAndRuler(&CAxis::SetAxisStart, &CAxis::SetRulerStart, value, keepZoomRatio, validate, notify, group);
}

PLOTCORE_STATUS CAxis::SetRange(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  return SetAxisAndRuler(&CAxis::SetAxisRange, &CAxis::SetRulerRange, value, keepZoomRatio, validate, notify, group);
}

PLOTCORE_STATUS CAxis::SetEnd(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) {
  return SetAxisAndRuler(&CAxis::SetAxisEnd, &CAxis::SetRulerEnd, value, keepZoomRatio, validate, notify, group);
}

// Sets both limits of the axis as one change. Both inner setters run without checks or messages,
// so no receiver sees the state in which the start is new and the range still old.
PLOTCORE_STATUS CAxis::SetAxisLimits(double start, double range, bool keepZoomRatio, bool validate, bool notify,
                                     uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).axisInputsLocked) return kPlotcoreUnchanged;
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  double startRatio = 0, zoomRatio = 0;
  if (keepZoomRatio) ZoomRatios(group, startRatio, zoomRatio);
  // Must be a copy, not a reference: it is compared with the bound limits after the change, and a
  // reference would compare them with themselves. For a group with a linked ruler these are the
  // master's limits, which this method does not alter.
  const SLimits bound = Bound(group);
  const PLOTCORE_STATUS first = SetAxisStart(start, false, false, false, group);
  const PLOTCORE_STATUS second = SetAxisRange(range, false, false, false, group);
  if (first == kPlotcoreUnchanged && second == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  if (PlotcoreFailed(second)) return second;
  PLOTCORE_STATUS status = kPlotcoreDone;
  UnLockRulerValues(group);
  if (keepZoomRatio) {
    ApplyZoomRatio(startRatio, zoomRatio, group);
    if (IsEqualWithTolerance(Bound(group).start, bound.start) && IsEqualWithTolerance(Bound(group).range, bound.range)) {
      status = kPlotcoreUnchanged;
    }
  } else {
    SetRulerLimits(start, range, false, false, false, group);
  }
  RestoreRulerValuesLockedState(group);
  if (status == kPlotcoreDone && validate) {
    UnLockRulerValues(group);
    ValidateRulerAndZoom(rulerStart, rulerRange, group);
    RestoreRulerValuesLockedState(group);
    ValidateZoomLimits(true, group);
  }
  if (notify) SendTypeMessage(group);
  return status;
}

// The two-value counterpart of SetAxisAndRuler: limits and ruler both receive start and range,
// then the old zoom is laid over them if it is to be kept.
PLOTCORE_STATUS CAxis::SetLimits(double start, double range, bool keepZoomRatio, bool validate, bool notify,
                                 uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  double startRatio = 0, zoomRatio = 0;
  if (keepZoomRatio) ZoomRatios(group, startRatio, zoomRatio);
  const PLOTCORE_STATUS axis = SetAxisLimits(start, range, false, false, false, group);
  UnLockRulerValues(group);
  const PLOTCORE_STATUS ruler = SetRulerLimits(start, range, false, false, false, group);
  RestoreRulerValuesLockedState(group);
  if (axis == kPlotcoreUnchanged && ruler == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  if (PlotcoreFailed(axis)) return axis;
  if (keepZoomRatio) {
    UnLockRulerValues(group);
    ApplyZoomRatio(startRatio, zoomRatio, group);
    RestoreRulerValuesLockedState(group);
    // Unchanged only when neither the limits nor, in the end, the ruler moved: new limits on an
    // unzoomed axis keep its ratio and must still reach the rulers.
    if (axis == kPlotcoreUnchanged && IsEqualWithTolerance(RulerStart(group), rulerStart) &&
        IsEqualWithTolerance(RulerRange(group), rulerRange)) {
      // The ruler made a round trip, for example from 20 and 25 to 0 and 100 and back, and the
      // steps on the way may have marked bits. Left set, they would go out with the next unrelated
      // message.
      m_pendingChanges = 0;
      return kPlotcoreUnchanged;
    }
  }
  if (validate) {
    UnLockRulerValues(group);
    ValidateRulerAndZoom(rulerStart, rulerRange, group);
    RestoreRulerValuesLockedState(group);
    ValidateZoomLimits(true, group);
  }
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

// --- Ruler --------------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::SetRulerStart(double value, bool validate, bool resolution, bool notify, uint8_t group) {
  // Writes the value first and corrects it afterwards: the grid, then the bounds, then the zoom
  // limits. The checks call this setter again, but with the resolution flag or both flags off,
  // which ends the recursion. A lock, a group that cannot be zoomed or an equal value gives
  // "unchanged".
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Rec(group, 0).inputLocked || !Group(group).zoomable || IsEqualWithTolerance(value, RulerStart(group))) {
    return kPlotcoreUnchanged;
  }
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  Rec(group, 0).value = value;
  if (resolution) ValidateZoomResol(group);
  if (validate) {
    ValidateRulerStart(false, group);
    // A new start also shifts the ruler's end, so the range has to be checked as well.
    ValidateRulerRange(false, group);
    ValidateZoomLimits(true, group);
  }
  // Without any checks the caller is in the middle of a larger change and does its own marking
  // against older values.
  if (validate || resolution) MarkRulerBits(group, rulerStart, rulerRange);
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

// Changes the ruler's length and leaves its start, so only the range is checked against the axis
// end. Zero, negative, NaN and infinite ranges are refused before the locks are looked at.
PLOTCORE_STATUS CAxis::SetRulerRange(double value, bool validate, bool resolution, bool notify, uint8_t group) {
  if (!ValidGroup(group) || !(value > 0) || !std::isfinite(value) || IsEqualWithTolerance(value, 0)) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  if (Rec(group, 1).inputLocked || !Group(group).zoomable || IsEqualWithTolerance(value, RulerRange(group))) {
    return kPlotcoreUnchanged;
  }
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  Rec(group, 1).value = value;
  if (resolution) ValidateZoomResol(group);
  if (validate) {
    ValidateRulerRange(false, group);
    ValidateZoomLimits(true, group);
  }
  if (validate || resolution) MarkRulerBits(group, rulerStart, rulerRange);
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

// Keeps the start and turns the end into a range: start 20 and end 45 give 25. An end at or before
// the start yields a range that SetRulerRange refuses.
PLOTCORE_STATUS CAxis::SetRulerEnd(double value, bool validate, bool resolution, bool notify, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  return SetRulerRange(value - RulerStart(group), validate, resolution, notify, group);
}

// Both values or neither: one locked value stops the whole call, so the ruler never takes a new
// start with an old range because of a lock.
PLOTCORE_STATUS CAxis::SetRulerLimits(double start, double range, bool validate, bool resolution, bool notify,
                                      uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Rec(group, 0).inputLocked || Rec(group, 1).inputLocked || !Group(group).zoomable) return kPlotcoreUnchanged;
  const double rulerStart = RulerStart(group), rulerRange = RulerRange(group);
  // The start goes first and may shorten the range for a moment. With a ruler of 0 and 100 on an
  // axis from 0 to 100, the limits 20 and 25 pass through start 20 with range 80 before the second
  // call sets 25.
  const PLOTCORE_STATUS first = SetRulerStart(start, true, true, false, group);
  const PLOTCORE_STATUS second = SetRulerRange(range, true, true, false, group);
  if ((first == kPlotcoreUnchanged && second == kPlotcoreUnchanged) ||
      (IsEqualWithTolerance(RulerStart(group), rulerStart) && IsEqualWithTolerance(RulerRange(group), rulerRange))) {
    return kPlotcoreUnchanged;
  }
  if (resolution) ValidateZoomResol(group);
  if (validate) {
    ValidateRulerStart(false, group);
    ValidateRulerRange(false, group);
    ValidateZoomLimits(true, group);
  }
  if (validate || resolution) MarkRulerBits(group, rulerStart, rulerRange);
  if (notify) SendTypeMessage(group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetDefaultRulerRange(uint8_t group) {
  if (!ValidGroup(group) || Group(group).positions.size() < 2) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (IsEqualWithTolerance(Own(group, 1).value, 0)) Own(group, 1).value = 1;
  return kPlotcoreDone;
}

// Clips the ruler to the bound limits. On an axis from 0 to 10, a ruler at -1 with range 12 first
// gets start 0; then 0 + 12 exceeds 10 and the range becomes 10. The start must come first, since
// the end is judged from it. The records are written directly, so neither locks nor the zoomable
// flag prevent the clipping.
PLOTCORE_STATUS CAxis::ValidateZoomLimits(bool markChanges, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  const SLimits& bound = Bound(group);
  bool changed = false;
  if (IsBelowWithTolerance(RulerStart(group), bound.start)) {
    Rec(group, 0).value = bound.start;
    if (markChanges) m_pendingChanges |= kRulerStartBit;
    changed = true;
  }
  if (IsAboveWithTolerance(RulerStart(group) + RulerRange(group), bound.end)) {
    Rec(group, 1).value = bound.end - RulerStart(group);
    if (markChanges) m_pendingChanges |= kRulerRangeBit;
    changed = true;
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

// Applies the record's own bounds, then those of the axis. The final status compares the start
// before and after, so steps that cancel out count as unchanged.
PLOTCORE_STATUS CAxis::ValidateRulerStart(bool resolution, uint8_t group) {
  const double before = RulerStart(group);
  if (ValidateMinValue(0, group) == kPlotcoreDone) m_pendingChanges |= kRulerStartBit;
  if (ValidateMaxValue(0, group) == kPlotcoreDone) m_pendingChanges |= kRulerStartBit;
  const SLimits& limits = Group(group).limits;
  const double start = RulerStart(group), range = RulerRange(group);
  if (IsBelowWithTolerance(start, limits.start)) {
    SetRulerStart(limits.start, false, resolution, false, group);
  } else if (!IsBelowWithTolerance(start, limits.end)) {
    // Keeps the ruler's length where it fits: on an axis from 0 to 100, a start of 120 is first
    // clamped to the stored maximum of 100 and then set to 100 - 25 = 75 for a range of 25. With a
    // locked step of 1 the maximum is 99, this branch is not taken, and ValidateRulerRange
    // shortens the range to 1.
    SetRulerStart(IsAboveWithTolerance(range, limits.range) ? limits.start : limits.end - range, false, resolution,
                  false, group);
  }
  return IsEqualWithTolerance(before, RulerStart(group)) ? kPlotcoreUnchanged : kPlotcoreDone;
}

// The start is taken as right and the range gives way: start 80 with range 25 would end at 105 on
// an axis up to 100, so the range becomes 20. ValidateRulerStart therefore has to run first where
// both are checked.
PLOTCORE_STATUS CAxis::ValidateRulerRange(bool resolution, uint8_t group) {
  const double before = RulerRange(group);
  if (ValidateMinValue(1, group) == kPlotcoreDone) m_pendingChanges |= kRulerRangeBit;
  if (ValidateMaxValue(1, group) == kPlotcoreDone) m_pendingChanges |= kRulerRangeBit;
  const SLimits& limits = Group(group).limits;
  if (IsAboveWithTolerance(RulerStart(group) + RulerRange(group), limits.end)) {
    SetRulerRange(limits.end - RulerStart(group), false, resolution, false, group);
  }
  return IsEqualWithTolerance(before, RulerRange(group)) ? kPlotcoreUnchanged : kPlotcoreDone;
}

// Runs the grid before the bounds, so where they disagree the bounds win. MarkRulerBits comes last
// because it also clears bits that the checks before it may have set. Callers lift the ruler locks
// around this, since the setters used inside respect them.
PLOTCORE_STATUS CAxis::ValidateRulerAndZoom(double oldStart, double oldRange, uint8_t group) {
  ValidateZoomResol(group);
  ValidateRulerStart(false, group);
  ValidateRulerRange(false, group);
  MarkRulerBits(group, oldStart, oldRange);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::ValidateZoomResol(uint8_t group) {
  bool ran = false;
  const SPosInfo& start = Rec(group, 0);
  if (start.resolutionLocked) {
    // The snap works on a copy: SetRulerStart compares its argument with the stored value, and if
    // the record were snapped in place it would see no difference and skip its checks.
    double value = start.value;
    ValidateAndCorrectResol(true, start.startOffsetLocked, value, start.resolution, start.startOffset, group);
    SetRulerStart(value, true, false, false, group);
    ran = true;
  }
  const SPosInfo& range = Rec(group, 1);
  if (range.resolutionLocked) {
    double value = range.value;
    ValidateRangeResol(true, value, range.resolution);
    // A range shorter than half a step snaps to nothing: 0.3 with resolution 1 gives trunc(0.8) =
    // 0, which is no valid ruler range, so 1 is used instead.
    if (!IsAboveWithTolerance(value, 0)) value = 1;
    SetRulerRange(value, true, false, false, group);
    ran = true;
  }
  return ran ? kPlotcoreDone : kPlotcoreUnchanged;
}

// Rescales the whole group at once, past all locks. Since values, offsets, resolutions and limits
// grow alike, the quotient (value - origin) / resolution and the zoom ratios stay the same, and
// values on the grid remain on it. A factor of 0 would collapse the axis range and is refused.
PLOTCORE_STATUS CAxis::ApplyFactor(double factor, bool notifyAxis, bool notifyPositions, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (IsEqualWithTolerance(factor, 0)) return kPlotcoreBadArgument;
  SAxisInformations& info = Group(group);
  info.limits.start *= factor;
  info.limits.range *= factor;
  info.limits.end *= factor;
  // Goes through the group's own records, not the shared ones, so a linked position does not scale
  // its master's record from here.
  for (auto& record : info.positions) {
    record->value *= factor;
    record->resolution *= factor;
    record->minimum *= factor;
    record->maximum *= factor;
    record->startOffset *= factor;
  }
  ValidateZoomLimits(false, group);
  if (notifyAxis) SendReceiverMessage(plotcore_msg::kAxisStartAndRange, -1, group, true);
  if (notifyPositions) {
    for (uint32_t i = 0; i < info.positions.size(); ++i) {
      if (info.positions[i]->messageId != 0) {
        SendReceiverMessage(info.positions[i]->messageId, static_cast<int32_t>(i), group, false);
      }
    }
  }
  return kPlotcoreDone;
}

// --- Messages -----------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::SendTypeMessage(uint8_t group) {
  // Works on a copy, because a receiver called for the axis message may set axis values itself and
  // alter the member before the ruler part is decided.
  const uint8_t pending = m_pendingChanges;
  if (!(pending & (kAxisStartBit | kAxisRangeBit | kRulerStartBit | kRulerRangeBit))) return kPlotcoreUnchanged;
  uint32_t axisCode = 0;
  if ((pending & kAxisStartBit) && (pending & kAxisRangeBit)) {
    // Two marked bits become one combined code, so a receiver handles a change of start and range
    // once.
    axisCode = plotcore_msg::kAxisStartAndRange;
  } else if (pending & kAxisStartBit) {
    axisCode = plotcore_msg::kAxisStart;
  } else if (pending & kAxisRangeBit) {
    axisCode = plotcore_msg::kAxisRange;
  }
  if (axisCode) {
    // Index -1 says that the message concerns the axis, not a position. It also keeps the message
    // off the link path, which needs an index of 0 or more.
    const PLOTCORE_STATUS status = SendReceiverMessage(axisCode, -1, group, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  uint32_t rulerCode = 0;
  if ((pending & kRulerStartBit) && (pending & kRulerRangeBit)) {
    rulerCode = plotcore_msg::kRulerStartAndRange;
  } else if (pending & kRulerStartBit) {
    rulerCode = plotcore_msg::kRulerStart;
  } else if (pending & kRulerRangeBit) {
    rulerCode = plotcore_msg::kRulerRange;
  }
  if (rulerCode) {
    const PLOTCORE_STATUS status = SendReceiverMessage(rulerCode, 0, group, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // Reached only if both sends succeeded. After a failure the bits stay set and a later call tries
  // again.
  m_pendingChanges = 0;
  return kPlotcoreDone;
}

// Sends whatever code it is given, without asking whether anything changed. The pending bits are
// neither read nor cleared.
PLOTCORE_STATUS CAxis::ForceMessage(uint32_t code, int32_t index, uint8_t group, bool forward) {
  return SendReceiverMessage(code, index, group, forward);
}

// Needs a notification object, which SendReceiverMessage has checked. The receiver gets the
// address of a local variable as an integer, so it must read the data while Notify runs and may
// not keep the pointer.
PLOTCORE_STATUS CAxis::SendOne(uint32_t code, int32_t index, uint8_t group) {
  if (code == 0) return kPlotcoreUnchanged;
  SAxisMessageInfo info;
  info.axisId = m_registeredId;
  info.group = group;
  info.position = index;
  m_notification->Notify(code, reinterpret_cast<uintptr_t>(&info), 0);
  // Positions from index 2 on are not part of the ruler, and each message about one is followed by
  // a general one, so a receiver can watch them all through a single code.
  if (index >= 2 && ValidGroup(group) && static_cast<uint32_t>(index) < Group(group).positions.size()) {
    m_notification->Notify(plotcore_msg::kFreePosition, reinterpret_cast<uintptr_t>(&info), 0);
  }
  return kPlotcoreDone;
}

// With forward set, a message about a linked position goes to the master and to all its followers,
// whichever of them was changed. Say position 2 of group 1 follows position 2 of group 0: a SetPos
// on either sends the master's own code for group 0 first, then the follower's own code for group
// 1.
PLOTCORE_STATUS CAxis::SendReceiverMessage(uint32_t code, int32_t index, uint8_t group, bool forward) {
  if (!m_notification || code == 0) return kPlotcoreUnchanged;
  if (index >= 0 && forward && ValidGroup(group) && static_cast<uint32_t>(index) < Group(group).references.size() &&
      Rec(group, static_cast<uint32_t>(index)).linkCount > 0) {
    const SLinkedPositionEntry* entry = FindEntryOfRecord(&Rec(group, static_cast<uint32_t>(index)));
    if (!entry) return kPlotcoreDone;
    // A position's own message becomes each linked position's own; ruler and type codes stay.
    const uint32_t sentOwn = Own(group, static_cast<uint32_t>(index)).messageId;
    auto codeFor = [&](uint8_t g, uint32_t i) { return code == sentOwn ? Own(g, i).messageId : code; };
    const uint8_t masterGroup = entry->masterGroup;
    const uint32_t masterIndex = entry->masterIndex;
    const std::vector<SPositionKey> keys = entry->keys;  // a receiver may change the table
    SendOne(codeFor(masterGroup, masterIndex), static_cast<int32_t>(masterIndex), masterGroup);
    for (const SPositionKey& key : keys) {
      // Checked again for each key, because a receiver of an earlier message may have removed
      // groups or positions.
      if (ValidGroup(key.group) && key.index < Group(key.group).positions.size()) {
        SendOne(codeFor(key.group, key.index), static_cast<int32_t>(key.index), key.group);
      }
    }
    return kPlotcoreDone;
  }
  return SendOne(code, index, group);
}

// --- Positions ----------------------------------------------------------------------------

PLOTCORE_STATUS CAxis::CheckPosition(uint32_t index, uint8_t group) const {
  // The common gate of the position methods. A group without positions and an index beyond the
  // last one get different statuses, and both are reported.
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  if (Group(group).positions.empty()) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (index >= Group(group).positions.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  return kPlotcoreDone;
}

// Resolves a minimum at the time of use, so a position tied to the axis start or end follows the
// axis without being stored anew. For a position without a minimum the result is the largest
// double, which is no usable lower bound, so callers that clamp must test the limit type first.
double CAxis::MinSource(uint32_t index, uint8_t group) const {
  const SPosInfo& record = Rec(group, index);
  switch (record.minLimitType) {
    case eLimitValue:
      return record.minimum;
    case eLimitAxisStart:
      return Bound(group).start;
    case eLimitAxisEnd:
      return Bound(group).end;
    default:
      return kLargest;
  }
}

double CAxis::MaxSource(uint32_t index, uint8_t group) const {
  const SPosInfo& record = Rec(group, index);
  switch (record.maxLimitType) {
    case eLimitValue:
      return record.maximum;
    case eLimitAxisStart:
      return Bound(group).start;
    case eLimitAxisEnd:
      return Bound(group).end;
    default:
      return kLargest;
  }
}

// Walks backwards because erasing shifts the later entries down. An entry whose master is in the
// group goes entirely; otherwise only the group's own keys go, and an entry left without keys has
// no purpose and is dropped.
void CAxis::ForgetLinksOf(uint8_t group) {
  for (size_t e = m_linkTable.size(); e-- > 0;) {
    SLinkedPositionEntry& entry = m_linkTable[e];
    if (entry.masterGroup == group) {
      m_linkTable.erase(m_linkTable.begin() + static_cast<std::ptrdiff_t>(e));
      // The reference entry no longer names the erased element, so it must not be used below.
      continue;
    }
    std::erase_if(entry.keys, [group](const SPositionKey& key) { return key.group == group; });
    if (entry.keys.empty()) m_linkTable.erase(m_linkTable.begin() + static_cast<std::ptrdiff_t>(e));
  }
}

// Undoes the links of one group in both directions: others stop using its records and limits, and
// it stops using theirs. The references array is brought to the length of the positions array
// here, and the two must match because both are read with the same index.
PLOTCORE_STATUS CAxis::ResetReferencePosArray(uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SAxisInformations& info = Group(group);
  // Positions of other groups that shared a record of this group stand on their own again.
  for (auto& other : m_groups) {
    if (other.get() == &info) continue;
    for (size_t i = 0; i < other->references.size(); ++i) {
      for (auto& own : info.positions) {
        if (other->references[i] == own.get()) other->references[i] = other->positions[i].get();
      }
    }
    if (other->limitsBinding == &info.limits) other->limitsBinding = &other->limits;
  }
  info.references.resize(info.positions.size());
  for (size_t i = 0; i < info.positions.size(); ++i) {
    info.references[i] = info.positions[i].get();
    info.positions[i]->linkCount = 0;
  }
  info.limitsBinding = &info.limits;
  // The group's links are undone: the table forgets them, so that no message or merge reaches
  // a position that no longer shares the record.
  ForgetLinksOf(group);
  return kPlotcoreDone;
}

// Existing positions keep their records and addresses, new ones start with defaults, and surplus
// ones are deleted from the end. Any real change undoes the group's links, so callers have to link
// again afterwards.
PLOTCORE_STATUS CAxis::SetPosQty(uint32_t count, uint8_t group) {
  if (!ValidGroup(group) || count < kMinimumPositions) return Fail(__LINE__, kPlotcoreBadArgument);
  SAxisInformations& info = Group(group);
  if (count == info.positions.size()) return kPlotcoreUnchanged;
  const size_t previous = info.positions.size();
  ResetReferencePosArray(group);  // before records go: nobody may keep pointing at them
  info.positions.resize(count);
  for (size_t i = previous; i < count; ++i) info.positions[i] = std::make_unique<SPosInfo>();
  // The second reset gives the new positions their references; the first one ran while they did
  // not exist yet.
  ResetReferencePosArray(group);
  if (!(Own(group, 1).value > 0) || IsEqualWithTolerance(Own(group, 1).value, 0)) Own(group, 1).value = 1;
  return kPlotcoreDone;
}

// Adds to the present count; 0 therefore ends as "unchanged" in SetPosQty.
PLOTCORE_STATUS CAxis::AddPosQty(uint32_t count, uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  return SetPosQty(static_cast<uint32_t>(Group(group).positions.size()) + count, group);
}

PLOTCORE_STATUS CAxis::GetPosQty(uint8_t group, uint32_t& count) const {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  count = static_cast<uint32_t>(Group(group).positions.size());
  return kPlotcoreDone;
}

// Derives the ruler's bounds from the axis and makes them stored values, replacing whatever limits
// the two positions had. With an axis from 0 to 100 and a locked step of 1, the start may go up to
// 99 and the range lies between 1 and 100, so one step of ruler always fits behind the start.
PLOTCORE_STATUS CAxis::SetDefaultMinMax(uint8_t group) {
  if (!ValidGroup(group) || Group(group).positions.size() < 2) return Fail(__LINE__, kPlotcoreNotApplicable);
  const SLimits& limits = Group(group).limits;
  SPosInfo& start = Own(group, 0);
  SPosInfo& range = Own(group, 1);
  start.minLimitType = start.maxLimitType = eLimitValue;
  range.minLimitType = range.maxLimitType = eLimitValue;
  const double step = start.resolutionLocked ? start.resolution : 0;
  start.minimum = limits.start;
  start.maximum = limits.start + limits.range - step;
  // Catches a step larger than the axis: range 10 and step 20 put the maximum at -10, and this
  // brings it back to the axis start.
  ValidatePosAxisLimites(0, group);
  range.minimum = step;
  range.maximum = limits.range;
  return kPlotcoreDone;
}

// Locks the ruler against direct input. Axis changes still move it, because they lift these locks
// for the time of the change.
PLOTCORE_STATUS CAxis::SetDefaultLockedState(uint8_t group) {
  if (!ValidGroup(group) || Group(group).positions.size() < 2) return Fail(__LINE__, kPlotcoreNotApplicable);
  Own(group, 0).inputLocked = true;
  Own(group, 1).inputLocked = true;
  return kPlotcoreDone;
}

// Needs four positions, the two of the ruler and the two after it. Positions from index 4 on get
// no code here; whoever wants messages about them sets one with SetPosMessageID.
PLOTCORE_STATUS CAxis::SetDefaultMessageID(uint8_t group) {
  if (!ValidGroup(group) || Group(group).positions.size() < 4) return Fail(__LINE__, kPlotcoreNotApplicable);
  Own(group, 0).messageId = plotcore_msg::kRulerStart;
  Own(group, 1).messageId = plotcore_msg::kRulerRange;
  Own(group, 2).messageId = plotcore_msg::kReferencePosition;
  Own(group, 3).messageId = plotcore_msg::kMeasurePosition;
  return kPlotcoreDone;
}

// Snaps a value to a grid that begins at the axis start, shifted by the offset if asked. With axis
// start 0, offset 0.1 and resolution 0.5, the value 1.3 gives (1.3 - 0.1) / 0.5 = 2.4, rounded to
// 2, and becomes 2 * 0.5 + 0.1 = 1.1. A resolution near zero counts as no grid, which also avoids
// the division.
PLOTCORE_STATUS CAxis::ValidateAndCorrectResol(bool applyResolution, bool applyOffset, double& value,
                                               double resolution, double offset, uint8_t group) const {
  double origin = Group(group).limits.start;
  if (applyOffset) origin += offset;
  if (applyResolution && !(std::fabs(resolution) < kPlotcoreTolerance)) {
    const double q = (value - origin) / resolution;
    // Whole truncates, so a quotient a little under a whole number fails this test. It then rounds
    // to that same grid line, and the comparison with the candidate leaves the value alone if the
    // difference is within tolerance.
    if (std::fabs(q - Whole(q)) <= kOnGrid) return kPlotcoreUnchanged;
    const double candidate = WholeRoundedUp(q) * resolution + origin;
    if (IsEqualWithTolerance(candidate, value)) return kPlotcoreUnchanged;
    value = candidate;
    return kPlotcoreDone;
  }
  if (applyOffset) {
    value += offset;
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

// A range is a length, so its grid starts at zero and not at the axis start: 7.3 with resolution
// 0.5 gives 14.6, rounded to 15, and becomes 7.5. The result is true when the value was left alone
// and false when it was corrected. A short range can snap to 0, which callers have to expect.
bool CAxis::ValidateRangeResol(bool apply, double& value, double resolution) {
  if (!apply || std::fabs(resolution) < kPlotcoreTolerance) return true;
  const double q = value / resolution;
  const double tested = q < 0 ? q * 1000000.0 : q;
  if (std::fabs(tested - Whole(tested)) <= kOnGrid) return true;
  const double candidate = WholeRoundedUp(q) * resolution;
  if (IsEqualWithTolerance(candidate, value)) return true;
  value = candidate;
  return false;
}

// Chooses the grid by index: the ruler range at index 1 is a length, the rest are places on the
// axis. The record is changed in place, so linked positions see the snapped value too.
PLOTCORE_STATUS CAxis::SnapValue(uint32_t index, uint8_t group) {
  SPosInfo& record = Rec(group, index);
  if (index == 1) {
    return ValidateRangeResol(record.resolutionLocked, record.value, record.resolution) ? kPlotcoreUnchanged
                                                                                        : kPlotcoreDone;
  }
  return ValidateAndCorrectResol(record.resolutionLocked, record.startOffsetLocked, record.value, record.resolution,
                                 record.startOffset, group);
}

// Raises the value to its minimum and says so with "done". It writes the record directly, so an
// input lock does not stop it.
PLOTCORE_STATUS CAxis::ValidateMinValue(uint32_t index, uint8_t group) {
  SPosInfo& record = Rec(group, index);
  if (record.minLimitType == eLimitNone) return kPlotcoreUnchanged;
  const double minimum = MinSource(index, group);
  if (IsBelowWithTolerance(record.value, minimum)) {
    record.value = minimum;
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

// Callers run this after ValidateMinValue, so if the two bounds contradict each other the maximum
// wins.
PLOTCORE_STATUS CAxis::ValidateMaxValue(uint32_t index, uint8_t group) {
  SPosInfo& record = Rec(group, index);
  if (record.maxLimitType == eLimitNone) return kPlotcoreUnchanged;
  const double maximum = MaxSource(index, group);
  if (IsAboveWithTolerance(record.value, maximum)) {
    record.value = maximum;
    return kPlotcoreDone;
  }
  return kPlotcoreUnchanged;
}

// Puts the stored minimum on the grid. This has to happen before the value is clamped, or clamping
// would pull a snapped value off its grid line.
PLOTCORE_STATUS CAxis::ValidateMinResol(uint32_t index, uint8_t group) {
  SPosInfo& record = Rec(group, index);
  if (!record.resolutionLocked) return kPlotcoreUnchanged;
  if (index == 1) {
    return ValidateRangeResol(true, record.minimum, record.resolution) ? kPlotcoreUnchanged : kPlotcoreDone;
  }
  return ValidateAndCorrectResol(true, record.startOffsetLocked, record.minimum, record.resolution,
                                 record.startOffset, group);
}

PLOTCORE_STATUS CAxis::ValidateMaxResol(uint32_t index, uint8_t group) {
  SPosInfo& record = Rec(group, index);
  if (!record.resolutionLocked) return kPlotcoreUnchanged;
  if (index == 1) {
    return ValidateRangeResol(true, record.maximum, record.resolution) ? kPlotcoreUnchanged : kPlotcoreDone;
  }
  return ValidateAndCorrectResol(true, record.startOffsetLocked, record.maximum, record.resolution,
                                 record.startOffset, group);
}

// Used after the minimum has changed, so the minimum gives way: with a minimum of 8 and a maximum
// of 5 it becomes 5. If the minimum follows the axis and has no stored number to correct, the
// maximum is raised instead. If both follow the axis, nothing can be corrected and the call fails.
PLOTCORE_STATUS CAxis::CorrectMinValueFromMaxValue(uint32_t index, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.minLimitType == eLimitNone || record.maxLimitType == eLimitNone) return kPlotcoreUnchanged;
  const double minimum = MinSource(index, group), maximum = MaxSource(index, group);
  if (!IsAboveWithTolerance(minimum, maximum)) return kPlotcoreUnchanged;
  if (record.minLimitType == eLimitValue) {
    record.minimum = maximum;
  } else if (record.maxLimitType == eLimitValue) {
    record.maximum = minimum;
  } else {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return kPlotcoreDone;
}

// The mirror case, for a changed maximum: with a minimum of 8 and a new maximum of 5, the maximum
// becomes 8. The side that was just edited adapts to the other one where it can.
PLOTCORE_STATUS CAxis::CorrectMaxValueFromMinValue(uint32_t index, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.minLimitType == eLimitNone || record.maxLimitType == eLimitNone) return kPlotcoreUnchanged;
  const double minimum = MinSource(index, group), maximum = MaxSource(index, group);
  if (!IsBelowWithTolerance(maximum, minimum)) return kPlotcoreUnchanged;
  if (record.maxLimitType == eLimitValue) {
    record.maximum = minimum;
  } else if (record.minLimitType == eLimitValue) {
    record.minimum = maximum;
  } else {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return kPlotcoreDone;
}

// Brings stored bounds inside the group's own axis limits. Index 1 is left out because a ruler
// range is a length and cannot be compared with places on the axis.
PLOTCORE_STATUS CAxis::ValidatePosAxisLimites(uint32_t index, uint8_t group) {
  if (index == 1 || index >= Group(group).positions.size()) return kPlotcoreUnchanged;
  SPosInfo& record = Rec(group, index);
  const SLimits& limits = Group(group).limits;
  bool changed = false;
  if (record.minLimitType != eLimitNone) {
    const double minimum = MinSource(index, group);
    if (IsBelowWithTolerance(minimum, limits.start)) {
      // A minimum tied to the axis can lie below this start only when it is read through the
      // limits of another group, as with a linked ruler. There is no stored number to change then.
      if (record.minLimitType != eLimitValue) return Fail(__LINE__, kPlotcoreNotApplicable);
      record.minimum = limits.start;
      changed = true;
    } else if (IsAboveWithTolerance(minimum, limits.end) && record.minLimitType == eLimitValue) {
      record.minimum = limits.end;
      changed = true;
    }
  }
  if (record.maxLimitType == eLimitValue) {
    if (IsBelowWithTolerance(record.maximum, limits.start)) {
      record.maximum = limits.start;
      changed = true;
    } else if (IsAboveWithTolerance(record.maximum, limits.end)) {
      record.maximum = limits.end;
      changed = true;
    }
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

// With validation the message depends on whether the value moved since before; without it, the
// message is sent whenever notify is set. The position's own code is used, which
// SendReceiverMessage translates for linked positions.
void CAxis::AnnouncePosition(uint32_t index, uint8_t group, bool validate, bool notify, double before) {
  if (!notify) return;
  if (validate && IsEqualWithTolerance(before, Rec(group, index).value)) return;
  if (PlotcoreFailed(SendReceiverMessage(Own(group, index).messageId, static_cast<int32_t>(index), group, true))) {
    PlotcoreReport(kSource, __LINE__);
  }
}

// Entry point for input, hence the check of the input lock. The ruler's two positions go on to the
// ruler setters, which also respect the zoomable flag and report through the pending bits.
PLOTCORE_STATUS CAxis::SetPos(uint32_t index, double value, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.inputLocked || IsEqualWithTolerance(value, record.value)) return kPlotcoreUnchanged;
  if (index == 0) return SetRulerStart(value, validate, validate, notify, group);
  if (index == 1) return SetRulerRange(value, validate, validate, notify, group);
  const double before = record.value;
  record.value = value;
  // The grid comes first and the bounds after it, so a value may end off the grid at a bound but
  // not outside it.
  if (validate) {
    SnapValue(index, group);
    ValidateMinValue(index, group);
    ValidateMaxValue(index, group);
  }
  // The input may have been corrected back to the old value: at a maximum of 10, setting 12 while
  // the value is 10 changes nothing, and no message goes out.
  if (IsEqualWithTolerance(record.value, before)) return kPlotcoreUnchanged;
  if (notify && PlotcoreFailed(SendReceiverMessage(Own(group, index).messageId, static_cast<int32_t>(index), group,
                                                   true))) {
    PlotcoreReport(kSource, __LINE__);
  }
  return kPlotcoreDone;
}

// Works only for a minimum that is a stored number; one that follows the axis must first be
// switched with SetPosMinLimitType. With validation the value may be pushed along: value 5 and a
// new minimum of 7 give value 7.
PLOTCORE_STATUS CAxis::SetPosMin(uint32_t index, double minimum, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.minLimitType != eLimitValue) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (IsEqualWithTolerance(minimum, record.minimum)) return kPlotcoreUnchanged;
  const double before = record.value;
  record.minimum = minimum;
  // Fitting the bound to the axis and to the maximum is done even without validation, since later
  // clamping relies on the stored bounds being in order.
  ValidatePosAxisLimites(index, group);
  CorrectMinValueFromMaxValue(index, group);
  if (validate) {
    ValidateMinResol(index, group);
    ValidateMinValue(index, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// Mirrors SetPosMin: a value of 5 falls to 4 when the maximum becomes 4 and validation is on. The
// input lock is not asked, because the bound is being set and not the value.
PLOTCORE_STATUS CAxis::SetPosMax(uint32_t index, double maximum, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.maxLimitType != eLimitValue) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (IsEqualWithTolerance(maximum, record.maximum)) return kPlotcoreUnchanged;
  const double before = record.value;
  record.maximum = maximum;
  ValidatePosAxisLimites(index, group);
  CorrectMaxValueFromMinValue(index, group);
  if (validate) {
    ValidateMaxResol(index, group);
    ValidateMaxValue(index, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// Switches between a stored number, the axis ends and no limit. Returning to a stored number
// brings back the last minimum held in the record, which may be out of date, so validation fits it
// to the maximum and the grid before the value is clamped.
PLOTCORE_STATUS CAxis::SetPosMinLimitType(uint32_t index, int32_t type, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (type < eLimitNone || type > eLimitAxisEnd) return Fail(__LINE__, kPlotcoreBadArgument);
  // The ruler start and range must keep their limits, so this request is reported and leaves them
  // as they are.
  if (type == eLimitNone && index < 2) return Fail(__LINE__, kPlotcoreUnchanged);
  SPosInfo& record = Rec(group, index);
  if (record.minLimitType == type) return kPlotcoreUnchanged;
  const double before = record.value;
  record.minLimitType = static_cast<ELimitType>(type);
  if (validate) {
    CorrectMinValueFromMaxValue(index, group);
    ValidateMinResol(index, group);
    ValidateMinValue(index, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// The same rules as for the minimum type, with the correction in the other direction: the maximum
// adapts to the minimum first.
PLOTCORE_STATUS CAxis::SetPosMaxLimitType(uint32_t index, int32_t type, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (type < eLimitNone || type > eLimitAxisEnd) return Fail(__LINE__, kPlotcoreBadArgument);
  if (type == eLimitNone && index < 2) return Fail(__LINE__, kPlotcoreUnchanged);
  SPosInfo& record = Rec(group, index);
  if (record.maxLimitType == type) return kPlotcoreUnchanged;
  const double before = record.value;
  record.maxLimitType = static_cast<ELimitType>(type);
  if (validate) {
    CorrectMaxValueFromMinValue(index, group);
    ValidateMaxResol(index, group);
    ValidateMaxValue(index, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetPosResol(uint32_t index, double resolution, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (IsEqualWithTolerance(resolution, record.resolution)) return kPlotcoreUnchanged;
  const double before = record.value;
  // Stored before the bounds are touched, because the snapping inside SetPosMax and SetPosMin
  // already reads the new step.
  record.resolution = resolution;
  const SLimits& limits = Group(group).limits;
  if (index == 0) {
    // Leaves room for one step of ruler behind the last possible start: on an axis from 0 to 100 a
    // resolution of 5 gives a maximum start of 95. For the range, the step itself becomes the
    // minimum.
    SetPosMax(0, limits.start + limits.range - resolution, true, true, group);
    ValidatePosAxisLimites(0, group);
  } else if (index == 1) {
    SetPosMin(1, resolution, true, true, group);
  }
  if (validate) {
    // A resolution that is not locked is only remembered; it begins to bind the value when
    // SetPosResolLockedState turns it on.
    if (!record.resolutionLocked) return kPlotcoreDone;
    ValidateMinResol(index, group);
    ValidateMaxResol(index, group);
    if (index == 1) {
      if (ValidateRangeResol(true, record.value, record.resolution)) return kPlotcoreDone;
    } else {
      SnapValue(index, group);
    }
    ValidateMinValue(index, group);
    ValidateMaxValue(index, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// The offset shifts the grid lines once it is locked. With axis start 0, resolution 1 and offset
// 0.25 the lines lie at 0.25, 1.25 and so on, and a value of 3 gives 2.75, rounded to 3, and moves
// to 3.25.
PLOTCORE_STATUS CAxis::SetPosStartOffset(uint32_t index, double offset, bool validate, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (IsEqualWithTolerance(offset, record.startOffset)) return kPlotcoreUnchanged;
  const double before = record.value;
  record.startOffset = offset;
  if (validate) {
    ValidateAndCorrectResol(record.resolutionLocked, record.startOffsetLocked, record.value, record.resolution,
                            record.startOffset, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetPosResolLockedState(uint32_t index, bool locked, bool validate, bool notify,
                                              uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.resolutionLocked == locked) return kPlotcoreUnchanged;
  const double before = record.value;
  record.resolutionLocked = locked;
  // The bounds of the ruler depend on this lock, because SetDefaultMinMax counts the step only
  // while it is locked. On an axis from 0 to 100 with resolution 5, locking lowers the maximum
  // start from 100 to 95 and raises the minimum range from 0 to 5.
  if (index == 0) SetDefaultMinMax(group);
  if (validate) {
    // Bounds first, then the value, so that the clamping at the end uses bounds which already lie
    // on the grid.
    ValidateMinResol(index, group);
    ValidateMaxResol(index, group);
    SnapValue(index, group);
    ValidateMinValue(index, group);
    ValidateMaxValue(index, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// Moves the origin of the grid between the axis start and the axis start plus offset. For index 1
// the snap ignores the offset, so the switch alone does not alter a range.
PLOTCORE_STATUS CAxis::SetPosStartOffsetLockedState(uint32_t index, bool locked, bool validate, bool notify,
                                                    uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  SPosInfo& record = Rec(group, index);
  if (record.startOffsetLocked == locked) return kPlotcoreUnchanged;
  const double before = record.value;
  record.startOffsetLocked = locked;
  if (validate) {
    SnapValue(index, group);
    if (index < 2) ValidateZoomLimits(false, group);
  }
  AnnouncePosition(index, group, validate, notify, before);
  return kPlotcoreDone;
}

// Blocks input through SetPos and, for the ruler, through the ruler setters. New bounds or a new
// resolution can still move the value. On a linked position the lock sits in the shared record and
// so holds for all positions that share it.
PLOTCORE_STATUS CAxis::SetPosInputLockedState(uint32_t index, bool locked, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (Rec(group, index).inputLocked == locked) return kPlotcoreUnchanged;
  Rec(group, index).inputLocked = locked;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::SetPosMessageID(uint32_t index, uint32_t id, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (Own(group, index).messageId == id) return kPlotcoreUnchanged;
  Rec(group, index).messageId = id;
  return kPlotcoreDone;
}

// On a linked position this names the shared record. The position's own name is kept in its own
// record and shows again after unlinking.
PLOTCORE_STATUS CAxis::SetPosName(uint32_t index, const std::u16string& name, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  Rec(group, index).name = name;
  return kPlotcoreDone;
}

// Runs the checks again on a value set without them, or after limits have changed. The result says
// whether the value moved, and a message goes out only in that case.
PLOTCORE_STATUS CAxis::ValidatePos(uint32_t index, bool notify, uint8_t group) {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  const double before = Rec(group, index).value;
  SnapValue(index, group);
  ValidateMinValue(index, group);
  ValidateMaxValue(index, group);
  if (index < 2) ValidateZoomLimits(false, group);
  if (IsEqualWithTolerance(before, Rec(group, index).value)) return kPlotcoreUnchanged;
  if (notify) SendReceiverMessage(Own(group, index).messageId, static_cast<int32_t>(index), group, true);
  return kPlotcoreDone;
}

// Returns 0 on failure, which is also a valid position, so the status has to be read to tell the
// two apart.
double CAxis::GetPos(uint32_t index, PLOTCORE_STATUS& status, uint8_t group) const {
  status = CheckPosition(index, group);
  return PlotcoreFailed(status) ? 0 : Rec(group, index).value;
}

// Either output pointer may be null if the caller does not want it. The value is the bound in
// force: for a limit tied to the axis the present start or end, and without a limit the largest
// double.
PLOTCORE_STATUS CAxis::GetPosMin(uint32_t index, uint8_t group, double* value, ELimitType* type) const {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (value) *value = MinSource(index, group);
  if (type) *type = Rec(group, index).minLimitType;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::GetPosMax(uint32_t index, uint8_t group, double* value, ELimitType* type) const {
  const PLOTCORE_STATUS check = CheckPosition(index, group);
  if (PlotcoreFailed(check)) return check;
  if (value) *value = MaxSource(index, group);
  if (type) *type = Rec(group, index).maxLimitType;
  return kPlotcoreDone;
}

// Like the macro for axis values, with the position check in front. It declares a local variable
// and returns, so it can only be the whole body of a function that has parameters named index and
// group.
#define POSITION_READ(out, expression)                     \
  const PLOTCORE_STATUS check = CheckPosition(index, group); \
  if (PlotcoreFailed(check)) return check;                 \
  out = (expression);                                      \
  return kPlotcoreDone

PLOTCORE_STATUS CAxis::GetPosResol(uint32_t index, uint8_t group, double& value) const {
  POSITION_READ(value, Rec(group, index).resolution);
}
PLOTCORE_STATUS CAxis::GetPosStartOffset(uint32_t index, uint8_t group, double& value) const {
  POSITION_READ(value, Rec(group, index).startOffset);
}
PLOTCORE_STATUS CAxis::GetPosInputLockedState(uint32_t index, uint8_t group, bool& locked) const {
  POSITION_READ(locked, Rec(group, index).inputLocked);
}
PLOTCORE_STATUS CAxis::GetPosResolLockedState(uint32_t index, uint8_t group, bool& locked) const {
  POSITION_READ(locked, Rec(group, index).resolutionLocked);
}
PLOTCORE_STATUS CAxis::GetPosStartOffsetLockedState(uint32_t index, uint8_t group, bool& locked) const {
  POSITION_READ(locked, Rec(group, index).startOffsetLocked);
}
PLOTCORE_STATUS CAxis::GetPosMessageID(uint32_t index, uint8_t group, uint32_t& id) const {
  // Read from the position's own record and not the shared one: linked positions keep separate
  // codes, so that each one's receivers are addressed by the code they know.
  POSITION_READ(id, Group(group).positions[index]->messageId);
}
PLOTCORE_STATUS CAxis::GetPosName(uint32_t index, uint8_t group, std::u16string& name) const {
  POSITION_READ(name, Rec(group, index).name);
}
#undef POSITION_READ

// --- Links --------------------------------------------------------------------------------

CAxis::SLinkedPositionEntry* CAxis::FindEntry(uint8_t masterGroup, uint32_t masterIndex) {
  // The result points into the vector, so it is invalid as soon as an entry is added or erased.
  for (SLinkedPositionEntry& entry : m_linkTable) {
    if (entry.masterGroup == masterGroup && entry.masterIndex == masterIndex) return &entry;
  }
  return nullptr;
}

// Finds the entry by the address of the shared record, so a follower finds the entry of its master
// just as the master does. The bounds are checked before an entry's numbers are used as indices.
const CAxis::SLinkedPositionEntry* CAxis::FindEntryOfRecord(const SPosInfo* record) const {
  for (const SLinkedPositionEntry& entry : m_linkTable) {
    if (ValidGroup(entry.masterGroup) && entry.masterIndex < Group(entry.masterGroup).references.size() &&
        &Rec(entry.masterGroup, entry.masterIndex) == record) {
      return &entry;
    }
  }
  return nullptr;
}

// Makes a position use the master's record in place of its own. The position's own record stays in
// the group, unused, and comes back with UnlinkPos.
PLOTCORE_STATUS CAxis::LinkPos(uint32_t masterIndex, uint8_t masterGroup, uint32_t index, uint8_t group, bool notify) {
  if (!ValidGroup(group) || !ValidGroup(masterGroup) || index >= Group(group).positions.size() ||
      masterIndex >= Group(masterGroup).positions.size()) {
    return kPlotcoreBadArgument;
  }
  SPosInfo* master = Group(masterGroup).positions[masterIndex].get();
  if (Group(group).references[index] == master) return kPlotcoreUnchanged;
  // A position can follow one master at a time; it has to be unlinked before it can follow
  // another.
  if (Group(group).references[index] != Group(group).positions[index].get()) return Fail(__LINE__, kPlotcoreUnchanged);
  // The ruler's start and range belong together and are linked as a pair by LinkRuler, never
  // singly here.
  if (index < 2 || masterIndex < 2) return Fail(__LINE__, kPlotcoreNotApplicable);
  // A master that follows another itself would make a chain no message walks.
  if (Group(masterGroup).references[masterIndex] != master || (masterGroup == group && masterIndex == index)) {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  SLinkedPositionEntry* entry = FindEntry(masterGroup, masterIndex);
  if (!entry) {
    m_linkTable.push_back(SLinkedPositionEntry{masterGroup, masterIndex, {}});
    entry = &m_linkTable.back();
  }
  // The key, the reference and the count must all be in place before the next step: merging reads
  // the keys, and the message reaches followers only when the count is above zero.
  entry->keys.push_back(SPositionKey{group, index});
  Group(group).references[index] = master;
  ++master->linkCount;
  AdjustPositionValueForLink(masterIndex, masterGroup);
  if (notify) SendReceiverMessage(master->messageId, static_cast<int32_t>(masterIndex), masterGroup, true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::UnlinkPos(uint32_t index, uint8_t group, bool notify) {
  if (!ValidGroup(group) || index >= Group(group).positions.size()) return kPlotcoreBadArgument;
  SPosInfo* own = Group(group).positions[index].get();
  SPosInfo* shared = Group(group).references[index];
  if (shared == own) return kPlotcoreUnchanged;
  if (index < 2 || shared->linkCount == 0) return Fail(__LINE__, kPlotcoreNotApplicable);
  // Holds group and index instead of pointers, since erasing from the table moves the entries.
  std::vector<std::pair<uint8_t, uint32_t>> remembered;
  for (size_t e = m_linkTable.size(); e-- > 0;) {
    SLinkedPositionEntry& entry = m_linkTable[e];
    if (&Rec(entry.masterGroup, entry.masterIndex) != shared) continue;
    std::erase_if(entry.keys, [&](const SPositionKey& key) { return key.group == group && key.index == index; });
    if (entry.keys.empty()) {
      m_linkTable.erase(m_linkTable.begin() + static_cast<std::ptrdiff_t>(e));
    } else {
      remembered.emplace_back(entry.masterGroup, entry.masterIndex);
    }
  }
  // The count falls before the merge and the message, so a master without remaining followers is
  // treated as a plain position again.
  --shared->linkCount;
  Group(group).references[index] = own;
  for (const auto& [masterGroup, masterIndex] : remembered) AdjustPositionValueForLink(masterIndex, masterGroup);
  // The position now shows its own record, whose value may differ from the shared one, so
  // receivers are told even though no setter ran.
  if (notify) SendReceiverMessage(own->messageId, static_cast<int32_t>(index), group, true);
  return kPlotcoreDone;
}

// Joins start, range and the limits used for clipping. A group whose ruler start already has
// followers cannot become a follower, and one that follows cannot be a master, which prevents
// chains. Unlike LinkPos, no bounds are merged: the master's records simply apply.
PLOTCORE_STATUS CAxis::LinkRuler(uint8_t masterGroup, uint8_t group, bool notify) {
  if (!ValidGroup(group) || !ValidGroup(masterGroup) || group == masterGroup) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  SAxisInformations& info = Group(group);
  SAxisInformations& master = Group(masterGroup);
  if (info.references[0] == master.positions[0].get()) return kPlotcoreUnchanged;
  // The start is not linked but the range is: a half-made link that this method does not build
  // upon.
  if (info.references[1] == master.positions[1].get()) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (info.positions[0]->linkCount > 0 || master.references[0] != master.positions[0].get()) {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  for (uint32_t i = 0; i < 2; ++i) {
    SLinkedPositionEntry* entry = FindEntry(masterGroup, i);
    if (!entry) {
      m_linkTable.push_back(SLinkedPositionEntry{masterGroup, i, {}});
      entry = &m_linkTable.back();
    }
    entry->keys.push_back(SPositionKey{group, i});
    info.references[i] = master.positions[i].get();
    ++master.positions[i]->linkCount;
  }
  // From here on the group's axis getters and ValidateZoomLimits work with the master's limits,
  // matching the shared ruler. The group's own limits remain stored for the time after unlinking.
  info.limitsBinding = &master.limits;
  if (notify) SendReceiverMessage(plotcore_msg::kRulerStartAndRange, 0, masterGroup, true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CAxis::UnlinkRuler(uint8_t group, bool notify) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SAxisInformations& info = Group(group);
  if (info.references[0] == info.positions[0].get()) return kPlotcoreUnchanged;
  if (info.references[1] == info.positions[1].get() || !info.references[0] || !info.references[1]) {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  // Saved before the references are reset, because both the table search and the counts need the
  // shared records.
  SPosInfo* sharedStart = info.references[0];
  SPosInfo* sharedRange = info.references[1];
  for (size_t e = m_linkTable.size(); e-- > 0;) {
    SLinkedPositionEntry& entry = m_linkTable[e];
    const SPosInfo* master = &Rec(entry.masterGroup, entry.masterIndex);
    if (master != sharedStart && master != sharedRange) continue;
    std::erase_if(entry.keys, [&](const SPositionKey& key) { return key.group == group && key.index < 2; });
    if (entry.keys.empty()) m_linkTable.erase(m_linkTable.begin() + static_cast<std::ptrdiff_t>(e));
  }
  // The test keeps an unsigned count from wrapping around below zero.
  if (sharedStart->linkCount) --sharedStart->linkCount;
  if (sharedRange->linkCount) --sharedRange->linkCount;
  info.references[0] = info.positions[0].get();
  info.references[1] = info.positions[1].get();
  info.limitsBinding = &info.limits;
  // Not forwarded: the master and its other followers keep their ruler, and only this group sees a
  // different one.
  if (notify) SendReceiverMessage(plotcore_msg::kRulerStartAndRange, 0, group, false);
  return kPlotcoreDone;
}

// Narrows the master's bounds so that they suit all positions linked to it. Only the limits and
// the resolution are merged; value, name and offset remain the master's. The value is not clamped
// here, which is left to a later validation.
void CAxis::AdjustPositionValueForLink(uint32_t index, uint8_t group) {
  const SLinkedPositionEntry* entry = FindEntry(group, index);
  if (!entry) return;
  SPosInfo merged = Own(group, index);
  const double s = Bound(group).start, e = Bound(group).end;
  // Turns a limit type into a number, using the axis bound to the master's group for all sides.
  // The second argument counts only for a type that is not tied to the axis; the calls that pass 0
  // have already ruled that case out.
  auto boundOf = [&](ELimitType type, double own) {
    return type == eLimitAxisStart ? s : type == eLimitAxisEnd ? e : own;
  };
  for (const SPositionKey& key : entry->keys) {
    if (!ValidGroup(key.group) || key.index >= Group(key.group).positions.size()) continue;
    const SPosInfo& linked = Own(key.group, key.index);
    // Minimum: the tighter (larger) bound wins.
    switch (linked.minLimitType) {
      case eLimitNone:
        break;
      case eLimitValue:
        if (merged.minLimitType == eLimitNone) {
          merged.minLimitType = eLimitValue;
          merged.minimum = linked.minimum;
        } else if (merged.minLimitType == eLimitValue) {
          // A minimum of 2 at the master and 5 at the follower give 5, which satisfies both.
          merged.minimum = std::max(merged.minimum, linked.minimum);
        } else if (IsAboveWithTolerance(linked.minimum, boundOf(merged.minLimitType, 0))) {
          merged.minLimitType = eLimitValue;
          merged.minimum = linked.minimum;
        }
        break;
      case eLimitAxisStart:
      case eLimitAxisEnd: {
        const double bound = boundOf(linked.minLimitType, 0);
        if (merged.minLimitType == eLimitNone ||
            IsAboveWithTolerance(bound, boundOf(merged.minLimitType, merged.minimum))) {
          merged.minLimitType = linked.minLimitType;
        }
        break;
      }
      default:
        PlotcoreReport(kSource, __LINE__);
    }
    // Maximum: the tighter (smaller) bound wins.
    switch (linked.maxLimitType) {
      case eLimitNone:
        break;
      case eLimitValue:
        if (merged.maxLimitType == eLimitNone) {
          merged.maxLimitType = eLimitValue;
          merged.maximum = linked.maximum;
        } else if (merged.maxLimitType == eLimitValue) {
          // Maximums of 90 and 80 give 80.
          merged.maximum = std::min(merged.maximum, linked.maximum);
        } else if (IsBelowWithTolerance(linked.maximum, boundOf(merged.maxLimitType, 0))) {
          merged.maxLimitType = eLimitValue;
          merged.maximum = linked.maximum;
        }
        break;
      case eLimitAxisStart:
      case eLimitAxisEnd: {
        const double bound = boundOf(linked.maxLimitType, 0);
        if (merged.maxLimitType == eLimitNone ||
            IsBelowWithTolerance(bound, boundOf(merged.maxLimitType, merged.maximum))) {
          merged.maxLimitType = linked.maxLimitType;
        }
        break;
      }
      default:
        PlotcoreReport(kSource, __LINE__);
    }
    if (linked.resolutionLocked) {
      if (!merged.resolutionLocked) {
        merged.resolutionLocked = true;
        merged.resolution = linked.resolution;
      } else {
        // The coarser step wins, so 0.1 and 0.5 give 0.5.
        merged.resolution = std::max(merged.resolution, linked.resolution);
      }
    }
  }
  SPosInfo& master = Own(group, index);
  const uint32_t links = master.linkCount;
  // Assigned in place, because the followers' references point at this very object.
  master = merged;
  master.linkCount = links;
}
