// The encoders, specimen length, volumetric cursor, group-axis lanes and the handling of axis
// notifications of a created ultrasound container: the data cursor's bounds by scan
// positioning, gates told to the owner, and the links between the two ultrasound axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"

namespace {

using plotcoretest::CTestScan;

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;
// Message the container sends to its owner when a gate moves. The tests below read the gate index
// from wParam (0 for I, 1 for A, 2 for B) and the group from lParam.
constexpr UINT kGateMovedToOwner = 1176;

// Fixture on an already created container. The helpers go through the container's own axes, so a
// test reads back what a call on m_view left there. Most tests end by expecting no reports, which
// catches a step that complained without returning an error. Scans, strip charts and components
// are lent to m_view as plain pointers to test locals, and m_view outlives them, so a test has to
// detach what it lent before it returns.
class GViewScansUTCoderTest : public sonoplottest::CreatedViewUTTest {
 protected:
  // Dereferences without a check, so the id has to be one of the axes the container holds.
  CAxis& Axis(uint32_t id) { return *m_view.GetAxisPtr(id); }
  // A failed status marks the test as failed but does not stop it; the value is still returned and
  // compared.
  double Pos(uint32_t id, uint32_t position, uint8_t group) {
    PLOTCORE_STATUS status = 0;
    const double value = Axis(id).GetPos(position, status, group);
    EXPECT_FALSE(PlotcoreFailed(status));
    return value;
  }
  // Minimum first, then maximum. Both start at 0 and no status is checked, so a query that wrote
  // nothing would read as a bound of 0.
  std::pair<double, double> Bounds(uint32_t id, uint32_t position, uint8_t group) {
    double minimum = 0, maximum = 0;
    Axis(id).GetPosMin(position, group, &minimum, nullptr);
    Axis(id).GetPosMax(position, group, &maximum, nullptr);
    return {minimum, maximum};
  }
  // The second value is a length, not an end: {20, 30} is a ruler running from 20 to 50.
  std::pair<double, double> Ruler(uint32_t id, uint8_t group) {
    double start = 0, range = 0;
    Axis(id).GetRulerStart(start, group);
    Axis(id).GetRulerRange(range, group);
    return {start, range};
  }
};

TEST_F(GViewScansUTCoderTest, ScanDataCursorBoundsFollowTheScanPositioning) {
  // Patch start 2, length 10, 10 cells: resolution 1, the axis from 1.5. A timed cursor goes
  // from the first cell's middle to the last one's; an encoder's from the first cell's start
  // to the start of the last cell but one.
  struct Case {
    EGdiAxisPositioning positioning;
    std::pair<double, double> bounds;
  };
  // The ten cells are centred on 2 to 11, so their edges run from 1.5 to 11.5. Timed: 1.5 + 0.5 =
  // 2.0 and 11.5 - 0.5 = 11.0. Encoder: 1.5 and 1.5 + 9 = 10.5. Time comes back as the last case
  // to show that leaving an encoder restores the timed bounds.
  const Case cases[] = {{eGdiPositioningTime, {2.0, 11.0}},
                        {eGdiPositioningEncoder1, {1.5, 10.5}},
                        {eGdiPositioningEncoder2, {1.5, 10.5}},
                        {eGdiPositioningTime, {2.0, 11.0}}};
  // The positioning goes to every C-scan, so the pair has to be there.
  CTestScan first(201001, &Axis(3008), &Axis(3004), nullptr, nullptr), second(201001, &Axis(3008), &Axis(3004), nullptr, nullptr);
  // The container now points at two locals; the list is cleared at the end of the test, before
  // they are destroyed.
  m_view.m_cscans = {&first, &second};
  for (const Case& c : cases) {
    ASSERT_GE(m_view.SetInspectionTypeAndPositioning(eGdiOneLineScan, c.positioning, eGdiPositioningOff), 0);
    ASSERT_GE(m_view.SetPatchSize(2.0, 10.0, 0.0, 4.0, 10, 4), 0);
    ASSERT_GE(m_view.SetScanOffset(0, 0.25), 0) << "a change of offset recomputes the limits";
    // Back to 0, so the limits are recomputed twice and the expected bounds need no allowance for
    // an offset.
    ASSERT_GE(m_view.SetScanOffset(0, 0.0), 0);
    const auto [minimum, maximum] = Bounds(3008, 5, 0);
    EXPECT_DOUBLE_EQ(minimum, c.bounds.first) << c.positioning;
    EXPECT_DOUBLE_EQ(maximum, c.bounds.second) << c.positioning;
    // The cursor itself is not set here. It has to lie inside the new bounds even when the
    // previous case allowed a wider range, as when going from 11.0 down to 10.5.
    const double cursor = Pos(3008, 5, 0);
    EXPECT_GE(cursor, minimum) << c.positioning;
    EXPECT_LE(cursor, maximum) << c.positioning;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
  m_view.m_cscans.clear();
}

TEST_F(GViewScansUTCoderTest, EncoderCellsMoveTheDataCursorsAndTheCurrentPositions) {
  // Ten scan cells over 10 mm and four index cells over 8 mm, hence the 1 mm and 2 mm cells used
  // below.
  ASSERT_GE(m_view.SetPatchSize(0.0, 10.0, 0.0, 8.0, 10, 4), 0);
  // Scan cells of 1 mm from -0.5, index cells of 2 mm from 0 (one-line scan). The index data
  // cursor's bounds belong to the scans' axis binding: here the whole patch.
  ASSERT_GE(Axis(3004).SetPosMax(5, 8.0, false, false, 0), 0);
  ASSERT_GE(Axis(3004).SetPosMin(5, 0.0, false, false, 0), 0);
  int fired = 0;
  m_view.CoderPositionChangeEvent->Register(new sonoplottest::SCountingHandler<OBJ_POINT, int32_t>(&fired));
  const OBJ_POINT point{12.5, 3.0};
  // The cells place the cursors: scan cell 3 gives -0.5 + 3 x 1 + 0.5 = 3.0, index cell 1 gives 0
  // + 1 x 2 + 1 = 3.0. The object point moves neither of them, as its 12.5 shows; it only decides
  // whether the event fires.
  ASSERT_EQ(m_view.UpdateCoderPos(POINT{3, 1}, &point), 0);
  EXPECT_DOUBLE_EQ(Pos(3008, 5, 0), 3.0);
  EXPECT_DOUBLE_EQ(Pos(3015, 5, 0), 3.0) << "the volumetric axis follows the current group";
  EXPECT_DOUBLE_EQ(m_view.GetCurrentScan(), 3.0);
  EXPECT_DOUBLE_EQ(Pos(3004, 5, 0), 3.0) << "cell 1 of 2 mm, in its middle";
  EXPECT_DOUBLE_EQ(m_view.GetCurrentIndex(), 3.0);
  EXPECT_EQ(fired, 1);
  // The same point again, or none, fires nothing.
  ASSERT_EQ(m_view.UpdateCoderPos(POINT{4, 1}, &point), 0);
  ASSERT_EQ(m_view.UpdateCoderPos(POINT{4, 1}, nullptr), 0);
  EXPECT_EQ(fired, 1);
  // The cursor went on to cell 4 although the event stayed silent: cells and object point are
  // handled independently.
  EXPECT_DOUBLE_EQ(Pos(3008, 5, 0), 4.0);
  const OBJ_POINT moved{12.5, 3.5};
  // The reverse case: the cells are unchanged, but one differing coordinate of the point is enough
  // to fire.
  ASSERT_EQ(m_view.UpdateCoderPos(POINT{4, 1}, &moved), 0);
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCoderTest, SpecimenLengthReachesTheScansOfItsGroup) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  auto mine = std::make_unique<CTestScan>(201000, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010), nullptr, nullptr);
  auto other = std::make_unique<CTestScan>(201002, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010), nullptr, nullptr);
  // Only this scan belongs to group 1. The other one stays in its initial group and must not show
  // up in the log.
  mine->SetCurrentGroup(1);
  CGViewScans::SScanOwner* records[2] = {new CGViewScans::SScanOwner{mine.get(), 0},
                                         new CGViewScans::SScanOwner{other.get(), 0}};
  m_view.m_utScans = {records[0], records[1]};
  // Drops what the set-up logged, since the whole log is compared below.
  m_view.log.clear();
  ASSERT_EQ(m_view.SetSpecimenLength(1, 250.0), 0);
  EXPECT_EQ(m_view.log, std::vector<std::string>{"UpdateUTScanSpecimenLength 201000"});
  // Lengths are compared with a tolerance: a difference of 1e-10 counts as the same length and
  // gives the unchanged status instead of 0.
  EXPECT_EQ(m_view.SetSpecimenLength(1, 250.0 + 1e-10), kPlotcoreUnchanged);
  double length = 0;
  ASSERT_EQ(m_view.GetSpecimenLength(1, length), 0);
  EXPECT_EQ(length, 250.0);
  ASSERT_EQ(m_view.GetSpecimenLength(0, length), 0);
  EXPECT_EQ(length, 1.0) << "the default of a new group";
  EXPECT_TRUE(m_reports.Reports().empty());
  // With two groups the valid indices are 0 and 1, so 2 is the first one refused. The setter and
  // the getter each report once, which makes the two reports expected below.
  EXPECT_EQ(m_view.SetSpecimenLength(2, 1.0), kBadArgument);
  EXPECT_EQ(m_view.GetSpecimenLength(2, length), kBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 2u);
}

