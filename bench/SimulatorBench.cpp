// Cycle synthesis of the DSP model over the acoustic scene the board's DSP program installs: the
// default plate (two side-drilled holes and the back wall) under a 128-element probe coupled to
// encoder 1 at 10 counts a mm. Each context is a 16-element aperture of 512 8-bit points, gate A
// on the back wall; 16 contexts step the aperture along the probe, 64 and 256 also steer it.
// "steady" keeps the probe still; "moving" moves it 0.1 mm every cycle, to and fro over 40 mm
// across the holes, so that every cycle sees a new probe position. Goals: 16 contexts moving at
// ten times the module's data-rate limit (76.8 MB/s), 64 and 256 contexts at the limit itself
// (7.68 MB/s). "into the display" adds the display's copy of each cycle, as the acquisition's
// worker hands it over (an A-scan and a B-scan on time defined). "vs_memcpy" gives the rate over
// memcpy's for the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Platform/Devices/DspCommands.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"
#include "Simulator/Scene/AcousticScene.h"

namespace {

constexpr uint32_t kElements = 128;
constexpr int32_t kSweepCounts = 400;  // 40 mm at 10 counts a mm

sim::SceneDescription Scene() {
  sim::SceneDescription scene = sim::SceneDescription::Default();
  scene.elements = kElements;
  scene.encoder = 1;
  scene.countsPerMm = 10;
  scene.positionX = -20;
  return scene;
}

std::vector<sim::DspContextSetup> PhasedArraySetup(uint32_t contexts) {
  const sim::SceneDescription scene = Scene();
  std::vector<sim::DspContextSetup> setups(contexts);
  for (uint32_t c = 0; c < contexts; ++c) {
    sim::DspContextSetup& s = setups[c];
    s.context = c;
    s.ascan = true;
    s.rectification = 2;
    s.compression = 2;
    s.compressionIsFactor = true;
    s.range = 1024;
    s.listening = 1024;
    s.gainTenthsDb = 200;
    s.gates[1] = {true, 800, 100, 128, 0};
    // Apertures 7 elements apart; past the first 16 contexts each aperture steers from -30 to
    // +30 degrees, a plane wave on the module's 0.1 ns delay grid.
    uint32_t first = (c % 16) * 7;
    double degrees = contexts <= 16 ? 0 : -30 + 60.0 * (c / 16) / ((contexts - 1) / 16);
    double step = scene.pitch * std::sin(degrees * std::numbers::pi / 180) / scene.longitudinalVelocity * 1e4;
    for (uint32_t e = 0; e < 16; ++e) {
      double delay = step >= 0 ? e * step : (15 - e) * -step;
      sim::EchoElement element{static_cast<uint16_t>(first + e), static_cast<uint32_t>(std::lround(delay))};
      s.transmit.push_back(element);
      s.receive.push_back(element);
    }
  }
  return setups;
}

// Bytes a second that memcpy moves in blocks of a cycle, measured once per cycle size.
double MemcpyRate(size_t cycleBytes, uint32_t cyclesPerHalf) {
  std::vector<uint8_t> from(cycleBytes * cyclesPerHalf, 1), to(from.size());
  auto start = std::chrono::steady_clock::now();
  size_t moved = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200)) {
    for (uint32_t i = 0; i < cyclesPerHalf; ++i)
      std::memcpy(to.data() + i * cycleBytes, from.data() + i * cycleBytes, cycleBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    moved += from.size();
  }
  return static_cast<double>(moved) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CycleSynthesis(benchmark::State& state, bool moving, bool display = false) {
  const uint32_t contexts = static_cast<uint32_t>(state.range(0));
  sim::AcousticScene scene(Scene());
  sim::DspCycleSynthesizer synth(scene);
  synth.SetContexts(PhasedArraySetup(contexts));
  uint32_t ascanBytes = synth.AScanBytesPerCycle(), cscanBytes = synth.CScanBytesPerCycle();
  size_t cycleBytes = ascanBytes + cscanBytes;
  // A half of the common buffer (262128 bytes) holds this many cycles.
  uint32_t cyclesPerHalf = std::max<uint32_t>(1, static_cast<uint32_t>(262128 / cycleBytes));
  std::vector<uint8_t> ascan(static_cast<size_t>(ascanBytes) * cyclesPerHalf);
  std::vector<uint8_t> cscan(static_cast<size_t>(cscanBytes) * cyclesPerHalf);
  int32_t encoders[2] = {0, 0};
  int32_t direction = 1;
  uint64_t cycles = 0;
  sim::DisplayDsp screen;
  if (display) {
    screen.Take(dspcode::kViewPortDefine, std::vector<uint32_t>{0, 0, 0, 320, 200, 0});
    screen.Take(dspcode::kViewPortDefine, std::vector<uint32_t>{1, 320, 0, 320, 200, 0});
    std::vector<uint32_t> ascan(2 + sizeof(TDspAScanDefine) / 4, 0);
    ascan[1] = 0;
    screen.Take(dspcode::kAScanDefine, ascan);
    screen.Take(dspcode::kBScanDefine, std::vector<uint32_t>{1, 1, 0, 3, 1, 0});
  }
  const std::vector<sim::DspContextSetup> setups = PhasedArraySetup(contexts);
  for (auto _ : state) {
    uint32_t slot = static_cast<uint32_t>(cycles % cyclesPerHalf);
    if (moving) {
      if (encoders[0] + direction < 0 || encoders[0] + direction > kSweepCounts) direction = -direction;
      encoders[0] += direction;
    }
    synth.Synthesize(encoders, ascan.data() + slot * ascanBytes, cscan.data() + slot * cscanBytes);
    // A cycle a millisecond, as at a 1 kHz PRF.
    if (display) screen.TakeCycle(setups, ascan.data() + slot * ascanBytes, encoders, cycles);
    benchmark::ClobberMemory();
    ++cycles;
  }
  state.SetBytesProcessed(static_cast<int64_t>(cycles * cycleBytes));
  state.counters["vs_memcpy"] = benchmark::Counter(
      static_cast<double>(cycles * cycleBytes) / MemcpyRate(cycleBytes, cyclesPerHalf), benchmark::Counter::kIsRate);
}

void BM_CycleSynthesisSteady(benchmark::State& state) { CycleSynthesis(state, false); }
void BM_CycleSynthesisMoving(benchmark::State& state) { CycleSynthesis(state, true); }
BENCHMARK(BM_CycleSynthesisSteady)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CycleSynthesisMoving)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
void BM_CycleSynthesisMovingIntoTheDisplay(benchmark::State& state) { CycleSynthesis(state, true, true); }
BENCHMARK(BM_CycleSynthesisMovingIntoTheDisplay)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
