// Context settings of the 32-channel module: A-scan, gates and their end limit, acquisition
// length, the data format record, triggers, PRF of a range and the TCG records and tables.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Array32card/tests/Array32cardTestSupport.h"

namespace {

using namespace array32card_test;

class Array32Settings : public Array32Fixture {
 protected:
  static Record AScan(WORD context, INT32 start, DWORD range, DWORD points, BYTE mode = 0, BYTE sync = 0,
                      BYTE applyStart = 1) {
    return Range(context, context)
        .Set<BYTE>(4, 1)
        .Set<INT32>(8, start)
        .Set<DWORD>(12, range)
        .Set<BYTE>(16, mode)
        .Set<BYTE>(17, applyStart)
        .Set<DWORD>(20, points)
        .Set<BYTE>(24, sync)
        .Size(28);
  }
  static Record Gate(WORD context, BYTE gate, DWORD start, DWORD width, BYTE level = 0, BYTE source = 0) {
    return Range(context, context)
        .Set<BYTE>(4, gate)
        .Set<BYTE>(5, 1)
        .Set<DWORD>(8, start)
        .Set<DWORD>(12, width)
        .Set<BYTE>(16, level)
        .Set<BYTE>(18, source)
        .Set<BYTE>(21, 1)
        .Set<BYTE>(22, 1)
        .Size(44);
  }
};

TEST_F(Array32Settings, AScanRangePointsAndStart) {
  struct Case {
    const char* what;
    Record in;
    INT32 start;
    DWORD range, points;
    BYTE changed;
    DWORD word14;
  } cases[] = {
      {"short range", AScan(0, 0, 100, 32), 0, 320, 32, 0, 1 | 1u << 12},
      {"a multiple of 40 and of the samples", AScan(0, 0, 1010, 100), 0, 1000, 100, 0, 1 | 1u << 12},
      {"compressed by 5", AScan(0, 0, 5000, 100), 0, 5000, 100, 0, 5 | 1u << 12},
      {"compressed by 20, kept doubled", AScan(0, 0, 20000, 100), 0, 20000, 100, 0, 40},
      {"negative start without synchronisation", AScan(0, -100, 1000, 100), 0, 1000, 100, 1, 1 | 1u << 12},
      {"start pulled back from the end", AScan(0, 9900000, 8000, 100), 9892800, 8000, 100, 1, 16},
      {"two bytes per point: points even", AScan(0, 0, 1000, 101, 1), 0, 1020, 102, 0, 1 | 1u << 12},
  };
  for (const Case& c : cases) {
    Reply r = Call(kAcqIoSetAScan, c.in);
    ASSERT_EQ(r.Status(), 0u) << c.what;
    EXPECT_EQ(r.Byte(8), 1) << c.what;
    EXPECT_EQ(static_cast<INT32>(r.Dword(12)), c.start) << c.what;
    EXPECT_EQ(r.Dword(16), c.range) << c.what;
    EXPECT_EQ(r.Dword(24), c.points) << c.what;
    EXPECT_EQ(r.Byte(21), c.changed ? 1 : c.in.Bytes()[17]) << c.what;
    EXPECT_EQ(sim.Context(0, 14) & 0x1FFF, c.word14) << c.what;
    EXPECT_EQ(sim.Context(0, 11) & 0xFFFFF, c.range / 10) << c.what;
  }
}

TEST_F(Array32Settings, NegativeStartFollowsGateZero) {
  ASSERT_EQ(Call(kAcqIoSetGate, Gate(0, 0, 1000, 320)).Status(), 0u);
  Reply r = Call(kAcqIoSetAScan, AScan(0, -500, 1000, 100, 0, 1));
  EXPECT_EQ(static_cast<INT32>(r.Dword(12)), -500);
  EXPECT_EQ(sim.Context(0, 10) & 0x3FFFFF, 50u | 1u << 20 | 1u << 21);
  // Not earlier than minus gate 0's start, and never before -20460 ns.
  r = Call(0x8002086C, AScan(0, -5000, 1000, 100, 0, 1));
  EXPECT_EQ(static_cast<INT32>(r.Dword(12)), -1000);
  // A-scan starts per context: without the synchronisation a negative start is 0.
  ASSERT_EQ(Call(0x8002088F, Range(0, 0).Set<WORD>(4, 0)).Status(), 0u);
  Record starts = Range(0, 0).Set<INT32>(4, -300).Size(1028);
  EXPECT_EQ(static_cast<INT32>(Call(0x80020883, starts).Dword(8)), 0);
  EXPECT_EQ(sim.Context(0, 10) & 0x2FFFFF, 0u);
}

TEST_F(Array32Settings, GateEndLimitAndAcquisitionLength) {
  ASSERT_EQ(Call(0x8002086C, AScan(0, 0, 5000, 100)).Status(), 0u);
  // The A-scan alone: 500 (10 ns), time term 5 x (ceil((500 + 1000) / 1000) + 2 banks).
  EXPECT_EQ(sim.Context(0, 12) & 0xFFFFF, 500u);
  EXPECT_EQ((sim.Context(0, 11) >> 20) & 0x3FF, 20u);
  // Gate 1 on the pulse ends later: its end, rounded up to a multiple of 4.
  Reply g = Call(0x80020860, Gate(0, 1, 10010, 5000, 50));
  EXPECT_EQ(g.Dword(12), 10010u);
  EXPECT_EQ(g.Dword(16), 5000u);
  EXPECT_EQ(sim.Context(0, 12) & 0xFFFFF, 1504u);
  EXPECT_EQ((sim.Context(0, 11) >> 20) & 0x3FF, 25u);
  // Gate 0 running past the end is shortened to end there.
  g = Call(0x80020860, Gate(0, 0, 9000000, 2000000));
  EXPECT_EQ(g.Dword(16), 900800u);
  // Gate 2 synchronised on gate 1 gives way: its width shrinks to what is left.
  g = Call(0x80020860, Gate(0, 2, 9800000, 1000000, 0, 2));
  EXPECT_EQ(g.Byte(22), 2) << "source accepted";
  EXPECT_EQ(sim.Context(0, 5) & 0xFFFFF, 990080u - 980000u - 1501u);
  // A source beyond the gate's own index falls back to the pulse.
  EXPECT_EQ(Call(kAcqIoSetGate, Gate(0, 1, 1000, 320, 0, 3)).Byte(22), 0);
  // The end of everything is past 9.9 ms: the length is held there.
  EXPECT_EQ(sim.Context(0, 12) & 0xFFFFF, 990080u);
  EXPECT_EQ((sim.Context(0, 11) >> 20) & 0x3FF, 1020u);
}

TEST_F(Array32Settings, GateTimesPerContext) {
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 2)), 0u);
  ASSERT_EQ(Call(kAcqIoSetGate, Gate(1, 1, 1000, 320)).Status(), 0u);
  Record starts = Range(0, 1).Set<BYTE>(4, 1).Set<DWORD>(8, 777).Set<DWORD>(12, 2345).Size(1032);
  Reply r = Call(kAcqIoGateStarts, starts);
  EXPECT_EQ(r.Status(), kAcqBadContext) << "gate 1 is off on context 0";
  EXPECT_EQ(r.Dword(12), 777u) << "answered unchanged";
  EXPECT_EQ(r.Dword(16), 2350u);
  EXPECT_EQ(sim.Context(1, 2) & 0xFFFFF, 235u);
  Record widths = Range(1, 1).Set<BYTE>(4, 1).Set<DWORD>(12, 100).Size(1032);
  EXPECT_EQ(Call(kAcqIoGateWidths, widths).Dword(16), 320u);
  EXPECT_EQ(Call(kAcqIoGateStarts, Range(0, 1).Set<BYTE>(4, 5).Size(1032)).Status(), kAcqBadGate);
}

