#include <map>
#include <string>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class FocusCaptureTest : public WindowTest {
 protected:
  // Logs the focus, activation and capture messages of every window made with it, by name.
  struct Journal {
    std::vector<std::string> lines;
    std::map<HWND, std::string> names;
    Handler handler{[this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
      auto name = [&](uintptr_t h) {
        auto it = names.find(reinterpret_cast<HWND>(h));
        return h == 0 ? std::string("null") : it == names.end() ? std::string("?") : it->second;
      };
      switch (message) {
        case WM_SETFOCUS:
          lines.push_back(names[hwnd] + " setfocus from " + name(wParam));
          break;
        case WM_KILLFOCUS:
          lines.push_back(names[hwnd] + " killfocus to " + name(wParam));
          break;
        case WM_ACTIVATE:
          lines.push_back(names[hwnd] + " activate " + std::to_string(LOWORD(wParam)) + " other " +
                          name(static_cast<uintptr_t>(lParam)));
          break;
        case WM_NCACTIVATE:
          lines.push_back(names[hwnd] + " ncactivate " + std::to_string(wParam));
          break;
        case WM_CAPTURECHANGED:
          lines.push_back(names[hwnd] + " capturechanged to " + name(static_cast<uintptr_t>(lParam)));
          break;
        case WM_DESTROY:
          lines.push_back(names[hwnd] + " destroy");
          break;
        default:
          break;
      }
      return false;
    }};
    HWND Make(const std::string& name, WindowParams params) {
      params.handler = &handler;
      HWND hwnd = MakeWindow(params);
      names[hwnd] = name;
      return hwnd;
    }
  };
};

TEST_F(FocusCaptureTest, FocusMovesWithKillAndSetNamingTheOtherWindow) {
  Journal j;
  HWND top = j.Make("T", {WS_VISIBLE, {0, 0, 300, 300}});
  HWND e1 = j.Make("E1", {WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, top});
  HWND e2 = j.Make("E2", {WS_CHILD | WS_VISIBLE, {0, 30, 50, 50}, top});
  EXPECT_EQ(GetFocus(), top) << "an activated window takes the focus";
  j.lines.clear();
  EXPECT_EQ(SetFocus(e1), top);
  EXPECT_EQ(SetFocus(e2), e1);
  EXPECT_EQ(SetFocus(e2), e2) << "no change, no messages";
  EXPECT_EQ(SetFocus(nullptr), e2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"T killfocus to E1", "E1 setfocus from T", "E1 killfocus to E2",
                                               "E2 setfocus from E1", "E2 killfocus to null"}));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusCaptureTest, ActivationDeactivatesTheOldWindowFirst) {
  Journal j;
  HWND one = j.Make("A", {WS_VISIBLE, {0, 0, 100, 100}});
  HWND child = j.Make("C", {WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, one});
  SetFocus(child);
  HWND two = j.Make("B", {WS_VISIBLE, {50, 50, 150, 150}});
  EXPECT_EQ(GetActiveWindow(), two) << "showing a top-level window activates it";
  SetActiveWindow(one);
  SetFocus(child);
  j.lines.clear();
  EXPECT_EQ(SetActiveWindow(two), one);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A ncactivate 0", "A activate 0 other B", "B ncactivate 1",
                                               "B activate 1 other A", "C killfocus to B", "B setfocus from C"}));
  EXPECT_EQ(GetForegroundWindow(), two);
  EXPECT_EQ(GetTopWindow(nullptr), two) << "the active window comes to the top";
}

TEST_F(FocusCaptureTest, CaptureChangesAreAnnounced) {
  Journal j;
  HWND a = j.Make("A", {WS_VISIBLE, {0, 0, 100, 100}});
  HWND b = j.Make("B", {WS_VISIBLE, {200, 0, 300, 100}});
  j.lines.clear();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"A capturechanged to B", "B capturechanged to null"}));

  // Another thread neither sees nor releases this thread's capture.
  SetCapture(a);
  HWND seen = a;
  TestThread other([&] {
    seen = GetCapture();
    ReleaseCapture();
    return DWORD{0};
  });
  ASSERT_TRUE(other.Join());
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(GetCapture(), a);
  ReleaseCapture();
}

