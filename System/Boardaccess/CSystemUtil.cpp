#include "System/Boardaccess/CSystemUtil.h"

#include <cstdint>
#include <cstring>

#include "Platform/Devices/BusLock.h"
#include "Platform/Devices/PhysicalMemory.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Kernel/Thread.h"

namespace {

constexpr DWORD kConfigAddress = 0xCF8;
constexpr DWORD kConfigData = 0xCFC;
constexpr DWORD kSlots = 32;
constexpr WORD kCompanion = 0x0500;
constexpr DWORD kGx1Index = 0x22;
constexpr DWORD kGx1Data = 0x23;

// Interrupt lines by slot (9 to 15) and pin (A to D); 255 is none.
constexpr BYTE kRouting[7][4] = {
    {15, 10, 9, 11}, {11, 15, 10, 9}, {9, 11, 15, 10}, {10, 9, 11, 15},
    {11, 9, 10, 255}, {9, 255, 255, 255}, {10, 255, 255, 255},
};

BYTE RoutedLine(DWORD slot, BYTE pin) {
  if (slot < 9 || slot > 15 || pin < 1 || pin > 4) return 255;
  return kRouting[slot - 9][pin - 1];
}

DWORD ConfigAddressWord(DWORD slot, DWORD function, DWORD reg) {
  return 0x80000000u + slot * 2048 + function * 256 + (reg & 0xFC);
}

template <typename T>
T* Port(DWORD port) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(port));
}

}  // namespace

bool ReadPCIConfigDWord(DWORD slot, DWORD function, DWORD reg, DWORD* value) {
  if (slot >= kSlots || function > 7 || !value) return false;
  platform::BusLock bus;
  WRITE_PORT_ULONG(Port<ULONG>(kConfigAddress), ConfigAddressWord(slot, function, reg));
  *value = READ_PORT_ULONG(Port<ULONG>(kConfigData));
  return true;
}

bool WritePCIConfigByte(DWORD slot, DWORD function, DWORD reg, BYTE value) {
  if (slot >= kSlots || function > 7) return false;
  platform::BusLock bus;
  WRITE_PORT_ULONG(Port<ULONG>(kConfigAddress), ConfigAddressWord(slot, function, reg));
  WRITE_PORT_UCHAR(Port<UCHAR>(kConfigData + (reg & 3)), value);
  return true;
}

CSystemUtil::CSystemUtil() = default;

CSystemUtil::~CSystemUtil() {
  if (m_raisedThread) RestorePriority();
}

BYTE CSystemUtil::IOReadByte(DWORD port) { return READ_PORT_UCHAR(Port<UCHAR>(port)); }
WORD CSystemUtil::IOReadWord(DWORD port) { return READ_PORT_USHORT(Port<USHORT>(port)); }
DWORD CSystemUtil::IOReadDWord(DWORD port) { return READ_PORT_ULONG(Port<ULONG>(port)); }
void CSystemUtil::IOWrite(DWORD port, BYTE value) { WRITE_PORT_UCHAR(Port<UCHAR>(port), value); }
void CSystemUtil::IOWrite(DWORD port, WORD value) { WRITE_PORT_USHORT(Port<USHORT>(port), value); }
void CSystemUtil::IOWrite(DWORD port, DWORD value) { WRITE_PORT_ULONG(Port<ULONG>(port), value); }

bool CSystemUtil::AllocatePhysicalMemory(void** pointer, DWORD physical, DWORD size, bool) {
  if (!pointer) return false;
  DWORD offset = physical % 65536;
  BYTE* range = static_cast<BYTE*>(VirtualAlloc(nullptr, size + offset, MEM_RESERVE, PAGE_NOACCESS));
  if (!range) return false;
  if (!VirtualCopy(range, reinterpret_cast<void*>(static_cast<uintptr_t>((physical - offset) >> 8)),
                   size + offset, PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL)) {
    VirtualFree(range, 0, MEM_RELEASE);
    return false;
  }
  *pointer = range + offset;
  return true;
}

