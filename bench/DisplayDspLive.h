// The display DSP as a live view drives it: 128 beams from -45 to +45 degrees out of one probe,
// each of 512 samples, one cycle of their A-scans, and the layout of the live view's three ports.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspCycleSetup.h"

namespace livedsp {

constexpr unsigned kBeams = 128;
constexpr uint32_t kSamples = 512;
// The field as the video input port captures it: 480 lines of 720 pixels of 16 bits.
constexpr unsigned kFieldLines = 480;
constexpr unsigned kFieldLineBytes = 720 * 2;

inline std::vector<uint32_t> Palette(uint32_t port, uint32_t count) {
  std::vector<uint32_t> words = {port, 0, count};
  for (uint32_t i = 0; i < 256; ++i) words.push_back(i < count ? i * 0x0101 : 0);
  return words;
}

// The DSP with 128 beams from -45 to +45 degrees out of one probe, each of 512 samples, and one
// cycle of their A-scans.
struct Acquisition {
  Acquisition() : contexts(kBeams), cycle(size_t{kBeams} * kSamples) {
    for (uint32_t b = 0; b < kBeams; ++b) {
      const double angle = (-45.0 + 90.0 * b / (kBeams - 1)) * std::numbers::pi / 180;
      display.SetLaw(b, static_cast<int32_t>(std::lround(std::tan(angle) * 2048)), 0);
      contexts[b].context = b;
      contexts[b].ascan = true;
      contexts[b].rectification = 2;
      contexts[b].compression = 4;
      contexts[b].compressionIsFactor = true;
      contexts[b].range = kSamples * 4;
      contexts[b].gates[1] = {true, 500, 400, 200, 0};
    }
    for (size_t i = 0; i < cycle.size(); ++i) cycle[i] = static_cast<uint8_t>((i * 13) & 0xFF);
    display.Take(0x302, std::vector<uint32_t>{400});
  }
  void Step() {
    display.TakeCycle(contexts, cycle.data(), encoders, now);
    display.Refresh(now += sim::DisplayDsp::kRefreshMilliseconds);
  }

  sim::DisplayDsp display;
  std::vector<sim::DspContextSetup> contexts;
  std::vector<uint8_t> cycle;
  int32_t encoders[2] = {};
  uint64_t now = 0;
};

// The live view: A-scan 320 x 200 over B-scan 320 x 200 on the left, the interpolated
// true-depth S-scan 320 x 400 on the right.
inline bool TakeLiveView(sim::DisplayDsp& display) {
  bool taken = display.Take(0x101, std::vector<uint32_t>{0, 0, 0, 320, 200, 0}) &&
               display.Take(0x101, std::vector<uint32_t>{1, 0, 200, 320, 200, 0}) &&
               display.Take(0x101, std::vector<uint32_t>{2, 320, 0, 320, 400, 0}) &&
               display.Take(0x103, Palette(0, 12)) && display.Take(0x103, Palette(1, 256)) &&
               display.Take(0x103, Palette(2, 256));
  const std::vector<uint32_t> ascan = {0, 0, 1, 64, 1, 1, 1000, 0, 3, 2, 0, 6, 4,
                                       5, 1, 8,  9, 10, 11,  3, 0, 1, 0, 1, 1, 1};
  taken = taken && display.Take(0x201, ascan) && display.Take(0x206, std::vector<uint32_t>{1, 1, 64, 3, 1, 1}) &&
          display.Take(0x202, std::vector<uint32_t>{2, 2, 0, kBeams - 1, 1, 1});
  return taken && display.ViewPorts() == 3;
}

}  // namespace livedsp
