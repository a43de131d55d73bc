/*
 * Drives the simulated JTAG port through its register at 0x4C and checks the TAP state graph, the
 * clock count and the instruction and data registers. Pulse is the way in: one call is one TCK
 * period, so a string of TMS bits walks the state graph one state per character. The tests work on
 * fresh ports, which start in Test-Logic-Reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulator/Mainboard/JtagPort.h"

namespace {

using sim::JtagPort;

// One TCK pulse with the port enabled; gives TDO as read before the rising edge.
bool Pulse(JtagPort& port, bool tms, bool tdi = false) {
  uint32_t lines = (1u << 8) | (tms ? 1u : 0u) | (tdi ? 2u : 0u);
  // This write takes TCK (bit 3) low, so that the second write makes a rising edge; without it,
  // consecutive pulses would leave TCK high and clock nothing.
  port.Write(0x4C, lines);
  bool tdo = (port.Read(0x4C) & 4) != 0;
  port.Write(0x4C, lines | 8);
  return tdo;
}

TEST(JtagPort, TapStateGraph) {
  struct Case {
    const char* tms;  // from Test-Logic-Reset
    unsigned state;
  } cases[] = {
      {"0", JtagPort::RunTestIdle},   {"01", JtagPort::SelectDrScan}, {"010", JtagPort::CaptureDr},
      {"0100", JtagPort::ShiftDr},    {"01001", JtagPort::Exit1Dr},   {"010010", JtagPort::PauseDr},
      {"0100101", JtagPort::Exit2Dr}, {"01001010", JtagPort::ShiftDr}, {"010011", JtagPort::UpdateDr},
      {"0100111", JtagPort::SelectDrScan}, {"011", JtagPort::SelectIrScan}, {"0110", JtagPort::CaptureIr},
      {"01100", JtagPort::ShiftIr},   {"011001", JtagPort::Exit1Ir},  {"0110010", JtagPort::PauseIr},
      {"01100101", JtagPort::Exit2Ir}, {"011001011", JtagPort::UpdateIr}, {"0110010110", JtagPort::RunTestIdle},
      {"0111", JtagPort::TestLogicReset}, {"1", JtagPort::TestLogicReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tms);
    JtagPort port;
    for (char bit : std::string(c.tms)) Pulse(port, bit == '1');
    EXPECT_EQ(port.State(), c.state);
    // Five clocks with TMS high reach Test-Logic-Reset from anywhere.
    for (int i = 0; i < 5; ++i) Pulse(port, true);
    EXPECT_EQ(port.State(), JtagPort::TestLogicReset);
  }
}

TEST(JtagPort, ClocksCountOnlyWhileEnabled) {
  JtagPort port;
  port.Write(0x4C, 0);
  // Bit 3 rises here with the enable, bit 8, clear, so the clock must not be counted.
  port.Write(0x4C, 8);
  EXPECT_EQ(port.Clocks(), 0u);
  Pulse(port, false);
  EXPECT_EQ(port.Clocks(), 1u);
  EXPECT_EQ(port.State(), JtagPort::RunTestIdle);
}

TEST(JtagPort, InstructionCaptureAndDataReadBack) {
  JtagPort port;
  for (char bit : std::string("01100")) Pulse(port, bit == '1');  // Shift-IR
  std::vector<bool> out;
  const uint32_t ir = 0x3C;
  // TMS goes high together with the last bit, because the clock that leaves Shift-IR for Exit1-IR
  // still shifts one bit in.
  for (unsigned i = 0; i < 8; ++i) out.push_back(Pulse(port, i == 7, (ir >> i) & 1));
  EXPECT_EQ(out, (std::vector<bool>{true, false, false, false, false, false, false, false}));
  Pulse(port, true);  // Update-IR
  EXPECT_EQ(port.Instruction(), ir);

  auto scan = [&port](uint32_t value) {
    for (char bit : std::string("0100")) Pulse(port, bit == '1');  // from Update-IR/DR to Shift-DR
    uint32_t got = 0;
    for (unsigned i = 0; i < 12; ++i) got |= (Pulse(port, i == 11, (value >> i) & 1) ? 1u : 0u) << i;
    Pulse(port, true);  // Update-DR
    return got;
  };
  // A scan returns what the data register held before it: 0 at first, then the 0xABC that the
  // first scan shifted in.
  EXPECT_EQ(scan(0xABC), 0u);
  EXPECT_EQ(scan(0x123), 0xABCu);
  EXPECT_EQ(port.DataScans(), 2u);

  port.Write(0x4C, 1u << 17);
  EXPECT_EQ(port.Read(0x4C) & (1u << 16), 1u << 16);
  EXPECT_EQ(port.Read(0x48), JtagPort::kDefaultVersion);
}

}  // namespace
