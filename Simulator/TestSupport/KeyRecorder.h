// What a test window receives of the keyboard: key presses and releases, and the notifications
// drivers post in the WM_USER range, in the order they were dispatched.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "Platform/Window/WindowManager.h"

namespace sim::testing {

struct Received {
  UINT message;
  WPARAM wParam;
};
inline std::vector<Received> g_received;

inline LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || (message >= WM_USER && message < 0x8000)) {
    g_received.push_back({message, wParam});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Dispatches this thread's messages until `count` arrived or a bounded real time passed: drivers
// deliver from threads of their own.
inline bool PumpUntil(size_t count, int milliseconds = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (g_received.size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return g_received.size() >= count;
}

}  // namespace sim::testing
