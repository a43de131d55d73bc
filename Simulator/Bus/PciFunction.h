// One function of a PCI device: its 256-byte configuration space with the standard header
// (type 0). Identity, class code, revision, subsystem and interrupt pin are fixed; command,
// cache line size, latency timer and interrupt line are writable; status bits are cleared by
// writing ones; base address registers are sized the PCI way (writing all ones reads back the
// size mask with the type bits). A model derives from it to follow its BARs and command bits, or
// to give meaning to the device-specific part (0x40..0xFF), which otherwise reads 0.
//
// The configuration calls run with the board's bus lock held; a model reads BarAddress and the
// other fields from its handlers or under that lock.
#pragma once

#include <cstdint>

namespace sim {

struct PciIdentity {
  uint16_t vendorId = 0;
  uint16_t deviceId = 0;
  uint8_t revision = 0;
  uint32_t classCode = 0;  // base class << 16 | subclass << 8 | programming interface
  uint16_t subsystemVendorId = 0;
  uint16_t subsystemId = 0;
  uint8_t interruptPin = 0;  // 0 none, 1..4 INTA#..INTD#
};

enum class BarKind { Memory, Io };

// Offsets of the header fields.
namespace pci {
constexpr unsigned kVendorId = 0x00;
constexpr unsigned kDeviceId = 0x02;
constexpr unsigned kCommand = 0x04;
constexpr unsigned kStatus = 0x06;
constexpr unsigned kRevision = 0x08;
constexpr unsigned kClassCode = 0x09;
constexpr unsigned kCacheLineSize = 0x0C;
constexpr unsigned kLatencyTimer = 0x0D;
constexpr unsigned kHeaderType = 0x0E;
constexpr unsigned kBar0 = 0x10;
constexpr unsigned kSubsystemVendorId = 0x2C;
constexpr unsigned kSubsystemId = 0x2E;
constexpr unsigned kInterruptLine = 0x3C;
constexpr unsigned kInterruptPin = 0x3D;
constexpr unsigned kDeviceSpecific = 0x40;
constexpr unsigned kConfigSize = 0x100;
constexpr unsigned kBarCount = 6;

constexpr uint16_t kCommandIo = 0x0001;
constexpr uint16_t kCommandMemory = 0x0002;
constexpr uint16_t kCommandBusMaster = 0x0004;
}  // namespace pci

class PciFunction {
 public:
  explicit PciFunction(const PciIdentity& identity);
  virtual ~PciFunction() = default;
  PciFunction(const PciFunction&) = delete;
  PciFunction& operator=(const PciFunction&) = delete;

  // Declares BAR `index` of `size` bytes: a power of two, at least 16 for memory and between 4
  // and 256 for I/O. 32-bit BARs only. False for anything else.
  bool DeclareBar(unsigned index, uint32_t size, BarKind kind, bool prefetchable = false);
  // The base the software programmed, without the type bits; 0 for an undeclared BAR.
  uint32_t BarAddress(unsigned index) const;
  uint32_t BarSize(unsigned index) const;
  uint16_t Command() const;
  uint8_t InterruptLine() const;
  // Raises status bits (the software clears them by writing ones).
  void SetStatusBits(uint16_t bits);

  // An access stays inside one aligned 32-bit register of the space; others read all ones and
  // are dropped.
  uint32_t ReadConfig(unsigned offset, unsigned width);
  void WriteConfig(unsigned offset, unsigned width, uint32_t value);

 protected:
  // After a write to the header, with the new contents in place.
  virtual void OnConfigWritten(unsigned offset, unsigned width) {}
  virtual uint32_t ReadDeviceSpecific(unsigned offset, unsigned width) { return 0; }
  virtual void WriteDeviceSpecific(unsigned offset, unsigned width, uint32_t value) {}

 private:
  friend class PciBus;
  void SetMultiFunction(bool multiFunction);
  uint32_t Get(unsigned offset, unsigned width) const;
  void Put(unsigned offset, unsigned width, uint32_t value);

  uint8_t m_config[pci::kDeviceSpecific] = {};
  uint8_t m_writable[pci::kDeviceSpecific] = {};
  uint8_t m_clearOnOne[pci::kDeviceSpecific] = {};
  uint32_t m_barSize[pci::kBarCount] = {};
};

}  // namespace sim
