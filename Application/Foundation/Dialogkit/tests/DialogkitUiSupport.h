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

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    m_owner.Make();
  }
  ~UiTest() override {
    if (m_owner.m_hWnd) m_owner.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  // Steps that press a key, or several steps one after the other.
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

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CScriptOwner m_owner;
};

}  // namespace dialogkit_test
