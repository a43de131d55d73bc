// The "BUTTON" class: push and default push buttons, check boxes (two- and three-state, auto),
// radio buttons (auto ones clear the others of their group), group boxes and owner-drawn
// buttons. A click is a press and a release inside, by mouse or by the space bar.
#include <memory>
#include <string>

#include "Platform/Controls/ControlSupport.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

// Implements one window procedure that serves the different button types by looking at the type
// bits of the window style on each message. A ButtonState is allocated when the window is created,
// kept in the window's extra bytes and deleted with the window. Mouse, keyboard and BM_* messages
// change that state through SetPushed, SetCheck and Click, which ask for a repaint, and Paint
// later draws from the state. Owner-drawn buttons are the exception: a change of press or focus is
// sent to the parent at once. Clicks end in a notification to the parent, after the check state
// has been updated.
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;

struct ButtonState {
  HFONT font = nullptr;
  // Changed by SetCheck alone, which ignores types other than check boxes and radio buttons, so
  // those stay at BST_UNCHECKED.
  UINT check = BST_UNCHECKED;
  // The pressed look, separate from mouseDown: dragging out of the button clears this while the
  // press itself goes on.
  bool pushed = false;
  bool focus = false;
  bool mouseDown = false;  // captured, pressed by the mouse
  bool spaceDown = false;
  // The bitmap, the icon and the font belong to whoever set them; the button stores the handles
  // and does not delete them.
  HBITMAP bitmap = nullptr;
  HICON icon = nullptr;
};

// The type is a number in the low bits, not a set of flags, so it has to be masked out and
// compared as a whole.
DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckBox(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

std::u16string TextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  // One extra element for the terminator that GetWindowText writes; the resize below then cuts the
  // string to the characters really copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void SendDrawItem(HWND hwnd, HDC dc, UINT action, const ButtonState& state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemAction = action;
  if (state.pushed) item.itemState |= ODS_SELECTED;
  if (state.focus) item.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, &item.rcItem);
  // A button without a parent has nobody to draw it, so nothing is sent. SendMessage returns after
  // the parent has handled the message, which lets `item` live on the stack.
  if (HWND parent = GetParent(hwnd)) {
    SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
  }
}

// The label (text, bitmap or icon) inside `area`, aligned as the style asks; the rectangle the
// label took, for the focus frame.
RECT DrawLabel(HWND hwnd, HDC dc, RECT area, DWORD style, const ButtonState& state, DWORD defaultAlign) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves both as the mask and as one of the
  // values. Zero means the style names no alignment and the caller's default applies. BS_VCENTER
  // relates to BS_TOP and BS_BOTTOM in the same way.
  DWORD horizontal = style & BS_CENTER;
  if (!horizontal) horizontal = defaultAlign;
  DWORD vertical = style & BS_VCENTER;
  if (!vertical) vertical = BS_VCENTER;

  if ((style & (BS_BITMAP | BS_ICON)) && (state.bitmap || state.icon)) {
    // The icon metrics are the size for an icon label, and are replaced by the real size when a
    // bitmap is shown.
    int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
    BITMAP info{};
    if ((style & BS_BITMAP) && state.bitmap && GetObject(state.bitmap, sizeof info, &info)) {
      width = info.bmWidth;
      // The height is taken as positive whichever sign it carries, since it is used for placing
      // and copying.
      height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
    int x = horizontal == BS_LEFT ? area.left : horizontal == BS_RIGHT ? area.right - width
                                                                       : (area.left + area.right - width) / 2;
    int y = vertical == BS_TOP ? area.top : vertical == BS_BOTTOM ? area.bottom - height
                                                                  : (area.top + area.bottom - height) / 2;
    if ((style & BS_BITMAP) && state.bitmap) {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, state.bitmap);
      BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
      // The old bitmap goes back before the DC is deleted, so that the caller's bitmap is no
      // longer selected anywhere and can be used in another DC.
      SelectObject(memory, old);
      DeleteDC(memory);
    } else if (state.icon) {
      DrawIconEx(dc, x, y, state.icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    return RECT{x, y, x + width, y + height};
  }

  std::u16string text = TextOf(hwnd);
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  format |= horizontal == BS_LEFT ? DT_LEFT : horizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
  RECT measured = area;
  // DT_CALCRECT draws nothing and only fits `measured` to the text. The same format flags are used
  // as in the real drawing, so that wrapped text gets its true height.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  int width = measured.right - measured.left, height = measured.bottom - measured.top;
  int top = vertical == BS_TOP ? area.top : vertical == BS_BOTTOM ? area.bottom - height
                                                                  : (area.top + area.bottom - height) / 2;
  // Keeps the full width of the area, because DrawText does the horizontal alignment itself; only
  // the vertical place is computed here. In an area from 0 to 30, text 16 high starts at 7.
  RECT target{area.left, top, area.right, top + height};
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &target, format);
  // An empty rectangle tells DrawCheckOrRadio that there is no label to put a focus frame around.
  if (text.empty()) return RECT{0, 0, 0, 0};
  int left = horizontal == BS_LEFT ? area.left : horizontal == BS_RIGHT ? area.right - width
                                                                        : (area.left + area.right - width) / 2;
  // The frame leaves one pixel free on the left and right of the text.
  return RECT{left - 1, top, left + width + 1, top + height};
}

