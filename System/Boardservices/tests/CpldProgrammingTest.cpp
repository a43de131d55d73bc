/*
 * Plays small XSVF images through cpld::PlayXsvf on a simulated board and checks the result code,
 * the state the TAP stops in, the scans and the waits. Images are byte vectors put together from
 * the opcode enum and the helpers below it; RecordingLines turns the player's line calls into
 * writes on the board's register window, and the board's model shows what arrived. The later tests
 * go through CPLDDrv, which reads the image from a file under the board's root and also fetches
 * the version word. The TAP belongs to the board, so it keeps its state and counters from one play
 * to the next within a test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Platform/Devices/PhysicalWindow.h"
#include "Simulator/Mainboard/JtagPort.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/CPLDDrv.h"
#include "System/Boardservices/XsvfPlayer.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_board::PoweredBoard;

// The values are the opcodes as they stand in an image, so the gaps matter: 5 and 6 have no name
// here, nor do 15 to 17, and XWAIT comes out as 23. The table of player codes relies on 5 and 24
// being refused.
enum : uint8_t {
  XCOMPLETE = 0, XTDOMASK, XSIR, XSDR, XRUNTEST, XREPEAT = 7, XSDRSIZE, XSDRTDO, XSETSDRMASKS, XSDRINC,
  XSDRB, XSDRC, XSDRE, XSTATE = 18, XENDIR, XENDDR, XSIR2, XCOMMENT, XWAIT,
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The length goes in with its high byte first: 257 bits become 8, 0, 0, 1, 1.
Bytes Size(uint32_t bits) { return {XSDRSIZE, uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)}; }
Bytes RunTest(uint32_t us) { return {XRUNTEST, uint8_t(us >> 24), uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}; }

// Lowest bit first, the order in which the model keeps its registers: 0x5A over 8 bits gives 0, 1,
// 0, 1, 1, 0, 1, 0.
std::vector<bool> Bits(uint32_t value, unsigned count) {
  std::vector<bool> bits;
  for (unsigned i = 0; i < count; ++i) bits.push_back((value >> i) & 1);
  return bits;
}

// The JTAG lines on the register window of the board's device 13, with the waits recorded.
class RecordingLines final : public cpld::JtagLines {
 public:
  // Bit 8 is raised for as long as this object lives and dropped by the destructor, so one object
  // spans exactly one play.
  explicit RecordingLines(platform::PhysicalWindow& port) : m_port(port) { Set(1u << 8, true); }
  ~RecordingLines() override { Set(1u << 8, false); }
  void SetTms(bool level) override { Set(1u << 0, level); }
  void SetTdi(bool level) override { Set(1u << 1, level); }
  void SetTck(bool level) override { Set(1u << 3, level); }
  // TDO is bit 2 of the same register that the three outputs are written to.
  bool Tdo() override { return (m_port.Read32(0x4C) & 4) != 0; }
  // Nothing sleeps here; the test compares the requested times instead.
  void Wait(uint32_t microseconds) override { waits.push_back(microseconds); }
  std::vector<uint32_t> waits;

 private:
  // Each write carries the whole word, so the levels set earlier are kept in m_value and not read
  // back. With bit 8 set, raising TCK writes 0x108 if TMS and TDI are low.
  void Set(uint32_t bit, bool level) {
    m_value = level ? m_value | bit : m_value & ~bit;
    m_port.Write32(0x4C, m_value);
  }
  platform::PhysicalWindow& m_port;
  uint32_t m_value = 0;
};

class CpldProgramming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board.Powered());
    CSystemUtil util;
    // The low four bits of a memory base address register are flags and not part of the address,
    // so they are masked off before mapping.
    port = platform::MapPhysicalWindow(util.ReadPCIConfigRegisterDWord(13, 0, 0x10) & ~0xFu, 256);
    ASSERT_TRUE(port);
  }
  sim::JtagPort& Tap() { return board.Model().Jtag(); }
  // The lines are gone when this returns, so the waits are copied out first. The TAP's state can
  // still be read afterwards because the model holds it.
  int Play(const Bytes& image, std::vector<uint32_t>* waits = nullptr) {
    RecordingLines lines(*port);
    int result = cpld::PlayXsvf(image.data(), image.size(), lines);
    if (waits) *waits = lines.waits;
    return result;
  }
  std::u16string WriteImage(const Bytes& image) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // driver opens it.
    std::ofstream(board.Root() + "/cpld.xsvf", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return u"\\cpld.xsvf";
  }

  // Declared before the port so that the mapping is released before the board it belongs to.
  PoweredBoard board{""};
  std::shared_ptr<platform::PhysicalWindow> port;
};

// The cases run on one TAP, one after another. "opcode above 23" follows a case that stopped in
// Run-Test/Idle and still expects Test-Logic-Reset, so the player has to reset the TAP before it
// looks at the first command. Images that break off expect the state reached by the last complete
// command.
TEST_F(CpldProgramming, PlayerCodesAndWhereTheTapStops) {
  struct Case {
    const char* name;
    Bytes image;
    int result;
    unsigned state;
  } cases[] = {
      {"complete only", {XCOMPLETE}, cpld::eNone, sim::JtagPort::TestLogicReset},
      {"opcode 5 after a move", {XSTATE, 1, 5, XCOMPLETE}, cpld::eIllegalCommand, sim::JtagPort::RunTestIdle},
      {"opcode above 23", {24}, cpld::eIllegalCommand, sim::JtagPort::TestLogicReset},
      {"257-bit register", Concat({Size(257), {XCOMPLETE}}), cpld::eDataOverflow, sim::JtagPort::TestLogicReset},
      {"256-bit register", Concat({Size(256), {XCOMPLETE}}), cpld::eNone, sim::JtagPort::TestLogicReset},
      {"DR end state 2", {XENDDR, 2, XCOMPLETE}, cpld::eIllegalState, sim::JtagPort::TestLogicReset},
      {"IR end state 1", {XENDIR, 1, XCOMPLETE}, cpld::eNone, sim::JtagPort::TestLogicReset},
      {"Exit2-DR from Run-Test/Idle", {XSTATE, 1, XSTATE, 7}, cpld::eIllegalState, sim::JtagPort::RunTestIdle},
      {"Exit2-DR from Pause-DR", {XSTATE, 6, XSTATE, 7, XCOMPLETE}, cpld::eNone, sim::JtagPort::Exit2Dr},
      {"state 16", {XSTATE, 16}, cpld::eIllegalState, sim::JtagPort::TestLogicReset},
      {"Pause-IR to Pause-IR", {XSTATE, 13, XSTATE, 13, XCOMPLETE}, cpld::eNone, sim::JtagPort::PauseIr},
      {"wait in Pause-DR, end in Run-Test/Idle", {XWAIT, 6, 1, 0, 0, 0, 9, XCOMPLETE}, cpld::eNone,
       sim::JtagPort::RunTestIdle},
      {"no XCOMPLETE", {XSTATE, 1}, cpld::eEndOfFile, sim::JtagPort::RunTestIdle},
      {"empty file", {}, cpld::eEndOfFile, sim::JtagPort::TestLogicReset},
      {"vector cut short", Concat({Size(16), {XSDR, 0xAB}}), cpld::eEndOfFile, sim::JtagPort::TestLogicReset},
      {"number cut short", {XRUNTEST, 0, 0}, cpld::eEndOfFile, sim::JtagPort::TestLogicReset},
      {"comment without its end", {XCOMMENT, 'a', 'b'}, cpld::eEndOfFile, sim::JtagPort::TestLogicReset},
      {"comment", {XCOMMENT, 'a', 'b', 0, XCOMPLETE}, cpld::eNone, sim::JtagPort::TestLogicReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(c.image), c.result);
    EXPECT_EQ(Tap().State(), c.state);
  }
}

TEST_F(CpldProgramming, ResetIsSixClocksWithTmsHigh) {
  Play({XSTATE, 4, XCOMPLETE});  // leaves the TAP in Shift-DR
  ASSERT_EQ(Tap().State(), sim::JtagPort::ShiftDr);
  // The clock counter runs on across plays, hence the difference. Five clocks with TMS high
  // already reach Test-Logic-Reset from Shift-DR, so the state alone would not tell five from six.
  uint64_t before = Tap().Clocks();
  EXPECT_EQ(Play({XCOMPLETE}), cpld::eNone);
  EXPECT_EQ(Tap().Clocks() - before, 6u);
  EXPECT_EQ(Tap().State(), sim::JtagPort::TestLogicReset);
}

TEST_F(CpldProgramming, ShiftsReachTheRegistersAndReadBack) {
  Bytes image = Concat({{XSIR, 8, 0xA5},
                        Size(16),
                        {XSDRTDO, 0x12, 0x34, 0x00, 0x00},    // the register was empty
                        {XSDRTDO, 0x56, 0x78, 0x12, 0x34},    // reads back what the last update left
                        {XTDOMASK, 0x00, 0x00},
                        {XSETSDRMASKS, 0x00, 0x01, 0x00, 0x0F},  // address + 1, data in the low nibble
                        {XSDRINC, 0x00, 0x10, 2, 0x0A, 0x0B},
                        {XCOMPLETE}});
  EXPECT_EQ(Play(image), cpld::eNone);
  EXPECT_EQ(Tap().Instruction(), 0xA5u);
  // The start value, then +1 with 0xA and +1 with 0xB in the data bits: 0x0010, 0x001A, 0x001B.
  EXPECT_EQ(Tap().LastUpdate(), Bits(0x001B, 16));
  // One scan for each of the two XSDRTDO commands and three for XSDRINC, the start value and its
  // two steps.
  EXPECT_EQ(Tap().DataScans(), 5u);

  // The register still holds 0x001B from the play before. A zero mask carried over from that image
  // would let this pass, so the mismatch also shows that each play starts with its own mask.
  EXPECT_EQ(Play(Concat({Size(16), {XSDRTDO, 0, 0, 0xFF, 0xFF}})), cpld::eTdoMismatch);
}

// The captured 0x5A and the expected 0x50 differ in bits 1 and 3. Mask 0xF0 leaves both out and
// the comparison passes; 0xFF counts them and it fails; with 0x00 even the complement 0xA5 passes.
TEST_F(CpldProgramming, TheMaskDecidesWhichTdoBitsCount) {
  Tap().ForceCapture(Bits(0x5A, 8));
  struct Case {
    uint8_t expected, mask;
    int result;
  } cases[] = {{0x5A, 0xFF, cpld::eNone}, {0x50, 0xF0, cpld::eNone}, {0x50, 0xFF, cpld::eTdoMismatch},
               {0xA5, 0x00, cpld::eNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(Play(Concat({Size(8), {XTDOMASK, c.mask, XSDRTDO, 0x00, c.expected, XCOMPLETE}})), c.result);
  }
  // The B/C/E forms compare without the mask.
  EXPECT_EQ(Play(Concat({Size(8), {XTDOMASK, 0xF0, 15, 0x00, 0x50}})), cpld::eTdoMismatch);
}

// The capture is fixed at 0 and 0xFF is expected, so no try can pass. Three repeats make four
// scans: the wait grows by a quarter, rounded down, from 100 to 125, 156 and 195, and the last
// scan keeps 195 because no retry follows it. With no repeats the one scan waits the plain 100 and
// the code is a different one.
TEST_F(CpldProgramming, RetriesWaitLongerEachTime) {
  Tap().ForceCapture(Bits(0, 8));
  struct Case {
    uint8_t repeat;
    int result;
    std::vector<uint32_t> waits;
  } cases[] = {{0, cpld::eTdoMismatch, {100}}, {3, cpld::eTdoMismatchMax, {125, 156, 195, 195}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.repeat));
    unsigned scans = Tap().DataScans();
    std::vector<uint32_t> waits;
    EXPECT_EQ(Play(Concat({{XREPEAT, c.repeat}, RunTest(100), Size(8), {XSDRTDO, 0xFF, 0xFF, XCOMPLETE}}), &waits),
              c.result);
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(Tap().DataScans() - scans, c.waits.size());
  }
}

// Lines whose TDO reads 0 for the first `zeros` reads and 1 afterwards: a part that verifies on
// the second try.
class SecondTryLines final : public cpld::JtagLines {
 public:
  explicit SecondTryLines(unsigned zeros) : m_zeros(zeros) {}
  void SetTms(bool) override {}
  void SetTdi(bool) override {}
  void SetTck(bool) override {}
  // Counts on one read per shifted bit: with 8 zeros the first 8-bit scan sees 0x00 and the next
  // ones see 0xFF.
  bool Tdo() override { return m_reads++ >= m_zeros; }
  void Wait(uint32_t microseconds) override { waits.push_back(microseconds); }
  std::vector<uint32_t> waits;

 private:
  unsigned m_zeros;
  unsigned m_reads = 0;
};

TEST(XsvfPlayer, ARetryDoesNotRaiseTheRunTestTimeOfLaterCommands) {
  SecondTryLines lines(8);
  Bytes image = Concat({{XREPEAT, 2}, RunTest(100), Size(8), {XSDRTDO, 0x00, 0xFF, XSDR, 0x00, XCOMPLETE}});
  EXPECT_EQ(cpld::PlayXsvf(image.data(), image.size(), lines), cpld::eNone);
  // The passing retry still waits the raised time; the next command waits the file's.
  EXPECT_EQ(lines.waits, (std::vector<uint32_t>{125, 125, 100}));
}

// The progress callback is a plain function that gets nothing but the percentage, so what it
// records has to live in globals.
std::vector<DWORD> g_progress;
sim::DspBridge* g_bridge = nullptr;
bool g_heldThroughout = true;

void RecordProgress(DWORD percent) {
  g_progress.push_back(percent);
  // Once lowered the flag stays down, so a single call with the DSP out of reset is enough to fail
  // the case.
  if (g_bridge && !g_bridge->InReset()) g_heldThroughout = false;
}

TEST_F(CpldProgramming, LoadProgramHoldsTheDspAndClosesThePortWhateverTheResult) {
  g_bridge = &board.Model().Bridge();
  struct Case {
    const char* name;
    bool file;
    Bytes image;
    int result;
  } cases[] = {
      {"a program", true, Concat({{XSIR, 8, 0x3C}, Size(8), {XSDRTDO, 0x81, 0x00, XCOMPLETE}}), cpld::eNone},
      {"a program cut short", true, Concat({Size(8), {XSDR}}), cpld::eEndOfFile},
      {"no file", false, {}, CPLDDrv::eFileNotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_progress.clear();
    g_heldThroughout = true;
    std::u16string path = c.file ? WriteImage(c.image) : u"\\missing.xsvf";
    CPLDDrv drv;
    EXPECT_EQ(drv.LoadProgram(path.c_str(), RecordProgress), c.result);
    EXPECT_TRUE(g_heldThroughout);
    // One progress call per image byte: 12 for the first program, 6 for the cut one and none
    // without a file, where the reset check in the callback never runs.
    EXPECT_EQ(g_progress.size(), c.image.size());
    if (c.result == cpld::eNone) {
      EXPECT_EQ(g_progress.back(), 100u);
      EXPECT_EQ(Tap().Instruction(), 0x3Cu);
    }
    // Afterwards the port is disabled and the DSP left to run (without its program).
    EXPECT_FALSE(Tap().Enabled());
    EXPECT_FALSE(g_bridge->InReset());
    EXPECT_EQ(g_bridge->Register(0x6C) & (1u << 30), 0u);
  }
  // The bridge belongs to this test's board, so the pointer must not outlive it.
  g_bridge = nullptr;
}

TEST_F(CpldProgramming, VersionWordAndASilentCpld) {
  CPLDDrv drv;
  Tap().SetVersion(0x00425013);
  EXPECT_EQ(drv.GetCpldVersion(), 0x00425013u);
  EXPECT_EQ(drv.GetCpldVersion(), 0x00425013u);  // a second request is answered too
  Tap().SetVersionAnswers(false);
  // Zero is what a caller gets when no answer comes, and the version set before must not show
  // through.
  EXPECT_EQ(drv.GetCpldVersion(), 0u);
}

// No fixture here, because its SetUp insists on a mapped port. The file's one zero byte is
// XCOMPLETE, an image that would play without error, so the code returned can come from the port
// alone.
TEST(CpldProgrammingWithoutPort, NothingPlaysAndNoVersionIsRead) {
  PoweredBoard board{"mainboard.fpgas = absent"};
  ASSERT_TRUE(board.Powered());
  std::ofstream(board.Root() + "/cpld.xsvf", std::ios::binary) << '\0';
  CPLDDrv drv;
  EXPECT_EQ(drv.LoadProgram(u"\\cpld.xsvf", nullptr), CPLDDrv::ePortNotOpened);
  EXPECT_EQ(board.Model().Jtag().Clocks(), 0u);
  EXPECT_EQ(drv.GetCpldVersion(), 0u);
}

}  // namespace
