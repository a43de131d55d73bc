// What the programs of one system root share about windows: registered message numbers and
// their top-level windows, so that FindWindow and PostMessage reach a window of another program.
//
// One shared segment per root, "<SharedNamePrefix()>windows", holds both tables under the
// segment's lock (the last process out unlinks it; a dead process does not count). An entry of
// a published window names
// its process by pid and by a random token; entries of a dead process are ignored and pruned
// as they are met.
//
// A message posted to a window of another program travels as one fixed-size datagram to that
// process's listener: a Unix datagram socket in the abstract namespace named after the token
// (so it vanishes with the process), read by one thread that posts the message into the
// window's queue. Whatever arrives there is hostile until checked: only datagrams of the exact
// size and mark, for a window this process published, carrying a message that holds no pointer.
// Sending never blocks: a full receiver makes PostMessage fail. A message sent (SendMessage)
// travels the same way with an id and the sender's token; the receiver hands it to the window's
// thread from a thread of its own and answers with a reply datagram to the sender's listener.
// The sender waits for that reply, or until the window is gone (which answers 0) or its time-out.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SharedSegment.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/SharedWindowTable.h"
#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

constexpr uint32_t kReadyMark = 0x57444E57;
constexpr uint32_t kLayoutVersion = 1;
constexpr uint32_t kMaxNames = 1024;
constexpr uint32_t kNameChars = 255;
constexpr uint32_t kMaxPublished = 128;
constexpr uint32_t kTextChars = 255;
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr uint32_t kRemoteBit = 0x80000000u;

struct NameEntry {
  uint32_t length;
  char16_t text[kNameChars];
};

struct PublishedEntry {
  uint32_t used;
  uint32_t generation;
  int32_t pid;
  uint32_t hwnd;
  uint64_t token;
  uint32_t threadId;
  uint32_t classLength;
  uint32_t titleLength;
  char16_t className[kTextChars];
  char16_t title[kTextChars];
};

struct Segment {
  SharedSegmentHeader header;
  uint32_t nameCount;
  NameEntry names[kMaxNames];
  PublishedEntry windows[kMaxPublished];
};

struct Publication {
  Segment* segment;
  uint32_t slot;
  uint32_t generation;
};

struct State {
  std::mutex lock;
  std::map<std::string, SharedSegment> segments;  // by shared-name prefix, mapped until exit
  std::map<HWND, Publication> published;
  bool exitHandler = false;
  // The listener.
  int socket = -1;
  int stop = -1;
  bool listening = false;
  bool listenerEnded = false;
  std::condition_variable ended;
  int sender = -1;
};

// Sends of this process waiting for their reply, by id; an empty answer while it is due.
struct PendingSends {
  std::mutex lock;
  std::condition_variable answered;
  uint32_t lastId = 0;
  std::map<uint32_t, std::pair<bool, LRESULT>> replies;
};

PendingSends& ThePendingSends() {
  static PendingSends* pending = new PendingSends();  // threads of the listener may outlive statics
  return *pending;
}

State& TheState() {
  static auto* state = new State;  // used by threads that end during static destruction
  return *state;
}

// A forked child is another process: new token, no listener, its parent's publications not its own.
void LockForFork() { TheState().lock.lock(); }
void UnlockInParent() { TheState().lock.unlock(); }
void ForgetInChild() {
  State& s = TheState();
  s.published.clear();
  s.socket = s.stop = s.sender = -1;
  s.listening = false;
  s.lock.unlock();
}

const bool g_forkHandlerInstalled = [] {
  pthread_atfork(&LockForFork, &UnlockInParent, &ForgetInChild);
  return true;
}();

class SegmentLock : public SharedSegmentLock {
 public:
  explicit SegmentLock(Segment* segment) : SharedSegmentLock(segment ? &segment->header : nullptr) {}
};

void DetachAll() {
  State& s = TheState();
  // Stop the listener first, with a bound: exit must not hang on it.
  {
    std::unique_lock guard(s.lock);
    if (s.listening && s.stop >= 0) {
      uint64_t one = 1;
      ssize_t written = write(s.stop, &one, sizeof one);
      (void)written;
      s.ended.wait_for(guard, std::chrono::seconds(2), [&] { return s.listenerEnded; });
    }
  }
  std::lock_guard guard(s.lock);
  int32_t self = getpid();
  for (auto& [prefix, shared] : s.segments) {
    {
      SegmentLock lock(shared.As<Segment>());
      if (!lock) continue;
      for (PublishedEntry& e : shared.As<Segment>()->windows) {
        if (e.used && e.pid == self) e.used = 0;
      }
    }
    // The mapping stays: threads may still look at it while the process ends.
    shared.Leave(true, true);
  }
  s.segments.clear();
}

