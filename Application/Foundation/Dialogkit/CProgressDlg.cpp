#include "Application/Foundation/Dialogkit/CProgressDlg.h"

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Control/Widgetkit/CColorProgress.h"
#include "Application/Foundation/Dialogkit/DialogkitResources.h"

IMPLEMENT_DYNAMIC(CProgressDlg, CDialogkit)

CProgressDlg::CProgressDlg(CWnd* pOwner)
    : CDialogkit(pOwner), m_pProgress(new CColorProgress), m_lLow(0), m_lHigh(100), m_lPos(0) {
  m_eMessageType = eMT_NONE;
}

CProgressDlg::~CProgressDlg() {
  if (m_hWnd) DestroyWindow();
  delete m_pProgress;
}

void CProgressDlg::SetMessage(const CString& strMessage, eMessageType eType) {
  CDialogkit::SetMessage(strMessage, eType);
}

void CProgressDlg::GetRange(long* plLow, long* plHigh) {
  if (plLow) *plLow = m_lLow;
  if (plHigh) *plHigh = m_lHigh;
}

void CProgressDlg::SetRange(long lLow, long lHigh) {
  m_lLow = lLow;
  m_lHigh = lHigh;
  m_lPos = lLow;
  if (m_pProgress->m_hWnd) {
    m_pProgress->SetRange32(lLow, lHigh);
    m_pProgress->SetPos(lLow);
  }
}

long CProgressDlg::GetPos() { return m_lPos; }

BOOL CProgressDlg::SetPos(long lPos) {
  if (lPos == m_lPos) return TRUE;
  m_lPos = lPos;
  if (m_pProgress->m_hWnd && lPos >= m_lLow && lPos <= m_lHigh) {
    m_pProgress->SetPos(lPos);
    // The caller works and pumps no messages: the bar shows the step now.
    m_pProgress->UpdateWindow();
  }
  if (lPos < m_lHigh && !IsArbortRequested()) return TRUE;
  Close();
  return FALSE;
}

void CProgressDlg::Close() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  bool owner = m_pOwner && ::IsWindow(m_pOwner->m_hWnd);
  if (owner) m_pOwner->EnableWindow(TRUE);
  if (m_hWnd) DestroyWindow();
  if (owner) m_pOwner->RedrawWindow();
}

INT_PTR CProgressDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd && !Create(IDD_DIALOGKIT)) return 0;
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return 0;
}

void CProgressDlg::ResetDisplay() {
  CDialogkit::ResetDisplay();
  m_lLow = 0;
  m_lHigh = 100;
  m_lPos = 0;
}

BOOL CProgressDlg::IsArbortRequested() {
  if (m_eMessageType == eMT_NONE || !m_hWnd) return FALSE;
  MSG msg;
  if (m_Buttons.GetSize() > 0 &&
      ::PeekMessage(&msg, m_Buttons[0]->m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
    PostMessage(msg.message, msg.wParam, msg.lParam);
    return TRUE;
  }
  while (::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    if (msg.wParam == VK_ESCAPE) return TRUE;
  }
  return FALSE;
}

void CProgressDlg::CreateProgress() {
  m_pProgress->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, ChildRect(&m_ExtraContentZone), this,
                      kProgressId);
  m_pProgress->SetRange32(m_lLow, m_lHigh);
  m_pProgress->SetPos(m_lPos);
}

void CProgressDlg::InitDialog() { CreateProgress(); }

long CProgressDlg::SizeExtraContentZoneRect(long lOffset) {
  if (lOffset != 0) {
    SetWindowPosition(&m_ExtraContentZone, 0, lOffset, 0, 0, TRUE);
    SetWindowPosition(m_pProgress, 0, lOffset, 0, 0, TRUE);
  }
  CRect zone = ChildRect(&m_ExtraContentZone);
  if (m_pProgress->m_hWnd) {
    m_pProgress->SetWindowPos(nullptr, zone.left, zone.top, zone.Width(), zone.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return lOffset;
}
