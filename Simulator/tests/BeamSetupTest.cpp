/*
 * Checks how BeamSetup turns raw register words into a focal law, gain, time window and
 * time-corrected gain. Two tests fill a context block and a law block, pass them to FromRegisters
 * and compare the decoded fields; the third sets the curve fields directly and calls only TcgDb.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Simulator/BeamSetup.h"

namespace {

using sim::BeamSetup;
using Elements = std::vector<BeamSetup::Element>;

// Channel word: transmit delay coarse/fine in bits 0-9/16-17, receive in bits 20-29/30-31.
constexpr uint32_t ChannelWord(uint32_t txCoarse, uint32_t txFine, uint32_t rxCoarse, uint32_t rxFine) {
  // Nothing is masked, so coarse values must stay within 1023 and fine values within 3.
  return txCoarse | txFine << 16 | rxCoarse << 20 | rxFine << 30;
}

TEST(BeamSetup, DecodesTheFocalLawFromThePhasedArrayBlock) {
  struct Case {
    const char* name;
    uint32_t channels;   // word 0
    uint32_t elements4;  // elements 0-31
    uint32_t elements3;  // elements 32-63
    uint32_t offset;     // word 21
    Elements transmit;
    Elements receive;
  };
  // The high half of word 0 selects the transmitting channels, the low half the receiving ones,
  // and results come in channel order. An element's channel is its number modulo 16: with offset
  // -1, elements 32 and 33 become 31 and 32, on channels 15 and 0, so 32 is listed first.
  const Case cases[] = {
      // Elements 16-19 on channels 0-3, receiving on the same elements.
      {"same elements", 0x000F000F, 0x000F0000, 0, 0,
       {{16, 0}, {17, 1250}, {18, 102375}, {19, 0}}, {{16, 0}, {17, 325}, {18, 0}, {19, 0}}},
      // The receive aperture two elements further on: elements 18-21 on channels 2-5.
      {"receive offset", 0x000F003C, 0x000F0000, 0, 2,
       {{16, 0}, {17, 1250}, {18, 102375}, {19, 0}}, {{18, 0}, {19, 0}, {20, 0}, {21, 0}}},
      // A negative offset (two's complement in the low half) moves it back.
      {"negative offset", 0x00038001, 0, 0x00000003, 0xFFFF,
       {{32, 0}, {33, 1250}}, {{32, 0}, {31, 700}}},
      // A channel whose element bit is missing has no element to fire.
      {"channel without element", 0x00030000, 0x00000001, 0, 0, {{0, 0}}, {}},
  };
  for (const auto& c : cases) {
    uint32_t context[16] = {};
    uint32_t law[22] = {};
    law[0] = c.channels;
    law[4] = c.elements4;
    law[3] = c.elements3;
    law[21] = c.offset;
    // Word 5 + n holds channel n's delays, a coarse step counting 100 and a fine step 25: 12 and 2
    // give 1250.
    law[5 + 1] = ChannelWord(12, 2, 3, 1);
    law[5 + 2] = ChannelWord(1023, 3, 0, 0);
    law[5 + 15] = ChannelWord(7, 0, 7, 0);
    BeamSetup beam = BeamSetup::FromRegisters(context, law, nullptr);
    EXPECT_EQ(beam.transmit, c.transmit) << c.name;
    EXPECT_EQ(beam.receive, c.receive) << c.name;
  }
}

TEST(BeamSetup, DecodesGainWindowAndTimeCorrectedGain) {
  struct Case {
    const char* name;
    uint32_t word6, word7, word12, word13;
    bool withTable;
    double gainDb, summedGain;
    int64_t startNs;
    uint32_t samples;
    bool tcg;
    uint32_t tcgStartNs, tcgStepNs;
  };
  // Gain is the field from bit 16 of word 12 less 185, in tenths of a dB: 585 gives 40. The start
  // counts tens of nanoseconds with bit 21 of word 6 as its sign.
  const Case cases[] = {
      {"plain", 150, 1024, 585u << 16 | 256, 0, false, 40, 2, 1500, 1024, false, 0, 10},
      {"negative start", 150 | 1u << 21, 512, 185u << 16 | 128, 0, false, 0, 1, -1500, 512, false, 0, 10},
      // Type 0 contexts had their gain lowered above 55 dB by the driver.
      {"high gain, type 0", 0, 1, 835u << 16, 0, false, 55 + 10 / 0.921, 0, 0, 1, false, 0, 10},
      {"high gain, type 1", 1u << 27, 1, 835u << 16, 0, false, 65, 0, 0, 1, false, 0, 10},
      {"tcg", 0, 1, 1u << 30 | 185u << 16, 20 | 8u << 20, true, 0, 0, 0, 1, true, 350, 80},
      {"tcg following gate I", 0, 1, 1u << 30, 20 | 8u << 20 | 1u << 30, true, -18.5, 0, 0, 1, true, 600, 80},
      {"tcg without a table", 0, 1, 1u << 30, 20 | 8u << 20, false, -18.5, 0, 0, 1, false, 0, 10},
      {"tcg bit off", 0, 1, 0, 20 | 8u << 20, true, -18.5, 0, 0, 1, false, 0, 10},
  };
  std::array<uint16_t, BeamSetup::kTcgEntries> table{};
  for (const auto& c : cases) {
    uint32_t context[16] = {};
    uint32_t law[22] = {};
    context[6] = c.word6;
    context[7] = c.word7;
    context[12] = c.word12;
    context[13] = c.word13;
    // Time-corrected gain needs both its enable bit and a table; lacking either, start and step
    // stay 0 and 10.
    BeamSetup beam = BeamSetup::FromRegisters(context, law, c.withTable ? &table : nullptr);
    EXPECT_NEAR(beam.gainDb, c.gainDb, 1e-9) << c.name;
    EXPECT_EQ(beam.summedGain, c.summedGain) << c.name;
    EXPECT_EQ(beam.startNs, c.startNs) << c.name;
    EXPECT_EQ(beam.samples, c.samples) << c.name;
    EXPECT_EQ(beam.tcg, c.tcg) << c.name;
    EXPECT_EQ(beam.tcgStartNs, c.tcgStartNs) << c.name;
    EXPECT_EQ(beam.tcgStepNs, c.tcgStepNs) << c.name;
  }
}

TEST(BeamSetup, TimeCorrectedGainFollowsTheTable) {
  BeamSetup beam;
  beam.tcg = true;
  beam.tcgStartNs = 350;
  beam.tcgStepNs = 80;
  for (unsigned i = 0; i < BeamSetup::kTcgEntries; ++i) beam.tcgTable[i] = static_cast<uint16_t>(i % 400);
  beam.tcgTable[1023] = 1014;  // a curve that fell below its start wraps in 10 bits
  struct Case {
    double ns;
    double db;
  };
  // An entry holds for its whole step, without interpolation: 790 lies 5.5 steps after the start
  // and reads entry 5, 0.5 dB. Later times stay on entry 1023, where 1014 - 1024 = -10 gives -1
  // dB.
  const Case cases[] = {{0, 0}, {349, 0}, {350, 0}, {429, 0}, {430, 0.1}, {350 + 80 * 5 + 40, 0.5},
                        {350 + 80 * 1022, 22.2}, {350 + 80 * 1023, -1}, {1e9, -1}};
  for (const auto& c : cases) EXPECT_NEAR(beam.TcgDb(c.ns), c.db, 1e-9) << c.ns;
  beam.tcg = false;
  // With the flag set, 1000 would read entry 8, 0.8 dB, so the zero comes from the flag.
  EXPECT_EQ(beam.TcgDb(1000), 0);
}

}  // namespace
