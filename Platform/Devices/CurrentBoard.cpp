#include "Platform/Devices/CurrentBoard.h"

#include <mutex>

#include "Platform/Devices/DevicesInternal.h"
#include "Platform/Devices/RemoteBoard.h"

namespace platform {
namespace {

class PlatformListener final : public sim::BoardListener {
 public:
  void OnInterrupt(unsigned line) override { devices::DeliverInterrupt(line); }
  void OnPowerOn() override { devices::PowerUpDrivers(); }
  void OnPoweringOff() override { devices::PowerDownDrivers(); }
};

struct Current {
  std::mutex lock;
  std::shared_ptr<sim::Board> board;
  PlatformListener listener;
};

Current& TheCurrent() {
  static auto* current = new Current;  // boards may call the listener until the process ends
  return *current;
}

}  // namespace

void SetCurrentBoard(std::shared_ptr<sim::Board> board) {
  Current& current = TheCurrent();
  std::shared_ptr<sim::Board> previous;
  {
    std::lock_guard guard(current.lock);
    previous = current.board;
  }
  // Its drivers end while the board is still theirs to reach.
  if (previous && previous != board) devices::EndDriversOf(previous.get());
  {
    std::lock_guard guard(current.lock);
    previous = std::move(current.board);
    current.board = board;
  }
  if (previous && previous != board) previous->SetListener(nullptr);
  if (board) board->SetListener(&current.listener);
}

std::shared_ptr<sim::Board> CurrentBoard() {
  Current& current = TheCurrent();
  {
    std::lock_guard guard(current.lock);
    if (current.board) return current.board;
  }
  // No board set: the environment may choose the device host for this process.
  return devices::Remote();
}

sim::BoardListener& PlatformListener() { return TheCurrent().listener; }

}  // namespace platform
