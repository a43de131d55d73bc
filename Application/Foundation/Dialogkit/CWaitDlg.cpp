#include "Application/Foundation/Dialogkit/CWaitDlg.h"

#include "Application/Foundation/Dialogkit/DialogkitResources.h"

namespace {

struct WaitText {
  eWaitType type;
  UINT id;
};

const WaitText kWaitTexts[] = {
    {eWT_WAIT, IDS_WAIT},
    {eWT_LOADING, IDS_LOADING},
    {eWT_SAVING, IDS_SAVING},
    {eWT_GENERATING, IDS_GENERATING},
    {eWT_PRINTING, IDS_PRINTING},
    {eWT_PLAYING, IDS_PLAYING},
    {eWT_CALIBRATING, IDS_CALIBRATING},
    {eWT_SHUTTING_DOWN, IDS_SHUTTING_DOWN},
    {eWT_RESTARTING, IDS_RESTARTING},
    {eWT_PROCESSING, IDS_PROCESSING},
};

}  // namespace

namespace dialogkit {

COLORREF WaitTextColor(long scheme) { return scheme == 1 ? RGB(0, 0, 255) : RGB(255, 255, 255); }

}  // namespace dialogkit

IMPLEMENT_DYNAMIC(CWaitDlg, CDialogkit)

CWaitDlg::CWaitDlg(CWnd* pOwner) : CDialogkit(pOwner), m_strWaitText(dialogkit::LoadLibraryString(IDS_WAIT)) {
  m_eMessageType = eMT_NONE;
}

CWaitDlg::~CWaitDlg() {
  if (m_hWnd) DestroyWindow();
}

void CWaitDlg::SetMessage(const CString& strMessage, eMessageType eType) {
  CDialogkit::SetMessage(strMessage, eType);
}

void CWaitDlg::SetWaitMessage(eWaitType eType) {
  for (const WaitText& text : kWaitTexts) {
    if (text.type == eType) {
      m_strWaitText = dialogkit::LoadLibraryString(text.id);
      return;
    }
  }
}

void CWaitDlg::ResetDisplay() {
  CDialogkit::ResetDisplay();
  m_strWaitText.Empty();
}

INT_PTR CWaitDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_hWnd && !Create(IDD_DIALOGKIT)) return 0;
  ShowWindow(SW_SHOW);
  UpdateWindow();
  if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->EnableWindow(FALSE);
  return 0;
}

void CWaitDlg::WaitDone() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_hWnd) DestroyWindow();
  if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) {
    m_pOwner->EnableWindow(TRUE);
    m_pOwner->SetFocus();
    m_pOwner->RedrawWindow();
  }
}

long CWaitDlg::SizeExtraContentZoneRect(long lOffset) {
  if (lOffset != 0) SetWindowPosition(&m_ExtraContentZone, 0, lOffset, 0, 0, TRUE);
  return lOffset;
}

void CWaitDlg::Paint(CPaintDC* pDC) {
  CRect rect = ChildRect(&m_ExtraContentZone);
  rect.DeflateRect(1, 1);
  LOGFONT lf{};
  CFont font;
  CFont* old = nullptr;
  CFont* current = pDC->GetCurrentFont();
  if (current && current->GetLogFont(&lf)) {
    lf.lfHeight = rect.Height();
    lf.lfWidth = 0;
    if (font.CreateFontIndirect(&lf)) old = pDC->SelectObject(&font);
  }
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(dialogkit::WaitTextColor(m_lColorScheme));
  pDC->DrawText(m_strWaitText, &rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  if (old) pDC->SelectObject(old);
}
