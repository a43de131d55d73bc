// The dialog class and the dialog manager: creation from a template in dialog units, the default
// dialog procedure, modal loops and EndDialog.
#include <algorithm>
#include <map>
#include <mutex>

#include "Platform/Controls/DialogInternal.h"
#include "Platform/Controls/ResourceTables.h"
#include "Platform/Controls/SystemClasses.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"

namespace platform::dialog {
namespace {

// The lock guards the map alone, not the fields of the DialogState objects it points to.
struct States {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<DialogState>> dialogs;
};

// Allocated once and never freed, so it stays usable for windows that are destroyed while static
// objects are being torn down.
States& TheStates() {
  static auto* states = new States;
  return *states;
}

void Attach(HWND dialog, std::shared_ptr<DialogState> state) {
  States& all = TheStates();
  std::lock_guard guard(all.lock);
  all.dialogs[dialog] = std::move(state);
}

// Hands the map's reference to the caller, or null if the dialog has no entry. A modal loop that
// holds its own reference can still read the result afterwards.
std::shared_ptr<DialogState> Detach(HWND dialog) {
  States& all = TheStates();
  std::lock_guard guard(all.lock);
  auto it = all.dialogs.find(dialog);
  if (it == all.dialogs.end()) return nullptr;
  auto state = std::move(it->second);
  all.dialogs.erase(it);
  return state;
}

// The state and procedure of the dialog being created on this thread, taken by its WM_NCCREATE.
struct Pending {
  // Becomes empty once WM_NCCREATE has taken it, which is how Create can tell.
  std::shared_ptr<DialogState> state;
  DLGPROC proc;
};
// Points to a local variable of the Create call in progress, so it must be put back before that
// call returns.
thread_local Pending* t_pending = nullptr;

// Rounds to nearest, halves away from zero, with a 64-bit product. 5 * 7 / 4 = 8.75 gives 9, and
// -5 gives -9. The denominator must be positive.
int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Base units of a font: the average width of the 52 letters, rounded, and the cell height.
SIZE BaseUnits(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SIZE extent{};
  static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32(dc, kLetters, 52, &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Dividing by 26 leaves twice the average width, and adding 1 before halving rounds it. An
  // extent of 390 gives 15, then 16 / 2 = 8, for an average of 7.5.
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Measured on first use and kept, as the stock font is the same for every dialog.
SIZE SystemBaseUnits() {
  static const SIZE units = BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return units;
}

// Messages for which the dialog procedure's return value is itself the answer. For the others it
// only says "handled", and the answer is read from DWLP_MSGRESULT.
bool DirectResult(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

UINT DialogCode(HWND control) { return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0)); }

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

void SetButtonType(HWND button, DWORD type) {
  DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
  // Swaps only the type bits in the low word of the style and keeps the button's other style
  // flags; TRUE asks for a repaint.
  SendMessage(button, BM_SETSTYLE, (style & 0xFFFF & ~DWORD{BS_TYPEMASK}) | type, TRUE);
}

// The default look goes to the focused push button, or else to the button of the default id.
void UpdateDefaultButton(HWND dialog, HWND focus) {
  auto state = StateOf(dialog);
  HWND wanted = nullptr;
  if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus))) {
    wanted = focus;
  } else if (state && state->defId) {
    wanted = GetDlgItem(dialog, state->defId);
  }
  // Only buttons whose look is wrong are touched, so repeated calls cause no repainting. With
  // nothing wanted, every default button turns plain.
  for (HWND control : Controls(dialog)) {
    UINT code = DialogCode(control);
    if ((code & DLGC_DEFPUSHBUTTON) && control != wanted) SetButtonType(control, BS_PUSHBUTTON);
    if ((code & DLGC_UNDEFPUSHBUTTON) && control == wanted) SetButtonType(control, BS_DEFPUSHBUTTON);
  }
}

