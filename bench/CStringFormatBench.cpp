// CString::Format next to the C library's snprintf on the formats the instrument's screens
// print most: a labelled reading, a register in hex, a fraction of counts.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Platform/Win32.h"

namespace {

// The readings both arms print, in turn: each arm formats the same values whatever its
// iteration count, so the two produce texts of the same lengths.
constexpr double kGains[] = {0.0, 6.25, 12.5, 24.75, 36.0, 48.5, 60.25, 80.0};
constexpr size_t kGainCount = sizeof(kGains) / sizeof(kGains[0]);

void CStringReading(benchmark::State& state) {
  CString text;
  size_t i = 0;
  for (auto _ : state) {
    text.Format(_T("%s: %.2f dB"), _T("Gain"), kGains[i++ % kGainCount]);
    benchmark::DoNotOptimize(text.GetString());
  }
}

void SnprintfReading(benchmark::State& state) {
  char text[64];
  size_t i = 0;
  for (auto _ : state) {
    std::snprintf(text, sizeof(text), "%s: %.2f dB", "Gain", kGains[i++ % kGainCount]);
    benchmark::DoNotOptimize(text);
  }
}

void CStringRegister(benchmark::State& state) {
  CString text;
  unsigned value = 0xBEEF;
  for (auto _ : state) {
    text.Format(_T("%08X"), value++);
    benchmark::DoNotOptimize(text.GetString());
  }
}

void SnprintfRegister(benchmark::State& state) {
  char text[64];
  unsigned value = 0xBEEF;
  for (auto _ : state) {
    std::snprintf(text, sizeof(text), "%08X", value++);
    benchmark::DoNotOptimize(text);
  }
}

void CStringFraction(benchmark::State& state) {
  CString text;
  int done = 0;
  for (auto _ : state) {
    text.Format(_T("%d/%d"), done++ & 1023, 1024);
    benchmark::DoNotOptimize(text.GetString());
  }
}

void SnprintfFraction(benchmark::State& state) {
  char text[64];
  int done = 0;
  for (auto _ : state) {
    std::snprintf(text, sizeof(text), "%d/%d", done++ & 1023, 1024);
    benchmark::DoNotOptimize(text);
  }
}

// A fresh CString each time, as a temporary label costs in a paint handler.
void CStringFreshLabel(benchmark::State& state) {
  int channel = 0;
  for (auto _ : state) {
    CString text;
    text.Format(_T("Channel %d: %s"), channel++ & 31, _T("active"));
    benchmark::DoNotOptimize(text.GetString());
  }
}

}  // namespace

BENCHMARK(CStringReading);
BENCHMARK(SnprintfReading);
BENCHMARK(CStringRegister);
BENCHMARK(SnprintfRegister);
BENCHMARK(CStringFraction);
BENCHMARK(SnprintfFraction);
BENCHMARK(CStringFreshLabel);
