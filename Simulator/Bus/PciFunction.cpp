#include "Simulator/Bus/PciFunction.h"

#include "Platform/Devices/Board.h"

namespace sim {

PciFunction::PciFunction(const PciIdentity& identity) {
  Put(pci::kVendorId, 2, identity.vendorId);
  Put(pci::kDeviceId, 2, identity.deviceId);
  Put(pci::kRevision, 1, identity.revision);
  Put(pci::kClassCode, 2, identity.classCode & 0xFFFF);
  Put(pci::kClassCode + 2, 1, (identity.classCode >> 16) & 0xFF);
  Put(pci::kSubsystemVendorId, 2, identity.subsystemVendorId);
  Put(pci::kSubsystemId, 2, identity.subsystemId);
  Put(pci::kInterruptPin, 1, identity.interruptPin);
  // Command: I/O, memory, bus master, parity response, SERR# and interrupt disable.
  m_writable[pci::kCommand] = 0x47;
  m_writable[pci::kCommand + 1] = 0x05;
  // Status: the error bits are cleared by writing ones.
  m_clearOnOne[pci::kStatus + 1] = 0xF9;
  m_writable[pci::kCacheLineSize] = 0xFF;
  m_writable[pci::kLatencyTimer] = 0xFF;
  m_writable[pci::kInterruptLine] = 0xFF;
}

uint32_t PciFunction::Get(unsigned offset, unsigned width) const {
  uint32_t value = 0;
  for (unsigned i = 0; i < width; ++i) value |= uint32_t{m_config[offset + i]} << (8 * i);
  return value;
}

void PciFunction::Put(unsigned offset, unsigned width, uint32_t value) {
  for (unsigned i = 0; i < width; ++i) m_config[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool PciFunction::DeclareBar(unsigned index, uint32_t size, BarKind kind, bool prefetchable) {
  bool io = kind == BarKind::Io;
  bool powerOfTwo = size != 0 && (size & (size - 1)) == 0;
  if (index >= pci::kBarCount || !powerOfTwo || (io ? (size < 4 || size > 256) : size < 16)) {
    return false;
  }
  unsigned offset = pci::kBar0 + 4 * index;
  uint32_t typeBits = io ? 0x1 : (prefetchable ? 0x8 : 0x0);
  uint32_t writable = ~(size - 1) & (io ? ~0x3u : ~0xFu);
  Put(offset, 4, typeBits);
  for (unsigned i = 0; i < 4; ++i) m_writable[offset + i] = static_cast<uint8_t>(writable >> (8 * i));
  m_barSize[index] = size;
  return true;
}

uint32_t PciFunction::BarAddress(unsigned index) const {
  if (index >= pci::kBarCount || m_barSize[index] == 0) return 0;
  uint32_t value = Get(pci::kBar0 + 4 * index, 4);
  return value & ((value & 1) ? ~0x3u : ~0xFu);
}

uint32_t PciFunction::BarSize(unsigned index) const {
  return index < pci::kBarCount ? m_barSize[index] : 0;
}

uint16_t PciFunction::Command() const { return static_cast<uint16_t>(Get(pci::kCommand, 2)); }

uint8_t PciFunction::InterruptLine() const { return m_config[pci::kInterruptLine]; }

void PciFunction::SetStatusBits(uint16_t bits) {
  Put(pci::kStatus, 2, Get(pci::kStatus, 2) | bits);
}

void PciFunction::SetMultiFunction(bool multiFunction) {
  m_config[pci::kHeaderType] = multiFunction ? 0x80 : 0x00;
}

namespace {

bool IsRegisterAccess(unsigned offset, unsigned width) {
  return IsValidWidth(width) && offset < pci::kConfigSize && (offset & 3) + width <= 4;
}

}  // namespace

uint32_t PciFunction::ReadConfig(unsigned offset, unsigned width) {
  if (!IsRegisterAccess(offset, width)) return AllOnes(width);
  if (offset >= pci::kDeviceSpecific) return ReadDeviceSpecific(offset, width) & AllOnes(width);
  return Get(offset, width);
}

void PciFunction::WriteConfig(unsigned offset, unsigned width, uint32_t value) {
  if (!IsRegisterAccess(offset, width)) return;
  if (offset >= pci::kDeviceSpecific) {
    WriteDeviceSpecific(offset, width, value & AllOnes(width));
    return;
  }
  for (unsigned i = 0; i < width; ++i) {
    auto byte = static_cast<uint8_t>(value >> (8 * i));
    unsigned at = offset + i;
    uint8_t old = m_config[at];
    uint8_t updated = static_cast<uint8_t>((old & ~m_writable[at]) | (byte & m_writable[at]));
    m_config[at] = static_cast<uint8_t>(updated & ~(byte & m_clearOnOne[at]));
  }
  OnConfigWritten(offset, width);
}

}  // namespace sim
