// The generic services on the acquisition's path: items through the circular buffer between a
// producer and a consumer, and a number read from the registry with its default.
#include <benchmark/benchmark.h>

#include <vector>

#include "Application/Foundation/Basekit/CCircularBuffer.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

void BM_CircularBufferItem(benchmark::State& state) {
  CCircularBuffer buffer(1024, static_cast<long>(state.range(0)), FALSE);
  std::vector<BYTE> item(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) {
    buffer.WriteItem(item.data());
    buffer.ReadItem(item.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CircularBufferItem)->Arg(64)->Arg(4096);

void BM_RegistryReadNumber(benchmark::State& state) {
  platform::TemporaryRoot root;
  CWindowsRegistry registry;
  registry.Write(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", u"SchemeIndex", DWORD{2});
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", u"SchemeIndex", DWORD{0}));
  }
}
BENCHMARK(BM_RegistryReadNumber);

// The registry read under it: the same value queried through a key opened once.
void BM_RegistryQueryNumber(benchmark::State& state) {
  platform::TemporaryRoot root;
  CWindowsRegistry registry;
  registry.Write(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", u"SchemeIndex", DWORD{2});
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return state.SkipWithError("no key");
  }
  for (auto _ : state) {
    DWORD value = 0, size = sizeof value;
    benchmark::DoNotOptimize(RegQueryValueEx(key, u"SchemeIndex", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    benchmark::DoNotOptimize(value);
  }
  RegCloseKey(key);
}
BENCHMARK(BM_RegistryQueryNumber);

}  // namespace
