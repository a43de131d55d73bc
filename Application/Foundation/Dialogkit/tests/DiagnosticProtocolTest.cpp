// The requests of the diagnostic service as its clients rely on them, asked directly of the
// service itself and of the test service that the client classes are tested against: both must
// answer alike. The board (2001) gives the service its watchdog, and so its period.
#include "Application/Foundation/Dialogkit/tests/DialogkitTestSupport.h"
#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "System/Boardservices/tests/PoweredBoard.h"

using namespace dialogkit_test;

namespace {

// Inspectable and the name generator tell the two paths apart by comparing pointers, not
// characters. This works because the suite is instantiated with these same constants; a parameter
// given as a fresh literal with equal text could match neither.
const char16_t* const kTestService = u"\\Watchkeeper.dll";
const char16_t* const kRealService = u"\\Windows\\Watchkeeper.dll";

// Each TEST_P body runs once per service path, against a service registered for that run alone, so
// start counts and status ids do not carry over from one test to the next.
class DiagnosticProtocolTest : public DiagnosticServiceTest, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  // The order matters: the service is registered under prefix DIA with index 0, and only then can
  // the device name DIA0: be opened. An ASSERT that fails here keeps the test body from running,
  // but TearDown still runs.
  void SetUp() override {
    DiagnosticServiceTest::SetUp();
    service = RegisterService(u"DIA", 0, GetParam(), 0);
    ASSERT_NE(service, nullptr) << GetLastError();
    device = CreateFile(u"DIA0:", 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  }
  // Undoes SetUp in reverse: the device handle is closed while its service is still registered,
  // and the base fixture goes last.
  void TearDown() override {
    CloseHandle(device);
    DeregisterService(service);
    DiagnosticServiceTest::TearDown();
  }

  // A request with buffers of the given sizes (0: none); the answer's first DWORD in `value`.
  bool Ask(DWORD code, const void* in, DWORD inSize, DWORD outSize, DWORD* value = nullptr,
           DWORD* returned = nullptr) {
    // Zeroed, so a refused request that writes nothing yields 0 in `value`. The 16 bytes are also
    // the limit for outSize; the largest size asked for in these tests is 5.
    BYTE out[16] = {};
    // A filler that no expected size equals, so a service that leaves the count unwritten is
    // noticed by a caller that compares `returned`.
    DWORD got = 0xEEEE;
    BOOL ok = DeviceIoControl(device, code, const_cast<void*>(in), inSize, outSize ? out : nullptr, outSize,
                              &got, nullptr);
    if (value) std::memcpy(value, out, sizeof *value);
    if (returned) *returned = got;
    return ok;
  }
  bool Ask(DWORD code) { return Ask(code, nullptr, 0, 0); }
  // A refusal is recorded as a test failure, but the test goes on with whatever Ask copied out.
  DWORD AskValue(DWORD code) {
    DWORD value = 0xFFFF;
    EXPECT_TRUE(Ask(code, nullptr, 0, 4, &value));
    return value;
  }
  // The registrations of a thread, found as a client finds them.
  size_t Registrations(DWORD threadId) {
    // Each id found is passed back as the place to continue from, and 0 ends the list. With one
    // registration of id 1, the search from 0 answers 1, the search from 1 answers 0, and the
    // result is 1. A refused search also ends the count, so it looks the same as the end of the
    // list.
    size_t found = 0;
    DWORD previous = 0;
    for (;;) {
      SStatusSearch search{threadId, previous};
      DWORD next = 0;
      if (!Ask(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, 4, &next) || next == 0) return found;
      ++found;
      previous = next;
    }
  }
  std::u16string Text(DWORD code) {
    // Room for 63 characters and a terminator. Because the buffer starts zeroed, a shorter text
    // comes back terminated even if the service copies only its characters.
    char16_t text[64] = {};
    EXPECT_TRUE(DeviceIoControl(device, code, nullptr, 0, text, sizeof text, nullptr, nullptr));
    return text;
  }
  // Only the test service tells the state of a registration.
  bool Inspectable() const { return GetParam() == kTestService; }
  // The service start comes first because heartbeat requests can be refused until then, as
  // IOCTL_HEARTBEAT_IS_SUPPORTED is. A failing ASSERT leaves only this helper; the calling test
  // continues.
  void StartHeartbeat() {
    ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
    ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the board is present for
  // the whole time the service is registered.
  testing_board::PoweredBoard board{"mainboard.board = 2001"};
  HANDLE service = nullptr;
  HANDLE device = INVALID_HANDLE_VALUE;
};

// The suffix replaces the path in the test name, since a parameter name may not contain
// backslashes or dots.
INSTANTIATE_TEST_SUITE_P(Services, DiagnosticProtocolTest, ::testing::Values(kRealService, kTestService),
                         [](const auto& info) { return std::string(info.param == kRealService ? "Real" : "Test"); });

}  // namespace

// Two starts need two stops: the count goes 1, 2, 1, 0, and only the last stop turns the state
// from on to off. The state itself can be asked for at every stage, before the start and after the
// last stop included.
TEST_P(DiagnosticProtocolTest, StartStateAndStopCountTheClients) {
  EXPECT_EQ(AskValue(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_STARTING_UP});
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, 4)) << "refused before the start";
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START)) << "a second client";
  EXPECT_EQ(AskValue(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_ON});
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_SUPPORTED), 1u);
  ASSERT_TRUE(Ask(IOCTL_SERVICE_STOP));
  EXPECT_EQ(AskValue(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_ON}) << "the other client holds it";
  ASSERT_TRUE(Ask(IOCTL_SERVICE_STOP));
  EXPECT_EQ(AskValue(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_OFF});
  EXPECT_FALSE(Ask(IOCTL_SERVICE_STOP));
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, 4)) << "refused after the stop";
  EXPECT_FALSE(Ask(IOCTL_SERVICE_START)) << "a stopped service does not start again";
  EXPECT_EQ(AskValue(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_OFF});
}