TEST_F(GViewScansUTCoderTest, VolumetricCursorNeedsTheStripChart) {
  double position = 0;
  EXPECT_EQ(m_view.GetVolumetricScanDataCursorPosition(position), kMissing);
  EXPECT_FALSE(m_reports.Reports().empty());
  sonoplottest::CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  ASSERT_GE(m_view.SetPatchSize(0.0, 10.0, 0.0, 8.0, 10, 4), 0);
  // Cell 6 of 1 mm from -0.5 has its middle at 6.0, the position read back through the volumetric
  // cursor.
  ASSERT_EQ(m_view.SetCoderScanPosition(6), 0);
  ASSERT_EQ(m_view.GetVolumetricScanDataCursorPosition(position), 0);
  EXPECT_DOUBLE_EQ(position, 6.0);
  m_view.m_stripChart = nullptr;

  // A container without axes has no volumetric cursor: the largest value says so.
  sonoplottest::CLoggingViewUT bare;
  // The bare container was never created, so it has no axes. It is lent the strip chart so that
  // the missing chart is not what decides the result.
  bare.m_stripChart = &strip;
  // This is a success status, so a caller has to compare the position with DBL_MAX before using
  // it.
  ASSERT_EQ(bare.GetVolumetricScanDataCursorPosition(position), 0);
  EXPECT_EQ(position, DBL_MAX);
  bare.m_stripChart = nullptr;
}

