// What the acoustic scene costs the DSP model: one context's A-scan for a 16-element law over the
// default plate, once its picture is kept (an add of the noise, per cycle while nothing moves),
// next to a plain copy of the same bytes; the picture itself, drawn when the law or the scene
// changes; and a new probe position for sixteen contexts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <vector>

#include "Simulator/Scene/AcousticScene.h"

namespace {

// Elements 0-15, delays rising by 12.5 ns (0.1 ns units).
constexpr sim::EchoElement kLaw[16] = {{0, 0},     {1, 125},   {2, 250},   {3, 375},  {4, 500},   {5, 625},
                                       {6, 750},   {7, 875},   {8, 1000},  {9, 1125}, {10, 1250}, {11, 1375},
                                       {12, 1500}, {13, 1625}, {14, 1750}, {15, 1875}};

sim::EchoRequest Request(uint32_t samples) {
  sim::EchoRequest request;
  request.samples = samples;
  request.gainTenthsDb = 200;
  request.transmit = kLaw;
  request.receive = kLaw;
  return request;
}

// Samples of 10 ns: 1024 is a 10 us A-scan (the 25 mm plate), 8192 the longest uncompressed one.
void BM_SteadyContext(benchmark::State& state) {
  sim::AcousticScene scene;
  sim::EchoRequest request = Request(static_cast<uint32_t>(state.range(0)));
  std::vector<float> out(request.samples);
  scene.Fill(request, out);
  for (auto _ : state) {
    scene.Fill(request, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * request.samples * sizeof(float));
}
BENCHMARK(BM_SteadyContext)->Arg(1024)->Arg(8192);

void BM_CopyOfTheSameBytes(benchmark::State& state) {
  std::vector<float> from(static_cast<size_t>(state.range(0)), 1.0f), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * sizeof(float));
}
BENCHMARK(BM_CopyOfTheSameBytes)->Arg(1024)->Arg(8192);

// Drawing the picture anew: every element pair of the law against every reflector.
void BM_PictureOfOneContext(benchmark::State& state) {
  sim::SceneDescription scene = sim::SceneDescription::Default();
  sim::BeamSetup beam;
  beam.samples = static_cast<uint32_t>(state.range(0));
  beam.gainDb = 20;
  for (uint16_t i = 0; i < 16; ++i) {
    beam.transmit.push_back({i, kLaw[i].delayTenthsNs / 10.0});
    beam.receive.push_back({i, kLaw[i].delayTenthsNs / 10.0});
  }
  std::vector<float> clean(beam.samples), noise(beam.samples);
  for (auto _ : state) {
    sim::AcousticScene::Render(scene, beam, 0, clean.data(), noise.data());
    benchmark::DoNotOptimize(clean.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * beam.samples * sizeof(float));
}
BENCHMARK(BM_PictureOfOneContext)->Arg(1024)->Arg(8192);

// What a new probe position costs a 16-context sequence: the holes' echoes drawn again for
// every context, the probe 0.1 mm further each time, to and fro over 40 mm.
void BM_NewPositionSixteenContexts(benchmark::State& state) {
  sim::SceneDescription description = sim::SceneDescription::Default();
  description.encoder = 1;
  description.positionX = -20;
  sim::AcousticScene scene(description);
  sim::EchoRequest request = Request(1024);
  std::vector<float> out(request.samples);
  int32_t direction = 1;
  for (auto _ : state) {
    if (request.encoder[0] + direction < 0 || request.encoder[0] + direction > 400) direction = -direction;
    request.encoder[0] += direction;
    for (uint32_t context = 0; context < 16; ++context) {
      request.context = context;
      scene.Fill(request, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16 * request.samples * sizeof(float));
}
BENCHMARK(BM_NewPositionSixteenContexts);

}  // namespace
