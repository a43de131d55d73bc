// A diagnostic service of the test image. It answers the service-control and heartbeat requests
// exactly as the clients rely on them (sizes, answers, failures) on the real thread status
// table, counts its starts as the service does, and keeps a journal of what it was asked.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Application/Foundation/Dialogkit/tests/TestWatchkeeper.h"
#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Platform/Devices.h"

// Stands in for the diagnostic service behind the DIA_ entry points of a stream driver, with
// further exports through which a test sets faults and reads the state. DIA_Init creates the one
// Service, DIA_Open counts a handle, and a start request turns the service on; until then the
// heartbeat requests are refused. DIA_IOControl writes each request to the journal, applies the
// faults and passes it to ServiceControl or HeartbeatControl. Journal and faults live outside the
// Service, so they can be set before it exists and read after DIA_Deinit. The exports keep their
// plain C names because the fixture looks them up by name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The longest time between two reports that the heartbeat accepts once started.
constexpr DWORD kValidationPeriod = 2500;
// Both contexts are nonzero because 0 is how DIA_Init and DIA_Open report failure. They differ so
// that DIA_Close can refuse the device's own context. Every open gets the same value: handles are
// counted, not told apart.
constexpr DWORD kDeviceContext = 1;
constexpr DWORD kOpenContext = 2;

class Heartbeat : public CThreadStatus {
 public:
  using CThreadStatus::GetRegisteredQuantity;
  using CThreadStatus::SetMaximumWaitingStatusDelay;

  // The state and note of a registration, found by walking the table as the supervision does.
  DWORD Inspect(DWORD statusId, WCHAR* note) {
    // Held over the whole walk, so that an index means the same registration from one call to the
    // next. The loop leaves by break, not return, to reach the unlock.
    LockAccess();
    DWORD state = CStatus::eNoStatus;
    for (unsigned long i = 0; i < GetRegisteredQuantity(); ++i) {
      SDiagnostic diagnostic;
      if (!GetThreadDiagnostic(i, diagnostic)) continue;
      unsigned long next = 0;
      // The id is not taken from the diagnostic but worked out: it is the one that follows the
      // thread's previous registration. If a thread holds indexes 0 and 2 with ids 1 and 3, index
      // 2 has the previous id 1, and the search after 1 gives 3.
      GetNextStatusID(diagnostic.ThreadInformations.dwThreadID, PreviousOf(i), next);
      if (next != statusId) continue;
      state = ReadStatus(i, false);
      // Copies the whole field whatever the length of the note, so the caller's buffer must hold
      // all of szNote.
      if (note) std::memcpy(note, diagnostic.szNote, sizeof diagnostic.szNote);
      break;
    }
    UnlockAccess();
    return state;
  }

 private:
  // The status id of the registration of the same thread before index i, or 0.
  unsigned long PreviousOf(unsigned long index) {
    SThreadInformations self;
    GetThreadInformations(index, self);
    // 0 asks for the thread's first registration. Each earlier entry of the same thread then moves
    // the search on by one: with entries at indexes 0, 2 and 5, a call for 5 takes two steps and
    // returns the id at index 2. This relies on the search following table order.
    unsigned long previous = 0;
    for (unsigned long i = 0; i < index; ++i) {
      SThreadInformations other;
      if (!GetThreadInformations(i, other) || other.dwThreadID != self.dwThreadID) continue;
      unsigned long next = 0;
      GetNextStatusID(self.dwThreadID, previous, next);
      previous = next;
    }
    return previous;
  }
};

// The state moves one way, from starting up to on to off. Only a new Service, made by DIA_Init
// after DIA_Deinit, can be turned on again.
struct Service {
  DWORD state = SERVICE_STATE_STARTING_UP;
  DWORD starts = 0;
  DWORD opens = 0;
  std::u16string texts[3];
  BYTE clientId = 0;
  DWORD delay = 0;
  bool heartbeatStarted = false;
  Heartbeat table;
};

std::mutex g_lock;  // the service's lock: every entry point holds it
std::unique_ptr<Service> g_service;
TestWatchkeeperFaults g_faults{};
bool g_shortAnswer = false;  // the request under way is the one to answer short
std::string g_journal;

