/*
 * Checks the small calculation helpers of the acq namespace against literal results: shifting an
 * A-scan, limiting its offset, following gate references and clearing stored offsets. The tests
 * share no state beyond the helper that builds sample bytes, so they can run in any order. Where a
 * table drives a test, the text streamed after the check tells which row failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Application/Acqengine/UTDataAccess.h"

using namespace acq;

namespace {

// Counts from 1, so that a 0 in a shifted copy can only be filling, never a sample.
std::vector<BYTE> Ramp(unsigned long size) {
  std::vector<BYTE> bytes(size);
  for (unsigned long i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i + 1);
  return bytes;
}

TEST(UTDataAccess, ShiftedAScanKeepsTheSizeAndFillsWithZeros) {
  struct Case {
    short offset;
    std::vector<BYTE> expected;
  };
  // A positive offset moves the samples later, a negative one earlier. At -9 only the last sample,
  // 10, is left, at the front; at 10 or -10 none is.
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {-3, {4, 5, 6, 7, 8, 9, 10, 0, 0, 0}},
      {3, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7}},
      {10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-9, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  const std::vector<BYTE> stored = Ramp(10);
  for (const Case& c : cases) {
    // Two bytes longer than the A-scan, so that a copy running over changes a 0xEE.
    std::vector<BYTE> out(12, 0xEE);
    CopyShiftedAScan(stored.data(), 10, c.offset, out.data());
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + 10), c.expected) << "offset " << c.offset;
    EXPECT_EQ(out[10], 0xEE) << "nothing written past the A-scan, offset " << c.offset;
  }
}

TEST(UTDataAccess, SynchronisationDeltaStaysWithinTheAScanSize) {
  struct Case {
    short offset, delta;
    unsigned long size;
    short expected;
  };
  // The sum is held within the size both ways: -8 - 5 = -13 becomes -10. In the last row 60000 is
  // within the size of 100000 but not within a short, so it stops at 32767.
  const Case cases[] = {
      {0, 20, 10, 10}, {0, -20, 10, -10}, {5, 2, 10, 7}, {-8, -5, 10, -10}, {3, -3, 10, 0},
      {30000, 30000, 100000, 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddSynchronisationDelta(c.offset, c.delta, c.size), c.expected) << c.offset << " + " << c.delta;
  }
}

TEST(UTDataAccess, GateReferencesFollowTheSetup) {
  // Gate I on the pulse measuring by peak, gate A on gate I, gate B on gate A measuring by edge.
  const GateSetting gates[3] = {{kGatePulse, 0}, {0, kGateMeasurementEdge}, {1, 0}};
  struct Case {
    int gate;
    std::array<std::uint32_t, 3> expected;
  };
  // The measurement expected is that of the gate referred to, not the gate's own: gate 2 has mode
  // 0 but reports 1, the edge mode of gate 1.
  const Case cases[] = {{0, {0, 3, 2}}, {1, {1, 0, 0}}, {2, {1, 1, 1}}};
  for (const Case& c : cases) {
    const SReferenceSource reference = ConvertGateSynchronisation(gates, c.gate);
    EXPECT_EQ((std::array<std::uint32_t, 3>{reference.synchronisedOnGate, reference.referenceGate,
                                            reference.referenceMeasurement}),
              c.expected)
        << "gate " << c.gate;
  }
}

TEST(UTDataAccess, GateChainsEndAtThePulseWithinThreeSteps) {
  struct Case {
    const char* name;
    GateSetting gates[3];
    int gate;
    bool synchronised;
  };
  // The longest good chain, 2 to 1 to 0 to the pulse, takes three steps. The loop 1, 0, 2, 1 never
  // gets there, and neither 7 nor 3 is an index into three gates.
  const Case cases[] = {
      {"pulse", {{kGatePulse, 0}, {kGatePulse, 0}, {kGatePulse, 0}}, 2, true},
      {"B on A on I", {{kGatePulse, 0}, {0, 0}, {1, 0}}, 2, true},
      {"A and B on each other", {{kGatePulse, 0}, {2, 0}, {1, 0}}, 2, false},
      {"gate on itself", {{0, 0}, {kGatePulse, 0}, {kGatePulse, 0}}, 0, false},
      {"three-gate loop", {{2, 0}, {0, 0}, {1, 0}}, 1, false},
      {"reference beyond the gates", {{7, 0}, {kGatePulse, 0}, {kGatePulse, 0}}, 0, false},
      {"asked for a fourth gate", {{kGatePulse, 0}, {kGatePulse, 0}, {kGatePulse, 0}}, 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGateChainSynchronised(c.gates, c.gate), c.synchronised) << c.name;
}

TEST(UTDataAccess, ResetZoneWrapsThroughTheEndOfThePatchForOneContextOnly) {
  constexpr unsigned long kContexts = 2, kCycles = 6;
  std::vector<short> offsets(kContexts * kCycles, 5);
  ResetSynchronisationZone(offsets.data(), kContexts, 1, 4, 1, kCycles);
  // Offsets lie cycle by cycle, so context 1 of cycle n is at 2n + 1. Cycles 4, 5, 0 and 1 clear
  // entries 9, 11, 1 and 3.
  const std::vector<short> expected = {5, 0, 5, 0, 5, 5, 5, 5, 5, 0, 5, 0};
  EXPECT_EQ(offsets, expected);

  std::vector<short> beyond(kContexts * kCycles, 5);
  // An end of 40 stops at the last cycle and clears entries 8 and 10; the next call names a
  // context beyond the two and changes nothing.
  ResetSynchronisationZone(beyond.data(), kContexts, 0, 4, 40, kCycles);
  ResetSynchronisationZone(beyond.data(), kContexts, 2, 0, 5, kCycles);
  EXPECT_EQ(beyond, (std::vector<short>{5, 5, 5, 5, 5, 5, 5, 5, 0, 5, 0, 5}));
}

TEST(UTDataAccess, ReadersAcceptOnlyStoredCells) {
  struct Case {
    unsigned long context, column, row;
    bool stored;
  };
  const Case cases[] = {{0, 0, 0, true}, {1, 3, 2, true}, {2, 0, 0, false}, {0, 4, 0, false}, {0, 0, 3, false},
                        {0xFFFFFFFF, 0, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsStoredCell(c.context, c.column, c.row, 2, 4, 3), c.stored) << c.context << "," << c.column << "," << c.row;
  }
}

}  // namespace
