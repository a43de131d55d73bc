// One lock per shared resource of the board, shared by every program of the system root (a
// named mutex): the registers that several programs change by read-modify-write (register 0x5C
// of the second I/O FPGA holds the fans of one program and the watchdog of another), and the
// ACCESS.bus, whose transactions must not interleave. The wait is bounded; a lock that was not
// obtained says so and the caller fails its operation.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CBoardLock {
 public:
  enum EResource { eSharedRegisters, eAccessBus };
  static constexpr DWORD kTimeoutMilliseconds = 2000;

  explicit CBoardLock(EResource resource);
  ~CBoardLock();
  CBoardLock(const CBoardLock&) = delete;
  CBoardLock& operator=(const CBoardLock&) = delete;

  bool Held() const { return m_mutex != nullptr; }

 private:
  HANDLE m_mutex = nullptr;  // set while held
};
