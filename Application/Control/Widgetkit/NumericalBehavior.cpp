#include "Application/Control/Widgetkit/NumericalBehavior.h"

#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <string>

namespace {

bool IsDigit(TCHAR c) { return c >= u'0' && c <= u'9'; }

TCHAR LocaleChar(LCTYPE type, TCHAR fallback) {
  WCHAR buffer[8] = {};
  return GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, 8) > 1 ? buffer[0] : fallback;
}

std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

}  // namespace

NumericalBehavior::NumericalBehavior(CExtendedDataTypeEdit* edit, int maxWholeDigits, int maxDecimalPlaces)
    : Behavior(edit), m_nMaxWholeDigits(std::abs(maxWholeDigits)), m_nMaxDecimalPlaces(maxDecimalPlaces) {
  if (maxWholeDigits < 0) m_uFlags |= NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE;
  m_cNegativeSign = LocaleChar(LOCALE_SNEGATIVESIGN, m_cNegativeSign);
  m_cDecimalPoint = LocaleChar(LOCALE_SDECIMAL, m_cDecimalPoint);
  m_cGroupSeparator = LocaleChar(LOCALE_STHOUSAND, m_cGroupSeparator);
  if (m_cGroupSeparator == m_cDecimalPoint) m_cGroupSeparator = m_cDecimalPoint == u',' ? u'.' : u',';
}

// ---- Settings

void NumericalBehavior::SetMaxWholeDigits(int digits) {
  const UINT flags = digits < 0 ? (m_uFlags | NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE)
                                : digits > 0 ? (m_uFlags & ~NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE) : m_uFlags;
  if (m_nMaxWholeDigits == std::abs(digits) && flags == m_uFlags) return;
  m_nMaxWholeDigits = std::abs(digits);
  m_uFlags = flags;
  _Redraw();
}

void NumericalBehavior::SetMaxDecimalPlaces(int places) {
  if (m_nMaxDecimalPlaces == places) return;
  m_nMaxDecimalPlaces = places;
  _Redraw();
}

void NumericalBehavior::AllowNegative(bool allow) {
  if (allow)
    ModifyFlags(0, NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE);
  else
    ModifyFlags(NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE, 0);
}

void NumericalBehavior::SetDigitsInGroup(int digits) {
  if (m_nDigitsInGroup == digits) return;
  m_nDigitsInGroup = digits;
  _Redraw();
}

void NumericalBehavior::SetSeparators(TCHAR decimalPoint, TCHAR groupSeparator) {
  if (groupSeparator == decimalPoint) groupSeparator = decimalPoint == u',' ? u'.' : u',';
  if (m_cDecimalPoint == decimalPoint && m_cGroupSeparator == groupSeparator) return;
  m_cDecimalPoint = decimalPoint;
  m_cGroupSeparator = groupSeparator;
  _Redraw();
}

void NumericalBehavior::GetSeparators(TCHAR* decimalPoint, TCHAR* groupSeparator) const {
  if (decimalPoint) *decimalPoint = m_cDecimalPoint;
  if (groupSeparator) *groupSeparator = m_cGroupSeparator;
}

void NumericalBehavior::SetPrefix(LPCTSTR prefix) {
  const CString value = prefix ? prefix : u"";
  if (m_strPrefix == value) return;
  m_strPrefix = value;
  _Redraw();
}

void NumericalBehavior::SetMask(LPCTSTR maskText) {
  const CString mask = maskText ? maskText : u"";
  int hashes = 0, decimals = 0, group = 0, prefixEnd = -1;
  bool point = false, grouped = false;
  TCHAR pointChar = m_cDecimalPoint, groupChar = m_cGroupSeparator;
  for (int i = mask.GetLength() - 1; i >= 0; --i) {
    const TCHAR c = mask[i];
    if (c == u'#') {
      ++hashes;
    } else if (!point && !grouped && (c == u'.' || c == m_cDecimalPoint)) {
      point = true;
      pointChar = c;
      decimals = hashes;
      hashes = 0;
    } else if (!grouped && (c == u',' || c == m_cGroupSeparator)) {
      grouped = true;
      groupChar = c;
      group = hashes;
    } else {
      prefixEnd = i;
      break;
    }
  }
  m_strPrefix = mask.Left(prefixEnd + 1);
  m_nMaxWholeDigits = hashes;
  m_nMaxDecimalPlaces = point ? decimals : 0;
  m_nDigitsInGroup = grouped ? group : 0;
  m_cDecimalPoint = pointChar;
  m_cGroupSeparator = groupChar == pointChar ? (pointChar == u',' ? u'.' : u',') : groupChar;
  m_uFlags &= ~NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE;
  _Redraw();
}