bool CSystemUtil::FreePhysicalMemory(void*& pointer, DWORD physical) {
  if (!pointer) return true;
  BYTE* range = static_cast<BYTE*>(pointer) - physical % 65536;
  if (!VirtualFree(range, 0, MEM_RELEASE)) return false;
  pointer = nullptr;
  return true;
}

WORD CSystemUtil::Get16BitsOffset(DWORD* address) {
  WORD low = static_cast<WORD>(*address & 0xFFFF);
  *address &= 0xFFFF0000u;
  return low;
}

// Physical reads and writes go through a window, so that they reach registers as well as
// memory; whole words first, then the bytes that are left.
bool CSystemUtil::ReadPhysicalMemory(DWORD physical, void* buffer, DWORD length) {
  if (!buffer || length == 0) return false;
  auto window = platform::MapPhysicalWindow(physical, length);
  if (!window) return false;
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD at = 0;
  for (; at + 4 <= length; at += 4) {
    DWORD word = window->Read32(at);
    std::memcpy(out + at, &word, 4);
  }
  for (; at < length; ++at) out[at] = window->Read8(at);
  return true;
}

bool CSystemUtil::WritePhysicalMemory(DWORD physical, const void* buffer, DWORD length) {
  if (!buffer || length == 0) return false;
  auto window = platform::MapPhysicalWindow(physical, length);
  if (!window) return false;
  const BYTE* in = static_cast<const BYTE*>(buffer);
  DWORD at = 0;
  for (; at + 4 <= length; at += 4) {
    DWORD word;
    std::memcpy(&word, in + at, 4);
    window->Write32(at, word);
  }
  for (; at < length; ++at) window->Write8(at, in[at]);
  return true;
}

bool CSystemUtil::ReadPhysicalMemory(DWORD physical, BYTE* value) {
  auto window = platform::MapPhysicalWindow(physical, 1);
  if (!window || !value) return false;
  *value = window->Read8(0);
  return true;
}

bool CSystemUtil::ReadPhysicalMemory(DWORD physical, WORD* value) {
  auto window = platform::MapPhysicalWindow(physical, 2);
  if (!window || !value) return false;
  *value = window->Read16(0);
  return true;
}

bool CSystemUtil::ReadPhysicalMemory(DWORD physical, DWORD* value) {
  auto window = platform::MapPhysicalWindow(physical, 4);
  if (!window || !value) return false;
  *value = window->Read32(0);
  return true;
}

bool CSystemUtil::WritePhysicalMemory(DWORD physical, BYTE value) {
  auto window = platform::MapPhysicalWindow(physical, 1);
  if (!window) return false;
  window->Write8(0, value);
  return true;
}

bool CSystemUtil::WritePhysicalMemory(DWORD physical, WORD value) {
  auto window = platform::MapPhysicalWindow(physical, 2);
  if (!window) return false;
  window->Write16(0, value);
  return true;
}

bool CSystemUtil::WritePhysicalMemory(DWORD physical, DWORD value) {
  auto window = platform::MapPhysicalWindow(physical, 4);
  if (!window) return false;
  window->Write32(0, value);
  return true;
}

bool CSystemUtil::SetHighestPriority() {
  if (m_raisedThread) return false;
  HANDLE thread = GetCurrentThread();
  DWORD quantum = CeGetThreadQuantum(thread);
  int priority = CeGetThreadPriority(thread);
  if (quantum != static_cast<DWORD>(-1) && priority != THREAD_PRIORITY_ERROR_RETURN &&
      CeSetThreadQuantum(thread, 0)) {
    if (CeSetThreadPriority(thread, 0)) {
      m_raisedThread = thread;
      m_savedPriority = priority;
      m_savedQuantum = quantum;
      m_bus = std::make_unique<platform::BusLock>();
      return true;
    }
    CeSetThreadQuantum(thread, quantum);
  }
  m_raisedThread = nullptr;
  m_savedPriority = 0;
  m_savedQuantum = 0;
  return false;
}

