#include <memory>
#include <vector>

#include "System/Watchkeeper/HeartBeat.h"
#include "System/Watchkeeper/tests/WatchkeeperTestSupport.h"

using namespace watchkeeper_test;

namespace {

const char* const kLog = "HeartBeatLog.txt";
const char* const kRunningLog = "HeartBeatLog_ThreadRunning.txt";
const char* const kDeadFound = "*** DEAD THREAD FOUND : LOGGING STATES ***";
const char* const kAwakeFound = "*** DEAD THREAD AWAKE FOUND : LOGGING STATES ***";
const char* const kNotResponding = "THREAD IS NOT RESPONDING";

// A heartbeat on a powered board whose clock moves only when the test moves it. Every pass of
// the validation thread is taken one at a time: the clock moves on by one period once the thread
// waits, and the pass is over when it waits again.
class Supervision {
 public:
  explicit Supervision(unsigned boardId = 2001, DWORD initialDelay = 0, const char16_t* log = u"\\System\\System\\HeartBeatLog.txt")
      : io(boardId) {
    idle = SettledSleepers();
    heartbeat.SetDebuggingPointer(&debug);
    settings.LogFilePath = log;
    settings.InitialDelay = initialDelay;
  }
  ~Supervision() { heartbeat.Stop(); }