// Every request with the sizes it must have succeeds; one byte more or less on either side, or
// a missing buffer, fails and changes nothing. Buffers that a request does not need are not
// looked at.
TEST_P(DiagnosticProtocolTest, EveryRequestTakesExactlyItsSizes) {
  StartHeartbeat();
  SThreadInformations thread = MakeThreadInformations(77, u"Sizes");
  DWORD id = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, sizeof thread, 4, &id));
  // The first registration gets 1, not 0, which fits the search, where 0 means that nothing more
  // was found.
  ASSERT_EQ(id, 1u);
  SThreadNote note;
  note.dwStatusID = id;
  SetThreadText(note.szNote, u"note");
  SThreadStatusReport report{id, CStatus::eAlive};
  SStatusSearch search{77, 0};
  // The 62 bytes sent below are the 31 characters without their terminator.
  const WCHAR text[] = u"\\System\\System\\HeartBeatLog.txt";
  // One input for several requests: the whole registration record for register and unregister, and
  // just its leading bytes where only the size matters, as for the client id, the delay and the
  // debug code.
  BYTE big[600] = {};
  std::memcpy(big, &thread, sizeof thread);

  // The order of the rows matters. Find, status and note need the registration of thread 77 to
  // exist, so unregister stands last. The register row repeats the thread and name already
  // registered, so it adds no second entry.
  struct Case {
    const char* what;
    DWORD code;
    const void* in;
    DWORD inSize;
    DWORD outSize;
  } cases[] = {
      {"state", IOCTL_SERVICE_STATUS, nullptr, 0, 4},
      {"supported", IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, 4},
      {"first text", IOCTL_HEARTBEAT_SET_FIRST_TEXT, text, 62, 0},
      {"second text", IOCTL_HEARTBEAT_SET_SECOND_TEXT, text, 62, 0},
      {"third text", IOCTL_HEARTBEAT_SET_THIRD_TEXT, text, 62, 0},
      {"client id", IOCTL_HEARTBEAT_SET_CLIENT_ID, big, 1, 0},
      {"delay", IOCTL_HEARTBEAT_SET_DELAY, big, 4, 0},
      {"heartbeat started", IOCTL_HEARTBEAT_IS_STARTED, nullptr, 0, 4},
      {"register", IOCTL_HEARTBEAT_REGISTER_THREAD, big, 524, 4},
      {"maximum delay", IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY, nullptr, 0, 4},
      {"find", IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, 4},
      {"status", IOCTL_HEARTBEAT_SET_THREAD_STATUS, &report, 8, 0},
      {"note", IOCTL_HEARTBEAT_SET_THREAD_NOTE, &note, 524, 0},
      {"debug code", IOCTL_HEARTBEAT_SET_DEBUG_CODE, big, 4, 0},
      {"unregister", IOCTL_HEARTBEAT_UNREGISTER_THREAD, big, 524, 0},
  };
  for (const auto& c : cases) {
    // A zero-padded copy larger than any input, so that the call with one byte too many (525 for a
    // record of 524) still reads inside the buffer and not past a small source such as the 8-byte
    // report.
    BYTE in[600] = {};
    if (c.in) std::memcpy(in, c.in, c.inSize);
    const void* input = c.in ? in : nullptr;
    // A text or a note takes any length but none; every other input and output is exact.
    bool anyLength = c.code == IOCTL_HEARTBEAT_SET_FIRST_TEXT || c.code == IOCTL_HEARTBEAT_SET_SECOND_TEXT ||
                     c.code == IOCTL_HEARTBEAT_SET_THIRD_TEXT || c.code == IOCTL_HEARTBEAT_SET_THREAD_NOTE;
    // Input can be missing in two ways, a null pointer with a size and a valid pointer with size
    // 0, and both must be refused.
    if (c.inSize > 0) {
      EXPECT_FALSE(Ask(c.code, nullptr, c.inSize, c.outSize)) << c.what << ": no input";
      EXPECT_FALSE(Ask(c.code, input, 0, c.outSize)) << c.what << ": empty input";
      if (!anyLength) {
        EXPECT_FALSE(Ask(c.code, input, c.inSize - 1, c.outSize)) << c.what << ": input short";
        EXPECT_FALSE(Ask(c.code, input, c.inSize + 1, c.outSize)) << c.what << ": input long";
      }
    }
    if (c.outSize > 0) {
      EXPECT_FALSE(Ask(c.code, input, c.inSize, 0)) << c.what << ": no output";
      EXPECT_FALSE(Ask(c.code, input, c.inSize, c.outSize - 1)) << c.what << ": output short";
      EXPECT_FALSE(Ask(c.code, input, c.inSize, c.outSize + 1)) << c.what << ": output long";
    }
    // The correct call comes after the malformed ones, which shows that they left the service able
    // to answer. For unregister it also removes the registration counted at the end.
    DWORD returned = 0;
    EXPECT_TRUE(Ask(c.code, input, c.inSize, c.outSize, nullptr, &returned)) << c.what;
    if (c.outSize) {
      EXPECT_EQ(returned, c.outSize) << c.what;
    }
  }
  EXPECT_EQ(Registrations(77), 0u) << "the failed registrations added nothing";
}

