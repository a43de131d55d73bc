// A PC client of our own, built on the runtime's client calls and the records alone, against the
// two programs served by their threads and registered with a real rpcbind in a private network.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include "Application/Foundation/Basekit/tests/RecordingHeartbeat.h"
#include "Application/Hostserver/CRpcRequestHandler.h"
#include "Application/Hostserver/CRpcServerThread.h"
#include "Application/Hostserver/tests/PrivateNetwork.h"
#include "Application/Hostserver/tests/RpcClient.h"

namespace hostserver {
namespace {

using namespace std::chrono_literals;

// Records what the handler asks of it, and the run state the handler was in during each call.
class RecordingEngine : public CAcquisitionEngine {
 public:
  // Set by the fixture before the threads start. While it is null, Work records -1 in place of a
  // run state.
  const CRpcRequestHandler* handler = nullptr;
  // No lock guards the records, so a test should read or clear them only once the call that fills
  // them has been answered.
  std::vector<std::string> calls;
  std::vector<int> statesDuringWork;
  OneContext lastContext;
  ParameterList lastParameters;

  int Connect() override { return Note("Connect"); }
  int StartAcquisition() override { return Note("Start"); }
  int StopAcquisition() override { return Note("Stop"); }
  // The value 41 is what a test later finds in the answer, as proof that the status was refreshed
  // from the engine and not echoed from the request.
  int GetStatus(Status& status) override {
    status.configCounter = 41;
    status.rate = 500;
    return Note("GetStatus");
  }
  int ApplyContext(OneContext& context) override {
    // The copy is taken before the changes below, so lastContext shows what the handler passed in
    // while the answer shows what the engine made of it.
    lastContext = context;
    context.context.body.gain = 42;
    // The curve is optional in the current layout, so the list is checked before its first point
    // is overwritten.
    if (!context.context.curve.items.empty()) context.context.curve.items[0].points[0] = 0;
    return Work("ApplyContext");
  }
  int ApplyContexts(ContextArray& contexts) override { return Work("ApplyContexts"); }
  int ApplyGeneral(GeneralConfig&) override { return Work("ApplyGeneral"); }
  int ApplyEncoder(EncoderConfigV1&) override { return Work("ApplyEncoder"); }
  int SetParameters(ParameterList& parameters) override {
    lastParameters = parameters;
    return Work("SetParameters");
  }
  int SetDigitalOutputs(uint32_t& mask) override {
    // The mask is changed in place, which makes the result differ from the request: 0xFF becomes
    // 0x0F.
    mask &= 0x0F;
    return Note("SetDigitalOutputs");
  }
  int ResetEncoders(EncoderResetFlags&) override { return Work("ResetEncoders"); }
  int ApplyGates(ChannelBlock&) override { return Work("ApplyGates"); }
  int ApplyCurve(CurveSetting&) override { return Work("ApplyCurve"); }
  int ApplyCurveList(CurveList&) override { return Work("ApplyCurveList"); }
  int GetVersion(VersionInfo& version) override {
    std::memcpy(version.cpu.data(), "GEODE", 5);
    version.state = 1;
    return Note("GetVersion");
  }
  int SelectLaw(LawIndex&) override { return Work("SelectLaw"); }
  int GetErrorLevel() override { return 0; }

 private:
  // Returns 0, the value every call of this engine reports.
  int Note(const char* name) {
    calls.push_back(name);
    return 0;
  }
  int Work(const char* name) {
    // The state is read during the call, because the handler has usually left it again by the time
    // the client has its answer.
    statesDuringWork.push_back(handler ? handler->GetRunState() : -1);
    return Note(name);
  }
};

// Raw words sent as an argument: what a faulty or hostile client may put on the wire.
struct RawWords {
  // Sent without a count in front; a test that wants one writes it as an ordinary word.
  std::vector<uint32_t> words;
};
// The variadic signature matches the runtime's xdrproc_t, so the function can be passed to
// clnt_call without a cast. The record arrives as the one variable argument.
bool_t XdrRawWords(XDR* xdrs, ...) {
  va_list arguments;
  va_start(arguments, xdrs);
  auto* raw = static_cast<RawWords*>(va_arg(arguments, void*));
  va_end(arguments);
  for (uint32_t& word : raw->words)
    if (!xdr_u_int32_t(xdrs, &word)) return FALSE;
  return TRUE;
}

class RpcServer : public ::testing::Test {
 protected:
  // The private network and port mapper are set up once for the suite. The text left in s_reason
  // is empty when both work; otherwise every test is skipped with it as explanation.
  static void SetUpTestSuite() {
    s_reason = testing::EnterPrivateNetwork();
    if (s_reason.empty()) s_reason = s_rpcbind.Start();
  }
  static void TearDownTestSuite() { s_rpcbind.Stop(); }

