#include "Platform/Window/TestDriver/WindowTestDriver.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Window/ThreadQueues.h"

namespace platform {
namespace {

struct Recording {
  WNDPROC original;
  std::shared_ptr<MessageLog> log;
};

struct Recordings {
  std::mutex lock;
  std::map<HWND, Recording> windows;
};

Recordings& TheRecordings() {
  static auto* recordings = new Recordings;
  return *recordings;
}

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recording recording;
  {
    Recordings& r = TheRecordings();
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(hwnd);
    if (it == r.windows.end()) return DefWindowProc(hwnd, message, wParam, lParam);
    recording = it->second;
    if (message == WM_NCDESTROY) r.windows.erase(it);
  }
  recording.log->Add(RecordedMessage{hwnd, message, wParam, lParam});
  if (!recording.original) return DefWindowProc(hwnd, message, wParam, lParam);
  return CallWindowProc(recording.original, hwnd, message, wParam, lParam);
}

struct Search {
  LPCWSTR className = nullptr;
  LPCWSTR text = nullptr;
  int id = 0;
  bool byId = false;
  HWND found = nullptr;
};

bool Matches(HWND hwnd, const Search& search) {
  if (search.byId) return GetDlgCtrlID(hwnd) == search.id && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD);
  WCHAR buffer[256];
  if (search.className) {
    GetClassName(hwnd, buffer, 256);
    return _wcsicmp(buffer, search.className) == 0;
  }
  GetWindowText(hwnd, buffer, 256);
  return wcscmp(buffer, search.text) == 0;
}

BOOL Visit(HWND hwnd, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  if (Matches(hwnd, search)) {
    search.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL VisitTree(HWND hwnd, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  if (Matches(hwnd, search)) {
    search.found = hwnd;
    return FALSE;
  }
  EnumChildWindows(hwnd, &Visit, lParam);
  return search.found ? FALSE : TRUE;
}

HWND Find(Search search, HWND parent = nullptr) {
  if (parent) {
    EnumChildWindows(parent, &Visit, reinterpret_cast<LPARAM>(&search));
  } else {
    EnumWindows(&VisitTree, reinterpret_cast<LPARAM>(&search));
  }
  return search.found;
}

BOOL CollectWindow(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

// The key and shift state that types `c` on the US layout.
bool KeyFor(char16_t c, BYTE& vk, bool& shift) {
  shift = false;
  if (c >= u'a' && c <= u'z') {
    vk = static_cast<BYTE>(c - 32);
    return true;
  }
  if (c >= u'A' && c <= u'Z') {
    vk = static_cast<BYTE>(c);
    shift = true;
    return true;
  }
  for (UINT k = 1; k < 256; ++k) {
    if (k >= VK_NUMPAD0 && k <= VK_DIVIDE) continue;  // the main block types them
    if (MapVirtualKey(k, MAPVK_VK_TO_CHAR) == c) {
      vk = static_cast<BYTE>(k);
      return true;
    }
  }
  static const struct {
    char16_t c;
    BYTE vk;
  } shifted[] = {{u')', '0'}, {u'!', '1'}, {u'@', '2'}, {u'#', '3'}, {u'$', '4'}, {u'%', '5'},
                 {u'^', '6'}, {u'&', '7'}, {u'*', '8'}, {u'(', '9'}, {u':', VK_OEM_1}, {u'+', VK_OEM_PLUS},
                 {u'<', VK_OEM_COMMA}, {u'_', VK_OEM_MINUS}, {u'>', VK_OEM_PERIOD}, {u'?', VK_OEM_2},
                 {u'~', VK_OEM_3}, {u'{', VK_OEM_4}, {u'|', VK_OEM_5}, {u'}', VK_OEM_6}, {u'"', VK_OEM_7}};
  for (const auto& s : shifted) {
    if (s.c == c) {
      vk = s.vk;
      shift = true;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<RecordedMessage> MessageLog::Entries() const {
  std::lock_guard guard(m_lock);
  return m_entries;
}

std::vector<UINT> MessageLog::Messages() const {
  std::lock_guard guard(m_lock);
  std::vector<UINT> out;
  for (const auto& e : m_entries) out.push_back(e.message);
  return out;
}

std::vector<UINT> MessageLog::Messages(std::initializer_list<UINT> only) const {
  std::lock_guard guard(m_lock);
  std::vector<UINT> out;
  for (const auto& e : m_entries) {
    if (std::find(only.begin(), only.end(), e.message) != only.end()) out.push_back(e.message);
  }
  return out;
}

size_t MessageLog::Count(UINT message) const {
  std::lock_guard guard(m_lock);
  return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                           [&](const RecordedMessage& e) { return e.message == message; }));
}

RecordedMessage MessageLog::Last(UINT message) const {
  std::lock_guard guard(m_lock);
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->message == message) return *it;
  }
  return RecordedMessage{};
}

void MessageLog::Clear() {
  std::lock_guard guard(m_lock);
  m_entries.clear();
}

void MessageLog::Add(const RecordedMessage& entry) {
  std::lock_guard guard(m_lock);
  m_entries.push_back(entry);
}

WindowTestDriver::WindowTestDriver(ManualClock* clock) {
  if (!clock) {
    m_ownClock = std::make_unique<ManualClock>(1000);
    clock = m_ownClock.get();
  }
  m_clock = clock;
  ResetInputState();
  GetDesktopWindow();
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the calling thread gets its queue now
  RegisterThread(GetCurrentThreadId());
}

void WindowTestDriver::PaceStalledPolls() {
  if (m_pacing.exchange(true)) return;
  m_pacer = std::thread([this] {
    uint64_t lastNow = UINT64_MAX, lastNext = UINT64_MAX;
    while (m_pacing) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const uint64_t now = m_clock->Now(), next = m_clock->NextDeadline();
      if (now == lastNow && next == lastNext) m_clock->AdvanceToNextDeadline(1);
      lastNow = now;
      lastNext = next;
    }
  });
}

WindowTestDriver::~WindowTestDriver() {
  m_pacing = false;
  if (m_pacer.joinable()) m_pacer.join();
  {
    Recordings& r = TheRecordings();
    std::vector<std::pair<HWND, WNDPROC>> restore;
    {
      std::lock_guard guard(r.lock);
      for (HWND h : m_recorded) {
        auto it = r.windows.find(h);
        if (it == r.windows.end()) continue;
        restore.emplace_back(h, it->second.original);
        r.windows.erase(it);
      }
    }
    for (auto& [hwnd, original] : restore) {
      if (IsWindow(hwnd) && GetWindowLongPtr(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&RecorderProc)) {
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      }
    }
  }
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND h : windows) {
    if (IsWindow(h)) DestroyWindow(h);
  }
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  ResetInputState();
}

