// Inner parts of the window manager, shared by its sources. Not for use outside Platform/Window.
//
// Locking: the window table and everything that hangs off windows (geometry, z-order, update
// regions, focus, capture, input state) is under the manager lock (Manager::lock). Message
// queues are kernel waitables: their contents are under the kernel's wait lock, so that a wait
// on a queue beside other objects is one atomic wait. The manager lock may be held while taking
// the wait lock, never the other way round. No window procedure is ever called with either held.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Kernel/HandleTable.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/RectList.h"
#include "Platform/Window/WindowManager.h"

namespace platform::wm {

constexpr int kDesktopWidth = 800;
constexpr int kDesktopHeight = 600;
// Bounds that keep a flooding sender from exhausting the process.
constexpr size_t kMaxPostedMessages = 10000;
constexpr size_t kMaxInputMessages = 10000;
constexpr int kMaxExtraBytes = 4096;
constexpr size_t kMaxWindowText = 65535;
// SendMessageTimeout's SMTO_ABORTIFHUNG: a thread that has not looked at its queue this long.
constexpr uint64_t kHungMilliseconds = 5000;
constexpr uint64_t kNoDeadline = UINT64_MAX;

class ThreadQueue;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCWSTR menuName = nullptr;  // a resource id or the caller's string, handed back as given
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children only; a top-level window has none
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // z-order, topmost first
  // Both in the parent's client coordinates (the screen's for a top-level window).
  RECT rect{};
  RECT client{};
  RECT restoreRect{};  // where a maximized window goes back to
  std::u16string text;
  LONG_PTR id = 0;  // control id of a child, menu of a top-level window
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  HICON bigIcon = nullptr;    // WM_SETICON's, not owned
  HICON smallIcon = nullptr;
  // Painting, in client coordinates.
  RectList update;
  bool erase = false;
  bool internalPaint = false;
  bool countedForPaint = false;  // counted in its queue's paintCount
  bool destroying = false;
  bool published = false;  // announced to the other programs of the root
  bool hitTransparent = false;  // the mouse passes through to what lies below
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<ThreadQueue> sender;  // null for a notification: nobody waits
  // Under the wait lock.
  bool done = false;
  LRESULT result = 0;
  // Set with done, for a sender that watches for its answer without the lock.
  std::atomic<bool> answered{false};
};

struct QueuedMessage {
  MSG msg{};
  ULONG_PTR extraInfo = 0;
  BYTE specificKey = 0;  // key messages: VK_LSHIFT rather than VK_SHIFT, for the key state
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  TIMERPROC proc = nullptr;
  UINT elapse = 0;
  uint64_t due = 0;
  bool announced = false;  // counted in the queue's change bits since it became due
};

// Work a thread does on behalf of another, outside the message space.
enum class TaskKind { Activate, Deactivate };
struct QueueTask {
  TaskKind kind;
  HWND hwnd;
};

class ThreadQueue final : public Waitable {
 public:
  explicit ThreadQueue(DWORD id) : threadId(id) {}

  bool IsSignaledLocked(const WaitingThread&) override { return wake; }
  Take AcquireLocked(const WaitingThread&) override {
    wake = false;
    return Take::Normal;
  }
  // With the wait lock held: something arrived that the owner may want to look at.
  void WakeLocked(DWORD changes);

  const DWORD threadId;
  // Under the wait lock.
  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::deque<QueueTask> tasks;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  int paintCount = 0;
  DWORD changeBits = 0;
  bool wake = false;
  bool dead = false;
  bool waiting = false;
  uint64_t lastLook = 0;
  UINT_PTR nextThreadTimer = 1;
  // Under the manager lock.
  HWND focus = nullptr;
  HWND active = nullptr;
};

struct InputState {
  BYTE async[256] = {};
  bool pressedSinceQuery[256] = {};
  POINT cursor{kDesktopWidth / 2, kDesktopHeight / 2};
  HCURSOR cursorHandle = nullptr;
  int showCount = 0;
  UINT doubleClickTime = 500;
  struct Click {
    bool valid = false;
    UINT button = 0;
    HWND hwnd = nullptr;
    uint64_t time = 0;
    POINT point{};
  } lastClick;
};

// HWND layout: index + 1 in the low 16 bits, a 15-bit generation above; the top bit marks a
// window of another program. A freed slot is reused only once many others are free, so that a
// stale handle stays invalid for a long time.
inline constexpr HandleKeyLayout kWindowKeyLayout{.tagBits = 0, .tag = 0, .indexBits = 16, .generationBits = 15,
                                                  .firstGeneration = 1, .generationNeverZero = true,
                                                  .capacity = 0xFFFE, .reuseAfterFree = 1024};

struct Manager {
  std::mutex lock;
  HandleTable<std::shared_ptr<Window>> windows{kWindowKeyLayout};
  std::vector<HWND> topLevel;  // z-order, topmost first
  HWND desktop = nullptr;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  HWND foreground = nullptr;
  HWND capture = nullptr;
  std::vector<WNDPROC> procKeys;
  InputState input;
};

Manager& TheManager();

