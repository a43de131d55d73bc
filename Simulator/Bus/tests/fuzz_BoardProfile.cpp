// Board profiles come from files a user can edit: no text may crash the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Simulator/Bus/BoardProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto profile =
      sim::BoardProfile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (profile) {
    for (const auto& [key, value] : profile->Entries()) {
      if (profile->Get(key) != value) __builtin_trap();
    }
  }
  return 0;
}