// The table of the current system root, mapped on first use.
Segment* CurrentSegment() {
  std::string prefix = SharedNamePrefix();
  State& s = TheState();
  std::lock_guard guard(s.lock);
  auto found = s.segments.find(prefix);
  if (found != s.segments.end()) return found->second.As<Segment>();
  SharedSegment shared;
  bool existed = false;
  SharedSegmentLayout layout{kReadyMark, kLayoutVersion, sizeof(Segment), sizeof(Segment)};
  if (shared.Open(prefix + "windows", layout, SharedSegment::Mode::CreateOrJoin, existed) != ERROR_SUCCESS) {
    return nullptr;
  }
  auto* segment = shared.As<Segment>();
  s.segments.emplace(prefix, std::move(shared));
  if (!s.exitHandler) {
    s.exitHandler = true;
    std::atexit(&DetachAll);
  }
  return segment;
}

std::u16string Bounded(const char16_t* text, uint32_t length, uint32_t capacity) {
  return std::u16string(text, std::min(length, capacity));
}

bool SameFolded(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (towupper(a[i]) != towupper(b[i])) return false;
  }
  return true;
}

void StoreText(char16_t* field, uint32_t& length, const std::u16string& text) {
  length = static_cast<uint32_t>(std::min<size_t>(text.size(), kTextChars));
  std::copy(text.begin(), text.begin() + length, field);
}

HWND RemoteHandle(uint32_t slot, uint32_t generation) {
  uint32_t value = kRemoteBit | ((generation & 0x7FFF) << 16) | (slot + 1);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// With the table locked: the live entry a remote handle names, or null (pruning a dead one).
PublishedEntry* EntryLocked(Segment& segment, HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  uint32_t slot = static_cast<uint32_t>(value & 0xFFFF) - 1;
  uint32_t generation = static_cast<uint32_t>(value >> 16) & 0x7FFF;
  if (slot >= kMaxPublished) return nullptr;
  PublishedEntry& e = segment.windows[slot];
  if (!e.used || (e.generation & 0x7FFF) != generation) return nullptr;
  if (ProcessIsGone(e.pid)) {
    e.used = 0;
    return nullptr;
  }
  return &e;
}

std::string ListenerName(uint64_t token) {
  char name[40];
  std::snprintf(name, sizeof name, "tsv-wnd-%016llx", static_cast<unsigned long long>(token));
  return name;
}

socklen_t ListenerAddress(uint64_t token, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::string name = ListenerName(token);
  // Abstract namespace: a leading zero byte, and the name goes when the process goes.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool SendBytes(uint64_t token, const void* record, size_t size, int& error);

HWND PublishedTarget(uint32_t key) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(key));
  auto w = FindLocked(h);
  return w && w->published && !w->destroying ? h : nullptr;
}

void Reply(uint64_t token, uint32_t sendId, LRESULT result) {
  ReplyRecord reply{};
  reply.mark = kReplyRecordMark;
  reply.version = kPostRecordVersion;
  reply.sendId = sendId;
  reply.result = static_cast<int64_t>(result);
  int error = 0;
  SendBytes(token, &reply, sizeof reply, error);  // a sender that is gone wants no answer
}

// The window's thread handles the message while the listener goes on with what else arrives.
void DeliverSend(const SendRecord& record) {
  if (record.version != kPostRecordVersion || record.sendId == 0) return;
  HWND target = IsAllowedAcrossPrograms(record.message) ? PublishedTarget(record.hwnd) : nullptr;
  if (!target) {
    Reply(record.senderToken, record.sendId, 0);  // a window that went answers 0
    return;
  }
  try {
    std::thread([record, target] {
      const LRESULT result = SendMessage(target, record.message, static_cast<WPARAM>(record.wParam),
                                         static_cast<LPARAM>(record.lParam));
      Reply(record.senderToken, record.sendId, result);
    }).detach();
  } catch (const std::system_error&) {
    Reply(record.senderToken, record.sendId, 0);
  }
}

void TakeReply(const ReplyRecord& reply) {
  if (reply.version != kPostRecordVersion) return;
  PendingSends& pending = ThePendingSends();
  std::lock_guard guard(pending.lock);
  auto it = pending.replies.find(reply.sendId);
  if (it == pending.replies.end()) return;  // not asked, or no longer awaited
  it->second = {true, static_cast<LRESULT>(reply.result)};
  pending.answered.notify_all();
}

