#include "Application/Control/Widgetkit/CAlphaNumericalEdit.h"

namespace {

constexpr UINT_PTR kCommitTimer = 1;
constexpr UINT kCommitDelay = 1000;

// The table of a numeric edit: digits only, nothing on the minus key.
const CString* NumericTable() {
  static const CString table[VQD_KEYBOARD_STRING_COUNT] = {
      u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"", u".", u"0123456789."};
  return table;
}

bool IsBreakAt(const CString& text, int pos) {
  return pos >= 0 && pos + 1 < text.GetLength() && text[pos] == u'\r' && text[pos + 1] == u'\n';
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlphaNumericalEdit, CExtendedInputEdit)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

CAlphaNumericalEdit::CAlphaNumericalEdit() = default;

CAlphaNumericalEdit::~CAlphaNumericalEdit() = default;

void CAlphaNumericalEdit::SetKeyboardStrings(const CString* strings) { m_keyboardStrings = strings; }

const CString* CAlphaNumericalEdit::TableFor(bool numeric) const {
  return numeric ? NumericTable() : m_keyboardStrings;
}

void CAlphaNumericalEdit::StopCommitTimer() {
  if (m_commitTimer != 0) {
    KillTimer(m_commitTimer);
    m_commitTimer = 0;
  }
}

void CAlphaNumericalEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  {
    CSingleLock lock(&m_lock, TRUE);
    StopCommitTimer();
    if (VQDKeyPadIndexOf(key) != VQD_KEY_NONE) {
      // The release enters the character.
    } else if (key == VK_UP || key == VK_DOWN) {
      // A single-line edit scrolls the character set on the release.
      if (!(GetStyle() & ES_MULTILINE)) return;
    } else if (m_pending) {
      m_pending = false;
      m_charIndex = -1;
    }
  }
  CExtendedInputEdit::OnKeyDown(key, repeat, flags);
}

void CAlphaNumericalEdit::MoveCaret(bool left) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start != end) {
    int to = left ? start : end;
    SetSel(to, to);
    return;
  }
  CString text;
  GetWindowText(text);
  int to = start;
  if (left && start > 0) to = IsBreakAt(text, start - 2) ? start - 2 : start - 1;
  if (!left && start < text.GetLength()) to = IsBreakAt(text, start) ? start + 2 : start + 1;
  SetSel(to, to);
}

void CAlphaNumericalEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_VQD_CARET_LEFT || key == VK_VQD_CARET_RIGHT) {
    if (!IsKeyHeld()) MoveCaret(key == VK_VQD_CARET_LEFT);
    CExtendedInputEdit::OnKeyUp(key, repeat, flags);
    return;
  }
  const bool multiLine = (GetStyle() & ES_MULTILINE) != 0;
  const bool upDown = key == VK_UP || key == VK_DOWN;
  eVQDKeyPad index = VQDKeyPadIndexOf(key);
  // A long press on 0 has cleared the field; its release enters nothing.
  if (index == VQD_KEY_0 && IsKeyHeld()) index = VQD_KEY_NONE;
  if (upDown && !multiLine) index = VQD_KEY_UPDOWN;

  const CString* table = TableFor(IsNumeric());
  if (index != VQD_KEY_NONE && table && !table[index].IsEmpty()) {
    if (index == VQD_KEY_UPDOWN) m_charIndex = m_scrollIndex;
    AddNewCaracter(index, key != VK_DOWN);
    if (index == VQD_KEY_UPDOWN) m_scrollIndex = m_charIndex;
  }
  if (upDown && !multiLine) {
    // The key-down was swallowed; the release still ends the key for the held-key handling.
    m_lastKey = 0;
    return;
  }
  CExtendedInputEdit::OnKeyUp(key, repeat, flags);
}

CString CAlphaNumericalEdit::GetNextVQDChar(eVQDKeyPad key, bool numeric) {
  const CString* table = TableFor(numeric);
  if (!table) return CString();
  const CString& keys = table[key];
  if (keys.IsEmpty()) return CString();
  if (++m_charIndex >= keys.GetLength()) m_charIndex = 0;
  if (numeric && (key == VQD_KEY_MINUS || key == VQD_KEY_POINT)) return CString();
  return CString(keys[m_charIndex]);
}

CString CAlphaNumericalEdit::GetPreviousVQDChar(eVQDKeyPad key, bool numeric) {
  const CString* table = TableFor(numeric);
  if (!table) return CString();
  const CString& keys = table[key];
  if (keys.IsEmpty()) return CString();
  if (--m_charIndex < 0) m_charIndex = keys.GetLength() - 1;
  if (numeric && (key == VQD_KEY_MINUS || key == VQD_KEY_POINT)) return CString();
  return CString(keys[m_charIndex]);
}

void CAlphaNumericalEdit::AddNewCaracter(eVQDKeyPad key, bool forwards) {
  CSingleLock lock(&m_lock, TRUE);
  const bool numeric = IsNumeric();
  if (!TableFor(numeric)) return;
  if (key != VQD_KEY_UPDOWN && m_pendingKey == VQD_KEY_UPDOWN) m_charIndex = -1;
  if (key == VQD_KEY_UPDOWN && !m_pending) {
    // The first step of a scroll shows the remembered character again.
    if (forwards)
      m_charIndex = m_charIndex > -1 ? m_charIndex - 1 : -1;
    else
      ++m_charIndex;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  if (m_pending) {
    if ((key == m_pendingKey && !numeric) || key == VQD_KEY_UPDOWN) {
      SetSel(start, start + 1);
    } else {
      m_charIndex = -1;
      SetSel(start + 1, start + 1);
    }
  }
  // In a numeric edit a digit goes in at once and the minus and point keys enter nothing: they
  // only end what was pending, and never wipe a selection.
  if (numeric && key != VQD_KEY_UPDOWN) {
    if (key == VQD_KEY_MINUS || key == VQD_KEY_POINT) {
      GetNextVQDChar(key, numeric);
    } else {
      ReplaceSel(forwards ? GetNextVQDChar(key, numeric) : GetPreviousVQDChar(key, numeric), FALSE);
    }
    m_pending = false;
    m_pendingKey = key;
    StopCommitTimer();
    return;
  }
  CString text = forwards ? GetNextVQDChar(key, numeric) : GetPreviousVQDChar(key, numeric);
  ReplaceSel(text, FALSE);
  GetSel(start, end);
  SetSel(start - text.GetLength(), start - text.GetLength());
  m_pendingKey = key;
  m_pending = true;
  if (m_commitTimer == 0) m_commitTimer = SetTimer(kCommitTimer, kCommitDelay);
}

void CAlphaNumericalEdit::OnTimer(UINT_PTR id) {
  if (id == kCommitTimer) {
    CSingleLock lock(&m_lock, TRUE);
    StopCommitTimer();
    m_charIndex = -1;
    m_pending = false;
    int start = 0, end = 0;
    GetSel(start, end);
    SetSel(start + 1, start + 1);
  }
  CExtendedInputEdit::OnTimer(id);
}

void CAlphaNumericalEdit::OnMouseWheel(short& delta, short& notches) {
  StopCommitTimer();
  m_charIndex = m_scrollIndex;
  for (int i = 0; i < notches; ++i) AddNewCaracter(VQD_KEY_UPDOWN, delta > 0);
  m_scrollIndex = m_charIndex;
}
