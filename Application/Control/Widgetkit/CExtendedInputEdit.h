// The keypad convention of every text entry, and the base edit that turns held keys into editing
// and wheel messages into a wheel call.
//
// The front keypad has twelve character keys (a digit and a group of characters each), up and
// down to scroll one full character set, and two caret keys that delete when held. The keyboard
// string table is an array of 13 CString indexed by eVQDKeyPad, owned by the caller.
#pragma once

#include "Platform/Mfc.h"

enum eVQDKeyPad {
  VQD_KEY_0 = 0,
  VQD_KEY_1,
  VQD_KEY_2,
  VQD_KEY_3,
  VQD_KEY_4,
  VQD_KEY_5,
  VQD_KEY_6,
  VQD_KEY_7,
  VQD_KEY_8,
  VQD_KEY_9,
  VQD_KEY_MINUS,
  VQD_KEY_POINT,
  VQD_KEY_UPDOWN,
  VQD_KEY_NONE
};

constexpr int VQD_KEYBOARD_STRING_COUNT = 13;

// Virtual-key codes of the keypad as the keyboard driver delivers them.
enum : UINT {
  VK_VQD_0 = 149,
  VK_VQD_1 = 14,
  VK_VQD_2 = 137,
  VK_VQD_3 = 26,
  VK_VQD_4 = 138,
  VK_VQD_5 = 139,
  VK_VQD_6 = 140,
  VK_VQD_7 = 141,
  VK_VQD_8 = 142,
  VK_VQD_9 = 143,
  VK_VQD_MINUS = 146,
  VK_VQD_POINT = 136,
  VK_VQD_CARET_LEFT = 7,
  VK_VQD_CARET_RIGHT = 11,
};

// The eVQDKeyPad index of a keypad character key; VQD_KEY_NONE for any other code.
eVQDKeyPad VQDKeyPadIndexOf(UINT virtualKey);

class CExtendedInputEdit : public CEdit {
 public:
  CExtendedInputEdit();
  ~CExtendedInputEdit() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // Both arguments by reference: a subclass may consume the notches.
  virtual void OnMouseWheel(short& delta, short& notches) = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);

  bool IsKeyHeld() const { return m_held; }

  UINT m_lastKey = 0;
  DWORD m_holdStart = 0;
  bool m_held = false;

 private:
  // The wheel message converted in pre-translation, so that the window procedure does not
  // convert it a second time.
  struct PreTranslatedWheel {
    bool pending = false;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } m_preTranslatedWheel;

  void ConvertWheel(WPARAM wParam);
  // Removes the character before (or after) the caret, a CR LF pair as one, or the selection.
  void DeleteAtCaret(bool backwards);

  DECLARE_MESSAGE_MAP()
};
