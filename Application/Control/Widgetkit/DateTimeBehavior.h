// A date and a time of day in one edit ("MM/DD/YYYY hh:mm AM"), or either one alone by its
// flags; the date and the time behaviour share one behaviour base.
#pragma once

#include "Application/Control/Widgetkit/DateBehavior.h"
#include "Application/Control/Widgetkit/TimeBehavior.h"

enum : UINT { DATETIME_BEHAVIOR_DATE_ONLY = 0x0100, DATETIME_BEHAVIOR_TIME_ONLY = 0x0200 };

class DateTimeBehavior : public DateBehavior, public TimeBehavior {
 public:
  explicit DateTimeBehavior(CExtendedDataTypeEdit* edit);

  void SetDateTime(int year, int month, int day, int hour, int minute, int second = 0);
  void SetDateTime(const CTime& value);
  void SetDateTime(const COleDateTime& value);
  void SetToNow();
  CTime GetDateTime() const;
  COleDateTime GetOleDateTime() const;
  void SetRange(const CTime& minimum, const CTime& maximum);
  void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
  void GetRange(CTime* minimum, CTime* maximum) const;
  void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
  // `date` true: the date separator, false: the time separator.
  void SetSeparator(TCHAR separator, bool date);
  TCHAR GetSeparator(bool date) const;
  // Also places the time: at the start when it stands alone, behind the date otherwise.
  bool ModifyFlags(UINT add, UINT remove);

  bool IsValid() const override;
  bool IsWithinRange(const COleDateTime& value, bool dateOnly = false) const override;
  void ShowErrorMessage() const override;
  bool CheckIfValid(bool showError = true);

  CString _GetValidText() const override;
  void _OnKillFocus(CWnd* newWnd) override;

 protected:
  void TypeChar(TCHAR c) override;
  // The date's field, then the time's: the caret stands in one of them.
  void StepField(UINT key) override;

 private:
  bool DateOnly() const { return (m_uFlags & DATETIME_BEHAVIOR_DATE_ONLY) != 0; }
  bool TimeOnly() const { return (m_uFlags & DATETIME_BEHAVIOR_TIME_ONLY) != 0; }
  CString FormatDateTime(int year, int month, int day, int hour, int minute, int second) const;
};
