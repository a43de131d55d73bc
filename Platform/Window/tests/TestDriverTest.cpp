#include <atomic>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class TestDriverTest : public WindowTest {};

TEST_F(TestDriverTest, FindsWindowsByClassTextAndControlId) {
  HWND dialog = Make({WS_VISIBLE, {0, 0, 300, 200}, nullptr, nullptr, 0, kDialogClass, 0, u"Gate Setup"});
  HWND group = Make({WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, dialog, nullptr, 10});
  HWND start = Make({WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, group, nullptr, 1001, kTestClass, 0, u"Start"});
  EXPECT_EQ(m_driver.FindByClass(kDialogClass), dialog);
  EXPECT_EQ(m_driver.FindByText(u"Start"), start);
  EXPECT_EQ(m_driver.FindByText(u"Stop"), nullptr);
  EXPECT_EQ(m_driver.FindByControlId(dialog, 1001), start) << "at any depth";
  EXPECT_EQ(m_driver.FindByControlId(nullptr, 10), group);
  EXPECT_EQ(m_driver.FindByControlId(group, 10), nullptr) << "below the parent only";
}

TEST_F(TestDriverTest, ARecorderSeesEverythingAndHandsItOn) {
  std::atomic<int> handled{0};
  Handler handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_USER) return false;
    ++handled;
    result = 5;
    return true;
  };
  // The window lives on a thread of its own, so that it outlives a second driver.
  HWND hwnd = nullptr;
  UiThread ui([&] { hwnd = MakeWindow({0, {}, nullptr, &handler}); });
  LONG_PTR original = GetWindowLongPtr(hwnd, GWLP_WNDPROC);
  {
    platform::WindowTestDriver nested(&m_driver.Clock());
    nested.RegisterThread(ui.id());
    auto log = nested.Record(hwnd);
    EXPECT_EQ(nested.Record(hwnd), log) << "one recording per window";
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 2), 5);
    PostMessage(hwnd, WM_USER + 1, 3, 4);
    ASSERT_TRUE(nested.PumpUntilIdle());
    EXPECT_EQ(log->Messages(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(log->Last(WM_USER + 1).lParam, 4);
    EXPECT_EQ(handled.load(), 1);
  }
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), original) << "the driver puts the procedure back";
}

TEST_F(TestDriverTest, PumpUntilIdleWaitsForEveryRegisteredThread) {
  // A chain that crosses threads: each post answers with the next one, ten times.
  constexpr UINT kStep = WM_USER + 7;
  std::atomic<int> steps{0};
  HWND mine = nullptr, theirs = nullptr;
  Handler mineHandler = [&](HWND, UINT message, WPARAM n, LPARAM, LRESULT&) {
    if (message != kStep) return false;
    ++steps;
    if (n < 10) PostMessage(theirs, kStep, n + 1, 0);
    return true;
  };
  Handler theirsHandler = [&](HWND, UINT message, WPARAM n, LPARAM, LRESULT&) {
    if (message != kStep) return false;
    ++steps;
    if (n < 10) PostMessage(mine, kStep, n + 1, 0);
    return true;
  };
  mine = Make({0, {}, nullptr, &mineHandler});
  UiThread ui([&] { theirs = MakeWindow({0, {}, nullptr, &theirsHandler}); });
  m_driver.RegisterThread(ui.id());
  PostMessage(theirs, kStep, 1, 0);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(steps.load(), 10);
}

TEST_F(TestDriverTest, TypesTextAndSeesTheQuit) {
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 100, 100}});
  auto log = m_driver.Record(hwnd);
  m_driver.TypeText(u"Gain +6dB!");
  std::u16string typed;
  for (const auto& e : log->Entries()) {
    if (e.message == WM_CHAR) typed.push_back(static_cast<char16_t>(e.wParam));
  }
  EXPECT_EQ(typed, u"Gain +6dB!");
  PostQuitMessage(4);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_TRUE(m_driver.QuitSeen());
  EXPECT_EQ(m_driver.QuitCode(), 4);
}

TEST_F(TestDriverTest, SystemColourChangesReachEveryTopLevelWindow) {
  HWND mine = Make({0});
  auto log = m_driver.Record(mine);
  std::atomic<int> theirs{0};
  Handler handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_SYSCOLORCHANGE) ++theirs;
    return false;
  };
  UiThread ui([&] { MakeWindow({0, {}, nullptr, &handler}); });
  m_driver.RegisterThread(ui.id());
  platform::BroadcastSysColorChange();
  EXPECT_EQ(log->Count(WM_SYSCOLORCHANGE), 1u) << "at once on the calling thread";
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(theirs.load(), 1);
}

TEST_F(TestDriverTest, DragMovesWithTheButtonHeldAndTheCaptureFollows) {
  Handler handler = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
    if (message == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  HWND slider = Make({WS_VISIBLE, {100, 100, 200, 140}, nullptr, &handler});
  auto log = m_driver.Record(slider);
  m_driver.Drag(POINT{110, 120}, POINT{400, 120}, 3);
  auto messages = log->Messages({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED});
  EXPECT_EQ(messages, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE,
                                         WM_LBUTTONUP, WM_CAPTURECHANGED}));
  EXPECT_EQ(GET_X_LPARAM(log->Last(WM_LBUTTONUP).lParam), 300) << "outside, thanks to the capture";
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
