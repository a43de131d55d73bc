#include "Application/Control/Widgetkit/CPopupEdit.h"

BEGIN_MESSAGE_MAP(CPopupEdit, CNumericalEdit)
ON_WM_KEYUP()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CPopupEdit::CPopupEdit() : CExtendedDataTypeEdit::Behavior(this), CNumericalEdit(9, 9) {}

CPopupEdit::~CPopupEdit() = default;

void CPopupEdit::Notify(WORD code) {
  CWnd* parent = GetParent();
  if (!parent) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

void CPopupEdit::Accept() {
  if (ValueCanBeAccepted()) Notify(POPUP_EDIT_ACCEPT);
}

void CPopupEdit::Cancel() { Notify(POPUP_EDIT_CANCEL); }

void CPopupEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN) Accept();
  if (key == VK_ESCAPE) Cancel();
  CNumericalEdit::OnKeyUp(key, repeat, flags);
}

void CPopupEdit::OnKillFocus(CWnd* newWnd) {
  CNumericalEdit::OnKillFocus(newWnd);
  Accept();
}
