/*
 * Hands out 32-bit keys for borrowed memory and resolves them again through one process-wide table
 * behind a mutex. On a thread with a CallerBufferCopies in place, a key that the thread lent since
 * then goes to the table and any other key goes to the copies alone. Lending and finding consult
 * the same thread-local pointer, so a set of copies has to be created, used and destroyed on one
 * thread, nested sets in reverse order.
 */
#include "Platform/Devices/CallerBuffers.h"

#include <algorithm>
#include <mutex>

#include "Platform/Devices/FlashDiskIoControl.h"
#include "Platform/Kernel/HandleTable.h"

namespace platform {

namespace {

// Tag 11 in the two low bits keeps loans apart from kernel handles and driver contexts.
HandleKeyLayout LoanLayout() {
  HandleKeyLayout layout;
  // 2 + 14 + 16 bits fill the 32-bit key exactly. The capacity 0x3FFF (16383) stays one below the
  // 16384 values that 14 index bits can tell apart.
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

thread_local CallerBufferCopies* t_copies = nullptr;

constexpr DWORD kBinaryOperationKeys[] = {offsetof(flBDKOperationInput, dataKey)};
constexpr DWORD kFormatKeys[] = {offsetof(FlashFormatRequest, dataTableKey), offsetof(FlashFormatRequest, binaryTableKey)};
constexpr DWORD kIplWriteKeys[] = {offsetof(FlashIplWriteInput, imageKey)};

}  // namespace

DWORD LendCallerBuffer(void* data, DWORD size) {
  if (!data) return 0;
  Loans& loans = TheLoans();
  DWORD key;
  {
    std::lock_guard<std::mutex> hold(loans.lock);
    key = loans.table.Insert(CallerBuffer{static_cast<BYTE*>(data), size});
  }
  // Without this note FindCallerBuffer would search the copies for the key and give an empty
  // buffer.
  if (key && t_copies) t_copies->m_lentHere.push_back(key);
  return key;
}

void ReturnCallerBuffer(DWORD key) {
  if (key == 0) return;
  Loans& loans = TheLoans();
  std::lock_guard<std::mutex> hold(loans.lock);
  loans.table.Remove(key);
}

CallerBuffer FindCallerBuffer(DWORD key) {
  if (key == 0) return {};
  if (t_copies) {
    const auto& here = t_copies->m_lentHere;
    // A returned key stays in this list, so it still goes to the table, where it no longer
    // resolves.
    if (std::find(here.begin(), here.end(), key) == here.end()) return t_copies->Find(key);
  }
  Loans& loans = TheLoans();
  std::lock_guard<std::mutex> hold(loans.lock);
  const CallerBuffer* found = loans.table.Find(key);
  return found ? *found : CallerBuffer{};
}

std::span<const DWORD> CallerBufferKeyOffsets(DWORD code) {
  switch (code) {
    case FL_IOCTL_BDK_OPERATION:
      return kBinaryOperationKeys;
    case FL_IOCTL_FORMAT_PHYSICAL:
      return kFormatKeys;
    case FL_IOCTL_WRITE_IPL:
      return kIplWriteKeys;
    default:
      return {};
  }
}

CallerBufferCopies::CallerBufferCopies() : m_previous(t_copies) { t_copies = this; }

CallerBufferCopies::~CallerBufferCopies() { t_copies = m_previous; }

bool CallerBufferCopies::Add(DWORD key, const BYTE* data, DWORD size) {
  if (key == 0 || (!data && size)) return false;
  for (const auto& entry : m_entries) {
    if (entry.first == key) return false;
  }
  // Null data with size 0 gets here too and stores an empty vector: the key counts as taken,
  // though Find gives no memory for it.
  m_entries.emplace_back(key, std::vector<BYTE>(data, data + size));
  return true;
}

CallerBuffer CallerBufferCopies::Find(DWORD key) {
  for (auto& entry : m_entries) {
    // A copy of no bytes names no memory either.
    if (entry.first == key && !entry.second.empty()) {
      // Points into the stored copy itself, so what a driver writes there shows up in Entries().
      return CallerBuffer{entry.second.data(), static_cast<DWORD>(entry.second.size())};
    }
  }
  return {};
}

}  // namespace platform
