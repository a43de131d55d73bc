// The value of an edit box, or of a list's typed-in item, held as text and read by value type:
// free text, real, signed or unsigned integer, IPv4 address, 12-hour time or date. It converts
// between text and numbers, applies the typing rules of each type at a cursor, limits numbers to
// a minimum and maximum, and writes every value in one fixed format.
#pragma once

#include "Application/Control/Paramcontrol/CDate.h"
#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Platform/Kernel/CString.h"

class CValueEditor {
 public:
  CValueEditor();
  virtual ~CValueEditor() = default;
  CValueEditor(const CValueEditor&) = default;
  CValueEditor& operator=(const CValueEditor&) = default;

  // Back to the state after construction.
  void Reset();

  // Type and format.
  bool SetValueType(unsigned char type);
  unsigned char GetValueType() const { return m_type; }
  void SetDecimalQty(unsigned char decimals);
  unsigned char GetDecimalQty() const { return m_decimals; }
  // A real in `decimals` decimals as every control writes it; a value that rounds to zero is
  // written without a minus sign.
  static CString FormatReal(double value, unsigned char decimals);
  // True when the maximum changed (the text is then parsed again).
  bool SetMaxLength(unsigned long length);
  unsigned long GetMaxLength() const { return m_maxLength; }
  bool SetPrefixMode(bool on);
  bool IsPrefixMode() const { return m_prefixMode != 0; }
  unsigned char GetAddressField() const { return m_addressField; }
  void SetAddressField(unsigned char field) { m_addressField = field > 3 ? 3 : field; }
  unsigned char GetTimeField() const { return m_timeField; }
  void SetTimeField(unsigned char field) { m_timeField = field > 3 ? 3 : field; }
  unsigned char GetDateField() const { return m_dateField; }
  void SetDateField(unsigned char field) { m_dateField = field > 2 ? 2 : field; }
  // The field of the address, time or date under edit; 0 for other types.
  unsigned char GetField() const;
  void SetField(unsigned char field);

  // Values; each rebuilds the text in the type's format.
  void SetValue(float value, bool clamp);
  void SetValue(double value, bool clamp);
  void SetValue(long value, bool clamp);
  void SetValue(unsigned long value, bool clamp);
  void SetIPValue(const unsigned char* octets);
  // Hour 0 is midnight and is shown as 12 AM.
  void SetTimeValue(unsigned char hour, unsigned char minute, unsigned char second, int pm);
  // day, month, year; corrected into the calendar and written back.
  void SetDateValue(unsigned long* dayMonthYear);
  void SetText(const CString& text, bool parse);

  CString GetText() const;
  // The whole text, prefix included.
  const CString& GetFullText() const { return m_text; }
  float GetFloatValue() const;
  double GetDoubleValue() const;
  long GetLongValue() const;
  unsigned long GetULongValue() const;
  void GetIPValue(unsigned char* octets) const;
  void GetTimeValue(unsigned char* hourMinuteSecond, int* pm) const;
  void GetDateValue(unsigned long* dayMonthYear) const;

  // Limits of the call's type; a getter for another type than the current one answers 0 (the
  // pointer forms leave the target as it was).
  void SetMinValue(float value);
  void SetMinValue(double value) { SetMinValue(static_cast<float>(value)); }
  void SetMinValue(long value);
  void SetMinValue(unsigned long value);
  void SetMaxValue(float value);
  void SetMaxValue(double value) { SetMaxValue(static_cast<float>(value)); }
  void SetMaxValue(long value);
  void SetMaxValue(unsigned long value);
  void SetMinFromText(const CString& text);
  void SetMaxFromText(const CString& text);
  bool GetMinValue(float* value) const;
  bool GetMinValue(double* value) const;
  bool GetMinValue(long* value) const;
  bool GetMinValue(unsigned long* value) const;
  bool GetMaxValue(float* value) const;
  bool GetMaxValue(double* value) const;
  bool GetMaxValue(long* value) const;
  bool GetMaxValue(unsigned long* value) const;
  bool IsMinSet() const { return m_minSet != 0; }
  bool IsMaxSet() const { return m_maxSet != 0; }
  float GetRealMin() const { return m_realMin; }

  // Editing at the cursor; each answers whether the text changed.
  bool AddChar(char16_t ch);
  bool ReplaceChar(char16_t ch);
  bool DeleteChar();
  bool SignKey(char16_t sign);
  bool MoveCursor(int by);
  void CursorToFieldEnd();
  void CursorToEnd() { m_cursor = m_text.GetLength(); }
  void Clear();
  // Brings the value into its limits (clamp) and writes it in normal form; false when it was out.
  bool Validate(bool clamp);

  int GetCursor() const { return m_cursor; }
  void SetCursor(int cursor);
  int GetLength() const { return m_text.GetLength(); }
  int PrefixLength() const { return m_prefixMode ? 1 : 0; }
  // The character position where the field starts and ends (address, time, date).
  void FieldBounds(unsigned char field, int* start, int* end) const;

 private:
  CString Body() const { return m_text.Mid(PrefixLength()); }
  void SetBody(const CString& body);
  void SyncSign();
  void ParseAddress(const CString& body, bool limitAll);
  void ParseTime(const CString& body, bool limitAll);
  void ParseDate(const CString& body, bool limitAll);
  void FormatAddress();
  void FormatTime();
  void FormatDate();
  bool IsSeparator(char16_t ch) const;
  int FieldOfPosition(int position) const;

  CDate m_calendar;
  CString m_text;
  unsigned char m_address[4] = {0, 0, 0, 0};
  unsigned char m_addressField = 0;
  unsigned char m_time[3] = {12, 0, 0};
  unsigned char m_timeField = 0;
  int m_pm = 0;
  unsigned long m_date[3] = {1, 1, 2000};
  unsigned char m_dateField = 0;
  int m_minSet = 0;
  int m_maxSet = 0;
  float m_realMin = -2147483648.0f;
  float m_realMax = 0.0f;
  long m_signedMin = -2147483647;
  long m_signedMax = 0;
  unsigned long m_unsignedMin = 0;
  unsigned long m_unsignedMax = 0;
  int m_cursor = 0;
  unsigned char m_type = VQD_CHARMODE_REAL;
  unsigned long m_maxLength = 0;
  unsigned char m_decimals = 2;
  char16_t m_sign = u'+';
  int m_prefixMode = 0;
};
