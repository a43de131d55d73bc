#include "Application/Control/Widgetkit/CNumericalEdit.h"

namespace {
// A value this close to a bound counts as on it.
constexpr double kRangeTolerance = 5e-10;
}  // namespace

// The typed edit's map comes next, so that the colours it gives itself hold here too.
BEGIN_MESSAGE_MAP(CNumericalEdit, CExtendedDataTypeEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_CUT, OnCut)
ON_MESSAGE(WM_PASTE, OnPaste)
ON_MESSAGE(WM_CLEAR, OnClear)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

CNumericalEdit::CNumericalEdit(int maxWholeDigits, int maxDecimalPlaces)
    : CExtendedDataTypeEdit::Behavior(this), NumericalBehavior(this, maxWholeDigits, maxDecimalPlaces) {}

CNumericalEdit::~CNumericalEdit() = default;

CString CNumericalEdit::GetValidText() { return _GetValidText(); }

UINT CNumericalEdit::ConvertTessivorKeyboardChar(UINT virtualKey) {
  switch (virtualKey) {
    case VK_VQD_0: return VK_NUMPAD0;
    case VK_VQD_1: return VK_NUMPAD1;
    case VK_VQD_2: return VK_NUMPAD2;
    case VK_VQD_3: return VK_NUMPAD3;
    case VK_VQD_4: return VK_NUMPAD4;
    case VK_VQD_5: return VK_NUMPAD5;
    case VK_VQD_6: return VK_NUMPAD6;
    case VK_VQD_7: return VK_NUMPAD7;
    case VK_VQD_8: return VK_NUMPAD8;
    case VK_VQD_9: return VK_NUMPAD9;
    case VK_VQD_MINUS: return VK_SUBTRACT;
    case VK_VQD_POINT: return VK_DECIMAL;
    default: return virtualKey & 0xFF;
  }
}

BOOL CNumericalEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
    const UINT key = static_cast<UINT>(pMsg->wParam);
    const UINT converted = ConvertTessivorKeyboardChar(key);
    if (converted != key) {
      // The standard key comes back through the queue and is translated into its character.
      keybd_event(static_cast<BYTE>(converted), 0, pMsg->message == WM_KEYUP ? KEYEVENTF_KEYUP : 0, 0);
      return TRUE;
    }
  }
  return CExtendedDataTypeEdit::PreTranslateMessage(pMsg);
}

void CNumericalEdit::OnChar(UINT c, UINT repeat, UINT flags) { _OnChar(c, repeat, flags); }
void CNumericalEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) { _OnKeyDown(key, repeat, flags); }
void CNumericalEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) { _OnKeyUp(key, repeat, flags); }
void CNumericalEdit::OnKillFocus(CWnd* newWnd) { _OnKillFocus(newWnd); }

void CNumericalEdit::OnMouseWheel(short& delta, short& notches) {
  const double value = GetDouble();
  const double step = notches * m_dIncrement;
  SetDouble(delta <= 0 ? value - step : value + step, true);
}

void CNumericalEdit::CorrectValueForRange() {
  const double value = GetDouble();
  if (m_dMin - value >= kRangeTolerance)
    SetDouble(m_dMin, true);
  else if (value - m_dMax >= kRangeTolerance)
    SetDouble(m_dMax, true);
}

bool CNumericalEdit::ValueCanBeAccepted() const {
  const CString text = GetText();
  if (text.IsEmpty()) return false;
  if (text == CString(m_cDecimalPoint) || text == CString(m_cNegativeSign)) return false;
  return text[text.GetLength() - 1] != m_cDecimalPoint;
}

BOOL CNumericalEdit::OnChange() {
  if (!IsWindowVisible()) return TRUE;
  CorrectValueForRange();
  // FALSE lets the parent have the notification too.
  return ValueCanBeAccepted() ? FALSE : TRUE;
}
