// The 16/128 phased-array acquisition module behind the main board's module interface FPGA
// (PCI bus 0, slot 12). It answers the interface's windows:
//
//   BAR1  16 MB: the 0xD800-byte register window at +0 (phased-array board registers at 0,
//         module block at 0x2000 with the FPGA version in word 8, context blocks at 0x4000 + 64n,
//         phased-array context blocks at 0x8000 + 88n) and the interface configuration window at
//         +0x800000 (256 bytes: status word 0 with bit 1 "configured" and bit 2 "configuration
//         error", control word 4, version 0xE1010201 at 0x4C; AcquisitionFpgaPort.h; the 1-Wire
//         bus master of the probe connector at 0x50, see OneWireMaster.h)
//   BAR0  64 KB: the acquisition FPGA's configuration data port
//   BAR2  1 MB: the memory window; the gain port at 0x80000 is a write FIFO that takes two
//         10-bit entries per 32-bit write, 512 writes per 1024-entry table
//
// It needs the main board ("platform = Mainboard"); its acquisition FPGA comes up configured
// unless "mainboard.fpgas = absent". Board profile keys:
//   module.fpga_version, module.interface_version   override the version words (hexadecimal)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace sim {

class LocalBoard;
class BarFunction;
class OneWireMaster;

class PhasedArrayModule final : public DeviceModel {
 public:
  static constexpr uint32_t kRegisterWindowSize = 0xD800;
  static constexpr uint32_t kConfigWindowOffset = 0x800000;
  static constexpr uint32_t kConfigWindowSize = 0x100;
  static constexpr uint32_t kMemoryWindowSize = 0x100000;
  static constexpr uint32_t kGainPort = 0x80000;
  static constexpr uint32_t kGainTableEntries = 1024;
  // A pass writes one table per context: more than the largest pass is never read.
  static constexpr size_t kGainTablesKept = 256;
  static constexpr uint32_t kModuleVersion = 0xC1020300;
  static constexpr uint32_t kInterfaceVersion = 0xE1010201;
  static constexpr uint32_t kIdentification = 0x4B500110;
  // The design its acquisition FPGA takes (the driver's identifier of GFRW419).
  static constexpr uint16_t kAcquisitionDesign = 1000;

  // Gives the interface's windows their handlers; they are called only while the board is on.
  PhasedArrayModule(LocalBoard& board, BarFunction& moduleInterface);
  ~PhasedArrayModule() override;

  // What the model holds, for tests (taken under the bus lock).
  uint32_t RegisterWord(uint32_t offset) const;
  // The latest tables the gain port took, oldest first (at most kGainTablesKept).
  std::vector<std::array<uint16_t, kGainTableEntries>> GainTables() const;
  bool AcquisitionConfigured() const;
  // Changes with every register or gain table the module takes, so that a reader of the
  // settings knows when to read them again.
  uint64_t SettingsGeneration() const;
  OneWireMaster& OneWire() { return *m_oneWire; }

 private:
  uint32_t ReadRegisters(uint32_t offset, unsigned width);
  void WriteRegisters(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadMemory(uint32_t offset, unsigned width);
  void WriteMemory(uint32_t offset, unsigned width, uint32_t value);

  LocalBoard& m_board;
  std::vector<uint32_t> m_registers;
  std::vector<uint8_t> m_memory;
  uint32_t m_config[kConfigWindowSize / 4] = {};
  AcquisitionFpgaPort m_acquisition;
  uint32_t m_moduleVersion = kModuleVersion;
  uint32_t m_interfaceVersion = kInterfaceVersion;
  std::vector<uint16_t> m_gainFill;
  uint64_t m_generation = 0;
  std::deque<std::array<uint16_t, kGainTableEntries>> m_gainTables;
  std::unique_ptr<OneWireMaster> m_oneWire;
};

}  // namespace sim
