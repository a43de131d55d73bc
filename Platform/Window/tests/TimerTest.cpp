#include <atomic>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class TimerTest : public WindowTest {};

std::atomic<int> g_timerProcCalls{0};
std::atomic<DWORD> g_timerProcThread{0};

void CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_timerProcCalls;
  g_timerProcThread = GetCurrentThreadId();
}

void ForgedTimerProc(HWND, UINT, UINT_PTR, DWORD) { ADD_FAILURE() << "a posted lParam was called"; }

TEST_F(TimerTest, ThirtyMillisecondTimersFireThirtyThreeTimesASecond) {
  HWND hwnd = Make({0});
  auto log = m_driver.Record(hwnd);
  ASSERT_EQ(SetTimer(hwnd, 7, 30, nullptr), 7u);
  ASSERT_TRUE(m_driver.Advance(1000));
  EXPECT_EQ(log->Count(WM_TIMER), 33u);
  EXPECT_EQ(log->Last(WM_TIMER).wParam, 7u);
  ASSERT_TRUE(m_driver.Advance(19));  // 1019: the next is due at 1020
  EXPECT_EQ(log->Count(WM_TIMER), 33u);
  ASSERT_TRUE(m_driver.Advance(1));
  EXPECT_EQ(log->Count(WM_TIMER), 34u);
}

TEST_F(TimerTest, ALateTimerFiresOnceAndCountsOnFromThen) {
  HWND hwnd = Make({0});
  auto log = m_driver.Record(hwnd);
  SetTimer(hwnd, 1, 30, nullptr);
  m_driver.Clock().Advance(1000);  // nobody pumps meanwhile
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(log->Count(WM_TIMER), 1u) << "missed periods do not pile up";
  ASSERT_TRUE(m_driver.Advance(29));
  EXPECT_EQ(log->Count(WM_TIMER), 1u);
  ASSERT_TRUE(m_driver.Advance(1));
  EXPECT_EQ(log->Count(WM_TIMER), 2u);
}

TEST_F(TimerTest, AThreadBlockedInGetMessageWakesForItsTimer) {
  g_timerProcCalls = 0;
  UiThread ui([] { SetTimer(nullptr, 0, 100, &CountingTimerProc); });
  m_driver.RegisterThread(ui.id());
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  ASSERT_TRUE(m_driver.Advance(99, 33));
  EXPECT_EQ(g_timerProcCalls.load(), 0);
  ASSERT_TRUE(m_driver.Advance(1));
  EXPECT_EQ(g_timerProcCalls.load(), 1) << "its TIMERPROC ran through DispatchMessage";
  EXPECT_EQ(g_timerProcThread.load(), ui.id());
  ASSERT_TRUE(m_driver.Advance(200, 50));
  EXPECT_EQ(g_timerProcCalls.load(), 3);
}

TEST_F(TimerTest, KillTimerTakesBackATimerThatIsDue) {
  HWND hwnd = Make({0});
  auto log = m_driver.Record(hwnd);
  SetTimer(hwnd, 1, 50, nullptr);
  SetTimer(hwnd, 2, 50, nullptr);
  m_driver.Clock().Advance(60);
  EXPECT_TRUE(KillTimer(hwnd, 1));
  EXPECT_FALSE(KillTimer(hwnd, 1)) << "once";
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  ASSERT_EQ(log->Count(WM_TIMER), 1u);
  EXPECT_EQ(log->Last(WM_TIMER).wParam, 2u);

  // A window's timers go with it.
  DestroyWindow(hwnd);
  m_driver.Clock().Advance(100);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(TimerTest, SettingATimerAgainRestartsIt) {
  HWND hwnd = Make({0});
  auto log = m_driver.Record(hwnd);
  SetTimer(hwnd, 1, 100, nullptr);
  ASSERT_TRUE(m_driver.Advance(90, 30));
  SetTimer(hwnd, 1, 100, nullptr);  // due 100 ms from now, not 10
  ASSERT_TRUE(m_driver.Advance(99, 33));
  EXPECT_EQ(log->Count(WM_TIMER), 0u);
  ASSERT_TRUE(m_driver.Advance(1));
  EXPECT_EQ(log->Count(WM_TIMER), 1u);

  UINT_PTR first = SetTimer(nullptr, 0, 100, &CountingTimerProc);
  UINT_PTR second = SetTimer(nullptr, 0, 100, &CountingTimerProc);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second) << "thread timers get numbers of their own";
  KillTimer(nullptr, first);
  KillTimer(nullptr, second);
}

TEST_F(TimerTest, APostedTimerProcedureIsNeverCalled) {
  HWND hwnd = Make({0});
  auto log = m_driver.Record(hwnd);
  auto forged = reinterpret_cast<LPARAM>(&ForgedTimerProc);
  PostMessage(hwnd, WM_TIMER, 5, forged);
  PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 6, forged);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  ASSERT_EQ(log->Count(WM_TIMER), 1u) << "the window sees a plain WM_TIMER";
  EXPECT_EQ(log->Last(WM_TIMER).lParam, forged);
}

}  // namespace
