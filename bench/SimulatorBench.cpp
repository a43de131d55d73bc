// Cycle synthesis of the DSP model: a 16-context phased-array setup of 512 8-bit points a
// context, gate A on the back wall, written cycle after cycle into a half of the common buffer.
// "steady" keeps the probe still (what the model measured is reused); "moving" moves it every
// cycle, so that every context is measured again from the echo source. The goal is ten times
// the module's data-rate limit (7.68 MB/s); "vs_memcpy" gives the rate over memcpy's for the
// same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"

namespace {

constexpr uint32_t kContexts = 16;
constexpr uint32_t kCyclesPerHalf = 29;  // what 262128 bytes hold of this setup

std::vector<sim::DspContextSetup> PhasedArraySetup() {
  std::vector<sim::DspContextSetup> contexts(kContexts);
  for (uint32_t c = 0; c < kContexts; ++c) {
    sim::DspContextSetup& s = contexts[c];
    s.context = c;
    s.ascan = true;
    s.rectification = 2;
    s.compression = 2;
    s.compressionIsFactor = true;
    s.range = 1024;
    s.listening = 1024;
    s.gainTenthsDb = 200;
    s.gates[1] = {true, 800, 100, 128, 0};
    for (uint32_t e = 0; e < 16; ++e) {
      s.transmit.push_back({static_cast<uint16_t>(c + e), 0});
      s.receive.push_back({static_cast<uint16_t>(c + e), 0});
    }
  }
  return contexts;
}

// Bytes a second that memcpy moves in cycle-sized blocks, measured once.
double MemcpyRate(size_t cycleBytes) {
  static double rate = [cycleBytes] {
    std::vector<uint8_t> from(cycleBytes * kCyclesPerHalf, 1), to(from.size());
    auto start = std::chrono::steady_clock::now();
    size_t moved = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200)) {
      for (uint32_t i = 0; i < kCyclesPerHalf; ++i)
        std::memcpy(to.data() + i * cycleBytes, from.data() + i * cycleBytes, cycleBytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
      moved += from.size();
    }
    return moved / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }();
  return rate;
}

void CycleSynthesis(benchmark::State& state, bool moving) {
  sim::BackWallEchoSource source;
  sim::DspCycleSynthesizer synth(source);
  synth.SetContexts(PhasedArraySetup());
  uint32_t ascanBytes = synth.AScanBytesPerCycle(), cscanBytes = synth.CScanBytesPerCycle();
  std::vector<uint8_t> ascan(static_cast<size_t>(ascanBytes) * kCyclesPerHalf);
  std::vector<uint8_t> cscan(static_cast<size_t>(cscanBytes) * kCyclesPerHalf);
  int32_t encoders[2] = {0, 0};
  uint64_t cycles = 0;
  for (auto _ : state) {
    uint32_t slot = static_cast<uint32_t>(cycles % kCyclesPerHalf);
    if (moving) ++encoders[0];
    synth.Synthesize(encoders, ascan.data() + slot * ascanBytes, cscan.data() + slot * cscanBytes);
    benchmark::ClobberMemory();
    ++cycles;
  }
  size_t cycleBytes = ascanBytes + cscanBytes;
  state.SetBytesProcessed(static_cast<int64_t>(cycles * cycleBytes));
  state.counters["vs_memcpy"] = benchmark::Counter(
      static_cast<double>(cycles * cycleBytes) / MemcpyRate(cycleBytes), benchmark::Counter::kIsRate);
}

void BM_CycleSynthesisSteady(benchmark::State& state) { CycleSynthesis(state, false); }
void BM_CycleSynthesisMoving(benchmark::State& state) { CycleSynthesis(state, true); }
BENCHMARK(BM_CycleSynthesisSteady);
BENCHMARK(BM_CycleSynthesisMoving);

}  // namespace
