/*
 * Drives the acquisition engine through patch layouts, axis synchronisations and cycle counts, and
 * compares the cells, limits and flags it answers with figures worked out by hand or by plain
 * division. A test usually chooses the axes with GetAxisSynchro before it calls SetQuantity,
 * because choosing axes can restart the count. What the engine passes to its data link is read
 * back from a RecordingLink, and what it refuses from its list of reports. That list grows over
 * the life of an engine, so table cases run on an engine of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Platform/Kernel/Clock.h"

using namespace acq;
using acq_test::RecordingLink;
using acq_test::Report;
using acq_test::Axes;
using acq_test::StillEngine;

namespace {

// A link that takes no run in one go is told a run's cells one by one, row after row; the answer
// is the last cell's.
TEST(AcquisitionPatch, ARunOfCellsReachesALinkCellByCell) {
  // Records both halves of the protocol for a cell: the position as column and row, and the cell
  // number. Published stays true only if every position came with the publish flag set, so a
  // single unpublished cell shows.
  struct Told : RecordingLink {
    void SetNewDataPosition(const POINT& cell, bool publish) override {
      points.push_back({cell.x, cell.y});
      published = published && publish;
    }
    bool AddData(unsigned long cell) override {
      cells.push_back(cell);
      return cell == overflowAt;
    }
    std::vector<std::pair<LONG, LONG>> points;
    bool published = true;
    // The largest unsigned long matches no cell in these runs, so until a test sets it no cell
    // answers overflow.
    unsigned long overflowAt = ~0ul;
  };
  Told link;
  link.overflowAt = 22;
  // AddDataRun is called through the base class and comes back into Told through the two virtual
  // overrides.
  CAcquisitionDataLink& base = link;
  // With 10 columns, cell 18 is column 8 of row 1; the run of five passes the row end after cell
  // 19 and goes on at column 0 of row 2.
  EXPECT_TRUE(base.AddDataRun(18, 5, 10));
  EXPECT_EQ(link.points, (std::vector<std::pair<LONG, LONG>>{{8, 1}, {9, 1}, {0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(link.cells, (std::vector<unsigned long>{18, 19, 20, 21, 22}));
  EXPECT_TRUE(link.published);
  // The overflow now falls on the third of five cells. The run neither stops there nor remembers
  // it, so a link that must not lose an overflow inside a run has to keep it itself.
  link.overflowAt = 20;
  EXPECT_FALSE(base.AddDataRun(18, 5, 10)) << "only the last cell's answer counts";
  // An empty run answers false and tells the link nothing: the cell list still holds only the two
  // runs of five.
  EXPECT_FALSE(base.AddDataRun(40, 0, 10));
  EXPECT_EQ(link.cells.size(), 10u);
}

// The index columns run Time, Encoder1, Encoder2, Off, TopTurn1, TopTurn2, DigitalInputTopTurn. An
// encoder cannot drive both axes, and a scan axis that is off goes only with an index axis that is
// off or on one of the first two top turns.
TEST(AcquisitionPatch, ScanModeOfEveryPairOfAxisSynchronisations) {
  // Scan axis down (Time, Encoder1, Encoder2, Off), index axis across; 0 is refused.
  const unsigned long expected[4][7] = {
      {1110001, 1110012, 1110013, 1110007, 0, 0, 1110014},
      {1110015, 0, 1110003, 1110005, 0, 1110011, 1110017},
      {1110016, 1110002, 0, 1110004, 1110010, 0, 1110018},
      {0, 0, 0, 1110006, 1110008, 1110009, 0},
  };
  for (int scan = 0; scan < 4; ++scan) {
    for (int index = 0; index < 7; ++index) {
      EXPECT_EQ(ScanModeFor(scan, index), expected[scan][index]) << scan << "/" << index;
    }
  }
  // Values just outside the table on either axis answer 0, the same as a refused pair, so a caller
  // has one value to test for.
  EXPECT_EQ(ScanModeFor(4, 0), 0u);
  EXPECT_EQ(ScanModeFor(0, 7), 0u);
  EXPECT_EQ(ScanModeFor(-1, 0), 0u);
}

// Steps per cell are the encoder's resolution times the increment of the axis it drives. With
// Encoder2 on scan and Encoder1 on index that gives 20 * 2 = 40 and 10 * 3 = 30; swapping the
// encoders gives 20 and 60, which shows that the resolution follows the encoder and the increment
// follows the axis.
TEST(AcquisitionPatch, AxisSynchroSetsTheModeFactorsAndWrapValidation) {
  struct Case {
    int scan, index;
    // The position block is 4 bytes, plus 4 for each encoder or TopTurn1 and TopTurn2 axis. The
    // digital input top turn adds nothing, since its pulse is a bit of the first word.
    unsigned long mode, positionBytes;
    std::pair<bool, bool> wrap;
    // An axis without an encoder keeps DBL_MAX as its steps per cell. Cycles per cell is the ratio
    // where the mode uses it and 0 where it does not.
    double scanSteps, indexSteps, cyclesPerCell;
  };
  // Resolutions 10 and 20 steps per unit, increments 2 (scan) and 3 (index), ratio 4.
  const double kUnset = DBL_MAX;
  const Case cases[] = {
      {eTime, eTime, 1110001, 4, {false, true}, kUnset, kUnset, 4},
      {eTime, eEncoder1, 1110012, 8, {false, false}, kUnset, 30, 4},
      {eTime, eOff, 1110007, 4, {true, false}, kUnset, kUnset, 4},
      {eEncoder1, eEncoder2, 1110003, 12, {false, false}, 20, 60, 0},
      {eEncoder2, eEncoder1, 1110002, 12, {false, false}, 40, 30, 0},
      {eEncoder2, eTopTurn1, 1110010, 12, {false, false}, 40, kUnset, 4},
      {eEncoder1, eDigitalInputTopTurn, 1110017, 8, {false, false}, 20, kUnset, 0},
      {eOff, eTopTurn2, 1110009, 8, {true, false}, kUnset, kUnset, 4},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    StillEngine engine(&link);
    // The increments have to be in place before GetAxisSynchro, which multiplies them into the
    // steps per cell.
    engine.Geometry().scanIncrement = 2;
    engine.Geometry().indexIncrement = 3;
    AxisSynchroInput input;
    input.scanPositioning = c.scan;
    input.indexPositioning = c.index;
    input.scanRatio = 4;
    input.encoderResolution[0] = 10;
    input.encoderResolution[1] = 20;
    ASSERT_TRUE(engine.GetAxisSynchro(input)) << c.mode;
    EXPECT_EQ(engine.GetScanMode(), c.mode);
    EXPECT_EQ(engine.GetPositionBytesPerCycle(), c.positionBytes) << c.mode;
    EXPECT_EQ(link.wrap, c.wrap) << c.mode;
    EXPECT_EQ(engine.Geometry().scanStepsPerCell, c.scanSteps) << c.mode;
    EXPECT_EQ(engine.Geometry().indexStepsPerCell, c.indexSteps) << c.mode;
    EXPECT_EQ(engine.Geometry().cyclesPerCell, c.cyclesPerCell) << c.mode;
  }
}

// A refusal must not leave the engine half changed: the mode set before it still stands, and
// exactly one report names the place of the refusal.
TEST(AcquisitionPatch, RefusedPairIsReportedAndKeepsThePreviousMode) {
  struct Case {
    int scan, index;
    unsigned long line;
  };
  const Case cases[] = {{eTime, eTopTurn1, 171}, {eEncoder1, eEncoder1, 272}, {eEncoder2, eEncoder2, 374},
                        {eOff, eTime, 430}, {eTopTurn1, eTime, 439}};
  for (const Case& c : cases) {
    StillEngine engine;
    // A default AxisSynchroInput is time on both axes, mode 1110001, which gives each case a known
    // mode to fall back on.
    AxisSynchroInput timeTime;
    ASSERT_TRUE(engine.GetAxisSynchro(timeTime));
    AxisSynchroInput input;
    input.scanPositioning = c.scan;
    input.indexPositioning = c.index;
    EXPECT_FALSE(engine.GetAxisSynchro(input));
    EXPECT_EQ(engine.GetScanMode(), 1110001u);
    EXPECT_EQ(engine.Reports(), (std::vector<Report>{{u"ThreadFunctions", c.line}}));
  }
}

// Cycles already counted are converted to the new ratio so that they go on standing for the same
// number of cells: 50 cycles at 2 a cell are 25 cells, and 25 cells at 5 a cell are 125 cycles.
TEST(AcquisitionPatch, RatioChangeRescalesTheQuantityInTheConvertingModes) {
  StillEngine engine;
  AxisSynchroInput input;
  input.scanPositioning = eTime;
  input.indexPositioning = eOff;
  input.scanRatio = 2;
  engine.SetQuantity(50);
  engine.GetAxisSynchro(input);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 0u) << "no previous ratio: the quantity starts again";
  // The first call has set the count to 0, so it is filled again; the ratio of 2 is now the
  // previous one to convert from.
  engine.SetQuantity(50);
  input.scanRatio = 5;
  engine.GetAxisSynchro(input);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 125u);
}

struct PositionCase {
  const char* name;
  int scan, index;
  bool helicoidal;
  unsigned long quantity;
  // Word 0 carries the digital inputs and the encoder counts follow it. With two encoders, word 1
  // is Encoder1 and word 2 is Encoder2 whichever axis they drive; a single encoder is read from
  // word 1 even if it is Encoder2.
  std::uint32_t words[3];
  double expectedScan, expectedIndex;
};

// Time axes take their cell from the count: 35 cycles on 10 columns are column 5 of row 3, and the
// ring of 3 rows brings that back to row 0. Encoder axes divide the word by 100 steps and keep the
// fraction. In the helical cases one encoder gives both axes: 1250 steps are 12.5 cells, so column
// 2 of row 1, while -69 steps go to column 9 of row -1 and not to cell 0. The helicoidal case
// brings 10.49 scan cells back to column 0.
TEST(AcquisitionPatch, CyclePositionsByScanMode) {
  // 10 columns by 3 rows; resolution 100 steps per unit, increments 1, starts 0.
  const PositionCase cases[] = {
      {"time ring after the wrap", eTime, eTime, false, 35, {0, 0, 0}, 5, 0},
      {"time ring second row", eTime, eTime, false, 14, {0, 0, 0}, 4, 1},
      {"time scan, encoder index", eTime, eEncoder1, false, 7, {0, 250, 0}, 7, 2.5},
      {"two encoders", eEncoder1, eEncoder2, false, 0, {0, 420, 130}, 4.2, 1.3},
      {"two encoders swapped", eEncoder2, eEncoder1, false, 0, {0, 420, 130}, 1.3, 4.2},
      {"one encoder", eEncoder2, eOff, false, 0, {0, 370, 0}, 3.7, 0},
      {"helical, inside", eEncoder1, eTime, false, 0, {0, 1250, 0}, 2, 1},
      {"helical, before the start", eEncoder1, eTime, false, 0, {0, static_cast<std::uint32_t>(-69), 0}, 9, -1},
      {"helicoidal two encoders", eEncoder1, eEncoder2, true, 0, {0, 1049, 200}, 0, 2},
      {"off", eOff, eOff, false, 9, {0, 999, 999}, 0, 0},
  };
  for (const PositionCase& c : cases) {
    StillEngine engine;
    engine.SetPatch(10, 3, 1, 0, 1, 0);
    ASSERT_TRUE(engine.GetAxisSynchro(Axes(c.scan, c.index, 100, c.helicoidal))) << c.name;
    // The count comes after GetAxisSynchro, which would otherwise be free to restart it.
    engine.SetQuantity(c.quantity);
    const CellPosition position = engine.CyclePosition(c.words);
    EXPECT_NEAR(position.scan, c.expectedScan, 1e-9) << c.name;
    EXPECT_NEAR(position.index, c.expectedIndex, 1e-9) << c.name;
  }
}

TEST(AcquisitionPatch, TimeCellsSteppedCycleByCycleAreTheDivisionsCells) {
  // The cells of the time axes follow the cycle count from one cycle to the next; every count the
  // engine can meet must still give the cell its division gives.
  struct Case {
    const char* name;
    int index;  // eTime: a ring over the whole patch; eOff: one row, ratio cycles a cell
    double ratio;
    unsigned long columns, rows;
    std::vector<unsigned long> quantities;
  };
  std::vector<unsigned long> run;
  // On the 4 by 3 patch, 40 counts go round the 12 cells three times and start a fourth.
  for (unsigned long q = 0; q < 40; ++q) run.push_back(q);  // column and row wraps, and the ring's
  // The count is unsigned and goes from its largest value to 0, so the step after top is a jump
  // back to the first cell, not one cell onwards.
  const unsigned long top = ~0UL;
  const Case cases[] = {
      {"one by one", eTime, 1, 4, 3, run},
      {"one column", eTime, 1, 1, 5, run},
      {"one row", eTime, 1, 7, 1, run},
      {"the same count twice, a reset, jumps", eTime, 1, 4, 3, {5, 5, 6, 0, 1, 13, 12, 11, 100, 101, 3}},
      {"past the largest count", eTime, 1, 5, 3, {top - 2, top - 1, top, 0, 1}},
      {"time scan, encoder index", eEncoder1, 1, 6, 2, {0, 1, 5, 6, 7, 2, 2, 3}},
      {"time scan, top turn index", eDigitalInputTopTurn, 1, 3, 2, run},
      {"ratio cycles a cell", eOff, 2.5, 4, 1, run},
      {"fractional ratio", eOff, 0.3, 7, 1, run},
  };
  for (const Case& c : cases) {
    // One engine serves all counts of a case, so each position is worked out with whatever the
    // previous cycle left behind; a new engine per count would never exercise the stepping.
    StillEngine engine;
    engine.SetPatch(c.columns, c.rows, 1, 0, 1, 0);
    AxisSynchroInput axes = Axes(eTime, c.index);
    axes.scanRatio = c.ratio;
    ASSERT_TRUE(engine.GetAxisSynchro(axes)) << c.name;
    const std::uint32_t words[3] = {0, 0, 0};
    for (unsigned long q : c.quantities) {
      engine.SetQuantity(q);
      const CellPosition position = engine.CyclePosition(words);
      // With a ratio the cell is the rounded quotient: at 2.5 cycles a cell, count 1 gives 0.4 and
      // stays in cell 0, count 2 gives 0.8 and is already cell 1. At 0.3 one cycle moves on by
      // about three cells, so a step can be longer than one.
      const unsigned long scanned = c.index == eOff ? static_cast<unsigned long>(q / c.ratio + 0.5) : q;
      EXPECT_EQ(position.scan, static_cast<double>(scanned % c.columns)) << c.name << ", count " << q;
      // The row is checked only where time drives the index axis; in the other cases the words are
      // all zero and say nothing about stepping.
      if (c.index == eTime) {
        EXPECT_EQ(position.index, static_cast<double>((q / c.columns) % c.rows)) << c.name << ", count " << q;
      }
    }
  }
  // A patch laid out again between two cycles divides by its own cell counts.
  StillEngine engine;
  engine.SetPatch(4, 3, 1, 0, 1, 0);
  ASSERT_TRUE(engine.GetAxisSynchro(Axes(eTime, eTime)));
  const std::uint32_t words[3] = {0, 0, 0};
  engine.SetQuantity(10);
  engine.CyclePosition(words);
  engine.SetPatch(3, 5, 1, 0, 1, 0);
  // Count 11 on 3 columns and 5 rows is column 2 of row 3. The old 4 by 3 layout would give column
  // 3 of row 2, so cell counts kept from the cycle before would show.
  engine.SetQuantity(11);
  const CellPosition position = engine.CyclePosition(words);
  EXPECT_EQ(position.scan, 2);
  EXPECT_EQ(position.index, 3);
}

// Both starts are -10, so the scan word 3 gives 13. The index word 4 is negated before the start
// is taken off: -4 + 10 = 6, where the plain sign would give 14.
TEST(AcquisitionPatch, InversePolarityNegatesOnlyItsEncoder) {
  StillEngine engine;
  engine.SetPatch(10, 10, 1, -10, 1, -10);
  engine.GetAxisSynchro(Axes(eEncoder1, eEncoder2));
  // The argument counts encoders from 0, so 1 is Encoder2.
  engine.SetInversePolarity(1);
  const std::uint32_t words[3] = {0, 3, 4};
  const CellPosition position = engine.CyclePosition(words);
  EXPECT_DOUBLE_EQ(position.scan, 13);
  EXPECT_DOUBLE_EQ(position.index, 6);
  EXPECT_TRUE(position.indexFromEncoder);
}

// In this mode the index does not come from the cycle count but from the rotations seen so far, so
// CyclePosition changes the engine: the same words passed twice count two turns.
TEST(AcquisitionPatch, TopTurnPulsesCountRotations) {
  StillEngine engine;
  engine.SetPatch(4, 2);
  AxisSynchroInput input;
  input.scanPositioning = eTime;
  input.indexPositioning = eDigitalInputTopTurn;
  engine.GetAxisSynchro(input);
  const std::uint32_t plain[1] = {0};
  // Bit 25 of the first word is the top turn pulse.
  const std::uint32_t pulse[1] = {1u << 25};
  EXPECT_DOUBLE_EQ(engine.CyclePosition(plain).index, 0);
  EXPECT_DOUBLE_EQ(engine.CyclePosition(pulse).index, 1);
  EXPECT_EQ(engine.GetRotationQty(), 1);
  EXPECT_EQ(engine.IsRotationInPatch(), CAcquisition::eInside);
  // The second pulse makes rotation 2, and a patch of 2 rows holds only rotations 0 and 1.
  engine.CyclePosition(pulse);
  EXPECT_EQ(engine.IsRotationInPatch(), CAcquisition::eOutside);
}

// With no rotations to count, the answer is the largest 32-bit signed value, so a comparison
// against a rotation limit has to allow for it.
TEST(AcquisitionPatch, RotationQuantityOutsideTheRotaryModesIsTheLargestLong) {
  StillEngine engine;
  engine.SetPatch(4, 2);
  AxisSynchroInput input;
  input.indexPositioning = eEncoder1;
  engine.GetAxisSynchro(input);
  EXPECT_EQ(engine.GetRotationQty(), 2147483647);
}

// The expected value is found by counting up, without the search's own logic. 1000 by 10 cells of
// 36 bytes in 100000 bytes leave 277 columns or 2 rows. Where not even one fits, as with 2 cells
// of 100 bytes in 150, the answer is still 1, so a caller may get a patch larger than the storage.
TEST(AcquisitionPatch, BinarySearchFindsTheLargestFittingQuantity) {
  struct Case {
    unsigned long columns, rows, bytesPerCell, available;
    int axis;
  };
  const Case cases[] = {
      {1000, 10, 36, 100000, 0}, {1000, 10, 36, 100000, 1}, {3, 7, 1, 20, 0},
      {5000, 1, 1, 4999, 0},     {2, 2, 100, 150, 1},        {7, 1, 1, 1000, 0},
  };
  for (const Case& c : cases) {
    StillEngine engine(nullptr, c.bytesPerCell);
    // The memory figure is large enough for the storage size not to lower the limit under test.
    engine.SetAvailable(c.available, 0x20000000ULL);
    engine.SetPatch(c.columns, c.rows);
    const unsigned long other = c.axis == 0 ? c.rows : c.columns;
    const unsigned long start = c.axis == 0 ? c.columns : c.rows;
    unsigned long best = 0;
    while ((best + 1) * other * c.bytesPerCell <= c.available) ++best;
    // The start value is the present size of the axis, not an upper bound: the case of 7 columns
    // has to climb to 1000.
    EXPECT_EQ(engine.AxisMaxLimitBinarySearch(start, c.axis), std::max(best, 1ul))
        << c.columns << "x" << c.rows << " axis " << c.axis;
  }
}

// A zero in either cell count or in the start value ends the search before it begins; the value
// comes back as it was given, with one report.
TEST(AcquisitionPatch, BinarySearchOnAnEmptyPatchReturnsAtOnce) {
  struct Case {
    unsigned long columns, rows, value;
  };
  const Case cases[] = {{0, 5, 10}, {5, 0, 10}, {5, 5, 0}};
  for (const Case& c : cases) {
    StillEngine engine;
    engine.SetAvailable(100, 0x8000000ULL);
    engine.SetPatch(c.columns, c.rows);
    EXPECT_EQ(engine.AxisMaxLimitBinarySearch(c.value, 0), c.value);
    EXPECT_EQ(engine.Reports(), (std::vector<Report>{{u"Acquisition", 374}}));
  }
}

TEST(AcquisitionPatch, PatchTooLargeIsCutOnTheScanAxisAndItsEndWritten) {
  StillEngine engine(nullptr, 36);
  // 9020 bytes hold 25 columns of 10 rows at 36 bytes, 9000 in all, with 20 bytes left over that
  // must not round up to another column.
  engine.SetAvailable(36 * 10 * 25 + 20, 0x8000000ULL);
  engine.SetPatch(40, 10);
  engine.Geometry().scanIncrement = 0.5;
  engine.Geometry().scanStart = 3;
  engine.Geometry().indexIncrement = 2;
  engine.Geometry().indexStart = 1;
  // The limit of an axis depends on the present size of the other one. With all 40 columns still
  // there a row takes 1440 bytes, so 6 rows fit.
  engine.ValidatePatchIndexParameters();
  EXPECT_EQ(engine.GetRowQty(), 6u) << "the index axis is fitted first when it is asked first";
  StillEngine scanFirst(nullptr, 36);
  scanFirst.SetAvailable(36 * 10 * 25 + 20, 0x8000000ULL);
  scanFirst.SetPatch(40, 10);
  scanFirst.Geometry().scanIncrement = 0.5;
  scanFirst.Geometry().scanStart = 3;
  scanFirst.ValidatePatchScanParameters();
  EXPECT_EQ(scanFirst.GetColumnQty(), 25u);
  // The end follows the cut size, 25 * 0.5 + 3 = 15.5; the 40 columns asked for would have given
  // 23.
  EXPECT_DOUBLE_EQ(scanFirst.Geometry().scanEnd, 25 * 0.5 + 3);
  EXPECT_TRUE(scanFirst.Reports().empty());
}

// Once the ring is full, the oldest data lies just after the last cell written. With time on both
// axes that is the start of the next row: last row 0 gives first row 1, and last row 2 goes back
// to row 0. With the index off it is the next column of the single line. A ring not yet full, or a
// scan driven by an encoder, starts at cell 0.
TEST(AcquisitionPatch, FirstPointOfTheRingAndWrapAcknowledgement) {
  struct Case {
    int scan, index;
    unsigned long quantity;
    POINT last;
    POINT first;
    bool wrapped;
  };
  // 4 columns by 3 rows, one cycle per cell.
  const Case cases[] = {
      {eTime, eTime, 12, {3, 2}, {0, 0}, true},    // filled exactly: the ring starts at 0
      {eTime, eTime, 13, {0, 0}, {0, 1}, true},
      {eTime, eTime, 11, {2, 2}, {0, 0}, false},
      {eTime, eOff, 14, {1, 0}, {2, 0}, true},
      {eEncoder1, eOff, 500, {3, 0}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    RecordingLink link;
    StillEngine engine(&link);
    engine.SetPatch(4, 3);
    AxisSynchroInput input;
    input.scanPositioning = c.scan;
    input.indexPositioning = c.index;
    engine.GetAxisSynchro(input);
    engine.SetQuantity(c.quantity);
    // The first point is worked out from the last position the link reports, so it is set before
    // the query.
    link.last = c.last;
    const POINT first = engine.GetPatchFirstPointInBuffer();
    EXPECT_EQ(first.x, c.first.x) << c.quantity;
    EXPECT_EQ(first.y, c.first.y) << c.quantity;
    // Validation is pending: the first acknowledging query answers false, the next true.
    EXPECT_FALSE(engine.IsPatchBufferWrappedAround(false));
    // Passing true acknowledges the validation but still answers false itself; only a later query
    // tells the real state. Passing false, as before it, acknowledges nothing.
    EXPECT_FALSE(engine.IsPatchBufferWrappedAround(true));
    EXPECT_EQ(engine.IsPatchBufferWrappedAround(false), c.wrapped) << c.quantity;
    engine.CleanStorage();
    // The count is put back so that a false answer comes from the pending validation and not from
    // an empty ring.
    engine.SetQuantity(c.quantity);
    EXPECT_FALSE(engine.IsPatchBufferWrappedAround(false)) << "a clean makes validation pending again";
  }
}

TEST(AcquisitionPatch, WorldPositionsToCells) {
  StillEngine engine;
  engine.SetPatch(20, 5, 2, 10, 0.5, 1);
  AxisSynchroInput input = Axes(eEncoder1, eEncoder2);
  engine.GetAxisSynchro(input);
  // 99 is outside both axes, so an output that was not written would show.
  unsigned long column = 99, row = 99;
  engine.TransformWorldScanIntoPatchScan(20, column);
  engine.TransformWorldIndexIntoPatchIndex(2.2, row);
  EXPECT_EQ(column, 4u);
  EXPECT_EQ(row, 2u);

  input.scanPositioning = eTime;
  input.indexPositioning = eTime;
  engine.GetAxisSynchro(input);
  // A time axis has no world position. The call returns no status, so a caller sees the refusal
  // only in the reports and in the untouched output.
  engine.TransformWorldScanIntoPatchScan(20, column);
  engine.TransformWorldIndexIntoPatchIndex(2.2, row);
  EXPECT_EQ(column, 4u) << "left unchanged";
  EXPECT_EQ(row, 2u);
  EXPECT_EQ(engine.Reports(), (std::vector<Report>{{u"Acquisition", 1117}, {u"Acquisition", 1153}}));
}

// Two separate causes make an overrun: as many unread cells as the patch holds, here 6, or a link
// that answers overflow when a cell is handed to it.
TEST(AcquisitionPatch, OverrunWhenUnreadCellsFillThePatch) {
  RecordingLink link;
  StillEngine engine(&link);
  engine.SetPatch(3, 2);
  AxisSynchroInput input;
  engine.GetAxisSynchro(input);
  for (int i = 0; i < 5; ++i) engine.PutLastPositionWritten(POINT{i % 3, i / 3}, 0);
  EXPECT_FALSE(engine.IsTimeOverrun());
  EXPECT_EQ(link.cells, (std::vector<unsigned long>{0, 1, 2, 3, 4}));
  // The overrun check counts from the last query on: 5 more cells are not yet a whole patch.
  for (int i = 0; i < 5; ++i) engine.PutLastPositionWritten(POINT{0, 0}, 0);
  engine.PutLastPositionWritten(POINT{0, 0}, 0);
  EXPECT_TRUE(engine.IsTimeOverrun());
  // All 5 + 6 data are still there after two overrun queries, so asking does not use them up. This
  // call does, and the overrun goes with them.
  EXPECT_EQ(engine.GetNewDataQtyWithReset(), 11u);
  EXPECT_FALSE(engine.IsTimeOverrun());
  link.overflow = true;
  // The link is fed by context 0 alone, so its overflow answer cannot come back through context 1.
  engine.PutLastPositionWritten(POINT{1, 0}, 1);
  EXPECT_FALSE(engine.IsTimeOverrun()) << "only context 0 feeds the sequence";
  engine.PutLastPositionWritten(POINT{1, 0}, 0);
  EXPECT_TRUE(engine.IsTimeOverrun());
}

// The new data are divided by cycles per cell and by contexts, rounded, and compared with 12 cells
// when time drives the index, or with one row of 4 when an encoder does. For 3 cycles a cell and 2
// contexts, 21 data give 3.5, which rounds to 4 and is an overrun; 20 data do not reach it.
TEST(AcquisitionPatch, OverrunComesAtTheCountTheRoundedUnreadCellsGive) {
  struct Case {
    double cyclesPerCell;
    unsigned long contexts;
    int index;  // time or an encoder: the whole patch or one row
  };
  const Case cases[] = {{1, 1, eTime}, {0.3, 3, eTime}, {2.5, 7, eTime}, {3, 2, eEncoder1}, {0.7, 256, eEncoder2}};
  for (const Case& c : cases) {
    const double limit = c.index == eTime ? 12 : 4;
    unsigned long expected = 0;
    while (static_cast<unsigned long>(expected / c.cyclesPerCell / c.contexts + 0.5) < limit) ++expected;
    // One count below the limit and the limit itself pin down the exact turning point.
    for (unsigned long count : {expected - 1, expected}) {
      StillEngine engine;
      engine.SetPatch(4, 3);
      SetupFigures figures;
      figures.contextCount = c.contexts;
      AxisSynchroInput axes = Axes(eTime, c.index);
      axes.scanRatio = c.cyclesPerCell;
      // The context count reaches the engine through the setup figures, so they are validated
      // before the axes are chosen.
      ASSERT_TRUE(engine.ValidateSetupFigures(figures, axes));
      ASSERT_TRUE(engine.GetAxisSynchro(axes));
      for (unsigned long i = 0; i < count; ++i) engine.PutLastPositionWritten(POINT{0, 0}, 1);
      EXPECT_EQ(engine.IsTimeOverrun(), count == expected)
          << c.cyclesPerCell << " cycles a cell, " << c.contexts << " contexts, " << count << " new data";
    }
  }
}

// Group counts run from 1 to 8 and context counts from 1 to 256. Ratio and resolutions are checked
// only if the pair of axes divides by them, so a zero for an encoder that is not in use is
// accepted.
TEST(AcquisitionPatch, SetupFiguresUsedAsDivisorsAreCheckedOnce) {
  struct Case {
    const char* name;
    SetupFigures figures;
    AxisSynchroInput axes;
    bool accepted;
  };
  auto figures = [](double scanIncrement, double indexIncrement, unsigned long groups, unsigned long contexts) {
    SetupFigures f;
    f.scanIncrement = scanIncrement;
    f.indexIncrement = indexIncrement;
    f.groupCount = groups;
    f.contextCount = contexts;
    return f;
  };
  auto axes = [](int scan, int index, double ratio, double resolution1, double resolution2) {
    AxisSynchroInput a;
    a.scanPositioning = scan;
    a.indexPositioning = index;
    a.scanRatio = ratio;
    a.encoderResolution[0] = resolution1;
    a.encoderResolution[1] = resolution2;
    return a;
  };
  const Case cases[] = {
      {"sound", figures(1, 1, 8, 256), axes(eTime, eTime, 1, 0, 0), true},
      {"scan increment 0", figures(0, 1, 1, 1), axes(eTime, eTime, 1, 1, 1), false},
      {"index increment not a number", figures(1, NAN, 1, 1), axes(eTime, eTime, 1, 1, 1), false},
      {"nine groups", figures(1, 1, 9, 1), axes(eTime, eTime, 1, 1, 1), false},
      {"257 contexts", figures(1, 1, 1, 257), axes(eTime, eTime, 1, 1, 1), false},
      {"no context", figures(1, 1, 1, 0), axes(eTime, eTime, 1, 1, 1), false},
      {"ratio 0 in a time mode", figures(1, 1, 1, 1), axes(eTime, eOff, 0, 1, 1), false},
      {"ratio 0 where unused", figures(1, 1, 1, 1), axes(eEncoder1, eOff, 0, 1, 0), true},
      {"used encoder at resolution 0", figures(1, 1, 1, 1), axes(eEncoder2, eEncoder1, 1, 0, 5), false},
      {"refused pair", figures(1, 1, 1, 1), axes(eOff, eTime, 1, 1, 1), false},
  };
  for (const Case& c : cases) {
    StillEngine engine;
    EXPECT_EQ(engine.ValidateSetupFigures(c.figures, c.axes), c.accepted) << c.name;
    // The error text is null exactly when the figures are accepted, so either answer can be tested
    // by a caller.
    EXPECT_EQ(engine.SetupError() == nullptr, c.accepted) << c.name;
  }
}

// Six transfers of 50 ms over 2 seconds give 3 transfers and 150 ms a second. The cycle figure
// expected is 100, equal to the quantity set and not halved.
TEST(AcquisitionPatch, StatisticsAreRatesSinceTheLastRead) {
  platform::ManualClock clock(1000);
  StillEngine engine;
  // This transfer comes before the services are enabled and must not appear in the first figures.
  engine.CountTransfer(40);
  engine.EnableStatisticalServices();
  engine.SetQuantity(100);
  for (int i = 0; i < 6; ++i) engine.CountTransfer(50);
  clock.Advance(2000);
  unsigned long transfers = 0, milliseconds = 0, cycles = 0;
  engine.GetStatistics(transfers, milliseconds, cycles);
  EXPECT_EQ(transfers, 3u);
  EXPECT_EQ(milliseconds, 150u);
  EXPECT_EQ(cycles, 100u);
  // No time since the last read: no rate yet, and nothing divided by zero.
  engine.CountTransfer(10);
  engine.GetStatistics(transfers, milliseconds, cycles);
  EXPECT_EQ(transfers, 0u);
  EXPECT_EQ(milliseconds, 0u);
  EXPECT_EQ(cycles, 0u);
  engine.DisableStatisticalServices();
  engine.CountTransfer(10);
  clock.Advance(1000);
  engine.GetStatistics(transfers, milliseconds, cycles);
  // The transfer counted before the read without elapsed time does not turn up here either.
  EXPECT_EQ(transfers, 0u) << "nothing is counted while disabled";
}

// A first point in a later row turns the whole patch: from row 2 the order is (8 + k) modulo 12. A
// first point in a later column turns each row within itself: from column 2, k = 3 is (2 + 3)
// modulo 4 = 1.
TEST(AcquisitionPatch, AcquisitionOrderStartsAtTheOldestCell) {
  // 4 columns by 3 rows.
  std::vector<unsigned long> straight, wrapped;
  for (unsigned long k = 0; k < 12; ++k) {
    straight.push_back(AcquisitionOrderCell(k, POINT{0, 0}, 4, 3));
    wrapped.push_back(AcquisitionOrderCell(k, POINT{0, 2}, 4, 3));
  }
  EXPECT_EQ(straight, (std::vector<unsigned long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(wrapped, (std::vector<unsigned long>{8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(AcquisitionOrderCell(0, POINT{2, 0}, 4, 3), 2u);
  EXPECT_EQ(AcquisitionOrderCell(3, POINT{2, 0}, 4, 3), 1u);
}

}  // namespace
