#include "System/Boardservices/OneWire.h"

#include <cstring>
#include <memory>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardaccess/CSystemUtil.h"

#define EXPORT __attribute__((visibility("default")))

namespace {

constexpr DWORD kSubsystemId = 'V' | ('Q' << 8) | ('D' << 16);
constexpr DWORD kWindowSize = 0x100;
constexpr DWORD kConfigurationWindow = 0x800000;
constexpr DWORD kRegister = 0x50;

constexpr DWORD kSend = 1u << 16;
constexpr DWORD kReceive = 1u << 17;
constexpr DWORD kReset = 1u << 18;
constexpr DWORD kMode = 1u << 19;
constexpr DWORD kDone = 1u << 24;
constexpr DWORD kPresence = 1u << 25;

constexpr BYTE kReadRom = 0x33;
constexpr BYTE kSkipRom = 0xCC;

// Process-wide, as the bus has one user at a time.
struct Bus {
  std::shared_ptr<platform::PhysicalWindow> window;
  DWORD scanFrom = 0;
  bool open = false;
  DWORD count = 0;
  BYTE rom[8] = {};
};

Bus& State() {
  static Bus bus;
  return bus;
}

DWORD ReadRegister() { return State().window->Read32(kRegister); }
void WriteRegister(DWORD value) { State().window->Write32(kRegister, value); }

// Waits for the done bit; the master does the bus timing itself, so the first polls usually find
// it set. A master that never finishes fails the operation instead of hanging the caller.
bool WaitDone(DWORD* value) {
  DWORD start = GetTickCount();
  for (unsigned poll = 0;; ++poll) {
    *value = ReadRegister();
    if (*value & kDone) return true;
    if (GetTickCount() - start >= kOneWireTimeout) return false;
    if (poll >= 16) Sleep(1);
  }
}

bool ResetPulse(bool* presence) {
  DWORD value;
  WriteRegister(ReadRegister() | kReset);
  if (!WaitDone(&value)) return false;
  *presence = (value & kPresence) != 0;
  return true;
}

bool SendByte(BYTE byte) {
  DWORD value;
  WriteRegister((ReadRegister() & ~0xFFu) | byte);
  WriteRegister(ReadRegister() | kSend);
  return WaitDone(&value);
}

bool ReceiveByte(BYTE* byte) {
  DWORD value;
  WriteRegister(ReadRegister() | kReceive);
  if (!WaitDone(&value)) return false;
  *byte = static_cast<BYTE>(value >> 8);
  return true;
}

// Finds the module's interface FPGA by its subsystem identification and maps the configuration
// window where the bus master lies.
bool Locate() {
  Bus& bus = State();
  if (bus.window) return true;
  CSystemUtil util;
  for (DWORD slot = bus.scanFrom; slot < 32; ++slot) {
    if (util.ReadPCIConfigRegisterDWord(slot, 0, 0x2C) != kSubsystemId) continue;
    // A later call (after a failed mapping or a release) looks here first.
    bus.scanFrom = slot;
    DWORD bar = util.ReadPCIConfigRegisterDWord(slot, 0, 0x14) & ~0xFu;
    bus.window = platform::MapPhysicalWindow(bar | kConfigurationWindow, kWindowSize);
    return bus.window != nullptr;
  }
  // The interface FPGA may be configured later: the next call scans the whole bus again.
  bus.scanFrom = 0;
  return false;
}

bool Usable() { return State().window && State().open; }

}  // namespace

EXPORT DWORD OneWire_InitBus(DWORD* deviceCount) {
  Bus& bus = State();
  if (!Locate()) return 0;
  bus.count = 0;
  WriteRegister(ReadRegister() | kMode);
  if (ReadRegister() & kMode) WriteRegister(ReadRegister() & ~kMode);
  bool presence = false;
  if (ResetPulse(&presence) && presence && SendByte(kReadRom)) {
    BYTE rom[8];
    bool whole = true;
    for (BYTE& byte : rom) whole = whole && ReceiveByte(&byte);
    if (whole) {
      std::memcpy(bus.rom, rom, sizeof rom);
      bus.count = 1;
    }
  }
  bus.open = bus.count != 0;
  if (deviceCount) *deviceCount = bus.count;
  return bus.open ? 1 : 0;
}

EXPORT void OneWire_DeInitBus() {
  Bus& bus = State();
  bus.window.reset();
  bus.open = false;
}

EXPORT DWORD OneWire_GetSerialNumber(DWORD device, BYTE* romId) {
  Bus& bus = State();
  if (!Usable() || device >= bus.count || !romId) return 0;
  std::memcpy(romId, bus.rom, sizeof bus.rom);
  return 1;
}

EXPORT DWORD OneWire_SelectDevice(DWORD device) {
  Bus& bus = State();
  if (!Usable() || device >= bus.count) return 0;
  bool presence = false;
  if (!ResetPulse(&presence) || !presence) return 0;
  return SendByte(kSkipRom) ? 1 : 0;
}

EXPORT DWORD OneWire_ReadByte(BYTE* value) {
  BYTE byte;
  if (!Usable() || !value || !ReceiveByte(&byte)) return 0;
  *value = byte;
  return 1;
}

EXPORT DWORD OneWire_WriteByte(BYTE value) {
  if (!Usable()) return 0;
  return SendByte(value) ? 1 : 0;
}
