// What the standard controls share: their state behind the window, the notifications to the
// parent, the colours the parent chooses (WM_CTLCOLOR*), the font and a few flat drawing helpers.
// Internal to the controls library.
#pragma once

#include "Platform/Controls/ControlMessages.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Gdi/WinRect.h"
#include "Platform/Window/WindowManager.h"

namespace platform::controls {

// Each control keeps a pointer to its state in the first extra bytes of its window.
constexpr int kStateBytes = sizeof(void*);
template <typename State>
State* StateOf(HWND hwnd) {
  return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, 0));
}
inline void SetStateOf(HWND hwnd, void* state) { SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state)); }

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// WM_COMMAND with the control's id and `code` to its parent.
void NotifyParent(HWND control, UINT code);

// Sets the default colours on `dc`, then lets the parent choose (`message` is a WM_CTLCOLOR*);
// the brush to fill the background with. A parent that answers nothing gets the defaults.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int backgroundColor, int textColor);

// Selects the control's font (the system font when it has none); returns the previous one.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
int LineHeight(HDC dc);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame, `topLeft` colour on the top and left sides, `bottomRight` on the others.
void Frame(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// The dotted rectangle around the focused control's text.
void FocusFrame(HDC dc, const RECT& rect);
RECT Inset(RECT rect, int by);

// A window's frame (WS_BORDER, WS_DLGFRAME, WS_THICKFRAME, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE) in the
// room the window manager leaves around its client area.
void PaintFrame(HWND hwnd);

// Paints through BeginPaint for WM_PAINT, into the given DC for WM_PRINTCLIENT.
class ControlPaint {
 public:
  // For WM_PAINT, BeginPaint has the frame repainted first (WM_NCPAINT).
  ControlPaint(HWND hwnd, UINT message, WPARAM wParam);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  bool m_begun;
  PAINTSTRUCT m_paint{};
  HDC m_dc;
  int m_saved;
};

}  // namespace platform::controls
