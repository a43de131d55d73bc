// The eddy-current scene is set from outside through a board control: no line may crash its
// parser, a refused line changes nothing, and whatever it accepts gives finite points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Simulator/Scene/EddyCurrentScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::EddyCurrentScene scene;
  std::string before = scene.Text();
  std::string error;
  if (!scene.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
    if (scene.Text() != before || error.empty()) __builtin_trap();
    return 0;
  }
  for (uint64_t cycle : {uint64_t{0}, uint64_t{1}, uint64_t{12345}, ~uint64_t{0} >> 1}) {
    for (unsigned channel : {0u, 63u}) {
      for (uint32_t frequency : {0u, 5u, 10000000u}) {
        sim::EddyCurrentPoint p = scene.Signal(cycle, channel, frequency);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
      }
    }
  }
  return 0;
}
