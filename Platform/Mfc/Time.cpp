#include "Platform/Mfc/Time.h"

#include "Platform/Kernel/FileTimes.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/TimeFormat.h"

namespace {

constexpr long long kTicksPerSecond = 10000000;
// Seconds since 1970 of the first and last instants a FILETIME (and SYSTEMTIME) can name:
// 1601-01-01 and the end of 30827.
constexpr long long kFirstSecond = -static_cast<long long>(platform::kFileTimeOfUnixEpoch / kTicksPerSecond);
const long long kLastSecond = platform::DaysFromCivil(30828, 1, 1) * 86400 - 1;

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool ToFileTime(long long seconds, FILETIME& fileTime) {
  if (seconds < kFirstSecond || seconds > kLastSecond) return false;
  fileTime = platform::FileTimeFromQuad(
      static_cast<ULONGLONG>(static_cast<long long>(platform::kFileTimeOfUnixEpoch) + seconds * kTicksPerSecond));
  return true;
}

long long FromFileTime(const FILETIME& fileTime) {
  auto ticks = static_cast<long long>(platform::FileTimeToQuad(fileTime));
  return FloorDiv(ticks - static_cast<long long>(platform::kFileTimeOfUnixEpoch), kTicksPerSecond);
}

// Local seconds since 1970 of a time, through the kernel's time zone.
bool LocalSeconds(time_t time, long long& local) {
  FILETIME utc, localTime;
  if (!ToFileTime(time, utc) || !FileTimeToLocalFileTime(&utc, &localTime)) return false;
  local = FromFileTime(localTime);
  return true;
}

bool LocalCalendar(time_t time, platform::CalendarTime& calendar) {
  long long local;
  if (!LocalSeconds(time, local)) return false;
  calendar = platform::CalendarFromSeconds(local);
  return true;
}

bool GmtCalendar(time_t time, platform::CalendarTime& calendar) {
  if (time < kFirstSecond || time > kLastSecond) return false;
  calendar = platform::CalendarFromSeconds(time);
  return true;
}

struct tm* ToTm(const platform::CalendarTime& c, struct tm* tm) {
  *tm = {};
  tm->tm_sec = c.second;
  tm->tm_min = c.minute;
  tm->tm_hour = c.hour;
  tm->tm_mday = c.day;
  tm->tm_mon = c.month - 1;
  tm->tm_year = c.year - 1900;
  tm->tm_wday = c.dayOfWeek;
  tm->tm_yday = c.dayOfYear - 1;
  return tm;
}

}  // namespace

CString CTimeSpan::Format(LPCTSTR format) const {
  if (!format) return CString();
  return platform::FormatSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds()).c_str();
}

CString CTimeSpan::Format(UINT formatId) const { return Format(platform::LoadedFormat(formatId).c_str()); }

CTime CTime::GetCurrentTime() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME fileTime;
  SystemTimeToFileTime(&now, &fileTime);
  return CTime(static_cast<time_t>(FromFileTime(fileTime)));
}

BOOL CTime::IsValidFILETIME(const FILETIME& fileTime) noexcept {
  FILETIME local;
  SYSTEMTIME parts;
  return FileTimeToLocalFileTime(&fileTime, &local) && FileTimeToSystemTime(&local, &parts);
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int) {
  long long local = platform::DaysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
  FILETIME localTime, utc;
  if (!ToFileTime(local, localTime) || !LocalFileTimeToFileTime(&localTime, &utc)) AfxThrowInvalidArgException();
  m_time = static_cast<time_t>(FromFileTime(utc));
}

CTime::CTime(WORD dosDate, WORD dosTime, int dst)
    : CTime(((dosDate >> 9) & 0x7F) + 1980, (dosDate >> 5) & 0x0F, dosDate & 0x1F, dosTime >> 11,
            (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2, dst) {}

CTime::CTime(const SYSTEMTIME& t, int dst) : m_time(0) {
  if (t.wYear >= 1900) *this = CTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, dst);
}

CTime::CTime(const FILETIME& fileTime, int) : m_time(static_cast<time_t>(FromFileTime(fileTime))) {}

// Parts of a time outside the calendar are 0.
#define PLATFORM_LOCAL_PART(name, expression)            \
  int CTime::name() const {                              \
    platform::CalendarTime c;                            \
    return LocalCalendar(m_time, c) ? (expression) : 0;  \
  }
PLATFORM_LOCAL_PART(GetYear, c.year)
PLATFORM_LOCAL_PART(GetMonth, c.month)
PLATFORM_LOCAL_PART(GetDay, c.day)
PLATFORM_LOCAL_PART(GetHour, c.hour)
PLATFORM_LOCAL_PART(GetMinute, c.minute)
PLATFORM_LOCAL_PART(GetSecond, c.second)
PLATFORM_LOCAL_PART(GetDayOfWeek, c.dayOfWeek + 1)
#undef PLATFORM_LOCAL_PART

bool CTime::GetAsSystemTime(SYSTEMTIME& t) const {
  platform::CalendarTime c;
  if (!LocalCalendar(m_time, c)) return false;
  t.wYear = static_cast<WORD>(c.year);
  t.wMonth = static_cast<WORD>(c.month);
  t.wDayOfWeek = static_cast<WORD>(c.dayOfWeek);
  t.wDay = static_cast<WORD>(c.day);
  t.wHour = static_cast<WORD>(c.hour);
  t.wMinute = static_cast<WORD>(c.minute);
  t.wSecond = static_cast<WORD>(c.second);
  t.wMilliseconds = 0;
  return true;
}

struct tm* CTime::GetLocalTm(struct tm* tm) const {
  platform::CalendarTime c;
  return tm && LocalCalendar(m_time, c) ? ToTm(c, tm) : nullptr;
}

struct tm* CTime::GetGmtTm(struct tm* tm) const {
  platform::CalendarTime c;
  return tm && GmtCalendar(m_time, c) ? ToTm(c, tm) : nullptr;
}

CString CTime::Format(LPCTSTR format) const {
  platform::CalendarTime c;
  if (!LocalCalendar(m_time, c)) AfxThrowInvalidArgException();
  return CString(platform::FormatCalendarTime(format, c).c_str());
}

CString CTime::FormatGmt(LPCTSTR format) const {
  platform::CalendarTime c;
  if (!GmtCalendar(m_time, c)) AfxThrowInvalidArgException();
  return CString(platform::FormatCalendarTime(format, c).c_str());
}

CString CTime::Format(UINT formatId) const { return Format(platform::LoadedFormat(formatId).c_str()); }

CString CTime::FormatGmt(UINT formatId) const { return FormatGmt(platform::LoadedFormat(formatId).c_str()); }
