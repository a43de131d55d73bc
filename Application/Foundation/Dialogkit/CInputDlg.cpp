#include "Application/Foundation/Dialogkit/CInputDlg.h"

#include "Application/Control/Widgetkit/CColorEdit.h"

IMPLEMENT_DYNAMIC(CInputDlg, CDialogkit)

CInputDlg::CInputDlg(CString* pKeyboardStrings, CWnd* pOwner)
    : CDialogkit(pOwner), m_pEdit(new CColorEdit), m_bPasswordMode(false) {
  m_pEdit->SetKeyboardStrings(pKeyboardStrings);
}

CInputDlg::~CInputDlg() {
  if (m_hWnd) DestroyWindow();
  delete m_pEdit;
}

CString CInputDlg::GetInputText() { return m_strInputText; }

void CInputDlg::SetInputText(const CString& strText) { m_strInputText = strText; }

void CInputDlg::SetPasswordMode(const bool& bPassword) { m_bPasswordMode = bPassword; }

void CInputDlg::ResetDisplay() {
  CDialogkit::ResetDisplay();
  m_strInputText.Empty();
  m_bPasswordMode = false;
}

void CInputDlg::CreateInputBox() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
  if (m_bPasswordMode) style |= ES_NUMBER;
  m_pEdit->Create(style, ChildRect(&m_ExtraContentZone), this, kEditId);
  m_pEdit->SetPasswordChar(m_bPasswordMode ? u'*' : 0);
}

void CInputDlg::InitDialog() {
  CreateInputBox();
  m_pEdit->SetWindowText(m_strInputText);
  m_pEdit->SetSel(0, -1);
  m_pEdit->SendMessage(EM_SCROLLCARET);
  m_pEdit->SetFocus();
}

long CInputDlg::SizeExtraContentZoneRect(long lOffset) {
  if (lOffset != 0) {
    SetWindowPosition(&m_ExtraContentZone, 0, lOffset, 0, 0, TRUE);
    SetWindowPosition(m_pEdit, 0, lOffset, 0, 0, TRUE);
  }
  CRect zone = ChildRect(&m_ExtraContentZone);
  if (m_pEdit->m_hWnd) {
    m_pEdit->SetWindowPos(nullptr, zone.left, zone.top, zone.Width(), zone.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return lOffset;
}

void CInputDlg::CaptureInputText() {
  if (m_pEdit->m_hWnd) m_pEdit->GetWindowText(m_strInputText);
}

BOOL CInputDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_RETURN && m_Buttons.GetSize() >= 1) CaptureInputText();
  return CDialogkit::PreTranslateMessage(pMsg);
}

LRESULT CInputDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == 0) CaptureInputText();
  return CDialogkit::WindowProc(message, wParam, lParam);
}
