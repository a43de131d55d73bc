// The 32-channel phased-array acquisition module behind the main board's module interface FPGA
// (PCI bus 0, slot 12). It answers the interface's windows:
//
//   BAR1  16 MB, of which the module decodes the first 0x980000 bytes:
//         channel bank block b (b below the bank count) at b x 0x200000, 2 MB: bank register
//           0x00, the bank version at 0x04 (read-only), element tables at 0x14 and 0xA4, beam
//           records from 0x40000 (96 bytes per beam), and the bank's board-memory window in its
//           second megabyte (window b + 1 at 0x100000 + b x 0x200000);
//         the acquisition FPGA's configuration status and control at 0x800000 and 0x800004
//           (AcquisitionFpgaPort.h);
//         the reset register at 0x80000C (each rising edge of bit 0 counts as one reset);
//         general registers at 0x840000: 0x10 bits 12-19 and 0x1C bits 4-30 are the hardware's
//           own (bank presence and the fixed time terms of a cycle), 0x20 the FPGA version;
//         context records at 0x880000 (256 x 128 bytes) and the TCG memory at 0x900000
//           (512 words per context).
//   BAR0  64 KB: the acquisition FPGA's configuration data port
//   BAR2  1 MB of plain memory.
// Blocks of absent banks read all ones and ignore writes.
//
// Its interface FPGA is device 0x0302. It needs the main board ("platform = Mainboard"); its
// acquisition FPGA comes up configured unless "mainboard.fpgas = absent". Board profile keys:
//   module.banks = 1..4 (default 2)
//   module.fpga_version, module.bank_version     override the version words (hexadecimal)
#pragma once

#include <cstdint>
#include <vector>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace sim {

class LocalBoard;
class BarFunction;

class Array32Module final : public DeviceModel {
 public:
  static constexpr uint32_t kDecodedSize = 0x980000;
  static constexpr uint32_t kBankStride = 0x200000;
  static constexpr uint32_t kConfigStatus = 0x800000;
  static constexpr uint32_t kConfigControl = 0x800004;
  static constexpr uint32_t kResetRegister = 0x80000C;
  static constexpr uint32_t kGeneralRegisters = 0x840000;
  static constexpr uint32_t kContextRecords = 0x880000;
  static constexpr uint32_t kTcgMemory = 0x900000;
  static constexpr uint32_t kMemoryWindowSize = 0x100000;
  static constexpr uint32_t kFpgaVersion = 0x6103020C;
  static constexpr uint32_t kBankVersion = 0xC1020100;
  // The fixed time terms a cycle costs on this hardware, in 10 ns steps.
  static constexpr uint32_t kBankTerm = 10;        // general 0x1C bits 10-16, per bank
  static constexpr uint32_t kSequenceTerm = 40;    // general 0x1C bits 17-25
  static constexpr uint32_t kTriggerTerm = 6;      // general 0x1C bits 26-30
  static constexpr uint32_t kReceiverTerm = 25;    // general 0x10 bits 12-19
  // The PCI device of its interface FPGA, and the design its acquisition FPGA takes (the
  // driver's identifier of GFRW651).
  static constexpr uint16_t kInterfaceDevice = 0x0302;
  static constexpr uint16_t kAcquisitionDesign = 1001;

  Array32Module(LocalBoard& board, BarFunction& moduleInterface);
  ~Array32Module() override;

  unsigned Banks() const { return m_banks; }
  // What the model holds, for tests (taken under the bus lock).
  uint32_t Word(uint32_t offset) const;
  uint32_t GeneralWord(uint32_t offset) const { return Word(kGeneralRegisters + offset); }
  uint32_t BankWord(unsigned bank, uint32_t offset) const { return Word(bank * kBankStride + offset); }
  uint32_t ContextWord(unsigned context, unsigned word) const {
    return Word(kContextRecords + 128 * context + 4 * word);
  }
  std::vector<uint8_t> Bytes(uint32_t offset, uint32_t size) const;
  void SetBytes(uint32_t offset, const std::vector<uint8_t>& bytes);
  unsigned ResetPulses() const;
  bool AcquisitionConfigured() const;

 private:
  bool Decodes(uint32_t offset) const;
  uint32_t ReadRegisters(uint32_t offset, unsigned width);
  void WriteRegisters(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadMemory(uint32_t offset, unsigned width);
  void WriteMemory(uint32_t offset, unsigned width, uint32_t value);

  LocalBoard& m_board;
  unsigned m_banks = 2;
  uint32_t m_fpgaVersion = kFpgaVersion;
  uint32_t m_bankVersion = kBankVersion;
  unsigned m_resets = 0;
  AcquisitionFpgaPort m_acquisition;
  std::vector<uint8_t> m_bar1;
  std::vector<uint8_t> m_bar2;
};

}  // namespace sim
