// COleDateTime and COleDateTimeSpan: automation dates (days since 1899-12-30, the fraction being
// the time of day; see Variant.h) with a status. Dates run from 100-01-01 to 9999-12-31 and are
// exact to the second (they compare to the second too). Unlike CTime, parts outside their
// ranges are not carried over: they make the value invalid. Parts of a value that is not valid,
// or of a DATE outside the range, read as AFX_OLE_DATETIME_ERROR; sums that leave the range are
// invalid.
//
// Text goes the way of the platform's VARIANT conversions (VariantChangeType), which use the
// invariant layout whatever the locale: "03/05/2024 07:08:09", a date alone when its time is
// midnight and a time alone on 1899-12-30. The LCID arguments are accepted and ignored.
#pragma once

#include "Platform/Kernel/CString.h"

typedef double DATE;

#define AFX_OLE_DATETIME_ERROR (-1)
#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY 0x00000001
#define VAR_DATEVALUEONLY 0x00000002
#endif
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT 0x0400
#endif

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() noexcept : m_span(0), m_status(valid) {}
  COleDateTimeSpan(double days) noexcept : m_span(days), m_status(valid) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept { SetDateTimeSpan(days, hours, minutes, seconds); }

  DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept;

  // Whole units, the span rounded to the second and cut toward zero.
  double GetTotalDays() const noexcept;
  double GetTotalHours() const noexcept;
  double GetTotalMinutes() const noexcept;
  double GetTotalSeconds() const noexcept;
  // The parts of the span: days, then hours 0-23, minutes and seconds 0-59 (negative spans give
  // negative parts).
  LONG GetDays() const noexcept;
  LONG GetHours() const noexcept;
  LONG GetMinutes() const noexcept;
  LONG GetSeconds() const noexcept;
  operator double() const noexcept { return m_span; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& span) const noexcept;
  COleDateTimeSpan operator-(const COleDateTimeSpan& span) const noexcept;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& span) noexcept { return *this = *this + span; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& span) noexcept { return *this = *this - span; }
  COleDateTimeSpan operator-() const noexcept;
  bool operator==(const COleDateTimeSpan& span) const noexcept;
  bool operator!=(const COleDateTimeSpan& span) const noexcept { return !(*this == span); }
  bool operator<(const COleDateTimeSpan& span) const noexcept { return m_span < span.m_span; }
  bool operator>(const COleDateTimeSpan& span) const noexcept { return m_span > span.m_span; }
  bool operator<=(const COleDateTimeSpan& span) const noexcept { return m_span <= span.m_span; }
  bool operator>=(const COleDateTimeSpan& span) const noexcept { return m_span >= span.m_span; }

  // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign; empty unless valid.
  CString Format(LPCTSTR format) const;
  CString Format(UINT formatId) const;

  double m_span;
  DateTimeSpanStatus m_status;
};

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  // Local time, to the second.
  static COleDateTime GetCurrentTime();

  COleDateTime() noexcept : m_dt(0), m_status(valid) {}
  COleDateTime(DATE date) noexcept : m_dt(date), m_status(valid) {}
  // Local time of the moment.
  COleDateTime(time_t time);
  COleDateTime(const SYSTEMTIME& systemTime);
  // The file time's own parts, as it stands (no time-zone conversion).
  COleDateTime(const FILETIME& fileTime);
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  COleDateTime(WORD dosDate, WORD dosTime);

  COleDateTime& operator=(DATE date) noexcept;
  COleDateTime& operator=(time_t time);
  COleDateTime& operator=(const SYSTEMTIME& systemTime);
  COleDateTime& operator=(const FILETIME& fileTime);

  DateTimeStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
  operator DATE() const noexcept { return m_dt; }

  // 0 when the parts make a valid date, else 1 (and the value is invalid).
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  bool GetAsSystemTime(SYSTEMTIME& systemTime) const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = January 1st

  COleDateTime operator+(const COleDateTimeSpan& span) const noexcept;
  COleDateTime operator-(const COleDateTimeSpan& span) const noexcept;
  COleDateTime& operator+=(const COleDateTimeSpan& span) noexcept { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) noexcept { return *this = *this - span; }
  COleDateTimeSpan operator-(const COleDateTime& date) const noexcept;
  // In time order (a date before 1899-12-30 is a negative number whose fraction counts forward).
  bool operator==(const COleDateTime& date) const noexcept;
  bool operator!=(const COleDateTime& date) const noexcept { return !(*this == date); }
  bool operator<(const COleDateTime& date) const noexcept;
  bool operator>(const COleDateTime& date) const noexcept { return date < *this; }
  bool operator<=(const COleDateTime& date) const noexcept { return !(date < *this); }
  bool operator>=(const COleDateTime& date) const noexcept { return !(*this < date); }

  // VAR_DATEVALUEONLY and VAR_TIMEVALUEONLY keep one part. A value that fails to parse is
  // invalid (and 0).
  bool ParseDateTime(LPCTSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT);
  // The layout above, or one part with VAR_DATEVALUEONLY or VAR_TIMEVALUEONLY; empty for a
  // null value and "Invalid DateTime" for an invalid one.
  //
  // DWORD and UINT are one type here, so this is also the framework's Format(nFormatID): a
  // single argument with bits other than the VAR_ and locale flags is a string id, whose text
  // is a strftime format.
  CString Format(DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // strftime codes (see CTime::Format).
  CString Format(LPCTSTR format) const;

  DATE m_dt;
  DateTimeStatus m_status;
};