// The record the DSP link builds its data format from, byte for byte.
TEST_F(Array32Settings, DataFormatRecord) {
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 3)), 0u);
  ASSERT_EQ(Status(kAcqIoSetRectification, Range(2, 2).Set<BYTE>(4, 1)), 0u);
  ASSERT_EQ(Call(kAcqIoSetAScan, AScan(2, 2000, 5000, 100, 1)).Status(), 0u);
  ASSERT_EQ(Status(kAcqIoSetAveraging, Range(2, 2).Set<BYTE>(4, 3)), 0u);
  Record gate0 = Gate(2, 0, 1000, 500, 50).Set<BYTE>(17, 1).Set<BYTE>(19, 1).Set<BYTE>(20, 1);
  ASSERT_EQ(Call(kAcqIoSetGate, gate0).Status(), 0u);
  ASSERT_EQ(Call(kAcqIoSetGate, Gate(2, 1, 300, 320, 100, 1)).Status(), 0u);

  const BYTE expected[112] = {
      0, 0, 0, 0,                  // status
      2, 0, 0, 0,                  // context
      100, 0, 0, 0,                // points
      0x88, 0x13, 0, 0,            // range 5000 ns
      1, 16, 2, 1, 0, 3, 5, 0,     // kind, bits, rectification, rectified, compression, averaging, factor
      0, 0, 0, 0,                  // not synchronised on gate 0
      1, 0, 1, 1, 100, 0, 0, 0,    // gate 0: on, pulse, flag, event; start 100
      150, 0, 0, 0, 50, 0, 1, 0,   //   end 150, 50 %, flag
      1, 1, 0, 0, 30, 0, 0, 0,     // gate 1: on gate 0; start 30
      62, 0, 0, 0, 100, 0, 0, 0,   //   end 62, 100 %
      0, 0, 0, 0, 0, 0, 0, 0,      // gate 2: off, start 0
      32, 0, 0, 0, 0, 0, 0, 0,     //   end 32
      0, 0, 0, 0, 0, 0, 0, 0,      // gate 3
      0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0,      // gate 4
      0, 0, 0, 0, 0, 0, 0, 0,
      200, 0, 0, 0,                // data bytes per cycle
  };
  Reply r = Call(kAcqIoContextDescription, Context(2));
  ASSERT_EQ(r.returned, 112u);
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(r.Byte(i), expected[i]) << "byte " << i - 4;
  // Without its A-scan the kind and the fields it governs are 0.
  ASSERT_EQ(Status(kAcqIoDataProduction, Range(2, 2).Set<DWORD>(8, 1).Size(24)), 0u);
  r = Call(kAcqIoContextDescription, Context(2));
  EXPECT_EQ(r.Byte(16), 0);
  EXPECT_EQ(r.Dword(8), 0u);
  EXPECT_EQ(r.Byte(18), 2) << "the rectification code stays";
  EXPECT_EQ(r.Dword(108), 0u);
  EXPECT_EQ(Call(kAcqIoContextDescription, Context(256)).Status(), kAcqBadContext);
}

