/*
 * Exercises the service through the entry points its host calls, in process for most tests and
 * once as a loaded library. The calls build on each other: attach, init, open, service start, then
 * heartbeat start, and attachments, instances, handles and starts are counted, so each needs its
 * opposite. Requests pass through IOControl with a context, a code and sized buffers, and a
 * refused one is seen both in its result and as lines in the debug log. The heartbeat runs a
 * validation thread of its own, so tests that depend on its passes move a manual clock or poll
 * until the effect shows.
 */
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Devices/Services.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"
#include "System/Watchkeeper/WatchkeeperService.h"
#include "System/Watchkeeper/tests/WatchkeeperTestSupport.h"

using namespace watchkeeper_test;

namespace {

// The service with its refusals counted by the test; everything else as it is.
class ServiceUnderTest : public CWatchkeeperService {
 public:
  // The counter takes the place of the service's own log. The rollover test uses the plain class
  // instead, because it needs the lines to reach Watchkeeper_DEBUG.txt.
  void CountRefusalsIn(CDebugService* debug) { m_pDebuggingPointer = debug; }
};

// A service loaded, initialised and opened once, as the services host leaves it for a client.
class OpenService {
 public:
  // Init hands out context 1, which Open and the later requests pass back. The counter is attached
  // last, so lines written by these opening steps never show up in a test's total.
  explicit OpenService(unsigned boardId = 2001) : board("mainboard.board = " + std::to_string(boardId)) {
    service.ProcessAttach();
    EXPECT_EQ(service.Init(0), 1u);
    EXPECT_EQ(service.Open(1, 0, 0), 1u);
    service.CountRefusalsIn(&debug);
  }
  ~OpenService() {
    // A test may leave at any point, so the teardown goes by the service's counters and not by
    // what the test was meant to do. The heartbeat ends first, while the service, the board and
    // the clock its thread works with still exist. The loops then undo starts, handles and
    // instances in the reverse of the order they were made, and detaching comes last.
    service.IOControl(1, IOCTL_HEARTBEAT_END, nullptr, 0, nullptr, 0, nullptr);
    service.CountRefusalsIn(nullptr);
    while (service.StartCount() > 0) service.IOControl(1, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr);
    while (service.OpenCount() > 0) service.Close(1);
    while (service.InstanceCount() > 0) service.Deinit(1);
    service.ProcessDetach();
  }

  // IOControl takes writable pointers for both buffers, hence the casts that let tests pass
  // literals and constant records. A test that leaves out the returned pointer sends null for it,
  // which is how some of the requests below are made.
  bool Ask(DWORD code, const void* in = nullptr, DWORD inSize = 0, void* out = nullptr, DWORD outSize = 0,
           DWORD* returned = nullptr) {
    return service.IOControl(1, code, static_cast<PBYTE>(const_cast<void*>(in)), inSize, static_cast<PBYTE>(out),
                             outSize, returned);
  }
  // The preset differs from the answers the tests expect, so a request that succeeds without
  // writing its output cannot pass for a real answer.
  DWORD Value(DWORD code) {
    DWORD value = 0xEEEEEEEE;
    DWORD returned = 0;
    EXPECT_TRUE(Ask(code, nullptr, 0, &value, 4, &returned));
    EXPECT_EQ(returned, 4u);
    return value;
  }
  // The length goes over in bytes and without the terminator: \App\UT has 7 characters and is sent
  // as 14 bytes.
  bool Text(DWORD code, const std::u16string& text) {
    return Ask(code, text.data(), static_cast<DWORD>(text.size() * 2));
  }

