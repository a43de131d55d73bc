// Calendar time. System time is UTC as the platform keeps it: the host's clock plus an offset
// that SetSystemTime moves (the host's clock is never changed); under a ManualClock it advances
// with the manual clock. Local time is system time less the time-zone bias, which the time-zone
// code provides; until it does, the bias is 0.
#pragma once

#include "Platform/Kernel/WinTypes.h"

void GetSystemTime(LPSYSTEMTIME systemTime);
void GetLocalTime(LPSYSTEMTIME localTime);
BOOL SetSystemTime(const SYSTEMTIME* systemTime);
BOOL SetLocalTime(const SYSTEMTIME* localTime);

// FILETIME counts 100 ns since 1601-01-01 UTC. Fields out of range (year 1601..30827, month,
// day of that month, hour, minute, second, milliseconds) give FALSE and ERROR_INVALID_PARAMETER;
// the day of the week is ignored on input and filled in on output.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

namespace platform {

// The time-zone bias in minutes at an instant, counted as the board counts it (UTC = local
// time + bias, so Central Europe in winter is -60). `fileTime` is UTC, or local time when
// `isLocalTime` is true, so that daylight saving can be told in both directions.
using TimeZoneBiasProvider = LONG (*)(ULONGLONG fileTime, bool isLocalTime);

// Installs the time-zone code's provider; null goes back to the fixed bias.
void SetTimeZoneBiasProvider(TimeZoneBiasProvider provider);
// A fixed bias, used while no provider is installed (and by a provider that has no zone).
void SetLocalTimeBias(LONG minutes);
LONG FixedLocalTimeBias();

}  // namespace platform
