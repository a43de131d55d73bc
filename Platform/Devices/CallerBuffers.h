// Memory of the caller that an I/O-control record names. The original records carried a pointer
// to the data in a 32-bit field; here the caller lends the buffer for the call and the record
// carries the loan's 32-bit key, which the driver turns back into the buffer. Loans live in the
// calling process: a driver that serves another process finds nothing behind the key.
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct CallerBuffer {
  BYTE* data = nullptr;
  DWORD size = 0;
};

// Lends `size` bytes at `data` and gives the key; 0 for a null buffer or a full table.
DWORD LendCallerBuffer(void* data, DWORD size);
// Ends a loan; the key stays dead.
void ReturnCallerBuffer(DWORD key);
// The buffer behind a key; an empty one for 0, a returned loan or a key never given.
CallerBuffer FindCallerBuffer(DWORD key);

// A loan for one scope.
class CallerBufferLoan {
 public:
  CallerBufferLoan(void* data, DWORD size) : m_key(LendCallerBuffer(data, size)) {}
  ~CallerBufferLoan() { ReturnCallerBuffer(m_key); }
  CallerBufferLoan(const CallerBufferLoan&) = delete;
  CallerBufferLoan& operator=(const CallerBufferLoan&) = delete;
  DWORD Key() const { return m_key; }

 private:
  DWORD m_key;
};

}  // namespace platform
