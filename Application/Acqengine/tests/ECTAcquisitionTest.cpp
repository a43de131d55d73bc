#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Acqengine/CAcquisitionProgress.h"
#include "Application/Acqengine/tests/ECTAcquisitionTestSupport.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/WinError.h"

// Heap allocations of the thread that counts them: the cycle processing must make none.
namespace {
thread_local bool g_countAllocations = false;
std::atomic<unsigned long> g_allocations{0};
}  // namespace

// None is inlined: GCC's optimiser would pair the malloc() or free() it then sees with the
// built-in operator new or delete at the call, and report a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (g_countAllocations) ++g_allocations;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// The nothrow forms too: every form that frees with free() must allocate with malloc().
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_countAllocations) ++g_allocations;
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

using ect_test::RawProbe;
using ect_test::TestEngine;

namespace {

constexpr std::int32_t kNoData = CECTAcquisition::kNoData;

acq::EctPatch Patch(double scanEnd, double indexEnd, double indexIncrement = 1.0, double indexStart = 0.0) {
  acq::EctPatch patch;
  patch.scanEnd = scanEnd;
  patch.indexStart = indexStart;
  patch.indexEnd = indexEnd;
  patch.indexIncrement = indexIncrement;
  return patch;
}

TEST(ECTAcquisitionLayout, CycleLayoutFollowsTheModuleAndTheProbe) {
  struct Case {
    const char* name;
    DWORD inputs, parsing;
    int scan, index;
    bool alarms;
    unsigned long channels, raw, cycle;
  };
  const Case cases[] = {
      // Two inputs of four, 8 parsings: 16 channels; raw data (16 + 8) words after 12 header bytes.
      {"two axes, inputs 1 and 3", 0b0101, 8, acq::eEncoder2, acq::eEncoder1, false, 16, 12 + 96, 12 + 96 + 64},
      {"with the alarm word", 0b0101, 8, acq::eEncoder2, acq::eEncoder1, true, 16, 12 + 96, 12 + 96 + 64 + 4},
      {"one line on encoder 1", 0b1111, 2, acq::eEncoder1, acq::eOff, false, 8, 8 + 40, 8 + 40 + 32},
      {"strip chart", 0b0001, 1, acq::eTime, acq::eOff, false, 1, 4 + 8, 4 + 8 + 4},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.module.inputs = c.inputs;
    engine.module.parsing = c.parsing;
    engine.SetActiveAlarmQty(c.alarms ? 2 : 0);
    engine.Configure(RawProbe({1}, 1.0), Patch(10, 1), c.scan, c.index);
    EXPECT_TRUE(engine.LayoutAccepted()) << c.name;
    EXPECT_EQ(engine.ChannelQty(), c.channels) << c.name;
    EXPECT_EQ(engine.BlockBytes(acq::eTableChannels), 4 * c.channels) << c.name;
    EXPECT_EQ(engine.RawCycleByteQty(), c.raw) << c.name;
    EXPECT_EQ(engine.CycleByteQty(), c.cycle) << c.name;
  }
}

// The DSP program outputs what the link defined: a mix per element of the mix group, active or
// not, an area per element of the area's reference group, a probe-block channel per element of
// its raw groups. Each derived block holds one entry per entry of its table.
TEST(ECTAcquisitionLayout, DerivedBlocksHoldAnEntryPerOutputTheLinkDefined) {
  TestEngine engine;
  acq::EctProbe probe = RawProbe({4, 4, 4, 2, 4}, 1.0);
  probe.sectors[2].signalType = acq::eSignalMix;
  probe.sectors[2].elements[1].active = false;
  probe.sectors[3].signalType = acq::eSignalArea;  // two elements, on a reference group of four
  probe.sectors[4].signalType = acq::eSignalBlock1;
  probe.sectors[4].elements[3].active = false;
  for (unsigned long i = 0; i < 4; ++i) {
    engine.settings.tables[acq::eTableChannels][i] = 1;
    engine.settings.tables[acq::eTableChannels][4 + i] = 2;
    engine.settings.tables[acq::eTableMix][i] = 3;
    engine.settings.tables[acq::eTableArea][i] = 4;
    engine.settings.tables[acq::eTableBlock1][i] = 5;
  }
  engine.module.inputs = 0b1111;
  engine.module.parsing = 2;
  engine.Configure(probe, Patch(10, 4), acq::eEncoder2, acq::eEncoder1);
  ASSERT_TRUE(engine.LayoutAccepted());
  const unsigned long expected[acq::eTableCount] = {32, 16, 0, 16, 0, 0, 16, 0, 0};
  for (int t = 0; t < acq::eTableCount; ++t) EXPECT_EQ(engine.BlockBytes(t), expected[t]) << t;
  EXPECT_EQ(engine.CycleByteQty(), engine.RawCycleByteQty() + 32 + 3 * 16);
}

TEST(ECTAcquisitionLayout, FinestPitchSizesTheIndexAxis) {
  auto group = [](unsigned long elements, double pitch, bool active = true) {
    acq::EctSector sector = RawProbe({elements}, pitch).sectors[0];
    sector.active = active;
    return sector;
  };
  struct Case {
    const char* name;
    std::vector<acq::EctSector> groups;
    double indexIncrement;
    double finest;
    unsigned long finestQty;
    double increment;
    unsigned long rows;
  };
  const Case cases[] = {
      {"16 x 1.5 covers 8 x 2.0", {group(8, 2.0), group(16, 1.5)}, 2.0, 1.5, 16, 1.5, 16},
      {"4 x 1.0 covers less", {group(8, 2.0), group(16, 1.5), group(4, 1.0)}, 1.5, 1.5, 16, 1.5, 16},
      {"an inactive group is not looked at", {group(8, 2.0), group(16, 1.0, false)}, 2.0, 2.0, 8, 2.0, 8},
      // nearest(2.0 / 0.6) = 3 rows per element: 0.6667, and 16 x 2.0 / 0.6667 = 48 rows.
      {"whole rows per element", {group(16, 2.0)}, 0.6, 2.0, 16, 2.0 / 3, 48},
      {"one element keeps the setup's axis", {group(1, 2.5)}, 0.5, 0.001, 1, 0.5, 8},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    acq::EctProbe probe;
    probe.sectors = c.groups;
    for (size_t s = 0; s < probe.sectors.size(); ++s) probe.sectors[s].sectorId = static_cast<unsigned long>(s + 1);
    engine.Configure(probe, Patch(10, 4, c.indexIncrement), acq::eEncoder2, acq::eEncoder1);
    EXPECT_DOUBLE_EQ(engine.FinestPitch(), c.finest) << c.name;
    EXPECT_EQ(engine.FinestQty(), c.finestQty) << c.name;
    EXPECT_NEAR(engine.IndexIncrement(), c.increment, 1e-12) << c.name;
    EXPECT_EQ(engine.GetRowQty(), c.rows) << c.name;
    EXPECT_EQ(engine.RawRowQty(), c.rows) << c.name;
  }
}

TEST(ECTAcquisitionLayout, OneLineModesTakeAWholeNumberOfElementRows) {
  TestEngine engine;
  engine.Configure(RawProbe({16}, 1.0), Patch(100, 40), acq::eEncoder1, acq::eOff);
  // k = nearest(40 / 1.0) limited to the 16 elements; one row per element.
  EXPECT_EQ(engine.GetRowQty(), 16u);
  EXPECT_EQ(engine.RawRowQty(), 1u);
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexEnd, 16.0);
  EXPECT_EQ(engine.GetDataPartSize(), 100 * engine.RawCycleByteQty());
}