TEST_F(Array32Settings, TriggeredAcquisitionNeverStoresAZeroPeriod) {
  auto trigger = [](DWORD rate, BYTE mode = 0) {
    return Range(0, 0).Set<BYTE>(6, 1).Set<DWORD>(8, rate).Set<BYTE>(12, 1).Set<BYTE>(13, mode).Size(16);
  };
  struct Case {
    DWORD rate;
    BYTE mode;
    DWORD status, period;
  } cases[] = {
      {1000, 0, 0, 1000}, {0, 0, kAcqOutOfRange, 1000}, {1000001, 0, kAcqOutOfRange, 1000},
      {1000000, 1, 0, 1}, {3, 2, kAcqOutOfRange, 1},
  };
  for (const Case& c : cases) {
    Reply r = Call(kAcqIoSetDataSync, trigger(c.rate, c.mode));
    EXPECT_EQ(r.Status(), c.status) << c.rate;
    EXPECT_EQ((sim.General(0x18) >> 8) & 0xFFFFFF, c.period) << c.rate;
  }
  EXPECT_EQ((sim.General(0x14) >> 20) & 1, 1u) << "context 0 is triggered";
  EXPECT_EQ((sim.Context(0, 12) >> 22) & 3, 1u) << "data mode 1";
  Reply back = Call(kAcqIoGetDataSync, Range(0, 0).Size(16));
  EXPECT_EQ(back.Byte(16), 1);
  EXPECT_EQ(back.Dword(12), 1000000u);
  // The data format calls a triggered context's A-scan kind 2.
  EXPECT_EQ(Call(kAcqIoContextDescription, Context(0)).Byte(16), 2);
}

TEST_F(Array32Settings, RangePrfWithoutDataHasNoRateCeiling) {
  ASSERT_EQ(Status(kAcqIoDataProduction, Range(0, 0).Size(24)), 0u) << "no A-scan anywhere";
  Reply r = Call(kAcqIoSetAcquisitionRate, Range(0, 0).Set<DWORD>(4, 0).Set<WORD>(8, 100).Size(10));
  ASSERT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Dword(8), 0u) << "the driver no longer computes the periods";
  EXPECT_EQ(r.Word(12), 100);
  EXPECT_EQ(sim.Context(0, 13) & 0xFFFFFF, 999000u);
  EXPECT_EQ(Call(kAcqIoGetAcquisitionRate, Context(0)).Word(12), 100);
  // PRF 0 hands the periods back to the driver.
  EXPECT_EQ(Call(kAcqIoSetAcquisitionRate, Range(0, 0).Size(10)).Dword(8), 1u);
}