// Works from the outside in: face, outer frame, a second frame for the default button, then the
// edge. `rect` shrinks at each step, so the label and focus frame of a default button sit one
// pixel further in.
void DrawPushFace(HWND hwnd, HDC dc, const RECT& client, DWORD style, const ButtonState& state, bool down) {
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT rect = client;
  Frame(dc, rect, frame, frame);
  rect = Inset(rect, 1);
  if (TypeOf(style) == BS_DEFPUSHBUTTON) {
    // The default button's frame is one pixel thicker.
    Frame(dc, rect, frame, frame);
    rect = Inset(rect, 1);
  }
  if (down) {
    Frame(dc, rect, shadow, shadow);
  } else {
    Frame(dc, rect, light, shadow);
  }
  RECT label = Inset(rect, 2);
  // The label moves by one pixel with the press, while the focus frame below is computed from
  // `rect` and stays in place.
  if (down) OffsetRect(&label, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(hwnd, dc, label, style, state, BS_CENTER);
  if (state.focus) FocusFrame(dc, Inset(rect, 2));
}

void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
  // A tick of three-pixel strokes from the lower left up to the right.
  int x = box.left + 3, y = box.top + 5;
  // Draws one column per step, three pixels high. The offsets dy run 0, 1, 2, 1, 0, -1, -2, so the
  // tick goes down for two steps and then rises for four. In the 13-pixel box the columns cover 3
  // to 9 and the rows 3 to 9, clear of the frame.
  for (int i = 0; i < 7; ++i) {
    int dy = i < 3 ? i : 4 - i;
    FillSolid(dc, RECT{x + i, y + dy, x + i + 1, y + dy + 3}, color);
  }
}