TEST(ECTAcquisitionLayout, CommonBufferHalvesAndPlayback) {
  struct Case {
    DWORD dspCycles;
    unsigned long playback, maxCycles;
  };
  // 108 raw bytes, 172 a cycle.
  const Case cases[] = {
      {20, 20, (0x3FFE0 - 20 * 108) / 172},
      {400, 0x8000 / 108, (0x3FFE0 - 0x8000) / 172},  // more than 32 KB a half: cut to what fits
      {0, 0, 0x3FFE0 / 172},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.module.inputs = 0b0101;
    engine.module.parsing = 8;
    engine.module.playback = c.dspCycles;
    engine.Configure(RawProbe({1}, 1.0), Patch(10, 1), acq::eEncoder2, acq::eEncoder1);
    ASSERT_TRUE(engine.LayOut()) << c.dspCycles;
    EXPECT_EQ(engine.PlaybackCyclesPerHalf(), c.playback) << c.dspCycles;
    EXPECT_EQ(engine.MaxCycles(), c.maxCycles) << c.dspCycles;
  }
  // A parsing quantity whose cycle does not fit a half: nothing is laid out.
  TestEngine engine;
  engine.module.inputs = 0;
  engine.module.parsing = 0x10000;
  engine.Configure(RawProbe({1}, 1.0), Patch(10, 1), acq::eEncoder2, acq::eEncoder1);
  EXPECT_FALSE(engine.LayOut());
  EXPECT_EQ(engine.MaxCycles(), 0u);
  EXPECT_EQ(engine.Reports().back(), (acq_test::Report{u"ECTThreadFunctions", 311}));
}

TEST(ECTAcquisitionLayout, SpaceRequiredPerScanMode) {
  TestEngine twoAxes;
  twoAxes.Configure(RawProbe({1, 1}, 1.0), Patch(100, 50), acq::eEncoder2, acq::eEncoder1);
  const unsigned long raw = twoAxes.RawCycleByteQty();
  EXPECT_EQ(twoAxes.CalculateSpaceRequired(100, 50), raw * 5000 + 2 * 5000 * 8 + 32 * 100);

  TestEngine oneLine;
  oneLine.Configure(RawProbe({1}, 1.0), Patch(1000, 16), acq::eEncoder1, acq::eOff);
  // Rows do not count for the raw storage of a line.
  EXPECT_EQ(oneLine.CalculateSpaceRequired(1000, 16), oneLine.RawCycleByteQty() * 1000 + 16000 * 8 + 32 * 1000);

  TestEngine turns;
  turns.Configure(RawProbe({1}, 1.0), Patch(10, 4), acq::eEncoder2, acq::eTopTurn1);
  const unsigned long cycle = turns.CycleByteQty();
  EXPECT_EQ(turns.CalculateSpaceRequired(10, 4), cycle * 40000 + turns.RawCycleByteQty() * 40 + 40 * 8 + 32 * 10);
}

// Every index that comes from the setup, the link or the module is checked before it addresses
// a table, a delay line or a plane; a layout with one out of range is refused whole.
TEST(ECTAcquisitionLayout, OutOfRangeFiguresAreRefused) {
  struct Case {
    const char* name;
    std::function<void(TestEngine&, acq::EctProbe&)> spoil;
  };
  const Case cases[] = {
      {"a group the probe lacks", [](TestEngine& e, acq::EctProbe&) { e.settings.tables[acq::eTableMix][0] = 3; }},
      {"68 raw channels", [](TestEngine& e, acq::EctProbe&) { e.module.inputs = 0b1111, e.module.parsing = 17; }},
      {"a delay past the line", [](TestEngine& e, acq::EctProbe&) { e.settings.delay[1] = 401; }},
      {"an element id of 64", [](TestEngine&, acq::EctProbe& p) { p.sectors[0].elements[1].geoId = 64; }},
      {"a group id beyond the planes", [](TestEngine&, acq::EctProbe& p) { p.sectors[1].sectorId = 5; }},
      {"65 elements", [](TestEngine&, acq::EctProbe& p) { p.sectors[0] = RawProbe({65}, 1.0).sectors[0]; }},
      {"25 groups", [](TestEngine&, acq::EctProbe& p) { p = RawProbe(std::vector<unsigned long>(25, 2), 1.0); }},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    acq::EctProbe probe = RawProbe({2, 2}, 1.0);
    engine.settings.tables[acq::eTableChannels][0] = 1;
    engine.settings.tables[acq::eTableChannels][1] = 2;
    c.spoil(engine, probe);
    engine.Configure(probe, Patch(10, 2), acq::eEncoder2, acq::eEncoder1);
    EXPECT_FALSE(engine.LayoutAccepted()) << c.name;
    EXPECT_FALSE(engine.LayOut()) << c.name;
  }
  TestEngine sound;
  sound.settings.delay[1] = 400;
  sound.Configure(RawProbe({2, 2}, 1.0), Patch(10, 2), acq::eEncoder2, acq::eEncoder1);
  EXPECT_TRUE(sound.LayoutAccepted());
  EXPECT_TRUE(sound.LayOut());
}

// A patch from a hostile setup: no increment, or more cells than any storage holds.
TEST(ECTAcquisitionLayout, PatchesThatCannotBeStoredAreRefused) {
  struct Case {
    const char* name;
    double scanEnd, scanIncrement, indexEnd, indexIncrement;
    int scan, index;
  };
  const Case cases[] = {
      {"no scan increment", 10, 0, 2, 1, acq::eEncoder2, acq::eEncoder1},
      {"a negative index increment", 10, 1, 2, -1, acq::eEncoder2, acq::eEncoder1},
      {"an increment that is not a number", 10, std::nan(""), 2, 1, acq::eEncoder2, acq::eEncoder1},
      {"columns without end", 1e300, 1, 2, 1, acq::eEncoder2, acq::eEncoder1},
      {"rows without end", 10, 1, 1e300, 1e-300, acq::eEncoder2, acq::eEncoder1},
      {"a line without end", 1e300, 1e-300, 1, 1, acq::eEncoder1, acq::eOff},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    acq::EctPatch patch = Patch(c.scanEnd, c.indexEnd, c.indexIncrement);
    patch.scanIncrement = c.scanIncrement;
    engine.Configure(RawProbe({1}, 1.0), patch, c.scan, c.index);
    EXPECT_FALSE(engine.LayOut()) << c.name;
  }
  // Sizes past what 64 bits count stay past every storage instead of wrapping round.
  TestEngine engine;
  engine.Configure(RawProbe({1, 1}, 1.0), Patch(10, 2), acq::eEncoder2, acq::eEncoder1);
  EXPECT_EQ(engine.CalculateSpaceRequired(1ul << 40, 1ul << 40), ~0ul);
}

