// The numeric edit of a value typed in a temporary box: Enter and the loss of the focus accept
// the value, Escape cancels; both are reported to the parent as WM_COMMAND.
#pragma once

#include "Application/Control/Widgetkit/CNumericalEdit.h"

// Notification codes in the high word of WM_COMMAND's wParam.
enum : WORD { POPUP_EDIT_ACCEPT = 0x1000, POPUP_EDIT_CANCEL = 0x1001 };

class CPopupEdit : public CNumericalEdit {
 public:
  CPopupEdit();
  ~CPopupEdit() override;

 protected:
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* newWnd);

 private:
  void Accept();
  void Cancel();
  void Notify(WORD code);

  DECLARE_MESSAGE_MAP()
};
