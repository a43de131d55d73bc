#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/tests/HelperProtocol.h"
#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

extern char** environ;

using platform::ManualClock;

namespace {

// Each test gets its own root, so its names meet nobody else's.
class NamedObjectTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot m_root;
};

// A run of KernelTestHelper in its own process.
class Helper {
 public:
  explicit Helper(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), KERNEL_TEST_HELPER);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
  }
  ~Helper() {
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  bool Started() const { return m_pid > 0; }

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

  void Kill() {
    kill(m_pid, SIGKILL);
    Wait();
  }

 private:
  pid_t m_pid = -1;
  bool m_reaped = false;
};

int RunHelper(std::vector<std::string> arguments) {
  Helper helper(std::move(arguments));
  return helper.Started() ? helper.Wait() : -1;
}

}  // namespace

TEST_F(NamedObjectTest, CreatingAnExistingNameOpensIt) {
  SetLastError(ERROR_GEN_FAILURE);
  HANDLE first = CreateEvent(nullptr, TRUE, FALSE, u"Acquisition ready");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateEvent(nullptr, FALSE, TRUE, u"Acquisition ready");  // parameters ignored
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Acquisition ready");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(opened);
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "still manual-reset";
  ASSERT_TRUE(SetEventData(first, 77));
  EXPECT_EQ(GetEventData(opened), 77u);
  HANDLE other = CreateEvent(nullptr, TRUE, FALSE, u"ACQUISITION READY");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "names are case-sensitive";
  for (HANDLE h : {first, second, opened, other}) CloseHandle(h);
}

TEST_F(NamedObjectTest, OpeningAnAbsentNameFails) {
  struct Case {
    const char* kind;
    HANDLE (*open)(LPCWSTR);
  } cases[] = {
      {"event", [](LPCWSTR n) { return OpenEvent(EVENT_ALL_ACCESS, FALSE, n); }},
      {"mutex", [](LPCWSTR n) { return OpenMutex(MUTEX_ALL_ACCESS, FALSE, n); }},
      {"semaphore", [](LPCWSTR n) { return OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, n); }},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.open(u"Nobody made me"), nullptr) << c.kind;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << c.kind;
    SetLastError(0);
    EXPECT_EQ(c.open(nullptr), nullptr) << c.kind;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.kind;
  }
}

TEST_F(NamedObjectTest, ANameBelongsToOneKindOfObject) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Shared name");
  ASSERT_NE(event, nullptr);
  struct Case {
    const char* what;
    HANDLE (*make)();
  } cases[] = {
      {"CreateMutex", [] { return CreateMutex(nullptr, FALSE, u"Shared name"); }},
      {"CreateSemaphore", [] { return CreateSemaphore(nullptr, 0, 1, u"Shared name"); }},
      {"OpenMutex", [] { return OpenMutex(MUTEX_ALL_ACCESS, FALSE, u"Shared name"); }},
      {"OpenSemaphore", [] { return OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, u"Shared name"); }},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.make(), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;
  }
  CloseHandle(event);
}

TEST_F(NamedObjectTest, NamesAreBoundedAndNeverPaths) {
  std::u16string longest(260, u'x'), tooLong(261, u'x');
  HANDLE ok = CreateEvent(nullptr, FALSE, FALSE, longest.c_str());
  EXPECT_NE(ok, nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, tooLong.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  const char16_t* odd[] = {u"../../etc/passwd", u"/dev/shm/x", u"a\\b", u"\u00FCber \U0001F600", u"."};
  for (const char16_t* name : odd) {
    HANDLE h = CreateMutex(nullptr, FALSE, name);
    EXPECT_NE(h, nullptr) << platform::ToUtf8(name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(h);
  }
  CloseHandle(ok);
}

TEST_F(NamedObjectTest, ClosingTheLastHandleRemovesTheObject) {
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, u"Short lived");
  CloseHandle(event);
  event = CreateEvent(nullptr, TRUE, FALSE, u"Short lived");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a new object, not the old one";
  CloseHandle(event);
  SetLastError(0);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Short lived"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedObjectTest, SemaphoreCounts) {
  HANDLE semaphore = CreateSemaphore(nullptr, 1, 2, u"Buffers");
  HANDLE same = OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, u"Buffers");
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(same, 1, &previous));
  EXPECT_EQ(previous, 1);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(same, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(same);
  CloseHandle(semaphore);
}

