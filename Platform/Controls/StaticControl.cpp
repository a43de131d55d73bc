// The "STATIC" class: text, filled and framed rectangles, etched lines, bitmaps and icons, and
// owner-drawn statics. A static never takes the focus; with SS_NOTIFY it reports clicks.
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/Controls/ControlSupport.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

// Implements the STATIC window class around one heap-allocated StaticState per window. StaticProc
// attaches the state at WM_NCCREATE and frees it at WM_NCDESTROY; setter messages change its
// handles and invalidate the window instead of drawing. The drawing itself happens in Paint, which
// sorts by the type bits of the style and hands over to DrawTextStatic, DrawEtched or DrawImage,
// or to the parent for an owner-drawn static. The style is read afresh for each paint, so nothing
// derived from it is kept in the state.
struct StaticState {
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HICON icon = nullptr;
};

// The types under SS_TYPEMASK are numbers, not flags, and must be compared whole: SS_ICON is 3,
// which a bit test would also take for SS_CENTER (1) and SS_RIGHT (2).
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

bool IsImage(DWORD type) { return type == SS_ICON || type == SS_BITMAP; }

// The buffer has one more unit than the length for the terminator; the resize then cuts it to what
// was really copied. Five characters need a buffer of six and end as a string of five.
std::u16string TextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

void DrawTextStatic(HWND hwnd, HDC dc, const RECT& client, DWORD style, StaticState* state) {
  DWORD type = style & SS_TYPEMASK;
  UINT format = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    // Assigns where the other cases add, so a simple static neither expands tabs nor wraps.
    case SS_SIMPLE:
      format = DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      break;
    default:
      format |= DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only on a single line, so word breaking has to go first. SS_CENTER with
  // SS_CENTERIMAGE thus ends as expanded tabs, centred both ways, on one line.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  SelectControlFont(dc, state->font);
  SetBkMode(dc, TRANSPARENT);
  // Paint has already asked the parent for colours at this point, so the grey of a disabled static
  // wins over the parent's text colour.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::u16string text = TextOf(hwnd);
  RECT rect = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void DrawEtched(HDC dc, const RECT& client, DWORD type) {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  switch (type) {
    case SS_ETCHEDHORZ:
      FillSolid(dc, RECT{client.left, client.top, client.right, client.top + 1}, shadow);
      FillSolid(dc, RECT{client.left, client.top + 1, client.right, client.top + 2}, light);
      break;
    case SS_ETCHEDVERT:
      FillSolid(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, shadow);
      FillSolid(dc, RECT{client.left + 1, client.top, client.left + 2, client.bottom}, light);
      break;
    default:
      // Two nested frames with the colours swapped give the groove; the inner one lies a pixel
      // further in.
      Frame(dc, client, shadow, light);
      Frame(dc, Inset(client, 1), light, shadow);
      break;
  }
}

void DrawImage(HWND hwnd, HDC dc, const RECT& client, DWORD style, StaticState* state) {
  bool center = style & SS_CENTERIMAGE;
  if ((style & SS_TYPEMASK) == SS_BITMAP) {
    BITMAP info{};
    if (!state->bitmap || !GetObject(state->bitmap, sizeof info, &info)) return;
    // The client area starts at 0, so its right edge is its width: a 32 pixel bitmap in a client
    // 100 wide starts at 34. A bitmap wider than the client gets a negative x and shows its middle
    // part.
    int x = center ? (client.right - info.bmWidth) / 2 : 0;
    int y = center ? (client.bottom - std::abs(info.bmHeight)) / 2 : 0;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, state->bitmap);
    BitBlt(dc, x, y, info.bmWidth, std::abs(info.bmHeight), memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is deleted, since a bitmap can be selected
    // into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
    return;
  }
  if (!state->icon) return;
  int x = center ? (client.right - GetSystemMetrics(SM_CXICON)) / 2 : 0;
  int y = center ? (client.bottom - GetSystemMetrics(SM_CYICON)) / 2 : 0;
  DrawIconEx(dc, x, y, state->icon, 0, 0, 0, nullptr, DI_NORMAL);
}

void Paint(HWND hwnd, HDC dc, StaticState* state) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = StyleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  // Owner drawing returns before ParentBrush, so the parent gets WM_DRAWITEM but no
  // WM_CTLCOLORSTATIC from here. Without a parent nothing is drawn.
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = client;
    if (HWND parent = GetParent(hwnd)) {
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
    }
    return;
  }
  // The parent chooses the colours of every kind; rectangles and frames keep their own.
  HBRUSH background = ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC, COLOR_STATICTEXT);
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      int color = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
      FillRect(dc, &client, GetSysColorBrush(color));
      return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      // The inside is filled first and the frame laid over it; the other order would paint the
      // frame away.
      FillRect(dc, &client, background);
      int color = type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW;
      FrameRect(dc, &client, GetSysColorBrush(color));
      return;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
      FillRect(dc, &client, background);
      DrawEtched(dc, client, type);
      return;
    case SS_ICON:
    case SS_BITMAP:
      FillRect(dc, &client, background);
      DrawImage(hwnd, dc, client, style, state);
      return;
    default:
      FillRect(dc, &client, background);
      DrawTextStatic(hwnd, dc, client, style, state);
      return;
  }
}

