/*
 * Checks the client's heartbeat interface in two ways: by the code each call returns, and by what
 * the service holds and logs afterwards. The fixture connects a client and starts its heartbeat,
 * and the tests then work through the interface pointer that the client hands out. ThreadState and
 * Snapshot read the service's side, while RequestsBesidePolls gives the requests sent since it was
 * last read and empties that log. The order of calls therefore matters: a test that looks at the
 * log first drops the requests it does not mean to check.
 */
#include <functional>

#include "Application/Foundation/Basekit/CRepetitiveEventCaster.h"

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitTestSupport.h"

using namespace dialogkit_test;

namespace {

// A connected client whose heartbeat runs.
class CHeartbeatInterfaceTest : public DiagnosticServiceTest {
 protected:
  // The base fixture comes first and the heartbeat needs an initialized client, so each step is
  // asserted before the next one. The closing Requests() drops what connecting has sent; without
  // it the first check of the log in a test would also find those requests.
  void SetUp() override {
    DiagnosticServiceTest::SetUp();
    ASSERT_TRUE(client.Initialize());
    ASSERT_EQ(client.InitializeHeartbeat(CString(u"log"), CString(u"root"), CString(u"folder"), 124, 12000), S_OK);
    heartbeat = client.GetHeartbeatInterface();
    ASSERT_NE(heartbeat, nullptr);
    Requests();
  }
  // Runs in the reverse order of SetUp, so the client disconnects before the base fixture is torn
  // down. One test has already uninitialized the client by then, so a second Uninitialize must do
  // no harm.
  void TearDown() override {
    client.Uninitialize();
    DiagnosticServiceTest::TearDown();
  }
  static SThreadInformations Thread(DWORD id, const char16_t* name) { return MakeThreadInformations(id, name); }

  CDiagnosticInterface client;
  // Borrowed from the client and not deleted here. It can be used only while `client` exists.
  CHeartbeatInterface* heartbeat = nullptr;
};

}  // namespace

TEST_F(CHeartbeatInterfaceTest, AThreadRegistersReportsAndUnregisters) {
  SThreadInformations acquisition = Thread(0x51, u"AcqThread");
  unsigned long id = 0;
  ASSERT_EQ(heartbeat->RegisterThread(acquisition, id), S_OK);
  // The first id is 1. Zero stays free, and FindStatusID uses it for "no registration".
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(RequestsBesidePolls(), "register");
  unsigned long again = 0;
  EXPECT_EQ(heartbeat->RegisterThread(acquisition, again), S_OK);
  EXPECT_EQ(again, id) << "registered already: the same status id";
  EXPECT_EQ(Snapshot().registrations, 1u);

  unsigned long delay = 0;
  ASSERT_EQ(heartbeat->GetMaximumDelay(delay), S_OK);
  EXPECT_EQ(delay, 2500u);

  // Busy reports nest. After two eBusy reports the first eReady still leaves the state at eBusy,
  // and only the second one brings it to eAlive. eReady itself is not a state that the service
  // shows here. eWaiting and eAlive are taken over directly.
  struct Step {
    CStatus::eStatus report;
    CStatus::eStatus state;
  } steps[] = {
      {CStatus::eBusy, CStatus::eBusy},       {CStatus::eBusy, CStatus::eBusy},
      {CStatus::eReady, CStatus::eBusy},      {CStatus::eReady, CStatus::eAlive},
      {CStatus::eWaiting, CStatus::eWaiting}, {CStatus::eAlive, CStatus::eAlive},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(heartbeat->SetThreadStatus(id, s.report), S_OK);
    EXPECT_EQ(ThreadState(id), DWORD{s.state}) << "after " << s.report;
  }
  // The debug code takes no status id, unlike the status and the note.
  EXPECT_EQ(heartbeat->SetThreadDEBUGCode(12), S_OK);
  EXPECT_EQ(heartbeat->SetThreadNote(id, CString(u"Waiting for the DSP")), S_OK);
  std::u16string note;
  ThreadState(id, &note);
  EXPECT_EQ(note, u"Waiting for the DSP");
  // The earlier check emptied the log, so "register" here is the repeated registration: the client
  // does send it, and the answer is the old id. The six status entries are the six steps of the
  // table.
  EXPECT_EQ(RequestsBesidePolls(), "register;maxdelay;status;status;status;status;status;status;debug;note");

  ASSERT_EQ(heartbeat->UnregisterThread(acquisition), S_OK);
  EXPECT_EQ(Snapshot().registrations, 0u);
  EXPECT_EQ(heartbeat->UnregisterThread(acquisition), S_OK) << "nothing left to unregister is no failure";
  // Unregistering goes by thread record and may be repeated, but a status report goes by id, and a
  // stale id is an error.
  EXPECT_EQ(heartbeat->SetThreadStatus(id, CStatus::eAlive), E_FAIL) << "the id names nothing now";
}

