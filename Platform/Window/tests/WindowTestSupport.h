// What the window manager's tests share: a window class whose procedure each test gives per
// window, a thread with a message loop, and a fixture with a fresh root and a test driver.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/ThreadQueues.h"
#include "Platform/Window/WindowManager.h"

inline constexpr LPCWSTR kTestClass = u"TestWindow";
inline constexpr LPCWSTR kDoubleClickClass = u"TestDoubleClickWindow";
inline constexpr LPCWSTR kBrushClass = u"TestBrushWindow";
inline constexpr LPCWSTR kDialogClass = u"TestDialogWindow";
inline const HBRUSH kClassBrush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x5A5A0));

// What a test window does with a message: true when it handled it, with `result` set. A window
// may outlive the handler it was made with (the fixture destroys what a test leaves): from then
// on the window falls back to DefWindowProc.
class Handler {
 public:
  using Function = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;
  Handler() { Live(this, true); }
  template <typename F>
  Handler(F function) : m_function(std::move(function)) {
    Live(this, true);
  }
  ~Handler() { Live(this, false); }
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

  // Calls the handler of a window, if it still exists.
  static bool Call(Handler* handler, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!handler || !Live(handler, std::nullopt)) return false;
    return handler->m_function && handler->m_function(hwnd, message, wParam, lParam, result);
  }

 private:
  static bool Live(Handler* handler, std::optional<bool> add) {
    static std::mutex lock;
    static std::set<Handler*> live;
    std::lock_guard guard(lock);
    if (add) {
      if (*add) {
        live.insert(handler);
      } else {
        live.erase(handler);
      }
    }
    return live.count(handler) != 0;
  }

  Function m_function;
};

// The procedure of the test classes: the Handler given through CreateWindowEx's last parameter
// answers first, DefWindowProc the rest.
inline LRESULT HandlerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (Handler::Call(handler, hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

inline void RegisterTestClasses() {
  struct ClassParams {
    LPCWSTR name;
    UINT style;
    HBRUSH brush;
    int extra;
  } classes[] = {{kTestClass, 0, nullptr, 16},
               {kDoubleClickClass, CS_DBLCLKS, nullptr, 0},
               {kBrushClass, 0, kClassBrush, 0},
               {kDialogClass, 0, nullptr, DLGWINDOWEXTRA}};
  for (const ClassParams& s : classes) {
    WNDCLASS wc{};
    wc.style = s.style;
    wc.lpfnWndProc = &HandlerProc;
    wc.cbWndExtra = s.extra;
    wc.hbrBackground = s.brush;
    wc.lpszClassName = s.name;
    RegisterClass(&wc);  // once per process; later calls find it there
  }
}

struct WindowParams {
  DWORD style = WS_VISIBLE;
  RECT rect{0, 0, 100, 100};
  HWND parent = nullptr;
  Handler* handler = nullptr;
  int id = 0;
  LPCWSTR className = kTestClass;
  DWORD exStyle = 0;
  LPCWSTR text = u"";
};

inline HWND MakeWindow(const WindowParams& p) {
  return CreateWindowEx(p.exStyle, p.className, p.text, p.style, p.rect.left, p.rect.top, p.rect.right - p.rect.left,
                        p.rect.bottom - p.rect.top, p.parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(p.id)), nullptr, p.handler);
}

// A handler that logs every message into `log` and leaves it to the default.
inline Handler LogInto(platform::MessageLog& log) {
  return Handler([&log](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    log.Add(platform::RecordedMessage{hwnd, message, wParam, lParam});
    return false;
  });
}

// Waits in real time, bounded, for a condition that another thread makes true.
inline bool Eventually(const std::function<bool()>& condition, int realMilliseconds = 20000) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
  while (!condition()) {
    uint64_t seen = platform::QueueActivity();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    platform::WaitForQueueActivity(seen, 20);
  }
  return true;
}

// A thread with a message loop: runs `setUp` there, then GetMessage/TranslateMessage/
// DispatchMessage until WM_QUIT, or `instead` in place of the loop when given.
class UiThread {
 public:
  explicit UiThread(std::function<void()> setUp, std::function<void()> instead = nullptr)
      : m_setUp(std::move(setUp)),
        m_instead(std::move(instead)),
        m_thread([this] {
          m_id.store(GetCurrentThreadId());
          MSG msg;
          PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
          if (m_setUp) m_setUp();
          m_ready.store(true);
          if (m_instead) {
            m_instead();
            return DWORD{0};
          }
          while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
          }
          return DWORD{0};
        }) {
    Eventually([this] { return m_ready.load(); });
  }
  ~UiThread() {
    PostThreadMessage(m_id.load(), WM_QUIT, 0, 0);
    m_thread.Join();
  }
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  DWORD id() const { return m_id.load(); }
  bool Join() { return m_thread.Join(); }
  // True once the thread waits in its message loop with nothing left to do.
  bool WaitIdle() {
    return Eventually([this] {
      auto state = platform::ThreadQueueState(id());
      return !state.exists || (state.waiting && !state.pending);
    });
  }

 private:
  std::function<void()> m_setUp;
  std::function<void()> m_instead;
  std::atomic<DWORD> m_id{0};
  std::atomic<bool> m_ready{false};
  TestThread m_thread;
};

// Every test gets a fresh system root (so that its windows meet no other program's) and a
// driver on a manual clock.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { RegisterTestClasses(); }

  HWND Make(WindowParams params) {
    HWND hwnd = MakeWindow(params);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
};
