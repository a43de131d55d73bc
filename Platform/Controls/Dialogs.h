// The dialog manager. A dialog template is a C++ table in dialog units, owned by the module that
// declares it (see Resources.h for how a module publishes its templates); the indirect forms take
// a template directly.
#pragma once

#include <cstddef>

#include "Platform/Controls/ControlMessages.h"
#include "Platform/Window/WindowManager.h"

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Messages of the dialog class.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// WM_ENTERIDLE's wParam while a dialog's modal loop waits.
#define MSGF_DIALOGBOX 0

// The class atom of dialogs ("#32770").
#define WC_DIALOG MAKEINTRESOURCE(0x8002)

namespace platform {

// One control of a dialog template. Position and size are in dialog units; the dialog manager
// adds WS_CHILD. `text` may be MAKEINTRESOURCE(id) for an icon or bitmap of a static.
struct DialogItemTemplate {
  LPCWSTR className;
  LPCWSTR text;
  int id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
};

// A dialog template. Without DS_SETFONT the dialog uses the system font; `className` null is the
// dialog class.
struct DialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  LPCWSTR caption;
  LPCWSTR fontFace;
  WORD pointSize;
  const DialogItemTemplate* items;
  size_t itemCount;
  LPCWSTR className;
};

}  // namespace platform

typedef const platform::DialogTemplate* LPCDLGTEMPLATE;
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Templates by id come from `instance`'s dialog table (null: the program's).
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param);
inline HWND CreateDialog(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc) {
  return CreateDialogIndirectParam(instance, dialogTemplate, parent, proc, 0);
}
// Modal: disables the owner, runs a message loop until EndDialog, enables the owner again.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param);
inline INT_PTR DialogBox(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, parent, proc, 0);
}
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard navigation of a dialog (Tab, arrows, Enter, Escape, mnemonics); true when the
// message was the dialog's.
BOOL IsDialogMessage(HWND dialog, LPMSG message);
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// Message boxes.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MessageBoxW MessageBox
// The board has no speaker for the types: every beep is counted, nothing sounds.
BOOL MessageBeep(UINT type);

namespace platform {

// Tests answer message boxes from a script: while an answerer is set, MessageBox asks it instead
// of showing a box (it gets the box's text, caption and type and returns the button id).
using MessageBoxAnswerer = int (*)(LPCWSTR text, LPCWSTR caption, UINT type, void* context);
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer, void* context);
// How many times MessageBeep was called in this process.
size_t MessageBeepCount();

}  // namespace platform
