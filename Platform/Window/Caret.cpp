// The caret of a thread. Nothing blinks: the owner draws a steady bar where the caret shows, and
// every change invalidates the old and the new place so that the next paint shows it right.
#include <atomic>

#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowManager.h"

namespace {

struct Caret {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT position{0, 0};
  int hidden = 1;  // ShowCaret and HideCaret nest
};

thread_local Caret t_caret;
std::atomic<UINT> g_blinkTime{530};

bool Owned() { return t_caret.owner && IsWindow(t_caret.owner); }

void InvalidateCaret() {
  if (!Owned() || t_caret.hidden > 0) return;
  RECT rect{t_caret.position.x, t_caret.position.y, t_caret.position.x + t_caret.width,
            t_caret.position.y + t_caret.height};
  InvalidateRect(t_caret.owner, &rect, FALSE);
}

bool Matches(HWND hwnd) { return Owned() && (!hwnd || hwnd == t_caret.owner); }

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DestroyCaret();
  t_caret.owner = hwnd;
  t_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  t_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  t_caret.position = POINT{0, 0};
  t_caret.hidden = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!t_caret.owner) return FALSE;
  InvalidateCaret();
  t_caret = Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!Matches(hwnd) || t_caret.hidden == 0) return FALSE;
  if (--t_caret.hidden == 0) InvalidateCaret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!Matches(hwnd)) return FALSE;
  InvalidateCaret();
  ++t_caret.hidden;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!Owned()) return FALSE;
  if (t_caret.position.x == x && t_caret.position.y == y) return TRUE;
  InvalidateCaret();
  t_caret.position = POINT{x, y};
  InvalidateCaret();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point || !Owned()) return FALSE;
  *point = t_caret.position;
  return TRUE;
}

UINT GetCaretBlinkTime() { return g_blinkTime; }

BOOL SetCaretBlinkTime(UINT milliseconds) {
  g_blinkTime = milliseconds;
  return TRUE;
}

namespace platform {

bool VisibleCaret(HWND hwnd, RECT* rect) {
  if (!hwnd || hwnd != t_caret.owner || t_caret.hidden > 0 || !IsWindow(hwnd)) return false;
  if (rect) {
    *rect = RECT{t_caret.position.x, t_caret.position.y, t_caret.position.x + t_caret.width,
                 t_caret.position.y + t_caret.height};
  }
  return true;
}

}  // namespace platform
