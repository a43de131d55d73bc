// The requests of the diagnostic service as its clients rely on them, asked directly of the test
// service: what the client classes are tested against is what the service must answer.
#include "Application/Foundation/Dialogkit/tests/DialogkitTestSupport.h"
#include "System/Watchkeeper/DiagnosticRecords.h"
#include "System/Watchkeeper/ThreadStatus.h"

using namespace dialogkit_test;

namespace {

class DiagnosticProtocolTest : public DiagnosticServiceTest {
 protected:
  void SetUp() override {
    DiagnosticServiceTest::SetUp();
    service = RegisterService(u"DIA", 0, u"\\Watchkeeper.dll", 0);
    ASSERT_NE(service, nullptr) << GetLastError();
    device = CreateFile(u"DIA0:", 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  }
  void TearDown() override {
    CloseHandle(device);
    DeregisterService(service);
    DiagnosticServiceTest::TearDown();
  }

  // A request with buffers of the given sizes (0: none); the answer's first DWORD in `value`.
  bool Ask(DWORD code, const void* in, DWORD inSize, DWORD outSize, DWORD* value = nullptr,
           DWORD* returned = nullptr) {
    BYTE out[16] = {};
    DWORD got = 0xEEEE;
    BOOL ok = DeviceIoControl(device, code, const_cast<void*>(in), inSize, outSize ? out : nullptr, outSize,
                              &got, nullptr);
    if (value) std::memcpy(value, out, sizeof *value);
    if (returned) *returned = got;
    return ok;
  }
  bool Ask(DWORD code) { return Ask(code, nullptr, 0, 0); }
  DWORD AskValue(DWORD code) {
    DWORD value = 0xFFFF;
    EXPECT_TRUE(Ask(code, nullptr, 0, 4, &value));
    return value;
  }
  void StartHeartbeat() {
    ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
    ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  }

  HANDLE service = nullptr;
  HANDLE device = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST_F(DiagnosticProtocolTest, StartStateAndStopCountTheClients) {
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
// a missing buffer, fails and changes nothing.
TEST_F(DiagnosticProtocolTest, EveryRequestTakesExactlyItsSizes) {
  StartHeartbeat();
  SThreadInformations thread = MakeThreadInformations(77, u"Sizes");
  DWORD id = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, sizeof thread, 4, &id));
  ASSERT_EQ(id, 1u);
  SThreadNote note;
  note.dwStatusID = id;
  SetThreadText(note.szNote, u"note");
  SThreadStatusReport report{id, CStatus::eAlive};
  SStatusSearch search{77, 0};
  const WCHAR text[] = u"\\System\\System\\HeartBeatLog.txt";
  BYTE big[600] = {};
  std::memcpy(big, &thread, sizeof thread);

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
    BYTE in[600] = {};
    if (c.in) std::memcpy(in, c.in, c.inSize);
    const void* input = c.in ? in : nullptr;
    // A text takes any length but none; every other input and output is exact.
    bool anyLength = c.code == IOCTL_HEARTBEAT_SET_FIRST_TEXT || c.code == IOCTL_HEARTBEAT_SET_SECOND_TEXT ||
                     c.code == IOCTL_HEARTBEAT_SET_THIRD_TEXT;
    if (c.inSize > 0) {
      EXPECT_FALSE(Ask(c.code, nullptr, c.inSize, c.outSize)) << c.what << ": no input";
      EXPECT_FALSE(Ask(c.code, input, 0, c.outSize)) << c.what << ": empty input";
      if (!anyLength) {
        EXPECT_FALSE(Ask(c.code, input, c.inSize - 1, c.outSize)) << c.what << ": input short";
        EXPECT_FALSE(Ask(c.code, input, c.inSize + 1, c.outSize)) << c.what << ": input long";
      }
    } else {
      EXPECT_FALSE(Ask(c.code, in, 4, c.outSize)) << c.what << ": unexpected input";
    }
    if (c.outSize > 0) {
      EXPECT_FALSE(Ask(c.code, input, c.inSize, 0)) << c.what << ": no output";
      EXPECT_FALSE(Ask(c.code, input, c.inSize, c.outSize - 1)) << c.what << ": output short";
      EXPECT_FALSE(Ask(c.code, input, c.inSize, c.outSize + 1)) << c.what << ": output long";
    } else {
      EXPECT_FALSE(Ask(c.code, input, c.inSize, 4)) << c.what << ": unexpected output";
    }
    DWORD returned = 0;
    EXPECT_TRUE(Ask(c.code, input, c.inSize, c.outSize, nullptr, &returned)) << c.what;
    if (c.outSize) {
      EXPECT_EQ(returned, c.outSize) << c.what;
    }
  }
  EXPECT_EQ(Snapshot().registrations, 0u) << "the failed registrations added nothing";
}

TEST_F(DiagnosticProtocolTest, TheSetUpIsKeptAndTheHeartbeatStartsAndEnds) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  const WCHAR first[] = u"\\System\\System\\HeartBeatLog.txt", second[] = u"\\Storage Card", third[] = u"\\App\\UT";
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_FIRST_TEXT, first, 31 * 2, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_SECOND_TEXT, second, 13 * 2, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_THIRD_TEXT, third, 7 * 2, 0));
  BYTE id = 124;
  DWORD delay = 12000;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_CLIENT_ID, &id, 1, 0));
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_SET_DELAY, &delay, 4, 0));
  TestWatchkeeperSnapshot s = Snapshot();
  EXPECT_EQ(std::u16string(s.texts[0]), first);
  EXPECT_EQ(std::u16string(s.texts[1]), second);
  EXPECT_EQ(std::u16string(s.texts[2]), third);
  EXPECT_EQ(s.clientId, 124);
  EXPECT_EQ(s.delay, 12000u);

  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 0u) << "no heartbeat, no delay";
  SThreadInformations thread = MakeThreadInformations(5, u"Early");
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, sizeof thread, 4)) << "no heartbeat yet";
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 1u);
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 2500u);
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_END));
  EXPECT_EQ(AskValue(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_END)) << "ending a heartbeat that is not started succeeds";
}

