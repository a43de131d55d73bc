// The keypad-driven report list of the views and file dialogs: owner-drawn rows on a background
// that shows whether the list has the focus and whether it is active, a framed focused row, and
// every focus move, choice and navigation key reported to a parent dialog by private messages.
// The focus first lands on the list (browsing); Enter or a click activates it, so that the arrow
// keys and the wheel move inside it; a second Enter chooses the focused row.
#pragma once

#include "Application/Control/Paramcontrol/ControlMessages.h"
#include "Platform/Mfc.h"

// Notifications of the list.
#define WM_COLORLIST_LEAVE_UP WM_VQD_UP          // wParam VK_UP, lParam the list's id
#define WM_COLORLIST_LEAVE_DOWN WM_VQD_DOWN      // wParam VK_DOWN, lParam the list's id
#define WM_COLORLIST_HOME WM_VQD_HOME            // wParam VK_HOME
#define WM_COLORLIST_FUNCTION_KEY WM_VQD_FKEY    // wParam the key
#define WM_COLORLIST_SETFOCUS (WM_USER + 200)     // to the parent window, wParam the control id
#define WM_COLORLIST_CHOICE (WM_USER + 212)       // wParam the row, lParam the list's id
#define WM_COLORLIST_FOCUS_MOVE (WM_USER + 220)   // wParam the row, lParam the list's id
#define WM_COLORLIST_FOCUS_STAYED (WM_USER + 221)  // wParam the row, lParam the list's id
#define WM_COLORLIST_GOTFOCUS (WM_USER + 223)

class CColorListCtrl : public CListCtrl {
 public:
  enum E_STATE { eFocused = 0, eActive = 1, eNotFocused = 2 };

  CColorListCtrl();
  ~CColorListCtrl() override;

  void SetParentDlg(CWnd* parentDlg) { m_pParentDlg = parentDlg; }
  void SetID(const long& id) { m_ID = id; }
  void SetFullRowSelection(int fullRow) { m_FullRowSelection = fullRow != 0; }
  E_STATE GetState() const { return m_State; }
  short GetLastFocusListItemId() const { return m_LastFocusListItemId; }
  void ResetItemFocus();

  virtual BOOL SetItemState(int item, UINT state, UINT mask);
  virtual void OnTimer(UINT timerId);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The colour a row's text is drawn in.
  virtual COLORREF ItemTextColor(int) const { return m_TextColor; }
  // Colours of the list's own instead of the system's: the background without the focus, while
  // browsing and while active, and the rows' text. The system's colour changes no longer reach it.
  void SetColors(COLORREF normalBackground, COLORREF browsingBackground, COLORREF activeBackground, COLORREF text);

  UINT OnGetDlgCode();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSysColorChange();
  void OnDblClk(NMHDR* header, LRESULT* result);
  void OnSetFocusNotify(NMHDR* header, LRESULT* result);
  void OnKillFocusNotify(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void ReadColors();
  COLORREF BackgroundColor() const;
  void SetState(E_STATE state) { m_State = state; }
  // Moves the focus `rows` on from the last focused row, wrapping at both ends.
  void MoveFocusBy(int rows);
  void RefreshFocus(int row);
  void PostToParentDlg(UINT message, WPARAM wParam, LPARAM lParam);
  void SendToParentDlg(UINT message, WPARAM wParam, LPARAM lParam);

  short m_LastFocusListItemId = 0;
  E_STATE m_State = eNotFocused;
  COLORREF m_NormalBkColor = 0;
  COLORREF m_BrowsingBkColor = 0;
  COLORREF m_ActiveBkColor = 0;
  COLORREF m_TextColor = 0;
  CWnd* m_pParentDlg = nullptr;
  long m_ID = 0;
  UINT_PTR m_FocusTimer = 0;
  BOOL m_FullRowSelection = FALSE;
  bool m_OwnColors = false;
};
