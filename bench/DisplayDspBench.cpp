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
#include "bench/DisplayDspLive.h"

namespace {

using livedsp::Acquisition;
using livedsp::kBeams;
using livedsp::kFieldLineBytes;
using livedsp::kFieldLines;
using livedsp::Palette;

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
  if (!livedsp::TakeLiveView(display)) {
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