CString NumericalBehavior::GetMask() const {
  CString number;
  for (int i = 0; i < m_nMaxWholeDigits; ++i) number += u'0';
  if (m_nMaxDecimalPlaces > 0) {
    number += m_cDecimalPoint;
    for (int i = 0; i < m_nMaxDecimalPlaces; ++i) number += u'0';
  }
  CString mask = GetSeparatedText(number);
  for (int i = m_strPrefix.GetLength(); i < mask.GetLength(); ++i)
    if (mask[i] == u'0') mask.SetAt(i, u'#');
  return mask;
}

void NumericalBehavior::SetRange(double minimum, double maximum) {
  m_dMin = minimum;
  m_dMax = maximum;
  _Redraw();
}

void NumericalBehavior::GetRange(double* minimum, double* maximum) const {
  if (minimum) *minimum = m_dMin;
  if (maximum) *maximum = m_dMax;
}

// ---- Values

CString NumericalBehavior::GetNumericText(const CString& text, bool standard) const {
  CString digits;
  bool negative = false, point = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const TCHAR c = text[i];
    if (IsDigit(c)) {
      digits += c;
    } else if (c == m_cDecimalPoint && !point) {
      digits += standard ? u'.' : m_cDecimalPoint;
      point = true;
    } else if (c == m_cNegativeSign) {
      negative = true;
    }
  }
  if (negative) digits.Insert(0, standard ? u'-' : m_cNegativeSign);
  return digits;
}

CString NumericalBehavior::GetDoubleText(double value, bool trim) const {
  CString text;
  text.Format(u"%lf", value);
  text.Replace(u'.', m_cDecimalPoint);
  text.Replace(u'-', m_cNegativeSign);
  if (trim && text.Find(m_cDecimalPoint) >= 0) {
    text.TrimRight(u'0');
    text.TrimRight(m_cDecimalPoint);
  }
  return text;
}

void NumericalBehavior::SetDouble(double value, bool trim) { m_pEdit->SetWindowText(GetDoubleText(value, trim)); }

double NumericalBehavior::GetDouble() const {
  // The standard form, so that a locale's decimal comma does not stop the conversion.
  return std::strtod(Narrow(GetNumericText(m_pEdit->GetText(), true)).c_str(), nullptr);
}

void NumericalBehavior::SetInt(int value) {
  CString text;
  text.Format(u"%d", value);
  m_pEdit->SetWindowText(text);
}

int NumericalBehavior::GetInt() const {
  return static_cast<int>(std::strtol(Narrow(GetNumericText(m_pEdit->GetText(), true)).c_str(), nullptr, 10));
}

bool NumericalBehavior::IsValid() const {
  const double value = GetDouble();
  return m_dMin <= value && value <= m_dMax;
}

bool NumericalBehavior::CheckIfValid(bool showError) {
  if (!m_pEdit->IsWindowEnabled()) return true;
  const bool valid = IsValid();
  if (!valid && showError) {
    ShowErrorMessage();
    m_pEdit->SetFocus();
  }
  return valid;
}

void NumericalBehavior::ShowErrorMessage() const {
  const bool hasMin = m_dMin != kLowest, hasMax = m_dMax != kHighest;
  CString text;
  if (hasMin && hasMax)
    text = CString(u"Please specify a numeric value between ") + GetDoubleText(m_dMin) + u" and " +
           GetDoubleText(m_dMax) + u".";
  else if (hasMin)
    text = CString(u"Please specify a numeric value greater than or equal to ") + GetDoubleText(m_dMin) + u".";
  else if (hasMax)
    text = CString(u"Please specify a numeric value less than or equal to ") + GetDoubleText(m_dMax) + u".";
  else
    text = u"Please specify a valid numeric value.";
  m_pEdit->MessageBox(text, nullptr, MB_ICONEXCLAMATION);
}

