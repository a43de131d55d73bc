#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Application/Foundation/Basekit/CRepetitiveEventCaster.h"
#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Win32.h"

namespace {

// Calls are recorded with the kernel time at which they came.
class Calls {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(what + "@" + std::to_string(platform::KernelMilliseconds()));
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    calls.swap(m_calls);
    return calls;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

class Target {
 public:
  Target(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
  void Tick(unsigned int first, long second) {
    m_calls.Add(m_name + ":" + std::to_string(first) + ":" + std::to_string(second));
  }

 private:
  Calls& m_calls;
  std::string m_name;
};

class Handler : public TMemberEventHandler<Target, unsigned int, long> {
 public:
  explicit Handler(Target* target) : TMemberEventHandler(target, &Target::Tick) { ++alive; }
  ~Handler() override { --alive; }
  static inline std::atomic<int> alive{0};
};

class FakeHeartbeat : public IThreadHeartbeat {
 public:
  explicit FakeHeartbeat(Calls& calls, unsigned long maximumDelay) : m_calls(calls), m_maximumDelay(maximumDelay) {}
  long RegisterThread(DWORD, const CString& name, unsigned long& statusId) override {
    m_calls.Add("register " + platform::ToUtf8(name.GetString()));
    statusId = 17;
    return 0;
  }
  long UnregisterThread(DWORD, const CString&) override {
    m_calls.Add("unregister");
    return 0;
  }
  long GetMaximumDelay(unsigned long& milliseconds) override {
    milliseconds = m_maximumDelay;
    return 0;
  }
  long SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) override {
    static const char* const kNames[] = {"waiting", "alive", "busy", "ready", "dead"};
    m_calls.Add(std::string(kNames[status]) + (statusId == 17 ? "" : "?"));
    return 0;
  }

 private:
  Calls& m_calls;
  unsigned long m_maximumDelay;
};

// Gives the tests the protected stop.
class TestCaster : public CRepetitiveEventCaster {
 public:
  using CRepetitiveEventCaster::EndThread;
};

class CRepetitiveEventCasterTest : public ::testing::Test {
 protected:
  void SetUp() override { Handler::alive = 0; }
  void TearDown() override { EXPECT_EQ(Handler::alive, 0); }

  // Moves time on and waits until the worker is back in its wait.
  void Advance(uint64_t milliseconds) {
    clock.Advance(milliseconds);
    ASSERT_TRUE(clock.WaitForSleepers(1));
  }

