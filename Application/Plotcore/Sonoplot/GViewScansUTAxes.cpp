// The ultrasound scans container's sixteen axes: what each carries, the positions it adds, its
// defaults for a new group, and the links that keep the two ultrasound axes of a group in step.
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "Application/Plotcore/VolumetricAxis.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Position indexes count from 0, so an axis needs a quantity of 6 before position 5 exists and 7
// before position 6 does.
constexpr uint32_t kDataCursor = 5, kContextIndicator = 6;
// InitAxisLinks uses kGateMessage again as the key of the gate links, so the message set on the
// gate positions and the link key must remain the same value.
constexpr uint32_t kDataCursorMessage = plotcore_msg::kDataCursorPosition,
                   kContextIndicatorMessage = plotcore_msg::kComponentPositionLast,
                   kGateMessage = plotcore_msg::kGatePosition;
// InitAxis puts one of these two in place of a dataType of -1, according to IsImperial().
constexpr int32_t kLengthMetric = 3, kLengthImperial = 4;

// Display names by axis identifier less 3000.
const char16_t* const kAxisNames[16] = {u"Amplitude", u"Angle", u"VPA",    u"Freq.",  u"Index", u"Amplitude",
                                        u"Depth",     u"TOFD",  u"Scan",   u"Time",   u"USound", u"USound",
                                        u"TOFD",      u"Group", u"Time",   u"Scan"};

// One row holds what InitAxis passes to SetAxisType, SetDataType and SetUnitType for one axis.
struct SAxisTypes {
  int32_t axisType;
  int32_t dataType;  // -1: the length type of the moment
  int32_t unitType;
};
// Rows run in identifier order and are read at axisId - kFirstAxis, so an axis added in the middle
// shifts every row after it, and kAxisNames must shift with it. Identifier 3007 reads row 7, {11,
// 9, 0}, while 3006 reads {10, -1, 11} and gets its data type from the unit system.
const SAxisTypes kAxisTypes[16] = {{12, 9, 0},  {1, 6, 3},   {3, 14, 14}, {5, 12, 6},  {7, -1, 2},  {8, 9, 0},
                                   {10, -1, 11}, {11, 9, 0}, {13, -1, 2}, {15, 0, 1},  {16, -1, 11}, {16, -1, 12},
                                   {16, -1, 13}, {6, 19, 17}, {15, 0, 1}, {13, -1, 18}};

}  // namespace

