// Notifications and flat drawing shared by the list box, scroll bar, list view and progress bar.
#include "Platform/Controls/ListControlSupport.h"

namespace platform::controls {

// Gives several controls their common plumbing: window classes with room for one state pointer,
// notifications and colour requests sent to the parent, and flat drawing. Nothing here keeps state
// of its own, so each call works from the window, DC or brush it is given. Calls to the parent are
// synchronous, and a window without a parent gets zero or the fallback.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

LRESULT NotifyParent(HWND hwnd, UINT code, NMHDR* header) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  header->code = code;
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HFONT ControlFont(HFONT given) { return given ? given : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

HBRUSH ParentColors(HWND hwnd, UINT message, HDC dc, HBRUSH fallback) {
  HWND parent = GetParent(hwnd);
  if (!parent) return fallback;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return brush ? brush : fallback;
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
  // An empty or inverted rectangle draws nothing.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

COLORREF BrushColor(HBRUSH brush, COLORREF fallback) {
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  // A system colour can stand in for a brush as its index plus one, so the value 6 means
  // GetSysColor(5). This is tested first because such a value is no GDI handle.
  if (value > 0 && value <= C_SYS_COLOR_TYPES) return GetSysColor(static_cast<int>(value - 1));
  LOGBRUSH info{};
  if (brush && GetObject(brush, sizeof info, &info) == sizeof info && info.lbStyle == BS_SOLID) return info.lbColor;
  return fallback;
}

void PaintWith(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND, HDC)) {
  if (message == WM_PRINTCLIENT) {
    paint(hwnd, reinterpret_cast<HDC>(wParam));
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(hwnd, dc);
  EndPaint(hwnd, &ps);
}

}  // namespace platform::controls
