#include "Platform/Mfc/OleDateTime.h"

#include <cmath>
#include <cstdio>

#include "Platform/Com/Bstr.h"
#include "Platform/Com/Variant.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc/Time.h"
#include "Platform/Mfc/TimeFormat.h"

namespace {

constexpr double kFirstDate = -657434.0;     // 0100-01-01
constexpr double kPastLastDate = 2958466.0;  // 10000-01-01
constexpr double kHalfSecond = 0.5 / 86400.0;

// Automation dates to a line where later is larger, and back: before 1899-12-30 the whole days
// are negative but the fraction still counts forward.
double Linear(DATE date) {
  if (date >= 0) return date;
  double day = std::trunc(date);
  return day + (day - date);
}

DATE FromLinear(double value) {
  if (value >= 0) return value;
  double day = std::floor(value);
  return day - (value - day);
}

bool InRange(double linear) { return linear >= kFirstDate && linear < kPastLastDate; }

long long RoundedSeconds(double days) { return std::llround(days * 86400.0); }

COleDateTime Invalid() {
  COleDateTime date;
  date.SetStatus(COleDateTime::invalid);
  return date;
}

}  // namespace

// ---- COleDateTimeSpan -------------------------------------------------------------------------

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept {
  m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
  m_status = valid;
}

