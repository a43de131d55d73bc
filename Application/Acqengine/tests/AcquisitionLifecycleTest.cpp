/*
 * Drives a whole acquisition engine through start, stop, pause, kill and destruction, with the
 * test playing the DSP. A test writes cycles and a count into one half of the common buffer and
 * raises the interrupt; the engine's thread then runs ProcessData, which stores each cycle in a
 * ring of 12 cells and hands the half back. The test's thread and the engine's threads share the
 * fake's atomic flags, the event that releases a blocked step, and the locked logs of reports and
 * notifications. Storage and link records have no such lock of their own, so they are read once
 * the engine is paused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

using acq_test::RecordingLink;
using acq_test::Report;

namespace {

// The engine is given pointers to ids, not the ids themselves. Distinct values let the log of
// fired events show which notification came and in what order.
constexpr unsigned long kPausedId = 11, kUnpausedId = 12, kPatchChangedId = 13, kGroupsId = 14;
constexpr ULONG kDataA = 0x100;      // where the fake DSP puts half A's cycles
constexpr ULONG kDataB = 0x40100;    // and half B's
// At 4 bytes a cycle a full half takes 256 bytes, so half A's data ends at 0x200, far below half
// B's. One cycle more than this is what the overflow test announces.
constexpr unsigned long kCapacity = 64;  // cycles one half holds in the fake layout

// Polls every 2 ms, which makes 1500 looks in the default 3000 ms, and looks once more after the
// last sleep. The limit counts the sleeps requested, not a clock, so on a busy machine the real
// wait can be longer.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 3000) {
  for (int waited = 0; waited < milliseconds; waited += 2) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

// Records the notifications as they are posted, in order.
class RecordingCaster : public CAsyncEvent<unsigned int, long> {
 public:
  // May run on an engine thread while the test reads the log, hence the lock. Only the id is kept.
  void Fire(const DWORD& eventId, unsigned int, long) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fired.push_back(eventId);
  }
  std::vector<unsigned long> Fired() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fired;
  }

 private:
  std::mutex m_lock;
  std::vector<unsigned long> m_fired;
};

// An engine on a fake module: the DSP is the test, which fills halves of the common buffer and
// raises the interrupt; each cycle is one 32-bit value stored in the cell the time ring gives.
class FakeEngine : public acq_test::HeapModule<acq_test::ReportingEngine<CAcquisition>> {
 public:
  // The members are already initialised when this body runs, so the caster and the three ids can
  // be handed over by address. They live inside the engine and therefore last as long as its
  // threads. The shorter handshake time-out bounds how long the test with an unanswering thread
  // has to wait.
  explicit FakeEngine(CAcquisitionDataLink* link)
      : acq_test::HeapModule<acq_test::ReportingEngine<CAcquisition>>(link) {
    m_handshakeTimeoutMs = 1500;
    InitializeStdEventCaster(&caster);
    InitializeAcquisitionPausedEvent(&m_paused);
    InitializeAcquisitionUnpausedEvent(&m_unpaused);
    InitializePatchChangedEvent(&m_patchChanged);
    InitACQMgr(nullptr, u"\\Temp", nullptr);
  }
  ~FakeEngine() override {
    // The threads must end first: a blocked step waits on the event closed next, and the steps run
    // overrides of this class. The count of strays is final only after that too.
    EndThreads();
    CloseHandle(releaseProcessing);
    EXPECT_EQ(strays, 0) << "a buffer or an interrupt line that the module never gave";
  }

  // One 32-bit value per cell, so the 4 by 3 patch takes 48 bytes.
  unsigned long CalculateSpaceRequired(unsigned long columns, unsigned long rows) const override {
    return columns * rows * 4;
  }
  // No board here: a 128 MB instrument rather than the host's memory.
  unsigned long long GetPhysicalMemorySize() override { return 0x8000000ULL; }

  // The DSP: one half filled with `count` cycles whose values continue from `first`.
  void FillHalf(bool halfA, std::uint16_t count, std::uint32_t first) {
    BYTE* buffer = CommonBuffer();
    // The values stop at the capacity although the full count is announced below. A count of 65
    // thus writes 64 values and stays inside the half, while the engine still sees a count it must
    // refuse.
    for (std::uint32_t i = 0; i < count && i < kCapacity; ++i) {
      const std::uint32_t value = first + i;
      std::memcpy(buffer + (halfA ? kDataA : kDataB) + i * 4, &value, 4);
    }
    // The count goes in last, because it is what tells the engine that the half holds data; set
    // earlier, it could announce cycles not yet written.
    SetCount(halfA, count);
  }
  // The cell must lie within the 12 of the patch. Engine threads may be writing here, so a test
  // calls this when the engine is paused.
  std::uint32_t Stored(unsigned long cell) {
    std::uint32_t value;
    std::memcpy(&value, PrimaryStorage() + cell * 4, 4);
    return value;
  }

  using CAcquisition::FireDataGroupChangedIfNeeded;
  using CAcquisition::PrimaryStorage;

  RecordingCaster caster;
  std::atomic<bool> prepareOk{true};
  // Set by a test to hold the next processing step at its beginning.
  std::atomic<bool> blockProcessing{false};
  // Set once a step has reached its wait and never cleared, so it tells about the first blocked
  // step only.
  std::atomic<bool> insideStep{false};
  // A plain pointer read by the engine's thread, so a test sets it before Start. Null means that
  // nobody wants to know.
  std::atomic<bool>* stepEnded = nullptr;  // the test's own, outliving the engine
  std::atomic<int>* reportsMade = nullptr;  // likewise
  // A manual-reset event, not signalled at first. Once set it stays set, so later steps pass the
  // wait even if blockProcessing is still true.
  HANDLE releaseProcessing = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // quickStarts counts those thread starts that were restarts. The two pace counters count calls
  // that reach the hardware hooks, not calls of EnablePace and DisablePace.
  std::atomic<int> threadStarts{0}, quickStarts{0}, threadStops{0}, paceOns{0}, paceOffs{0};
  std::atomic<bool> paceOn{false};

 protected:
  bool ValidateAllPatchParameters(bool*) override {
    // Fixes the ring at 4 columns by 3 rows. Prepare sizes the storage from these counts, so they
    // have to be set before it runs.
    m_columns = 4;
    m_rows = 3;
    AxisSynchroInput timeRing;
    GetAxisSynchro(timeRing);
    return false;
  }
  bool Prepare() override {
    // The storage is created before prepareOk is looked at, so a layout that a test makes fail
    // still leaves storage behind.
    if (!CreatePrimaryStorage(CalculateSpaceRequired(m_columns, m_rows))) return false;
    SetMaxCyclesPerHalf(kCapacity);
    return prepareOk;
  }
  void ThreadStart(const bool& restart) override {
    ++threadStarts;
    if (restart) ++quickStarts;
    // A pause requested while the engine was stopped takes effect here: the thread goes to its
    // pause and the pace stays off until the resume.
    if (!RequestPauseIfPaused()) EnablePace(true, restart);
  }
  void ThreadStop() override {
    ++threadStops;
    DisablePace(true);
  }
  void EnableDSP(const bool&) override {
    // Without a common buffer there are no count words to clear.
    if (!CommonBuffer()) return;
    // The DSP clears its count words as it writes them, atomically: the test reads them meanwhile.
    SetCount(true, 0);
    SetCount(false, 0);
    // Both halves are empty now and the next one due is A, which is why the tests fill half A
    // first after a start.
    SelectHalfA();
  }
  void DisablePaceGeneration() override {
    ++paceOffs;
    paceOn = false;
  }
  void EnablePaceGeneration() override {
    ++paceOns;
    paceOn = true;
  }
  void ReportFatalError(const char16_t* unit, unsigned long line) override {
    // Recorded before it is counted, so a test that sees the counter rise can rely on the report
    // being there. The counter belongs to the test because the destructor can report too, when the
    // engine may no longer be asked.
    acq_test::ReportingEngine<CAcquisition>::ReportFatalError(unit, line);
    if (reportsMade) ++*reportsMade;
  }
  void ProcessData() override {
    if (blockProcessing) {
      // Raised before the wait, so a test that sees it knows that the step has begun and has not
      // yet touched the buffer.
      insideStep = true;
      WaitForSingleObject(releaseProcessing, INFINITE);
    }
    StoreDueHalf();
    // Set after the due half is stored and released; the destruction test uses it to see that the
    // whole step ran.
    if (stepEnded) *stepEnded = true;
  }
  void StoreDueHalf() {
    const unsigned long count = TakeDueHalfCount();
    // Nothing due, so there is no half to release either.
    if (count == 0) return;
    // The half is looked up before ReleaseDueHalf, after which it may be filled again.
    const BYTE* data = CommonBuffer() + (IsHalfASelected() ? kDataA : kDataB);
    // Held for the whole half, so that anyone else taking this lock finds cells and quantity in
    // agreement.
    EnterCriticalSection(AcquisitionLock());
    for (unsigned long i = 0; i < count; ++i) {
      const unsigned long a = GetAcquisitionQuantity();
      // The running quantity gives the cell: cycle 6 goes to column 2 of row 1, cell 6, and cycle
      // 13 to column 1 of row 3 % 3 = 0, cell 1, over an older value.
      const POINT cell{static_cast<LONG>(a % m_columns), static_cast<LONG>((a / m_columns) % m_rows)};
      std::memcpy(PrimaryStorage() + (cell.y * m_columns + cell.x) * 4, data + i * 4, 4);
      const unsigned long context = 0;
      PutLastPositionWritten(cell, context);
      AddAcquisitionQuantity(1);
    }
    LeaveCriticalSection(AcquisitionLock());
    ReleaseDueHalf();
  }

 private:
  unsigned long m_paused = kPausedId, m_unpaused = kUnpausedId, m_patchChanged = kPatchChangedId;
};

class AcquisitionLifecycle : public testing::Test {
 protected:
  ~AcquisitionLifecycle() override {
    // Does nothing when the test has already destroyed the engine itself.
    engine.reset();
  }
  // Declared before the engine, which keeps a pointer to it, so it is destroyed after the engine.
  RecordingLink link;
  std::unique_ptr<FakeEngine> engine = std::make_unique<FakeEngine>(&link);
};

// Only Start(true) creates threads and buffers. Start(false) resumes an engine that exists, and on
// a new one every call answers 0.
TEST_F(AcquisitionLifecycle, StartWithoutCreateOnANewEngineCreatesNothing) {
  EXPECT_EQ(engine->Start(false), 0);
  EXPECT_FALSE(engine->IsCreated());
  EXPECT_EQ(engine->Stop(), 0);
  EXPECT_EQ(engine->Pause(), 0);
  EXPECT_EQ(engine->buffersAllocated, 0);
}

// The first start is no release from a pause, so no unpaused notification may be fired.
TEST_F(AcquisitionLifecycle, FirstStartRunsTheAcquisitionWithThePaceOn) {
  ASSERT_EQ(engine->Start(true), 1);
  EXPECT_TRUE(engine->IsCreated());
  EXPECT_TRUE(engine->IsRunning());
  EXPECT_TRUE(engine->paceOn);
  EXPECT_EQ(engine->threadStarts, 1);
  EXPECT_NE(engine->PrimaryStorage(), nullptr);
  EXPECT_TRUE(engine->caster.Fired().empty());
  EXPECT_TRUE(engine->Reports().empty());
}

enum Op { kStop, kStart, kPause, kResume, kHardUnPause };

// Stops and pauses are counted separately, and the acquisition runs when neither holds it. In the
// row that pauses, stops and resumes, the pause fires, the stop adds nothing since the engine is
// already held, and the resume fires nothing because the stop still holds it; the next row's start
// then fires the unpaused event.
TEST_F(AcquisitionLifecycle, NestedStopsAndPausesNotifyAtTheOutermostChange) {
  struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<unsigned long> fired;
    bool running, paused, paceOn;
  };
  const Case cases[] = {
      {"two stops need two starts", {kStop, kStop, kStart}, {kPausedId}, false, false, false},
      {"two stops, two starts", {kStop, kStop, kStart, kStart}, {kPausedId, kUnpausedId}, true, false, true},
      {"pause while stopped takes effect at the start", {kStop, kPause, kStart}, {kPausedId}, true, true, false},
      {"and its resume runs again", {kStop, kPause, kStart, kResume}, {kPausedId, kUnpausedId}, true, false, true},
      {"resume while stopped withdraws the pause", {kStop, kPause, kResume, kStart}, {kPausedId, kUnpausedId}, true, false, true},
      {"pause then stop: one notification each way", {kPause, kStop, kResume}, {kPausedId}, false, false, false},
      {"pause then stop, resume and start", {kPause, kStop, kResume, kStart}, {kPausedId, kUnpausedId}, true, false, true},
      {"stop while paused stays paused after the start", {kPause, kStop, kStart}, {kPausedId}, true, true, false},
      {"nested pauses", {kPause, kPause, kResume}, {kPausedId}, true, true, false},
      {"nested pauses resumed", {kPause, kPause, kResume, kResume}, {kPausedId, kUnpausedId}, true, false, true},
      {"hard unpause releases nested pauses silently", {kPause, kPause, kHardUnPause}, {kPausedId}, true, false, true},
  };
  for (const Case& c : cases) {
    RecordingLink caseLink;
    // A new engine for each row, since counts and fired events add up over an engine's life.
    FakeEngine fake(&caseLink);
    ASSERT_EQ(fake.Start(true), 1) << c.name;
    for (Op op : c.ops) {
      int result = 0;
      switch (op) {
        case kStop: result = fake.Stop(); break;
        case kStart: result = fake.Start(false); break;
        case kPause: result = fake.Pause(); break;
        case kResume: result = fake.Resume(); break;
        case kHardUnPause: result = fake.HardUnPause(); break;
      }
      // A start that only lowers the stop count acts on nothing.
      if (!(op == kStart && fake.GetStopCount() > 0)) {
        // In the rows with two stops the first start leaves the count at 1 and its result is not
        // checked; the second brings it to 0 and has to return 1.
        EXPECT_EQ(result, 1) << c.name << " op " << op;
      }
    }
    // There is no waiting here: a call has to have changed the state and fired its event by the
    // time it returns.
    EXPECT_EQ(fake.caster.Fired(), c.fired) << c.name;
    EXPECT_EQ(fake.IsRunning(), c.running) << c.name;
    EXPECT_EQ(fake.IsPaused(), c.paused) << c.name;
    EXPECT_EQ(fake.paceOn.load(), c.paceOn) << c.name;
    EXPECT_TRUE(fake.Reports().empty()) << c.name;
  }
}

// A release with no paused thread must not wait for an answer that cannot come. The 500 ms allowed
// lie well below the 1500 ms handshake time-out, so a release that ran into it would show. Resume
// reports the mismatch, while HardUnPause counts as done.
TEST_F(AcquisitionLifecycle, ReleasesWithoutAPausedThreadDoNotWait) {
  ASSERT_EQ(engine->Start(true), 1);
  EXPECT_EQ(engine->Resume(), 0);
  EXPECT_EQ(engine->Reports(), (std::vector<Report>{{u"Acquisition", 800}}));
  EXPECT_FALSE(engine->IsPaused());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(engine->HardUnPause(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  // The engine still pauses and resumes normally afterwards.
  EXPECT_EQ(engine->Pause(), 1);
  EXPECT_FALSE(engine->paceOn);
  EXPECT_EQ(engine->Resume(), 1);
  EXPECT_TRUE(engine->paceOn);
}

TEST_F(AcquisitionLifecycle, StartFailureReleasesWhatItCreated) {
  struct Case {
    const char* name;
    // A pointer to the member flag that makes one step of the creation fail, so that one loop can
    // cover all rows.
    std::atomic<bool> FakeEngine::*failure;
    unsigned long line;
  };
  const Case cases[] = {{"board type", &FakeEngine::failBoardType, 546},
                        {"interrupt line", &FakeEngine::failLine, 611},
                        {"common buffer", &FakeEngine::failBuffer, 620},
                        {"interrupt binding", &FakeEngine::failBind, 641}};
  for (const Case& c : cases) {
    RecordingLink caseLink;
    FakeEngine fake(&caseLink);
    (fake.*c.failure) = true;
    EXPECT_EQ(fake.Start(true), 0) << c.name;
    EXPECT_FALSE(fake.IsCreated()) << c.name;
    EXPECT_EQ(fake.Reports(), (std::vector<Report>{{u"Acquisition", c.line}})) << c.name;
    // Compared with each other rather than with a number, so the check holds whether the step
    // failed before or after the buffer was allocated.
    EXPECT_EQ(fake.buffersFreed.load(), fake.buffersAllocated.load()) << c.name;
    EXPECT_EQ(fake.CommonBuffer(), nullptr) << c.name;
    EXPECT_EQ(fake.threadStarts, 0) << c.name << ": the acquisition never began";
    // The failure is not sticky: the next start succeeds.
    (fake.*c.failure) = false;
    EXPECT_EQ(fake.Start(true), 1) << c.name;
  }
}

// A layout failure differs from a creation failure: Start returns 0, yet the engine stays created
// and its thread keeps answering. Pause and Resume succeed without starting the acquisition, and
// it takes a stop and a start to lay out again.
TEST_F(AcquisitionLifecycle, FailedLayoutStartsNeitherTheDspNorThePace) {
  engine->prepareOk = false;
  EXPECT_EQ(engine->Start(true), 0);
  EXPECT_TRUE(engine->IsCreated());
  EXPECT_EQ(engine->threadStarts, 0);
  EXPECT_EQ(engine->paceOns, 0);
  // The thread still answers: the engine stops, lays out again and runs.
  EXPECT_EQ(engine->Pause(), 1);
  EXPECT_EQ(engine->Resume(), 1);
  EXPECT_EQ(engine->threadStarts, 0);
  EXPECT_EQ(engine->Stop(), 1);
  engine->prepareOk = true;
  EXPECT_EQ(engine->Start(false), 1);
  EXPECT_TRUE(engine->paceOn);
}

TEST_F(AcquisitionLifecycle, HandshakeWithAnUnansweringThreadFailsInsteadOfHanging) {
  ASSERT_EQ(engine->Start(true), 1);
  engine->blockProcessing = true;
  engine->FillHalf(true, 1, 7);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->interruptsDone > 0; }));
  // A handled interrupt does not yet mean that the step has begun; the sleep gives the thread time
  // to reach its wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(engine->Stop(), 0);
  EXPECT_EQ(engine->Reports(), (std::vector<Report>{{u"Acquisition", 735}}));
  // Released before the destruction, which otherwise would have to wait for the blocked step.
  SetEvent(engine->releaseProcessing);
  engine.reset();  // the kill still ends both threads
}

TEST_F(AcquisitionLifecycle, KillWhilePausedEndsTheThreadsAndFreesEverything) {
  ASSERT_EQ(engine->Start(true), 1);
  ASSERT_EQ(engine->Pause(), 1);
  const auto before = std::chrono::steady_clock::now();
  engine->Kill();
  // Returning within the time allowed for one kill, with no report, shows that the paused threads
  // ended by themselves and were not given up on.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(CAcquisition::kKillWaitMs));
  EXPECT_FALSE(engine->IsCreated());
  EXPECT_EQ(engine->buffersFreed, 1);
  EXPECT_EQ(engine->unbinds, 1);
  EXPECT_EQ(engine->CommonBuffer(), nullptr);
  EXPECT_EQ(engine->PrimaryStorage(), nullptr);
  EXPECT_TRUE(engine->Reports().empty());
  engine->Kill();
  EXPECT_EQ(engine->buffersFreed, 1) << "a second kill finds nothing to free";
}

// No thread can be ended from outside: a kill gives a thread stuck inside a processing step a
// bounded wait, then leaves it to end by itself, with everything the step uses still there.
TEST_F(AcquisitionLifecycle, KillLeavesAThreadStuckInAStepWithWhatItUses) {
  ASSERT_EQ(engine->Start(true), 1);
  engine->blockProcessing = true;
  engine->FillHalf(true, 2, 40);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->insideStep.load(); }));
  // The kill runs beside the test, so that one that waits for ever fails instead of hanging.
  std::atomic<bool> killed{false};
  std::thread killer([&] {
    engine->Kill();
    killed = true;
  });
  // Four times the kill's own wait leaves room for a slow machine and still bounds the test.
  const bool returned = WaitUntil([&] { return killed.load(); }, 4 * static_cast<int>(CAcquisition::kKillWaitMs));
  // If the kill is still waiting, letting the step go is the only way for the join below to
  // return. The join comes before the assertion because leaving the test with a joinable thread
  // would terminate the program.
  if (!returned) SetEvent(engine->releaseProcessing);
  killer.join();
  ASSERT_TRUE(returned) << "the kill waited for the step without bound";
  EXPECT_EQ(engine->Reports(), (std::vector<Report>{{u"Acquisition", 940}}));
  EXPECT_FALSE(engine->IsCreated());
  EXPECT_EQ(engine->Stop(), 0) << "no handshake with a killed thread";
  // The interrupt is unbound at once, while the buffer and the storage wait for the thread.
  EXPECT_EQ(engine->unbinds, 1);
  EXPECT_EQ(engine->buffersFreed, 0) << "the step still reads the common buffer";
  EXPECT_NE(engine->PrimaryStorage(), nullptr) << "the step still writes the storage";
  EXPECT_EQ(engine->Start(true), 0) << "a new acquisition while the old thread still runs";
  EXPECT_EQ(engine->buffersAllocated, 1);

  // Released, the step stores its cycles and the thread ends, freeing what it used.
  SetEvent(engine->releaseProcessing);
  // This time the thread itself frees the buffer as it ends, so the test has to wait for it.
  ASSERT_TRUE(WaitUntil([&] { return engine->buffersFreed == 1; }));
  EXPECT_EQ(engine->GetAcquisitionQuantity(), 2u);
  EXPECT_EQ(engine->Reports().size(), 1u) << "the time-out is reported once";
  engine->blockProcessing = false;
  ASSERT_EQ(engine->Start(true), 1) << "the next start finds the old thread ended";
  EXPECT_EQ(engine->buffersAllocated, 2);
  EXPECT_TRUE(engine->IsCreated());
}

// The steps run the engine's own code on its own members: the engine is destroyed only after a
// thread its kill had to leave running has ended.
TEST_F(AcquisitionLifecycle, DestructionWaitsForAThreadStuckInAStep) {
  std::atomic<bool> stepEnded{false};
  std::atomic<int> reportsMade{0};
  // Both flags live in the test's frame, so they can still be read when the engine is gone. They
  // are set before the threads exist.
  engine->stepEnded = &stepEnded;
  engine->reportsMade = &reportsMade;
  ASSERT_EQ(engine->Start(true), 1);
  engine->blockProcessing = true;
  engine->FillHalf(true, 1, 7);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->insideStep.load(); }));
  // The step is released only once the kill of the destructor has given up on it; the engine
  // cannot go before that, since its thread waits for this event.
  HANDLE release = engine->releaseProcessing;
  // Works on a copy of the handle, because reset empties the engine pointer before it runs the
  // destructor. If no report comes in time the event is set all the same, so the destruction
  // cannot hang.
  std::thread releaser([&] {
    WaitUntil([&] { return reportsMade > 0; }, 4 * static_cast<int>(CAcquisition::kKillWaitMs));
    SetEvent(release);
  });
  engine.reset();
  // Checked straight after the reset and before the join: the step has to be over when the
  // destructor returns, not some time later.
  EXPECT_TRUE(stepEnded) << "the engine went while its thread was inside a step";
  releaser.join();
}

// Binding the interrupt fails after the buffer was allocated, so no thread ever ran that could
// free it; the failed start has to do so.
TEST_F(AcquisitionLifecycle, KillFreesTheBufferOfThreadsThatNeverRan) {
  engine->failBind = true;
  EXPECT_EQ(engine->Start(true), 0);
  EXPECT_EQ(engine->buffersAllocated, 1);
  EXPECT_EQ(engine->buffersFreed, 1);
  EXPECT_EQ(engine->unbinds, 0) << "nothing was bound";
}

TEST_F(AcquisitionLifecycle, HalvesLandInStorageInTurn) {
  ASSERT_EQ(engine->Start(true), 1);
  engine->FillHalf(true, 3, 100);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->GetAcquisitionQuantity() == 3; }));
  EXPECT_EQ(engine->Count(true), 0);
  // Both halves full before the thread looks: it takes B, then A without another interrupt.
  engine->FillHalf(false, 5, 103);
  // Both halves are filled before the single interrupt, so the quantity reaches 14 only if the
  // engine looks at the other half after finishing one.
  engine->FillHalf(true, 6, 108);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->GetAcquisitionQuantity() == 14; }));
  // With the thread paused, the storage and the unlocked records of the link can be read.
  ASSERT_EQ(engine->Pause(), 1);
  // 14 cycles in a 12-cell ring: the last two overwrite cells 0 and 1.
  const std::uint32_t expected[12] = {112, 113, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
  for (unsigned long cell = 0; cell < 12; ++cell) EXPECT_EQ(engine->Stored(cell), expected[cell]) << cell;
  EXPECT_EQ(link.cells.size(), 14u);
  // The last of the 14 cycles is number 13, and 13 % 12 is cell 1.
  EXPECT_EQ(link.cells.back(), 1u);
  EXPECT_EQ(engine->GetNewDataQtyWithoutReset(), 14u);
  EXPECT_EQ(engine->Count(true), 0);
  EXPECT_EQ(engine->Count(false), 0);
  EXPECT_TRUE(engine->IsPatchBufferWrappedAround()) << "paused: the wrap is shown";
  // The newest cycles lie in row 0, which is only partly overwritten, so the oldest complete row
  // is row 1.
  EXPECT_EQ(engine->GetPatchFirstPointInBuffer().y, 1);
}

// Idle needs two things, a buffer that exists and a DSP held by a pause or a stop. The answer has
// to follow each change at once.
TEST_F(AcquisitionLifecycle, CommonBufferIsFreeForPlaybackOnlyWhenTheDspIsHeld) {
  EXPECT_FALSE(engine->IsCommonBufferIdle()) << "no buffer yet";
  ASSERT_EQ(engine->Start(true), 1);
  EXPECT_FALSE(engine->IsCommonBufferIdle());
  ASSERT_EQ(engine->Pause(), 1);
  EXPECT_TRUE(engine->IsCommonBufferIdle());
  ASSERT_EQ(engine->Resume(), 1);
  EXPECT_FALSE(engine->IsCommonBufferIdle());
  ASSERT_EQ(engine->Stop(), 1);
  EXPECT_TRUE(engine->IsCommonBufferIdle());
}

TEST_F(AcquisitionLifecycle, CountAboveTheCapacityIsDroppedAndTheDspRestarted) {
  ASSERT_EQ(engine->Start(true), 1);
  // Announces 65 cycles where 64 fit. None may be stored, not even the 64 that are there, and the
  // engine restarts with the restart flag set, which quickStarts counts.
  engine->FillHalf(true, kCapacity + 1, 0);
  engine->RaiseInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return engine->quickStarts == 1; }));
  EXPECT_EQ(engine->Reports(), (std::vector<Report>{{u"Acquisition", 1010}}));
  EXPECT_EQ(engine->Count(true), 0);
  EXPECT_EQ(engine->GetAcquisitionQuantity(), 0u);
  EXPECT_TRUE(engine->paceOn);
  // The acquisition goes on with the next half.
  engine->FillHalf(true, 2, 40);
  engine->RaiseInterrupt();
  // The cycles came in half A again, so the restart must have made A the next half due.
  ASSERT_TRUE(WaitUntil([&] { return engine->GetAcquisitionQuantity() == 2; }));
}

// Needs no start, since the nesting is a plain count: two disables reach the hardware once, and
// only the second enable switches the pace on again.
TEST_F(AcquisitionLifecycle, PaceNestingTouchesTheHardwareOnlyAtTheOutermostPair) {
  engine->DisablePace(false);
  engine->DisablePace(true);
  engine->EnablePace(true, false);
  EXPECT_EQ(engine->paceOffs, 1);
  EXPECT_EQ(engine->paceOns, 0);
  EXPECT_TRUE(engine->IsPaceDisabled());
  engine->EnablePace(true, false);
  EXPECT_EQ(engine->paceOns, 1);
  EXPECT_FALSE(engine->IsPaceDisabled());
  engine->EnablePace(true, false);
  EXPECT_EQ(engine->paceOns, 1) << "an unmatched enable changes nothing";
  // Another thread can take the pace between the calls: nothing is held across them.
  engine->DisablePace(false);
  // If a disable kept a lock until its enable, this thread would block and the join would never
  // return. Its own pair lies inside the outer one and does not reach the hardware, so each
  // counter grows by just 1, to 2.
  std::thread other([&] {
    engine->DisablePace(false);
    engine->EnablePace(false, false);
  });
  other.join();
  engine->EnablePace(false, false);
  EXPECT_EQ(engine->paceOffs, 2);
  EXPECT_EQ(engine->paceOns, 2);
}

// The engine reads the id through the pointer at the moment it fires, so changing `groups` from 14
// to 21 changes the next event. A repeated group quantity fires nothing, nor does a patch already
// notified, which leaves three events from five calls.
TEST_F(AcquisitionLifecycle, NotificationsGoToTheIdsThePointersHold) {
  unsigned long groups = kGroupsId;
  engine->InitializeDataGroupChangedEvent(&groups);
  engine->FireDataGroupChangedIfNeeded(2);
  engine->FireDataGroupChangedIfNeeded(2);
  groups = 21;
  engine->FireDataGroupChangedIfNeeded(1);
  // The patch of 4 by 3 differs from the last notified 0 by 0.
  engine->FirePatchChangedEventIfNeeded();
  engine->FirePatchChangedEventIfNeeded();
  EXPECT_EQ(engine->caster.Fired(), (std::vector<unsigned long>{kGroupsId, 21, kPatchChangedId}));
}

}  // namespace
