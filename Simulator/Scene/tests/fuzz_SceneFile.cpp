// Scene files are written by hand and chosen from outside: no text may crash the parser, and
// whatever it accepts stays inside the limits the renderer relies on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Simulator/Scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto scene = sim::SceneFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (scene) {
    if (scene->elements < 1 || scene->elements > 128 || scene->reflectors.size() > sim::SceneFile::kMaxReflectors ||
        !(scene->shearVelocity < scene->longitudinalVelocity) || scene->elementWidth > scene->pitch) {
      __builtin_trap();
    }
    for (const auto& reflector : scene->reflectors) {
      if (!(reflector.depth > 0) || reflector.depth > scene->thickness) __builtin_trap();
    }
  }
  return 0;
}
