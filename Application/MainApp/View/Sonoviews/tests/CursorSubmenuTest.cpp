// The Cursor submenu without a board: which cursor a control edits, the steps it is dialled
// with, how a typed value moves the cursors of an axis, and where the typed value of each
// position goes for each cursor selection.
#include <gtest/gtest.h>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/AxisContainer.h"

namespace {

using View = CVQDUTViewClass;
using Worker = View::ECursorWorker;

// Indexes 2, 3 and 5 are the reference, measure and data cursors. Moved together, the pair is
// edited through the measure's index 3. The data cursor has an index on 3001, 3002, 3004 and 3008
// but gets 0xFFFFFFFF on 3010 and 3015, as an unknown type does on 3008.
TEST(CursorControls, EachCursorTypeEditsItsOwnIndexAndColour) {
  const struct {
    View::ECursorType type;
    uint32_t axis;
    uint32_t index;
  } cases[] = {
      {View::eCursorType_Reference, 3010, 2},         {View::eCursorType_Measure, 3010, 3},
      {View::eCursorType_ReferenceAndMeasure, 3008, 3}, {View::eCursorType_Data, 3001, 5},
      {View::eCursorType_Data, 3002, 5},              {View::eCursorType_Data, 3004, 5},
      {View::eCursorType_Data, 3008, 5},              {View::eCursorType_Data, 3010, 0xFFFFFFFF},
      {View::eCursorType_Data, 3015, 0xFFFFFFFF},     {static_cast<View::ECursorType>(7), 3008, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(View::GetCurrentCursorControlIndex(c.type, c.axis), c.index) << c.type << " on " << c.axis;
  }
  // Red, green and blue; moved together, the cursors keep the ruler's colour.
  EXPECT_EQ(View::GetCursorColour(View::eCursorType_Reference, 0x123456), COLORREF{0x0000FF});
  EXPECT_EQ(View::GetCursorColour(View::eCursorType_Measure, 0x123456), COLORREF{0x008000});
  // COLORREF keeps red in its low byte and blue in its high one, so 0xFF0000 is blue here and
  // 0x0000FF is red.
  EXPECT_EQ(View::GetCursorColour(View::eCursorType_Data, 0x123456), COLORREF{0xFF0000});
  EXPECT_EQ(View::GetCursorColour(View::eCursorType_ReferenceAndMeasure, 0x123456), COLORREF{0x123456});
}

TEST(CursorControls, StepsFollowTheUnitsTheSoundPathAndTheAxis) {
  double steps[4] = {};
  ASSERT_EQ(View::GetPatchCursorDefaultIncrementTable(steps, false), S_OK);
  EXPECT_DOUBLE_EQ(steps[0], 0.01);
  EXPECT_DOUBLE_EQ(steps[1], 0.1);
  EXPECT_DOUBLE_EQ(steps[2], 1);
  EXPECT_DOUBLE_EQ(steps[3], 10);
  ASSERT_EQ(View::GetPatchCursorDefaultIncrementTable(steps, true), S_OK);
  // The second table is not the first one scaled: three steps are halved, but the last drops from
  // 10 to 1.
  EXPECT_DOUBLE_EQ(steps[0], 0.005);
  EXPECT_DOUBLE_EQ(steps[1], 0.05);
  EXPECT_DOUBLE_EQ(steps[2], 0.5);
  EXPECT_DOUBLE_EQ(steps[3], 1);
  EXPECT_EQ(View::GetPatchCursorDefaultIncrementTable(nullptr, false), E_UNEXPECTED);

  // A time path of 10 us shown with 500 points.
  ASSERT_TRUE(View::UltrasoundCursorSteps(true, 10, 500, false, steps));
  EXPECT_DOUBLE_EQ(steps[0], 0.505);
  // The steps are not in ascending order: the second is the finest, just above the 10 / 500 = 0.02
  // us of one point, so index 0 must not be taken for the smallest step.
  EXPECT_DOUBLE_EQ(steps[1], 0.025);
  EXPECT_DOUBLE_EQ(steps[2], 1.01);
  EXPECT_DOUBLE_EQ(steps[3], 2.525);
  EXPECT_FALSE(View::UltrasoundCursorSteps(true, 10, 0, false, steps)) << "no points, no steps";
  // Another path takes the default table.
  ASSERT_TRUE(View::UltrasoundCursorSteps(false, 10, 500, true, steps));
  // The last entry alone identifies the source: 1 belongs to the table asked for with true,
  // against 10 for false and 2.525 for the time path.
  EXPECT_DOUBLE_EQ(steps[3], 1);

  // A data cursor of resolution 2 on a range of 100: 2 and 20, not 200.
  double data[3] = {};
  // The return value is the number of steps filled in; the candidates are the resolution times 1,
  // 10 and 100, and those past the range are dropped.
  EXPECT_EQ(View::DataCursorSteps(2, 100, data, 3), 2u);
  EXPECT_DOUBLE_EQ(data[0], 2);
  EXPECT_DOUBLE_EQ(data[1], 20);
  // 0.5, 5 and 50 all fit in 100, so the three entries are used.
  EXPECT_EQ(View::DataCursorSteps(0.5, 100, data, 3), 3u);
  EXPECT_EQ(View::DataCursorSteps(200, 100, data, 3), 1u) << "the resolution itself is always offered";

  // Positions locked to a resolution of 0.3: 0.3, 1.5, 3, 4.5; the index kept inside.
  double locked[4] = {0.01, 0.1, 1, 10};
  unsigned char index = 2;
  // The old steps are replaced by 1, 5, 10 and 15 times the resolution, so a dialled step is a
  // whole number of locked positions. The index is passed by reference and corrected in the same
  // call.
  View::CorrectCursorIncrements(0.3, locked, 4, index);
  EXPECT_DOUBLE_EQ(locked[0], 0.3);
  EXPECT_DOUBLE_EQ(locked[1], 1.5);
  EXPECT_DOUBLE_EQ(locked[2], 3);
  EXPECT_DOUBLE_EQ(locked[3], 4.5);
  EXPECT_EQ(index, 2);
  // An index of 7 is past the four steps and comes back as 3, the last one.
  index = 7;
  View::CorrectCursorIncrements(0.3, locked, 4, index);
  EXPECT_EQ(index, 3);
}

// Each test starts from a fresh axis with the measure (index 3) at 20 and the reference (index 2)
// at 12, a gap of 8 that the expected positions below are worked out from.
class CursorMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(axis.Create(1, 3008), kPlotcoreDone);
    ASSERT_EQ(axis.SetPos(3, 20, false, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetPos(2, 12, false, false, 0), kPlotcoreDone);
  }
  // GetPos reports failure through the status, not the value, so a failed read is recorded here
  // while the test carries on.
  double At(uint32_t index) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    const double value = axis.GetPos(index, status, 0);
    EXPECT_FALSE(PlotcoreFailed(status));
    return value;
  }
  CAxis axis;
};

