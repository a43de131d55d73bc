// What the list box, scroll bar, list view and progress bar share beside what every control
// shares (ControlSupport.h): class registration, WM_NOTIFY, parent colours and flat drawing.
#pragma once

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Controls/ControlSupport.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Window/WindowManager.h"

namespace platform::controls {

// Registers a control class whose windows keep one state pointer.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style);

// WM_NOTIFY to the parent; fills the header. Returns the parent's answer.
LRESULT NotifyParent(HWND hwnd, UINT code, NMHDR* header);

// The font a control draws with: the one it was given, else the system font.
HFONT ControlFont(HFONT given);
// Asks the parent for the colours of a control (WM_CTLCOLOR*); `fallback` when it has none.
HBRUSH ParentColors(HWND hwnd, UINT message, HDC dc, HBRUSH fallback);

void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
// A COLORREF of a brush (a real one or a system colour index plus one); `fallback` if unknown.
COLORREF BrushColor(HBRUSH brush, COLORREF fallback);

// Paints through `paint` on WM_PAINT (into the update) and WM_PRINTCLIENT (into the given DC).
void PaintWith(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND, HDC));

}  // namespace platform::controls