TEST_F(GViewScansUTCoderTest, GroupAxisShowsOneLanePerGroupInStripChartMode1) {
  sonoplottest::CRecordingStripChart strip(m_view.GetAxisPtr(3014), m_view.GetAxisPtr(3000));
  m_view.m_stripChart = &strip;
  m_view.stripChartMode = 1;
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  for (uint8_t g = 0; g < 3; ++g) {
    PLOTCORE_STATUS status = 0;
    EXPECT_TRUE(Axis(3013).IsZoomed(status, g)) << int{g};
    // Lane g starts at g + 1 and is one unit long: group index 2 shows 3 to 4.
    EXPECT_EQ(Ruler(3013, g), (std::pair{g + 1.0, 1.0})) << int{g};
  }
  // Mode 0: all lanes together again, over groups 1 to 3.
  m_view.stripChartMode = 0;
  // Assigning the mode does not lay out the axis; SetGroupQty does. Going to 2 and back to 3 makes
  // the quantity really change, so the lanes are worked out again under the new mode.
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  for (uint8_t g = 0; g < 3; ++g) {
    PLOTCORE_STATUS status = 0;
    EXPECT_FALSE(Axis(3013).IsZoomed(status, g)) << int{g};
    // Every group now has the same ruler, from 1 with length 3, which covers the three unit lanes.
    EXPECT_EQ(Ruler(3013, g), (std::pair{1.0, 3.0})) << int{g};
  }
  EXPECT_TRUE(m_reports.Reports().empty());
  // An unknown mode is reported and leaves the zoom alone; the group quantity goes on.
  m_view.stripChartMode = 2;
  EXPECT_EQ(m_view.SetGroupQty(2), 0);
  EXPECT_FALSE(m_reports.Reports().empty());
  for (uint8_t g = 0; g < 2; ++g) {
    PLOTCORE_STATUS status = 0;
    // Still unzoomed, as mode 0 left it.
    EXPECT_FALSE(Axis(3013).IsZoomed(status, g)) << int{g};
  }
  m_view.m_stripChart = nullptr;
}

