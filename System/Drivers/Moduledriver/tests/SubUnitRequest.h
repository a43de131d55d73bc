// A record behind the request header that addresses a sub-unit, as the drivers' callers send it.
#pragma once

#include <cstring>
#include <vector>

#include "System/Drivers/Moduledriver/AcqRequest.h"

namespace acqdriver {

inline std::vector<BYTE> ForSubUnit(WORD subUnit, const std::vector<BYTE>& record) {
  std::vector<BYTE> in(20, 0);
  DWORD size = 20, magic = 0xDEADC0DE, version = 1;
  std::memcpy(in.data(), &size, 4);
  std::memcpy(in.data() + 4, &magic, 4);
  std::memcpy(in.data() + 8, &version, 4);
  std::memcpy(in.data() + 12, &subUnit, 2);
  DWORD sum = RequestHeaderChecksum(in.data(), 20);
  std::memcpy(in.data() + 16, &sum, 4);
  in.insert(in.end(), record.begin(), record.end());
  return in;
}

}  // namespace acqdriver
