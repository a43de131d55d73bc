// Per-thread message queues: sent messages (direct on the same thread, handed over and waited
// for across threads), posted and input messages, the generated WM_QUIT, WM_PAINT and WM_TIMER,
// and the waits a thread makes on its queue.
//
// A thread serves the messages other threads send it whenever it looks at its queue or waits on
// it (GetMessage, PeekMessage, WaitMessage, MsgWaitForMultipleObjects) and while it waits for
// the answer to its own cross-thread send, so two threads sending to each other never deadlock.
// Retrieval order is the board's: sent, posted, input, quit, paint, timer.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/ThreadQueues.h"
#include "Platform/Window/WindowInternal.h"

namespace platform::wm {
namespace {

// What the window manager keeps for the calling thread. Only that thread touches it.
struct ThreadData {
  std::shared_ptr<ThreadQueue> queue;
  BYTE keys[256] = {};
  DWORD messageTime = 0;
  DWORD messagePos = 0;
  ULONG_PTR extraInfo = 0;
  // Cross-thread sends this thread is handling, innermost last.
  std::vector<std::shared_ptr<SentMessage>> receiving;

  ThreadData() = default;
  ThreadData(const ThreadData&) = delete;
  ThreadData& operator=(const ThreadData&) = delete;
  ~ThreadData() { Release(); }
  // The thread's end: its windows go without messages, and whoever sent to it gets 0.
  void Release();
};

thread_local ThreadData t_data;
// Constant-initialised, so that a thread that never had a queue ends without touching t_data.
thread_local bool t_hasQueue = false;

// A thread of CreateThread lets its queue go before a wait on the thread returns.
void ReleaseEndingThread() {
  if (t_hasQueue) t_data.Release();
}

const bool g_endCallbackAdded = AddThreadEndCallback(&ReleaseEndingThread);

struct Activity {
  std::atomic<uint64_t> counter{0};
  std::atomic<int> waiters{0};
  std::mutex lock;
  std::condition_variable changed;
};

Activity& TheActivity() {
  static auto* activity = new Activity;  // threads may end during static destruction
  return *activity;
}

void CompleteLocked(SentMessage& sent, LRESULT result) {
  if (sent.done) return;
  sent.done = true;
  sent.result = result;
  sent.answered.store(true, std::memory_order_release);
  if (sent.sender) sent.sender->WakeLocked(0);
}

// A handler that answers within a few microseconds is waited for awake: going to sleep and being
// woken costs the sender more than that. Only where another core can run the handler meanwhile.
void AwaitQuickAnswer(const SentMessage& sent) {
  static const bool kOtherCores = std::thread::hardware_concurrency() > 1;
  if (!kOtherCores) return;
  constexpr uint64_t kSpinNanoseconds = 30000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; !sent.answered.load(std::memory_order_acquire); ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if ((i & 63) == 63 &&
        std::chrono::steady_clock::now() - start > std::chrono::nanoseconds(kSpinNanoseconds)) {
      return;
    }
  }
}

struct Target {
  DWORD thread = 0;
  std::shared_ptr<ThreadQueue> queue;
  WNDPROC proc = nullptr;
};

bool LookupTarget(HWND hwnd, Target& target) {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w) return false;
  target.thread = w->threadId;
  target.queue = w->queue;
  target.proc = w->proc;
  return true;
}

POINT CursorPosition() {
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  return m.input.cursor;
}

// Handles a message another thread sent, and answers it (unless ReplyMessage already did).
void Receive(const std::shared_ptr<SentMessage>& sent) {
  ThreadData& td = t_data;
  td.receiving.push_back(sent);
  struct Finish {
    ThreadData& td;
    SentMessage& sent;
    LRESULT result = 0;
    ~Finish() {
      {
        WaitLock lock;
        CompleteLocked(sent, result);
      }
      td.receiving.pop_back();
    }
  } finish{td, *sent};
  Target target;
  if (LookupTarget(sent->hwnd, target) && target.thread == GetCurrentThreadId()) {
    finish.result = CallProc(target.proc, sent->hwnd, sent->message, sent->wParam, sent->lParam);
  }
}