HWND WindowTestDriver::Desktop() const { return GetDesktopWindow(); }

void WindowTestDriver::RegisterThread(DWORD threadId) {
  if (std::find(m_threads.begin(), m_threads.end(), threadId) == m_threads.end()) m_threads.push_back(threadId);
}

bool WindowTestDriver::PumpUntilIdle(DWORD realMilliseconds) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMilliseconds);
  DWORD self = GetCurrentThreadId();
  for (;;) {
    uint64_t seen = QueueActivity();
    bool worked = false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      worked = true;
      if (msg.message == WM_QUIT) {
        m_quitSeen = true;
        m_quitCode = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    bool idle = !worked && !ThreadQueueState(self).pending;
    for (DWORD thread : m_threads) {
      if (thread == self || !idle) continue;
      QueueState state = ThreadQueueState(thread);
      if (state.exists && (!state.waiting || state.pending)) idle = false;
    }
    // A thread that went back to waiting while we looked may have posted to a queue already
    // looked at: only a look during which nothing moved counts.
    if (idle && QueueActivity() == seen) return true;
    auto now = std::chrono::steady_clock::now();
    if (now > giveUp) return false;
    if (!worked) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - now).count();
      WaitForQueueActivity(seen, static_cast<DWORD>(std::min<long long>(left, 50) + 1));
    }
  }
}

bool WindowTestDriver::Advance(uint64_t milliseconds, uint64_t step) {
  step = std::max<uint64_t>(step, 1);
  for (uint64_t done = 0; done < milliseconds;) {
    uint64_t now = std::min(step, milliseconds - done);
    m_clock->Advance(now);
    done += now;
    if (!PumpUntilIdle()) return false;
  }
  return true;
}