  void SetUp() override {
    if (!s_reason.empty()) GTEST_SKIP() << "no private port mapper: " << s_reason;
    // Engine, handler and heartbeat are connected before the threads start, so no call can meet a
    // half-initialized handler.
    engine.handler = &handler;
    handler.Initialize(&engine, nullptr);
    handler.SetHeartbeat(&heartbeat);
    message.Start("Server Thread", 25);
    pa.Start("Server Thread", 25);
    // Registration is awaited on the version the threads are expected to reach late, and asserted,
    // since a test without it would fail later with a less telling error.
    ASSERT_TRUE(testing::WaitForRegistration(kMessageProgram, kMessageVersion, true));
    ASSERT_TRUE(testing::WaitForRegistration(kPaProgram, kPaVersion2, true));
    // A thread knows its port only once its last version is registered: on a busy machine the
    // test can see the registration first.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while ((message.GetPort() == 0 || pa.GetPort() == 0) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    ASSERT_NE(message.GetPort(), 0);
    ASSERT_NE(pa.GetPort(), 0);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no thread was started and there is no
    // registration to wait for.
    if (!s_reason.empty()) return;
    message.Stop();
    pa.Stop();
    // Stopping withdraws every version from the port mapper.
    EXPECT_TRUE(testing::WaitForRegistration(kMessageProgram, kMessageVersion1, false));
    EXPECT_TRUE(testing::WaitForRegistration(kPaProgram, kPaVersion1, false));
  }

  // The client asks the port mapper for the program's port, as the PC does.
  static testing::Client Connect(uint32_t program, uint32_t version) {
    // Asking for the port first separates a missing registration from a connection that fails.
    // Neither check ends the test, so callers assert the returned client themselves.
    EXPECT_NE(testing::PortOf(program, version), 0) << "not registered: " << program << "/" << version;
    testing::Client client = testing::ConnectClient(program, version);
    EXPECT_NE(client, nullptr) << clnt_spcreateerror("clnttcp_create");
    return client;
  }
  // Sends the words unchecked and ignores any result body; only the status of the call comes back,
  // which is all the rejection tests need.
  static clnt_stat CallRaw(CLIENT* client, uint32_t procedure, RawWords& raw, std::chrono::milliseconds wait) {
    return clnt_call(client, procedure, &XdrRawWords, reinterpret_cast<char*>(&raw), &testing::XdrNothing, nullptr,
                     testing::Timeout(wait));
  }
  // Procedure 0 takes and returns nothing, so a success shows just that the server still accepts
  // and answers calls.
  static clnt_stat Null(CLIENT* client) {
    timeval timeout{5, 0};
    return clnt_call(client, 0, &testing::XdrNothing, nullptr, &testing::XdrNothing, nullptr, timeout);
  }

  static inline std::string s_reason;
  static inline testing::Rpcbind s_rpcbind;