void Deliver(const PostRecord& record) {
  if (record.mark != kPostRecordMark || record.version != kPostRecordVersion) return;
  if (!IsAllowedAcrossPrograms(record.message)) return;
  std::vector<HWND> targets;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    if (record.hwnd == 0xFFFF) {
      for (HWND h : m.topLevel) {
        auto w = FindLocked(h);
        if (w && w->published) targets.push_back(h);
      }
    } else {
      HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(record.hwnd));
      auto w = FindLocked(h);
      if (w && w->published && !w->destroying) targets.push_back(h);
    }
  }
  for (HWND h : targets) {
    PostMessage(h, record.message, static_cast<WPARAM>(record.wParam), static_cast<LPARAM>(record.lParam));
  }
}

void Listen(int socket, int stop) {
  alignas(SendRecord) unsigned char buffer[sizeof(SendRecord) + 16];
  for (;;) {
    pollfd fds[2] = {{socket, POLLIN, 0}, {stop, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents || (fds[0].revents & (POLLERR | POLLNVAL))) break;
    ssize_t n = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
    uint32_t mark = 0;
    if (n >= static_cast<ssize_t>(sizeof mark)) std::memcpy(&mark, buffer, sizeof mark);
    // Exactly one of our records, or it is not ours.
    if (n == static_cast<ssize_t>(sizeof(PostRecord)) && mark == kPostRecordMark) {
      PostRecord record;
      std::memcpy(&record, buffer, sizeof record);
      Deliver(record);
    } else if (n == static_cast<ssize_t>(sizeof(SendRecord)) && mark == kSendRecordMark) {
      SendRecord record;
      std::memcpy(&record, buffer, sizeof record);
      DeliverSend(record);
    } else if (n == static_cast<ssize_t>(sizeof(ReplyRecord)) && mark == kReplyRecordMark) {
      ReplyRecord reply;
      std::memcpy(&reply, buffer, sizeof reply);
      TakeReply(reply);
    }
  }
  State& s = TheState();
  std::lock_guard guard(s.lock);
  s.listenerEnded = true;
  s.ended.notify_all();
}

void EnsureListener() {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  if (s.listening) return;
  int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return;
  sockaddr_un address;
  socklen_t length = ListenerAddress(ProcessToken(), address);
  int stop = eventfd(0, EFD_CLOEXEC);
  if (stop < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(socket);
    if (stop >= 0) close(stop);
    return;
  }
  s.socket = socket;
  s.stop = stop;
  s.listening = true;
  s.listenerEnded = false;
  std::thread(&Listen, socket, stop).detach();
}

bool SendBytes(uint64_t token, const void* record, size_t size, int& error) {
  State& s = TheState();
  int sender;
  {
    std::lock_guard guard(s.lock);
    if (s.sender < 0) s.sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sender = s.sender;
  }
  if (sender < 0) {
    error = errno;
    return false;
  }
  sockaddr_un address;
  socklen_t length = ListenerAddress(token, address);
  ssize_t sent = sendto(sender, record, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                        reinterpret_cast<sockaddr*>(&address), length);
  error = sent == static_cast<ssize_t>(size) ? 0 : errno;
  return error == 0;
}

bool Send(uint64_t token, const PostRecord& record, int& error) { return SendBytes(token, &record, sizeof record, error); }

PostRecord MakeRecord(uint32_t hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostRecord record{};
  record.mark = kPostRecordMark;
  record.version = kPostRecordVersion;
  record.hwnd = hwnd;
  record.message = message;
  record.wParam = static_cast<uint64_t>(wParam);
  record.lParam = static_cast<int64_t>(lParam);
  record.senderPid = static_cast<uint32_t>(getpid());
  return record;
}

}  // namespace

bool IsAllowedAcrossPrograms(UINT message) {
  if (message >= WM_USER && message <= 0xFFFF) return true;
  switch (message) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_SYSCOLORCHANGE:
    case WM_TIMECHANGE:
    case WM_FONTCHANGE:
    case WM_CANCELMODE:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_TIMER:
    case WM_HOTKEY:
    case WM_POWERBROADCAST:
      return true;
    default:
      // Keys and the mouse carry plain values.
      return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
  }
}

bool IsRemoteWindow(HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  return value <= 0xFFFFFFFFu && (value & kRemoteBit) && (value & 0xFFFF) != 0 &&
         (value & 0xFFFF) <= kMaxPublished;
}

bool RemoteWindowExists(HWND hwnd) {
  Segment* segment = CurrentSegment();
  SegmentLock lock(segment);
  return lock && EntryLocked(*segment, hwnd) != nullptr;
}