// The walk that a fatal error makes over every registration of the failing thread.
TEST_F(CHeartbeatInterfaceTest, FindStatusIDWalksEveryRegistrationOfAThread) {
  // Thread 8 registers between two registrations of thread 7, so the walk has to step over a
  // foreign entry to get from `ui` to `timers`.
  unsigned long ui = 0, timers = 0, other = 0, wheel = 0;
  ASSERT_EQ(heartbeat->RegisterThread(Thread(7, u"UI"), ui), S_OK);
  ASSERT_EQ(heartbeat->RegisterThread(Thread(8, u"AcqThread"), other), S_OK);
  ASSERT_EQ(heartbeat->RegisterThread(Thread(7, u"Timers"), timers), S_OK);
  ASSERT_EQ(heartbeat->RegisterThread(Thread(7, u"Wheel"), wheel), S_OK);

  std::vector<unsigned long> found;
  unsigned long previous = 0, next = 0;
  // A previous id of 0 asks for the first registration, and a next id of 0 together with S_OK
  // marks the end. The walk goes 0, ui, timers, wheel, 0. Both conditions are needed, because
  // running out of entries is no error.
  while (heartbeat->FindStatusID(7, previous, next) == S_OK && next != 0) {
    found.push_back(next);
    EXPECT_EQ(heartbeat->SetThreadNote(next, CString(u"Fatal error in FILE: View.cpp at LINE: 12 with last error: 0\r\n")),
              S_OK);
    EXPECT_EQ(heartbeat->SetThreadStatus(next, CStatus::eDead), S_OK);
    previous = next;
    // Bounds the loop: if the walk came round to the first entry again, the fourth find would end
    // the test instead of letting it hang.
    ASSERT_LE(found.size(), 3u) << "the walk ends";
  }
  EXPECT_EQ(found, (std::vector<unsigned long>{ui, timers, wheel}));
  for (unsigned long id : found) {
    std::u16string note;
    EXPECT_EQ(ThreadState(id, &note), DWORD{CStatus::eDead});
    EXPECT_EQ(note, u"Fatal error in FILE: View.cpp at LINE: 12 with last error: 0\r\n");
  }
  EXPECT_EQ(ThreadState(other), DWORD{CStatus::eAlive}) << "another thread is untouched";
  EXPECT_EQ(heartbeat->SetThreadStatus(ui, CStatus::eAlive), S_OK) << "a dead thread's reports are ignored";
  EXPECT_EQ(ThreadState(ui), DWORD{CStatus::eDead});

  // The 99 shows that the call really writes its output, both for the restart at `ui` and for the
  // 0 of a thread without registrations.
  next = 99;
  EXPECT_EQ(heartbeat->FindStatusID(7, 12345, next), S_OK);
  EXPECT_EQ(next, ui) << "an unknown previous id starts from the first";
  EXPECT_EQ(heartbeat->FindStatusID(9, 0, next), S_OK);
  EXPECT_EQ(next, 0u) << "a thread without registrations";
}

TEST_F(CHeartbeatInterfaceTest, NotesOfUpTo259CharactersAreSent) {
  unsigned long id = 0;
  ASSERT_EQ(heartbeat->RegisterThread(Thread(1, u"UI"), id), S_OK);
  // Drops the registration from the log, so that the next check sees the note alone.
  Requests();
  // The two lengths on either side of the limit: 259 characters pass, 260 are refused.
  CString longest(u'n', 259), tooLong(u'n', 260);
  EXPECT_EQ(heartbeat->SetThreadNote(id, longest), S_OK);
  std::u16string note;
  ThreadState(id, &note);
  EXPECT_EQ(note.size(), 259u);
  EXPECT_EQ(RequestsBesidePolls(), "note");
  EXPECT_EQ(heartbeat->SetThreadNote(id, tooLong), E_INVALIDARG);
  EXPECT_EQ(RequestsBesidePolls(), "") << "refused before sending";
  ThreadState(id, &note);
  EXPECT_EQ(note.size(), 259u) << "the note the service holds stays";
  // An empty note is valid and clears the one that the service holds.
  EXPECT_EQ(heartbeat->SetThreadNote(id, CString()), S_OK);
  ThreadState(id, &note);
  EXPECT_EQ(note, u"");
}