// Builds the axes in ascending identifier order, which matters because the volumetric axis is
// constructed from the scan axis and fails with kPlotcoreMissingObject if that one is not there
// yet. InitAxis later takes its names from the m_axisNames entries filled here, so this has to run
// first.
PLOTCORE_STATUS CGViewScansUT::CreateAxis() {
  try {
    CNotification* notification = GetNotificationPointer();
    for (uint32_t id = kFirstAxis; id <= kLastAxis; ++id) {
      CAxis* axis = nullptr;
      if (id == kVolumetricAxis) {
        CAxis* followed = GetAxisPtr(kScanAxis);
        if (!followed) return Fail(__LINE__, kPlotcoreMissingObject);
        axis = new CVolumetricAxis(followed, kDataCursor);
      } else {
        axis = new CAxis;
      }
      // Ownership passes to the container only when this succeeds. On failure the axis still
      // belongs to this method and is deleted here; from Create onwards it must not be.
      const PLOTCORE_STATUS added = AddOwnedAxis(axis);
      if (PlotcoreFailed(added)) {
        delete axis;
        return Fail(__LINE__, added);
      }
      SONOPLOT_CHECK(axis->Create(1, id));
      axis->SetNotification(notification);
      m_axisNames[id - kFirstAxis] = kAxisNames[id - kFirstAxis];
    }
    // The first loop has added every identifier in the range or returned early, so the pointers
    // are used here without a null test.
    for (uint32_t id = kFirstAxis; id <= kLastAxis; ++id) {
      CAxis* axis = GetAxisPtr(id);
      axis->SetInchShortName(u"in.");
      axis->SetSampleShortName(u"smpl");
      axis->SetGroupShortName(u"grp");
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Gives one group's record of an axis its positions, with their names, messages and locks.
// Positions 2 and 3 are named on every axis; the switch then adds what the particular axis
// carries. In each case SetPosQty comes first, because the calls after it address positions that
// the new quantity creates.
PLOTCORE_STATUS CGViewScansUT::SetPosQtyToAxis(uint32_t axisId, uint8_t group) {
  CAxis* axis = GetAxisPtr(axisId);
  if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
  // The volumetric axis holds one record, set up with group 0, for every group.
  if (axisId == kVolumetricAxis && group >= axis->GetGroupQty()) return kPlotcoreDone;
  SONOPLOT_CHECK(axis->SetPosName(2, u"Reference", group));
  SONOPLOT_CHECK(axis->SetPosName(3, u"Measure", group));
  // The data cursor of the context, scan and index axes.
  auto dataCursor = [&](bool revalidate) -> PLOTCORE_STATUS {
    SONOPLOT_CHECK(axis->SetPosMessageID(kDataCursor, kDataCursorMessage, group));
    SONOPLOT_CHECK(axis->SetPosName(kDataCursor, u"Data", group));
    SONOPLOT_CHECK(axis->SetPosResolLockedState(kDataCursor, true, false, false, group));
    return axis->SetPosStartOffsetLockedState(kDataCursor, true, revalidate, false, group);
  };
  auto limitTypes = [&](uint32_t index, int32_t minimum, int32_t maximum) -> PLOTCORE_STATUS {
    SONOPLOT_CHECK(axis->SetPosMinLimitType(index, minimum, false, false, group));
    return axis->SetPosMaxLimitType(index, maximum, false, false, group);
  };
  switch (axisId) {
    case kAngleAxis:
    case kScanAxis:
      SONOPLOT_CHECK(axis->SetPosQty(6, group));
      SONOPLOT_CHECK(dataCursor(true));
      SONOPLOT_CHECK(limitTypes(kDataCursor, 1, 1));
      break;
    case kVpaAxis:
      SONOPLOT_CHECK(axis->SetPosQty(6, group));
      SONOPLOT_CHECK(dataCursor(false));
      SONOPLOT_CHECK(limitTypes(kDataCursor, 1, 1));
      // Beam numbers are whole: the data cursor sits in the middle of a beam's cell.
      SONOPLOT_CHECK(axis->SetPosStartOffset(kDataCursor, 0.5, false, false, group));
      SONOPLOT_CHECK(axis->SetPosResol(kDataCursor, 1.0, false, false, group));
      break;
    case kIndexAxis:
      // One position more than the angle and scan axes have: index 6 is the context indicator,
      // which this method sets up on the index axis alone.
      SONOPLOT_CHECK(axis->SetPosQty(7, group));
      SONOPLOT_CHECK(dataCursor(true));
      SONOPLOT_CHECK(axis->SetPosMessageID(kContextIndicator, kContextIndicatorMessage, group));
      SONOPLOT_CHECK(axis->SetPosResolLockedState(kContextIndicator, true, false, false, group));
      SONOPLOT_CHECK(axis->SetPosStartOffsetLockedState(kContextIndicator, true, true, false, group));
      SONOPLOT_CHECK(limitTypes(kDataCursor, 1, 1));
      break;
    case kUltrasoundAxis:
    case kSecondUltrasoundAxis:
      // Eleven positions give indexes 0 to 10, and the gates take the last six, 5 to 10.
      // InitAxisLinks links those same indexes, so the two ranges have to change together.
      SONOPLOT_CHECK(axis->SetPosQty(11, group));
      for (uint32_t gate = 5; gate <= 10; ++gate) SONOPLOT_CHECK(axis->SetPosMessageID(gate, kGateMessage, group));
      break;
    case kVolumetricAxis:
      SONOPLOT_CHECK(axis->SetPosQty(6, group));
      SONOPLOT_CHECK(dataCursor(true));
      SONOPLOT_CHECK(limitTypes(kDataCursor, 2, 3));
      // Positions 2 and 3, the reference and the measure, are also the two that InitAxisLinks
      // registers as linked positions of this axis.
      SONOPLOT_CHECK(axis->SetPosStartOffsetLockedState(2, true, true, false, group));
      SONOPLOT_CHECK(axis->SetPosStartOffsetLockedState(3, true, true, false, group));
      SONOPLOT_CHECK(UpdateVolumetricScanAxisResolutions());
      break;
    default:
      break;
  }
  return kPlotcoreDone;
}

// Resets one group's record to the defaults and then lays the axis's own types, limits and locks
// over them. The defaults have to come first: run later, they would replace the locks and limits
// set by the switch.
PLOTCORE_STATUS CGViewScansUT::InitAxis(uint32_t axisId, uint8_t group) {
  CAxis* axis = GetAxisPtr(axisId);
  if (!axis) return Fail(__LINE__, kPlotcoreBadArgument);
  // The volumetric axis holds one record, set up with group 0, for every group.
  if (axisId == kVolumetricAxis && group >= axis->GetGroupQty()) return kPlotcoreDone;
  SONOPLOT_CHECK(axis->SetDefaultAxisRange(group));
  SONOPLOT_CHECK(axis->SetDefaultRulerRange(group));
  SONOPLOT_CHECK(axis->SetDefaultMessageID(group));
  SONOPLOT_CHECK(axis->SetDefaultMinMax(group));
  SONOPLOT_CHECK(axis->SetDefaultLockedState(group));
  // Guards the two array reads below, which subtract kFirstAxis. An axis outside the range keeps
  // the plain defaults and still counts as done.
  if (axisId < kFirstAxis || axisId > kLastAxis) return kPlotcoreDone;
  // The unit system is read at the moment of the call, so a later change reaches the length axes
  // only when their data type is set again. For a row with -1 the result is 4 when imperial and 3
  // otherwise.
  const int32_t length = IsImperial() ? kLengthImperial : kLengthMetric;
  const SAxisTypes& types = kAxisTypes[axisId - kFirstAxis];
  const uint8_t typed = axisId == kVolumetricAxis ? 0 : group;
  SONOPLOT_CHECK(axis->SetName(typed, m_axisNames[axisId - kFirstAxis]));
  SONOPLOT_CHECK(axis->SetAxisType(types.axisType, false, typed));
  SONOPLOT_CHECK(axis->SetDataType(types.dataType < 0 ? length : types.dataType, false, typed));
  SONOPLOT_CHECK(axis->SetUnitType(types.unitType, false, typed));

  // Both ends are included: (0, 3) covers the ruler start, the ruler range, the reference and the
  // measure.
  auto lockResolutions = [&](uint32_t first, uint32_t last) -> PLOTCORE_STATUS {
    for (uint32_t index = first; index <= last; ++index) {
      SONOPLOT_CHECK(axis->SetPosResolLockedState(index, true, false, false, group));
    }
    return kPlotcoreDone;
  };
  // Whole steps of one unit on the given positions.
  auto unitResolutions = [&](uint32_t first, uint32_t last) -> PLOTCORE_STATUS {
    for (uint32_t index = first; index <= last; ++index) {
      SONOPLOT_CHECK(axis->SetPosResolLockedState(index, true, false, false, group));
      SONOPLOT_CHECK(axis->SetPosResol(index, 1.0, false, false, group));
    }
    return kPlotcoreDone;
  };
  switch (axisId) {
    case 3000:
      SONOPLOT_CHECK(axis->SetLimits(0, 100, false, false, false, group));
      break;
    case kAngleAxis:
    case kIndexAxis:
    case kScanAxis:
      SONOPLOT_CHECK(lockResolutions(0, 3));
      break;
    case kVpaAxis:
      SONOPLOT_CHECK(unitResolutions(2, 3));
      SONOPLOT_CHECK(unitResolutions(0, 1));
      // Beam numbering starts at 1, so the first beam's cell runs from 1.0 to 2.0. Its middle,
      // 1.5, is the value both cursor bounds take below, and it agrees with the 0.5 offset and 1.0
      // step set in SetPosQtyToAxis.
      SONOPLOT_CHECK(axis->SetAxisStart(1.0, false, false, false, group));
      // Pinned until the beam count gives the maximum; the maximum first, or a minimum above
      // the old maximum would be pulled down to it.
      SONOPLOT_CHECK(axis->SetPosMax(kDataCursor, 1.5, false, false, group));
      SONOPLOT_CHECK(axis->SetPosMin(kDataCursor, 1.5, false, false, group));
      break;
    case 3003:
      // The upper figure is fetched once, so a different maximum FFT frequency needs the limits
      // set again.
      SONOPLOT_CHECK(axis->SetLimits(0, GetMaxFFTFrequency(), false, false, false, group));
      break;
    case 3005:
      SONOPLOT_CHECK(axis->SetLimits(0, 100, false, false, false, group));
      SONOPLOT_CHECK(unitResolutions(0, 1));
      break;
    case 3007:
      SONOPLOT_CHECK(axis->SetLimits(-100, 200, false, false, false, group));
      SONOPLOT_CHECK(unitResolutions(0, 1));
      break;
    case 3009:
    case 3014:
      SONOPLOT_CHECK(axis->SetZoomable(false, false, group));
      break;
    case kUltrasoundAxis:
      SONOPLOT_CHECK(axis->SetPosMinLimitType(1, 1, false, false, group));
      break;
    case kSecondUltrasoundAxis:
      SONOPLOT_CHECK(axis->SetPosMinLimitType(1, 1, false, false, group));
      // Both ultrasound axes get their resolutions here, in the second one's turn. Initialising
      // kUltrasoundAxis alone does not call UpdateUSoundResols.
      SONOPLOT_CHECK(UpdateUSoundResols(kUltrasoundAxis, group));
      SONOPLOT_CHECK(UpdateUSoundResols(kSecondUltrasoundAxis, group));
      break;
    case 3013:
      SONOPLOT_CHECK(unitResolutions(0, 1));
      SONOPLOT_CHECK(UpdateGroupAxisLimits(group));
      break;
    case kVolumetricAxis:
      SONOPLOT_CHECK(axis->SetPosResolLockedState(0, true, false, false, group));
      // The ruler range is the one position among 0 to 3 whose resolution stays unlocked on this
      // axis; the scan axis has all four locked.
      SONOPLOT_CHECK(axis->SetPosResolLockedState(1, false, false, false, group));
      SONOPLOT_CHECK(lockResolutions(2, 3));
      break;
    default:
      break;
  }
  return kPlotcoreDone;
}

// Pairs equal positions of the two ultrasound axes within one group: two zoom links, two cursor
// links and six gate links. Without a zoom manager it returns kPlotcoreDone and links nothing, so
// it must be called again once there is one. The positions must already exist, which is
// SetPosQtyToAxis's work.
PLOTCORE_STATUS CGViewScansUT::InitAxisLinks(uint8_t group) {
  CZoomManager* manager = GetZoomManagerPtr();
  if (!manager) return kPlotcoreDone;
  for (CAxisObjectLink& links : m_links) SONOPLOT_CHECK(links.SetZoomManagerPtr(manager));
  CAxis* first = GetAxisPtr(kUltrasoundAxis);
  CAxis* second = GetAxisPtr(kSecondUltrasoundAxis);
  if (first && second) {
    // The zoom, cursor and gate links sit in separate tables so that UpdateUSoundZoomLinkState can
    // switch the zoom links of a group and leave the other two alone.
    auto link = [&](eUSToUSCorrLinks table, uint32_t message, uint32_t position) -> PLOTCORE_STATUS {
      CAxisObjectLink::SLinkInfo info;
      info.key = message;
      info.first = {first, position, group};
      info.second = {second, position, group};
      return m_links[table].AddLink(info);
    };
    SONOPLOT_CHECK(link(eUSZoomLinks, plotcore_msg::kRulerStart, 0));
    SONOPLOT_CHECK(link(eUSZoomLinks, plotcore_msg::kRulerRange, 1));
    SONOPLOT_CHECK(link(eUSCursorLinks, plotcore_msg::kReferencePosition, 2));
    SONOPLOT_CHECK(link(eUSCursorLinks, plotcore_msg::kMeasurePosition, 3));
    // All six links share one message as key and are told apart by their position.
    for (uint32_t gate = 5; gate <= 10; ++gate) SONOPLOT_CHECK(link(eUSGateLinks, kGateMessage, gate));
  }
  if (auto* volumetric = dynamic_cast<CVolumetricAxis*>(GetAxisPtr(kVolumetricAxis))) {
    SONOPLOT_CHECK(volumetric->AddNonVolumetricAxisLinkedPosition(2, true));
    SONOPLOT_CHECK(volumetric->AddNonVolumetricAxisLinkedPosition(3, true));
  }
  // Comes last, so that the new zoom links take the state the group's projection flag asks for.
  return UpdateUSoundZoomLinkState(group);
}

// Takes out each link that has the group at either end, in all the tables.
PLOTCORE_STATUS CGViewScansUT::RemoveAxisLinks(uint8_t group) {
  for (CAxisObjectLink& links : m_links) {
    // The index moves on only when a link is kept, since a removal brings the next link into the
    // same slot. With links of groups 0, 1, 1, 2 and group 1 leaving, slot 1 is removed twice,
    // then group 2's link is found there and kept.
    for (uint16_t index = 0; index < links.GetQty();) {
      CAxisObjectLink::SLinkInfo info;
      SONOPLOT_CHECK(links.GetLink(info, index));
      if (info.first.group == group || info.second.group == group) {
        SONOPLOT_CHECK(links.RemLink(index));
      } else {
        ++index;
      }
    }
  }
  // The group is leaving: its flag goes with it once the tables shrink.
  if (group >= GetGroupQty() || group >= m_utGroups.size()) return kPlotcoreDone;
  return UpdateUSoundZoomLinkState(group);
}

// Sets a group's zoom links on exactly when its ascanProjectionInForce is set. The group must
// exist both in m_utGroups, whose operator[] does no bounds check, and in the link table.
PLOTCORE_STATUS CGViewScansUT::UpdateUSoundZoomLinkState(uint8_t group) {
  if (group >= m_utGroups.size() || group >= m_links[eUSZoomLinks].GetGroupQty()) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  return m_links[eUSZoomLinks].SetEnable(group, m_utGroups[group].ascanProjectionInForce);
}