// Window table (with the manager lock held).
std::shared_ptr<Window> FindLocked(HWND hwnd);
bool IsDesktopLocked(HWND hwnd);
Window* ParentLocked(const Window& w);
std::vector<HWND>& SiblingsLocked(const Window& w);
// The top-level window a window belongs to (itself for a top-level one).
HWND RootLocked(const Window& w);
bool IsVisibleLocked(const Window& w);  // it and every ancestor have WS_VISIBLE
bool IsAncestorOrSelfLocked(HWND ancestor, HWND hwnd);
POINT ClientOriginLocked(const Window& w);  // screen position of the client area's corner
RECT ScreenRectLocked(const Window& w);
RECT ScreenClientLocked(const Window& w);
// The frame painter the controls library installed, or null.
void (*NonClientPainter())(HWND);
RECT ClientRectLocked(const Window& w);  // {0, 0, width, height}
// Pre-order walk over every window (top-level windows in z-order, then their children).
template <typename F>
void ForEachWindowLocked(F&& visit);
std::vector<HWND> SubtreeLocked(HWND hwnd);  // the window and its descendants, pre-order

// Shrinks a window rectangle to its client area, as DefWindowProc's WM_NCCALCSIZE does.
void ApplyDefaultFrame(RECT& rect, DWORD style, DWORD exStyle);

// Window procedure keys: a 32-bit value for GetWindowLong(GWL_WNDPROC) and back.
LONG ProcKeyLocked(WNDPROC proc);
WNDPROC ProcFromValue(LONG_PTR value);

// Queues.
std::shared_ptr<ThreadQueue> CurrentQueue();  // made on first use
BYTE* ThreadKeyState();                       // the calling thread's GetKeyState table
// Posts into a queue, with the time and cursor position of now. False when the queue is full or gone.
bool PostToQueue(ThreadQueue& queue, const MSG& msg, ULONG_PTR extraInfo, DWORD& error);
void AddTask(ThreadQueue& queue, QueueTask task);
// Removes what waits in a queue for a window that goes away (with the manager lock held).
void PurgeWindowLocked(ThreadQueue& queue, HWND hwnd);
void NotifyQueueActivity();
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A message whose parameters are pointers cannot be posted (ERROR_MESSAGE_SYNC_ONLY).
bool IsSyncOnlyMessage(UINT message);

// Painting (with the manager lock held).
void SyncPaintCountLocked(Window& w);
void AddUpdateLocked(Window& w, const RECT& clientRect, bool erase);
// Invalidates whatever of `w` and its visible descendants lies in `screenArea`.
void InvalidateTreeLocked(Window& w, const RECT& screenArea, bool erase);
// Invalidates what lies in `screenArea` below the level of `w` (its parent's tree, or every
// top-level window), after `w` moved away or disappeared.
void ExposeLocked(const Window& w, const RECT& screenArea);
void ClearUpdateTreeLocked(Window& w);
RectList VisibleRegionLocked(const Window& w, bool wholeWindow);
HWND WindowToPaintLocked(DWORD threadId, HWND filter);

// Activation and focus (on the thread that owns the windows).
// Makes a top-level window of the calling thread its active window; it becomes the foreground
// window too when the thread holds the foreground (or nobody does), or when `takeForeground`.
void ActivateWindow(HWND hwnd, WORD how, bool takeForeground = false);
void DeactivateThread();
void ActivateAnotherWindow(HWND leaving);
HWND SetFocusInternal(HWND hwnd);
void RunTask(const QueueTask& task);
void OnInputRetrieved(const QueuedMessage& message);
// True when the retrieved mouse message is eaten by WM_MOUSEACTIVATE.
bool MouseActivate(const MSG& msg);
HWND WindowFromPointLocked(POINT screen, bool forInput);
// What a thread's end leaves behind: its windows go without messages.
void ForgetThreadWindowsLocked(DWORD threadId, std::vector<std::shared_ptr<Window>>& gone);
void RemoveWindowLocked(Window& w);

// Other programs of the same root (SharedWindowTable.cpp).
bool IsRemoteWindow(HWND hwnd);
bool RemoteWindowExists(HWND hwnd);
int RemoteWindowText(HWND hwnd, std::u16string& text);  // -1 when gone
BOOL PostToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to a window of another program and waits for its answer (bounded by timeout unless
// INFINITE); false with the error when it could not be sent or timed out.
bool SendToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT& result);
void PostBroadcastToOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam);
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);
DWORD RemoteWindowProcessId(HWND hwnd);
void PublishWindow(HWND hwnd, const std::u16string& className, const std::u16string& title, DWORD threadId);
void UpdatePublishedTitle(HWND hwnd, const std::u16string& title);
void UnpublishWindow(HWND hwnd);

// Text helpers.
std::u16string FoldCase(std::u16string_view text);
std::u16string TextOf(LPCWSTR text);  // null and resource ids give ""

template <typename F>
void ForEachWindowLocked(F&& visit) {
  Manager& m = TheManager();
  std::vector<HWND> stack(m.topLevel.rbegin(), m.topLevel.rend());
  while (!stack.empty()) {
    HWND hwnd = stack.back();
    stack.pop_back();
    auto w = FindLocked(hwnd);
    if (!w) continue;
    visit(*w);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace platform::wm
