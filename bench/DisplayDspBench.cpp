// What the display DSP's drawing costs at each 30 ms refresh, through its own commands: the
// S-scan the host defines (0x202) over 128 beams of 512 samples, laid out and drawn by the DSP
// into its 640 x 400 pixels with and without interpolation, and the whole live view: the cycle's
// A-scans taken in, an A-scan, a B-scan taking its line and a 128-beam S-scan drawn, and the
// field copied to the video input (goal: at most 3 ms on one core, a tenth of the refresh, and
// no heap allocation). The yardstick beside them: one memcpy of the field's bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/AllocationCount.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspCycleSetup.h"

namespace {

constexpr unsigned kBeams = 128;
constexpr uint32_t kSamples = 512;
// The field as the video input port captures it: 480 lines of 720 pixels of 16 bits.
constexpr unsigned kFieldLines = 480;
constexpr unsigned kFieldLineBytes = 720 * 2;

std::vector<uint32_t> Palette(uint32_t port, uint32_t count) {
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

// The S-scan over the DSP's whole 640 x 400 pixels, range(0) = interpolation.
void BM_SScan640x400(benchmark::State& state) {
  Acquisition acquisition;
  sim::DisplayDsp& display = acquisition.display;
  const uint32_t interpolate = state.range(0) != 0 ? 1 : 0;
  if (!display.Take(0x101, std::vector<uint32_t>{0, 0, 0, 640, 400, 0}) || !display.Take(0x103, Palette(0, 256)) ||
      !display.Take(0x202, std::vector<uint32_t>{0, 0, 0, kBeams - 1, 1, interpolate})) {
    state.SkipWithError("the DSP refused the S-scan");
    return;
  }
  acquisition.Step();
  int64_t lit = 0;
  for (unsigned y = 0; y < 400; ++y)
    for (unsigned x = 0; x < 640; ++x) lit += display.Pixel(x, y) != 0;
  if (lit == 0) {
    state.SkipWithError("the S-scan drew nothing");
    return;
  }
  state.counters["pixels_lit"] = static_cast<double>(lit);
  for (auto _ : state) {
    acquisition.Step();
    benchmark::DoNotOptimize(display.Frame());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 400);
}
BENCHMARK(BM_SScan640x400)->ArgName("interpolate")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One refresh of the live view: A-scan 320 x 200 over B-scan 320 x 200 on the left, the
// interpolated true-depth S-scan 320 x 400 on the right, then the field to the video input.
void BM_Refresh(benchmark::State& state) {
  Acquisition acquisition;
  sim::DisplayDsp& display = acquisition.display;
  bool taken = display.Take(0x101, std::vector<uint32_t>{0, 0, 0, 320, 200, 0}) &&
               display.Take(0x101, std::vector<uint32_t>{1, 0, 200, 320, 200, 0}) &&
               display.Take(0x101, std::vector<uint32_t>{2, 320, 0, 320, 400, 0}) &&
               display.Take(0x103, Palette(0, 12)) && display.Take(0x103, Palette(1, 256)) &&
               display.Take(0x103, Palette(2, 256));
  const std::vector<uint32_t> ascan = {0, 0, 1, 64, 1, 1, 1000, 0, 3, 2, 0, 6, 4,
                                       5, 1, 8,  9, 10, 11,  3, 0, 1, 0, 1, 1, 1};
  taken = taken && display.Take(0x201, ascan) && display.Take(0x206, std::vector<uint32_t>{1, 1, 64, 3, 1, 1}) &&
          display.Take(0x202, std::vector<uint32_t>{2, 2, 0, kBeams - 1, 1, 1});
  if (!taken || display.ViewPorts() != 3) {
    state.SkipWithError("the DSP refused the live view");
    return;
  }
  std::vector<uint8_t> field(size_t{kFieldLines} * kFieldLineBytes);
  acquisition.Step();
  display.CopyField(field.data(), kFieldLines, kFieldLineBytes);
  const unsigned long long before = HeapAllocations();
  for (auto _ : state) {
    acquisition.Step();
    display.CopyField(field.data(), kFieldLines, kFieldLineBytes);
    benchmark::DoNotOptimize(field.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocations_per_refresh"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

// The yardstick: the field's bytes copied with one memcpy.
void BM_MemcpyOfTheField(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kFieldLines} * kFieldLineBytes, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_MemcpyOfTheField)->Unit(benchmark::kMicrosecond);

}  // namespace