TEST(ECTAcquisitionControl, CalibrationSpansOneGroupsElements) {
  TestEngine engine;
  acq::EctProbe probe = RawProbe({2, 4, 8}, 1.5);
  engine.Configure(probe, Patch(10, 40, 0.5, 10.0), acq::eEncoder2, acq::eEncoder1);
  engine.EnableCalibration(2);
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexEnd, 22.0);
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexIncrement, 1.5);
  engine.EnableCalibration(0);  // already on: the first call's values stay saved
  engine.DisableCalibration();
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexEnd, 40.0);
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexIncrement, 0.5);
  engine.DisableCalibration();
  EXPECT_DOUBLE_EQ(engine.PatchSettings().indexEnd, 40.0);
  EXPECT_EQ(engine.PostReceiverMessage(0x8001, 1, 2), 1);  // no receiver yet
}

TEST(ECTAcquisitionControl, DspAndPaceFollowStartPauseAndStop) {
  TestEngine engine;
  engine.settings.tables[acq::eTableChannels][0] = 1;
  engine.Configure(RawProbe({1}, 1.0), Patch(4, 1), acq::eEncoder2, acq::eEncoder1);
  ASSERT_EQ(engine.Start(true), 1);
  ASSERT_EQ(engine.Pause(), 1);
  ASSERT_EQ(engine.Resume(), 1);
  ASSERT_EQ(engine.Stop(), 1);
  const std::vector<std::string> expected = {
      "control 800E0802", "control 8004082F",  // the layout asks the module
      "init",                                  // the threads are created
      "control 80040838", "stop",              // the thread starts with everything off
      "init", "control 800E0802", "control 8004082F", "storage", "start", "control 80040837",
      "control 80040838", "stop",                                  // pause
      "init", "storage", "start", "control 80040837",              // resume
      "control 80040838", "stop",                                  // stop
  };
  EXPECT_EQ(engine.module.Trace(), expected);
  EXPECT_EQ(engine.module.addresses[1], 0x00200020u);  // half A after both count words
  EXPECT_EQ(engine.module.addresses[3], 0x00200020u + engine.module.cyclesPerHalf * engine.CycleByteQty());
}

TEST(ECTAcquisitionControl, UnsupportedScanModeIsReported) {
  TestEngine engine;
  engine.Configure(RawProbe({1}, 1.0), Patch(4, 1), acq::eTime, acq::eTime);
  ASSERT_EQ(engine.GetScanMode(), static_cast<unsigned long>(acq::eTimeTime));
  const std::vector<acq_test::Report> reports = engine.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (acq_test::Report{u"ECTAcquisition", 319}));
  ASSERT_TRUE(engine.LayOut());
  engine.Process(engine.Cycle(0, 0, {}));
  EXPECT_EQ(engine.Reports().back(), (acq_test::Report{u"ECTThreadFunctions", 757}));
}

// A rotating probe's strip has wrapped once its turns passed every column; the first answer
// after that waits for the displays to take the wrap.
TEST(ECTAcquisitionControl, TopTurnWrapAround) {
  TestEngine engine;
  engine.Configure(RawProbe({1}, 1.0), Patch(4, 2), acq::eOff, acq::eTopTurn1);
  ASSERT_EQ(engine.GetColumnQty(), 4u);
  struct Step {
    unsigned long turns;
    bool in, reset, scrolled, out;
  };
  const Step steps[] = {
      {1, true, true, false, false}, {5, true, true, false, false},   // 3 columns passed
      {6, false, true, true, false},                                  // the caller asks nothing
      {6, true, false, true, false}, {6, true, true, true, false},   // still pending, then taken
      {6, true, true, true, true},   {40, true, false, true, true},
  };
  for (const Step& step : steps) {
    engine.SetTurnCount(step.turns);
    EXPECT_EQ(engine.IsTopTurnScrolled(), step.scrolled) << step.turns;
    bool wrapped = step.in;
    engine.IsPatchBufferWrappedAroundTopTurn(&wrapped, step.reset);
    EXPECT_EQ(wrapped, step.out) << step.turns;
  }
}

// ---- cycle processing -----------------------------------------------------------------------

struct CycleSpec {
  std::int32_t w1, w2;
  std::vector<std::pair<short, short>> xy;
};
struct CellSpec {
  long column, row;
  std::int32_t x;
};

