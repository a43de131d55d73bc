// What a test window receives of the keyboard: key presses and releases, and the notifications
// drivers post in the WM_USER range, in the order they were dispatched.
#pragma once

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

}  // namespace sim::testing