bool CSystemUtil::RestorePriority() {
  if (!m_raisedThread) return false;
  m_bus.reset();
  bool quantum = CeSetThreadQuantum(m_raisedThread, m_savedQuantum) != FALSE;
  bool priority = CeSetThreadPriority(m_raisedThread, m_savedPriority) != FALSE;
  m_raisedThread = nullptr;
  m_savedPriority = 0;
  m_savedQuantum = 0;
  return quantum && priority;
}

void CSystemUtil::SetPCIConfigRegister(DWORD slot, DWORD function, DWORD reg) {
  IOWrite(kConfigAddress, ConfigAddressWord(slot, function, reg));
}

DWORD CSystemUtil::ReadConfig(DWORD slot, DWORD function, DWORD reg, unsigned width) {
  if (!SetHighestPriority()) return 0;
  SetPCIConfigRegister(slot, function, reg);
  DWORD port = kConfigData + (reg & 3);
  DWORD value = width == 1 ? IOReadByte(port) : width == 2 ? IOReadWord(port) : IOReadDWord(port);
  RestorePriority();
  return value;
}

bool CSystemUtil::WriteConfig(DWORD slot, DWORD function, DWORD reg, unsigned width, DWORD value) {
  if (!SetHighestPriority()) return false;
  SetPCIConfigRegister(slot, function, reg);
  DWORD port = kConfigData + (reg & 3);
  if (width == 1) {
    IOWrite(port, static_cast<BYTE>(value));
  } else if (width == 2) {
    IOWrite(port, static_cast<WORD>(value));
  } else {
    IOWrite(port, value);
  }
  return RestorePriority();
}

BYTE CSystemUtil::ReadPCIConfigRegisterByte(DWORD slot, DWORD function, DWORD reg) {
  return static_cast<BYTE>(ReadConfig(slot, function, reg, 1));
}
WORD CSystemUtil::ReadPCIConfigRegisterWord(DWORD slot, DWORD function, DWORD reg) {
  return static_cast<WORD>(ReadConfig(slot, function, reg, 2));
}
DWORD CSystemUtil::ReadPCIConfigRegisterDWord(DWORD slot, DWORD function, DWORD reg) {
  return ReadConfig(slot, function, reg, 4);
}
bool CSystemUtil::WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, BYTE value) {
  return WriteConfig(slot, function, reg, 1, value);
}
bool CSystemUtil::WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, WORD value) {
  return WriteConfig(slot, function, reg, 2, value);
}
bool CSystemUtil::WritePCIConfigRegister(DWORD slot, DWORD function, DWORD reg, DWORD value) {
  return WriteConfig(slot, function, reg, 4, value);
}

DWORD CSystemUtil::RestartPlatform() {
  DWORD slot = 0;
  if (FindDeviceOnPCIBus(kCompanion, slot)) WritePCIConfigRegister(slot, 0, 0x44, static_cast<BYTE>(1));
  return 0;
}

bool CSystemUtil::FindDeviceOnPCIBus(WORD deviceId, DWORD& slot, DWORD firstSlot) {
  if (firstSlot >= kSlots) return false;
  for (slot = firstSlot; slot < kSlots; ++slot) {
    if (ReadPCIConfigRegisterWord(slot, 0, 2) == deviceId) return true;
  }
  return false;
}

bool CSystemUtil::FindPCIBaseAddress(DWORD& value, WORD& deviceId, BYTE& function, BYTE& reg,
                                     DWORD& mask) {
  DWORD slot = 0;
  if (!FindDeviceOnPCIBus(deviceId, slot, 0)) return false;
  value = ReadPCIConfigRegisterDWord(slot, function, reg) & ~mask;
  return true;
}

bool CSystemUtil::AllocatePciDevice(WORD deviceId, BYTE function, BYTE reg, DWORD address,
                                    DWORD& mask) {
  DWORD slot = 0;
  if (!FindDeviceOnPCIBus(deviceId, slot, 0)) return false;
  if ((ReadPCIConfigRegisterDWord(slot, function, reg) & ~mask) == address) return true;
  if (!FindDeviceOnPCIBus(deviceId, slot, 0)) return false;
  return AllocatePciDevice(slot, function, reg, address);
}

