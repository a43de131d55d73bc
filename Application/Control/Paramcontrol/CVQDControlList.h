// The list kind (also behind the integer list): a box showing a caption and the selected item,
// opening a drop-down of items on Enter or a click. Items may carry data, a colour, a lock with
// a reason and a detail text; one item may be a value typed in the drop-down.
#pragma once

#include <memory>

#include "Application/Control/Paramcontrol/CEventArg.h"
#include "Application/Control/Paramcontrol/CVQDControlBase.h"
#include "Application/Control/Paramcontrol/CVQDListItems.h"
#include "Application/Control/Paramcontrol/TCallbackFunction.h"

// Declared without their headers, so code that looks inside either type needs its full definition,
// and so does the point where the unique_ptr members below are destroyed.
class CValueEditor;
class CVQDListWnd;

// Where a drop-down opens: the rectangle in parent client coordinates and the arrow direction.
RECT VQDPlaceDropDown(CWnd* box, CWnd* parent, int width, int height, unsigned char position, unsigned char offset,
                      unsigned char* arrow);
// The widest of the texts in the font, plus 20.
int VQDWidestText(CWnd* box, const LOGFONT& font, const std::vector<CString>& texts, unsigned char count);

// The box keeps one CVQDListItems record, and the drop-down window reads and writes that same
// record through its binding. Texts, locks, colours and the visible row rectangles therefore have
// no second copy to keep in step. Counts and item indexes travel as bytes throughout the
// interface.
class CVQDControlList : public CVQDControlBase {
 public:
  CVQDControlList(CVQDControl* owner, const EMouseMode* mouseMode);
  // Must be defined where CVQDListWnd and CValueEditor are complete types, because destroying the
  // two unique_ptr members needs their destructors.
  ~CVQDControlList() override;

