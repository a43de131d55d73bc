// The multi-tap edit: each keypad key cycles through its characters as on a telephone, up, down
// and the wheel scroll the full character set. The character just entered stays pending, with
// the caret in front of it, until a second passes, another key comes or the same key replaces
// it. In an ES_NUMBER edit a built-in table of digits takes the place of the caller's.
#pragma once

#include "Application/Control/Widgetkit/CExtendedInputEdit.h"
#include "Platform/Mfc/SyncObject.h"

class CAlphaNumericalEdit : public CExtendedInputEdit {
 public:
  CAlphaNumericalEdit();
  ~CAlphaNumericalEdit() override;

  // The caller's table of VQD_KEYBOARD_STRING_COUNT strings; kept by pointer, never copied.
  void SetKeyboardStrings(const CString* strings);

 protected:
  void OnMouseWheel(short& delta, short& notches) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);

  void AddNewCaracter(eVQDKeyPad key, bool forwards);
  CString GetNextVQDChar(eVQDKeyPad key, bool numeric);
  CString GetPreviousVQDChar(eVQDKeyPad key, bool numeric);

 private:
  bool IsNumeric() const { return (GetStyle() & ES_NUMBER) != 0; }
  const CString* TableFor(bool numeric) const;
  void StopCommitTimer();
  // Moves the caret one character (a CR LF pair as one) or to the selection's edge.
  void MoveCaret(bool left);

  bool m_pending = false;
  eVQDKeyPad m_pendingKey = VQD_KEY_NONE;
  int m_charIndex = -1;
  int m_scrollIndex = -1;
  CCriticalSection m_lock;
  const CString* m_keyboardStrings = nullptr;
  UINT_PTR m_commitTimer = 0;

  DECLARE_MESSAGE_MAP()
};