TEST_P(DiagnosticProtocolTest, TheSetUpIsKeptAndTheHeartbeatStartsAndEnds) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  const WCHAR first[] = u"\\System\\System\\HeartBeatLog.txt", second[] = u"\\Storage Card", third[] = u"\\App\\UT";
  // Lengths are in bytes and leave out the terminator: 31, 13 and 7 characters of two bytes each.
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_FIRST_TEXT, first, 31 * 2, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_SECOND_TEXT, second, 13 * 2, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_THIRD_TEXT, third, 7 * 2, 0));
  BYTE id = 124;
  DWORD delay = 12000;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_CLIENT_ID, &id, 1, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_DELAY, &delay, 4, 0));
  EXPECT_EQ(Text(IOCTL_HEARTBEAT_GET_FIRST_TEXT), first);
  EXPECT_EQ(Text(IOCTL_HEARTBEAT_GET_SECOND_TEXT), second);
  EXPECT_EQ(Text(IOCTL_HEARTBEAT_GET_THIRD_TEXT), third);
  BYTE readId = 0;
  DWORD returned = 0;
  // Called directly because the answer is a single byte, while Ask hands back a whole DWORD.
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_HEARTBEAT_GET_CLIENT_ID, nullptr, 0, &readId, 1, &returned, nullptr));
  EXPECT_EQ(readId, 124);
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_GET_DELAY), 12000u);

  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 0u) << "no heartbeat, no delay";
  SThreadInformations thread = MakeThreadInformations(5, u"Early");
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, sizeof thread, 4)) << "no heartbeat yet";
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 1u);
  // The answer is 2500 and not the 12000 set above: the delay that clients set and the longest
  // time between two reports are separate values.
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 2500u);
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_END));
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_END)) << "ending a heartbeat that is not started succeeds";
}

