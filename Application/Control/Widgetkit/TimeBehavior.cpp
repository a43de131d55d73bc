#include "Application/Control/Widgetkit/TimeBehavior.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsDigit(TCHAR c) { return c >= u'0' && c <= u'9'; }

bool HasDigits(const CString& text, int pos, int length) {
  if (pos < 0 || pos + length > text.GetLength()) return false;
  for (int i = pos; i < pos + length; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

// Two digits at `pos`, or one when the text ends after it; -1 when there is none.
int ReadField(const CString& text, int pos) {
  if (HasDigits(text, pos, 2)) return (text[pos] - u'0') * 10 + (text[pos + 1] - u'0');
  if (HasDigits(text, pos, 1)) return text[pos] - u'0';
  return -1;
}

CString LocaleText(LCTYPE type) {
  WCHAR buffer[16] = {};
  return GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, 16) > 0 ? CString(buffer) : CString();
}

int SecondsOfDay(const COleDateTime& time) { return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond(); }

}  // namespace

TimeBehavior::TimeBehavior(CExtendedDataTypeEdit* edit)
    : Behavior(edit), m_timeMin(1899, 12, 30, 0, 0, 0), m_timeMax(1899, 12, 30, 23, 59, 59) {
  CString sep = LocaleText(LOCALE_STIME);
  if (!sep.IsEmpty()) m_cSep = sep[0];
  CString am = LocaleText(LOCALE_S1159), pm = LocaleText(LOCALE_S2359);
  if (!am.IsEmpty() && !pm.IsEmpty() && am.GetLength() == pm.GetLength()) {
    m_strAM = am;
    m_strPM = pm;
  }
  m_nAMPMLength = m_strAM.GetLength();
  if (LocaleText(LOCALE_ITIME) == CString(u"1")) m_uFlags |= TIME_BEHAVIOR_24_HOUR;
}

int TimeBehavior::To24Hour(int shownHour, bool pm) {
  if (pm && shownHour >= 1 && shownHour <= 11) return shownHour + 12;
  if (!pm && shownHour == 12) return 0;
  return shownHour;
}

int TimeBehavior::To12Hour(int hour, bool* pm) {
  *pm = hour > 11;
  if (hour > 11) hour -= 12;
  return hour == 0 ? 12 : hour;
}

int TimeBehavior::TimeEnd() const {
  if (IsShowing24HourFormat()) return m_nHourStart + (IsShowingSeconds() ? 8 : 5);
  return SpacePos() + 1 + m_nAMPMLength;
}

CString TimeBehavior::FormatTime(int hour, int minute, int second) const {
  CString text;
  if (IsShowing24HourFormat()) {
    if (IsShowingSeconds())
      text.Format(u"%02d%c%02d%c%02d", hour, m_cSep, minute, m_cSep, second);
    else
      text.Format(u"%02d%c%02d", hour, m_cSep, minute);
    return text;
  }
  bool pm = false;
  const int shown = To12Hour(hour, &pm);
  LPCTSTR symbol = pm ? static_cast<LPCTSTR>(m_strPM) : static_cast<LPCTSTR>(m_strAM);
  if (IsShowingSeconds())
    text.Format(u"%02d%c%02d%c%02d %s", shown, m_cSep, minute, m_cSep, second, symbol);
  else
    text.Format(u"%02d%c%02d %s", shown, m_cSep, minute, symbol);
  return text;
}

// ---- Fields

int TimeBehavior::GetHour() const { return ReadField(m_pEdit->GetText(), m_nHourStart); }
int TimeBehavior::GetMinute() const { return ReadField(m_pEdit->GetText(), MinutePos()); }

int TimeBehavior::GetSecond() const {
  const CString text = m_pEdit->GetText();
  if (!IsShowingSeconds() || !HasDigits(text, SecondPos(), 2)) return -1;
  return ReadField(text, SecondPos());
}

CString TimeBehavior::GetAMPM() const {
  const CString text = m_pEdit->GetText();
  if (IsShowing24HourFormat() || text.GetLength() <= SpacePos() || text[SpacePos()] != u' ') return CString();
  return text.Mid(SpacePos() + 1);
}

bool TimeBehavior::IsPM(const CString& text) const {
  return !IsShowing24HourFormat() && text.GetLength() > SpacePos() && text.Mid(SpacePos() + 1) == m_strPM;
}