TEST_F(GViewScansUTCoderTest, AGateMovedOnTheFirstUltrasoundAxisIsToldToTheOwner) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  ASSERT_EQ(m_view.SetLinksState(1, CGViewScansUT::eUSGateLinks, true), 0);
  for (uint32_t id : {3010u, 3011u}) {
    for (uint32_t position = 5; position <= 10; ++position) {
      // The lock is kept per group; it is released for group 1, the one the moves below are made
      // in.
      Axis(id).SetPosInputLockedState(position, false, 1);
    }
  }
  m_parentLog->Clear();
  struct Case {
    uint32_t axis;
    uint32_t position;
    int32_t flag;
    bool told;
    // Compared only when the owner is told; the 0 in the other cases is not looked at.
    WPARAM gate;
  };
  // Gate I at 5 and 6, A at 7 and 8, B at 9 and 10; the second axis is never told.
  const Case cases[] = {{3010, 5, 1, true, 0}, {3010, 8, 1, true, 1}, {3010, 10, 1, true, 2},
                        {3010, 9, 0, false, 0}, {3011, 7, 1, false, 0}};
  double value = 10.0;
  for (const Case& c : cases) {
    m_view.SetGateUpdateFlag(c.flag);
    // A new value for each case, 11 to 15, so that every SetPos is a real move and a position left
    // over from an earlier case cannot pass for a linked one.
    value += 1.0;
    ASSERT_EQ(Axis(c.axis).SetPos(c.position, value, true, true, 1), 0) << c.axis << ":" << c.position;
    EXPECT_EQ(m_parentLog->Count(kGateMovedToOwner), c.told ? 1u : 0u) << c.axis << ":" << c.position;
    if (c.told) {
      const platform::RecordedMessage told = m_parentLog->Last(kGateMovedToOwner);
      EXPECT_EQ(told.wParam, c.gate);
      EXPECT_EQ(told.lParam, 1);
    }
    // The gate link carries the position to the other ultrasound axis.
    const uint32_t other = c.axis == 3010 ? 3011 : 3010;
    // Checked for every case: the link works in both directions, and also with the update flag at
    // 0, which silences only the message to the owner.
    EXPECT_DOUBLE_EQ(Pos(other, c.position, 1), value) << c.axis << ":" << c.position;
    m_parentLog->Clear();
  }
  m_view.SetGateUpdateFlag(1);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCoderTest, AGateOnAComponentsAmplitudeAxisIsAlwaysToldAndPassedOn) {
  // A component's amplitude axis (type 0): the levels of gates I, A and B at positions 5 to 7.
  CAxis amplitude;
  ASSERT_EQ(amplitude.Create(1, 5000), 0);
  // Eight positions, 0 to 7, so that the gate levels at 5 to 7 exist.
  ASSERT_GE(amplitude.SetPosQty(8, 0), 0);
  ASSERT_GE(amplitude.SetAxisType(0, false, 0), 0);
  ASSERT_GE(amplitude.SetAxisLimits(0, 100, false, true, false, 0), 0);
  for (uint32_t position = 5; position <= 7; ++position) {
    amplitude.SetPosInputLockedState(position, false, 0);
    // The id under which a move of this position is announced; the component is expected to
    // receive the same id.
    ASSERT_GE(amplitude.SetPosMessageID(position, 4046, 0), 0);
  }
  // Connects the axis to the container's notifications; the container reacts to the move below
  // through this link.
  amplitude.SetNotification(m_view.GetNotificationPointer());
  ASSERT_EQ(m_view.AddAxis(&amplitude), 0);
  plotcoretest::CRecordingComponent component{1113};
  ASSERT_EQ(component.Initialise(&m_view, nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0, 0, 0,
                                 0),
            0);
  ASSERT_EQ(m_view.AddGraphicComponent(&component), 0);
  component.messages.clear();
  // With the flag at 0 a gate moved on axis 3010 is not told to the owner, so a message here shows
  // that amplitude axes ignore the flag.
  m_view.SetGateUpdateFlag(0);
  m_parentLog->Clear();

  // Position 6 is the second gate level, 6 - 5 = 1, hence gate A in wParam.
  ASSERT_EQ(amplitude.SetPos(6, 40.0, true, true, 0), 0);
  ASSERT_EQ(m_parentLog->Count(kGateMovedToOwner), 1u) << "whatever the gate update flag";
  EXPECT_EQ(m_parentLog->Last(kGateMovedToOwner).wParam, 1u) << "gate A";
  EXPECT_EQ(m_parentLog->Last(kGateMovedToOwner).lParam, 0);
  EXPECT_EQ(std::count(component.messages.begin(), component.messages.end(), 4046u), 1);
  EXPECT_TRUE(m_reports.Reports().empty());

  m_view.SetGateUpdateFlag(1);
  // The component and the axis are locals, so both are taken out of the container before they go
  // out of scope.
  ASSERT_EQ(m_view.RemoveGraphicComponent(&component), 0);
  ASSERT_EQ(m_view.RemoveAxis(&amplitude), 0);
}

