#include "Application/Control/Widgetkit/DateBehavior.h"

#include <algorithm>

namespace {

bool IsDigit(TCHAR c) { return c >= u'0' && c <= u'9'; }

// The number of up to `length` digits at `pos`; 0 when there is none.
int ReadNumber(const CString& text, int pos, int length) {
  int value = 0, digits = 0;
  for (int i = pos; i < pos + length && i < text.GetLength() && IsDigit(text[i]); ++i, ++digits)
    value = value * 10 + (text[i] - u'0');
  return digits ? value : 0;
}

bool HasDigits(const CString& text, int pos, int length) {
  if (pos + length > text.GetLength()) return false;
  for (int i = pos; i < pos + length; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

TCHAR LocaleChar(LCTYPE type, TCHAR fallback) {
  WCHAR buffer[8] = {};
  return GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, 8) > 1 ? buffer[0] : fallback;
}

int CurrentYear() { return COleDateTime::GetCurrentTime().GetYear(); }

}  // namespace

DateBehavior::DateBehavior(CExtendedDataTypeEdit* edit)
    : Behavior(edit), m_dateMin(1900, 1, 1, 0, 0, 0), m_dateMax(9998, 12, 31, 23, 59, 59) {
  m_cSep = LocaleChar(LOCALE_SDATE, u'/');
  WCHAR format[32] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, format, 32) > 0) {
    for (const WCHAR* p = format; *p; ++p) {
      if (*p == u'm' || *p == u'M') break;
      if (*p == u'd' || *p == u'D') {
        m_uFlags |= DATE_BEHAVIOR_DAY_BEFORE_MONTH;
        break;
      }
    }
  }
}

// ---- Fields

int DateBehavior::GetMonth() const { return ReadNumber(m_pEdit->GetText(), MonthPos(), 2); }
int DateBehavior::GetDay() const { return ReadNumber(m_pEdit->GetText(), DayPos(), 2); }
int DateBehavior::GetYear() const { return ReadNumber(m_pEdit->GetText(), kYearPos, 4); }

void DateBehavior::ReplaceField(int pos, int length, const CString& value) {
  CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
  const int textLength = m_pEdit->GetWindowTextLength();
  m_pEdit->SetSel(std::min(pos, textLength), std::min(pos + length, textLength));
  m_pEdit->ReplaceSel(value);
}

void DateBehavior::SetMonth(int month) {
  CString field;
  field.Format(u"%02d%c", month, m_cSep);
  ReplaceField(MonthPos(), 3, field);
  AdjustFieldsAfter(MonthPos() + 1);
}

void DateBehavior::SetDay(int day) {
  CString field;
  field.Format(u"%02d%c", day, m_cSep);
  ReplaceField(DayPos(), 3, field);
}

void DateBehavior::SetYear(int year) {
  CString field;
  field.Format(u"%4d", year);
  ReplaceField(kYearPos, 4, field);
  AdjustFieldsAfter(kYearPos + 3);
}

CString DateBehavior::FormatDate(int year, int month, int day) const {
  CString text;
  if (IsDayShownBeforeMonth())
    text.Format(u"%02d%c%02d%c%4d", day, m_cSep, month, m_cSep, year);
  else
    text.Format(u"%02d%c%02d%c%4d", month, m_cSep, day, m_cSep, year);
  return text;
}

CTime DateBehavior::GetDate() const { return CTime(GetYear(), GetMonth(), GetDay(), 0, 0, 0); }

COleDateTime DateBehavior::GetOleDate() const { return COleDateTime(GetYear(), GetMonth(), GetDay(), 0, 0, 0); }

void DateBehavior::SetDate(int year, int month, int day) { m_pEdit->SetWindowText(FormatDate(year, month, day)); }

void DateBehavior::SetDate(const CTime& date) { SetDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

void DateBehavior::SetDate(const COleDateTime& date) { SetDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

void DateBehavior::SetDateToToday() { SetDate(COleDateTime::GetCurrentTime()); }

void DateBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
  m_dateMin = COleDateTime(minimum.GetYear(), minimum.GetMonth(), minimum.GetDay(), 0, 0, 0);
  m_dateMax = COleDateTime(maximum.GetYear(), maximum.GetMonth(), maximum.GetDay(), 0, 0, 0);
  _Redraw();
}

void DateBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
  m_dateMin = minimum;
  m_dateMax = maximum;
  _Redraw();
}

void DateBehavior::GetRange(CTime* minimum, CTime* maximum) const {
  if (minimum) *minimum = CTime(m_dateMin.GetYear(), m_dateMin.GetMonth(), m_dateMin.GetDay(), 0, 0, 0);
  if (maximum) *maximum = CTime(m_dateMax.GetYear(), m_dateMax.GetMonth(), m_dateMax.GetDay(), 0, 0, 0);
}

void DateBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
  if (minimum) *minimum = m_dateMin;
  if (maximum) *maximum = m_dateMax;
}

void DateBehavior::SetSeparator(TCHAR separator) {
  if (m_cSep == separator) return;
  m_cSep = separator;
  _Redraw();
}

void DateBehavior::ShowDayBeforeMonth(bool dayFirst) {
  if (dayFirst)
    ModifyFlags(DATE_BEHAVIOR_DAY_BEFORE_MONTH, 0);
  else
    ModifyFlags(0, DATE_BEHAVIOR_DAY_BEFORE_MONTH);
}

bool DateBehavior::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateBehavior::GetMaxDayOfMonth(int month, int year) {
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

CString DateBehavior::GetString(int value, bool twoDigits) {
  CString text;
  text.Format(twoDigits ? u"%02d" : u"%d", value);
  return text;
}

// ---- Limits

int DateBehavior::GetValidYear() const {
  int year = GetYear();
  if (year < m_dateMin.GetYear()) year = CurrentYear();
  return std::clamp(year, m_dateMin.GetYear(), m_dateMax.GetYear());
}

int DateBehavior::GetMinMonth(int year) const { return year == m_dateMin.GetYear() ? m_dateMin.GetMonth() : 1; }

int DateBehavior::GetMaxMonth(int year) const { return year == m_dateMax.GetYear() ? m_dateMax.GetMonth() : 12; }

int DateBehavior::GetValidMonth() const {
  const int year = GetValidYear();
  return std::clamp(GetMonth(), GetMinMonth(year), GetMaxMonth(year));
}

int DateBehavior::GetMinDay(int year, int month) const {
  return (year == m_dateMin.GetYear() && month == m_dateMin.GetMonth()) ? m_dateMin.GetDay() : 1;
}

int DateBehavior::GetMaxDay(int year, int month) const {
  return (year == m_dateMax.GetYear() && month == m_dateMax.GetMonth()) ? m_dateMax.GetDay()
                                                                        : GetMaxDayOfMonth(month, year);
}

bool DateBehavior::DigitLimits(const CString& text, int pos, int& low, int& high) const {
  const int year = GetValidYear();
  auto first = [&](int at) { return IsDigit(text[at]) ? text[at] - u'0' : 0; };
  if (pos == MonthPos() || pos == MonthPos() + 1) {
    const int minMonth = GetMinMonth(year), maxMonth = GetMaxMonth(year);
    if (pos == MonthPos()) {
      low = minMonth / 10;
      high = maxMonth / 10;
      return true;
    }
    const int f = first(MonthPos());
    low = std::max(f == 0 ? 1 : 0, minMonth - 10 * f);
    high = std::min(f == 0 ? 9 : 2, maxMonth - 10 * f);
    return true;
  }
  if (pos == DayPos() || pos == DayPos() + 1) {
    int month = ReadNumber(text, MonthPos(), 2);
    if (month < 1 || month > 12) month = GetValidMonth();
    const int minDay = GetMinDay(year, month), maxDay = GetMaxDay(year, month);
    if (pos == DayPos()) {
      low = minDay / 10;
      high = maxDay / 10;
      return true;
    }
    const int f = first(DayPos());
    low = std::max(f == 0 ? 1 : 0, minDay - 10 * f);
    high = std::min(9, maxDay - 10 * f);
    return true;
  }
  if (pos >= kYearPos && pos < kDateLength) {
    // A digit is allowed when some year of the range starts with the digits typed and it.
    int prefix = ReadNumber(text, kYearPos, pos - kYearPos), scale = 1;
    for (int i = pos; i < kDateLength - 1; ++i) scale *= 10;
    low = 10;
    high = -1;
    for (int d = 0; d <= 9; ++d) {
      const int from = (prefix * 10 + d) * scale, to = from + scale - 1;
      if (to >= m_dateMin.GetYear() && from <= m_dateMax.GetYear()) {
        low = std::min(low, d);
        high = d;
      }
    }
    return true;
  }
  return false;
}

void DateBehavior::AdjustFieldsAfter(int pos) {
  const CString text = m_pEdit->GetText();
  const bool yearDone = pos == kDateLength - 1;
  if (!yearDone && pos != MonthPos() + 1 && pos != DayPos() + 1) return;
  const int year = GetValidYear();
  if (yearDone && HasDigits(text, MonthPos(), 2)) {
    const int month = GetMonth();
    const int fixed = std::clamp(month, GetMinMonth(year), GetMaxMonth(year));
    if (fixed != month) SetMonth(fixed);
  }
  if (HasDigits(text, DayPos(), 2) && HasDigits(text, MonthPos(), 2)) {
    const int month = GetMonth();
    if (month < 1 || month > 12) return;
    const int day = GetDay();
    const int fixed = std::clamp(day, GetMinDay(year, month), GetMaxDay(year, month));
    if (fixed != day) SetDay(fixed);
  }
}

// ---- Typing

bool DateBehavior::DateChar(TCHAR c) {
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const CString text = m_pEdit->GetText();
  const int length = text.GetLength();
  if (start >= kDateLength) return false;
  auto put = [&](int pos, const CString& value) {
    m_pEdit->SetSel(pos, std::min(pos + value.GetLength(), length));
    m_pEdit->ReplaceSel(value);
  };
  const bool isSeparatorPos = start == 2 || start == 5;
  int low = 0, high = 0;
  if (!isSeparatorPos && DigitLimits(text, start, low, high)) {
    const bool fieldStart = start == MonthPos() || start == DayPos();
    if (IsDigit(c)) {
      const int d = c - u'0';
      if (d >= low && d <= high) {
        if (!_ShouldEnter(c)) return true;
        put(start, CString(c));
        if (fieldStart && start + 1 < m_pEdit->GetWindowTextLength()) {
          // The first digit may leave the second out of range: it becomes the smallest allowed.
          const CString now = m_pEdit->GetText();
          int low2 = 0, high2 = 0;
          DigitLimits(now, start + 1, low2, high2);
          if (IsDigit(now[start + 1]) && (now[start + 1] - u'0' < low2 || now[start + 1] - u'0' > high2)) {
            CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
            m_pEdit->SetSel(start + 1, start + 2);
            m_pEdit->ReplaceSel(CString(static_cast<TCHAR>(u'0' + low2)));
          }
        }
        AdjustFieldsAfter(start);
        return true;
      }
      if (fieldStart && start == length && low == 0) {
        // 5 at the month gives 05.
        int low2 = 0, high2 = 0;
        DigitLimits(text + u'0', start + 1, low2, high2);
        if (d >= low2 && d <= high2 && _ShouldEnter(c)) {
          put(start, CString(u'0') + c);
          AdjustFieldsAfter(start + 1);
        }
      }
      return true;
    }
    if (c == m_cSep && start == length && (start == MonthPos() + 1 || start == DayPos() + 1)) {
      // A separator after a single digit pads the field.
      int low2 = 0, high2 = 0;
      const int d = text[start - 1] - u'0';
      CString padded = text.Left(start - 1) + u'0';
      DigitLimits(padded, start, low2, high2);
      int lowFirst = 0, highFirst = 0;
      DigitLimits(padded, start - 1, lowFirst, highFirst);
      if (lowFirst == 0 && d >= low2 && d <= high2) {
        put(start - 1, CString(u'0') + text[start - 1] + m_cSep);
        AdjustFieldsAfter(start);
      }
    }
    return true;
  }
  if (isSeparatorPos) {
    if (c == m_cSep) {
      put(start, CString(m_cSep));
      return true;
    }
    if (IsDigit(c)) {
      int nextLow = 0, nextHigh = 0;
      CString withSep = text.Left(start) + m_cSep + text.Mid(start + 1);
      if (DigitLimits(withSep, start + 1, nextLow, nextHigh) && c - u'0' >= nextLow && c - u'0' <= nextHigh) {
        put(start, CString(m_cSep));
        DateChar(c);
      }
    }
    return true;
  }
  return false;
}

bool DateBehavior::DateKeyDown(UINT key) {
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const CString text = m_pEdit->GetText();
  const int step = key == VK_UP ? 1 : -1;
  const int year = GetValidYear();
  if (start >= kYearPos && start <= kDateLength && HasDigits(text, kYearPos, 4)) {
    const int value = GetYear() + step;
    if (value >= m_dateMin.GetYear() && value <= m_dateMax.GetYear()) SetYear(value);
    return true;
  }
  if (start >= MonthPos() && start <= MonthPos() + 2 && HasDigits(text, MonthPos(), 2)) {
    const int value = GetMonth() + step;
    if (value >= GetMinMonth(year) && value <= GetMaxMonth(year)) SetMonth(value);
    return true;
  }
  if (start >= DayPos() && start <= DayPos() + 2 && HasDigits(text, DayPos(), 2)) {
    const int month = GetValidMonth();
    const int value = GetDay() + step;
    if (value >= GetMinDay(year, month) && value <= GetMaxDay(year, month)) SetDay(value);
    return true;
  }
  return false;
}

// ---- Validity

bool DateBehavior::DateReadable(const CString& text) const {
  return HasDigits(text, 0, 2) && text.GetLength() >= kDateLength && text[2] == m_cSep && HasDigits(text, 3, 2) &&
         text[5] == m_cSep && HasDigits(text, kYearPos, 4);
}

bool DateBehavior::IsWithinRange(const COleDateTime& date, bool) const {
  if (date.GetStatus() != COleDateTime::valid) return false;
  const COleDateTime day(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
  const COleDateTime first(m_dateMin.GetYear(), m_dateMin.GetMonth(), m_dateMin.GetDay(), 0, 0, 0);
  const COleDateTime last(m_dateMax.GetYear(), m_dateMax.GetMonth(), m_dateMax.GetDay(), 0, 0, 0);
  return day >= first && day <= last;
}

bool DateBehavior::IsValid() const {
  const CString text = m_pEdit->GetText();
  if (!DateReadable(text)) return false;
  return IsWithinRange(COleDateTime(GetYear(), GetMonth(), GetDay(), 0, 0, 0));
}

CString DateBehavior::DateValidText(const CString& text) const {
  if (text.IsEmpty()) return text;
  const int month = ReadNumber(text, MonthPos(), 2), day = ReadNumber(text, DayPos(), 2);
  const int typedYear = ReadNumber(text, kYearPos, 4);
  if (DateReadable(text)) {
    COleDateTime date(typedYear, month, day, 0, 0, 0);
    if (IsWithinRange(date)) return FormatDate(typedYear, month, day);
  }
  if (month == 0 && day == 0 && typedYear == 0) {
    COleDateTime today = COleDateTime::GetCurrentTime();
    return FormatDate(today.GetYear(), today.GetMonth(), today.GetDay());
  }
  int year = typedYear < m_dateMin.GetYear() ? CurrentYear() : typedYear;
  year = std::clamp(year, m_dateMin.GetYear(), m_dateMax.GetYear());
  int validMonth = std::clamp(month, GetMinMonth(year), GetMaxMonth(year));
  int validDay = std::clamp(day, GetMinDay(year, validMonth), GetMaxDay(year, validMonth));
  if (!IsWithinRange(COleDateTime(year, validMonth, validDay, 0, 0, 0))) {
    validMonth = GetMinMonth(year);
    validDay = std::min(validDay, GetMaxDay(year, validMonth));
  }
  return FormatDate(year, validMonth, validDay);
}

CString DateBehavior::_GetValidText() const { return DateValidText(m_pEdit->GetText()); }

CString DateBehavior::FormatDateBound(const COleDateTime& date) const {
  return FormatDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

void DateBehavior::ShowErrorMessage() const {
  CString text = CString(u"Please specify a date between ") + FormatDateBound(m_dateMin) + u" and " +
                 FormatDateBound(m_dateMax) + u".";
  m_pEdit->MessageBox(text, nullptr, MB_ICONEXCLAMATION);
}

bool DateBehavior::CheckIfValid(bool showError) {
  if (!m_pEdit->IsWindowEnabled()) return true;
  const bool valid = IsValid();
  if (!valid && showError) {
    ShowErrorMessage();
    m_pEdit->SetFocus();
  }
  return valid;
}

void DateBehavior::DateKillFocus(bool) {
  if (!(m_uFlags & 0x00FF)) return;
  const CString text = m_pEdit->GetText();
  if (text.IsEmpty()) {
    if (m_uFlags & BEHAVIOR_BEEP_EMPTY) MessageBeep(MB_ICONEXCLAMATION);
    if (m_uFlags & BEHAVIOR_FILL_EMPTY) m_pEdit->SetWindowText(u" ");
    if ((m_uFlags & BEHAVIOR_FOCUS_EMPTY) && (m_uFlags & BEHAVIOR_MESSAGE_EMPTY)) ShowErrorMessage();
    if (m_uFlags & BEHAVIOR_FOCUS_EMPTY) m_pEdit->SetFocus();
    return;
  }
  if (IsValid()) return;
  if (m_uFlags & BEHAVIOR_BEEP_INVALID) MessageBeep(MB_ICONEXCLAMATION);
  if (m_uFlags & BEHAVIOR_CORRECT_INVALID) _Redraw();
  if ((m_uFlags & BEHAVIOR_FOCUS_INVALID) && (m_uFlags & BEHAVIOR_MESSAGE_INVALID)) ShowErrorMessage();
  if (m_uFlags & BEHAVIOR_FOCUS_INVALID) m_pEdit->SetFocus();
}

void DateBehavior::_OnKillFocus(CWnd* newWnd) {
  Behavior::_OnKillFocus(newWnd);
  DateKillFocus(false);
}
