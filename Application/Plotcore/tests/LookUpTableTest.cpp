// Lookup tables from cells to pixels, worked out by hand, and the pool that shares them.
#include <gtest/gtest.h>

#include <vector>

#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/LookUpTable.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using Table = TLookUpTable<int16_t>;
using Pool = TLUTPool<int16_t>;

// Spans and visible parts are in pixels, so a cell is spanLength / cells wide: 1000 over 100 cells
// gives 10. The values for cells off the screen are fixed at -2 and 801, and the storage kind is
// left at its default, which is the unchosen one.
SLUTParameters Params(double spanStart, double spanLength, uint32_t cells, double visibleStart, double visibleLength,
                      int32_t step = 1) {
  SLUTParameters p;
  p.spanStart = spanStart;
  p.spanLength = spanLength;
  p.cellCount = cells;
  p.visibleStart = visibleStart;
  p.visibleLength = visibleLength;
  p.belowValue = -2;
  p.aboveValue = 801;
  p.pixelStep = step;
  return p;
}

// Stops at the table's own entry count, so a table that is too short yields a shorter vector and a
// failed comparison instead of a read past its end.
std::vector<int> Entries(const Table& table, size_t count) {
  std::vector<int> out;
  for (size_t i = 0; i < count && i < table.GetEntryCount(); ++i) out.push_back(table.GetEntries()[i]);
  return out;
}

// Records reports for every test of tables and, through the derived fixture, of pools.
class LookUpTableTest : public ::testing::Test {
 protected:
  plotcoretest::ReportRecorder reports;
};