// What the service refuses besides sizes, and what it answers instead of refusing.
TEST_F(DiagnosticProtocolTest, RefusalsOfTheRegistrationRequests) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  SThreadInformations thread = MakeThreadInformations(9, u"Worker");
  SThreadInformations stranger = MakeThreadInformations(9, u"Stranger");
  SThreadInformations unterminated = thread;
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
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, 4, &next));
  EXPECT_EQ(next, 0u);
  EXPECT_TRUE(Ask(IOCTL_HEARTBEAT_SET_DEBUG_CODE, &next, 4, 0)) << "a debug code needs no heartbeat";

  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_START));
  DWORD id = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, 4, &id));
  DWORD again = 0;
  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, 4, &again));
  EXPECT_EQ(again, id) << "the same thread and name keep their status id";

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
      {"unregister a stranger", IOCTL_HEARTBEAT_UNREGISTER_THREAD, &stranger, 524, 0},
      {"status of an unknown id", IOCTL_HEARTBEAT_SET_THREAD_STATUS, &unknownId, 8, 0},
      {"status 7", IOCTL_HEARTBEAT_SET_THREAD_STATUS, &badStatus, 8, 0},
      {"note without terminator", IOCTL_HEARTBEAT_SET_THREAD_NOTE, &longNote, 524, 0},
      {"note of an unknown id", IOCTL_HEARTBEAT_SET_THREAD_NOTE, &noteOfNobody, 524, 0},
  };
  for (const auto& c : refused) EXPECT_FALSE(Ask(c.code, c.in, c.inSize, c.outSize)) << c.what;
  EXPECT_EQ(Snapshot().registrations, 1u);
  EXPECT_EQ(ThreadState(id), DWORD{CStatus::eAlive}) << "the refused status changed nothing";

  ASSERT_TRUE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524, 0));
  EXPECT_FALSE(Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524, 0)) << "nothing left to unregister";
}

TEST_F(DiagnosticProtocolTest, TheServiceReachedByItsServiceHandleIsTheSame) {
  ASSERT_TRUE(Ask(IOCTL_SERVICE_START));
  DWORD state = 0, returned = 0;
  ASSERT_TRUE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &state, 4, &returned, nullptr));
  EXPECT_EQ(state, DWORD{SERVICE_STATE_ON});
  EXPECT_EQ(returned, 4u);
}
