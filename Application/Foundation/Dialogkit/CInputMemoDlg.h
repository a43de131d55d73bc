// The box that asks for a memo of several lines. Closing it always asks whether to keep the
// changes; the keypad's Enter key makes line breaks.
#pragma once

#include "Application/Foundation/Dialogkit/CInputDlg.h"

class CInputMemoDlg : public CInputDlg {
  DECLARE_DYNAMIC(CInputMemoDlg)
 public:
  CInputMemoDlg(CString* pKeyboardStrings, CWnd* pOwner);
  ~CInputMemoDlg() override;

 protected:
  void CreateInputBox() override;
  long SizeExtraContentZoneRect(long lOffset) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Takes the text, asks whether to keep it and ends the memo with that answer.
  void Close();

  bool m_bEnterPending;
};
