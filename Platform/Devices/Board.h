// The board as the platform sees it: bus-level access to a 32-bit physical address space, a port
// space, PCI configuration space, interrupts raised by the devices and DMA memory. One interface
// whether the board lives in the calling process (LocalBoard) or in the device host, so that the
// platform and the device models are the same code either way.
//
// Accesses are 1, 2 or 4 bytes wide and little-endian. Reading where nothing answers gives all
// ones, as a bus does; writing there is dropped. Each access reaches the device models one at a
// time; LockBus holds the bus for a sequence of accesses (an index register and its data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Devices/RamRegion.h"

namespace sim {

// Interrupt lines of the board's controller; the platform's SYSINTR numbers map onto them.
constexpr unsigned kInterruptLines = 56;

// What the board tells the platform. Called on the thread that caused the event; a listener
// neither blocks nor calls back into the board's power.
class BoardListener {
 public:
  virtual void OnInterrupt(unsigned line) = 0;
  // After the devices are up.
  virtual void OnPowerOn() = 0;
  // Before the devices go: drivers may still talk to them.
  virtual void OnPoweringOff() = 0;

 protected:
  ~BoardListener() = default;
};

// RAM-like memory at a physical address: the storage and where the address lies in it.
struct RamView {
  std::shared_ptr<RamRegion> region;
  uint32_t offset = 0;
  explicit operator bool() const { return region != nullptr; }
  uint8_t* Data() const { return region ? region->Data() + offset : nullptr; }
};

// A DMA buffer: RAM-like storage visible to the devices at `physical`.
struct DmaBuffer {
  std::shared_ptr<RamRegion> region;
  uint32_t physical = 0;
  explicit operator bool() const { return region != nullptr; }
};

class Board {
 public:
  virtual ~Board() = default;

  // Builds the devices that the board profile names. False, with a message, when the profile
  // cannot be read or names a device that cannot be built; the board then stays off.
  virtual bool PowerOn(std::string* error = nullptr) = 0;
  virtual void PowerOff() = 0;
  virtual bool IsPoweredOn() const = 0;
  // The platform's listener (one at a time; null for none).
  virtual void SetListener(BoardListener* listener) = 0;

  // Holds the bus for a run of accesses by this thread (recursive). A board of the device host
  // may lose a hold that its program kept idle or too long: LockBus and UnlockBus are then false
  // (ERROR_BUS_RESET), and so is every access of the thread until it has let go of every hold it
  // took, so that the rest of its run never reaches the board without the bus.
  virtual bool LockBus() = 0;
  virtual bool UnlockBus() = 0;

  virtual uint32_t ReadMemory(uint32_t address, unsigned width) = 0;
  virtual void WriteMemory(uint32_t address, unsigned width, uint32_t value) = 0;
  // The RAM-like storage behind [address, address + size) when one RAM window holds all of it;
  // empty for registers, for nothing and for ranges that cross windows.
  virtual RamView FindRam(uint32_t address, uint32_t size) = 0;

  virtual uint32_t ReadPort(uint32_t port, unsigned width) = 0;
  virtual void WritePort(uint32_t port, unsigned width, uint32_t value) = 0;

  // Configuration space of a PCI function, reached directly (the HAL's bus-data calls). An
  // access stays within one aligned 32-bit register; others read all ones.
  virtual uint32_t ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                              unsigned width) = 0;
  virtual void WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                           unsigned width, uint32_t value) = 0;

  // Zeroed DMA memory of at least `length` bytes at a page-aligned physical address; empty when
  // the board is off or the memory is exhausted.
  virtual DmaBuffer AllocateDmaBuffer(uint32_t length) = 0;
  // Takes the buffer off the bus; storage still referenced by the caller stays valid.
  virtual bool FreeDmaBuffer(uint32_t physical) = 0;

  // Moves the world around the board (a named control of its models: a key, a battery, the
  // scene). False with the reason for an unknown name or a bad value; a board without controls
  // refuses every name.
  virtual bool SetControl(const std::string& name, const std::string& value, std::string* error) {
    if (error) *error = "no board";
    return false;
  }
};

// The value of a read where nothing answers.
constexpr uint32_t AllOnes(unsigned width) {
  return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

constexpr bool IsValidWidth(unsigned width) { return width == 1 || width == 2 || width == 4; }

}  // namespace sim
