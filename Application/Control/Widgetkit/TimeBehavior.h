// Keeps the text of a typed edit a time of day, hh:mm with optional seconds, on a 12-hour clock
// with its AM or PM symbol or on a 24-hour clock; filled digit by digit with the same checks as
// the date, up and down stepping the field under the caret.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"
#include "Application/Control/Widgetkit/FieldBehavior.h"

enum : UINT { TIME_BEHAVIOR_24_HOUR = 0x2000, TIME_BEHAVIOR_SECONDS = 0x4000 };

class TimeBehavior : virtual public FieldBehavior {
 public:
  explicit TimeBehavior(CExtendedDataTypeEdit* edit);

  // The fields as shown; -1 when missing.
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  CString GetAMPM() const;
  void SetHour(int hour);
  void SetMinute(int minute);
  void SetSecond(int second);
  void SetAMPM(bool pm);
  CTime GetTime() const;
  COleDateTime GetOleTime() const;
  void SetTime(int hour, int minute, int second = 0);
  void SetTime(const CTime& time);
  void SetTime(const COleDateTime& time);
  void SetTimeToNow();
  void SetRange(const CTime& minimum, const CTime& maximum);
  void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
  void GetRange(CTime* minimum, CTime* maximum) const;
  void GetRange(COleDateTime* minimum, COleDateTime* maximum) const;
  void SetSeparator(TCHAR separator);
  TCHAR GetSeparator() const { return m_cSep; }
  void Show24HourFormat(bool show24 = true);
  bool IsShowing24HourFormat() const { return (m_uFlags & TIME_BEHAVIOR_24_HOUR) != 0; }
  void ShowSeconds(bool show = true);
  bool IsShowingSeconds() const { return (m_uFlags & TIME_BEHAVIOR_SECONDS) != 0; }
  void SetAMPMSymbols(LPCTSTR am, LPCTSTR pm);
  void GetAMPMSymbols(CString* am, CString* pm) const;

  // Hour conversions between the 24-hour value and the shown hour with its symbol.
  static int To24Hour(int shownHour, bool pm);
  static int To12Hour(int hour, bool* pm);

  virtual bool IsValid() const;
  virtual bool IsWithinRange(const COleDateTime& time, bool timeOnly = true) const;
  virtual void ShowErrorMessage() const;
  bool CheckIfValid(bool showError = true);

  CString _GetValidText() const override;
  void _OnKillFocus(CWnd* newWnd) override;

 protected:
  void TypeChar(TCHAR c) override { TimeChar(c); }
  void StepField(UINT key) override { TimeKeyDown(key); }
  int MinutePos() const { return m_nHourStart + 3; }
  int SecondPos() const { return m_nHourStart + 6; }
  // Where the space before the symbol stands; the symbol follows it.
  int SpacePos() const { return m_nHourStart + (IsShowingSeconds() ? 8 : 5); }
  int TimeEnd() const;
  CString FormatTime(int hour, int minute, int second) const;
  bool TimeReadable(const CString& text) const;
  int ReadHour24(const CString& text) const;
  bool IsPM(const CString& text) const;
  bool DigitLimits(const CString& text, int pos, int& low, int& high) const;
  bool TimeChar(TCHAR c);
  bool TimeKeyDown(UINT key);
  CString TimeValidText(const CString& text) const;
  void ReplaceField(int pos, int length, const CString& value);
  // The time of the text moved to the nearest end of the range when it lies outside.
  void ClampToRange();
  void TimeKillFocus();
  CString FormatTimeBound(const COleDateTime& time) const;

  COleDateTime m_timeMin;
  COleDateTime m_timeMax;
  TCHAR m_cSep = u':';
  CString m_strAM = u"AM";
  CString m_strPM = u"PM";
  int m_nAMPMLength = 2;
  int m_nHourStart = 0;
};
