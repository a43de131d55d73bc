// Holds the bus of the current board for a run of accesses, so that the two steps of an index
// and data register pair reach the device with no access of another thread in between:
//
//   {
//     platform::BusLock bus;
//     window->Write8(kIndex, kGainRegister);
//     gain = window->Read8(kData);
//   }
//
// Every single access is already atomic; the lock is recursive, taken per thread, and must not
// be held across waits.
#pragma once

#include <memory>

namespace sim {
class Board;
}

namespace platform {

class BusLock {
 public:
  BusLock();
  ~BusLock();
  BusLock(const BusLock&) = delete;
  BusLock& operator=(const BusLock&) = delete;

  // False when the bus could not be held for this thread: its accesses fail (see sim::Board).
  bool Held() const { return m_held; }

 private:
  std::shared_ptr<sim::Board> m_board;
  bool m_held = false;
};

}  // namespace platform
