// Calendar arithmetic and strftime-style formatting shared by CTime and COleDateTime. Not part
// of the framework's interface: include it only from Platform/Mfc sources.
#pragma once

#include <string>

namespace platform {

struct CalendarTime {
  int year;
  int month;      // 1..12
  int day;        // 1..31
  int hour;
  int minute;
  int second;
  int dayOfWeek;  // 0 = Sunday
  int dayOfYear;  // 1..366
};

// Days since 1970-01-01 of a proleptic Gregorian date; months and days outside their ranges
// carry over into the next or previous ones.
long long DaysFromCivil(long long year, long long month, long long day);
// The date `days` after 1970-01-01, with its day of the week and of the year.
CalendarTime CalendarFromDays(long long days);
// The calendar time `seconds` after 1970-01-01 00:00:00.
CalendarTime CalendarFromSeconds(long long seconds);

// strftime with the names and layouts of the C locale, as the board's C library formatted:
// %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %%, with '#' dropping leading
// zeros (and giving the long date in %#c and %#x); %z and %Z (the zone's name) give nothing.
// Anything else is copied as it stands.
std::u16string FormatCalendarTime(const char16_t* format, const CalendarTime& time);

// The span codes of CTimeSpan and COleDateTimeSpan: %D days, %H %M %S two-digit hours, minutes
// and seconds, %% a percent sign; anything else is copied as it stands.
std::u16string FormatSpan(const char16_t* format, long long days, long hours, long minutes, long seconds);

// A format text loaded from the current resource module (empty when absent).
std::u16string LoadedFormat(unsigned int id);

}  // namespace platform
