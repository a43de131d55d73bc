// A module of the test image, loaded by its platform name.
#include "Platform/Kernel/Module.h"

extern "C" __attribute__((visibility("default"))) int TestModuleAnswer(int x) { return x * 2 + 1; }

// Reports the module's own handle as the loader gave it to the caller.
extern "C" __attribute__((visibility("default"))) HMODULE TestModuleSelf() {
  return platform::ModuleFromAddress(reinterpret_cast<const void*>(&TestModuleAnswer));
}
