// The menu, parameter-button, toggle and blank kinds of a smart control.
#pragma once

#include <memory>

#include "Application/Control/Paramcontrol/CEventArg.h"
#include "Application/Control/Paramcontrol/CVQDControlBase.h"
#include "Application/Control/Paramcontrol/CVQDListItems.h"
#include "Application/Control/Paramcontrol/TCallbackFunction.h"

class CVQDListWnd;

// What the menu, parameter-button, toggle and blank kinds do alike on a key-down; false when a
// read-only box ignored the key.
bool VQDCommonKeyDown(CVQDControlBase* kind, UINT key, bool ownKeyEdits);
// Ends the pressed look of a clicked button or toggle.
constexpr UINT_PTR VQD_TIMER_PRESSED = 55;

// A menu title showing the selected entry of a drop-down, opened as soon as the box gets focus.
class CVQDControlMenu : public CVQDControlBase {
 public:
  CVQDControlMenu(CVQDControl* owner, const EMouseMode* mouseMode);
  ~CVQDControlMenu() override;

  void OnSetFocus(CWnd* previous) override;
  void OnKillFocus(CWnd* next) override;
  void OnKeyDown(UINT key, UINT repeat) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void Layout() override;
  void Reset() override;
  int IsListVisible() const override;
  unsigned char GetDecimalQty() const override { return 0; }
  void DrawInactive(CDC* dc) override;
  void DrawNormal(CDC* dc) override { DrawTab(dc, false); }
  void DrawFocused(CDC* dc) override { DrawTab(dc, true); }
  void DrawEditing(CDC* dc) override { DrawTab(dc, true); }

  void SetListItems(CString* entries, unsigned char count, unsigned char selection, unsigned char* rows,
                    const LOGFONT* font);
  void SetListItems(CString* entries, const unsigned char* count, const LOGFONT* font);
  unsigned char GetListSelection() const { return m_items.selection; }
  unsigned char GetListItemQuantity() const { return m_items.count; }
  void SelectItem(unsigned char index, bool refreshDropDown);
  void SetListItemData(const unsigned char& index, const unsigned long& data);
  unsigned long GetListItemData(const unsigned char& index) const;
  void SelectListItemData(const unsigned long& data);
  void LockListItemData(const unsigned long& data, const EReadOnlyReason& reason);
  void UnLockListItemData(const unsigned long& data, const EReadOnlyReason& reason);
  void LockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  void UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  int IsItemLocked(const unsigned char& index) const;
  void SetMenuTextColor();
  void SetListOffset(unsigned char pixels);
  void SetListPosition(unsigned char position);
  CVQDListWnd* GetListWnd() const { return m_dropDown.get(); }
  void SetKeyboardStrings(CString* table) { m_keyboardStrings = table; }
  void OpenDropDown();
  int DropDownWidth() const { return m_dropDownRect.right - m_dropDownRect.left; }

 private:
  void SizeAndPlace();
  void DrawTab(CDC* dc, bool focused);

  std::unique_ptr<CVQDListWnd> m_dropDown;
  CVQDListItems m_items;
  LOGFONT m_font{};
  bool m_hasFont = false;
  RECT m_dropDownRect{0, 0, 0, 0};
  unsigned char m_position = 0;
  unsigned char m_offset = 0;
  unsigned char m_arrow = 0;
  CString* m_keyboardStrings = nullptr;
  [[maybe_unused]] const EMouseMode* m_mouseMode;
};

// A caption box that reports a click.
class CVQDControlParam : public CVQDControlBase {
 public:
  explicit CVQDControlParam(CVQDControl* owner);

  void OnKeyDown(UINT key, UINT repeat) override {
    if (VQDCommonKeyDown(this, key, true) && IsEnabled()) CVQDControlBase::OnKeyDown(key, repeat);
  }
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void Layout() override;
  void Reset() override;
  unsigned char GetDecimalQty() const override { return 0; }
  void DrawInactive(CDC* dc) override;
  void DrawNormal(CDC* dc) override { DrawButton(dc, eState_Normal); }
  void DrawFocused(CDC* dc) override { DrawButton(dc, eState_Focused); }
  void DrawEditing(CDC* dc) override { DrawButton(dc, eState_Editing); }

  void OnTimer(UINT_PTR id) override;
  void SubscribeParamClickEvent(TCallbackFunction* functor) { m_subscriber = functor; }
  void SetHorizontalAlignText(const unsigned long& alignment) { m_alignment = alignment; }
  void SetMenuTextColor() { m_menuTextColour = 1; }

 private:
  void DrawButton(CDC* dc, eState state);

  int m_menuTextColour = 0;
  int m_pressed = 0;
  unsigned long m_alignment = 1;
  TCallbackFunction* m_subscriber = nullptr;
};

// A two-state box showing an on text or an off text.
class CVQDControlToggle : public CVQDControlBase {
 public:
  explicit CVQDControlToggle(CVQDControl* owner);
  ~CVQDControlToggle() override;

  void OnKeyDown(UINT key, UINT repeat) override {
    if (VQDCommonKeyDown(this, key, true) && IsEnabled()) CVQDControlBase::OnKeyDown(key, repeat);
  }
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void Layout() override;
  void Reset() override;
  unsigned char GetDecimalQty() const override { return 0; }
  void DrawInactive(CDC* dc) override;
  void DrawNormal(CDC* dc) override { DrawToggle(dc, eState_Normal); }
  void DrawFocused(CDC* dc) override { DrawToggle(dc, eState_Focused); }
  void DrawEditing(CDC* dc) override { DrawToggle(dc, eState_Editing); }

  void OnTimer(UINT_PTR id) override;
  void SetToggleStrings(CString* onText, CString* offText);
  void SetToggleValue(int on);
  int GetToggleValue() const { return m_on; }
  void SetBorderColor(COLORREF colour);
  void SubscribeToggleChangeEvent(TCallbackFunction1P<CToggleEventArg>* functor) { m_subscriber = functor; }

 private:
  void ShowCurrentText();
  void DrawToggle(CDC* dc, eState state);

  int m_on = 1;
  int m_pressed = 0;
  CString* m_onText = nullptr;
  CString* m_offText = nullptr;
  int m_borderSet = 0;
  CPen m_borderPen;
  TCallbackFunction1P<CToggleEventArg>* m_subscriber = nullptr;
};

// A caption-only box: the titles and empty slots of a panel.
class CVQDControlBlank : public CVQDControlBase {
 public:
  explicit CVQDControlBlank(CVQDControl* owner);

  void OnKillFocus(CWnd* next) override;
  void OnKeyDown(UINT key, UINT repeat) override {
    if (VQDCommonKeyDown(this, key, true) && IsEnabled()) CVQDControlBase::OnKeyDown(key, repeat);
  }
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void Layout() override;
  void Reset() override { CVQDControlBase::Reset(); }
  unsigned char GetDecimalQty() const override { return 0; }
  void DrawInactive(CDC* dc) override;
  void DrawNormal(CDC* dc) override { DrawBlank(dc, eState_Normal); }
  void DrawFocused(CDC* dc) override { DrawBlank(dc, eState_Focused); }
  void DrawEditing(CDC* dc) override { DrawBlank(dc, eState_Editing); }

 private:
  void DrawBlank(CDC* dc, eState state);
};
