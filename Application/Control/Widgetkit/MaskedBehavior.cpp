#include "Application/Control/Widgetkit/MaskedBehavior.h"

#include <cwctype>

namespace {
int IsDigit(TCHAR c) { return c >= u'0' && c <= u'9'; }
}  // namespace

MaskedBehavior::Symbol::Symbol() = default;

MaskedBehavior::Symbol::Symbol(TCHAR symbol, ValidationFunction validation, ConversionFunction conversion)
    : m_cSymbol(symbol), m_fnValidation(validation), m_fnConversion(conversion) {}

MaskedBehavior::Symbol::~Symbol() = default;

bool MaskedBehavior::Symbol::Validate(TCHAR c) const { return !m_fnValidation || m_fnValidation(c) != 0; }

TCHAR MaskedBehavior::Symbol::Convert(TCHAR c) const { return m_fnConversion ? m_fnConversion(c) : c; }

MaskedBehavior::MaskedBehavior(CExtendedDataTypeEdit* edit, LPCTSTR mask)
    : Behavior(edit), m_strMask(mask ? mask : u"") {
  m_arraySymbols.Add(Symbol(u'#', &IsDigit));
}

void MaskedBehavior::SetMask(LPCTSTR mask) {
  CString newMask = mask ? mask : u"";
  if (m_strMask == newMask) return;
  m_strMask = newMask;
  _Redraw();
}

const MaskedBehavior::Symbol* MaskedBehavior::SymbolOf(TCHAR maskCharacter) const {
  for (INT_PTR i = 0; i < m_arraySymbols.GetSize(); ++i)
    if (m_arraySymbols[i].Get() == maskCharacter) return &m_arraySymbols[i];
  return nullptr;
}

CString MaskedBehavior::GetNumericText() const {
  CString text = m_pEdit->GetText(), digits;
  for (int i = 0; i < text.GetLength(); ++i)
    if (IsDigit(text[i])) digits += text[i];
  return digits;
}

CString MaskedBehavior::_GetValidText() const {
  CString text = m_pEdit->GetText();
  if (m_strMask.IsEmpty()) return text;
  CString valid;
  for (int i = 0; i < text.GetLength() && i < m_strMask.GetLength(); ++i) {
    const TCHAR c = text[i];
    if (const Symbol* symbol = SymbolOf(m_strMask[i])) {
      if (!symbol->Validate(c)) break;
      valid += symbol->Convert(c);
    } else {
      if (c != m_strMask[i]) break;
      valid += c;
    }
  }
  return valid;
}

void MaskedBehavior::_OnChar(UINT code, UINT repeat, UINT flags) {
  if (m_pEdit->IsReadOnly()) return;
  const TCHAR c = static_cast<TCHAR>(code);
  if (m_strMask.IsEmpty()) {
    if (_ShouldEnter(c)) EnterChar(c);
    return;
  }
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  if (start >= m_strMask.GetLength()) {
    if (c == u'\b') EnterChar(c);
    return;
  }
  const int length = m_pEdit->GetWindowTextLength();
  if (std::iswprint(c)) {
    const TCHAR maskChar = m_strMask[start];
    auto enter = [&](TCHAR ch) {
      // The character takes the place of the one at the caret.
      if (end < length || start == end) m_pEdit->SetSel(start, std::min(start + 1, length));
      EnterChar(ch);
    };
    if (const Symbol* symbol = SymbolOf(maskChar)) {
      if (symbol->Validate(c) && _ShouldEnter(c)) enter(symbol->Convert(c));
      return;
    }
    if (maskChar == c) {
      enter(c);
      return;
    }
    // A character that fits the next symbol: fill in the literals up to it, then type it there.
    const Symbol* fitting = nullptr;
    for (INT_PTR i = 0; i < m_arraySymbols.GetSize() && !fitting; ++i)
      if (m_arraySymbols[i].Validate(c)) fitting = &m_arraySymbols[i];
    if (!fitting) return;
    int next = start;
    while (next < m_strMask.GetLength() && !SymbolOf(m_strMask[next])) ++next;
    if (next >= m_strMask.GetLength() || m_strMask[next] != fitting->Get()) return;
    for (int pos = start; pos < next; ++pos) {
      m_pEdit->GetSel(start, end);
      enter(m_strMask[pos]);
    }
    m_pEdit->GetSel(start, end);
    _OnChar(code, repeat, flags);
    return;
  }
  if (c == u'\b' && start < length) {
    ProcessKeyDown(VK_LEFT);
    return;
  }
  EnterChar(c);
}

void MaskedBehavior::_OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_DELETE) {
    int start = 0, end = 0;
    m_pEdit->GetSel(start, end);
    const int length = m_pEdit->GetWindowTextLength();
    // Deleting inside the text would shift it against the mask.
    if (end == length || start == length - 1) ProcessKeyDown(VK_DELETE);
    return;
  }
  Behavior::_OnKeyDown(key, repeat, flags);
}