// The typed value is the measure's new position: 30 - 20 = 10 is the distance moved, and the
// reference follows from 12 to 22. A return of 0 means the cursors were moved.
TEST_F(CursorMoves, ReferenceAndMeasureMoveTogetherAndKeepTheirGap) {
  EXPECT_EQ(View::CursorChange(&axis, 0, View::eCursorType_ReferenceAndMeasure, 30, false), 0);
  EXPECT_DOUBLE_EQ(At(3), 30);
  EXPECT_DOUBLE_EQ(At(2), 22);
}

// The steps build on each other: the reference goes to 5 and stays there while the measure goes
// from 20 to 40, and the last position checks rely on both.
TEST_F(CursorMoves, EachCursorAloneAndNothingForTheDataCursor) {
  EXPECT_EQ(View::CursorChange(&axis, 0, View::eCursorType_Reference, 5, false), 0);
  EXPECT_DOUBLE_EQ(At(2), 5);
  EXPECT_DOUBLE_EQ(At(3), 20);
  EXPECT_EQ(View::CursorChange(&axis, 0, View::eCursorType_Measure, 40, false), 0);
  EXPECT_DOUBLE_EQ(At(3), 40);
  // A value the cursor already has moves nothing: the caller refreshes the control.
  EXPECT_EQ(View::CursorChange(&axis, 0, View::eCursorType_Measure, 40, false), 1);
  EXPECT_EQ(View::CursorChange(&axis, 0, View::eCursorType_Data, 7, false), 1);
  EXPECT_DOUBLE_EQ(At(2), 5);
  EXPECT_DOUBLE_EQ(At(3), 40);
  // A null axis is accepted and gives the same 1 as a value that moves nothing.
  EXPECT_EQ(View::CursorChange(nullptr, 0, View::eCursorType_Reference, 5, false), 1);
}

