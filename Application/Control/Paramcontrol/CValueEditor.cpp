#include "Application/Control/Paramcontrol/CValueEditor.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kRealIntegerCap = 9999999.0;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

float ReadFloat(const CString& text) {
  std::string narrow;
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t ch = text[i];
    narrow.push_back(ch < 128 ? static_cast<char>(ch) : '?');
  }
  return std::strtof(narrow.c_str(), nullptr);
}

long Abs32(long value) { return value < 0 ? -value : value; }

CString Number(const char16_t* format, long value) {
  CString text;
  text.Format(format, static_cast<int>(value));
  return text;
}

}  // namespace

CValueEditor::CValueEditor() { Reset(); }

void CValueEditor::Reset() {
  m_text.Empty();
  m_address[0] = m_address[1] = m_address[2] = m_address[3] = 0;
  m_addressField = 0;
  m_time[0] = 12;
  m_time[1] = m_time[2] = 0;
  m_timeField = 0;
  m_pm = 0;
  m_date[0] = 1;
  m_date[1] = 1;
  m_date[2] = 2000;
  m_dateField = 0;
  m_minSet = m_maxSet = 0;
  m_realMin = -2147483648.0f;
  m_realMax = 0.0f;
  m_signedMin = -2147483647;
  m_signedMax = 0;
  m_unsignedMin = m_unsignedMax = 0;
  m_cursor = 0;
  m_type = VQD_CHARMODE_REAL;
  m_maxLength = 0;
  m_sign = u'+';
  m_prefixMode = 0;
  SetDecimalQty(2);
}

bool CValueEditor::SetValueType(unsigned char type) {
  if (type > VQD_CHARMODE_DATE) return false;
  m_type = type;
  return true;
}

void CValueEditor::SetDecimalQty(unsigned char decimals) {
  if (decimals > 6) decimals = 6;
  if (decimals == 0) decimals = 1;
  m_decimals = decimals;
}

CString CValueEditor::FormatReal(double value, unsigned char decimals) {
  CString format, text;
  format.Format(u"%%.%uf", static_cast<unsigned>(decimals));
  text.Format(format, value);
  // A small negative value printed as "-0.00" is no negative number to the user.
  if (!text.IsEmpty() && text[0] == u'-') {
    bool zero = true;
    for (int i = 1; i < text.GetLength() && zero; ++i) zero = text[i] == u'0' || text[i] == u'.';
    if (zero) text = text.Mid(1);
  }
  return text;
}

bool CValueEditor::SetMaxLength(unsigned long length) {
  if (m_type != VQD_CHARMODE_TEXT || length == m_maxLength) return false;
  m_maxLength = length;
  SetText(GetText(), true);
  return true;
}

bool CValueEditor::SetPrefixMode(bool on) {
  if (on) {
    if (m_text.IsEmpty()) return false;
    m_prefixMode = 1;
  } else {
    m_prefixMode = 0;
  }
  return true;
}

unsigned char CValueEditor::GetField() const {
  switch (m_type) {
    case VQD_CHARMODE_IP: return m_addressField;
    case VQD_CHARMODE_TIME: return m_timeField;
    case VQD_CHARMODE_DATE: return m_dateField;
    default: return 0;
  }
}

void CValueEditor::SetField(unsigned char field) {
  switch (m_type) {
    case VQD_CHARMODE_IP: SetAddressField(field); break;
    case VQD_CHARMODE_TIME: SetTimeField(field); break;
    case VQD_CHARMODE_DATE: SetDateField(field); break;
    default: break;
  }
}

void CValueEditor::SetBody(const CString& body) {
  m_text = m_prefixMode ? m_text.Left(1) + body : body;
  if (m_cursor > m_text.GetLength()) m_cursor = m_text.GetLength();
}

void CValueEditor::SyncSign() {
  CString body = Body();
  m_sign = (!body.IsEmpty() && body[0] == u'-') ? u'-' : u'+';
}

void CValueEditor::SetCursor(int cursor) {
  if (cursor < PrefixLength()) cursor = PrefixLength();
  if (cursor > m_text.GetLength()) cursor = m_text.GetLength();
  m_cursor = cursor;
}

// Values.

