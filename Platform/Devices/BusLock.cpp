#include "Platform/Devices/BusLock.h"

#include "Platform/Devices/CurrentBoard.h"

namespace platform {

BusLock::BusLock() : m_board(CurrentBoard()) {
  m_held = m_board && m_board->LockBus();
}

BusLock::~BusLock() {
  if (m_board) m_board->UnlockBus();
}

}  // namespace platform