TEST(ECTAcquisitionProcessing, ProcessDSPPlacesEachEntry) {
  struct Case {
    const char* name;
    std::function<void(TestEngine&)> setUp;
    std::vector<CycleSpec> cycles;
    std::vector<CellSpec> expected;
  };
  auto line = [](TestEngine& e) { e.Configure(RawProbe({1}, 1.0), Patch(8, 1), acq::eEncoder2, acq::eEncoder1); };
  const Case cases[] = {
      {"no delay: each cycle at its own cell",
       [&](TestEngine& e) { line(e); },
       {{0, 0, {{10, 1}}}, {0, 1, {{20, 2}}}, {0, 2, {{30, 3}}}},
       {{0, 0, 10}, {1, 0, 20}, {2, 0, 30}, {3, 0, kNoData}}},
      {"delay 3: the first three at the origin, then three cycles late",
       [&](TestEngine& e) { e.settings.delay[0] = 3, line(e); },
       {{0, 0, {{10, 0}}}, {0, 1, {{20, 0}}}, {0, 2, {{30, 0}}}, {0, 3, {{40, 0}}}, {0, 4, {{50, 0}}}, {0, 5, {{60, 0}}}},
       {{0, 0, 40}, {1, 0, 50}, {2, 0, 60}, {3, 0, kNoData}}},
      {"stabilisation 2: two cycles without data",
       [&](TestEngine& e) { e.settings.stab[0] = 2, line(e); },
       {{0, 0, {{10, 0}}}, {0, 1, {{20, 0}}}, {0, 2, {{30, 0}}}},
       {{0, 0, kNoData}, {1, 0, kNoData}, {2, 0, 30}}},
      {"an empty channel entry still takes its four bytes",
       [](TestEngine& e) {
         e.module.inputs = 0b0011;
         e.settings.tables[acq::eTableChannels][0] = 0;
         e.settings.tables[acq::eTableChannels][1] = 1;
         e.Configure(RawProbe({1}, 1.0), Patch(8, 1), acq::eEncoder2, acq::eEncoder1);
       },
       {{0, 0, {{10, 0}, {77, 0}}}},
       {{0, 0, 77}}},
      {"a disabled channel is shown without data",
       [&](TestEngine& e) { e.settings.enabled[0] = 0, line(e); },
       {{0, 0, {{10, 0}}}},
       {{0, 0, kNoData}}},
      // Pitch 2.0 on rows of 0.5: 4 rows per element, centred one row down; element 1 is four
      // rows below element 0 and the rows between are interpolated towards it.
      {"element interpolation",
       [](TestEngine& e) {
         e.module.inputs = 0b0011;
         e.settings.tables[acq::eTableChannels][1] = 1;
         e.Configure(RawProbe({2}, 2.0), Patch(4, 4, 0.5), acq::eEncoder2, acq::eEncoder1);
       },
       {{0, 0, {{100, 10}, {500, 50}}}},
       {{0, 0, kNoData}, {0, 1, 100}, {0, 2, 200}, {0, 3, 300}, {0, 4, 400}, {0, 5, 500}, {0, 6, kNoData}}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    c.setUp(engine);
    ASSERT_TRUE(engine.LayOut()) << c.name;
    for (const CycleSpec& cycle : c.cycles) engine.Process(engine.Cycle(cycle.w1, cycle.w2, cycle.xy));
    for (const CellSpec& cell : c.expected) {
      EXPECT_EQ(engine.XY(0, cell.column, cell.row).first, cell.x) << c.name << " at " << cell.column << "," << cell.row;
    }
    EXPECT_TRUE(engine.Reports().empty()) << c.name;
  }
}

TEST(ECTAcquisitionProcessing, StabilisationCountsDownByTheTurnStep) {
  TestEngine engine;
  engine.settings.tables[acq::eTableChannels][0] = 1;
  engine.Configure(RawProbe({1}, 1.0), Patch(8, 1), acq::eEncoder2, acq::eEncoder1);
  ASSERT_TRUE(engine.LayOut());
  engine.SetStabilisation(1, 1, 3);
  engine.Process(engine.Cycle(0, 0, {{5, 5}}));
  EXPECT_EQ(engine.Stabilisation(1), 0u);
}

TEST(ECTAcquisitionProcessing, CycleCellPerScanMode) {
  struct Case {
    const char* name;
    int scan, index;
    int inverse;  // encoder index whose polarity is inverted, or -1
    std::int32_t w1, w2;
    unsigned long quantity;
    long column, row;
  };
  // Scan increment 10 on encoders of one step: 10 steps a column; nearest(2.5) = 3.
  const Case cases[] = {
      {"encoder 2 scans, encoder 1 indexes", acq::eEncoder2, acq::eEncoder1, -1, 2, 25, 0, 3, 2},
      {"an inverted encoder 2", acq::eEncoder2, acq::eEncoder1, 1, 2, -25, 0, 3, 2},
      {"encoder 1 scans, encoder 2 indexes", acq::eEncoder1, acq::eEncoder2, -1, 25, 1, 0, 3, 1},
      {"a line on encoder 2 reads word 1", acq::eEncoder2, acq::eOff, 1, -25, 0, 0, 3, 0},
      {"a line on encoder 1", acq::eEncoder1, acq::eOff, -1, 34, 0, 0, 3, 0},
      {"strip chart by the cycle count", acq::eTime, acq::eOff, -1, 0, 0, 13, 3, 0},
      {"the strip wraps to column 0", acq::eTime, acq::eOff, -1, 0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    if (c.inverse >= 0) engine.SetInversePolarity(static_cast<unsigned long>(c.inverse));
    acq::EctPatch patch = Patch(100, 4);
    patch.scanIncrement = 10;
    engine.Configure(RawProbe({1}, 1.0), patch, c.scan, c.index);
    ASSERT_EQ(engine.GetColumnQty(), 10u) << c.name;
    ASSERT_TRUE(engine.LayOut()) << c.name;
    engine.SetQuantity(c.quantity);
    const std::vector<BYTE> cycle = engine.Cycle(c.w1, c.w2, {{42, 0}});
    engine.Process(cycle);
    const unsigned long raw = engine.RawCycleByteQty();
    const unsigned long rawRow = engine.RawRowQty() > 1 ? static_cast<unsigned long>(c.row) : 0;
    EXPECT_EQ(std::memcmp(engine.Raw() + (rawRow * 10 + c.column) * raw, cycle.data(), raw), 0) << c.name;
    EXPECT_EQ(engine.XY(0, c.column, c.row).first, 42) << c.name;
    EXPECT_EQ(engine.GetAcquisitionQuantity(), c.quantity + 1) << c.name;
  }
}

// Each resume lets the groups settle again before their values are shown.
TEST(ECTAcquisitionProcessing, ResumeRestartsTheSettling) {
  TestEngine engine;
  engine.settings.tables[acq::eTableChannels][0] = 1;
  engine.settings.stab[0] = 2;
  engine.Configure(RawProbe({1}, 1.0), Patch(8, 1), acq::eEncoder2, acq::eEncoder1);
  ASSERT_EQ(engine.Start(true), 1);
  auto processThree = [&](int first) {
    ASSERT_EQ(engine.Pause(), 1);
    std::vector<BYTE> half;
    for (int k = first; k < first + 3; ++k) {
      const std::vector<BYTE> cycle = engine.Cycle(0, k, {{static_cast<short>(10 + k), 0}});
      half.insert(half.end(), cycle.begin(), cycle.end());
    }
    std::memcpy(engine.HalfData(true), half.data(), half.size());
    const std::uint16_t count = 3;
    std::memcpy(engine.CommonBuffer(), &count, 2);
    engine.ProcessData();
  };
  processThree(0);
  ASSERT_EQ(engine.Resume(), 1);
  processThree(3);
  const std::int32_t expected[6] = {kNoData, kNoData, 12, kNoData, kNoData, 15};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(engine.XY(0, k, 0).first, expected[k]) << k;
}

class CountingHandler : public IEventHandler<unsigned long, unsigned long> {
 public:
  explicit CountingHandler(int* fired) : m_fired(fired) {}
  void Invoke(unsigned long first, unsigned long second) override { *m_fired += first == 0 && second == 0; }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }

 private:
  int* m_fired;
};

// After every processed half, while enabled, balanced and with a filter on.
TEST(ECTAcquisitionProcessing, SaturationNotification) {
  struct Case {
    bool enabled, balanced, filter;
    int fired;
  };
  const Case cases[] = {{true, true, true, 1}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}};
  for (const Case& c : cases) {
    TestEngine engine;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    acq::EctProbe probe = RawProbe({1}, 1.0);
    probe.sectors[0].filterTypes[1] = c.filter ? 2 : 0;
    engine.Configure(probe, Patch(4, 1), acq::eEncoder2, acq::eEncoder1);
    int fired = 0;
    engine.SaturationEvent()->Register(new CountingHandler(&fired));
    ASSERT_EQ(engine.Start(true), 1);
    ASSERT_EQ(engine.Pause(), 1);
    engine.SetSaturationEventState(c.enabled);
    engine.SetIsBalanced(c.balanced);
    const std::vector<BYTE> cycle = engine.Cycle(0, 1, {{1, 1}});
    std::memcpy(engine.HalfData(true), cycle.data(), cycle.size());
    const std::uint16_t one = 1;
    std::memcpy(engine.CommonBuffer(), &one, 2);
    engine.ProcessData();
    EXPECT_EQ(fired, c.fired) << c.enabled << c.balanced << c.filter;
    EXPECT_EQ(engine.XY(0, 1, 0).first, 1);
  }
}