bool CSystemUtil::AllocatePciDevice(DWORD slot, BYTE function, BYTE reg, DWORD address) {
  if (ReadPCIConfigRegisterWord(slot, function, 0x00) == 0xFFFF) return false;
  if (ReadPCIConfigRegisterWord(slot, function, 0x0A) == 0x0604) return false;  // a bridge
  WritePCIConfigRegister(slot, function, 0x04, static_cast<WORD>(0));
  WritePCIConfigRegister(slot, function, reg, static_cast<DWORD>(0xFFFFFFFF));
  DWORD sizing = ReadPCIConfigRegisterDWord(slot, function, reg);
  if (sizing == 0) return false;
  bool io = (sizing & 1) != 0;
  DWORD sizeMask = sizing & (io ? ~0x3u : ~0xFu);
  if (io) sizeMask |= 0xFFFF0000u;  // I/O BARs may decode only 16 address bits
  DWORD size = ~sizeMask + 1;
  if (size == 0) return false;
  DWORD placed = (address + size - 1) & sizeMask;
  if (placed < address) return false;  // aligning passed 4 GiB
  if (io ? placed > 0xF000 : placed > 0xFEFFF000u) return false;
  WritePCIConfigRegister(slot, function, reg, placed);
  WritePCIConfigRegister(slot, function, 0x0C, static_cast<WORD>(0x4000));
  WritePCIConfigRegister(slot, function, 0x04, static_cast<WORD>(3));
  BYTE pin = ReadPCIConfigRegisterByte(slot, function, 0x3D);
  WritePCIConfigRegister(slot, function, 0x3C, RoutedLine(slot, pin));
  return true;
}

bool CSystemUtil::FindSuperIORegister(WORD& indexPort, WORD& dataPort) {
  DWORD slot = 0;
  if (!FindDeviceOnPCIBus(kCompanion, slot)) return false;
  DWORD base = ReadPCIConfigRegisterDWord(slot, 5, 0x10) & ~0x3Fu;
  switch ((IOReadDWord(base) >> 25) & 3) {
    case 2:
      indexPort = 0x2E;
      dataPort = 0x2F;
      return true;
    case 3:
      indexPort = 0x15C;
      dataPort = 0x15D;
      return true;
    default:
      return false;
  }
}

bool CSystemUtil::ReadSuperIORegister(BYTE reg, BYTE& value) {
  WORD index = 0, data = 0;
  if (!FindSuperIORegister(index, data) || !SetHighestPriority()) return false;
  IOWrite(index, reg);
  value = IOReadByte(data);
  return RestorePriority();
}

bool CSystemUtil::WriteSuperIORegister(BYTE reg, BYTE value) {
  WORD index = 0, data = 0;
  if (!FindSuperIORegister(index, data) || !SetHighestPriority()) return false;
  IOWrite(index, reg);
  IOWrite(data, value);
  return RestorePriority();
}

bool CSystemUtil::FindRTCBaseAddress(BYTE lowByteRegister, WORD& indexPort, WORD& dataPort) {
  BYTE low = 0;
  if (!WriteSuperIORegister(0x07, 0) || !ReadSuperIORegister(lowByteRegister, low)) return false;
  indexPort = low;
  dataPort = static_cast<WORD>(low + 1);
  return true;
}

bool CSystemUtil::FindRTCStandardBaseAddress(WORD& indexPort, WORD& dataPort) {
  return FindRTCBaseAddress(0x61, indexPort, dataPort);
}

bool CSystemUtil::FindRTCExtendedBaseAddress(WORD& indexPort, WORD& dataPort) {
  return FindRTCBaseAddress(0x63, indexPort, dataPort);
}

bool CSystemUtil::ReadRTCConfigRegister(BYTE reg, BYTE& value) {
  WORD index = 0, data = 0;
  if (!FindRTCStandardBaseAddress(index, data) || !SetHighestPriority()) return false;
  IOWrite(index, reg);
  value = IOReadByte(data);
  return RestorePriority();
}

