#include <atomic>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kThird = WM_USER + 3;
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

class MessageQueueTest : public WindowTest {
 protected:
  // Takes every message there is, dispatching each, and lists their numbers.
  std::vector<UINT> Drain(HWND filter = nullptr, UINT low = 0, UINT high = 0) {
    std::vector<UINT> seen;
    MSG msg;
    while (seen.size() < 100 && PeekMessage(&msg, filter, low, high, PM_REMOVE)) {
      seen.push_back(msg.message);
      if (msg.message != WM_QUIT) DispatchMessage(&msg);
    }
    return seen;
  }
};

TEST_F(MessageQueueTest, RetrievalOrderIsPostedInputQuitPaintTimer) {
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 100, 100}});
  ASSERT_EQ(GetFocus(), hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  SetTimer(hwnd, 1, 10, nullptr);
  m_driver.Clock().Advance(10);
  platform::InjectKey('A', true);
  PostMessage(hwnd, kFirst, 0, 0);
  PostMessage(hwnd, kSecond, 0, 0);
  PostQuitMessage(3);
  PostMessage(hwnd, kThird, 0, 0);

  EXPECT_EQ(Drain(), (std::vector<UINT>{kFirst, kSecond, kThird, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
  platform::InjectKey('A', false);
  KillTimer(hwnd, 1);
}

TEST_F(MessageQueueTest, PeekMessageFiltersByWindowAndRange) {
  HWND one = Make({0});
  HWND two = Make({0});
  struct Case {
    const char* what;
    HWND filter;
    UINT low, high;
    std::vector<UINT> expected;  // in the order posted below: one, two, thread, one
  } cases[] = {
      {"everything", nullptr, 0, 0, {kFirst, kSecond, kThird, kFirst}},
      {"one window", one, 0, 0, {kFirst, kFirst}},
      {"thread messages", kThreadOnly, 0, 0, {kThird}},
      {"one number", nullptr, kSecond, kSecond, {kSecond}},
      {"a range", nullptr, kSecond, kThird, {kSecond, kThird}},
      {"window and range", two, kFirst, kFirst, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostMessage(one, kFirst, 0, 0);
    PostMessage(two, kSecond, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), kThird, 0, 0);
    PostMessage(one, kFirst, 1, 0);
    MSG msg;
    if (!c.expected.empty()) {
      ASSERT_TRUE(PeekMessage(&msg, c.filter, c.low, c.high, PM_NOREMOVE));
      EXPECT_EQ(msg.message, c.expected.front()) << "peeking leaves it there";
    }
    EXPECT_EQ(Drain(c.filter, c.low, c.high), c.expected);
    Drain();
  }
}

TEST_F(MessageQueueTest, AWindowFilterAlsoTakesItsChildrensMessages) {
  HWND parent = Make({WS_VISIBLE});
  HWND child = Make({WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent});
  HWND grandchild = Make({WS_CHILD | WS_VISIBLE, {0, 0, 20, 20}, child});
  HWND other = Make({WS_VISIBLE});
  ValidateRect(parent, nullptr);
  ValidateRect(child, nullptr);
  ValidateRect(grandchild, nullptr);
  ValidateRect(other, nullptr);
  struct Case {
    const char* what;
    HWND filter;
    std::vector<HWND> expected;  // posted in the order: other, grandchild, parent, child
  } cases[] = {
      {"the top window", parent, {grandchild, parent, child}},
      {"a child", child, {grandchild, child}},
      {"a leaf", grandchild, {grandchild}},
      {"another window", other, {other}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (HWND target : {other, grandchild, parent, child}) PostMessage(target, kFirst, 0, 0);
    std::vector<HWND> seen;
    MSG msg;
    while (seen.size() < 10 && PeekMessage(&msg, c.filter, 0, 0, PM_REMOVE)) seen.push_back(msg.hwnd);
    EXPECT_EQ(seen, c.expected);
    Drain();
  }

  // Paint and timers of a child come through the parent's filter as well.
  InvalidateRect(grandchild, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, parent, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, grandchild);
  EXPECT_FALSE(PeekMessage(&msg, other, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ValidateRect(grandchild, nullptr);
  SetTimer(child, 4, 10, nullptr);
  m_driver.Clock().Advance(10);
  ASSERT_TRUE(GetMessage(&msg, parent, WM_TIMER, WM_TIMER));
  EXPECT_EQ(msg.hwnd, child);
  EXPECT_EQ(msg.wParam, 4u);
  KillTimer(child, 4);
}

TEST_F(MessageQueueTest, QuitEndsGetMessageWhateverTheFilter) {
  HWND hwnd = Make({0});
  PostQuitMessage(7);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, hwnd, kFirst, kFirst, PM_NOREMOVE)) << "WM_QUIT ignores filters";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(GetMessage(&msg, hwnd, kFirst, kFirst), FALSE);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "taken once";

  HWND gone = Make({0});
  DestroyWindow(gone);
  EXPECT_EQ(GetMessage(&msg, gone, 0, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PeekMessage(&msg, gone, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostingFailsForWhatCannotBeQueued) {
  HWND hwnd = Make({0});
  HWND gone = Make({0});
  DestroyWindow(gone);
  struct Case {
    const char* what;
    std::function<BOOL()> post;
    DWORD error;
  } cases[] = {
      {"a destroyed window", [&] { return PostMessage(gone, kFirst, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
      {"a pointer message", [&] { return PostMessage(hwnd, WM_SETTEXT, 0, 0); }, ERROR_MESSAGE_SYNC_ONLY},
      {"a thread without a queue", [&] { return PostThreadMessage(0x7FFFFFF0, kFirst, 0, 0); },
       ERROR_INVALID_THREAD_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(c.post());
    EXPECT_EQ(GetLastError(), c.error);
  }

  // A flooded queue refuses more instead of growing without end.
  int posted = 0;
  while (posted < 20000 && PostMessage(hwnd, kFirst, 0, 0)) ++posted;
  EXPECT_EQ(posted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(MessageQueueTest, MessagesCarryTimeAndCursorOfTheirPosting) {
  HWND hwnd = Make({0});
  m_driver.MoveTo(POINT{321, 123});
  m_driver.Clock().Advance(250);
  DWORD posted = GetTickCount();
  PostMessage(hwnd, kFirst, 0, 0);
  m_driver.Clock().Advance(50);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, hwnd, kFirst, kFirst, PM_REMOVE));
  EXPECT_EQ(msg.time, posted);
  EXPECT_EQ(msg.pt.x, 321);
  EXPECT_EQ(msg.pt.y, 123);
  EXPECT_EQ(GetMessageTime(), static_cast<LONG>(posted));
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(321, 123)));
}

TEST_F(MessageQueueTest, MsgWaitReturnsForNewInputAndForHandles) {
  Drain();
  // Only what arrived since the thread last looked counts, unless MWMO_INPUTAVAILABLE.
  PostThreadMessage(GetCurrentThreadId(), kFirst, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_KEY, MWMO_INPUTAVAILABLE), static_cast<DWORD>(WAIT_TIMEOUT));
  Drain();

  // Another thread waits on an event and its queue at once.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> stage{0};
  std::vector<DWORD> results;
  UiThread waiter(nullptr, [&] {
    results.push_back(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    stage = 1;
    results.push_back(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE));
    stage = 2;
    SetTimer(nullptr, 0, 100, nullptr);
    results.push_back(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_TIMER));
    results.push_back(MsgWaitForMultipleObjects(1, &event, FALSE, 500, QS_POSTMESSAGE));
  });
  ASSERT_TRUE(m_driver.Clock().WaitForSleepers(1));
  PostThreadMessage(waiter.id(), kFirst, 0, 0);
  ASSERT_TRUE(Eventually([&] { return stage.load() == 1; }));
  ASSERT_TRUE(m_driver.Clock().WaitForSleepers(1));
  SetEvent(event);
  ASSERT_TRUE(Eventually([&] { return stage.load() == 2; }));
  ASSERT_TRUE(m_driver.Clock().WaitForSleepers(1));
  m_driver.Clock().Advance(100);  // the timer falls due
  ASSERT_TRUE(m_driver.Clock().WaitForSleepers(1));
  m_driver.Clock().Advance(500);  // the time-out passes
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(results, (std::vector<DWORD>{WAIT_OBJECT_0 + 1, WAIT_OBJECT_0, WAIT_OBJECT_0 + 1, WAIT_TIMEOUT}));
  CloseHandle(event);
}

TEST_F(MessageQueueTest, QueueStatusReportsWhatWaitsAndWhatIsNew) {
  Drain();
  GetQueueStatus(QS_ALLINPUT);
  PostThreadMessage(GetCurrentThreadId(), kFirst, 0, 0);
  DWORD status = GetQueueStatus(QS_ALLINPUT);
  EXPECT_EQ(HIWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE)) << "waiting";
  EXPECT_EQ(LOWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE)) << "new";
  status = GetQueueStatus(QS_ALLINPUT);
  EXPECT_EQ(HIWORD(status) & QS_POSTMESSAGE, static_cast<DWORD>(QS_POSTMESSAGE));
  EXPECT_EQ(LOWORD(status), 0u) << "no longer new";
  EXPECT_FALSE(GetInputState());
  Drain();
}

TEST_F(MessageQueueTest, BroadcastReachesEveryTopLevelWindow) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND a = Make({0, {}, nullptr, &handler});
  HWND b = Make({0, {}, nullptr, &handler});
  Make({WS_CHILD, {}, a, &handler});
  ASSERT_TRUE(PostMessage(HWND_BROADCAST, kFirst, 5, 6));
  log.Clear();
  Drain();
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u) << "top-level windows only";
  EXPECT_TRUE((entries[0].hwnd == a && entries[1].hwnd == b) || (entries[0].hwnd == b && entries[1].hwnd == a));
}

}  // namespace