int TimeBehavior::ReadHour24(const CString& text) const {
  const int hour = ReadField(text, m_nHourStart);
  if (hour < 0 || IsShowing24HourFormat()) return hour;
  return To24Hour(hour, IsPM(text));
}

void TimeBehavior::ReplaceField(int pos, int length, const CString& value) {
  CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
  const int textLength = m_pEdit->GetWindowTextLength();
  m_pEdit->SetSel(std::min(pos, textLength), std::min(pos + length, textLength));
  m_pEdit->ReplaceSel(value);
}

void TimeBehavior::SetHour(int hour) {
  CString field;
  if (!IsShowing24HourFormat() && hour > 12) {
    field.Format(u"%02d%c", hour - 12, m_cSep);
    ReplaceField(m_nHourStart, 3, field);
    SetAMPM(true);
    return;
  }
  field.Format(u"%02d%c", hour, m_cSep);
  ReplaceField(m_nHourStart, 3, field);
}

void TimeBehavior::SetMinute(int minute) {
  CString field;
  if (IsShowingSeconds()) {
    field.Format(u"%02d%c", minute, m_cSep);
    ReplaceField(MinutePos(), 3, field);
  } else {
    field.Format(u"%02d", minute);
    ReplaceField(MinutePos(), 2, field);
  }
}

void TimeBehavior::SetSecond(int second) {
  if (!IsShowingSeconds()) return;
  CString field;
  field.Format(u"%02d", second);
  ReplaceField(SecondPos(), 2, field);
}

void TimeBehavior::SetAMPM(bool pm) {
  if (IsShowing24HourFormat()) return;
  ReplaceField(SpacePos(), 1 + m_nAMPMLength, CString(u" ") + (pm ? m_strPM : m_strAM));
}

COleDateTime TimeBehavior::GetOleTime() const {
  const CString text = m_pEdit->GetText();
  return COleDateTime(1899, 12, 30, std::max(ReadHour24(text), 0), std::max(GetMinute(), 0),
                      std::max(GetSecond(), 0));
}

CTime TimeBehavior::GetTime() const {
  const COleDateTime time = GetOleTime();
  return CTime(1970, 1, 1, time.GetHour(), time.GetMinute(), time.GetSecond());
}

void TimeBehavior::SetTime(int hour, int minute, int second) {
  m_pEdit->SetWindowText(FormatTime(hour, minute, second));
}

void TimeBehavior::SetTime(const CTime& time) { SetTime(time.GetHour(), time.GetMinute(), time.GetSecond()); }

void TimeBehavior::SetTime(const COleDateTime& time) { SetTime(time.GetHour(), time.GetMinute(), time.GetSecond()); }

void TimeBehavior::SetTimeToNow() { SetTime(COleDateTime::GetCurrentTime()); }

void TimeBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
  m_timeMin = COleDateTime(1899, 12, 30, minimum.GetHour(), minimum.GetMinute(), minimum.GetSecond());
  m_timeMax = COleDateTime(1899, 12, 30, maximum.GetHour(), maximum.GetMinute(), maximum.GetSecond());
  _Redraw();
}

void TimeBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
  m_timeMin = COleDateTime(1899, 12, 30, minimum.GetHour(), minimum.GetMinute(), minimum.GetSecond());
  m_timeMax = COleDateTime(1899, 12, 30, maximum.GetHour(), maximum.GetMinute(), maximum.GetSecond());
  _Redraw();
}

void TimeBehavior::GetRange(CTime* minimum, CTime* maximum) const {
  if (minimum) *minimum = CTime(1970, 1, 1, m_timeMin.GetHour(), m_timeMin.GetMinute(), m_timeMin.GetSecond());
  if (maximum) *maximum = CTime(1970, 1, 1, m_timeMax.GetHour(), m_timeMax.GetMinute(), m_timeMax.GetSecond());
}

void TimeBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
  if (minimum) *minimum = m_timeMin;
  if (maximum) *maximum = m_timeMax;
}

void TimeBehavior::SetSeparator(TCHAR separator) {
  if (m_cSep == separator) return;
  m_cSep = separator;
  _Redraw();
}

