// The keyboard microcontroller's stream driver, prefix TKB: one device, TKB1: (KeyboardDevice.h).
#include <memory>

#include "Platform/Devices/StreamDriverContexts.h"
#include "Simulator/KeyboardDriver/KeyboardDevice.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Device = sim::KeyboardDevice;

// The one device and the files open on it.
platform::StreamDriverContexts<Device>& Contexts() {
  static platform::StreamDriverContexts<Device> contexts;
  return contexts;
}

}  // namespace

EXPORT DWORD TKB_Init(LPCWSTR, LPCVOID) {
  auto device = std::make_shared<Device>();
  if (!device->Start()) return 0;
  return Contexts().Init(device);
}

EXPORT BOOL TKB_Deinit(DWORD deviceContext) { return Contexts().Deinit(deviceContext); }

EXPORT DWORD TKB_Open(DWORD deviceContext, DWORD, DWORD) {
  const DWORD open = Contexts().Open(deviceContext);
  if (std::shared_ptr<Device> device = open ? Contexts().DeviceOf(deviceContext) : nullptr) device->Opened(open);
  return open;
}

EXPORT BOOL TKB_Close(DWORD openContext) {
  if (std::shared_ptr<Device> device = Contexts().Resolve(openContext).second) device->Closed(openContext);
  return Contexts().Close(openContext);
}

EXPORT BOOL TKB_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  return Contexts().IoControl(openContext, code, in, inSize, out, outSize, returned);
}

EXPORT void TKB_PowerUp(DWORD) {}
EXPORT void TKB_PowerDown(DWORD) {}
