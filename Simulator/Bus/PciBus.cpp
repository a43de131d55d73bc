#include "Simulator/Bus/PciBus.h"

#include "Platform/Devices/Board.h"

namespace sim {

bool PciBus::Attach(unsigned device, unsigned function, std::shared_ptr<PciFunction> pciFunction,
                    bool present) {
  if (device >= kSlots || function >= kFunctions || !pciFunction) return false;
  std::lock_guard guard(m_bus);
  Slot& slot = m_slots[device][function];
  if (slot.function) return false;
  slot.function = std::move(pciFunction);
  slot.present = present;
  UpdateMultiFunction(device);
  return true;
}

bool PciBus::Detach(unsigned device, unsigned function) {
  if (device >= kSlots || function >= kFunctions) return false;
  std::lock_guard guard(m_bus);
  Slot& slot = m_slots[device][function];
  if (!slot.function) return false;
  slot = Slot{};
  UpdateMultiFunction(device);
  return true;
}

bool PciBus::SetPresent(unsigned device, unsigned function, bool present) {
  if (device >= kSlots || function >= kFunctions) return false;
  std::lock_guard guard(m_bus);
  Slot& slot = m_slots[device][function];
  if (!slot.function) return false;
  slot.present = present;
  return true;
}

void PciBus::Clear() {
  std::lock_guard guard(m_bus);
  for (auto& device : m_slots) {
    for (auto& slot : device) slot = Slot{};
  }
  m_configAddress = 0;
}

void PciBus::UpdateMultiFunction(unsigned device) {
  bool others = false;
  for (unsigned f = 1; f < kFunctions; ++f) others = others || m_slots[device][f].function;
  if (m_slots[device][0].function) m_slots[device][0].function->SetMultiFunction(others);
}

PciFunction* PciBus::Present(unsigned bus, unsigned device, unsigned function) {
  if (bus != 0 || device >= kSlots || function >= kFunctions) return nullptr;
  Slot& slot = m_slots[device][function];
  return slot.present ? slot.function.get() : nullptr;
}

uint32_t PciBus::ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                            unsigned width) {
  std::lock_guard guard(m_bus);
  PciFunction* target = Present(bus, device, function);
  if (!target) return AllOnes(width);
  // The model may detach itself from inside its own hooks.
  std::shared_ptr<PciFunction> keep = m_slots[device][function].function;
  return keep->ReadConfig(offset, width);
}

void PciBus::WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                         unsigned width, uint32_t value) {
  std::lock_guard guard(m_bus);
  PciFunction* target = Present(bus, device, function);
  if (!target) return;
  std::shared_ptr<PciFunction> keep = m_slots[device][function].function;
  keep->WriteConfig(offset, width, value);
}

bool PciBus::DataTarget(uint32_t port, unsigned width, unsigned& device, unsigned& function,
                        unsigned& offset, unsigned& bus) const {
  if (port < kConfigDataPort || port > kConfigDataPort + 3 || !IsValidWidth(width)) return false;
  unsigned lane = port - kConfigDataPort;
  if (lane + width > 4 || !(m_configAddress & 0x80000000u)) return false;
  bus = (m_configAddress >> 16) & 0xFF;
  device = (m_configAddress >> 11) & 0x1F;
  function = (m_configAddress >> 8) & 0x7;
  offset = (m_configAddress & 0xFC) + lane;
  return true;
}

uint32_t PciBus::ReadMechanism1(uint32_t port, unsigned width) {
  std::lock_guard guard(m_bus);
  if (port == kConfigAddressPort && width == 4) return m_configAddress;
  unsigned bus, device, function, offset;
  if (!DataTarget(port, width, device, function, offset, bus)) return AllOnes(width);
  return ReadConfig(bus, device, function, offset, width);
}

void PciBus::WriteMechanism1(uint32_t port, unsigned width, uint32_t value) {
  std::lock_guard guard(m_bus);
  if (port == kConfigAddressPort && width == 4) {
    // Reserved bits 30..24 and the type bits 1..0 read back as zero.
    m_configAddress = value & 0x80FFFFFCu;
    return;
  }
  unsigned bus, device, function, offset;
  if (DataTarget(port, width, device, function, offset, bus)) {
    WriteConfig(bus, device, function, offset, width, value);
  }
}

}  // namespace sim
