// The network device's I/O controls with random codes, lengths and bytes: adapter names fit the
// output they were given, and a rebind takes only a whole name.
#include <cstdint>

#include "Platform/Devices/tests/IoControlInput.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/PlatformDrivers/tests/StreamDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const bool keyMade = [] {
    HKEY key;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Comm\\PCI\\DP838151\\Parms\\TCPIP", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, &disposition) != ERROR_SUCCESS)
      __builtin_trap();
    RegCloseKey(key);
    return true;
  }();
  (void)keyMade;
  static const DWORD codes[] = {0x17002E, 0x17003A};  // rebind an adapter, the adapters' names
  static fuzzing::NetworkDriver network;
  fuzzing::IoControlInput call;
  if (!fuzzing::TakeIoControl(data, size, codes, call)) return 0;
  DWORD returned = 0;
  BOOL done = network.Call(call.code, call.In(), call.InSize(), call.Out(), call.OutSize(),
                           call.noReturned ? nullptr : &returned);
  if (done && !call.noReturned && returned > call.OutSize()) __builtin_trap();
  return 0;
}
