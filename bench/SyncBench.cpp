// Uncontended costs of the synchronisation the acquisition and display paths use every cycle.
#include <benchmark/benchmark.h>

#include "Platform/Win32.h"

static void BM_EventSetThenWait(benchmark::State& state) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  for (auto _ : state) {
    SetEvent(event);
    benchmark::DoNotOptimize(WaitForSingleObject(event, INFINITE));
  }
  CloseHandle(event);
}
BENCHMARK(BM_EventSetThenWait);

static void BM_WaitForAnyOfFourEvents(benchmark::State& state) {
  HANDLE events[4];
  for (HANDLE& e : events) e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  for (auto _ : state) {
    SetEvent(events[3]);
    benchmark::DoNotOptimize(WaitForMultipleObjects(4, events, FALSE, INFINITE));
  }
  for (HANDLE e : events) CloseHandle(e);
}
BENCHMARK(BM_WaitForAnyOfFourEvents);

static void BM_MutexWaitThenRelease(benchmark::State& state) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WaitForSingleObject(mutex, INFINITE));
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
}
BENCHMARK(BM_MutexWaitThenRelease);

static void BM_CriticalSectionEnterLeave(benchmark::State& state) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  for (auto _ : state) {
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
  }
  DeleteCriticalSection(&section);
}
BENCHMARK(BM_CriticalSectionEnterLeave);

static void BM_InterlockedIncrement(benchmark::State& state) {
  LONG volatile counter = 0;
  for (auto _ : state) benchmark::DoNotOptimize(InterlockedIncrement(&counter));
}
BENCHMARK(BM_InterlockedIncrement);
