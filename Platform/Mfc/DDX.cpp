// The DDX_ and DDV_ routines. Numbers are read back strictly: blanks around them are allowed,
// anything else (or a value out of the type's range) is refused with a message, and the focus
// goes back to the control.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Platform/Mfc/DataExchange.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/WinApp.h"
#include "Platform/Mfc/Wnd.h"

namespace {

CString TextOf(HWND control) {
  CString text;
  int length = ::GetWindowTextLength(control);
  LPTSTR buffer = text.GetBufferSetLength(length);
  int copied = length > 0 ? ::GetWindowText(control, buffer, length + 1) : 0;
  text.ReleaseBufferSetLength(copied < 0 ? 0 : copied);
  return text;
}

[[noreturn]] void Refuse(CDataExchange* pDX, LPCTSTR prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// The text without surrounding blanks, as UTF-8 for the C library's number parsers (numbers are
// ASCII; anything else makes them fail).
std::string Trimmed(const CString& text) {
  CString copy(text);
  copy.Trim();
  std::string out;
  for (int i = 0; i < copy.GetLength(); ++i) {
    TCHAR c = copy[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
  }
  return out;
}

bool ParseSigned(const CString& text, long long minValue, long long maxValue, long long& value) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || parsed < minValue || parsed > maxValue) return false;
  value = parsed;
  return true;
}

bool ParseUnsigned(const CString& text, unsigned long long maxValue, unsigned long long& value) {
  std::string s = Trimmed(text);
  if (s.empty() || s[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(s.c_str(), &end, 10);
  if (errno || *end || parsed > maxValue) return false;
  value = parsed;
  return true;
}

bool ParseReal(const CString& text, double& value) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double parsed = std::strtod(s.c_str(), &end);
  if (errno || *end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

template <class T>
void ExchangeSigned(CDataExchange* pDX, int id, T& value, long long minValue, long long maxValue) {
  HWND control = pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%I64d", static_cast<long long>(value));
    ::SetWindowText(control, text.GetString());
    return;
  }
  long long parsed = 0;
  if (!ParseSigned(TextOf(control), minValue, maxValue, parsed)) {
    CString prompt;
    prompt.Format(u"Enter an integer between %I64d and %I64d.", minValue, maxValue);
    Refuse(pDX, prompt.GetString());
  }
  value = static_cast<T>(parsed);
}

template <class T>
void ExchangeUnsigned(CDataExchange* pDX, int id, T& value, unsigned long long maxValue) {
  HWND control = pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%I64u", static_cast<unsigned long long>(value));
    ::SetWindowText(control, text.GetString());
    return;
  }
  unsigned long long parsed = 0;
  if (!ParseUnsigned(TextOf(control), maxValue, parsed)) {
    CString prompt;
    prompt.Format(u"Enter a positive integer no greater than %I64u.", maxValue);
    Refuse(pDX, prompt.GetString());
  }
  value = static_cast<T>(parsed);
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int id, T& value, int digits) {
  HWND control = pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%.*g", digits, static_cast<double>(value));
    ::SetWindowText(control, text.GetString());
    return;
  }
  double parsed = 0;
  if (!ParseReal(TextOf(control), parsed)) Refuse(pDX, u"Enter a number.");
  value = static_cast<T>(parsed);
}

template <class T>
void CheckRange(CDataExchange* pDX, T value, T minValue, T maxValue, LPCTSTR format) {
  if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString prompt;
  prompt.Format(format, minValue, maxValue);
  Refuse(pDX, prompt.GetString());
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  HWND control = pDX->PrepareEditCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
  } else {
    ::SetWindowText(control, value.GetString());
  }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeSigned(pDX, id, value, INT_MIN, INT_MAX); }
// `long` held 32 bits on the board; values keep to that range.
void DDX_Text(CDataExchange* pDX, int id, long& value) { ExchangeSigned(pDX, id, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int id, short& value) { ExchangeSigned(pDX, id, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { ExchangeUnsigned(pDX, id, value, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int id, BYTE& value) { ExchangeUnsigned(pDX, id, value, 255); }
void DDX_Text(CDataExchange* pDX, int id, float& value) { ExchangeReal(pDX, id, value, 6); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { ExchangeReal(pDX, id, value, 15); }

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  HWND control = pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  HWND control = pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs from `id` to the next control that starts a group.
  for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
    if (button != control && (::GetWindowLong(button, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(button, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
    } else {
      ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND hwnd = pDX->PrepareCtrl(id);
  if (!hwnd || !control.SubclassWindow(hwnd)) AfxThrowNotSupportedException();
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  HWND control = pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBString(CDataExchange* pDX, int id, CString& value) {
  HWND control = pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate) {
    int selected = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    value.Empty();
    if (selected < 0) return;
    int length = static_cast<int>(::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0));
    if (length < 0) return;
    LPTSTR buffer = value.GetBufferSetLength(length);
    int copied = static_cast<int>(
        ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(buffer)));
    value.ReleaseBufferSetLength(copied < 0 ? 0 : copied);
  } else if (value.IsEmpty() ||
             ::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR) {
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
  CheckRange(pDX, value, minValue, maxValue, u"Enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue) {
  CheckRange(pDX, value, minValue, maxValue, u"Enter an integer between %u and %u.");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue) {
  CheckRange<long long>(pDX, value, minValue, maxValue, u"Enter an integer between %I64d and %I64d.");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minValue, DWORD maxValue) {
  CheckRange(pDX, value, minValue, maxValue, u"Enter an integer between %u and %u.");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minValue, BYTE maxValue) {
  CheckRange<int>(pDX, value, minValue, maxValue, u"Enter an integer between %d and %d.");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minValue, short maxValue) {
  CheckRange<int>(pDX, value, minValue, maxValue, u"Enter an integer between %d and %d.");
}
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minValue, float maxValue) {
  CheckRange<double>(pDX, value, minValue, maxValue, u"Enter a number between %g and %g.");
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minValue, double maxValue) {
  CheckRange(pDX, value, minValue, maxValue, u"Enter a number between %g and %g.");
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int maxChars) {
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_bEditLastControl && pDX->m_hWndLastControl) {
      ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
    return;
  }
  if (value.GetLength() <= maxChars) return;
  CString prompt;
  prompt.Format(u"Enter no more than %d characters.", maxChars);
  Refuse(pDX, prompt.GetString());
}