// Serves one sent message or task that waits in the calling thread's queue; false when none.
bool ServeOne(ThreadQueue& queue) {
  std::shared_ptr<SentMessage> sent;
  QueueTask task{};
  bool haveTask = false;
  {
    WaitLock lock;
    if (!queue.tasks.empty()) {
      task = queue.tasks.front();
      queue.tasks.pop_front();
      haveTask = true;
    } else if (!queue.incoming.empty()) {
      sent = std::move(queue.incoming.front());
      queue.incoming.pop_front();
    }
  }
  if (haveTask) {
    RunTask(task);
    return true;
  }
  if (!sent) return false;
  Receive(sent);
  return true;
}

bool Hung(const ThreadQueue& queue) {
  return !queue.waiting && KernelMilliseconds() - queue.lastLook > kHungMilliseconds;
}

bool SendAndWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout,
                 LRESULT& result) {
  result = 0;
  if (IsRemoteWindow(hwnd)) return SendToRemoteWindow(hwnd, message, wParam, lParam, timeout, result);
  Target target;
  if (!LookupTarget(hwnd, target)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (target.thread == GetCurrentThreadId()) {
    result = CallProc(target.proc, hwnd, message, wParam, lParam);
    return true;
  }
  if (!target.queue) return true;  // the desktop answers nothing
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self;
  {
    WaitLock lock;
    if (target.queue->dead) return true;  // a thread that ended answers 0
    if ((flags & SMTO_ABORTIFHUNG) && Hung(*target.queue)) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    target.queue->incoming.push_back(sent);
    target.queue->WakeLocked(QS_SENDMESSAGE);
  }
  AwaitQuickAnswer(*sent);
  uint64_t deadline = timeout == INFINITE ? kNoDeadline : KernelMilliseconds() + timeout;
  std::shared_ptr<Waitable> wait = self;
  for (;;) {
    {
      WaitLock lock;
      if (sent->done) {
        result = sent->result;
        return true;
      }
      // Waiting for an answer while serving others is not hanging.
      if (!(flags & SMTO_BLOCK)) self->lastLook = KernelMilliseconds();
    }
    if (!(flags & SMTO_BLOCK) && ServeOne(*self)) continue;
    if (WaitForWaitablesUntil(&wait, 1, FALSE, deadline) != WAIT_TIMEOUT) continue;
    WaitLock lock;
    if (sent->done) {
      result = sent->result;
      return true;
    }
    // Withdrawn if the target has not taken it yet; a late answer goes nowhere.
    auto& incoming = target.queue->incoming;
    incoming.erase(std::remove(incoming.begin(), incoming.end(), sent), incoming.end());
    sent->done = true;
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// The windows a message filter admits: a window admits itself and every window below it,
// -1 only messages without a window, null everything.
struct WindowFilter {
  HWND window = nullptr;
  std::vector<HWND> family;  // the window and its descendants

  bool Admits(HWND hwnd) const {
    if (window == kThreadMessagesOnly) return hwnd == nullptr;
    return !window || std::find(family.begin(), family.end(), hwnd) != family.end();
  }
};

// False when the filter names a window that does not exist.
bool MakeFilter(HWND hwnd, WindowFilter& filter) {
  filter.window = hwnd;
  filter.family.clear();
  if (!hwnd || hwnd == kThreadMessagesOnly) return true;
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  if (!FindLocked(hwnd)) return false;
  filter.family = SubtreeLocked(hwnd);
  return true;
}

bool Matches(const MSG& msg, const WindowFilter& filter, UINT filterMin, UINT filterMax) {
  return filter.Admits(msg.hwnd) && InRange(msg.message, filterMin, filterMax);
}

DWORD InputBits(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  return QS_MOUSEBUTTON;
}

// With the wait lock held: the kinds of message waiting right now.
DWORD StateBitsLocked(ThreadQueue& queue, uint64_t now) {
  DWORD bits = 0;
  if (!queue.posted.empty() || queue.quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (const auto& m : queue.input) bits |= InputBits(m.msg.message);
  if (!queue.incoming.empty() || !queue.tasks.empty()) bits |= QS_SENDMESSAGE;
  if (queue.paintCount > 0) bits |= QS_PAINT;
  for (const Timer& t : queue.timers) {
    if (t.due <= now) bits |= QS_TIMER;
  }
  return bits;
}

// With the wait lock held: a timer that fell due counts as news once.
void AnnounceDueTimersLocked(ThreadQueue& queue, uint64_t now) {
  for (Timer& t : queue.timers) {
    if (t.due <= now && !t.announced) {
      t.announced = true;
      queue.changeBits |= QS_TIMER;
    }
  }
}

enum class Peeked { None, Message, Again };

Peeked PeekOnce(ThreadQueue& queue, MSG& out, const WindowFilter& filter, UINT filterMin, UINT filterMax,
                UINT flags) {
  ThreadData& td = t_data;
  bool remove = (flags & PM_REMOVE) != 0;
  while (ServeOne(queue)) {
  }
  POINT cursor = CursorPosition();
  DWORD now32 = GetTickCount();
  QueuedMessage found;
  bool got = false, fromInput = false, mayPaint;
  {
    WaitLock lock;
    queue.changeBits = 0;
    queue.lastLook = KernelMilliseconds();
    for (auto it = queue.posted.begin(); it != queue.posted.end() && !got; ++it) {
      if (!Matches(it->msg, filter, filterMin, filterMax)) continue;
      found = *it;
      got = true;
      if (remove) queue.posted.erase(it);
      break;
    }
    for (auto it = queue.input.begin(); it != queue.input.end() && !got; ++it) {
      if (!Matches(it->msg, filter, filterMin, filterMax)) continue;
      found = *it;
      got = fromInput = true;
      if (remove) queue.input.erase(it);
      break;
    }
    if (!got && queue.quit) {
      // WM_QUIT comes whatever the filter.
      found.msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, now32, cursor};
      got = true;
      if (remove) queue.quit = false;
    }
    mayPaint = queue.paintCount > 0;
  }
  if (got && fromInput && remove) {
    OnInputRetrieved(found);
    if (MouseActivate(found.msg)) return Peeked::Again;
  }
  bool windowsWanted = filter.window != kThreadMessagesOnly;
  if (!got && mayPaint && windowsWanted && InRange(WM_PAINT, filterMin, filterMax)) {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    HWND hwnd = WindowToPaintLocked(queue.threadId, filter.window);
    if (hwnd) {
      found.msg = MSG{hwnd, WM_PAINT, 0, 0, now32, cursor};
      got = true;
      auto w = FindLocked(hwnd);
      if (remove && w && w->internalPaint) {
        w->internalPaint = false;
        SyncPaintCountLocked(*w);
      }
    }
  }
  if (!got && InRange(WM_TIMER, filterMin, filterMax)) {
    WaitLock lock;
    uint64_t now = KernelMilliseconds();
    Timer* best = nullptr;
    for (Timer& t : queue.timers) {
      if (t.due <= now && filter.Admits(t.hwnd) && (!best || t.due < best->due)) best = &t;
    }
    if (best) {
      found.msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now32, cursor};
      got = true;
      if (remove) {
        // The next period counts from now: a late timer fires once, not once per missed period.
        best->due = now + best->elapse;
        best->announced = false;
      }
    }
  }
  if (!got) return Peeked::None;
  out = found.msg;
  td.messageTime = out.time;
  td.messagePos = static_cast<DWORD>(MAKELONG(out.pt.x, out.pt.y));
  td.extraInfo = found.extraInfo;
  return Peeked::Message;
}

void SetWaiting(ThreadQueue& queue, bool waiting) {
  {
    WaitLock lock;
    queue.waiting = waiting;
  }
  if (waiting) NotifyQueueActivity();
}

// Blocks until something arrives or the next timer the filter admits falls due.
void WaitForMessages(const std::shared_ptr<ThreadQueue>& queue, const WindowFilter& filter, UINT filterMin,
                     UINT filterMax) {
  uint64_t deadline = kNoDeadline;
  {
    WaitLock lock;
    if (InRange(WM_TIMER, filterMin, filterMax)) {
      for (const Timer& t : queue->timers) {
        if (filter.Admits(t.hwnd)) deadline = std::min(deadline, t.due);
      }
    }
  }
  SetWaiting(*queue, true);
  std::shared_ptr<Waitable> object = queue;
  WaitForWaitablesUntil(&object, 1, FALSE, deadline);
  SetWaiting(*queue, false);
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
  if (!hwnd) return CurrentQueue();
  Manager& m = TheManager();
  std::lock_guard guard(m.lock);
  auto w = FindLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w ? w->queue : nullptr;
}

void ThreadData::Release() {
  if (!queue) return;
  DWORD threadId = queue->threadId;
  std::vector<std::shared_ptr<Window>> gone;
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    ForgetThreadWindowsLocked(threadId, gone);
    auto it = m.queues.find(threadId);
    if (it != m.queues.end() && it->second == queue) m.queues.erase(it);
  }
  for (const auto& w : gone) {
    if (w->published) UnpublishWindow(w->handle);
  }
  {
    WaitLock lock;
    queue->dead = true;
    for (auto& sent : queue->incoming) CompleteLocked(*sent, 0);
    for (auto& sent : receiving) CompleteLocked(*sent, 0);
    queue->incoming.clear();
    queue->posted.clear();
    queue->input.clear();
    queue->tasks.clear();
    queue->timers.clear();
    queue->paintCount = 0;
  }
  receiving.clear();
  queue.reset();
  t_hasQueue = false;
  NotifyQueueActivity();
}

}  // namespace

