// The Measurements menu's rules that need a setup document and no board: the readings each kind
// of group offers, the reading groups offered, a chosen group's readings in the shown list, and
// the thickness sources as gate pairs.
#include <gtest/gtest.h>

#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"

namespace gatereadingtest {
namespace {

using V = CVQDUTViewClass2;

std::vector<int> ReadingRange(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> JoinReadings(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class MeasurementsMenu : public GateReading {
 protected:
  std::vector<int> Offered() {
    std::vector<int> ids;
    for (EReading r : view.GetDisplayedReadings()) ids.push_back(static_cast<int>(r));
    return ids;
  }
  std::vector<int> Shown(ULONG list) {
    IReadingsListPtr readings = view.GetReadingsMode(0)->GetReadingsListValue(list);
    std::vector<int> ids;
    for (ULONG p = 0; p < 4; ++p) ids.push_back(static_cast<int>(readings->GetReadingValue(p)->GetIDValue()));
    return ids;
  }
};

// The fields' list, by the kind of the group: the phased-array readings (P and the API readings)
// only for an array group, the TOFD cursors only for a conventional one, None always last.
TEST_F(MeasurementsMenu, TheReadingsOfferedFollowTheKindOfTheGroup) {
  struct Case {
    eGroupMode mode;
    std::vector<int> readings;
  };
  const Case cases[] = {
      {eGroupMode_ConventionalUltrasound,
       JoinReadings({ReadingRange(0, 17), ReadingRange(21, 34), {59, 60}, ReadingRange(35, 38), ReadingRange(39, 44), ReadingRange(47, 54), {55, 56, 57},
             {58, 63, 62, 61}})},
      {eGroupMode_PhasedArray,
       JoinReadings({ReadingRange(0, 17), {18, 19, 20}, ReadingRange(21, 34), {59, 60}, ReadingRange(35, 38), ReadingRange(39, 44), {45, 46},
             ReadingRange(47, 54), {58, 63, 62, 61}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(document.Group(0)->SetGroupMode(c.mode), S_OK);
    view.InitDisplayedReadings();
    EXPECT_EQ(Offered(), c.readings);
  }
}

TEST(MeasurementsMenuGroups, TOFDIsOfferedOnlyToAConventionalGroup) {
  const std::vector<uint32_t> conventional = V::FillReadingsGroupArray(true), array = V::FillReadingsGroupArray(false);
  EXPECT_EQ(conventional, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(array, (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(V::GetReadingsGroupIndexFromArray(1, conventional), 0);
  EXPECT_EQ(V::GetReadingsGroupIndexFromArray(1, array), -1);
  EXPECT_EQ(V::GetReadingsGroupIndexFromArray(11, array), 9);
  EXPECT_EQ(V::GetReadingsGroupIndexFromArray(0, conventional), -1);
}

// A group of readings fills the shown list in order; fields it leaves over show None, and the
// other list keeps its readings.
TEST_F(MeasurementsMenu, AGroupOfFewerReadingsFillsTheRestWithNone) {
  struct Case {
    const char* name;
    std::vector<int32_t> group;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"four", {47, 48, 49, 50}, {47, 48, 49, 50}},
      {"two", {0, 10}, {0, 10, 61, 61}},
      {"none", {}, {61, 61, 61, 61}},
      {"five, the fifth dropped", {1, 2, 3, 4, 5}, {1, 2, 3, 4}},
  };
  IReadingsModePtr mode = view.GetReadingsMode(0);
  ASSERT_EQ(mode->SetReadingsListIndex(eReadingsList_2), S_OK);
  const std::vector<int> other = Shown(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArray<int32_t, int32_t> readings;
    for (int32_t r : c.group) readings.Add(r);
    view.SetShownReadings(readings);
    EXPECT_EQ(Shown(1), c.shown);
    EXPECT_EQ(Shown(0), other);
  }
}

// The six sources and their gates; any other pair is the invalid source 6, which names no gates.
TEST(ThicknessSource, EachSourceIsAPairOfGates) {
  struct Case {
    int mode;
    EGate first, second;
  };
  const Case cases[] = {{0, eGate_A, eGate_A}, {1, eGate_A, eGate_I}, {2, eGate_B, eGate_B},
                        {3, eGate_B, eGate_I}, {4, eGate_B, eGate_A}, {5, eGate_I, eGate_I}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EGate gates[2] = {eGate_I, eGate_B};
    EXPECT_TRUE(V::ConvertThicknessTo2Gates(static_cast<V::EThicknessMode>(c.mode), gates));
    EXPECT_EQ(gates[0], c.first);
    EXPECT_EQ(gates[1], c.second);
    EXPECT_EQ(V::Convert2GatesToThickness(c.first, c.second), c.mode);
  }
  const std::pair<EGate, EGate> unknown[] = {{eGate_I, eGate_A}, {eGate_A, eGate_B}, {eGate_I, eGate_B}};
  for (const auto& [first, second] : unknown) EXPECT_EQ(V::Convert2GatesToThickness(first, second), 6);
  for (int mode : {6, -1, 7}) {
    EGate gates[2] = {eGate_I, eGate_B};
    EXPECT_FALSE(V::ConvertThicknessTo2Gates(static_cast<V::EThicknessMode>(mode), gates));
    EXPECT_EQ(gates[0], eGate_I);
    EXPECT_EQ(gates[1], eGate_B);
  }
}

}  // namespace
}  // namespace gatereadingtest