void TimeBehavior::Show24HourFormat(bool show24) {
  if (show24)
    ModifyFlags(TIME_BEHAVIOR_24_HOUR, 0);
  else
    ModifyFlags(0, TIME_BEHAVIOR_24_HOUR);
}

void TimeBehavior::ShowSeconds(bool show) {
  if (show)
    ModifyFlags(TIME_BEHAVIOR_SECONDS, 0);
  else
    ModifyFlags(0, TIME_BEHAVIOR_SECONDS);
}

void TimeBehavior::SetAMPMSymbols(LPCTSTR am, LPCTSTR pm) {
  m_strAM = (am && *am) ? CString(am) : CString(u"AM");
  m_strPM = (pm && *pm) ? CString(pm) : CString(u"PM");
  // Both symbols take the same room in the layout.
  m_nAMPMLength = std::max(m_strAM.GetLength(), m_strPM.GetLength());
  while (m_strAM.GetLength() < m_nAMPMLength) m_strAM += u' ';
  while (m_strPM.GetLength() < m_nAMPMLength) m_strPM += u' ';
  _Redraw();
}

void TimeBehavior::GetAMPMSymbols(CString* am, CString* pm) const {
  if (am) *am = m_strAM;
  if (pm) *pm = m_strPM;
}

// ---- Typing

bool TimeBehavior::DigitLimits(const CString& text, int pos, int& low, int& high) const {
  const int rel = pos - m_nHourStart;
  const bool h24 = IsShowing24HourFormat();
  const bool seconds = IsShowingSeconds();
  if (rel == 0) {
    low = 0;
    high = h24 ? 2 : 1;
    return true;
  }
  if (rel == 1) {
    const int f = IsDigit(text[pos - 1]) ? text[pos - 1] - u'0' : 0;
    low = 0;
    high = 9;
    if (f == 2) high = 3;
    if (!h24 && f == 1) high = 2;
    if (!h24 && f == 0) low = 1;
    return true;
  }
  if (rel == 3 || (seconds && rel == 6)) {
    low = 0;
    high = 5;
    return true;
  }
  if (rel == 4 || (seconds && rel == 7)) {
    low = 0;
    high = 9;
    return true;
  }
  return false;
}

bool TimeBehavior::TimeChar(TCHAR c) {
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const CString text = m_pEdit->GetText();
  const int length = text.GetLength();
  if (start < m_nHourStart) return false;
  auto put = [&](int pos, const CString& value) {
    m_pEdit->SetSel(pos, std::min(pos + value.GetLength(), length));
    m_pEdit->ReplaceSel(value);
  };
  const int rel = start - m_nHourStart;
  const bool h24 = IsShowing24HourFormat();
  if (!h24) {
    const TCHAR upper = static_cast<TCHAR>(std::towupper(c));
    if (upper == u'A' || upper == u'P') {
      if (length >= SpacePos()) {
        SetAMPM(upper == u'P');
        const int newLength = m_pEdit->GetWindowTextLength();
        const int caret = start >= SpacePos() ? std::min(SpacePos() + 2, newLength) : start;
        m_pEdit->SetSel(caret, caret);
      }
      return true;
    }
    if (start >= SpacePos()) {
      if (start == SpacePos() && c == u' ') {
        put(start, CString(u' '));
      } else if (start > SpacePos() && start < length && std::towupper(text[start]) == std::towupper(c)) {
        m_pEdit->SetSel(start + 1, start + 1);
      }
      return true;
    }
  }
  const bool separatorPos = rel == 2 || (IsShowingSeconds() && rel == 5);
  int low = 0, high = 0;
  if (!separatorPos && DigitLimits(text, start, low, high)) {
    const bool fieldStart = rel == 0 || rel == 3 || rel == 6;
    if (IsDigit(c)) {
      const int d = c - u'0';
      if (d >= low && d <= high) {
        if (!_ShouldEnter(c)) return true;
        put(start, CString(c));
        if (fieldStart && start + 1 < m_pEdit->GetWindowTextLength()) {
          const CString now = m_pEdit->GetText();
          int low2 = 0, high2 = 0;
          DigitLimits(now, start + 1, low2, high2);
          if (IsDigit(now[start + 1]) && (now[start + 1] - u'0' < low2 || now[start + 1] - u'0' > high2)) {
            CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
            m_pEdit->SetSel(start + 1, start + 2);
            m_pEdit->ReplaceSel(CString(static_cast<TCHAR>(u'0' + low2)));
          }
        }
        return true;
      }
      if (fieldStart && start == length && low == 0) {
        int low2 = 0, high2 = 0;
        DigitLimits(text + u'0', start + 1, low2, high2);
        if (d >= low2 && d <= high2 && _ShouldEnter(c)) put(start, CString(u'0') + c);
      }
      return true;
    }
    if (c == m_cSep && start == length && (rel == 1 || rel == 4)) {
      CString padded = text.Left(start - 1) + u'0';
      int low2 = 0, high2 = 0;
      DigitLimits(padded, start, low2, high2);
      const int d = text[start - 1] - u'0';
      if (d >= low2 && d <= high2) put(start - 1, CString(u'0') + text[start - 1] + m_cSep);
    }
    return true;
  }
  if (separatorPos) {
    if (c == m_cSep) {
      put(start, CString(m_cSep));
      return true;
    }
    if (IsDigit(c)) {
      int nextLow = 0, nextHigh = 0;
      CString withSep = text.Left(start) + m_cSep + text.Mid(start + 1);
      if (DigitLimits(withSep, start + 1, nextLow, nextHigh) && c - u'0' >= nextLow && c - u'0' <= nextHigh) {
        put(start, CString(m_cSep));
        TimeChar(c);
      }
    }
    return true;
  }
  if (!h24 && start == SpacePos() && c == u' ') put(start, CString(u' '));
  return true;
}