TEST_F(GViewScansUTCoderTest, CursorLinkCarriesReferenceAndMeasureAcrossTheUltrasoundAxes) {
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSCursorLinks, true), 0);
  for (uint32_t id : {3010u, 3011u}) {
    for (uint32_t position : {2u, 3u}) Axis(id).SetPosInputLockedState(position, false, 0);
  }
  // Position 2 is moved on the second axis and position 3 on the first, so the link is shown to
  // work both ways.
  ASSERT_GE(Axis(3011).SetPos(2, 3.0, true, true, 0), 0);
  EXPECT_DOUBLE_EQ(Pos(3010, 2, 0), 3.0);
  ASSERT_GE(Axis(3010).SetPos(3, 4.0, true, true, 0), 0);
  EXPECT_DOUBLE_EQ(Pos(3011, 3, 0), 4.0);
  // With the table off each axis keeps its own.
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSCursorLinks, false), 0);
  ASSERT_GE(Axis(3010).SetPos(3, 5.0, true, true, 0), 0);
  EXPECT_DOUBLE_EQ(Pos(3011, 3, 0), 4.0);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCoderTest, InTrueDepthAZoomOfOneUltrasoundAxisZoomsTheOther) {
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSZoomLinks, true), 0);
  // Equal limits on both axes make their rulers comparable; unzoomed, each reads {0, 100}.
  for (uint32_t id : {3010u, 3011u}) ASSERT_GE(Axis(id).SetAxisLimits(0, 100, false, true, true, 0), 0);
  CZoomManager& zoom = *m_view.GetZoomManagerPtr();
  struct Case {
    eSoundPath path;
    bool followed;
  };
  for (const Case& c : {Case{eHalfPath, false}, Case{eTrueDepth, true}}) {
    m_view.m_utGroups[0].soundPath = c.path;
    // Both cases start with the second axis unzoomed, so a zoom seen on it can only come from the
    // link.
    ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3011), 0, true, true), 0);
    ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, true), 0);
    EXPECT_EQ(Ruler(3010, 0), (std::pair{20.0, 30.0}));
    EXPECT_EQ(Ruler(3011, 0), (c.followed ? std::pair{20.0, 30.0} : std::pair{0.0, 100.0})) << c.path;
    // Unzooming the first one unzooms the second.
    ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3010), 0, true, true), 0);
    EXPECT_EQ(Ruler(3011, 0), (std::pair{0.0, 100.0})) << c.path;
  }
  // A forced A-scan projection, shown, keeps the two axes together as well.
  m_view.m_utGroups[0].ascanProjectionForced = true;
  ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, true), 0);
  EXPECT_EQ(Ruler(3011, 0), (std::pair{20.0, 30.0}));
  // With the link switched off nothing is carried over.
  ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3010), 0, true, true), 0);
  // The sound path is still true depth and the projection still forced, so the link state alone
  // holds the zoom back here.
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSZoomLinks, false), 0);
  ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, true), 0);
  EXPECT_EQ(Ruler(3011, 0), (std::pair{0.0, 100.0}));
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCoderTest, ZoomChangesHeldBackDuringTheRulerLinkGoOutInPairs) {
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSZoomLinks, true), 0);
  m_view.m_utGroups[0].soundPath = eTrueDepth;
  for (uint32_t id : {3010u, 3011u}) ASSERT_GE(Axis(id).SetAxisLimits(0, 100, false, true, true, 0), 0);
  CZoomManager& zoom = *m_view.GetZoomManagerPtr();
  std::shared_ptr<platform::MessageLog> own = m_driver.Record(m_view.GetSafeHwnd());
  // Collects the lParam of every 4049 message in order, then clears the log, so each call returns
  // only what arrived since the previous one.
  auto zoomCompletes = [&] {
    std::vector<LPARAM> seconds;
    for (const platform::RecordedMessage& entry : own->Entries()) {
      if (entry.message == 4049) seconds.push_back(entry.lParam);
    }
    own->Clear();
    return seconds;
  };
  ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, false), 0);
  // The number of announcements a zoom makes with nothing waiting, used as the baseline for the
  // count below.
  const size_t alone = zoomCompletes().size();
  // Undoes the zoom so the second run makes the same change from the same state; the call after it
  // throws away the messages this causes.
  ASSERT_GE(zoom.SetZoomOffOnAxis(&Axis(3010), 0, true, false), 0);
  zoomCompletes();

  // Three changes wait: the first two go together, the last one alone.
  m_view.m_pendingLinkMessages = {SAxisMessageInfo{3010, 0, 0}, SAxisMessageInfo{3010, 0, 1},
                                  SAxisMessageInfo{3011, 0, 0}};
  // The queue was filled by hand; this zoom is what sends it out.
  ASSERT_GE(zoom.SetZoomOnAxis(&Axis(3010), 0, eZoomStartRange, 0, 20.0, 30.0, true, false), 0);
  const std::vector<LPARAM> seconds = zoomCompletes();
  // After the zoom's own announcements, which carry one record each.
  ASSERT_EQ(seconds.size(), alone + 2);
  EXPECT_NE(seconds[alone], 0);
  EXPECT_EQ(seconds[alone + 1], 0);
  // A sent record must leave the queue, or the next zoom would announce it again.
  EXPECT_TRUE(m_view.m_pendingLinkMessages.empty());
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTCoderTest, TheContextIndicatorGoesToItsOwnHandler) {
  m_view.log.clear();
  SAxisMessageInfo info;
  info.axisId = 3004;
  info.group = 0;
  info.position = 6;
  // The notification carries the address of a local record as an integer, so the record has to
  // stay alive until the call returns.
  m_view.OnAxisChange(CNotification::SNotification{4047, reinterpret_cast<uintptr_t>(&info), 0}, 0);
  // The whole log is compared, so another logged call beside the indicator's would fail the test.
  EXPECT_EQ(m_view.log, std::vector<std::string>{"UpdateContextIndicator"});
}

}  // namespace
