/*
 * Drives the registration table through a subclass that opens its protected operations, and checks
 * its answers, its stored rows and the lines it writes to the debug log. A test registers a thread
 * first, then reports or sets notes by the status id it received, while the reads of the
 * supervision take a position in the table. With a single registration that position is 0. Time
 * comes from a manual clock where it matters, and the last test runs workers against a supervising
 * pass to check the locking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Application/Foundation/ThreadStatus/DebugService.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Platform/Kernel/Clock.h"

namespace {

// The table as the service sees it, protected operations included.
class Table : public CThreadStatus {
 public:
  using CThreadStatus::FormatThreadDiagnostic;
  using CThreadStatus::FormatThreadInformations;
  using CThreadStatus::GetRegisteredQuantity;
  using CThreadStatus::GetThreadDiagnostic;
  using CThreadStatus::GetThreadInformations;
  using CThreadStatus::LockAccess;
  using CThreadStatus::ReadStatus;
  using CThreadStatus::SetDebuggingPointer;
  using CThreadStatus::SetMaximumWaitingStatusDelay;
  using CThreadStatus::UnlockAccess;
};

// Stands in for the debug log and keeps only failed assertions. Entry i of both vectors belongs to
// the same call, so a test can match the file and the line of one refusal.
class RecordingDebugLog : public CDebugService {
 public:
  void Assert(bool condition, LPCTSTR sourceFile, int line) override {
    if (condition) return;
    files.emplace_back(sourceFile);
    lines.push_back(line);
  }
  std::vector<std::u16string> files;
  std::vector<int> lines;
};

SThreadInformations Thread(DWORD id, const char16_t* name) { return MakeThreadInformations(id, name); }

const char* Name(CStatus::eStatus status) {
  static const char* names[] = {"waiting", "alive", "busy", "ready", "dead", "none"};
  // The bound keeps the lookup inside the array: eNoStatus is 5, the index of the last name.
  return status <= CStatus::eNoStatus ? names[status] : "?";
}

}  // namespace

// Each case reports a sequence of statuses to a fresh registration; every report answers as
// given and the state read at the end (without reset) is the one expected.
TEST(ThreadStatusTest, StatusReportsMoveTheCountersByTheRules) {
  using S = CStatus;
  struct Report {
    // Held as a plain DWORD so that a case can also list values outside the enumeration, such as 7
    // or 0xFFFFFFFF.
    DWORD status;
    bool accepted;
  };
  struct Case {
    const char* what;
    std::vector<Report> reports;
    S::eStatus state;
  } cases[] = {
      {"a new registration is alive", {}, S::eAlive},
      {"waiting clears alive", {{S::eWaiting, true}}, S::eWaiting},
      {"alive after waiting", {{S::eWaiting, true}, {S::eAlive, true}}, S::eAlive},
      {"busy", {{S::eBusy, true}}, S::eBusy},
      {"busy busy ready stays busy", {{S::eBusy, true}, {S::eBusy, true}, {S::eReady, true}}, S::eBusy},
      {"a ready for each busy is alive",
       {{S::eBusy, true}, {S::eBusy, true}, {S::eReady, true}, {S::eReady, true}}, S::eAlive},
      {"alive while busy stays busy", {{S::eBusy, true}, {S::eAlive, true}}, S::eBusy},
      {"ready without busy counts as alive", {{S::eWaiting, true}, {S::eReady, true}}, S::eAlive},
      {"waiting ends busy", {{S::eBusy, true}, {S::eWaiting, true}}, S::eWaiting},
      {"dead", {{S::eDead, true}}, S::eDead},
      {"dead while busy", {{S::eBusy, true}, {S::eDead, true}}, S::eDead},
      {"alive after dead is ignored", {{S::eDead, true}, {S::eAlive, true}}, S::eDead},
      {"waiting after dead is ignored", {{S::eDead, true}, {S::eWaiting, true}}, S::eDead},
      {"a bad value after dead is ignored", {{S::eDead, true}, {7, true}}, S::eDead},
      {"5 is refused", {{S::eWaiting, true}, {5, false}}, S::eWaiting},
      {"7 is refused", {{7, false}}, S::eAlive},
      {"0xFFFFFFFF is refused", {{0xFFFFFFFF, false}}, S::eAlive},
  };
  for (const auto& c : cases) {
    // A new table for each case puts the registration at position 0 in its initial alive state, so
    // no case depends on the one before. That is why the case without reports expects alive, and
    // why a refused 7 leaves alive behind.
    Table table;
    unsigned long id = table.Register(Thread(1, u"Worker"));
    ASSERT_NE(id, 0u);
    for (const Report& r : c.reports) {
      EXPECT_EQ(table.SetStatus(id, static_cast<S::eStatus>(r.status)), r.accepted)
          << c.what << ": report " << r.status;
    }
    // Reads by position, not by id: the first registration has id 1 but position 0. Comparing
    // names makes a failure print the state as a word.
    EXPECT_STREQ(Name(table.ReadStatus(0, false)), Name(c.state)) << c.what;
  }
}

TEST(ThreadStatusTest, AnAliveStateIsReadOnceWithReset) {
  Table table;
  unsigned long id = table.Register(Thread(1, u"Worker"));
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eAlive) << "the registration counts as a report";
  // The read before this one used up the registration's own report. A thread that stays silent
  // between two resetting reads therefore shows as waiting, which is how silence can be told from
  // life.
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eWaiting);
  ASSERT_TRUE(table.SetStatus(id, CStatus::eAlive));
  EXPECT_EQ(table.ReadStatus(0, false), CStatus::eAlive) << "a read without reset keeps it";
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eAlive);
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eWaiting);

  // Reset leaves busy and dead alone.
  ASSERT_TRUE(table.SetStatus(id, CStatus::eBusy));
  // Read twice with reset: if the first read cleared the busy depth, the second would no longer
  // answer busy.
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eBusy);
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eBusy);
  ASSERT_TRUE(table.SetStatus(id, CStatus::eReady));
  // The state was waiting before the busy report, so this alive cannot be left over from the
  // registration.
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eAlive) << "the ready that ends busy is a report";
  ASSERT_TRUE(table.SetStatus(id, CStatus::eDead));
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eDead);
  EXPECT_EQ(table.ReadStatus(0, true), CStatus::eDead);

  // The table holds one registration, so position 1 is the first one outside it.
  EXPECT_EQ(table.ReadStatus(1, false), CStatus::eNoStatus) << "beyond the table";
}

TEST(ThreadStatusTest, AcceptedReportsStampTheTimeAndTheLastStatus) {
  // Starting at 5000 rather than 0 makes a stamp taken at registration visible: the time below
  // would read 5000 instead of 0.
  platform::ManualClock clock(5000);
  Table table;
  unsigned long id = table.Register(Thread(9, u"AcqThread"));
  Table::SDiagnostic d;
  ASSERT_TRUE(table.GetThreadDiagnostic(0, d));
  EXPECT_EQ(d.dwLastStatusTime, 0u) << "no report yet";
  EXPECT_EQ(d.eLastStatus, CStatus::eAlive);
  EXPECT_EQ(d.szNote[0], 0);
  EXPECT_EQ(d.ThreadInformations.dwThreadID, 9u);
  EXPECT_EQ(std::u16string(d.ThreadInformations.szThreadName), u"AcqThread");

  clock.Advance(2500);
  ASSERT_TRUE(table.SetStatus(id, CStatus::eBusy));
  ASSERT_TRUE(table.GetThreadDiagnostic(0, d));
  // 5000 at the start plus the 2500 advanced before the report.
  EXPECT_EQ(d.dwLastStatusTime, 7500u);
  EXPECT_EQ(d.eLastStatus, CStatus::eBusy);

  // Neither a refused nor an ignored report changes what was last reported.
  clock.Advance(100);
  EXPECT_FALSE(table.SetStatus(id, static_cast<CStatus::eStatus>(9)));
  ASSERT_TRUE(table.SetStatus(id, CStatus::eDead));
  clock.Advance(100);
  // Answers true although nothing is recorded. The dead report was stamped at 7600 and the clock
  // now stands at 7700, so a stamp from this call would show in the checks below.
  EXPECT_TRUE(table.SetStatus(id, CStatus::eAlive));
  ASSERT_TRUE(table.GetThreadDiagnostic(0, d));
  EXPECT_EQ(d.dwLastStatusTime, 7600u);
  EXPECT_EQ(d.eLastStatus, CStatus::eDead);

  EXPECT_FALSE(table.SetStatus(id + 1, CStatus::eAlive)) << "unknown id";
  // Ids start at 1, so 0 never names a registration and can serve as the failure answer of
  // Register.
  EXPECT_FALSE(table.SetStatus(0, CStatus::eAlive));
  EXPECT_FALSE(table.GetThreadDiagnostic(1, d));
}

TEST(ThreadStatusTest, ARegistrationIsAThreadIdAndAName) {
  Table table;
  unsigned long first = table.Register(Thread(7, u"Display"));
  EXPECT_EQ(first, 1u) << "ids start at 1";
  EXPECT_EQ(table.Register(Thread(7, u"Display")), first) << "registering again keeps the id";
  unsigned long otherName = table.Register(Thread(7, u"display"));
  unsigned long otherThread = table.Register(Thread(8, u"Display"));
  EXPECT_EQ(otherName, 2u) << "names compare case-sensitively";
  EXPECT_EQ(otherThread, 3u);
  EXPECT_EQ(table.GetRegisteredQuantity(), 3u);

  // What follows the terminator in the record does not count.
  SThreadInformations noisy = Thread(7, u"Display");
  // The terminator of "Display" is at index 7, so index 100 is outside the name. A comparison of
  // whole records would take this for a different thread and hand out a new id.
  noisy.szThreadName[100] = u'#';
  EXPECT_EQ(table.Register(noisy), first);

  // The noisy record also removes the registration, so both calls find a row by thread id and name
  // up to the terminator.
  EXPECT_TRUE(table.Unregister(noisy));
  EXPECT_FALSE(table.Unregister(Thread(7, u"Display"))) << "gone";
  EXPECT_FALSE(table.Unregister(Thread(9, u"display")));
  EXPECT_EQ(table.GetRegisteredQuantity(), 2u);
  SThreadInformations informations;
  ASSERT_TRUE(table.GetThreadInformations(0, informations));
  // Removing the first row moves "display" from position 1 to 0. Positions shift when a row goes,
  // while status ids stay with their registration.
  EXPECT_EQ(std::u16string(informations.szThreadName), u"display") << "the others keep their order";
  EXPECT_FALSE(table.GetThreadInformations(2, informations));

  // Ids are never given twice.
  EXPECT_EQ(table.Register(Thread(7, u"Display")), 4u);
  EXPECT_FALSE(table.SetStatus(first, CStatus::eAlive)) << "the old id names nothing";
}

TEST(ThreadStatusTest, ANameWithoutTerminatorIsRefused) {
  Table table;
  SThreadInformations record;
  record.dwThreadID = 3;
  // Fills all 260 units, so no terminator is left anywhere in the field.
  for (WCHAR& c : record.szThreadName) c = u'z';
  EXPECT_EQ(table.Register(record), 0u);
  EXPECT_FALSE(table.Unregister(record));
  EXPECT_EQ(table.GetRegisteredQuantity(), 0u);
  EXPECT_TRUE(table.FormatThreadInformations(record).IsEmpty());
}

TEST(ThreadStatusTest, NotesHoldUpTo259Characters) {
  Table table;
  unsigned long id = table.Register(Thread(1, u"Worker"));
  const std::u16string longest(259, u'n'), tooLong(260, u'n');
  struct Case {
    const char* what;
    const char16_t* note;
    bool result;
    std::u16string kept;
  } cases[] = {
      {"a note", u"Hung in the DSP link", true, u"Hung in the DSP link"},
      {"null empties it", nullptr, true, u""},
      {"259 characters", longest.c_str(), true, longest},
      {"260 characters empty it", tooLong.c_str(), false, u""},
      {"empty", u"", true, u""},
  };
  for (const auto& c : cases) {
    // An earlier note is put in place for each case, so a call that fails to replace or empty it
    // shows up as "previous".
    ASSERT_TRUE(table.SetNote(id, u"previous"));
    // The case of 260 characters is the one where a false answer still changes the row: the old
    // note is gone and the field is empty.
    EXPECT_EQ(table.SetNote(id, c.note), c.result) << c.what;
    Table::SDiagnostic d;
    ASSERT_TRUE(table.GetThreadDiagnostic(0, d));
    EXPECT_EQ(std::u16string(d.szNote), c.kept) << c.what;
  }
  EXPECT_FALSE(table.SetNote(id + 1, u"nobody"));
}

TEST(ThreadStatusTest, TheRegistrationsOfAThreadAreWalkedOneAfterAnother) {
  Table table;
  // Ids follow the order of registration: the three rows of thread 7 get 1, 3 and 4, those of
  // thread 8 get 2 and 5. Starting after id 2 therefore leaves 3 and 4, which gives a count of 2
  // and b as the next id, although 2 belongs to another thread.
  unsigned long a = table.Register(Thread(7, u"UI"));
  table.Register(Thread(8, u"AcqThread"));
  unsigned long b = table.Register(Thread(7, u"Timers"));
  unsigned long c = table.Register(Thread(7, u"Wheel"));
  table.Register(Thread(8, u"UTIRQReception"));

  struct Case {
    const char* what;
    unsigned long previous;
    unsigned long count;
    unsigned long next;
  } cases[] = {
      {"from the start", 0, 3, a},
      {"after the first", a, 2, b},
      {"after the second", b, 1, c},
      {"after the last", c, 0, 0},
      {"an unknown id starts over", 999, 3, a},
      {"a registration of another thread as start", 2, 2, b},
  };
  for (const auto& k : cases) {
    // A value that is no id here shows that the output is written on every path, also when nothing
    // follows and it must become 0.
    unsigned long next = 12345;
    EXPECT_EQ(table.GetNextStatusID(7, k.previous, next), k.count) << k.what;
    EXPECT_EQ(next, k.next) << k.what;
  }
  unsigned long next = 12345;
  EXPECT_EQ(table.GetNextStatusID(99, 0, next), 0u);
  EXPECT_EQ(next, 0u);
}

TEST(ThreadStatusTest, TheSupervisionTextsOfARegistration) {
  Table table;
  // The thread id is written in uppercase hexadecimal without padding: 42 becomes 0X2A.
  EXPECT_EQ(CString(table.FormatThreadInformations(Thread(42, u"AcqThread"))),
            CString(u"NAME = \" AcqThread \" ; ID = 0X2A"));

  // The texts are compared character for character, indentation and inner spaces included. The
  // note line appears only in the case whose note is not empty.
  struct Case {
    CStatus::eStatus status;
    const char16_t* note;
    const char16_t* text;
  } cases[] = {
      {CStatus::eWaiting, u"", u"    NAME = \" UI \" ; ID = 0XBEEF - Last status = \" Watitng \" at 2500 ms"},
      {CStatus::eAlive, u"", u"    NAME = \" UI \" ; ID = 0XBEEF - Last status = \" Alive \" at 2500 ms"},
      {CStatus::eBusy, u"", u"    NAME = \" UI \" ; ID = 0XBEEF - Last status = \" Busy \" at 2500 ms"},
      {CStatus::eReady, u"", u"    NAME = \" UI \" ; ID = 0XBEEF - Last status = \" Ready \" at 2500 ms"},
      {CStatus::eDead, u"Fatal error",
       u"    NAME = \" UI \" ; ID = 0XBEEF - Last status = \" Dead \" at 2500 ms\r\n    Note: \" Fatal error \""},
  };
  for (const auto& c : cases) {
    // The record is filled by hand, since formatting works on the record alone and needs no
    // registration in the table.
    Table::SDiagnostic d;
    d.dwLastStatusTime = 2500;
    d.eLastStatus = c.status;
    SetThreadText(d.szNote, c.note);
    d.ThreadInformations = Thread(0xBEEF, u"UI");
    EXPECT_EQ(CString(table.FormatThreadDiagnostic(d)), CString(c.text)) << int(c.status);
  }
  Table::SDiagnostic bad;
  bad.dwLastStatusTime = 0;
  // This value has no text of its own, and the whole answer is then empty rather than a line with
  // a gap.
  bad.eLastStatus = CStatus::eNoStatus;
  SetThreadText(bad.szNote, nullptr);
  bad.ThreadInformations = Thread(1, u"UI");
  EXPECT_TRUE(table.FormatThreadDiagnostic(bad).IsEmpty());
}

TEST(ThreadStatusTest, EachRefusalWritesOneAssertionIntoTheDebugLog) {
  Table table;
  RecordingDebugLog log;
  unsigned long id = table.Register(Thread(1, u"Worker"));
  SThreadInformations unterminated;
  unterminated.dwThreadID = 1;
  for (WCHAR& c : unterminated.szThreadName) c = u'z';
  const std::u16string tooLong(260, u'n');

  // Without a log nothing is written, and the refusals answer the same.
  EXPECT_FALSE(table.SetStatus(99, CStatus::eAlive));

  table.SetDebuggingPointer(&log);
  struct Case {
    const char* what;
    bool refused;
  } cases[] = {
      {"unknown status id", !table.SetStatus(99, CStatus::eAlive)},
      {"bad status", !table.SetStatus(id, static_cast<CStatus::eStatus>(6))},
      {"unknown unregistration", !table.Unregister(Thread(2, u"Worker"))},
      {"unterminated name", table.Register(unterminated) == 0},
      {"note too long", !table.SetNote(id, tooLong.c_str())},
      {"note of nobody", !table.SetNote(98, u"x")},
      {"index beyond the table", table.ReadStatus(5, false) == CStatus::eNoStatus},
  };
  // Must stop the test on a mismatch, because the loop below uses the case index on the log's
  // vectors.
  ASSERT_EQ(log.lines.size(), std::size(cases)) << "one line per refusal";
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(cases[i].refused) << cases[i].what;
    EXPECT_TRUE(log.files[i].ends_with(u"ThreadStatus.cpp")) << cases[i].what;
    EXPECT_GT(log.lines[i], 0) << cases[i].what;
  }
  EXPECT_NE(log.lines[0], log.lines[1]) << "each check has its own line";

  // A dead thread's reports are ignored quietly: its timer goes on reporting.
  ASSERT_TRUE(table.SetStatus(id, CStatus::eDead));
  EXPECT_TRUE(table.SetStatus(id, CStatus::eAlive));
  // The count is unchanged since the seven refusals: an ignored report of a dead thread adds no
  // line.
  EXPECT_EQ(log.lines.size(), std::size(cases));
}

TEST(ThreadStatusTest, TheMaximumDelayIsKeptForTheService) {
  Table table;
  // A new table has no delay until one is set, so a reader can meet 0.
  EXPECT_EQ(table.GetMaximumWaitingStatusDelay(), 0u);
  table.SetMaximumWaitingStatusDelay(2500);
  EXPECT_EQ(table.GetMaximumWaitingStatusDelay(), 2500u);
}

TEST(ThreadStatusTest, ThreadsRegisterAndReportTogether) {
  Table table;
  // The number of reports must be even. Reports alternate from busy at r = 0 to ready at r = 199,
  // so each worker ends with 100 of both and none left unmatched.
  constexpr int kThreads = 8, kReports = 200;
  std::vector<std::thread> threads;
  // Sized before the threads start, so each worker writes its own element and the vector never
  // reallocates under them.
  std::vector<unsigned long> ids(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&table, &ids, t] {
      // All workers register under thread id 100, so only the letter, A to H, keeps the eight
      // registrations apart.
      std::u16string name = u"Worker" + std::u16string(1, char16_t(u'A' + t));
      ids[t] = table.Register(Thread(100, name.c_str()));
      for (int r = 0; r < kReports; ++r) {
        table.SetStatus(ids[t], r % 2 ? CStatus::eReady : CStatus::eBusy);
      }
    });
  }
  // The supervision's pass holds the table while the workers report.
  for (int pass = 0; pass < 50; ++pass) {
    // Held over the count and the reads together, so no registration can come in between. The
    // calls inside may lock again because the lock is re-entrant.
    table.LockAccess();
    for (unsigned long i = 0; i < table.GetRegisteredQuantity(); ++i) table.ReadStatus(i, true);
    table.UnlockAccess();
  }
  // Joined before the ids are read, since the workers write them without a lock.
  for (std::thread& t : threads) t.join();

  std::vector<unsigned long> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal ids would be neighbours. Together with the smallest being 1 and the
  // largest 8, this proves that exactly 1 to 8 were given.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "ids are unique";
  EXPECT_EQ(sorted.front(), 1u);
  EXPECT_EQ(sorted.back(), unsigned(kThreads));
  unsigned long next = 0;
  EXPECT_EQ(table.GetNextStatusID(100, 0, next), unsigned(kThreads));
  for (unsigned long i = 0; i < kThreads; ++i) {
    // Only busy is ruled out: a resetting pass may have read the last alive state already, so a
    // row can be either alive or waiting here.
    EXPECT_NE(table.ReadStatus(i, false), CStatus::eBusy) << "every busy was matched by a ready";
  }
}
