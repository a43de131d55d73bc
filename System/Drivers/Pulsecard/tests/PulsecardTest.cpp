// The conventional UT board on the simulated module: identification, the registers each setter
// writes, receiver gain stages, linked sub-units, TCG curves, linear TCG and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"
#include "System/Drivers/Pulsecard/tests/PulsecardTestSupport.h"

namespace {

using namespace pulsecard_test;

// A TCG table of 2064 bytes behind the 4 status bytes.
constexpr DWORD kAnswer = 2068;

// Each row opens a board from its own profile. In the maps 8 means no channel. The channel mask is
// hexadecimal: 16 has bits 1, 2 and 4, dealt out in turn, so sub-unit 0 gets 1 and 4 and sub-unit
// 1 gets 2. With one sub-unit the second map stays empty.
TEST(PulsecardIdentification, TheModuleMemoryDecidesSubUnitsGainScaleLinkAndChannels) {
  struct Case {
    const char* profile;
    unsigned subUnits;
    WORD gainScale;
    bool linkable;
    WORD revision;
    BYTE map0[4];
    BYTE map1[4];
  } cases[] = {
      {"", 2, 50, true, 67, {0, 2, 4, 6}, {1, 3, 5, 7}},
      {"module.revision = 66\n", 1, 50, false, 66, {0, 1, 2, 3}, {8, 8, 8, 8}},
      {"module.revision = 65\n", 1, 60, false, 65, {0, 1, 2, 3}, {8, 8, 8, 8}},
      {"module.link_option = 0\n", 2, 50, false, 67, {0, 2, 4, 6}, {1, 3, 5, 7}},
      {"module.channels = 16\n", 2, 50, true, 67, {1, 4, 8, 8}, {2, 8, 8, 8}},
      // Memories that cannot be read give the two default channels of a revision 65 module.
      {"eeprom.module0 = erased\n", 1, 60, false, 65, {0, 3, 8, 8}, {8, 8, 8, 8}},
      {"eeprom.module0 = zeroed\n", 1, 60, false, 65, {0, 3, 8, 8}, {8, 8, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    UtFixture f(c.profile);
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f.device->SubUnitCount(), c.subUnits);
    EXPECT_EQ(f.device->HardwareRevision(), c.revision);
    EXPECT_EQ(f.device->Linkable(), c.linkable);
    Reply info = f.Call(kAcqIoModuleInformation, Record(), 1996);
    // The block starts behind the 4 status bytes, so 4 + 4 is block offset 4, the scale that the
    // gain code reads as Info16(4).
    EXPECT_EQ(info.Word(4 + 4), c.gainScale);
    EXPECT_EQ(info.Dword(4 + 44), c.linkable ? 1u : 0u);
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_EQ(f.device->ChannelMap(0, i), c.map0[i]) << i;
      EXPECT_EQ(f.device->ChannelMap(1, i), c.map1[i]) << i;
    }
  }
}

// Offsets in the table count from the start of the block. The driver reads its limits from the
// same places: offset 2 caps the gain at 1000, 160 the TCG gain at 400, and 176 and 178 give the
// slope of 20 and the spacing of 80.
TEST(PulsecardIdentification, ModuleInformationAnswerByteForByte) {
  UtFixture f;
  Reply info = f.Call(kAcqIoModuleInformation, Record(), 1996);
  ASSERT_EQ(info.returned, 1996u);
  EXPECT_EQ(info.Status(), 0u);
  struct Field {
    DWORD offset;
    unsigned width;
    DWORD value;
  } fields[] = {
      {0, 2, 16},          {2, 2, 1000},       {4, 2, 50},          {8, 4, 1},
      {12, 2, 100},        {28, 4, 9900800},   {32, 4, 0xFFFFB014}, {36, 4, 9900800},
      {40, 4, 320},        {44, 4, 1},         {52, 2, 100},        {56, 4, 9900800},
      {64, 4, 9900800},    {68, 4, 40},        {84, 2, 3},          {90, 2, 8},
      {94, 2, 1},          {96, 4, 1},         {100, 2, 4},         {102, 2, 50},
      {104, 2, 0},         {106, 2, 100},      {108, 2, 1},         {110, 2, 200},
      {112, 2, 3},         {114, 2, 300},      {116, 2, 7},         {144, 4, 300},
      {148, 4, 10000},     {160, 2, 400},      {164, 2, 256},       {166, 2, 1024},
      {168, 2, 100},       {170, 2, 270},      {176, 2, 20},        {178, 2, 80},
      {180, 4, 1},         {184, 2, 1},        {188, 4, 1},         {192, 4, 1},
      {196, 2, 8},         {200, 2, 2},        {202, 2, 0},         {208, 4, 250000},
      {212, 4, 2250000},   {216 + 2, 2, 1},    {216 + 4, 4, 1000000}, {200 + 16 * 6 + 4, 4, 20000000},
      {200 + 16 * 7 + 12, 4, 25000000},        {528, 4, 2000000},   {532, 4, 22000000},
  };
  for (const Field& field : fields) {
    // Some values are 16 bits wide, and reading them as 32 would mix in their neighbour.
    DWORD value = field.width == 2 ? info.Word(4 + field.offset) : info.Dword(4 + field.offset);
    EXPECT_EQ(value, field.value) << "block offset " << field.offset;
  }
  // From here the offsets count from the start of the reply, status included, unlike those in the
  // table above.
  EXPECT_EQ(info.Byte(540 + 57), 4) << "the module record of the UT module";
  EXPECT_EQ(info.Word(540 + 22), 67);
  EXPECT_EQ(info.Word(876 + 24), 0x12) << "board record 0 is the channel description";
  EXPECT_EQ(info.Word(876 + 36), 30);
  EXPECT_EQ(info.Word(876 + 76 + 16), 30) << "second row of the linked table";
}

TEST(PulsecardOpen, PowerUpClearsTheBoardControlBitAndProgramsBothSubUnits) {
  UtBoard sim;
  // Written before the board opens: opening has to clear bit 5 and keep the low four bits, so 0x2F
  // becomes 0x0F.
  sim.board->WriteMemory(CUTBoard::kBoardControlAddress, 4, 0x2F);
  auto io = std::make_shared<FakeGeneralIo>();
  CUTBoard device(io, nullptr);
  ASSERT_TRUE(device.OpenDevice());
  EXPECT_EQ(sim.Module().BoardControl(), 0x0Fu);
  // Compares the whole list, so the order of the calls matters and an extra call fails.
  EXPECT_EQ(io->calls, (std::vector<std::string>{"clock 1", "pace off", "mode 2,0"}));
  for (unsigned s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(sim.Control(s, 3), 0x00400400u);
    // 1000 shifted up by 6 is 0xFA00 and bits 3 to 5 add 0x38. The top byte is 0 because one
    // context is stored as 0.
    EXPECT_EQ(sim.Control(s, 4), 0xFA38u) << "cycle overhead 1000, bits 3-5, one context";
    EXPECT_EQ(sim.Control(s, 6) & 0xFFF, 50u * 69);
    EXPECT_EQ(sim.Control(s, 7), 0x1400u);
    EXPECT_EQ(sim.Field(s, 0, 9, 0, 20), 10000u);
    // No gain is set yet, so the register shows the constant alone: 215 on sub-unit 0 and 235 on
    // sub-unit 1.
    EXPECT_EQ(sim.Field(s, 0, 12, 0, 13), 30u + 20 * s + 185) << "the sub-unit's gain constant";
    EXPECT_EQ(sim.Field(s, 0, 15, 0, 16), 0x3412u);
    // Only sub-unit 0 starts with a receiver and an A-scan; sub-unit 1 stays silent until it is
    // set up.
    EXPECT_EQ(sim.Field(s, 0, 11, 24, 8), s == 0 ? 1u : 0u);
    EXPECT_EQ(sim.Field(s, 0, 8, 28, 1), s == 0 ? 1u : 0u);
    EXPECT_EQ(sim.Field(s, 0, 3, 0, 20), 0x20u);
  }
  // A second open is refused while the first stands; after a close the same object opens again.
  EXPECT_FALSE(device.OpenDevice()) << "already open";
  EXPECT_TRUE(device.CloseDevice());
  EXPECT_TRUE(device.OpenDevice());
}

// One bit field of a register and the value it must hold after the setter.
struct Expect {
  bool control;  // sub-unit control word instead of a context word of context 0
  unsigned word, shift, width;
  DWORD value;
};

// Each row sets one record on a fresh board and looks at sub-unit 0, context 0, so no row depends
// on another.
TEST(PulsecardRegisters, FieldsAfterEachSetter) {
  struct Case {
    const char* name;
    DWORD code;
    Record record;
    DWORD reply;
    std::vector<Expect> expect;
  };
  // Times are stored in tens of nanoseconds, so a gate start of 1234 becomes 123. A gain of 250
  // lies 80 above stage 1 and gives 30 + 80 * 50 / 10. At 1000 Hz the period is 100000 tens of
  // nanoseconds, of which 1000 are cycle overhead, leaving 99000. An external trigger of 500 Hz
  // gives 1000000 / 500 = 2000. Gate level and reject are stored times four, so 50 becomes 200.
  // Four contexts are stored as 3.
  const Case cases[] = {
      {"averaging", kAcqIoSetAveraging, Record().Set<WORD>(2, 0).Set<BYTE>(4, 7), 10, {{false, 6, 28, 4, 7}}},
      {"unknown averaging code", kAcqIoSetAveraging, Record().Set<WORD>(2, 0).Set<BYTE>(4, 5), 10, {{false, 6, 28, 4, 0}}},
      {"pulse width below the range", kAcqIoSetUtPulseWidth, Record().Set<WORD>(4, 250), 10,
       {{false, 9, 22, 8, 0}, {false, 9, 30, 2, 3}}},
      {"pulse width above the range", kAcqIoSetUtPulseWidth, Record().Set<WORD>(4, 10050), 10,
       {{false, 9, 22, 8, 97}, {false, 9, 30, 2, 3}}},
      {"rectification", kAcqIoSetRectification, Record().Set<WORD>(2, 0).Set<BYTE>(4, 1), 10, {{false, 11, 14, 2, 2}}},
      {"context reject", kAcqIoSetContextValue, Record().Set<WORD>(4, 100), 10, {{false, 14, 0, 8, 10}}},
      {"filter by type", kAcqIoSetUtFilter, Record().Set<WORD>(4, 1).Set<WORD>(6, 5), 12,
       {{false, 6, 25, 3, 3}, {false, 12, 0, 13, 36 + 185 * 0}}},
      {"filter mode 2", kAcqIoSetUtFilter, Record().Set<WORD>(4, 2).Size(8), 12, {{false, 6, 25, 3, 0}}},
      {"filter of another mode", kAcqIoSetUtFilter, Record().Set<WORD>(4, 3).Size(8), 12, {{false, 6, 25, 3, 7}}},
      {"A-scan on gate I", kAcqIoSetSyncOnGateI, Record().Set<WORD>(4, 1), 10, {{false, 6, 20, 2, 1}}},
      {"production", kAcqIoDataProduction,
       Record().Set<DWORD>(4, 1).Set<DWORD>(8, 1).Set<DWORD>(12, 0).Set<DWORD>(16, 1).Size(28), 32,
       {{false, 8, 28, 4, 0xB}}},
      {"no A-scan clears its window", kAcqIoDataProduction, Record().Size(28), 32,
       {{false, 6, 0, 20, 0}, {false, 7, 0, 20, 0}, {false, 8, 28, 4, 0}}},
      {"sub-unit reject", kAcqIoSetReject, Record().Set<WORD>(0, 50), 6, {{true, 11, 16, 9, 200}}},
      {"pulser voltage", kAcqIoSetUtVoltage, Record().Set<BYTE>(0, 3), 5, {{true, 4, 0, 3, 3}}},
      {"gate A", kAcqIoSetGate,
       Record()
           .Set<BYTE>(4, 1)
           .Set<BYTE>(5, 1)
           .Set<DWORD>(8, 1234)
           .Set<DWORD>(12, 5000)
           .Set<BYTE>(16, 50)
           .Set<BYTE>(18, 1)
           .Set<BYTE>(21, 1)
           .Set<BYTE>(22, 1)
           .Size(44),
       48,
       {{false, 2, 0, 20, 123}, {false, 2, 20, 9, 200}, {false, 3, 0, 20, 500}, {false, 3, 20, 11, 2},
        {false, 8, 30, 1, 1}}},
      {"channels", kAcqIoSetPulserReceiver, Record().Set<BYTE>(4, 1).Set<BYTE>(5, 2), 10,
       {{false, 11, 16, 8, 0x04}, {false, 11, 24, 8, 0x10}, {false, 10, 26, 1, 1}, {true, 9, 24, 8, 0x10}}},
      {"external trigger", kAcqIoSetDataSync,
       Record().Set<DWORD>(8, 1000).Set<BYTE>(12, 1).Set<BYTE>(13, 1).Size(16), 20,
       {{true, 5, 28, 2, 1}, {true, 7, 8, 24, 1000}, {true, 5, 30, 1, 1}, {false, 7, 24, 1, 1},
        {false, 8, 28, 1, 1}}},
      {"A-scan", kAcqIoSetAScan,
       Record().Set<BYTE>(4, 1).Set<INT32>(8, 5000).Set<DWORD>(12, 10000).Set<BYTE>(17, 1).Set<DWORD>(20, 512).Size(28),
       32, {{false, 6, 0, 20, 500}, {false, 6, 22, 1, 0}, {false, 8, 28, 1, 1}}},
      {"A-scan with 16-bit samples", kAcqIoSetAScanCompression,
       Record().Set<INT32>(4, 2000).Set<DWORD>(8, 1).Set<DWORD>(12, 10000).Set<BYTE>(16, 1).Set<WORD>(18, 1)
           .Set<DWORD>(24, 2).Size(36),
       40, {{false, 8, 22, 1, 1}, {false, 6, 0, 20, 200}, {false, 10, 11, 1, 1}, {false, 10, 0, 11, 2}}},
      {"external trigger with 16-bit samples", kAcqIoSetDataSync,
       Record().Set<BYTE>(6, 1).Set<DWORD>(8, 500).Set<BYTE>(12, 1).Size(16), 20,
       {{false, 8, 22, 1, 1}, {true, 7, 8, 24, 2000}, {false, 6, 28, 4, 0}}},
      {"receiver gain", kAcqIoSetGain, Record().Set<WORD>(4, 250), 10,
       {{false, 12, 0, 13, 30 + 80 * 50 / 10}, {false, 12, 13, 2, 1}}},
      {"repetition frequency", kAcqIoSetAcquisitionRate, Record().Set<DWORD>(4, 1).Set<WORD>(8, 1000), 16,
       {{false, 9, 0, 20, 99000}}},
      {"context quantity", 0x800E0801, Record().Set<WORD>(0, 4), 4, {{true, 4, 24, 8, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtFixture f;
    Reply reply = f.Call(c.code, c.record, c.reply);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.Status(), 0u);
    EXPECT_EQ(reply.returned, c.reply);
    for (const Expect& e : c.expect) {
      DWORD word = e.control ? f.sim.Control(0, e.word) : f.sim.Context(0, 0, e.word);
      // The shift needs a width below 32; the widest field in the table has 24 bits.
      DWORD mask = (1u << e.width) - 1;
      EXPECT_EQ((word >> e.shift) & mask, e.value) << "word " << e.word << " bits " << e.shift;
    }
  }
}

// These rows check the status and one value of the reply. A width of 0 means that there is no
// value to compare.
TEST(PulsecardRegisters, CodesThatAnswerAValue) {
  struct Case {
    const char* name;
    DWORD code;
    Record record;
    DWORD reply, status, offset;
    unsigned width;
    DWORD value;
  };
  // Byte 7 of the receiver modes is the top byte of its word, hence 0x01000000. A filter code of 0
  // less 127 is 0xFF81 in 16 bits. The cycle time is overhead and period, 1000 + 10000, times 10
  // ns. The maximum frequency has no status in front, so its 12000 stands in the status column.
  const Case cases[] = {
      {"receiver modes kept", kAcqIoSetReceiverMode, Record().Set<BYTE>(0, 1).Set<BYTE>(7, 1), 12, 0, 4, 4, 1},
      {"receiver modes echoed", kAcqIoSetReceiverMode, Record().Set<BYTE>(0, 1).Set<BYTE>(7, 1), 12, 0, 8, 4, 0x01000000},
      {"context check", kAcqIoSetContextType, Record().Set<WORD>(0, 15).Size(3), 4, 1, 0, 0, 0},
      {"context with no value", kAcqIoGetContextType, Record().Set<WORD>(0, 3), 8, 0, 4, 4, 3},
      {"filter code less 127", kAcqIoGetContextField, Record().Set<WORD>(0, 0), 10, 0, 8, 2, 0xFF81},
      {"voltage code", kAcqIoGetUtVoltage, Record(), 5, 0, 4, 1, 0},
      {"pulse width of a context never set", kAcqIoGetUtPulseWidth, Record().Set<WORD>(0, 2), 10, 0, 8, 2, 0},
      {"reject of a fresh sub-unit", kAcqIoGetReject, Record(), 6, 0, 4, 2, 0},
      {"identification", kAcqIoIdentification, Record(), 10, 0, 4, 4, 0x55540463},
      {"revision", kAcqIoIdentification, Record(), 10, 0, 8, 1, 67},
      {"cycle time", kAcqIoSequenceDuration, Record(), 8, 0, 4, 4, (1000 + 10000) * 10},
      {"channel map rebuilt", kAcqIoRebuildChannelMap, Record(), 4, 0, 0, 0, 0},
      {"linked contexts prepared", kAcqIoPrepareLinked, Record(), 4, 0, 0, 0, 0},
      {"maximum frequency", kAcqIoGetRepetitionLimit, Record(), 4, 12000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtFixture f;
    Reply reply = f.Call(c.code, c.record, c.reply);
    ASSERT_EQ(reply.returned, c.reply);
    EXPECT_EQ(reply.Status(), c.status);
    DWORD value = c.width == 1 ? reply.Byte(c.offset) : c.width == 2 ? reply.Word(c.offset)
                : c.width == 4 ? reply.Dword(c.offset) : 0;
    EXPECT_EQ(value, c.value);
  }
}

TEST(PulsecardRegisters, GateReadIsByteExact) {
  // Gate A of context 2: start 1230 ns, width 5000 ns, level 50 %, mode 1, synchronised on gate I,
  // peak, threshold type 2.
  const std::vector<BYTE> kGateRequest = {
      2, 0, 2, 0, 1, 1, 0, 0, 0xCE, 0x04, 0, 0, 0x88, 0x13, 0, 0,  // range, gate, enable, times
      50, 1, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // level, options, set both
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};                        // no sub-unit link
  // Its read: status 0, the record with the set flags cleared.
  const std::vector<BYTE> kGateReply = {
      0, 0, 0, 0,
      2, 0, 2, 0, 1, 1, 0, 0, 0xCE, 0x04, 0, 0, 0x88, 0x13, 0, 0,
      50, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  UtFixture f;
  ASSERT_EQ(f.Call(0x80020860, kGateRequest, 48).Status(), 0u);
  // Asks for gate 1 of context 2 only; the range of the reply must come back as 2 to 2.
  Reply read = f.Call(0x80020861, Record().Set<WORD>(0, 2).Set<BYTE>(4, 1), 48);
  // Compares whole vectors, so a wrong length fails like a wrong byte.
  EXPECT_EQ(read.out, kGateReply);
}

// A gate that follows another ends where the common limit allows: its width gives way.
TEST(PulsecardRegisters, AFollowingGateEndsWithinTheLargestTime) {
  UtFixture f;
  // Sets one enabled gate on context 0. Bytes 21 and 22 ask for both parts of the gate to be
  // applied; synchro 1 makes it follow gate I.
  auto gate = [&f](BYTE g, DWORD start, DWORD width, BYTE synchro) {
    Record in = Record().Set<WORD>(0, 0).Set<WORD>(2, 0).Set<BYTE>(4, g).Set<BYTE>(5, 1);
    in.Set<DWORD>(8, start).Set<DWORD>(12, width).Set<BYTE>(18, synchro).Set<BYTE>(21, 1).Set<BYTE>(22, 1);
    return f.Call(kAcqIoSetGate, in.Size(44), 48);
  };
  // Gate I ends at 9 000 000 ns; gate A starts 500 000 ns after it: of its 1 000 000 ns only
  // 9 900 800 - 9 000 000 - 500 000 = 400 800 ns remain.
  ASSERT_EQ(gate(0, 5000000, 4000000, 0).Status(), 0u);
  Reply a = gate(1, 500000, 1000000, 1);
  ASSERT_EQ(a.Status(), 0u);
  EXPECT_EQ(a.Dword(4 + 12), 400800u);
  // The register has to hold the shortened width, in tens of nanoseconds, and not only the reply.
  EXPECT_EQ(f.sim.Field(0, 0, 3, 0, 20), 40080u);
  // Alone, the same gate A keeps its width.
  Reply alone = gate(1, 500000, 1000000, 0);
  EXPECT_EQ(alone.Dword(4 + 12), 1000000u);
}

TEST(PulsecardRegisters, RepetitionFrequencyAndPulserLimitAnswerWhatWasApplied) {
  UtFixture f;
  Reply prf = f.Call(kAcqIoSetAcquisitionRate, Record().Set<DWORD>(4, 1).Set<WORD>(8, 1000), 16);
  // The reply carries the frequency worked out from the stored period, and 99000 + 1000 gives
  // exactly 1000 Hz.
  EXPECT_EQ(prf.Word(12), 1000);
  Reply read = f.Call(kAcqIoGetAcquisitionRate, Record().Set<WORD>(0, 0), 16);
  EXPECT_EQ(read.Dword(8), 1u);
  EXPECT_EQ(read.Word(12), 1000);
  // A frequency of 0 changes no period.
  EXPECT_EQ(f.Call(kAcqIoSetAcquisitionRate, Record().Set<DWORD>(4, 0).Set<WORD>(8, 0), 16).Word(12), 1000);
  // The period of the earlier call is still in the register.
  EXPECT_EQ(f.sim.Field(0, 0, 9, 0, 20), 99000u);
  // Mode 0 without any sample load has no data-rate limit: nothing divides by it.
  f.Call(kAcqIoDataProduction, Record().Size(28), 32);
  // With production switched off the sample load is 0, so this call shows that the limit is
  // skipped.
  EXPECT_EQ(f.Call(kAcqIoSetAcquisitionRate, Record().Set<DWORD>(4, 0).Set<WORD>(8, 20000), 16).Status(), 0u);

  f.Call(kAcqIoSetUtPulseWidth, Record().Set<WORD>(4, 1000), 10);
  f.Call(kAcqIoSetAveraging, Record().Set<BYTE>(4, 1), 10);
  // The voltage alone changes between the two checks. Half the permitted share of time halves the
  // limit, from 10000 to 5000.
  EXPECT_EQ(f.device->GetPulserPrfLimit(0), 10000u) << "0.2 % of the time at 200 V and below";
  f.Call(kAcqIoSetUtVoltage, Record().Set<BYTE>(0, 7), 5);
  EXPECT_EQ(f.device->GetPulserPrfLimit(0), 5000u) << "0.1 % at 300 V";
}

// One board serves all rows, each gain replacing the last.
TEST(PulsecardGain, StageAndRegisterFromTheWorkedExamples) {
  // Revision 65: gain scale 60, one sub-unit, constant 30 for filter code 0.
  UtFixture f("module.revision = 65\n");
  // The rows stand on both sides of the stage limits. 169 is the top of stage 0: 30 + 169 * 60 /
  // 10 = 1044. 170 starts stage 1 at the bare constant 30. 1200 is cut to 1000, which in stage 2
  // gives 30 + 660 * 60 / 10 = 3990.
  struct Case {
    WORD gain, applied;
    DWORD stage, reg;
  } cases[] = {
      {0, 0, 0, 30},     {169, 169, 0, 30 + 1014}, {170, 170, 1, 30},   {250, 250, 1, 510},
      {339, 339, 1, 1044}, {340, 340, 2, 30},      {1200, 1000, 2, 3990},
  };
  for (const Case& c : cases) {
    Reply reply = f.Call(kAcqIoSetGain, Record().Set<WORD>(4, c.gain), 10);
    EXPECT_EQ(reply.Word(8), c.applied) << c.gain;
    EXPECT_EQ(f.sim.Field(0, 0, 12, 13, 2), c.stage) << c.gain;
    EXPECT_EQ(f.sim.Field(0, 0, 12, 0, 13), c.reg) << c.gain;
  }
  // The filter code picks the constant's column; the register follows at once.
  f.Call(0x80020872, Record().Set<WORD>(4, 250), 10);
  f.Call(0x8002085A, Record().Set<WORD>(4, 1).Set<WORD>(6, 11), 12);
  // The gain of 250 was set before the filter, so its 80 * 60 / 10 = 480 must come back on top of
  // the new constant, 30 + 2 * 6 = 42, without another gain call.
  EXPECT_EQ(f.sim.Field(0, 0, 12, 0, 13), 30u + 2 * 6 + 480);
  // One value per context.
  Record gains(516);
  // The range is 1 to 2 and the gains stand at 4 + 2 * context: 100 for context 1 at 6 and 400 for
  // context 2 at 8.
  gains.Set<WORD>(0, 1).Set<WORD>(2, 2).Set<WORD>(6, 100).Set<WORD>(8, 400);
  Reply set = f.Call(0x80020884, gains, 520);
  EXPECT_EQ(set.Word(8 + 2), 100);
  EXPECT_EQ(set.Word(8 + 4), 400);
  Reply all = f.Call(0x80020888, Record().Set<WORD>(0, 0).Set<WORD>(2, 2), 520);
  // Context 0 lay outside the range and keeps its 250.
  EXPECT_EQ(all.Word(8), 250);
  EXPECT_EQ(all.Word(10), 100);
  EXPECT_EQ(all.Word(12), 400);
}

TEST(PulsecardLink, TwoSubUnitsShareALinkedContextAtALowerGain) {
  // Channels 1, 2 and 4: sub-unit 0 gets 1 and 4, sub-unit 1 gets 2.
  UtFixture f("module.channels = 16\n");
  ASSERT_TRUE(f.device->Linkable());
  // Number 0 is the first channel of sub-unit 0, here channel 1, so bit 1 is set.
  f.Call(0x80020878, Record().Set<BYTE>(4, 0).Set<BYTE>(5, 0), 10);
  EXPECT_EQ(f.sim.Field(0, 0, 11, 24, 8), 0x02u);
  // Set before the link, because the offset is limited by the gain in force at that moment.
  f.Call(0x80020872, Record().Set<WORD>(4, 300), 10);

  Record link(44);
  // Gate 2 carries the link request: the flag stands at 32 and the wanted gain offset at 36.
  link.Set<BYTE>(4, 2).Set<DWORD>(8, 1000).Set<DWORD>(12, 2000).Set<DWORD>(32, 1).Set<WORD>(36, 120);
  Reply linked = f.Call(0x80020860, link, 48);
  EXPECT_EQ(linked.Dword(4 + 32), 1u);
  EXPECT_EQ(linked.Word(4 + 36), 120);
  EXPECT_EQ(f.sim.Field(0, 0, 14, 18, 1), 1u);
  EXPECT_EQ(f.sim.Field(1, 0, 14, 18, 1), 1u);
  EXPECT_EQ(f.sim.Field(1, 0, 11, 16, 8), 0u) << "no transmitter";
  EXPECT_EQ(f.sim.Field(1, 0, 11, 24, 8), 0x20u) << "the receiver four channels up";
  EXPECT_EQ(f.Call(0x80020873, Record().Set<WORD>(0, 0), 10).Word(8), 300);
  // Sub-unit 1 answers the derived gain, 300 - 120 = 180, although it was never set.
  EXPECT_EQ(f.Call(0x80020873, Record().Set<WORD>(0, 0), 10, 1).Word(8), 180);
  // Linked contexts take their constants from the second table: row 0 on sub-unit 0, row 1 on 1.
  EXPECT_EQ(f.sim.Field(0, 0, 12, 0, 13), 10u + 130 * 5);
  // Both gains lie in stage 1. Sub-unit 0 has 300 - 170 = 130 left over, sub-unit 1 has 180 - 170
  // = 10, each times 50 / 10 on top of its own constant.
  EXPECT_EQ(f.sim.Field(1, 0, 12, 0, 13), 30u + 10 * 5);
  Reply read = f.Call(0x80020861, Record().Set<WORD>(0, 0).Set<BYTE>(4, 2), 48);
  EXPECT_EQ(read.Dword(4 + 32), 1u);
  EXPECT_EQ(read.Word(4 + 36), 120);
  // Read through gate 1, the same context reports no link.
  EXPECT_EQ(f.Call(0x80020861, Record().Set<WORD>(0, 0).Set<BYTE>(4, 1), 48).Dword(4 + 32), 0u);

  // The linked context is set through sub-unit 0 only.
  EXPECT_EQ(f.Call(0x80020872, Record().Set<WORD>(4, 500), 10, 1).Status(), CUTBoard::kLinkedGainRefused);
  // Channels of a linked context are refused on sub-unit 1 too, with a status of their own.
  EXPECT_EQ(f.Call(0x80020878, Record().Set<BYTE>(4, 0).Set<BYTE>(5, 0), 10, 1).Status(), kAcqLinkedSubUnit);
  // The gain of 100 is below the offset of 120, so the offset shrinks to 100 and nothing is left
  // for sub-unit 1.
  Reply lowered = f.Call(0x80020872, Record().Set<WORD>(4, 100), 10);
  EXPECT_EQ(lowered.Word(8), 100);
  EXPECT_EQ(f.Call(0x80020873, Record().Set<WORD>(0, 0), 10, 1).Word(8), 0) << "offset limited to the gain";

  // Linking on gate B through sub-unit 1, or on gate A, touches no link.
  link.Set<BYTE>(4, 1);
  EXPECT_EQ(f.Call(0x80020860, link, 48).Dword(4 + 32), 0u);
  link.Set<BYTE>(4, 2).Set<DWORD>(32, 0);
  // An unlink request through sub-unit 1 is answered without a link but takes no effect; the bit
  // checked next is still set.
  EXPECT_EQ(f.Call(0x80020860, link, 48, 1).Dword(4 + 32), 0u);
  EXPECT_EQ(f.sim.Field(0, 0, 14, 18, 1), 1u);
  // Only gate 2 on sub-unit 0 undoes the link. The offset returns to 0 and sub-unit 1 loses its
  // production bits.
  Reply unlinked = f.Call(0x80020860, link, 48);
  EXPECT_EQ(unlinked.Word(4 + 36), 0);
  EXPECT_EQ(f.sim.Field(0, 0, 14, 18, 1), 0u);
  EXPECT_EQ(f.sim.Field(1, 0, 8, 28, 4), 0u);
}

// The gate and the A-scan are set on sub-unit 0 only. Linking does not copy them; they reach
// sub-unit 1 when the pace starts.
TEST(PulsecardLink, PaceStartCopiesLinkedContextsIntoTheSecondSubUnit) {
  UtFixture f;
  f.Call(0x80020860,
         Record().Set<BYTE>(4, 1).Set<BYTE>(5, 1).Set<DWORD>(8, 500).Set<DWORD>(12, 1000).Set<BYTE>(18, 1)
             .Set<BYTE>(21, 1).Set<BYTE>(22, 1).Size(44),
         48);
  // Puts the A-scan on gate I, which the copy has to turn from 1 into 2 on sub-unit 1.
  f.Call(0x8002088F, Record().Set<WORD>(4, 1), 10);
  f.Call(0x80020860, Record().Set<BYTE>(4, 2).Set<DWORD>(32, 1).Set<WORD>(36, 50).Size(44), 48);
  EXPECT_EQ(f.Call(0x80020850, Record(), 4).Status(), 0u);
  EXPECT_TRUE(f.io->pace);
  EXPECT_EQ(f.sim.Field(1, 0, 2, 0, 20), 50u) << "gate A copied";
  // Sub-unit 0 has the value 1 here; the correction after the copy makes it 3.
  EXPECT_EQ(f.sim.Field(1, 0, 3, 21, 2), 3u) << "on gate I through gate A";
  EXPECT_EQ(f.sim.Field(1, 0, 6, 20, 2), 2u);
  // Receiver bit 0 of sub-unit 0 appears as bit 0 of the upper four, that is bit 28.
  EXPECT_EQ(f.sim.Field(1, 0, 11, 28, 4), 1u) << "sub-unit 0's receiver";
  // Twelve bits at once: the eight transmitter bits and the lower four receiver bits.
  EXPECT_EQ(f.sim.Field(1, 0, 11, 16, 12), 0u) << "no transmitter, nothing below";
  EXPECT_EQ(f.sim.Control(1, 5) >> 31, 1u) << "armed";
}

TEST(PulsecardTcg, EntryStepFromThePointSpan) {
  struct Case {
    DWORD span, step;
  } cases[] = {{205824, 210}, {204800, 200}, {60000, 80}, {20000000, 10230}};
  // 204800 / 1024 is exactly 200 and stays, while 205824 gives 201 and rounds up to 210. 60000
  // gives 60, raised to the smallest step of 80.
  for (const Case& c : cases) {
    UtFixture f;
    Record table(2064);
    // A reference of 100 uses up the start constant, so the first point may stay at 0 and the span
    // is the second point's time.
    table.Set<BYTE>(4, 1).Set<WORD>(6, 2).Set<DWORD>(12, 100);
    // A point at 9999999 or later would be dropped, leaving a single point and no span, so the
    // longest case is cut to 9999998.
    table.Set<DWORD>(24, std::min<DWORD>(c.span, 9999998)).Set<WORD>(28, 100);
    ASSERT_EQ(f.Call(0x80020870, table, kAnswer).Status(), 0u);
    EXPECT_EQ(f.Call(0x8002085B, Record(), 4).Status(), 0u);
    // For the cut case 9999998 / 1024 is 9765, which rounds up to 9770 and stays below the largest
    // step.
    DWORD expected = c.span < 9999998 ? c.step : std::min<DWORD>((9999998 / 1024 + 9) / 10 * 10, 10230);
    EXPECT_EQ(f.sim.Field(0, 0, 13, 20, 10), expected / 10) << c.span;
    EXPECT_EQ(f.sim.Field(0, 0, 12, 30, 2), 1u);
  }
}

TEST(PulsecardTcg, CurveEntriesFromTwoPoints) {
  // Revision 65 has a gain scale of 60 and one sub-unit.
  UtFixture f("module.revision = 65\n");
  Record table(2064);
  table.Set<BYTE>(4, 1).Set<WORD>(6, 2).Set<DWORD>(12, 100);
  // From gain 0 to 130 within 1000 ns, under the 200 that the slope limit allows, so the table is
  // kept unchanged.
  table.Set<DWORD>(16, 0).Set<WORD>(20, 0).Set<DWORD>(24, 1000).Set<WORD>(28, 130);
  Reply stored = f.Call(0x80020870, table, kAnswer);
  EXPECT_EQ(stored.Word(4 + 6), 2);
  f.Call(0x8002085B, Record(), 4);
  EXPECT_EQ(f.sim.Field(0, 0, 13, 0, 20), 0u) << "the reference used the start constant up";
  // The span asks for the smallest step, 80, and 1000 ns make 13 entries. Each rises by 10 gain
  // units, 10 * 60 / 10 = 60, from 60 up to 780.
  for (unsigned i = 0; i < 13; ++i) EXPECT_EQ(f.sim.Module().CurveEntry(0, i), 60 * (i + 1)) << i;
  // Behind the last point the curve holds its final value to the end of the memory.
  for (unsigned i : {13u, 500u, 1023u}) EXPECT_EQ(f.sim.Module().CurveEntry(0, i), 780) << i;
  EXPECT_EQ(f.Call(0x80020871, Record().Set<WORD>(0, 0), kAnswer).Dword(4 + 24), 1000u);
}

TEST(PulsecardTcg, StoredTablesKeepSpacingSlopeAndLimits) {
  UtFixture f;
  Record table(2064);
  table.Set<WORD>(2, 1).Set<BYTE>(4, 1).Set<WORD>(6, 4).Set<DWORD>(12, 0);
  table.Set<DWORD>(16, 0).Set<WORD>(20, 900);       // raised to the start constant, gain 400
  table.Set<DWORD>(24, 150).Set<WORD>(28, 0);       // too close: dropped
  table.Set<DWORD>(32, 1100).Set<WORD>(36, 0);      // 1000 ns on: at most 200 lower
  table.Set<DWORD>(40, 9999999).Set<WORD>(44, 0);   // too late: dropped
  Reply reply = f.Call(0x80020870, table, kAnswer);
  // Two of the four points are left, and the count in the reply follows.
  EXPECT_EQ(reply.Word(4 + 6), 2);
  EXPECT_EQ(reply.Dword(4 + 16), 100u);
  EXPECT_EQ(reply.Word(4 + 20), 400);
  EXPECT_EQ(reply.Dword(4 + 24), 1100u);
  // 1000 ns at slope 20 allow a change of 200, so the fall from 400 ends at 200.
  EXPECT_EQ(reply.Word(4 + 28), 200);
  // The range was 0 to 1, so context 1 holds the same table.
  EXPECT_EQ(f.Call(0x80020871, Record().Set<WORD>(0, 1), kAnswer).Word(4 + 6), 2);
  Record empty(2064);
  // Enabled but without points, which is refused.
  empty.Set<BYTE>(4, 1);
  EXPECT_EQ(f.Call(0x80020870, empty, kAnswer).Status(), kAcqInvalidField);
}

TEST(PulsecardTcg, CurveRecordsHoldTheirCapacity) {
  UtFixture f;
  // An A-scan start of 5000 ns puts 500 into the delay register, from which the curve start is
  // taken below.
  f.Call(0x8002086C, Record().Set<BYTE>(4, 1).Set<INT32>(8, 5000).Set<DWORD>(12, 10000).Set<BYTE>(17, 1)
                         .Set<DWORD>(20, 512).Size(28), 32);
  Record curve(528);
  // Byte 5 asks for the start to be taken from the A-scan. The count of 1024 is more than the
  // record can hold.
  curve.Set<BYTE>(4, 1).Set<BYTE>(5, 1).Set<WORD>(6, 1024).Set<WORD>(8, 30);
  for (unsigned i = 0; i < 257; ++i) curve.Set<WORD>(10 + 2 * i, static_cast<WORD>(i * 3));
  // The count comes back as 257, the true capacity.
  Reply stored = f.Call(0x8002088A, curve, 532);
  EXPECT_EQ(stored.Word(4 + 6), 257);
  EXPECT_EQ(stored.Dword(4 + 524), 500u) << "the delay register as the curve start";
  f.Call(0x8002088B, Record(), 4);
  EXPECT_EQ(f.sim.Field(0, 0, 13, 20, 10), 30u);
  // 500 tens are 5000 ns; less the start constant of 100 that leaves 4900, stored as 490.
  EXPECT_EQ(f.sim.Field(0, 0, 13, 0, 20), 490u) << "start less the start constant";
  // Entry 256 is the last sample, 256 * 3 = 768; entry 1000 has no sample and repeats it.
  EXPECT_EQ(f.sim.Module().CurveEntry(0, 256), 768);
  EXPECT_EQ(f.sim.Module().CurveEntry(0, 1000), 768);
  EXPECT_EQ(f.Call(0x8002088C, Record().Set<WORD>(0, 0), 532).Word(4 + 10 + 2 * 256), 768);
}

// At scale 60, a slope of 1000 makes 76.8 per step; 26 steps give 1997, which is a slope of 1000
// again. A slope of 20000 would fit only one step, so the minimum of 2 applies and the rise is 2 *
// 1536 = 3072. 30000 is first cut to the largest slope, 20000.
TEST(PulsecardTcg, LinearTcgFromTheWorkedExamples) {
  struct Case {
    DWORD slope, count, step, applied;
  } cases[] = {{1000, 26, 1997, 1000}, {20000, 2, 3072, 20000}, {30000, 2, 3072, 20000}};
  for (const Case& c : cases) {
    UtFixture f("module.revision = 65\n");
    Record linear(140);
    // The range covers contexts 0 and 1. The time of 504 is rounded to 500.
    linear.Set<WORD>(2, 1).Set<BYTE>(4, 1).Set<WORD>(6, 1).Set<DWORD>(12, 504).Set<DWORD>(16, c.slope);
    Reply reply = f.Call(0x80020A03, linear, 144);
    ASSERT_EQ(reply.Status(), 0u) << c.slope;
    EXPECT_EQ(reply.Dword(4 + 16), c.applied);
    EXPECT_EQ(reply.Dword(4 + 12), 500u);
    for (unsigned context : {0u, 1u}) {
      EXPECT_EQ(f.sim.Field(0, context, 13, 20, 10), c.count) << c.slope;
      EXPECT_EQ(f.sim.Field(0, context, 16, 20, 12), c.step) << c.slope;
      // The reference of 500 lies above the start constant, so it is the start, in tens.
      EXPECT_EQ(f.sim.Field(0, context, 16, 0, 20), 50u);
      EXPECT_EQ(f.sim.Field(0, context, 12, 30, 2), 2u);
      EXPECT_EQ(f.sim.Field(0, context, 15, 16, 12), 400u * 60 / 10) << "gain base at 0 dB";
    }
    // Context 1 is read back to show that the reference and slope were kept for the whole range.
    Reply read = f.Call(0x80020A04, Record().Set<WORD>(0, 1), 144);
    EXPECT_EQ(read.Byte(4 + 4), 1);
    EXPECT_EQ(read.Dword(4 + 12), 500u);
    EXPECT_EQ(read.Dword(4 + 16), c.applied);
  }
  UtFixture f;
  Record twoPoints(140);
  // This module allows one point, so two are refused while the record is enabled.
  twoPoints.Set<BYTE>(4, 1).Set<WORD>(6, 2);
  EXPECT_EQ(f.Call(0x80020A03, twoPoints, 144).Status(), kAcqInvalidField);
  Record off(140);
  // Not enabled: the call is accepted without a point and leaves linear TCG off.
  off.Set<DWORD>(12, 500);
  EXPECT_EQ(f.Call(0x80020A03, off, 144).Status(), 0u);
  EXPECT_EQ(f.Call(0x80020A04, Record().Set<WORD>(0, 0), 144).Byte(4 + 4), 0);
}

// Each row is refused through its status. Limits are tried at the first bad value, such as context
// 16 where 15 is the last and 17 contexts where 16 are allowed.
TEST(PulsecardRefusals, BadRequestsChangeNothing) {
  struct Case {
    const char* name;
    const char* profile;
    DWORD code;
    Record record;
    DWORD reply;
    DWORD status;
  };
  const Case cases[] = {
      {"context 16 in a range", "", 0x80020872, Record().Set<WORD>(2, 16).Set<WORD>(4, 500), 10, kAcqBadContext},
      {"context 16 of a getter", "", 0x80020873, Record().Set<WORD>(0, 16), 10, kAcqBadContext},
      {"gate context 16", "", 0x80020860, Record().Set<WORD>(0, 16).Size(44), 48, kAcqBadContext},
      {"gate 3", "", 0x80020860, Record().Set<BYTE>(4, 3).Size(44), 48, kAcqBadGate},
      {"300 V below revision 66", "module.revision = 65\n", 0x80020845, Record().Set<BYTE>(0, 7), 5,
       kAcqInvalidField},
      {"voltage code 2", "", 0x80020845, Record().Set<BYTE>(0, 2), 5, kAcqInvalidField},
      {"attenuation", "", 0x8002084B, Record().Set<BYTE>(0, 1), 5, kAcqNotSupported},
      {"context field", "", 0x8002087A, Record().Size(5), 10, kAcqNotSupported},
      {"17 contexts", "", 0x800E0801, Record().Set<WORD>(0, 17), 4, kAcqOutOfRange},
      {"external trigger at 0 Hz", "", 0x8002088D, Record().Set<BYTE>(12, 1).Size(16), 20, kAcqOutOfRange},
      {"external trigger mode 2", "", 0x8002088D, Record().Set<DWORD>(8, 100).Set<BYTE>(12, 1).Set<BYTE>(13, 2).Size(16),
       20, kAcqOutOfRange},
      {"A-scan on gate I flag 2", "", 0x8002088F, Record().Set<WORD>(4, 2), 10, kAcqOutOfRange},
      // Rounded to a multiple of the point step, these counts wrapped to no points and divided by 0.
      {"A-scan of 0xFFFFFFFE points", "", kAcqIoSetAScan,
       Record().Set<BYTE>(4, 1).Set<DWORD>(12, 10000).Set<DWORD>(20, 0xFFFFFFFE).Size(28), 32, kAcqOutOfRange},
      {"A-scan of 0xFFFFFFFF 16-bit points", "", kAcqIoSetAScan,
       Record().Set<BYTE>(4, 1).Set<DWORD>(12, 10000).Set<BYTE>(16, 1).Set<DWORD>(20, 0xFFFFFFFF).Size(28), 32,
       kAcqOutOfRange},
      {"filter type 12", "", 0x8002085A, Record().Set<WORD>(4, 1).Set<WORD>(6, 12), 12, kAcqBadSmoothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtFixture f(c.profile);
    DWORD before[2][32];
    // The first index separates context words from control words here; both are those of sub-unit
    // 0.
    for (unsigned w = 0; w < 32; ++w) before[0][w] = f.sim.Context(0, 0, w), before[1][w] = f.sim.Control(0, w);
    Reply reply = f.Call(c.code, c.record, c.reply);
    // The call itself succeeds; the refusal stands in the status of the reply.
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.Status(), c.status);
    // An unknown filter type is the exception: it is refused, yet the widest filter is written, so
    // the registers do change.
    if (c.code == 0x8002085A) {
      EXPECT_EQ(f.sim.Field(0, 0, 6, 25, 3), 7u) << "the widest filter";
      continue;
    }
    for (unsigned w = 0; w < 32; ++w) {
      EXPECT_EQ(f.sim.Context(0, 0, w), before[0][w]) << "context word " << w;
      EXPECT_EQ(f.sim.Control(0, w), before[1][w]) << "control word " << w;
    }
  }
}

// A client numbers the channels by their place in the sub-unit's map: what a set answers and a
// get reads can be set again and selects the same channel. Sub-unit 0 of the default module has
// the channels 0, 2, 4 and 6.
TEST(PulsecardChannels, AnswersInTheClientsNumbersAndWritesTheModulesChannel) {
  UtFixture f;
  // Place 1 is channel 2 and gives mask 0x04, place 2 is channel 4 with 0x10, and place 3 is
  // channel 6 with 0x40. Pulser and receiver differ in some rows to show that they are mapped
  // apart.
  const struct {
    BYTE pulser, receiver;
    DWORD transmitMask, receiveMask;
  } cases[] = {{0, 0, 0x01, 0x01}, {1, 1, 0x04, 0x04}, {1, 3, 0x04, 0x40}, {3, 2, 0x40, 0x10}, {2, 0, 0x10, 0x01}};
  for (const auto& c : cases) {
    // int{} makes the bytes print as numbers; as BYTE they would print as characters.
    SCOPED_TRACE(testing::Message() << int{c.pulser} << "/" << int{c.receiver});
    Reply set = f.Call(0x80020878, Record().Set<BYTE>(4, c.pulser).Set<BYTE>(5, c.receiver), 10);
    ASSERT_EQ(set.Status(), 0u);
    // The reply repeats the client's number, not the module's channel: 3 and not 6.
    EXPECT_EQ(set.Byte(8), c.pulser);
    EXPECT_EQ(set.Byte(9), c.receiver);
    EXPECT_EQ(f.sim.Field(0, 0, 11, 16, 8), c.transmitMask);
    EXPECT_EQ(f.sim.Field(0, 0, 11, 24, 8), c.receiveMask);
    Reply read = f.Call(0x80020879, Record().Set<WORD>(0, 0), 10);
    EXPECT_EQ(read.Byte(8), c.pulser);
    EXPECT_EQ(read.Byte(9), c.receiver);
    // What was read, written again, changes nothing.
    Reply again = f.Call(0x80020878, Record().Set<BYTE>(4, read.Byte(8)).Set<BYTE>(5, read.Byte(9)), 10);
    EXPECT_EQ(again.Status(), 0u);
    EXPECT_EQ(again.Byte(8), c.pulser);
    EXPECT_EQ(f.sim.Field(0, 0, 11, 16, 8), c.transmitMask);
  }
}

TEST(PulsecardRefusals, ChannelOutOfRangeAnswersTheChannelsInUse) {
  UtFixture f;
  // Puts known channels in use, so the refusal below has something other than the defaults to
  // answer.
  f.Call(0x80020878, Record().Set<BYTE>(4, 2).Set<BYTE>(5, 1), 10);
  Reply refused = f.Call(0x80020878, Record().Set<BYTE>(4, 9).Set<BYTE>(5, 0), 10);
  EXPECT_EQ(refused.Status(), kAcqInvalidField);
  // The channels in force come back, not the refused 9 and 0.
  EXPECT_EQ(refused.Byte(8), 2) << "in the numbers the client gave";
  EXPECT_EQ(refused.Byte(9), 1);
  EXPECT_EQ(f.sim.Field(0, 0, 11, 16, 8), 0x10u) << "channel 2 of sub-unit 0 is channel 4 of the module";
  // Channels the sub-unit lacks give way to the next it has.
  UtFixture sparse("module.channels = 09\n");
  // Mask 09 has the channels 0 and 3, one for each sub-unit. Places 1 and 2 of sub-unit 0 are
  // empty, so the search goes on round to place 0.
  Reply moved = sparse.Call(0x80020878, Record().Set<BYTE>(4, 1).Set<BYTE>(5, 2), 10);
  EXPECT_EQ(moved.Status(), 0u);
  EXPECT_EQ(moved.Byte(8), 0);
  EXPECT_EQ(moved.Byte(9), 0);
  EXPECT_EQ(sparse.Call(0x80020879, Record().Set<WORD>(0, 0), 10, 1).Byte(8), 8) << "sub-unit 1 has no transmitter";
}

TEST(PulsecardSelfTest, VersionWordsThroughTheMappedWindow) {
  struct Case {
    const char* profile;
    DWORD status;
    // After the version word follow an error number, the word that was read and the word expected
    // in its place. Without a mismatch these three stay 0.
    DWORD record[4];
  } cases[] = {
      {"", 0, {0xC1020400, 0, 0, 0}},
      {"module.selftest_word0 = 12345678\n", kAcqVersionMismatch, {0xC1020400, 1004, 0x12345678, 0xE1010201}},
      {"module.selftest_word1 = E1030300\n", kAcqVersionMismatch, {0xC1020400, 1003, 0xE1030300, 0xE1030301}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    UtFixture f(c.profile);
    Reply reply = f.Call(0x8002085F, Record(), 20);
    EXPECT_EQ(reply.Status(), c.status);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(reply.Dword(4 + 4 * i), c.record[i]) << i;
  }
}

// Contexts are plain numbers that the caller can go on using after their device is gone, so the
// driver must check them on every call.
TEST(PulsecardLifeCycle, OneDeviceOneOpenAndStaleHandlesRefused) {
  UtBoard sim;
  acqdriver::ModuleDriver driver([] { return std::make_unique<CUTBoard>(); });
  EXPECT_EQ(driver.Init(), 1u);
  EXPECT_EQ(driver.Init(), 0u) << "the first device stays";
  EXPECT_EQ(driver.Open(1), 1u);
  // The device takes one open at a time, and 0 is the answer for a failed open.
  EXPECT_EQ(driver.Open(1), 0u);
  // Context 2 was never given out.
  EXPECT_EQ(driver.Open(2), 0u);
  EXPECT_TRUE(driver.Close(1));
  // Once closed, the device opens again under the same number.
  EXPECT_EQ(driver.Open(1), 1u);
  EXPECT_EQ(driver.Read(1, nullptr, 0), static_cast<DWORD>(-1));
  BYTE out[4] = {};
  DWORD returned = 0;
  EXPECT_TRUE(driver.IoControl(1, 0x800E0800, nullptr, 0, out, 4, &returned));
  // The device goes while context 1 is still open; the calls that follow must fail on the old
  // number instead of reaching the destroyed board.
  EXPECT_TRUE(driver.Deinit(1));
  EXPECT_FALSE(driver.Deinit(1));
  EXPECT_FALSE(driver.IoControl(1, 0x800E0800, nullptr, 0, out, 4, &returned)) << "stale";
  EXPECT_EQ(driver.Open(1), 0u);
  EXPECT_FALSE(driver.Close(1));
}

TEST(PulsecardLifeCycle, ContextQuantityResetsNewContextsAndUnlinksDroppedOnes) {
  UtFixture f;
  EXPECT_EQ(f.Call(0x800E0801, Record().Set<WORD>(0, 3), 4).Status(), 0u);
  // Links contexts 0 to 2 with one request through gate 2.
  f.Call(0x80020860, Record().Set<WORD>(2, 2).Set<BYTE>(4, 2).Set<DWORD>(32, 1).Size(44), 48);
  // Sub-unit 1 ran one context until LinkContexts raised it to the three of sub-unit 0.
  EXPECT_EQ(f.Call(0x800E0802, Record(), 2, 1).Word(0), 3) << "linking grows sub-unit 1";
  EXPECT_EQ(f.sim.Field(0, 2, 14, 18, 1), 1u);
  // Contexts 1 and 2 are dropped and must lose their link on both sub-units, while context 0 stays
  // linked.
  f.Call(0x800E0801, Record().Set<WORD>(0, 1), 4);
  EXPECT_EQ(f.sim.Field(0, 2, 14, 18, 1), 0u);
  // The dropped context must not go on producing data on sub-unit 1.
  EXPECT_EQ(f.sim.Field(1, 2, 8, 28, 4), 0u);
  EXPECT_EQ(f.sim.Field(0, 0, 14, 18, 1), 1u);
  f.Call(0x800E0801, Record().Set<WORD>(0, 0), 4);
  // A quantity of 0 is raised to 1.
  EXPECT_EQ(f.Call(0x800E0802, Record(), 2).Word(0), 1);
}

}  // namespace
