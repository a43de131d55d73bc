// The eddy-current module's stream driver, prefix ECT: one device, ECT1: (EddyCurrentDevice.h).
#include <memory>

#include "Platform/Devices/StreamDriverContexts.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Device = sim::EddyCurrentDevice;

platform::StreamDriverContexts<Device>& Contexts() {
  static platform::StreamDriverContexts<Device> contexts;
  return contexts;
}

}  // namespace

EXPORT DWORD ECT_Init(LPCWSTR, LPCVOID) { return Contexts().Init(std::make_shared<Device>()); }

EXPORT BOOL ECT_Deinit(DWORD deviceContext) { return Contexts().Deinit(deviceContext); }

EXPORT DWORD ECT_Open(DWORD deviceContext, DWORD, DWORD) { return Contexts().Open(deviceContext); }

EXPORT BOOL ECT_Close(DWORD openContext) { return Contexts().Close(openContext); }

EXPORT BOOL ECT_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  return Contexts().IoControl(openContext, code, in, inSize, out, outSize, returned);
}

EXPORT void ECT_PowerUp(DWORD) {}
EXPORT void ECT_PowerDown(DWORD) {}
