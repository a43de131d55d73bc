// What the kernel's parts learn about loaded binaries from the module table. Not part of the
// platform's interface: include it only from Platform/Kernel sources.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// The loader's identity of the binary whose image contains an address; null when none does.
// Safe while a module is being loaded (it does not take the module table's lock).
const void* LoadedImageOf(const void* address);

// The loader's identity of a loaded module (null: the program); null for a handle that names no
// loaded module. Equal to LoadedImageOf of any address inside the module.
const void* LoadedImageOfModule(HMODULE module);

}  // namespace platform
