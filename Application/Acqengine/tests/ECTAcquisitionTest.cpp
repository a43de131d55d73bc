#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Application/Acqengine/tests/ECTAcquisitionTestSupport.h"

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
