// The smart parameter control: one window per setting box of the menus, dialogs and views. It is
// a facade over one implementation per kind (edit, list, parameter button, menu, toggle, blank)
// and is re-described many times through control strings "caption,kind[,default[,item...]]".
#pragma once

#include "Application/Control/Paramcontrol/CEventArg.h"
#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Application/Control/Paramcontrol/TCallbackFunction.h"
#include "Application/Control/Paramcontrol/CVQDControlBase.h"
#include "Platform/Mfc.h"

class CVQDControlParam;
class CVQDControlEdit;
class CVQDControlMenu;
class CVQDControlToggle;
class CVQDControlBlank;
class CVQDControlList;
class CVQDEasyViewWnd;

class CVQDControl : public CWnd {
  DECLARE_DYNAMIC(CVQDControl)

 public:
  CVQDControl(const int* helpMode, const EMouseMode* mouseMode);
  ~CVQDControl() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  // Control string.
  void SetControl(CString text, const unsigned long& helpId);
  int SetType(eType kind);
  eType GetType() const { return m_type; }
  void SetCaption(CString text);
  void SetSubMenu(const CString& text, const unsigned long& helpId);
  void SetHelpID(const unsigned long& helpId) { m_helpId = helpId; }
  unsigned long GetHelpID() const { return m_helpId; }
  void SetUnitString(const CString& unit);
  void InitControl(double min, double max, unsigned long stepCount, double* steps, unsigned char incrementIndex,
                   unsigned char decimals, CString unit);

