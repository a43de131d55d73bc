// Activation, focus and capture; the keyboard state; keys and mouse events entering the input
// queue; cursors.
//
// Keys go to the focus window of the thread that owns the foreground window (to its active
// window as WM_SYSKEY* when nothing has the focus); mouse events go to the capture window, else
// to the window under the cursor. Each thread's GetKeyState table moves as that thread takes key
// and button messages from its queue; GetAsyncKeyState follows the injection itself.
#include <algorithm>
#include <cstdlib>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

constexpr UINT kDefaultDoubleClickTime = 500;

bool IsButtonDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

BYTE GenericKey(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

BYTE SpecificKey(BYTE vk) {
  switch (vk) {
    case VK_SHIFT:
      return VK_LSHIFT;
    case VK_CONTROL:
      return VK_LCONTROL;
    case VK_MENU:
      return VK_LMENU;
    default:
      return vk;
  }
}

bool IsExtendedKey(BYTE vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// Sets the generic key (VK_SHIFT) from its left and right keys.
void SyncGenericKey(BYTE* state, BYTE generic) {
  BYTE left, right;
  switch (generic) {
    case VK_SHIFT:
      left = VK_LSHIFT;
      right = VK_RSHIFT;
      break;
    case VK_CONTROL:
      left = VK_LCONTROL;
      right = VK_RCONTROL;
      break;
    case VK_MENU:
      left = VK_LMENU;
      right = VK_RMENU;
      break;
    default:
      return;
  }
  BYTE down = (state[left] | state[right]) & 0x80;
  state[generic] = static_cast<BYTE>((state[generic] & 0x01) | down);
}

WPARAM MouseKeyFlagsLocked(const InputState& input) {
  WPARAM flags = 0;
  if (input.async[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (input.async[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (input.async[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (input.async[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (input.async[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

POINT ClampToDesktop(POINT p) {
  return POINT{std::clamp<LONG>(p.x, 0, kDesktopWidth - 1), std::clamp<LONG>(p.y, 0, kDesktopHeight - 1)};
}

// With the manager lock held: appends to a thread's input, folding auto-repeats of a key that
// is still waiting into its repeat count and a move into the move still waiting.
void EnqueueInputLocked(ThreadQueue& queue, const QueuedMessage& message) {
  WaitLock lock;
  if (queue.dead) return;
  UINT m = message.msg.message;
  DWORD bits = (m >= WM_KEYFIRST && m <= WM_KEYLAST) ? QS_KEY
               : (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) ? QS_MOUSEMOVE
                                                             : QS_MOUSEBUTTON;
  if (!queue.input.empty()) {
    QueuedMessage& last = queue.input.back();
    if ((m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) && last.msg.message == m && last.msg.hwnd == message.msg.hwnd) {
      last = message;
      queue.WakeLocked(bits);
      return;
    }
    constexpr LPARAM kPrevious = LPARAM{1} << 30;
    bool repeat = (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && (message.msg.lParam & kPrevious);
    if (repeat && last.msg.message == m && last.msg.hwnd == message.msg.hwnd &&
        last.msg.wParam == message.msg.wParam && (last.msg.lParam & kPrevious)) {
      LPARAM count = last.msg.lParam & 0xFFFF;
      if (count < 0xFFFF) last.msg.lParam = (last.msg.lParam & ~LPARAM{0xFFFF}) | (count + 1);
      last.msg.time = message.msg.time;
      queue.WakeLocked(bits);
      return;
    }
  }
  if (queue.input.size() >= kMaxInputMessages) return;
  queue.input.push_back(message);
  queue.WakeLocked(bits);
}

void InjectKeyInternal(BYTE vk, WORD scan, bool extended, bool down, ULONG_PTR extraInfo) {
  if (vk == 0) return;
  BYTE specific = SpecificKey(vk);
  BYTE generic = GenericKey(vk);
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  InputState& input = m.input;
  bool wasDown = (input.async[specific] & 0x80) != 0;
  if (down) {
    if (!wasDown) {
      input.async[specific] ^= 0x01;
      if (generic != specific) input.async[generic] ^= 0x01;
      input.pressedSinceQuery[specific] = input.pressedSinceQuery[generic] = true;
    }
    input.async[specific] |= 0x80;
  } else {
    input.async[specific] &= static_cast<BYTE>(~0x80);
  }
  SyncGenericKey(input.async, generic);

  bool alt = (input.async[VK_MENU] & 0x80) != 0;
  bool ctrl = (input.async[VK_CONTROL] & 0x80) != 0;
  // The board's keypad has F10 as one of its function keys: unlike a desktop's, it opens no menu
  // bar, so it comes as an ordinary key.
  bool sys = (alt && !ctrl) || (generic == VK_MENU && !ctrl);
  auto foreground = FindLocked(m.foreground);
  if (!foreground || !foreground->queue) return;
  ThreadQueue& queue = *foreground->queue;
  HWND target = queue.focus && FindLocked(queue.focus) ? queue.focus : nullptr;
  if (!target) {
    // Without a focus window, keys go to the active window as system keys.
    target = queue.active && FindLocked(queue.active) ? queue.active : nullptr;
    sys = true;
  }
  if (!target) return;
  if (!scan) scan = static_cast<WORD>(MapVirtualKey(generic, MAPVK_VK_TO_VSC));
  extended = extended || IsExtendedKey(specific);
  DWORD bits = 1u | (static_cast<DWORD>(scan & 0xFF) << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
               (wasDown || !down ? 1u << 30 : 0) | (!down ? 1u << 31 : 0);
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  QueuedMessage queued{MSG{target, message, generic, static_cast<LPARAM>(bits), GetTickCount(), input.cursor},
                       extraInfo, specific};
  EnqueueInputLocked(queue, queued);
}

// With the manager lock held: the mouse message for `base` (a client-area message) at the cursor.
void EnqueueMouseLocked(UINT base, bool buttonDown, ULONG_PTR extraInfo) {
  Manager& m = TheManager();
  InputState& input = m.input;
  POINT at = input.cursor;
  bool captured = m.capture && FindLocked(m.capture);
  HWND target = captured ? m.capture : WindowFromPointLocked(at, true);
  auto w = FindLocked(target);
  if (!w || !w->queue) return;
  if (!captured && (w->style & WS_DISABLED)) return;  // a disabled window swallows the mouse
  RECT client = ScreenClientLocked(*w);
  MSG msg{target, base, MouseKeyFlagsLocked(input), 0, GetTickCount(), at};
  if (captured || RectContains(client, at)) {
    msg.lParam = MAKELPARAM(at.x - client.left, at.y - client.top);
    if (buttonDown) {
      auto& last = input.lastClick;
      uint64_t now = KernelMilliseconds();
      bool doubleClick = (w->cls->style & CS_DBLCLKS) && last.valid && last.button == base && last.hwnd == target &&
                         now - last.time <= input.doubleClickTime &&
                         std::abs(at.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(at.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (doubleClick) {
        msg.message = base + 2;  // WM_xBUTTONDOWN to WM_xBUTTONDBLCLK
        last.valid = false;
      } else {
        last = InputState::Click{true, base, target, now, at};
      }
    }
  } else {
    // Over the frame: the non-client message, with where it hit.
    msg.message = base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    bool caption = (w->style & WS_CAPTION) == WS_CAPTION && at.y < client.top;
    bool vscroll = (w->style & WS_VSCROLL) && at.x >= client.right &&
                   at.x < client.right + GetSystemMetrics(SM_CXVSCROLL) && at.y >= client.top && at.y < client.bottom;
    bool hscroll = (w->style & WS_HSCROLL) && at.y >= client.bottom &&
                   at.y < client.bottom + GetSystemMetrics(SM_CYHSCROLL) && at.x >= client.left && at.x < client.right;
    msg.wParam = caption ? HTCAPTION : vscroll ? HTVSCROLL : hscroll ? HTHSCROLL : HTBORDER;
    msg.lParam = MAKELPARAM(at.x, at.y);
  }
  EnqueueInputLocked(*w->queue, QueuedMessage{msg, extraInfo, 0});
}

void MoveCursorLocked(POINT screen, ULONG_PTR extraInfo) {
  InputState& input = TheManager().input;
  input.cursor = ClampToDesktop(screen);
  EnqueueMouseLocked(WM_MOUSEMOVE, false, extraInfo);
}

void InjectButtonInternal(MouseButton button, bool down, POINT screen, ULONG_PTR extraInfo) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  POINT at = ClampToDesktop(screen);
  if (at.x != m.input.cursor.x || at.y != m.input.cursor.y) MoveCursorLocked(at, extraInfo);
  BYTE vk = button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
  UINT base = button == MouseButton::Left ? WM_LBUTTONDOWN : button == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (down) {
    if (!(m.input.async[vk] & 0x80)) m.input.pressedSinceQuery[vk] = true;
    m.input.async[vk] |= 0x80;
  } else {
    m.input.async[vk] &= static_cast<BYTE>(~0x80);
  }
  EnqueueMouseLocked(down ? base : base + 1, down, extraInfo);
}

void InjectWheelInternal(int delta, POINT screen, ULONG_PTR extraInfo) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  POINT at = ClampToDesktop(screen);
  if (at.x != m.input.cursor.x || at.y != m.input.cursor.y) MoveCursorLocked(at, extraInfo);
  auto foreground = FindLocked(m.foreground);
  if (!foreground || !foreground->queue) return;
  ThreadQueue& queue = *foreground->queue;
  HWND target = queue.focus && FindLocked(queue.focus) ? queue.focus : queue.active;
  if (!target || !FindLocked(target)) return;
  MSG msg{target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlagsLocked(m.input), static_cast<SHORT>(delta)),
          MAKELPARAM(at.x, at.y), GetTickCount(), at};
  EnqueueInputLocked(queue, QueuedMessage{msg, extraInfo, 0});
}

}  // namespace

void OnInputRetrieved(const QueuedMessage& message) {
  BYTE* keys = ThreadKeyState();
  const MSG& msg = message.msg;
  BYTE vk = static_cast<BYTE>(msg.wParam);
  BYTE specific = message.specificKey ? message.specificKey : vk;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(msg.lParam & (LPARAM{1} << 30))) {
        keys[specific] ^= 0x01;
        if (specific != vk) keys[vk] ^= 0x01;
      }
      keys[specific] |= 0x80;
      keys[vk] |= 0x80;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      keys[specific] &= static_cast<BYTE>(~0x80);
      if (specific == vk) {
        keys[vk] &= static_cast<BYTE>(~0x80);
      } else {
        SyncGenericKey(keys, vk);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      keys[VK_LBUTTON] |= 0x80;
      break;
    case WM_LBUTTONUP:
      keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      keys[VK_RBUTTON] |= 0x80;
      break;
    case WM_RBUTTONUP:
      keys[VK_RBUTTON] &= static_cast<BYTE>(~0x80);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      keys[VK_MBUTTON] |= 0x80;
      break;
    case WM_MBUTTONUP:
      keys[VK_MBUTTON] &= static_cast<BYTE>(~0x80);
      break;
    default:
      break;
  }
}

bool MouseActivate(const MSG& msg) {
  if (!IsButtonDown(msg.message)) return false;
  HWND top;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(msg.hwnd);
    if (!w || !w->queue) return false;
    top = RootLocked(*w);
    if (w->queue->active == top && m.foreground == top) return false;
  }
  WORD hit = msg.message >= WM_MOUSEFIRST ? HTCLIENT : static_cast<WORD>(msg.wParam);
  LRESULT answer = SendMessage(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                               MAKELPARAM(hit, msg.message));
  if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE, true);
  return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

void ActivateWindow(HWND hwnd, WORD how, bool takeForeground) {
  auto queue = CurrentQueue();
  HWND old;
  std::shared_ptr<ThreadQueue> previousForeground;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || w->threadId != queue->threadId || w->parent || w->destroying) return;
    old = queue->active;
    auto foreground = FindLocked(m.foreground);
    bool ours = foreground && foreground->threadId == queue->threadId;
    bool foregroundMoves = m.foreground != hwnd && (takeForeground || !foreground || ours);
    if (old == hwnd && !foregroundMoves) return;
    queue->active = hwnd;
    if (foregroundMoves) {
      if (foreground && !ours) previousForeground = foreground->queue;
      m.foreground = hwnd;
    }
  }
  if (previousForeground) AddTask(*previousForeground, QueueTask{TaskKind::Deactivate, nullptr});
  if (old == hwnd) return;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!IsWindow(hwnd)) return;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
  // The focus lives inside the active window; whatever kept it elsewhere loses it.
  HWND focus, active;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    focus = queue->focus;
    active = queue->active;
    if (focus && active == hwnd && IsAncestorOrSelfLocked(hwnd, focus)) focus = nullptr;
  }
  if (focus && active == hwnd) SetFocusInternal(nullptr);
}

void DeactivateThread() {
  auto queue = CurrentQueue();
  HWND old, focus;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    old = queue->active;
    focus = queue->focus;
    queue->active = nullptr;
    queue->focus = nullptr;
    if (old && m.foreground == old) m.foreground = nullptr;
  }
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  if (focus && IsWindow(focus)) SendMessage(focus, WM_KILLFOCUS, 0, 0);
}

void RunTask(const QueueTask& task) {
  switch (task.kind) {
    case TaskKind::Activate:
      ActivateWindow(task.hwnd, WA_ACTIVE, true);
      break;
    case TaskKind::Deactivate: {
      bool stillForeground;
      {
        Manager& m = TheManager();
        std::lock_guard guard(m.lock);
        auto foreground = FindLocked(m.foreground);
        stillForeground = foreground && foreground->threadId == GetCurrentThreadId();
      }
      if (!stillForeground) DeactivateThread();
      break;
    }
  }
}

HWND SetFocusInternal(HWND hwnd) {
  auto queue = CurrentQueue();
  if (!hwnd) {
    HWND old;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      old = queue->focus;
      queue->focus = nullptr;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  HWND top, previous;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->threadId != queue->threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    top = RootLocked(*w);
    previous = queue->focus;
  }
  if (GetActiveWindow() != top) ActivateWindow(top, WA_ACTIVE);
  HWND old;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    if (!FindLocked(hwnd)) return previous;
    old = queue->focus;
    if (old == hwnd) return previous;
    queue->focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

}  // namespace platform::wm

namespace platform {

void InjectKey(BYTE virtualKey, bool down, ULONG_PTR extraInfo) {
  wm::InjectKeyInternal(virtualKey, 0, false, down, extraInfo);
}

void InjectMouseMove(POINT screen) {
  wm::Manager& m = wm::TheManager();
  std::lock_guard guard(m.lock);
  wm::MoveCursorLocked(screen, 0);
}

void InjectMouseButton(MouseButton button, bool down, POINT screen) {
  wm::InjectButtonInternal(button, down, screen, 0);
}

void InjectMouseWheel(int delta, POINT screen) { wm::InjectWheelInternal(delta, screen, 0); }

void BroadcastSysColorChange() { SendNotifyMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0); }

void ResetInputState() {
  {
    wm::Manager& m = wm::TheManager();
    std::lock_guard guard(m.lock);
    std::fill(std::begin(m.input.async), std::end(m.input.async), BYTE{0});
    std::fill(std::begin(m.input.pressedSinceQuery), std::end(m.input.pressedSinceQuery), false);
    m.input.cursor = POINT{wm::kDesktopWidth / 2, wm::kDesktopHeight / 2};
    m.input.lastClick = wm::InputState::Click{};
    m.input.doubleClickTime = wm::kDefaultDoubleClickTime;
    m.input.cursorHandle = nullptr;
    m.input.showCount = 0;
  }
  BYTE* keys = wm::ThreadKeyState();
  std::fill(keys, keys + 256, BYTE{0});
}

}  // namespace platform

using namespace platform;
using namespace platform::wm;

HWND GetForegroundWindow() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return FindLocked(m.foreground) ? m.foreground : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top;
  std::shared_ptr<ThreadQueue> target, previous;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || !w->queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    top = RootLocked(*w);
    target = FindLocked(top)->queue;
    if (target->threadId != GetCurrentThreadId()) {
      auto foreground = FindLocked(m.foreground);
      if (foreground && foreground->queue != target) previous = foreground->queue;
      m.foreground = top;
    }
  }
  if (target->threadId == GetCurrentThreadId()) {
    ActivateWindow(top, WA_ACTIVE, true);
    return TRUE;
  }
  // The window's own thread activates it, the next time it looks at its queue.
  AddTask(*target, QueueTask{TaskKind::Activate, top});
  if (previous) AddTask(*previous, QueueTask{TaskKind::Deactivate, nullptr});
  return TRUE;
}

HWND GetActiveWindow() {
  auto queue = CurrentQueue();
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return FindLocked(queue->active) ? queue->active : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = GetActiveWindow();
  if (!hwnd) {
    DeactivateThread();
    return previous;
  }
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w || w->threadId != GetCurrentThreadId()) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    hwnd = RootLocked(*w);
  }
  ActivateWindow(hwnd, WA_ACTIVE);
  return previous;
}

HWND GetFocus() {
  auto queue = CurrentQueue();
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return FindLocked(queue->focus) ? queue->focus : nullptr;
}

HWND SetFocus(HWND hwnd) { return SetFocusInternal(hwnd); }

HWND GetCapture() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(m.capture);
  return w && w->threadId == GetCurrentThreadId() ? m.capture : nullptr;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  bool oldOurs;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = m.capture;
    auto previous = FindLocked(old);
    oldOurs = previous && previous->threadId == GetCurrentThreadId();
    m.capture = hwnd;
  }
  if (old && old != hwnd && IsWindow(old)) {
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return oldOurs ? old : nullptr;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(m.capture);
    if (!w || w->threadId != GetCurrentThreadId()) {
      if (!w) m.capture = nullptr;
      return TRUE;
    }
    old = m.capture;
    m.capture = nullptr;
  }
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  BYTE state = ThreadKeyState()[virtualKey & 0xFF];
  return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  int vk = virtualKey & 0xFF;
  bool pressed = m.input.pressedSinceQuery[vk];
  m.input.pressedSinceQuery[vk] = false;
  return static_cast<SHORT>(((m.input.async[vk] & 0x80) ? 0x8000 : 0) | (pressed ? 1 : 0));
}

