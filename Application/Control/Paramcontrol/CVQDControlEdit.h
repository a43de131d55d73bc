// The edit kind: a caption, a value and a unit, the value edited in place with the keypad,
// arrows and wheel, with increments, limits, events on change, after a pause and on accept.
#pragma once

#include "Application/Control/Paramcontrol/CEventArg.h"
#include "Application/Control/Paramcontrol/CValueEditor.h"
#include "Application/Control/Paramcontrol/CVQDControlBase.h"
#include "Application/Control/Paramcontrol/TCallbackFunction.h"

enum : UINT_PTR {
  VQD_TIMER_COMMIT = 11,
  VQD_TIMER_TIME = 22,
  VQD_TIMER_DATE = 33,
  VQD_TIMER_DELAY = 44,
};

class CVQDControlEdit : public CVQDControlBase {
 public:
  explicit CVQDControlEdit(CVQDControl* owner);
  ~CVQDControlEdit() override;

  void OnKillFocus(CWnd* next) override;
  void OnKeyDown(UINT key, UINT repeat) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT key) override;
  void OnTimer(UINT_PTR id) override;
  void Layout() override;
  void Reset() override;
  unsigned char GetDecimalQty() const override { return m_editor.GetDecimalQty(); }
  void DrawInactive(CDC* dc) override;
  void DrawNormal(CDC* dc) override;
  void DrawFocused(CDC* dc) override;
  void DrawEditing(CDC* dc) override;
  // The editing background, drawn when the window erases it.
  void DrawEditingBackground(CDC* dc);

  CValueEditor& Editor() { return m_editor; }
  // Takes the editor's text as the box's value text after a setter.
  void SyncValueText();
  void SetCharMode(unsigned char mode);
  void SetSteps(unsigned long count, const double* steps);
  void SetMaxCharQty(unsigned char count);
  void SetBorderColor(COLORREF colour);
  void DisplayIncrement(int show) { m_showIncrement = show; }
  void AcceptOnKillFocus(int accept) { m_acceptOnKillFocus = accept; }
  void SetIsInvalidValue(int invalid) { m_invalid = invalid; }
  void EnableAutoAccept() { m_autoAccept = 1; }
  void CenterString() { m_centre = 1; }
  void CanChangeCharMode() { m_canChangeCharMode = 1; }
  void InitRestoreValues();
  void SetAutoRestore() { m_autoRestore = 1; }
  void SetKeyboardStrings(CString* table) { m_keyboardStrings = table; }
  void SetControlFont(CFont* font);
  void SubscribeAccept(TCallbackFunction1P<CEditTextEventArg>* functor) { m_acceptSubscriber = functor; }
  void SubscribeChange(TCallbackFunction1P<CEditTextEventArg>* functor) { m_changeSubscriber = functor; }
  void SubscribeDelay(TCallbackFunction1P<CEditTextEventArg>* functor) { m_delaySubscriber = functor; }
  unsigned char GetEditStep() const { return m_editStep; }

 private:
  void HandleKey(UINT key, bool down, UINT repeat);
  void TrackRepeat(UINT key, bool down);
  void StartEdit();
  void Accept();
  void AcceptByHome();
  void Cancel();
  void Increment(int direction, UINT count);
  void MultiTap(UINT key);
  void CommitTap();
  void OwnKeyWhileEditing();
  // The field `index` of an address, time or date becomes the one under the cursor.
  void MoveToField(unsigned long index);
  // An address field just entered: the first digit typed into it replaces its digits.
  void ReplaceFreshAddressField();
  void ApplyRestore();
  void ClearRestore();
  LRESULT Raise(long kind);
  void StartClock();
  void StopClocks();
  void StartTimer(UINT_PTR id, UINT elapse);
  void StopTimer(UINT_PTR id);
  void ShowCaptionInEasyView();
  void TextChanged();
  bool IsFieldType() const;
  void DrawBox(CDC* dc, int framePen, int boxBrush, int valueBrush, int outerPen, int innerPen, int shadowPen);
  void DrawLabels(CDC* dc);
  // The value, caption and unit of a box that is not being edited.
  void DrawValueAndLabels(CDC* dc);
  void HideCaret();

  CString m_startText;
  CValueEditor m_editor;
  unsigned char m_editStep = 0;
  // The address field under the cursor was entered and not yet edited.
  bool m_freshField = false;
  DWORD m_lastTapTime = 0;
  UINT m_lastTapKey = 0;
  unsigned char m_tapPosition = 0;
  int m_caretShown = 0;
  int m_caretLimit = 0;
  UINT_PTR m_timers[4] = {0, 0, 0, 0};
  CFont* m_controlFont = nullptr;
  CFont m_incrementFont;
  int m_showIncrement = 1;
  int m_changePending = 0;
  DWORD m_lastChangeTime = 0;
  int m_acceptGuard = 1;
  int m_acceptOnKillFocus = 1;
  int m_invalid = 0;
  int m_borderSet = 0;
  CPen m_borderPen;
  CString m_referenceText;
  int m_autoAccept = 0;
  int m_centre = 0;
  int m_canChangeCharMode = 0;
  UINT m_lastKey = 0;
  bool m_lastKeyDown = false;
  DWORD m_firstRepeatTime = 0;
  unsigned long m_repeatCount = 0;
  unsigned long m_previousRepeatCount = 0;
  CString* m_keyboardStrings = nullptr;
  CString m_restoreValueText;
  CString m_restoreStartText;
  CString m_restoreReferenceText;
  int m_restored = 0;
  int m_autoRestore = 0;
  int m_restoring = 0;
  int m_savedAutoAccept = 0;
  bool m_restoreStarted = false;
  TCallbackFunction1P<CEditTextEventArg>* m_acceptSubscriber = nullptr;
  TCallbackFunction1P<CEditTextEventArg>* m_changeSubscriber = nullptr;
  TCallbackFunction1P<CEditTextEventArg>* m_delaySubscriber = nullptr;
};
