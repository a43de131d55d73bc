#include "Application/Control/Widgetkit/SelectionDialogSupport.h"

#include "Application/Control/Widgetkit/SelectionDialogResources.h"
#include "Application/Control/Widgetkit/WidgetkitResources.h"

namespace {

void PrepareButton(CColorButton& button, UINT bitmapId, UINT captionId) {
  button.LoadBitmaps(bitmapId);
  button.EnableBitmap(TRUE);
  button.ModifyStyle(WS_DLGFRAME, BS_OWNERDRAW);
  button.ModifyStyleEx(0, WS_EX_STATICEDGE);
  CString caption;
  caption.LoadString(captionId);
  button.SetWindowText(caption);
}

}  // namespace

void PrepareSelectionButtons(CColorButton& acceptButton, CColorButton& closeButton) {
  PrepareButton(acceptButton, IDB_ACCEPT_UP, IDS_SELECTION_SELECT);
  PrepareButton(closeButton, IDB_CANCEL_UP, IDS_SELECTION_CLOSE);
}

int SelectedRow(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

void SelectRow(CListCtrl& list, int row) {
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
}

void FitColumn(CListCtrl& list) {
  CRect client;
  list.GetClientRect(&client);
  list.SetColumnWidth(0, client.Width() - 2);
}

SelectionKey TranslateSelectionKey(const MSG* msg, CWnd& acceptButton, CWnd& closeButton, SelectionKeyState& state) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) return SelectionKey::None;
  bool down = msg->message == WM_KEYDOWN;
  CWnd* button = nullptr;
  bool* held = nullptr;
  if (msg->wParam == VK_RETURN) {
    button = &acceptButton;
    held = &state.enterHeld;
  } else if (msg->wParam == VK_ESCAPE) {
    button = &closeButton;
    held = &state.escapeHeld;
  } else {
    return SelectionKey::None;
  }
  if (!down && !*held) return SelectionKey::Consumed;
  *held = down;
  if (button->m_hWnd) button->SendMessage(BM_SETSTATE, down ? TRUE : FALSE);
  if (down) return SelectionKey::Consumed;
  return button == &acceptButton ? SelectionKey::Accept : SelectionKey::Close;
}
