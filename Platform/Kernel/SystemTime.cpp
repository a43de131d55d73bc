#include "Platform/Kernel/SystemTime.h"

#include <atomic>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerDay = 1440 * kTicksPerMinute;
// Largest FILETIME the conversions accept (30828-09-14 02:48:05.477).
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

std::atomic<TimeZoneBiasProvider> g_provider{nullptr};
std::atomic<LONG> g_fixedBias{0};

// Days since 1601-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto yearOfEra = static_cast<unsigned>(year - era * 400);
  unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  int64_t daysSince1970 = era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
  return daysSince1970 + 134774;  // 1601-01-01 is 134774 days before 1970-01-01
}

void CivilFromDays(int64_t daysSince1601, int64_t& year, unsigned& month, unsigned& day) {
  int64_t z = daysSince1601 - 134774 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  auto dayOfEra = static_cast<unsigned>(z - era * 146097);
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ToFileTime(const SYSTEMTIME& t, uint64_t& out) {
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    return false;
  }
  int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  out = static_cast<uint64_t>(days * kTicksPerDay + t.wHour * 60 * kTicksPerMinute + t.wMinute * kTicksPerMinute +
                              t.wSecond * kTicksPerSecond + t.wMilliseconds * kTicksPerMillisecond);
  return true;
}

bool ToSystemTime(uint64_t fileTime, SYSTEMTIME& out) {
  if (fileTime > kMaxFileTime) return false;
  auto ticks = static_cast<int64_t>(fileTime);
  int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, year, month, day);
  out.wYear = static_cast<WORD>(year);
  out.wMonth = static_cast<WORD>(month);
  out.wDay = static_cast<WORD>(day);
  out.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  out.wHour = static_cast<WORD>(rest / (60 * kTicksPerMinute));
  out.wMinute = static_cast<WORD>(rest / kTicksPerMinute % 60);
  out.wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  out.wMilliseconds = static_cast<WORD>(rest / kTicksPerMillisecond % 1000);
  return true;
}

uint64_t Join(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

FILETIME Split(uint64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

int64_t BiasTicks(uint64_t fileTime, bool isLocalTime) {
  TimeZoneBiasProvider provider = g_provider.load();
  LONG minutes = provider ? provider(fileTime, isLocalTime) : g_fixedBias.load();
  return static_cast<int64_t>(minutes) * kTicksPerMinute;
}

// local = UTC - bias, and back; false when the result leaves the FILETIME range.
bool Shift(uint64_t in, int64_t delta, uint64_t& out) {
  if (in > kMaxFileTime) return false;
  int64_t shifted = static_cast<int64_t>(in) + delta;  // both far from overflow: |delta| is days
  if (shifted < 0 || static_cast<uint64_t>(shifted) > kMaxFileTime) return false;
  out = static_cast<uint64_t>(shifted);
  return true;
}

BOOL Invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

void SetTimeZoneBiasProvider(TimeZoneBiasProvider provider) { g_provider.store(provider); }

void SetLocalTimeBias(LONG minutes) { g_fixedBias.store(minutes); }

LONG FixedLocalTimeBias() { return g_fixedBias.load(); }

}  // namespace platform

using namespace platform;

void GetSystemTime(LPSYSTEMTIME systemTime) {
  if (systemTime) ToSystemTime(CurrentFileTime(), *systemTime);
}

void GetLocalTime(LPSYSTEMTIME localTime) {
  if (!localTime) return;
  uint64_t utc = CurrentFileTime();
  uint64_t local = utc;
  Shift(utc, -BiasTicks(utc, false), local);
  ToSystemTime(local, *localTime);
}

BOOL SetSystemTime(const SYSTEMTIME* systemTime) {
  uint64_t value;
  if (!systemTime || !ToFileTime(*systemTime, value)) return Invalid();
  SetCurrentFileTime(value);
  return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* localTime) {
  uint64_t local, utc;
  if (!localTime || !ToFileTime(*localTime, local) || !Shift(local, BiasTicks(local, true), utc)) {
    return Invalid();
  }
  SetCurrentFileTime(utc);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime || !ToSystemTime(Join(*fileTime), *systemTime)) return Invalid();
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  uint64_t value;
  if (!systemTime || !fileTime || !ToFileTime(*systemTime, value)) return Invalid();
  *fileTime = Split(value);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  uint64_t local;
  if (!fileTime || !localFileTime) return Invalid();
  uint64_t utc = Join(*fileTime);
  if (!Shift(utc, -BiasTicks(utc, false), local)) return Invalid();
  *localFileTime = Split(local);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  uint64_t utc;
  if (!localFileTime || !fileTime) return Invalid();
  uint64_t local = Join(*localFileTime);
  if (!Shift(local, BiasTicks(local, true), utc)) return Invalid();
  *fileTime = Split(utc);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  uint64_t a = Join(*first), b = Join(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}
