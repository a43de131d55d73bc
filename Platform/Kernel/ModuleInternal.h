// What the kernel's parts learn about loaded binaries from the module table. Not part of the
// platform's interface: include it only from Platform/Kernel sources.
#pragma once

#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// The link-free host path of the binary whose image contains an address; empty when none does.
// Safe while a module is being loaded (it does not take the module table's lock).
std::string HostPathOfAddress(const void* address);

// The link-free host path of a loaded module (null: the program); empty for a handle that names
// no loaded module.
std::string ModuleHostPath(HMODULE module);

}  // namespace platform