  // The order of these members matters. They are built from top to bottom and destroyed from
  // bottom to top, so the clock is there before the board and the service use it and outlives
  // both, and the counter outlives the service that points to it.
  platform::ManualClock clock;
  testing_board::PoweredBoard board;
  CountingDebugLog debug;
  ServiceUnderTest service;
};

// A file that does not exist gives an empty string and no failure, so a test can poll for a log
// that the heartbeat thread has yet to create. Binary mode keeps the bytes as written, which the
// rollover comparison needs.
std::string DebugLog(const testing_board::PoweredBoard& board, const char* name = "Watchkeeper_DEBUG.txt") {
  std::ifstream file(board.Root() + "/System/System/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(WatchkeeperService, StatesAndCountersFollowTheServicesHostAndTheClients) {
  OpenService s;
  ServiceUnderTest& service = s.service;
  EXPECT_EQ(service.State(), DWORD{SERVICE_STATE_STARTING_UP});
  EXPECT_EQ(s.Value(IOCTL_SERVICE_IS_IDLE), 0u) << "a handle is open";
  EXPECT_FALSE(s.Ask(IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, nullptr, 0)) << "initialised, never started";
  EXPECT_FALSE(service.BoardIoReady());

  // The rows form one sequence, each starting from the state the row before left. The start count
  // also moves on refused requests, except in the fifth row: there it is already 0, and as an
  // unsigned number it would wrap round if it were lowered again.
  struct Step {
    DWORD code;
    bool ok;
    DWORD state;
    DWORD starts;
  } steps[] = {
      {IOCTL_SERVICE_START, true, SERVICE_STATE_ON, 1},
      {IOCTL_SERVICE_START, true, SERVICE_STATE_ON, 2},  // a second client
      {IOCTL_SERVICE_STOP, true, SERVICE_STATE_ON, 1},
      {IOCTL_SERVICE_STOP, true, SERVICE_STATE_OFF, 0},
      {IOCTL_SERVICE_STOP, false, SERVICE_STATE_OFF, 0},
      {IOCTL_SERVICE_START, false, SERVICE_STATE_OFF, 1},  // counted, and the service stays off
      {IOCTL_SERVICE_STOP, false, SERVICE_STATE_OFF, 0},   // uncounted, and refused for the state
  };
  int refusals = 0;
  for (const auto& step : steps) {
    EXPECT_EQ(s.Ask(step.code), step.ok) << std::hex << step.code << " to " << step.starts;
    EXPECT_EQ(service.State(), step.state);
    EXPECT_EQ(service.StartCount(), step.starts);
    if (!step.ok) ++refusals;
  }
  // The extra line comes from the heartbeat query made before the first start. With the three
  // refused rows the total is 4.
  EXPECT_EQ(s.debug.asserts, 1 + refusals) << "one line per refusal";
  EXPECT_TRUE(service.BoardIoReady()) << "the first start opened the board library";
  EXPECT_EQ(s.Value(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_OFF});
  EXPECT_FALSE(s.Ask(IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, nullptr, 0));

  // Codes no row lists succeed on an open context and fail without one.
  EXPECT_TRUE(s.Ask(CTL_CODE(FILE_DEVICE_SERVICE, 200, METHOD_BUFFERED, FILE_ANY_ACCESS)));
  EXPECT_FALSE(service.IOControl(0, CTL_CODE(FILE_DEVICE_SERVICE, 200, METHOD_BUFFERED, FILE_ANY_ACCESS), nullptr, 0,
                                 nullptr, 0, nullptr));

  ASSERT_TRUE(service.Close(1));
  EXPECT_EQ(s.Value(IOCTL_SERVICE_IS_IDLE), 1u) << "off and nothing open";
  EXPECT_FALSE(service.Close(1));
  EXPECT_EQ(s.Value(IOCTL_SERVICE_STATUS), DWORD{SERVICE_STATE_OFF}) << "no handle is needed for the state";
  EXPECT_FALSE(s.Ask(IOCTL_SERVICE_START)) << "no handle open";
  ASSERT_TRUE(service.Deinit(1));
  EXPECT_EQ(service.State(), DWORD{SERVICE_STATE_UNLOADING});
  EXPECT_FALSE(service.Deinit(1));
  EXPECT_EQ(service.Open(1, 0, 0), 0u) << "no instance";
}

TEST(WatchkeeperService, AnAttachedButUninitialisedServiceAndTheIdleQuery) {
  testing_board::PoweredBoard board("mainboard.board = 2001");
  ServiceUnderTest service;
  CountingDebugLog debug;
  service.CountRefusalsIn(&debug);
  EXPECT_EQ(service.Init(0), 0u) << "not attached";
  service.ProcessDetach();
  EXPECT_EQ(debug.asserts, 2);
  // Two attachments and two instances are made to show that both are counted. The two Deinit calls
  // below bring the instances to 0 and the state to unloading; the first detach then takes the
  // attachments from 2 to 1 and changes nothing, and the second reaches 0 and gives the
  // uninitialised state.
  service.ProcessAttach();
  service.ProcessAttach();
  ASSERT_EQ(service.Init(0), 1u);
  ASSERT_EQ(service.Init(0), 1u);
  DWORD idle = 7;
  DWORD returned = 0;
  ASSERT_TRUE(service.IOControl(1, IOCTL_SERVICE_IS_IDLE, nullptr, 0, reinterpret_cast<PBYTE>(&idle), 4, &returned));
  EXPECT_EQ(idle, 1u) << "two instances, none on, no handle";
  EXPECT_FALSE(service.IOControl(1, IOCTL_SERVICE_IS_IDLE, nullptr, 0, reinterpret_cast<PBYTE>(&idle), 3, &returned));
  EXPECT_FALSE(service.IOControl(1, IOCTL_SERVICE_STATUS, nullptr, 0, nullptr, 4, &returned));
  service.Deinit(1);
  service.Deinit(1);
  service.ProcessDetach();
  EXPECT_EQ(service.State(), DWORD{SERVICE_STATE_UNLOADING}) << "one attachment left";
  service.ProcessDetach();
  EXPECT_EQ(service.State(), DWORD{SERVICE_STATE_UNINITIALIZED});
}

// Each check that a request fails is one line of the debug log: a request that fails two checks
// writes two. The sizes the clients send are checked against the real service elsewhere; here the
// queries that only the service answers, and the count of lines.
TEST(WatchkeeperService, EachFailedCheckOfARequestIsOneLine) {
  OpenService s;
  ASSERT_TRUE(s.Ask(IOCTL_SERVICE_START));
  BYTE in[600] = {};
  BYTE out[8] = {};
  // The checks of a request must all run, not stop at the first failure, or the counts would fall
  // short. Registering with 523 bytes instead of 524, no output buffer and an output length of 0
  // instead of 4 fails three checks. With the right 524 bytes, no output buffer and a length of 3,
  // it fails two.
  struct Case {
    const char* what;
    DWORD code;
    bool input;
    DWORD inSize;
    bool output;
    DWORD outSize;
    int lines;  // 0: the request succeeds
  } cases[] = {
      {"priority query", IOCTL_HEARTBEAT_GET_CLIENT_ID, false, 0, true, 1, 0},
      {"priority query of 4 bytes", IOCTL_HEARTBEAT_GET_CLIENT_ID, false, 0, true, 4, 1},
      {"delay query", IOCTL_HEARTBEAT_GET_DELAY, false, 0, true, 4, 0},
      {"delay query without output", IOCTL_HEARTBEAT_GET_DELAY, false, 0, false, 4, 1},
      {"text query without output", IOCTL_HEARTBEAT_GET_FIRST_TEXT, false, 0, false, 8, 1},
      {"text query of 0 bytes", IOCTL_HEARTBEAT_GET_FIRST_TEXT, false, 0, true, 0, 1},
      {"register: no output and 3 bytes of it", IOCTL_HEARTBEAT_REGISTER_THREAD, true, 524, false, 3, 2},
      {"register: 523 bytes, and no output of no length", IOCTL_HEARTBEAT_REGISTER_THREAD, true, 523, false, 0, 3},
      {"status: no input", IOCTL_HEARTBEAT_SET_THREAD_STATUS, false, 8, false, 0, 1},
      {"supported: 5 bytes", IOCTL_HEARTBEAT_IS_SUPPORTED, false, 0, true, 5, 1},
      {"unneeded buffers are not looked at", IOCTL_HEARTBEAT_IS_SUPPORTED, true, 4, true, 4, 0},
  };
  for (const auto& c : cases) {
    s.debug.asserts = 0;
    EXPECT_EQ(s.Ask(c.code, c.input ? in : nullptr, c.inSize, c.output ? out : nullptr, c.outSize), c.lines == 0)
        << c.what;
    EXPECT_EQ(s.debug.asserts, c.lines) << c.what;
  }
}

TEST(WatchkeeperService, ARegistrationOf523Or525BytesOrA3ByteAnswerRegistersNothing) {
  OpenService s;
  ASSERT_TRUE(s.Ask(IOCTL_SERVICE_START));
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_START));
  // One byte longer than the 524-byte record, so that the oversized request still points at memory
  // the test owns.
  BYTE record[525] = {};
  SThreadInformations thread = MakeThreadInformations(5, u"Worker");
  std::memcpy(record, &thread, sizeof thread);
  struct Case {
    DWORD inSize;
    DWORD outSize;
  } cases[] = {{523, 4}, {525, 4}, {524, 3}};
  // The last row has a correct record and only its answer is too short. It shows that the answer's
  // size is checked before anything is registered; otherwise the search below would find thread 5
  // and the next identifier would not be 1.
  for (const auto& c : cases) {
    DWORD id = 0xAAAA;
    EXPECT_FALSE(s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, record, c.inSize, &id, c.outSize)) << c.inSize;
    EXPECT_EQ(id, 0xAAAAu) << "the output is left alone";
  }
  // Finding nothing is a success with identifier 0, so the preset must be overwritten here, unlike
  // after the refused requests above.
  SStatusSearch search{5, 0};
  DWORD found = 0xAAAA;
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, &found, 4));
  EXPECT_EQ(found, 0u) << "nothing was registered";
  DWORD id = 0;
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, record, 524, &id, 4));
  EXPECT_EQ(id, 1u) << "identifiers start at 1: the refused requests took none";
}

