// A phased-array module driver of an older version, for the hardware initialisation's version
// check: it opens, and answers the version block with driver version 0xC1020300.
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/WinTypes.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT DWORD PHA_Init(LPCWSTR, LPCVOID) { return 1; }
EXPORT BOOL PHA_Deinit(DWORD) { return TRUE; }
EXPORT DWORD PHA_Open(DWORD, DWORD, DWORD) { return 1; }
EXPORT BOOL PHA_Close(DWORD) { return TRUE; }
EXPORT BOOL PHA_IOControl(DWORD, DWORD code, PBYTE, DWORD, PBYTE out, DWORD outSize, PDWORD returned) {
  if (code != kAcqIoVersionCheck || !out || outSize < 20) return FALSE;
  std::memset(out, 0, outSize);
  const DWORD version = 0xC1020300;
  std::memcpy(out + 4, &version, sizeof version);
  if (returned) *returned = outSize;
  return TRUE;
}
