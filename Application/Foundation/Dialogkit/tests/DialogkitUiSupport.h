// What the tests of the message boxes share: a fresh root, the test driver on a manual clock, a
// 24-bit screen, and an owner window that runs one step of a script each time a modal loop of
// one of its boxes goes idle (pressing one key per step, since input takes its window when it
// is injected).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace dialogkit_test {

inline void Press(BYTE vk) {
  platform::InjectKey(vk, true);
  platform::InjectKey(vk, false);
}

// The owner of the boxes under test. A script step gets the box whose loop went idle; when the
// script runs out, the box is ended with -2 so that no test waits for ever.
class CScriptOwner : public CWnd {
 public:
  using Step = std::function<void(HWND box)>;
  std::vector<Step> script;
  size_t step = 0;
  int repaints = 0;

  BOOL Make() {
    return CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERIDLE) {
      HWND box = reinterpret_cast<HWND>(lParam);
      if (step < script.size()) {
        script[step++](box);
        // Another idle turn comes after the step, whatever it did.
        ::PostMessage(box, WM_NULL, 0, 0);
      } else if (CWnd* wnd = CWnd::FromHandlePermanent(box)) {
        wnd->EndModalLoop(-2);
      }
      return 0;
    }
    if (message == WM_PAINT) ++repaints;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The boxes of the calling thread that are up: top-level dialogs, topmost first.
template <class Box>
std::vector<Box*> BoxesUp() {
  std::vector<Box*> boxes;
  for (HWND hwnd = ::GetTopWindow(nullptr); hwnd; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(hwnd)) continue;
    if (auto* box = dynamic_cast<Box*>(CWnd::FromHandlePermanent(hwnd))) boxes.push_back(box);
  }
  return boxes;
}

inline COLORREF ScreenPixel(POINT point) {
  HDC screen = ::GetDC(nullptr);
  COLORREF colour = ::GetPixel(screen, point.x, point.y);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

// Pixels of `colour` on the screen inside `rect` (screen coordinates).
inline int CountPixels(const RECT& rect, COLORREF colour) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) count += ScreenPixel(POINT{x, y}) == colour;
  return count;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    m_owner.Make();
    // Boxes without an owner of their own go to the thread's main window.
    m_thread.m_pMainWnd = &m_owner;
  }
  ~UiTest() override {
    m_thread.m_pMainWnd = nullptr;
    if (m_owner.m_hWnd) m_owner.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  void Script(std::vector<CScriptOwner::Step> steps) {
    m_owner.script = std::move(steps);
    m_owner.step = 0;
  }

 public:
  // Steps that press or release a key.
  static CScriptOwner::Step Key(BYTE vk) {
    return [vk](HWND) { Press(vk); };
  }
  // A step that waits for the box's controls to paint: the first idle comes before them.
  static CScriptOwner::Step Settle() {
    return [](HWND) {};
  }
  static CScriptOwner::Step KeyDown(BYTE vk) {
    return [vk](HWND) { platform::InjectKey(vk, true); };
  }
  static CScriptOwner::Step KeyUp(BYTE vk) {
    return [vk](HWND) { platform::InjectKey(vk, false); };
  }

 protected:

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWinThread m_thread;
  CScriptOwner m_owner;
};

}  // namespace dialogkit_test
