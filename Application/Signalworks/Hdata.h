// The request handle of the data processors: the request's index in the processor's table in
// the high half, its serial number in the low half.
#pragma once

#include <atomic>
#include <vector>

#include "Application/Signalworks/SignalworksErrors.h"
#include "Platform/Kernel/WinTypes.h"

typedef ULONGLONG HDATA;

namespace signalworks {

inline DWORD HandleIndex(HDATA handle) { return static_cast<DWORD>(handle >> 32); }
inline DWORD HandleSerial(HDATA handle) { return static_cast<DWORD>(handle & 0xFFFFFFFFu); }
inline HDATA MakeHandle(DWORD index, DWORD serial) { return (static_cast<HDATA>(index) << 32) | serial; }

// The next serial of a counter shared by every processor of a kind: 1 onwards, back to 1
// instead of reaching 0xFFFFFFFF, so that no serial is ever 0.
inline DWORD TakeSerial(std::atomic<DWORD>& counter) {
  DWORD current = counter.load();
  DWORD serial;
  do {
    serial = current == 0xFFFFFFFF || current == 0 ? 1 : current;
  } while (!counter.compare_exchange_weak(current, serial + 1));
  return serial;
}

// The open request a handle names; a handle outside the table, of a free entry or of an
// earlier request of the same entry raises "Invalid HDATA.".
template <class Request>
Request& CheckedRequest(std::vector<Request>& table, HDATA handle) {
  const DWORD index = HandleIndex(handle);
  if (index >= table.size()) RaiseError(kInvalidHdata);
  Request& request = table[index];
  if (!request.InUse() || request.serial != HandleSerial(handle)) RaiseError(kInvalidHdata);
  return request;
}

// The index of the first free entry, a new one appended when none is free.
template <class Request>
DWORD AddRequest(std::vector<Request>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].InUse()) return static_cast<DWORD>(i);
  }
  table.emplace_back();
  return static_cast<DWORD>(table.size() - 1);
}

}  // namespace signalworks
