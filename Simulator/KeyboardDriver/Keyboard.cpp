// The keyboard microcontroller's stream driver, prefix TKB: one device, TKB1: (KeyboardDevice.h).
#include <memory>

#include "Platform/Devices/DriverContexts.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/KeyboardDriver/KeyboardDevice.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Device = sim::KeyboardDevice;

// The one device and the files open on it.
struct Open {
  DWORD device;
};

platform::ContextTable<Device>& Devices() {
  static platform::ContextTable<Device> table;
  return table;
}
platform::ContextTable<Open>& Opens() {
  static platform::ContextTable<Open> table;
  return table;
}

}  // namespace

EXPORT DWORD TKB_Init(LPCWSTR, LPCVOID) {
  auto device = std::make_shared<Device>();
  if (!device->Start()) return 0;
  return Devices().Insert(device);
}

EXPORT BOOL TKB_Deinit(DWORD deviceContext) { return Devices().Remove(deviceContext) != nullptr; }

EXPORT DWORD TKB_Open(DWORD deviceContext, DWORD, DWORD) {
  if (!Devices().Find(deviceContext)) return 0;
  return Opens().Insert(std::make_shared<Open>(Open{deviceContext}));
}

EXPORT BOOL TKB_Close(DWORD openContext) { return Opens().Remove(openContext) != nullptr; }

EXPORT BOOL TKB_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  std::shared_ptr<Open> open = Opens().Find(openContext);
  std::shared_ptr<Device> device = open ? Devices().Find(open->device) : nullptr;
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return device->IoControl(code, in, inSize, out, outSize, returned);
}

EXPORT void TKB_PowerUp(DWORD) {}
EXPORT void TKB_PowerDown(DWORD) {}
