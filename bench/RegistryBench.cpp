// Reading a number from the registry: the settings code does it for every value it needs.
#include <benchmark/benchmark.h>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/tests/RegistryContention.h"

static void BM_RegQueryValueExDword(benchmark::State& state) {
  platform::TemporaryRoot root;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", 0, nullptr, 0, 0,
                     nullptr, &key, nullptr) != ERROR_SUCCESS) {
    state.SkipWithError("cannot create the key");
    return;
  }
  const DWORD stored = 42;
  RegSetValueEx(key, u"LastUltrasoundAppModeUsed", 0, REG_DWORD,
                reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  for (auto _ : state) {
    DWORD value = 0, type = 0, size = sizeof value;
    LONG error = RegQueryValueEx(key, u"LastUltrasoundAppModeUsed", nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &size);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(value);
  }
  RegCloseKey(key);
}
BENCHMARK(BM_RegQueryValueExDword);

// Processes writing and reading one registry at once, from a fresh root that all of them open at
// the same moment, with the instrument's durability. Arguments: processes, rounds each. Any
// failed call, lost record or torn value fails the run.
static void BM_RegistryContention(benchmark::State& state) {
  auto processes = static_cast<int>(state.range(0));
  auto rounds = static_cast<int>(state.range(1));
  registry_test::ContentionResult total;
  for (auto _ : state) {
    platform::TemporaryRoot root(platform::TemporaryRoot::Durability::LikeTheInstrument);
    registry_test::ContentionResult result = registry_test::RunContention(processes, rounds);
    state.SetIterationTime(result.seconds);
    if (!result.ran) state.SkipWithError("a process did not finish");
    total.calls += result.calls;
    total.failures += result.failures;
    total.lost += result.lost;
    total.torn += result.torn;
    total.seconds += result.seconds;
  }
  state.counters["calls_per_s"] = static_cast<double>(total.calls) / total.seconds;
  state.counters["failures"] = static_cast<double>(total.failures);
  state.counters["lost"] = static_cast<double>(total.lost);
  state.counters["torn"] = static_cast<double>(total.torn);
  if (total.failures || total.lost || total.torn) state.SkipWithError("calls failed or values were lost or torn");
}
BENCHMARK(BM_RegistryContention)
    ->ArgNames({"processes", "rounds"})
    ->Args({1, 10000})
    ->Args({8, 10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
