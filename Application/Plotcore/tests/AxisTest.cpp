// The axis: groups, limits and ruler, positions with their limits and grid, links, and the
// messages each change sends, recorded through the notification channel.
#include "Application/Plotcore/AxisContainer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/tests/AxisTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::AxisMessage;
using plotcoretest::RecordingChannel;
using plotcoretest::ReportRecorder;
using Codes = std::vector<uint32_t>;

// Drives an axis through its setters and getters and checks a call by the status it returns, the
// values read back and the messages that reached the log. Make comes first: it builds the groups
// with known limits and empties the log, so that a test sees only the messages of its own calls.
// MakeCursor then narrows position 3 and must follow Make, since it works on a created group.
// Tests with a table of cases build a new axis for each row, while the channel and the report
// recorder last for the whole test. Codes are compared as a list, so their order and number count
// too.
constexpr uint32_t kAxisId = 3001;

class AxisTest : public ::testing::Test {
 protected:
  // `groups` groups, each with axis 0-100 and ruler 20-40, the ruler open to input, and an
  // empty message log.
  void Make(uint8_t groups = 1) {
    ASSERT_EQ(axis->Create(groups, kAxisId), kPlotcoreDone);
    // Connected before the limits are set, so the set-up itself sends messages into the log; that
    // is why the log is emptied at the end.
    axis->SetNotification(&channel.notification);
    for (uint8_t g = 0; g < groups; ++g) {
      // Positions 0 and 1 are the ruler's start and range, the two whose message ids are 4027 and
      // 4028.
      axis->SetPosInputLockedState(0, false, g);
      axis->SetPosInputLockedState(1, false, g);
      ASSERT_EQ(axis->SetAxisLimits(0, 100, false, true, true, g), kPlotcoreDone);
      ASSERT_EQ(axis->SetRulerLimits(20, 20, true, true, true, g), kPlotcoreDone);
    }
    ExpectRuler(20, 20);
    channel.log.clear();
  }
  void ExpectRuler(double start, double range, uint8_t group = 0) {
    double value = 0;
    axis->GetRulerStart(value, group);
    EXPECT_DOUBLE_EQ(value, start) << "ruler start";
    axis->GetRulerRange(value, group);
    EXPECT_DOUBLE_EQ(value, range) << "ruler range";
  }
  double AxisStart(uint8_t group = 0) {
    double value = 0;
    axis->GetAxisStart(value, group);
    return value;
  }
  double Pos(uint32_t index, uint8_t group = 0) {
    PLOTCORE_STATUS status = 0;
    // A status other than done fails the test but still returns the value, so the comparison at
    // the caller is reported as well.
    const double value = axis->GetPos(index, status, group);
    EXPECT_EQ(status, kPlotcoreDone);
    return value;
  }
  // Position 3 with own limits 0 and 10 and a locked grid of 0.5.
  void MakeCursor(uint8_t group = 0) {
    // The type comes before the value: a limit tied to the axis start refuses a value of its own
    // with kPlotcoreNotApplicable. The minimum is not set here and stays at 0.
    ASSERT_EQ(axis->SetPosMinLimitType(3, CAxis::eLimitValue, false, false, group), kPlotcoreDone);
    ASSERT_EQ(axis->SetPosMaxLimitType(3, CAxis::eLimitValue, false, false, group), kPlotcoreDone);
    ASSERT_EQ(axis->SetPosMax(3, 10, false, false, group), kPlotcoreDone);
    ASSERT_EQ(axis->SetPosResol(3, 0.5, false, false, group), kPlotcoreDone);
    ASSERT_EQ(axis->SetPosResolLockedState(3, true, false, false, group), kPlotcoreDone);
    channel.log.clear();
  }

  ReportRecorder reports;
  RecordingChannel channel;
  // Declared last and so destroyed first: the axis holds a pointer to the channel's notification,
  // which must outlive it.
  std::unique_ptr<CAxis> axis = std::make_unique<CAxis>();
};

