// The drivers the platform loads when it boots: every subkey of HKLM\Drivers\BuiltIn that names a
// "Dll", activated as ActivateDeviceEx activates a key. Those with an "Order" come first, lowest
// first; the others follow; keys of one order load in the registry's order. Subkeys without a
// "Dll" hold other values of the platform (a driver's parameters) and are passed over.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

#define DEVLOAD_ORDER_VALNAME u"Order"
#define DEVLOAD_BUILTIN_KEY u"Drivers\\BuiltIn"

namespace platform {

struct BuiltInDriverFailure {
  std::u16string key;  // the driver's key under HKEY_LOCAL_MACHINE
  DWORD error = 0;     // ActivateDeviceEx's last error
};

// Activates the built-in drivers; a driver that cannot be activated does not keep the others
// from loading. The drivers that failed, in the order they were tried.
std::vector<BuiltInDriverFailure> LoadBuiltInDrivers();

}  // namespace platform