TEST(ECTAcquisitionProcessing, AHalfIsProcessedWithoutAllocating) {
  struct Case {
    const char* name;
    int scan, index;
  };
  const Case cases[] = {{"two axes with element rows", acq::eEncoder2, acq::eEncoder1},
                        {"rotating probe", acq::eEncoder2, acq::eTopTurn1}};
  for (const Case& c : cases) {
    TestEngine engine;
    engine.module.inputs = 0b0011;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    engine.settings.tables[acq::eTableChannels][1] = 1;
    engine.settings.delay[0] = 3;
    engine.settings.stab[0] = 2;
    engine.Configure(RawProbe({2}, 2.0), Patch(8, 4, 0.5), c.scan, c.index);
    ASSERT_EQ(engine.Start(true), 1) << c.name;
    ASSERT_EQ(engine.Pause(), 1) << c.name;
    std::vector<BYTE> half;
    for (int k = 0; k < 200; ++k) {
      const std::vector<BYTE> cycle = engine.Cycle(k / 10, k % 8, {{static_cast<short>(k), 1}, {2, 3}});
      half.insert(half.end(), cycle.begin(), cycle.end());
    }
    std::memcpy(engine.HalfData(true), half.data(), half.size());
    const std::uint16_t count = 200;
    std::memcpy(engine.CommonBuffer(), &count, 2);
    g_allocations = 0;
    g_countAllocations = true;
    engine.ProcessData();
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0u) << c.name;
    EXPECT_GT(engine.GetAcquisitionQuantity(), 0u) << c.name;
  }
}

// The link keeps 64 channel flags and the area table has 96 entries: entries past the flags are
// stored without asking the link for a flag it does not have.
TEST(ECTAcquisitionProcessing, AreaEntriesPastTheChannelFlags) {
  TestEngine engine;
  acq::EctProbe probe = RawProbe({1, 35, 35}, 0.0);
  probe.sectors[1].signalType = probe.sectors[2].signalType = acq::eSignalArea;
  engine.settings.tables[acq::eTableChannels][0] = 1;
  for (unsigned long i = 0; i < 70; ++i) engine.settings.tables[acq::eTableArea][i] = i < 35 ? 2 : 3;
  engine.settings.enabled[3] = 0;
  engine.Configure(probe, Patch(4, 1), acq::eEncoder2, acq::eEncoder1);
  ASSERT_TRUE(engine.LayOut());
  ASSERT_EQ(engine.BlockBytes(acq::eTableArea), 70u * 4);
  std::vector<BYTE> cycle = engine.Cycle(0, 0, {{1, 1}});
  // Every area element lies on cell (0, 0): the last one written there is the group's last entry.
  for (short i = 0; i < 70; ++i) {
    std::memcpy(cycle.data() + engine.RawCycleByteQty() + 4 + 4 * i, &i, 2);
  }
  engine.Process(cycle);
  EXPECT_LT(engine.settings.asked, 64u);
  EXPECT_EQ(engine.XY(1, 0, 0).first, 34);
  EXPECT_EQ(engine.XY(2, 0, 0).first, 69);
}

TEST(ECTAcquisitionProcessing, ATurnKeepsItsFirst20000Cycles) {
  std::vector<BYTE> storage(2 * CTopTurnBuffer::kCyclesPerBuffer * 4, 0);
  CTopTurnBuffer turn;
  turn.SetBuffers(storage.data(), storage.data() + storage.size() / 2);
  turn.m_cycleByteQty = 4;
  turn.Reset();
  for (std::uint32_t k = 0; k < CTopTurnBuffer::kCyclesPerBuffer; ++k) {
    ASSERT_TRUE(turn.Append(reinterpret_cast<const BYTE*>(&k)));
  }
  const std::uint32_t extra = 0xABCDEF01;
  EXPECT_FALSE(turn.Append(reinterpret_cast<const BYTE*>(&extra)));
  EXPECT_EQ(turn.m_cycleCount, CTopTurnBuffer::kCyclesPerBuffer);
  std::uint32_t last;
  std::memcpy(&last, storage.data() + storage.size() / 2 - 4, 4);
  EXPECT_EQ(last, CTopTurnBuffer::kCyclesPerBuffer - 1);
  EXPECT_EQ(storage[storage.size() / 2], 0);  // the other buffer untouched
  // A reset restarts the collection but keeps the buffers and the cycle size.
  turn.Reset();
  EXPECT_EQ(turn.m_cycleCount, 0u);
  EXPECT_EQ(turn.m_current, storage.data());
  EXPECT_EQ(turn.m_cycleByteQty, 4u);
}

// A rotating probe: a turn's cycles are collected, then spread over the rows during the next
// turn; the rows between two written cells are interpolated.
TEST(ECTAcquisitionProcessing, TopTurnCyclesAreSpreadOverTheRows) {
  struct Case {
    const char* name;
    unsigned long cyclesPerTurn;
    std::vector<CellSpec> expected;
  };
  const Case cases[] = {
      // 2 cycles on 4 rows: a row step of 2, the middle row interpolated.
      {"fewer cycles than rows", 2, {{0, 0, 100}, {0, 1, 150}, {0, 2, 200}, {0, 3, kNoData}}},
      // 8 cycles on 4 rows: a row step of 0.5, a cycle processed only where the nearest row changes.
      {"more cycles than rows", 8, {{0, 0, 100}, {0, 1, 125}, {0, 2, 175}, {0, 3, 225}}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    engine.settings.tables[acq::eTableChannels][0] = 1;
    engine.Configure(RawProbe({1}, 1.0), Patch(4, 4), acq::eEncoder2, acq::eTopTurn1);
    ASSERT_EQ(engine.GetScanMode(), static_cast<unsigned long>(acq::eEnc2TopTurn1)) << c.name;
    ASSERT_TRUE(engine.LayOut()) << c.name;
    // Turn markers 1, 2, 3: turn 1 is collected, spread during turn 2, finished at marker 3.
    std::vector<BYTE> half;
    unsigned long count = 0;
    for (std::int32_t marker = 1; marker <= 3; ++marker) {
      for (unsigned long k = 0; k < c.cyclesPerTurn; ++k) {
        const short x = static_cast<short>(100 + 25 * k * (c.cyclesPerTurn == 2 ? 4 : 1));
        const std::vector<BYTE> cycle = engine.Cycle(marker, 0, {{x, 0}});
        half.insert(half.end(), cycle.begin(), cycle.end());
        ++count;
        if (marker == 3) break;
      }
    }
    (void)count;
    // Processed through ProcessData, as the acquisition thread does, from half A.
    ASSERT_TRUE(engine.Start(true));
    ASSERT_TRUE(engine.Pause());
    std::memcpy(engine.HalfData(true), half.data(), half.size());
    const std::uint16_t cycles = static_cast<std::uint16_t>(half.size() / engine.CycleByteQty());
    std::memcpy(engine.CommonBuffer(), &cycles, 2);
    engine.ProcessData();
    EXPECT_EQ(engine.GetLastTopTurnSampleQty(), c.cyclesPerTurn) << c.name;
    for (const CellSpec& cell : c.expected) {
      EXPECT_EQ(engine.XY(0, cell.column, cell.row).first, cell.x) << c.name << " row " << cell.row;
    }
  }
}

}  // namespace

// ---- end to end on a fake DSP ----------------------------------------------------------------

namespace {

bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 3000) {
  for (int waited = 0; waited < milliseconds; waited += 1) {
    if (condition()) return true;
    Sleep(1);
  }
  return condition();
}

