// A pulse on digital input 0 of the simulated main board, and the wait for the view to save.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/Devices/Control.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace sonoviewstest {

// Input 0 pressed and released; the view's thread pumped, bounded in real time, until `saves`
// is above `before` (the input's function reaches the view from the container's thread).
inline void PulseInput0UntilSaved(platform::WindowTestDriver& driver, sim::Control& control, const int& saves,
                                  int before = 0) {
  ASSERT_TRUE(control.Set("io.din0", "1"));
  ASSERT_TRUE(control.Set("io.din0", "0"));
  for (int i = 0; i < 2500 && saves == before; ++i) {
    driver.PumpUntilIdle();
    if (saves == before) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace sonoviewstest