BOOL GetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  std::copy(ThreadKeyState(), ThreadKeyState() + 256, keyState);
  return TRUE;
}

BOOL SetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  std::copy(keyState, keyState + 256, ThreadKeyState());
  return TRUE;
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
  InjectKeyInternal(virtualKey, scanCode, (flags & KEYEVENTF_EXTENDEDKEY) != 0, !(flags & KEYEVENTF_KEYUP),
                    extraInfo);
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo) {
  POINT at;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    at = m.input.cursor;
    if (flags & MOUSEEVENTF_MOVE) {
      if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute positions are 0..65535 across the screen.
        at.x = static_cast<LONG>((uint64_t{dx & 0xFFFF} * kDesktopWidth) >> 16);
        at.y = static_cast<LONG>((uint64_t{dy & 0xFFFF} * kDesktopHeight) >> 16);
      } else {
        at.x += static_cast<LONG>(dx);
        at.y += static_cast<LONG>(dy);
      }
      MoveCursorLocked(at, extraInfo);
      at = m.input.cursor;
    }
  }
  if (flags & MOUSEEVENTF_LEFTDOWN) InjectButtonInternal(MouseButton::Left, true, at, extraInfo);
  if (flags & MOUSEEVENTF_LEFTUP) InjectButtonInternal(MouseButton::Left, false, at, extraInfo);
  if (flags & MOUSEEVENTF_RIGHTDOWN) InjectButtonInternal(MouseButton::Right, true, at, extraInfo);
  if (flags & MOUSEEVENTF_RIGHTUP) InjectButtonInternal(MouseButton::Right, false, at, extraInfo);
  if (flags & MOUSEEVENTF_MIDDLEDOWN) InjectButtonInternal(MouseButton::Middle, true, at, extraInfo);
  if (flags & MOUSEEVENTF_MIDDLEUP) InjectButtonInternal(MouseButton::Middle, false, at, extraInfo);
  if (flags & MOUSEEVENTF_WHEEL) InjectWheelInternal(static_cast<int>(data), at, extraInfo);
}

