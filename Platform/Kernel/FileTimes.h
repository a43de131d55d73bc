// FILETIME (100 ns intervals since 1601-01-01 UTC) and host times (since 1970), one conversion
// for every part of the platform that reports or stores file times.
#pragma once

#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// FILETIME of 1970-01-01 00:00:00 UTC.
constexpr ULONGLONG kFileTimeOfUnixEpoch = 116444736000000000ull;

ULONGLONG FileTimeToQuad(const FILETIME& time);
FILETIME FileTimeFromQuad(ULONGLONG ticks);

// Host time to FILETIME, truncated to 100 ns. Times before 1601 give 0.
FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

// FILETIME to host time; nanoseconds are always in [0, 1e9), seconds are negative before 1970.
void FileTimeToUnix(const FILETIME& time, int64_t& seconds, int64_t& nanoseconds);

}  // namespace platform