// What the service refuses besides sizes, and what it answers instead of refusing.
TEST_P(DiagnosticProtocolTest, RefusalsOfTheRegistrationRequests) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  // Both records carry thread id 9 and differ only in name, which shows below that a registration
  // is identified by id and name together.
  SThreadInformations thread = MakeThreadInformations(9, u"Worker");
  SThreadInformations stranger = MakeThreadInformations(9, u"Stranger");
  SThreadInformations unterminated = thread;
  // Fills the whole array, last element included, so no terminator is left anywhere in the name.
  for (WCHAR& c : unterminated.szThreadName) c = u'u';
  SThreadStatusReport unknownId{42, CStatus::eAlive};
  SStatusSearch search{9, 0};
  SThreadNote note;
  note.dwStatusID = 1;
  SetThreadText(note.szNote, u"n");

  // Without a heartbeat.
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, 4));
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524, 0));
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_SET_THREAD_STATUS, &unknownId, 8, 0));
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_SET_THREAD_NOTE, &note, 524, 0));
  DWORD next = 0xFFFF;
  // Unlike the requests above, a search without a heartbeat succeeds and answers 0, so a client
  // sees an empty list and not an error.
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, 4, &next));
  EXPECT_EQ(next, 0u);
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_SET_DEBUG_CODE, &next, 4, 0)) << "a debug code needs no heartbeat";

  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  DWORD id = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, 4, &id));
  DWORD again = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, 4, &again));
  EXPECT_EQ(again, id) << "the same thread and name keep their status id";

  // Each refused record has one defect and is otherwise valid: this one and the long note use the
  // id just registered, so the refusal can only come from the status value or the missing
  // terminator.
  SThreadStatusReport badStatus{id, 7};
  SThreadNote longNote;
  longNote.dwStatusID = id;
  for (WCHAR& c : longNote.szNote) c = u'l';
  SThreadNote noteOfNobody = note;
  noteOfNobody.dwStatusID = 99;
  struct Case {
    const char* what;
    DWORD code;
    const void* in;
    DWORD inSize;
    DWORD outSize;
  } refused[] = {
      {"unterminated name", IOCTL_HEARTBEAT_REGISTER_THREAD, &unterminated, 524, 4},
      {"status of an unknown id", IOCTL_HEARTBEAT_SET_THREAD_STATUS, &unknownId, 8, 0},
      {"status 7", IOCTL_HEARTBEAT_SET_THREAD_STATUS, &badStatus, 8, 0},
      {"note without terminator", IOCTL_HEARTBEAT_SET_THREAD_NOTE, &longNote, 524, 0},
      {"note of an unknown id", IOCTL_HEARTBEAT_SET_THREAD_NOTE, &noteOfNobody, 524, 0},
  };
  for (const auto& c : refused) EXPECT_FALSE(Ask(c.code, c.in, c.inSize, c.outSize)) << c.what;
  // Still one: registering the same name twice and the refused unterminated name added no entry
  // for thread 9.
  EXPECT_EQ(Registrations(9), 1u);
  if (Inspectable()) {
    // No report has been accepted yet, so this is also the state that a new registration begins
    // with.
    EXPECT_EQ(ThreadState(id), DWORD{CStatus::eAlive}) << "the refused status changed nothing";
  }

  // Removing what is not there is no failure: a stranger, or a thread already gone.
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &stranger, 524, 0));
  EXPECT_EQ(Registrations(9), 1u);
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524, 0));
  EXPECT_EQ(Registrations(9), 0u);
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524, 0));
}

// The service is started through the device handle and asked for its state through the service
// handle. Seeing it on shows that both handles reach the same instance and its start count.
TEST_P(DiagnosticProtocolTest, TheServiceReachedByItsServiceHandleIsTheSame) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  DWORD state = 0, returned = 0;
  ASSERT_TRUE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &state, 4, &returned, nullptr));
  EXPECT_EQ(state, DWORD{SERVICE_STATE_ON});
  EXPECT_EQ(returned, 4u);
}
