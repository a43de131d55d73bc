// Who a device call comes from, for drivers that answer a program later: the keyboard driver
// posts its notifications to windows that programs registered with it, and hands keypad keys to
// the program in front. A window handle names a window of the program that gave it, so the driver
// keeps the caller beside it and reaches the window through the caller.
//
// In the calling process the caller is 0 and windows are reached directly. In the device host
// each call runs with the key of the program that made it, and what is posted to that program
// travels back on its own attachment to the host (see Simulator/DeviceHost).
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

using DeviceCaller = uint64_t;

// The program behind the device call this thread is in; 0 for this process.
DeviceCaller CurrentDeviceCaller();

// Posts to a window of the caller's program. Only messages from WM_USER up travel: they carry no
// pointers. False when the caller or the window is gone.
BOOL PostToDeviceCaller(DeviceCaller caller, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A key press or release entering the caller's input, as keybd_event does there.
BOOL InjectKeyToDeviceCaller(DeviceCaller caller, BYTE virtualKey, bool down);
// A turn of the front-panel wheel entering the caller's input: `delta` in wheel units (120 a
// notch, positive away from the user), at the caller's cursor.
BOOL InjectWheelToDeviceCaller(DeviceCaller caller, int delta);

// For the device host.
struct DeviceCallerMessage {
  enum Kind : uint32_t { Post = 1, Key = 2, Wheel = 3 } kind;
  uint32_t hwnd;  // the window's key in the caller's program (Post)
  uint32_t message;
  uint64_t wParam;  // the virtual key for Key; 1 in lParam for a press
  int64_t lParam;   // the wheel delta for Wheel
};
// Delivers to programs other than this one; false when the program is gone.
using DeviceCallerRoute = std::function<bool(DeviceCaller caller, const DeviceCallerMessage& message)>;
void SetDeviceCallerRoute(DeviceCallerRoute route);
// Runs a device call of `caller` on this thread.
class DeviceCallScope {
 public:
  explicit DeviceCallScope(DeviceCaller caller);
  ~DeviceCallScope();
  DeviceCallScope(const DeviceCallScope&) = delete;
  DeviceCallScope& operator=(const DeviceCallScope&) = delete;

 private:
  DeviceCaller m_previous;
};
// What a program does with a message that came back from the host for it: false for one it
// refuses (a message below WM_USER, a key out of range).
bool DeliverDeviceCallerMessage(const DeviceCallerMessage& message);

}  // namespace platform
