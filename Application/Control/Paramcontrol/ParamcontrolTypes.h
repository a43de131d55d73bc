// The vocabulary every smart control kind shares: kinds, display states, read-only reasons, the
// colour-scheme set, the mouse mode, the keypad's private key codes and the commands they post,
// and the private messages between a box, its drop-down and its parent window.
#pragma once

#include "Application/Control/Paramcontrol/ControlMessages.h"
#include "Platform/Window/WindowMessages.h"

enum eType : int {
  eType_None = 0,
  eType_Edit = 1,
  eType_List = 2,
  eType_Param = 3,
  eType_Menu = 4,
  eType_Toggle = 5,
  eType_Blank = 6,
  eType_IntList = 7,
};

enum eState : int {
  eState_None = 0,
  eState_Inactive = 1,
  eState_Normal = 2,
  eState_Reserved = 3,
  eState_Focused = 4,
  eState_Editing = 5,
};

enum EReadOnlyReason : int {
  eReadOnlyReason_None = 0,
  eReadOnlyReason_Grey = 1,
  eReadOnlyReason_Yellow = 2,
};

enum eEasyViewPos : int {
  eEasyViewPos_Above = 0,
  eEasyViewPos_Right = 1,
  eEasyViewPos_Below = 2,
  eEasyViewPos_Left = 3,
};

enum EMouseMode : int {
  eMouseMode_Ignored = 0,
  eMouseMode_Normal = 1,
  eMouseMode_EnterEscape = 2,
};

enum ePackageSchemeSet : int {
  ePackageSchemeSet_Green = 0,
  ePackageSchemeSet_Blue = 1,
};

// Value types of the value editor (the char mode).
enum : unsigned char {
  VQD_CHARMODE_TEXT = 1,
  VQD_CHARMODE_REAL = 2,
  VQD_CHARMODE_SIGNED = 3,
  VQD_CHARMODE_UNSIGNED = 4,
  VQD_CHARMODE_IP = 5,
  VQD_CHARMODE_TIME = 6,
  VQD_CHARMODE_DATE = 7,
};

// Key codes of the keypad and the wheel as the boxes receive them.
enum : unsigned int {
  VQDKEY_WHEEL_UP = 5,
  VQDKEY_WHEEL_DOWN = 6,
  VQDKEY_LEFT_SPECIAL = 7,
  VQDKEY_RIGHT_SPECIAL = 11,
  VQDKEY_1 = 14,
  VQDKEY_3 = 26,
  VQDKEY_POINT = 136,
  VQDKEY_2 = 137,
  VQDKEY_4 = 138,
  VQDKEY_5 = 139,
  VQDKEY_6 = 140,
  VQDKEY_7 = 141,
  VQDKEY_8 = 142,
  VQDKEY_9 = 143,
  VQDKEY_MINUS = 146,
  VQDKEY_0 = 149,
  VQDKEY_SPECIAL = 235,
};

// Commands posted (WM_COMMAND) by the command keys and long presses.
enum : unsigned int {
  VQDCMD_KEY_0 = 1025,
  VQDCMD_KEY_1 = 1026,
  VQDCMD_KEY_2 = 1027,
  VQDCMD_KEY_3 = 1028,
  VQDCMD_KEY_4 = 1029,
  VQDCMD_KEY_5 = 1030,
  VQDCMD_KEY_6 = 1031,
  VQDCMD_KEY_7 = 1032,
  VQDCMD_KEY_8 = 1033,
  VQDCMD_KEY_9 = 1034,
  VQDCMD_KEY_MINUS = 1035,
  VQDCMD_KEY_POINT = 1036,
  VQDCMD_LEFT_SPECIAL = 1037,
  VQDCMD_RIGHT_SPECIAL = 1038,
  VQDCMD_SPECIAL = 1039,
  VQDCMD_LONG_MINUS = 1040,
  VQDCMD_LONG_9 = 1041,
  VQDCMD_LONG_HOME = 1042,
};


constexpr unsigned long VQD_NO_HELP_ID = 0xFFFFFFFF;
constexpr unsigned long VQD_NO_ITEM_DATA = 0xFFFFFFFF;
constexpr unsigned char VQD_SELECTED_ITEM = 0xFF;
constexpr unsigned int VQD_EASYVIEW_ID = 40000;
constexpr unsigned int VQD_DROPDOWN_ID = 33333;
// A long-press key fires its long action once held this long.
constexpr unsigned long VQD_LONG_PRESS_MS = 350;
// A multi-tap key replaces its character only when pressed again within this time.
constexpr unsigned long VQD_MULTITAP_MS = 1000;

// The keypad digit of a key (also the multi-tap row): decimal digit characters give their value,
// the keypad keys 1 to 9 and 0 theirs, minus 10, decimal point 11, anything else 0.
unsigned char VQDKeyToDigit(unsigned int key);
// The character a keypad key types into a number: its digit, "-" or "."; others pass unchanged.
unsigned int VQDKeyToChar(unsigned int key);
// The command keys: 14, 26, 136-143, 146, 149 and 235.
bool VQDIsCommandKey(unsigned int key);
// The command a command key posts, 0 for other codes.
unsigned int VQDCommandOfKey(unsigned int key);
// The private code of an Alt combination of a PC keyboard, 0 for none.
unsigned int VQDTranslateAltKey(unsigned int key);
// A decimal text read as a 64-bit integer and saturated to the 32-bit range at both ends.
long VQDTextToInt(const char16_t* text);