void CValueEditor::SetValue(float value, bool clamp) {
  SetBody(FormatReal(static_cast<double>(value), m_decimals));
  SyncSign();
  if (clamp) Validate(true);
}

void CValueEditor::SetValue(double value, bool clamp) {
  SetBody(FormatReal(value, m_decimals));
  SyncSign();
  if (clamp) Validate(true);
}

void CValueEditor::SetValue(long value, bool clamp) {
  SetBody(Number(u"%d", value));
  SyncSign();
  if (clamp) Validate(true);
}

void CValueEditor::SetValue(unsigned long value, bool clamp) {
  CString text;
  text.Format(u"%u", static_cast<unsigned>(value));
  SetBody(text);
  m_sign = u'+';
  if (clamp) Validate(true);
}

void CValueEditor::SetIPValue(const unsigned char* octets) {
  for (int i = 0; i < 4; ++i) m_address[i] = octets[i];
  FormatAddress();
}

void CValueEditor::SetTimeValue(unsigned char hour, unsigned char minute, unsigned char second, int pm) {
  if (hour == 0) {
    hour = 12;
    pm = 0;
  }
  m_time[0] = hour;
  m_time[1] = minute;
  m_time[2] = second;
  m_pm = pm ? 1 : 0;
  FormatTime();
}

void CValueEditor::SetDateValue(unsigned long* dmy) {
  if (dmy[1] < 1 || dmy[1] > 12) dmy[1] = 12;
  const unsigned long days = m_calendar.GetDayInMonth(dmy[2], static_cast<unsigned char>(dmy[1]));
  if (dmy[0] < 1 || dmy[0] > days) dmy[0] = days;
  m_date[0] = dmy[0];
  m_date[1] = dmy[1];
  m_date[2] = dmy[2];
  FormatDate();
}

void CValueEditor::FormatAddress() {
  CString text;
  text.Format(u"%u.%u.%u.%u", unsigned{m_address[0]}, unsigned{m_address[1]}, unsigned{m_address[2]},
              unsigned{m_address[3]});
  SetBody(text);
}

void CValueEditor::FormatTime() {
  CString text;
  text.Format(u"%02u:%02u:%02u %s", unsigned{m_time[0]}, unsigned{m_time[1]}, unsigned{m_time[2]},
              m_pm ? u"PM" : u"AM");
  SetBody(text);
}

void CValueEditor::FormatDate() {
  CString text;
  text.Format(u"%04u/%02u/%02u", static_cast<unsigned>(m_date[2]), static_cast<unsigned>(m_date[1]),
              static_cast<unsigned>(m_date[0]));
  SetBody(text);
}

void CValueEditor::ParseAddress(const CString& body, bool limitAll) {
  unsigned char octets[4] = {0, 0, 0, 0};
  int field = 0;
  int start = 0;
  while (field < 4 && start <= body.GetLength()) {
    int dot = body.Find(u'.', start);
    const bool terminated = dot >= 0;
    CString piece = terminated ? body.Mid(start, dot - start) : body.Mid(start);
    if (piece.IsEmpty() && !terminated) break;
    long value = VQDTextToInt(piece);
    if (terminated || limitAll) {
      value = limitAll ? (value < 0 ? 0 : value) : Abs32(value);
    } else if (value < 0) {
      value = 0;
    }
    octets[field] = static_cast<unsigned char>(value > 255 ? 255 : value);
    ++field;
    if (!terminated) break;
    start = dot + 1;
  }
  for (int i = 0; i < 4; ++i) m_address[i] = octets[i];
  FormatAddress();
}

