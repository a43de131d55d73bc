// The box that asks for one line of text, or for a numeric code shown as stars.
#pragma once

#include "Application/Foundation/Dialogkit/CDialogkit.h"

class CColorEdit;

class CInputDlg : public CDialogkit {
  DECLARE_DYNAMIC(CInputDlg)
 public:
  // `pKeyboardStrings`: the keypad's key labels for the text box (may be null).
  CInputDlg(CString* pKeyboardStrings, CWnd* pOwner);
  ~CInputDlg() override;

  // The text put into the box when it opens; after a button or Enter, the text entered.
  virtual CString GetInputText();
  virtual void SetInputText(const CString& strText);
  // Digits only, shown as stars; taken into account when the box is made.
  void SetPasswordMode(const bool& bPassword);
  void ResetDisplay() override;

  static constexpr UINT kEditId = 50200;

 protected:
  virtual void CreateInputBox();
  void InitDialog() override;
  long SizeExtraContentZoneRect(long lOffset) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CaptureInputText();

  CColorEdit* m_pEdit;
  CString m_strInputText;
  bool m_bPasswordMode;
};