bool CSystemUtil::WriteRTCConfigRegister(BYTE reg, BYTE value) {
  WORD index = 0, data = 0;
  if (!FindRTCStandardBaseAddress(index, data) || !SetHighestPriority()) return false;
  IOWrite(index, reg);
  IOWrite(data, value);
  return RestorePriority();
}

BYTE CSystemUtil::ReadGX1ConfigRegister(BYTE reg) {
  if (!SetHighestPriority()) return 0;
  IOWrite(kGx1Index, reg);
  BYTE value = IOReadByte(kGx1Data);
  RestorePriority();
  return value;
}

BYTE CSystemUtil::WriteGX1ConfigRegister(BYTE reg, BYTE value) {
  if (!SetHighestPriority()) return 0;
  IOWrite(kGx1Index, reg);
  IOWrite(kGx1Data, value);
  RestorePriority();
  return value;
}

DWORD CSystemUtil::GetGX1BaseAddress() {
  static const DWORD kBases[4] = {0, 0x40000000, 0x80000000, 0xC0000000};
  return kBases[ReadGX1ConfigRegister(0xB8) & 3];
}

bool CSystemUtil::GetFrameBufferBaseAddress(DWORD& address) {
  DWORD slot = 0;
  if (!FindDeviceOnPCIBus(kCompanion, slot)) return false;
  address = ReadPCIConfigRegisterDWord(slot, 4, 0x10);
  return true;
}

DWORD CSystemUtil::GetGPIOBaseAddress() {
  DWORD slot = 0;
  if (!FindDeviceOnPCIBus(kCompanion, slot)) return 0;
  return ReadPCIConfigRegisterDWord(slot, 0, 0x10) & ~0x1Fu;
}

bool CSystemUtil::AllocateWindows(WORD deviceId, const DWORD* addresses, int count) {
  for (int i = 0; i < count; ++i) {
    DWORD mask = 0;
    if (!AllocatePciDevice(deviceId, 0, static_cast<BYTE>(0x10 + 4 * i), addresses[i], mask))
      return false;
  }
  return true;
}

bool CSystemUtil::AllocateGFRN352() {
  static const DWORD kWindows[] = {0xD0D00000, 0xD0E00000};
  return AllocateWindows(0x0301, kWindows, 2);
}

bool CSystemUtil::AllocateGFRN419() {
  static const DWORD kWindows[] = {0xD0F00000, 0xD1000000, 0xD2000000};
  return AllocateWindows(0x0300, kWindows, 3);
}

bool CSystemUtil::AllocateGFRW652() {
  static const DWORD kWindows[] = {0xD0F00000, 0xD1000000, 0xD2000000};
  return AllocateWindows(0x0302, kWindows, 3);
}

bool CSystemUtil::AllocateGFRL283() {
  static const DWORD kWindows[] = {0xD2100000, 0xD2200000};
  return AllocateWindows(0x0303, kWindows, 2);
}

bool CSystemUtil::AllocateGFRW657() {
  static const DWORD kWindows[] = {0xD0F00000, 0xD1000000, 0xD2000000};
  return AllocateWindows(0x0304, kWindows, 3);
}

CSystemUtil::EResult CSystemUtil::Allocate(const eFPGA_ID& id) {
  switch (id) {
    case eFPGA_GFRN352:
      return AllocateGFRN352() ? eSuccess : eFailedGFRN352;
    case eFPGA_GFRN419: {
      bool placed = AllocateGFRN419();
      // The interface FPGA's bit 5 of this word is cleared whether or not it was placed.
      DWORD word = 0;
      ReadPhysicalMemory(0xD180000C, &word);
      WritePhysicalMemory(0xD180000C, static_cast<DWORD>(word & ~0x20u));
      return placed ? eSuccess : eFailedGFRN419;
    }
    case eFPGA_GFRW652:
      return AllocateGFRW652() ? eSuccess : eFailedGFRW652;
    case eFPGA_GFRL283:
      return AllocateGFRL283() ? eSuccess : eFailedGFRL283;
    case eFPGA_GFRW657:
      return AllocateGFRW657() ? eSuccess : eFailedGFRW657;
    default:
      return eUnknownFPGA;
  }
}
