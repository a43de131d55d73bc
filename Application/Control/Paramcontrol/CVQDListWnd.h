// The drop-down list that a list or menu box opens beside itself: it draws the rows, scrolls,
// handles keypad, wheel and pointer, lets the user type a list's editable value item in place,
// and raises the list events (or, without subscribers, sends the box's private messages).
#pragma once

#include <vector>

#include "Application/Control/Paramcontrol/CEventArg.h"
#include "Application/Control/Paramcontrol/CVQDListItems.h"
#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Application/Control/Paramcontrol/TCallbackFunction.h"
#include "Platform/Mfc.h"

class CVQDControlBase;

// What the drop-down shows and steps: bound to its owner's items and drawing resources.
struct CVQDListBinding {
  CVQDListItems* items = nullptr;
  CPen* pens = nullptr;
  CBrush* brushes = nullptr;
  const LOGFONT* font = nullptr;
  ePackageSchemeSet* schemeSet = nullptr;
  unsigned char* schemeIndex = nullptr;
  // The owner's increments: its step table, default steps and step index.
  CVQDControlBase* steps = nullptr;
  const CString* keyboardStrings = nullptr;
};

class CVQDListWnd : public CWnd {
  DECLARE_DYNAMIC(CVQDListWnd)

 public:
  explicit CVQDListWnd(const EMouseMode* mouseMode);
  ~CVQDListWnd() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  void SetCreator(CWnd* creator) { if (creator) m_creator = creator; }
  void Init(const CVQDListBinding& binding);
  void SetCurSel(unsigned char index);
  void SetDetails(const CString* details, const unsigned char* count);
  void SetColumnWidth(const SIZE* size);
  void SetControlId(unsigned long id) { m_controlId = id; }
  void EnableDelayEvents() { m_delayEvents = 1; }
  void SetAcceptOnFocusLoss(int accept) { m_acceptOnFocusLoss = accept; }
  void DontAcceptOnEscape() { m_acceptOnEscape = 0; }
  void SetUnlockedBounds(unsigned char first, unsigned char last) {
    m_firstUnlocked = first;
    m_lastUnlocked = last;
  }
  void SetKeyboardStrings(const CString* table) { m_binding.keyboardStrings = table; }
  void SubscribeSelectionAccept(TCallbackFunction1P<CListSelectionEventArg>* functor,
                                TCallbackFunction1P<CListSelectionEventArg>* ownerCallback) {
    m_selectionAccept = functor;
    m_ownerSelect = ownerCallback;
  }
  void SubscribeSelectionChange(TCallbackFunction1P<CListSelectionEventArg>* f) { m_selectionChange = f; }
  void SubscribeSelectionDelay(TCallbackFunction1P<CListSelectionEventArg>* f) { m_selectionDelay = f; }
  void SubscribeTextAccept(TCallbackFunction1P<CListTextEventArg>* f) { m_textAccept = f; }
  void SubscribeTextChange(TCallbackFunction1P<CListTextEventArg>* f) { m_textChange = f; }
  void SubscribeTextDelay(TCallbackFunction1P<CListTextEventArg>* f) { m_textDelay = f; }
  void ResetSubscriptions();
  CWnd* GetCreator() const { return m_creator; }
  unsigned int GetLastKeyPressed() const { return m_lastKeyPressed; }
  unsigned char GetHighlight() const { return m_highlight; }
  int IsEditing() const { return m_editing; }
  int GetRowHeight() const { return m_rowHeight; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnKeyUpMessage(UINT key, UINT repeat);
  void OnKeyDownMessage(UINT key);
  void OnCharMessage(UINT ch);
  void OnTimerMessage(UINT_PTR id);
  void OnFocusGain();
  void OnFocusLoss(HWND next);
  void OnButton(UINT message, CPoint point);
  bool KeyRoutine(UINT key, bool down, UINT repeat);
  void OwnKeyRule(UINT repeat);
  bool Step(int direction, UINT count);
  void StepValue(int direction, UINT count);
  void StartEditing();
  void EndEditing(bool accept);
  void CancelEditing();
  void Accept();
  void Cancel();
  void RaiseSelection(long kind, unsigned char index);
  void RaiseText(long kind);
  void MultiTap(UINT key);
  void TypeChar(UINT ch);
  // The row index the point is on, -1 for none; `indicator` tells an indicator row.
  int HitRow(CPoint point, int* indicator) const;
  bool Hit(CPoint point, bool pressing);
  void ComputeScroll();
  void FollowHighlight();
  void Paint();
  void DrawRow(CDC& dc, const RECT& row, unsigned char item);
  void DrawIndicator(CDC& dc, const RECT& row, bool up);
  void BuildFont(const LOGFONT* font);
  bool IsSmartControl(HWND hwnd) const;
  void SendToCreator(UINT message, WPARAM wParam, LPARAM lParam);
  void StopTimers();
  bool HasSelectionSubscriber() const { return m_selectionAccept || m_selectionChange || m_selectionDelay; }

  CWnd* m_creator = nullptr;
  CWnd* m_parentWnd = nullptr;
  CVQDListBinding m_binding;
  unsigned char m_firstUnlocked = 0;
  unsigned char m_lastUnlocked = 0;
  CFont m_font;
  int m_editing = 0;
  int m_caretShown = 0;
  unsigned char m_freshEdit = 0;
  DWORD m_lastTapTick = 0;
  unsigned short m_lastTapKey = 0;
  unsigned char m_tapIndex = 0;
  int m_changePending = 0;
  DWORD m_changeTick = 0;
  int m_textChangePending = 0;
  DWORD m_textChangeTick = 0;
  unsigned char m_selection = 0;
  unsigned char m_highlight = 0;
  RECT m_client{0, 0, 0, 0};
  int m_moreAbove = 0;
  int m_moreBelow = 0;
  unsigned char m_top = 0;
  unsigned char m_bottom = 0;
  unsigned char m_first = 0;
  int m_rowHeight = 20;
  unsigned int m_lastKeyPressed = 0;
  unsigned long m_keyDownRepeat = 0;
  int m_acceptOnFocusLoss = 1;
  UINT_PTR m_timers[4] = {0, 0, 0, 0};
  CString m_savedText;
  unsigned int m_lastNavigationKey = 0;
  int m_columnWidth = 0;
  int m_delayEvents = 0;
  unsigned long m_controlId = 0;
  int m_acceptOnEscape = 1;
  int m_accepted = 0;
  const EMouseMode* m_mouseMode;
  TCallbackFunction1P<CListSelectionEventArg>* m_selectionAccept = nullptr;
  TCallbackFunction1P<CListSelectionEventArg>* m_ownerSelect = nullptr;
  TCallbackFunction1P<CListSelectionEventArg>* m_selectionChange = nullptr;
  TCallbackFunction1P<CListSelectionEventArg>* m_selectionDelay = nullptr;
  TCallbackFunction1P<CListTextEventArg>* m_textAccept = nullptr;
  TCallbackFunction1P<CListTextEventArg>* m_textChange = nullptr;
  TCallbackFunction1P<CListTextEventArg>* m_textDelay = nullptr;
};