TEST_F(AxisTest, ANewAxisHasDefaultedGroups) {
  ASSERT_EQ(axis->Create(3, kAxisId), kPlotcoreDone);
  EXPECT_EQ(axis->GetGroupQty(), 3);
  EXPECT_EQ(axis->GetRegisteredID(), kAxisId);
  for (uint8_t g = 0; g < 3; ++g) {
    double start = 0, range = 0, end = 0;
    axis->GetAxisStart(start, g);
    axis->GetAxisRange(range, g);
    axis->GetAxisEnd(end, g);
    // The end is not stored by the test but follows from the other two: 1 + 1 = 2.
    EXPECT_EQ(std::vector<double>({start, range, end}), std::vector<double>({1, 1, 2}));
    ExpectRuler(0, 1, g);  // not yet brought inside the axis
    uint32_t count = 0;
    axis->GetPosQty(g, count);
    EXPECT_EQ(count, 5u);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 5; ++i) {
      uint32_t id = 0;
      axis->GetPosMessageID(i, g, id);
      ids.push_back(id);
    }
    // By position: ruler start, ruler range, then 4037 for position 2 and 4038 for position 3.
    // Position 4 has id 0, and scaling the group in AFactorScalesTheGroup sends no position
    // message for it.
    EXPECT_EQ(ids, (std::vector<uint32_t>{4027, 4028, 4037, 4038, 0}));
    CAxis::eAxisType axisType{};
    CAxis::eUnitType unitType{};
    CAxis::eDataType dataType{};
    axis->GetAxisType(axisType, g);
    axis->GetUnitType(unitType, g);
    axis->GetDataType(dataType, g);
    // A new group starts with 17, 19 and 20, the same values the three setters refuse as bad
    // arguments, so a caller cannot set them again.
    EXPECT_EQ(std::vector<int>({axisType, unitType, dataType}), std::vector<int>({17, 19, 20}));
  }
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(AxisTest, AxisStartChangesOnlyBeyondTheTolerance) {
  Make();
  // Differences of 4e-10 either way from the start of 0 count as no change, while 6e-10 does. The
  // new start is stored as given, not rounded, which the exact comparison below relies on.
  EXPECT_EQ(axis->SetAxisStart(4e-10, false, true, true, 0), kPlotcoreUnchanged);
  EXPECT_EQ(axis->SetAxisStart(-4e-10, false, true, true, 0), kPlotcoreUnchanged);
  EXPECT_TRUE(channel.log.empty());
  EXPECT_EQ(axis->SetAxisStart(6e-10, false, true, true, 0), kPlotcoreDone);
  EXPECT_EQ(AxisStart(), 6e-10);
  EXPECT_EQ(channel.Codes(), (Codes{4024, 4027})) << "the ruler start follows the axis start";
  // Position -1 marks a message about the axis itself; a ruler message carries its position, here
  // 0.
  EXPECT_EQ(channel.log[0], (AxisMessage{4024, kAxisId, 0, -1}));
  EXPECT_EQ(channel.log[1], (AxisMessage{4027, kAxisId, 0, 0}));
}

