// The private messages between a keypad-driven control, its drop-down and its parent window.
// Every control that sits among a menu's boxes (the smart control, the colour list, the HTML
// viewer) sends its parent the same navigation messages, so they are numbered here once.
#pragma once

#include "Platform/Window/WindowMessages.h"

enum : unsigned int {
  WM_VQD_HOME = WM_USER + 50,
  WM_VQD_UP = WM_USER + 51,
  WM_VQD_WHEEL_UP = WM_USER + 52,
  WM_VQD_DOWN = WM_USER + 53,
  WM_VQD_WHEEL_DOWN = WM_USER + 54,
  WM_VQD_FKEY = WM_USER + 55,
  WM_VQD_DELETE = WM_USER + 56,
  WM_VQD_LEFT = WM_USER + 57,
  WM_VQD_RIGHT = WM_USER + 58,
  WM_VQD_ESCAPE = WM_USER + 59,
  WM_VQD_CLICK = WM_USER + 60,
  WM_VQD_TEXT_EVENT = WM_USER + 61,
  WM_VQD_SELECTION_EVENT = WM_USER + 62,
  WM_VQD_TOGGLE_CHANGED = WM_USER + 63,
  WM_VQD_EDITING = WM_USER + 64,
  WM_VQD_FOCUS_REFUSED = WM_USER + 65,
  WM_VQD_LIST_FOCUS_BACK = WM_USER + 66,
  WM_VQD_INDEX_CHANGED = WM_USER + 67,
  WM_VQD_FOCUSED = WM_USER + 68,
  WM_VQD_ACCEPTED = WM_USER + 69,
  WM_VQD_UNCHANGED = WM_USER + 70,
  WM_VQD_LIST_SELECT = WM_USER + 71,
  WM_VQD_ASK_EDIT = WM_USER + 72,
  WM_VQD_SHOW_INCREMENT = WM_USER + 73,
  WM_VQD_HELP = WM_USER + 206,
};
