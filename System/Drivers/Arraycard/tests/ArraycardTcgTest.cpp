/*
 * Stores time-corrected gain curves and gain tables through the driver, applies them, and compares
 * the stored records, the context registers and the tables the simulated module received. Storing
 * corrects a record and sets enable bits; a separate apply call sends the tables and writes their
 * start and step, so checks on those have to follow an apply. Times are in nanoseconds and gains
 * in tenths of a dB, while the start and step registers count 10 ns. The last tests cover the gate
 * that a table can follow and the acquisition rate, which reads sizes from the same context
 * registers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace {

using namespace arraycard_test;

using Points = std::vector<std::pair<DWORD, WORD>>;

// Times are in ns and gains in tenths of a dB. The points must fit the record's fixed array, as
// they are copied without a limit here.
TAcqTCG Curve(WORD first, WORD last, const Points& points, DWORD offset = 0, BYTE form = 0, BYTE enable = 1) {
  TAcqTCG curve{};
  curve.first = first;
  curve.last = last;
  curve.enable = enable;
  curve.form = form;
  curve.timeOffset = offset;
  curve.pointCount = static_cast<WORD>(points.size());
  for (size_t j = 0; j < points.size(); ++j) curve.points[j] = {points[j].first, points[j].second, 0};
  return curve;
}

class ArraycardTcg : public ::testing::Test {
 protected:
  // Returns the curve as the driver corrected it, not as it was sent. The reply has its full size
  // even for a refused curve, so a caller that cares about refusal must pass status.
  TAcqTCG Store(const TAcqTCG& curve, DWORD* status = nullptr) {
    Reply r = pa.Call(kAcqIoSetTcg, OpenedBoard::Of(curve));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.returned, 2068u);
    if (status) *status = r.Status();
    return OpenedBoard::As<TAcqTCG>(r);
  }
  // A failed ASSERT leaves just this helper; the calling test goes on.
  void SetQuantity(WORD quantity) { ASSERT_EQ(pa.Call(0x800E0801, Record().Set<WORD>(0, quantity)).Status(), 0u); }
  // Returns a copy, so a test has to fetch it again after each apply. New tables are added at the
  // end.
  std::vector<std::array<uint16_t, 1024>> Tables() { return sim.Module().GainTables(); }

  SimulatedBoard sim;
  OpenedBoard pa;
};

// Gain may change by 20 tenths per 100 ns, and spacing is measured from the last point kept: 1050
// is dropped after 1000, then 1100 passes, and its rise from 100 to 120 is just within the slope.
// Offsets are cut to 10 ns, so 104 becomes 100 and the floor moves from 150 to 50.
TEST_F(ArraycardTcg, StoredPointsAreSpacedLimitedAndSlopeBounded) {
  struct Case {
    const char* what;
    Points request;
    DWORD offset;
    Points stored;
    DWORD storedOffset;
  } cases[] = {
      {"points closer than 80 ns are dropped", {{1000, 100}, {1050, 110}, {1100, 120}}, 0, {{1000, 100}, {1100, 120}}, 0},
      {"a rise of 100 over 100 ns becomes 20", {{1000, 0}, {1100, 100}}, 0, {{1000, 0}, {1100, 20}}, 0},
      {"a fall is bounded too", {{1000, 300}, {1100, 0}}, 0, {{1000, 300}, {1100, 280}}, 0},
      {"the first point starts no earlier than 150 ns", {{0, 800}}, 0, {{150, 740}}, 0},
      {"an offset moves that floor back", {{0, 0}}, 104, {{50, 0}}, 100},
      {"an offset beyond it leaves none", {{0, 0}}, 1000, {{0, 0}}, 1000},
      {"times and offsets end at 10 ms", {{1000, 0}, {20000000, 0}}, 20000000, {{1000, 0}, {10000000, 0}}, 10000000},
      {"nothing follows a point within 80 ns of the end", {{9999950, 0}, {9999990, 0}}, 0, {{9999950, 0}}, 0},
  };
  for (const Case& c : cases) {
    DWORD status = 1;
    // The range is sent reversed, 3 to 1, and is stored as context 3 alone.
    TAcqTCG stored = Store(Curve(3, 1, c.request, c.offset), &status);
    EXPECT_EQ(status, 0u) << c.what;
    EXPECT_EQ(stored.first, 3u) << c.what;
    EXPECT_EQ(stored.last, 3u) << c.what;
    EXPECT_EQ(stored.timeOffset, c.storedOffset) << c.what;
    ASSERT_EQ(stored.pointCount, c.stored.size()) << c.what;
    for (size_t j = 0; j < c.stored.size(); ++j) {
      EXPECT_EQ(stored.points[j].time, c.stored[j].first) << c.what << " point " << j;
      EXPECT_EQ(stored.points[j].gain, c.stored[j].second) << c.what << " point " << j;
    }
    // Where points were dropped, this shows that the slot behind the last one is cleared and does
    // not keep the request's data.
    EXPECT_EQ(stored.points[c.stored.size()].time, 0u) << c.what;
    // The store of the context holds the same record.
    TAcqTCG kept = OpenedBoard::As<TAcqTCG>(pa.Call(kAcqIoGetTcg, Record().Set<WORD>(0, 3)));
    EXPECT_EQ(std::memcmp(&kept, &stored, sizeof kept), 0) << c.what;
  }
  EXPECT_EQ(sim.ModuleWord(11) >> 9 & 1, 1u);
}

TEST_F(ArraycardTcg, RefusedCurvesStoreNothing) {
  Store(Curve(0, 0, {{1000, 10}, {2000, 20}}));
  DWORD status = 0;
  Store(Curve(0, 0, {}), &status);
  EXPECT_EQ(status, kAcqInvalidField);
  // The empty curve was refused, and the two points stored before it are still there.
  EXPECT_EQ(OpenedBoard::As<TAcqTCG>(pa.Call(kAcqIoGetTcg, Record().Set<WORD>(0, 0))).pointCount, 2u);
  Store(Curve(0, 256, {{1000, 10}}), &status);
  EXPECT_EQ(status, kAcqBadContext);
  Reply beyond = pa.Call(kAcqIoGetTcg, Record().Set<WORD>(0, 256));
  EXPECT_EQ(beyond.Status(), kAcqBadContext);
  EXPECT_EQ(beyond.Byte(4), 0xCC);
}

// The step is the span over 1024 entries, rounded up to 10 ns and at least 80: 103424 / 1024 = 101
// gives 110, and 9999000 / 1024 = 9764.6 gives 9770, held as 977 in the 10-bit field.
TEST_F(ArraycardTcg, TheTableStepFollowsTheCurveSpan) {
  struct Case {
    DWORD span, step;
  } cases[] = {{50000, 80}, {81920, 80}, {92160, 90}, {102400, 100}, {103424, 110}, {9999000, 9770}};
  for (const Case& c : cases) {
    Store(Curve(0, 0, {{1000, 0}, {1000 + c.span, 0}}));
    pa.Call(kAcqIoApplyTcgCurves);
    EXPECT_EQ((sim.ContextWord(0, 13) >> 20) & 0x3FF, c.step / 10) << c.span;
  }
}

TEST_F(ArraycardTcg, AppliedCurvesStreamTheirTables) {
  // From 150 ns (the earliest table time) to 950 ns: ten entries of 80 ns rising by 10.
  Store(Curve(0, 0, {{150, 0}, {950, 100}}));
  ASSERT_EQ(pa.Call(kAcqIoApplyTcgCurves).Status(), 0u);
  auto tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  // The curve rises 100 over 800 ns, or 10 per entry. An entry holds the gain at the end of its
  // step, so entry 0 is already 10 and entry 9 reaches 100; later entries repeat the last gain.
  for (unsigned k = 0; k < 10; ++k) EXPECT_EQ(tables[0][k], 10 * (k + 1)) << k;
  EXPECT_EQ(tables[0][10], 100u);
  EXPECT_EQ(tables[0][1023], 100u);
  EXPECT_EQ(sim.ContextWord(0, 12) >> 30 & 1, 1u);
  // The start register counts from the earliest table time: (150 - 150) / 10 = 0.
  EXPECT_EQ(sim.ContextWord(0, 13) & 0xFFFFF, 0u);

  // The same curve in amplitude form.
  Store(Curve(0, 0, {{150, 0}, {950, 100}}, 0, 1));
  pa.Call(kAcqIoApplyTcgCurves);
  tables = Tables();
  ASSERT_EQ(tables.size(), 2u);
  for (unsigned k = 0; k < 10; ++k)
    EXPECT_EQ(tables[1][k], static_cast<uint16_t>(std::trunc(128 * std::pow(10.0, 10.0 * (k + 1) / 200) + 0.5))) << k;
  // 100 tenths of a dB are 128 * 10^0.5 = 404.8, rounded to 405.
  EXPECT_EQ(tables[1][9], 405u);
  EXPECT_EQ(tables[1][1023], 405u);

  // A disabled curve clears the bit and loads zeros.
  Store(Curve(0, 0, {{150, 0}}, 0, 0, 0));
  pa.Call(kAcqIoApplyTcgCurves);
  tables = Tables();
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(sim.ContextWord(0, 12) >> 30 & 1, 0u);
  for (unsigned k = 0; k < 1024; ++k) ASSERT_EQ(tables[2][k], 0u) << k;
}

TEST_F(ArraycardTcg, AnOffsetUsesUpTheEarliestTimeAcrossContexts) {
  SetQuantity(2);
  Store(Curve(0, 1, {{1000, 0}, {2000, 0}}, 100));
  pa.Call(kAcqIoApplyTcgCurves);
  // Context 0: the offset takes 100 of the 150 ns; context 1 starts from the 50 left.
  EXPECT_EQ(sim.ContextWord(0, 13) & 0xFFFFF, 95u);
  // The 50 ns left less this context's offset of 100 is -50, so the start is (1000 + 50) / 10 =
  // 105.
  EXPECT_EQ(sim.ContextWord(1, 13) & 0xFFFFF, 105u);
  EXPECT_EQ(Tables().size(), 2u);
}

TEST_F(ArraycardTcg, GainTablesKeepAtMost257Values) {
  sim.WriteReg(0x4000 + 4 * 6, 500);  // context 0: A-scan start of 5000 ns
  TAcqGainTable table{};
  table.enable = 1;
  table.valueCount = 1024;
  table.samplesPerEntry = 3;
  // Each value equals its index, so a shifted or cut table shows at once.
  for (unsigned j = 0; j < kAcqGainTableValues; ++j) table.values[j] = static_cast<WORD>(j);
  Reply stored = pa.Call(kAcqIoSetGainTable, OpenedBoard::Of(table));
  EXPECT_EQ(stored.returned, 532u);
  EXPECT_EQ(stored.Status(), 0u);
  EXPECT_EQ(stored.Word(4 + 6), 257u);
  EXPECT_EQ(stored.Dword(4 + 524), 500u);
  // A gain table sets bit 31 beside the enable bit 30. Disabling it, at the end of this test,
  // clears bit 30 and leaves bit 31, which reads as 2.
  EXPECT_EQ(sim.ContextWord(0, 12) >> 30, 3u);
  Reply kept = pa.Call(kAcqIoGetGainTable, Record().Set<WORD>(0, 0));
  EXPECT_EQ(kept.returned, 2068u);
  EXPECT_EQ(kept.Word(4 + 6), 257u);
  EXPECT_EQ(kept.Word(4 + 10 + 2 * 256), 256u);

  ASSERT_EQ(pa.Call(kAcqIoApplyGainTables).Status(), 0u);
  auto tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  for (unsigned j = 0; j < 257; ++j) ASSERT_EQ(tables[0][j], j) << j;
  EXPECT_EQ(tables[0][257], 256u);
  EXPECT_EQ(tables[0][1023], 256u);
  // For a gain table the step field takes samplesPerEntry as it is, not a time in 10 ns.
  EXPECT_EQ((sim.ContextWord(0, 13) >> 20) & 0x3FF, 3u);
  EXPECT_EQ(sim.ContextWord(0, 13) & 0xFFFFF, 485u);  // 5000 ns less the earliest 150

  struct Count {
    WORD requested, kept;
  } counts[] = {{0, 2}, {1, 2}, {2, 2}, {100, 100}, {257, 257}, {0xFFFF, 257}};
  // Counts are limited to 2 to 257 at both ends; even a request for 0 keeps two values.
  for (const Count& c : counts) {
    table.valueCount = c.requested;
    EXPECT_EQ(pa.Call(kAcqIoSetGainTable, OpenedBoard::Of(table)).Word(4 + 6), c.kept) << c.requested;
  }
  table.enable = 0;
  pa.Call(kAcqIoSetGainTable, OpenedBoard::Of(table));
  EXPECT_EQ(sim.ContextWord(0, 12) >> 30, 2u);
  EXPECT_EQ(pa.Call(kAcqIoGetGainTable, Record().Set<WORD>(0, 256)).Status(), kAcqBadContext);
}

TEST_F(ArraycardTcg, GateFollowComesFromAGateSynchronisedOnGateI) {
  TAcqGate gate{};
  gate.gate = 1;
  gate.enable = 1;
  gate.start = 1000;
  gate.width = 1000;
  gate.synchro = 1;
  gate.setStart = gate.setWidth = 1;
  // Reads the register anew at each call, since the bit changes between the checks.
  auto follow = [&] { return sim.ContextWord(0, 13) >> 30 & 1; };
  // Without an enabled curve or table the bit is left alone.
  pa.Call(kAcqIoSetGate, OpenedBoard::Of(gate));
  EXPECT_EQ(follow(), 0u);
  Store(Curve(0, 0, {{1000, 0}}));
  pa.Call(kAcqIoSetGate, OpenedBoard::Of(gate));
  EXPECT_EQ(follow(), 1u);
  // The table then starts at the detection of gate I: no point before 400 ns.
  EXPECT_EQ(Store(Curve(0, 0, {{0, 0}})).points[0].time, 400u);
  // The curve is still enabled here, so it is the gate's own enable that clears the bit.
  gate.enable = 0;
  pa.Call(kAcqIoSetGate, OpenedBoard::Of(gate));
  EXPECT_EQ(follow(), 0u);
}

// The reply repeats these fields 4 bytes later, with the spread at 8 and the rate at 12.
Record Rate(WORD first, WORD last, DWORD spread, WORD rate) {
  return Record().Set<WORD>(0, first).Set<WORD>(2, last).Set<DWORD>(4, spread).Set<WORD>(8, rate);
}

TEST_F(ArraycardTcg, AcquisitionRate) {
  SetQuantity(2);
  // 100 Hz on context 0: a period of 10 ms less the dead time of 10 us.
  Reply hundred = pa.Call(kAcqIoSetAcquisitionRate, Rate(0, 0, 0, 100));
  EXPECT_EQ(hundred.returned, 16u);
  EXPECT_EQ(hundred.Dword(8), 0u);
  EXPECT_EQ(hundred.Word(12), 100u);
  // The period counts 10 ns: 1000000 for 10 ms, less 1000 for the dead time.
  EXPECT_EQ(sim.ContextWord(0, 9) & 0xFFFFF, 999000u);
  Reply read = pa.Call(kAcqIoGetAcquisitionRate, Record().Set<WORD>(0, 0));
  EXPECT_EQ(read.Dword(8), 0u);
  EXPECT_EQ(read.Word(12), 100u);

  // With 100000 A-scan bytes per context the data limit is 163 Hz, whatever the range.
  for (unsigned c = 0; c < 2; ++c) {
    sim.WriteReg(0x4000 + 64 * c + 4 * 7, 100000);
    sim.WriteReg(0x4000 + 64 * c + 4 * 8, sim.ContextWord(c, 8) | 1u << 28);
  }
  Reply lowered = pa.Call(kAcqIoSetAcquisitionRate, Rate(1, 1, 0, 1000));
  // The period of (612497 + 1000) * 10 ns is a hair longer than 1/163 s, and the division cuts
  // 162.99 down to 162.
  EXPECT_EQ(lowered.Word(12), 162u);
  // The request named context 1 alone, yet the period of context 0 moves with it from 999000.
  EXPECT_EQ(sim.ContextWord(0, 9) & 0xFFFFF, 612497u);
  EXPECT_EQ(sim.ContextWord(1, 9) & 0xFFFFF, 612497u);

  // A rate of 0 only sets the spread flag.
  Reply spread = pa.Call(kAcqIoSetAcquisitionRate, Rate(0, 0, 0, 0));
  EXPECT_EQ(spread.Dword(8), 1u);
  DWORD period = sim.ContextWord(0, 9) & 0xFFFFF;
  // The dead time is added back before dividing, so the reply must match the period the register
  // really holds.
  EXPECT_EQ(spread.Word(12), static_cast<WORD>(1000000000ull / ((period + 1000) * 10)));
  EXPECT_EQ(pa.Call(kAcqIoSetAcquisitionRate, Rate(0, 256, 0, 10)).Status(), kAcqBadContext);
}

}  // namespace
