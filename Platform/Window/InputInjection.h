// How input reaches the window manager from outside the system code: the display's SDL window
// (mouse and touch), the keyboard controller model and the UI test driver. Everything here goes
// through the input queue exactly as keybd_event and mouse_event do.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// A key press or release of `virtualKey`. A press of a key that is already down is an
// auto-repeat (bit 30 set in lParam), as the keyboard's typematic sends it.
void InjectKey(BYTE virtualKey, bool down, ULONG_PTR extraInfo = 0);

enum class MouseButton { Left, Right, Middle };
// The cursor moves to `screen` (clamped to the desktop); a touch is the left button.
void InjectMouseMove(POINT screen);
void InjectMouseButton(MouseButton button, bool down, POINT screen);
// `delta` in multiples of WHEEL_DELTA per notch, to the focus window.
void InjectMouseWheel(int delta, POINT screen);

// Sends WM_SYSCOLORCHANGE to every top-level window of the process, as SetSysColors does.
void BroadcastSysColorChange();

// Forgets every key and button held (also in the calling thread's key state), the double-click
// history, the cursor (back to the middle of the desktop, no shape, shown), so that one test's
// input does not leak into the next.
void ResetInputState();

}  // namespace platform