std::uint32_t Load32(const BYTE* at) { return std::atomic_ref<const std::uint32_t>(*reinterpret_cast<const std::uint32_t*>(at)).load(); }
std::uint16_t Load16(const BYTE* at) { return std::atomic_ref<const std::uint16_t>(*reinterpret_cast<const std::uint16_t*>(at)).load(); }

// A data file in a temporary stream; its data group starts after a preamble of 64 bytes.
class FakeDataFile : public acq::EctDataFile {
 public:
  explicit FakeDataFile(bool allocates = true) : m_allocates(allocates) {
    const std::vector<BYTE> preamble(64, 0xEE);
    std::fwrite(preamble.data(), 1, preamble.size(), m_file);
  }
  ~FakeDataFile() override { std::fclose(m_file); }
  bool Allocate(unsigned long size, unsigned long* position) override {
    if (!m_allocates) return false;
    *position = m_end;
    m_end += size;
    return true;
  }
  FILE* Stream() override { return m_file; }
  bool ReplaceItemValue(unsigned short tag, unsigned long value) override {
    items.emplace_back(tag, value);
    return true;
  }
  unsigned long ItemValue(unsigned short tag) override {
    for (const auto& item : items) {
      if (item.first == tag) return item.second;
    }
    return 0;
  }
  POINT LastAcquiredPosition() override { return POINT{9, 2}; }
  unsigned long AcquisitionQuantity() override { return 30; }
  std::vector<BYTE> Bytes(unsigned long position, unsigned long size) {
    std::vector<BYTE> bytes(size);
    std::fseek(m_file, static_cast<long>(position), SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, size, m_file));
    return bytes;
  }

  std::vector<std::pair<unsigned short, unsigned long>> items;

 private:
  bool m_allocates;
  FILE* m_file = std::tmpfile();
  unsigned long m_end = 64;
};

// The DSP in playback: takes each playback half the engine hands over, turns its raw parts into
// whole cycles (the channel's X/Y is the raw data word after the status word) in the next
// acquisition half, hands the playback half back and raises the interrupt.
class PlaybackDsp {
 public:
  explicit PlaybackDsp(TestEngine& engine) : m_engine(engine), m_thread([this] { Run(); }) {}
  ~PlaybackDsp() {
    m_stop = true;
    m_thread.join();
  }
  std::vector<unsigned long> Halves() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_halves;
  }
  bool ReaderAnswered() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_readerAnswered;
  }

 private:
  void Run() {
    bool acquisitionA = true;
    while (!m_stop) {
      for (int half = 0; half < 2 && m_engine.module.playing; ++half) {
        const std::uint32_t count = Load32(m_engine.PlaybackCount(half));
        if (count == 0) continue;
        BYTE* out = m_engine.HalfData(acquisitionA);
        const unsigned long raw = m_engine.RawCycleByteQty(), cycle = m_engine.CycleByteQty();
        for (std::uint32_t k = 0; k < count; ++k) {
          const BYTE* in = m_engine.PlaybackHalf(half) + k * raw;
          std::memset(out + k * cycle, 0, cycle);
          std::memcpy(out + k * cycle, in, raw);
          std::memcpy(out + k * cycle + raw, in + raw - 4, 4);
        }
        {
          std::lock_guard<std::mutex> lock(m_lock);
          m_halves.push_back(count);
          void *plane = nullptr, *alarms = nullptr;
          bool wrapped = false;
          m_readerAnswered = m_readerAnswered || m_engine.GetReadings(&plane, &alarms, 0, nullptr, &wrapped, true);
        }
        std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(m_engine.PlaybackCount(half))).store(0);
        std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(m_engine.CommonBuffer() + (acquisitionA ? 0 : 16)))
            .store(static_cast<std::uint16_t>(count));
        acquisitionA = !acquisitionA;
        SetEvent(m_engine.boundEvent);
      }
      Sleep(1);
    }
  }

  TestEngine& m_engine;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<unsigned long> m_halves;
  bool m_readerAnswered = false;
  std::thread m_thread;
};

class RecordingProgress : public CAcquisitionProgress {
 public:
  void Open(unsigned long id, long high) override { opened.emplace_back(id, high); }
  bool SetPosition(long position) override {
    last = position;
    return cancelAt < 0 || position < cancelAt;
  }
  long cancelAt = -1;  // the position at which the user cancels
  void Warn(unsigned long messageId) override { warnings.push_back(messageId); }
  std::vector<std::pair<unsigned long, long>> opened;
  std::vector<unsigned long> warnings;
  long last = -1;
};

class ECTAcquisitionEndToEnd : public testing::Test {
 protected:
  static constexpr long kColumns = 10, kRows = 4;

  void SetUp() override {
    engine.settings.tables[acq::eTableChannels][0] = 1;
    engine.SetActiveAlarmQty(1);
    engine.Configure(RawProbe({4}, 1.0), Patch(kColumns, 4), acq::eEncoder2, acq::eEncoder1);
    ASSERT_EQ(engine.GetColumnQty(), static_cast<unsigned long>(kColumns));
    ASSERT_EQ(engine.GetRowQty(), static_cast<unsigned long>(kRows));
    ASSERT_EQ(engine.Start(true), 1);
  }

  // Cycle k lies at column k mod 10, row k / 10; its channel reads X = 7k + 1, Y = -k and its raw
  // data word after the status word carries the same pair, as the DSP's playback expects.
  std::vector<BYTE> CycleOf(int k) const {
    const short x = static_cast<short>(7 * k + 1), y = static_cast<short>(-k);
    std::vector<BYTE> cycle = engine.Cycle(k / kColumns, k % kColumns, {{x, y}}, 0x100u + k);
    std::memcpy(cycle.data() + engine.RawCycleByteQty() - 4, &x, 2);
    std::memcpy(cycle.data() + engine.RawCycleByteQty() - 2, &y, 2);
    return cycle;
  }

  // The DSP fills one acquisition half with cycles first..first+count-1 and interrupts.
  void FillHalf(bool halfA, int first, int count) {
    for (int k = 0; k < count; ++k) {
      const std::vector<BYTE> cycle = CycleOf(first + k);
      std::memcpy(engine.HalfData(halfA) + k * engine.CycleByteQty(), cycle.data(), cycle.size());
    }
    BYTE* word = engine.CommonBuffer() + (halfA ? 0 : 16);
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).store(static_cast<std::uint16_t>(count));
    SetEvent(engine.boundEvent);
    ASSERT_TRUE(WaitUntil([&] { return Load16(word) == 0; }));
  }

  // The raw storage as exported: cells row by row, empty ones all 0x66.
  std::vector<BYTE> ExpectedRaw() const {
    std::vector<BYTE> bytes;
    for (int k = 0; k < kColumns * kRows; ++k) {
      if (k < 30) {
        const std::vector<BYTE> cycle = CycleOf(k);
        bytes.insert(bytes.end(), cycle.begin(), cycle.begin() + engine.RawCycleByteQty());
      } else {
        bytes.insert(bytes.end(), engine.RawCycleByteQty(), 0x66);
      }
    }
    return bytes;
  }

  void ExpectPlanesHoldTheCycles() {
    for (int k = 0; k < kColumns * kRows; ++k) {
      const auto xy = engine.XY(0, k % kColumns, k / kColumns);
      if (k < 30) {
        EXPECT_EQ(xy, std::make_pair(7 * k + 1, -k)) << "cell " << k;
      } else {
        EXPECT_EQ(xy.first, kNoData) << "cell " << k;
      }
    }
  }

  TestEngine engine;
};

