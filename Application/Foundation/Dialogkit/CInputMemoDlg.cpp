#include "Application/Foundation/Dialogkit/CInputMemoDlg.h"

#include "Application/Control/Widgetkit/CColorEdit.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/DialogkitResources.h"

IMPLEMENT_DYNAMIC(CInputMemoDlg, CInputDlg)

CInputMemoDlg::CInputMemoDlg(CString* pKeyboardStrings, CWnd* pOwner)
    : CInputDlg(pKeyboardStrings, pOwner), m_bEnterPending(false) {}

CInputMemoDlg::~CInputMemoDlg() = default;

void CInputMemoDlg::CreateInputBox() {
  m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN,
                  ChildRect(&m_ExtraContentZone), this, kEditId);
  m_pEdit->SetPasswordChar(0);
}

long CInputMemoDlg::SizeExtraContentZoneRect(long lOffset) {
  lOffset = CInputDlg::SizeExtraContentZoneRect(lOffset);
  CRect zone = ChildRect(&m_ExtraContentZone);
  long dW = zone.Width() / 2;
  long dH = 9 * zone.Height();
  SetWindowPosition(&m_ExtraContentZone, 0, 0, dW, dH, TRUE);
  SetWindowPosition(m_pEdit, 0, 0, dW, dH, TRUE);
  SetWindowPosition(this, 0, 0, dW, dH, FALSE);
  SetWindowPosition(&m_ButtonsZone, 0, 0, dW, 0, TRUE);
  return lOffset + dH;
}

void CInputMemoDlg::Close() {
  CaptureInputText();
  CMessagesWrapper question(m_pOwner);
  long answer = question.Dialogkit(nullptr, IDS_SAVE_MEMO_CHANGES, eMT_YES_NO);
  EndDialog(static_cast<int>(answer));
  RepaintOwner();
}

BOOL CInputMemoDlg::PreTranslateMessage(MSG* pMsg) {
  bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP;
  if (key && pMsg->wParam == VK_RETURN) {
    // The keypad's Enter gives exactly one line break: its own press and release are held back,
    // and one press and release are sent again for the text box to take.
    if (pMsg->message == WM_KEYUP && !m_bEnterPending) {
      m_bEnterPending = true;
      keybd_event(VK_RETURN, 0, 0, 0);
      keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    } else if (m_bEnterPending) {
      if (pMsg->message == WM_KEYUP) m_bEnterPending = false;
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
    }
    return TRUE;
  }
  if (key && pMsg->wParam == VK_ESCAPE) return TRUE;
  if (pMsg->message == WM_KEYUP && (pMsg->wParam == VK_HOME || pMsg->wParam == VK_APPS)) {
    Close();
    return TRUE;
  }
  return CInputDlg::PreTranslateMessage(pMsg);
}

LRESULT CInputMemoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    UINT id = LOWORD(wParam);
    if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<UINT>(m_Buttons.GetSize())) {
      Close();
      return 0;
    }
  }
  return CInputDlg::WindowProc(message, wParam, lParam);
}
