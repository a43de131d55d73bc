// The eddy-current acquisition module as it sits behind the main board's module interface FPGA
// (PCI bus 0, slot 12, device 0x0300). Its driver is the board's own software
// (Simulator/EddycardDriver), which programs the module's settings (EddyCurrentModule.h) without
// going through these windows; what the bus shows is what the hardware initialisation and the
// version query reach:
//
//   BAR1  the 0x10A0-byte register window at +0 (the FPGA version at 0x424, read-only; the rest
//         plain registers) and the interface configuration window at +0x800000 (256 bytes: the
//         acquisition FPGA's status word 0 and control word 4, AcquisitionFpgaPort.h)
//   BAR0  64 KB: the acquisition FPGA's configuration data port
//   BAR2  1 MB of plain memory
//
// It needs the main board ("platform = Mainboard"); its acquisition FPGA comes up configured
// unless "mainboard.fpgas = absent". Board profile key:
//   module.fpga_version   overrides the version word (hexadecimal)
//   module.active_inputs  the mask of the four inputs in use its driver answers (hexadecimal, F)
//   module.sub_units      the sub-unit (multiplexed position) count its driver answers (2, at most 16)
#pragma once

#include <cstdint>
#include <vector>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace sim {

class LocalBoard;
class BarFunction;

class EddyCurrentBoard final : public DeviceModel {
 public:
  static constexpr uint32_t kRegisterWindowSize = 0x10A0;
  static constexpr uint32_t kVersionRegister = 0x424;
  static constexpr uint32_t kConfigWindowOffset = 0x800000;
  static constexpr uint32_t kConfigWindowSize = 0x100;
  static constexpr uint32_t kMemoryWindowSize = 0x100000;
  static constexpr uint32_t kFpgaVersion = 0xC1010200;
  // The design its acquisition FPGA (GFRN347) takes; a number of our own, next to the drivers'.
  static constexpr uint16_t kAcquisitionDesign = 1005;

  EddyCurrentBoard(LocalBoard& board, BarFunction& moduleInterface);
  ~EddyCurrentBoard() override;

  bool AcquisitionConfigured() const;

 private:
  uint32_t ReadRegisters(uint32_t offset, unsigned width);
  void WriteRegisters(uint32_t offset, unsigned width, uint32_t value);

  LocalBoard& m_board;
  std::vector<uint8_t> m_registers;
  std::vector<uint8_t> m_memory;
  uint32_t m_config[kConfigWindowSize / 4] = {};
  AcquisitionFpgaPort m_acquisition;
};

}  // namespace sim
