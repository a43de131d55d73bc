// The JTAG port of the general I/O FPGA (device 13) and the CPLD behind it.
//
// Register 0x4C: bit 0 TMS, bit 1 TDI, bit 3 TCK, bit 8 port enable, bit 17 version request
// (written, read back as written); bit 2 TDO and bit 16 version ready (read only).
// Register 0x48: the CPLD's version word, valid once version ready is set.
//
// The CPLD follows the IEEE 1149.1 TAP controller on each rising TCK edge while the port is
// enabled. Its instruction register (8 bits) captures the mandatory ...01 pattern; its data
// register captures the value the last Update-DR left in it (what a read-back of a programmed
// row gives). TDO is the first bit of the shift register while in a Shift state; bits shift on
// the rising edge. The control side can force what TDO gives in Shift-DR (a part that never
// verifies), repeating its pattern for as long as the scan goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace sim {

class JtagPort {
 public:
  static constexpr uint32_t kDefaultVersion = 0x00010004;
  static constexpr unsigned kInstructionBits = 8;
  static constexpr size_t kMaxDataBits = 256;

  enum TapState : unsigned {
    TestLogicReset = 0, RunTestIdle, SelectDrScan, CaptureDr, ShiftDr, Exit1Dr, PauseDr, Exit2Dr, UpdateDr,
    SelectIrScan, CaptureIr, ShiftIr, Exit1Ir, PauseIr, Exit2Ir, UpdateIr,
  };

  uint32_t Read(uint32_t offset) const;
  void Write(uint32_t offset, uint32_t value);
  static bool Owns(uint32_t offset) { return offset == 0x48 || offset == 0x4C; }

  // The control side.
  unsigned State() const { return m_state; }
  uint64_t Clocks() const { return m_clocks; }  // rising edges seen while enabled
  bool Enabled() const { return (m_register & (1u << 8)) != 0; }
  uint32_t Instruction() const { return m_instruction; }
  // The bits of the last Update-DR, least significant (first shifted) first.
  const std::vector<bool>& LastUpdate() const { return m_lastUpdate; }
  unsigned DataScans() const { return m_dataScans; }
  // Makes TDO give `bits` in Shift-DR (first bit out first, repeated), until cleared with nullopt.
  void ForceCapture(std::optional<std::vector<bool>> bits) { m_forced = std::move(bits); }
  void SetVersion(uint32_t version) { m_version = version; }
  // A CPLD that does not answer never raises version ready.
  void SetVersionAnswers(bool answers) { m_versionAnswers = answers; }

 private:
  void RisingEdge(bool tms, bool tdi);
  unsigned Next(bool tms) const;

  uint32_t m_register = 0;  // the written bits
  unsigned m_state = TestLogicReset;
  uint64_t m_clocks = 0;
  std::deque<bool> m_shift;  // what is still to come out on TDO
  std::deque<bool> m_in;     // what came in on TDI in this scan
  uint32_t m_instruction = 0xFF;
  std::vector<bool> m_lastUpdate;
  std::optional<std::vector<bool>> m_forced;
  unsigned m_dataScans = 0;
  uint32_t m_version = kDefaultVersion;
  bool m_versionAnswers = true;
  bool m_versionReady = false;
};

}  // namespace sim
