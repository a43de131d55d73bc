// Keeps the text of a typed edit a well-formed decimal number: a prefix, a sign, whole digits
// in groups, a decimal point and decimal places, within a range.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"

enum : UINT {
  NUMERICAL_BEHAVIOR_PAD_WHOLE_ZEROS = 0x0100,
  NUMERICAL_BEHAVIOR_PAD_DECIMAL_ZEROS = 0x0200,
  NUMERICAL_BEHAVIOR_EMPTY_STAYS_EMPTY = 0x0400,
  NUMERICAL_BEHAVIOR_TRIM_LEADING_ZEROS = 0x0800,
  NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE = 0x1000,
  NUMERICAL_BEHAVIOR_POINT_AFTER_WHOLE = 0x2000,
  NUMERICAL_BEHAVIOR_KEEP_DECIMALS = 0x4000,
  NUMERICAL_BEHAVIOR_KEEP_DECIMALS_AFTER_TYPING = 0x8000,
};

class NumericalBehavior : virtual public CExtendedDataTypeEdit::Behavior {
 public:
  // A negative number of whole digits means its size and that the value cannot be negative.
  NumericalBehavior(CExtendedDataTypeEdit* edit, int maxWholeDigits, int maxDecimalPlaces);

  void SetMaxWholeDigits(int digits);
  int GetMaxWholeDigits() const { return m_nMaxWholeDigits; }
  void SetMaxDecimalPlaces(int places);
  int GetMaxDecimalPlaces() const { return m_nMaxDecimalPlaces; }
  void AllowNegative(bool allow = true);
  bool IsNegativeAllowed() const { return !(m_uFlags & NUMERICAL_BEHAVIOR_CANNOT_BE_NEGATIVE); }
  void SetDigitsInGroup(int digits);
  int GetDigitsInGroup() const { return m_nDigitsInGroup; }
  void SetSeparators(TCHAR decimalPoint, TCHAR groupSeparator);
  void GetSeparators(TCHAR* decimalPoint, TCHAR* groupSeparator) const;
  void SetPrefix(LPCTSTR prefix);
  const CString& GetPrefix() const { return m_strPrefix; }
  void SetMask(LPCTSTR mask);
  CString GetMask() const;
  void SetRange(double minimum, double maximum);
  void GetRange(double* minimum, double* maximum) const;
  void SetIncrement(double increment) { m_dIncrement = increment; }
  double GetIncrement() const { return m_dIncrement; }
  void SetDouble(double value, bool trim = true);
  double GetDouble() const;
  void SetInt(int value);
  int GetInt() const;

  virtual bool IsValid() const;
  virtual void ShowErrorMessage() const;
  bool CheckIfValid(bool showError = true);

  CString _GetValidText() const override;
  void _OnChar(UINT c, UINT repeat, UINT flags) override;
  void _OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void _OnKillFocus(CWnd* newWnd) override;

  // The digits, the first decimal point and the sign in front; with `standard` in "." and "-".
  CString GetNumericText(const CString& text, bool standard = false) const;
  CString GetDoubleText(double value, bool trim = true) const;

 protected:
  CString GetSeparatedText(const CString& text) const;
  void AdjustSeparators(int separatorsBefore);
  void AdjustWithinRange();
  int CountSeparators(const CString& text) const;
  static constexpr double kLowest = -1.7976931348623157e308;
  static constexpr double kHighest = 1.7976931348623157e308;

  int m_nMaxWholeDigits;
  int m_nMaxDecimalPlaces;
  TCHAR m_cNegativeSign = u'-';
  TCHAR m_cDecimalPoint = u'.';
  TCHAR m_cGroupSeparator = u',';
  int m_nDigitsInGroup = 0;
  CString m_strPrefix;
  double m_dMin = kLowest;
  double m_dMax = kHighest;
  double m_dIncrement = 1.0;
  bool m_bAdjusting = false;
};
