#include "Application/Control/Widgetkit/DateTimeBehavior.h"

#include <cwctype>

namespace {
constexpr int kSpacePos = 10;
constexpr int kTimeStart = 11;
}  // namespace

DateTimeBehavior::DateTimeBehavior(CExtendedDataTypeEdit* edit)
    : Behavior(edit), DateBehavior(edit), TimeBehavior(edit) {
  m_nHourStart = kTimeStart;
}

bool DateTimeBehavior::ModifyFlags(UINT add, UINT remove) {
  const UINT flags = (m_uFlags & ~remove) | add;
  m_nHourStart = (flags & DATETIME_BEHAVIOR_TIME_ONLY) ? 0 : kTimeStart;
  return Behavior::ModifyFlags(add, remove);
}

CString DateTimeBehavior::FormatDateTime(int year, int month, int day, int hour, int minute, int second) const {
  if (DateOnly()) return FormatDate(year, month, day);
  if (TimeOnly()) return FormatTime(hour, minute, second);
  return FormatDate(year, month, day) + u" " + FormatTime(hour, minute, second);
}

void DateTimeBehavior::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  m_pEdit->SetWindowText(FormatDateTime(year, month, day, hour, minute, second));
}

void DateTimeBehavior::SetDateTime(const CTime& value) {
  SetDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
              value.GetSecond());
}

void DateTimeBehavior::SetDateTime(const COleDateTime& value) {
  SetDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
              value.GetSecond());
}

void DateTimeBehavior::SetToNow() { SetDateTime(COleDateTime::GetCurrentTime()); }

COleDateTime DateTimeBehavior::GetOleDateTime() const {
  if (DateOnly()) return GetOleDate();
  const COleDateTime time = GetOleTime();
  if (TimeOnly()) return time;
  return COleDateTime(GetYear(), GetMonth(), GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

CTime DateTimeBehavior::GetDateTime() const {
  if (TimeOnly()) return GetTime();
  const COleDateTime value = GetOleDateTime();
  return CTime(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
               value.GetSecond());
}

void DateTimeBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
  DateBehavior::SetRange(minimum, maximum);
  TimeBehavior::SetRange(minimum, maximum);
}

void DateTimeBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
  DateBehavior::SetRange(minimum, maximum);
  TimeBehavior::SetRange(minimum, maximum);
}

void DateTimeBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
  // Each bound combines its own date with its own time of day.
  if (minimum)
    *minimum = COleDateTime(m_dateMin.GetYear(), m_dateMin.GetMonth(), m_dateMin.GetDay(), m_timeMin.GetHour(),
                            m_timeMin.GetMinute(), m_timeMin.GetSecond());
  if (maximum)
    *maximum = COleDateTime(m_dateMax.GetYear(), m_dateMax.GetMonth(), m_dateMax.GetDay(), m_timeMax.GetHour(),
                            m_timeMax.GetMinute(), m_timeMax.GetSecond());
}

void DateTimeBehavior::GetRange(CTime* minimum, CTime* maximum) const {
  COleDateTime low, high;
  GetRange(&low, &high);
  if (minimum)
    *minimum = CTime(low.GetYear(), low.GetMonth(), low.GetDay(), low.GetHour(), low.GetMinute(), low.GetSecond());
  if (maximum)
    *maximum =
        CTime(high.GetYear(), high.GetMonth(), high.GetDay(), high.GetHour(), high.GetMinute(), high.GetSecond());
}

void DateTimeBehavior::SetSeparator(TCHAR separator, bool date) {
  if (date)
    DateBehavior::SetSeparator(separator);
  else
    TimeBehavior::SetSeparator(separator);
}

TCHAR DateTimeBehavior::GetSeparator(bool date) const {
  return date ? DateBehavior::GetSeparator() : TimeBehavior::GetSeparator();
}

