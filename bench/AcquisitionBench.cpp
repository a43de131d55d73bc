// The acquisition engine's storage paths next to the plain memory and file operations they
// stand beside: laying out the primary storage again for a new acquisition (goal: at most twice
// the time to zero the bytes used) and exporting a storage array into a data file (goal: at
// least half the speed of writing the same bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Application/Acqengine/tests/AcqengineTestSupport.h"

namespace {

constexpr unsigned long kMB = 0x100000;

// The engine without threads that the engine's tests use, over 512 MB of RAM (300 MB storage).
class StorageEngine : public acq_test::StillEngine {
 public:
  StorageEngine() {
    SetAvailable(0x12C00000, 512ULL * kMB);
    SetPatch(1000, 1);
  }
};

void BM_PrepareAgain(benchmark::State& state) {
  StorageEngine engine;
  const unsigned long used = static_cast<unsigned long>(state.range(0)) * kMB;
  engine.CreatePrimaryStorage(used);
  std::memset(engine.PrimaryStorage(), 1, used);  // as the previous acquisition left it
  for (auto _ : state) benchmark::DoNotOptimize(engine.CreatePrimaryStorage(used));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_PrepareAgain)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ZeroUsedBytes(benchmark::State& state) {
  const size_t used = static_cast<size_t>(state.range(0)) * kMB;
  std::vector<char> bytes(used, 1);
  for (auto _ : state) {
    std::memset(bytes.data(), 0, used);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_ZeroUsedBytes)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ExportDataSection(benchmark::State& state) {
  StorageEngine engine;
  const unsigned long used = static_cast<unsigned long>(state.range(0)) * kMB;
  engine.CreatePrimaryStorage(used);
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.WritePrimaryBuffer(engine.PrimaryStorage(), 0, file, nullptr, used, 36, 8, nullptr));
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_ExportDataSection)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PlainFileWrite(benchmark::State& state) {
  const size_t used = static_cast<size_t>(state.range(0)) * kMB;
  std::vector<char> bytes(used, 1);
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, used, file));
    std::fflush(file);
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * used);
}
BENCHMARK(BM_PlainFileWrite)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
