#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

namespace {

// Polls in real time, for states that no wait can observe (a thread parked at its start gate).
template <typename Condition>
bool Eventually(Condition condition) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(ThreadTest, RunsAndReportsItsExitCode) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> seenId{0};
  TestThread thread([&] {
    seenId = GetCurrentThreadId();
    WaitForSingleObject(go, INFINITE);
    return DWORD{42};
  });
  ASSERT_NE(thread.handle(), nullptr);
  ASSERT_TRUE(Eventually([&] { return seenId != 0; }));
  EXPECT_EQ(seenId.load(), thread.id());
  EXPECT_NE(thread.id(), GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.handle(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread.handle(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeThread(thread.handle(), &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(go);
}

TEST(ThreadTest, SuspendedThreadStartsOnlyWhenResumedEnough) {
  std::atomic<bool> ran{false};
  TestThread thread(
      [&] {
        ran = true;
        return DWORD{0};
      },
      CREATE_SUSPENDED);
  ASSERT_NE(thread.handle(), nullptr);
  EXPECT_NE(thread.id(), 0u) << "the id is known before the thread runs";
  DWORD code = 0;
  GetExitCodeThread(thread.handle(), &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(SuspendThread(thread.handle()), 1u);  // not started yet: counts up
  EXPECT_EQ(ResumeThread(thread.handle()), 2u);
  EXPECT_FALSE(ran);
  EXPECT_EQ(WaitForSingleObject(thread.handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(ResumeThread(thread.handle()), 1u);
  ASSERT_TRUE(thread.Join());
  EXPECT_TRUE(ran);
  EXPECT_EQ(ResumeThread(thread.handle()), 0u);
}

TEST(ThreadTest, SuspendingAnotherRunningThreadIsRefused) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> running{false};
  TestThread thread([&] {
    running = true;
    return WaitForSingleObject(go, INFINITE);
  });
  ASSERT_TRUE(Eventually([&] { return running.load(); }));
  SetLastError(0);
  EXPECT_EQ(SuspendThread(thread.handle()), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  SetEvent(go);
  ASSERT_TRUE(thread.Join());
  CloseHandle(go);
}

TEST(ThreadTest, ThreadCanSuspendItself) {
  std::atomic<int> stage{0};
  TestThread thread([&] {
    stage = 1;
    DWORD previous = SuspendThread(GetCurrentThread());
    stage = 2;
    return previous;
  });
  ASSERT_TRUE(Eventually([&] { return stage == 1; }));
  // Resume reports 1 only once the thread has really suspended itself.
  ASSERT_TRUE(Eventually([&] { return ResumeThread(thread.handle()) == 1; }));
  ASSERT_TRUE(thread.Join());
  EXPECT_EQ(stage.load(), 2);
  DWORD code = 99;
  GetExitCodeThread(thread.handle(), &code);
  EXPECT_EQ(code, 0u);
}

TEST(ThreadTest, ExitThreadUnwindsToTheThreadsEntry) {
  struct Guard {
    std::atomic<bool>* destroyed;
    ~Guard() { *destroyed = true; }
  };
  std::atomic<bool> destroyed{false}, after{false};
  TestThread thread([&] {
    Guard guard{&destroyed};
    ExitThread(5);
    after = true;
    return DWORD{1};
  });
  ASSERT_TRUE(thread.Join());
  DWORD code = 0;
  GetExitCodeThread(thread.handle(), &code);
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(destroyed) << "destructors of the thread's frames ran";
  EXPECT_FALSE(after);
}

TEST(ThreadTest, CreationParameters) {
  auto body = [](LPVOID) -> DWORD { return 0; };
  struct Case {
    const char* name;
    SIZE_T stack;
    DWORD flags;
    LPTHREAD_START_ROUTINE start;
    DWORD error;  // 0: created
  } cases[] = {
      {"defaults", 0, 0, body, 0},
      {"reservation", 64 * 1024, STACK_SIZE_PARAM_IS_A_RESERVATION, body, 0},
      {"tiny stack", 1, 0, body, 0},
      {"unknown flag", 0, 0x2, body, ERROR_INVALID_PARAMETER},
      {"no function", 0, 0, nullptr, ERROR_INVALID_PARAMETER},
      {"absurd stack", SIZE_T{1} << 40, 0, body, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    HANDLE thread = CreateThread(nullptr, c.stack, c.start, nullptr, c.flags, nullptr);
    if (c.error == 0) {
      ASSERT_NE(thread, nullptr) << c.name;
      EXPECT_EQ(WaitForSingleObject(thread, 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << c.name;
      CloseHandle(thread);
    } else {
      EXPECT_EQ(thread, nullptr) << c.name;
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
  }
}

TEST(ThreadTest, SmallStackRequestsGetASafeMinimum) {
  // The board's code asks for small stacks; here frames are bigger, so the request is a floor.
  auto deep = [](LPVOID) -> DWORD {
    volatile char buffer[128 * 1024];
    for (size_t i = 0; i < sizeof buffer; i += 4096) buffer[i] = static_cast<char>(i);
    return buffer[4096];
  };
  HANDLE thread = CreateThread(nullptr, 4096, deep, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
}

TEST(ThreadTest, PrioritiesOnTheBoardsScale) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  TestThread thread([&] { return WaitForSingleObject(go, INFINITE); });
  HANDLE h = thread.handle();
  EXPECT_EQ(CeGetThreadPriority(h), 251);
  EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(CeGetThreadQuantum(h), 100u);

  struct Relative {
    int priority;
    int board;
  } relative[] = {{THREAD_PRIORITY_TIME_CRITICAL, 248}, {THREAD_PRIORITY_HIGHEST, 249},
                  {THREAD_PRIORITY_NORMAL, 251},        {THREAD_PRIORITY_IDLE, 255}};
  for (const auto& r : relative) {
    ASSERT_TRUE(SetThreadPriority(h, r.priority)) << r.priority;
    EXPECT_EQ(CeGetThreadPriority(h), r.board);
    EXPECT_EQ(GetThreadPriority(h), r.priority);
  }
  struct Absolute {
    int board;
    int relative;
  } absolute[] = {{0, THREAD_PRIORITY_TIME_CRITICAL}, {100, THREAD_PRIORITY_TIME_CRITICAL},
                  {252, THREAD_PRIORITY_BELOW_NORMAL}, {255, THREAD_PRIORITY_IDLE}};
  for (const auto& a : absolute) {
    ASSERT_TRUE(CeSetThreadPriority(h, a.board)) << a.board;
    EXPECT_EQ(CeGetThreadPriority(h), a.board);
    EXPECT_EQ(GetThreadPriority(h), a.relative) << a.board;
  }
  for (int bad : {-1, 8}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(h, bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  for (int bad : {-1, 256}) {
    SetLastError(0);
    EXPECT_FALSE(CeSetThreadPriority(h, bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  ASSERT_TRUE(CeSetThreadQuantum(h, 25));
  EXPECT_EQ(CeGetThreadQuantum(h), 25u);
  EXPECT_EQ(CeGetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
  SetEvent(go);
  CloseHandle(go);
}

TEST(ThreadTest, CurrentThreadPseudoHandle) {
  HANDLE self = GetCurrentThread();
  EXPECT_EQ(WaitForSingleObject(self, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(self, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  ASSERT_TRUE(CeSetThreadQuantum(self, 50));
  EXPECT_EQ(CeGetThreadQuantum(GetCurrentThread()), 50u);
  EXPECT_TRUE(CloseHandle(self));
  EXPECT_EQ(WaitForSingleObject(self, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "closing it does nothing";
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(ThreadTest, ThreadsNotMadeByCreateThreadAreSignalledWhenTheyEnd) {
  std::atomic<HANDLE> shared{nullptr};
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread library([&] {
    HANDLE own = nullptr;
    DuplicateHandle(nullptr, GetCurrentThread(), nullptr, &own, 0, FALSE, DUPLICATE_SAME_ACCESS);
    shared = own;
    WaitForSingleObject(go, INFINITE);
  });
  ASSERT_TRUE(Eventually([&] { return shared.load() != nullptr; }));
  HANDLE handle = shared.load();
  EXPECT_EQ(WaitForSingleObject(handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(go);
  library.join();
  EXPECT_EQ(WaitForSingleObject(handle, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 99;
  GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(handle);
  CloseHandle(go);
}

namespace {
std::atomic<DWORD> g_endedThread{0};
void NoteThreadEnd() { g_endedThread = GetCurrentThreadId(); }
}  // namespace

TEST(ThreadTest, EndCallbacksRunBeforeTheThreadIsSignaled) {
  ASSERT_TRUE(platform::AddThreadEndCallback(&NoteThreadEnd));
  EXPECT_TRUE(platform::AddThreadEndCallback(&NoteThreadEnd)) << "once is enough";
  g_endedThread = 0;
  DWORD id = 0;
  {
    TestThread thread([] { return DWORD{0}; });
    id = thread.id();
    ASSERT_TRUE(thread.Join());
    // Read right after the wait returned: the callback has run, on the ending thread itself.
    EXPECT_EQ(g_endedThread.load(), id);
  }
  g_endedThread = 0;
  TestThread exiting([]() -> DWORD { ExitThread(5); });
  ASSERT_TRUE(exiting.Join());
  EXPECT_EQ(g_endedThread.load(), exiting.id()) << "ExitThread ends a thread the same way";
}
