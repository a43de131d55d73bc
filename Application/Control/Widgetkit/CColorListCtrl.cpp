#include "Application/Control/Widgetkit/CColorListCtrl.h"

#include <algorithm>

namespace {

constexpr UINT_PTR kFocusTimer = 1;
constexpr UINT kFocusTimerDelay = 500;

}  // namespace

BEGIN_MESSAGE_MAP(CColorListCtrl, CListCtrl)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusNotify)
END_MESSAGE_MAP()

CColorListCtrl::CColorListCtrl() { ReadColors(); }

CColorListCtrl::~CColorListCtrl() {
  if (m_FocusTimer && ::IsWindow(m_hWnd)) KillTimer(m_FocusTimer);
}

void CColorListCtrl::ReadColors() {
  m_NormalBkColor = ::GetSysColor(COLOR_BTNFACE);
  m_BrowsingBkColor = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_ActiveBkColor = ::GetSysColor(COLOR_HIGHLIGHT);
  m_TextColor = ::GetSysColor(COLOR_STATICTEXT);
}

void CColorListCtrl::SetColors(COLORREF normalBackground, COLORREF browsingBackground, COLORREF activeBackground,
                               COLORREF text) {
  m_OwnColors = true;
  m_NormalBkColor = normalBackground;
  m_BrowsingBkColor = browsingBackground;
  m_ActiveBkColor = activeBackground;
  m_TextColor = text;
  if (m_hWnd) Invalidate();
}

void CColorListCtrl::ResetItemFocus() {
  m_LastFocusListItemId = 0;
  SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

BOOL CColorListCtrl::SetItemState(int item, UINT state, UINT mask) {
  EnsureVisible(item, FALSE);
  return CListCtrl::SetItemState(item, state, mask);
}

void CColorListCtrl::OnTimer(UINT timerId) {
  if (timerId != kFocusTimer || !m_FocusTimer) return;
  PostToParentDlg(WM_COLORLIST_FOCUS_STAYED, static_cast<WPARAM>(m_LastFocusListItemId), m_ID);
  KillTimer(m_FocusTimer);
  m_FocusTimer = 0;
}

COLORREF CColorListCtrl::BackgroundColor() const {
  if (::GetFocus() != m_hWnd) return m_NormalBkColor;
  return m_State == eFocused ? m_BrowsingBkColor : m_ActiveBkColor;
}

void CColorListCtrl::PostToParentDlg(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pParentDlg && m_pParentDlg->m_hWnd) ::PostMessage(m_pParentDlg->m_hWnd, message, wParam, lParam);
}

void CColorListCtrl::SendToParentDlg(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pParentDlg && m_pParentDlg->m_hWnd) ::SendMessage(m_pParentDlg->m_hWnd, message, wParam, lParam);
}

void CColorListCtrl::RefreshFocus(int row) {
  EnsureVisible(row, FALSE);
  SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  m_LastFocusListItemId = static_cast<short>(row);
  PostToParentDlg(WM_COLORLIST_FOCUS_MOVE, static_cast<WPARAM>(row), m_ID);
  if (!m_FocusTimer) m_FocusTimer = SetTimer(kFocusTimer, kFocusTimerDelay);
}

void CColorListCtrl::MoveFocusBy(int rows) {
  // An empty list has no row to move to.
  int count = GetItemCount();
  if (count <= 0) return;
  int row = (m_LastFocusListItemId + rows) % count;
  if (row < 0) row += count;
  RefreshFocus(row);
}

UINT CColorListCtrl::OnGetDlgCode() { return CListCtrl::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CColorListCtrl::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_RETURN:
      if (m_State == eActive) return;
      // A flash of the active colour: the choice itself comes with the release.
      SetState(eActive);
      RedrawWindow();
      SetState(eFocused);
      return;
    case VK_UP:
    case VK_LEFT:
      if (m_State == eActive) {
        MoveFocusBy(-1);
      } else if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_COLORLIST_LEAVE_UP, VK_UP, m_ID);
      }
      return;
    case VK_DOWN:
    case VK_RIGHT:
      if (m_State == eActive) {
        MoveFocusBy(1);
      } else if (CWnd* parent = GetParent()) {
        parent->PostMessage(WM_COLORLIST_LEAVE_DOWN, VK_DOWN, m_ID);
      }
      return;
    default:
      return;
  }
}

void CColorListCtrl::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_RETURN) {
    if (m_State == eActive) {
      PostToParentDlg(WM_COLORLIST_CHOICE, static_cast<WPARAM>(m_LastFocusListItemId), m_ID);
    } else {
      SetState(eActive);
    }
    Invalidate();
  } else if (key == VK_ESCAPE) {
    if (m_State == eFocused) {
      SendToParentDlg(WM_CLOSE, 0, 0);
    } else {
      SetState(eFocused);
      Invalidate();
    }
  } else if (key == VK_HOME || key == VK_APPS) {
    SendToParentDlg(WM_COLORLIST_HOME, VK_HOME, 0);
  } else if (key >= VK_F2 && key <= VK_F12) {
    SendToParentDlg(WM_COLORLIST_FUNCTION_KEY, key, 0);
  }
}

void CColorListCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  SetState(eActive);
  int count = GetItemCount();
  int top = GetTopIndex();
  int last = std::min(top + GetCountPerPage(), count - 1);
  for (int row = top; row <= last; ++row) {
    CRect bounds;
    if (GetItemRect(row, &bounds, LVIR_BOUNDS) && bounds.PtInRect(point)) {
      RefreshFocus(row);
      break;
    }
  }
  // The framework's own selection stays as it was.
  Invalidate();
}

BOOL CColorListCtrl::OnEraseBkgnd(CDC* dc) {
  COLORREF background = BackgroundColor();
  CListCtrl::SetBkColor(background);
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, background);
  return TRUE;
}

void CColorListCtrl::OnSysColorChange() {
  if (!m_OwnColors) ReadColors();
  CListCtrl::OnSysColorChange();
}

void CColorListCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  PostToParentDlg(WM_COLORLIST_CHOICE, static_cast<WPARAM>(m_LastFocusListItemId), m_ID);
  *result = 0;
}

void CColorListCtrl::OnSetFocusNotify(NMHDR*, LRESULT* result) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COLORLIST_SETFOCUS, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  SetState(eFocused);
  int count = GetItemCount();
  int top = GetTopIndex();
  int last = std::min(top + GetCountPerPage(), count - 1);
  bool focusShown = false;
  for (int row = top; row <= last && !focusShown; ++row) focusShown = GetItemState(row, LVIS_FOCUSED) != 0;
  if (!focusShown && count > 0) SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  Invalidate();
  *result = 0;
  SendToParentDlg(WM_COLORLIST_GOTFOCUS, 0, 0);
}

void CColorListCtrl::OnKillFocusNotify(NMHDR*, LRESULT* result) {
  SetState(eNotFocused);
  Invalidate();
  *result = 0;
}

LRESULT CColorListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      if (m_State == eActive) {
        MoveFocusBy(-(delta / WHEEL_DELTA));
      } else if (CWnd* parent = GetParent(); parent && delta != 0) {
        if (delta > 0) {
          parent->PostMessage(WM_COLORLIST_LEAVE_DOWN, VK_DOWN, m_ID);
        } else {
          parent->PostMessage(WM_COLORLIST_LEAVE_UP, VK_UP, m_ID);
        }
      }
      return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return 0;
    case WM_TIMER:
      if (wParam == kFocusTimer) {
        OnTimer(kFocusTimer);
        return 0;
      }
      break;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CColorListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) {
    CString text;
    text.Format(u"Invalid Pointer/Handle : File %s, Line %d", u"APPLICATION/CONTROL/Widgetkit/ColorListCtrl", 111);
    MessageBox(text, u"Error", MB_ICONHAND);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  int item = static_cast<int>(dis->itemID);

  CRect bounds, label, icon;
  GetItemRect(item, &bounds, LVIR_BOUNDS);
  GetItemRect(item, &label, LVIR_LABEL);
  GetItemRect(item, &icon, LVIR_ICON);
  LVITEM info{};
  info.mask = LVIF_IMAGE | LVIF_STATE;
  info.iItem = item;
  info.stateMask = 0xFFFF;
  GetItem(&info);
  CString text = GetItemText(item, 0);
  int space = dc->GetTextExtent(u" ", 1).cx;
  int textWidth = dc->GetTextExtent(text).cx;

  CRect fill = m_FullRowSelection ? bounds : label;
  if (!m_FullRowSelection) fill.right = std::min(fill.right, label.left + textWidth + 2 * space);

  COLORREF background = BackgroundColor();
  dc->SetBkColor(background);
  dc->FillSolidRect(&fill, background);
  dc->SetTextColor(ItemTextColor(item));

  if (CImageList* images = GetImageList(LVSIL_SMALL)) {
    bool selected = (info.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    images->Draw(dc, info.iImage, icon.TopLeft(), ILD_TRANSPARENT | (selected ? ILD_SELECTED : 0));
  }

  label.right -= 2 * space;
  label.left += space;
  if (info.state & LVIS_FOCUSED) {
    CBrush highlight;
    highlight.CreateSolidBrush(m_BrowsingBkColor);
    CBrush* oldBrush = dc->SelectObject(&highlight);
    CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
    dc->Rectangle(&fill);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    m_LastFocusListItemId = static_cast<short>(item);
  }
  constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
  dc->DrawText(text, &label, kTextFormat);

  auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  int columns = header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int column = 1; column < columns; ++column) {
    CRect cell;
    GetSubItemRect(item, column, LVIR_LABEL, cell);
    CString cellText = GetItemText(item, column);
    dc->SetBkColor(background);
    dc->SetTextColor(ItemTextColor(item));
    cell.left += space;
    cell.right -= 2 * space;
    dc->DrawText(cellText, &cell, kTextFormat);
  }
}