// A static of SS_ICON or SS_BITMAP names its picture by its text (often MAKEINTRESOURCE).
void LoadNamedImage(HWND hwnd, const CREATESTRUCT* cs, StaticState* state) {
  DWORD type = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
  LPCWSTR name = cs->lpszName;
  // The integer test must come before name[0]: a MAKEINTRESOURCE value is a number in a pointer's
  // place, and reading through it would fault.
  if (!name || (!IS_INTRESOURCE(name) && !name[0])) return;
  if (type == SS_ICON) state->icon = LoadIcon(cs->hInstance, name);
  if (type == SS_BITMAP) state->bitmap = LoadBitmap(cs->hInstance, name);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<StaticState>(hwnd);
  // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when no state is attached.
  // Sending them on here lets every later case but WM_NCCREATE use state without a check.
  if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto owned = std::make_unique<StaticState>();
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && IsImage(static_cast<DWORD>(cs->style) & SS_TYPEMASK)) {
        LoadNamedImage(hwnd, cs, owned.get());
        // The name of an image static means a resource, so DefWindowProc gets a copy of the
        // structure without it and does not store it as window text. The caller's structure stays
        // unchanged.
        CREATESTRUCT nameless = *cs;
        nameless.lpszName = u"";
        SetStateOf(hwnd, owned.release());
        return DefWindowProc(hwnd, message, wParam, reinterpret_cast<LPARAM>(&nameless));
      }
      SetStateOf(hwnd, owned.release());
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // SS_NOTIFY can be switched after creation, so a style change sets the hit transparency anew.
    case WM_CREATE:
    case WM_STYLECHANGED:
      // Without SS_NOTIFY the mouse goes through to what lies below.
      platform::SetHitTransparent(hwnd, !(StyleOf(hwnd) & SS_NOTIFY));
      return 0;
    case WM_NCHITTEST:
      return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_NCDESTROY:
      // Detached before the delete, so that a message arriving during the DefWindowProc call below
      // finds no state instead of a freed one.
      SetStateOf(hwnd, nullptr);
      delete state;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      ControlPaint paint(hwnd, message, wParam);
      if (paint.dc()) Paint(hwnd, paint.dc(), state);
      return 0;
    }
    // Claims the background as erased, because Paint fills the whole client area itself for all
    // kinds but the owner-drawn.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      // Reports success but stores nothing, in keeping with creation, where the name of an image
      // static is not kept as text either.
      if (IsImage(TypeOf(hwnd))) return TRUE;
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
    // The repaint is needed with or without SS_NOTIFY, as disabled text is drawn grey.
    case WM_ENABLE:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE: {
      HANDLE old;
      // Icons and cursors share one slot, bitmaps have their own. The handle replaced goes back to
      // the caller and is not deleted here; an unknown image type changes nothing and returns 0.
      if (wParam == IMAGE_BITMAP) {
        old = state->bitmap;
        state->bitmap = reinterpret_cast<HBITMAP>(lParam);
      } else if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
        old = state->icon;
        state->icon = reinterpret_cast<HICON>(lParam);
      } else {
        return 0;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(state->bitmap);
      if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) return reinterpret_cast<LRESULT>(state->icon);
      return 0;
    // Unlike STM_SETIMAGE, this message carries the handle in wParam.
    case STM_SETICON: {
      HICON old = state->icon;
      state->icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->icon);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterStatic() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS the second press would come as another WM_LBUTTONDOWN, and STN_DBLCLK would
  // not be sent for it.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &StaticProc;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = u"STATIC";
  RegisterClass(&wc);
}

// Its constructor runs during static initialisation and queues RegisterStatic, or calls it at once
// if the system classes are registered already.
const platform::SystemClassRegistrar g_static(&RegisterStatic);

}  // namespace
