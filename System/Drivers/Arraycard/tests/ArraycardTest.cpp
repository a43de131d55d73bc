/*
 * Exercises an ultrasonic acquisition board driver through its IoControl codes and checks two
 * sides of each exchange: the reply bytes the caller gets and the register words the simulated
 * board ends up with. The fixture opens one board over a simulator and fake general I/O and
 * identity objects; a test packs a request at fixed byte offsets, sends it, then reads status,
 * record and registers. Replies mostly start with a four-byte status, so a record field at offset
 * n is found at n + 4. Tables of cases share a single board within most tests, so a row may depend
 * on what earlier rows left behind. Tests that need another identity or profile build their own
 * board, because both are taken in at construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/WinError.h"
#include "System/Drivers/Arraycard/CPABoard.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"

namespace {

using namespace arraycard_test;

// Members are built in declaration order, and sim has to come before board: nothing hands the
// simulator to CPABoard as an argument, and the board already maps its windows while being
// constructed.
class ArraycardBoard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(board->Open()); }

  // Sends one code and collects the reply. The checks rely on the output buffer starting as 0xCC
  // bytes and the returned count as 0xFFFFFFFF, so anything the driver leaves alone can be told
  // from a written zero. The default output size suits the tests that do not probe buffer limits.
  Reply Call(DWORD code, const Record& in = Record(), DWORD outSize = kAcqLargestReply) {
    return CallEntry(in.Bytes(), outSize, [&](auto... a) { return board->IoControl(code, a...); });
  }
  // A context range is inclusive at both ends: first at byte 0, last at byte 2. Range(0, 0) is
  // therefore one context, and setter fields follow from byte 4.
  static Record Range(WORD first, WORD last) { return Record().Set<WORD>(0, first).Set<WORD>(2, last); }
  static Record Context(WORD context) { return Record().Set<WORD>(0, context); }

  // A request, the byte count it reports and one value of its reply.
  struct ReplyCase {
    const char* what;
    DWORD code;
    Record in;
    DWORD returned;
    size_t offset;
    unsigned width;
    DWORD value;
  };
  // Rows run in order against the same board, which lets a read row confirm what the set row
  // before it stored. A failed ASSERT leaves this helper but not the test that called it.
  void ExpectReplies(const std::vector<ReplyCase>& cases) {
    for (const ReplyCase& c : cases) {
      Reply r = Call(c.code, c.in);
      ASSERT_TRUE(r.ok) << c.what;
      EXPECT_EQ(r.returned, c.returned) << c.what;
      // Zeroed first because a copy of one or two bytes fills only the low end of the value. A
      // width of 0 copies nothing, so such a row checks just the byte count.
      DWORD value = 0;
      std::memcpy(&value, r.out.data() + c.offset, c.width);
      EXPECT_EQ(value, c.value) << c.what;
    }
  }

  SimulatedBoard sim;
  std::shared_ptr<FakeGeneralIo> io = std::make_shared<FakeGeneralIo>();
  std::shared_ptr<FakeIdentity> identity = std::make_shared<FakeIdentity>();
  std::unique_ptr<CPABoard> board = std::make_unique<CPABoard>(io, identity);
};

// ---- dispatch

TEST_F(ArraycardBoard, UnknownCodesAnswerFalseAndWriteNothing) {
  for (DWORD code : {0x80020854u, 0x80020855u, 0x8002085Cu, 0x80020866u, 0x80020890u, 0x80020908u,
                     0x800E080Du, 0x800E0810u, 0x800E0899u, 0x12345678u}) {
    Reply r = Call(code, Record(8));
    EXPECT_FALSE(r.ok) << std::hex << code;
    // An unknown code must leave the count alone as well as the buffer, so a caller cannot read a
    // stale buffer as a reply of zero bytes.
    EXPECT_EQ(r.returned, 0xFFFFFFFFu) << std::hex << code;
    EXPECT_EQ(r.out[0], 0xCC) << std::hex << code;
  }
}

TEST_F(ArraycardBoard, BuffersShorterThanTheCodesRecordsAreRefused) {
  struct Case {
    DWORD code;
    // Each row is one byte short on one side. A gate record takes 44 bytes in and 48 out (status
    // plus record), so 43/48 fails on the input and 44/47 on the output.
    DWORD inSize, outSize;
  } cases[] = {
      {kAcqIoSetGate, 43, 48}, {kAcqIoSetGate, 44, 47}, {kAcqIoGateStarts, 1031, 1036}, {kAcqIoModuleInformation, 0, 1995},
      {0x800E080F, 0, 1},   {0x800E0801, 1, 4},   {0x800E089E, 71, 76},     {kAcqIoVersionCheck, 0, 19},
  };
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous row cannot satisfy the check below.
    SetLastError(0);
    Reply r = Call(c.code, Record(c.inSize), c.outSize);
    EXPECT_FALSE(r.ok) << std::hex << c.code;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << std::hex << c.code;
    EXPECT_EQ(r.returned, 0xFFFFFFFFu);
    if (c.outSize) {
      EXPECT_EQ(r.out[0], 0xCC);
    }
  }
  // A header counts against the input: 20 header bytes and a 1-byte record are not a u16.
  std::vector<BYTE> in(21, 0);
  DWORD size = 20, magic = 0xDEADC0DE;
  std::memcpy(in.data(), &size, 4);
  std::memcpy(in.data() + 4, &magic, 4);
  // The checksum is taken while bytes 16 to 19 are still zero and stored there afterwards. Filling
  // the field first would change the sum.
  DWORD sum = acqdriver::RequestHeaderChecksum(in.data(), 20);
  std::memcpy(in.data() + 16, &sum, 4);
  BYTE out[4];
  DWORD returned = 0;
  EXPECT_FALSE(board->IoControl(0x800E0801, in.data(), 21, out, 4, &returned));
}

TEST_F(ArraycardBoard, ACodeWritesOnlyTheBytesItReports) {
  Call(kAcqIoSetUtPulseWidth, Range(0, 0).Set<WORD>(4, 1000));
  // The buffer is larger than the reply on purpose: the code reports four bytes, so bytes 4 to 15
  // must keep their fill.
  Reply r = Call(kAcqIoGetUtPulseWidth, Context(0), 16);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.returned, 4u);
  EXPECT_EQ(r.Status(), 0u);
  for (size_t i = 4; i < 16; ++i) EXPECT_EQ(r.out[i], 0xCC) << i;

  // A code with no reply succeeds with an output size of 0 and does not write the count either, so
  // the count has no meaning after it.
  Reply untouched = Call(kAcqIoPrepareLinked, Record(), 0);
  EXPECT_TRUE(untouched.ok);
  EXPECT_EQ(untouched.returned, 0xFFFFFFFFu);
}

// ---- device states

TEST_F(ArraycardBoard, OpensOnceFromReadyAndClosesWithThePaceStopped) {
  EXPECT_EQ(board->GetState(), CDeviceState::eOpen);
  // SetUp has already opened the board, and Open works only from eReady. The refusal leaves the
  // board usable: Close still takes it back to eReady, from where it opens again.
  EXPECT_FALSE(board->Open());
  EXPECT_EQ(board->GetStatus(), kAcqStateRefused);
  EXPECT_TRUE(board->Close());
  EXPECT_EQ(board->GetState(), CDeviceState::eReady);
  EXPECT_TRUE(board->Open());
  EXPECT_EQ(board->GetFamilyCode(), kAcqFamilyPhasedArray);
}

TEST(ArraycardConstruction, ABoardWithoutItsWindowsNeverOpens) {
  platform::TemporaryRoot root;
  auto bare = std::make_shared<sim::LocalBoard>(root.path() + "/none.txt");
  // Has to happen before the board is constructed, since the mapping status is already settled
  // when the constructor returns.
  platform::SetCurrentBoard(bare);
  CPABoard board(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity>());
  EXPECT_EQ(board.GetStatus(), kAcqMappingFailed);
  EXPECT_EQ(board.GetState(), CDeviceState::eCreated);
  EXPECT_FALSE(board.Open());
  BYTE out[4] = {};
  DWORD returned = 0;
  // The construction status can be asked for even though the board never opened. Its IoControl
  // succeeds, so a caller can learn why Open was refused.
  EXPECT_TRUE(board.IoControl(0x800E0800, nullptr, 0, out, 4, &returned));
  // The current board is a global setting; clearing it keeps this bare one from reaching tests
  // that run later.
  platform::SetCurrentBoard(nullptr);
}

TEST_F(ArraycardBoard, OpenWritesTheModuleDefaults) {
  struct Field {
    // A row names a bit field of a module word: its lowest bit, its length and the value expected
    // in it. For example {6, 16, 10, 925} means bits 16 to 25 of word 6 hold 925.
    unsigned word, shift, width;
    DWORD value;
  } fields[] = {
      {2, 0, 9, 0},     {3, 0, 16, 1024}, {3, 16, 16, 64}, {4, 0, 2, 0},   {4, 2, 2, 3},
      {4, 4, 1, 1},     {4, 6, 10, 1000}, {4, 24, 8, 0},   {5, 30, 1, 0},  {6, 0, 8, 0xFF},
      {6, 8, 8, 0},     {6, 16, 10, 925}, {6, 30, 1, 1},   {7, 8, 24, 20}, {11, 10, 5, 0x1F},
      {11, 16, 9, 0},   {11, 29, 2, 0},
  };
  for (const Field& f : fields)
    EXPECT_EQ((sim.ModuleWord(f.word) >> f.shift) & ((1ull << f.width) - 1), f.value)
        << "word " << f.word << " bits " << f.shift;
  // Calibration from the first board record: block A at 0x04, block B at 0x94.
  EXPECT_EQ(sim.Reg(0x04), 0x03020100u);
  EXPECT_EQ(sim.Reg(0x94), 0x83828180u);
  EXPECT_EQ(sim.Reg(0x00) & 0x3FF, 0x100u);  // bit 8 at open, quantity 1, 40 V on revision C
  // The clock request must be the first thing the general I/O sees from the board.
  EXPECT_EQ(io->calls.front(), "clock 1");
  EXPECT_EQ(io->frequency, 20.0);
}

// ---- module services and general codes

TEST_F(ArraycardBoard, ModuleServiceCodes) {
  // The order of rows matters. Quantity is set to 3, read, refused at 257, then set to 0 and read
  // back as 1; the selector and the module field are likewise read after a refused value to show
  // that the earlier one was kept. The selector setter replies the accepted selector itself rather
  // than 0.
  ExpectReplies({
      {"construction status", 0x800E0800, Record(), 4, 0, 4, 0},
      {"quantity after open", 0x800E0802, Record(), 2, 0, 2, 1},
      {"set quantity 3", 0x800E0801, Record().Set<WORD>(0, 3), 4, 0, 4, 0},
      {"quantity 3", 0x800E0802, Record(), 2, 0, 2, 3},
      {"quantity above 256", 0x800E0801, Record().Set<WORD>(0, 257), 4, 0, 4, kAcqOutOfRange},
      {"quantity 0 counts as 1", 0x800E0801, Record().Set<WORD>(0, 0), 4, 0, 4, 0},
      {"quantity after 0 is 1", 0x800E0802, Record(), 2, 0, 2, 1},
      {"module select 0", 0x800E0803, Record().Set<BYTE>(0, 0), 4, 0, 4, 0},
      {"module select 1", 0x800E0803, Record().Set<BYTE>(0, 1), 4, 0, 4, kAcqOutOfRange},
      {"zero byte", 0x800E0804, Record(), 1, 0, 1, 0},
      {"selector after construction", 0x800E0806, Record(), 1, 0, 1, 21},
      {"selector 3", 0x800E0805, Record().Set<BYTE>(0, 3), 4, 0, 4, 3},
      {"selector 6", 0x800E0805, Record().Set<BYTE>(0, 6), 4, 0, 4, kAcqBadSelection},
      {"selector kept", 0x800E0806, Record(), 1, 0, 1, 3},
      {"module field 2", 0x800E0807, Record().Set<BYTE>(0, 2), 4, 0, 4, 0},
      {"module field 4", 0x800E0807, Record().Set<BYTE>(0, 4), 4, 0, 4, kAcqOutOfRange},
      {"module field read", 0x800E0808, Record(), 1, 0, 1, 2},
      {"page 7", 0x800E0809, Record().Set<BYTE>(0, 7), 4, 0, 4, 0},
      {"page read", 0x800E080A, Record(), 1, 0, 1, 7},
      {"status byte", 0x800E080B, Record(), 1, 0, 1, 0},
      {"interrupt line", 0x800E080C, Record(), 1, 0, 1, 10},
      {"purge", 0x800E080E, Record(), 0, 0, 0, 0},
      {"family", 0x800E080F, Record(), 2, 0, 2, 0x800A},
      {"pace stopped", 0x800E0890, Record(), 4, 0, 4, 0},
  });
  EXPECT_EQ((sim.ModuleWord(4) >> 24) & 0xFF, 0u);
  // The page row above stored 7, and the low nine bits of module word 2 are where it lands; Open
  // had left them at 0.
  EXPECT_EQ(sim.ModuleWord(2) & 0x1FF, 7u);
  EXPECT_EQ(io->purges, 1);
}

TEST_F(ArraycardBoard, GeneralBoardCodes) {
  // Out-of-range values meet two treatments here. Counts, the sync period and the repetition limit
  // are pulled into range and the reply shows the value used (5000 becomes 4096, 15000 becomes
  // 12000, 0 becomes 1), while receiver mode 2 is refused with a status. The attenuation setter
  // echoes the byte it was sent, 9, but a later read gives 1.
  ExpectReplies({
      {"identification low", kAcqIoIdentification, Record(), 10, 4, 2, 0x0110},
      {"identification high", kAcqIoIdentification, Record(), 10, 6, 2, 0x4B50},
      {"count A 0 -> 1", kAcqIoSetCountA, Record().Set<WORD>(0, 0), 6, 4, 2, 1},
      {"count A 5000 -> 4096", kAcqIoSetCountA, Record().Set<WORD>(0, 5000), 6, 4, 2, 4096},
      {"count A read", kAcqIoGetCountA, Record(), 6, 4, 2, 4096},
      {"count B 600 -> 512", kAcqIoSetCountB, Record().Set<WORD>(0, 600), 6, 4, 2, 512},
      {"count B in the status", kAcqIoGetCountB, Record(), 4, 0, 4, 512},
      {"UT voltage on a one-board module", kAcqIoSetUtVoltage, Record().Set<BYTE>(0, 1), 5, 0, 4, 1},
      {"UT voltage read", kAcqIoGetUtVoltage, Record(), 5, 4, 1, 0},
      {"sync period limited", kAcqIoSetSyncPeriod, Record().Set<BYTE>(0, 5).Set<DWORD>(4, 0x1234567).Set<WORD>(8, 0).Set<WORD>(10, 999), 16, 8, 4, 0xFFFFFF},
      {"sync enable reduced", kAcqIoGetSyncPeriod, Record(), 16, 4, 1, 1},
      {"receiver mode 2", kAcqIoSetReceiverMode, Record().Set<BYTE>(0, 2), 5, 0, 4, kAcqInvalidField},
      {"receiver mode 1", kAcqIoSetReceiverMode, Record().Set<BYTE>(0, 1), 5, 4, 1, 1},
      {"receiver mode read", kAcqIoGetReceiverMode, Record(), 5, 4, 1, 1},
      {"attenuation on", kAcqIoSetAttenuation, Record().Set<BYTE>(0, 9), 5, 4, 1, 9},
      {"attenuation read", kAcqIoGetAttenuation, Record(), 5, 4, 1, 1},
      {"nothing", kAcqIoReserved084F, Record(), 4, 0, 4, 0},
      {"register window", kAcqIoPhysicalAddresses, Record(), 8, 0, 4, 0xD1000000},
      {"memory window", kAcqIoPhysicalAddresses, Record(), 8, 4, 4, 0xD2000000},
      {"single pace", kAcqIoSinglePace, Record(), 0, 0, 0, 0},
      {"sequence of one context", kAcqIoSequenceDuration, Record(), 8, 4, 4, 110000},
      {"u32 ignored", kAcqIoSetVoltageHandle, Record().Set<DWORD>(0, 5), 4, 0, 4, 0},
      {"limit 15000 -> 12000", kAcqIoSetRepetitionLimit, Record().Set<DWORD>(0, 15000), 4, 0, 4, 12000},
      {"limit 0 -> 1", kAcqIoSetRepetitionLimit, Record().Set<DWORD>(0, 0), 4, 0, 4, 1},
      {"limit read", kAcqIoGetRepetitionLimit, Record(), 4, 0, 4, 1},
      {"zero record", kAcqIoSetEnables, Record(), 20, 16, 4, 0},
      {"speed mode 1", kAcqIoSetSpeedMode, Record().Set<DWORD>(0, 1), 4, 0, 4, 1},
      {"speed mode read", kAcqIoGetSpeedMode, Record(), 4, 0, 4, 1},
      {"not supported", kAcqIoRebuildChannelMap, Record(), 4, 0, 4, kAcqNotSupported},
      {"UT code not supported", kAcqIoSetLinearTcg, Record(), 144, 0, 4, kAcqNotSupported},
  });
  // Open leaves bits 0 and 30 of word 6 set and bits 8 to 15 clear, so bit 8 is the one the rows
  // above had to set.
  EXPECT_EQ(sim.ModuleWord(6) & 0x4000'0101u, 0x4000'0101u);
  // Still the last recorded call although many rows follow it, so none of those later codes
  // reaches the general I/O in a way the fake records.
  EXPECT_EQ(io->calls.back(), "single pace");
}

TEST_F(ArraycardBoard, GeneralIoRecordsPassThrough) {
  Reply status = Call(0x800E089A);
  EXPECT_EQ(status.returned, 144u);
  EXPECT_EQ(status.Byte(4), 1);
  // The fake numbers its status bytes from 1 to 140. Checking the first and the last shows that
  // all 140 follow the four status bytes without a shift or a cut.
  EXPECT_EQ(status.Byte(143), 140);

  Record control(kGeneralIoControlSize);
  control.Set<DWORD>(16, 0x5);
  // The set code replies the control record as well, and the read below must find the same value;
  // 4 + 16 is the status followed by the field's own offset.
  EXPECT_EQ(Call(0x800E089C, control).Dword(4 + 16), 0x5u);
  EXPECT_EQ(Call(0x800E089B).Dword(4 + 16), 0x5u);

  Record config(kGeneralIoConfigSize);
  config.Set<BYTE>(0, 2);
  Reply applied = Call(0x800E089E, config);
  EXPECT_EQ(applied.returned, 76u);
  EXPECT_EQ(applied.Status(), 0u);
  EXPECT_EQ(io->slowPace, 1);
  config.Set<BYTE>(0, 9);
  // A marker value that applying a record would overwrite. It must survive the refused record, and
  // the stored configuration read afterwards must still be the earlier one with byte 0 equal to 2.
  io->slowPace = 0xEE;
  EXPECT_EQ(Call(0x800E089E, config).Status(), 0x800B001Au);
  EXPECT_EQ(io->slowPace, 0xEE);
  EXPECT_EQ(Call(0x800E089D).Byte(4), 2);
}

TEST(ArraycardVersion, TheCheckNamesTheUnitWhoseVersionDiffers) {
  struct Case {
    // Profile text for the simulator that overrides one version; an empty profile keeps the
    // matching versions. When everything matches, the unit, found and expected fields are all 0.
    const char* profile;
    DWORD status, unit, found, expected;
  } cases[] = {
      {"", 0, 0, 0, 0},
      {"module.fpga_version = C1020200\n", kAcqVersionMismatch, 1000, 0xC1020200, 0xC1020300},
      {"module.interface_version = E1010100\n", kAcqVersionMismatch, 1004, 0xE1010100, 0xE1010201},
  };
  for (const Case& c : cases) {
    // A simulator and a board per case, in this order, because the profile has to be in place
    // before the board is constructed.
    SimulatedBoard sim(c.profile);
    CPABoard board(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity>());
    ASSERT_TRUE(board.Open());
    BYTE out[20];
    DWORD returned = 0;
    ASSERT_TRUE(board.IoControl(kAcqIoVersionCheck, nullptr, 0, out, 20, &returned));
    TAcqDriverVersion v;
    std::memcpy(&v, out, 20);
    EXPECT_EQ(returned, 20u);
    EXPECT_EQ(v.status, c.status) << c.profile;
    // The driver's own version is reported whether or not a unit differs.
    EXPECT_EQ(v.driverVersion, 0xC1020400u);
    EXPECT_EQ(v.failingUnit, c.unit) << c.profile;
    EXPECT_EQ(v.versionFound, c.found) << c.profile;
    EXPECT_EQ(v.versionExpected, c.expected) << c.profile;
  }
}

// ---- pace and frequency

TEST_F(ArraycardBoard, SpreadSlackFillsTheRequestedPeriod) {
  Reply r = Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 1000));
  EXPECT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Word(4), 1000);
  // 1000 Hz is a period of 1,000,000 ns. The sequence is reported 50 ns short of it, so code
  // comparing the two must not expect equality.
  EXPECT_EQ(Call(kAcqIoSequenceDuration).Dword(4), 1000000u - 50u);
  EXPECT_DOUBLE_EQ(io->limiter, 1000.0);
  EXPECT_DOUBLE_EQ(io->frequency, 1000.0);
}

// Below a few hundredths of a hertz the slack outgrows a 32-bit step: whatever the frequency, the
// period stops at the longest the board counts, 0x9FFFF6 - 6000 ns for the one firing.
TEST_F(ArraycardBoard, AVeryLowFrequencyStretchesThePeriodToItsCeilingOnly) {
  // 23 mHz is a period of about 43.48 s, or 4.35e9 steps of 10 ns, just over what 32 bits hold.
  // 100 mHz gives 1e9 steps, which fit, but it is still far beyond the ceiling of 0x9FFFF6 =
  // 10,485,750 ns. All four must therefore give the same result instead of a wrapped one.
  for (DWORD millihertz : {1u, 10u, 23u, 100u}) {
    EXPECT_EQ(Call(kAcqIoSetFrequencyMilli, Record().Set<DWORD>(0, millihertz)).Status(), 0u) << millihertz;
    EXPECT_EQ(Call(kAcqIoSequenceDuration).Dword(4), 0x9FFFF6u - 6000u) << millihertz << " mHz";
  }
  // Back at a frequency whose period fits, the slack is the request's again.
  Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 1000));
  EXPECT_EQ(Call(kAcqIoSequenceDuration).Dword(4), 1000000u - 50u);
}

TEST_F(ArraycardBoard, ARequestAboveTheMaximumIsLoweredButKept) {
  // One A-scan context of 512 points: the repetition limit (12000) is the tightest bound.
  Call(kAcqIoDataProduction, Range(0, 0).Set<DWORD>(4, 1).Size(28));
  EXPECT_EQ(Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 20000)).Word(4), 12000);
  // The reply shows the lowered frequency, while the board remembers what was asked for. Keeping
  // the request lets the pace rise again once a limit is relaxed.
  EXPECT_DOUBLE_EQ(board->GetRequestedFrequency(), 20000.0);
  Call(kAcqIoSetRepetitionLimit, Record().Set<DWORD>(0, 6000));
  // A request of 0 asks for the highest frequency allowed at the moment, here the repetition limit
  // just set. The code in millihertz below does the same and answers 12000 Hz as 12,000,000.
  EXPECT_EQ(Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 0)).Word(4), 6000);
  Call(kAcqIoSetRepetitionLimit, Record().Set<DWORD>(0, 12000));
  EXPECT_EQ(Call(kAcqIoSetFrequencyMilli, Record().Set<DWORD>(0, 0)).Dword(4), 12000000u);
  // In pace mode 0 the reply is the limiter and the generator runs at 20 Hz at most.
  io->mode = 0;
  EXPECT_EQ(Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 500)).Word(4), 500);
  // Mode 0 splits the two values: the caller is told 500, yet the generator stays at 20 Hz.
  EXPECT_DOUBLE_EQ(io->frequency, 20.0);
}

TEST_F(ArraycardBoard, PulserPowerLimitOfThePhasedArrayBoard) {
  // Values worked out by hand from the board's constants for a mean listening time of 5120 ns.
  struct Case {
    WORD revision;  // 66: 80 V, 67: 40 V
    DWORD transmitChannels;
    WORD width;
    BYTE averaging;
    WORD contexts;
    DWORD speedMode;
    // The last row doubles the width and the contexts of the second and sets averaging to 1. That
    // fits a factor of 2 for each: 10107 / 8 = 1263.4, cut to 1263.
    DWORD limit;
  } cases[] = {
      {67, 0x0001, 1000, 0, 1, 0, 20000}, {66, 0xFFFF, 1000, 0, 1, 0, 10107},
      {66, 0xFFFF, 1000, 0, 1, 1, 3666},  {66, 0xFFFF, 2000, 1, 2, 0, 1263},
  };
  for (const Case& c : cases) {
    identity = std::make_shared<FakeIdentity>(1, c.revision);
    // The new board is constructed before the assignment destroys the old one, so for a moment
    // both use the same simulator. The Open below runs after the old one has gone and writes the
    // module defaults again.
    board = std::make_unique<CPABoard>(io, identity);
    board->Close();
    ASSERT_TRUE(board->Open());
    Call(0x800E0801, Record().Set<WORD>(0, c.contexts));
    Call(0x80020862, Range(0, c.contexts - 1).Set<BYTE>(4, c.averaging));
    Call(0x80020864, Range(0, c.contexts - 1).Set<WORD>(4, c.width));
    // The transmit set is written directly to the registers, with 88 bytes from one context to the
    // next. The upper 16 bits hold one bit per transmitting channel, so 0xFFFF means all sixteen.
    // This must follow Open, which writes registers itself.
    for (unsigned n = 0; n < c.contexts; ++n) sim.WriteReg(0x8000 + 88 * n, c.transmitChannels << 16 | 1);
    EXPECT_EQ(board->PulserPowerLimit(5120, c.speedMode), c.limit) << c.revision << " " << c.width;
  }
}

// A longer pulse on the board of 80 V lowers the power limit, and with it the pace: the pulse
// widths, the transmit element and the voltage say so at the end of their reply, where the link
// looks for it.
TEST_F(ArraycardBoard, ChangesThatLowerThePaceReplyTheNewFrequency) {
  identity = std::make_shared<FakeIdentity>(1, 66);
  board = std::make_unique<CPABoard>(io, identity);
  board->Close();
  ASSERT_TRUE(board->Open());
  // Every channel transmits; element 0 is the one on channel 0 (element bit 0 of word 4).
  sim.WriteReg(0x8000, 0xFFFFu << 16 | 1);
  sim.WriteReg(0x8000 + 4 * 4, 1);
  Record widths = Record().Set<WORD>(0, 0);
  // One width for each of the 64 elements, packed from byte 2, which makes a request of 2 + 2 * 64
  // = 130 bytes.
  for (unsigned n = 0; n < 64; ++n) widths.Set<WORD>(2 + 2 * n, 1000);
  Call(kAcqIoSetPaPulseWidths, widths);
  const WORD before = Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 12000)).Word(4);

  for (unsigned n = 0; n < 64; ++n) widths.Set<WORD>(2 + 2 * n, 2000);
  Reply r = Call(kAcqIoSetPaPulseWidths, widths);
  // 4 status bytes and the 130-byte record end at 134. The tail starts at the next multiple of
  // four: a changed flag at 136 and the new frequency at 140, which ends the reply at 142.
  EXPECT_EQ(r.returned, 142u);
  EXPECT_EQ(r.Dword(136), 1u);
  const WORD after = Call(kAcqIoGetFrequency).Word(4);
  EXPECT_LT(after, before);
  EXPECT_EQ(r.Word(140), after);
  // Nothing changes the second time: the tail is left as the caller's buffer held it.
  r = Call(kAcqIoSetPaPulseWidths, widths);
  EXPECT_EQ(r.Dword(136), 0xCCCCCCCCu);

  // Back to the short pulse through one transmit element: the pace rises again.
  Reply element = Call(kAcqIoSetTransmitElement,
                       Record().Set<WORD>(0, 0).Set<WORD>(2, 0).Set<WORD>(4, 1000).Set<DWORD>(8, 0).Set<BYTE>(12, 1));
  EXPECT_EQ(element.Status(), 0u);
  EXPECT_EQ(element.returned, 26u);
  // The flag marks any change of pace, a rise as well as a drop. The pace can climb here because
  // the 12000 Hz asked for earlier is still remembered.
  EXPECT_EQ(element.Dword(20), 1u);
  EXPECT_EQ(element.Word(24), Call(kAcqIoGetFrequency).Word(4));
  EXPECT_GT(element.Word(24), after);

  // The voltage replies its tail in the same way; an unchanged pace leaves it empty.
  Reply voltage = Call(kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 1));
  // The byte count covers the tail even when the tail is not written. The count alone therefore
  // does not tell a caller that the pace changed.
  EXPECT_EQ(voltage.returned, 14u);
  EXPECT_EQ(voltage.Dword(8), 0xCCCCCCCCu);
  // The caller's buffer is still checked against the longer reply.
  EXPECT_FALSE(Call(kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 1), 13).ok);
  EXPECT_FALSE(Call(kAcqIoSetPaPulseWidths, widths, 141).ok);
}

TEST_F(ArraycardBoard, PaceStopWaitsTwoSequencesOnTheKernelClock) {
  // Takes the place of real time, so the waits are checked to the millisecond without the test
  // sleeping.
  platform::ManualClock clock;
  // Context period (units of 10 ns) -> the wait: two sequences of period + dead time 1000, at
  // least 10 ms.
  struct Case {
    DWORD period;
    // A period of 1000000 gives 2 * (1000000 + 1000) * 10 ns = 20.02 ms, rounded up to 21. 500000
    // gives 10.02 ms and so 11, while 400000 gives 8.02 ms and is raised to the minimum of 10.
    uint64_t waitMs;
  } cases[] = {{10000, 10}, {1000000, 21}, {400000, 10}, {500000, 11}};
  for (const Case& c : cases) {
    sim.WriteReg(0x4000 + 4 * 9, c.period);
    io->pace = true;
    DWORD status = 0xFFFF;
    // The call blocks in its wait, so it needs a thread of its own while this one moves the clock.
    // The status is read only after the join, which makes the access ordered.
    std::thread request([&] { status = Call(0x80020851).Status(); });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    // The generator must already be off when the wait begins; the wait lets sequences that have
    // started run out.
    EXPECT_FALSE(io->pace);
    clock.Advance(c.waitMs - 1);
    // One millisecond before the deadline the request must still be asleep, which rules out a wait
    // that is too short. The last step then has to release it, or the join would hang.
    EXPECT_EQ(clock.Sleepers(), 1u) << c.period;
    clock.Advance(1);
    request.join();
    EXPECT_EQ(status, 0u);
  }

  // Starting arms the sub-unit before the generator runs.
  sim.WriteReg(0x2000 + 4 * 5, 0);
  EXPECT_EQ(Call(0x80020850).Status(), 0u);
  EXPECT_TRUE(io->pace);
  EXPECT_EQ(sim.ModuleWord(5) >> 31, 1u);
  EXPECT_EQ(sim.ModuleWord(6) >> 31, 1u);
}

// ---- per-context settings

TEST_F(ArraycardBoard, PerContextSettersWriteTheirFields) {
  Call(0x800E0801, Record().Set<WORD>(0, 4));
  struct Case {
    const char* what;
    DWORD code;
    Record in;
    DWORD status;
    // Where to look for the result: the context, the word within its registers, the lowest bit and
    // the number of bits.
    unsigned context, word, shift, width;
    DWORD field;
  };
  TAcqGate gate{};
  gate.first = 0;
  gate.last = 1;
  gate.gate = 1;
  gate.enable = 1;
  // Times are stored in steps of 10 ns, rounded to the nearest: 1234 becomes 123 (1230 ns), and
  // the 1235 used further down becomes 124 (1240 ns).
  gate.start = 1234;
  gate.width = 5000;
  gate.level = 50;
  gate.setStart = gate.setWidth = 1;
  Record gateIn;
  // The struct is copied into the request as it stands now. It is edited and copied again below,
  // so each record holds the values at the moment of its own loop, and moving an assignment across
  // a loop changes a different case.
  for (size_t i = 0; i < sizeof gate; ++i) gateIn.Set<BYTE>(i, reinterpret_cast<BYTE*>(&gate)[i]);
  gate.start = 1235;
  gate.first = gate.last = 2;
  Record gateUp;
  for (size_t i = 0; i < sizeof gate; ++i) gateUp.Set<BYTE>(i, reinterpret_cast<BYTE*>(&gate)[i]);
  gate.first = gate.last = 3;
  // Start and width add up to 11,000,000 ns, past the largest gate end of 9,900,800. The start is
  // kept and the width cut to 900,800 ns, which is 90080 in the register.
  gate.start = 9000000;
  gate.width = 2000000;
  Record gateLong;
  for (size_t i = 0; i < sizeof gate; ++i) gateLong.Set<BYTE>(i, reinterpret_cast<BYTE*>(&gate)[i]);
  TAcqAScan scan{};
  scan.first = scan.last = 1;
  scan.enable = 1;
  // 10000 ns are 1000 steps of 10 ns, and 512 points need about 1.95 steps each, rounded up to a
  // compression of 2. The range then grows to 512 * 2 * 10 = 10240 ns so that the points fill it
  // exactly.
  scan.range = 10000;
  scan.points = 512;
  Record scanIn;
  for (size_t i = 0; i < sizeof scan; ++i) scanIn.Set<BYTE>(i, reinterpret_cast<BYTE*>(&scan)[i]);

  const Case cases[] = {
      {"gate A start 1234 -> 1230", 0x80020860, gateIn, 0, 1, 2, 0, 20, 123},
      {"gate A level 50%", 0x80020860, gateIn, 0, 0, 2, 20, 9, 128},
      {"gate A produced", 0x80020860, gateIn, 0, 0, 8, 30, 1, 1},
      {"gate A start 1235 -> 1240", 0x80020860, gateUp, 0, 2, 2, 0, 20, 124},
      {"gate end beyond the largest shortens the width", 0x80020860, gateLong, 0, 3, 3, 0, 20, 90080},
      {"averaging 5 -> 1 repetition", 0x80020862, Range(0, 0).Set<BYTE>(4, 5), 0, 0, 6, 28, 4, 0},
      {"averaging 7 -> 8 repetitions", 0x80020862, Range(1, 1).Set<BYTE>(4, 7), 0, 1, 6, 28, 4, 7},
      {"A-scan 10000 ns / 512 points -> compression 2", 0x8002086C, scanIn, 0, 1, 10, 0, 11, 2},
      {"A-scan range 10240 ns", 0x8002086C, scanIn, 0, 1, 7, 0, 20, 1024},
      {"rectification 2 -> register 3", 0x80020868, Range(0, 3).Set<BYTE>(4, 2), 0, 3, 11, 14, 2, 3},
      {"smoothing type 8", 0x8002087D, Range(0, 0).Set<BYTE>(4, 1).Set<BYTE>(5, 8), 0, 0, 11, 0, 14, 0x2000 | 3 << 9 | 24},
      {"smoothing type 12", 0x8002087D, Range(1, 1).Set<BYTE>(4, 1).Set<BYTE>(5, 12), kAcqBadSmoothing, 1, 11, 13, 1, 0},
      {"context type 0", 0x8002086A, Record().Set<WORD>(0, 2).Set<BYTE>(2, 0), 0, 2, 6, 27, 1, 0},
      {"context type 2", 0x8002086A, Record().Set<WORD>(0, 2).Set<BYTE>(2, 2), kAcqBadSelection, 2, 6, 27, 1, 0},
      {"gain 600 on a context of type 0", 0x80020872, Range(2, 2).Set<WORD>(4, 600), 0, 2, 12, 16, 10, 781},
      {"gain 600 on a context of type 1", 0x80020872, Range(1, 1).Set<WORD>(4, 600), 0, 1, 12, 16, 10, 785},
      {"gain above 740", 0x80020872, Range(3, 3).Set<WORD>(4, 900), 0, 3, 12, 16, 10, 925},
      {"value 2600 -> 255", 0x80020874, Range(0, 0).Set<WORD>(4, 2600), 0, 0, 14, 0, 8, 255},
      {"pulser 1 refused", 0x80020878, Range(0, 0).Set<BYTE>(4, 1).Set<BYTE>(5, 2), kAcqInvalidField, 0, 7, 29, 2, 0},
      {"receiver 2", 0x80020878, Range(0, 0).Set<BYTE>(4, 0).Set<BYTE>(5, 2), 0, 0, 7, 29, 2, 2},
      {"context field 4", 0x8002087A, Range(0, 0).Set<BYTE>(4, 4), kAcqInvalidField, 0, 6, 25, 2, 0},
      {"receiver filter 2", 0x8002087F, Range(0, 0).Set<BYTE>(4, 2).Set<BYTE>(5, 5), 0, 0, 11, 16, 14, 0x2000 | 0x1000 | 2 << 9 | 5},
      {"receiver filter 8", 0x8002087F, Range(1, 1).Set<BYTE>(4, 8).Size(6), kAcqInvalidField, 1, 11, 16, 14, 0},
      {"filter kind 1 value 7", 0x8002085A, Range(1, 1).Set<WORD>(4, 1).Set<WORD>(6, 7), 0, 1, 11, 16, 14, 0x2000 | 3 << 9 | 28},
      {"filter kind 1 value 7 field", 0x8002085A, Range(1, 1).Set<WORD>(4, 1).Set<WORD>(6, 7), 0, 1, 6, 25, 2, 3},
      {"filter kind 4", 0x8002085A, Range(1, 1).Set<WORD>(4, 4).Size(8), kAcqBadRectification, 1, 6, 25, 2, 3},
      {"compression 50 of a rectified context", 0x8002086E, Range(2, 2).Set<BYTE>(4, 0).Set<WORD>(6, 50), 0, 2, 10, 0, 11, 50},
      {"compression 2500 -> 2000", 0x8002086E, Range(2, 2).Set<BYTE>(4, 0).Set<WORD>(6, 2500), 0, 2, 10, 0, 11, 2000},
      {"sync on gate I flag 2", 0x8002088F, Range(0, 0).Set<WORD>(4, 2), kAcqOutOfRange, 0, 6, 20, 1, 0},
      {"range to 256 writes nothing", 0x80020862, Range(0, 256).Set<BYTE>(4, 3), kAcqBadContext, 0, 6, 28, 4, 0},
      {"range to 255 is accepted", 0x80020874, Range(0, 255).Set<WORD>(4, 30), 0, 255, 14, 0, 8, 3},
  };
  // The rows build on one another. Smoothing type 8 needs the rectification set just before it,
  // and the gain rows need the context type chosen earlier: 600 is stored as 781 on a context of
  // type 0 and as 785 on type 1.
  for (const Case& c : cases) {
    Reply r = Call(c.code, c.in);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.Status(), c.status) << c.what;
    // Refused rows are checked here too. Their expected field is what the register held before, so
    // filter kind 4 still finds the 3 written by kind 1.
    EXPECT_EQ((sim.ContextWord(c.context, c.word) >> c.shift) & ((1ull << c.width) - 1), c.field) << c.what;
  }
}

TEST_F(ArraycardBoard, PerContextGettersReadBack) {
  Call(0x800E0801, Record().Set<WORD>(0, 2));
  Call(0x80020885, Range(0, 0).Set<DWORD>(4, 1).Size(28));
  // Rectification has to be on before the smoothing set further down, which would otherwise stay
  // off without an error status.
  Call(0x80020868, Range(0, 1).Set<BYTE>(4, 2));
  Call(0x80020872, Range(1, 1).Set<WORD>(4, 600));
  // The type must be set before the gain, as it selects how the gain is encoded. The same request
  // of 600 reads back as 599 on this context and as 600 on context 1, which keeps type 1.
  Call(0x8002086A, Record().Set<WORD>(0, 0).Set<BYTE>(2, 0));
  Call(0x80020872, Range(0, 0).Set<WORD>(4, 600));
  Call(0x8002087D, Range(0, 0).Set<BYTE>(4, 1).Set<BYTE>(5, 8));
  // Offsets count from the start of the reply. Most records begin with a four-byte range after the
  // status, which puts the value at 8; the context type record has a single context word, which
  // puts it at 6.
  ExpectReplies({
      {"rectification", 0x80020869, Context(1), 10, 8, 1, 2},
      {"gain of a type-1 context", 0x80020873, Context(1), 10, 8, 2, 600},
      {"gain of a type-0 context", 0x80020873, Context(0), 10, 8, 2, 599},
      {"context type", 0x8002086B, Context(0), 8, 6, 1, 0},
      {"smoothing on", 0x8002087E, Context(0), 10, 8, 1, 1},
      {"smoothing type", 0x8002087E, Context(0), 10, 9, 1, 8},
      {"filter none", 0x80020880, Context(1), 10, 8, 1, 15},
      {"averaging", 0x80020863, Context(0), 10, 8, 1, 0},
      {"A-scan points", 0x8002086D, Context(0), 32, 24, 4, 512},
      {"DSP description: points", 0x8002087C, Context(0), 112, 8, 4, 512},
      {"DSP description: bits per sample", 0x8002087C, Context(0), 112, 17, 1, 8},
      {"DSP description: data amount", 0x8002087C, Context(0), 112, 108, 4, 512},
      {"sequence amounts: last", 0x80020889, Context(0), 40, 6, 2, 1},
      {"sequence amounts: points of both contexts", 0x80020889, Context(0), 40, 8, 4, 1024},
      {"context at 256", 0x80020863, Context(256), 10, 0, 4, kAcqBadContext},
  });
}

TEST_F(ArraycardBoard, GateReadIsByteExact) {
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
  Call(0x800E0801, Record().Set<WORD>(0, 4));
  ASSERT_EQ(Call(0x80020860, Record().Raw(kGateRequest.data(), kGateRequest.size()), 48).Status(), 0u);
  Reply read = Call(0x80020861, Context(2).Set<BYTE>(4, 1), 48);
  // The bytes can match exactly because 1230 (0x04CE) and 5000 (0x1388) are multiples of 10 and
  // survive storage in 10 ns steps. The two set flags come back as 0 because they belong to the
  // request and are not part of the gate's state.
  EXPECT_EQ(read.out, kGateReply);
}

TEST_F(ArraycardBoard, RangeRecordsComeBackWithTheRangeApplied) {
  // The range is reversed on purpose. Both codes answer with last raised to first, giving 9 to 9,
  // so a range never comes back with its end before its start.
  Record in = Range(9, 4).Set<DWORD>(4, 0x44332211).Set<DWORD>(8, 0x88776655);
  struct Case {
    DWORD code;
    WORD last;
  } cases[] = {{0x80020A01, 9}, {0x80020A02, 9}};
  for (const Case& c : cases) {
    Reply r = Call(c.code, in);
    EXPECT_EQ(r.returned, 14u);
    EXPECT_EQ(r.Word(4), 9);
    EXPECT_EQ(r.Word(6), c.last);
    EXPECT_EQ(r.Dword(8), 0x00002211u) << "bytes 6 and 7 of the record cleared";
    EXPECT_EQ(r.Word(12), 0x6655);
  }
  // A range in the right order separates the two codes: 0x80020A02 collapses it to its first
  // context, while 0x80020A01 keeps 2 to 7.
  Reply wide = Call(0x80020A02, Range(2, 7).Size(12));
  EXPECT_EQ(wide.Word(6), 2) << "last := first";
  EXPECT_EQ(Call(0x80020A01, Range(2, 7).Size(12)).Word(6), 7);
}

// An A-scan that starts before the pulse reaches back no further than gate I's start, whichever
// gate's end is being limited.
TEST_F(ArraycardBoard, ANegativeAScanStartIsLimitedToGateIsStart) {
  // Gate I from 300 ns (register 30); the A-scan start 800 ns before the pulse (register 80,
  // sign bit 21).
  sim.WriteReg(0x4000 + 4 * 0, 30);
  sim.WriteReg(0x4000 + 4 * 1, 100);
  sim.WriteReg(0x4000 + 4 * 6, 1u << 21 | 80);
  TAcqGate gate{};
  gate.gate = 1;
  gate.enable = 1;
  // The request changes the width alone; setStart stays 0 from the initialiser, so the zero in
  // start is not a new start.
  gate.setWidth = 1;
  gate.width = 2000;
  Record in;
  for (size_t i = 0; i < sizeof gate; ++i) in.Set<BYTE>(i, reinterpret_cast<BYTE*>(&gate)[i]);
  ASSERT_EQ(Call(0x80020860, in).Status(), 0u);
  // The request was for gate A, yet the A-scan start in word 6 moves as a side effect: 80 is cut
  // to gate I's 30 and the sign bit stays.
  EXPECT_EQ(sim.ContextWord(0, 6), 1u << 21 | 30);
  // A start that already lies within gate I's start stays.
  sim.WriteReg(0x4000 + 4 * 6, 1u << 21 | 20);
  ASSERT_EQ(Call(0x80020860, in).Status(), 0u);
  EXPECT_EQ(sim.ContextWord(0, 6), 1u << 21 | 20);
}

TEST_F(ArraycardBoard, GateStartsGoOnPastContextsWhoseGateIsOff) {
  Call(0x800E0801, Record().Set<WORD>(0, 3));
  TAcqGate gate{};
  gate.gate = 1;
  gate.enable = 1;
  gate.setStart = gate.setWidth = 1;
  gate.width = 2000;
  // Context 1 is left out and keeps its gate off, which puts the obstacle in the middle of the
  // range used below.
  for (WORD c : {0, 2}) {
    gate.first = gate.last = c;
    Record in;
    for (size_t i = 0; i < sizeof gate; ++i) in.Set<BYTE>(i, reinterpret_cast<BYTE*>(&gate)[i]);
    ASSERT_EQ(Call(0x80020860, in).Status(), 0u);
  }
  // The starts follow an 8-byte head, one DWORD for each of 256 contexts: 8 + 4 * 256 = 1032. The
  // record has this full size even when the range covers three contexts.
  Record starts = Range(0, 2).Set<BYTE>(4, 1).Size(1032);
  for (DWORD c = 0; c < 3; ++c) starts.Set<DWORD>(8 + 4 * c, 1004 + 1000 * c);
  Reply r = Call(0x80020881, starts);
  // The status reports the context that could not be set, but it does not mean nothing happened:
  // contexts 0 and 2 have taken their new starts. The per-context values show which, with 1004
  // rounded to 1000 where it was applied and 2004 returned unrounded where it was not.
  EXPECT_EQ(r.Status(), kAcqBadContext);
  EXPECT_EQ(r.Dword(12), 1000u);
  EXPECT_EQ(r.Dword(16), 2004u) << "a context whose gate is off repeats the request";
  EXPECT_EQ(r.Dword(20), 3000u);
  EXPECT_EQ(sim.ContextWord(0, 2) & 0xFFFFF, 100u);
  EXPECT_EQ(sim.ContextWord(1, 2) & 0xFFFFF, 0u);
  EXPECT_EQ(sim.ContextWord(2, 2) & 0xFFFFF, 300u);
  // Gate A of context 0 ends at 3000 ns: the listening length follows, in units of 10 ns
  // (context 2 also produces its A-scan, which ends later).
  EXPECT_EQ(sim.ContextWord(0, 8) & 0xFFFFF, 300u);
  // Gate A of this context ends at 3000 + 2000 = 5000 ns, or 500. The A-scan's end at 512 is
  // later, and the later of the two decides.
  EXPECT_EQ(sim.ContextWord(2, 8) & 0xFFFFF, 512u);
}

TEST_F(ArraycardBoard, AScanWindowWithExplicitCompression) {
  struct Case {
    // Mode 1 sets bits 11 and 12 beside the factor and caps it, so 150 is stored as 100. Mode 0
    // stores 4 without those bits, and the mode 2 row ends at 1 although it asks for 9.
    WORD mode;
    DWORD factor;
    DWORD range;
    DWORD word10;  // bits 0-12
    DWORD rangeRegister;
  } cases[] = {
      {1, 5, 10000, 1u << 12 | 1u << 11 | 5, 1000},
      {1, 150, 100000, 1u << 12 | 1u << 11 | 100, 10000},
      {0, 4, 100000, 4, 10000},
      {2, 9, 20000, 1, 2000},
  };
  for (const Case& c : cases) {
    Record in = Range(0, 0)
                    .Set<INT32>(4, 0)
                    .Set<DWORD>(8, 1)
                    .Set<DWORD>(12, c.range)
                    .Set<WORD>(18, c.mode)
                    .Set<DWORD>(24, c.factor)
                    .Size(36);
    Reply r = Call(0x80020886, in);
    EXPECT_EQ(r.Status(), 0u) << c.mode << "/" << c.factor;
    EXPECT_EQ(sim.ContextWord(0, 10) & 0x1FFF, c.word10) << c.mode << "/" << c.factor;
    EXPECT_EQ(sim.ContextWord(0, 7) & 0xFFFFF, c.rangeRegister) << c.mode << "/" << c.factor;
    EXPECT_EQ(r.Dword(4 + 12), c.rangeRegister * 10);
  }
  // Byte 16 is a field of its own, apart from the mode word at byte 18, and the value 3 in it is
  // refused.
  EXPECT_EQ(Call(0x80020886, Range(0, 0).Set<BYTE>(16, 3).Size(36)).Status(), kAcqInvalidField);
}

TEST(ArraycardPulseWidth, ConventionalCodesFollowTheVoltageState) {
  SimulatedBoard sim;
  auto identity = std::make_shared<FakeIdentity>();
  WORD two = 2;
  // Turns the identity into a module of two boards, the second of type 2, which makes the UT
  // voltage selectable. It must be done before the board is constructed from it.
  std::memcpy(identity->module + 16, &two, 2);
  identity->module[76] = 2;
  CPABoard board(std::make_shared<FakeGeneralIo>(), identity);
  ASSERT_TRUE(board.Open());
  auto call = [&](DWORD code, std::vector<BYTE> in) {
    BYTE out[16];
    DWORD returned = 0;
    board.IoControl(code, in.data(), static_cast<DWORD>(in.size()), out, sizeof out, &returned);
    DWORD status;
    std::memcpy(&status, out, 4);
    return status;
  };
  struct Case {
    BYTE voltage;
    WORD width;
    // The same width gives a different code in each voltage state: 1000 is 7 and 0 (code 800) in
    // state 0, 7 and 2 (850) in state 1, and 7 and 3 (875) in state 3.
    DWORD coarse, fine;  // code = coarse * 100 + 100 + fine * 25
  } cases[] = {
      {0, 300, 0, 3}, {0, 450, 1, 3}, {0, 1000, 7, 0}, {1, 300, 1, 0},
      {1, 1000, 7, 2}, {3, 300, 1, 1}, {3, 1000, 7, 3}, {3, 100, 1, 1},  // 100 is taken as 300
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call(0x80020845, {c.voltage}), 0u);
    // Four zero bytes select context 0 alone, and the width follows with its low byte first.
    ASSERT_EQ(call(0x80020864, {0, 0, 0, 0, static_cast<BYTE>(c.width), static_cast<BYTE>(c.width >> 8)}), 0u);
    DWORD word9 = sim.ContextWord(0, 9);
    EXPECT_EQ((word9 >> 24) & 0x3F, c.coarse) << int(c.voltage) << " " << c.width;
    EXPECT_EQ(word9 >> 30, c.fine) << int(c.voltage) << " " << c.width;
  }
  // A new voltage state encodes the widths already set again.
  call(0x80020864, {0, 0, 0, 0, 0xE8, 0x03});
  call(0x80020845, {0});
  EXPECT_EQ(sim.ContextWord(0, 9) >> 30, 0u);
  call(0x80020845, {3});
  // No width was sent between the two voltage calls, so the change from 0 to 3 comes from the
  // board encoding the stored 1000 again.
  EXPECT_EQ(sim.ContextWord(0, 9) >> 30, 3u);
  EXPECT_EQ(call(0x80020845, {2}), kAcqInvalidField);
}

TEST(ArraycardEntryPoints, OneDeviceAtContextOne) {
  SimulatedBoard sim;
  acqdriver::ModuleDriver driver(
      [] { return std::make_unique<CPABoard>(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity>()); });
  EXPECT_EQ(driver.Open(1), 0u) << "nothing initialised yet";
  EXPECT_EQ(driver.Init(), 1u);
  EXPECT_EQ(driver.Init(), 0u) << "the device exists";
  EXPECT_EQ(driver.Open(1), 1u);
  EXPECT_EQ(driver.Open(1), 0u) << "already open";
  struct Case {
    DWORD context;
    // The result expected from Read, Write and Seek alike: 0xFFFFFFFF for the open device and 0
    // for a context that has none. The field after it serves both IoControl and Close.
    DWORD read;
    BOOL close;
  } cases[] = {{1, 0xFFFFFFFF, TRUE}, {0, 0, FALSE}, {2, 0, FALSE}, {5, 0, FALSE}};
  // The row for context 1 comes first because it needs the device open, and its last step closes
  // it. The remaining contexts fail whether or not the device is open.
  for (const Case& c : cases) {
    BYTE out[4];
    EXPECT_EQ(driver.Read(c.context, out, 4), c.read) << c.context;
    EXPECT_EQ(driver.Write(c.context, out, 4), c.read) << c.context;
    EXPECT_EQ(driver.Seek(c.context, 0, 0), c.read) << c.context;
    DWORD returned = 0;
    EXPECT_EQ(driver.IoControl(c.context, 0x800E0800, nullptr, 0, out, 4, &returned), c.close) << c.context;
    EXPECT_EQ(driver.Close(c.context), c.close) << c.context;
  }
  EXPECT_EQ(driver.Open(1), 1u) << "closed, so it opens again";
  EXPECT_FALSE(driver.Deinit(5));
  // The device is open at this point, so Deinit does not need a Close before it. Init can then
  // create a new device through the factory.
  EXPECT_TRUE(driver.Deinit(1));
  EXPECT_FALSE(driver.Deinit(1));
  EXPECT_EQ(driver.Init(), 1u) << "a new device after the old one went";
}

TEST_F(ArraycardBoard, SmoothingWithoutRectificationIsRefusedSilently) {
  Reply r = Call(0x8002087D, Range(0, 0).Set<BYTE>(4, 1).Set<BYTE>(5, 3));
  // The status alone hides the refusal. The caller learns of it from the enable byte in the reply,
  // which comes back as 0 although 1 was sent.
  EXPECT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Byte(8), 0);
  EXPECT_EQ((sim.ContextWord(0, 11) >> 13) & 1, 0u);
}

TEST_F(ArraycardBoard, DataSynchronisationRefusesAFrequencyWithoutPeriod) {
  struct Case {
    DWORD frequency;
    DWORD status;
    DWORD period;
  } cases[] = {{0, kAcqOutOfRange, 20}, {1000001, kAcqOutOfRange, 20}, {1000, 0, 1000}, {1000000, 0, 1}};
  for (const Case& c : cases) {
    Reply r = Call(0x8002088D, Range(0, 0).Set<DWORD>(8, c.frequency).Set<BYTE>(12, 1).Size(16));
    EXPECT_EQ(r.Status(), c.status) << c.frequency;
    EXPECT_EQ((sim.ModuleWord(7) >> 8) & 0xFFFFFF, c.period) << c.frequency;
  }
  EXPECT_EQ((sim.ModuleWord(5) >> 30) & 1, 1u);
  EXPECT_EQ(Call(0x8002088E, Context(0)).Dword(12), 1000000u);
}

TEST_F(ArraycardBoard, ContextIndexesFrom256AreRefusedEverywhere) {
  for (DWORD code : {0x80020860u, 0x80020861u, 0x80020862u, 0x80020863u, 0x80020865u, 0x8002086Au,
                     0x8002086Bu, 0x8002086Cu, 0x8002086Du, 0x80020873u, 0x8002087Cu, 0x80020881u,
                     0x80020884u, 0x80020886u, 0x80020887u, 0x80020889u, 0x8002088Du, 0x80020A00u}) {
    // 1032 bytes suit even the longest request in the list, the gate starts, so no code can fail
    // on its buffer size before it looks at the index.
    Reply r = Call(code, Record(1032).Set<WORD>(0, 256).Set<WORD>(2, 256));
    // A bad index is reported in the status of a call that succeeds, unlike a buffer of the wrong
    // size, which fails the call itself.
    EXPECT_TRUE(r.ok) << std::hex << code;
    EXPECT_EQ(r.Status(), kAcqBadContext) << std::hex << code;
  }
}

}  // namespace

namespace {

using namespace arraycard_test;

// The capability record of a one-board phased-array module of revision C, written out from the
// record's table field by field.
std::vector<BYTE> ExpectedCapabilities() {
  // Offsets are those of the bare record. In the reply everything lies four bytes further on,
  // behind the status.
  Record r(536);
  r.Set<WORD>(0, 256).Set<WORD>(2, 740).Set<WORD>(4, 10).Set<DWORD>(8, 1).Set<WORD>(12, 100);
  r.Set<DWORD>(20, 1).Set<DWORD>(28, 9900800).Set<INT32>(32, -20460).Set<DWORD>(36, 9900800);
  r.Set<DWORD>(40, 320).Set<WORD>(52, 100).Set<DWORD>(56, 9900800).Set<DWORD>(64, 9900800);
  r.Set<DWORD>(68, 320).Set<WORD>(84, 3).Set<WORD>(94, 1).Set<DWORD>(144, 300).Set<DWORD>(148, 5000);
  r.Set<WORD>(160, 740).Set<WORD>(164, 256).Set<WORD>(166, 1024).Set<WORD>(168, 150);
  r.Set<WORD>(170, 400).Set<WORD>(174, 120).Set<WORD>(176, 20).Set<WORD>(178, 80);
  r.Set<DWORD>(188, 1).Set<DWORD>(360, 1).Set<WORD>(364, 8);
  const DWORD filters[8][4] = {{0, 0, 1500000, 1500000},  {2, 1, 1000000, 3370000},
                               {2, 2, 2000000, 7500000},  {2, 3, 3750000, 11250000},
                               {2, 4, 5000000, 15000000}, {1, 5, 3500000, 3500000},
                               {1, 6, 6000000, 6000000},  {1, 7, 10000000, 10000000}};
  // Each filter takes 16 bytes from offset 368 on, with its four columns at 0, 2, 8 and 12 within
  // the entry. The last entry ends at 368 + 8 * 16 = 496.
  for (int i = 0; i < 8; ++i) {
    r.Set<WORD>(368 + 16 * i, static_cast<WORD>(filters[i][0]));
    r.Set<WORD>(370 + 16 * i, static_cast<WORD>(filters[i][1]));
    r.Set<DWORD>(376 + 16 * i, filters[i][2]);
    r.Set<DWORD>(380 + 16 * i, filters[i][3]);
  }
  r.Set<DWORD>(528, 2100000).Set<DWORD>(532, 29000000);
  return r.Bytes();
}

TEST_F(ArraycardBoard, ModuleInformationReplyIsByteExact) {
  Reply r = Call(kAcqIoModuleInformation);
  ASSERT_EQ(r.returned, 1996u);
  EXPECT_EQ(r.Status(), 0u);
  // The reply is the status (4 bytes), the capabilities (536), the module record (336) and room
  // for four board records of 280: 4 + 536 + 336 + 4 * 280 = 1996.
  std::vector<BYTE> capabilities(r.out.begin() + 4, r.out.begin() + 540);
  EXPECT_EQ(capabilities, ExpectedCapabilities());
  EXPECT_EQ(0, std::memcmp(r.out.data() + 540, identity->module, 336));
  EXPECT_EQ(0, std::memcmp(r.out.data() + 876, identity->boards[0], 280));
  // This module has one board, so the other three slots must be zero instead of holding whatever
  // the identity or the caller's buffer contained.
  EXPECT_TRUE(std::all_of(r.out.begin() + 876 + 280, r.out.begin() + 1996, [](BYTE b) { return b == 0; }))
      << "board records beyond the module's board count";
}

TEST(ArraycardModule, ARevisionBModuleOrAnInvalidOneGetsTheNarrowerSpan) {
  struct Case {
    BYTE boardType;
    WORD revision;
    BYTE secondBoard;  // 0: none
    // Revision 67 gives 29 MHz and revision 66 gives 22 MHz. A module whose boards do not fit is
    // treated as revision 66 whatever its record says, and gets the default calibration of all
    // ones.
    DWORD span;
    DWORD calibration;  // first word of table A
    WORD recordRevision;
  } cases[] = {
      {1, 67, 0, 29000000, 0x03020100, 67},
      {1, 66, 0, 22000000, 0x03020100, 66},
      {127, 67, 2, 29000000, 0x03020100, 67},
      {1, 67, 4, 22000000, 0xFFFFFFFF, 66},   // a second board other than 2: default calibration
      {4, 67, 0, 22000000, 0xFFFFFFFF, 66},   // not a phased-array board
  };
  for (const Case& c : cases) {
    SimulatedBoard sim;
    auto identity = std::make_shared<FakeIdentity>(c.boardType, c.revision);
    if (c.secondBoard) {
      WORD two = 2;
      std::memcpy(identity->module + 16, &two, 2);
      identity->module[76] = c.secondBoard;
    }
    CPABoard board(std::make_shared<FakeGeneralIo>(), identity);
    ASSERT_TRUE(board.Open());
    EXPECT_EQ(board.Capabilities().frequencySpanHigh, c.span) << int(c.boardType) << " " << c.revision;
    EXPECT_EQ(sim.Reg(0x04), c.calibration) << int(c.boardType);
    EXPECT_EQ(board.HardwareRevision(), c.recordRevision);
    // Having two boards is not enough: a second board of type 4 makes the module invalid, and the
    // UT voltage stays fixed.
    bool twoBoards = c.secondBoard == 2;
    EXPECT_EQ(board.Capabilities().utVoltageSelectable, twoBoards ? 1u : 0u);
    WORD elements;
    // The element count is a WORD at byte 26 of the phased-array record, copied out because the
    // record is handled as bytes. Board type 127 has 64 elements, and the other rows expect 128,
    // including those for invalid modules.
    std::memcpy(&elements, board.PhasedArrayRecord() + 26, 2);
    EXPECT_EQ(elements, c.boardType == 127 ? 64 : 128);
  }
}

}  // namespace