  // The order of these members matters: handler and threads hold on to the ones above them, and
  // destruction runs in reverse, so the threads go first.
  CServerMessages messages;
  RecordingEngine engine;
  // A longest delay of 0 has always passed: every turn of a thread's service loop reports.
  heartbeat_test::RecordingHeartbeat heartbeat{0};
  CRpcRequestHandler handler{messages};
  CMRPCServerThread message{handler, messages};
  CPARPCServerThread pa{handler, messages};
};

// Each program's thread reports to the handler's heartbeat under its name while it serves, and
// goes when it is stopped.
TEST_F(RpcServer, BothServerThreadsReportTheirHeartbeat) {
  testing::Client client = Connect(kMessageProgram, kMessageVersion);
  ASSERT_NE(client, nullptr);
  // One answered call makes sure the message thread has been through its service loop before it is
  // stopped.
  EXPECT_EQ(Null(client.get()), RPC_SUCCESS);
  client.reset();
  // Both threads are stopped here so that their farewell is on record before it is read; TearDown
  // stops them once more.
  message.Stop();
  pa.Stop();
  const std::vector<std::string> seen = heartbeat.Seen(u"Server Thread");
  // The two threads use the same name, so their reports arrive in one list and each event is
  // expected twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "register"), 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "unregister"), 2);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "alive"), seen.end());
  for (const std::string& call : seen) EXPECT_TRUE(call == "register" || call == "unregister" || call == "alive") << call;
}

TEST_F(RpcServer, EveryVersionIsFoundThroughThePortMapper) {
  for (const ProgramVersion& version : ProgramVersions()) {
    // All versions of one program share the port of that program's thread, so the table is
    // compared with just two ports.
    const uint16_t expected = version.program == kMessageProgram ? message.GetPort() : pa.GetPort();
    EXPECT_EQ(testing::PortOf(version.program, version.version), expected) << version.versionName;
    testing::Client client = Connect(version.program, version.version);
    ASSERT_TRUE(client);
    EXPECT_EQ(Null(client.get()), RPC_SUCCESS) << version.versionName;
  }
  // Only TCP is registered.
  sockaddr_in address{};
  // The port stays unset, because pmap_getport fills in the port mapper's own. It returns 0 for a
  // program that is not registered with the given protocol.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(pmap_getport(&address, kMessageProgram, kMessageVersion1, IPPROTO_UDP), 0);
}

TEST_F(RpcServer, PrintedMessagesReachTheWindowQueue) {
  testing::Client client = Connect(kMessageProgram, kMessageVersion1);
  ASSERT_TRUE(client);
  Text text{"scan 12 ready"};
  i32 result = 0;
  ASSERT_EQ(testing::CallRecord(client.get(), 1, text, result), RPC_SUCCESS);
  EXPECT_EQ(result, 1);
  // The message is queued before the reply goes out, so it can be taken without waiting. It is
  // held as UTF-16, whereas the wire carries single bytes.
  std::optional<ServerMessage> queued = messages.PopFront();
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->text, u"scan 12 ready");
  EXPECT_EQ(queued->kind, MessageKind::Information);
}

TEST_F(RpcServer, VersionOneContextIsAnsweredInItsOwnLayout) {
  testing::Client client = Connect(kMessageProgram, kMessageVersion1);
  ASSERT_TRUE(client);
  // Version 1 has its curve inline while the engine works with a list of at most one, so the
  // handler converts on the way in and back again on the way out.
  OneContextV1 sent;
  sent.context.number = 5;
  sent.context.grow = 1;
  sent.context.enabled = 1;
  sent.context.body.gain = 7;
  sent.context.curve.count = 3;
  sent.context.curve.points[0] = -20;
  OneContextV1 answer;
  ASSERT_EQ(testing::CallRecord(client.get(), 5, sent, answer), RPC_SUCCESS);
  // The engine saw the current layout...
  EXPECT_EQ(engine.lastContext.context.number, 5);
  ASSERT_EQ(engine.lastContext.context.curve.items.size(), 1u);
  EXPECT_EQ(engine.lastContext.context.curve.items[0].count, 3);
  EXPECT_EQ(engine.lastContext.context.body.gain, 7);
  // ...and the client gets its own back, with what the engine changed and the refreshed status.
  EXPECT_EQ(answer.context.number, 5);
  // The client sent a gain of 7 and a first point of -20; 42 and 0 can only come from the engine.
  EXPECT_EQ(answer.context.body.gain, 42);
  EXPECT_EQ(answer.context.curve.points[0], 0);
  EXPECT_EQ(answer.status.configCounter, 41u);
  // The counter outside the status carries the same refreshed value, 41, as the one inside it.
  EXPECT_EQ(answer.counter, 41u);
  EXPECT_FALSE(answer.error);
}

TEST_F(RpcServer, RunStatesAroundConfigurationCalls) {
  testing::Client client = Connect(kMessageProgram, kMessageVersion1);
  ASSERT_TRUE(client);
  CurveSetting curve;
  CurveSetting answer;
  i32 result = 0;

  ASSERT_EQ(testing::CallRecord(client.get(), 11, curve, answer), RPC_SUCCESS);  // idle: configuring, then idle
  EXPECT_EQ(handler.GetRunState(), kIdle);
  ASSERT_EQ(testing::GetRecord(client.get(), 12, result), RPC_SUCCESS);  // START
  EXPECT_EQ(handler.GetRunState(), kRunning);
  // Drops the calls made so far, so that the comparison below covers only the second curve. The
  // recorded states are kept, as the last check wants both.
  engine.calls.clear();
  ASSERT_EQ(testing::CallRecord(client.get(), 11, curve, answer), RPC_SUCCESS);  // running: stopped around it
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"Stop", "ApplyCurve", "Start"}));
  EXPECT_EQ(handler.GetRunState(), kRunning);
  // STOP is sent with an argument word, START without one.
  i32 stopArgument = 0;
  ASSERT_EQ(testing::CallRecord(client.get(), 13, stopArgument, result), RPC_SUCCESS);  // STOP
  EXPECT_EQ(handler.GetRunState(), kIdle);
  // One state per curve call: the first came while idle, the second while the acquisition was
  // halted for it. Start and Stop leave no entry, since they go through Note.
  EXPECT_EQ(engine.statesDuringWork, (std::vector<int>{kConfiguringIdle, kPausedForConfiguration}));
}