void CValueEditor::ParseTime(const CString& body, bool limitAll) {
  long fields[3] = {0, 0, 0};
  int read = 0;
  int start = 0;
  int lastSeparator = -1;
  for (int i = 0; i < body.GetLength() && read < 3; ++i) {
    if (body[i] == u':' || body[i] == u' ') {
      fields[read++] = Abs32(VQDTextToInt(body.Mid(start, i - start)));
      start = i + 1;
      lastSeparator = i;
    }
  }
  if (limitAll && read < 3 && start < body.GetLength()) {
    fields[read++] = Abs32(VQDTextToInt(body.Mid(start)));
  }
  for (int i = lastSeparator + 1; i < body.GetLength(); ++i) {
    if (body[i] == u' ' || body[i] == u':') lastSeparator = i;
  }
  CString tail = lastSeparator >= 0 ? body.Mid(lastSeparator + 1) : CString();
  tail.Trim();
  int pm = tail.CompareNoCase(u"PM") == 0 ? 1 : 0;
  long hour = fields[0];
  if (hour == 0) {
    // Midnight: 12 AM.
    hour = 12;
    pm = 0;
  } else if (hour >= 13) {
    hour = 12;
  }
  m_time[0] = static_cast<unsigned char>(hour);
  m_time[1] = static_cast<unsigned char>(fields[1] > 59 ? 59 : fields[1]);
  m_time[2] = static_cast<unsigned char>(fields[2] > 59 ? 59 : fields[2]);
  m_pm = pm;
  FormatTime();
}

void CValueEditor::ParseDate(const CString& body, bool limitAll) {
  long fields[3] = {1, 1, 1};
  int field = 0;
  int start = 0;
  while (field < 3) {
    int slash = body.Find(u'/', start);
    const bool terminated = slash >= 0;
    CString piece = terminated ? body.Mid(start, slash - start) : body.Mid(start);
    if (!terminated && piece.IsEmpty()) break;
    long value = VQDTextToInt(piece);
    if (terminated || limitAll) {
      value = Abs32(value);
      if (value == 0) value = 1;
      if (field == 1 && value >= 13) value = 12;
      if (field == 2) {
        const long days = m_calendar.GetDayInMonth(static_cast<unsigned long>(fields[0]),
                                                   static_cast<unsigned char>(fields[1]));
        if (value > days) value = days;
      }
    } else if (value < 0) {
      value = 0;
    }
    fields[field] = value;
    ++field;
    if (!terminated) break;
    start = slash + 1;
  }
  m_date[2] = static_cast<unsigned long>(fields[0]);
  m_date[1] = static_cast<unsigned long>(fields[1]);
  m_date[0] = static_cast<unsigned long>(fields[2]);
  FormatDate();
}

void CValueEditor::SetText(const CString& text, bool parse) {
  SetBody(text);
  if (!parse) return;
  switch (m_type) {
    case VQD_CHARMODE_SIGNED: SetBody(Number(u"%d", VQDTextToInt(text))); break;
    case VQD_CHARMODE_UNSIGNED: {
      long value = VQDTextToInt(text);
      CString body;
      body.Format(u"%u", static_cast<unsigned>(value < 0 ? 0 : value));
      SetBody(body);
      break;
    }
    case VQD_CHARMODE_IP:
      ParseAddress(text, false);
      m_addressField = 0;
      break;
    case VQD_CHARMODE_TIME:
      ParseTime(text, false);
      m_timeField = 3;
      break;
    case VQD_CHARMODE_DATE:
      ParseDate(text, false);
      m_dateField = 2;
      break;
    case VQD_CHARMODE_REAL: {
      SetBody(FormatReal(static_cast<double>(ReadFloat(text)), m_decimals));
      break;
    }
    case VQD_CHARMODE_TEXT:
      if (m_maxLength != 0 && static_cast<unsigned long>(text.GetLength()) > m_maxLength) {
        SetBody(text.Left(static_cast<int>(m_maxLength)));
      }
      break;
    default: break;
  }
  if (m_type == VQD_CHARMODE_SIGNED || m_type == VQD_CHARMODE_REAL) SyncSign();
  CursorToEnd();
}

// Getters.

CString CValueEditor::GetText() const { return Body(); }

float CValueEditor::GetFloatValue() const { return ReadFloat(Body()); }

double CValueEditor::GetDoubleValue() const {
  const CString body = Body();
  const bool negative = !body.IsEmpty() && body[0] == u'-';
  const int point = body.Find(u'.');
  if (point < 0) {
    double value = static_cast<double>(VQDTextToInt(body));
    if (value > kRealIntegerCap) value = kRealIntegerCap;
    if (value < -kRealIntegerCap) value = -kRealIntegerCap;
    return value;
  }
  double integer = 0.0;
  if (point <= 7) {
    integer = static_cast<double>(VQDTextToInt(body.Left(point)));
  } else {
    integer = negative ? -kRealIntegerCap : kRealIntegerCap;
  }
  const CString digits = body.Mid(point + 1);
  double fraction = 0.0;
  if (digits.GetLength() < 8) {
    fraction = static_cast<double>(VQDTextToInt(digits)) / std::pow(10.0, digits.GetLength());
  }
  return negative ? integer - fraction : integer + fraction;
}