TEST(WatchkeeperService, SettingsAreKeptAndReadBack) {
  OpenService s;
  ASSERT_TRUE(s.Ask(IOCTL_SERVICE_START));
  struct Case {
    DWORD set;
    DWORD get;
    std::u16string text;
  } cases[] = {
      {IOCTL_HEARTBEAT_SET_FIRST_TEXT, IOCTL_HEARTBEAT_GET_FIRST_TEXT, u"\\System\\System\\HeartBeatLog.txt"},
      {IOCTL_HEARTBEAT_SET_SECOND_TEXT, IOCTL_HEARTBEAT_GET_SECOND_TEXT, u"\\Storage Card"},
      {IOCTL_HEARTBEAT_SET_THIRD_TEXT, IOCTL_HEARTBEAT_GET_THIRD_TEXT, u"\\App\\UT"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(s.Text(c.set, c.text));
    DWORD size = static_cast<DWORD>(c.text.size() * 2);
    std::vector<char16_t> out(c.text.size() + 1, u'#');
    DWORD returned = 0xEEEE;
    s.debug.asserts = 0;
    // A buffer that is too small still makes the request succeed; only the returned length of 0
    // and the debug line tell. For \App\UT, 14 bytes hold the 7 characters but not the terminator
    // and nothing is copied, while 16 bytes give the text and a length of 7. Callers must look at
    // the returned length, not at the result alone.
    EXPECT_TRUE(s.Ask(c.get, nullptr, 0, out.data(), size, &returned)) << "no room for the terminator";
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(out[0], u'#') << "nothing written";
    EXPECT_EQ(s.debug.asserts, 1);
    ASSERT_TRUE(s.Ask(c.get, nullptr, 0, out.data(), size + 2, &returned));
    EXPECT_EQ(returned, c.text.size()) << "the length in characters";
    EXPECT_EQ(std::u16string(out.data()), c.text);
  }
  // A text is taken as long as its input says, terminator or not.
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_SET_THIRD_TEXT, u"\\AppXYZ", 8));
  // The 8 bytes sent are 4 characters, so XYZ is cut off although it followed in memory.
  char16_t out[16] = {};
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_GET_THIRD_TEXT, nullptr, 0, out, sizeof out));
  EXPECT_EQ(std::u16string(out), u"\\App");

  // For these values the returned size is in bytes, 1 for the priority and 4 for the delay,
  // whereas the text queries above return characters.
  BYTE priority = 124;
  DWORD delay = 12000;
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_SET_CLIENT_ID, &priority, 1));
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_SET_DELAY, &delay, 4));
  BYTE readPriority = 0;
  DWORD returned = 0;
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_GET_CLIENT_ID, nullptr, 0, &readPriority, 1, &returned));
  EXPECT_EQ(readPriority, 124);
  EXPECT_EQ(returned, 1u);
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_GET_DELAY), 12000u);
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_IS_SUPPORTED), 1u);
}

