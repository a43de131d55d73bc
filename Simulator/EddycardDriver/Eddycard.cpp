// The eddy-current module's stream driver, prefix ECT: one device, ECT1: (EddyCurrentDevice.h).
#include <memory>

#include "Platform/Devices/DriverContexts.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Device = sim::EddyCurrentDevice;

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

EXPORT DWORD ECT_Init(LPCWSTR, LPCVOID) { return Devices().Insert(std::make_shared<Device>()); }

EXPORT BOOL ECT_Deinit(DWORD deviceContext) { return Devices().Remove(deviceContext) != nullptr; }

EXPORT DWORD ECT_Open(DWORD deviceContext, DWORD, DWORD) {
  if (!Devices().Find(deviceContext)) return 0;
  return Opens().Insert(std::make_shared<Open>(Open{deviceContext}));
}

EXPORT BOOL ECT_Close(DWORD openContext) { return Opens().Remove(openContext) != nullptr; }

EXPORT BOOL ECT_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  std::shared_ptr<Open> open = Opens().Find(openContext);
  std::shared_ptr<Device> device = open ? Devices().Find(open->device) : nullptr;
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return device->IoControl(code, in, inSize, out, outSize, returned);
}

EXPORT void ECT_PowerUp(DWORD) {}
EXPORT void ECT_PowerDown(DWORD) {}