void DrawCheckOrRadio(HWND hwnd, HDC dc, const RECT& client, DWORD style, const ButtonState& state, HBRUSH brush) {
  FillRect(dc, &client, brush);
  bool boxRight = style & BS_LEFTTEXT;
  // Centred unless the style says top or bottom: in a client area 20 high the box starts at (20 -
  // 13) / 2 = 3. With both bits set neither test below matches and the centre stays.
  int top = (client.top + client.bottom - kBoxSize) / 2;
  if ((style & BS_VCENTER) == BS_TOP) top = client.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = client.bottom - kBoxSize;
  int left = boxRight ? client.right - kBoxSize : client.left;
  RECT box{left, top, left + kBoxSize, top + kBoxSize};
  bool enabled = IsWindowEnabled(hwnd);
  COLORREF frame = GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  // A pressed box is filled with the button face colour, which is the only sign of the press for
  // these types.
  COLORREF paper = GetSysColor(state.pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (IsRadio(TypeOf(style))) {
    HBRUSH paperBrush = CreateSolidBrush(paper);
    HPEN pen = CreatePen(PS_SOLID, 1, frame);
    HGDIOBJ oldBrush = SelectObject(dc, paperBrush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (state.check == BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(ink);
      SelectObject(dc, dot);
      HPEN dotPen = CreatePen(PS_SOLID, 1, ink);
      SelectObject(dc, dotPen);
      // Insetting the 13-pixel circle by 4 on each side leaves a dot 5 pixels across.
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
      // A pen or brush must not be deleted while it is selected, so the outer ones are selected
      // again first, and the DC's own ones before those are deleted in turn.
      SelectObject(dc, pen);
      DeleteObject(dotPen);
      SelectObject(dc, paperBrush);
      DeleteObject(dot);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(paperBrush);
    DeleteObject(pen);
  } else {
    // Replaces the paper chosen for the pressed state, so an indeterminate box looks the same
    // pressed or not.
    if (state.check == BST_INDETERMINATE) paper = GetSysColor(COLOR_BTNFACE);
    FillSolid(dc, box, paper);
    Frame(dc, box, frame, frame);
    if (state.check == BST_CHECKED) DrawCheckMark(dc, box, ink);
    if (state.check == BST_INDETERMINATE) DrawCheckMark(dc, box, GetSysColor(COLOR_BTNSHADOW));
  }
  RECT label = client;
  if (boxRight) {
    label.right = box.left - kBoxGap;
  } else {
    label.left = box.right + kBoxGap;
  }
  RECT used = DrawLabel(hwnd, dc, label, style, state, BS_LEFT);
  // The frame follows the label rather than the box, and is left out when the label is empty.
  if (state.focus && used.right > used.left) FocusFrame(dc, used);
}

// Paints just the frame and the strip behind the label. The inside is left untouched, since the
// buttons that the box surrounds are windows of their own in the same place.
void DrawGroupBox(HWND hwnd, HDC dc, const RECT& client, DWORD style, const ButtonState& state, HBRUSH brush) {
  std::u16string text = TextOf(hwnd);
  int half = LineHeight(dc) / 2;
  // Starts half a text line down, so that the top edge runs through the middle of the label.
  RECT frame{client.left, client.top + half, client.right, client.bottom};
  Frame(dc, frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  if (text.empty()) return;
  RECT measured{0, 0, 0, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  int width = measured.right - measured.left;
  int left = client.left + 8;
  DWORD horizontal = style & BS_CENTER;
  // In a box 200 wide, a label of width 50 starts at 142 when aligned right and at 75 when
  // centred; otherwise it starts at 8.
  if (horizontal == BS_RIGHT) left = client.right - 8 - width;
  if (horizontal == BS_CENTER) left = (client.left + client.right - width) / 2;
  RECT label{left - 2, client.top, left + width + 2, client.top + (measured.bottom - measured.top)};
  // Clears the piece of frame behind the label, with two pixels to spare on each side. It must
  // come after the frame and before the text.
  FillRect(dc, &label, brush);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT target{left, label.top, left + width, label.bottom};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &target, DT_SINGLELINE | DT_LEFT);
}

void Paint(HWND hwnd, HDC dc, const ButtonState& state) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = StyleOf(hwnd);
  DWORD type = TypeOf(style);
  // The font is selected before anything is drawn, because LineHeight and DrawText measure with
  // the font that the DC holds.
  SelectControlFont(dc, state.font);
  HBRUSH brush = ParentBrush(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE, COLOR_BTNTEXT);
  if (type == BS_OWNERDRAW) {
    SendDrawItem(hwnd, dc, ODA_DRAWENTIRE, state);
  } else if (type == BS_GROUPBOX) {
    DrawGroupBox(hwnd, dc, client, style, state, brush);
  } else if ((IsCheckBox(type) || IsRadio(type)) && !(style & BS_PUSHLIKE)) {
    DrawCheckOrRadio(hwnd, dc, client, style, state, brush);
  } else {
    // A push-like check box or radio button has no box to show its state, so it stays down while
    // checked or indeterminate.
    bool down = state.pushed || ((style & BS_PUSHLIKE) && state.check != BST_UNCHECKED);
    DrawPushFace(hwnd, dc, client, style, state, down);
  }
}

// A change of the pressed look or of the focus: owner-drawn buttons hear of it at once, with
// the action that changed; the others repaint.
void ShowChange(HWND hwnd, const ButtonState& state, UINT action) {
  DWORD type = TypeOf(StyleOf(hwnd));
  if (type == BS_OWNERDRAW) {
    // This draws outside WM_PAINT, so a hidden button is skipped here.
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    SelectControlFont(dc, state.font);
    SendDrawItem(hwnd, dc, action, state);
    ReleaseDC(hwnd, dc);
    return;
  }
  // A group box shows neither press nor focus. The others are invalidated without erasing, as
  // Paint covers the face itself.
  if (type != BS_GROUPBOX) InvalidateRect(hwnd, nullptr, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Behaviour.

void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
  // Mouse moves call this repeatedly with the same value; the test avoids a redraw, or a
  // WM_DRAWITEM, for each of them.
  if (state.pushed == pushed) return;
  // Stored before ShowChange, which may have the parent draw from the new value at once.
  state.pushed = pushed;
  ShowChange(hwnd, state, ODA_SELECT);
}

// Sends no notification, so a parent that sets a check with BM_SETCHECK does not get a click in
// return.
void SetCheck(HWND hwnd, ButtonState& state, UINT check) {
  DWORD type = TypeOf(StyleOf(hwnd));
  if (!IsCheckBox(type) && !IsRadio(type)) return;
  // The middle state exists for the two three-state types alone; elsewhere it becomes checked.
  // Values above it, such as 7, become checked too.
  if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
  if (check > BST_INDETERMINATE) check = BST_CHECKED;
  if (state.check == check) return;
  state.check = check;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Compares without regard to ASCII case. A longer class name is cut to 15 characters and still
// fails the length test, and a failed call leaves the buffer empty, which fails it as well.
bool IsButtonClass(HWND hwnd) {
  WCHAR name[16] = {};
  GetClassName(hwnd, name, 16);
  std::u16string_view view(name);
  if (view.size() != 6) return false;
  const char16_t* expected = u"BUTTON";
  for (size_t i = 0; i < 6; ++i) {
    char16_t c = view[i] >= u'a' && view[i] <= u'z' ? static_cast<char16_t>(view[i] - 32) : view[i];
    if (c != expected[i]) return false;
  }
  return true;
}

// The other auto radio buttons of the group (siblings from the WS_GROUP before this one to the
// next WS_GROUP) lose their check.
void UncheckGroup(HWND hwnd) {
  // Walks back to the sibling that starts the group, or to the first sibling if none has WS_GROUP.
  // With A (WS_GROUP), B, C and D (WS_GROUP), a click on C goes back to A, clears A and B, and
  // stops at D.
  HWND first = hwnd;
  while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(GetWindowLong(sibling, GWL_STYLE));
    // The first window normally carries WS_GROUP itself, so it must not end the loop.
    if (sibling != first && (style & WS_GROUP)) break;
    // The class is checked before the type, because the low style bits mean something else in
    // other classes.
    if (sibling == hwnd || !IsButtonClass(sibling) || TypeOf(style) != BS_AUTORADIOBUTTON) continue;
    SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Shared by the mouse, the space bar and BM_CLICK. The automatic types change their own check
// here; for the others the parent is told and decides what to do.
void Click(HWND hwnd, ButtonState& state) {
  switch (TypeOf(StyleOf(hwnd))) {
    case BS_AUTOCHECKBOX:
      // An automatic check box toggles between two states.
      SetCheck(hwnd, state, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Goes unchecked, checked, indeterminate and back: 0, 1, 2, 0.
      SetCheck(hwnd, state, (state.check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, state, BST_CHECKED);
      UncheckGroup(hwnd);
      break;
    default:
      break;
  }
  // Sent last, so a parent that asks for BM_GETCHECK in its handler gets the new state. The
  // handler may also destroy the window and with it `state`, so neither this function nor its
  // callers touch `state` afterwards.
  NotifyParent(hwnd, BN_CLICKED);
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  // The coordinates are signed: while the mouse is captured, a point left of or above the button
  // is negative.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The right and bottom edges do not count as inside: with a width of 80, x = 79 is in and x = 80
  // is out.
  return PtInRect(&client, point);
}

// Tells the dialog manager what kind of button this is, so it can move the default frame between
// push buttons and treat radio buttons as a group. Check boxes and owner-drawn buttons report as
// plain buttons.
LRESULT DialogCode(DWORD style) {
  switch (TypeOf(style)) {
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ButtonState>(hwnd);
  // Covers messages that come before WM_NCCREATE has stored the state or after WM_NCDESTROY has
  // removed it; the cases below can rely on `state`.
  if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetStateOf(hwnd, new ButtonState);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
    case WM_STYLECHANGED:
      // A group box lies over the buttons it groups; the mouse is theirs.
      platform::SetHitTransparent(hwnd, TypeOf(StyleOf(hwnd)) == BS_GROUPBOX);
      return 0;
    case WM_NCHITTEST:
      return TypeOf(StyleOf(hwnd)) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_NCDESTROY:
      // The window forgets the pointer before the object goes, so a later message finds null and
      // takes the default path.
      SetStateOf(hwnd, nullptr);
      delete state;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      ControlPaint paint(hwnd, message, wParam);
      if (paint.dc()) Paint(hwnd, paint.dc(), *state);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased without touching it; painting fills what it needs, which
      // avoids a flash in between.
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the new text, which has to be done before the repaint reads
      // it.
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(StyleOf(hwnd));
    case WM_SETFOCUS:
      state->focus = true;
      ShowChange(hwnd, *state, ODA_FOCUS);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focus = false;
      // Losing the focus with the space bar held cancels the press: the button comes up and no
      // click is sent.
      if (state->spaceDown) {
        state->spaceDown = false;
        SetPushed(hwnd, *state, false);
      }
      ShowChange(hwnd, *state, ODA_FOCUS);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK: {
      DWORD style = StyleOf(hwnd);
      DWORD type = TypeOf(style);
      // For these the second press is only reported. mouseDown stays false, so the release that
      // follows does not click. Other buttons treat it as an ordinary press, which lets quick
      // clicking toggle a check box each time.
      if (IsRadio(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
      if (TypeOf(StyleOf(hwnd)) == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // With the capture, a release outside the button still arrives here and can end the press.
      SetCapture(hwnd);
      state->mouseDown = true;
      SetPushed(hwnd, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging out raises the button and dragging back presses it again, as long as the press
      // began here.
      if (state->mouseDown && GetCapture() == hwnd) SetPushed(hwnd, *state, InClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!state->mouseDown) return 0;
      bool inside = InClient(hwnd, lParam);
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; with the flag still set that
      // case would take the release for a lost press.
      state->mouseDown = false;
      SetPushed(hwnd, *state, false);
      // The mouse is free before Click notifies the parent, whose handler may open another window.
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside) Click(hwnd, *state);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the press ends without a click.
      if (state->mouseDown && reinterpret_cast<HWND>(lParam) != hwnd) {
        state->mouseDown = false;
        SetPushed(hwnd, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, which filters out the automatic repeats.
      if (wParam == VK_SPACE && !(lParam & (1 << 30)) && TypeOf(StyleOf(hwnd)) != BS_GROUPBOX) {
        state->spaceDown = true;
        SetPushed(hwnd, *state, true);
      }
      return 0;
    case WM_KEYUP:
      // A space pressed while another window had the focus leaves spaceDown false, so its release
      // does not click here.
      if (wParam == VK_SPACE && state->spaceDown) {
        state->spaceDown = false;
        SetPushed(hwnd, *state, false);
        Click(hwnd, *state);
      }
      return 0;
    case BM_GETCHECK:
      return state->check;
    case BM_SETCHECK:
      SetCheck(hwnd, *state, static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      // Combines the values in one number: checked with the focus gives 1 | 8 = 9.
      return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      // Changes the look alone; no click follows.
      SetPushed(hwnd, *state, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(hwnd);
      // The low word holds the button's styles and the high word the general window styles, which
      // are kept: 0x50010000 with BS_DEFPUSHBUTTON becomes 0x50010001.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & 0xFFFF0000u) | (wParam & 0xFFFFu)));
      platform::SetHitTransparent(hwnd, TypeOf(StyleOf(hwnd)) == BS_GROUPBOX);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // Clicks without showing a press, and does nothing on a disabled button.
      if (IsWindowEnabled(hwnd)) Click(hwnd, *state);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old;
      if (wParam == IMAGE_BITMAP) {
        old = state->bitmap;
        state->bitmap = reinterpret_cast<HBITMAP>(lParam);
      } else if (wParam == IMAGE_ICON) {
        old = state->icon;
        state->icon = reinterpret_cast<HICON>(lParam);
      } else {
        return 0;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      // Hands the previous image back, so the caller can delete it; zero means there was none.
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(state->bitmap);
      if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(state->icon);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterButton() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS the window would not get WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &ButtonProc;
  // Reserves the bytes in which StateOf and SetStateOf keep the state pointer.
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = u"BUTTON";
  RegisterClass(&wc);
}

// Constructed during static initialisation; this is how RegisterButton gets used, as nothing in
// the file calls it directly.
const platform::SystemClassRegistrar g_button(&RegisterButton);

}  // namespace
