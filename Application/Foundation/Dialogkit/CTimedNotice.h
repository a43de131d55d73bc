// A message box without buttons that its program would never end: it stays up for a while and
// then lets the program go on, so that a start-up or update program that reports a failure
// carries on to the restart instead of waiting for a user who cannot answer.
#pragma once

#include "Application/Foundation/Dialogkit/CDialogkit.h"

class CTimedNotice : public CDialogkit {
 public:
  static constexpr DWORD kShownMs = 5000;

  explicit CTimedNotice(CWnd* pOwner = nullptr, DWORD dwShownMs = kShownMs);

  // Shows the text in the scheme of the message boxes, owned by the calling thread's main window;
  // returns once it is gone.
  static void Show(const CString& strText, DWORD dwShownMs = kShownMs);

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DWORD m_dwShownMs;
};
