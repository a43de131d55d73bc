#include <atomic>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class KeyboardTest : public WindowTest {
 protected:
  // A visible top-level window with the focus.
  HWND Focused(Handler* handler = nullptr) {
    HWND hwnd = Make({WS_VISIBLE, {10, 10, 200, 200}, nullptr, handler});
    EXPECT_EQ(GetFocus(), hwnd);
    return hwnd;
  }
};

LPARAM RepeatCount(LPARAM lParam) { return lParam & 0xFFFF; }
bool Previous(LPARAM lParam) { return (lParam >> 30) & 1; }
bool Transition(LPARAM lParam) { return (lParam >> 31) & 1; }

TEST_F(KeyboardTest, AHeldKeyRepeatsWithTheRightBits) {
  HWND hwnd = Focused();
  auto log = m_driver.Record(hwnd);
  m_driver.SetKeyRepeat(500, 50);
  m_driver.HoldKey('A', 1000);

  std::vector<platform::RecordedMessage> keys;
  for (const auto& e : log->Entries()) {
    if (e.message == WM_KEYDOWN || e.message == WM_KEYUP) keys.push_back(e);
  }
  // The press, repeats at 500, 550 ... 1000 ms, the release.
  ASSERT_EQ(keys.size(), 1u + 11u + 1u);
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    bool press = i == 0, release = i + 1 == keys.size();
    EXPECT_EQ(keys[i].message, static_cast<UINT>(release ? WM_KEYUP : WM_KEYDOWN));
    EXPECT_EQ(keys[i].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(RepeatCount(keys[i].lParam), 1);
    EXPECT_EQ(Previous(keys[i].lParam), !press) << "bit 30: the key was down before";
    EXPECT_EQ(Transition(keys[i].lParam), release) << "bit 31: it is being released";
    EXPECT_EQ((keys[i].lParam >> 16) & 0xFF, 0x1E) << "scan code";
  }
  EXPECT_EQ(log->Count(WM_CHAR), 12u) << "each press and repeat types a character";
}

TEST_F(KeyboardTest, RepeatsWaitingInTheQueueFoldIntoOneCount) {
  HWND hwnd = Focused();
  auto log = m_driver.Record(hwnd);
  m_driver.SetKeyRepeat(300, 100);
  m_driver.HoldKey(VK_DOWN, 1000, false);  // the thread is busy while the key is held
  auto downs = log->Entries();
  std::vector<LPARAM> counts;
  for (const auto& e : downs) {
    if (e.message == WM_KEYDOWN) counts.push_back(RepeatCount(e.lParam));
  }
  EXPECT_EQ(counts, (std::vector<LPARAM>{1, 8})) << "the press, then repeats at 300 ... 1000 ms as one";
  EXPECT_TRUE((log->Last(WM_KEYDOWN).lParam >> 24) & 1) << "an arrow key is extended";
}

TEST_F(KeyboardTest, GetKeyStateFollowsTheMessagesTheThreadTook) {
  SHORT shift = 0, control = 0, leftShift = 0, async = 0;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    if (message == WM_KEYDOWN && wParam == 'A') {
      shift = GetKeyState(VK_SHIFT);
      control = GetKeyState(VK_CONTROL);
      leftShift = GetKeyState(VK_LSHIFT);
      async = GetAsyncKeyState(VK_CONTROL);
    }
    return false;
  };
  Focused(&handler);
  m_driver.PressWith({VK_SHIFT, VK_CONTROL}, 'A');
  EXPECT_LT(shift, 0);
  EXPECT_LT(control, 0);
  EXPECT_LT(leftShift, 0);
  EXPECT_LT(async, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "released since";
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState('A') & 1, 1) << "pressed an odd number of times";

  // The state is the thread's: keys not taken from its queue do not count yet.
  platform::InjectKey(VK_SHIFT, true);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  m_driver.KeyUp(VK_SHIFT);
}

