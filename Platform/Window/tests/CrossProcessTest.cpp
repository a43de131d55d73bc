// Windows and registered messages shared with another program of the same root. These tests
// run on the real clock: the other program has its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Window/SharedWindowTable.h"
#include "Platform/Window/tests/WindowTestSupport.h"

extern char** environ;

namespace {

// A run of WindowTestHelper, its output read line by line.
class Helper {
 public:
  explicit Helper(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), WINDOW_TEST_HELPER);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    m_output = pipe[0];
  }
  ~Helper() {
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      Wait();
    }
    if (m_output >= 0) close(m_output);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  pid_t pid() const { return m_pid; }

  // The next line the helper printed, waiting at most that long in real time.
  std::string ReadLine(int realMilliseconds = 20000) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
    for (;;) {
      auto end = m_buffer.find('\n');
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "<nothing>";
      pollfd fd{m_output, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[256];
      ssize_t n = read(m_output, chunk, sizeof chunk);
      if (n <= 0) return "<ended>";
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  // The exit code, or -1 when the helper did not end within the bound or was killed.
  int Wait(int realMilliseconds = 30000) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
    int status = 0;
    for (;;) {
      pid_t done = waitpid(m_pid, &status, WNOHANG);
      if (done == m_pid) break;
      if (done < 0 || std::chrono::steady_clock::now() > giveUp) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_reaped = false;
  int m_output = -1;
  std::string m_buffer;
};

class CrossProcessTest : public ::testing::Test {
 protected:
  CrossProcessTest() { RegisterTestClasses(); }
  ~CrossProcessTest() override {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Dispatches this thread's messages until `done` holds, waiting in real time, bounded.
  bool PumpUntil(const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() > giveUp) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }

  // Starts a helper that shows a window of `className` and waits until it is up.
  std::unique_ptr<Helper> Serve(const std::string& className, const std::string& title) {
    std::string ready = "window-test-ready-" + className;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, platform::FromUtf8(ready).c_str());
    auto helper = std::make_unique<Helper>(std::vector<std::string>{"serve", className, title, ready});
    EXPECT_GT(helper->pid(), 0);
    EXPECT_EQ(WaitForSingleObject(event, 20000), WAIT_OBJECT_0);
    CloseHandle(event);
    return helper;
  }

  platform::TemporaryRoot m_root;
};

TEST_F(CrossProcessTest, RegisteredMessagesHaveOneNumberInEveryProgram) {
  UINT refresh = RegisterWindowMessage(u"Tessivor.Refresh");
  UINT other = RegisterWindowMessage(u"Tessivor.Other");
  EXPECT_GE(refresh, 0xC000u);
  EXPECT_LE(refresh, 0xFFFFu);
  EXPECT_NE(refresh, other);
  EXPECT_EQ(RegisterWindowMessage(u"TESSIVOR.REFRESH"), refresh) << "names ignore case";

  Helper helper({"register", "tessivor.refresh", "Tessivor.New", "Tessivor.Other"});
  std::string first = helper.ReadLine(), added = helper.ReadLine(), last = helper.ReadLine();
  EXPECT_EQ(helper.Wait(), 0);
  EXPECT_EQ(first, std::to_string(refresh));
  EXPECT_EQ(last, std::to_string(other));
  EXPECT_EQ(std::to_string(RegisterWindowMessage(u"Tessivor.New")), added) << "registered over there first";

  SetLastError(0);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
  EXPECT_EQ(RegisterWindowMessage(std::u16string(300, u'x').c_str()), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CrossProcessTest, AWindowOfAnotherProgramIsFoundPostedToAndClosed) {
  auto helper = Serve("TsvRemote", "Remote Title");
  HWND remote = FindWindow(u"TsvRemote", nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(FindWindow(nullptr, u"remote title"), remote);
  EXPECT_EQ(FindWindow(u"TsvRemote", u"Another Title"), nullptr);
  EXPECT_TRUE(IsWindow(remote));
  WCHAR title[64];
  EXPECT_EQ(GetWindowText(remote, title, 64), 12);
  EXPECT_EQ(std::u16string(title), u"Remote Title");
  DWORD pid = 0;
  GetWindowThreadProcessId(remote, &pid);
  EXPECT_EQ(pid, static_cast<DWORD>(helper->pid()));

  UINT ping = RegisterWindowMessage(u"Tessivor.Ping");
  ASSERT_TRUE(PostMessage(remote, ping, 7, -9));
  EXPECT_EQ(helper->ReadLine(), "message " + std::to_string(ping) + " 7 -9");
  ASSERT_TRUE(PostMessage(remote, WM_USER + 5, 1, 2));
  EXPECT_EQ(helper->ReadLine(), "message 1029 1 2");

  // What cannot cross: pointers.
  SetLastError(0);
  EXPECT_FALSE(PostMessage(remote, WM_SETFONT, 0, 0x1234)) << "a message not meant for other programs";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
  SetLastError(0);
  EXPECT_EQ(SendMessage(remote, WM_SETFONT, 0, 0x1234), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));

  // How programs are shut down: their main window closed by class.
  ASSERT_TRUE(PostMessage(FindWindow(u"TsvRemote", nullptr), WM_CLOSE, 0, 0));
  EXPECT_EQ(helper->ReadLine(), "destroyed");
  EXPECT_EQ(helper->Wait(), 0);
  EXPECT_EQ(FindWindow(u"TsvRemote", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(remote));
  EXPECT_FALSE(PostMessage(remote, WM_USER, 0, 0));
}

// A message sent to another program's window comes back with that window's answer, once its
// handler has run; a window closed that way is gone when the send returns.
TEST_F(CrossProcessTest, AMessageSentToAnotherProgramWaitsForItsAnswer) {
  auto helper = Serve("TsvSent", "Sent");
  HWND remote = FindWindow(u"TsvSent", nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(SendMessage(remote, WM_USER + 6, 3, 41), 42);
  EXPECT_EQ(helper->ReadLine(), "message 1030 3 41") << "handled before the answer came";
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeout(remote, WM_USER + 7, 0, -5, SMTO_NORMAL, 5000, &answer), 0);
  EXPECT_EQ(static_cast<LRESULT>(answer), -4);
  EXPECT_EQ(helper->ReadLine(), "message 1031 0 -5");

  EXPECT_EQ(SendMessage(remote, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(helper->ReadLine(), "destroyed");
  EXPECT_EQ(FindWindow(u"TsvSent", nullptr), nullptr);
  EXPECT_EQ(helper->Wait(), 0);
  SetLastError(0);
  EXPECT_EQ(SendMessage(remote, WM_USER, 0, 0), 0) << "a window that went answers 0";
}

TEST_F(CrossProcessTest, AnotherProgramPostsToOurWindow) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = MakeWindow({0, {0, 0, 100, 100}, nullptr, &handler, 0, kTestClass, 0, u"Local"});
  ASSERT_NE(hwnd, nullptr);
  Helper post({"post", "TestWindow", "0x401", "5", "6"});
  EXPECT_EQ(post.Wait(), 0);
  ASSERT_TRUE(PumpUntil([&] { return log.Count(WM_USER + 1) == 1; }));
  EXPECT_EQ(log.Last(WM_USER + 1).wParam, 5u);
  EXPECT_EQ(log.Last(WM_USER + 1).lParam, 6);

  Helper close({"post", "TestWindow", "0x10", "0", "0"});
  EXPECT_EQ(close.Wait(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); })) << "WM_CLOSE closed it";
  Helper missing({"post", "TestWindow", "0x401", "0", "0"});
  EXPECT_EQ(missing.Wait(), 3) << "gone from the table with the window";
}

TEST_F(CrossProcessTest, WindowsOfAProgramThatDiedAreForgotten) {
  auto helper = Serve("TsvDoomed", "Doomed");
  HWND remote = FindWindow(u"TsvDoomed", nullptr);
  ASSERT_NE(remote, nullptr);
  kill(helper->pid(), SIGKILL);
  EXPECT_EQ(helper->Wait(), -1);
  EXPECT_EQ(FindWindow(u"TsvDoomed", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(remote));
  EXPECT_FALSE(PostMessage(remote, WM_CLOSE, 0, 0));
}

TEST_F(CrossProcessTest, WhatArrivesFromOutsideIsCheckedBeforeAnythingIsPosted) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = MakeWindow({0, {0, 0, 100, 100}, nullptr, &handler, 0, kTestClass, 0, u"Target"});
  HWND child = MakeWindow({WS_CHILD, {0, 0, 10, 10}, hwnd, &handler});
  ASSERT_TRUE(hwnd && child);
  using platform::wm::PostRecord;
  auto valid = [&](HWND target, UINT message) {
    PostRecord r{};
    r.mark = platform::wm::kPostRecordMark;
    r.version = platform::wm::kPostRecordVersion;
    r.hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target));
    r.message = message;
    r.lParam = 0x1234;
    return r;
  };
  uint64_t token = platform::wm::ThisProcessToken();
  struct Forged {
    const char* what;
    PostRecord record;
    size_t size;
  };
  PostRecord badMark = valid(hwnd, WM_USER + 2);
  badMark.mark ^= 1;
  PostRecord badVersion = valid(hwnd, WM_USER + 2);
  badVersion.version = 99;
  PostRecord huge = valid(hwnd, WM_USER + 2);
  huge.message = 0x12345;
  std::vector<Forged> forged = {
      {"short", valid(hwnd, WM_USER + 2), sizeof(PostRecord) - 1},
      {"one byte", valid(hwnd, WM_USER + 2), 1},
      {"bad mark", badMark, sizeof(PostRecord)},
      {"bad version", badVersion, sizeof(PostRecord)},
      {"a pointer message", valid(hwnd, WM_SETTEXT), sizeof(PostRecord)},
      {"beyond the message range", huge, sizeof(PostRecord)},
      {"a child window", valid(child, WM_USER + 2), sizeof(PostRecord)},
      {"no such window", valid(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF1234)), WM_USER + 2),
       sizeof(PostRecord)},
  };
  // The listener reads a few bytes past a record: a longer datagram is caught, not cut short.
  std::vector<unsigned char> longer(sizeof(PostRecord) + 8, 0);
  PostRecord longRecord = valid(hwnd, WM_USER + 2);
  std::memcpy(longer.data(), &longRecord, sizeof longRecord);
  for (const Forged& f : forged) {
    EXPECT_TRUE(platform::wm::SendRawToListener(token, &f.record, f.size)) << f.what;
  }
  EXPECT_TRUE(platform::wm::SendRawToListener(token, longer.data(), longer.size()));
  PostRecord marker = valid(hwnd, WM_USER + 3);
  EXPECT_TRUE(platform::wm::SendRawToListener(token, &marker, sizeof marker));

  ASSERT_TRUE(PumpUntil([&] { return log.Count(WM_USER + 3) == 1; }));
  EXPECT_EQ(log.Count(WM_USER + 2), 0u) << "nothing forged got through";
  EXPECT_EQ(log.Count(WM_SETTEXT), 0u);
  EXPECT_TRUE(IsWindow(hwnd));
  DestroyWindow(hwnd);
}

}  // namespace