  // State.
  eState GetState() const;
  int SetState(eState state);
  CVQDControlBase* GetCurrent() const { return m_current; }
  int CanReceiveFocus() const;
  int IsControlEnable() const;
  void EnableControl(int enable);
  void SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason);
  int IsReadOnly() const;
  void KillFocus();
  virtual CWnd* SetFocus();
  int IsListVisible() const;

  // Values; the item is a list index, 0xFF the selected item.
  CString GetStringValue(unsigned char item = VQD_SELECTED_ITEM);
  void GetValue(CString* value, unsigned char item = VQD_SELECTED_ITEM);
  void SetValue(CString value, unsigned char item = VQD_SELECTED_ITEM);
  float GetFloatValue(unsigned char item = VQD_SELECTED_ITEM);
  void GetValue(float* value, unsigned char item = VQD_SELECTED_ITEM);
  void SetValue(float value, unsigned char item = VQD_SELECTED_ITEM);
  double GetDoubleValue(unsigned char item = VQD_SELECTED_ITEM);
  void GetValue(double* value, unsigned char item = VQD_SELECTED_ITEM);
  void SetValue(double value, unsigned char item = VQD_SELECTED_ITEM);
  long GetLongValue(unsigned char item = VQD_SELECTED_ITEM);
  void GetValue(long* value, unsigned char item = VQD_SELECTED_ITEM);
  void SetValue(long value, unsigned char item = VQD_SELECTED_ITEM);
  unsigned long GetULongValue(unsigned char item = VQD_SELECTED_ITEM);
  void GetValue(unsigned long* value, unsigned char item = VQD_SELECTED_ITEM);
  void SetValue(unsigned long value, unsigned char item = VQD_SELECTED_ITEM);
  void GetIPValue(unsigned char* octets);
  void SetIPValue(unsigned char* octets);
  void GetDateValue(unsigned long* dayMonthYear);
  void SetDateValue(unsigned long* dayMonthYear);
  void GetTimeValue(unsigned char* hourMinuteSecond, int* pm);
  void SetTimeValue(unsigned char* hourMinuteSecond, int pm);

  // Limits, steps and format.
  void SetMinValue(float value);
  void SetMinValue(double value);
  void SetMinValue(long value);
  void SetMinValue(unsigned long value);
  void SetMaxValue(float value);
  void SetMaxValue(double value);
  void SetMaxValue(long value);
  void SetMaxValue(unsigned long value);
  void GetMinValue(float* value);
  void GetMinValue(double* value);
  void GetMinValue(long* value);
  void GetMinValue(unsigned long* value);
  void GetMaxValue(float* value);
  void GetMaxValue(double* value);
  void GetMaxValue(long* value);
  void GetMaxValue(unsigned long* value);
  float GetFloatMinValue();
  double GetDoubleMinValue();
  long GetLongMinValue();
  unsigned long GetULongMinValue();
  float GetFloatMaxValue();
  double GetDoubleMaxValue();
  long GetLongMaxValue();
  unsigned long GetULongMaxValue();
  void SetSteps(unsigned long count, const double* steps);
  void SetIncrementIndex(unsigned char index);
  unsigned char GetDecimalQty();
  void SetDecimalQty(unsigned char decimals);
  void SetCharMode(unsigned char mode);
  void SetMaxCharQty(unsigned char count);

  // Lists and menus.
  unsigned char GetListSelection();
  void SetListSelection(unsigned char index);
  int SetListSelection(CString text);
  void SetListSelectionFromValue(double value);
  void SetListSelectionFromValue(long value);
  unsigned char GetListItemQuantity();
  void SetListItems(CString* items, unsigned char count);
  bool SetListItems(CArray<CString, CString>& items, const unsigned char& selection);
  void SetListItems(void* values, unsigned char count, unsigned char elementSize, int isUnsigned);
  void AddListItem(const CString& text);
  void SetIncList(long start, unsigned char count, long step);
  void SetListItemData(const unsigned char& index, const unsigned long& data);
  unsigned long GetListItemData(const unsigned char& index);
  void SelectListItemData(const unsigned long& data);
  void SetListItemColor(unsigned char index, COLORREF colour);
  void SetListItemDataColor(const unsigned long& data, const unsigned long& colour);
  void SetListDetail(const CString* details, const unsigned char& count);
  void LockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  void UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  void LockListItemData(const unsigned long& data, const EReadOnlyReason& reason);
  void UnLockListItemData(const unsigned char& data, const EReadOnlyReason& reason);
  int IsItemLocked(const unsigned char& index);
  int IsOwnerValuePos(unsigned char index);
  void SetListMaxItem(unsigned char rows);
  void SetListOffset(unsigned char pixels);
  void SetListPosition(unsigned char position);
  CVQDControlList* GetControlList() const { return m_list; }
  CVQDControlMenu* GetControlMenu() const { return m_menu; }

  // Toggle.
  void SetToggleStrings(CString* onText, CString* offText);
  bool GetToggleValue() const;
  void SetToggleValue(int on);
  void SetSpecialToggleStringValues(CString onText, CString offText);

  // Appearance.
  unsigned char SetSchemeIndex(const ePackageSchemeSet& set, unsigned char index);
  unsigned char GetSchemeIndex() const { return m_schemeIndex; }
  void SetBorderColor(COLORREF colour);
  void SetValueColor(COLORREF colour);
  void SetMenuTextColor();
  void SetHorizontalAlignText(const unsigned long& alignment);
  void CenterString();
  void DisplayIncrement(int show);
  void SetEasyViewPos(eEasyViewPos position);
  void SetEasyViewState(int state);

  // Keys.
  void InitVirtualKey(const unsigned int* keys, const unsigned long& count);
  void UninitVirtualKey();
  int IsOwnVK(unsigned int key) const;
  void SetKeyboardStrings(CString* table);
  void CanChangeCharMode();

  // Edit behaviour switches.
  void EnableAutoAccept();
  void AcceptOnKillFocus(int accept);
  void SetIsInvalidValue(const int& invalid);
  void InitRestoreValues();
  void SetAutoRestore();
  void DontSelectOnEscape();

  // Events.
  void SubscribeEditTextAcceptEvent(TCallbackFunction1P<CEditTextEventArg>* functor);
  void SubscribeEditTextChangeEvent(TCallbackFunction1P<CEditTextEventArg>* functor);
  void SubscribeEditTextDelayEvent(TCallbackFunction1P<CEditTextEventArg>* functor);
  void SubscribeListSelectionAcceptEvent(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeListSelectionChangeEvent(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeListSelectionDelayEvent(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeListTextAcceptEvent(TCallbackFunction1P<CListTextEventArg>* functor);
  void SubscribeListTextChangeEvent(TCallbackFunction1P<CListTextEventArg>* functor);
  void SubscribeListTextDelayEvent(TCallbackFunction1P<CListTextEventArg>* functor);
  void SubscribeParamClickEvent(TCallbackFunction* functor);
  void SubscribeToggleChangeEvent(TCallbackFunction1P<CToggleEventArg>* functor);

  // What the kinds share with the control.
  const LOGFONT* GetControlLogFont() const;
  CFont* GetControlFont() { return m_font.GetSafeHandle() ? &m_font : nullptr; }
  const CString* GetKeyboardStrings() const { return m_keyboardStrings; }
  // The default text and value colour of the scheme.
  COLORREF SchemeTextColour() const;
  // The colour of one row of the scheme table (1..25) for the current set and index.
  COLORREF SchemeColour(int row) const;
  const int* HelpMode() const { return m_helpMode; }
  void PlaceEasyView();
  // Where the easy-view window was last placed, in parent client coordinates.
  RECT GetEasyViewRect() const { return m_easyViewRect; }
  void FillList();
  CWnd* ParentWindow() const { return m_parentWnd; }
  // Whether a window is a smart control (of any kind).
  static bool IsSmartControl(HWND hwnd);

  // Message handlers.
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnSetFocus(CWnd* previous);
  virtual void OnKillFocus(CWnd* next);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnPaint();
  virtual UINT OnGetDlgCode();
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnTimer(UINT_PTR id);
  virtual BOOL OnEraseBkgnd(CDC* dc);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildDrawingResources();
  void ReloadInactiveColour();
  bool IsLongPressed(UINT key) const;
  void ForgetLongPressed(UINT key);
  void OnSysKeyDownTranslated(UINT key, UINT repeat, UINT flags, WPARAM wParam, LPARAM lParam);
  void OnSysKeyUpTranslated(UINT key, UINT repeat, UINT flags, WPARAM wParam, LPARAM lParam);
  void BlankBox();
  void Repaint();
  bool IsEdit() const { return m_type == eType_Edit && m_current; }
  bool IsList() const { return m_type == eType_List && m_current; }
  // The list filled first, for the list kind; null for other kinds.
  CVQDControlList* FilledList();
  LRESULT OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

  CVQDControlParam* m_param = nullptr;
  CVQDControlEdit* m_edit = nullptr;
  CVQDControlMenu* m_menu = nullptr;
  CVQDControlToggle* m_toggle = nullptr;
  CVQDControlBlank* m_blank = nullptr;
  CVQDEasyViewWnd* m_easyView = nullptr;
  CVQDControlList* m_list = nullptr;
  CWnd* m_parentWnd = nullptr;
  unsigned long m_id = 0;
  eType m_type = eType_None;
  CVQDControlBase* m_current = nullptr;
  ePackageSchemeSet m_schemeSet = ePackageSchemeSet_Blue;
  unsigned char m_schemeIndex = 0;
  CPen m_pens[VQD_PEN_COUNT];
  CBrush m_brushes[VQD_BRUSH_COUNT];
  CFont m_font;
  LOGFONT m_logFont{};
  COLORREF m_inactiveText = RGB(75, 75, 75);
  unsigned int* m_ownKeys = nullptr;
  unsigned long m_ownKeyCount = 0;
  unsigned char m_listFilled = 1;
  CString m_controlString;
  unsigned char m_listRows = 13;
  int m_easyViewState = 0;
  RECT m_easyViewRect{0, 0, 1, 1};
  int m_easyViewPlaced = 0;
  eEasyViewPos m_easyViewPos = eEasyViewPos_Above;
  CString* m_toggleOn = nullptr;
  CString* m_toggleOff = nullptr;
  CString m_specialOn;
  CString m_specialOff;
  CString* m_keyboardStrings = nullptr;
  const EMouseMode* m_mouseMode;
  unsigned long m_helpId = VQD_NO_HELP_ID;
  const int* m_helpMode;
  int m_listNotifiesSelection = 1;
  DWORD m_longPressStart = 0;
  CArray<UINT, UINT> m_longPressed;
};
