#include "Application/Foundation/Dialogkit/CTimedNotice.h"

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Mfc/WinApp.h"

namespace {

constexpr UINT_PTR kShownTimer = 1;

}  // namespace

CTimedNotice::CTimedNotice(CWnd* pOwner, DWORD dwShownMs) : CDialogkit(pOwner), m_dwShownMs(dwShownMs) {}

void CTimedNotice::Show(const CString& strText, DWORD dwShownMs) {
  CTimedNotice notice(AfxGetMainWnd(), dwShownMs);
  notice.ResetDisplay();
  notice.SetMessage(strText, eMT_NONE);
  notice.SetColorScheme(CMessagesWrapper::GetMessagesColorScheme());
  notice.DoModal();
}

BOOL CTimedNotice::OnInitDialog() {
  const BOOL result = CDialogkit::OnInitDialog();
  SetTimer(kShownTimer, m_dwShownMs, nullptr);
  return result;
}

LRESULT CTimedNotice::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kShownTimer) {
    KillTimer(kShownTimer);
    EndDialog(IDOK);
    RepaintOwner();
    return 0;
  }
  return CDialogkit::WindowProc(message, wParam, lParam);
}