void ThreadQueue::WakeLocked(DWORD changes) {
  changeBits |= changes;
  wake = true;
  SignalLocked();
  NotifyQueueActivity();
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  (void)g_endCallbackAdded;
  ThreadData& td = t_data;
  if (!td.queue) {
    auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    queue->lastLook = KernelMilliseconds();
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    m.queues[queue->threadId] = queue;
    td.queue = queue;
    t_hasQueue = true;
  }
  return td.queue;
}

BYTE* ThreadKeyState() { return t_data.keys; }

bool PostToQueue(ThreadQueue& queue, const MSG& msg, ULONG_PTR extraInfo, DWORD& error) {
  WaitLock lock;
  if (queue.dead) {
    error = ERROR_INVALID_THREAD_ID;
    return false;
  }
  if (queue.posted.size() >= kMaxPostedMessages) {
    error = ERROR_NOT_ENOUGH_QUOTA;
    return false;
  }
  queue.posted.push_back(QueuedMessage{msg, extraInfo, 0});
  queue.WakeLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return true;
}

void AddTask(ThreadQueue& queue, QueueTask task) {
  WaitLock lock;
  if (queue.dead) return;
  queue.tasks.push_back(task);
  queue.WakeLocked(QS_SENDMESSAGE);
}

void PurgeWindowLocked(ThreadQueue& queue, HWND hwnd) {
  WaitLock lock;
  auto forWindow = [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; };
  queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), forWindow), queue.posted.end());
  queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(), forWindow), queue.input.end());
  queue.timers.erase(std::remove_if(queue.timers.begin(), queue.timers.end(),
                                    [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                     queue.timers.end());
}

void NotifyQueueActivity() {
  Activity& a = TheActivity();
  a.counter.fetch_add(1);
  if (a.waiters.load() == 0) return;
  std::lock_guard guard(a.lock);
  a.changed.notify_all();
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

bool IsSyncOnlyMessage(UINT message) {
  switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_COPYDATA:
    case WM_NOTIFY:
    case WM_HELP:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_NCCALCSIZE:
    case WM_SETTINGCHANGE:
    case WM_DEVMODECHANGE:
      return true;
    default:
      return false;
  }
}

}  // namespace platform::wm