long CValueEditor::GetLongValue() const { return VQDTextToInt(Body()); }

unsigned long CValueEditor::GetULongValue() const {
  const long value = GetLongValue();
  return value < 0 ? static_cast<unsigned long>(-static_cast<long long>(value)) : static_cast<unsigned long>(value);
}

void CValueEditor::GetIPValue(unsigned char* octets) const {
  for (int i = 0; i < 4; ++i) octets[i] = m_address[i];
}

void CValueEditor::GetTimeValue(unsigned char* hms, int* pm) const {
  for (int i = 0; i < 3; ++i) hms[i] = m_time[i];
  if (pm) *pm = m_pm;
}

void CValueEditor::GetDateValue(unsigned long* dmy) const {
  for (int i = 0; i < 3; ++i) dmy[i] = m_date[i];
}

// Limits.

void CValueEditor::SetMinValue(float value) { m_realMin = value; m_minSet = 1; }
void CValueEditor::SetMinValue(long value) { m_signedMin = value; m_minSet = 1; }
void CValueEditor::SetMinValue(unsigned long value) { m_unsignedMin = value; m_minSet = 1; }
void CValueEditor::SetMaxValue(float value) { m_realMax = value; m_maxSet = 1; }
void CValueEditor::SetMaxValue(long value) { m_signedMax = value; m_maxSet = 1; }
void CValueEditor::SetMaxValue(unsigned long value) { m_unsignedMax = value; m_maxSet = 1; }

void CValueEditor::SetMinFromText(const CString& text) {
  switch (m_type) {
    case VQD_CHARMODE_REAL: SetMinValue(ReadFloat(text)); break;
    case VQD_CHARMODE_SIGNED: SetMinValue(VQDTextToInt(text)); break;
    case VQD_CHARMODE_UNSIGNED: SetMinValue(static_cast<unsigned long>(Abs32(VQDTextToInt(text)))); break;
    default: break;
  }
}

void CValueEditor::SetMaxFromText(const CString& text) {
  switch (m_type) {
    case VQD_CHARMODE_REAL: SetMaxValue(ReadFloat(text)); break;
    case VQD_CHARMODE_SIGNED: SetMaxValue(VQDTextToInt(text)); break;
    case VQD_CHARMODE_UNSIGNED: SetMaxValue(static_cast<unsigned long>(Abs32(VQDTextToInt(text)))); break;
    default: break;
  }
}

bool CValueEditor::GetMinValue(float* value) const {
  if (m_type != VQD_CHARMODE_REAL) return false;
  *value = m_realMin;
  return true;
}
bool CValueEditor::GetMinValue(double* value) const {
  if (m_type != VQD_CHARMODE_REAL) return false;
  *value = m_realMin;
  return true;
}
bool CValueEditor::GetMinValue(long* value) const {
  if (m_type != VQD_CHARMODE_SIGNED) return false;
  *value = m_signedMin;
  return true;
}
bool CValueEditor::GetMinValue(unsigned long* value) const {
  if (m_type != VQD_CHARMODE_UNSIGNED) return false;
  *value = m_unsignedMin;
  return true;
}
bool CValueEditor::GetMaxValue(float* value) const {
  if (m_type != VQD_CHARMODE_REAL) return false;
  *value = m_realMax;
  return true;
}
bool CValueEditor::GetMaxValue(double* value) const {
  if (m_type != VQD_CHARMODE_REAL) return false;
  *value = m_realMax;
  return true;
}
bool CValueEditor::GetMaxValue(long* value) const {
  if (m_type != VQD_CHARMODE_SIGNED) return false;
  *value = m_signedMax;
  return true;
}
bool CValueEditor::GetMaxValue(unsigned long* value) const {
  if (m_type != VQD_CHARMODE_UNSIGNED) return false;
  *value = m_unsignedMax;
  return true;
}