TEST_F(Array32Settings, TcgPointsAreKeptSpacedAndTabled) {
  auto points = [](BYTE on, std::vector<std::pair<DWORD, WORD>> list, BYTE log = 0) {
    Record r = Range(0, 0).Set<BYTE>(4, on).Set<WORD>(6, static_cast<WORD>(list.size())).Set<BYTE>(9, log);
    for (size_t i = 0; i < list.size(); ++i) r.Set<DWORD>(16 + 8 * i, list[i].first).Set<WORD>(20 + 8 * i, list[i].second);
    return r.Size(2064);
  };
  EXPECT_EQ(Call(kAcqIoSetTcg, points(1, {})).Status(), kAcqInvalidField);
  EXPECT_EQ(Call(kAcqIoGetTcg, Context(0)).Byte(8), 0) << "nothing stored";
  // 30 ns after the first point is too close; the slope is held at 20 % of the time step.
  Reply r = Call(kAcqIoSetTcg, points(1, {{1000, 0}, {1030, 50}, {2000, 500}}));
  ASSERT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Word(10), 2) << "two points kept";
  EXPECT_EQ(r.Dword(28), 2000u);
  EXPECT_EQ(r.Word(32), 200);
  r = Call(kAcqIoSetTcg, points(1, {{1000, 0}, {2000, 100}}));
  ASSERT_EQ(Call(kAcqIoApplyTcgCurves).Status(), 0u);
  EXPECT_EQ((sim.Context(0, 17) >> 20) & 0x3FF, 8u) << "a step of 80 ns, the lower bound";
  EXPECT_EQ(sim.Context(0, 17) & 0xFFFFF, 93u) << "(1000 - 70) / 10";
  EXPECT_EQ((sim.Context(0, 16) >> 30) & 1, 1u);
  // 13 samples of 7.7 tenths of dB, doubled, then the last repeated.
  const DWORD kTcg = 0x900000;
  EXPECT_EQ(sim.Module().Word(kTcg), 15u | 30u << 16);
  EXPECT_EQ(sim.Module().Word(kTcg + 4 * 6), 200u | 200u << 16);
  EXPECT_EQ(sim.Module().Word(kTcg + 4 * 511), 200u | 200u << 16);
  // Off again: zero words and TCG off.
  Call(kAcqIoSetTcg, points(0, {{1000, 0}}));
  ASSERT_EQ(Call(kAcqIoApplyTcgCurves).Status(), 0u);
  EXPECT_EQ(sim.Module().Word(kTcg), 0u);
  EXPECT_EQ((sim.Context(0, 16) >> 30) & 1, 0u);
}

TEST_F(Array32Settings, TcgCurveCountIsHeldToTheRecord) {
  auto curve = [](WORD count, WORD first, WORD second) {
    return Range(0, 0).Set<BYTE>(4, 1).Set<WORD>(6, count).Set<WORD>(8, 3).Set<WORD>(10, first).Set<WORD>(12, second).Size(528);
  };
  struct Case {
    WORD count, stored;
  } cases[] = {{0, 2}, {1, 2}, {100, 100}, {257, 257}, {2000, 257}};
  for (const Case& c : cases) EXPECT_EQ(Call(kAcqIoSetGainTable, curve(c.count, 1, 2)).Word(10), c.stored) << c.count;
  Call(kAcqIoSetGainTable, curve(2, 10, 20));
  EXPECT_EQ((sim.Context(0, 16) >> 30) & 3, 3u);
  Reply back = Call(kAcqIoGetGainTable, Context(0));
  EXPECT_EQ(back.returned, 2068u);
  EXPECT_EQ(back.Word(14), 10);
  EXPECT_EQ(back.Byte(532), 0xCC) << "only the record is written";
  ASSERT_EQ(Call(kAcqIoApplyGainTables).Status(), 0u);
  EXPECT_EQ(sim.Module().Word(0x900000), 20u | 40u << 16);
  EXPECT_EQ(sim.Module().Word(0x900000 + 4 * 100), 40u | 40u << 16);
  EXPECT_EQ((sim.Context(0, 17) >> 20) & 0x3FF, 3u);
}

}  // namespace