TEST(WatchkeeperService, TheHeartbeatStartsRestartsAndEnds) {
  OpenService s;
  ASSERT_TRUE(s.Ask(IOCTL_SERVICE_START));
  ASSERT_TRUE(s.Text(IOCTL_HEARTBEAT_SET_FIRST_TEXT, u"\\System\\System\\HeartBeatLog.txt"));
  SThreadInformations thread = MakeThreadInformations(9, u"Worker");
  DWORD id = 0;
  s.debug.asserts = 0;
  // Before the first start the plain queries answer 0 and a search succeeds with nothing found,
  // but a registration is refused.
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 0u);
  EXPECT_FALSE(s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, &id, 4)) << "no heartbeat yet";
  SStatusSearch search{9, 0};
  EXPECT_TRUE(s.Ask(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, 8, &id, 4));
  EXPECT_EQ(id, 0u);

  // Starting a running heartbeat restarts it, and the log then holds a second start entry. Each
  // round waits for its own entry before going on: a second start sent too early could stop the
  // first thread before it had written, and the count would never reach 2.
  for (int start = 1; start <= 2; ++start) {
    ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_START));
    // With no initial delay the thread writes its start entry at once.
    EXPECT_TRUE(Eventually([&] {
      return Count(DebugLog(s.board, "HeartBeatLog.txt"), "*** HEARTBEAT VALIDATION IS NOW STARTING ***") ==
             static_cast<size_t>(start);
    })) << start;
  }
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_IS_STARTED), 1u);
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 2500u);
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, &id, 4));
  DWORD again = 0;
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, &again, 4));
  EXPECT_EQ(again, id) << "the same thread and name keep their registration";

  // A note is read only inside its input, however short.
  BYTE shortNote[10] = {};
  // A note request is a 4-byte identifier followed by UTF-16 text. The text ok takes 6 bytes with
  // its terminator, 10 in all. The 8-byte form ends right after the k and is refused, since
  // reading on for a terminator would leave the input. Three bytes do not even hold the
  // identifier.
  std::memcpy(shortNote, &id, 4);
  std::memcpy(shortNote + 4, u"ok", 6);
  BYTE openNote[8] = {};
  std::memcpy(openNote, &id, 4);
  std::memcpy(openNote + 4, u"ok", 4);  // no terminator inside the input
  struct Case {
    const char* what;
    DWORD code;
    const void* in;
    DWORD inSize;
    DWORD outSize;
    bool ok;
  } cases[] = {
      {"note ending in the input", IOCTL_HEARTBEAT_SET_THREAD_NOTE, shortNote, 10, 0, true},
      {"note without terminator in the input", IOCTL_HEARTBEAT_SET_THREAD_NOTE, openNote, 8, 0, false},
      {"note of 3 bytes", IOCTL_HEARTBEAT_SET_THREAD_NOTE, openNote, 3, 0, false},
      {"debug code of 8 bytes", IOCTL_HEARTBEAT_SET_DEBUG_CODE, openNote, 8, 0, false},
  };
  for (const auto& c : cases) {
    DWORD out = 0;
    EXPECT_EQ(s.Ask(c.code, c.in, c.inSize, c.outSize ? &out : nullptr, c.outSize), c.ok) << c.what;
  }

  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_END));
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_IS_STARTED), 0u);
  EXPECT_EQ(s.Value(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY), 0u);
  EXPECT_TRUE(s.Ask(IOCTL_HEARTBEAT_END)) << "ending a stopped heartbeat";
  EXPECT_FALSE(s.Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524)) << "no heartbeat";
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_START));
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524)) << "the registration outlived the stop";
  EXPECT_TRUE(s.Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524)) << "none left: still a success";
}

