// Reading a number from the registry: the settings code does it for every value it needs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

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
// the same moment. Arguments: processes, rounds each, and 1 for the instrument's durability (a
// sync to the disk at each commit) or 0 for a scratch root's. Any failed call, lost record or
// torn value fails the run. The largest size the write-ahead log reached and the database's size
// at the end are counted too: the instrument's flash is small.
namespace {

long long FileBytes(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

}  // namespace

static void BM_RegistryContention(benchmark::State& state) {
  auto processes = static_cast<int>(state.range(0));
  auto rounds = static_cast<int>(state.range(1));
  auto durability = state.range(2) ? platform::TemporaryRoot::Durability::LikeTheInstrument
                                   : platform::TemporaryRoot::Durability::Scratch;
  registry_test::ContentionResult total;
  long long largestLog = 0, database = 0;
  for (auto _ : state) {
    platform::TemporaryRoot root(durability);
    const std::string file = platform::PlatformStateDir() + "/registry.db";
    registry_test::ContentionResult result = registry_test::RunContention(processes, rounds);
    largestLog = std::max(largestLog, result.largestLogBytes);
    database = FileBytes(file);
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
  state.counters["largest_log_bytes"] = static_cast<double>(largestLog);
  state.counters["database_bytes"] = static_cast<double>(database);
  if (total.failures || total.lost || total.torn) {
    static std::string message;  // the error message must outlive the run
    message = std::to_string(total.failures) + " of " + std::to_string(total.calls) + " calls failed, " +
              std::to_string(total.lost) + " values lost, " + std::to_string(total.torn) + " torn";
    state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_RegistryContention)
    ->ArgNames({"processes", "rounds", "durable"})
    ->ArgsProduct({{1, 8}, {10000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