int RemoteWindowText(HWND hwnd, std::u16string& text) {
  Segment* segment = CurrentSegment();
  SegmentLock lock(segment);
  if (!lock) return -1;
  PublishedEntry* e = EntryLocked(*segment, hwnd);
  if (!e) return -1;
  text = Bounded(e->title, e->titleLength, kTextChars);
  return static_cast<int>(text.size());
}

DWORD RemoteWindowProcessId(HWND hwnd) {
  Segment* segment = CurrentSegment();
  SegmentLock lock(segment);
  if (!lock) return 0;
  PublishedEntry* e = EntryLocked(*segment, hwnd);
  return e ? static_cast<DWORD>(e->pid) : 0;
}

namespace {

// Where a published window of another program is reached: its program's listener token, its key
// there and the entry's generation. False (ERROR_INVALID_WINDOW_HANDLE) for a window not listed.
bool AddressOf(Segment* segment, HWND hwnd, uint64_t& token, uint32_t& target, uint32_t& generation) {
  SegmentLock lock(segment);
  PublishedEntry* e = lock ? EntryLocked(*segment, hwnd) : nullptr;
  if (!e) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  token = e->token;
  target = e->hwnd;
  generation = e->generation;
  return true;
}

}  // namespace

BOOL PostToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsAllowedAcrossPrograms(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  Segment* segment = CurrentSegment();
  uint64_t token;
  uint32_t target, generation;
  if (!AddressOf(segment, hwnd, token, target, generation)) return FALSE;
  int error = 0;
  if (Send(token, MakeRecord(target, message, wParam, lParam), error)) return TRUE;
  if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  // Nobody listens under that name any more: the program is gone.
  SegmentLock lock(segment);
  PublishedEntry* e = lock ? EntryLocked(*segment, hwnd) : nullptr;
  if (e && e->generation == generation) e->used = 0;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

bool SendToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT& result) {
  result = 0;
  if (!IsAllowedAcrossPrograms(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return false;
  }
  uint64_t token;
  uint32_t target, generation;
  if (!AddressOf(CurrentSegment(), hwnd, token, target, generation)) return false;
  EnsureListener();  // the reply comes to this process's listener
  {
    State& s = TheState();
    std::lock_guard guard(s.lock);
    if (!s.listening) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return false;
    }
  }
  PendingSends& pending = ThePendingSends();
  uint32_t id;
  {
    std::lock_guard guard(pending.lock);
    id = ++pending.lastId;
    if (id == 0) id = ++pending.lastId;
    pending.replies[id] = {false, 0};
  }
  auto forget = [&] {
    std::lock_guard guard(pending.lock);
    pending.replies.erase(id);
  };
  SendRecord record{};
  record.mark = kSendRecordMark;
  record.version = kPostRecordVersion;
  record.hwnd = target;
  record.message = message;
  record.wParam = static_cast<uint64_t>(wParam);
  record.lParam = static_cast<int64_t>(lParam);
  record.senderToken = ProcessToken();
  record.sendId = id;
  int error = 0;
  if (!SendBytes(token, &record, sizeof record, error)) {
    forget();
    SetLastError(error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS ? ERROR_NOT_ENOUGH_QUOTA
                                                                              : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const uint64_t started = KernelMilliseconds();
  for (;;) {
    {
      std::unique_lock hold(pending.lock);
      pending.answered.wait_for(hold, std::chrono::milliseconds(50), [&] { return pending.replies[id].first; });
      if (pending.replies[id].first) {
        result = pending.replies[id].second;
        pending.replies.erase(id);
        return true;
      }
    }
    // A program that ended, or a window that went, answers 0.
    if (!RemoteWindowExists(hwnd)) {
      forget();
      return true;
    }
    if (timeout != INFINITE && KernelMilliseconds() - started >= timeout) {
      forget();  // a late answer goes nowhere
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
}

void PostBroadcastToOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsAllowedAcrossPrograms(message)) return;
  Segment* segment = CurrentSegment();
  std::vector<uint64_t> tokens;
  {
    SegmentLock lock(segment);
    if (!lock) return;
    int32_t self = getpid();
    for (PublishedEntry& e : segment->windows) {
      if (!e.used || e.pid == self) continue;
      if (ProcessIsGone(e.pid)) {
        e.used = 0;
        continue;
      }
      if (std::find(tokens.begin(), tokens.end(), e.token) == tokens.end()) tokens.push_back(e.token);
    }
  }
  for (uint64_t token : tokens) {
    int error;
    Send(token, MakeRecord(0xFFFF, message, wParam, lParam), error);
  }
}

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName) {
  std::u16string wantedClass = TextOf(className), wantedTitle = TextOf(windowName);
  Segment* segment = CurrentSegment();
  SegmentLock lock(segment);
  if (!lock) return nullptr;
  int32_t self = getpid();
  for (uint32_t slot = 0; slot < kMaxPublished; ++slot) {
    PublishedEntry& e = segment->windows[slot];
    if (!e.used || e.pid == self) continue;
    if (ProcessIsGone(e.pid)) {
      e.used = 0;
      continue;
    }
    if (className && !SameFolded(Bounded(e.className, e.classLength, kTextChars), wantedClass)) continue;
    if (windowName && !SameFolded(Bounded(e.title, e.titleLength, kTextChars), wantedTitle)) continue;
    return RemoteHandle(slot, e.generation);
  }
  return nullptr;
}

void PublishWindow(HWND hwnd, const std::u16string& className, const std::u16string& title, DWORD threadId) {
  (void)g_forkHandlerInstalled;
  Segment* segment = CurrentSegment();
  uint32_t slot = kMaxPublished, generation = 0;
  {
    SegmentLock lock(segment);
    if (!lock) return;
    for (uint32_t i = 0; i < kMaxPublished && slot == kMaxPublished; ++i) {
      PublishedEntry& e = segment->windows[i];
      if (e.used && ProcessIsGone(e.pid)) e.used = 0;
      if (!e.used) slot = i;
    }
    if (slot == kMaxPublished) return;  // the table is full: the window stays private
    PublishedEntry& e = segment->windows[slot];
    e.generation = (e.generation + 1) & 0x7FFF;
    if (e.generation == 0) e.generation = 1;
    e.pid = getpid();
    e.hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    e.token = ProcessToken();
    e.threadId = threadId;
    StoreText(e.className, e.classLength, className);
    StoreText(e.title, e.titleLength, title);
    e.used = 1;
    generation = e.generation;
  }
  {
    State& s = TheState();
    std::lock_guard guard(s.lock);
    s.published[hwnd] = Publication{segment, slot, generation};
  }
  EnsureListener();
}

void UpdatePublishedTitle(HWND hwnd, const std::u16string& title) {
  Publication publication;
  {
    State& s = TheState();
    std::lock_guard guard(s.lock);
    auto it = s.published.find(hwnd);
    if (it == s.published.end()) return;
    publication = it->second;
  }
  SegmentLock lock(publication.segment);
  if (!lock) return;
  PublishedEntry& e = publication.segment->windows[publication.slot];
  if (e.used && e.generation == publication.generation && e.pid == getpid()) {
    StoreText(e.title, e.titleLength, title);
  }
}

void UnpublishWindow(HWND hwnd) {
  Publication publication;
  {
    State& s = TheState();
    std::lock_guard guard(s.lock);
    auto it = s.published.find(hwnd);
    if (it == s.published.end()) return;
    publication = it->second;
    s.published.erase(it);
  }
  SegmentLock lock(publication.segment);
  if (!lock) return;
  PublishedEntry& e = publication.segment->windows[publication.slot];
  if (e.used && e.generation == publication.generation && e.pid == getpid()) e.used = 0;
}

bool SendRawToListener(uint64_t token, const void* data, size_t size) {
  State& s = TheState();
  int sender;
  {
    std::lock_guard guard(s.lock);
    if (s.sender < 0) s.sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sender = s.sender;
  }
  sockaddr_un address;
  socklen_t length = ListenerAddress(token, address);
  return sendto(sender, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), length) ==
         static_cast<ssize_t>(size);
}

uint64_t ThisProcessToken() { return ProcessToken(); }

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

UINT RegisterWindowMessage(LPCWSTR name) {
  std::u16string wanted = TextOf(name);
  if (wanted.empty() || wanted.size() > kNameChars) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Segment* segment = CurrentSegment();
  SegmentLock lock(segment);
  if (!lock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  uint32_t count = std::min(segment->nameCount, kMaxNames);
  for (uint32_t i = 0; i < count; ++i) {
    const NameEntry& e = segment->names[i];
    if (SameFolded(Bounded(e.text, e.length, kNameChars), wanted)) return kFirstRegisteredMessage + i;
  }
  if (count >= kMaxNames) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  NameEntry& e = segment->names[count];
  e.length = static_cast<uint32_t>(wanted.size());
  std::copy(wanted.begin(), wanted.end(), e.text);
  segment->nameCount = count + 1;
  return kFirstRegisteredMessage + count;
}
