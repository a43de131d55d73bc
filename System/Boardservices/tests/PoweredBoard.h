// A main board powered in the calling process, in a fresh system root, as the current board of
// the platform; and a pump that moves a manual kernel clock on while code under test sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/Mainboard.h"

namespace testing_board {

class PoweredBoard {
 public:
  // `settings`: profile lines after "platform = Mainboard".
  explicit PoweredBoard(const std::string& settings) {
    std::string path = m_root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\n" << settings << "\n";
    m_board = std::make_shared<sim::LocalBoard>(path);
    std::string error;
    m_powered = m_board->PowerOn(&error);
    EXPECT_TRUE(m_powered) << error;
    platform::SetCurrentBoard(m_board);
  }
  ~PoweredBoard() {
    platform::SetCurrentBoard(nullptr);
    m_board->PowerOff();
  }
  bool Powered() const { return m_powered; }
  sim::LocalBoard& Board() { return *m_board; }
  sim::Mainboard& Model() { return *m_board->FindModel<sim::Mainboard>(); }
  const std::string& Root() const { return m_root.path(); }

 private:
  platform::TemporaryRoot m_root;
  std::shared_ptr<sim::LocalBoard> m_board;
  bool m_powered = false;
};

// Moves the manual clock on by `step` whenever a thread sleeps, until destroyed.
class ClockPump {
 public:
  explicit ClockPump(platform::ManualClock& clock, uint64_t step = 10)
      : m_thread([this, &clock, step] {
          while (!m_stop) {
            if (!clock.WaitForSleepers(1, 20)) continue;
            clock.Advance(step);
            // A sleeper that the step woke still counts until it runs again: give it the time
            // to, so that one sleep is not taken for several and the clock does not run ahead
            // of a thread that a loaded machine is slow to schedule.
            for (int i = 0; i < 50 && !m_stop && clock.Sleepers() > 0; ++i) {
              std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
          }
        }) {}
  ~ClockPump() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace testing_board
