#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kEnterModal = WM_USER + 2;
constexpr UINT kLeaveModal = WM_USER + 3;
constexpr UINT kDouble = WM_USER + 4;

class SendMessageTest : public ::testing::Test {
 protected:
  SendMessageTest() { RegisterTestClasses(); }
  platform::TemporaryRoot m_root;
};

struct Hop {
  WPARAM depth;
  DWORD thread;
  BOOL inSend;
};

TEST_F(SendMessageTest, TwoThreadsSendingToEachOtherNestThreeDeepEach) {
  constexpr WPARAM kDeepest = 6;
  std::mutex lock;
  std::vector<Hop> hops;
  HWND mine = nullptr, theirs = nullptr;
  // Each side answers a ping by pinging the other side one level deeper, while it is itself
  // still inside the other side's send.
  auto pingPong = [&](HWND* other) {
    return Handler([&, other](HWND, UINT message, WPARAM depth, LPARAM, LRESULT& result) {
      if (message != kPing) return false;
      {
        std::lock_guard guard(lock);
        hops.push_back(Hop{depth, GetCurrentThreadId(), InSendMessage()});
      }
      result = depth == kDeepest ? 100 : SendMessage(*other, kPing, depth + 1, 0) + 1;
      return true;
    });
  };
  Handler mineHandler = pingPong(&theirs);
  Handler theirsHandler = pingPong(&mine);
  mine = MakeWindow({0, {}, nullptr, &mineHandler});
  UiThread other([&] { theirs = MakeWindow({0, {}, nullptr, &theirsHandler}); });
  ASSERT_TRUE(mine && theirs);

  EXPECT_EQ(SendMessage(theirs, kPing, 1, 0), 100 + kDeepest - 1);

  ASSERT_EQ(hops.size(), kDeepest);
  for (WPARAM i = 0; i < kDeepest; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hops[i].depth, i + 1);
    EXPECT_EQ(hops[i].thread, i % 2 == 0 ? other.id() : GetCurrentThreadId()) << "each side handles its own";
    EXPECT_TRUE(hops[i].inSend) << "every hop came from the other thread";
  }
  DestroyWindow(mine);
}

TEST_F(SendMessageTest, SameThreadSendIsADirectCall) {
  DWORD handledOn = 0;
  BOOL inSend = TRUE;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != kDouble) return false;
    handledOn = GetCurrentThreadId();
    inSend = InSendMessage();
    result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  HWND hwnd = MakeWindow({0, {}, nullptr, &handler});
  EXPECT_EQ(SendMessage(hwnd, kDouble, 21, 0), 42);
  EXPECT_EQ(handledOn, GetCurrentThreadId());
  EXPECT_FALSE(inSend);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, hwnd, kDouble, kDouble, PM_NOREMOVE)) << "nothing went through the queue";
  DestroyWindow(hwnd);
}

TEST_F(SendMessageTest, ASendIntoAModalLoopIsServedThere) {
  std::atomic<bool> inModal{false};
  std::atomic<bool> servedInModal{false};
  HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Handler handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == kEnterModal) {
      // A handler that runs its own message loop, as a modal dialog does.
      inModal = true;
      SetEvent(entered);
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0 && msg.message != kLeaveModal) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      inModal = false;
      return true;
    }
    if (message == kDouble) {
      servedInModal = inModal.load();
      result = static_cast<LRESULT>(wParam * 2);
      return true;
    }
    return false;
  };
  HWND target = nullptr;
  UiThread other([&] { target = MakeWindow({0, {}, nullptr, &handler}); });
  ASSERT_TRUE(PostMessage(target, kEnterModal, 0, 0));
  ASSERT_EQ(WaitForSingleObject(entered, 20000), WAIT_OBJECT_0);

  EXPECT_EQ(SendMessage(target, kDouble, 7, 0), 14);
  EXPECT_TRUE(servedInModal);

  PostMessage(target, kLeaveModal, 0, 0);
  EXPECT_TRUE(Eventually([&] { return !inModal.load(); }));
  CloseHandle(entered);
}

