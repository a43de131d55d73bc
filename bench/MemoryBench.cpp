// What a program keeps resident of the memory its threads have freed: eight threads that each
// build and drop 28 MB of small blocks, as a document's tree is, and the resident set of the
// process afterwards beside what it was before.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "Platform/Win32.h"
#include "bench/Resident.h"

namespace {

constexpr int kThreads = 8;
// 120,000 blocks of 200 bytes (about a group of a setup document): some 28 MB of heap with the
// heap's own headers.
constexpr size_t kBlocksPerThread = 120000;
constexpr size_t kBlock = 200;

using bench_memory::ResidentBytes;

// Through the platform's heap, as the system's code allocates.
void BuildAndDrop() {
  std::vector<HLOCAL> blocks(kBlocksPerThread);
  for (HLOCAL& block : blocks) {
    block = LocalAlloc(LMEM_ZEROINIT, kBlock);
    benchmark::DoNotOptimize(block);
  }
  for (HLOCAL block : blocks) LocalFree(block);
}

void BM_ThreadsBuildAndDrop(benchmark::State& state) {
  const int64_t before = ResidentBytes();
  int64_t after = before;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(BuildAndDrop);
    for (std::thread& thread : threads) thread.join();
    after = ResidentBytes();
  }
  state.counters["resident_growth_mb"] = static_cast<double>(after - before) / (1 << 20);
}
BENCHMARK(BM_ThreadsBuildAndDrop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
