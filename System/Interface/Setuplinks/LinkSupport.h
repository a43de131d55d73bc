// What the parts of the ultrasound link share: the I/O-control codes, unit conversions and the
// throwing form of setup calls. Only the link's own sources include it.
#pragma once

#include <cmath>
#include <cstring>

#include "Hxtiff.h"
#include "Platform/Com/ComError.h"
#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace setuplinks {

constexpr double kDelayNotInUse = 65535.0;

// Raises a failed setup call as the COM error it is.
inline void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Halves away from zero.
inline double Nearest(double x) { return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5); }

template <typename T>
T Read(const void* bytes, size_t offset) {
  T value{};
  std::memcpy(&value, static_cast<const BYTE*>(bytes) + offset, sizeof value);
  return value;
}

template <typename T>
void Write(void* bytes, size_t offset, T value) {
  std::memcpy(static_cast<BYTE*>(bytes) + offset, &value, sizeof value);
}

}  // namespace setuplinks