bool TimeBehavior::TimeKeyDown(UINT key) {
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const CString text = m_pEdit->GetText();
  if (start < m_nHourStart || !TimeReadable(text)) return false;
  const int step = key == VK_UP ? 1 : -1;
  const int rel = start - m_nHourStart;
  const bool h24 = IsShowing24HourFormat();
  if (rel <= 2) {
    const int hour = ReadHour24(text) + step;
    if (h24) {
      if (hour >= 0 && hour <= 23) SetHour(hour);
      return true;
    }
    // Through 11 and 12 the symbol changes with the hour.
    bool pm = false;
    const int shown = To12Hour((hour + 24) % 24, &pm);
    CString field;
    field.Format(u"%02d%c", shown, m_cSep);
    ReplaceField(m_nHourStart, 3, field);
    SetAMPM(pm);
    return true;
  }
  if (rel <= 5) {
    const int minute = GetMinute() + step;
    if (minute >= 0 && minute <= 59) SetMinute(minute);
    return true;
  }
  if (IsShowingSeconds() && rel <= 8) {
    const int second = GetSecond() + step;
    if (second >= 0 && second <= 59) SetSecond(second);
    return true;
  }
  if (!h24) SetAMPM(!IsPM(text));
  return true;
}

// ---- Validity

bool TimeBehavior::TimeReadable(const CString& text) const {
  const int h = m_nHourStart;
  if (!HasDigits(text, h, 2) || text.GetLength() < h + 5 || text[h + 2] != m_cSep || !HasDigits(text, h + 3, 2))
    return false;
  if (IsShowingSeconds() && (text.GetLength() < h + 8 || text[h + 5] != m_cSep || !HasDigits(text, h + 6, 2)))
    return false;
  if (!IsShowing24HourFormat()) {
    const CString symbol = text.Mid(SpacePos() + 1, m_nAMPMLength);
    if (text.GetLength() <= SpacePos() || text[SpacePos()] != u' ' || (symbol != m_strAM && symbol != m_strPM))
      return false;
    const int shown = ReadField(text, h);
    if (shown < 1 || shown > 12) return false;
  } else if (ReadField(text, h) > 23) {
    return false;
  }
  return ReadField(text, h + 3) <= 59 && (!IsShowingSeconds() || ReadField(text, h + 6) <= 59);
}

bool TimeBehavior::IsWithinRange(const COleDateTime& time, bool) const {
  if (time.GetStatus() != COleDateTime::valid) return false;
  const int seconds = SecondsOfDay(time);
  return seconds >= SecondsOfDay(m_timeMin) && seconds <= SecondsOfDay(m_timeMax);
}

bool TimeBehavior::IsValid() const {
  const CString text = m_pEdit->GetText();
  return TimeReadable(text) && IsWithinRange(GetOleTime());
}

