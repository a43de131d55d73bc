/*
 * Sends I/O control records to an opened driver and checks the outcome twice, in the reply and in
 * the register words the simulated module holds afterwards. Element, law and pulse-width tests
 * decode the 22-word block of a context, while gain and filter tests look at the ordinary context
 * words. In the fixture tests the calls of one test share a board, so a row of a case table can
 * depend on the state left by the rows before it. Tests that vary the hardware revision build a
 * new board and identity for each row instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace {

using namespace arraycard_test;

// The context blocks start here, 88 bytes (22 words) apart. Word 0 holds the channel switches,
// word 4 the first element bits, words from 5 on one channel each, and word 21 the receive offset.
constexpr DWORD kPaContexts = 0x8000;

// Phased-array context word, straight from the module's registers.
DWORD PaWord(SimulatedBoard& sim, unsigned context, unsigned word) {
  // Context 1, word 4 gives 0x8000 + 88 + 16 = 0x8068.
  return sim.Reg(kPaContexts + 88 * context + 4 * word);
}

// Builds the identity a board is opened with. Module byte 58 is set just for the test whose
// receive aperture differs from its transmit one; elsewhere it stays as FakeIdentity made it.
std::shared_ptr<FakeIdentity> Identity(WORD revision, bool unshared = false) {
  auto identity = std::make_shared<FakeIdentity>(1, revision);
  if (unshared) identity->module[58] = 1;
  return identity;
}

// Action 1 switches the element on, 2 switches it off and 0 changes nothing. Bytes 6 and 7 are
// skipped so that the delay sits on a four-byte boundary. In the reply the same fields come 4
// bytes later, behind the status: width at 8, delay at 12, state at 16.
Record Transmit(WORD context, WORD element, WORD width, DWORD delay, BYTE action) {
  return Record().Set<WORD>(0, context).Set<WORD>(2, element).Set<WORD>(4, width).Set<DWORD>(8, delay).Set<BYTE>(12, action);
}

// There is no width here, so delay and action lie 4 bytes earlier than in a transmit record. Code
// that reads both kinds of reply has to pick its offsets by control code.
Record Receive(WORD context, WORD element, DWORD delay, BYTE action) {
  return Record().Set<WORD>(0, context).Set<WORD>(2, element).Set<DWORD>(4, delay).Set<BYTE>(8, action);
}

class ArraycardLaws : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the simulated board exists before
  // the driver is opened and outlives it.
  SimulatedBoard sim;
  OpenedBoard pa;
};

// Elements 16 apart share a channel: 17 mod 16 is 1, so element 17 meets element 1. Delays are cut
// down to steps of 25, which turns 12345 into 493 * 25 = 12325.
TEST_F(ArraycardLaws, SingleElementsFollowTheirChannel) {
  struct Case {
    const char* what;
    DWORD code;
    Record in;
    DWORD status;
    DWORD delay;  // replied
    BYTE state;
  } cases[] = {
      // Context 0 comes out of reset with channel 0 on and no element marked.
      {"element 0 is not the one on channel 0", 0x800A08A2, Transmit(0, 0, 500, 100, 1), kAcqElementConflict, 0, 0},
      {"element 1 switches channel 1 on", 0x800A08A2, Transmit(0, 1, 500, 12345, 1), 0, 12325, 1},
      {"element 17 shares channel 1 with element 1", 0x800A08A2, Transmit(0, 17, 500, 100, 1), kAcqElementConflict, 0, 0},
      {"nor can it switch element 1 off", 0x800A08A2, Transmit(0, 17, 500, 100, 2), kAcqElementConflict, 0, 0},
      {"off on a channel that is off", 0x800A08A2, Transmit(0, 2, 500, 100, 2), kAcqElementChannelOff, 0, 0},
      {"action 0 only echoes", 0x800A08A2, Transmit(0, 1, 500, 777, 0), 0, 0, 0},
      {"transmit delay limited", 0x800A08A2, Transmit(0, 1, 500, 200000, 1), 0, 102375, 1},
      {"receive delay limited", 0x800A08A4, Receive(0, 1, 102300, 1), 0, 102175, 1},
      {"receive delay in 25-unit steps", 0x800A08A4, Receive(0, 1, 149, 1), 0, 125, 1},
      {"context 256", 0x800A08A2, Transmit(256, 1, 500, 0, 1), kAcqBadContext, 0, 0},
      {"element 128", 0x800A08A2, Transmit(0, 128, 500, 0, 1), kAcqBadElement, 0, 0},
      {"context beyond the quantity", 0x800A08A4, Receive(1, 1, 0, 1), kAcqOutOfRange, 0, 0},
  };
  // The row order matters. The second row switches element 1 on, and the conflicts of element 17
  // in the next two rows exist because of it; the last accepted delays are what the register
  // checks below the loop find.
  for (const Case& c : cases) {
    Reply r = pa.Call(c.code, c.in);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.Status(), c.status) << c.what;
    // A refused row is judged by its status alone; its delay and state columns are just filled
    // with 0.
    if (c.status != 0) continue;
    bool transmit = c.code == 0x800A08A2;
    EXPECT_EQ(r.Byte(transmit ? 16 : 12), c.state) << c.what;
    // State 0 is the reply to an action that changed nothing, so its delay is not compared.
    if (c.state) {
      EXPECT_EQ(r.Dword(transmit ? 12 : 8), c.delay) << c.what;
    }
  }
  // Element 1: transmit and receive on channel 1, element bit 1 of word 4.
  EXPECT_EQ(PaWord(sim, 0, 0), 0x00030003u);
  EXPECT_EQ(PaWord(sim, 0, 4), 0x2u);
  // Channel n has word 5 + n, so channel 1 is word 6. From bit 0 up it packs transmit coarse (10
  // bits), width coarse (6), transmit fine (2), width fine (2), receive coarse (10) and receive
  // fine (2).
  DWORD channel1 = PaWord(sim, 0, 6);
  // The limited delay fills both fields: 1023 * 100 + 3 * 25 = 102375.
  EXPECT_EQ(channel1 & 0x3FF, 1023u);            // transmit coarse
  EXPECT_EQ((channel1 >> 16) & 3, 3u);           // transmit fine
  EXPECT_EQ((channel1 >> 20) & 0x3FF, 1u);       // receive coarse of 125
  EXPECT_EQ((channel1 >> 30) & 3, 1u);           // receive fine
  // 500 ns at voltage code 0 is code 275: coarse 1, fine 3.
  EXPECT_EQ((channel1 >> 10) & 0x3F, 1u);
  // Code 275 is 2 hundreds and 75. The coarse field holds one less than the hundreds, and the fine
  // field counts the 25s.
  EXPECT_EQ((channel1 >> 18) & 3, 3u);

  Reply transmit = pa.Call(0x800A08A3, Record().Set<WORD>(0, 0).Set<WORD>(2, 1));
  EXPECT_EQ(transmit.returned, 20u);
  EXPECT_EQ(transmit.Word(8), 500u);
  EXPECT_EQ(transmit.Dword(12), 102375u);
  EXPECT_EQ(transmit.Byte(16), 1u);
  // Element 17 reads as off although its channel is on, because the element bit belongs to element
  // 1.
  EXPECT_EQ(pa.Call(0x800A08A3, Record().Set<WORD>(0, 0).Set<WORD>(2, 17)).Byte(16), 0u);
  Reply receive = pa.Call(0x800A08A5, Record().Set<WORD>(0, 0).Set<WORD>(2, 1));
  EXPECT_EQ(receive.returned, 16u);
  EXPECT_EQ(receive.Dword(8), 125u);
  EXPECT_EQ(receive.Byte(12), 1u);

  // Switching element 1 off clears its element bit and its transmit channel.
  Reply off = pa.Call(0x800A08A2, Transmit(0, 1, 500, 0, 2));
  EXPECT_EQ(off.Status(), 0u);
  EXPECT_EQ(off.Byte(16), 2u);
  // The upper half lost bit 1, so it holds the transmit channels and the lower half the receive
  // ones. Bit 0 in both is channel 0, on since reset.
  EXPECT_EQ(PaWord(sim, 0, 0), 0x00010003u);
  EXPECT_EQ(PaWord(sim, 0, 4), 0u);
}

// A delay of 12345 splits into 123 hundreds and a remainder of 45, which holds one whole step of
// 25. The readback is rebuilt from the two fields, 123 * 100 + 25, so the odd 20 are lost.
TEST_F(ArraycardLaws, TransmitDelayCodesCoarseAndFine) {
  ASSERT_EQ(pa.Call(0x800A08A2, Transmit(0, 3, 1000, 12345, 1)).Status(), 0u);
  DWORD word = PaWord(sim, 0, 5 + 3);
  EXPECT_EQ(word & 0x3FF, 123u);
  EXPECT_EQ((word >> 16) & 3, 1u);
  EXPECT_EQ(pa.Call(0x800A08A3, Record().Set<WORD>(0, 0).Set<WORD>(2, 3)).Dword(12), 12325u);
}

// The register holds 128 * 10^(tenths / 200) rounded: 240 tenths give 2029, and the limit of 400
// gives 128 * 100 = 12800.
TEST_F(ArraycardLaws, SummedGain) {
  struct Case {
    const char* what;
    BYTE automatic;
    WORD gain;
    DWORD reg;
    WORD replied;
  } cases[] = {
      {"240 tenths", 0, 240, 2029, 240},
      {"limited to 400", 0, 999, 12800, 400},
      {"0 dB", 0, 0, 128, 0},
      {"automatic with one receive channel", 1, 0, 2052, 241},
  };
  for (const Case& c : cases) {
    Reply set = pa.Call(0x800A08A6, Record().Set<WORD>(0, 0).Set<WORD>(2, 0).Set<BYTE>(4, c.automatic).Set<WORD>(6, c.gain));
    EXPECT_EQ(set.Status(), 0u) << c.what;
    EXPECT_EQ(set.Word(10), c.replied) << c.what;
    EXPECT_EQ(sim.ContextWord(0, 12) & 0xFFFF, c.reg) << c.what;
    Reply get = pa.Call(0x800A08A7, Record().Set<WORD>(0, 0));
    EXPECT_EQ(get.Byte(8), c.automatic) << c.what;
    EXPECT_EQ(get.Word(10), c.replied) << c.what;
  }
  // A second receive channel lowers the automatic gain.
  pa.Call(0x800A08A4, Receive(0, 5, 0, 1));
  // The last row left the automatic gain on, so a get sees the new value, down from 241, without
  // another set.
  EXPECT_EQ(pa.Call(0x800A08A7, Record().Set<WORD>(0, 0)).Word(10), 220u);
  EXPECT_EQ(pa.Call(0x800A08A6, Record(8).Set<WORD>(0, 256)).Status(), kAcqBadContext);
}

// A law whose first transmit and receive entries are on, on the given elements.
TAcqFocalLaw Law(WORD context, std::initializer_list<WORD> transmit, std::initializer_list<WORD> receive) {
  // Builds a law whose odd values make the driver's corrections visible. Neither list may be
  // longer than kAcqFocalLawEntries.
  TAcqFocalLaw law{};
  law.context = context;
  // Unlisted entries are sent as state 2, off; a zero state would not say so.
  for (unsigned j = 0; j < kAcqFocalLawEntries; ++j) law.transmit[j].state = law.receive[j].state = 2;
  unsigned j = 0;
  for (WORD e : transmit) {
    // The extra 30 keeps these delays off the 25-unit grid (1030 must come back as 1025), and the
    // width 999 differs from the 1000 that the context applies.
    law.transmit[j] = {e, 0, 1000 * (j + 1) + 30, 999, 1, 0};
    ++j;
  }
  j = 0;
  for (WORD e : receive) {
    law.receive[j] = {e, 0, 500 * (j + 1), 200, 1, 0};
    ++j;
  }
  // Non-zero filler, so that a zero in the reply proves the driver wrote the reserved bytes.
  std::memset(law.reserved, 0x5A, sizeof law.reserved);
  return law;
}

TEST_F(ArraycardLaws, AFocalLawLoadsAndReadsBack) {
  // Context 1 is refused as out of range until the quantity covers it, so this call has to come
  // first.
  ASSERT_EQ(pa.Call(0x800E0801, Record().Set<WORD>(0, 2)).Status(), 0u);
  TAcqFocalLaw law = Law(1, {4, 5, 6, 7}, {4, 5, 6, 7});
  Reply set = pa.Call(0x800A08A9, OpenedBoard::Of(law));
  ASSERT_TRUE(set.ok);
  EXPECT_EQ(set.returned, 1576u);
  EXPECT_EQ(set.Status(), 0u);
  auto applied = OpenedBoard::As<TAcqFocalLawReply>(set);
  EXPECT_EQ(applied.law.sameElements, 1u);
  EXPECT_EQ(applied.law.reserved[0], 0u);
  EXPECT_EQ(applied.law.transmit[0].delay, 1025u);  // 1030 in 25-unit steps
  EXPECT_EQ(applied.law.transmit[0].value, 1000u);  // the context's width
  EXPECT_EQ(applied.law.receive[3].delay, 2000u);
  EXPECT_EQ(applied.law.receive[3].value, 200u);
  EXPECT_EQ(applied.summedGain, 160u);  // four receive channels, automatic

  // The register image: channels 4..7 both ways, elements 4..7, offset 0.
  EXPECT_EQ(PaWord(sim, 1, 0), 0x00F000F0u);
  EXPECT_EQ(PaWord(sim, 1, 4), 0xF0u);
  EXPECT_EQ(PaWord(sim, 1, 21), 0u);

  Reply get = pa.Call(kAcqIoGetFocalLaw, Record().Set<WORD>(0, 1));
  EXPECT_EQ(get.returned, 1564u);
  EXPECT_EQ(get.Status(), 0u);
  auto back = OpenedBoard::As<TAcqFocalLaw>(get);
  EXPECT_EQ(back.context, 1u);
  EXPECT_EQ(back.sameElements, 1u);
  for (unsigned j = 0; j < 4; ++j) {
    EXPECT_EQ(back.transmit[j].element, 4 + j) << j;
    EXPECT_EQ(back.transmit[j].delay, applied.law.transmit[j].delay) << j;
    EXPECT_EQ(back.transmit[j].state, 1u) << j;
    EXPECT_EQ(back.receive[j].element, 4 + j) << j;
    EXPECT_EQ(back.receive[j].delay, applied.law.receive[j].delay) << j;
    EXPECT_EQ(back.receive[j].value, 200u) << j;
  }
  // An entry without a channel reads back as 0, not as the 2 that was sent.
  EXPECT_EQ(back.transmit[4].state, 0u);
  EXPECT_EQ(back.receive[4].element, 0u);

  // Clearing the context empties its block.
  EXPECT_EQ(pa.Call(kAcqIoClearFocalLaw, Record().Set<WORD>(0, 1)).Status(), 0u);
  for (unsigned w = 0; w < 22; ++w) EXPECT_EQ(PaWord(sim, 1, w), 0u) << w;
}

TEST_F(ArraycardLaws, RefusedEntriesAreMarkedAndTheRestIsLoaded) {
  struct Case {
    const char* what;
    TAcqFocalLaw law;
    DWORD status;
    BYTE secondTransmit, secondReceive;
    DWORD channels;
  } cases[] = {
      {"element 17 after element 1 on channel 1", Law(0, {1, 17}, {1, 17}), kAcqBadElement, 0, 0, 0x00020002},
      {"element beyond the count", Law(0, {1, 200}, {1, 200}), kAcqBadElement, 0, 0, 0x00020002},
      {"two channels", Law(0, {1, 2}, {1, 2}), 0, 1, 1, 0x00060006},
  };
  // A refused entry does not stop the load: the first element is on in the three rows. The channel
  // word also shows that a law replaces the earlier channels, since bit 0, on after reset, is gone
  // and element 1 alone gives 0x00020002.
  for (const Case& c : cases) {
    Reply r = pa.Call(kAcqIoSetFocalLaw, OpenedBoard::Of(c.law));
    EXPECT_EQ(r.Status(), c.status) << c.what;
    auto applied = OpenedBoard::As<TAcqFocalLawReply>(r);
    EXPECT_EQ(applied.law.transmit[0].state, 1u) << c.what;
    EXPECT_EQ(applied.law.transmit[1].state, c.secondTransmit) << c.what;
    EXPECT_EQ(applied.law.receive[1].state, c.secondReceive) << c.what;
    EXPECT_EQ(PaWord(sim, 0, 0), c.channels) << c.what;
  }
  // Two different refusals: context 1 is a valid number beyond the current quantity, while 300 is
  // beyond the 256 contexts there can be.
  EXPECT_EQ(pa.Call(kAcqIoSetFocalLaw, OpenedBoard::Of(Law(1, {1}, {1}))).Status(), kAcqOutOfRange);
  EXPECT_EQ(pa.Call(kAcqIoGetFocalLaw, Record().Set<WORD>(0, 300)).Status(), kAcqBadContext);
}

// The receive elements start 2 above the transmit ones, and word 21 carries that difference. The
// element bits cover just 0 to 3, so the readback needs the offset to arrive at 2 to 5.
TEST(ArraycardLawOffset, AReceiveApertureShiftedFromTheTransmitOneReadsBack) {
  SimulatedBoard sim;
  OpenedBoard pa(Identity(67, true));
  Reply set = pa.Call(kAcqIoSetFocalLaw, OpenedBoard::Of(Law(0, {0, 1, 2, 3}, {2, 3, 4, 5})));
  ASSERT_EQ(set.Status(), 0u);
  EXPECT_EQ(OpenedBoard::As<TAcqFocalLawReply>(set).law.sameElements, 0u);
  EXPECT_EQ(PaWord(sim, 0, 21), 2u);
  EXPECT_EQ(PaWord(sim, 0, 4), 0x0Fu);  // receive entries mark no element
  EXPECT_EQ((sim.ContextWord(0, 14) >> 8) & 1, 1u);
  auto back = OpenedBoard::As<TAcqFocalLaw>(pa.Call(kAcqIoGetFocalLaw, Record().Set<WORD>(0, 0)));
  EXPECT_EQ(back.sameElements, 0u);
  for (unsigned j = 0; j < 4; ++j) {
    EXPECT_EQ(back.transmit[j].element, j) << j;
    EXPECT_EQ(back.receive[j].element, j + 2) << j;
  }
}

TEST(ArraycardFilters, FilterByKindFollowsTheHardwareRevision) {
  struct Case {
    WORD revision, kind, value;
    DWORD status, filterField, extension, contextField;
  } cases[] = {
      {67, 1, 6, 0, (2u << 9) | 45 | 0x3000, 1, 2},
      {66, 1, 6, 0, (2u << 9) | 28 | 0x3000, 0, 2},
      {67, 1, 1, 0, 30 | 0x3000, 0, 1},
      {67, 2, 0, 0, (5u << 9) | 36 | 0x2000, 1, 0},
      {66, 3, 0, 0, (7u << 9) | 33 | 0x2000, 0, 0},
      {67, 0, 0, 0, 0, 0, 0},
      {67, 1, 12, kAcqBadSmoothing, 0, 0, 0},
      {67, 4, 0, kAcqBadRectification, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new board per row, because the revision is fixed by the identity at opening and no setting
    // may carry over.
    SimulatedBoard sim;
    OpenedBoard pa(Identity(c.revision));
    Reply r = pa.Call(kAcqIoSetPaFilter, Record().Set<WORD>(0, 0).Set<WORD>(2, 0).Set<WORD>(4, c.kind).Set<WORD>(6, c.value));
    EXPECT_EQ(r.Status(), c.status) << c.kind << "/" << c.value;
    if (c.status) continue;
    DWORD word11 = sim.ContextWord(0, 11);
    // The 14-bit field includes the two flag bits of 0x3000. Kind 1 with value 6 gives 45 plus the
    // extension bit on revision 67, but 28 without it on revision 66.
    EXPECT_EQ((word11 >> 16) & 0x3FFF, c.filterField) << c.kind << "/" << c.value << " rev " << c.revision;
    EXPECT_EQ(word11 >> 31, c.extension) << c.kind << "/" << c.value << " rev " << c.revision;
    EXPECT_EQ((sim.ContextWord(0, 6) >> 25) & 3, c.contextField) << c.kind << "/" << c.value;
    Reply stored = pa.Call(kAcqIoGetPaFilter, Record().Set<WORD>(0, 0));
    EXPECT_EQ(stored.Word(8), c.kind);
    EXPECT_EQ(stored.Word(10), c.value);
  }
}

// Revision 66 turns a request for 0 into 1. The reply, bit 9 of register 0 and the later get must
// agree on the applied value, not on the requested one.
TEST(ArraycardVoltage, OlderBoardsStayAtTheHigherVoltage) {
  struct Case {
    WORD revision;
    BYTE requested, applied;
  } cases[] = {{67, 0, 0}, {67, 1, 1}, {66, 0, 1}, {66, 1, 1}};
  for (const Case& c : cases) {
    SimulatedBoard sim;
    OpenedBoard pa(Identity(c.revision));
    Reply r = pa.Call(kAcqIoSetPaVoltage, Record().Set<BYTE>(0, c.requested));
    EXPECT_EQ(r.returned, 14u);
    EXPECT_EQ(r.Byte(4), c.applied) << c.revision;
    EXPECT_EQ((sim.Reg(0) >> 9) & 1, c.applied) << c.revision;
    EXPECT_EQ(pa.Call(kAcqIoGetPaVoltage).Byte(4), c.applied) << c.revision;
  }
}

TEST_F(ArraycardLaws, PulseWidthsGoToTheChannelsThatTransmit) {
  Record widths = Record().Set<WORD>(0, 0);
  for (unsigned n = 0; n < 64; ++n) widths.Set<WORD>(2 + 2 * n, static_cast<WORD>(600 + n));
  Reply r = pa.Call(kAcqIoSetPaPulseWidths, widths);
  EXPECT_EQ(r.returned, 142u);
  EXPECT_EQ(r.Word(6), 600u);
  // Entry 63 was sent as 663 but answers 600, the width of channel 0, because its own value
  // reached no transmitting channel.
  EXPECT_EQ(r.Word(6 + 2 * 63), 600u);
  // Only channel 0 transmits: 600 ns at voltage code 0 is code 375, coarse 2, fine 3.
  DWORD channel0 = PaWord(sim, 0, 5);
  EXPECT_EQ((channel0 >> 10) & 0x3F, 2u);
  EXPECT_EQ((channel0 >> 18) & 3, 3u);
  EXPECT_EQ(PaWord(sim, 0, 6), 0u);
  EXPECT_EQ(pa.Call(kAcqIoGetPaPulseWidths, Record().Set<WORD>(0, 0)).Word(6 + 2 * 10), 600u);
  EXPECT_EQ(pa.Call(kAcqIoGetPaPulseWidths, Record().Set<WORD>(0, 256)).Status(), kAcqBadContext);
}

TEST_F(ArraycardLaws, CalibrationInformationAndFamily) {
  Record table(128);
  for (unsigned i = 0; i < 128; ++i) table.Set<BYTE>(i, static_cast<BYTE>(0xFF - i));
  EXPECT_EQ(pa.Call(kAcqIoSetElementTable, table).Status(), 0u);
  // Four table bytes share a register, the first in the lowest byte: FF, FE, FD, FC read as
  // 0xFCFDFEFF.
  EXPECT_EQ(sim.Reg(0x04), 0xFCFDFEFFu);
  EXPECT_EQ(sim.Reg(0x94), 0x83828180u);  // the second table stays
  Reply back = pa.Call(kAcqIoGetElementTable);
  EXPECT_EQ(back.returned, 132u);
  EXPECT_EQ(back.Byte(4), 0xFF);
  EXPECT_EQ(back.Byte(4 + 127), 0x80);

  // The offsets below are written as the start of a block plus the field's place in it, with the
  // status in the first 4 bytes.
  Reply info = pa.Call(kAcqIoPaInformation);
  EXPECT_EQ(info.returned, 2096u);
  EXPECT_EQ(info.Word(4), 256u);             // capabilities: contexts
  EXPECT_EQ(info.Dword(540), 102300u);       // largest delay
  EXPECT_EQ(info.Word(540 + 26), 128u);      // elements
  EXPECT_EQ(info.Word(540 + 28), 16u);       // channels
  EXPECT_EQ(info.Dword(540 + 96), 19000000u);
  EXPECT_EQ(info.Byte(640 + 20), 1);         // module information: board type
  EXPECT_EQ(info.Byte(976 + 8 + 5), 5);      // first board record, calibration block A
  EXPECT_EQ(pa.Call(kAcqIoSelectMemoryWindow).Status(), 1u);
  EXPECT_EQ(pa.Call(kAcqIoReserved08B1).Status(), 0u);
}

}  // namespace
