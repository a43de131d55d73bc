// Keyboard navigation of dialogs: Tab over tab stops, arrows within a group, Enter for the
// default button and Escape for Cancel, each asked of the focused control through WM_GETDLGCODE
// first; and the button helpers of the dialog manager.
#include <algorithm>

#include "Platform/Controls/DialogInternal.h"
#include "Platform/Kernel/Text.h"

namespace platform::dialog {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool IsContainer(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void Collect(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsContainer(child)) {
      Collect(child, out);
    } else {
      out.push_back(child);
    }
  }
}

bool Usable(HWND control) {
  DWORD style = StyleOf(control);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The control of the dialog's list that `hwnd` is or lies in (the edit of a combo box gives the
// combo box), or null when it is not in the dialog.
HWND ItemOf(HWND dialog, HWND hwnd) {
  while (hwnd && hwnd != dialog) {
    HWND parent = (StyleOf(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (!parent) return nullptr;
    if (parent == dialog || (IsContainer(parent) && IsChild(dialog, parent))) return hwnd;
    hwnd = parent;
  }
  return nullptr;
}

ptrdiff_t IndexOf(const std::vector<HWND>& list, HWND hwnd) {
  auto it = std::find(list.begin(), list.end(), hwnd);
  return it == list.end() ? -1 : it - list.begin();
}

bool WantsReturn(HWND control) {
  WCHAR name[16];
  if (!GetClassName(control, name, 16) || _wcsicmp(name, u"Edit") != 0) return false;
  DWORD style = StyleOf(control);
  return (style & ES_MULTILINE) && (style & ES_WANTRETURN);
}

void Command(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Enter: the focused push button, else the default id (IDOK without one); nothing when that
// button is there but disabled.
void PressEnter(HWND dialog, HWND focus, UINT code) {
  if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
    Command(dialog, GetDlgCtrlID(focus));
    return;
  }
  LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  Command(dialog, id);
}

bool HandleKey(HWND dialog, MSG& msg) {
  HWND focus = msg.hwnd;
  UINT code = static_cast<UINT>(SendMessage(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)));
  if (code & DLGC_WANTMESSAGE) return false;
  HWND item = ItemOf(dialog, focus);
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND next = GetNextDlgTabItem(dialog, item, GetKeyState(VK_SHIFT) < 0);
      if (next) SetDialogFocus(dialog, next, true);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      if (!item) return false;
      bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, item, previous);
      if (!next || next == item) return true;
      SetDialogFocus(dialog, next, true);
      // Arrowing onto an automatic radio button selects it.
      UINT nextCode = static_cast<UINT>(SendMessage(next, WM_GETDLGCODE, 0, 0));
      if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessage(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN:
      if (WantsReturn(focus)) return false;
      PressEnter(dialog, item ? focus : nullptr, code);
      return true;
    case VK_ESCAPE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) Command(dialog, IDCANCEL);
      return true;
    }
    default:
      return false;
  }
}

// The mnemonic of a control's text: the character after a single '&', folded to upper case.
WCHAR MnemonicOf(HWND control) {
  WCHAR text[256];
  int length = GetWindowText(control, text, 256);
  for (int i = 0; i + 1 < length; ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return towupper(text[i + 1]);
  }
  return 0;
}

// A typed character that names a control: a label hands the focus to the control after it, a
// button is clicked (a check box or radio button takes the focus first), anything else gets the
// focus. The search starts after the focused control, so that the same mnemonic cycles.
bool HandleMnemonic(HWND dialog, HWND focus, WCHAR typed) {
  if (!typed) return false;
  typed = towupper(typed);
  std::vector<HWND> list = Controls(dialog);
  auto n = static_cast<ptrdiff_t>(list.size());
  ptrdiff_t start = IndexOf(list, ItemOf(dialog, focus));
  for (ptrdiff_t i = 1; i <= n; ++i) {
    HWND control = list[static_cast<size_t>(((start + i) % n + n) % n)];
    if (!Usable(control) || MnemonicOf(control) != typed) continue;
    UINT code = static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0));
    if (code & DLGC_STATIC) {
      if (StyleOf(control) & SS_NOPREFIX) continue;
      HWND next = GetNextDlgTabItem(dialog, control, FALSE);
      if (next) SetDialogFocus(dialog, next, true);
    } else if (code & DLGC_BUTTON) {
      if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetDialogFocus(dialog, control, false);
      SendMessage(control, BM_CLICK, 0, 0);
    } else {
      SetDialogFocus(dialog, control, true);
    }
    return true;
  }
  return false;
}

}  // namespace

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> list;
  Collect(dialog, list);
  return list;
}

}  // namespace platform::dialog

using namespace platform::dialog;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = Controls(dialog);
  auto n = static_cast<ptrdiff_t>(list.size());
  if (n == 0) return nullptr;
  ptrdiff_t start = control ? IndexOf(list, ItemOf(dialog, control)) : -1;
  if (start < 0) start = previous ? n : -1;
  for (ptrdiff_t i = 1; i <= n; ++i) {
    ptrdiff_t index = ((start + (previous ? -i : i)) % n + n) % n;
    HWND candidate = list[static_cast<size_t>(index)];
    if ((StyleOf(candidate) & WS_TABSTOP) && Usable(candidate)) return candidate;
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = Controls(dialog);
  auto n = static_cast<ptrdiff_t>(list.size());
  if (n == 0) return nullptr;
  ptrdiff_t at = control ? IndexOf(list, ItemOf(dialog, control)) : 0;
  if (at < 0) at = 0;
  // The group runs from its WS_GROUP control to the control before the next one.
  ptrdiff_t first = at;
  while (first > 0 && !(StyleOf(list[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  ptrdiff_t end = at + 1;
  while (end < n && !(StyleOf(list[static_cast<size_t>(end)]) & WS_GROUP)) ++end;
  ptrdiff_t size = end - first;
  for (ptrdiff_t i = 1; i < size; ++i) {
    ptrdiff_t offset = ((at - first + (previous ? -i : i)) % size + size) % size;
    HWND candidate = list[static_cast<size_t>(first + offset)];
    if (Usable(candidate)) return candidate;
  }
  return list[static_cast<size_t>(at)];
}

BOOL IsDialogMessage(HWND dialog, LPMSG message) {
  if (!dialog || !message || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN && HandleKey(dialog, *message)) return TRUE;
  // Characters name controls: always with Alt, otherwise when the focus does not take them.
  if (message->message == WM_SYSCHAR || message->message == WM_CHAR) {
    auto typed = static_cast<WCHAR>(message->wParam);
    bool free = message->message == WM_SYSCHAR ||
                !(SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message)) &
                  (DLGC_WANTCHARS | DLGC_WANTMESSAGE));
    if (free && typed > u' ' && HandleMnemonic(dialog, message->hwnd, typed)) return TRUE;
  }
  TranslateMessage(message);
  DispatchMessage(message);
  return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessage(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  bool found = false;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(child);
    if (id < firstId || id > lastId) continue;
    SendMessage(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    found = found || id == checkId;
  }
  return found ? TRUE : FALSE;
}