TEST_F(ECTAcquisitionEndToEnd, HalvesFillTheFiveStorages) {
  EXPECT_EQ(engine.module.addresses[0], 0x00200000u);
  EXPECT_EQ(engine.module.addresses[2], 0x00200010u);
  EXPECT_EQ(engine.module.cyclesPerHalf, engine.MaxCycles());
  EXPECT_TRUE(engine.module.paceOn);
  FillHalf(true, 0, 15);
  FillHalf(false, 15, 15);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 30u);

  const std::vector<BYTE> raw = ExpectedRaw();
  EXPECT_EQ(std::memcmp(engine.Raw(), raw.data(), raw.size()), 0);
  ExpectPlanesHoldTheCycles();
  for (long column = 0; column < kColumns; ++column) {
    std::uint32_t alarm;
    std::memcpy(&alarm, engine.Alarms() + 4 * column, 4);
    EXPECT_EQ(alarm, 0x100u + 20 + column) << column;  // the column's last cycle
  }

  void *plane = nullptr, *alarms = nullptr;
  bool wrapped = true;
  EXPECT_TRUE(engine.GetReadings(&plane, &alarms, 0, nullptr, &wrapped, true));
  EXPECT_EQ(alarms, engine.Alarms());
  EXPECT_FALSE(engine.GetReadings(&plane, &alarms, 1, nullptr, &wrapped, true));  // one plane only
  EXPECT_EQ(plane, nullptr);
  // The second set of planes lies past the storage: the rectangle, but no plane.
  RECT rectangle{9, 9, 9, 9};
  plane = &rectangle;
  EXPECT_FALSE(engine.GetS4DataAcquired(&plane, 0, rectangle, &wrapped, true));
  EXPECT_EQ(plane, nullptr);
  EXPECT_EQ(rectangle.top, kRows);
  EXPECT_EQ(rectangle.right, kColumns);
  EXPECT_EQ(rectangle.left + rectangle.bottom, 0);
  std::int32_t* planes[1] = {};
  const unsigned long ids[1] = {0};
  unsigned char status = 0xFF;
  EXPECT_TRUE(engine.GetDataAcquired(planes, ids, 1, nullptr, &wrapped, false, &status));
  EXPECT_NE(planes[0], nullptr);
  EXPECT_EQ(status, 0);
  void* display = nullptr;
  unsigned long size = 0;
  EXPECT_TRUE(engine.GetDisplayBuffer(&display, size));
  EXPECT_EQ(size, 32u * kColumns);

  // Cleaning puts every storage back to its first content: no data in raw and X/Y, zero in the
  // display and alarm storages.
  std::memset(const_cast<BYTE*>(engine.Display()), 0x5A, size);
  ASSERT_TRUE(engine.Pause());
  engine.CleanStorage();
  const std::vector<BYTE> noData(raw.size(), 0x66);
  EXPECT_EQ(std::memcmp(engine.Raw(), noData.data(), noData.size()), 0);
  EXPECT_EQ(engine.XY(0, 3, 1).first, kNoData);
  const std::vector<BYTE> zero(size, 0);
  EXPECT_EQ(std::memcmp(engine.Display(), zero.data(), size), 0);
  EXPECT_EQ(std::memcmp(engine.Alarms(), zero.data(), 4 * kColumns), 0);
  EXPECT_TRUE(engine.Reports().empty());
}

// A link whose zones name the client that asked: the engine's own registration is 7.
class ZoneLink : public acq_test::RecordingLink {
 public:
  unsigned long RegisterClient() override { return 7; }
  void UnregisterClient(unsigned long client) override { unregistered = client; }
  Zone GetNewZone(unsigned long client) override { return Named(client, 1); }
  Zone GetFullZone(unsigned long client) override { return Named(client, 2); }
  static Zone Named(unsigned long client, LONG kind) {
    return {{kind, static_cast<LONG>(client), 0, 0}, {0, 0}, {0, 0}};
  }
  unsigned long unregistered = 0;
};

TEST(ECTAcquisitionZones, ReadersGiveTheZoneOfTheirClient) {
  ZoneLink link;
  {
    TestEngine engine(&link);
    engine.settings.tables[acq::eTableChannels][0] = 1;
    engine.SetActiveAlarmQty(1);
    engine.Configure(RawProbe({4}, 1.0), Patch(10, 4), acq::eEncoder2, acq::eEncoder1);
    ASSERT_EQ(engine.Start(true), 1);
    const std::vector<BYTE> cycle = engine.Cycle(0, 0, {{1, 2}}, 0x100u);
    std::memcpy(engine.HalfData(true), cycle.data(), cycle.size());
    BYTE* word = engine.CommonBuffer();
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).store(1);
    SetEvent(engine.boundEvent);
    ASSERT_TRUE(WaitUntil([&] { return Load16(word) == 0; }));

    std::int32_t* planes[1] = {};
    const unsigned long ids[1] = {0};
    CAcquisitionDataLink::Zone zone{};
    void *plane = nullptr, *alarms = nullptr;
    auto named = [](const CAcquisitionDataLink::Zone& z) {
      return std::pair<long, long>(z.rectangle.left, z.rectangle.top);
    };
    ASSERT_TRUE(engine.GetDataAcquired(planes, ids, 1, &zone, nullptr, false, nullptr));
    EXPECT_EQ(named(zone), std::make_pair(1L, 7L)) << "the new zone of the engine's own registration";
    ASSERT_TRUE(engine.GetDataAcquired(planes, ids, 1, &zone, nullptr, true, nullptr, 3));
    EXPECT_EQ(named(zone), std::make_pair(2L, 3L)) << "the full zone of client 3";
    ASSERT_TRUE(engine.GetReadings(&plane, &alarms, 0, &zone, nullptr, false));
    EXPECT_EQ(named(zone), std::make_pair(1L, 7L)) << "the zone the last new-zone read took";
    ASSERT_TRUE(engine.GetReadings(&plane, &alarms, 0, &zone, nullptr, true));
    EXPECT_EQ(named(zone), std::make_pair(2L, 7L));
  }
  EXPECT_EQ(link.unregistered, 7u) << "the engine leaves the zone when it ends";
}

