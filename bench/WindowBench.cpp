// Costs of the message paths every view takes: a direct send on the same thread, a post and its
// retrieval, and a send that another thread serves.
#include <benchmark/benchmark.h>

#include <thread>

#include "Platform/Win32.h"
#include "Platform/Window/WindowManager.h"

namespace {

LRESULT EchoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A fresh root, so that the benchmark's windows meet no other program's, and a window.
struct Bench {
  Bench() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &EchoProc;
    wc.lpszClassName = u"BenchWindow";
    RegisterClass(&wc);
    hwnd = CreateWindow(u"BenchWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~Bench() { DestroyWindow(hwnd); }
  platform::TemporaryRoot root;
  HWND hwnd;
};

void BM_SendMessageSameThread(benchmark::State& state) {
  Bench bench;
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(bench.hwnd, WM_USER, ++i, 0));
}
BENCHMARK(BM_SendMessageSameThread);

void BM_PostThenGetMessage(benchmark::State& state) {
  Bench bench;
  MSG msg;
  for (auto _ : state) {
    PostMessage(bench.hwnd, WM_USER, 1, 0);
    benchmark::DoNotOptimize(GetMessage(&msg, nullptr, 0, 0));
  }
}
BENCHMARK(BM_PostThenGetMessage);

void BM_SendMessageToAnotherThread(benchmark::State& state) {
  Bench bench;
  HWND target = nullptr;
  DWORD threadId = 0;
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread serving([&] {
    threadId = GetCurrentThreadId();
    target = CreateWindow(u"BenchWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetEvent(ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(target);
  });
  WaitForSingleObject(ready, INFINITE);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(target, WM_USER, ++i, 0));
  PostThreadMessage(threadId, WM_QUIT, 0, 0);
  serving.join();
  CloseHandle(ready);
}
BENCHMARK(BM_SendMessageToAnotherThread);

}  // namespace