TEST_F(FocusCaptureTest, DestroyingAWindowGivesUpItsFocusAndCapture) {
  Journal j;
  HWND top = j.Make("T", {WS_VISIBLE, {0, 0, 300, 300}});
  HWND child = j.Make("C", {WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top});
  SetFocus(child);
  SetCapture(child);
  j.lines.clear();
  DestroyWindow(child);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"C capturechanged to null", "C killfocus to null", "C destroy"}));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);

  j.lines.clear();
  HWND popup = j.Make("P", {WS_POPUP | WS_VISIBLE, {10, 10, 50, 50}, top});
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), top) << "the owner takes over";
}

TEST_F(FocusCaptureTest, MouseMessagesCarryClientPointsAndKeyFlags) {
  HWND top = Make({WS_VISIBLE | WS_BORDER, {100, 100, 400, 300}});
  HWND child = Make({WS_CHILD | WS_VISIBLE, {10, 10, 110, 60}, top});
  auto log = m_driver.Record(child);
  auto topLog = m_driver.Record(top);
  m_driver.Click(POINT{100 + 1 + 10 + 5, 100 + 1 + 10 + 7});
  EXPECT_EQ(log->Messages({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(log->Last(WM_LBUTTONDOWN).lParam, MAKELPARAM(5, 7));
  EXPECT_EQ(log->Last(WM_LBUTTONDOWN).wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(log->Last(WM_LBUTTONUP).wParam, 0u);

  m_driver.KeyDown(VK_SHIFT);
  m_driver.Click(POINT{120, 120}, platform::MouseButton::Right);
  EXPECT_EQ(log->Last(WM_RBUTTONDOWN).wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
  m_driver.KeyUp(VK_SHIFT);

  // On the frame, the non-client message with where it hit, in screen coordinates.
  m_driver.Click(POINT{100, 150});
  EXPECT_EQ(topLog->Last(WM_NCLBUTTONDOWN).wParam, static_cast<WPARAM>(HTBORDER));
  EXPECT_EQ(topLog->Last(WM_NCLBUTTONDOWN).lParam, MAKELPARAM(100, 150));

  // With the capture, everything goes to the capturing window, even from outside it.
  SetCapture(child);
  log->Clear();
  m_driver.MoveTo(POINT{50, 40});
  POINT expected{50, 40};
  ScreenToClient(child, &expected);
  EXPECT_EQ(expected.x, 50 - 111);
  EXPECT_EQ(GET_X_LPARAM(log->Last(WM_MOUSEMOVE).lParam), expected.x) << "negative, left of the window";
  EXPECT_EQ(GET_Y_LPARAM(log->Last(WM_MOUSEMOVE).lParam), expected.y);
  ReleaseCapture();
}

TEST_F(FocusCaptureTest, DoubleClicksNeedTheClassStyleAndAQuickCloseSecondClick) {
  HWND plain = Make({WS_VISIBLE, {0, 0, 200, 200}});
  HWND doubles = Make({WS_VISIBLE, {300, 0, 500, 200}, nullptr, nullptr, 0, kDoubleClickClass});
  auto plainLog = m_driver.Record(plain);
  auto doubleLog = m_driver.Record(doubles);
  struct Case {
    const char* what;
    HWND hwnd;
    std::shared_ptr<platform::MessageLog> log;
    POINT first, second;
    DWORD delay;
    bool doubleClick;
  } cases[] = {
      {"quick and close", doubles, doubleLog, {400, 100}, {401, 99}, 100, true},
      {"exactly in time", doubles, doubleLog, {400, 100}, {400, 100}, 500, true},
      {"too slow", doubles, doubleLog, {400, 100}, {400, 100}, 501, false},
      {"too far", doubles, doubleLog, {400, 100}, {403, 100}, 10, false},
      {"no CS_DBLCLKS", plain, plainLog, {100, 100}, {100, 100}, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_driver.Advance(1000, 1000);  // forget earlier clicks
    c.log->Clear();
    m_driver.Click(c.first);
    m_driver.Advance(c.delay, c.delay);
    m_driver.Click(c.second);
    EXPECT_EQ(c.log->Messages({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.doubleClick ? UINT{WM_LBUTTONDBLCLK} : UINT{WM_LBUTTONDOWN},
                                 WM_LBUTTONUP}));
  }
  // A third click starts over.
  doubleLog->Clear();
  m_driver.DoubleClick(POINT{400, 100});
  m_driver.Click(POINT{400, 100});
  EXPECT_EQ(doubleLog->Messages({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(FocusCaptureTest, AClickActivatesItsTopLevelWindow) {
  Journal j;
  HWND back = j.Make("Back", {WS_VISIBLE, {0, 0, 200, 200}});
  HWND front = j.Make("Front", {WS_VISIBLE, {300, 0, 500, 200}});
  HWND button = j.Make("Button", {WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, back});
  auto log = m_driver.Record(button);
  EXPECT_EQ(GetActiveWindow(), front);
  j.lines.clear();
  m_driver.Click(POINT{20, 20});
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_EQ(log->Messages({WM_MOUSEACTIVATE, WM_LBUTTONDOWN}), (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
  EXPECT_EQ(j.lines[0], "Front ncactivate 0");
  EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "Back activate 2 other Front"), j.lines.end())
      << "WA_CLICKACTIVE";
}

TEST_F(FocusCaptureTest, DisabledWindowsSwallowOrPassOnTheMouse) {
  HWND top = Make({WS_VISIBLE, {0, 0, 200, 200}});
  HWND child = Make({WS_CHILD | WS_VISIBLE | WS_DISABLED, {10, 10, 60, 60}, top});
  HWND blocked = Make({WS_VISIBLE | WS_DISABLED, {300, 0, 400, 100}});
  auto topLog = m_driver.Record(top);
  auto childLog = m_driver.Record(child);
  auto blockedLog = m_driver.Record(blocked);
  m_driver.Click(POINT{20, 20});
  EXPECT_EQ(childLog->Count(WM_LBUTTONDOWN), 0u);
  EXPECT_EQ(topLog->Count(WM_LBUTTONDOWN), 1u) << "the parent gets what a disabled child lets through";
  EXPECT_EQ(topLog->Last(WM_LBUTTONDOWN).lParam, MAKELPARAM(20, 20));
  m_driver.Click(POINT{350, 50});
  EXPECT_EQ(blockedLog->Count(WM_LBUTTONDOWN), 0u) << "a disabled window, as behind a modal dialog";
}

TEST_F(FocusCaptureTest, TheWheelTurnsForTheFocusWindowAndRisesToItsParent) {
  HWND top = Make({WS_VISIBLE, {0, 0, 300, 300}});
  HWND list = Make({WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, top});
  auto topLog = m_driver.Record(top);
  auto listLog = m_driver.Record(list);
  SetFocus(list);
  m_driver.Wheel(POINT{250, 250}, -2);
  EXPECT_EQ(listLog->Count(WM_MOUSEWHEEL), 1u) << "the focus window, wherever the cursor is";
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(listLog->Last(WM_MOUSEWHEEL).wParam), -240);
  EXPECT_EQ(listLog->Last(WM_MOUSEWHEEL).lParam, MAKELPARAM(250, 250));
  EXPECT_EQ(topLog->Count(WM_MOUSEWHEEL), 1u) << "passed up by DefWindowProc";
}

TEST_F(FocusCaptureTest, MouseEventAndSendInputMoveTheCursorLikeTheHardware) {
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 800, 600}});
  auto log = m_driver.Record(hwnd);
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 16384, 0, 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 400);
  EXPECT_EQ(p.y, 150);
  mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(-10), 5, 0, 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 390);
  EXPECT_EQ(p.y, 155);
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_KEYBOARD;
  inputs[1].ki.wVk = 'Z';
  EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
  EXPECT_EQ(SendInput(1, inputs, sizeof(INPUT) - 1), 0u);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(log->Messages({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN}),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN}))
      << "moves waiting in the queue fold into one";
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  keybd_event('Z', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(FocusCaptureTest, CursorsAreIdentitiesOnly) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(arrow), 32512u);
  EXPECT_EQ(LoadCursor(nullptr, u"named"), nullptr);
  HCURSOR previous = SetCursor(arrow);
  EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_WAIT)), arrow);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  SetCursor(previous);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  SetCursorPos(900, -5);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 799) << "kept on the screen";
  EXPECT_EQ(p.y, 0);
}

}  // namespace
