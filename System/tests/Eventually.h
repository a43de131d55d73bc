#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Whether the condition comes true within the time, asked every tenth of a second.
inline bool Eventually(const std::function<bool()>& condition, int tenthsOfASecond = 150) {
  for (int i = 0; i < tenthsOfASecond; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}
