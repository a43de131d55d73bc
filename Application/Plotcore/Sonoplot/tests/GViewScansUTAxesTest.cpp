// The ultrasound scans container's axes on a created container: the table of identifiers to
// names, types and limits, the positions each axis adds, and the links of the two ultrasound
// axes as groups come and go.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/VolumetricAxis.h"

namespace {

using sonoplottest::CLoggingViewUT;

// Works on the container that the base fixture has created. Groups are counted from 0, and most
// axis calls take the group as an argument, because one axis object keeps separate values for each
// group.
class GViewScansUTAxesTest : public sonoplottest::CreatedViewUTTest {
 protected:
  // The identifier must belong to the container, since the pointer is dereferenced for the caller.
  CAxis& Axis(uint32_t id) {
    CAxis* axis = m_view.GetAxisPtr(id);
    EXPECT_NE(axis, nullptr) << id;
    return *axis;
  }
  // Every link of a table as "axis:position:group-axis:position:group@key".
  std::vector<std::string> Links(int table) {
    // Entries keep the table's own order, so comparing the vectors also checks the order of the
    // links. The first link of table 0 reads "3010:0:0-3011:0:0@4027".
    std::vector<std::string> out;
    CAxisObjectLink& links = m_view.m_links[table];
    for (uint16_t i = 0; i < links.GetQty(); ++i) {
      CAxisObjectLink::SLinkInfo info;
      EXPECT_EQ(links.GetLink(info, i), 0);
      auto side = [](const CAxisObjectLink::SMember& m) {
        return std::to_string(m.axis->GetRegisteredID()) + ":" + std::to_string(m.positionIndex) + ":" +
               std::to_string(m.group);
      };
      out.push_back(side(info.first) + "-" + side(info.second) + "@" + std::to_string(info.key));
    }
    return out;
  }
  // Builds the expected entries of one group in the form Links gives them. Each link joins the
  // same position of axes 3010 and 3011 within one group. Group 1 in table 0 gives
  // "3010:0:1-3011:0:1@4027" and "3010:1:1-3011:1:1@4028".
  static std::vector<std::string> LinksOfGroup(int table, int group) {
    // Pairs of position and key, one list per table. The keys are the change messages of the
    // positions: 4027 and 4028 for 0 and 1, 4037 and 4038 for 2 and 3, and 4046 for all six extra
    // positions.
    static const std::vector<std::pair<uint32_t, uint32_t>> kLinks[3] = {
        {{0, 4027}, {1, 4028}},
        {{2, 4037}, {3, 4038}},
        {{5, 4046}, {6, 4046}, {7, 4046}, {8, 4046}, {9, 4046}, {10, 4046}}};
    std::vector<std::string> out;
    for (auto [position, key] : kLinks[table]) {
      const std::string p = std::to_string(position) + ":" + std::to_string(group);
      out.push_back("3010:" + p + "-3011:" + p + "@" + std::to_string(key));
    }
    return out;
  }

};

// The numeric types are spelled out so that a renumbered enumeration fails here. All values are
// read for group 0, the one group present at the start.
TEST_F(GViewScansUTAxesTest, AxisTableGivesNamesTypesAndLimits) {
  struct Row {
    uint32_t id;
    const char16_t* name;
    int axisType, dataType, unitType;
  };
  // A container starts in imperial mode: lengths show in inches (data type 4).
  const Row rows[] = {
      {3000, u"Amplitude", 12, 9, 0}, {3001, u"Angle", 1, 6, 3},      {3002, u"VPA", 3, 14, 14},
      {3003, u"Freq.", 5, 12, 6},     {3004, u"Index", 7, 4, 2},      {3005, u"Amplitude", 8, 9, 0},
      {3006, u"Depth", 10, 4, 11},    {3007, u"TOFD", 11, 9, 0},      {3008, u"Scan", 13, 4, 2},
      {3009, u"Time", 15, 0, 1},      {3010, u"USound", 16, 4, 11},   {3011, u"USound", 16, 4, 12},
      {3012, u"TOFD", 16, 4, 13},     {3013, u"Group", 6, 19, 17},    {3014, u"Time", 15, 0, 1},
      {3015, u"Scan", 13, 4, 18},
  };
  for (const Row& row : rows) {
    CAxis& axis = Axis(row.id);
    EXPECT_EQ(axis.GetRegisteredID(), row.id);
    std::u16string name;
    EXPECT_EQ(axis.GetName(0, name), 0);
    EXPECT_EQ(name, row.name) << row.id;
    CAxis::eAxisType axisType{};
    CAxis::eDataType dataType{};
    CAxis::eUnitType unitType{};
    axis.GetAxisType(axisType, 0);
    axis.GetDataType(dataType, 0);
    axis.GetUnitType(unitType, 0);
    EXPECT_EQ(static_cast<int>(axisType), row.axisType) << row.id;
    EXPECT_EQ(static_cast<int>(dataType), row.dataType) << row.id;
    EXPECT_EQ(static_cast<int>(unitType), row.unitType) << row.id;
    // Positions 2 and 3 carry the same two names on every axis of the table.
    std::u16string reference, measure;
    axis.GetPosName(2, 0, reference);
    axis.GetPosName(3, 0, measure);
    EXPECT_EQ(reference, u"Reference");
    EXPECT_EQ(measure, u"Measure");
  }
  // Axes 3008 and 3015 share the name and the axis type 13, so the class is what sets the
  // volumetric one apart.
  EXPECT_NE(dynamic_cast<CVolumetricAxis*>(m_view.GetAxisPtr(3015)), nullptr);
  EXPECT_EQ(dynamic_cast<CVolumetricAxis*>(m_view.GetAxisPtr(3008)), nullptr);
  // Both time axes refuse zooming, while the scan axis takes it.
  EXPECT_FALSE(Axis(3009).IsZoomable(0));
  EXPECT_FALSE(Axis(3014).IsZoomable(0));
  EXPECT_TRUE(Axis(3008).IsZoomable(0));

  // Start and end of the axes with fixed spans.
  const std::tuple<uint32_t, double, double> spans[] = {
      {3000, 0, 100}, {3003, 0, 50}, {3005, 0, 100}, {3007, -100, 100}};
  for (auto [id, start, end] : spans) {
    double axisStart = 0, axisEnd = 0;
    EXPECT_EQ(Axis(id).GetAxisStart(axisStart, 0), 0);
    EXPECT_EQ(Axis(id).GetAxisEnd(axisEnd, 0), 0);
    EXPECT_EQ(axisStart, start) << id;
    EXPECT_EQ(axisEnd, end) << id;
  }
  // The data cursor of the VPA axis has equal limits: the axis starts at 1 and the cursor's offset
  // of 0.5 puts it at 1.5, the one place it can take.
  double vpaStart = 0;
  Axis(3002).GetAxisStart(vpaStart, 0);
  EXPECT_EQ(vpaStart, 1.0);
  double minimum = 0, maximum = 0;
  Axis(3002).GetPosMin(5, 0, &minimum, nullptr);
  Axis(3002).GetPosMax(5, 0, &maximum, nullptr);
  EXPECT_EQ(minimum, 1.5);
  EXPECT_EQ(maximum, 1.5);
}

// Every axis has the positions 0 to 4; an axis with quantity 6 adds one data position, and the
// ultrasound axes add six. Axis 3009 has none to add, so its row checks the messages of the first
// four instead.
TEST_F(GViewScansUTAxesTest, ExtraPositionsAndTheirMessages) {
  struct Row {
    uint32_t id;
    uint32_t quantity;
    std::vector<std::pair<uint32_t, uint32_t>> messages;  // position, change message
  };
  const Row rows[] = {
      {3001, 6, {{5, 4041}}},
      {3002, 6, {{5, 4041}}},
      {3004, 7, {{5, 4041}, {6, 4047}}},
      {3008, 6, {{5, 4041}}},
      {3015, 6, {{5, 4041}}},
      {3010, 11, {{5, 4046}, {6, 4046}, {7, 4046}, {8, 4046}, {9, 4046}, {10, 4046}}},
      {3011, 11, {{5, 4046}, {10, 4046}}},
      {3009, 5, {{0, 4027}, {1, 4028}, {2, 4037}, {3, 4038}}},
  };
  for (const Row& row : rows) {
    uint32_t quantity = 0;
    EXPECT_EQ(Axis(row.id).GetPosQty(0, quantity), 0);
    EXPECT_EQ(quantity, row.quantity) << row.id;
    for (auto [position, message] : row.messages) {
      uint32_t id = 0;
      EXPECT_EQ(Axis(row.id).GetPosMessageID(position, 0, id), 0);
      EXPECT_EQ(id, message) << row.id << " position " << position;
    }
  }
  // The name and the offset below belong to position 5, the first one after the common five.
  std::u16string name;
  Axis(3004).GetPosName(5, 0, name);
  EXPECT_EQ(name, u"Data");
  double offset = 0, resolution = 0;
  Axis(3002).GetPosStartOffset(5, 0, offset);
  Axis(3002).GetPosResol(5, 0, resolution);
  EXPECT_EQ(offset, 0.5);
  EXPECT_EQ(resolution, 1.0);
}

TEST_F(GViewScansUTAxesTest, LengthUnitReachesOnlyGroupsMadeAfterIt) {
  // The flag alone, as the base keeps it: the container's own setter would switch group 0 too.
  ASSERT_EQ(m_view.CGViewScans::SetImperial(false, 1.0), 0);
  // Group 1 is made here, after the flag has changed, and takes its data types from the flag as it
  // now stands. Group 0 was set up earlier and keeps its own.
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  // These are the length axes: data type 4 in the old group, 3 in the new one.
  for (uint32_t id : {3004u, 3006u, 3008u, 3010u, 3011u, 3012u}) {
    CAxis::eDataType before{}, after{};
    Axis(id).GetDataType(before, 0);
    Axis(id).GetDataType(after, 1);
    EXPECT_EQ(static_cast<int>(before), 4) << id;
    EXPECT_EQ(static_cast<int>(after), 3) << id;
  }
  // Amplitude is no length, so its type is 9 in the new group just as in group 0.
  CAxis::eDataType amplitude{};
  Axis(3005).GetDataType(amplitude, 1);
  EXPECT_EQ(static_cast<int>(amplitude), 9);
}

// Going to three groups and back to two removes links from the end of the tables. What stays must
// be intact and in the order of the groups, with nothing left over from group 2.
TEST_F(GViewScansUTAxesTest, LinksFollowTheGroups) {
  for (int table = 0; table < 3; ++table) EXPECT_EQ(Links(table), LinksOfGroup(table, 0)) << table;
  ASSERT_EQ(m_view.SetGroupQty(3), 0);
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  for (int table = 0; table < 3; ++table) {
    std::vector<std::string> expected = LinksOfGroup(table, 0);
    const std::vector<std::string> second = LinksOfGroup(table, 1);
    // The links of group 1 follow those of group 0, as each new group appends its own.
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Links(table), expected) << table;
  }
  ASSERT_EQ(m_view.SetGroupQty(1), 0);
  for (int table = 0; table < 3; ++table) EXPECT_EQ(Links(table), LinksOfGroup(table, 0)) << table;
  // Adding and removing groups is normal work and must not produce a report.
  EXPECT_TRUE(m_reports.Reports().empty());
}

