// A module of the test image, loaded by its platform name.
#include "Platform/Kernel/MessageTable.h"
#include "Platform/Kernel/Module.h"

extern "C" __attribute__((visibility("default"))) int TestModuleAnswer(int x) { return x * 2 + 1; }

// Reports the module's own handle as the loader gave it to the caller.
extern "C" __attribute__((visibility("default"))) HMODULE TestModuleSelf() {
  return platform::ModuleFromAddress(platform::CodeAddress(&TestModuleAnswer));
}

namespace {
// The module's message table, found through the handle its loader gives out.
const platform::MessageTableEntry kMessages[] = {
    {0xA0040301u, u"Channel %1!d! of %2 is not calibrated."},
};
const platform::ModuleMessageTable s_messages(kMessages);
}  // namespace