UINT SendInput(UINT count, LPINPUT inputs, int size) {
  if (!inputs || size != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (UINT i = 0; i < count; ++i) {
    const INPUT& in = inputs[i];
    if (in.type == INPUT_KEYBOARD) {
      keybd_event(static_cast<BYTE>(in.ki.wVk), static_cast<BYTE>(in.ki.wScan), in.ki.dwFlags, in.ki.dwExtraInfo);
    } else if (in.type == INPUT_MOUSE) {
      mouse_event(in.mi.dwFlags, static_cast<DWORD>(in.mi.dx), static_cast<DWORD>(in.mi.dy), in.mi.mouseData,
                  in.mi.dwExtraInfo);
    } else {
      SetLastError(ERROR_NOT_SUPPORTED);
      return i;
    }
  }
  return count;
}

UINT GetDoubleClickTime() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return m.input.doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  m.input.doubleClickTime = milliseconds ? milliseconds : kDefaultDoubleClickTime;
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  *point = m.input.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InjectMouseMove(POINT{x, y});
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  HCURSOR previous = m.input.cursorHandle;
  m.input.cursorHandle = cursor;
  return previous;
}

HCURSOR GetCursor() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return m.input.cursorHandle;
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name) || reinterpret_cast<uintptr_t>(name) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(name));
}

int ShowCursor(BOOL show) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return show ? ++m.input.showCount : --m.input.showCount;
}
