#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"

namespace {
constexpr UINT kTextColorSet = 0x1;
}

// ---- SelectionSaver

CExtendedDataTypeEdit::SelectionSaver::SelectionSaver(CEdit* edit) : m_pEdit(edit) { Update(); }

CExtendedDataTypeEdit::SelectionSaver::SelectionSaver(CEdit* edit, int start, int end)
    : m_pEdit(edit), m_nStart(start), m_nEnd(end) {}

CExtendedDataTypeEdit::SelectionSaver::~SelectionSaver() {
  if (m_pEdit) m_pEdit->SetSel(m_nStart, m_nEnd, TRUE);
}

void CExtendedDataTypeEdit::SelectionSaver::MoveTo(int start, int end) {
  m_nStart = start;
  m_nEnd = end;
}

void CExtendedDataTypeEdit::SelectionSaver::MoveBy(int startDelta, int endDelta) {
  m_nStart += startDelta;
  m_nEnd += endDelta;
}

void CExtendedDataTypeEdit::SelectionSaver::Update() {
  if (m_pEdit) m_pEdit->GetSel(m_nStart, m_nEnd);
}

// ---- Behavior

CExtendedDataTypeEdit::Behavior::Behavior(CExtendedDataTypeEdit* edit) : m_pEdit(edit) {}

CExtendedDataTypeEdit::Behavior::~Behavior() = default;

bool CExtendedDataTypeEdit::Behavior::ModifyFlags(UINT add, UINT remove) {
  UINT flags = (m_uFlags & ~remove) | add;
  if (flags == m_uFlags) return false;
  m_uFlags = flags;
  _Redraw();
  return true;
}

void CExtendedDataTypeEdit::Behavior::_OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_pEdit->HeldKeyDown(key, repeat, flags);
}

void CExtendedDataTypeEdit::Behavior::_OnKeyUp(UINT key, UINT repeat, UINT flags) {
  m_pEdit->HeldKeyUp(key, repeat, flags);
}

void CExtendedDataTypeEdit::Behavior::_OnKillFocus(CWnd*) { m_pEdit->DefaultProcessing(); }

LRESULT CExtendedDataTypeEdit::Behavior::_OnPaste(WPARAM wParam, LPARAM lParam) {
  return m_pEdit->PasteProcessing(wParam, lParam);
}

LRESULT CExtendedDataTypeEdit::Behavior::_Default() { return m_pEdit->DefaultProcessing(); }

void CExtendedDataTypeEdit::Behavior::_Redraw() { m_pEdit->Redraw(); }

bool CExtendedDataTypeEdit::Behavior::_ShouldEnter(TCHAR c) const { return m_pEdit->ShouldEnter(c); }

void CExtendedDataTypeEdit::Behavior::EnterChar(TCHAR c) { m_pEdit->DefaultMessage(WM_CHAR, c, 1); }

void CExtendedDataTypeEdit::Behavior::ProcessKeyDown(UINT key) { m_pEdit->DefaultMessage(WM_KEYDOWN, key, 1); }

// ---- CExtendedDataTypeEdit

BEGIN_MESSAGE_MAP(CExtendedDataTypeEdit, CExtendedInputEdit)
ON_WM_KEYDOWN()
ON_MESSAGE(WM_CUT, OnCut)
ON_MESSAGE(WM_CLEAR, OnClear)
ON_MESSAGE(WM_PASTE, OnPaste)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CExtendedDataTypeEdit::CExtendedDataTypeEdit() = default;
CExtendedDataTypeEdit::~CExtendedDataTypeEdit() = default;

CString CExtendedDataTypeEdit::GetText() const {
  CString text;
  GetWindowText(text);
  return text;
}

CString CExtendedDataTypeEdit::GetTrimmedText() const {
  CString text = GetText();
  text.Trim();
  return text;
}

void CExtendedDataTypeEdit::SetText(LPCTSTR text) { SetWindowText(text); }

void CExtendedDataTypeEdit::SetBackgroundColor(COLORREF color) {
  m_brushBackground.DeleteObject();
  m_brushBackground.CreateSolidBrush(color);
  if (GetSafeHwnd()) Invalidate();
}

COLORREF CExtendedDataTypeEdit::GetBackgroundColor() {
  if (m_brushBackground.m_hObject) {
    LOGBRUSH brush{};
    m_brushBackground.GetLogBrush(&brush);
    return brush.lbColor;
  }
  COLORREF color = RGB(255, 255, 255);
  if (GetSafeHwnd()) {
    CDC* dc = GetDC();
    color = dc->GetBkColor();
    ReleaseDC(dc);
  }
  // From now on the edit paints its own colours.
  m_brushBackground.CreateSolidBrush(color);
  return color;
}

void CExtendedDataTypeEdit::SetTextColor(COLORREF color) {
  m_textColor = color;
  m_colorFlags |= kTextColorSet;
  if (GetSafeHwnd()) Invalidate();
}

COLORREF CExtendedDataTypeEdit::GetTextColor() {
  if (!(m_colorFlags & kTextColorSet) && GetSafeHwnd()) {
    CDC* dc = GetDC();
    m_textColor = dc->GetTextColor();
    ReleaseDC(dc);
    m_colorFlags |= kTextColorSet;
  }
  return m_textColor;
}

bool CExtendedDataTypeEdit::IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }

void CExtendedDataTypeEdit::Redraw() {
  if (!GetSafeHwnd()) return;
  CString valid = GetValidText();
  if (valid != GetText()) SetWindowText(valid);
}

CString CExtendedDataTypeEdit::GetValidText() { return GetText(); }

bool CExtendedDataTypeEdit::ShouldEnter(TCHAR) const { return true; }

LRESULT CExtendedDataTypeEdit::OnCut(WPARAM, LPARAM) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start != end) {
    SendMessage(WM_COPY);
    ReplaceSel(u"");
  }
  return 0;
}

LRESULT CExtendedDataTypeEdit::OnClear(WPARAM, LPARAM) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start != end) SendMessage(WM_KEYDOWN, VK_DELETE);
  return 0;
}

LRESULT CExtendedDataTypeEdit::OnPaste(WPARAM, LPARAM) {
  int start = 0, end = 0;
  GetSel(start, end);
  DefWindowProc(WM_PASTE, 0, 0);
  CString valid = GetValidText();
  if (valid != GetText()) {
    SetWindowText(valid);
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
  }
  return 0;
}

LRESULT CExtendedDataTypeEdit::OnSetText(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
  CString set = lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
  CString valid = GetValidText();
  if (valid != set) SetWindowText(valid);
  return result;
}

HBRUSH CExtendedDataTypeEdit::CtlColor(CDC* dc, UINT) {
  if (!m_brushBackground.m_hObject && !(m_colorFlags & kTextColorSet)) return nullptr;
  // A text colour of 0 is left to the control, as a set black was never told from none.
  if (m_textColor != 0) dc->SetTextColor(m_textColor);
  dc->SetBkColor(GetBackgroundColor());
  return static_cast<HBRUSH>(m_brushBackground.m_hObject);
}
