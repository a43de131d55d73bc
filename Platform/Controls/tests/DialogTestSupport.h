// What the dialog manager's tests share: small control classes that answer the dialog manager
// the way the standard controls do (WM_GETDLGCODE, BM_* check and style), a modal dialog run on
// a thread of its own so that a test can type into it, and a fixture with a fresh root and a
// test driver.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "Platform/Controls.h"
#include "Platform/Window/tests/WindowTestSupport.h"

inline constexpr LPCWSTR kTestButton = u"TestButton";
inline constexpr LPCWSTR kTestEdit = u"TestEdit";
inline constexpr LPCWSTR kTestLabel = u"TestLabel";

// A button: push buttons say whether they are the default one, check boxes and radio buttons
// keep their check; BM_CLICK notifies the parent (and checks an automatic radio button).
inline LRESULT TestButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case BM_SETSTYLE:
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~DWORD{BS_TYPEMASK}) | (wParam & BS_TYPEMASK)));
      return 0;
    case BM_GETCHECK:
      return GetWindowLongPtr(hwnd, 0);
    case BM_SETCHECK:
      SetWindowLongPtr(hwnd, 0, static_cast<LONG_PTR>(wParam));
      return 0;
    case BM_CLICK:
      if (type == BS_AUTORADIOBUTTON) SetWindowLongPtr(hwnd, 0, BST_CHECKED);
      SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                  reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_SETFONT:
      SetWindowLongPtr(hwnd, 8, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtr(hwnd, 8);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// An edit: wants characters, selects all when tabbed into, and a multi-line one wants every key.
inline LRESULT TestEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             ((GetWindowLong(hwnd, GWL_STYLE) & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case EM_SETSEL:
      SetWindowLongPtr(hwnd, 0, GetWindowLongPtr(hwnd, 0) + 1);  // how often
      return 0;
    case WM_CHAR: {
      WCHAR text[64] = {};
      GetWindowText(hwnd, text, 62);
      std::u16string typed = std::u16string(text) + static_cast<char16_t>(wParam);
      SetWindowText(hwnd, typed.c_str());
      return 0;
    }
    case WM_SETFONT:
      SetWindowLongPtr(hwnd, 8, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtr(hwnd, 8);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

inline LRESULT TestLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return TestButtonProc(hwnd, message == WM_GETDLGCODE ? WM_NULL : message, wParam, lParam);
}

inline void RegisterControlClass(LPCWSTR name, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = 16;
  wc.lpszClassName = name;
  RegisterClass(&wc);  // once per process; later calls find it there
}

// Message boxes are made of the standard button and static classes; where this library has
// none yet, the test classes stand in for them under their names.
inline void RegisterControlClasses() {
  RegisterControlClass(kTestButton, &TestButtonProc);
  RegisterControlClass(kTestEdit, &TestEditProc);
  RegisterControlClass(kTestLabel, &TestLabelProc);
  WNDCLASS existing;
  if (!GetClassInfo(nullptr, u"Button", &existing)) RegisterControlClass(u"Button", &TestButtonProc);
  if (!GetClassInfo(nullptr, u"Static", &existing)) RegisterControlClass(u"Static", &TestLabelProc);
}

// A modal dialog (or anything modal) run on a thread of its own; the test types into it
// through the driver and reads the result once it returned. The thread goes on with a message
// loop of its own afterwards.
class ModalThread {
 public:
  ModalThread(platform::WindowTestDriver& driver, std::function<INT_PTR()> run)
      : m_run(std::move(run)), m_ui(nullptr, [this] {
          m_result = m_run();
          MSG msg;
          m_quitReposted = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
          m_done = true;
          // The thread's windows stay until the test ends.
          while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
          }
        }) {
    driver.RegisterThread(m_ui.id());
  }
  DWORD id() const { return m_ui.id(); }
  bool Done() const { return m_done.load(); }
  // Waits (bounded, in real time) for the modal call to return.
  bool Finish() { return Eventually([this] { return m_done.load(); }); }
  INT_PTR Result() const { return m_result.load(); }
  bool QuitReposted() const { return m_quitReposted.load(); }

 private:
  std::function<INT_PTR()> m_run;
  std::atomic<INT_PTR> m_result{-100};
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_quitReposted{false};
  UiThread m_ui;
};

class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture() { RegisterControlClasses(); }

  // Waits until a window with this text exists and every thread is idle.
  HWND WaitFor(LPCWSTR text) {
    HWND found = nullptr;
    Eventually([&] { return (found = m_driver.FindByText(text)) != nullptr; });
    m_driver.PumpUntilIdle();
    return found;
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
};
