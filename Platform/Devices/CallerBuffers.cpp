#include "Platform/Devices/CallerBuffers.h"

#include <mutex>

#include "Platform/Kernel/HandleTable.h"

namespace platform {

namespace {

// Tag 11 in the two low bits keeps loans apart from kernel handles and driver contexts.
HandleKeyLayout LoanLayout() {
  HandleKeyLayout layout;
  layout.tagBits = 2;
  layout.tag = 3;
  layout.indexBits = 14;
  layout.generationBits = 16;
  layout.capacity = 0x3FFF;
  layout.generationNeverZero = true;
  return layout;
}

struct Loans {
  std::mutex lock;
  HandleTable<CallerBuffer> table{LoanLayout()};
};

Loans& TheLoans() {
  static Loans loans;
  return loans;
}

}  // namespace

DWORD LendCallerBuffer(void* data, DWORD size) {
  if (!data) return 0;
  Loans& loans = TheLoans();
  std::lock_guard<std::mutex> hold(loans.lock);
  return loans.table.Insert(CallerBuffer{static_cast<BYTE*>(data), size});
}

void ReturnCallerBuffer(DWORD key) {
  if (key == 0) return;
  Loans& loans = TheLoans();
  std::lock_guard<std::mutex> hold(loans.lock);
  loans.table.Remove(key);
}

CallerBuffer FindCallerBuffer(DWORD key) {
  if (key == 0) return {};
  Loans& loans = TheLoans();
  std::lock_guard<std::mutex> hold(loans.lock);
  const CallerBuffer* found = loans.table.Find(key);
  return found ? *found : CallerBuffer{};
}

}  // namespace platform
