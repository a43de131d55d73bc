// Drives the user interface in tests, headless: a desktop of 800x600 on a manual clock, keys and
// mouse injected through the input queue, time advanced, queues pumped until every thread is
// idle, windows found by class, text or control id, and the messages a window receives recorded.
// Nothing here sleeps: waits for other threads are bounded and in real time, and everything
// else moves only with the manual clock.
#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowManager.h"

namespace platform {

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages a window received, in order, since recording started. Safe to read from any thread.
class MessageLog {
 public:
  std::vector<RecordedMessage> Entries() const;
  std::vector<UINT> Messages() const;
  // Only the messages among `only`, in the order they came.
  std::vector<UINT> Messages(std::initializer_list<UINT> only) const;
  size_t Count(UINT message) const;
  // The last message of that number (zeroes when none came).
  RecordedMessage Last(UINT message) const;
  void Clear();
  void Add(const RecordedMessage& entry);

 private:
  mutable std::mutex m_lock;
  std::vector<RecordedMessage> m_entries;
};

class WindowTestDriver {
 public:
  // Installs a manual clock of its own unless given one, forgets held keys and the cursor, and
  // counts the calling thread among those it pumps.
  explicit WindowTestDriver(ManualClock* clock = nullptr);
  // Destroys the windows the calling thread still has and empties its queue.
  ~WindowTestDriver();
  WindowTestDriver(const WindowTestDriver&) = delete;
  WindowTestDriver& operator=(const WindowTestDriver&) = delete;

  ManualClock& Clock() { return *m_clock; }
  HWND Desktop() const;

  // A thread with a message loop whose queue counts for PumpUntilIdle.
  void RegisterThread(DWORD threadId);
  // Dispatches what waits in the calling thread's queue and waits (in real time, bounded) until
  // every registered thread waits in its message loop with nothing left to do: no sent, posted
  // or input message, paint or due timer. False when that did not happen within the bound.
  bool PumpUntilIdle(DWORD realMilliseconds = 20000);
  // Moves the clock on `milliseconds`, `step` at a time, pumping until idle after each step.
  bool Advance(uint64_t milliseconds, uint64_t step = 1);
  // From now until the driver ends, a sleep of at most a millisecond that is due while the clock
  // has stood still for a few milliseconds of real time moves the clock on to it: threads that
  // poll the device host's hardware (which keeps real time) between such sleeps go on while the
  // test's thread waits for them.
  void PaceStalledPolls();
  // Whether the calling thread's pump met WM_QUIT, and its exit code.
  bool QuitSeen() const { return m_quitSeen; }
  int QuitCode() const { return m_quitCode; }

  // Keys: a press is down then up; modifiers are held around the key.
  void KeyDown(BYTE vk);
  void KeyUp(BYTE vk);
  void Press(BYTE vk);
  void PressWith(std::initializer_list<BYTE> modifiers, BYTE vk);
  void TypeText(std::u16string_view text);
  // The keyboard's typematic: first repeat after `delay`, then one each `period` (ms).
  void SetKeyRepeat(DWORD delay, DWORD period);
  // Holds a key for `milliseconds` of manual time with auto-repeat, pumping after each
  // millisecond unless told not to (then the repeats wait in the queue and fold together).
  void HoldKey(BYTE vk, DWORD milliseconds, bool pumpWhileHeld = true);

  // Mouse, in screen coordinates. A touch is a left click.
  void MoveTo(POINT point);
  void ButtonDown(POINT point, MouseButton button = MouseButton::Left);
  void ButtonUp(POINT point, MouseButton button = MouseButton::Left);
  void Click(POINT point, MouseButton button = MouseButton::Left);
  void DoubleClick(POINT point);
  void Drag(POINT from, POINT to, int steps = 4);
  void Wheel(POINT point, int notches);
  void Touch(POINT point) { Click(point); }

  // Finding windows among all of the process (depth-first, top-level windows in z-order).
  HWND FindByClass(LPCWSTR className) const;
  HWND FindByText(LPCWSTR text) const;
  // A control by id below `parent` (any depth), or anywhere when `parent` is null.
  HWND FindByControlId(HWND parent, int id) const;

  // Subclasses the window so that every message it receives is logged, then handled as before.
  std::shared_ptr<MessageLog> Record(HWND hwnd);
  // Every window of the calling thread, top-level and child, recorded from now on.
  std::vector<std::shared_ptr<MessageLog>> RecordThreadWindows();

 private:
  std::unique_ptr<ManualClock> m_ownClock;
  ManualClock* m_clock;
  std::vector<DWORD> m_threads;
  std::vector<HWND> m_recorded;
  DWORD m_repeatDelay = 500;
  DWORD m_repeatPeriod = 50;
  bool m_quitSeen = false;
  int m_quitCode = 0;
  std::atomic<bool> m_pacing{false};
  std::thread m_pacer;
};

}  // namespace platform
