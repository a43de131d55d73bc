// The companion chip's general-purpose I/O lines (the 64-byte I/O window of slot 18 function 0)
// and the FPGAs that hang on them for slave-serial configuration. Registers (32-bit):
//   0x00 bank 0 output, 0x04 bank 0 input, 0x10 bank 1 output, 0x14 bank 1 input,
//   0x20 pin select (pin, or pin - 32 + 0x20 for bank 1), 0x24 selected pin's configuration
//   (3 output, 0 input).
// A pin that is not an output floats high. The FPGAs share DIN (GPIO 7) and the open-drain INIT
// (GPIO 18, low while any of them is held in reset or saw a bad stream); each has its CCLK and
// PROG line:
//   id 0  CCLK 8,  PROG 6   a device that only takes clock pulses
//   id 1  CCLK 14, PROG 9   platform FPGA, device 0x0301 in slot 13
//   id 2  CCLK 15, PROG 10  module interface FPGA, device 0x0300 in slot 12 (with a module)
//   id 3  CCLK 15, PROG 10  interface FPGA of the 32-channel module, device 0x0302 in slot 12
//   id 4  CCLK 15, PROG 38  second platform FPGA, device 0x0303 in slot 11 (board 2001)
// PROG low unconfigures an FPGA (it leaves the bus); after PROG goes high it takes one bit on
// each rising CCLK edge, most significant first, and appears on the bus once a complete, valid
// configuration frame for its device (ConfigurationFrame.h) has come in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Simulator/Bus/AddressSpace.h"
#include "Simulator/Bus/ConfigurationFrame.h"

namespace sim {

class SlaveSerialLines {
 public:
  static constexpr unsigned kDin = 7;
  static constexpr unsigned kInit = 18;

  struct Fpga {
    unsigned id;
    unsigned cclk;
    unsigned prog;
    unsigned slot;  // 0: not on the bus
    uint16_t deviceId;
  };

  // `setPresent(slot, configured)` puts an FPGA on the bus or takes it off. `configured`: the
  // FPGAs come up configured (their images in the board's flash) or blank.
  SlaveSerialLines(std::vector<Fpga> fpgas, bool configured,
                   std::function<void(unsigned slot, bool present)> setPresent);

  RegisterHandlers Handlers();
  uint32_t Read(uint32_t offset);
  void Write(uint32_t offset, uint32_t value);

  // What the control side sees (call with the bus held).
  bool PinLevel(unsigned pin) const;
  bool IsOutput(unsigned pin) const;
  bool IsConfigured(unsigned id) const;
  // Rising CCLK edges that the FPGA took since it was last reset (id 0: since power-on).
  uint64_t ClockEdges(unsigned id) const;
  // The first bits it took since then (up to kBitLog), as DIN levels.
  std::vector<bool> Bits(unsigned id) const;
  static constexpr size_t kBitLog = 4096;

 private:
  struct Target {
    Fpga fpga;
    ConfigurationReceiver receiver;
    bool inReset = false;
    uint64_t edges = 0;
    uint8_t shift = 0;
    unsigned bitCount = 0;
    std::vector<bool> bits;
  };
  const Target* Find(unsigned id) const;
  void Update(const uint32_t previous[2]);

  // The CCLK and PROG pins of every FPGA: a write that moves none of them changes no FPGA.
  uint32_t m_watched[2] = {};

  std::vector<Target> m_targets;
  std::function<void(unsigned, bool)> m_setPresent;
  uint32_t m_out[2] = {};
  uint32_t m_output[2] = {};  // pins configured as outputs
  uint32_t m_select = 0;
};

}  // namespace sim
