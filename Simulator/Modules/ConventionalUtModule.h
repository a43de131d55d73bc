// The conventional UT acquisition module behind the main board's module interface FPGA (PCI bus
// 0, slot 12). It answers the interface's windows:
//
//   BAR1  the 0x280000-byte register window at +0: sub-unit control blocks (sub-unit 1 at 0,
//         sub-unit 0 at 0x2000; word 0 identification, word 1 revision; word 8 of sub-unit 0,
//         at 0x2020, the FPGA version, the same word as self-test word 0), context blocks
//         (sub-unit 0 at 0x4000, sub-unit 1 at 0x8000, 16 x 128 bytes) and the curve memories
//         (sub-unit 0 at 0x100000, sub-unit 1 at 0x200000: 1024 13-bit entries, two to a word);
//         and the interface configuration window at +0x800000 (256 bytes: the acquisition FPGA's
//         status word 0 and control word 4 (AcquisitionFpgaPort.h), the board control register
//         at 0x0C, the self-test words at 0x4C and 0x50)
//   BAR0  64 KB: the acquisition FPGA's configuration data port
//   BAR2  512 KB of module memory
//
// It needs the main board ("platform = Mainboard"); its acquisition FPGA comes up configured
// unless "mainboard.fpgas = absent". Board profile keys:
//   module.revision                         hardware revision of the module (decimal, default 67)
//   module.selftest_word0, module.selftest_word1   override the self-test words (hexadecimal)
#pragma once

#include <cstdint>
#include <vector>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace sim {

class LocalBoard;
class BarFunction;

class ConventionalUtModule final : public DeviceModel {
 public:
  static constexpr uint32_t kRegisterWindowSize = 0x280000;
  static constexpr uint32_t kConfigWindowOffset = 0x800000;
  static constexpr uint32_t kConfigWindowSize = 0x100;
  static constexpr uint32_t kBoardControl = 0x0C;
  static constexpr uint32_t kMemoryWindowSize = 0x80000;
  static constexpr uint32_t kSubUnitBlocks[2] = {0x2000, 0x0000};
  static constexpr uint32_t kContextBlocks[2] = {0x4000, 0x8000};
  static constexpr uint32_t kContextBlockSize = 128;
  static constexpr uint32_t kCurveMemories[2] = {0x100000, 0x200000};
  static constexpr uint32_t kCurveEntryMask = 0x1FFF;
  static constexpr uint32_t kSelfTestWord0 = 0xE1010201;
  static constexpr uint32_t kSelfTestWord1 = 0xE1030301;
  static constexpr uint32_t kIdentification = 0x55540463;
  static constexpr unsigned kDefaultRevision = 67;
  static constexpr uint32_t kVersionRegister = 0x2020;
  // The design its acquisition FPGA takes (the driver's identifier of GFRW538).
  static constexpr uint16_t kAcquisitionDesign = 1003;

  ConventionalUtModule(LocalBoard& board, BarFunction& moduleInterface);
  ~ConventionalUtModule() override;

  // What the model holds, for tests (taken under the bus lock). Offsets in the register window.
  uint32_t RegisterWord(uint32_t offset) const;
  uint32_t ContextWord(unsigned subUnit, unsigned context, unsigned word) const;
  uint32_t SubUnitWord(unsigned subUnit, unsigned word) const;
  // Entry `index` (0..1023) of the curve memory of a sub-unit, counted from its start.
  uint16_t CurveEntry(unsigned subUnit, unsigned index) const;
  uint32_t BoardControl() const;
  bool AcquisitionConfigured() const;

 private:
  uint32_t ReadRegisters(uint32_t offset, unsigned width);
  void WriteRegisters(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadMemory(uint32_t offset, unsigned width);
  void WriteMemory(uint32_t offset, unsigned width, uint32_t value);
  bool ReadOnly(uint32_t aligned) const;

  LocalBoard& m_board;
  std::vector<uint32_t> m_registers;
  std::vector<uint8_t> m_memory;
  uint32_t m_config[kConfigWindowSize / 4] = {};
  uint32_t m_selfTest[2] = {kSelfTestWord0, kSelfTestWord1};
  AcquisitionFpgaPort m_acquisition;
};

}  // namespace sim
