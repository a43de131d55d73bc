/*
 * Exercises the board I/O library through its free functions against a simulated mainboard, and
 * compares the returned values with the FPGA registers and the model's state. OpenBoardio powers a
 * board, opens the library and maps the registers, then closes the library when it goes out of
 * scope, which leaves the next test a closed library. Tests on BoardioOnBoth run once for board
 * 2000 and once for 2001, and pick their expectations by the parameter. Tests that depend on time
 * create a ManualClock before the board and advance it by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/PhysicalWindow.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

constexpr DWORD kFpga13 = 0xD0D00000;
constexpr DWORD kFpga11 = 0xD2100000;

// The library opened on a powered board of one kind.
class OpenBoardio {
 public:
  explicit OpenBoardio(unsigned boardId, const std::string& more = "")
      : board("mainboard.board = " + std::to_string(boardId) + "\n" + more), id(boardId) {
    // The board member is already built here, so the FPGAs can be found when the library opens.
    opened = DrvGeneralIoInit(u"\\Storage Card") == 1;
    // A constructor cannot use the ASSERT macros, which return from the function, so the result is
    // kept for the destructor.
    EXPECT_TRUE(opened);
    regs = platform::MapPhysicalWindow(boardId == 2001 ? kFpga11 : kFpga13, 0x100);
    regs13 = platform::MapPhysicalWindow(kFpga13, 0x100);
  }
  ~OpenBoardio() {
    if (opened) {
      EXPECT_EQ(DrvGeneralIoDeInit(), 1);
    }
  }
  // The register of the FPGA that holds pace and encoders on this board.
  DWORD Reg(DWORD device13Offset, DWORD device11Offset) const {
    return regs->Read32(id == 2001 ? device11Offset : device13Offset);
  }

  // Declared first, hence destroyed last: the board stays powered while the destructor closes the
  // library and the windows are released.
  PoweredBoard board;
  unsigned id;
  bool opened = false;
  std::shared_ptr<platform::PhysicalWindow> regs;
  // On board 2000 this maps the same registers as regs.
  std::shared_ptr<platform::PhysicalWindow> regs13;
};

class BoardioOnBoth : public ::testing::TestWithParam<unsigned> {};
INSTANTIATE_TEST_SUITE_P(Boards, BoardioOnBoth, ::testing::Values(2000u, 2001u));

TEST(Boardio, ClosedLibraryRefusesEveryCall) {
  PoweredBoard board("");
  DWORD hz = 0;
  EXPECT_EQ(SetPaceFrequency(DWORD{1000}, &hz), GENERALIO_NOT_SUPPORTED);
  EXPECT_EQ(EnablePace(1), GENERALIO_NOT_SUPPORTED);
  EXPECT_EQ(GetEncoderPosition(0), 0u);
  EXPECT_EQ(GetDOutQty(), 0u);
  StartStop(1);  // nothing to call, nothing happens
  // Closing a library that is not open still reports success.
  EXPECT_EQ(DrvGeneralIoDeInit(), 1);
}

TEST(Boardio, OpeningFailsWithoutAPlatformRecordOrFpga) {
  for (const char* profile : {"eeprom.platform = erased", "mainboard.fpgas = absent"}) {
    PoweredBoard board(profile);
    EXPECT_EQ(DrvGeneralIoInit(nullptr), 0) << profile;
    // Version 0 shows that the failed open left the library closed.
    EXPECT_EQ(GetSoftVersion(), 0u);
  }
}

TEST(Boardio, OpenCountKeepsTheBoardUntilTheLastClose) {
  OpenBoardio io(2000);
  EXPECT_EQ(DrvGeneralIoInit(nullptr), 1);
  // This close undoes the second open; the version below can still be read because the first open
  // holds the board until the destructor.
  EXPECT_EQ(DrvGeneralIoDeInit(), 1);
  EXPECT_EQ(GetSoftVersion(), 0x61020005u);
}

TEST_P(BoardioOnBoth, VersionsAndQuantities) {
  OpenBoardio io(GetParam());
  bool b2001 = GetParam() == 2001;
  TGeneralIoVersion version;
  EXPECT_EQ(GeneralIoGetVersion(&version), 0u);
  EXPECT_EQ(version.libraryVersion, 0xC1000100u);
  EXPECT_EQ(version.boardId, GetParam());
  EXPECT_EQ(version.fpgaVersionRead, b2001 ? 0xE1000106u : 0x61020005u);
  EXPECT_EQ(GeneralIoGetVersion(nullptr), GENERALIO_MISSING_RECORD);
  struct Quantity {
    DWORD (*get)();
    DWORD on2000, on2001;
  } quantities[] = {{GetAlarmsOutQty, 3, 16}, {GetTTLOutQty, 3, 16}, {GetAnalogOutQty, 2, 16},
                    {GetDOutQty, 4, 4},       {GetDInQty, 4, 4},      {GetFanQty, 0, 2}};
  for (const Quantity& q : quantities) EXPECT_EQ(q.get(), b2001 ? q.on2001 : q.on2000);
  DWORD period = 0;
  EXPECT_EQ(IsWatchdogSupported(&period), b2001 ? 1 : 0);
  // The period is reported on both boards, even where the watchdog is not supported.
  EXPECT_EQ(period, 5000u);
  TSGeneralIoLedColorsAvailable colors;
  ASSERT_EQ(GetAvailableLedColors(&colors), 0u);
  EXPECT_EQ(colors.count, b2001 ? 3u : 1u);
  EXPECT_EQ(IsLedColorSupported(eLedColor3), b2001 ? 1 : 0);
  DWORD bar0 = 0, bar1 = 0;
  GetFpgaIoBar(&bar0, &bar1);
  EXPECT_EQ(bar0, b2001 ? kFpga11 : kFpga13);
  // Opening left the device-13 FPGA initialised, and marked when board 2001 drives it.
  EXPECT_EQ(io.regs13->Read32(0x38), 0xFFu);
  EXPECT_EQ((io.regs13->Read32(0x04) >> 12) & 0xF, 1u);
  EXPECT_EQ(io.regs13->Read32(0x1C) >> 31, b2001 ? 1u : 0u);
}

TEST_P(BoardioOnBoth, PaceFrequencyAndLimiterTable) {
  OpenBoardio io(GetParam());
  // The divider is clock / (32 x hz), rounded up, less 2. For 1000 Hz that is 1250 - 2 = 1248; for
  // 3000 Hz 416.67 becomes 417, stored as 415, which gives 2997 Hz. The highest rate, clock / 64 =
  // 625000 Hz, is divider 0.
  const DWORD clock = 40000000;
  struct Case {
    DWORD hz;
    DWORD status, divider, applied;
  } paces[] = {
      {0, GENERALIO_OUT_OF_RANGE, 0, 0},
      {clock / 64 + 1, GENERALIO_OUT_OF_RANGE, 0, 0},
      {clock / 64, 0, 0, clock / 64},
      {1000, 0, 1248, 1000},
      {1, 0, 1249998, 1},
      {3000, 0, 415, 2997},  // the divider rounds up: the frequency applied is just below
  };
  for (const Case& c : paces) {
    SCOPED_TRACE(c.hz);
    DWORD applied = 0;
    EXPECT_EQ(SetPaceFrequency(c.hz, &applied), c.status);
    if (c.status) continue;
    EXPECT_EQ(io.Reg(0x28, 0x14), c.divider);
    EXPECT_EQ(applied, c.applied);
  }
  double real = 0;
  // NaN compares false with both ends of a range, so it needs a refusal of its own.
  EXPECT_EQ(SetPaceFrequency(std::nan(""), &real), GENERALIO_OUT_OF_RANGE);
  ASSERT_EQ(SetPaceFrequency(1000.0, &real), 0u);
  EXPECT_DOUBLE_EQ(real, 1000.0);

  // Unlike the frequency, the limiter refuses nothing: rates above clock / 64 end at divider 0. A
  // limit of 0 acts as 1 Hz on board 2000 and as the largest 24-bit divider on 2001.
  struct Limit {
    DWORD hz, divider2000, divider2001;
  } limits[] = {{0, 1249998, 0xFFFFFF}, {clock / 64, 0, 0}, {clock, 0, 0}, {1, 1249998, 1249998}};
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.hz);
    SetPaceLimiter(l.hz);
    DWORD expected = GetParam() == 2001 ? l.divider2001 : l.divider2000;
    EXPECT_EQ(io.Reg(0x2C, 0x18) & 0xFFFFFF, expected);
    DWORD back = 0;
    ASSERT_EQ(GetPaceLimiter(&back), 0u);
    // With divider 0xFFFFFF the division truncates to 0, and the library reports 1 Hz instead.
    EXPECT_EQ(back, std::max<DWORD>(1, clock / ((expected + 2) * 32)));
  }
}

TEST_P(BoardioOnBoth, PaceRunsOnTheKernelClock) {
  // Created before the board, so the model runs on this clock from power-up until it is closed.
  platform::ManualClock clock;
  OpenBoardio io(GetParam());
  sim::Mainboard& model = io.board.Model();
  DWORD applied = 0;
  ASSERT_EQ(SetPaceFrequency(DWORD{2000}, &applied), 0u);
  SetPaceLimiter(DWORD{500000});
  ASSERT_EQ(SelectPaceMode(2, 0), 0u);
  ASSERT_EQ(EnablePace(1), 0u);
  EXPECT_EQ(GetEnablePace(), 1);
  StartStop(1);
  EXPECT_EQ(IsStarted(), 1);
  uint64_t before = model.PaceCount();
  clock.Advance(1000);
  // The clock moved by 1000 ms, so the number of paces equals the frequency in Hz.
  EXPECT_EQ(model.PaceCount() - before, applied);
  // The limiter caps the rate.
  SetPaceLimiter(DWORD{100});
  before = model.PaceCount();
  clock.Advance(1000);
  EXPECT_NEAR(static_cast<double>(model.PaceCount() - before), 100.0, 1.0);
  StartStop(0);
  before = model.PaceCount();
  clock.Advance(1000);
  EXPECT_EQ(model.PaceCount(), before);
  // A single pace can be made by hand even while the board is stopped.
  GeneratePace();
  EXPECT_EQ(model.PaceCount(), before + 1);

  EXPECT_EQ(SelectPaceMode(4, 0), GENERALIO_OUT_OF_RANGE);
  // Starts at a value that is no mode, so reading 2 proves both that the call wrote it and that
  // the refused mode 4 changed nothing.
  BYTE mode = 9;
  GetPaceMode(&mode);
  EXPECT_EQ(mode, 2);
  // Source 3, both encoders, exists on board 2001 alone.
  EXPECT_EQ(SelectPaceMode(0, 3), GetParam() == 2001 ? 0u : GENERALIO_OUT_OF_RANGE);
  EXPECT_EQ(SelectPaceMode(0, 2), 0u);
  EXPECT_EQ((io.Reg(0x1C, 0x08) >> 28) & 3, 2u);
  EXPECT_EQ(EnableSlowMode(1), 0u);
  EXPECT_EQ(GetSlowPace(), 1);
}

TEST_P(BoardioOnBoth, EncodersPositionsAndFifo) {
  OpenBoardio io(GetParam());
  sim::Mainboard& model = io.board.Model();
  model.MoveEncoder(0, 250);
  model.MoveEncoder(1, -40);
  EXPECT_EQ(GetEncoderPosition(0), 250u);
  // Positions are signed counts carried in a DWORD, so -40 comes back in two's complement.
  EXPECT_EQ(GetEncoderPosition(1), static_cast<DWORD>(-40));
  EXPECT_EQ(GetEncoderPosition(2), 0u);
  model.SetEncoderPolarity(0, true);
  model.MoveEncoder(0, 50);
  // With the polarity reversed the 50 steps count down from 250.
  EXPECT_EQ(GetEncoderPosition(0), 200u);

  SetEncoderPreset(0, 1000);
  // The top turn replaces the position by the preset: 200 becomes 1000, where a plain reset gives
  // 0.
  model.TopTurn(0);
  EXPECT_EQ(GetEncoderPosition(0), 1000u);
  EXPECT_EQ(ResetEncoder(0, 0), 1);
  EXPECT_EQ(GetEncoderPosition(0), 0u);
  EXPECT_EQ(ResetEncoder(2, 0), 0);

  // Encoder 1 paces every 10 counts; each pace stores the position of encoder 1.
  model.SetEncoderPolarity(0, false);
  SetPaceDivider(1, 10);
  // The upper half of the register belongs to encoder 1 and holds the divider minus one.
  EXPECT_EQ(io.Reg(0x24, 0x2C) >> 16, 9u);
  ASSERT_EQ(EnableEncoder(1, 1), 0u);
  EXPECT_EQ(EnableEncoder(2, 1), GENERALIO_MISSING_RECORD);
  ASSERT_EQ(SelectPaceMode(0, 2), 0u);
  ASSERT_EQ(EnablePace(1), 0u);
  StartStop(1);
  // Reset and purge come after the start, so that the stored positions count from 0 and nothing
  // earlier is left in the FIFO.
  ResetEncoder(1, 0);
  PurgeEncoderFifo();
  model.MoveEncoder(1, 35);
  // 35 counts with divider 10 pace at 10, 20 and 30, with one word for each.
  EXPECT_EQ(GetEncoderFifoLevel(), 3);
  DWORD words[8] = {};
  EXPECT_EQ(ReadEncoderFifo(words, 2), 2);
  EXPECT_EQ(words[0], 10u);
  EXPECT_EQ(words[1], 20u);
  // Asked to skip 5 words with one left, it skips that one and returns the number skipped.
  EXPECT_EQ(SeekEncoderFifo(5), 1);
  EXPECT_EQ(GetEncoderFifoLevel(), 0);
  // Bit 1 stands for encoder 1, switched on by EnableEncoder above.
  EXPECT_EQ(GetDataProducers() & 2, 2);
}

// A raster scan on board 2001: source 3 paces at each divider step of either encoder, and each
// pace stores both positions.
TEST(Boardio, BothEncodersPaceOnBoard2001) {
  OpenBoardio io(2001);
  sim::Mainboard& model = io.board.Model();
  SetPaceDivider(0, 10);
  SetPaceDivider(1, 4);
  ASSERT_EQ(EnableEncoder(0, 1), 0u);
  ASSERT_EQ(EnableEncoder(1, 1), 0u);
  ASSERT_EQ(SelectPaceMode(0, 3), 0u);
  ASSERT_EQ(EnablePace(1), 0u);
  StartStop(1);
  ResetEncoder(0, 0);
  ResetEncoder(1, 0);
  PurgeEncoderFifo();
  model.MoveEncoder(0, 25);  // paces at 10 and 20
  model.MoveEncoder(1, 9);   // and at 4 and 8
  // Four paces with two positions each make 8 words.
  ASSERT_EQ(GetEncoderFifoLevel(), 8);
  DWORD words[8] = {};
  ASSERT_EQ(ReadEncoderFifo(words, 8), 8);
  // Pairs of encoder 0 and encoder 1. The last two pairs hold 25 because encoder 0 had gone past
  // its pace at 20 before encoder 1 moved.
  const DWORD expected[8] = {10, 0, 20, 0, 25, 4, 25, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
  // A long move at once paces as many times as its steps hold dividers.
  const uint64_t before = model.PaceCount();
  model.MoveEncoder(1, 4000);
  // From 9 to 4009 the position crosses the multiples of 4 from 12 to 4008, which are 1000.
  EXPECT_EQ(model.PaceCount() - before, 1000u);
  StartStop(0);
}

TEST_P(BoardioOnBoth, ConfigurationRoundTrip) {
  OpenBoardio io(GetParam());
  // The record as a caller fills it, byte by byte.
  uint8_t bytes[72] = {};
  bytes[0] = 2;                 // mode 0, source 2
  bytes[1] = 0x05;              // producers: encoder 0 and bit 2
  bytes[2] = 1;
  bytes[3] = 2;
  bytes[4] = 0x10;              // encoder 0 divider 16
  bytes[8] = 0x01, bytes[10] = 0x01;  // encoder 1 divider 65537: the largest field
  bytes[12] = 1;                // flag of control bit 6
  bytes[24] = 3;
  bytes[28] = 30;               // debounce 30 -> 58
  bytes[32] = 0x78, bytes[33] = 0x56;  // preset 0x5678
  bytes[36] = 1;                // gated input 1 enabled
  bytes[40] = 1;
  bytes[44] = 0xFF, bytes[45] = 0xFF, bytes[46] = 0xFF;  // above the table: the last entry
  bytes[48] = 0x34, bytes[49] = 0x12;
  bytes[60] = 1;                // digital input 1 latched
  TSGeneralIoConfig config;
  // The copy below is valid only while the record has exactly the size of the byte array.
  static_assert(sizeof config == sizeof bytes);
  std::memcpy(&config, bytes, sizeof bytes);
  TSGeneralIoConfig applied;
  ASSERT_EQ(SetGeneralIoConfig(&config, &applied), 0u);
  EXPECT_EQ(applied.paceSourceKind, 2);
  EXPECT_EQ(applied.dataProducers, 5);
  EXPECT_EQ(applied.value2, 1);
  EXPECT_EQ(applied.value3, 2);
  EXPECT_EQ(applied.encoderDivider[0], 16u);
  EXPECT_EQ(applied.encoderDivider[1], 65536u);
  EXPECT_EQ(applied.flag12, 1u);
  EXPECT_EQ(applied.value24, 3);
  EXPECT_EQ(applied.debounce1, 58u);
  EXPECT_EQ(applied.debounce2, 238000u);
  EXPECT_EQ(applied.preset0, 0x5678u);
  EXPECT_EQ(applied.gatedEnable1, 1u);
  EXPECT_EQ(applied.value40, 1);
  EXPECT_EQ(applied.preset1, 0x1234u);
  EXPECT_EQ(applied.latchMode[1], 1u);
  EXPECT_EQ(applied.latchMode[0], 0u);
  EXPECT_EQ(io.Reg(0x38, 0x30) & 0xFF, 0xF3u);  // indexes 3 and 15
  DWORD control = io.Reg(0x1C, 0x08);
  // Kind 2 splits into two fields of the control register: mode 0 in bits 2 and 3, source 2 in
  // bits 28 and 29.
  EXPECT_EQ((control >> 2) & 3, 0u);
  EXPECT_EQ((control >> 28) & 3, 2u);
  // Producers 5 land here in another order: bit 0, encoder 0, goes to bit 17 and bit 2 to bit 16.
  // Bit 18, encoder 1, stays clear.
  EXPECT_EQ(control & (7u << 16), (1u << 16) | (1u << 17));

  // The kinds other than 2, which was checked above; each must survive the split into mode and
  // source and come back whole.
  static const uint8_t kKinds[] = {0, 1, 3, 4, 5};
  for (uint8_t kind : kKinds) {
    config.paceSourceKind = kind;
    ASSERT_EQ(SetGeneralIoConfig(&config, &applied), 0u);
    EXPECT_EQ(applied.paceSourceKind, kind);
  }
}

// A platform that fits two digital outputs: the library offers two and never drives the lines
// the connector lacks.
TEST_P(BoardioOnBoth, APlatformWithTwoDigitalOutputsDrivesOnlyThose) {
  OpenBoardio io(GetParam(), "platform.digital-outputs = 2\n");
  EXPECT_EQ(GetDOutQty(), 2u);
  EXPECT_EQ(GetDInQty(), 4u) << "the inputs stay";
  const DWORD outputRegister = GetParam() == 2001 ? 0x3C : 0x54;
  // The state of the two lines that are not fitted must come through unchanged, so it is recorded
  // before the write.
  const DWORD before = io.regs->Read32(outputRegister) & 0xF;
  TSGeneralIoControl control = {};
  for (int word = 4; word < 8; ++word) control.words[word] = 1;
  TSGeneralIoControl applied;
  ASSERT_EQ(SetGeneralIoControl(&control, &applied), 0u);
  EXPECT_EQ(io.regs->Read32(outputRegister) & 0xF, (before & 0xC) | 0x3) << "outputs 3 and 4 untouched";
  // All four outputs were requested, but those not fitted read back as 0.
  EXPECT_EQ(std::vector<DWORD>(applied.words + 4, applied.words + 8), (std::vector<DWORD>{1, 1, 0, 0}));
  EXPECT_EQ(io.board.Model().DigitalOutputs(), 0x3);
}

TEST_P(BoardioOnBoth, DigitalInputsOutputsAndStatus) {
  OpenBoardio io(GetParam());
  sim::Mainboard& model = io.board.Model();
  TSGeneralIoControl control = {};
  control.words[0] = 1;  // input 0 read as is, the others inverted
  control.words[4] = 1;
  control.words[6] = 1;
  TSGeneralIoControl applied;
  ASSERT_EQ(SetGeneralIoControl(&control, &applied), 0u);
  EXPECT_EQ(applied.words[0], 1u);
  EXPECT_EQ(applied.words[6], 1u);
  // Words 4 and 6 drive outputs 0 and 2, hence binary 0101.
  EXPECT_EQ(model.DigitalOutputs(), 0x5);

  model.SetDigitalInput(0, true);
  model.SetDigitalInput(1, false);
  model.SetGatedInput(0, true);
  TSGeneralIoStatus status;
  ASSERT_EQ(GetGeneralIoStatus(&status), 0u);
  EXPECT_EQ(status.words[3], 1u);
  EXPECT_EQ(status.words[4], 1u);  // low, read through the inverted bit
  EXPECT_EQ(status.words[10], 0u);  // gated input 1 is not enabled
  // Words 15 to 17 read back outputs 0 to 2 as set above.
  EXPECT_EQ(status.words[15], 1u);
  EXPECT_EQ(status.words[16], 0u);
  EXPECT_EQ(status.words[17], 1u);

  // Input 2 latched: a pulse while nobody looks is still seen once.
  TSGeneralIoConfig config;
  // Starts from the present configuration, so that just the latch and the gated enable change.
  ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
  config.latchMode[2] = 1;
  config.gatedEnable1 = 1;
  // The applied record is optional; null is accepted.
  ASSERT_EQ(SetGeneralIoConfig(&config, nullptr), 0u);
  model.SetDigitalInput(2, true);
  model.SetDigitalInput(2, false);
  ASSERT_EQ(GetGeneralIoStatus(&status), 0u);
  EXPECT_EQ(status.words[5], 1u);  // the fall, through the clear control bit
  // The gated input has been high since before; it shows now that its enable is set.
  EXPECT_NE(status.words[10], 0u);
  ASSERT_EQ(GetGeneralIoStatus(&status), 0u);
  EXPECT_EQ(status.words[5], 0u);  // acknowledged by the first read

  WORD debounce = 5, back = 0;
  ASSERT_EQ(SetDinDebounceValue(&debounce, &back), 0u);
  EXPECT_EQ(back, 5);
}

TEST_P(BoardioOnBoth, AnalogOutputs) {
  OpenBoardio io(GetParam());
  // The code is 2048 + millivolts x 2047 / 5000 after clipping to 5000 either way: 6000 is treated
  // as 5000 and gives 4095, -5000 gives 1. Code 0 is not reached.
  struct Level {
    int32_t in, applied;
    DWORD code;
  } levels[] = {{6000, 5000, 4095}, {-5000, -5000, 1}, {0, 0, 2048}, {-7000, -5000, 1}};
  for (const Level& l : levels) {
    SCOPED_TRACE(l.in);
    TSAnalogOutputStatus set = {{l.in, 0}}, applied;
    ASSERT_EQ(SetAnalogOutputStatus(&set, &applied), 0u);
    EXPECT_EQ(io.regs13->Read32(0x40) & 0xFFF, l.code);
    EXPECT_EQ(applied.millivolts[0], (static_cast<int32_t>(l.code) - 2048) * 5000 / 2047);
  }
  // The second output sits in the upper half; its 0 mV is code 2048.
  EXPECT_EQ(io.board.Model().AnalogCodes() >> 16, 2048u);

  TSAnalogOutputConfig config = {1, 2, 1000}, appliedConfig;
  ASSERT_EQ(SetAnalogOutputConfig(&config, &appliedConfig), 0u);
  EXPECT_EQ(appliedConfig.mode, 2u);
  EXPECT_EQ(appliedConfig.updateRateHz, 1000u);
  // The divider is 40000000 / (200 x rate) - 1, so 1000 Hz gives 199.
  EXPECT_EQ(io.regs13->Read32(0x3C) & 0xFFFF, 199u);
  // Just outside both ends: 200000 Hz is the highest rate, with divider 0.
  for (DWORD rate : {DWORD{0}, DWORD{40000000 / 200 + 1}}) {
    TSAnalogOutputConfig refused = {1, 2, rate};
    EXPECT_EQ(SetAnalogOutputConfig(&refused, nullptr), GENERALIO_OUT_OF_RANGE) << rate;
  }
  TSAnalogOutputStatus levelsInSine = {}, ignored;
  // Mode 2, set above, generates a sine, so fixed levels are refused although both records are
  // given.
  EXPECT_EQ(SetAnalogOutputStatus(&levelsInSine, &ignored), GENERALIO_MISSING_RECORD);

  struct Sine {
    // The divider is 40000000 / (1024 x hz) - 1: 1000 Hz gives 39 - 1 = 38, which really yields
    // 1001 Hz. A request of 0 takes the largest divider, 4095, or 9 Hz.
    DWORD in, status, divider, applied;
  } sines[] = {{0, 0, 4095, 9}, {1000, 0, 38, 1001}, {40000000 / 1024 + 1, GENERALIO_OUT_OF_RANGE, 0, 0}};
  for (const Sine& s : sines) {
    SCOPED_TRACE(s.in);
    TSSineFrequencyStatus frequency = {s.in}, applied;
    EXPECT_EQ(SetSineFrequencyStatus(&frequency, &applied), s.status);
    if (s.status) continue;
    // In this mode the register that held the output codes holds the sine divider.
    EXPECT_EQ(io.regs13->Read32(0x40), s.divider);
    EXPECT_EQ(applied.frequencyHz, s.applied);
  }
  TSAnalogOutputBoardSpanConfig span;
  ASSERT_EQ(GetAnalogOutputHardwareLimits(&span), 0u);
  EXPECT_EQ(span.zeroCode, 2048);
  EXPECT_EQ(span.highestCode, 4095);
}

TEST_P(BoardioOnBoth, LedTtlAndSoundMasks) {
  OpenBoardio io(GetParam());
  bool b2001 = GetParam() == 2001;
  // Status and masks per board. Board 2000 accepts colour 1 alone and answers 4 for the rest;
  // board 2001 has 16 outputs, so 16 is the first index out of range.
  struct Led {
    uint8_t index, color;
    DWORD s2000, a2000, b2000, s2001, a2001, b2001;
  } leds[] = {
      {2, 1, 0, 1u << 5, 0, 0, 1u << 18, 0},
      {2, 3, 4, 0, 0, 0, 0x40000, 0x4},
      {0, 2, 4, 0, 0, 0, 0, 1},
      {16, 1, 4, 0, 0, GENERALIO_OUT_OF_RANGE, 0, 0},
  };
  for (const Led& l : leds) {
    SCOPED_TRACE(std::to_string(l.index) + "/" + std::to_string(l.color));
    // The masks start non-zero, so a zero expected below proves that the call cleared them.
    TSGeneralIoLedDef led = {l.index, l.color, {}, 0xFFFF, 0xFFFF};
    DWORD status = GetHardwareMaskForLed(&led);
    EXPECT_EQ(status, b2001 ? l.s2001 : l.s2000);
    if (status) continue;
    EXPECT_EQ(led.maskA, b2001 ? l.a2001 : l.a2000);
    EXPECT_EQ(led.maskB, b2001 ? l.b2001 : l.b2000);
  }
  TSGeneralIoTTLDef ttl = {2, 1, {}, 0};
  ASSERT_EQ(GetHardwareMaskForTTL(&ttl), 0u);
  EXPECT_EQ(ttl.mask, 4u);
  ttl.ttlOutput = 3;
  // Output 3 lies beyond the three of board 2000 but within the 16 of board 2001.
  EXPECT_EQ(GetHardwareMaskForTTL(&ttl), b2001 ? 0u : 4u);
  EXPECT_EQ(GetHardwareMaskForTTL(nullptr), b2001 ? GENERALIO_MISSING_RECORD : 26u);

  int state = 1;
  DWORD volume = 1000, frequency = 1000;
  DWORD mask = GetHardwareMaskForAudioOut(&state, &volume, &frequency);
  if (b2001) {
    EXPECT_EQ(mask & 0xFFF, 519u);     // 1 / (1000 Hz x 1.92 us) - 1
    EXPECT_EQ(frequency, 1001u);       // what the divider really gives
    EXPECT_NEAR(static_cast<double>(mask >> 12), 520 / 2.0, 10);  // about half the period
  } else {
    // Multiplying by 257 puts the same 64 in both low bytes: 64 x 256 + 64.
    EXPECT_EQ(mask, 64u * 257);  // (33333333.33 / 128000 - 1) / 4 = 64.85
    EXPECT_EQ(volume, 1000u);
  }
  state = 0;
  EXPECT_EQ(GetHardwareMaskForAudioOut(&state, &volume, &frequency), 0u);
  TSGeneralAudioBoardConfig audio = {};
  ASSERT_EQ(GetHardwareAudioConfiguration(&audio), 0u);
  EXPECT_EQ(audio.audioOut.frequencyCount, 4u);
  EXPECT_EQ(audio.audioOut.frequenciesHz[3], 5000u);
  EXPECT_EQ(audio.buzzer.present, b2001 ? 1u : 0u);
}

TEST(Boardio, FansWatchdogAndDeadDevicesOfBoard2001) {
  platform::ManualClock clock;
  OpenBoardio io(2001);
  sim::Mainboard& model = io.board.Model();
  EXPECT_EQ(SetFanState(1, 1), 0u);
  EXPECT_TRUE(model.FanOn(1));
  EXPECT_FALSE(model.FanOn(0));
  EXPECT_EQ(SetFanState(2, 1), GENERALIO_OUT_OF_RANGE);
  EXPECT_EQ(SetFanState(0, 2), GENERALIO_OUT_OF_RANGE);

  model.SetDeadDevice(1, true);
  TSGeneralIoDeadDevices dead;
  ASSERT_EQ(GetDeadDevices(&dead), 0u);
  EXPECT_EQ(dead.dead[0], 0u);
  EXPECT_EQ(dead.dead[1], 1u);

  // Fed in time the watchdog keeps the board; left alone it restarts it.
  int enable = 1;
  EXPECT_EQ(EnableWatchDog(nullptr, 0), 26u);
  ASSERT_EQ(EnableWatchDog(&enable, 1), 0u);
  EXPECT_TRUE(model.WatchdogEnabled());
  // Fans and watchdog share a register, so enabling one must not disturb the other.
  EXPECT_TRUE(model.FanOn(1));  // the other program's bit survived
  // 16 seconds in all, well past the 5000 ms period, but never more than 4000 ms between feeds.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(4000);
    EXPECT_EQ(FeedWatchDog(), 0u);
  }
  EXPECT_EQ(io.board.Board().PowerRequests(sim::PowerRequest::Restart), 0u);
  clock.Advance(5001);
  // The restart is requested from another thread once the clock has moved, so the test polls in
  // real time for about two seconds before it gives up.
  for (int i = 0; i < 2000 && io.board.Board().PowerRequests(sim::PowerRequest::Restart) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(io.board.Board().PowerRequests(sim::PowerRequest::Restart), 1u);
  EXPECT_FALSE(model.WatchdogEnabled());
}

TEST(Boardio, LedTestLightsEachHalfInTurn) {
  platform::ManualClock clock;
  OpenBoardio io(2001);
  sim::Mainboard& model = io.board.Model();
  // TestLeds sleeps on the manual clock, which this thread advances; called here directly it would
  // never wake.
  std::thread test([] { EXPECT_EQ(TestLeds(300), 0u); });
  // Advancing before the other thread is asleep would be lost on it, and its sleep would then
  // never end.
  ASSERT_TRUE(clock.WaitForSleepers(2));  // the watchdog's wait and the test's sleep
  EXPECT_EQ(model.LedTest(), 0x0000FFFFu);
  clock.Advance(300);
  // The second half lights once the test thread has woken and gone to sleep again.
  for (int i = 0; i < 2000 && model.LedTest() != 0xFFFF0000u; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(model.LedTest(), 0xFFFF0000u);
  ASSERT_TRUE(clock.WaitForSleepers(2));
  clock.Advance(300);
  // The last LEDs go out after the second sleep, so the thread must have finished before the final
  // check.
  test.join();
  EXPECT_EQ(model.LedTest(), 0u);
}

TEST(Boardio, Board2000HasNoFansWatchdogOrDeadDevices) {
  OpenBoardio io(2000);
  // Board 2000 has a fan quantity of 0, so even fan 0 is out of range.
  EXPECT_EQ(SetFanState(0, 1), GENERALIO_OUT_OF_RANGE);
  int enable = 1;
  EXPECT_EQ(EnableWatchDog(&enable, 0), 1u);
  EXPECT_EQ(FeedWatchDog(), 1u);
  TSGeneralIoDeadDevices dead;
  EXPECT_EQ(GetDeadDevices(&dead), GENERALIO_NOT_SUPPORTED);
  EXPECT_EQ(TestLeds(10), 0u);
}

TEST(Boardio, ReferenceClockChangesTheRates) {
  OpenBoardio io(2001);
  SetReferenceClock(1);
  EXPECT_EQ(io.board.Model().ReferenceClockHz(), 50000000u);
  DWORD applied = 0;
  // This rate lies above the 625000 Hz allowed at 40 MHz, so its acceptance shows that the limit
  // follows the clock.
  ASSERT_EQ(SetPaceFrequency(DWORD{50000000 / 64}, &applied), 0u);
  EXPECT_EQ(applied, 781250u);
  TSGeneralIoConfig config;
  ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
  config.debounce1 = 30;
  // The same record serves as request and answer, so the call must cope with both pointers being
  // equal.
  ASSERT_EQ(SetGeneralIoConfig(&config, &config), 0u);
  EXPECT_EQ(config.debounce1, 36u);  // the 50 MHz row
  SetReferenceClock(2);
  EXPECT_EQ(io.board.Model().ReferenceClockHz(), 40000000u);
  // Kind 3 leaves the 40 MHz clock in place.
  SetReferenceClock(3);
  EXPECT_EQ(io.board.Model().ReferenceClockHz(), 40000000u);
}

}  // namespace
