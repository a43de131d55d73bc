// The phased-array module's stream driver, prefix PHA: one device, PHA1:.
#include "Platform/Kernel/WinTypes.h"
#include "System/Drivers/Arraycard/CPABoard.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The driver is built on the first call, once even if callers race, and is then shared by the
// entries that forward to it. It receives a factory, not a finished board, so it decides when a
// CPABoard is made.
acqdriver::ModuleDriver& Driver() {
  static acqdriver::ModuleDriver driver([] { return std::make_unique<CPABoard>(); });
  return driver;
}

}  // namespace

// The original removed a "\Log.txt" it did not own here; nothing of the sort is done.
EXPORT DWORD PHA_Init(LPCWSTR, LPCVOID) { return Driver().Init(); }
// Deinit and Open take the device context, Close, Read, Write, Seek and IOControl the open
// context. Both are plain DWORDs, so the compiler cannot catch a mix-up.
EXPORT BOOL PHA_Deinit(DWORD deviceContext) { return Driver().Deinit(deviceContext); }
EXPORT DWORD PHA_Open(DWORD deviceContext, DWORD, DWORD) { return Driver().Open(deviceContext); }
EXPORT BOOL PHA_Close(DWORD openContext) { return Driver().Close(openContext); }
EXPORT DWORD PHA_Read(DWORD openContext, LPVOID buffer, DWORD size) {
  return Driver().Read(openContext, buffer, size);
}
EXPORT DWORD PHA_Write(DWORD openContext, LPCVOID buffer, DWORD size) {
  return Driver().Write(openContext, buffer, size);
}
EXPORT DWORD PHA_Seek(DWORD openContext, long distance, WORD method) {
  return Driver().Seek(openContext, distance, method);
}
EXPORT BOOL PHA_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                          DWORD outSize, PDWORD returned) {
  return Driver().IoControl(openContext, code, in, inSize, out, outSize, returned);
}
// Neither power entry reaches the driver, so no board state is saved or restored here.
EXPORT void PHA_PowerUp(DWORD) {}
EXPORT void PHA_PowerDown(DWORD) {}