bool CValueEditor::Validate(bool clamp) {
  switch (m_type) {
    case VQD_CHARMODE_REAL: {
      const float value = GetFloatValue();
      if (m_minSet && value < m_realMin) {
        if (clamp) SetValue(m_realMin, false);
        return false;
      }
      if (m_maxSet && value > m_realMax) {
        if (clamp) SetValue(m_realMax, false);
        return false;
      }
      SetValue(value, false);
      return true;
    }
    case VQD_CHARMODE_SIGNED: {
      const long value = GetLongValue();
      if (m_minSet && value < m_signedMin) {
        if (clamp) SetValue(m_signedMin, false);
        return false;
      }
      if (m_maxSet && value > m_signedMax) {
        if (clamp) SetValue(m_signedMax, false);
        return false;
      }
      return true;
    }
    case VQD_CHARMODE_UNSIGNED: {
      const unsigned long value = GetULongValue();
      if (m_minSet && value < m_unsignedMin) {
        if (clamp) SetValue(m_unsignedMin, false);
        return false;
      }
      if (m_maxSet && value > m_unsignedMax) {
        if (clamp) SetValue(m_unsignedMax, false);
        return false;
      }
      return true;
    }
    case VQD_CHARMODE_IP:
      if (clamp) ParseAddress(Body(), true);
      return true;
    case VQD_CHARMODE_TIME:
      if (clamp) ParseTime(Body(), true);
      return true;
    case VQD_CHARMODE_DATE:
      if (clamp) ParseDate(Body(), true);
      return true;
    default: return true;
  }
}

// Editing.

bool CValueEditor::IsSeparator(char16_t ch) const {
  switch (m_type) {
    case VQD_CHARMODE_IP: return ch == u'.';
    case VQD_CHARMODE_TIME: return ch == u':' || ch == u' ';
    case VQD_CHARMODE_DATE: return ch == u'/';
    default: return false;
  }
}

int CValueEditor::FieldOfPosition(int position) const {
  int field = 0;
  for (int i = PrefixLength(); i < position && i < m_text.GetLength(); ++i) field += IsSeparator(m_text[i]) ? 1 : 0;
  return field;
}

void CValueEditor::FieldBounds(unsigned char field, int* start, int* end) const {
  int index = 0;
  int begin = PrefixLength();
  for (int i = PrefixLength(); i <= m_text.GetLength(); ++i) {
    if (i == m_text.GetLength() || IsSeparator(m_text[i])) {
      if (index == field) {
        *start = begin;
        *end = i;
        return;
      }
      ++index;
      begin = i + 1;
    }
  }
  *start = *end = m_text.GetLength();
}

void CValueEditor::CursorToFieldEnd() {
  if (m_type == VQD_CHARMODE_IP || m_type == VQD_CHARMODE_TIME || m_type == VQD_CHARMODE_DATE) {
    int start = 0, end = 0;
    FieldBounds(GetField(), &start, &end);
    m_cursor = end;
  } else {
    CursorToEnd();
  }
}

void CValueEditor::Clear() {
  SetBody(CString());
  m_cursor = PrefixLength();
  m_sign = u'+';
}

bool CValueEditor::SignKey(char16_t sign) {
  if (m_type != VQD_CHARMODE_REAL && m_type != VQD_CHARMODE_SIGNED) return false;
  CString body = Body();
  const bool negative = !body.IsEmpty() && body[0] == u'-';
  if (sign == u'-') {
    body = negative ? body.Mid(1) : CString(u"-") + body;
  } else if (negative) {
    body = body.Mid(1);
  }
  SetBody(body);
  SyncSign();
  CursorToEnd();
  return true;
}