CString TimeBehavior::TimeValidText(const CString& text) const {
  if (text.GetLength() <= m_nHourStart) return CString();
  if (TimeReadable(text)) {
    const int hour = ReadHour24(text), minute = ReadField(text, MinutePos());
    const int second = IsShowingSeconds() ? ReadField(text, SecondPos()) : 0;
    if (IsWithinRange(COleDateTime(1899, 12, 30, hour, minute, second))) return FormatTime(hour, minute, second);
  }
  int hour = ReadField(text, m_nHourStart), minute = ReadField(text, MinutePos());
  int second = IsShowingSeconds() ? ReadField(text, SecondPos()) : -1;
  if (hour < 0 && minute < 0 && second < 0) {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return FormatTime(now.GetHour(), now.GetMinute(), IsShowingSeconds() ? now.GetSecond() : 0);
  }
  if (!IsShowing24HourFormat() && hour >= 1 && hour <= 12) hour = To24Hour(hour, IsPM(text));
  if (hour < 0 || hour > 23) hour = m_timeMin.GetHour();
  if (minute < 0 || minute > 59) minute = 0;
  if (second < 0 || second > 59) second = 0;
  return FormatTime(hour, minute, second);
}

CString TimeBehavior::_GetValidText() const {
  const CString text = m_pEdit->GetText();
  if (text.IsEmpty()) return text;
  return TimeValidText(text);
}

void TimeBehavior::ClampToRange() {
  const COleDateTime time = GetOleTime();
  if (IsWithinRange(time)) return;
  const int seconds = SecondsOfDay(time);
  const int toMin = std::abs(seconds - SecondsOfDay(m_timeMin)), toMax = std::abs(seconds - SecondsOfDay(m_timeMax));
  const COleDateTime& bound = toMin <= toMax ? m_timeMin : m_timeMax;
  const CString text = m_pEdit->GetText();
  const CString formatted = FormatTime(bound.GetHour(), bound.GetMinute(), bound.GetSecond());
  m_pEdit->SetWindowText(text.Left(m_nHourStart) + formatted);
}

CString TimeBehavior::FormatTimeBound(const COleDateTime& time) const {
  return FormatTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

void TimeBehavior::ShowErrorMessage() const {
  CString text = CString(u"Please specify a time between ") + FormatTimeBound(m_timeMin) + u" and " +
                 FormatTimeBound(m_timeMax) + u".";
  m_pEdit->MessageBox(text, nullptr, MB_ICONEXCLAMATION);
}

bool TimeBehavior::CheckIfValid(bool showError) {
  if (!m_pEdit->IsWindowEnabled()) return true;
  const bool valid = IsValid();
  if (!valid && showError) {
    ShowErrorMessage();
    m_pEdit->SetFocus();
  }
  return valid;
}

void TimeBehavior::TimeKillFocus() {
  if (!(m_uFlags & 0x00FF)) return;
  const CString text = m_pEdit->GetText();
  if (text.IsEmpty()) {
    if (m_uFlags & BEHAVIOR_BEEP_EMPTY) MessageBeep(MB_ICONEXCLAMATION);
    if (m_uFlags & BEHAVIOR_FILL_EMPTY) {
      m_pEdit->SetWindowText(u" ");
      ClampToRange();
    }
    if ((m_uFlags & BEHAVIOR_FOCUS_EMPTY) && (m_uFlags & BEHAVIOR_MESSAGE_EMPTY)) ShowErrorMessage();
    if (m_uFlags & BEHAVIOR_FOCUS_EMPTY) m_pEdit->SetFocus();
    return;
  }
  if (IsValid()) return;
  if (m_uFlags & BEHAVIOR_BEEP_INVALID) MessageBeep(MB_ICONEXCLAMATION);
  if (m_uFlags & BEHAVIOR_CORRECT_INVALID) {
    _Redraw();
    ClampToRange();
  }
  if ((m_uFlags & BEHAVIOR_FOCUS_INVALID) && (m_uFlags & BEHAVIOR_MESSAGE_INVALID)) ShowErrorMessage();
  if (m_uFlags & BEHAVIOR_FOCUS_INVALID) m_pEdit->SetFocus();
}

void TimeBehavior::_OnKillFocus(CWnd* newWnd) {
  Behavior::_OnKillFocus(newWnd);
  TimeKillFocus();
}
