// The conventional UT module's stream driver, prefix UTS: one device, UTS1:.
#include "Platform/Kernel/WinTypes.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"
#include "System/Drivers/Pulsecard/CUTBoard.h"

// C linkage keeps the entry names unmangled, and default visibility exports them, so they can be
// looked up by name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The driver is built on the first call of any entry and then shared by all of them. It receives a
// factory, so a CUTBoard is made when the driver asks for one and not when the library loads.
acqdriver::ModuleDriver& Driver() {
  static acqdriver::ModuleDriver driver([] { return std::make_unique<CUTBoard>(); });
  return driver;
}

}  // namespace

// Both arguments are ignored; the result is the device context that UTS_Open and UTS_Deinit take.
EXPORT DWORD UTS_Init(LPCWSTR, LPCVOID) { return Driver().Init(); }
EXPORT BOOL UTS_Deinit(DWORD deviceContext) { return Driver().Deinit(deviceContext); }
EXPORT DWORD UTS_Open(DWORD deviceContext, DWORD, DWORD) { return Driver().Open(deviceContext); }
EXPORT BOOL UTS_Close(DWORD openContext) { return Driver().Close(openContext); }
EXPORT DWORD UTS_Read(DWORD openContext, LPVOID buffer, DWORD size) {
  return Driver().Read(openContext, buffer, size);
}
EXPORT DWORD UTS_Write(DWORD openContext, LPCVOID buffer, DWORD size) {
  return Driver().Write(openContext, buffer, size);
}
EXPORT DWORD UTS_Seek(DWORD openContext, long distance, WORD method) {
  return Driver().Seek(openContext, distance, method);
}
EXPORT BOOL UTS_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                          DWORD outSize, PDWORD returned) {
  return Driver().IoControl(openContext, code, in, inSize, out, outSize, returned);
}
// Power changes need no work here.
EXPORT void UTS_PowerUp(DWORD) {}
EXPORT void UTS_PowerDown(DWORD) {}