  void OnSetFocus(CWnd* previous) override;
  void OnKillFocus(CWnd* next) override;
  void OnKeyDown(UINT key, UINT repeat) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void Layout() override;
  void Reset() override;
  void SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason) override;
  int IsListVisible() const override;
  unsigned char GetDecimalQty() const override;
  void DrawInactive(CDC* dc) override;
  // The three live states share one drawing routine and differ just in the state handed to it, so
  // a change in DrawBox shows in all of them.
  void DrawNormal(CDC* dc) override { DrawBox(dc, eState_Normal); }
  void DrawFocused(CDC* dc) override { DrawBox(dc, eState_Focused); }
  void DrawEditing(CDC* dc) override { DrawBox(dc, eState_Editing); }

  // The count is a byte in each overload that takes one, so a larger number is cut to its low
  // eight bits before the call: 256 arrives as 0 and 300 as 44. Callers have to limit it
  // themselves.
  void SetListItems(CString* items, unsigned char count, unsigned char selection, unsigned char* rows,
                    unsigned char position, const LOGFONT* font, unsigned long controlId);
  void SetListItems(CString* items, unsigned char count);
  bool SetListItems(CArray<CString, CString>& items, const unsigned char& count);
  void SetListItems(void* values, unsigned char count, unsigned char elementSize, int isUnsigned);
  void AddListItem(const CString& text);
  bool SetIncList(long start, unsigned char count, long step);
  void SetListDetail(const CString* details, const unsigned char& count);
  unsigned char GetListItemQuantity() const { return m_items.count; }
  unsigned char GetListSelection() const { return m_items.selection; }
  void SetListItemColor(unsigned char index, COLORREF colour);
  void SelectItem(unsigned char index, bool refreshDropDown);
  int SetListSelection(CString text);
  void SetListSelectionFromValue(double value);
  void SetListSelectionFromValue(long value);
  void SetListItemData(const unsigned char& index, const unsigned long& data);
  unsigned long GetListItemData(const unsigned char& index) const;
  void SelectListItemData(const unsigned long& data);
  void LockListItemData(const unsigned long& data, const EReadOnlyReason& reason);
  void UnLockListItemData(const unsigned long& data, const EReadOnlyReason& reason);
  void SetListItemDataColor(const unsigned long& data, const unsigned long& colour);
  void LockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  void UnLockListItem(const unsigned char& index, const EReadOnlyReason& reason);
  // Compares the index with the size of the lock table, not with the item count, so an index
  // beyond the table reads as unlocked.
  bool IsListItemLocked(unsigned char index) const { return index < m_items.locks.size() && m_items.locks[index]; }
  // Gives 1 just for the item whose text comes from the editor; without an editor, or for an index
  // at or past the count, the answer is 0.
  int IsOwnerValuePos(unsigned char index) const { return m_items.IsEditable(index) ? 1 : 0; }

  CString GetStringValue(unsigned char item) const;
  void SetValue(const CString& value, unsigned char item);
  float GetFloatValue(unsigned char item) const;
  void SetValue(double value, unsigned char item, unsigned char decimals);
  long GetLongValue(unsigned char item) const;
  void SetValue(long value, unsigned char item);
  unsigned long GetULongValue(unsigned char item) const;
  void SetValue(unsigned long value, unsigned char item);
  // This is the pointer held in the shared items, which the drop-down also edits through. It is
  // null when the list has no typed item, so test it before use.
  CValueEditor* Editor() const { return m_items.editor; }
  // The value text again after the editor changed.
  void RefreshValueText();

  void SetSteps(const double* steps, unsigned long count);
  void SetBorderColor(COLORREF colour);
  // Stores the value without asking for a repaint.
  void SetHorizontalAlignText(const unsigned long& alignment) { m_alignment = alignment; }
  void SetListOffset(unsigned char pixels);
  void SetListPosition(unsigned char position);
  unsigned char GetListPosition() const { return m_position; }
  void SetKeyboardStrings(CString* table);
  void SetFont(CFont* font);
  // The box keeps ownership; the pointer is null as long as no drop-down exists.
  CVQDListWnd* GetListWnd() const { return m_dropDown.get(); }
  void ShowIncrement(const bool* show);
  void EnableAutoAccept();
  void DontSelectOnEscape();

  void SubscribeSelectionAccept(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeSelectionChange(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeSelectionDelay(TCallbackFunction1P<CListSelectionEventArg>* functor);
  void SubscribeTextAccept(TCallbackFunction1P<CListTextEventArg>* functor);
  void SubscribeTextChange(TCallbackFunction1P<CListTextEventArg>* functor);
  void SubscribeTextDelay(TCallbackFunction1P<CListTextEventArg>* functor);

  void OpenDropDown();
  // The control's rows shown at once, used until the items bring their own.
  void SetRows(unsigned char* rows) { m_items.rows = rows; }

 private:
  bool ParseItems(const CString* items, unsigned char count);
  void SizeDropDown();
  void PlaceDropDown();
  void InitDropDown();
  void TellUnlockedBounds();
  void OnOwnerSelect(CListSelectionEventArg argument);
  void DrawBox(CDC* dc, eState state);
  COLORREF DefaultItemColour() const { return DefaultTextColour(); }

  // Members are destroyed in reverse order, so unless it is released sooner the window goes after
  // m_items and m_editor. Its destructor must therefore not touch the bound items.
  std::unique_ptr<CVQDListWnd> m_dropDown;
  // The drop-down holds a pointer to this record, so it must stay at the same address for as long
  // as the window is bound to it.
  CVQDListItems m_items;
  std::vector<CString> m_copy;
  std::unique_ptr<CValueEditor> m_editor;
  RECT m_dropDownRect{0, 0, 0, 0};
  unsigned char m_position = 0;
  unsigned char m_offset = 0;
  unsigned char m_arrow = 0;
  LOGFONT m_font{};
  bool m_hasFont = false;
  int m_borderSet = 0;
  CPen m_borderPen;
  unsigned long m_alignment = 1;
  CString* m_keyboardStrings = nullptr;
  [[maybe_unused]] const EMouseMode* m_mouseMode;
  bool m_showIncrement = false;
  unsigned long m_controlIdValue = 0;
  TCallbackFunction1P<CListSelectionEventArg> m_selectionCallback;
};