TEST_F(NamedObjectTest, MutexIsRecursiveAndAbandonedByItsThread) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, u"Setup lock");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  auto fromOtherThread = [&] {
    std::atomic<DWORD> result{0}, error{0};
    TestThread other([&] {
      result = WaitForSingleObject(mutex, 0);
      SetLastError(0);
      if (!ReleaseMutex(mutex)) error = GetLastError();
      return DWORD{0};
    });
    other.Join();
    return std::make_pair(result.load(), error.load());
  };
  EXPECT_EQ(fromOtherThread(), std::make_pair(DWORD{WAIT_TIMEOUT}, DWORD{ERROR_NOT_OWNER}));
  ASSERT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(fromOtherThread().first, static_cast<DWORD>(WAIT_TIMEOUT)) << "still held once";
  ASSERT_TRUE(ReleaseMutex(mutex));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  TestThread owner([&] { return WaitForSingleObject(mutex, 0); });  // returns holding it
  ASSERT_TRUE(owner.Join());
  DWORD code = 0;
  GetExitCodeThread(owner.handle(), &code);
  ASSERT_EQ(code, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(mutex, 20000), static_cast<DWORD>(WAIT_ABANDONED_0));
  ASSERT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(NamedObjectTest, WaitsOnSeveralObjectsIncludeNamedOnes) {
  ManualClock clock;
  HANDLE local = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE named = CreateEvent(nullptr, FALSE, FALSE, u"Frame done");
  HANDLE mutex = CreateMutex(nullptr, FALSE, u"Frame lock");
  HANDLE any[] = {local, named};
  std::atomic<DWORD> result{0xDEAD};
  {
    TestThread waiter([&] {
      result = WaitForMultipleObjects(2, any, FALSE, 60000);
      return DWORD{0};
    });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    SetEvent(named);
  }
  EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_OBJECT_0 + 1));

  HANDLE all[] = {named, mutex, local};
  SetEvent(named);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(named, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "wait-all took nothing";
  SetEvent(named);
  SetEvent(local);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(mutex)) << "wait-all made this thread the owner";
  EXPECT_EQ(WaitForSingleObject(named, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Time-outs of named waits follow the manual clock too.
  for (DWORD count : {1u, 2u}) {
    result = 0xDEAD;
    TestThread waiter([&] {
      result = WaitForMultipleObjects(count, any + 2 - count, FALSE, 30000);
      return DWORD{0};
    });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    clock.Advance(29999);
    EXPECT_EQ(result.load(), 0xDEADu) << count;
    clock.Advance(1);
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT)) << count;
  }
  for (HANDLE h : {local, named, mutex}) CloseHandle(h);
}

