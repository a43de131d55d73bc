#include "Platform/Kernel/FileTimes.h"

namespace platform {
namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
}

ULONGLONG FileTimeToQuad(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

FILETIME FileTimeFromQuad(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  constexpr int64_t kEpochSeconds = static_cast<int64_t>(kFileTimeOfUnixEpoch / kTicksPerSecond);
  // Anything past the year 30828 does not fit a FILETIME's signed range anyway.
  constexpr int64_t kMaxSeconds = INT64_MAX / kTicksPerSecond - kEpochSeconds - 1;
  seconds += nanoseconds / 1'000'000'000;
  nanoseconds %= 1'000'000'000;
  if (nanoseconds < 0) {
    nanoseconds += 1'000'000'000;
    --seconds;
  }
  if (seconds < -kEpochSeconds) return FILETIME{0, 0};
  if (seconds > kMaxSeconds) seconds = kMaxSeconds;
  ULONGLONG ticks = static_cast<ULONGLONG>(seconds + kEpochSeconds) * kTicksPerSecond +
                    static_cast<ULONGLONG>(nanoseconds / 100);
  return FileTimeFromQuad(ticks);
}

void FileTimeToUnix(const FILETIME& time, int64_t& seconds, int64_t& nanoseconds) {
  ULONGLONG ticks = FileTimeToQuad(time);
  // Split before subtracting so that times before 1970 stay exact.
  int64_t wholeSeconds = static_cast<int64_t>(ticks / kTicksPerSecond);
  int64_t rest = static_cast<int64_t>(ticks % kTicksPerSecond);
  seconds = wholeSeconds - static_cast<int64_t>(kFileTimeOfUnixEpoch / kTicksPerSecond);
  nanoseconds = rest * 100;
}

}  // namespace platform
