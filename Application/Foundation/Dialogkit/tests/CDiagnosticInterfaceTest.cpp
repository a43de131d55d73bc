/*
 * Checks how diagnostic clients share one service: the first connection brings it up, each further
 * client adds a start, and the last to leave takes it away. Most checks compare the log of
 * requests the test service received with a snapshot of its state. Reading the log also empties
 * it, so a bare Requests call before a step limits the next comparison to that step. Faults set on
 * the test service make chosen requests fail, and a last test runs many clients at once against
 * either service library.
 */
#include <atomic>
#include <thread>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitTestSupport.h"

using namespace dialogkit_test;

namespace {

class CDiagnosticInterfaceTest : public DiagnosticServiceTest {
 protected:
  // The texts, the client id 124 and the delay 12000 are the values that the set-up test later
  // finds again in the service's snapshot.
  static long SetUpHeartbeat(CDiagnosticInterface& client) {
    return client.InitializeHeartbeat(CString(u"\\System\\System\\HeartBeatLog.txt"), CString(u"\\Storage Card"),
                                      CString(u"\\App\\UT"), 124, 12000);
  }
  static SThreadInformations Thread(DWORD id, const char16_t* name) { return MakeThreadInformations(id, name); }
};

// What must hold whichever library answers: the service itself or the test service.
class ClientsOfEitherService : public DiagnosticServiceTest, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  // GetParam is static in GoogleTest, so it can be used here although the parameter base is
  // constructed after DiagnosticServiceTest.
  ClientsOfEitherService() : DiagnosticServiceTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Services, ClientsOfEitherService, ::testing::Values(kRealServiceImage, kTestServiceImage),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the image path itself cannot serve. The view compares the
                           // characters, not the pointers.
                           return std::string(std::u16string_view(info.param) == kRealServiceImage ? "Real" : "Test");
                         });

}  // namespace

TEST_F(CDiagnosticInterfaceTest, ConnectsByRegisteringTheServiceBesideTheProgram) {
  EXPECT_FALSE(ServiceRegistered());
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  EXPECT_EQ(ServiceLibrary(), u"\\Watchkeeper.dll") << "the program's folder is the root's top";
  TestWatchkeeperSnapshot s = Snapshot();
  EXPECT_EQ(s.state, DWORD{SERVICE_STATE_ON});
  EXPECT_EQ(s.starts, 1u);
  EXPECT_EQ(s.opens, 1u);
  EXPECT_EQ(Requests(), "start");
  // Connecting and setting up the heartbeat are separate steps; until the second is done the
  // interface pointer is null, and callers must test it.
  EXPECT_EQ(client.GetHeartbeatInterface(), nullptr) << "no heartbeat yet";

  Requests();
  // False here means that nothing was done, not that the connection is lost: the existing one
  // stays, with one start and one open as before.
  EXPECT_FALSE(client.Initialize()) << "connected already";
  EXPECT_EQ(Requests(), "");
  s = Snapshot();
  EXPECT_EQ(s.starts, 1u);
  EXPECT_EQ(s.opens, 1u);

  client.Uninitialize();
  EXPECT_EQ(Requests(), "stop;state");
  EXPECT_FALSE(ServiceRegistered()) << "the last client deregisters the service";
  EXPECT_FALSE(Snapshot().exists);
  client.Uninitialize();
  EXPECT_EQ(Requests(), "") << "a second Uninitialize has nothing to do";

  ASSERT_TRUE(client.Initialize()) << "and connects again from the start";
  // The count is 1 and not 2, because the service went away with the first connection and this one
  // began with a new instance.
  EXPECT_EQ(Snapshot().starts, 1u);
}