// What a refused request, a short answer and an id beyond 32 bits give each operation.
TEST_F(CHeartbeatInterfaceTest, FailuresOfEachOperation) {
  unsigned long id = 0;
  ASSERT_EQ(heartbeat->RegisterThread(Thread(1, u"UI"), id), S_OK);
  // Every character of the name array is overwritten, so no terminating zero is left and the
  // registration must fail.
  SThreadInformations unterminated = Thread(1, u"UI");
  for (WCHAR& c : unterminated.szThreadName) c = u'u';
  unsigned long out = 0xABCD;
  // Cut to 32 bits this would be 1, the thread registered above, and the search would succeed. The
  // case therefore shows that the id is refused and not shortened. The case with id + (1ul << 32)
  // works alike: shortened, it would mark the live registration as dead.
  const unsigned long beyond = 0x100000001ul;

  // In `faults` the first entry names the request that the service refuses and the second the one
  // that it answers too short. Empty faults mean that the arguments alone cause the failure.
  struct Case {
    const char* what;
    TestWatchkeeperFaults faults;
    std::function<long()> call;
    long result;
  } cases[] = {
      {"register refused", {IOCTL_HEARTBEAT_REGISTER_THREAD, 0, FALSE},
       [&] { return heartbeat->RegisterThread(Thread(2, u"Other"), out); }, E_FAIL},
      {"register answered short", {0, IOCTL_HEARTBEAT_REGISTER_THREAD, FALSE},
       [&] { return heartbeat->RegisterThread(Thread(2, u"Other"), out); }, E_FAIL},
      {"register of an unterminated name", {}, [&] { return heartbeat->RegisterThread(unterminated, out); },
       E_FAIL},
      {"unregister refused", {IOCTL_HEARTBEAT_UNREGISTER_THREAD, 0, FALSE},
       [&] { return heartbeat->UnregisterThread(Thread(1, u"UI")); }, E_FAIL},
      {"maximum delay refused", {IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY, 0, FALSE},
       [&] { return heartbeat->GetMaximumDelay(out); }, E_FAIL},
      {"maximum delay answered short", {0, IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY, FALSE},
       [&] { return heartbeat->GetMaximumDelay(out); }, E_FAIL},
      {"find refused", {IOCTL_HEARTBEAT_FIND_STATUS_ID, 0, FALSE},
       [&] { return heartbeat->FindStatusID(1, 0, out); }, E_FAIL},
      {"find answered short", {0, IOCTL_HEARTBEAT_FIND_STATUS_ID, FALSE},
       [&] { return heartbeat->FindStatusID(1, 0, out); }, E_FAIL},
      {"find with a thread id beyond 32 bits", {}, [&] { return heartbeat->FindStatusID(beyond, 0, out); },
       E_INVALIDARG},
      {"status of an unknown id", {}, [&] { return heartbeat->SetThreadStatus(id + 7, CStatus::eAlive); }, E_FAIL},
      {"status 7", {}, [&] { return heartbeat->SetThreadStatus(id, static_cast<CStatus::eStatus>(7)); }, E_FAIL},
      {"status of an id beyond 32 bits", {}, [&] { return heartbeat->SetThreadStatus(id + (1ul << 32), CStatus::eDead); },
       E_INVALIDARG},
      {"note refused", {IOCTL_HEARTBEAT_SET_THREAD_NOTE, 0, FALSE},
       [&] { return heartbeat->SetThreadNote(id, CString(u"n")); }, E_FAIL},
      {"note of an unknown id", {}, [&] { return heartbeat->SetThreadNote(id + 7, CString(u"n")); }, E_FAIL},
      {"debug code refused", {IOCTL_HEARTBEAT_SET_DEBUG_CODE, 0, FALSE},
       [&] { return heartbeat->SetThreadDEBUGCode(1); }, E_FAIL},
      {"the service's state answered short", {0, IOCTL_SERVICE_STATUS, FALSE},
       [&] { return heartbeat->SetThreadStatus(id, CStatus::eAlive); }, HEARTBEAT_E_NOT_CONNECTED},
      {"the heartbeat's state answered short", {0, IOCTL_HEARTBEAT_IS_STARTED, FALSE},
       [&] { return heartbeat->SetThreadStatus(id, CStatus::eAlive); }, HEARTBEAT_E_NOT_CONNECTED},
  };
  // The cases run in order on one registration. The refused unregister has to leave it in place,
  // because later cases still use `id`. Faults are set just before each call and cleared after it,
  // so none carries over.
  for (const auto& c : cases) {
    SetFaults(c.faults);
    out = 0xABCD;
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(out, 0xABCDu) << c.what << ": the output is left as it was";
    SetFaults({});
  }
  // The two are thread 1 and "Other". A short answer gives the caller E_FAIL although the service
  // has already made the entry, so after this error a registration may exist whose id the caller
  // does not know.
  EXPECT_EQ(Snapshot().registrations, 2u) << "the registration answered short was made all the same";
  EXPECT_EQ(ThreadState(id), DWORD{CStatus::eAlive}) << "no failed report reached the registration";
}

