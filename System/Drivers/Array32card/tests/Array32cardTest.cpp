/*
 * Exercises the 32-channel module's device context and its ModuleDriver entry layer directly,
 * without installing the driver. Requests go in as byte records; the results are checked both in
 * the reply and in the registers of the simulated board, so a setter that answers well but writes
 * the wrong field still fails. Most tests are tables whose rows run in order on one open board,
 * and later rows often depend on the state left by earlier ones. The identity, entry and version
 * tests build their own board and context instead, because what they vary must be in place before
 * the device opens. Throughout, a call that fails outright is kept apart from one that succeeds
 * and carries an error in its status word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/Mainboard/VoltageControl.h"
#include "System/Drivers/Array32card/tests/Array32cardTestSupport.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"

namespace {

using namespace array32card_test;

// Adds nothing to the shared fixture but a suite name. The device is already open when a test body
// starts, so a further Open is refused until Close has been called.
class Array32Board : public Array32Fixture {};

// ---- life cycle

TEST_F(Array32Board, OpenWritesTheModuleDefaults) {
  // The values are read while the array is being initialised, so the table is a snapshot of the
  // board as Open left it. The Close and Open calls further down cannot influence it.
  struct Case {
    const char* what;
    DWORD value;
    DWORD expected;
  } cases[] = {
      {"general 0x08", sim.General(0x08), 0x5C800030},
      {"general 0x0C", sim.General(0x0C), 0x00400400},
      {"general 0x10 (hardware term kept)", sim.General(0x10), 0x000193E8},
      {"general 0x14", sim.General(0x14), 0},
      {"general 0x18", sim.General(0x18), 0x1400},
      {"general 0x1C (presence and hardware terms kept)", sim.General(0x1C), 0x98502810},
      {"context 0 word 11", sim.Context(0, 11), 0x200},
      {"context 0 word 12", sim.Context(0, 12), 0x04100200},
      {"context 0 word 13", sim.Context(0, 13), 10000},
      {"context 0 word 14", sim.Context(0, 14), 1},
      {"context 0 word 15", sim.Context(0, 15), 0x1000},
      {"context 0 word 16", sim.Context(0, 16), 0x80000800},
      {"context 0 word 17", sim.Context(0, 17), 0x200000},
      {"context 0 gate 2 width", sim.Context(0, 5), 0x20},
      {"bank 0 register 0", sim.Bank(0, 0x00), 0x80010000},
      {"bank 1 register 0", sim.Bank(1, 0x00), 0x80010000},
      {"beam 1 masks", sim.Beam(0, 1, 0x00), 0x10001},
      // 100 ns at 40 V on a variant-2 module with the option: 1000 - 100 in the width bits.
      {"beam 0 channel 0", sim.Beam(0, 0, 0x14), 8u << 10},
      {"element table 1", sim.Bank(1, 0x14), 0x03020100},
      {"element table 2", sim.Bank(0, 0xA4), 0x83828180},
      {"reset pulses", sim.Module().ResetPulses(), 1},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists all the registers that differ.
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_EQ(device->GetState(), CDeviceState::eOpen);
  EXPECT_FALSE(device->Open()) << "already open";
  // The request itself goes through; the refusal is in the status word, because the device is
  // already open.
  EXPECT_EQ(Call(0x800E0800).Status(), kAcqStateRefused);
  EXPECT_TRUE(device->Close());
  EXPECT_TRUE(device->Open()) << "closed, so it opens again";
}

// Follows the order of calls on the fake I/O object: an update takes the pace away before it
// writes registers and gives it back afterwards, whether or not the update is accepted.
TEST_F(Array32Board, RegisterUpdatesStopThePaceAndReArmTheBanks) {
  // The fake must look as if the pace were running, and its log must be empty, so that the
  // comparison below holds only the calls made by the gain update.
  io->pace = true;
  io->calls.clear();
  ASSERT_EQ(Status(kAcqIoSetGain, Range(0, 0).Set<WORD>(4, 100)), 0u);
  EXPECT_EQ(io->calls, (std::vector<std::string>{"pace off", "pace on"}));
  // Bit 18 of register 0 is the re-arm bit. It is checked in both banks although the gain was set
  // for context 0 alone.
  EXPECT_EQ((sim.Bank(0, 0x00) >> 18) & 1, 1u);
  EXPECT_EQ((sim.Bank(1, 0x00) >> 18) & 1, 1u);
  // A refused update restarts it as well; a read-back leaves it alone.
  io->calls.clear();
  // A 13-byte record, the full size for this code, so it gets past the size check and is refused
  // for its contents. That is the path on which the pace could be left off.
  Record conflict = Record().Set<WORD>(0, 0).Set<WORD>(2, 5).Set<BYTE>(12, 2).Size(13);
  EXPECT_EQ(Status(kAcqIoSetTransmitElement, conflict), kAcqElementChannelOff);
  EXPECT_EQ(io->calls, (std::vector<std::string>{"pace off", "pace on"}));
  io->calls.clear();
  Call(kAcqIoGetGain, Context(0));
  EXPECT_TRUE(io->calls.empty());
  EXPECT_TRUE(device->Close());
  // The refused update left the pace on, so finding it off here is the work of Close.
  EXPECT_FALSE(io->pace) << "closing stops the pace for good";
}

TEST(Array32Identity, AnUnreadableMemoryFillsTheElementTablesWithOnes) {
  SimulatedBoard32 sim;
  auto identity = std::make_shared<FakeIdentity32>();
  // Set before Open, since Open is what reads the identity and fills the element tables. A failed
  // read does not make Open fail; it only changes what the tables hold.
  identity->moduleResult = 1;
  CPA32DriverContext device(std::make_shared<FakeGeneralIo>(), identity);
  ASSERT_TRUE(device.Open());
  for (unsigned bank = 0; bank < 2; ++bank) {
    EXPECT_EQ(sim.Bank(bank, 0x14), 0xFFFFFFFFu) << bank;
    // Offset 124 is the last double word of a 128-byte table, so the fill is checked at the far
    // end of table 2 as well as at the start of table 1.
    EXPECT_EQ(sim.Bank(bank, 0xA4 + 124), 0xFFFFFFFFu) << bank;
  }
  // A second board whose kind is not 10 is not read either.
  identity = std::make_shared<FakeIdentity32>();
  // Byte 20 of the board record is its kind, the same byte that the module information reply shows
  // at 0x21C + 20.
  identity->module[20] = 1;
  CPA32DriverContext other(std::make_shared<FakeGeneralIo>(), identity);
  ASSERT_TRUE(other.Open());
  EXPECT_EQ(sim.Bank(0, 0x14), 0xFFFFFFFFu);
}

// Walks the entry layer through its life: Init creates the device and answers context 1, Open
// answers handle 1, and Deinit removes both. A second Init or Open answers 0 while the first is in
// force.
TEST(Array32Entry, OneDeviceAtContextOneAndStaleHandlesAnswerNothing) {
  SimulatedBoard32 sim;
  // The driver is given a factory rather than a finished context, so the test decides which fakes
  // the device is built with.
  acqdriver::ModuleDriver driver([] {
    return std::make_unique<CPA32DriverContext>(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>());
  });
  EXPECT_EQ(driver.Open(1), 0u) << "nothing initialised yet";
  EXPECT_EQ(driver.Init(), 1u);
  EXPECT_EQ(driver.Init(), 0u) << "the device exists";
  EXPECT_EQ(driver.Open(1), 1u);
  EXPECT_EQ(driver.Open(1), 0u) << "already open";
  BYTE out[4];
  DWORD returned = 0;
  // The entry call returns true even though the state is refused: the error travels in the four
  // status bytes, which the next line compares.
  ASSERT_TRUE(driver.IoControl(1, 0x800E0800, nullptr, 0, out, 4, &returned));
  EXPECT_EQ(std::memcmp(out, &kAcqStateRefused, 4), 0);
  // On the open handle a failed transfer answers 0xFFFFFFFF. The stale handles below answer 0
  // instead, so the two failures can be told apart.
  EXPECT_EQ(driver.Read(1, out, 4), 0xFFFFFFFFu) << "no window selected";
  EXPECT_EQ(driver.Seek(1, 0, 0), 0xFFFFFFFFu);
  // None of these values is the handle that Open returned: 0 is its failure answer, 2 and 5 were
  // not handed out.
  for (DWORD stale : {0u, 2u, 5u}) {
    EXPECT_EQ(driver.Read(stale, out, 4), 0u) << stale;
    EXPECT_EQ(driver.Write(stale, out, 4), 0u) << stale;
    EXPECT_FALSE(driver.IoControl(stale, 0x800E0800, nullptr, 0, out, 4, &returned)) << stale;
    EXPECT_FALSE(driver.Close(stale)) << stale;
    EXPECT_FALSE(driver.Deinit(stale)) << stale;
  }
  // Deinit succeeds although handle 1 was not closed first; from then on 1 is as stale as the
  // values above.
  EXPECT_TRUE(driver.Deinit(1));
  EXPECT_FALSE(driver.Close(1)) << "the handle went with the device";
  EXPECT_FALSE(driver.Deinit(1));
}

// After the status the reply holds four words: a version that is the same in all rows, then the
// number of the differing unit, the version it reports and the version wanted. With bank_version
// C1020101 these are 1001, 0xC1020101 and 0xC1020100; when everything matches the last three are
// 0.
TEST(Array32Version, TheCheckNamesTheUnitWhoseVersionDiffers) {
  struct Case {
    const char* profile;
    DWORD status;
    DWORD words[4];
  } cases[] = {
      {"", 0, {0xC1020400, 0, 0, 0}},
      {"module.fpga_version = C1020400\n", kAcqVersionMismatch, {0xC1020400, 1002, 0xC1020400, 0x6103020C}},
      {"module.bank_version = C1020101\n", kAcqVersionMismatch, {0xC1020400, 1001, 0xC1020101, 0xC1020100}},
  };
  for (const Case& c : cases) {
    // Each row needs a new board, because the profile text sets the versions when the simulation
    // is constructed.
    SimulatedBoard32 sim(c.profile);
    CPA32DriverContext device(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>());
    // A differing version does not stop the device from opening; it comes to light only when the
    // check is requested.
    ASSERT_TRUE(device.Open());
    BYTE out[20];
    DWORD returned = 0;
    ASSERT_TRUE(device.IoControl(kAcqIoVersionCheck, nullptr, 0, out, sizeof out, &returned));
    EXPECT_EQ(returned, 20u);
    // One status and four words make up the 20 bytes. They are copied out because a byte array
    // need not be aligned for DWORD access.
    DWORD words[5];
    std::memcpy(words, out, sizeof words);
    EXPECT_EQ(words[0], c.status) << c.profile;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(words[1 + i], c.words[i]) << c.profile << " word " << i;
  }
}

// ---- dispatch

// Every code of the driver with its input record and the bytes it reports.
TEST_F(Array32Board, EveryCodeAnswersWithItsReply) {
  // input is the record size the code is called with and reply the number of bytes it must report.
  // Where input is not 0, one byte less must fail, except for the element table, which is handled
  // apart.
  struct Case {
    DWORD code, input, reply;
  };
  const Case cases[] = {
      {kAcqIoIdentification, 0, 10},     {kAcqIoSetCountA, 2, 6},      {kAcqIoGetCountA, 0, 6},      {kAcqIoSetCountB, 2, 6},
      {kAcqIoGetCountB, 0, 4},      {kAcqIoSetUtVoltage, 1, 5},      {kAcqIoGetUtVoltage, 0, 5},      {kAcqIoSetSyncPeriod, 12, 16},
      {kAcqIoGetSyncPeriod, 0, 16},     {kAcqIoSetReceiverMode, 8, 12},     {kAcqIoGetReceiverMode, 0, 12},     {kAcqIoSetAttenuation, 0, 12},
      {kAcqIoGetAttenuation, 0, 12},     {kAcqIoSetFrequency, 2, 6},      {kAcqIoGetFrequency, 0, 6},      {kAcqIoReserved084F, 0, 4},
      {kAcqIoStartPace, 0, 4},      {kAcqIoStopPace, 0, 4},      {kAcqIoPhysicalAddresses, 0, 8},      {kAcqIoSinglePace, 0, 0},
      {kAcqIoReserved0856, 0, 0},      {kAcqIoSequenceDuration, 0, 8},      {kAcqIoSetReject, 2, 6},      {kAcqIoGetReject, 0, 6},
      {kAcqIoSetUtFilter, 8, 12},     {kAcqIoApplyTcgCurves, 0, 4},      {kAcqIoModuleInformation, 0, 1996},   {kAcqIoSetVoltageHandle, 4, 4},
      {kAcqIoVersionCheck, 0, 20},     {kAcqIoSetGate, 44, 48},    {kAcqIoGetGate, 5, 48},     {kAcqIoSetAveraging, 5, 10},
      {kAcqIoGetAveraging, 2, 10},     {kAcqIoSetUtPulseWidth, 6, 4},      {kAcqIoGetUtPulseWidth, 2, 4},      {kAcqIoSetRectification, 5, 10},
      {kAcqIoGetRectification, 2, 10},     {kAcqIoSetContextType, 2, 4},      {kAcqIoGetContextType, 2, 8},      {kAcqIoSetAScan, 28, 32},
      {kAcqIoGetAScan, 2, 32},     {kAcqIoSetCompression, 8, 12},     {kAcqIoGetCompression, 2, 12},     {kAcqIoSetTcg, 2064, 2068},
      {kAcqIoGetTcg, 2, 2068},   {kAcqIoSetGain, 6, 10},     {kAcqIoGetGain, 2, 10},     {kAcqIoSetContextValue, 6, 10},
      {kAcqIoGetContextValue, 2, 10},     {kAcqIoSetAcquisitionRate, 10, 16},    {kAcqIoGetAcquisitionRate, 2, 16},     {kAcqIoSetPulserReceiver, 6, 10},
      {kAcqIoGetPulserReceiver, 2, 10},     {kAcqIoSetContextField, 5, 10},     {kAcqIoGetContextField, 0, 10},     {kAcqIoContextDescription, 2, 112},
      {kAcqIoSetSmoothing, 6, 10},     {kAcqIoGetSmoothing, 2, 10},     {kAcqIoSetReceiverFilter, 6, 10},     {kAcqIoGetReceiverFilter, 2, 10},
      {kAcqIoGateStarts, 1032, 1036}, {kAcqIoGateWidths, 1032, 1036}, {kAcqIoAScanStarts, 1028, 1032}, {kAcqIoSetGains, 516, 520},
      {kAcqIoDataProduction, 24, 32},    {kAcqIoSetAScanCompression, 36, 40},    {kAcqIoGetAScanCompression, 2, 40},     {kAcqIoGetGains, 4, 520},
      {kAcqIoSequenceAmounts, 4, 40},     {kAcqIoSetGainTable, 528, 532},  {kAcqIoApplyGainTables, 0, 4},      {kAcqIoGetGainTable, 2, 2068},
      {kAcqIoSetDataSync, 16, 20},    {kAcqIoGetDataSync, 16, 20},    {kAcqIoSetSyncOnGateI, 6, 10},     {kAcqIoGetSyncOnGateI, 4, 10},
      {kAcqIoSetFrequencyMilli, 4, 8},      {kAcqIoGetFrequencyMilli, 0, 8},      {kAcqIoSetRepetitionLimit, 4, 4},      {kAcqIoGetRepetitionLimit, 0, 4},
      {kAcqIoSetEnables, 16, 20},    {kAcqIoGetEnables, 0, 20},     {kAcqIoSetSpeedMode, 4, 4},      {kAcqIoGetSpeedMode, 0, 4},
      {kAcqIoRebuildChannelMap, 0, 4},      {kAcqIoGetUtFilter, 2, 12},     {kAcqIoSetGateMode, 7, 14},     {kAcqIoGetGateMode, 5, 14},
      {kAcqIoSetLinearTcg, 0, 144},    {kAcqIoGetLinearTcg, 0, 144},    {0x800E0800, 0, 4},      {0x800E0801, 2, 4},
      {0x800E0802, 0, 2},      {0x800E0803, 1, 4},      {0x800E0804, 0, 1},      {0x800E0805, 1, 4},
      {0x800E0806, 0, 1},      {0x800E0807, 1, 4},      {0x800E0808, 0, 1},      {0x800E0809, 1, 4},
      {0x800E080A, 0, 1},      {0x800E080B, 0, 1},      {0x800E080C, 0, 1},      {0x800E080E, 0, 0},
      {0x800E080F, 0, 2},      {0x800E0890, 0, 4},      {0x800E089A, 0, 144},    {0x800E089B, 0, 108},
      {0x800E089C, 104, 108},  {0x800E089D, 0, 76},     {0x800E089E, 72, 76},    {kAcqIoSetElementTable, 256, 4},
      {kAcqIoGetElementTable, 0, 132},    {kAcqIoSetTransmitElement, 13, 26},    {kAcqIoGetTransmitElement, 4, 20},     {kAcqIoSetReceiveElement, 9, 16},
      {kAcqIoGetReceiveElement, 4, 16},     {kAcqIoSetSummedGain, 8, 12},     {kAcqIoGetSummedGain, 2, 12},     {kAcqIoClearFocalLaw, 2, 4},
      {kAcqIoSetFocalLaw, 1560, 1576}, {kAcqIoGetFocalLaw, 2, 1564},  {kAcqIoSetPaFilter, 8, 12},     {kAcqIoSetPaPulseWidths, 130, 142},
      {kAcqIoGetPaPulseWidths, 2, 134},    {kAcqIoGetPaFilter, 2, 12},     {kAcqIoSetPaVoltage, 1, 14},     {kAcqIoGetPaVoltage, 0, 5},
      {kAcqIoReserved08B1, 0, 4},      {kAcqIoPaInformation, 0, 2096},   {kAcqIoSelectMemoryWindow, 4, 4},
  };
  for (const Case& c : cases) {
    Record in(c.input);
    if (c.code == kAcqIoSetElementTable) in.Size(128);  // one bank's table: accepted as a record, refused as a whole
    // Four bytes more than the largest reply, so that even the longest answer is followed by a
    // byte that can be examined.
    Reply whole = Call(c.code, in, kAcqLargestReply + 4);
    ASSERT_TRUE(whole.ok) << std::hex << c.code;
    EXPECT_EQ(whole.returned, c.reply) << std::hex << c.code;
    // The output buffer is filled with 0xCC beforehand, so the first byte after the reply still
    // has that value unless the driver wrote too far.
    EXPECT_EQ(whole.out[c.reply], 0xCC) << std::hex << c.code << ": wrote beyond its reply";
    // Codes with an empty reply are left out: 0 - 1 would wrap to the largest DWORD and test a
    // huge buffer instead of a short one.
    if (c.reply) {
      // An output buffer one byte too small fails the whole call; no shortened reply with a status
      // is given.
      EXPECT_FALSE(Call(c.code, in, c.reply - 1).ok) << std::hex << c.code;
    }
    // The same wrap is avoided for codes without input. The element table is left out because its
    // smallest record is 128 bytes, not the 256 in its row, so 255 bytes would not be one byte
    // short of the limit.
    if (c.input && c.code != kAcqIoSetElementTable) {
      EXPECT_FALSE(Call(c.code, Record(c.input - 1)).ok) << std::hex << c.code;
    }
  }
  // An unknown code fails the call itself, unlike the too small element table below, which gets a
  // reply with an error status.
  EXPECT_FALSE(Call(0x800A08B4).ok) << "outside the phased-array codes";
  EXPECT_FALSE(Call(0x80020A05).ok);
  EXPECT_EQ(Call(kAcqIoSetElementTable, Record(128)).Status(), kAcqOutOfRange) << "two banks need two tables";
}

TEST_F(Array32Board, ModuleCodesAnswerTheirValues) {
  // offset and width cut one field out of the reply. Many of these replies have no leading status,
  // so offset 0 may already be the value, as with the 2-byte family code.
  struct Case {
    const char* what;
    DWORD code;
    Record in;
    size_t offset;
    unsigned width;
    DWORD value;
  };
  // The order of the rows matters: "mode byte kept" only means something after the refusal before
  // it, and "PRF mode read" returns what the row above stored. Some values pack or encode more
  // than they show: 115 | 3 << 16 is a 16-bit voltage followed by its 16-bit index, 0xFFFFB014 is
  // -20460 as a signed number, and count B's 0x40 is the upper half of the 0x00400400 that Open
  // leaves in general 0x0C.
  const Case cases[] = {
      {"family", 0x800E080F, Record(), 0, 2, 0x800A},
      {"interrupt line", 0x800E080C, Record(), 0, 1, 10},
      {"mode byte", 0x800E0806, Record(), 0, 1, 21},
      {"mode 6 refused", 0x800E0805, Record().Set<BYTE>(0, 6), 0, 4, 0x800B0015},
      {"mode byte kept", 0x800E0806, Record(), 0, 1, 21},
      {"context quantity", 0x800E0802, Record(), 0, 2, 1},
      {"selector 1 refused", 0x800E0803, Record().Set<BYTE>(0, 1), 0, 4, kAcqOutOfRange},
      {"encoder direction 4 refused", 0x800E0807, Record().Set<BYTE>(0, 4), 0, 4, kAcqOutOfRange},
      {"encoder direction", 0x800E0808, Record(), 0, 1, 1},
      {"count B in the status", kAcqIoGetCountB, Record(), 0, 4, 0x40},
      {"attenuation", kAcqIoSetAttenuation, Record(), 0, 4, kAcqNotSupported},
      {"linear TCG", kAcqIoSetLinearTcg, Record(), 0, 4, kAcqNotSupported},
      {"register dump answers nothing", kAcqIoReserved084F, Record(), 0, 4, 0},
      {"largest PRF held", kAcqIoSetRepetitionLimit, Record().Set<DWORD>(0, 15000), 0, 4, 12000},
      {"PRF mode stored", kAcqIoSetSpeedMode, Record().Set<DWORD>(0, 1), 0, 4, 1},
      {"PRF mode read", kAcqIoGetSpeedMode, Record(), 0, 4, 1},
      {"voltage index 2 is not in the list", kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 2), 0, 4, kAcqInvalidField},
      {"common voltage code, same list", kAcqIoSetUtVoltage, Record().Set<BYTE>(0, 3), 4, 1, 3},
      {"status block: voltage count", kAcqIoPaInformation, Record(), 0x21C + 0x24, 2, 3},
      {"status block: 115 V on index 3", kAcqIoPaInformation, Record(), 0x21C + 0x26 + 8, 4, 115 | 3u << 16},
      {"status block: element quantity", kAcqIoPaInformation, Record(), 0x21C + 0x1A, 2, 128},
      {"status block: channel quantity", kAcqIoPaInformation, Record(), 0x21C + 0x1C, 2, 32},
      {"module information: context quantity", kAcqIoModuleInformation, Record(), 4 + 0x5E, 2, 1},
      {"module information: gate quantity", kAcqIoModuleInformation, Record(), 4 + 0x54, 2, 5},
      {"module information: smallest A-scan start", kAcqIoModuleInformation, Record(), 4 + 0x20, 4, 0xFFFFB014},
      {"module information: board record 0 kind", kAcqIoModuleInformation, Record(), 0x21C + 20, 1, 10},
      {"window 3 needs 48 channels", kAcqIoSelectMemoryWindow, Record().Set<WORD>(2, 3), 0, 4, kAcqOutOfRange},
      {"clearing answers 1", kAcqIoSelectMemoryWindow, Record().Set<WORD>(0, 1).Size(4), 0, 4, 1},
  };
  for (const Case& c : cases) {
    Reply r = Call(c.code, c.in);
    ASSERT_TRUE(r.ok) << c.what;
    // Starts at 0 because only width bytes are copied over it; for a 1-byte or 2-byte field the
    // upper bytes stay 0, given the little-endian layout of the replies.
    DWORD value = 0;
    std::memcpy(&value, r.out.data() + c.offset, c.width);
    EXPECT_EQ(value, c.value) << c.what;
  }
}

// A request may start with a 20-byte header in front of its record. If the checksum does not hold,
// the request is not refused: the header bytes are taken as the record itself, which the second
// half of the test makes visible.
TEST_F(Array32Board, HeaderSelectsTheSubUnitOnlyWhenItsSumHolds) {
  // Builds header and record in one buffer. sumDelta 0 gives a valid header, and 1 gives one whose
  // only defect is the checksum.
  auto headered = [](DWORD sumDelta, std::vector<BYTE> record) {
    std::vector<BYTE> in(20, 0);
    // The header's own size is its first field, so its first 16-bit word is 20. That is the
    // quantity read back when the header is not recognised.
    DWORD size = 20, magic = 0xDEADC0DE, version = 1;
    WORD subUnit = 1;
    std::memcpy(in.data(), &size, 4);
    std::memcpy(in.data() + 4, &magic, 4);
    std::memcpy(in.data() + 8, &version, 4);
    std::memcpy(in.data() + 12, &subUnit, 2);
    // Computed while bytes 16 to 19 are still 0, then stored there. The mask keeps the sum within
    // one byte, and a delta of 1 gives a different value even when 255 wraps to 0.
    DWORD sum = (acqdriver::RequestHeaderChecksum(in.data(), 20) + sumDelta) & 0xFF;
    std::memcpy(in.data() + 16, &sum, 4);
    in.insert(in.end(), record.begin(), record.end());
    Record r;
    for (size_t i = 0; i < in.size(); ++i) r.Set<BYTE>(i, in[i]);
    return r;
  };
  // A good header: the record behind it sets the quantity.
  EXPECT_EQ(Call(0x800E0801, headered(0, {3, 0})).Status(), 0u);
  // The record bytes {3, 0} are the little-endian word 3, so the header was skipped and not read
  // as data.
  EXPECT_EQ(Call(0x800E0802).Word(0), 3);
  // A wrong sum: the whole input is the record, whose first word is 20.
  EXPECT_EQ(Call(0x800E0801, headered(1, {5, 0})).Status(), 0u);
  EXPECT_EQ(Call(0x800E0802).Word(0), 20);
}

// ---- register fields after each setter, in order on one board

TEST_F(Array32Board, SettersWriteTheirRegisterFields) {
  // Where a row's register is read back: a general register, a word of context 7, or a register of
  // bank 1. Context 7 is the last one of the range 0 to 7, so a range setter that stops early is
  // caught.
  enum class At { General, Context, Bank1 };
  // The register is shifted right by shift and cut to width bits before it is compared, so
  // neighbouring fields set by other rows do not matter.
  struct Case {
    const char* what;
    DWORD code;
    Record in;
    At at;
    unsigned where;  // general offset, context word, bank offset
    unsigned shift, width;
    DWORD expected;
  };
  // Do not reorder the rows. The first sets eight contexts, stored as 7, without which the range 0
  // to 7 would not be valid. Compression depends on the rectification before it: 500 is stored as
  // 500 with rectification on, but doubled to 1000 once it is off. Other setters hold the value
  // and then scale it: gain 800 is held at 740 and stored as 1480, and 3000 is held at 2550 and
  // stored as 255.
  const Case cases[] = {
      {"context quantity", 0x800E0801, Record().Set<WORD>(0, 8), At::General, 0x08, 12, 8, 7},
      {"  in every bank", 0x800E0801, Record().Set<WORD>(0, 8), At::Bank1, 0x00, 0, 8, 7},
      {"count A held at 1", kAcqIoSetCountA, Record().Set<WORD>(0, 0), At::General, 0x0C, 0, 16, 1},
      {"count A held at 8192", kAcqIoSetCountA, Record().Set<WORD>(0, 9000), At::General, 0x0C, 0, 16, 8192},
      {"count B held at 512", kAcqIoSetCountB, Record().Set<WORD>(0, 600), At::General, 0x0C, 16, 16, 512},
      {"trigger mode", kAcqIoSetSyncPeriod, Record().Set<BYTE>(0, 1).Set<DWORD>(4, 0x1FFFFFF).Size(12), At::General, 0x14, 20, 1, 1},
      {"trigger value held", kAcqIoSetSyncPeriod, Record().Set<BYTE>(0, 1).Set<DWORD>(4, 0x1FFFFFF).Size(12), At::General, 0x18, 8, 24, 0xFFFFFF},
      {"trigger off", kAcqIoSetSyncPeriod, Record(12), At::General, 0x14, 20, 1, 0},
      // Context 0 has word 12 bit 20 set: a data-mode factor of 2.
      {"reject level 50 %", kAcqIoSetReject, Record().Set<WORD>(0, 50), At::General, 0x10, 20, 9, 128},
      {"reject level held at 100 %", kAcqIoSetReject, Record().Set<WORD>(0, 300), At::General, 0x10, 20, 9, 256},
      {"averaging 7", kAcqIoSetAveraging, Range(0, 7).Set<BYTE>(4, 7), At::Context, 10, 28, 4, 7},
      {"averaging 2 is no code", kAcqIoSetAveraging, Range(0, 7).Set<BYTE>(4, 2), At::Context, 10, 28, 4, 0},
      {"rectification 1", kAcqIoSetRectification, Range(0, 7).Set<BYTE>(4, 1), At::Context, 15, 14, 2, 2},
      {"compression on, held at 100", kAcqIoSetCompression, Range(0, 7).Set<BYTE>(4, 1).Set<WORD>(6, 150), At::Context, 14, 0, 13, 100 | 3u << 11},
      {"compression off with rectification", kAcqIoSetCompression, Range(0, 7).Set<WORD>(6, 500), At::Context, 14, 0, 13, 500 | 2u << 11},
      {"rectification off", kAcqIoSetRectification, Range(0, 7).Set<BYTE>(4, 0), At::Context, 15, 13, 3, 0},
      {"compression off, doubled", kAcqIoSetCompression, Range(0, 7).Set<WORD>(6, 500), At::Context, 14, 0, 13, 1000},
      {"compression off, 2000 from 1000", kAcqIoSetCompression, Range(0, 7).Set<WORD>(6, 1500), At::Context, 14, 0, 13, 2000},
      {"gain held at 740", kAcqIoSetGain, Range(0, 7).Set<WORD>(4, 800), At::Context, 16, 16, 12, 1480},
      {"reject held at 2550", kAcqIoSetContextValue, Range(0, 7).Set<WORD>(4, 3000), At::Context, 18, 0, 8, 255},
      {"receiver filter 3", kAcqIoSetReceiverFilter, Range(0, 7).Set<BYTE>(4, 3).Set<BYTE>(5, 40), At::Context, 15, 16, 16, 0x8000 | 0x2628},
      {"receiver filter 8 refused", kAcqIoSetReceiverFilter, Range(0, 7).Set<BYTE>(4, 8).Set<BYTE>(5, 40), At::Context, 15, 16, 14, 0x2628},
      {"receiver filter off", kAcqIoSetReceiverFilter, Range(0, 7).Set<BYTE>(4, 15).Size(6), At::Context, 15, 16, 16, 0},
      {"synchronised on gate 0", kAcqIoSetSyncOnGateI, Range(0, 7).Set<WORD>(4, 1), At::Context, 10, 20, 1, 1},
      {"enables of every context", kAcqIoSetEnables, Record().Set<WORD>(0, 1).Set<DWORD>(4, 1).Set<DWORD>(12, 9), At::Context, 10, 22, 3, 6},
      {"  and of the module", kAcqIoSetEnables, Record().Set<WORD>(0, 1).Set<DWORD>(4, 1).Set<DWORD>(12, 9), At::General, 0x10, 10, 2, 1},
      {"gate 2 mode", kAcqIoSetGateMode, Range(0, 7).Set<BYTE>(4, 2).Set<BYTE>(6, 7), At::Context, 5, 27, 2, 3},
      {"encoder direction", 0x800E0807, Record().Set<BYTE>(0, 0), At::General, 0x08, 4, 1, 0},
      {"acquisition source", 0x800E0809, Record().Set<BYTE>(0, 5), At::General, 0x08, 0, 3, 5},
      {"rectification for smoothing", kAcqIoSetRectification, Range(0, 7).Set<BYTE>(4, 2), At::Context, 15, 14, 2, 3},
      {"smoothing kind 7", kAcqIoSetSmoothing, Range(0, 7).Set<BYTE>(4, 1).Set<BYTE>(5, 7), At::Context, 15, 0, 14, 29 | 5u << 9 | 3u << 12},
      {"pulser voltage index 1", kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 1), At::General, 0x10, 29, 2, 1},
      {"sum gain held at 48.2 dB", kAcqIoSetSummedGain, Range(0, 7).Set<WORD>(6, 600), At::Context, 16, 0, 16, 16451},
      {"UT filter type 1 number 8", kAcqIoSetUtFilter, Range(0, 7).Set<WORD>(4, 1).Set<WORD>(6, 8), At::Context, 15, 16, 16, 0x8000 | 0x2800 | 26},
      {"PA filter type 1 number 6", kAcqIoSetPaFilter, Range(0, 7).Set<WORD>(4, 1).Set<WORD>(6, 6), At::Context, 15, 16, 16, 0x8000 | 0x3400 | 45},
  };
  for (const Case& c : cases) {
    Reply r = Call(c.code, c.in);
    // Only the success of the call is required, not a status of 0, because the table includes
    // settings that are refused, such as receiver filter 8.
    ASSERT_TRUE(r.ok) << c.what;
    DWORD word = c.at == At::General ? sim.General(c.where)
                 : c.at == At::Bank1 ? sim.Bank(1, c.where)
                                     : sim.Context(7, c.where);
    // Shifting a 32-bit value by 32 is undefined in C++, so a full-width field gets its mask
    // directly.
    DWORD mask = c.width >= 32 ? 0xFFFFFFFFu : (1u << c.width) - 1;
    EXPECT_EQ((word >> c.shift) & mask, c.expected) << c.what;
  }
}

// ---- sum gain, filters, pulse widths

TEST_F(Array32Board, SumGainGoesThroughTheLogRegister) {
  // The cases below use context 1, which exists only once the quantity is 2.
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 2)), 0u);
  // gain and applied are in tenths of a dB. The register is 64 x 10^(gain / 200), rounded: 100
  // gives 64 x 3.162 = 202, and 300 gives 64 x 31.62 = 2024. Mode 1 ignores the gain sent and
  // derives it from the number of receiving channels.
  struct Case {
    BYTE mode;
    WORD gain;
    DWORD reg, applied;
  } cases[] = {
      {0, 0, 64, 0},       {0, 100, 202, 100},     {0, 300, 2024, 300},
      {0, 600, 16451, 482},  // held at 48.2 dB
      // By element count: beam 1 receives on channel 0 of bank 0 only, so 48.1 dB.
      {1, 0, 16262, 481},
  };
  for (const Case& c : cases) {
    Reply r = Call(kAcqIoSetSummedGain, Range(1, 1).Set<BYTE>(4, c.mode).Set<WORD>(6, c.gain));
    // The gain after the limit must come back in three places: this reply, the register and the
    // later read-back. For a request of 600 the reply holds 482, not the value sent.
    EXPECT_EQ(r.Word(10), c.applied) << c.gain;
    EXPECT_EQ(sim.Context(1, 16) & 0xFFFF, c.reg) << c.gain;
    EXPECT_EQ(Call(kAcqIoGetSummedGain, Context(1)).Word(10), c.applied) << c.gain;
  }
  // From 2 to 64 channels the gain falls by about 6 dB per doubling: 16 gives 280, 32 gives 220
  // and 64 gives 160. The ends are held, with 481 for one channel and 160 beyond 64, and no
  // channels give 0.
  const std::pair<unsigned, WORD> table[] = {{0, 0}, {1, 481}, {2, 461}, {15, 286}, {16, 280}, {32, 220}, {64, 160}, {65, 160}};
  for (auto [channels, gain] : table) EXPECT_EQ(CPA32DriverContext::ElementCountGain(channels), gain) << channels;
}

TEST_F(Array32Board, PhasedArrayFilterMapping) {
  // field is written as a sum to show its parts: a base of 0x2000 or 0x3000, a multiple of 512 and
  // a small remainder. For type 1 number 6 that is 0x3000 + 1024 + 45, the same value the setter
  // table above expects as 0x3400 | 45.
  struct Case {
    WORD type, number;
    DWORD status;
    DWORD field;  // word 15 bits 16-29
    DWORD flag;   // word 15 bit 31
    WORD storedNumber;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0x3000 + 30, 0, 1},
      {1, 3, 0, 0x3000 + 512 + 28, 0, 3},
      {1, 5, 0, 0x3000 + 1024 + 29, 0, 5},
      {1, 6, 0, 0x3000 + 1024 + 45, 1, 6},
      {1, 7, 0, 0x2000 + 3 * 512 + 40, 1, 7},
      {1, 8, 0, 0x2000 + 4 * 512 + 34, 1, 8},
      {1, 9, 0, 0x2000 + 6 * 512 + 41, 1, 9},
      {1, 11, 0, 0x2000 + 7 * 512 + 43, 1, 11},
      {1, 12, kAcqBadSmoothing, 0, 0, 0},
      {2, 0, 0, 0x2000 + 5 * 512 + 36, 1, 0},
      {3, 0, 0, 0x2000 + 7 * 512 + 41, 1, 0},
      {4, 0, kAcqBadRectification, 0, 0, 0},
  };
  // A refused filter does not leave the previous one in force. Type 1 number 12 comes right after
  // number 11, whose field and flag are set, and yet field, flag and stored number must all be 0
  // afterwards.
  for (const Case& c : cases) {
    Reply r = Call(kAcqIoSetPaFilter, Range(0, 0).Set<WORD>(4, c.type).Set<WORD>(6, c.number));
    EXPECT_EQ(r.Status(), c.status) << c.type << "/" << c.number;
    EXPECT_EQ((sim.Context(0, 15) >> 16) & 0x3FFF, c.field) << c.type << "/" << c.number;
    EXPECT_EQ(sim.Context(0, 15) >> 31, c.flag) << c.type << "/" << c.number;
    EXPECT_EQ(Call(kAcqIoGetPaFilter, Context(0)).Word(10), c.storedNumber) << c.type << "/" << c.number;
  }
}

}  // namespace
