#include "Application/Control/Widgetkit/CExtendedInputEdit.h"

namespace {

// A held key deletes again only once it has been down this long since its first repeat.
constexpr DWORD kHoldPause = 1000;

bool IsBreakAt(const CString& text, int pos) {
  return pos >= 0 && pos + 1 < text.GetLength() && text[pos] == u'\r' && text[pos + 1] == u'\n';
}

}  // namespace

eVQDKeyPad VQDKeyPadIndexOf(UINT virtualKey) {
  switch (virtualKey) {
    case VK_VQD_0: return VQD_KEY_0;
    case VK_VQD_1: return VQD_KEY_1;
    case VK_VQD_2: return VQD_KEY_2;
    case VK_VQD_3: return VQD_KEY_3;
    case VK_VQD_4: return VQD_KEY_4;
    case VK_VQD_5: return VQD_KEY_5;
    case VK_VQD_6: return VQD_KEY_6;
    case VK_VQD_7: return VQD_KEY_7;
    case VK_VQD_8: return VQD_KEY_8;
    case VK_VQD_9: return VQD_KEY_9;
    case VK_VQD_MINUS: return VQD_KEY_MINUS;
    case VK_VQD_POINT: return VQD_KEY_POINT;
    default: return VQD_KEY_NONE;
  }
}

BEGIN_MESSAGE_MAP(CExtendedInputEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
END_MESSAGE_MAP()

CExtendedInputEdit::CExtendedInputEdit() = default;
CExtendedInputEdit::~CExtendedInputEdit() = default;

void CExtendedInputEdit::ConvertWheel(WPARAM wParam) {
  short delta = GET_WHEEL_DELTA_WPARAM(wParam);
  short notches = static_cast<short>(delta > 0 ? delta / WHEEL_DELTA : delta / -WHEEL_DELTA);
  OnMouseWheel(delta, notches);
}

BOOL CExtendedInputEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEWHEEL) {
    m_preTranslatedWheel = {true, pMsg->wParam, pMsg->lParam};
    ConvertWheel(pMsg->wParam);
  }
  return CEdit::PreTranslateMessage(pMsg);
}

LRESULT CExtendedInputEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEWHEEL) {
    const bool converted = m_preTranslatedWheel.pending && m_preTranslatedWheel.wParam == wParam &&
                           m_preTranslatedWheel.lParam == lParam;
    m_preTranslatedWheel.pending = false;
    if (!converted) ConvertWheel(wParam);
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CExtendedInputEdit::DeleteAtCaret(bool backwards) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start != end) {
    ReplaceSel(u"");
    return;
  }
  CString text;
  GetWindowText(text);
  if (backwards) {
    if (start <= 0) return;
    int from = IsBreakAt(text, start - 2) ? start - 2 : start - 1;
    text.Delete(from, start - from);
    SetWindowText(text);
    SetSel(from, from);
  } else {
    if (start >= text.GetLength()) return;
    int count = IsBreakAt(text, start) ? 2 : 1;
    text.Delete(start, count);
    SetWindowText(text);
    SetSel(start, start);
  }
}

void CExtendedInputEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != m_lastKey) {
    m_lastKey = key;
    m_holdStart = 0;
    m_held = false;
    CEdit::OnKeyDown(key, repeat, flags);
    return;
  }
  if (m_holdStart != 0 && GetTickCount() - m_holdStart <= kHoldPause) {
    CEdit::OnKeyDown(key, repeat, flags);
    return;
  }
  m_held = true;
  if (m_holdStart == 0) {
    // A tick count of 0 would read as "not yet".
    m_holdStart = GetTickCount() | 1;
    if (key == VK_VQD_0) {
      SetSel(0, -1);
      ReplaceSel(u"");
    }
  }
  if (key == VK_VQD_CARET_LEFT) DeleteAtCaret(true);
  if (key == VK_VQD_CARET_RIGHT) DeleteAtCaret(false);
  CEdit::OnKeyDown(key, repeat, flags);
}

void CExtendedInputEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  m_lastKey = 0;
  CEdit::OnKeyUp(key, repeat, flags);
}
