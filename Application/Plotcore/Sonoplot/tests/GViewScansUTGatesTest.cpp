// The gates of a created container: shown flags, limits on the first ultrasound axis (with
// start offsets, the owner told or not, the FFT window following gate A) and the gate settings
// every ultrasound scan takes.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace viewgatestest {

using plotcoretest::CTestScan;
using sonoplottest::CSettingsScanUT;
using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
using sonoplottest::SLoggingHandler;
using Gates = CCScanDataProcessorUltrasound;
using sonoplottest::kUnchanged;
using sonoplottest::kNotApplicable;
// The message id that the tests look up in the parent's log to learn whether the owner was told of
// a gate change. Its wParam carries the gate.
constexpr UINT kGateMovedToOwner = 1176;

// The tests drive m_view, the container, and read the effects back through three channels: TakeLog
// returns and empties the calls that it and its scans recorded, m_parentLog holds the messages
// sent to the owner, and TakeReports counts and empties the error reports. Because reading empties
// a channel, an expectation covers only what happened since the last read, so the order of the
// reads matters.
class GViewScansUTGatesTest : public sonoplottest::SettingsViewUTTest {
 protected:
  // Gate B from 10 to 30 in group 1, the others left at their defaults.
  void PlaceGateB() {
    // The second number is a width, not an end: 10 plus 20 puts the end at 30. The last argument,
    // 0, keeps the owner from being told. Both logs are emptied afterwards so that a test counts
    // only its own effects.
    ASSERT_EQ(m_view.SetGateLimits(Gates::eGateB, 10.0, 20.0, 1, 0), 0);
    m_parentLog->Clear();
    TakeLog();
  }
};