// Where the value typed in each position of the submenu goes, and which positions are refreshed
// when it was not applied exactly, for every cursor selection.
TEST(CursorTextRoutes, EachPositionOfEachSelectionHasItsWorkerAndRefresh) {
  constexpr auto R = View::eCursorType_Reference, M = View::eCursorType_Measure,
                 RM = View::eCursorType_ReferenceAndMeasure, D = View::eCursorType_Data;
  const View::SCursorTextRoute none{Worker::eNone, R, 0, 0};
  // Entry n of a row is position n + 1 of the submenu. In the last field bit n stands for position
  // n, so 0x0A refreshes positions 1 and 3, and 0x10 position 4. An axis of 0 means the route
  // names no axis.
  const struct {
    View::ECursorSelector selection;
    View::SCursorTextRoute routes[5];
  } table[] = {
      {View::eCursorSelector_AScan,
       {{Worker::eAmplitude, R, 0, 0x02}, {Worker::eAmplitude, M, 0, 0x04}, {Worker::eUltrasound, R, 0, 0},
        {Worker::eUltrasound, M, 0, 0}, none}},
      {View::eCursorSelector_BScan,
       {{Worker::eScan, R, 3008, 0}, {Worker::eScan, M, 3008, 0}, {Worker::eUltrasound, R, 0, 0},
        {Worker::eUltrasound, M, 0, 0}, none}},
      {View::eCursorSelector_CScan,
       {{Worker::eScan, R, 3008, 0}, {Worker::eScan, M, 3008, 0}, {Worker::eIndex, R, 3004, 0},
        {Worker::eIndex, M, 3004, 0}, none}},
      {View::eCursorSelector_StripChart,
       {{Worker::eScan, R, 3015, 0}, {Worker::eScan, M, 3015, 0}, {Worker::eScan, RM, 3015, 0x08}, none, none}},
      {View::eCursorSelector_RAndM,
       {{Worker::eChannel, RM, 0, 0x0A}, {Worker::eAmplitude, RM, 0, 0x04}, {Worker::eUltrasound, RM, 0, 0},
        {Worker::eScan, RM, 3008, 0x10}, {Worker::eIndex, RM, 3004, 0x20}}},
      {View::eCursorSelector_Reference,
       {{Worker::eChannel, R, 0, 0x0A}, {Worker::eAmplitude, R, 0, 0x04}, {Worker::eUltrasound, R, 0, 0},
        {Worker::eScan, R, 3008, 0x10}, {Worker::eIndex, R, 3004, 0x20}}},
      {View::eCursorSelector_Measure,
       {{Worker::eChannel, M, 0, 0x0A}, {Worker::eAmplitude, M, 0, 0x04}, {Worker::eUltrasound, M, 0, 0},
        {Worker::eScan, M, 3008, 0x10}, {Worker::eIndex, M, 3004, 0x20}}},
      {View::eCursorSelector_Data,
       {{Worker::eChannel, D, 0, 0x0A}, {Worker::eScan, D, 3008, 0x04}, {Worker::eIndex, D, 3004, 0x0A}, none,
        none}},
      {View::eCursorSelector_SScan,
       {{Worker::eChannel, D, 0, 0x0A}, {Worker::eUltrasound, R, 0, 0}, {Worker::eUltrasound, M, 0, 0},
        {Worker::eProbeAxis, R, 0, 0x10}, {Worker::eProbeAxis, M, 0, 0x20}}},
      {View::eCursorSelector_Separator, {none, none, none, none, none}},
  };
  for (const auto& row : table) {
    for (int position = 1; position <= 5; ++position) {
      SCOPED_TRACE(testing::Message() << "selection " << row.selection << ", position " << position);
      const View::SCursorTextRoute got = View::GetCursorTextRoute(row.selection, position);
      const View::SCursorTextRoute& want = row.routes[position - 1];
      EXPECT_EQ(got.worker, want.worker);
      // Without a worker the value goes nowhere, so the type, axis and mask are not part of what
      // is required.
      if (want.worker == Worker::eNone) continue;
      EXPECT_EQ(got.type, want.type);
      EXPECT_EQ(got.axis, want.axis);
      EXPECT_EQ(got.mask, want.mask);
    }
  }
  // The selector itself and positions past the sixth go nowhere.
  EXPECT_EQ(View::GetCursorTextRoute(View::eCursorSelector_AScan, 0).worker, Worker::eNone);
  // Positions 0 and 6 lie just outside the 1 to 5 covered by the table, so both ends of the range
  // are checked.
  EXPECT_EQ(View::GetCursorTextRoute(View::eCursorSelector_AScan, 6).worker, Worker::eNone);
}

}  // namespace