TEST_F(AxisTest, ARangeChangeKeepsOrResetsTheZoom) {
  struct Case {
    const char* what;
    bool keepZoomRatio;
    double start, range;
    Codes messages;
  };
  // The axis shrinks from 100 to 50. Kept ratio: the ruler's 20 and 20 are each a fifth of 100, so
  // both become 10. Otherwise the start stays at 20 and the range ends at the axis end, 50 - 20 =
  // 30. Code 4029 announces start and range together, 4028 the range alone.
  const Case cases[] = {
      {"same relative place and size", true, 10, 10, {4025, 4029}},
      {"ruler range set, then cut at the axis end", false, 20, 30, {4025, 4028}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    axis = std::make_unique<CAxis>();
    Make();
    EXPECT_EQ(axis->SetAxisRange(50, c.keepZoomRatio, true, true, 0), kPlotcoreDone);
    ExpectRuler(c.start, c.range);
    EXPECT_EQ(channel.Codes(), c.messages);
  }
}

// New limits that keep the zoom ratio: an unzoomed axis shows the whole of its new limits, a
// zoomed one the same part of them; either way the rulers are told, and the same limits again
// change nothing.
TEST_F(AxisTest, NewLimitsKeepingTheZoomRatioReachTheRulers) {
  struct Case {
    const char* what;
    double rulerStart, rulerRange;  // before, on an axis from 0 over 100
    double start, range;
    double shownStart, shownRange;
    Codes messages;
  };
  // Unzoomed, start and range of the axis both change, hence 4026. Zoomed, only the range changes,
  // hence 4025, and the ruler scales from 20 of 100 to 40 of 200 in both start and range.
  const Case cases[] = {
      {"unzoomed", 0, 100, -15, 40, -15, 40, {4026, 4029}},
      {"zoomed on its second fifth", 20, 20, 0, 200, 40, 40, {4025, 4029}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    axis = std::make_unique<CAxis>();
    Make();
    // The second case asks for the 20 and 20 that Make has already set, so an unchanged status has
    // to pass; only a failure stops the test.
    ASSERT_FALSE(PlotcoreFailed(axis->SetRulerLimits(c.rulerStart, c.rulerRange, false, true, true, 0)));
    ExpectRuler(c.rulerStart, c.rulerRange);
    channel.log.clear();
    EXPECT_EQ(axis->SetLimits(c.start, c.range, true, true, true, 0), kPlotcoreDone);
    ExpectRuler(c.shownStart, c.shownRange);
    EXPECT_EQ(channel.Codes(), c.messages);
    channel.log.clear();
    EXPECT_EQ(axis->SetLimits(c.start, c.range, true, true, true, 0), kPlotcoreUnchanged);
    EXPECT_TRUE(channel.log.empty());
  }
}

TEST_F(AxisTest, TheRulerIsBroughtBackInsideTheAxis) {
  Make();
  ASSERT_EQ(axis->SetAxisLimits(500, 100, false, true, true, 0), kPlotcoreDone);
  // The new axis limits did not keep the ruler's range at 20, so setting it here is a real change
  // and returns done.
  ASSERT_EQ(axis->SetRulerRange(20, true, true, true, 0), kPlotcoreDone);
  channel.log.clear();
  // The axis runs from 500 to 600 and the ruler covers 20, so the last start that fits is 600 - 20
  // = 580. The request for 700 ends there and still counts as done.
  EXPECT_EQ(axis->SetRulerStart(700, true, false, true, 0), kPlotcoreDone);
  ExpectRuler(580, 20);
  EXPECT_EQ(channel.Codes(), (Codes{4027}));
  EXPECT_EQ(axis->SetRulerStart(580, true, false, true, 0), kPlotcoreUnchanged);
  EXPECT_EQ(axis->SendTypeMessage(0), kPlotcoreUnchanged) << "nothing pending";
  EXPECT_EQ(channel.Codes(), (Codes{4027}));
}

TEST_F(AxisTest, PendingChangesOfOneGroupGoOutWithTheNextNotify) {
  Make(2);
  // The false before the group holds the message back: the value changes now, and its code waits
  // for the next call that notifies.
  ASSERT_EQ(axis->SetAxisStart(10, false, true, false, 1), kPlotcoreDone);
  EXPECT_TRUE(channel.log.empty());
  ASSERT_EQ(axis->SetRulerStart(30, true, true, true, 0), kPlotcoreDone);
  ASSERT_EQ(channel.log.size(), 2u);
  EXPECT_EQ(channel.log[0], (AxisMessage{4024, kAxisId, 0, -1})) << "the bits of group 1, the notifying group";
  EXPECT_EQ(channel.log[1].code, 4027u);
}

TEST_F(AxisTest, ZoomCanBeSwitchedOffWhateverTheLocks) {
  Make();
  axis->SetPosInputLockedState(0, true, 0);
  axis->SetPosInputLockedState(1, true, 0);
  // Both ruler inputs are locked, yet the ruler opens from 20 over 20 to the whole axis, 0 over
  // 100. 4029 tells of the ruler, and 4030 follows it.
  EXPECT_EQ(axis->SetZoomable(false, true, 0), kPlotcoreDone);
  ExpectRuler(0, 100);
  EXPECT_EQ(channel.Codes(), (Codes{4029, 4030}));
  bool locked = false;
  axis->GetPosInputLockedState(0, 0, locked);
  EXPECT_TRUE(locked) << "the locks stay as they were";
  EXPECT_EQ(axis->SetRulerStart(10, true, true, true, 0), kPlotcoreUnchanged) << "not zoomable";
  EXPECT_EQ(axis->SetAxisStart(-20, false, true, false, 0), kPlotcoreDone);
  ExpectRuler(-20, 100);  // the axis moves its ruler itself
  EXPECT_FALSE(axis->IsZoomable(0));
}

TEST_F(AxisTest, PositionsSnapToTheirGridThenToTheirLimits) {
  struct Case {
    const char* what;
    bool offsetLocked;
    bool resolutionLocked;
    double value;
    double stored;
  };
  // The step is 0.5. 4.3 is 8.6 steps, rounded to 9, giving 4.5. 12 lies on the grid and is then
  // cut to 10. 4.50004 is 0.00004 off, under 0.5 / 10000 = 0.00005, and stays. With the offset,
  // 4.3 - 0.2 = 4.1 is 8.2 steps, rounded to 8, giving 4.0 + 0.2 = 4.2. Keep the offset-only row
  // last: the check after the loop continues from its axis.
  const Case cases[] = {
      {"onto the grid", false, true, 4.3, 4.5},
      {"clamped to the maximum", false, true, 12, 10},
      {"within a ten-thousandth of a step", false, true, 4.50004, 4.50004},
      {"grid shifted by the offset", true, true, 4.3, 4.2},
      {"the offset alone is added", true, false, 4.3, 4.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    axis = std::make_unique<CAxis>();
    Make();
    MakeCursor();
    // The offset is 0.2 in all the rows but counts only while locked; the first row ends at 4.5 as
    // if there were none.
    ASSERT_EQ(axis->SetPosStartOffset(3, 0.2, false, false, 0), kPlotcoreDone);
    axis->SetPosStartOffsetLockedState(3, c.offsetLocked, false, false, 0);
    axis->SetPosResolLockedState(3, c.resolutionLocked, false, false, 0);
    channel.log.clear();
    EXPECT_EQ(axis->SetPos(3, c.value, true, true, 0), kPlotcoreDone);
    EXPECT_NEAR(Pos(3), c.stored, 1e-12);
    ASSERT_EQ(channel.log.size(), 2u);
    EXPECT_EQ(channel.log[0], (AxisMessage{4038, kAxisId, 0, 3}));
    EXPECT_EQ(channel.log[1], (AxisMessage{4033, kAxisId, 0, 3}));
  }
  // With the offset locked and the resolution not, every validation adds the offset again.
  EXPECT_EQ(axis->ValidatePos(3, false, 0), kPlotcoreDone);
  EXPECT_NEAR(Pos(3), 4.7, 1e-12);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(AxisTest, CrossedLimitsYieldToTheLimitJustChanged) {
  Make();
  MakeCursor();
  // The minimum of 12 would pass the maximum of 10, so it is stored as 10 and the maximum stays.
  // The status is still done, because the minimum did move from 0.
  EXPECT_EQ(axis->SetPosMin(3, 12, true, true, 0), kPlotcoreDone);
  double minimum = 0, maximum = 0;
  CAxis::ELimitType type{};
  axis->GetPosMin(3, 0, &minimum, &type);
  axis->GetPosMax(3, 0, &maximum, nullptr);
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 10);
  EXPECT_EQ(type, CAxis::eLimitValue);

  ASSERT_EQ(axis->SetPosMinLimitType(2, CAxis::eLimitAxisStart, false, false, 0), kPlotcoreDone);
  EXPECT_EQ(axis->SetPosMin(2, 5, true, true, 0), kPlotcoreNotApplicable);
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"AxisContainer"}));
  reports.Clear();
  // Position 0 is the ruler start, whose limit type cannot be changed. The status is only
  // unchanged, so the report is what tells a refusal from a repeated value.
  EXPECT_EQ(axis->SetPosMinLimitType(0, CAxis::eLimitNone, true, true, 0), kPlotcoreUnchanged);
  EXPECT_EQ(reports.Reports().size(), 1u) << "refused with a report";

  // A missing minimum reads as the largest double, not the lowest, so look at the type before
  // comparing with the value.
  EXPECT_EQ(axis->GetPosMin(4, 0, &minimum, &type), kPlotcoreDone);
  EXPECT_EQ(type, CAxis::eLimitNone);
  EXPECT_EQ(minimum, std::numeric_limits<double>::max());
}