TEST_F(RpcServer, OneParameterCoversEveryChannelFromTheFirst) {
  struct Case {
    uint8_t first, last;
    size_t values;
  } cases[] = {{2, 5, 4}, {7, 7, 1}, {9, 3, 1}};
  // The value is repeated last - first + 1 times, 4 for channels 2 to 5. A reversed range such as
  // 9 to 3 still sets one channel, the first.
  testing::Client client = Connect(kMessageProgram, kMessageVersion1);
  ASSERT_TRUE(client);
  for (const Case& c : cases) {
    OneParameter parameter{c.first, c.last, 0x1234};
    i32 result = 0;
    ASSERT_EQ(testing::CallRecord(client.get(), 10, parameter, result), RPC_SUCCESS);
    EXPECT_EQ(engine.lastParameters.first, c.first);
    EXPECT_EQ(engine.lastParameters.values.items, std::vector<uint16_t>(c.values, 0x1234)) << int(c.first);
  }
}

TEST_F(RpcServer, StoredPhasedArraySettingsComeBackOnRequest) {
  testing::Client client = Connect(kPaProgram, kPaVersion1);
  ASSERT_TRUE(client);
  PaSettings ask;
  // With this selector the record is a question: the server answers with what it has stored and
  // does not store the request.
  ask.selector = -1;  // 0xFFFF
  // Values other than the defaults, so that a server echoing or storing the question would be
  // noticed.
  ask.words = {9, 9, 9};
  PaSettings answer;
  ASSERT_EQ(testing::CallRecord(client.get(), 8, ask, answer), RPC_SUCCESS);
  EXPECT_EQ(answer, PaSettings{});  // nothing stored yet

  // Nine different fields, none of them zero apart from no omission, are stored and echoed; the
  // question after it must bring back the same record.
  PaSettings store{3, 1, 4, {1, 5, 9}, 2, 6, 5};
  ASSERT_EQ(testing::CallRecord(client.get(), 8, store, answer), RPC_SUCCESS);
  EXPECT_EQ(answer, store);
  ASSERT_EQ(testing::CallRecord(client.get(), 8, ask, answer), RPC_SUCCESS);
  EXPECT_EQ(answer, store);
}

TEST_F(RpcServer, RejectionsByProcedureAndArgument) {
  struct Case {
    uint32_t program, version, procedure;
    RawWords argument;
    clnt_stat expected;
  };
  // Two head words, then 23 zero words per law, the size of a law with empty delay arrays.
  auto laws = [](uint32_t count) {
    RawWords raw{{0, count}};
    for (uint32_t i = 0; i < count; ++i) raw.words.insert(raw.words.end(), 23, 0);
    return raw;
  };
  // An unlisted procedure is refused before its argument matters, hence the empty argument lists.
  // The last two cases announce more than they may: one context with no bytes behind it, and a
  // block one byte over 1000000.
  const Case cases[] = {
      {kMessageProgram, kMessageVersion2, 12, {}, RPC_PROCUNAVAIL},  // version 1 lists it
      {kMessageProgram, kMessageVersion1, 39, {}, RPC_PROCUNAVAIL},
      {kPaProgram, kPaVersion2, 8, {}, RPC_PROCUNAVAIL},
      {kPaProgram, kPaVersion2, 33, laws(33), RPC_CANTDECODEARGS},
      {kPaProgram, kPaVersion2, 33, laws(32), RPC_SUCCESS},
      {kMessageProgram, kMessageVersion, 5, {{0, 0, 1}}, RPC_CANTDECODEARGS},
      {kPaProgram, kPaVersion1, 32, {{1000001}}, RPC_CANTDECODEARGS},
  };
  for (const Case& c : cases) {
    testing::Client client = Connect(c.program, c.version);
    ASSERT_TRUE(client);
    // The cases are const, but the client call takes a writable record, so each call gets a copy.
    RawWords argument = c.argument;
    EXPECT_EQ(CallRaw(client.get(), c.procedure, argument, 5s), c.expected)
        << c.program << "/" << c.version << "/" << c.procedure;
  }
}

