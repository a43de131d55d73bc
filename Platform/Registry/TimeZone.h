// The current time zone, kept where the board keeps it: the binary value "TimeZoneInformation"
// of HKEY_LOCAL_MACHINE\Time. Linking the registry installs it as the source of the local-time
// bias (SystemTime.h), so that GetLocalTime follows SetTimeZoneInformation in every program of
// the root. Without a stored zone the fixed bias of SetLocalTimeBias applies.
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef struct _TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes, UTC = local time + bias
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;  // when daylight time ends, in daylight local time
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;  // when daylight time starts, in standard local time
  LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)

// A transition date with wYear 0 is a rule: the wDay-th (5 = last) wDayOfWeek of wMonth at the
// given time; with a year it is that one date. A zone whose DaylightDate has no month has no
// daylight time and answers TIME_ZONE_ID_UNKNOWN. A zone with a bias beyond a day (24 * 60
// minutes) is refused with ERROR_INVALID_PARAMETER, and a stored one counts as no zone.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION information);
BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* information);

namespace platform {

// The stored form: 172 bytes, little-endian, in the field order above.
constexpr DWORD kTimeZoneRecordSize = 172;

}  // namespace platform
