// What a test window receives of the keyboard: key presses and releases, and the notifications
// drivers post in the WM_USER range, in the order they were dispatched.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Window/WindowManager.h"

namespace sim::testing {

struct Received {
  UINT message;
  WPARAM wParam;
};
inline std::vector<Received> g_received;

inline LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_MOUSEWHEEL ||
      (message >= WM_USER && message < 0x8000)) {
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

// A visible, focused window of its own class whose messages go to `procedure`, made a client of
// the keyboard driver's notifications; nullptr when either fails.
inline HWND OpenKeyClientWindow(HANDLE keyboard, const char16_t* className, WNDPROC procedure, RECT at) {
  WNDCLASS wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, className, u"", WS_POPUP | WS_VISIBLE, at.left, at.top, at.right - at.left,
                               at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  UpdateWindow(window);
  SetFocus(window);
  uint32_t windowKey = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  DWORD returned = 0;
  if (!DeviceIoControl(keyboard, IOCTL_KBD_ADD_CLIENT_NOTIFICATION, &windowKey, 4, nullptr, 0, &returned, nullptr)) {
    DestroyWindow(window);
    return nullptr;
  }
  g_received.clear();
  return window;
}

}  // namespace sim::testing