// Clients report from their own threads while the validation thread walks the registry; the
// service lock comes first, the registry lock second, and nothing waits for ever.
TEST(WatchkeeperService, ClientsAndTheValidationThreadShareTheRegistry) {
  OpenService s;
  ASSERT_TRUE(s.Ask(IOCTL_SERVICE_START));
  ASSERT_TRUE(s.Ask(IOCTL_HEARTBEAT_START));
  // The pump keeps the manual clock moving, so that validation passes fall between the clients'
  // requests. It is declared after the service, and so stops before the service is torn down.
  testing_board::ClockPump pump(s.clock, 500);
  std::vector<std::thread> clients;
  std::atomic<int> failures{0};
  for (DWORD t = 1; t <= 4; ++t) {
    // Each client uses its own thread number, so no client removes another's registration, and
    // takes it by value because the loop goes on changing it. Failures are added up in an atomic
    // counter and judged after the join. The four clients make 100 rounds of three requests each,
    // 1,200 in all.
    clients.emplace_back([&s, &failures, t] {
      SThreadInformations thread = MakeThreadInformations(t, u"Client");
      for (int i = 0; i < 100; ++i) {
        DWORD id = 0;
        if (!s.Ask(IOCTL_HEARTBEAT_REGISTER_THREAD, &thread, 524, &id, 4)) ++failures;
        SThreadStatusReport report{id, CStatus::eAlive};
        if (!s.Ask(IOCTL_HEARTBEAT_SET_THREAD_STATUS, &report, 8)) ++failures;
        if (!s.Ask(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &thread, 524)) ++failures;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(WatchkeeperService, TheDebugLogNamesTheCheckAndRollsOverPast1024Bytes) {
  for (size_t extra : {0, 1}) {
    testing_board::PoweredBoard board("mainboard.board = 2001");
    // A log of exactly 1,024 bytes takes the new line at its end; one of 1,025 bytes is moved to
    // the old copy first and the line opens a new file.
    std::string before(1024 + extra, 'x');
    std::filesystem::create_directories(board.Root() + "/System/System");
    std::ofstream(board.Root() + "/System/System/Watchkeeper_DEBUG.txt", std::ios::binary) << before;
    {
      // The inner scope destroys the service before the log is read.
      CWatchkeeperService service;
      service.ProcessAttach();
      EXPECT_FALSE(service.Deinit(1));  // never initialised: one line
      service.ProcessDetach();
    }
    std::string log = DebugLog(board);
    EXPECT_EQ(Count(log, "ASSERT IN FILE: "), 1u);
    EXPECT_EQ(Count(log, "ServiceBase.cpp AT LINE: "), 1u) << log;
    if (extra == 0) {
      EXPECT_EQ(log.rfind(before, 0), 0u) << "appended";
    } else {
      // The assert line names the source file's path, which may itself hold an 'x'.
      EXPECT_EQ(log.find(std::string(16, 'x')), std::string::npos) << "a new file";
      EXPECT_TRUE(DebugLog(board, "Watchkeeper_DEBUG old.txt") == before) << "rolled over";
    }
  }
}

// The library as the services host loads it: its entry points reach the one service object.
TEST(WatchkeeperService, TheLibraryAnswersThroughTheServicesHost) {
  testing_board::PoweredBoard board("mainboard.board = 2001");
  std::string error;
  // The image must be staged before the registration, which loads the library from it by path.
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  HANDLE service = RegisterService(u"DIA", 0, u"\\Windows\\Watchkeeper.dll", 0);
  ASSERT_NE(service, nullptr) << GetLastError();
  DWORD state = 0;
  DWORD returned = 0;
  ASSERT_TRUE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &state, 4, &returned, nullptr));
  EXPECT_EQ(state, DWORD{SERVICE_STATE_STARTING_UP});
  // The device name is the registered prefix, the index and a colon. The state could be read
  // through the service handle alone, but a start needs an open handle, and this call provides it.
  HANDLE device = CreateFile(u"DIA0:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_SERVICE_START, nullptr, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, &state, 4, &returned, nullptr));
  EXPECT_EQ(state, 1u);
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_SERVICE_STATUS, nullptr, 0, &state, 4, &returned, nullptr));
  EXPECT_EQ(state, DWORD{SERVICE_STATE_OFF});
  CloseHandle(device);
  EXPECT_TRUE(DeregisterService(service));
  // Unloaded: nothing of it is left to hold the board library or run a thread.
  std::ifstream maps("/proc/self/maps");
  // On Linux this file lists the mappings of the process with their paths, so a library still
  // loaded would show up by name.
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(line.find("Watchkeeper.dll"), std::string::npos) << line;
}

// The services host unloads the library after the last de-initialisation: the heartbeat ends
// there, its watchdog switched off, rather than in the unload.
TEST(WatchkeeperService, TheLastDeinitialisationEndsTheHeartbeat) {
  // The fixture is not used here because the test needs two instances of the service and controls
  // each step of taking them down.
  platform::ManualClock clock;
  testing_board::PoweredBoard board("mainboard.board = 2001");
  CWatchkeeperService service;
  service.ProcessAttach();
  ASSERT_EQ(service.Init(0), 1u);
  ASSERT_EQ(service.Init(0), 1u);
  ASSERT_EQ(service.Open(1, 0, 0), 1u);
  ASSERT_TRUE(service.IOControl(1, IOCTL_SERVICE_START, nullptr, 0, nullptr, 0, nullptr));
  ASSERT_TRUE(service.IOControl(1, IOCTL_HEARTBEAT_START, nullptr, 0, nullptr, 0, nullptr));
  // The board's watchdog waits, and the validation thread its first period.
  ASSERT_TRUE(clock.WaitForSleepers(2));
  // The wait before this matters: if the clock moved before the thread slept, its 2,500 ms would
  // be counted from the later time and the first pass would not come.
  clock.Advance(2500);
  ASSERT_TRUE(Eventually([&] { return board.Model().WatchdogEnabled(); })) << "fed at the first pass";
  // Stopping the service, closing the last handle and removing the first of two instances all
  // leave the heartbeat running. Only the step from one instance to none ends it.
  ASSERT_TRUE(service.IOControl(1, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr));
  ASSERT_TRUE(service.Close(1));
  ASSERT_TRUE(service.Deinit(1));
  EXPECT_TRUE(service.Heartbeat().IsStarted()) << "another instance is left";
  ASSERT_TRUE(service.Deinit(1));
  EXPECT_FALSE(service.Heartbeat().IsStarted());
  EXPECT_FALSE(board.Model().WatchdogEnabled());
  service.ProcessDetach();
}