// The flag is set by hand on group 1 alone, and the update is then asked for that group. Group 0
// has no projection in force, so its links are expected to be off.
TEST_F(GViewScansUTAxesTest, ZoomLinksAreOnlyWhereTheProjectionIsShown) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  m_view.m_utGroups[1].ascanProjectionInForce = true;
  ASSERT_EQ(m_view.UpdateUSoundZoomLinkState(1), 0);
  // Starts as the opposite of the expected value, so a getter that writes nothing is noticed.
  bool enabled = true;
  m_view.m_links[CLoggingViewUT::eUSZoomLinks].IsEnable(0, enabled);
  EXPECT_FALSE(enabled);
  m_view.m_links[CLoggingViewUT::eUSZoomLinks].IsEnable(1, enabled);
  EXPECT_TRUE(enabled);
  // With two groups the valid indexes are 0 and 1, so 2 is refused.
  EXPECT_EQ(m_view.UpdateUSoundZoomLinkState(2), static_cast<PLOTCORE_STATUS>(0x80000005));
}

TEST_F(GViewScansUTAxesTest, UnknownAxisIsRefused) {
  // Empties the log first, so the tag compared below can come from this call alone.
  m_reports.Clear();
  EXPECT_EQ(m_view.InitAxisForTest(2999, 0), static_cast<PLOTCORE_STATUS>(0x80000005));
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{u"GViewScansUT"});
}

}  // namespace

namespace {

TEST_F(GViewScansUTAxesTest, VolumetricAxisFollowsTheScanAxisCursors) {
  CAxis& scan = Axis(3008);
  // Widens the scan axis to 0..200, so that 40.5 and 45.5 both fit and no move is cut short at a
  // limit.
  ASSERT_EQ(scan.SetLimits(0, 200, false, true, false, 0), 0);
  CAxis& volumetric = Axis(3015);
  // The volumetric axis places the cursor in its own extent: a move of the scan axis's cursor
  // moves its own by the same distance.
  for (uint32_t position : {2u, 3u}) {
    // Begins with 1 so that the check for 0 proves the status was written.
    PLOTCORE_STATUS status = 1;
    ASSERT_EQ(scan.SetPos(position, 40.5, true, true, 0), 0);
    // The position is kept as a base for comparison, because the volumetric axis has its own
    // extent and just the distance moved can be predicted: 45.5 - 40.5 = 5.
    const double before = volumetric.GetPos(position, status, 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(scan.SetPos(position, 45.5, true, true, 0), 0);
    EXPECT_EQ(volumetric.GetPos(position, status, 0) - before, 5.0) << position;
  }
}

}  // namespace
