/*
 * Carries posts, key presses and wheel turns from a driver to the program whose device call it is
 * answering. A DeviceCallScope sets the thread's current caller for the length of a call; a driver
 * reads it and later passes it to one of the three sending functions. Each packs its arguments
 * into one message, which is checked and then delivered in this process for caller 0 or handed to
 * the installed route for others.
 */
#include "Platform/Devices/DeviceCaller.h"

#include <mutex>

#include "Platform/Kernel/WinError.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"

namespace platform {
namespace {

thread_local DeviceCaller t_caller = 0;

std::mutex g_routeLock;
DeviceCallerRoute g_route;

// Posts take WM_USER to 0x7FFF, keys 1 to 0xFE, and wheel turns a nonzero delta that fits 16
// signed bits. An unknown kind falls through to false.
bool Allowed(const DeviceCallerMessage& message) {
  switch (message.kind) {
    case DeviceCallerMessage::Post: return message.message >= WM_USER && message.message <= 0x7FFF;
    case DeviceCallerMessage::Key: return message.wParam >= 1 && message.wParam <= 0xFE;
    case DeviceCallerMessage::Wheel: return message.lParam != 0 && message.lParam >= -32768 && message.lParam <= 32767;
  }
  return false;
}

BOOL Deliver(DeviceCaller caller, const DeviceCallerMessage& message) {
  if (!Allowed(message)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (caller == 0) return DeliverDeviceCallerMessage(message) ? TRUE : FALSE;
  DeviceCallerRoute route;
  {
    std::lock_guard guard(g_routeLock);
    // Copied so that the route runs without the lock: a slow route holds up no other sender, and
    // it may itself call SetDeviceCallerRoute without a deadlock.
    route = g_route;
  }
  if (!route || !route(caller, message)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DeviceCaller CurrentDeviceCaller() { return t_caller; }

BOOL PostToDeviceCaller(DeviceCaller caller, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handle is narrowed to 32 bits here and widened again on delivery, so it has to be a key
  // that fits.
  DeviceCallerMessage m{DeviceCallerMessage::Post, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)), message,
                        static_cast<uint64_t>(wParam), static_cast<int64_t>(lParam)};
  return Deliver(caller, m);
}

BOOL InjectKeyToDeviceCaller(DeviceCaller caller, BYTE virtualKey, bool down) {
  DeviceCallerMessage m{DeviceCallerMessage::Key, 0, 0, virtualKey, down ? 1 : 0};
  return Deliver(caller, m);
}

BOOL InjectWheelToDeviceCaller(DeviceCaller caller, int delta) {
  DeviceCallerMessage m{DeviceCallerMessage::Wheel, 0, 0, 0, delta};
  return Deliver(caller, m);
}

void SetDeviceCallerRoute(DeviceCallerRoute route) {
  std::lock_guard guard(g_routeLock);
  g_route = std::move(route);
}

// Scopes nest: the previous caller is put back when the inner call ends.
DeviceCallScope::DeviceCallScope(DeviceCaller caller) : m_previous(t_caller) { t_caller = caller; }
DeviceCallScope::~DeviceCallScope() { t_caller = m_previous; }

bool DeliverDeviceCallerMessage(const DeviceCallerMessage& message) {
  // Checked again because a message may arrive here directly, without having passed Deliver in
  // this process.
  if (!Allowed(message)) return false;
  if (message.kind == DeviceCallerMessage::Key) {
    InjectKey(static_cast<BYTE>(message.wParam), message.lParam != 0);
    return true;
  }
  if (message.kind == DeviceCallerMessage::Wheel) {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    InjectMouseWheel(static_cast<int>(message.lParam), cursor);
    return true;
  }
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(message.hwnd));
  return PostMessage(hwnd, message.message, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam)) != FALSE;
}

}  // namespace platform
