// Any text given to the seed parser is either translated or refused with a line: never a crash.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Registry/RegistrySeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::RegistrySeedEntry> entries;
  platform::RegistrySeedResult result =
      platform::ParseRegistrySeed(std::string_view(reinterpret_cast<const char*>(data), size), entries);
  if (!result.ok() && result.line == 0 && result.message.empty()) __builtin_trap();
  return 0;
}