namespace platform {

QueueState ThreadQueueState(DWORD threadId) {
  QueueState state;
  std::shared_ptr<wm::ThreadQueue> queue;
  {
    wm::Manager& m = wm::TheManager();
    std::lock_guard guard(m.lock);
    auto it = m.queues.find(threadId);
    if (it == m.queues.end()) return state;
    queue = it->second;
  }
  WaitLock lock;
  state.exists = !queue->dead;
  state.waiting = queue->waiting;
  state.pending = wm::StateBitsLocked(*queue, KernelMilliseconds()) != 0;
  return state;
}

uint64_t QueueActivity() { return wm::TheActivity().counter.load(); }

bool WaitForQueueActivity(uint64_t seen, DWORD realMilliseconds) {
  wm::Activity& a = wm::TheActivity();
  a.waiters.fetch_add(1);
  std::unique_lock lock(a.lock);
  bool changed = a.changed.wait_for(lock, std::chrono::milliseconds(realMilliseconds),
                                    [&] { return a.counter.load() != seen; });
  lock.unlock();
  a.waiters.fetch_sub(1);
  return changed;
}

}  // namespace platform

using namespace platform;
using namespace platform::wm;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> windows;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      windows = m.topLevel;
    }
    for (HWND h : windows) SendMessage(h, message, wParam, lParam);
    return 0;
  }
  LRESULT result;
  SendAndWait(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, result);
  return result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           PDWORD_PTR result) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> windows;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      windows = m.topLevel;
    }
    for (HWND h : windows) SendMessageTimeout(h, message, wParam, lParam, flags, timeout, nullptr);
    if (result) *result = 0;
    return TRUE;
  }
  LRESULT answer;
  bool ok = SendAndWait(hwnd, message, wParam, lParam, flags, timeout, answer);
  if (result) *result = static_cast<DWORD_PTR>(answer);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> windows;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      windows = m.topLevel;
    }
    for (HWND h : windows) SendNotifyMessage(h, message, wParam, lParam);
    return TRUE;
  }
  if (IsRemoteWindow(hwnd)) return PostToRemoteWindow(hwnd, message, wParam, lParam);
  Target target;
  if (!LookupTarget(hwnd, target)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (target.thread == GetCurrentThreadId()) {
    CallProc(target.proc, hwnd, message, wParam, lParam);
    return TRUE;
  }
  if (IsSyncOnlyMessage(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (!target.queue) return TRUE;
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  WaitLock lock;
  if (target.queue->dead) return TRUE;
  target.queue->incoming.push_back(sent);
  target.queue->WakeLocked(QS_SENDMESSAGE);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  if (IsSyncOnlyMessage(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> windows;
    {
      Manager& m = TheManager();
      std::lock_guard guard(m.lock);
      windows = m.topLevel;
    }
    for (HWND h : windows) PostMessage(h, message, wParam, lParam);
    PostBroadcastToOtherPrograms(message, wParam, lParam);
    return TRUE;
  }
  if (IsRemoteWindow(hwnd)) return PostToRemoteWindow(hwnd, message, wParam, lParam);
  std::shared_ptr<ThreadQueue> queue;
  MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto w = FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    queue = w->queue;
    msg.pt = m.input.cursor;
  }
  if (!queue) return TRUE;  // the desktop takes everything and does nothing
  DWORD error = ERROR_SUCCESS;
  if (PostToQueue(*queue, msg, 0, error)) return TRUE;
  SetLastError(error);
  return FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsSyncOnlyMessage(message)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  std::shared_ptr<ThreadQueue> queue;
  MSG msg{nullptr, message, wParam, lParam, GetTickCount(), {}};
  {
    Manager& m = TheManager();
    std::lock_guard guard(m.lock);
    auto it = m.queues.find(threadId);
    if (it == m.queues.end()) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    queue = it->second;
    msg.pt = m.input.cursor;
  }
  DWORD error = ERROR_SUCCESS;
  if (PostToQueue(*queue, msg, 0, error)) return TRUE;
  SetLastError(error);
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  auto queue = CurrentQueue();
  WaitLock lock;
  queue->quit = true;
  queue->quitCode = exitCode;
  queue->WakeLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowFilter filter;
  if (!MakeFilter(hwnd, filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto queue = CurrentQueue();
  for (;;) {
    Peeked result = PeekOnce(*queue, *msg, filter, filterMin, filterMax, removeFlags);
    if (result != Peeked::Again) return result == Peeked::Message ? TRUE : FALSE;
  }
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  WindowFilter filter;
  if (!MakeFilter(hwnd, filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto queue = CurrentQueue();
  for (;;) {
    Peeked result = PeekOnce(*queue, *msg, filter, filterMin, filterMax, PM_REMOVE);
    if (result == Peeked::Message) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (result == Peeked::None) {
      WaitForMessages(queue, filter, filterMin, filterMax);
      // Children made while we waited belong to the filter too.
      if (hwnd && hwnd != kThreadMessagesOnly && !MakeFilter(hwnd, filter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
      }
    }
  }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles) || (flags & MWMO_WAITALL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(count + 1);
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandleAs<Waitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  auto queue = CurrentQueue();
  objects.push_back(queue);
  uint64_t deadline = milliseconds == INFINITE ? kNoDeadline : KernelMilliseconds() + milliseconds;
  for (;;) {
    uint64_t wakeAt = deadline;
    {
      WaitLock lock;
      uint64_t now = KernelMilliseconds();
      AnnounceDueTimersLocked(*queue, now);
      DWORD bits = (flags & MWMO_INPUTAVAILABLE) ? StateBitsLocked(*queue, now) : queue->changeBits;
      if (bits & wakeMask) return WAIT_OBJECT_0 + count;
      if (wakeMask & QS_TIMER) {
        for (const Timer& t : queue->timers) {
          if (!t.announced) wakeAt = std::min(wakeAt, t.due);
        }
      }
    }
    SetWaiting(*queue, true);
    DWORD result = WaitForWaitablesUntil(objects.data(), count + 1, FALSE, wakeAt);
    SetWaiting(*queue, false);
    if (result == WAIT_OBJECT_0 + count) continue;
    if (result == WAIT_TIMEOUT) {
      if (KernelMilliseconds() >= deadline) return WAIT_TIMEOUT;
      continue;
    }
    return result;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

BOOL WaitMessage() {
  return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure this thread set for that timer is ever called: a posted WM_TIMER may come
    // from anywhere, and its lParam is just a number.
    TIMERPROC proc = nullptr;
    std::shared_ptr<ThreadQueue> queue = QueueOfWindow(msg->hwnd);
    if (queue && queue->threadId == GetCurrentThreadId()) {
      WaitLock lock;
      for (const Timer& t : queue->timers) {
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
          proc = t.proc;
        }
      }
    }
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  if (!msg->hwnd) return 0;
  Target target;
  if (!LookupTarget(msg->hwnd, target) || target.thread != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallProc(target.proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime() { return static_cast<LONG>(t_data.messageTime); }

DWORD GetMessagePos() { return t_data.messagePos; }

LPARAM GetMessageExtraInfo() { return static_cast<LPARAM>(t_data.extraInfo); }

BOOL InSendMessage() { return t_data.receiving.empty() ? FALSE : TRUE; }

DWORD InSendMessageEx(LPVOID) {
  ThreadData& td = t_data;
  if (td.receiving.empty()) return ISMEX_NOSEND;
  const SentMessage& sent = *td.receiving.back();
  WaitLock lock;
  DWORD result = sent.sender ? ISMEX_SEND : ISMEX_NOTIFY;
  if (sent.done) result |= ISMEX_REPLIED;
  return result;
}

BOOL ReplyMessage(LRESULT result) {
  ThreadData& td = t_data;
  if (td.receiving.empty()) return FALSE;
  SentMessage& sent = *td.receiving.back();
  WaitLock lock;
  if (sent.done || !sent.sender) return FALSE;
  CompleteLocked(sent, result);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  auto queue = CurrentQueue();
  WaitLock lock;
  uint64_t now = KernelMilliseconds();
  AnnounceDueTimersLocked(*queue, now);
  DWORD state = StateBitsLocked(*queue, now) & flags;
  DWORD changes = queue->changeBits & flags;
  queue->changeBits &= ~flags;
  return static_cast<DWORD>(MAKELONG(changes, state));
}

BOOL GetInputState() {
  auto queue = CurrentQueue();
  WaitLock lock;
  return (StateBitsLocked(*queue, KernelMilliseconds()) & (QS_KEY | QS_MOUSEBUTTON)) ? TRUE : FALSE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
  std::shared_ptr<ThreadQueue> queue = QueueOfWindow(hwnd);
  if (!queue) return 0;
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  WaitLock lock;
  if (queue->dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  uint64_t due = KernelMilliseconds() + elapse;
  for (Timer& t : queue->timers) {
    if (t.hwnd == hwnd && t.id == id && (hwnd || id != 0)) {
      t.proc = timerProc;
      t.elapse = elapse;
      t.due = due;
      t.announced = false;
      queue->WakeLocked(0);  // a waiting thread works its deadline out again
      return hwnd ? (id ? id : 1) : id;
    }
  }
  if (!hwnd) {
    // A thread timer gets a number of its own, unused among the thread's timers.
    do {
      id = queue->nextThreadTimer++;
      if (queue->nextThreadTimer == 0) queue->nextThreadTimer = 1;
    } while (std::any_of(queue->timers.begin(), queue->timers.end(),
                         [&](const Timer& t) { return !t.hwnd && t.id == id; }));
  }
  queue->timers.push_back(Timer{hwnd, id, timerProc, elapse, due, false});
  queue->WakeLocked(0);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> queue = QueueOfWindow(hwnd);
  if (!queue) return FALSE;
  WaitLock lock;
  auto& timers = queue->timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