TEST_F(AxisTest, PositionCountsAndGroupsAreBounded) {
  Make(2);
  // A group starts with five positions and cannot be cut to four, but it can grow.
  EXPECT_EQ(axis->SetPosQty(4, 0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->SetPosQty(7, 0), kPlotcoreDone);
  uint32_t count = 0;
  axis->GetPosQty(0, count);
  EXPECT_EQ(count, 7u);
  // With two groups, index 2 appends a third and index 3 would leave a gap. Three groups then
  // allow two removals, and the last one has to stay.
  EXPECT_EQ(axis->InsertGroup(3), kPlotcoreBadArgument);
  EXPECT_EQ(axis->InsertGroup(2), kPlotcoreDone);
  EXPECT_EQ(axis->RemoveGroup(0), kPlotcoreDone);
  EXPECT_EQ(axis->RemoveGroup(0), kPlotcoreDone);
  EXPECT_EQ(axis->RemoveGroup(0), kPlotcoreBadArgument) << "the only group";
  EXPECT_EQ(axis->SetGroupQty(0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->SetGroupQty(1), kPlotcoreUnchanged);
}

TEST_F(AxisTest, ShortNamesAndTypesAreBounded) {
  Make();
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(axis->GetDataShortName(20, status), u"");
  EXPECT_EQ(status, kPlotcoreBadArgument);
  EXPECT_EQ(axis->GetDataShortName(1, status), u"µs");
  axis->SetInchShortName(u"inch");
  EXPECT_EQ(axis->GetDataShortName(CAxis::eDataInch, status), u"inch");
  // The inch name is built into the speed unit, so changing it once changes both names.
  EXPECT_EQ(axis->GetDataShortName(CAxis::eDataInchPerSecond, status), u"inch/s");
  EXPECT_EQ(axis->GetDataDefaultInc(CAxis::eDataInch, status), 0.001);
  EXPECT_EQ(axis->GetDefaultDecimalQty(CAxis::eDataMicrosecond, status), 2);
  EXPECT_EQ(axis->SetAxisType(17, true, 0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->SetUnitType(19, true, 0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->SetDataType(20, true, 0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->SetDataType(3, true, 0), kPlotcoreDone);
  EXPECT_EQ(axis->SetDataType(3, true, 0), kPlotcoreUnchanged);
  EXPECT_EQ(axis->SetAxisType(5, true, 0), kPlotcoreDone);
  // One message for each setter that changed something, 4032 for the data type and 4031 for the
  // axis type; the refused and repeated calls sent none.
  EXPECT_EQ(channel.Codes(), (Codes{4032, 4031}));
}

TEST_F(AxisTest, AFactorScalesTheGroup) {
  Make();
  MakeCursor();
  ASSERT_EQ(axis->SetPos(3, 4, true, false, 0), kPlotcoreDone);
  EXPECT_EQ(axis->ApplyFactor(0, true, true, 0), kPlotcoreBadArgument);
  EXPECT_EQ(axis->ApplyFactor(25.4, true, true, 0), kPlotcoreDone);
  double end = 0, maximum = 0, resolution = 0;
  axis->GetAxisEnd(end, 0);
  axis->GetPosMax(3, 0, &maximum, nullptr);
  axis->GetPosResol(3, 0, resolution);
  // Values in axis units are all multiplied by 25.4: end 100 to 2540, position 4 to 101.6, maximum
  // 10 to 254, step 0.5 to 12.7, ruler 20 to 508.
  EXPECT_DOUBLE_EQ(end, 2540);
  EXPECT_DOUBLE_EQ(Pos(3), 101.6);
  EXPECT_DOUBLE_EQ(maximum, 254);
  EXPECT_DOUBLE_EQ(resolution, 12.7);
  ExpectRuler(508, 508);
  // Here the ruler's start and range go out as separate codes rather than as 4029, and 4033
  // follows each of the two position codes.
  EXPECT_EQ(channel.Codes(), (Codes{4026, 4027, 4028, 4037, 4033, 4038, 4033}));
}

TEST_F(AxisTest, LinkedPositionsShareOneRecordAndAnnounceEachOther) {
  Make(2);
  ASSERT_EQ(axis->SetPos(2, 30, true, false, 0), kPlotcoreDone);
  EXPECT_EQ(axis->LinkPos(2, 0, 2, 1, false), kPlotcoreDone);
  EXPECT_EQ(Pos(2, 1), 30);
  // Written through the follower in group 1, but the value lands in the shared record, and the
  // messages name the master's group first, just as when the master is set.
  EXPECT_EQ(axis->SetPos(2, 35, true, true, 1), kPlotcoreDone);
  EXPECT_EQ(Pos(2, 0), 35);
  const std::vector<AxisMessage> expected = {
      {4037, kAxisId, 0, 2}, {4033, kAxisId, 0, 2}, {4037, kAxisId, 1, 2}, {4033, kAxisId, 1, 2}};
  EXPECT_EQ(channel.log, expected);
  channel.log.clear();
  EXPECT_EQ(axis->SetPos(2, 36, true, true, 0), kPlotcoreDone);
  EXPECT_EQ(channel.log, (std::vector<AxisMessage>{{4037, kAxisId, 0, 2}, {4033, kAxisId, 0, 2},
                                                    {4037, kAxisId, 1, 2}, {4033, kAxisId, 1, 2}}));

  EXPECT_EQ(axis->LinkPos(0, 0, 0, 1, false), kPlotcoreNotApplicable) << "rulers link with LinkRuler";
  EXPECT_EQ(axis->LinkPos(3, 0, 2, 1, false), kPlotcoreUnchanged) << "already follows another";
  EXPECT_FALSE(reports.Reports().empty());

  EXPECT_EQ(axis->UnlinkPos(2, 1, false), kPlotcoreDone);
  EXPECT_EQ(Pos(2, 1), 0) << "its own record kept its value from before the link";
  channel.log.clear();
  axis->SetPos(2, 40, true, true, 0);
  EXPECT_EQ(channel.Codes(), (Codes{4037, 4033}));
}

TEST_F(AxisTest, ALinkMergesTheConstraintsIntoTheMaster) {
  Make(2);
  for (uint8_t g = 0; g < 2; ++g) {
    axis->SetPosMinLimitType(2, CAxis::eLimitValue, false, false, g);
    // The master goes in with 2 and 0.1, the follower with 5 and 0.5. The master comes out with
    // the tighter minimum and the coarser step, so both sets of constraints hold.
    axis->SetPosMin(2, g == 0 ? 2 : 5, false, false, g);
    axis->SetPosResol(2, g == 0 ? 0.1 : 0.5, false, false, g);
    axis->SetPosResolLockedState(2, true, false, false, g);
  }
  ASSERT_EQ(axis->LinkPos(2, 0, 2, 1, true), kPlotcoreDone);
  double minimum = 0, resolution = 0;
  axis->GetPosMin(2, 0, &minimum, nullptr);
  axis->GetPosResol(2, 0, resolution);
  EXPECT_EQ(minimum, 5);
  EXPECT_EQ(resolution, 0.5);
}

TEST_F(AxisTest, ALinkedRulerShowsItsMastersRulerAndLimits) {
  Make(2);
  ASSERT_EQ(axis->SetAxisLimits(200, 50, false, true, false, 1), kPlotcoreDone);
  ASSERT_EQ(axis->SetRulerLimits(210, 10, true, true, false, 1), kPlotcoreDone);
  channel.log.clear();
  // Group 1 follows group 0 and reads its ruler and its axis start. Both groups are announced,
  // though only group 1 shows something new.
  ASSERT_EQ(axis->LinkRuler(0, 1, true), kPlotcoreDone);
  ExpectRuler(20, 20, 1);
  EXPECT_EQ(AxisStart(1), 0);
  EXPECT_EQ(channel.log, (std::vector<AxisMessage>{{4029, kAxisId, 0, 0}, {4029, kAxisId, 1, 0}}));
  channel.log.clear();
  // Group 1 kept its own limits during the link and shows them again; the master is not affected,
  // so only group 1 is announced.
  ASSERT_EQ(axis->UnlinkRuler(1, true), kPlotcoreDone);
  ExpectRuler(210, 10, 1);
  EXPECT_EQ(AxisStart(1), 200);
  EXPECT_EQ(channel.log, (std::vector<AxisMessage>{{4029, kAxisId, 1, 0}}));
}

}  // namespace