  // The board's threads, and any an earlier test of this program left winding down, settle into
  // their waits first: the count that holds for 50 ms is the one without the heartbeat. A fixed
  // pause took a thread still on its way for none, and a pass was then taken as over too early.
  size_t SettledSleepers() const {
    size_t last = clock.Sleepers();
    for (int steady = 0, i = 0; steady < 5 && i < 300; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const size_t now = clock.Sleepers();
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
    return last;
  }

  void Start() {
    registry = heartbeat.Start(settings);
    ASSERT_NE(registry, nullptr);
    ASSERT_TRUE(clock.WaitForSleepers(idle + 1));
  }
  // Runs the passes until the clock shows `milliseconds`.
  void RunTo(uint64_t milliseconds) {
    while (clock.Now() + heartbeat.Period() <= milliseconds) {
      clock.Advance(heartbeat.Period());
      ASSERT_TRUE(clock.WaitForSleepers(idle + 1));
    }
  }
  DWORD Register(DWORD threadId, const char16_t* name) {
    return static_cast<DWORD>(registry->Register(MakeThreadInformations(threadId, name)));
  }
  void Report(DWORD id, CStatus::eStatus status) { ASSERT_TRUE(registry->SetStatus(id, status)); }
  void Unregister(DWORD threadId, const char16_t* name) {
    ASSERT_TRUE(registry->Unregister(MakeThreadInformations(threadId, name)));
  }
  std::string Log() const { return io.SystemFile(kLog); }
  // One feed of the board's watchdog besides the heartbeat's: the deadline that the last missed
  // pass set moves one period away, so that whether the heartbeat feeds again decides alone
  // whether the board restarts.
  void FeedFromOutside() { ASSERT_EQ(FeedWatchDog(), 0u); }
  bool WatchdogEnabled() { return io.board.Model().WatchdogEnabled(); }

  platform::ManualClock clock;
  OpenBoard io;
  size_t idle = 0;
  CountingDebugLog debug;
  SHeartbeatSettings settings;
  CHeartBeat heartbeat;
  CThreadStatus* registry = nullptr;
};

}  // namespace

TEST(HeartBeat, LogNamesAndPeriodFollowTheSettingsAndTheBoard) {
  struct Case {
    unsigned board;
    const char16_t* log;
    const char16_t* running;
    DWORD period;
  } cases[] = {
      {2001, u"\\System\\System\\HeartBeatLog.txt", u"\\System\\System\\HeartBeatLog_ThreadRunning.txt", 2500},
      {2000, u"\\System\\System\\HeartBeatLog.txt", u"\\System\\System\\HeartBeatLog_ThreadRunning.txt", 30000},
      {2001, u"abc", u"_ThreadRunningabc", 2500},
      {2001, u"", u"", 2500},
  };
  for (const auto& c : cases) {
    Supervision s(c.board, 0, c.log);
    s.Start();
    EXPECT_EQ(std::u16string(s.heartbeat.HeartbeatLogPath().GetString()), c.log);
    EXPECT_EQ(std::u16string(s.heartbeat.ThreadRunningLogPath().GetString()), c.running);
    EXPECT_EQ(s.heartbeat.Period(), c.period);
    EXPECT_EQ(s.registry->GetMaximumWaitingStatusDelay(), c.period) << "what clients must report within";
  }
}

// Each scenario drives registered threads on the manual clock and checks, at given times, the
// headings the heartbeat log holds and whether the board's watchdog is still fed.
TEST(HeartBeat, ScenariosOfSupervisedThreads) {
  struct Check {
    uint64_t at;
    size_t deadHeadings;
    size_t awakeHeadings;
    size_t notResponding;
  };
  struct Case {
    const char* what;
    std::function<void(Supervision&)> script;  // runs to the end of the scenario
    std::vector<Check> checks;                  // taken by the script through Checkpoint
    bool fedAtEnd;
  };
  // The checks are taken in order by the scripts at the times they name.
  auto checkpoint = [](Supervision& s, const Check& c, const char* what) {
    s.RunTo(c.at);
    std::string log = s.Log();
    EXPECT_EQ(Count(log, kDeadFound), c.deadHeadings) << what << " at " << c.at;
    EXPECT_EQ(Count(log, kAwakeFound), c.awakeHeadings) << what << " at " << c.at;
    EXPECT_EQ(Count(log, kNotResponding), c.notResponding) << what << " at " << c.at;
  };
  const std::vector<Check> neverReports = {{27500, 0, 0, 0}, {30000, 1, 0, 1}, {60000, 1, 0, 1}};
  Case cases[] = {
      {"a thread that never reports is dead once 30,000 ms have gone by",
       [](Supervision& s) { s.Register(7, u"Silent"); }, neverReports, false},
      {"a thread that reports every period stays alive",
       [](Supervision& s) {
         DWORD id = s.Register(7, u"Steady");
         for (int i = 0; i < 24; ++i) {
           s.RunTo(s.clock.Now() + 2500);
           s.Report(id, CStatus::eAlive);
         }
       },
       {{60000, 0, 0, 0}}, true},
      {"Busy without Ready is never judged, however long",
       [](Supervision& s) { s.Report(s.Register(7, u"Busy"), CStatus::eBusy); },
       {{120000, 0, 0, 0}}, true},
      {"a thread that reports Dead is judged at the next pass and stays dead",
       [](Supervision& s) {
         DWORD id = s.Register(7, u"Dying");
         s.RunTo(5000);
         s.Report(id, CStatus::eDead);
         s.Report(id, CStatus::eAlive);  // taken and ignored: dead for good
       },
       {{7500, 1, 0, 1}, {40000, 1, 0, 1}}, false},
      {"a dead thread that reports again is logged awake and feeds the watchdog again",
       [](Supervision& s) {
         DWORD id = s.Register(7, u"Sleepy");
         s.RunTo(30000);
         s.FeedFromOutside();
         s.Report(id, CStatus::eAlive);
       },
       {{30000, 1, 0, 1}, {32500, 1, 1, 1}}, true},
      {"a dead thread that unregisters leaves the dead list: the watchdog is fed again",
       [](Supervision& s) {
         s.Register(7, u"Leaving");
         s.Register(8, u"Staying");
         s.RunTo(30000);
         s.FeedFromOutside();
         s.Unregister(7, u"Leaving");
         s.Unregister(8, u"Staying");
       },
       {{30000, 1, 0, 2}, {32500, 1, 1, 2}, {45000, 1, 1, 2}}, true},
      {"two threads dead in one pass give one heading and two entries",
       [](Supervision& s) {
         s.Register(7, u"First");
         s.Register(7, u"Second");
         s.Report(s.Register(9, u"Alive"), CStatus::eBusy);
       },
       {{30000, 1, 0, 2}}, false},
      {"one thread leaving and another entering in one pass: only the dead heading",
       [](Supervision& s) {
         DWORD first = s.Register(7, u"First");
         s.RunTo(2500);
         s.Report(s.Register(8, u"Second"), CStatus::eAlive);
         s.RunTo(30000);  // the first is dead; the second will be at the next pass
         s.Report(first, CStatus::eAlive);
       },
       {{30000, 1, 0, 1}, {32500, 2, 0, 2}}, false},
  };
  for (const auto& c : cases) {
    Supervision s;
    s.Start();
    c.script(s);
    for (const Check& check : c.checks) checkpoint(s, check, c.what);
    // A starved watchdog restarted the board and is off since; a fed one still runs.
    s.RunTo(s.clock.Now() + 10000);
    EXPECT_TRUE(Eventually([&] { return s.io.Restarts() == (c.fedAtEnd ? 0u : 1u); })) << c.what;
    EXPECT_EQ(s.WatchdogEnabled(), c.fedAtEnd) << c.what;
    EXPECT_EQ(s.debug.asserts, 0) << c.what;
  }
}

TEST(HeartBeat, TheLogEntryOfADeadThreadNamesItsStateAndNote) {
  Supervision s;
  s.Start();
  DWORD id = s.Register(0x2A, u"Acquisition");
  s.Report(s.Register(0x2B, u"Display"), CStatus::eBusy);
  ASSERT_TRUE(s.registry->SetNote(id, u"waiting for the DSP"));
  s.RunTo(30000);
  std::string log = s.Log();
  EXPECT_EQ(Count(log, "*** HEARTBEAT VALIDATION IS NOW STARTING ***"), 1u);
  EXPECT_EQ(Count(log, std::string(81, '*') + "\r\n"), 1u);
  EXPECT_NE(log.find("THREAD IS NOT RESPONDING\r\n    NAME = \" Acquisition \" ; ID = 0X2A - Last status = \" Alive \" at 0 ms\r\n"
                     "    Note: \" waiting for the DSP \""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("   \r\n    NAME = \" Display \" ; ID = 0X2B - Last status = \" Busy \""), std::string::npos) << log;
}

TEST(HeartBeat, TheWatchdogIsFedWhileHealthyAndRestartsTheBoardWhenStarved) {
  Supervision s;
  s.Start();
  DWORD id = s.Register(7, u"Worker");
  EXPECT_FALSE(s.WatchdogEnabled()) << "not before the first pass";
  s.RunTo(2500);
  EXPECT_TRUE(s.WatchdogEnabled());
  for (int i = 0; i < 40; ++i) {
    s.Report(id, CStatus::eAlive);
    s.RunTo(s.clock.Now() + 2500);
  }
  EXPECT_EQ(s.io.Restarts(), 0u) << "fed every 2,500 ms for 100 s";

  // The worker falls silent: its last report was at 100,000, it is dead at 130,000 and the
  // watchdog, last fed at 127,500, runs out 5,000 ms later.
  s.RunTo(130000);
  EXPECT_EQ(s.io.Restarts(), 0u);
  s.RunTo(132500);
  EXPECT_TRUE(Eventually([&] { return s.io.Restarts() == 1; }));
}

TEST(HeartBeat, ABoardWithoutWatchdogIsSupervisedAllTheSame) {
  Supervision s(2000);
  s.Start();
  s.Register(7, u"Silent");
  s.RunTo(60000);
  EXPECT_EQ(Count(s.Log(), kDeadFound), 1u);
  EXPECT_EQ(s.debug.asserts, 0);
}

TEST(HeartBeat, AnEmptyLogPathWritesNoLogAndStillFeeds) {
  Supervision s(2001, 0, u"");
  s.Start();
  s.Register(7, u"Silent");
  s.RunTo(27500);
  EXPECT_TRUE(s.WatchdogEnabled());
  s.heartbeat.Stop();
  EXPECT_EQ(s.Log(), "");
  EXPECT_EQ(s.io.SystemFile(kRunningLog), "");
  EXPECT_EQ(s.io.Restarts(), 0u);
}

TEST(HeartBeat, StopDuringTheInitialDelayEndsTheThreadAtOnce) {
  Supervision s(2001, 12000);
  s.Start();
  s.RunTo(10000);
  s.heartbeat.Stop();
  EXPECT_EQ(s.debug.asserts, 1) << "the delay cut short";
  EXPECT_EQ(s.debug.traces, 2) << "IN and OUT";
  EXPECT_EQ(Count(s.io.SystemFile(kRunningLog), "HeartBeat thread OUT : ("), 1u);
  EXPECT_EQ(s.Log(), "") << "validation never started";
  EXPECT_FALSE(s.WatchdogEnabled());
}

TEST(HeartBeat, StopSwitchesTheWatchdogOffAndARestartKeepsTheDeadList) {
  Supervision s;
  s.Start();
  s.Register(7, u"Silent");
  s.RunTo(30000);
  EXPECT_TRUE(s.WatchdogEnabled());
  s.heartbeat.Stop();
  EXPECT_FALSE(s.WatchdogEnabled());
  EXPECT_EQ(s.io.Restarts(), 0u);

  // Started again, the first pass compares against the list the last run left: no new heading.
  s.Start();
  s.RunTo(s.clock.Now() + 2500);
  std::string log = s.Log();
  EXPECT_EQ(Count(log, "*** HEARTBEAT VALIDATION IS NOW STARTING ***"), 2u);
  EXPECT_EQ(Count(log, kDeadFound), 1u);
}

TEST(HeartBeat, StillRunningIsWrittenOnceEvery300000Ms) {
  Supervision s;
  s.Start();
  struct Check {
    uint64_t at;
    size_t lines;
  } checks[] = {{302500, 0}, {305000, 1}, {605000, 1}, {607500, 2}};
  for (const auto& c : checks) {
    s.RunTo(c.at);
    EXPECT_EQ(Count(s.io.SystemFile(kRunningLog), "Still running"), c.lines) << c.at;
  }
}

// Each log rolls over once it has grown past its limit: a file of exactly the limit takes one
// more line, one byte more moves to the " old" copy and the line starts a new file. The heartbeat
// log gets its separator (81 asterisks and a line break) before the line, without the test.
TEST(HeartBeat, LogsRollOverPastTheirLimits) {
  const std::string separator = std::string(81, '*') + "\r\n";
  struct Case {
    const char* file;
    const char* old;
    size_t limit;
    std::string before;  // what is written ahead of the line, unchecked
    const char* line;
  } cases[] = {
      {kLog, "HeartBeatLog old.txt", 61440, separator, "*** HEARTBEAT VALIDATION IS NOW STARTING ***"},
      {kRunningLog, "HeartBeatLog_ThreadRunning old.txt", 512, "", "HeartBeat thread OUT"},
  };
  for (const auto& c : cases) {
    for (size_t extra : {0, 1}) {
      Supervision s;
      std::string filled(c.limit - c.before.size() + extra, 'x');
      s.io.WriteSystemFile(c.file, filled);
      s.Start();
      s.RunTo(2500);
      s.heartbeat.Stop();
      std::string now = s.io.SystemFile(c.file);
      std::string old = s.io.SystemFile(c.old);
      EXPECT_EQ(Count(now, c.line), 1u) << c.file;
      if (extra == 0) {
        EXPECT_EQ(now.rfind(filled + c.before, 0), 0u) << c.file << ": appended";
        EXPECT_TRUE(old.empty()) << c.file;
      } else {
        EXPECT_EQ(now.find('x'), std::string::npos) << c.file << ": a new file";
        EXPECT_TRUE(old == filled + c.before) << c.file << ": " << old.size() << " bytes rolled over";
      }
    }
  }
}
