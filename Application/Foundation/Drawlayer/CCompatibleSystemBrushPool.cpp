#include "Application/Foundation/Drawlayer/CCompatibleSystemBrushPool.h"

#include <atomic>

#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace {

constexpr int kWindowId = 1000;
// The "STATIC" class's own procedure, which every message goes on to.
std::atomic<WNDPROC> g_staticProc{nullptr};

LRESULT CALLBACK ColourChangeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    if (auto* pool = reinterpret_cast<CCompatibleSystemBrushPool*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))) {
      pool->OnSysColorChange();
    }
  }
  return CallWindowProc(g_staticProc.load(), hwnd, message, wParam, lParam);
}

}  // namespace

CCompatibleSystemBrushPool::CCompatibleSystemBrushPool() {
  m_window = CreateWindowEx(0, u"STATIC", u"Window used to get system color changes messages", WS_POPUP, 0, 0, 0, 0,
                            nullptr, reinterpret_cast<HMENU>(static_cast<intptr_t>(kWindowId)), nullptr, nullptr);
  if (!m_window) return;
  SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColourChangeProc)));
  WNDPROC expected = nullptr;
  g_staticProc.compare_exchange_strong(expected, previous);
}

CCompatibleSystemBrushPool::~CCompatibleSystemBrushPool() {
  if (!m_window) return;
  // The window forgets the pool first: a window of another thread is closed by that thread later.
  SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
  if (!DestroyWindow(m_window)) PostMessage(m_window, WM_CLOSE, 0, 0);
}

void CCompatibleSystemBrushPool::OnSysColorChange() {
  for (Entry& entry : m_entries) {
    if (entry.references >= 0) entry.object->OnSysColorChange();
  }
}