TEST_F(RpcServer, NoReplyProceduresLeaveTheClientToItsTimeOut) {
  testing::Client client = Connect(kPaProgram, kPaVersion1);
  ASSERT_TRUE(client);
  ElementMap map;
  ElementMap unused;
  // The status has to be a time-out, not an error: the call was sent and no reply came. The wait
  // is kept to 300 ms as it is always used up in full.
  EXPECT_EQ(testing::CallRecord(client.get(), 20, map, unused, 300ms), RPC_TIMEDOUT);
  // The server went on serving.
  testing::Client next = Connect(kPaProgram, kPaVersion1);
  ASSERT_TRUE(next);
  EXPECT_EQ(Null(next.get()), RPC_SUCCESS);
}

TEST_F(RpcServer, MalformedCallsLeaveTheServerServing) {
  // With a fixed seed, and remainders in place of library distributions, every run sends the same
  // sequence, so a failure can be repeated.
  std::mt19937 random(20070301);
  const auto versions = ProgramVersions();
  int calls = 0;
  for (int round = 0; round < 20; ++round) {
    const ProgramVersion& version = versions[random() % versions.size()];
    testing::Client client = Connect(version.program, version.version);
    ASSERT_TRUE(client);
    for (int i = 0; i < 45; ++i, ++calls) {
      // Numbers from 0 to 44 reach past the end of the procedure lists, so unlisted procedures are
      // called as well.
      uint32_t procedure = static_cast<uint32_t>(random() % 45);
      const ProcedureCodec* codec = FindProcedure(version.program, version.version, procedure);
      if (codec && !codec->replies) procedure = 0;  // they would only wait out the time-out
      RawWords raw;
      const size_t words = random() % 64;
      for (size_t w = 0; w < words; ++w) {
        // A quarter of the words are all ones, a quarter lie between 1000 and 100999, and half are
        // 0 to 2. Small words let a decoder get deep into a record before a huge count turns up.
        const uint32_t pick = random() % 4;
        raw.words.push_back(pick == 0 ? 0xFFFFFFFFu : pick == 1 ? 1000 + random() % 100000 : random() % 3);
      }
      // The status is ignored, since any answer or refusal will do; what counts is the check of
      // all versions at the end.
      CallRaw(client.get(), procedure, raw, 2s);
    }
  }
  // Raw bytes on the port with and without the record marks.
  for (int round = 0; round < 100; ++round, ++calls) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Odd rounds go to the message program, even ones to the other.
    address.sin_port = htons(round % 2 ? message.GetPort() : pa.GetPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<uint8_t> bytes(random() % 200);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // The top bit marks the last fragment of a record and the rest is its length, here taken from
    // the three random bytes that follow: often far more than is sent.
    if (round % 3 == 0 && bytes.size() >= 4) bytes[0] = 0x80;  // a last fragment of some size
    if (round % 5 == 0) {
      const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF};  // a record far over the limit
      // MSG_NOSIGNAL because the server may already have closed the connection; without it a send
      // could end the test process with SIGPIPE.
      send(s, huge, sizeof huge, MSG_NOSIGNAL);
    }
    send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    close(s);
  }
  // 20 rounds of 45 calls and 100 raw connections make exactly 1000, so lowering either number
  // needs a new limit here.
  EXPECT_GE(calls, 1000);
  for (const ProgramVersion& version : versions) {
    testing::Client client = Connect(version.program, version.version);
    ASSERT_TRUE(client);
    EXPECT_EQ(Null(client.get()), RPC_SUCCESS) << version.versionName;
  }
  // Every connection that went is also gone from the server.
  const auto until = std::chrono::steady_clock::now() + 10s;
  // The server notices a closed connection only some time after the client has gone, so the counts
  // are polled for up to ten seconds before they are checked.
  while ((message.GetConnectionCount() > 0 || pa.GetConnectionCount() > 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(message.GetConnectionCount(), 0);
  EXPECT_EQ(pa.GetConnectionCount(), 0);
}

}  // namespace
}  // namespace hostserver