TEST_F(LookUpTableTest, TenPixelCellsFromTheStartOfACell) {
  Table table;
  // The view starts at 250 / 10 = cell 25 with nothing left over and shows 400 / 10 = 40 cells, 25
  // to 64.
  ASSERT_TRUE(table.SetUp(Params(0, 1000, 100, 250, 400)));
  EXPECT_DOUBLE_EQ(table.GetPixelsPerCell(), 10);
  EXPECT_EQ(table.GetFirstVisibleCell(), 25);
  EXPECT_DOUBLE_EQ(table.GetSubCellOffset(), 0);
  ASSERT_EQ(table.GetEntryCount(), 40u);
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(10 * i);
  EXPECT_EQ(Entries(table, 40), expected);
  // Cells outside the view take the values that put them off the screen.
  EXPECT_EQ(table.CellPixel(24), -2);
  EXPECT_EQ(table.CellPixel(65), 801);
  // The last cell in view: (64 - 25) * 10 = 390. Cell 65 is the first one past it.
  EXPECT_EQ(table.CellPixel(64), 390);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(LookUpTableTest, AViewStartingInsideACellShiftsEveryEntry) {
  Table table;
  // 255 / 10 = 25.5, so cell 25 is cut by the left edge and starts 5 pixels before it. Every entry
  // is therefore 10 * i - 5, from -5 up to 385 for the fortieth.
  ASSERT_TRUE(table.SetUp(Params(0, 1000, 100, 255, 400)));
  EXPECT_EQ(table.GetFirstVisibleCell(), 25);
  EXPECT_DOUBLE_EQ(table.GetSubCellOffset(), 5);
  ASSERT_EQ(table.GetEntryCount(), 40u);  // trunc(65.5) - 25
  EXPECT_EQ(Entries(table, 4), (std::vector<int>{-5, 5, 15, 25}));
  EXPECT_EQ(table.GetEntries()[39], 385);
}

TEST_F(LookUpTableTest, APixelStepRoundsEntriesDownToItsMultiples) {
  Table table;
  // Fifty visible pixels hold five cells. Their exact places 0, 10, 20, 30 and 40 drop to
  // multiples of 4, so 10 becomes 8 and 30 becomes 28.
  ASSERT_TRUE(table.SetUp(Params(0, 1000, 100, 0, 50, 4)));
  EXPECT_EQ(Entries(table, 5), (std::vector<int>{0, 8, 20, 28, 40}));
}

TEST_F(LookUpTableTest, ReversedPixelsCountBackwards) {
  // The whole axis over 400 pixels running against the values: 399 down to 0.
  Table table;
  // A negative length reverses the direction: -400 / 4 = -100 pixels a cell. Entries are offsets
  // from the visible start, so the first is 0 and not 399.
  ASSERT_TRUE(table.SetUp(Params(399, -400, 4, 399, -400)));
  EXPECT_DOUBLE_EQ(table.GetPixelsPerCell(), -100);
  EXPECT_EQ(table.GetFirstVisibleCell(), 0);
  EXPECT_EQ(Entries(table, 4), (std::vector<int>{0, -100, -200, -300}));
}

TEST_F(LookUpTableTest, AVisiblePartOutsideTheSpanIsNotComputed) {
  // The span covers 300 pixels of a 400-pixel data area.
  Table table;
  // SetUp still succeeds and provides storage, so its result does not tell whether the entries
  // were computed. The cell size does: it stays at 1 where a computation would have given 300 / 30
  // = 10.
  ASSERT_TRUE(table.SetUp(Params(0, 300, 30, 0, 400)));
  ASSERT_NE(table.GetEntries(), nullptr);
  EXPECT_DOUBLE_EQ(table.GetPixelsPerCell(), 1) << "the cell size stays as it was";
  // Once the span covers the view, the same storage is computed.
  ASSERT_TRUE(table.SetUp(Params(0, 400, 40, 0, 400)));
  EXPECT_EQ(Entries(table, 3), (std::vector<int>{0, 10, 20}));
}

TEST_F(LookUpTableTest, AZeroPixelStepIsReportedAndTheStepKept) {
  Table table;
  ASSERT_TRUE(table.SetUp(Params(0, 1000, 100, 0, 50, 4)));
  // A zero step does not fail the call; the 4 of the previous set-up stays in force and the zero
  // leaves only a report.
  ASSERT_TRUE(table.SetUp(Params(0, 1000, 100, 0, 50, 0)));
  EXPECT_EQ(table.GetParameters().pixelStep, 4);
  EXPECT_EQ(reports.Tags(), std::vector<std::u16string>{u"LookUpTable"});
}

TEST_F(LookUpTableTest, TheStorageKindIsChosenOnceAndOnlyAsTheHeap) {
  Table table;
  // A refused kind leaves the choice open, which is why the heap can still be chosen afterwards.
  EXPECT_FALSE(table.SetStorageKind(SLUTParameters::eSharedSection));
  EXPECT_EQ(table.GetParameters().storageKind, SLUTParameters::eNotChosen);
  EXPECT_TRUE(table.SetStorageKind(SLUTParameters::eHeap));
  // Repeating the kind already in force is refused too. Together with the shared section that
  // makes two refusals but a single report.
  EXPECT_FALSE(table.SetStorageKind(SLUTParameters::eHeap));
  EXPECT_EQ(table.GetParameters().storageKind, SLUTParameters::eHeap);
  // One report per site.
  EXPECT_EQ(reports.Tags(), std::vector<std::u16string>{u"LookUpTable"});
}

class LUTPoolTest : public LookUpTableTest {
 protected:
  // Limit and kind can each be set only once, so the fixture's pool is already settled when a test
  // body starts; tests of other settings make a pool of their own.
  void SetUp() override {
    ASSERT_TRUE(pool.SetMemoryLimit(Pool::kNoLimit));
    ASSERT_TRUE(pool.SetMemoryType(SLUTParameters::eHeap));
  }
  // The storage kind takes part in the comparison of parameters, so requests meant to share a heap
  // table must carry it. The argument is a copy and the caller's parameters stay as they were.
  static SLUTParameters Heap(SLUTParameters p) {
    p.storageKind = SLUTParameters::eHeap;
    return p;
  }
  Pool pool;
};

TEST_F(LUTPoolTest, EqualParametersShareOneTableUntilTheLastUserLeaves) {
  // 99 is no index this pool could hand out, so the zeros below must have been written by the
  // requests.
  unsigned long first = 99, second = 99;
  ASSERT_TRUE(pool.RequestLUT(Heap(Params(0, 1000, 100, 250, 400)), first));
  // Pixel places within 5e-10 are equal.
  ASSERT_TRUE(pool.RequestLUT(Heap(Params(0, 1000 + 1e-10, 100, 250, 400)), second));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 0u);
  EXPECT_EQ(pool.GetUsers(0), 2);
  // Storage is for all 100 cells at two bytes each, not just for the 40 in view, and a shared
  // table counts once.
  EXPECT_EQ(pool.GetMemoryInUse(), 200u);
  ASSERT_TRUE(pool.ReleaseLUT(first));
  ASSERT_NE(pool.GetLUT(0)->GetEntries(), nullptr) << "the second user keeps it";
  ASSERT_TRUE(pool.ReleaseLUT(second));
  EXPECT_FALSE(pool.IsInUse(0));
  // The last release frees the entries, while the table object stays in its place and can still be
  // asked for.
  EXPECT_EQ(pool.GetLUT(0)->GetEntries(), nullptr);
  EXPECT_EQ(pool.GetMemoryInUse(), 0u);
  // The freed entry is taken again, its object with it.
  const Table* before = pool.GetLUT(0);
  unsigned long again = 99;
  // Quite different parameters are used, so reuse of the entry does not depend on a match; the
  // pool keeps a single entry.
  ASSERT_TRUE(pool.RequestLUT(Heap(Params(0, 500, 50, 0, 400)), again));
  EXPECT_EQ(again, 0u);
  EXPECT_EQ(pool.GetLUT(0), before);
  EXPECT_EQ(pool.GetEntryQty(), 1u);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(LUTPoolTest, ParametersDifferingBeyondTheToleranceGetTheirOwnTables) {
  struct Case {
    const char* what;
    SLUTParameters other;
  };
  // Each case changes one thing in these parameters. The span start moves by 1e-9, which is beyond
  // the tolerance that the 1e-10 of the previous test stayed within.
  SLUTParameters base = Heap(Params(0, 1000, 100, 250, 400));
  SLUTParameters notChosen = base;
  notChosen.storageKind = SLUTParameters::eNotChosen;
  SLUTParameters below = base;
  below.belowValue = 801;
  const Case cases[] = {
      {"span start", Heap(Params(1e-9, 1000, 100, 250, 400))},
      {"cell count", Heap(Params(0, 1000, 101, 250, 400))},
      {"visible length", Heap(Params(0, 1000, 100, 250, 401))},
      {"pixel step", Heap(Params(0, 1000, 100, 250, 400, 2))},
      {"below value", below},
      // A window's own parameters keep the unchosen kind: never a pool's heap table.
      {"storage kind", notChosen},
  };
  for (const Case& c : cases) {
    // With a new pool for each case the base gets index 0, so a second table has to appear as
    // index 1 and the first keeps one user.
    Pool own;
    ASSERT_TRUE(own.SetMemoryLimit(Pool::kNoLimit));
    ASSERT_TRUE(own.SetMemoryType(SLUTParameters::eHeap));
    unsigned long a = 99, b = 99;
    ASSERT_TRUE(own.RequestLUT(base, a)) << c.what;
    ASSERT_TRUE(own.RequestLUT(c.other, b)) << c.what;
    EXPECT_EQ(a, 0u) << c.what;
    EXPECT_EQ(b, 1u) << c.what;
    EXPECT_EQ(own.GetUsers(0), 1) << c.what;
  }
}

TEST_F(LUTPoolTest, TheMemoryLimitRefusesATableThatWouldPassIt) {
  Pool limited;
  ASSERT_TRUE(limited.SetMemoryLimit(1000));
  ASSERT_TRUE(limited.SetMemoryType(SLUTParameters::eHeap));
  unsigned long held = 99;
  // 300 cells of two bytes take 600 of the 1000 bytes.
  ASSERT_TRUE(limited.RequestLUT(Heap(Params(0, 3000, 300, 0, 400)), held));
  ASSERT_EQ(limited.GetMemoryInUse(), 600u);
  unsigned long index = 77;
  // 201 cells need 402 bytes, and 600 + 402 = 1002 is over the limit. No entry is added and, as
  // the end of the test shows, nothing is reported.
  EXPECT_FALSE(limited.RequestLUT(Heap(Params(0, 2010, 201, 0, 400)), index));
  EXPECT_EQ(index, 77u) << "the index is untouched";
  EXPECT_EQ(limited.GetEntryQty(), 1u);
  // 200 cells need 400 bytes, which brings the total to exactly 1000: the limit itself may be
  // reached.
  EXPECT_TRUE(limited.RequestLUT(Heap(Params(0, 2000, 200, 0, 400)), index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(limited.GetMemoryInUse(), 1000u);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(LUTPoolTest, SettingsAreTakenOnceAndBadIndexesReported) {
  // The fixture has already made both settings, so these two calls fail as repeats, even though
  // the kind is the same.
  EXPECT_FALSE(pool.SetMemoryLimit(5000));
  EXPECT_FALSE(pool.SetMemoryType(SLUTParameters::eHeap));
  Pool fresh;
  // Nothing has been set on this pool yet, so here the values themselves are refused.
  EXPECT_FALSE(fresh.SetMemoryLimit(1));
  EXPECT_FALSE(fresh.SetMemoryType(SLUTParameters::eSharedSection));
  EXPECT_FALSE(fresh.SetMemoryType(SLUTParameters::eNotChosen));
  // An index for which the pool has no entry, as opposed to the release further down of an entry
  // that exists but has lost its last user.
  unsigned long index = 3;
  EXPECT_FALSE(pool.ReleaseLUT(index));
  unsigned long held = 0;
  ASSERT_TRUE(pool.RequestLUT(Heap(Params(0, 1000, 100, 0, 400)), held));
  ASSERT_TRUE(pool.ReleaseLUT(held));
  EXPECT_FALSE(pool.ReleaseLUT(held)) << "no longer in use";
  // The limit, the kind and the release each reported at their own site.
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"LUTPool", u"LUTPool", u"LUTPool"}));
}

TEST_F(LUTPoolTest, APoolWhoseKindWasNeverChosenKeepsItsTablesUnchosen) {
  Pool unchosen;
  // The limit is set but the kind is left alone, unlike in the fixture's pool.
  ASSERT_TRUE(unchosen.SetMemoryLimit(Pool::kNoLimit));
  unsigned long a = 99, b = 99;
  // So the windows' own parameters, of the unchosen kind, share its tables.
  ASSERT_TRUE(unchosen.RequestLUT(Params(0, 1000, 100, 0, 400), a));
  ASSERT_TRUE(unchosen.RequestLUT(Params(0, 1000, 100, 0, 400), b));
  EXPECT_EQ(b, a);
  // The table keeps the unchosen kind even though its entries are computed and usable; a changed
  // kind would stop later requests with the unchosen kind from matching it.
  EXPECT_EQ(unchosen.GetLUT(a)->GetParameters().storageKind, SLUTParameters::eNotChosen);
  EXPECT_EQ(Entries(*unchosen.GetLUT(a), 3), (std::vector<int>{0, 10, 20}));
}

}  // namespace