// ---- Valid text and separators

CString NumericalBehavior::GetSeparatedText(const CString& text) const {
  const int point = text.Find(m_cDecimalPoint);
  CString whole = point >= 0 ? text.Left(point) : text;
  const CString decimals = point >= 0 ? text.Mid(point) : CString();
  CString sign;
  if (!whole.IsEmpty() && whole[0] == m_cNegativeSign) {
    sign = CString(m_cNegativeSign);
    whole = whole.Mid(1);
  }
  if (m_nDigitsInGroup > 0) {
    for (int pos = whole.GetLength() - m_nDigitsInGroup; pos > 0; pos -= m_nDigitsInGroup)
      whole.Insert(pos, m_cGroupSeparator);
  }
  if (whole.IsEmpty() && point < 0) return sign;
  return m_strPrefix + sign + whole + decimals;
}

CString NumericalBehavior::_GetValidText() const {
  CString text = m_pEdit->GetText();
  if (!m_strPrefix.IsEmpty() && text.Left(m_strPrefix.GetLength()) == m_strPrefix)
    text = text.Mid(m_strPrefix.GetLength());
  CString number;
  bool negative = false, point = false;
  int whole = 0, decimals = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const TCHAR c = text[i];
    if (c == m_cNegativeSign) {
      if (IsNegativeAllowed()) negative = true;
    } else if (IsDigit(c)) {
      if (!point) {
        if (whole < m_nMaxWholeDigits) {
          number += c;
          ++whole;
        }
      } else {
        if (decimals >= m_nMaxDecimalPlaces) break;
        number += c;
        ++decimals;
      }
    } else if (c == m_cDecimalPoint && !point) {
      if (m_nMaxDecimalPlaces <= 0) break;
      number += c;
      point = true;
    }
  }
  const bool keepDecimals = (m_uFlags & NUMERICAL_BEHAVIOR_KEEP_DECIMALS) ||
                            ((m_uFlags & NUMERICAL_BEHAVIOR_KEEP_DECIMALS_AFTER_TYPING) && !m_bAdjusting);
  if (keepDecimals && !number.IsEmpty() && m_nMaxDecimalPlaces > 0) {
    if (!point) number += m_cDecimalPoint;
    for (; decimals < m_nMaxDecimalPlaces; ++decimals) number += u'0';
  }
  if (negative) number.Insert(0, m_cNegativeSign);
  return GetSeparatedText(number);
}

int NumericalBehavior::CountSeparators(const CString& text) const {
  int count = 0;
  for (int i = m_strPrefix.GetLength(); i < text.GetLength(); ++i)
    if (text[i] == m_cGroupSeparator) ++count;
  return count;
}

void NumericalBehavior::AdjustSeparators(int separatorsBefore) {
  CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
  m_bAdjusting = true;
  const CString valid = _GetValidText();
  if (valid != m_pEdit->GetText()) m_pEdit->SetWindowText(valid);
  const int separatorsNow = CountSeparators(m_pEdit->GetText());
  if (separatorsNow != separatorsBefore && saver.GetStart() > m_strPrefix.GetLength())
    saver += separatorsNow - separatorsBefore;
  m_bAdjusting = false;
}

// ---- Typing

