// Reading a number from the registry: the settings code does it for every value it needs.
#include <benchmark/benchmark.h>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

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