  platform::ManualClock clock;
  Calls calls;
  Target a{calls, "a"}, b{calls, "b"}, c{calls, "c"};
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(CRepetitiveEventCasterTest, RegistrationResultsAndWhoOwnsTheHandler) {
  TestCaster caster;
  Handler early(&a);
  EXPECT_EQ(caster.RegisterEvent(100, 1, false, &early, 0, 0), E_HANDLE) << "not initialised";
  ASSERT_TRUE(caster.Initialize(-1, -1, nullptr));
  Handler zero(&a);
  EXPECT_EQ(caster.RegisterEvent(0, 1, false, &zero, 0, 0), E_FAIL);
  EXPECT_EQ(caster.RegisterEvent(100, 1, false, nullptr, 0, 0), E_FAIL);
  EXPECT_EQ(Handler::alive, 2) << "refused before being taken: still the caller's";

  EXPECT_EQ(caster.RegisterEvent(100, 1, false, new Handler(&a), 0, 0), S_OK);
  EXPECT_EQ(caster.RegisterEvent(100, 1, false, new Handler(&b), 0, 0), E_INVALIDARG) << "same delay and priority";
  EXPECT_EQ(Handler::alive, 3) << "the refused duplicate was deleted";
  EXPECT_EQ(caster.RegisterEvent(100, 2, false, new Handler(&b), 0, 0), S_OK);
  EXPECT_FALSE(caster.Initialize(300, -1, nullptr)) << "a priority outside 0..255";
  EXPECT_FALSE(caster.Initialize(-1, 256, nullptr)) << "a quantum outside 0..255";
  EXPECT_TRUE(caster.Initialize(251, 100, nullptr));
}

TEST_F(CRepetitiveEventCasterTest, HandlersComeAtOnceThenAtTheirPeriodInDelayAndPriorityOrder) {
  CRepetitiveEventCaster caster;
  ASSERT_TRUE(caster.Initialize(-1, -1, nullptr));
  ASSERT_TRUE(clock.WaitForSleepers(1)) << "no registration, no heartbeat: the worker waits for good";
  ASSERT_EQ(caster.RegisterEvent(100, 2, false, new Handler(&a), 1, -1), S_OK);
  ASSERT_TRUE(clock.WaitForSleepers(1));
  EXPECT_EQ(calls.Take(), (Strings{"a:1:-1@0"})) << "a registration is called at once";
  ASSERT_EQ(caster.RegisterEvent(100, 1, false, new Handler(&b), 2, -2), S_OK);
  ASSERT_TRUE(clock.WaitForSleepers(1));
  EXPECT_EQ(calls.Take(), (Strings{"b:2:-2@0"}));
  ASSERT_EQ(caster.RegisterEvent(50, 9, false, new Handler(&c), 3, -3), S_OK);
  ASSERT_TRUE(clock.WaitForSleepers(1));
  EXPECT_EQ(calls.Take(), (Strings{"c:3:-3@0"}));

  Advance(49);
  EXPECT_TRUE(calls.Take().empty());
  Advance(1);
  EXPECT_EQ(calls.Take(), (Strings{"c:3:-3@50"}));
  Advance(50);
  EXPECT_EQ(calls.Take(), (Strings{"c:3:-3@100", "b:2:-2@100", "a:1:-1@100"})) << "by delay, then priority";
  Advance(50);
  EXPECT_EQ(calls.Take(), (Strings{"c:3:-3@150"}));
}

TEST_F(CRepetitiveEventCasterTest, TheHeartbeatHearsAliveBusyAndReady) {
  FakeHeartbeat heartbeat(calls, 30);
  {
    CRepetitiveEventCaster caster;
    ASSERT_TRUE(caster.Initialize(-1, -1, &heartbeat));
    ASSERT_TRUE(clock.WaitForSleepers(1));
    EXPECT_EQ(calls.Take(), (Strings{"register EventCasterThread@0"}));
    Advance(30);
    EXPECT_EQ(calls.Take(), (Strings{"alive@30"})) << "without registrations it wakes once per maximum delay";
    ASSERT_EQ(caster.RegisterEvent(100, 0, true, new Handler(&a), 0, 0), S_OK);
    ASSERT_TRUE(clock.WaitForSleepers(1));
    EXPECT_EQ(calls.Take(), (Strings{"busy@30", "a:0:0@30", "ready@30"}));
    Advance(30);
    Advance(30);
    Advance(30);
    EXPECT_EQ(calls.Take(), (Strings{"alive@60", "alive@90", "alive@120"}))
        << "a period longer than the maximum delay still gives a report each time";
    // Due at 130, but the worker wakes once per maximum delay or lowest period, whichever is less.
    Advance(10);
    EXPECT_TRUE(calls.Take().empty());
    Advance(20);
    EXPECT_EQ(calls.Take(), (Strings{"alive@150", "busy@150", "a:0:0@150", "ready@150"}));
  }
  EXPECT_EQ(calls.Take(), (Strings{"unregister@150"}));
}

TEST_F(CRepetitiveEventCasterTest, DestructionWaitsForARunningHandler) {
  HANDLE gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE entered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  struct Blocking : IEventHandler<unsigned int, long> {
    HANDLE gate, entered;
    std::atomic<bool>* returned;
    Blocking(HANDLE g, HANDLE e, std::atomic<bool>* r) : gate(g), entered(e), returned(r) {}
    void Invoke(unsigned int, long) override {
      SetEvent(entered);
      WaitForSingleObject(gate, INFINITE);
      *returned = true;
    }
    bool IsEqual(const IEventHandler*) const override { return false; }
  };
  std::atomic<bool> returned{false};
  auto caster = std::make_unique<TestCaster>();
  ASSERT_TRUE(caster->Initialize(-1, -1, nullptr));
  ASSERT_EQ(caster->RegisterEvent(10, 0, false, new Blocking(gate, entered, &returned), 0, 0), S_OK);
  ASSERT_EQ(WaitForSingleObject(entered, INFINITE), WAIT_OBJECT_0);

  // Stopping gives up after 2 s of a handler that does not return.
  std::atomic<int> ended{-1};
  std::thread stopper([&] { ended = caster->EndThread(); });
  ASSERT_TRUE(clock.WaitForSleepers(2));
  clock.Advance(2000);
  stopper.join();
  EXPECT_EQ(ended, 0);

  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    caster.reset();
    destroyed = true;
  });
  ASSERT_TRUE(clock.WaitForSleepers(2)) << "the handler at its gate, the destructor waiting for it";
  EXPECT_FALSE(destroyed);
  SetEvent(gate);
  destroyer.join();
  EXPECT_TRUE(returned);
  CloseHandle(gate);
  CloseHandle(entered);
}