double COleDateTimeSpan::GetTotalDays() const noexcept { return static_cast<double>(RoundedSeconds(m_span) / 86400); }
double COleDateTimeSpan::GetTotalHours() const noexcept { return static_cast<double>(RoundedSeconds(m_span) / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const noexcept { return static_cast<double>(RoundedSeconds(m_span) / 60); }
double COleDateTimeSpan::GetTotalSeconds() const noexcept { return static_cast<double>(RoundedSeconds(m_span)); }
LONG COleDateTimeSpan::GetDays() const noexcept { return static_cast<LONG>(RoundedSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const noexcept { return static_cast<LONG>(RoundedSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const noexcept { return static_cast<LONG>(RoundedSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const noexcept { return static_cast<LONG>(RoundedSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& span) const noexcept {
  COleDateTimeSpan result(m_span + span.m_span);
  if (m_status == null || span.m_status == null) {
    result.m_status = null;
  } else if (m_status != valid || span.m_status != valid) {
    result.m_status = invalid;
  }
  return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& span) const noexcept { return *this + -span; }

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept {
  COleDateTimeSpan result(-m_span);
  result.m_status = m_status;
  return result;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& span) const noexcept {
  return m_status == span.m_status && (m_status != valid || m_span == span.m_span);
}

CString COleDateTimeSpan::Format(LPCTSTR format) const {
  if (m_status != valid || !format) return CString();
  return platform::FormatSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds()).c_str();
}

CString COleDateTimeSpan::Format(UINT formatId) const { return Format(platform::LoadedFormat(formatId).c_str()); }

// ---- COleDateTime -----------------------------------------------------------------------------

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return COleDateTime(now);
}

COleDateTime::COleDateTime(time_t time) { *this = time; }

COleDateTime::COleDateTime(const SYSTEMTIME& systemTime) { *this = systemTime; }

COleDateTime::COleDateTime(const FILETIME& fileTime) { *this = fileTime; }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(WORD dosDate, WORD dosTime) {
  SetDateTime(((dosDate >> 9) & 0x7F) + 1980, (dosDate >> 5) & 0x0F, dosDate & 0x1F, dosTime >> 11,
              (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2);
}

COleDateTime& COleDateTime::operator=(DATE date) noexcept {
  m_dt = date;
  m_status = valid;
  return *this;
}

COleDateTime& COleDateTime::operator=(time_t time) {
  SYSTEMTIME local;
  if (CTime(time).GetAsSystemTime(local)) return *this = local;
  m_dt = 0;
  m_status = invalid;
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systemTime) {
  SYSTEMTIME copy = systemTime;
  m_status = SystemTimeToVariantTime(&copy, &m_dt) ? valid : invalid;
  if (m_status != valid) m_dt = 0;
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& fileTime) {
  SYSTEMTIME parts;
  if (FileTimeToSystemTime(&fileTime, &parts)) return *this = parts;
  m_dt = 0;
  m_status = invalid;
  return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  auto word = [](int value) { return value >= 0 && value <= 0xFFFF; };
  m_dt = 0;
  m_status = invalid;
  if (word(year) && word(month) && word(day) && word(hour) && word(minute) && word(second)) {
    SYSTEMTIME parts{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day),
                     static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    if (SystemTimeToVariantTime(&parts, &m_dt)) m_status = valid;
  }
  return m_status == valid ? 0 : 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& systemTime) const {
  return m_status == valid && VariantTimeToSystemTime(m_dt, &systemTime);
}

#define PLATFORM_DATE_PART(name, expression)                          \
  int COleDateTime::name() const {                                    \
    SYSTEMTIME t;                                                     \
    return GetAsSystemTime(t) ? (expression) : AFX_OLE_DATETIME_ERROR; \
  }
PLATFORM_DATE_PART(GetYear, t.wYear)
PLATFORM_DATE_PART(GetMonth, t.wMonth)
PLATFORM_DATE_PART(GetDay, t.wDay)
PLATFORM_DATE_PART(GetHour, t.wHour)
PLATFORM_DATE_PART(GetMinute, t.wMinute)
PLATFORM_DATE_PART(GetSecond, t.wSecond)
PLATFORM_DATE_PART(GetDayOfWeek, t.wDayOfWeek + 1)
PLATFORM_DATE_PART(GetDayOfYear,
                   static_cast<int>(platform::DaysFromCivil(t.wYear, t.wMonth, t.wDay) -
                                    platform::DaysFromCivil(t.wYear, 1, 1) + 1))
#undef PLATFORM_DATE_PART

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const noexcept {
  if (m_status == null || span.m_status == COleDateTimeSpan::null) {
    COleDateTime result;
    result.m_status = null;
    return result;
  }
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) return Invalid();
  double linear = Linear(m_dt) + span.m_span;
  if (!InRange(linear)) return Invalid();
  return COleDateTime(FromLinear(linear));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const noexcept { return *this + -span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const noexcept {
  COleDateTimeSpan span(Linear(m_dt) - Linear(date.m_dt));
  if (m_status == null || date.m_status == null) {
    span.m_status = COleDateTimeSpan::null;
  } else if (m_status != valid || date.m_status != valid) {
    span.m_status = COleDateTimeSpan::invalid;
  }
  return span;
}

bool COleDateTime::operator==(const COleDateTime& date) const noexcept {
  return m_status == date.m_status && (m_status != valid || RoundedSeconds(Linear(m_dt)) == RoundedSeconds(Linear(date.m_dt)));
}

bool COleDateTime::operator<(const COleDateTime& date) const noexcept {
  return RoundedSeconds(Linear(m_dt)) < RoundedSeconds(Linear(date.m_dt));
}

bool COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID lcid) {
  m_dt = 0;
  m_status = invalid;
  if (!text) return false;
  VARIANT source, parsed;
  VariantInit(&source);
  VariantInit(&parsed);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(text);
  HRESULT hr = source.bstrVal ? VariantChangeType(&parsed, &source, 0, VT_DATE) : E_OUTOFMEMORY;
  VariantClear(&source);
  if (FAILED(hr)) return false;
  double linear = Linear(parsed.date);
  VariantClear(&parsed);
  if (flags & VAR_DATEVALUEONLY) linear = std::floor(linear + kHalfSecond);
  if (flags & VAR_TIMEVALUEONLY) linear -= std::floor(linear + kHalfSecond);
  *this = FromLinear(linear);
  return m_status == valid;
}

CString COleDateTime::Format(DWORD flags, LCID lcid) const {
  constexpr DWORD kFlagBits = VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY | 0x8 | 0x40 | 0x80 | 0x100 | 0x80000000u;
  if ((flags & ~kFlagBits) != 0 && lcid == LANG_USER_DEFAULT) return Format(platform::LoadedFormat(flags).c_str());
  if (m_status == null) return CString();
  SYSTEMTIME t;
  if (!GetAsSystemTime(t)) return CString(u"Invalid DateTime");
  bool hasDate = !(t.wYear == 1899 && t.wMonth == 12 && t.wDay == 30);
  bool hasTime = t.wHour || t.wMinute || t.wSecond;
  bool showDate = (flags & VAR_DATEVALUEONLY) || (!(flags & VAR_TIMEVALUEONLY) && hasDate);
  bool showTime = (flags & VAR_TIMEVALUEONLY) || (!(flags & VAR_DATEVALUEONLY) && (hasTime || !hasDate));
  CString text;
  if (showDate) text.Format(u"%02u/%02u/%04u", t.wMonth, t.wDay, t.wYear);
  if (showTime) text.AppendFormat(u"%s%02u:%02u:%02u", showDate ? u" " : u"", t.wHour, t.wMinute, t.wSecond);
  return text;
}

CString COleDateTime::Format(LPCTSTR format) const {
  if (m_status == null) return CString();
  SYSTEMTIME t;
  if (!GetAsSystemTime(t)) return CString(u"Invalid DateTime");
  platform::CalendarTime calendar{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wDayOfWeek, 0};
  calendar.dayOfYear = GetDayOfYear();
  return CString(platform::FormatCalendarTime(format, calendar).c_str());
}

