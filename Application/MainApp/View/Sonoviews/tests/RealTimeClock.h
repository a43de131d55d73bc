// The manual clock of a view's test moved on with real time, a millisecond at a time, for as long
// as the object lives: the menus stop, pause and resume the engine from the test's thread while
// the engine's thread polls the DSP between sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace sonoviewstest {

class RealTimeClock {
 public:
  explicit RealTimeClock(platform::WindowTestDriver& driver)
      : m_thread([this, &driver] {
          while (m_running) {
            driver.Clock().Advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~RealTimeClock() {
    m_running = false;
    m_thread.join();
  }
  RealTimeClock(const RealTimeClock&) = delete;
  RealTimeClock& operator=(const RealTimeClock&) = delete;

 private:
  std::atomic<bool> m_running{true};
  std::thread m_thread;
};

}  // namespace sonoviewstest