void NumericalBehavior::_OnChar(UINT code, UINT repeat, UINT flags) {
  if (m_pEdit->IsReadOnly()) return;
  const TCHAR c = static_cast<TCHAR>(code);
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  const CString text = m_pEdit->GetText();
  const int length = text.GetLength();
  const int prefixLength = m_strPrefix.GetLength();
  const int separators = CountSeparators(text);
  const bool isNumberChar = IsDigit(c) || c == m_cNegativeSign || c == m_cDecimalPoint;

  if (start < prefixLength) {
    if (start < length && c == m_strPrefix[start]) {
      m_pEdit->SetSel(start, start + 1);
      EnterChar(c);
    } else if (isNumberChar) {
      // The prefix comes back from the caret on, and the character goes in behind it.
      int kept = start;
      while (kept < length && kept < prefixLength && text[kept] == m_strPrefix[kept]) ++kept;
      m_pEdit->SetSel(start, kept);
      m_pEdit->ReplaceSel(m_strPrefix.Mid(start));
      m_pEdit->SetSel(prefixLength, prefixLength);
      _OnChar(code, repeat, flags);
    }
    return;
  }

  const int signAt = text.Find(m_cNegativeSign, prefixLength);
  const int pointAt = text.Find(m_cDecimalPoint, prefixLength);
  if (c == m_cNegativeSign) {
    if (!IsNegativeAllowed()) return;
    if (start == prefixLength && signAt == prefixLength) {
      m_pEdit->SetSel(start, start + 1);
      EnterChar(c);
      return;
    }
    CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
    if (signAt >= 0) {
      m_pEdit->SetSel(signAt, signAt + 1);
      m_pEdit->ReplaceSel(u"");
      if (saver.GetStart() > signAt) saver += -1;
    } else {
      m_pEdit->SetSel(prefixLength, prefixLength);
      m_pEdit->ReplaceSel(CString(m_cNegativeSign));
      saver += 1;
    }
    return;
  }
  if (c == m_cDecimalPoint) {
    if (m_nMaxDecimalPlaces <= 0) return;
    if (pointAt >= 0 && !(pointAt >= start && pointAt < end)) {
      m_pEdit->SetSel(pointAt + 1, pointAt + 1);
      return;
    }
    EnterChar(c);
    AdjustSeparators(separators);
    return;
  }
  if (IsDigit(c)) {
    const int wholeEnd = pointAt >= 0 ? pointAt : length;
    if (start <= wholeEnd) {
      int wholeDigits = 0;
      for (int i = prefixLength; i < wholeEnd; ++i)
        if (IsDigit(text[i])) ++wholeDigits;
      const bool full = wholeDigits >= m_nMaxWholeDigits && start == end;
      if (full && start == wholeEnd && (m_uFlags & NUMERICAL_BEHAVIOR_POINT_AFTER_WHOLE) && m_nMaxDecimalPlaces > 0) {
        if (pointAt < 0) {
          EnterChar(m_cDecimalPoint);
          EnterChar(c);
        } else {
          m_pEdit->SetSel(pointAt + 1, pointAt + 1);
          _OnChar(code, repeat, flags);
        }
        return;
      }
      if (full) {
        int at = start;
        if (at < wholeEnd && text[at] == m_cGroupSeparator) ++at;
        if (at < wholeEnd) {
          m_pEdit->SetSel(at, at + 1);
          EnterChar(c);
        }
        return;
      }
      EnterChar(c);
      AdjustSeparators(separators);
      return;
    }
    const int decimals = length - pointAt - 1;
    if (decimals >= m_nMaxDecimalPlaces && start == end) {
      if (start < length) {
        m_pEdit->SetSel(start, start + 1);
        EnterChar(c);
      }
      return;
    }
    EnterChar(c);
    return;
  }
  if (std::iswprint(c)) return;
  EnterChar(c);
  AdjustSeparators(separators);
}