// The fixture's RequestsBesidePolls drops "state" and "started" by these very words, and the tests
// compare the rest, so a changed name must change there too.
const char* RequestName(DWORD code) {
  switch (code) {
    case IOCTL_SERVICE_START: return "start";
    case IOCTL_SERVICE_STOP: return "stop";
    case IOCTL_SERVICE_STATUS: return "state";
    case IOCTL_HEARTBEAT_IS_SUPPORTED: return "supported";
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT: return "text1";
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT: return "text2";
    case IOCTL_HEARTBEAT_SET_THIRD_TEXT: return "text3";
    case IOCTL_HEARTBEAT_SET_CLIENT_ID: return "id";
    case IOCTL_HEARTBEAT_SET_DELAY: return "delay";
    case IOCTL_HEARTBEAT_START: return "begin";
    case IOCTL_HEARTBEAT_IS_STARTED: return "started";
    case IOCTL_HEARTBEAT_END: return "end";
    case IOCTL_HEARTBEAT_REGISTER_THREAD: return "register";
    case IOCTL_HEARTBEAT_UNREGISTER_THREAD: return "unregister";
    case IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY: return "maxdelay";
    case IOCTL_HEARTBEAT_FIND_STATUS_ID: return "find";
    case IOCTL_HEARTBEAT_SET_THREAD_STATUS: return "status";
    case IOCTL_HEARTBEAT_SET_THREAD_NOTE: return "note";
    case IOCTL_HEARTBEAT_SET_DEBUG_CODE: return "debug";
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT: return "get1";
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT: return "get2";
    case IOCTL_HEARTBEAT_GET_THIRD_TEXT: return "get3";
    case IOCTL_HEARTBEAT_GET_CLIENT_ID: return "getid";
    case IOCTL_HEARTBEAT_GET_DELAY: return "getdelay";
    default: return "other";
  }
}

BOOL Fail() {
  SetLastError(ERROR_GEN_FAILURE);
  return FALSE;
}

// The sizes a request must come with: exactly these, 0 meaning none at all.
bool Sized(PBYTE in, DWORD inSize, DWORD wantIn, PBYTE out, DWORD outSize, DWORD wantOut) {
  // A wanted size of 0 looks at the size alone and ignores the pointer. Any other size needs a
  // pointer and an exact match: 8 bytes offered for a 4-byte value are refused.
  bool inOk = wantIn == 0 ? inSize == 0 : (in && inSize == wantIn);
  bool outOk = wantOut == 0 ? outSize == 0 : (out && outSize == wantOut);
  return inOk && outOk;
}

BOOL Answer(PBYTE out, PDWORD returned, DWORD value) {
  // The short answer copies and reports two of the four bytes and still succeeds, so a client can
  // notice it only by the returned count. Callers have already checked that out holds four bytes.
  DWORD size = g_shortAnswer ? 2 : sizeof value;
  std::memcpy(out, &value, size);
  if (returned) *returned = size;
  return TRUE;
}

BOOL ServiceControl(Service& s, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                    PDWORD returned) {
  switch (code) {
    case IOCTL_SERVICE_START:
      if (s.opens == 0) return Fail();
      // A stopped service counts the start and refuses it: it cannot be turned on again.
      if (s.starts++ == 0) {
        if (s.state != SERVICE_STATE_STARTING_UP) return Fail();
        s.state = SERVICE_STATE_ON;
      }
      return TRUE;
    case IOCTL_SERVICE_STOP:
      // Refused before the decrement, as the unsigned count would wrap round below 0.
      if (s.starts == 0) return Fail();
      if (--s.starts == 0) {
        // Reached after a refused start: that start left the count at 1 with the service off, and
        // this stop takes it back to 0 but fails.
        if (s.state != SERVICE_STATE_ON) return Fail();
        s.state = SERVICE_STATE_OFF;
      }
      return TRUE;
    case IOCTL_SERVICE_STATUS:
      // Answered in every state, even before the first start, unlike the heartbeat requests.
      if (!Sized(in, inSize, 0, out, outSize, 4)) return Fail();
      return Answer(out, returned, s.state);
    default:
      return TRUE;  // what the service does not know succeeds without effect
  }
}