// Focus outside the dialog leaves the earlier saved control in place, so saving twice while
// leaving does no harm.
void SaveFocus(HWND dialog, DialogState& state) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) state.savedFocus = focus;
}

bool Usable(HWND control) {
  DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Back to the control that had the focus when the dialog was left, or to its first tab stop.
void RestoreFocus(HWND dialog, DialogState& state) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) return;
  HWND target = state.savedFocus;
  // The saved handle may be out of date: the control may be gone, hidden or disabled by now, or no
  // longer inside this dialog.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !Usable(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) {
    // Text isn't selected here, so an edit control keeps its caret and selection when the user
    // comes back to the dialog.
    SetDialogFocus(dialog, target, false);
  } else if (focus != dialog) {
    // When WM_SETFOCUS led here the dialog already has the focus, and with no usable control it
    // simply keeps it.
    SetFocus(dialog);
  }
}

// Edit and list boxes get the window background, everything else the dialog face. The colours go
// on the DC and the matching system brush is returned.
LRESULT DefaultColors(UINT message, HDC dc) {
  bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  int background = window ? COLOR_WINDOW : COLOR_3DFACE;
  if (dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// What happens to a message the dialog procedure did not handle. `state` may be null, for instance
// before it is attached, so the cases that need it check first; the local reference keeps it alive
// if a nested call destroys the dialog.
LRESULT DefaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf(dialog);
  switch (message) {
    case WM_ERASEBKGND: {
      // Sent to the dialog itself so that its procedure can choose the brush; if it declines, the
      // message comes back here and gets DefaultColors.
      auto brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return DefaultColors(message, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      if (!state) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dialog, *state);
      } else {
        RestoreFocus(dialog, *state);
      }
      return 0;
    case WM_SHOWWINDOW:
      // Remembers the focus before hiding moves it elsewhere, then lets the default handling go
      // on.
      if (state && !wParam) SaveFocus(dialog, *state);
      break;
    case WM_SETFOCUS:
      if (!state) break;
      RestoreFocus(dialog, *state);
      return 0;
    case WM_CLOSE: {
      // Closing is cancelling, unless the Cancel button is there and disabled.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Posted rather than sent, so WM_CLOSE has returned before the procedure reacts, perhaps by
      // ending the dialog. Without a Cancel button the command still goes out, with a null control
      // handle.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means wParam is the control's handle; otherwise wParam is a
      // direction, nonzero for the previous tab stop.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
      if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target, true);
      return 0;
    }
    case DM_GETDEFID:
      return state && state->defId ? MAKELRESULT(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (!state) return FALSE;
      state->defId = static_cast<int>(wParam);
      UpdateDefaultButton(dialog, GetFocus());
      return TRUE;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETFONT:
      // `ownedFont` is left alone, so the font made from the template is still deleted at
      // WM_NCDESTROY after another one has been set.
      if (state) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_NCDESTROY:
      if (auto detached = Detach(dialog)) {
        // Still set only if the dialog was destroyed without EndDialog; otherwise the owner would
        // stay disabled for good.
        if (detached->disabledOwner) EnableWindow(detached->disabledOwner, TRUE);
        if (detached->ownedFont) DeleteObject(detached->ownedFont);
      }
      break;
    default:
      break;
  }
  return DefWindowProc(dialog, message, wParam, lParam);
}

void RegisterDialogClass() {
  WNDCLASS wc{};
  // The extra bytes hold the DWLP_ values, among them the procedure and message result that
  // DefDlgProc reads.
  wc.lpfnWndProc = &DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"#32770";
  RegisterClass(&wc);
}

const SystemClassRegistrar g_dialogClass(&RegisterDialogClass);

bool IsButtonClass(HWND hwnd) {
  WCHAR name[16];
  return GetClassName(hwnd, name, 16) && _wcsicmp(name, u"Button") == 0;
}

// Builds the font and base units, creates the hidden dialog window, then its controls, and sends
// WM_INITDIALOG before showing anything. Returns null if the template is null, a window can't be
// created, or the procedure destroys the dialog during WM_INITDIALOG.
HWND Create(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RegisterSystemClasses();
  instance = ResolveInstance(instance);
  auto state = std::make_shared<DialogState>();
  if ((t->style & DS_SETFONT) && t->fontFace) {
    HDC measure = CreateCompatibleDC(nullptr);
    int dpi = measure ? GetDeviceCaps(measure, LOGPIXELSY) : 0;
    if (measure) DeleteDC(measure);
    if (dpi <= 0) dpi = 96;
    LOGFONT logical{};
    // A negative height asks for character height rather than cell height. 8 points at 96 dpi is
    // 10.67, so -11.
    logical.lfHeight = -MulDiv(t->pointSize, dpi, 72);
    logical.lfWeight = FW_NORMAL;
    logical.lfCharSet = DEFAULT_CHARSET;
    // Leaves the last element of the zeroed face name as terminator, however long the template's
    // name is.
    size_t n = std::min<size_t>(wcslen(t->fontFace), LF_FACESIZE - 1);
    std::copy_n(t->fontFace, n, logical.lfFaceName);
    state->ownedFont = CreateFontIndirect(&logical);
    state->font = state->ownedFont;
  }
  if (!state->font) state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // If the font could not be created, `font` is the system font, and the units must be measured
  // from the same one.
  SIZE units = state->ownedFont ? BaseUnits(state->font) : SystemBaseUnits();
  state->unitX = units.cx;
  state->unitY = units.cy;

  DWORD style = t->style;
  DWORD exStyle = t->exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // A dialog used as a page inside another has no title bar, and WS_EX_CONTROLPARENT lets tabbing
  // go into its controls.
  if (style & DS_CONTROL) {
    style &= ~DWORD{WS_CAPTION | WS_SYSMENU};
    exStyle |= WS_EX_CONTROLPARENT;
  }
  // The template places and sizes the client area; the frame goes around it.
  RECT frame{0, 0, MulDiv(t->cx, units.cx, 4), MulDiv(t->cy, units.cy, 8)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  // The frame's left and top are zero or negative, which moves the window out so that the client
  // area lands on the template's position. With x = 10, a unit width of 7 and frame.left = -3,
  // that is 18 - 3 = 15.
  POINT origin{MulDiv(t->x, units.cx, 4) + frame.left, MulDiv(t->y, units.cy, 8) + frame.top};
  // A child's position stays relative to its parent's client area. Other dialogs need screen
  // coordinates: centred, converted from the parent's client area, or taken as absolute with
  // DS_ABSALIGN.
  if (!(style & WS_CHILD)) {
    if (style & DS_CENTER) {
      origin.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      origin.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (parent && !(style & DS_ABSALIGN)) {
      ClientToScreen(parent, &origin);
    }
  }

  // `pending` gets its own reference, so `state` stays valid here after DefDlgProc has moved the
  // other one into the map.
  Pending pending{state, proc};
  Pending* outer = t_pending;
  t_pending = &pending;
  LPCWSTR className = t->className ? t->className : WC_DIALOG;
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run.
  HWND dialog = CreateWindowEx(exStyle, className, t->caption, style & ~DWORD{WS_VISIBLE}, origin.x, origin.y,
                               width, height, parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
  // Restored before the failure check: `pending` ends with this call, and an outer dialog may
  // still be in the middle of its own creation.
  t_pending = outer;
  if (!dialog) return nullptr;
  if (pending.state) {  // a class of its own that never passed WM_NCCREATE on
    Attach(dialog, state);
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  }
  if (t->style & DS_SETFONT) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  HFONT font = state->font;

  for (size_t i = 0; i < t->itemCount; ++i) {
    const DialogItemTemplate& item = t->items[i];
    HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, item.text,
                                  item.style | WS_CHILD, MulDiv(item.x, units.cx, 4), MulDiv(item.y, units.cy, 8),
                                  MulDiv(item.cx, units.cx, 4), MulDiv(item.cy, units.cy, 8), dialog,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
    if (!control) {
      // With DS_NOFAILCREATE a control that fails is left out. Otherwise the whole dialog goes,
      // and its WM_NCDESTROY releases the state and the font.
      if (t->style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default button in template order wins. The style is checked as well, for a button
    // whose dialog code doesn't report it.
    if (!state->defId && (DialogCode(control) & DLGC_DEFPUSHBUTTON)) state->defId = item.id;
    if (!state->defId && IsButtonClass(control) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      state->defId = item.id;
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // Nonzero asks for the focus to be set here; zero means the procedure has placed it itself.
  LRESULT focusDefault = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  if (focusDefault) {
    first = GetNextDlgTabItem(dialog, nullptr, FALSE);  // WM_INITDIALOG may have changed them
    if (first) SetDialogFocus(dialog, first, true);
  }
  // If the procedure called EndDialog during WM_INITDIALOG, the dialog stays hidden.
  if ((t->style & WS_VISIBLE) && !state->ended) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// The owner of a modal dialog: the top-level window of the parent given.
HWND ModalOwner(HWND parent) {
  if (!parent || !IsWindow(parent)) return nullptr;
  HWND root = GetAncestor(parent, GA_ROOT);
  // The desktop never counts as owner, since RunModal would disable it.
  return root == GetDesktopWindow() ? nullptr : root;
}

// Pumps this thread's messages until EndDialog sets `ended` or the window is gone. Returns the
// EndDialog result, 0 if WM_QUIT ended the loop first, or -1. The local `state` outlives the
// window, so the result can be read after the dialog is destroyed.
INT_PTR RunModal(HWND dialog, HWND owner) {
  auto state = StateOf(dialog);
  if (!state) return -1;
  // An owner that is already disabled isn't recorded, so it stays disabled afterwards, as it
  // should when some other dialog disabled it.
  if (owner && IsWindowEnabled(owner) && !state->ended) {
    // Disabling takes the focus away: a dialog owner remembers where it was first.
    if (auto ownerState = StateOf(owner)) SaveFocus(owner, *ownerState);
    EnableWindow(owner, FALSE);
    state->disabledOwner = owner;
  }
  bool idleMessages = (GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG) == 0;
  bool shown = false;
  bool idleSent = false;
  bool quit = false;
  int quitCode = 0;
  while (!state->ended && IsWindow(dialog)) {
    // Shows the dialog even if its template lacks WS_VISIBLE, then tests the loop condition again
    // because handlers run by the show may have ended it.
    if (!shown) {
      shown = true;
      ShowWindow(dialog, SW_SHOWNORMAL);
      continue;
    }
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The owner hears WM_ENTERIDLE once each time the queue runs empty, not repeatedly. Its
      // handler may post messages or end the dialog, hence another pass before blocking in
      // GetMessage.
      if (idleMessages && owner && !idleSent) {
        idleSent = true;
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        continue;
      }
      BOOL got = GetMessage(&msg, nullptr, 0, 0);
      if (got == -1) break;
      if (got == 0) msg.message = WM_QUIT;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    idleSent = false;
    // Dialog keys such as Tab, Enter and Escape are dealt with here; a message handled this way
    // must not be dispatched again.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  INT_PTR result = state->ended ? state->result : (quit ? 0 : -1);
  // Enabled before the dialog is destroyed, so that activation can return to the owner. EndDialog
  // may have done it already and cleared the field.
  if (state->disabledOwner) {
    EnableWindow(state->disabledOwner, TRUE);
    state->disabledOwner = nullptr;
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // The loop swallowed WM_QUIT; posting it again lets the message loop outside this one end too.
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace

// Returns a counted reference and drops the lock, so callers can send messages, which may come
// back here, without deadlock.
std::shared_ptr<DialogState> StateOf(HWND dialog) {
  States& all = TheStates();
  std::lock_guard guard(all.lock);
  auto it = all.dialogs.find(dialog);
  return it == all.dialogs.end() ? nullptr : it->second;
}

// Selects the text only in controls that report DLGC_HASSETSEL, so EM_SETSEL isn't sent to others.
// The default button follows the focus, so it is updated last.
void SetDialogFocus(HWND dialog, HWND control, bool selectAll) {
  if (selectAll && (DialogCode(control) & DLGC_HASSETSEL)) SendMessage(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  UpdateDefaultButton(dialog, control);
}

}  // namespace platform::dialog

using namespace platform;
using namespace platform::dialog;

// Offers a message to the dialog procedure first and falls back to DefaultDialogMessage. The
// WM_NCCREATE that attaches the state skips the procedure.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && t_pending && t_pending->state) {
    // The move empties the pending state, so a later WM_NCCREATE on this thread, say from a nested
    // dialog window, can't take it too.
    Attach(dialog, std::move(t_pending->state));
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(t_pending->proc));
    return DefWindowProc(dialog, message, wParam, lParam);
  }
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared first, so a procedure that handles a message without setting a result answers 0 and
    // not the value left by an earlier message.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) return DefaultDialogMessage(dialog, message, wParam, lParam);  // always freed
    if (handled) {
      if (DirectResult(message)) return handled;
      // The procedure may have destroyed the dialog, and its window data can then no longer be
      // read.
      return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(dialog)) return 0;
  } else if (message == WM_INITDIALOG) {
    return TRUE;  // no procedure: the first tab stop gets the focus
  }
  return DefaultDialogMessage(dialog, message, wParam, lParam);
}

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  // Templates are looked up by integer id only; a name given as a string fails with an error.
  if (!IS_INTRESOURCE(templateName)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const DialogTemplate* t =
      FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)));
  return t ? Create(instance, t, parent, proc, param) : nullptr;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param) {
  return Create(instance, dialogTemplate, parent, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param) {
  // Owner and disabled window must be the same top-level window, so a child control passed as
  // parent is replaced by its root.
  HWND owner = ModalOwner(parent);
  HWND dialog = Create(instance, dialogTemplate, owner, proc, param);
  if (!dialog) return -1;
  return RunModal(dialog, owner);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(templateName)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  const DialogTemplate* t =
      FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)));
  return t ? DialogBoxIndirectParam(instance, t, parent, proc, param) : -1;
}

// Only marks the dialog as ended and hides it; RunModal destroys it when its loop stops. A
// modeless dialog therefore still exists afterwards and needs DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto state = StateOf(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The result is stored before the flag that makes the loop stop and read it.
  state->result = result;
  state->ended = true;
  // The owner is enabled before the dialog hides, so that the activation goes back to it.
  if (state->disabledOwner) {
    EnableWindow(state->disabledOwner, TRUE);
    state->disabledOwner = nullptr;
  }
  ShowWindow(dialog, SW_HIDE);
  // A loop on another thread may be blocked in GetMessage and would not notice the flag; the empty
  // message wakes it. On the same thread the loop tests the flag once the current message returns.
  if (GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId()) PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// Width in the low word and height in the high word, for the system font; a dialog with its own
// font needs MapDialogRect instead.
LONG GetDialogBaseUnits() {
  SIZE units = SystemBaseUnits();
  return static_cast<LONG>(MAKELONG(units.cx, units.cy));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto state = StateOf(dialog);
  if (!state || !rect) {
    SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Horizontal units are quarters of the base width, vertical ones eighths of the height. With a
  // base width of 7, 50 units are 87.5 pixels, rounded to 88.
  rect->left = MulDiv(rect->left, state->unitX, 4);
  rect->right = MulDiv(rect->right, state->unitX, 4);
  rect->top = MulDiv(rect->top, state->unitY, 8);
  rect->bottom = MulDiv(rect->bottom, state->unitY, 8);
  return TRUE;
}
