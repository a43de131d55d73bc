// What the display DSP's drawing costs at each 30 ms refresh: an 800 x 400 sector S-scan from 128
// beams of 512 samples with interpolation, a 640 x 200 A-scan and a 640 x 200 B-scan taking its
// line of the cycle (goal: at most 3 ms on one core, a tenth of the refresh, and no heap
// allocation), and the S-scan alone with and without interpolation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

#include "bench/AllocationCount.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/ScanPainters.h"

namespace {

constexpr unsigned kBeams = 128;
constexpr uint32_t kSamples = 512;

// 128 beams from -45 to +45 degrees out of one exit point, 512 samples of 40 ns each.
struct Sector {
  Sector() : pixels(800 * 400), levels(kBeams, std::vector<uint8_t>(kSamples)) {
    std::vector<sim::SScanBeam> beams(kBeams);
    for (unsigned b = 0; b < kBeams; ++b) {
      beams[b].angle = (-45.0 + 90.0 * b / (kBeams - 1)) * std::numbers::pi / 180;
      for (uint32_t s = 0; s < kSamples; ++s) levels[b][s] = static_cast<uint8_t>((b * 7 + s * 3) & 0xFF);
      rows.push_back(levels[b].data());
    }
    painter.Layout(800, 400, true, 5.92, beams, sim::SampleWindow{0, 40, kSamples});
    for (unsigned i = 0; i < 257; ++i) palette[i] = static_cast<uint16_t>(i * 0x0821);
  }
  sim::PixelArea Area() { return {pixels.data(), 800, 800, 400}; }

  sim::SScanPainter painter;
  std::vector<uint16_t> pixels;
  std::vector<std::vector<uint8_t>> levels;
  std::vector<const uint8_t*> rows;
  uint16_t palette[257] = {};
};

void BM_SScan800x400(benchmark::State& state) {
  Sector sector;
  bool interpolate = state.range(0) != 0;
  for (auto _ : state) {
    sector.painter.Paint(sector.Area(), sector.rows, sector.palette, interpolate);
    benchmark::DoNotOptimize(sector.pixels.data());
  }
}
BENCHMARK(BM_SScan800x400)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::vector<uint32_t> Palette(uint32_t port, uint32_t count) {
  std::vector<uint32_t> words = {port, 0, count};
  for (uint32_t i = 0; i < 256; ++i) words.push_back(i < count ? i * 0x0101 : 0);
  return words;
}

// One refresh: the cycle's A-scans taken in (the B-scan's line), the A- and B-scan view ports
// drawn, the 800 x 400 S-scan painted.
void BM_Refresh(benchmark::State& state) {
  Sector sector;
  sim::DisplayDsp display;
  display.Take(0x101, std::vector<uint32_t>{0, 0, 0, 640, 200, 0});
  display.Take(0x101, std::vector<uint32_t>{1, 0, 200, 640, 200, 0});
  display.Take(0x103, Palette(0, 12));
  display.Take(0x103, Palette(1, 256));
  std::vector<uint32_t> ascan = {0, 0, 1, 64, 1, 1, 1000, 0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11, 3, 0, 1, 0, 1, 1, 1};
  display.Take(0x201, ascan);
  display.Take(0x206, std::vector<uint32_t>{1, 1, 64, 3, 1, 1});
  std::vector<sim::DspContextSetup> contexts(kBeams);
  for (unsigned b = 0; b < kBeams; ++b) {
    contexts[b].context = b;
    contexts[b].ascan = true;
    contexts[b].rectification = 2;
    contexts[b].compression = 4;
    contexts[b].compressionIsFactor = true;
    contexts[b].range = kSamples * 4;
    contexts[b].gates[1] = {true, 500, 400, 200, 0};
  }
  std::vector<uint8_t> cycle(size_t{kBeams} * kSamples);
  for (size_t i = 0; i < cycle.size(); ++i) cycle[i] = static_cast<uint8_t>((i * 13) & 0xFF);
  int32_t encoders[2] = {};
  uint64_t now = 0;
  display.TakeCycle(contexts, cycle.data(), encoders, now);
  display.Refresh(now);
  const unsigned long long before = HeapAllocations();
  for (auto _ : state) {
    display.TakeCycle(contexts, cycle.data(), encoders, now);
    display.Refresh(now += sim::DisplayDsp::kRefreshMilliseconds);
    sector.painter.Paint(sector.Area(), sector.rows, sector.palette, true);
    benchmark::DoNotOptimize(display.Frame());
    benchmark::DoNotOptimize(sector.pixels.data());
  }
  state.counters["allocations_per_refresh"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

}  // namespace