BOOL HeartbeatControl(Service& s, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                      PDWORD returned) {
  if (s.state != SERVICE_STATE_ON) return Fail();
  switch (code) {
    case IOCTL_HEARTBEAT_IS_SUPPORTED:
      if (!Sized(in, inSize, 0, out, outSize, 4)) return Fail();
      // A missing heartbeat is a successful answer of 0, not a failed request.
      return Answer(out, returned, g_faults.heartbeatMissing ? 0 : 1);
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_SET_THIRD_TEXT: {
      if (!in || inSize == 0 || outSize != 0) return Fail();
      // The length comes from inSize alone: 10 bytes give five characters, an odd last byte is
      // dropped, and a terminator sent along is kept as a character.
      std::u16string text(inSize / 2, u'\0');
      std::memcpy(text.data(), in, text.size() * 2);
      // Relies on the codes of the three texts lying 8 apart, so that differences of 0, 8 and 16
      // give the indexes 0, 1 and 2.
      s.texts[(code - IOCTL_HEARTBEAT_SET_FIRST_TEXT) / 8] = text;
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_GET_THIRD_TEXT: {
      // The text and its terminator, its length in characters as bytes returned; nothing when
      // there is no room, and still a success.
      if (!out || outSize == 0) return Fail();
      const std::u16string& text = s.texts[(code - IOCTL_HEARTBEAT_GET_FIRST_TEXT) / 8];
      DWORD length = static_cast<DWORD>(text.size());
      if (returned) *returned = 0;
      // A text of 13 characters needs 28 bytes; offered 27, the request succeeds with 0 returned
      // and leaves the buffer as it was.
      if (outSize < (length + 1) * 2) return TRUE;
      std::memcpy(out, text.c_str(), (length + 1) * 2);
      if (returned) *returned = length;
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_CLIENT_ID:
      if (!Sized(in, inSize, 0, out, outSize, 1)) return Fail();
      // Written without Answer, which deals in four-byte values, so the short-answer fault has no
      // effect on this request.
      out[0] = s.clientId;
      if (returned) *returned = 1;
      return TRUE;
    case IOCTL_HEARTBEAT_GET_DELAY:
      if (!Sized(in, inSize, 0, out, outSize, 4)) return Fail();
      return Answer(out, returned, s.delay);
    case IOCTL_HEARTBEAT_SET_CLIENT_ID:
      if (!Sized(in, inSize, 1, out, outSize, 0)) return Fail();
      s.clientId = in[0];
      return TRUE;
    case IOCTL_HEARTBEAT_SET_DELAY:
      if (!Sized(in, inSize, 4, out, outSize, 0)) return Fail();
      std::memcpy(&s.delay, in, 4);
      return TRUE;
    case IOCTL_HEARTBEAT_START:
      if (!Sized(in, inSize, 0, out, outSize, 0)) return Fail();
      s.heartbeatStarted = true;
      // The limit is the fixed period, not the delay a client has set; that one is merely stored
      // and read back.
      s.table.SetMaximumWaitingStatusDelay(kValidationPeriod);
      return TRUE;
    case IOCTL_HEARTBEAT_IS_STARTED:
      if (!Sized(in, inSize, 0, out, outSize, 4)) return Fail();
      return Answer(out, returned, s.heartbeatStarted ? 1 : 0);
    case IOCTL_HEARTBEAT_END:
      if (!Sized(in, inSize, 0, out, outSize, 0)) return Fail();
      // Removes no registration, but registering, reporting and notes are refused until the next
      // start.
      s.heartbeatStarted = false;
      s.table.SetMaximumWaitingStatusDelay(0);
      return TRUE;
    case IOCTL_HEARTBEAT_REGISTER_THREAD: {
      if (!Sized(in, inSize, sizeof(SThreadInformations), out, outSize, 4) || !s.heartbeatStarted) return Fail();
      SThreadInformations record;
      std::memcpy(&record, in, sizeof record);
      unsigned long id = s.table.Register(record);
      // 0 is the table's refusal and so no valid id, which lets a search use it for "from the
      // beginning" and "none found".
      if (id == 0) return Fail();
      return Answer(out, returned, static_cast<DWORD>(id));
    }
    case IOCTL_HEARTBEAT_UNREGISTER_THREAD: {
      if (!Sized(in, inSize, sizeof(SThreadInformations), out, outSize, 0) || !s.heartbeatStarted) return Fail();
      SThreadInformations record;
      std::memcpy(&record, in, sizeof record);
      s.table.Unregister(record);  // none to remove is no failure
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY:
      if (!Sized(in, inSize, 0, out, outSize, 4)) return Fail();
      return Answer(out, returned, static_cast<DWORD>(s.table.GetMaximumWaitingStatusDelay()));
    case IOCTL_HEARTBEAT_FIND_STATUS_ID: {
      if (!Sized(in, inSize, sizeof(SStatusSearch), out, outSize, 4)) return Fail();
      SStatusSearch search;
      std::memcpy(&search, in, sizeof search);
      unsigned long next = 0;
      // Before the heartbeat starts, the search succeeds with 0, where registering or reporting
      // would fail.
      if (s.heartbeatStarted) s.table.GetNextStatusID(search.dwThreadID, search.dwPreviousStatusID, next);
      return Answer(out, returned, static_cast<DWORD>(next));
    }
    case IOCTL_HEARTBEAT_SET_THREAD_STATUS: {
      if (!Sized(in, inSize, sizeof(SThreadStatusReport), out, outSize, 0) || !s.heartbeatStarted) return Fail();
      SThreadStatusReport report;
      std::memcpy(&report, in, sizeof report);
      return s.table.SetStatus(report.dwStatusID, static_cast<CStatus::eStatus>(report.dwStatus)) ? TRUE : Fail();
    }
    case IOCTL_HEARTBEAT_SET_THREAD_NOTE: {
      // Any length that holds the id; the text must end inside the input and the field.
      if (!in || inSize < 4 || outSize != 0 || !s.heartbeatStarted) return Fail();
      DWORD statusId = 0;
      std::memcpy(&statusId, in, 4);
      // Ten bytes are the id and three characters: "ab" and its zero give the note "ab". Without a
      // zero among the characters the request fails, and so does one that holds the id alone.
      std::u16string text(std::min<size_t>((inSize - 4) / 2, THREAD_TEXT_LENGTH), u'\0');
      std::memcpy(text.data(), in + 4, text.size() * 2);
      size_t end = text.find(u'\0');
      if (end == std::u16string::npos) return Fail();
      text.resize(end);
      unsigned long id = statusId;
      return s.table.SetNote(id, text.c_str()) ? TRUE : Fail();
    }
    case IOCTL_HEARTBEAT_SET_DEBUG_CODE:
      if (!Sized(in, inSize, 4, out, outSize, 0)) return Fail();
      return TRUE;
    default:
      return TRUE;
  }
}

}  // namespace

EXPORT DWORD TestWatchkeeperTakeRequests(char* out, DWORD size) {
  std::lock_guard guard(g_lock);
  DWORD length = static_cast<DWORD>(std::min<size_t>(g_journal.size(), size ? size - 1 : 0));
  if (size) {
    std::memcpy(out, g_journal.data(), length);
    out[length] = 0;
  }
  // Cleared even when the text was cut short or size is 0, so whatever did not fit is lost.
  g_journal.clear();
  return length;
}

EXPORT void TestWatchkeeperSetFaults(const TestWatchkeeperFaults* faults) {
  std::lock_guard guard(g_lock);
  g_faults = faults ? *faults : TestWatchkeeperFaults{};
}

EXPORT void TestWatchkeeperTakeSnapshot(TestWatchkeeperSnapshot* snapshot) {
  std::lock_guard guard(g_lock);
  *snapshot = {};
  // Without a service the snapshot stays all zero, and exists tells that apart from a service that
  // has done nothing yet.
  if (!g_service) return;
  Service& s = *g_service;
  snapshot->exists = TRUE;
  snapshot->state = s.state;
  snapshot->starts = s.starts;
  snapshot->opens = s.opens;
  snapshot->heartbeatStarted = s.heartbeatStarted;
  for (int i = 0; i < 3; ++i) {
    // At most 63 characters are copied; no terminator is written here, as the clearing above has
    // left zeros behind them.
    size_t length = std::min<size_t>(s.texts[i].size(), 63);
    std::memcpy(snapshot->texts[i], s.texts[i].data(), length * 2);
  }
  snapshot->clientId = s.clientId;
  snapshot->delay = s.delay;
  snapshot->registrations = s.table.GetRegisteredQuantity();
}

EXPORT DWORD TestWatchkeeperThread(DWORD statusId, WCHAR* note) {
  std::lock_guard guard(g_lock);
  return g_service ? g_service->table.Inspect(statusId, note) : CStatus::eNoStatus;
}

EXPORT DWORD DIA_Init(DWORD) {
  std::lock_guard guard(g_lock);
  if (g_service) return 0;  // one instance, as the services host gives it one name
  g_service = std::make_unique<Service>();
  return kDeviceContext;
}

EXPORT BOOL DIA_Deinit(DWORD context) {
  std::lock_guard guard(g_lock);
  if (context != kDeviceContext || !g_service) return FALSE;
  // Handles still open do not hold this back; the registrations and counts go with the Service.
  g_service.reset();
  return TRUE;
}

EXPORT DWORD DIA_Open(DWORD context, DWORD, DWORD) {
  std::lock_guard guard(g_lock);
  if (context != kDeviceContext || !g_service) return 0;
  ++g_service->opens;
  return kOpenContext;
}

EXPORT BOOL DIA_Close(DWORD context) {
  std::lock_guard guard(g_lock);
  if (context != kOpenContext || !g_service || g_service->opens == 0) return FALSE;
  // Closing takes back no start: a client that closes without a stop request leaves the service
  // on.
  --g_service->opens;
  return TRUE;
}

EXPORT BOOL DIA_IOControl(DWORD context, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  std::lock_guard guard(g_lock);
  if (!g_journal.empty()) g_journal += ';';
  // Noted before any check, so refused requests and those made to fail appear in the journal too.
  g_journal += RequestName(code);
  if (!g_service || (context != kDeviceContext && context != kOpenContext)) return Fail();
  // A request made to fail never reaches its handler: a failed start, for one, is not counted.
  if (code == g_faults.failingCode) return Fail();
  // Set afresh for each request, so the fault does not carry over to the next one.
  g_shortAnswer = code == g_faults.shortAnswerCode;
  return code >= IOCTL_HEARTBEAT_IS_SUPPORTED && code <= IOCTL_HEARTBEAT_SET_DEBUG_CODE
             ? HeartbeatControl(*g_service, code, in, inSize, out, outSize, returned)
             : ServiceControl(*g_service, code, in, inSize, out, outSize, returned);
}