// Without a running heartbeat every operation answers "not connected" and sends nothing but
// the polls of the state.
TEST_F(CHeartbeatInterfaceTest, NothingIsSentWhileTheHeartbeatIsNotReachable) {
  unsigned long id = 0;
  ASSERT_EQ(heartbeat->RegisterThread(Thread(1, u"UI"), id), S_OK);
  // Copied while the heartbeat still runs, so the copy must notice the disconnect just as the
  // original does.
  CHeartbeatInterface kept = *heartbeat;
  // From the smaller cut to the larger: first the heartbeat alone ends, then the whole client. The
  // second round starts from the state the first one left.
  const std::function<void()> disconnects[] = {
      [&] { ASSERT_EQ(client.UninitializeHeartbeat(), S_OK); },
      [&] { client.Uninitialize(); },
  };
  for (const auto& disconnect : disconnects) {
    disconnect();
    // Drops the requests that disconnecting sends itself, so the empty log below speaks for the
    // calls in the loop only.
    Requests();
    unsigned long out = 0xABCD;
    CHeartbeatInterface unset;
    for (CHeartbeatInterface* h : {heartbeat, &kept, &unset}) {
      EXPECT_EQ(h->IsInitialized(), false);
      EXPECT_EQ(h->RegisterThread(Thread(2, u"Late"), out), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->UnregisterThread(Thread(1, u"UI")), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->GetMaximumDelay(out), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->FindStatusID(1, 0, out), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->SetThreadStatus(id, CStatus::eAlive), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->SetThreadNote(id, CString(u"n")), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(h->SetThreadDEBUGCode(3), HEARTBEAT_E_NOT_CONNECTED);
      EXPECT_EQ(out, 0xABCDu);
    }
    EXPECT_EQ(RequestsBesidePolls(), "");
    // The client hands out no interface any more, yet the pointer fetched earlier can still be
    // called and answers "not connected".
    EXPECT_EQ(client.GetHeartbeatInterface(), nullptr);
  }
}

// The generic services' workers know the heartbeat by thread id and name only.
TEST_F(CHeartbeatInterfaceTest, TheGenericServicesReachItByThreadIdAndName) {
  IThreadHeartbeat& generic = *heartbeat;
  unsigned long id = 0;
  ASSERT_EQ(generic.RegisterThread(0x77, CString(u"EventCasterThread"), id), S_OK);
  unsigned long same = 0;
  // Thread id and name together make up the identity, so registering the same pair through the
  // other overload gives the old id back.
  ASSERT_EQ(heartbeat->RegisterThread(MakeThreadInformations(0x77, u"EventCasterThread"), same), S_OK);
  EXPECT_EQ(same, id) << "the same registration as by record";
  EXPECT_EQ(generic.SetThreadStatus(id, IThreadHeartbeat::eBusy), S_OK);
  EXPECT_EQ(ThreadState(id), DWORD{CStatus::eBusy});
  unsigned long delay = 0;
  EXPECT_EQ(generic.GetMaximumDelay(delay), S_OK);
  EXPECT_EQ(delay, 2500u);
  Requests();
  CString tooLong(u'x', 260);
  // A name that is too long as a string gives E_INVALIDARG, whereas a record with an unterminated
  // name gives E_FAIL.
  EXPECT_EQ(generic.RegisterThread(0x78, tooLong, id), E_INVALIDARG);
  EXPECT_EQ(generic.UnregisterThread(0x78, tooLong), E_INVALIDARG);
  EXPECT_EQ(RequestsBesidePolls(), "") << "refused before sending";
  EXPECT_EQ(generic.UnregisterThread(0x77, CString(u"EventCasterThread")), S_OK);
  EXPECT_EQ(Snapshot().registrations, 0u);
}

TEST_F(CHeartbeatInterfaceTest, ARepetitiveEventCasterReportsItsWorkerThroughIt) {
  // Takes a new snapshot on each call, since the worker changes the count from its own thread.
  auto registrations = [this] { return Snapshot().registrations; };
  {
    // The inner scope destroys the caster before the last check, so its worker must have
    // unregistered by the time the destructor returns.
    CRepetitiveEventCaster caster;
    ASSERT_TRUE(caster.Initialize(-1, -1, heartbeat));
    // The worker registers as it starts; give it time, bounded.
    for (int i = 0; i < 2000 && registrations() == 0; ++i) Sleep(5);
    // The wait ends after at most 2000 sleeps of 5 ms, about 10 seconds. If the worker has not
    // registered by then, the test stops here.
    ASSERT_EQ(registrations(), 1u);
  }
  EXPECT_EQ(registrations(), 0u) << "the worker unregistered on its way out";
}
