// A library of the tests linked by name, as the system's libraries are linked into its programs.
#include "Platform/Kernel/MessageTable.h"
#include "Platform/Kernel/Module.h"

extern "C" __attribute__((visibility("default"))) HMODULE TestLinkedLibrarySelf() {
  return platform::ModuleFromAddress(platform::CodeAddress(&TestLinkedLibrarySelf));
}

namespace {
const platform::MessageTableEntry kMessages[] = {
    {0xA0040401u, u"Linked library message %1."},
};
const platform::ModuleMessageTable s_messages(kMessages);
}  // namespace