TEST_F(CDiagnosticInterfaceTest, UsesAServiceThatAnotherProgramRegistered) {
  // Registers the service by hand, as another program would, before the client looks for it.
  HANDLE registered = RegisterService(u"DIA", 0, u"\\Watchkeeper.dll", 0);
  ASSERT_NE(registered, nullptr);
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  // The same handle shows that the client used the registration it found and did not make a second
  // one.
  EXPECT_EQ(GetServiceHandle(u"DIA0:", nullptr, nullptr), registered);
  EXPECT_EQ(Snapshot().starts, 1u);
  client.Uninitialize();
  EXPECT_FALSE(ServiceRegistered()) << "no client holds it any more, whoever registered it";
}

TEST_F(CDiagnosticInterfaceTest, AFailedConnectionHoldsNothing) {
  struct Case {
    const char* what;
    TestWatchkeeperFaults faults;
    bool removeLibrary;
  } cases[] = {
      {"no service library", {}, true},
      {"the service refuses the start", {IOCTL_SERVICE_START, 0, FALSE}, false},
  };
  // Each round breaks one thing, checks that the failed client left neither a registration nor an
  // interface behind, and repairs it for the next round.
  for (const auto& c : cases) {
    SetFaults(c.faults);
    if (c.removeLibrary) {
      ASSERT_TRUE(MoveFile(u"\\Watchkeeper.dll", u"\\Elsewhere.dll"));
    }
    {
      // The inner scope destroys the client before the library is moved back, so its destructor
      // too runs under the fault.
      CDiagnosticInterface client;
      EXPECT_FALSE(client.Initialize()) << c.what;
      EXPECT_FALSE(ServiceRegistered()) << c.what;
      EXPECT_EQ(client.GetHeartbeatInterface(), nullptr) << c.what;
      // Heartbeat set-up on an unconnected client counts as success, so a program without the
      // service runs on; S_OK alone does not prove that a heartbeat exists.
      EXPECT_EQ(SetUpHeartbeat(client), S_OK) << c.what << ": not connected, nothing sent";
    }
    if (c.removeLibrary) {
      ASSERT_TRUE(MoveFile(u"\\Elsewhere.dll", u"\\Watchkeeper.dll"));
    }
    // Clears the fault and the log, so that nothing of this case reaches the next.
    SetFaults({});
    Requests();
  }
}

