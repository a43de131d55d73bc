// Memory of the caller that an I/O-control record names. The original records carried a pointer
// to the data in a 32-bit field; here the caller lends the buffer for the call and the record
// carries the loan's 32-bit key, which the driver turns back into the buffer. Loans live in the
// calling process; a request that crosses to the device host takes copies of the buffers its
// record names along, and the driver there finds those copies behind the keys.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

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
// With copies in place on the calling thread, the copy of that key or an empty one.
CallerBuffer FindCallerBuffer(DWORD key);

// The offsets in the input record of an I/O control that carry keys of caller buffers; empty
// for a control whose record names none. Known by the code alone: a control of another driver
// with the same code only makes its caller send copies of its own loans along.
std::span<const DWORD> CallerBufferKeyOffsets(DWORD code);

// Copies of caller buffers that came with a request of another process. While one is in place on
// a thread, keys resolve on that thread against its copies and the loans made on that thread
// since, never against other loans of this process, so a request reaches nothing but what it
// brought.
class CallerBufferCopies {
 public:
  CallerBufferCopies();
  ~CallerBufferCopies();
  CallerBufferCopies(const CallerBufferCopies&) = delete;
  CallerBufferCopies& operator=(const CallerBufferCopies&) = delete;
  // False for key 0 or a key already copied. Every copy is added before a driver runs.
  bool Add(DWORD key, const BYTE* data, DWORD size);
  CallerBuffer Find(DWORD key);
  // The copies in the order they were added, as the driver left them.
  const std::vector<std::pair<DWORD, std::vector<BYTE>>>& Entries() const { return m_entries; }

 private:
  friend DWORD LendCallerBuffer(void* data, DWORD size);
  friend CallerBuffer FindCallerBuffer(DWORD key);

  std::vector<std::pair<DWORD, std::vector<BYTE>>> m_entries;
  // Loans that code run for the request made on this thread: they stay reachable.
  std::vector<DWORD> m_lentHere;
  CallerBufferCopies* m_previous;
};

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
