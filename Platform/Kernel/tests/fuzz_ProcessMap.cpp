// Whatever the process map holds (the host's /proc/<pid>/maps text), walking the application's
// space with VirtualQuery ends: every answer is a region that holds the address asked about.
#include <cstdint>
#include <string>

#include "Platform/Kernel/VirtualMemory.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr uintptr_t kLimit = 0x40000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::UseProcessMap(std::string(reinterpret_cast<const char*>(data), size), kLimit);
  uintptr_t address = 0;
  while (address < kLimit) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &region, sizeof region) != sizeof region) break;
    const uintptr_t base = reinterpret_cast<uintptr_t>(region.BaseAddress);
    Check(region.RegionSize > 0);
    Check(base <= address && address - base < region.RegionSize);
    address = base + region.RegionSize;
  }
  platform::MappedApplicationBytes();
  platform::UseHostProcessMap();
  return 0;
}
