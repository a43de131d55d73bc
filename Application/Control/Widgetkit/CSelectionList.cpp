#include "Application/Control/Widgetkit/CSelectionList.h"

LRESULT CSelectionList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) < 0) return 0;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CSelectionList::OnWheel(int delta) {
  int count = GetItemCount();
  if (count <= 0) return;
  int row = GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    row = 0;
  } else if (delta <= -WHEEL_DELTA) {
    row = row + 1 < count ? row + 1 : 0;
  } else {
    row = row > 0 ? row - 1 : count - 1;
  }
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
}
