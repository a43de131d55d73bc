// A phased-array module driver of another version, for the version checks of the hardware
// initialisation and of the DSP link: it opens, and answers the version block with driver
// version 0xC1020300, or with the "TestVersion" of its driver key when a test wrote one.
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Registry/Registry.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT DWORD PHA_Init(LPCWSTR, LPCVOID) { return 1; }
EXPORT BOOL PHA_Deinit(DWORD) { return TRUE; }
EXPORT DWORD PHA_Open(DWORD, DWORD, DWORD) { return 1; }
EXPORT BOOL PHA_Close(DWORD) { return TRUE; }
EXPORT BOOL PHA_IOControl(DWORD, DWORD code, PBYTE, DWORD, PBYTE out, DWORD outSize, PDWORD returned) {
  if (code != kAcqIoVersionCheck || !out || outSize < 20) return FALSE;
  std::memset(out, 0, outSize);
  DWORD version = 0xC1020300;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW464", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueEx(key, u"TestVersion", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      version = value;
    RegCloseKey(key);
  }
  std::memcpy(out + 4, &version, sizeof version);
  if (returned) *returned = outSize;
  return TRUE;
}