// One scan in each group: only 201004 may show up in the log when group 1 changes, which proves
// that the update is filtered by group.
TEST_F(GViewScansUTGatesTest, ShowingAGateUpdatesTheGroupsScansAndTheDspAScanDefinition) {
  Scan(201004, 1, true);
  Scan(201000, 0, true);
  bool shown = false;
  for (int gate = 0; gate < 3; ++gate) {
    ASSERT_EQ(m_view.IsGateVisible(1, static_cast<Gates::eGate>(gate), &shown), 0);
    EXPECT_TRUE(shown) << "gates start shown";
  }
  ASSERT_EQ(m_view.ShowGate(1, Gates::eGateA, false), 0);
  // The comparison fixes the order as well as the content: the scan is updated first, the DSP
  // definition goes out last.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateUTScanGateVisibilityState 201004", "SendDSPAScanDefinition 1 0"}));
  ASSERT_EQ(m_view.IsGateVisible(1, Gates::eGateA, &shown), 0);
  EXPECT_FALSE(shown);
  ASSERT_EQ(m_view.IsGateVisible(0, Gates::eGateA, &shown), 0);
  EXPECT_TRUE(shown) << "the other group keeps its gate";
  // Hiding a hidden gate ends early with its own code. It is not an error, so nothing is reported
  // either.
  EXPECT_EQ(m_view.ShowGate(1, Gates::eGateA, false), kUnchanged);
  EXPECT_TRUE(TakeLog().empty()) << "no DSP definition for nothing";
  EXPECT_TRUE(m_reports.Reports().empty());

  // A failing scan update stops it before the DSP hears of it.
  m_view.failing = "UpdateUTScanGateVisibilityState";
  // The failing name makes that one call return an error. The call is still logged, so the single
  // entry shows that it was tried and that the DSP message never followed.
  EXPECT_EQ(m_view.ShowGate(1, Gates::eGateB, false), kBadArgument);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateUTScanGateVisibilityState 201004"}));
  EXPECT_EQ(TakeReports(), 1u);
  m_view.failing.clear();

  struct Refusal {
    uint8_t group;
    int gate;
  };
  // Each pair breaks one limit and keeps the other valid: group 2 with gate 0, then gate 3 with
  // group 0. That way neither check can hide behind the other.
  for (const Refusal& r : {Refusal{2, 0}, Refusal{0, 3}}) {
    EXPECT_EQ(m_view.ShowGate(r.group, static_cast<Gates::eGate>(r.gate), true), kBadArgument);
    EXPECT_EQ(TakeReports(), 1u);
    EXPECT_EQ(m_view.IsGateVisible(r.group, static_cast<Gates::eGate>(r.gate), &shown), kBadArgument);
    EXPECT_EQ(TakeReports(), 1u);
  }
  // Group and gate are valid here, so the refusal can only come from the null output.
  EXPECT_EQ(m_view.IsGateVisible(0, Gates::eGateI, nullptr), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTGatesTest, GateLimitsAreWrittenOnTheFirstUltrasoundAxisAndToldAsTheFlagSays) {
  struct Case {
    Gates::eGate gate;
    int32_t flag;
    uint32_t start, end;
    bool told;
  };
  // Each gate owns two neighbouring cursors on axis 3010, one for its start and one for its end.
  // Gate B is run with both flags, which shows that the message depends on the flag and not on the
  // gate.
  const Case cases[] = {{Gates::eGateI, 0, 5, 6, false},
                        {Gates::eGateA, 1, 7, 8, true},
                        {Gates::eGateB, 1, 9, 10, true},
                        {Gates::eGateB, 0, 9, 10, false}};
  double start = 10.0;
  for (const Case& c : cases) {
    // Every case gets a position of its own, 15, 20, 25 and 30, so a value left by an earlier case
    // cannot satisfy a later one. The last case, for instance, must read 30 and 42.5.
    start += 5.0;
    ASSERT_EQ(m_view.SetGateLimits(c.gate, start, 12.5, 1, c.flag), 0) << c.gate;
    EXPECT_DOUBLE_EQ(Pos(3010, c.start, 1), start) << c.gate;
    EXPECT_DOUBLE_EQ(Pos(3010, c.end, 1), start + 12.5) << c.gate;
    // The flag passed in holds for that one call. In the cases that pass 0, reading 1 here proves
    // that the former value was restored.
    EXPECT_EQ(m_view.GetGateUpdateFlag(), 1) << "put back";
    // Only the presence of a message is tested, not how many were sent.
    EXPECT_EQ(m_parentLog->Count(kGateMovedToOwner) > 0, c.told) << c.gate << " " << c.flag;
    if (c.told) {
      EXPECT_EQ(m_parentLog->Last(kGateMovedToOwner).wParam, static_cast<WPARAM>(c.gate));
      EXPECT_EQ(m_parentLog->Last(kGateMovedToOwner).lParam, 1);
    }
    // Without this the last case, which expects silence, would still find the message of the one
    // before it.
    m_parentLog->Clear();
    double read = 0;
    ASSERT_EQ(m_view.GetGateStart(c.gate, 1, read), 0);
    EXPECT_DOUBLE_EQ(read, start);
    ASSERT_EQ(m_view.GetGateEnd(c.gate, 1, read), 0);
    EXPECT_DOUBLE_EQ(read, start + 12.5);
  }
  double starts[3] = {0, 0, 0};
  // The array is filled in gate order I, A, B. Gate B was placed twice, at 25 and then at 30, so
  // the later value is the one read.
  ASSERT_EQ(m_view.GetGateStarts(starts, 1), 0);
  EXPECT_DOUBLE_EQ(starts[0], 15.0);
  EXPECT_DOUBLE_EQ(starts[1], 20.0);
  EXPECT_DOUBLE_EQ(starts[2], 30.0);
  EXPECT_TRUE(m_reports.Reports().empty());
  EXPECT_TRUE(TakeLog().empty()) << "no FFT scan to follow gate A";

  // A flag other than the one in force is put back when the gate is refused, too.
  m_view.SetGateUpdateFlag(0);
  // The flag in force is 0 and the call passes 1, so a missing restore would show on the next
  // line. An unknown gate is turned down without a report.
  EXPECT_EQ(m_view.SetGateLimits(static_cast<Gates::eGate>(3), 1.0, 1.0, 1, 1), kNotApplicable);
  EXPECT_EQ(m_view.GetGateUpdateFlag(), 0);
  m_view.SetGateUpdateFlag(1);
  EXPECT_TRUE(m_reports.Reports().empty());
  // An unknown group, unlike an unknown gate, counts as an error and is reported once.
  EXPECT_EQ(m_view.SetGateLimits(Gates::eGateA, 1.0, 1.0, 2, 1), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.GetGateStarts(nullptr, 1), kMissing);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTGatesTest, MovingAGateKeepsItsWidthAndTellsNobody) {
  PlaceGateB();
  // The width is taken from the old ends, 30 less 10, and carried along: 25 plus 20 gives 45.
  // Writing the start alone would have left the end at 30 and shrunk the gate to 5.
  ASSERT_EQ(m_view.SetGateStart(Gates::eGateB, 25.0, 1), 0);
  EXPECT_DOUBLE_EQ(Pos(3010, 9, 1), 25.0);
  EXPECT_DOUBLE_EQ(Pos(3010, 10, 1), 45.0);
  // The update flag in force is 1, yet no message went out: the move silences the owner for its
  // own duration and then puts the flag back.
  EXPECT_EQ(m_parentLog->Count(kGateMovedToOwner), 0u);
  EXPECT_EQ(m_view.GetGateUpdateFlag(), 1);
  // The gate link carries both ends to the second ultrasound axis when it is on.
  ASSERT_EQ(m_view.SetLinksState(1, CGViewScansUT::eUSGateLinks, true), 0);
  // The start stays at 25 and only the end moves, to 25 plus 5. Axis 3011 shows the same 30
  // because the link was switched on just before.
  ASSERT_EQ(m_view.SetGateRange(Gates::eGateB, 5.0, 1), 0);
  EXPECT_DOUBLE_EQ(Pos(3010, 9, 1), 25.0);
  EXPECT_DOUBLE_EQ(Pos(3010, 10, 1), 30.0);
  EXPECT_DOUBLE_EQ(Pos(3011, 10, 1), 30.0);
  EXPECT_EQ(m_parentLog->Count(kGateMovedToOwner), 0u);
  EXPECT_EQ(m_view.GetGateUpdateFlag(), 1);
  EXPECT_TRUE(m_reports.Reports().empty());
  EXPECT_TRUE(TakeLog().empty());
  // Both setters share one signature, so a member pointer runs the same refusals on each: a wrong
  // gate is quiet, a wrong group is reported.
  for (auto set : {&CGViewScansUT::SetGateStart, &CGViewScansUT::SetGateRange}) {
    EXPECT_EQ((m_view.*set)(static_cast<Gates::eGate>(3), 1.0, 1), kNotApplicable);
    EXPECT_TRUE(m_reports.Reports().empty());
    EXPECT_EQ((m_view.*set)(Gates::eGateB, 1.0, 2), kBadArgument);
    EXPECT_EQ(TakeReports(), 1u);
  }
}

TEST_F(GViewScansUTGatesTest, AGatesValueIsItsPositionLessTheStartOffset) {
  // Gate B's start at 12 with an offset of 2: the user sees the gate from 10.
  ASSERT_EQ(m_view.SetGateLimits(Gates::eGateB, 12.0, 18.0, 1, 0), 0);
  // Only a negative code counts as a failure here, so any other result lets the test go on.
  ASSERT_GE(Axis(3010).SetPosStartOffset(9, 2.0, false, false, 1), 0);
  // The offset takes part in SetGateRange only while it is locked to the cursor. The stored
  // position stays at 12 either way, as the next check shows.
  ASSERT_GE(Axis(3010).SetPosStartOffsetLockedState(9, true, false, false, 1), 0);
  ASSERT_DOUBLE_EQ(Pos(3010, 9, 1), 12.0);
  double start = 0, range = 0, offset = 0;
  // The start is 12 less 2, and the range runs from that shown start to the stored end: 30 less 10
  // is 20, not the 18 that was set.
  ASSERT_EQ(m_view.GetGateLimits(1, Gates::eGateB, &start, &range, &offset), 0);
  EXPECT_DOUBLE_EQ(start, 10.0);
  EXPECT_DOUBLE_EQ(range, 20.0) << "the end (30) has no offset of its own";
  EXPECT_DOUBLE_EQ(offset, 2.0);
  // A new range starts from what the user sees.
  ASSERT_EQ(m_view.SetGateRange(Gates::eGateB, 15.0, 1), 0);
  EXPECT_DOUBLE_EQ(Pos(3010, 10, 1), 25.0);
  // Unlocked, the offset no longer moves the range.
  ASSERT_GE(Axis(3010).SetPosStartOffsetLockedState(9, false, false, false, 1), 0);
  ASSERT_EQ(m_view.SetGateRange(Gates::eGateB, 15.0, 1), 0);
  EXPECT_DOUBLE_EQ(Pos(3010, 10, 1), 27.0);
  // Outputs may be left out.
  ASSERT_EQ(m_view.GetGateLimits(1, Gates::eGateB, nullptr, &range, nullptr), 0);
  EXPECT_DOUBLE_EQ(range, 17.0);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTGatesTest, WithoutTheUltrasoundAxisOrTheGateTheLimitsSayWhy) {
  double start = 0, range = 0, offset = 0;
  // Gate 3: not applicable to the limits, a bad argument to a start or an end.
  EXPECT_EQ(m_view.GetGateLimits(0, static_cast<Gates::eGate>(3), &start, &range, &offset), kNotApplicable);
  EXPECT_EQ(start, DBL_MAX);
  EXPECT_TRUE(m_reports.Reports().empty());
  // The single-end getters treat the same gate as an error with one report, so a caller cannot
  // expect one common code from the family.
  EXPECT_EQ(m_view.GetGateStart(static_cast<Gates::eGate>(3), 0, start), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.GetGateEnd(static_cast<Gates::eGate>(3), 0, start), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);

  // Hiding axis 3010 stands for a container without its first ultrasound axis. The outputs are
  // preset to 1 so that DBL_MAX can only come from the call.
  m_view.hidden = {3010};
  start = range = offset = 1.0;
  EXPECT_EQ(m_view.GetGateLimits(0, Gates::eGateA, &start, &range, &offset), 0);
  EXPECT_EQ(start, DBL_MAX);
  EXPECT_EQ(range, DBL_MAX);
  EXPECT_EQ(offset, DBL_MAX);
  // The getters of starts and ends follow another rule than GetGateLimits: they return 0 and leave
  // the output as it was. A caller has to preset the value to notice that there was no axis.
  double starts[3] = {-1, -1, -1};
  EXPECT_EQ(m_view.GetGateStarts(starts, 0), 0);
  EXPECT_EQ(starts[1], -1) << "untouched";
  double value = -1;
  EXPECT_EQ(m_view.GetGateStart(Gates::eGateA, 0, value), 0);
  EXPECT_EQ(m_view.GetGateEnd(Gates::eGateA, 0, value), 0);
  EXPECT_EQ(value, -1);
  // The setters also succeed without the axis, having nothing to write to.
  for (auto set : {&CGViewScansUT::SetGateStart, &CGViewScansUT::SetGateRange}) {
    EXPECT_EQ((m_view.*set)(Gates::eGateA, 5.0, 0), 0);
  }
  EXPECT_EQ(m_view.SetGateLimits(Gates::eGateA, 5.0, 5.0, 0, 1), 0);
  EXPECT_TRUE(m_reports.Reports().empty());
  // The group is still checked while the axis is hidden, so a wrong one is not mistaken for a
  // missing axis.
  EXPECT_EQ(m_view.GetGateLimits(2, Gates::eGateA, &start, nullptr, nullptr), kBadArgument);
  EXPECT_EQ(start, DBL_MAX);
  EXPECT_EQ(TakeReports(), 1u);
  m_view.hidden.clear();
}

TEST_F(GViewScansUTGatesTest, GateAMovesTheFftWindowOfAnActiveFftScan) {
  m_view.CalibrationLimitsUpdateEvent->Register(
      new SLoggingHandler<uint32_t, int32_t>(&m_view.log, "CalibrationLimitsUpdate"));
  CTestScan fft(201003, &Axis(3003), &Axis(3000), nullptr, nullptr);
  fft.SetCurrentGroup(1);
  m_view.m_fftScan = &fft;
  struct Case {
    bool active;
    uint8_t fftGroup;
    std::vector<std::string> limits, start;
  };
  const std::vector<std::string> calibration = {"CalibrationLimitsUpdate 0 0"};
  // The first list is expected from both SetGateLimits and SetGateRange, the second from
  // SetGateStart. Limits reach the FFT window only when the scan is active and in the gate's
  // group. A moved start needs only an active scan, and the calibration event follows a moved
  // start in every case.
  const Case cases[] = {
      {true, 1, {"UpdateFFTWindow 1 20.000000 10.000000"}, {"UpdateFFTStart 25.000000", calibration[0]}},
      {true, 0, {}, {"UpdateFFTStart 25.000000", calibration[0]}},
      {false, 1, {}, calibration},
  };
  for (const Case& c : cases) {
    fft.SetActive(c.active);
    fft.SetCurrentGroup(c.fftGroup);
    ASSERT_EQ(m_view.SetGateLimits(Gates::eGateA, 20.0, 10.0, 1, 0), 0);
    // The group is cast because a uint8_t would be streamed as a character.
    EXPECT_EQ(TakeLog(), c.limits) << c.active << int(c.fftGroup);
    // Start 20 and width 10 are already in place, so the expected window is the same one, and it
    // is sent again even though nothing changed.
    ASSERT_EQ(m_view.SetGateRange(Gates::eGateA, 10.0, 1), 0);
    EXPECT_EQ(TakeLog(), c.limits) << c.active << int(c.fftGroup);
    ASSERT_EQ(m_view.SetGateStart(Gates::eGateA, 25.0, 1), 0);
    EXPECT_EQ(TakeLog(), c.start) << c.active << int(c.fftGroup);
    // The move back logs entries of its own, which have to be dropped before the next case
    // compares its log.
    ASSERT_EQ(m_view.SetGateStart(Gates::eGateA, 20.0, 1), 0);
    TakeLog();
  }
  // Other gates leave the FFT alone.
  fft.SetActive(true);
  fft.SetCurrentGroup(1);
  ASSERT_EQ(m_view.SetGateLimits(Gates::eGateB, 20.0, 10.0, 1, 0), 0);
  ASSERT_EQ(m_view.SetGateStart(Gates::eGateI, 20.0, 1), 0);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTGatesTest, GrabToleranceGrabStateAndEditionModeReachEveryUltrasoundScan) {
  // One scan is active in group 0 and the other inactive in group 1, so neither the group nor the
  // active state may hold a setting back.
  CSettingsScanUT& first = Scan(201004, 0, true);
  CSettingsScanUT& second = Scan(201000, 1, false);
  // The gate objects are dereferenced further down, so they have to be there first.
  ASSERT_TRUE(first.GatesExist());
  m_view.SetGateMouseGrabTolerance(9);
  m_view.EnableGateMouseGrab(false);
  ASSERT_EQ(m_view.SetGateEditionMode(CGScanUT::eGatesHidden), 0);
  for (CSettingsScanUT* scan : {&first, &second}) {
    EXPECT_EQ(scan->m_gateTolerance, 9);
    EXPECT_FALSE(scan->m_gatesGrabbable);
    EXPECT_EQ(scan->GetGateEditionMode(), CGScanUT::eGatesHidden);
  }
  // The setting has to travel one step further, from the scan into the gate object itself.
  EXPECT_EQ(first.GetGate(Gates::eGateA)->GetMouseGrabTolerance(), 9);
  EXPECT_FALSE(first.GetGate(Gates::eGateA)->IsGrabbable());
  EXPECT_EQ(m_view.GetGateMouseGrabTolerance(), 9);
  EXPECT_FALSE(m_view.IsGateMouseGrabEnabled());
  EXPECT_EQ(m_view.GetGateEditionMode(), CGScanUT::eGatesHidden);

  // The container's copy decides: a scan changed behind its back is not told the same value.
  second.SetGateMouseGrabTolerance(4);
  m_view.SetGateMouseGrabTolerance(9);
  EXPECT_EQ(second.m_gateTolerance, 4);
  EXPECT_EQ(m_view.SetGateEditionMode(CGScanUT::eGatesHidden), kUnchanged);
  // A refused mode leaves the stored one in force, as the getter confirms after the report.
  EXPECT_EQ(m_view.SetGateEditionMode(2), kBadArgument);
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(m_view.GetGateEditionMode(), CGScanUT::eGatesHidden);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GViewScansUTGatesTest, TheTemporaryGateShowsOnActiveScansOfTheGroupOnly) {
  // Three scans with the same id differ in one condition each: only the first is both active and
  // in group 1.
  CSettingsScanUT& shown = Scan(201004, 1, true);
  CSettingsScanUT& inactive = Scan(201004, 1, false);
  CSettingsScanUT& other = Scan(201004, 0, true);
  EXPECT_EQ(m_view.SetTempGateVisible(Gates::eGateB, 1, true, false), 0);
  EXPECT_EQ(shown.GetGateInEdition(), Gates::eGateB);
  EXPECT_EQ(inactive.GetGateInEdition(), Gates::eNoGate);
  EXPECT_EQ(other.GetGateInEdition(), Gates::eNoGate);
  EXPECT_EQ(m_view.SetTempGateVisible(Gates::eGateB, 1, false, false), 0);
  EXPECT_EQ(shown.GetGateInEdition(), Gates::eNoGate);
  shown.SetActive(false);
  // With its only active scan switched off, group 1 has nobody left to show the gate. Group 2 gets
  // the same quiet answer here, where the limit setters report an error.
  EXPECT_EQ(m_view.SetTempGateVisible(Gates::eGateB, 1, true, false), kNotApplicable);
  EXPECT_EQ(m_view.SetTempGateVisible(Gates::eGateB, 2, true, false), kNotApplicable);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTGatesTest, AGateReferenceReachesTheScansOfItsGroup) {
  CSettingsScanUT& ascan = Scan(201004, 1, true);
  CSettingsScanUT& other = Scan(201004, 0, true);
  // The reference starts out zeroed, so the synchronized flag seen on the scan must come from the
  // line that sets it.
  Gates::SReferenceSource reference{};
  reference.synchronized = true;
  reference.gate = Gates::eGateI;
  ASSERT_EQ(m_view.SetGateRef(Gates::eGateA, reference, 1), 0);
  EXPECT_TRUE(ascan.m_gateReferences[Gates::eGateA].synchronized);
  EXPECT_EQ(ascan.m_gateReferences[Gates::eGateA].gate, Gates::eGateI);
  EXPECT_FALSE(other.m_gateReferences[Gates::eGateA].synchronized);
  EXPECT_TRUE(m_reports.Reports().empty());
  // The container passes on the refusal of the scan. At least one report is expected, without
  // fixing how many.
  EXPECT_EQ(m_view.SetGateRef(static_cast<Gates::eGate>(3), reference, 1), kBadArgument) << "the scan refuses it";
  EXPECT_FALSE(m_reports.Reports().empty());
}

}  // namespace viewgatestest
