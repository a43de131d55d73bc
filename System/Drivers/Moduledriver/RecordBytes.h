// Values at byte offsets of the drivers' records, which are packed and need not be aligned.
#pragma once

#include <cstring>

#include "Platform/Kernel/WinTypes.h"

namespace acqdriver {

template <typename T>
void Put(BYTE* record, DWORD offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

template <typename T>
T Get(const BYTE* record, DWORD offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

}  // namespace acqdriver