void WindowTestDriver::KeyDown(BYTE vk) {
  InjectKey(vk, true);
  PumpUntilIdle();
}

void WindowTestDriver::KeyUp(BYTE vk) {
  InjectKey(vk, false);
  PumpUntilIdle();
}

void WindowTestDriver::Press(BYTE vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void WindowTestDriver::PressWith(std::initializer_list<BYTE> modifiers, BYTE vk) {
  for (BYTE m : modifiers) KeyDown(m);
  Press(vk);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) KeyUp(*it);
}

void WindowTestDriver::TypeText(std::u16string_view text) {
  for (char16_t c : text) {
    BYTE vk;
    bool shift;
    if (!KeyFor(c, vk, shift)) continue;
    if (shift) {
      PressWith({VK_SHIFT}, vk);
    } else {
      Press(vk);
    }
  }
}

void WindowTestDriver::SetKeyRepeat(DWORD delay, DWORD period) {
  m_repeatDelay = delay;
  m_repeatPeriod = std::max<DWORD>(period, 1);
}

void WindowTestDriver::HoldKey(BYTE vk, DWORD milliseconds, bool pumpWhileHeld) {
  KeyDown(vk);
  for (DWORD t = 1; t <= milliseconds; ++t) {
    m_clock->Advance(1);
    if (t >= m_repeatDelay && (t - m_repeatDelay) % m_repeatPeriod == 0) InjectKey(vk, true);
    if (pumpWhileHeld) PumpUntilIdle();
  }
  KeyUp(vk);
}

void WindowTestDriver::MoveTo(POINT point) {
  InjectMouseMove(point);
  PumpUntilIdle();
}

void WindowTestDriver::ButtonDown(POINT point, MouseButton button) {
  InjectMouseButton(button, true, point);
  PumpUntilIdle();
}

void WindowTestDriver::ButtonUp(POINT point, MouseButton button) {
  InjectMouseButton(button, false, point);
  PumpUntilIdle();
}

void WindowTestDriver::Click(POINT point, MouseButton button) {
  ButtonDown(point, button);
  ButtonUp(point, button);
}

void WindowTestDriver::DoubleClick(POINT point) {
  Click(point);
  Click(point);
}

void WindowTestDriver::Drag(POINT from, POINT to, int steps) {
  steps = std::max(steps, 1);
  MoveTo(from);
  ButtonDown(from);
  for (int i = 1; i <= steps; ++i) {
    MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  ButtonUp(to);
}

void WindowTestDriver::Wheel(POINT point, int notches) {
  InjectMouseWheel(notches * WHEEL_DELTA, point);
  PumpUntilIdle();
}

HWND WindowTestDriver::FindByClass(LPCWSTR className) const {
  Search search;
  search.className = className;
  return Find(search);
}

HWND WindowTestDriver::FindByText(LPCWSTR text) const {
  Search search;
  search.text = text;
  return Find(search);
}

HWND WindowTestDriver::FindByControlId(HWND parent, int id) const {
  Search search;
  search.id = id;
  search.byId = true;
  return Find(search, parent);
}

std::shared_ptr<MessageLog> WindowTestDriver::Record(HWND hwnd) {
  Recordings& r = TheRecordings();
  {
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(hwnd);
    if (it != r.windows.end()) return it->second.log;
  }
  auto log = std::make_shared<MessageLog>();
  if (!IsWindow(hwnd)) return log;
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  {
    std::lock_guard guard(r.lock);
    r.windows[hwnd] = Recording{original, log};
  }
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecorderProc));
  m_recorded.push_back(hwnd);
  return log;
}

std::vector<std::shared_ptr<MessageLog>> WindowTestDriver::RecordThreadWindows() {
  std::vector<HWND> windows;
  auto add = [](HWND window, LPARAM list) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
  };
  ::EnumThreadWindows(::GetCurrentThreadId(), add, reinterpret_cast<LPARAM>(&windows));
  for (size_t i = 0, tops = windows.size(); i < tops; ++i)
    ::EnumChildWindows(windows[i], add, reinterpret_cast<LPARAM>(&windows));
  std::vector<std::shared_ptr<MessageLog>> logs;
  for (HWND window : windows) logs.push_back(Record(window));
  return logs;
}

}  // namespace platform
