// PCI bus 0 of the board: 32 device slots of 8 functions each, and the host bridge's
// configuration mechanism 1 (the address register at port 0xCF8, the data window at
// 0xCFC..0xCFF). An empty slot, or a function not yet present (an FPGA before it is programmed),
// answers all ones, so its vendor ID reads 0xFFFF. Every call takes the board's bus lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Simulator/Bus/PciFunction.h"

namespace sim {

constexpr uint32_t kConfigAddressPort = 0xCF8;
constexpr uint32_t kConfigDataPort = 0xCFC;

class PciBus {
 public:
  static constexpr unsigned kSlots = 32;
  static constexpr unsigned kFunctions = 8;

  explicit PciBus(std::recursive_mutex& bus) : m_bus(bus) {}
  PciBus(const PciBus&) = delete;
  PciBus& operator=(const PciBus&) = delete;

  // Puts a function in a slot, present at once or only after SetPresent. False for a slot or
  // function out of range or already taken.
  bool Attach(unsigned device, unsigned function, std::shared_ptr<PciFunction> pciFunction,
              bool present = true);
  bool Detach(unsigned device, unsigned function);
  bool SetPresent(unsigned device, unsigned function, bool present);
  void Clear();

  uint32_t ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                      unsigned width);
  void WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                   unsigned width, uint32_t value);

  // Mechanism 1, for the ports 0xCF8..0xCFF. The address register answers 32-bit accesses
  // only; the data window reaches the register the address selects, at the byte lane of the
  // port, while the enable bit (31) is set.
  uint32_t ReadMechanism1(uint32_t port, unsigned width);
  void WriteMechanism1(uint32_t port, unsigned width, uint32_t value);

 private:
  struct Slot {
    std::shared_ptr<PciFunction> function;
    bool present = false;
  };
  PciFunction* Present(unsigned bus, unsigned device, unsigned function);
  void UpdateMultiFunction(unsigned device);
  bool DataTarget(uint32_t port, unsigned width, unsigned& device, unsigned& function,
                  unsigned& offset, unsigned& bus) const;

  std::recursive_mutex& m_bus;
  Slot m_slots[kSlots][kFunctions];
  uint32_t m_configAddress = 0;
};

}  // namespace sim