TEST_F(NamedObjectTest, ClosingANamedEventEndsItsWaiters) {
  ManualClock clock;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Closed under a waiter");
  std::atomic<DWORD> result{0xDEAD}, error{0};
  TestThread waiter([&] {
    result = WaitForSingleObject(event, INFINITE);
    error = GetLastError();
    return DWORD{0};
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  CloseHandle(event);
  ASSERT_TRUE(waiter.Join());
  EXPECT_EQ(result.load(), WAIT_FAILED);
  EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(NamedObjectTest, MutexIsContendedAcrossProcesses) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, u"Probe table");
  ASSERT_NE(mutex, nullptr);
  ASSERT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // held twice
  EXPECT_EQ(RunHelper({"take-mutex", "Probe table", "0"}), kHelperTimeout);
  ASSERT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(RunHelper({"take-mutex", "Probe table", "0"}), kHelperTimeout) << "still held once";
  {
    Helper waiting({"take-mutex", "Probe table", "20000"});
    ASSERT_TRUE(waiting.Started());
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(waiting.Wait(), kHelperSignaled);
  }

  // The other way round: the helper holds it until told to go.
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, u"Holder ready");
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, u"Holder go");
  Helper holder({"hold-mutex", "Probe table", "Holder ready", "Holder go"});
  ASSERT_EQ(WaitForSingleObject(ready, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(mutex, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(holder.Wait(), kHelperSignaled);
  ASSERT_TRUE(ReleaseMutex(mutex));
  for (HANDLE h : {mutex, ready, go}) CloseHandle(h);
}

TEST_F(NamedObjectTest, MutexOfADeadProcessIsAbandoned) {
  struct Case {
    const char* mode;
    bool kill;
  } cases[] = {{"hang", true}, {"exit", false}};
  for (const auto& c : cases) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, u"Calibration");
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, u"Calibration held");
    Helper holder({"die-holding", "Calibration", "Calibration held", c.mode});
    ASSERT_EQ(WaitForSingleObject(ready, 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << c.mode;
    if (c.kill) {
      EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_TIMEOUT));
      holder.Kill();
    } else {
      EXPECT_EQ(holder.Wait(), kHelperSignaled);
    }
    EXPECT_EQ(WaitForSingleObject(mutex, 20000), static_cast<DWORD>(WAIT_ABANDONED_0)) << c.mode;
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "told once";
    ASSERT_TRUE(ReleaseMutex(mutex));
    CloseHandle(ready);
    CloseHandle(mutex);
    // The dead process's reference went with it: the name is free again.
    SetLastError(0);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, u"Calibration"), nullptr) << c.mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << c.mode;
  }
}

TEST_F(NamedObjectTest, EventWakesAWaiterInAnotherProcess) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Scan complete");
  EXPECT_EQ(RunHelper({"set-event", "Scan complete"}), kHelperSignaled);
  EXPECT_EQ(WaitForSingleObject(event, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "auto-reset across processes";

  Helper waiter({"wait-event", "Scan complete", "20000"});
  ASSERT_TRUE(waiter.Started());
  SetEvent(event);
  EXPECT_EQ(waiter.Wait(), kHelperSignaled);
  EXPECT_EQ(RunHelper({"wait-event", "Scan complete", "0"}), kHelperTimeout) << "the helper consumed the signal";
  CloseHandle(event);
}

TEST_F(NamedObjectTest, KindsAndLifetimeAcrossProcesses) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Keyboard");
  EXPECT_EQ(RunHelper({"create", "event", "Keyboard"}), kHelperExisted);
  EXPECT_EQ(RunHelper({"create", "mutex", "Keyboard"}), kHelperWrongKind);
  EXPECT_EQ(RunHelper({"create", "semaphore", "Keyboard"}), kHelperWrongKind);
  EXPECT_EQ(RunHelper({"create", "event", "Keyboard LEDs"}), kHelperCreated);
  EXPECT_EQ(RunHelper({"create", "event", "Keyboard LEDs"}), kHelperCreated) << "gone with its only process";
  CloseHandle(event);
  EXPECT_EQ(RunHelper({"create", "event", "Keyboard"}), kHelperCreated) << "gone with its last handle";
}

TEST(NamedObjectRootTest, ARootTakesItsSharedObjectsWithIt) {
  auto shared = [](const std::string& prefix) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
      if (entry.path().filename().string().rfind(prefix.substr(1), 0) == 0) ++count;
    }
    return count;
  };
  HANDLE held = nullptr;
  std::string prefix;
  {
    platform::TemporaryRoot root;
    prefix = platform::SharedNamePrefix();
    // Still open when the root goes, as one left by a program that died holding it.
    held = CreateMutex(nullptr, TRUE, u"LeftBehind");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(shared(prefix), 1);
  }
  EXPECT_EQ(shared(prefix), 0);
  EXPECT_TRUE(ReleaseMutex(held)) << "the mapping stays valid";
  EXPECT_TRUE(CloseHandle(held));
}