TEST_F(KeyboardTest, TranslateMessageTypesCharactersOfAUsKeyboard) {
  HWND hwnd = Focused();
  auto log = m_driver.Record(hwnd);
  struct Case {
    std::vector<BYTE> modifiers;
    BYTE vk;
    UINT message;
    WPARAM character;
  } cases[] = {
      {{}, 'A', WM_CHAR, u'a'},
      {{VK_SHIFT}, 'A', WM_CHAR, u'A'},
      {{VK_CONTROL}, 'A', WM_CHAR, 0x01},
      {{VK_MENU}, 'X', WM_SYSCHAR, u'x'},
      {{VK_SHIFT}, '1', WM_CHAR, u'!'},
      {{}, VK_OEM_2, WM_CHAR, u'/'},
      {{VK_SHIFT}, VK_OEM_2, WM_CHAR, u'?'},
      {{}, VK_RETURN, WM_CHAR, u'\r'},
      {{}, VK_BACK, WM_CHAR, 0x08},
      {{}, VK_NUMPAD7, WM_CHAR, u'7'},
      {{}, VK_SPACE, WM_CHAR, u' '},
      {{VK_RSHIFT}, VK_OEM_7, WM_CHAR, u'"'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    log->Clear();
    for (BYTE m : c.modifiers) m_driver.KeyDown(m);
    m_driver.Press(c.vk);
    for (BYTE m : c.modifiers) m_driver.KeyUp(m);
    auto chars = log->Messages({WM_CHAR, WM_SYSCHAR});
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0], c.message);
    EXPECT_EQ(log->Last(c.message).wParam, c.character);
    // The character comes right after its key.
    auto all = log->Messages({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR, WM_KEYUP, WM_SYSKEYUP});
    auto at = std::find(all.begin(), all.end(), c.message);
    ASSERT_NE(at, all.begin());
    EXPECT_TRUE(*(at - 1) == WM_KEYDOWN || *(at - 1) == WM_SYSKEYDOWN);
  }
  // Nothing types a character for these.
  log->Clear();
  m_driver.Press(VK_DELETE);
  m_driver.Press(VK_F5);
  m_driver.PressWith({VK_CONTROL}, '1');
  EXPECT_EQ(log->Count(WM_CHAR), 0u);

  // Caps Lock turns the letters, and Shift turns them back.
  m_driver.Press(VK_CAPITAL);
  log->Clear();
  m_driver.Press('Q');
  m_driver.PressWith({VK_SHIFT}, 'Q');
  m_driver.Press(VK_CAPITAL);
  EXPECT_EQ(log->Messages({WM_CHAR}).size(), 2u);
  auto entries = log->Entries();
  std::vector<WPARAM> typed;
  for (const auto& e : entries) {
    if (e.message == WM_CHAR) typed.push_back(e.wParam);
  }
  EXPECT_EQ(typed, (std::vector<WPARAM>{u'Q', u'q'}));
}

TEST_F(KeyboardTest, KeybdEventGoesThroughTheMessageLoopLikeARealKey) {
  HWND hwnd = Focused();
  auto log = m_driver.Record(hwnd);
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  // The loop of an application: it sees each key before the window does (pre-translation).
  std::vector<UINT> seenByLoop;
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    seenByLoop.push_back(msg.message);
    if (msg.message == WM_KEYDOWN && msg.wParam == 'A') {
      EXPECT_EQ(log->Count(WM_KEYDOWN), 1u) << "only Shift reached the window so far";
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(seenByLoop, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
  EXPECT_EQ(log->Last(WM_CHAR).wParam, static_cast<WPARAM>(u'A'));
}

TEST_F(KeyboardTest, KeysGoToTheFocusWindowOfTheForegroundThread) {
  std::atomic<DWORD> handledOn{0};
  std::atomic<UINT> lastMessage{0};
  Handler handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
      handledOn = GetCurrentThreadId();
      lastMessage = message;
    }
    return false;
  };
  HWND mine = Focused();
  HWND theirs = nullptr, theirChild = nullptr;
  UiThread ui([&] {
    theirs = MakeWindow({WS_VISIBLE, {300, 300, 400, 400}, nullptr, &handler});
    theirChild = MakeWindow({WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, theirs, &handler});
  });
  m_driver.RegisterThread(ui.id());
  EXPECT_EQ(GetForegroundWindow(), mine) << "a thread in the background does not take the foreground";
  ASSERT_TRUE(SetForegroundWindow(theirs));
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(GetForegroundWindow(), theirs);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "this thread was deactivated";

  m_driver.Press('K');
  EXPECT_EQ(handledOn.load(), ui.id());
  EXPECT_EQ(lastMessage.load(), static_cast<UINT>(WM_KEYDOWN));
  (void)theirChild;
}

TEST_F(KeyboardTest, WithoutAFocusWindowKeysReachTheActiveWindowAsSystemKeys) {
  HWND hwnd = Focused();
  auto log = m_driver.Record(hwnd);
  SetFocus(nullptr);
  m_driver.Press(VK_F2);
  EXPECT_EQ(log->Messages({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(KeyboardTest, MapVirtualKeyUsesTheUsLayout) {
  struct Case {
    UINT code, type, expected;
  } cases[] = {
      {'A', MAPVK_VK_TO_VSC, 0x1E},     {VK_RETURN, MAPVK_VK_TO_VSC, 0x1C}, {VK_LEFT, MAPVK_VK_TO_VSC, 0x4B},
      {VK_F1, MAPVK_VK_TO_VSC, 0x3B},   {0x1E, MAPVK_VSC_TO_VK, 'A'},       {0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},
      {0x2A, MAPVK_VSC_TO_VK_EX, VK_LSHIFT}, {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT},
      {0x4B, MAPVK_VSC_TO_VK, VK_LEFT}, {'A', MAPVK_VK_TO_CHAR, 'A'},       {'7', MAPVK_VK_TO_CHAR, '7'},
      {VK_OEM_COMMA, MAPVK_VK_TO_CHAR, ','}, {VK_F1, MAPVK_VK_TO_CHAR, 0},  {0x1234, MAPVK_VK_TO_VSC, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapVirtualKey(c.code, c.type), c.expected) << c.code << " type " << c.type;
  }
}

}  // namespace