TEST_F(ECTAcquisitionEndToEnd, ExportReloadAndReplay) {
  FillHalf(true, 0, 15);
  FillHalf(false, 15, 15);
  const std::vector<BYTE> raw = ExpectedRaw();

  EXPECT_EQ(engine.ExportRawData(nullptr, 0), static_cast<long>(0x80004005));
  RecordingProgress progress;
  engine.SetProgress(&progress);
  FakeDataFile file;
  ASSERT_EQ(engine.ExportRawData(&file, 0), S_OK);
  ASSERT_EQ(file.items.size(), 1u);
  EXPECT_EQ(file.items[0].first, 0x41DA);
  EXPECT_EQ(file.items[0].second, 64u);
  EXPECT_EQ(file.Bytes(64, raw.size() + 1), raw);  // the block and nothing after it
  EXPECT_EQ(file.Bytes(0, 64), std::vector<BYTE>(64, 0xEE));
  FakeDataFile full(false);
  EXPECT_EQ(engine.ExportRawData(&full, 0), static_cast<long>(0x80004005));
  EXPECT_TRUE(full.items.empty());

  // A block cut short loads nothing: the raw storage holds no half of it.
  FakeDataFile cut;
  std::fwrite(raw.data(), 1, raw.size() / 2, cut.Stream());
  cut.ReplaceItemValue(0x41DA, 64);
  EXPECT_EQ(engine.Reload(&cut, true, engine.GetDataPartSize()), static_cast<long>(0x80004005));
  EXPECT_EQ(std::memcmp(engine.Raw(), std::vector<BYTE>(raw.size(), 0x66).data(), raw.size()), 0);

  // Data larger than the patch's storage: only the setup is used.
  EXPECT_EQ(engine.Reload(&file, true, engine.StorageNeeded() + 1), static_cast<long>(0x80004005));
  EXPECT_EQ(progress.warnings, std::vector<unsigned long>{2003});
  EXPECT_EQ(engine.Reload(nullptr, true, 0), static_cast<long>(0x80070057));
  EXPECT_EQ(engine.Reload(&file, false, 0), static_cast<long>(0x80004005));

  engine.CleanStorageToDataByte();
  ASSERT_EQ(engine.Reload(&file, true, engine.GetDataPartSize()), S_OK);
  EXPECT_EQ(std::memcmp(engine.Raw(), raw.data(), raw.size()), 0);
  EXPECT_EQ(engine.GetAcquisitionQuantity(), 30u);
  EXPECT_EQ(engine.GetPauseCount(), 1u);  // however often it reloaded

  // The replay sends the 30 stored cycles in halves of 16 and 14 and the planes are rebuilt;
  // it looks at all 40 cells, 4 seconds at 10 cycles a second: long enough to show its progress.
  engine.settings.rate = 10;
  {
    PlaybackDsp dsp(engine);
    engine.SendBackDSPData(0);
    EXPECT_EQ(dsp.Halves(), (std::vector<unsigned long>{16, 14}));
    EXPECT_FALSE(dsp.ReaderAnswered());  // the displays get nothing while the planes are rebuilt
  }
  ExpectPlanesHoldTheCycles();
  EXPECT_TRUE(engine.IsPaused());
  EXPECT_FALSE(engine.module.playing);
  const unsigned long block = static_cast<unsigned long>(raw.size());
  EXPECT_EQ(progress.opened,
            (std::vector<std::pair<unsigned long, long>>{{2002, block}, {2009, block}, {2009, block}, {2010, 4}}));
  EXPECT_EQ(progress.last, 4);
  // The only error is the block cut short.
  EXPECT_EQ(engine.Reports(), (std::vector<acq_test::Report>{{u"FileIO", 209}}));
}

// The user cancels the replay's progress after its first second: what is packed goes out and the
// sending ends.
TEST_F(ECTAcquisitionEndToEnd, ACancelledProgressEndsTheReplayEarly) {
  FillHalf(true, 0, 15);
  FillHalf(false, 15, 15);
  ASSERT_TRUE(engine.Pause());
  RecordingProgress progress;
  progress.cancelAt = 1;
  engine.SetProgress(&progress);
  engine.settings.rate = 10;
  PlaybackDsp dsp(engine);
  engine.SendBackDSPData(0);
  // The first ten cells looked at, column by column over four rows, hold eight cycles.
  EXPECT_EQ(dsp.Halves(), (std::vector<unsigned long>{8}));
  EXPECT_EQ(progress.last, 4);  // the end is still shown
}

// A DSP that never takes a playback half: the replay gives up after its bounded wait instead of
// holding the caller.
TEST_F(ECTAcquisitionEndToEnd, ReplayWithoutADspEndsWithinItsWait) {
  FillHalf(true, 0, 15);
  FillHalf(false, 15, 15);
  ASSERT_TRUE(engine.Pause());
  engine.SendBackDSPData(0);
  EXPECT_TRUE(engine.IsPaused());
  EXPECT_FALSE(engine.module.playing);
  ASSERT_FALSE(engine.Reports().empty());
  EXPECT_EQ(engine.Reports().front().second, 1560u);
  // Nothing was acquired: the restoring replay of an empty patch does nothing at all.
  TestEngine idle;
  idle.SendBackDSPData(1);
  EXPECT_TRUE(idle.module.Trace().empty());
}

// A strip stores each cycle at the column its count reaches, the replayed ones too: a wrapped
// strip is replayed from its oldest column, so that every column gets its own cycle back, on the
// first replay as on later ones.
TEST(ECTAcquisitionStripReplay, EveryColumnGetsItsOwnCycleBack) {
  constexpr int kStripColumns = 10, kCycles = 37;
  TestEngine engine;
  engine.settings.tables[acq::eTableChannels][0] = 1;
  engine.Configure(RawProbe({1}, 1.0), Patch(kStripColumns, 1), acq::eTime, acq::eOff);
  ASSERT_EQ(engine.GetColumnQty(), static_cast<unsigned long>(kStripColumns));
  ASSERT_EQ(engine.Start(true), 1);
  // Cycle k reads X = 7k + 1, in its channel and in its raw data as the playback expects.
  bool halfA = true;
  for (int first = 0; first < kCycles; first += 15) {
    const int count = std::min(15, kCycles - first);
    for (int k = 0; k < count; ++k) {
      const short x = static_cast<short>(7 * (first + k) + 1);
      std::vector<BYTE> cycle = engine.Cycle(0, 0, {{x, 0}});
      std::memcpy(cycle.data() + engine.RawCycleByteQty() - 4, &x, 2);
      std::memcpy(engine.HalfData(halfA) + k * engine.CycleByteQty(), cycle.data(), cycle.size());
    }
    BYTE* word = engine.CommonBuffer() + (halfA ? 0 : 16);
    std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).store(static_cast<std::uint16_t>(count));
    SetEvent(engine.boundEvent);
    ASSERT_TRUE(WaitUntil([&] { return Load16(word) == 0; }));
    halfA = !halfA;
  }
  ASSERT_EQ(engine.GetAcquisitionQuantity(), static_cast<unsigned long>(kCycles));
  auto expectLastCycles = [&](const char* when) {
    for (int column = 0; column < kStripColumns; ++column) {
      const int last = column + 10 * ((kCycles - 1 - column) / 10);
      EXPECT_EQ(engine.XY(0, column, 0).first, 7 * last + 1) << when << ", column " << column;
    }
  };
  expectLastCycles("acquired");
  for (const char* when : {"first replay", "second replay"}) {
    {
      PlaybackDsp dsp(engine);
      engine.SendBackDSPData(1);
      EXPECT_EQ(dsp.Halves(), (std::vector<unsigned long>{kStripColumns}));
    }
    expectLastCycles(when);
    EXPECT_EQ(engine.GetAcquisitionQuantity(), static_cast<unsigned long>(kCycles));
  }
  EXPECT_TRUE(engine.Reports().empty());
}

}  // namespace
