// CTime and CTimeSpan: seconds since 1970-01-01 00:00:00 UTC, 64 bits wide. Calendar parts are
// local time, converted through the kernel's clock and time zone (SystemTime.h); the `dst`
// arguments of the framework are accepted and left to the time-zone rules. Parts outside their
// ranges carry over (month 13 is January of the next year), as the C library's mktime made
// them; a time outside the years 1601 to 30827 raises CInvalidArgException.
#pragma once

#include <ctime>

#include "Platform/Kernel/CString.h"

class CTimeSpan {
 public:
  CTimeSpan() noexcept : m_timeSpan(0) {}
  CTimeSpan(time_t seconds) noexcept : m_timeSpan(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
      : m_timeSpan(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

  LONGLONG GetDays() const noexcept { return m_timeSpan / 86400; }
  LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
  LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
  LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
  LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  time_t GetTimeSpan() const noexcept { return m_timeSpan; }

  CTimeSpan operator+(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan span) noexcept {
    m_timeSpan += span.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan span) noexcept {
    m_timeSpan -= span.m_timeSpan;
    return *this;
  }
  bool operator==(CTimeSpan span) const noexcept { return m_timeSpan == span.m_timeSpan; }
  auto operator<=>(CTimeSpan span) const noexcept { return m_timeSpan <=> span.m_timeSpan; }

  // %D total days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCTSTR format) const;
  CString Format(UINT formatId) const;

 private:
  time_t m_timeSpan;
};

class CTime {
 public:
  static CTime GetCurrentTime();
  static BOOL IsValidFILETIME(const FILETIME& fileTime) noexcept;

  CTime() noexcept : m_time(0) {}
  CTime(time_t time) noexcept : m_time(time) {}
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  CTime(WORD dosDate, WORD dosTime, int dst = -1);
  // Local time; a year before 1900 gives the time 0, as the framework made it.
  CTime(const SYSTEMTIME& systemTime, int dst = -1);
  // A UTC file time.
  CTime(const FILETIME& fileTime, int dst = -1);

  CTime& operator=(time_t time) noexcept {
    m_time = time;
    return *this;
  }
  CTime& operator+=(CTimeSpan span) noexcept {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) noexcept {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(m_time - time.m_time); }
  CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
  CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
  bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
  auto operator<=>(CTime time) const noexcept { return m_time <=> time.m_time; }

  time_t GetTime() const noexcept { return m_time; }
  // Local calendar parts; GetDayOfWeek counts from 1 = Sunday.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  bool GetAsSystemTime(SYSTEMTIME& systemTime) const;
  struct tm* GetLocalTm(struct tm* tm) const;
  struct tm* GetGmtTm(struct tm* tm) const;

  // strftime codes (see COleDateTime::Format); FormatGmt formats UTC.
  CString Format(LPCTSTR format) const;
  CString Format(UINT formatId) const;
  CString FormatGmt(LPCTSTR format) const;
  CString FormatGmt(UINT formatId) const;

 private:
  time_t m_time;
};
