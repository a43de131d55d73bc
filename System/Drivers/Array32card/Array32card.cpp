// The 32-channel phased-array module's stream driver, prefix P32: one device, P321:, whose
// ReadFile and WriteFile reach the board-memory window selected by I/O control.
#include "Platform/Kernel/WinTypes.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

acqdriver::ModuleDriver& Driver() {
  static acqdriver::ModuleDriver driver([] { return std::make_unique<CPA32DriverContext>(); });
  return driver;
}

}  // namespace

// No log file is removed at start: the driver owns none.
EXPORT DWORD P32_Init(LPCWSTR, LPCVOID) { return Driver().Init(); }
EXPORT BOOL P32_Deinit(DWORD deviceContext) { return Driver().Deinit(deviceContext); }
EXPORT DWORD P32_Open(DWORD deviceContext, DWORD, DWORD) { return Driver().Open(deviceContext); }
EXPORT BOOL P32_Close(DWORD openContext) { return Driver().Close(openContext); }
EXPORT DWORD P32_Read(DWORD openContext, LPVOID buffer, DWORD size) {
  return Driver().Read(openContext, buffer, size);
}
EXPORT DWORD P32_Write(DWORD openContext, LPCVOID buffer, DWORD size) {
  return Driver().Write(openContext, buffer, size);
}
EXPORT DWORD P32_Seek(DWORD openContext, long distance, WORD method) {
  return Driver().Seek(openContext, distance, method);
}
EXPORT BOOL P32_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                          DWORD outSize, PDWORD returned) {
  return Driver().IoControl(openContext, code, in, inSize, out, outSize, returned);
}
EXPORT void P32_PowerUp(DWORD) {}
EXPORT void P32_PowerDown(DWORD) {}
