#include "Application/Control/Widgetkit/AlphaNumericalBehavior.h"

#include <cwctype>

AlphaNumericalBehavior::AlphaNumericalBehavior(CExtendedDataTypeEdit* edit, int maxCharacters,
                                               LPCTSTR invalidCharacters)
    : Behavior(edit), m_nMaxChars(maxCharacters), m_strInvalidChars(invalidCharacters ? invalidCharacters : u"") {}

void AlphaNumericalBehavior::SetMaxCharacters(int maxCharacters) {
  if (m_nMaxChars == maxCharacters) return;
  m_nMaxChars = maxCharacters;
  _Redraw();
}

void AlphaNumericalBehavior::SetInvalidCharacters(LPCTSTR invalidCharacters) {
  CString characters = invalidCharacters ? invalidCharacters : u"";
  if (m_strInvalidChars == characters) return;
  m_strInvalidChars = characters;
  _Redraw();
}

CString AlphaNumericalBehavior::_GetValidText() const {
  CString text = m_pEdit->GetText();
  if (m_nMaxChars > 0 && text.GetLength() > m_nMaxChars) text = text.Left(m_nMaxChars);
  CString valid;
  for (int i = 0; i < text.GetLength(); ++i)
    if (m_strInvalidChars.Find(text[i]) < 0) valid += text[i];
  return valid;
}

void AlphaNumericalBehavior::_OnChar(UINT c, UINT, UINT) {
  if (m_pEdit->IsReadOnly()) return;
  const TCHAR ch = static_cast<TCHAR>(c);
  if (ch != 0 && m_strInvalidChars.Find(ch) >= 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (m_nMaxChars > 0 && m_pEdit->GetWindowTextLength() >= m_nMaxChars && std::iswprint(ch)) {
    int start = 0, end = 0;
    m_pEdit->GetSel(start, end);
    if (start < m_nMaxChars && _ShouldEnter(ch)) {
      // A full edit overwrites the character at the caret.
      m_pEdit->SetSel(start, start + 1);
      EnterChar(ch);
    }
    return;
  }
  if (_ShouldEnter(ch)) EnterChar(ch);
}