TEST_F(SendMessageTest, SendsToAGoneWindowOrThreadReturnZero) {
  std::atomic<int> handled{0};
  Handler handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != kDouble) return false;
    ++handled;
    result = 1;
    return true;
  };

  // A window destroyed before the send.
  HWND destroyed = MakeWindow({0, {}, nullptr, &handler});
  DestroyWindow(destroyed);
  SetLastError(0);
  EXPECT_EQ(SendMessage(destroyed, kDouble, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  // A thread that ended, leaving its window behind: the window went with it.
  HWND orphan = nullptr;
  {
    UiThread ended([&] { orphan = MakeWindow({0, {}, nullptr, &handler}); }, [] {});
    ASSERT_TRUE(ended.Join());
  }
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(SendMessage(orphan, kDouble, 0, 0), 0);

  // A send already waiting when its target thread ends, without ever looking at its queue.
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND busy = nullptr;
  UiThread busyThread([&] { busy = MakeWindow({0, {}, nullptr, &handler}); },
                      [&] { WaitForSingleObject(go, INFINITE); });
  std::atomic<LRESULT> answer{-1};
  TestThread sender([&] {
    answer = SendMessage(busy, kDouble, 0, 0);
    return DWORD{0};
  });
  ASSERT_TRUE(Eventually([&] { return platform::ThreadQueueState(busyThread.id()).pending; }));
  SetEvent(go);
  ASSERT_TRUE(sender.Join());
  EXPECT_EQ(answer.load(), 0);
  EXPECT_EQ(handled.load(), 0);
  CloseHandle(go);
}

TEST_F(SendMessageTest, TimeoutsAndHungThreadsOnTheKernelClock) {
  platform::ManualClock clock(1000);
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND busy = nullptr;
  Handler handler;
  // A thread that never looks at its queue again.
  UiThread busyThread([&] { busy = MakeWindow({0, {}, nullptr, &handler}); },
                      [&] { WaitForSingleObject(go, INFINITE); });

  std::atomic<int> stage{0};
  DWORD_PTR result = 99;
  DWORD error = 0;
  TestThread sender([&] {
    LRESULT ok = SendMessageTimeout(busy, kDouble, 0, 0, SMTO_NORMAL, 1000, &result);
    error = GetLastError();
    stage = ok ? 2 : 1;
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(2));  // the busy thread and the sender
  clock.Advance(999);
  EXPECT_EQ(stage.load(), 0) << "one millisecond short";
  clock.Advance(1);
  ASSERT_TRUE(sender.Join());
  EXPECT_EQ(stage.load(), 1);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 0u);

  // Five seconds without looking at its queue make a thread hung: no wait at all then.
  clock.Advance(5000);
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeout(busy, kDouble, 0, 0, SMTO_ABORTIFHUNG, INFINITE, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  SetEvent(go);
  CloseHandle(go);
}

TEST_F(SendMessageTest, NotificationsDoNotWaitAndReplyMessageReleasesTheSender) {
  HANDLE finish = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> notified{0};
  std::atomic<DWORD> flagsSeen{0};
  std::atomic<DWORD> flagsAfterReply{0};
  Handler handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message == kPing) {
      flagsSeen = InSendMessageEx(nullptr);
      ++notified;
      return true;
    }
    if (message == kDouble) {
      flagsSeen = InSendMessageEx(nullptr);
      EXPECT_TRUE(ReplyMessage(42));
      EXPECT_FALSE(ReplyMessage(43)) << "one answer only";
      flagsAfterReply = InSendMessageEx(nullptr);
      // Only possible because the sender already has its answer.
      EXPECT_EQ(WaitForSingleObject(finish, 20000), WAIT_OBJECT_0);
      result = 7;  // too late: ignored
      return true;
    }
    return false;
  };
  HWND target = nullptr;
  UiThread other([&] { target = MakeWindow({0, {}, nullptr, &handler}); });

  EXPECT_TRUE(SendNotifyMessage(target, kPing, 0, 0));
  EXPECT_TRUE(Eventually([&] { return notified.load() == 1; }));
  EXPECT_EQ(flagsSeen.load(), static_cast<DWORD>(ISMEX_NOTIFY));
  SetLastError(0);
  EXPECT_FALSE(SendNotifyMessage(target, WM_SETTEXT, 0, 0)) << "pointers cannot travel unanswered";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));

  EXPECT_EQ(SendMessage(target, kDouble, 0, 0), 42);
  SetEvent(finish);
  EXPECT_TRUE(other.WaitIdle());
  EXPECT_EQ(flagsSeen.load(), static_cast<DWORD>(ISMEX_SEND));
  EXPECT_EQ(flagsAfterReply.load(), static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
  EXPECT_FALSE(InSendMessage());
  EXPECT_FALSE(ReplyMessage(1)) << "nothing to answer outside a send";
  CloseHandle(finish);
}

}  // namespace