bool CValueEditor::AddChar(char16_t ch) {
  const int p = PrefixLength();
  if (m_cursor < p) m_cursor = p;
  CString body = Body();
  int at = m_cursor - p;
  auto insert = [&](char16_t c) {
    body.Insert(at, c);
    SetBody(body);
    m_cursor = p + at + 1;
  };
  switch (m_type) {
    case VQD_CHARMODE_TEXT:
      if (m_maxLength != 0 && static_cast<unsigned long>(body.GetLength()) >= m_maxLength) return false;
      insert(ch);
      return true;
    case VQD_CHARMODE_REAL:
    case VQD_CHARMODE_SIGNED: {
      const bool real = m_type == VQD_CHARMODE_REAL;
      if (!IsDigit(ch) && ch != u'+' && ch != u'-' && !(real && ch == u'.')) return false;
      if (ch == u'-') {
        const bool negativeAllowed = real ? m_realMin < 0.0f : m_signedMin < 0;
        return negativeAllowed && SignKey(u'-');
      }
      if (body.IsEmpty()) {
        SignKey(u'+');
        body = Body();
        at = m_cursor - p;
      }
      const int point = body.Find(u'.');
      if (ch == u'.' && point >= 0) return false;
      if (real && point >= 0 && point < at && (IsDigit(ch) || ch == u'.')) {
        if (body.GetLength() - point - 1 >= m_decimals) return false;
      }
      if (ch == u'.' && point < 0 && GetFloatValue() == 0.0f) {
        SetBody(body.IsEmpty() ? CString(u"0.") : body + u".");
        CursorToEnd();
        return true;
      }
      if (at == 0 && !body.IsEmpty() && body[0] == u'-') at = 1;
      insert(ch);
      if (real) {
        body = Body();
        const bool signedOrPrefixed = m_prefixMode || (!body.IsEmpty() && (body[0] == u'-' || body[0] == u'+'));
        if (!signedOrPrefixed) {
          int end = body.Find(u'.');
          if (end < 0) end = body.GetLength();
          int zeros = 0;
          while (zeros < end && body[zeros] == u'0') ++zeros;
          if (zeros == end && zeros > 1) {
            body.Delete(0, zeros - 1);
            SetBody(body);
            m_cursor = m_cursor - (zeros - 1) < p ? p : m_cursor - (zeros - 1);
          }
        }
      } else {
        SetBody(Number(u"%d", VQDTextToInt(Body())));
        SyncSign();
        CursorToEnd();
      }
      return true;
    }
    case VQD_CHARMODE_UNSIGNED: {
      if (!IsDigit(ch)) return false;
      insert(ch);
      long value = VQDTextToInt(Body());
      CString normal;
      normal.Format(u"%u", static_cast<unsigned>(value < 0 ? 0 : value));
      SetBody(normal);
      CursorToEnd();
      return true;
    }
    case VQD_CHARMODE_IP:
    case VQD_CHARMODE_TIME:
    case VQD_CHARMODE_DATE: {
      if (!IsDigit(ch)) return false;
      const int field = FieldOfPosition(m_cursor);
      if (m_type == VQD_CHARMODE_TIME && field >= 3) return false;
      int start = 0, end = 0;
      FieldBounds(static_cast<unsigned char>(field), &start, &end);
      int limit = 2;
      if (m_type == VQD_CHARMODE_IP) limit = 3;
      if (m_type == VQD_CHARMODE_DATE && field == 0) limit = 4;
      if (end - start >= limit) return false;
      insert(ch);
      return true;
    }
    default: return false;
  }
}

bool CValueEditor::ReplaceChar(char16_t ch) {
  const int p = PrefixLength();
  if (m_cursor < p) m_cursor = p;
  CString body = Body();
  const int at = m_cursor - p;
  if (at >= body.GetLength()) {
    body += ch;
  } else {
    body.SetAt(at, ch);
  }
  SetBody(body);
  if (m_type == VQD_CHARMODE_IP || m_type == VQD_CHARMODE_TIME || m_type == VQD_CHARMODE_DATE) {
    const int cursor = m_cursor;
    Validate(true);
    SetCursor(cursor);
  }
  return true;
}

bool CValueEditor::DeleteChar() {
  if (m_text.IsEmpty() || m_cursor >= m_text.GetLength() || m_cursor < PrefixLength()) return false;
  if (IsSeparator(m_text[m_cursor])) return false;
  m_text.Delete(m_cursor, 1);
  return true;
}

bool CValueEditor::MoveCursor(int by) {
  const int target = m_cursor + by;
  if (target > m_text.GetLength() || target < PrefixLength()) return false;
  const int low = target < m_cursor ? target : m_cursor;
  const int high = target < m_cursor ? m_cursor : target;
  for (int i = low; i < high; ++i) {
    if (IsSeparator(m_text[i])) return false;
  }
  m_cursor = target;
  return true;
}