void NumericalBehavior::_OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_DELETE) {
    Behavior::_OnKeyDown(key, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  CString text = m_pEdit->GetText();
  const int prefixLength = m_strPrefix.GetLength();
  if (start < prefixLength && text.GetLength() > prefixLength) {
    // Inside the prefix only a deletion to the end of the text runs.
    if (end == text.GetLength()) Behavior::_OnKeyDown(key, repeat, flags);
    return;
  }
  const int separators = CountSeparators(text);
  if (start == end && start < text.GetLength() && text[start] == m_cGroupSeparator) {
    ProcessKeyDown(VK_RIGHT);
    m_pEdit->GetSel(start, end);
  }
  const bool toEnd = end == text.GetLength();
  Behavior::_OnKeyDown(key, repeat, flags);
  AdjustSeparators(separators);
  if (toEnd) m_pEdit->SetSel(start, start);
}

// ---- Focus loss

void NumericalBehavior::AdjustWithinRange() {
  if (IsValid() && !m_pEdit->GetText().IsEmpty()) return;
  if (m_pEdit->GetText().IsEmpty())
    m_pEdit->SetWindowText(u" ");
  else
    _Redraw();
  const double value = GetDouble();
  if (value < m_dMin)
    SetDouble(m_dMin, true);
  else if (value > m_dMax)
    SetDouble(m_dMax, true);
  else if (GetNumericText(m_pEdit->GetText()).IsEmpty())
    // An empty text that 0 fits becomes 0, so that the replacement is a value.
    SetDouble(0, true);
}

void NumericalBehavior::_OnKillFocus(CWnd* newWnd) {
  Behavior::_OnKillFocus(newWnd);
  const CString original = GetNumericText(m_pEdit->GetText());
  CString text = original;
  if ((m_uFlags & NUMERICAL_BEHAVIOR_TRIM_LEADING_ZEROS) && !text.IsEmpty()) {
    CString sign;
    if (text[0] == m_cNegativeSign) {
      sign = CString(m_cNegativeSign);
      text = text.Mid(1);
    }
    text.TrimLeft(u'0');
    if (text.IsEmpty() || text[0] == m_cDecimalPoint) text.Insert(0, u'0');
    text = sign + text;
  } else if (!(m_uFlags & 0x0FFF) || (text.IsEmpty() && (m_uFlags & NUMERICAL_BEHAVIOR_EMPTY_STAYS_EMPTY))) {
    return;
  }
  if ((m_uFlags & NUMERICAL_BEHAVIOR_PAD_DECIMAL_ZEROS) && m_nMaxDecimalPlaces > 0) {
    if (text.IsEmpty() || text == CString(m_cNegativeSign)) text = u"0";
    int point = text.Find(m_cDecimalPoint);
    if (point < 0) {
      text += m_cDecimalPoint;
      point = text.GetLength() - 1;
    }
    for (int decimals = text.GetLength() - point - 1; decimals < m_nMaxDecimalPlaces; ++decimals) text += u'0';
  }
  if ((m_uFlags & NUMERICAL_BEHAVIOR_PAD_WHOLE_ZEROS) && m_nMaxWholeDigits > 0) {
    const int from = (!text.IsEmpty() && text[0] == m_cNegativeSign) ? 1 : 0;
    const int point = text.Find(m_cDecimalPoint);
    int whole = (point >= 0 ? point : text.GetLength()) - from;
    for (; whole < m_nMaxWholeDigits; ++whole) text.Insert(from, u'0');
  }
  if (text != original) {
    CExtendedDataTypeEdit::SelectionSaver saver(m_pEdit);
    m_pEdit->SetWindowText(text);
  }
  if (!GetNumericText(m_pEdit->GetText()).IsEmpty()) {
    if (IsValid()) return;
    if (m_uFlags & BEHAVIOR_BEEP_INVALID) MessageBeep(MB_ICONEXCLAMATION);
    if (m_uFlags & BEHAVIOR_CORRECT_INVALID) AdjustWithinRange();
    if ((m_uFlags & BEHAVIOR_FOCUS_INVALID) && (m_uFlags & BEHAVIOR_MESSAGE_INVALID)) ShowErrorMessage();
    if (m_uFlags & BEHAVIOR_FOCUS_INVALID) m_pEdit->SetFocus();
    return;
  }
  if (m_uFlags & BEHAVIOR_BEEP_EMPTY) MessageBeep(MB_ICONEXCLAMATION);
  if (m_uFlags & BEHAVIOR_FILL_EMPTY) AdjustWithinRange();
  if ((m_uFlags & BEHAVIOR_FOCUS_EMPTY) && (m_uFlags & BEHAVIOR_MESSAGE_EMPTY)) ShowErrorMessage();
  if (m_uFlags & BEHAVIOR_FOCUS_EMPTY) m_pEdit->SetFocus();
}
