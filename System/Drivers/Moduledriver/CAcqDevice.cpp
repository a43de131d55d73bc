/*
 * Helpers shared by module devices: status words are encoded, PCI base addresses are read into
 * m_baseAddresses, and physical memory is reached through mapped windows.
 */
#include "System/Drivers/Moduledriver/CAcqDevice.h"

#include "Platform/Devices/PciConfig.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"

CAcqDevice::CAcqDevice() = default;
CAcqDevice::~CAcqDevice() = default;

void CAcqDevice::SetStatus(DWORD reason) { m_status = reason ? kAcqStatusBase + reason : 0; }

std::shared_ptr<platform::PhysicalWindow> CAcqDevice::MapPhysical(DWORD address, DWORD size) {
  // A base address register that was never placed maps nothing.
  if (address == 0) return nullptr;
  return platform::MapPhysicalWindow(address, size);
}

void CAcqDevice::ReadBaseAddresses(unsigned device) {
  PCI_SLOT_NUMBER slot{};
  slot.u.bits.DeviceNumber = device;
  slot.u.bits.FunctionNumber = 0;
  for (unsigned i = 0; i < 6; ++i) {
    DWORD value = 0;
    // A short read counts as an unplaced register: the entry becomes 0, which MapPhysical refuses
    // to map.
    if (HalGetBusDataByOffset(PCIConfiguration, 0, slot.u.AsULONG, &value, 0x10 + 4 * i, 4) != 4)
      value = 0;
    m_baseAddresses[i] = value;
  }
}

DWORD CAcqDevice::ReadPhysical32(DWORD address) {
  // The window starts on a 64 KB boundary: address 0x12345678 maps 0x12340000 and reads offset
  // 0x5678.
  auto window = platform::MapPhysicalWindow(address & ~0xFFFFu, 0x10000);
  if (!window) return 0xFFFFFFFF;
  return window->Read32(address & 0xFFFF);
}