bool DateTimeBehavior::IsWithinRange(const COleDateTime& value, bool dateOnly) const {
  if (dateOnly || DateOnly()) return DateBehavior::IsWithinRange(value);
  if (TimeOnly()) return TimeBehavior::IsWithinRange(value);
  COleDateTime low, high;
  GetRange(&low, &high);
  return value.GetStatus() == COleDateTime::valid && value >= low && value <= high;
}

bool DateTimeBehavior::IsValid() const {
  if (DateOnly()) return DateBehavior::IsValid();
  if (TimeOnly()) return TimeBehavior::IsValid();
  const CString text = m_pEdit->GetText();
  if (!DateReadable(text) || text.GetLength() <= kSpacePos || text[kSpacePos] != u' ' || !TimeReadable(text))
    return false;
  return IsWithinRange(GetOleDateTime());
}

void DateTimeBehavior::ShowErrorMessage() const {
  if (DateOnly()) return DateBehavior::ShowErrorMessage();
  if (TimeOnly()) return TimeBehavior::ShowErrorMessage();
  COleDateTime low, high;
  GetRange(&low, &high);
  CString text = CString(u"Please specify a date and time between ") + FormatDateBound(low) + u" " +
                 FormatTimeBound(low) + u" and " + FormatDateBound(high) + u" " + FormatTimeBound(high) + u".";
  m_pEdit->MessageBox(text, nullptr, MB_ICONEXCLAMATION);
}

bool DateTimeBehavior::CheckIfValid(bool showError) {
  if (!m_pEdit->IsWindowEnabled()) return true;
  const bool valid = IsValid();
  if (!valid && showError) {
    ShowErrorMessage();
    m_pEdit->SetFocus();
  }
  return valid;
}

CString DateTimeBehavior::_GetValidText() const {
  const CString text = m_pEdit->GetText();
  if (text.IsEmpty()) return text;
  if (DateOnly()) return DateValidText(text);
  if (TimeOnly()) return TimeValidText(text);
  const CString date = DateValidText(text.Left(kSpacePos).IsEmpty() ? CString(u" ") : text.Left(kSpacePos));
  CString time = TimeValidText(CString(u"           ") + text.Mid(kTimeStart));
  if (text.GetLength() <= kTimeStart) time = TimeValidText(CString(u"           "));
  return date + u" " + time;
}

void DateTimeBehavior::TypeChar(TCHAR c) {
  if (DateOnly()) return DateBehavior::TypeChar(c);
  if (TimeOnly()) return TimeBehavior::TypeChar(c);
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const TCHAR upper = static_cast<TCHAR>(std::towupper(c));
  if (start < kSpacePos) {
    if (!IsShowing24HourFormat() && (upper == u'A' || upper == u'P')) {
      if (m_pEdit->GetWindowTextLength() >= SpacePos()) {
        CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
        SetAMPM(upper == u'P');
      }
      return;
    }
    DateChar(c);
    return;
  }
  if (start == kSpacePos) {
    const CString text = m_pEdit->GetText();
    // Every digit can start the hour (one that cannot stand first is typed with a 0 before it).
    const bool hourDigit = c >= u'0' && c <= u'9';
    if (c == u' ' || hourDigit) {
      m_pEdit->SetSel(kSpacePos, std::min(kSpacePos + 1, text.GetLength()));
      m_pEdit->ReplaceSel(u" ");
      if (c != u' ') TimeChar(c);
    }
    return;
  }
  TimeChar(c);
}

void DateTimeBehavior::StepField(UINT key) {
  if (TimeOnly()) return TimeBehavior::StepField(key);
  DateKeyDown(key);
  if (!DateOnly()) TimeKeyDown(key);
}

void DateTimeBehavior::_OnKillFocus(CWnd* newWnd) {
  if (DateOnly()) return DateBehavior::_OnKillFocus(newWnd);
  if (TimeOnly()) return TimeBehavior::_OnKillFocus(newWnd);
  Behavior::_OnKillFocus(newWnd);
  DateKillFocus(false);
}
