// The configuration side of a module's acquisition FPGA, as the module interface FPGA offers it:
// the configuration data port (the interface's BAR0 window; every 32-bit write there feeds four
// bytes, least significant first) and the configuration registers (at BAR1 + 0x800000):
//   0x00 status: bit 1 DONE (configured), bit 2 configuration error
//   0x04 control: read back as written; setting bit 0 (with bit 1) starts a load, which
//        unconfigures the FPGA until a complete, valid stream has come in; bit 0 clears when
//        the load completes
// A stream (ConfigurationFrame.h) must name the design the module carries.
#pragma once

#include <cstdint>

#include "Simulator/Bus/ConfigurationFrame.h"

namespace sim {

class AcquisitionFpgaPort {
 public:
  static constexpr uint32_t kDone = 0x2;
  static constexpr uint32_t kError = 0x4;

  AcquisitionFpgaPort(uint16_t design, bool configured);

  uint32_t Status() const;
  uint32_t Control() const { return m_control; }
  void WriteControl(uint32_t value);
  void WriteData(uint32_t value, unsigned width);
  bool Configured() const { return m_receiver.GetState() == ConfigurationReceiver::State::Configured; }
  uint32_t Version() const { return m_receiver.Version(); }

 private:
  ConfigurationReceiver m_receiver;
  uint32_t m_control = 0;
};

}  // namespace sim
