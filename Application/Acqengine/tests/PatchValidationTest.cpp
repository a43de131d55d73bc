/*
 * Feeds patch geometries to an engine and checks the cell counts it lays out, the settings it
 * writes back, and how it classes encoder positions against the patch. The tests run tables of
 * cases, with a new engine for each row, and follow the same path: memory is made available,
 * ApplyPatchSettings fixes the columns and rows, and the getters or position checks are compared
 * with values worked out by hand. The engine's answers also depend on the axes given to
 * GetAxisSynchro, so the tests of tolerance and position set both.
 */
#include <gtest/gtest.h>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"

using namespace acq;
using acq_test::Axes;
using acq_test::StillEngine;

namespace {

// Fills in the two axes alone; layout, contexts and axis positioning keep the defaults of
// PatchSettings until a test sets them.
PatchSettings Settings(double scanStart, double scanEnd, double scanIncrement, double indexStart, double indexEnd,
                       double indexIncrement) {
  PatchSettings settings;
  settings.scanStart = scanStart;
  settings.scanEnd = scanEnd;
  settings.scanIncrement = scanIncrement;
  settings.indexStart = indexStart;
  settings.indexEnd = indexEnd;
  settings.indexIncrement = indexIncrement;
  return settings;
}

// The end is rewritten as start plus cells times increment: 0 to 100.4 by 1 gives 100 columns and
// an end of 100. A patch has at least one cell, so 5 to 5 by 1 becomes one column ending at 6, and
// an increment of 150 over 100 becomes one column ending at 150.
TEST(PatchValidation, CellCountsAndWrittenBackEnds) {
  struct Case {
    const char* name;
    PatchSettings settings;
    unsigned long columns, rows;
    double scanEnd, indexEnd, indexIncrement;
    bool changed;
  };
  // With the index axis off, the range 0 to 40 by 2 still yields a single row, and the end comes
  // back as 0 + 1 * 2 = 2.
  PatchSettings axisOff = Settings(0, 10, 1, 0, 40, 2);
  axisOff.scanAxisPositioning = eEncoder1;
  axisOff.indexAxisPositioning = eOff;
  // The group covers 16 * 0.6 = 9.6 in one pass, which replaces the requested increment of 1. The
  // row count still follows the request, (50 - 2) / 1 = 48, so the end moves out to 48 * 9.6 + 2 =
  // 462.8.
  PatchSettings linear = Settings(0, 10, 1, 2, 50, 1);
  linear.widestGroup = LinearLayout::eLinear;
  linear.widestGroupIndexStep = 0.6;
  linear.widestGroupContexts = 16;
  const Case cases[] = {
      {"exact", Settings(0, 100, 1, 0, 3, 1), 100, 3, 100, 3, 1, false},
      {"end between cells", Settings(0, 100.4, 1, 0, 3, 1), 100, 3, 100, 3, 1, true},
      {"increment longer than the scan", Settings(0, 100, 150, 0, 3, 1), 1, 3, 150, 3, 1, true},
      {"empty range", Settings(5, 5, 1, 0, 0, 1), 1, 1, 6, 1, 1, true},
      {"index axis off", axisOff, 10, 1, 10, 2, 2, true},
      {"linear group spans a row", linear, 10, 48, 10, 48 * 9.6 + 2, 9.6, true},
  };
  for (const Case& c : cases) {
    StillEngine engine;
    engine.SetAvailable(0x12C00000, 0x20000000ULL);
    // ApplyPatchSettings writes into its argument, so it gets a copy and the table keeps the
    // input.
    PatchSettings settings = c.settings;
    EXPECT_EQ(engine.ApplyPatchSettings(settings), c.changed) << c.name;
    EXPECT_EQ(engine.GetColumnQty(), c.columns) << c.name;
    EXPECT_EQ(engine.GetRowQty(), c.rows) << c.name;
    EXPECT_NEAR(settings.scanEnd, c.scanEnd, 1e-9) << c.name;
    EXPECT_NEAR(settings.indexEnd, c.indexEnd, 1e-9) << c.name;
    EXPECT_NEAR(settings.indexIncrement, c.indexIncrement, 1e-12) << c.name;
  }
}

// An end of 4.3 does not fit rows of 2, so the patch changes; an end of 4 fits. After a change, a
// tolerance of 0.7 survives, while 0 and 3 fall back to the increment, 2. Without a linear layout,
// two encoders and more than one context, the result is 0.
TEST(PatchValidation, IndexEncoderToleranceOfLinearTwoEncoderScans) {
  struct Case {
    const char* name;
    LinearLayout layout;
    int scan, index;
    unsigned long contexts;
    double indexEnd, error, expected;
  };
  const Case cases[] = {
      {"unchanged patch keeps the tolerance", LinearLayout::eLinear, eEncoder1, eEncoder2, 2, 4, 0.7, 0.7},
      {"changed patch, tolerance inside the increment", LinearLayout::eLinear, eEncoder1, eEncoder2, 2, 4.3, 0.7, 0.7},
      {"changed patch, no tolerance", LinearLayout::eLinear, eEncoder1, eEncoder2, 2, 4.3, 0, 2},
      {"changed patch, tolerance above the increment", LinearLayout::eLinear, eEncoder1, eEncoder2, 2, 4.3, 3, 2},
      {"one context", LinearLayout::eLinear, eEncoder1, eEncoder2, 1, 4.3, 0.7, 0},
      {"not linear", LinearLayout::eNone, eEncoder1, eEncoder2, 2, 4.3, 0.7, 0},
      {"one encoder", LinearLayout::eLinear, eEncoder1, eOff, 2, 4.3, 0.7, 0},
  };
  for (const Case& c : cases) {
    StillEngine engine;
    engine.SetAvailable(0x12C00000, 0x20000000ULL);
    // Set before the settings are applied, because the resulting tolerance depends on both axes
    // having an encoder.
    engine.GetAxisSynchro(Axes(c.scan, c.index));
    // Two beams 1 apart: rows of 2.
    PatchSettings settings = Settings(0, 10, 1, 0, c.indexEnd, 2);
    settings.widestGroup = c.layout;
    settings.widestGroupIndexStep = 1;
    // Two contexts at step 1 span exactly the requested increment of 2, so the linear rule itself
    // leaves the patch unchanged. The one-context case varies contextCount and not this field.
    settings.widestGroupContexts = 2;
    settings.contextCount = c.contexts;
    settings.patchIndexEncoderError = c.error;
    engine.ApplyPatchSettings(settings);
    EXPECT_DOUBLE_EQ(settings.patchIndexEncoderError, c.expected) << c.name;
  }
}

TEST(PatchValidation, EncoderPositionsAgainstThePatch) {
  struct Case {
    const char* name;
    int scan, index;
    bool helicoidal;
    LinearLayout layout;
    bool scanAxis;  // else the index axis
    long position;
    CAcquisition::EEncoderPositionState expected;
  };
  // 10 columns by 5 rows, increments 1, starts 0; 100 steps per unit on both encoders.
  const Case cases[] = {
      {"scan inside", eEncoder1, eEncoder2, false, LinearLayout::eNone, true, 420, CAcquisition::eInside},
      {"scan past the end", eEncoder1, eEncoder2, false, LinearLayout::eNone, true, 1000, CAcquisition::eOutside},
      {"scan before the start", eEncoder1, eEncoder2, false, LinearLayout::eNone, true, -60, CAcquisition::eOutside},
      {"helicoidal scan one column past the end", eEncoder1, eEncoder2, true, LinearLayout::eNone, true, 1000,
       CAcquisition::eInside},
      {"helical mode wraps", eEncoder1, eTime, false, LinearLayout::eNone, true, 2500, CAcquisition::eInside},
      {"time scan has no encoder", eTime, eEncoder1, false, LinearLayout::eNone, true, 0, CAcquisition::eOutside},
      {"index 2.3 linear: beyond the tolerance", eEncoder1, eEncoder2, false, LinearLayout::eLinear, false, 230,
       CAcquisition::eInsideOutOfTolerance},
      {"index 2.3 other scans", eEncoder1, eEncoder2, false, LinearLayout::eNone, false, 230, CAcquisition::eInside},
      {"index 2.1 linear", eEncoder1, eEncoder2, false, LinearLayout::eLinear, false, 210, CAcquisition::eInside},
      {"index 2.1 other scans", eEncoder1, eEncoder2, false, LinearLayout::eNone, false, 210, CAcquisition::eInside},
      {"index past the rows", eEncoder1, eEncoder2, false, LinearLayout::eLinear, false, 500, CAcquisition::eOutside},
      {"index without an index encoder", eEncoder1, eOff, false, LinearLayout::eNone, false, 100, CAcquisition::eOutside},
  };
  for (const Case& c : cases) {
    StillEngine engine;
    engine.SetAvailable(0x12C00000, 0x20000000ULL);
    PatchSettings settings = Settings(0, 10, 1, 0, 5, 1);
    engine.ApplyPatchSettings(settings);
    ASSERT_TRUE(engine.GetAxisSynchro(Axes(c.scan, c.index, 100, c.helicoidal))) << c.name;
    const ContextOffsets none;
    const auto state = c.scanAxis ? engine.ScanEncoderPositionState(c.position, c.layout, none)
                                  : engine.IndexEncoderPositionState(c.position, c.layout, none, 0.2);
    EXPECT_EQ(state, c.expected) << c.name;
  }
}

// All beams must land in the patch, not just the first. At scan position 6 the second beam is at 6
// + 3 = 9, the last column; at 7 it reaches 10. On the index axis, 3 + 1 = 4 is the last row and 4
// + 1 = 5 is past it.
TEST(PatchValidation, ZeroDegreeBeamsAreCheckedWithTheirOffsets) {
  StillEngine engine;
  engine.SetAvailable(0x12C00000, 0x20000000ULL);
  PatchSettings settings = Settings(0, 10, 1, 0, 5, 1);
  engine.ApplyPatchSettings(settings);
  engine.GetAxisSynchro(Axes(eEncoder1, eEncoder2));
  const double scanOffsets[2] = {0, 3};
  const double indexOffsets[2] = {0, 1};
  ContextOffsets offsets{scanOffsets, indexOffsets, 2, 1};
  EXPECT_EQ(engine.ScanEncoderPositionState(6, LinearLayout::eLinearZeroDegree, offsets), CAcquisition::eInside);
  EXPECT_EQ(engine.ScanEncoderPositionState(7, LinearLayout::eLinearZeroDegree, offsets), CAcquisition::eOutside)
      << "the second beam falls past the last column";
  EXPECT_EQ(engine.IndexEncoderPositionState(3, LinearLayout::eLinearZeroDegree, offsets, 0), CAcquisition::eInside);
  EXPECT_EQ(engine.IndexEncoderPositionState(4, LinearLayout::eLinearZeroDegree, offsets, 0), CAcquisition::eOutside);
}

}  // namespace