TEST_F(CDiagnosticInterfaceTest, AServiceThatWasStoppedAndLeftIsReplaced) {
  // An older client stopped the service without deregistering it: it can never start again.
  HANDLE stale = RegisterService(u"DIA", 0, u"\\Watchkeeper.dll", 0);
  // Opening the device, starting and stopping by hand leaves one start and one stop. Closing the
  // handle does not undo the registration, so the client meets a stopped service that is still
  // registered.
  HANDLE device = CreateFile(u"DIA0:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_SERVICE_START, nullptr, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr, nullptr));
  CloseHandle(device);
  ASSERT_NE(stale, nullptr);

  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  TestWatchkeeperSnapshot s = Snapshot();
  EXPECT_EQ(s.state, DWORD{SERVICE_STATE_ON});
  // One start, the client's own: the start made by hand above belonged to the instance that was
  // replaced.
  EXPECT_EQ(s.starts, 1u);
  EXPECT_EQ(SetUpHeartbeat(client), S_OK);
  EXPECT_NE(client.GetHeartbeatInterface(), nullptr);
}

TEST_F(CDiagnosticInterfaceTest, TheHeartbeatIsSetUpWithItsTextsIdAndDelay) {
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  Requests();
  EXPECT_FALSE(client.IsHeartbeatInitialized());
  ASSERT_EQ(SetUpHeartbeat(client), S_OK);
  // The order is part of the contract: support is asked first, the three texts, the id and the
  // delay follow, and the heartbeat begins last, when all its settings are in place.
  EXPECT_EQ(RequestsBesidePolls(), "supported;text1;text2;text3;id;delay;begin");
  TestWatchkeeperSnapshot s = Snapshot();
  EXPECT_TRUE(s.heartbeatStarted);
  EXPECT_EQ(std::u16string(s.texts[0]), u"\\System\\System\\HeartBeatLog.txt");
  EXPECT_EQ(std::u16string(s.texts[1]), u"\\Storage Card");
  EXPECT_EQ(std::u16string(s.texts[2]), u"\\App\\UT");
  EXPECT_EQ(s.clientId, 124);
  EXPECT_EQ(s.delay, 12000u);
  EXPECT_TRUE(client.IsHeartbeatInitialized());
  CHeartbeatInterface* heartbeat = client.GetHeartbeatInterface();
  ASSERT_NE(heartbeat, nullptr);
  unsigned long delay = 0;
  EXPECT_EQ(heartbeat->GetMaximumDelay(delay), S_OK);
  // GetMaximumDelay answers 2500, which is a different value from the delay of 12000 given at
  // set-up and held in the snapshot.
  EXPECT_EQ(delay, 2500u);

  Requests();
  EXPECT_EQ(client.UninitializeHeartbeat(), S_OK);
  EXPECT_EQ(RequestsBesidePolls(), "end");
  EXPECT_FALSE(Snapshot().heartbeatStarted);
  EXPECT_EQ(client.GetHeartbeatInterface(), nullptr);
  // Ending a heartbeat that is not running is a success and sends no request, so clean-up code may
  // call it without asking first.
  EXPECT_EQ(client.UninitializeHeartbeat(), S_OK);
  EXPECT_EQ(RequestsBesidePolls(), "") << "nothing to end";
}

TEST_F(CDiagnosticInterfaceTest, AServiceWithoutHeartbeatIsLeftAlone) {
  // The third fault field makes the service answer that it has no heartbeat.
  SetFaults({0, 0, TRUE});
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  Requests();
  // S_OK again although nothing was set up: after the support question no further request is sent,
  // and the null pointer below is the only sign for the caller.
  EXPECT_EQ(SetUpHeartbeat(client), S_OK);
  EXPECT_EQ(RequestsBesidePolls(), "supported");
  EXPECT_EQ(client.GetHeartbeatInterface(), nullptr);
}

// Every step has its own error code. The sent column ends with the failing request, which proves
// that the steps behind it were not tried.
TEST_F(CDiagnosticInterfaceTest, TheSetUpStopsAtTheFirstStepThatFails) {
  struct Case {
    DWORD failing;
    long result;
    const char* sent;
  } cases[] = {
      {IOCTL_HEARTBEAT_SET_FIRST_TEXT, HEARTBEAT_E_FIRST_TEXT, "supported;text1"},
      {IOCTL_HEARTBEAT_SET_SECOND_TEXT, HEARTBEAT_E_SECOND_TEXT, "supported;text1;text2"},
      {IOCTL_HEARTBEAT_SET_THIRD_TEXT, HEARTBEAT_E_THIRD_TEXT, "supported;text1;text2;text3"},
      {IOCTL_HEARTBEAT_SET_CLIENT_ID, HEARTBEAT_E_CLIENT_ID, "supported;text1;text2;text3;id"},
      {IOCTL_HEARTBEAT_SET_DELAY, HEARTBEAT_E_DELAY, "supported;text1;text2;text3;id;delay"},
      {IOCTL_HEARTBEAT_START, HEARTBEAT_E_START, "supported;text1;text2;text3;id;delay;begin"},
  };
  // One client serves all the cases: a failed set-up keeps the connection, and the next attempt
  // starts again from the support question.
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  for (const auto& c : cases) {
    Requests();
    SetFaults({c.failing, 0, FALSE});
    EXPECT_EQ(SetUpHeartbeat(client), c.result) << c.sent;
    EXPECT_EQ(RequestsBesidePolls(), c.sent);
    EXPECT_EQ(client.GetHeartbeatInterface(), nullptr) << c.sent;
  }
  SetFaults({});
  Requests();
  // No fault is set here. The logged text1 shows that the empty text did reach the service and was
  // refused there, not filtered out by the client.
  EXPECT_EQ(client.InitializeHeartbeat(CString(), CString(u"b"), CString(u"c"), 1, 1000), HEARTBEAT_E_FIRST_TEXT)
      << "the service refuses an empty text";
  EXPECT_EQ(RequestsBesidePolls(), "supported;text1");

  ASSERT_EQ(SetUpHeartbeat(client), S_OK);
  SetFaults({IOCTL_HEARTBEAT_END, 0, FALSE});
  // A failed end answers with the same code as a failed start. The interface stays available,
  // since the heartbeat has not ended.
  EXPECT_EQ(client.UninitializeHeartbeat(), HEARTBEAT_E_START);
  EXPECT_NE(client.GetHeartbeatInterface(), nullptr) << "the heartbeat still runs";
}

// Each of two clients holds a start of the one service; whichever disconnects first, the other
// keeps reporting, and the last one takes the service away.
TEST_F(CDiagnosticInterfaceTest, TheFirstClientToDisconnectLeavesTheOtherReporting) {
  for (bool ownerFirst : {true, false}) {
    SCOPED_TRACE(ownerFirst ? "the client that set up the heartbeat goes first" : "the other goes first");
    // Declared inside the loop, and both disconnected by its end, so the second order starts
    // without a service, like the first.
    CDiagnosticInterface owner, other;
    ASSERT_TRUE(owner.Initialize());
    ASSERT_EQ(SetUpHeartbeat(owner), S_OK);
    ASSERT_TRUE(other.Initialize());
    EXPECT_EQ(Snapshot().starts, 2u);
    CHeartbeatInterface* ownerHeartbeat = owner.GetHeartbeatInterface();
    CHeartbeatInterface* otherHeartbeat = other.GetHeartbeatInterface();
    // Only owner set up the heartbeat, yet other gets an interface too, because it connected to a
    // service whose heartbeat was already running.
    ASSERT_TRUE(ownerHeartbeat && otherHeartbeat) << "one heartbeat for every client";
    unsigned long ownerId = 0, otherId = 0;
    ASSERT_EQ(ownerHeartbeat->RegisterThread(Thread(1, u"UI"), ownerId), S_OK);
    ASSERT_EQ(otherHeartbeat->RegisterThread(Thread(2, u"AcqThread"), otherId), S_OK);

    CDiagnosticInterface& first = ownerFirst ? owner : other;
    CDiagnosticInterface& second = ownerFirst ? other : owner;
    CHeartbeatInterface* firstHeartbeat = ownerFirst ? ownerHeartbeat : otherHeartbeat;
    CHeartbeatInterface* secondHeartbeat = ownerFirst ? otherHeartbeat : ownerHeartbeat;
    // The thread registered through the client that stays; its id is the one that must keep
    // working.
    unsigned long secondId = ownerFirst ? otherId : ownerId;
    first.Uninitialize();

    EXPECT_TRUE(ServiceRegistered());
    TestWatchkeeperSnapshot s = Snapshot();
    EXPECT_EQ(s.state, DWORD{SERVICE_STATE_ON});
    // The count falls from 2 to 1, so the service remains on and the running heartbeat is not
    // touched.
    EXPECT_EQ(s.starts, 1u);
    EXPECT_EQ(s.opens, 1u);
    EXPECT_TRUE(s.heartbeatStarted);
    EXPECT_EQ(first.GetHeartbeatInterface(), nullptr);
    // The old pointer can still be called because its client object still exists, but it no longer
    // reaches the service, even with an id that is valid there.
    EXPECT_EQ(firstHeartbeat->SetThreadStatus(secondId, CStatus::eAlive), HEARTBEAT_E_NOT_CONNECTED)
        << "the interface of the client that left";

    EXPECT_EQ(secondHeartbeat->SetThreadStatus(secondId, CStatus::eBusy), S_OK);
    EXPECT_EQ(ThreadState(secondId), DWORD{CStatus::eBusy});
    EXPECT_EQ(secondHeartbeat->SetThreadStatus(secondId, CStatus::eReady), S_OK);
    // Ready is not kept as a state of its own: the service reads it back as alive.
    EXPECT_EQ(ThreadState(secondId), DWORD{CStatus::eAlive});
    // The pointer handed out earlier remains the valid one when another client leaves.
    EXPECT_EQ(second.GetHeartbeatInterface(), secondHeartbeat);

    second.Uninitialize();
    EXPECT_FALSE(ServiceRegistered());
    EXPECT_FALSE(Snapshot().exists);
  }
}

TEST_F(CDiagnosticInterfaceTest, DestroyingAClientDisconnectsOnlyIt) {
  CDiagnosticInterface owner;
  ASSERT_TRUE(owner.Initialize());
  ASSERT_EQ(SetUpHeartbeat(owner), S_OK);
  {
    CDiagnosticInterface passing;
    ASSERT_TRUE(passing.Initialize());
    ASSERT_NE(passing.GetHeartbeatInterface(), nullptr);
    Requests();
  }
  // Destroying the client gives back its start with a single stop. An end request here would
  // silence the heartbeat that owner set up.
  EXPECT_EQ(RequestsBesidePolls(), "stop") << "neither the heartbeat nor the service ends";
  TestWatchkeeperSnapshot s = Snapshot();
  EXPECT_EQ(s.starts, 1u);
  EXPECT_EQ(s.opens, 1u);
  EXPECT_TRUE(s.heartbeatStarted);
  {
    // A copy of the heartbeat interface owns nothing either.
    CHeartbeatInterface copy = *owner.GetHeartbeatInterface();
    // Registering through the copy reaches the same service, and when the copy goes out of scope
    // the heartbeat runs on.
    unsigned long id = 0;
    EXPECT_EQ(copy.RegisterThread(Thread(3, u"Copy"), id), S_OK);
  }
  EXPECT_TRUE(Snapshot().heartbeatStarted);
  EXPECT_NE(owner.GetHeartbeatInterface(), nullptr);
}

// No explicit Uninitialize: the destructor alone must end the heartbeat's client and remove the
// service.
TEST_F(CDiagnosticInterfaceTest, TheLastClientDestroyedTakesTheServiceAway) {
  {
    CDiagnosticInterface client;
    ASSERT_TRUE(client.Initialize());
    ASSERT_EQ(SetUpHeartbeat(client), S_OK);
  }
  EXPECT_FALSE(ServiceRegistered());
  EXPECT_FALSE(Snapshot().exists);
}

// Programs connect and disconnect at any moment: one whose disconnection stops the service
// never deregisters it under another that is connecting.
TEST_P(ClientsOfEitherService, ClientsThatComeAndGoTogetherAlwaysConnect) {
  // Four threads with 25 rounds each make 100 short connections, which overlap so that one
  // client's last stop can meet another's start.
  constexpr int kClients = 4, kRounds = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kClients; ++t) {
    // The failure counter is shared by reference and therefore atomic; t is captured by value,
    // because the loop changes it while the threads run.
    threads.emplace_back([&failures, t] {
      for (int round = 0; round < kRounds; ++round) {
        CDiagnosticInterface client;
        if (!client.Initialize() || client.InitializeHeartbeat(CString(u"log"), CString(u"root"),
                                                               CString(u"folder"), 1, 1000) != S_OK) {
          ++failures;
          // The client's destructor still runs on this path, so a failed round leaves no start
          // behind.
          continue;
        }
        CHeartbeatInterface* heartbeat = client.GetHeartbeatInterface();
        unsigned long id = 0;
        // Each thread reports under its own id, 100 to 103, so that unregistering one worker does
        // not remove another's.
        SThreadInformations worker = MakeThreadInformations(100 + t, u"Worker");
        if (!heartbeat || heartbeat->RegisterThread(worker, id) != S_OK ||
            heartbeat->SetThreadStatus(id, CStatus::eAlive) != S_OK || heartbeat->UnregisterThread(worker) != S_OK) {
          ++failures;
        }
        client.Uninitialize();
      }
    });
  }
  // All threads must have finished before the counter and the registration are judged.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  // After the last disconnection nobody holds the service, whatever the order in which the threads
  // ended.
  EXPECT_FALSE(ServiceRegistered());
}
