// Keeps the text of a typed edit a date in a fixed layout, month/day/year or day/month/year,
// filled digit by digit: every digit is checked against the range before it goes in, the
// separators are filled in, and up and down step the field under the caret.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"
#include "Application/Control/Widgetkit/FieldBehavior.h"

enum : UINT { DATE_BEHAVIOR_DAY_BEFORE_MONTH = 0x1000 };

class DateBehavior : virtual public FieldBehavior {
 public:
  explicit DateBehavior(CExtendedDataTypeEdit* edit);

  int GetMonth() const;
  int GetDay() const;
  int GetYear() const;
  void SetMonth(int month);
  void SetDay(int day);
  void SetYear(int year);
  CTime GetDate() const;
  COleDateTime GetOleDate() const;
  void SetDate(int year, int month, int day);
  void SetDate(const CTime& date);
  void SetDate(const COleDateTime& date);
  void SetDateToToday();
  void SetRange(const CTime& minimum, const CTime& maximum);
  void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
  void GetRange(CTime* minimum, CTime* maximum) const;
  void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
  void SetSeparator(TCHAR separator);
  TCHAR GetSeparator() const { return m_cSep; }
  void ShowDayBeforeMonth(bool dayFirst = true);
  bool IsDayShownBeforeMonth() const { return (m_uFlags & DATE_BEHAVIOR_DAY_BEFORE_MONTH) != 0; }

  static bool IsLeapYear(int year);
  static int GetMaxDayOfMonth(int month, int year);
  static CString GetString(int value, bool twoDigits = true);

  virtual bool IsValid() const;
  virtual bool IsWithinRange(const COleDateTime& date, bool dateOnly = true) const;
  virtual void ShowErrorMessage() const;
  bool CheckIfValid(bool showError = true);

  CString _GetValidText() const override;
  void _OnKillFocus(CWnd* newWnd) override;

 protected:
  void TypeChar(TCHAR c) override { DateChar(c); }
  void StepField(UINT key) override { DateKeyDown(key); }
  int MonthPos() const { return IsDayShownBeforeMonth() ? 3 : 0; }
  int DayPos() const { return IsDayShownBeforeMonth() ? 0 : 3; }
  static constexpr int kYearPos = 6;
  static constexpr int kDateLength = 10;

  CString FormatDate(int year, int month, int day) const;
  // The limits of the fields while the user types (see the range and the current year).
  int GetValidYear() const;
  int GetMinMonth(int year) const;
  int GetMaxMonth(int year) const;
  int GetValidMonth() const;
  int GetMinDay(int year, int month) const;
  int GetMaxDay(int year, int month) const;
  // The digits allowed at `pos` of `text`; false when `pos` holds no digit of the date.
  bool DigitLimits(const CString& text, int pos, int& low, int& high) const;
  // Typing at a position of the date part; true when the character was taken care of.
  bool DateChar(TCHAR c);
  bool DateKeyDown(UINT key);
  // After a field is complete: the day (and after the year the month) brought within range.
  void AdjustFieldsAfter(int pos);
  CString DateValidText(const CString& text) const;
  bool DateReadable(const CString& text) const;
  void ReplaceField(int pos, int length, const CString& value);
  void DateKillFocus(bool isTime);
  CString FormatDateBound(const COleDateTime& date) const;

  COleDateTime m_dateMin;
  COleDateTime m_dateMax;
  TCHAR m_cSep = u'/';
};
